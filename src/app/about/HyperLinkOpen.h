#pragma once

#include <QString>

class IProcessLauncher;
class IUrlOpener;

// Opens an address in the desktop's web browser: first through the desktop's handler of its
// scheme; when that fails, by starting the default application for web pages (text/html)
// directly, with the address as one argument. The result is that of the last attempt: above 32
// when the address opened, else the reason (see OpenResult).
int OpenAddress(const QString &strAddress, IUrlOpener &urlOpener, IProcessLauncher &launcher);

// The result of starting a program, from the system's error number (0 when it started).
int LaunchResult(int nError);

// The text that says why opening failed, for a result of 32 or below.
QString OpenErrorText(int nResult);
