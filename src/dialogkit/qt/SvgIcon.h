#pragma once

#include <QIcon>
#include <QString>

// An icon drawn from an SVG resource at the sizes desktops and tool bars ask for; drawn here
// rather than through the SVG icon plugin, which a system may lack.
QIcon SvgIcon(const QString &strResource);
