#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File names on Linux are bytes and need not be UTF-8 (old collections are full of Latin-1
// names). A path is carried in a QString without loss: UTF-8 sequences become their characters,
// and each byte that is not part of one becomes the lone low surrogate U+DC00 + byte, which no
// valid UTF-8 can produce. PathToBytes gives the very bytes back, so a path reaches the file
// system as the system gave it. Qt's own file classes encode names lossily (QFile::encodeName),
// so paths that came from the system go to the system through these two only.
QString PathFromBytes(const QByteArray &bytes);
QByteArray PathToBytes(const QString &strPath);

// A program's arguments, each read as PathFromBytes reads a path: a file named on the command line
// stays the file the shell named. QCoreApplication::arguments() decodes them lossily. Call it
// with argc and argv after the application object has taken its own options out of them.
QStringList ArgumentsFromBytes(int argc, const char *const *argv);

// A name or a path for people to read, as the list, the dialogs, the log and the terminal show
// it: each byte that is not UTF-8 written as "\xfc", and each control character, which a name
// may hold and which a terminal would obey, as a C escape: "\t", "\n", "\r", "\x1b" (U+0080 to
// U+009F as "\u0085", so that they are not taken for bytes). Everything else is kept. Never
// opened.
QString DisplayPath(const QString &strPath);
// The path a text in DisplayPath's form stands for, each of its escapes turned back into its
// character or byte: what the user typed over a name shown escaped. A backslash that starts no
// such escape is kept.
QString PathFromDisplay(const QString &strShown);
// Whether DisplayPath writes the path otherwise than it is.
bool NeedsEscaping(const QString &strPath);

// Whether the path holds bytes that are not UTF-8.
bool HasUndecodableBytes(const QString &strPath);
