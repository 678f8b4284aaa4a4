#pragma once

#include "engine/DestinationPath.h"
#include "engine/TestPoint.h"
#include "platform/MessageBox.h"
#include "platform/TickCount.h"

#include <QString>

// What the program lends every conversion job. Its start (the window's or the command line's)
// builds it once and hands it down through the batch, so it outlives every batch; tests hand in
// their stand-ins the same way.
struct JobServices {
    // Where an error that would fail every file is shown (the encoder module cannot be loaded).
    IMessageBoxService &messageBox;
    const IClock &clock;
    // The destination names held by every batch of the program.
    CReservedNames &reservedNames;
    // The encoder module's absolute path (EncoderModule.h).
    QString strEncoderModule;
    // Empty in the program. Changed only while no stage or batch thread runs: starting a thread
    // orders the change before the thread's reads.
    TestHook testHook;

    int AtTestPoint(TestPoint point, const QString &strDetail = QString()) const
    {
        return ::AtTestPoint(testHook, point, strDetail);
    }
};
