#pragma once

#include <QString>

// The running program's file name without its folder and extension ("sonwick" for
// /usr/bin/sonwick). It names the program's state file and its single-instance lock, so that a
// copy under another name runs on its own. Needs no application object.
QString ExecutableBaseName();
