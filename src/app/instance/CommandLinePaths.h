#pragma once

#include <QStringList>

// The files and folders named on the program's command line (the arguments after the program's
// name), absolute against the current folder, so that a running instance with another current
// folder finds them too. Names that do not exist are left out: the loader would pass them over
// anyway, and an option meant for the windowing system is not a file. The arguments are read
// losslessly (ArgumentsFromBytes), so a name that is not UTF-8 stays the file it names.
QStringList CommandLinePaths(const QStringList &arguments);
