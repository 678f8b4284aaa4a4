/*
 * Ends the program by making Qt's event loop return the code.
 */
#include "platform/qt/QtProcessExit.h"

#include <QCoreApplication>

void CQtProcessExit::Exit(int nExitCode)
{
    QCoreApplication::exit(nExitCode);
}
