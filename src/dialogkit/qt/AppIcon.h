#pragma once

#include <QIcon>

// The program's icon, drawn from its SVG at the sizes desktops ask for.
QIcon AppIcon();
