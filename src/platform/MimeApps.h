#pragma once

#include "platform/DesktopEntry.h"

#include <optional>

// The application the desktop opens a MIME type with ("text/html", "x-scheme-handler/https"), as
// the freedesktop rules find it in the mimeapps.list files (the desktop's own lists first, the
// user's before the system's): the first installed application of a [Default Applications] entry;
// else the first of the [Added Associations] and then of the installed applications that list the
// type in their MimeType key, leaving out what [Removed Associations] take away. None when no
// installed application handles the type.
std::optional<DesktopEntry> DefaultApplication(const QString &strMimeType);
