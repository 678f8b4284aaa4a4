/*
 * Ends the program by telling the running Qt event loop to return nExitCode.
 */
#include "platform/QtProcessExit.h"

#include <QCoreApplication>

void CQtProcessExit::Exit(int nExitCode)
{
    QCoreApplication::exit(nExitCode);
}
