#pragma once

#include <QString>
#include <QUrl>

// The local path of a "file:" address, its percent-encoded bytes kept as they are, so that a name
// that is not UTF-8 (a file manager sends it as "%FC") comes out as the file system's own
// (platform/PathBytes.h). Empty for an address that is not a local file.
QString LocalPathOfUrl(const QUrl &url);

// A "file:" address for a local path, its bytes percent-encoded, so that a desktop service reaches
// a name that is not UTF-8 under that very name.
QUrl UrlOfLocalPath(const QString &strPath);
