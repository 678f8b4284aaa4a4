#pragma once

#include <QTemporaryDir>

// A temporary folder that goes with everything in it, names that are not UTF-8 included: Qt's
// own removal cannot reach those names, so a plain QTemporaryDir would leave them behind. Mounts
// inside the folder are not entered.
class ByteTempDir : public QTemporaryDir
{
public:
    using QTemporaryDir::QTemporaryDir;
    ~ByteTempDir();
};
