#pragma once

#include "app/instance/qt/HandOverClient.h"

#include <QString>
#include <QStringList>
#include <chrono>

// A second start of the program, which finds the instance lock held: hands the files and folders
// named on its command line to the running instance, or without any asks it to come to the
// front. Returns the exit code: 0 once handed over; 1 when the running instance did not listen
// within the patience given, after saying so on standard error and naming every file that was
// not opened.
int HandOverToRunningInstance(const QString &strSocketPath, QStringList paths,
                              std::chrono::milliseconds patience = kHandOverPatience);
