#pragma once

// File names that are not UTF-8, which Qt's own file classes cannot reach: made, listed and
// handed to programs as bytes.
#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

// Copies a file to a new name given as bytes; whether it worked.
bool CopyToBytes(const QString &strFrom, const QByteArray &to);
// The names in a folder as bytes, in byte order, without "." and "..".
QList<QByteArray> EntryBytes(const QByteArray &folder);
// Runs a program with arguments passed as bytes, in an environment, and waits for it; returns its
// exit status (-1 when it did not end normally) and what it wrote to stderr.
int RunWithByteArguments(const QString &strProgram, const QList<QByteArray> &arguments,
                         const QProcessEnvironment &environment, QByteArray *pErr);
