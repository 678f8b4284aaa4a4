#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <cstdint>

// What a second start of the program asks of the running instance, sent as the only message of
// one connection to its hand-over socket:
//
//   offset 0  4 bytes  "SNWK"
//          4  1 byte   version, 1
//          5  1 byte   kind
//          6  4 bytes  payload size, big-endian
//         10           payload
//
// Activate carries nothing. OpenFiles carries absolute paths as the file system's bytes (UTF-8
// as a rule, but a name need not be), separated by one zero byte each: at least one, none empty,
// each beginning with "/", at most kHandOverMaxPayload bytes in all. A receiver refuses what it
// does not know, whole.
enum class HandOverKind : uint8_t {
    Activate = 1,  // bring the main window and its active modal window to the front
    OpenFiles = 2, // load files and folders into the list as a drop does, then Activate
};

struct HandOverRequest {
    HandOverKind kind = HandOverKind::Activate;
    QStringList paths; // OpenFiles only; carried losslessly (platform/PathBytes.h)
    bool operator==(const HandOverRequest &) const = default;
};

constexpr qsizetype kHandOverHeaderSize = 10;
// Room for thousands of paths, which is more than a file manager hands over at once.
constexpr qsizetype kHandOverMaxPayload = 1 << 20;
// A receiver never needs to hold more than this.
constexpr qsizetype kHandOverMaxSize = kHandOverHeaderSize + kHandOverMaxPayload;

// Keeps the leading paths that fit into one OpenFiles message; returns how many were left out.
qsizetype FitHandOverPaths(QStringList &paths);

// A request as the receiver accepts it: Activate, or OpenFiles with paths that fit and are
// absolute.
QByteArray EncodeHandOver(const HandOverRequest &request);

struct HandOverParse {
    enum class Status {
        Incomplete, // a valid beginning: wait for more bytes
        Invalid,    // not a message of ours: drop the connection
        Complete,   // exactly one message
    };
    Status status = Status::Incomplete;
    HandOverRequest request;
};

// Checks every byte received so far on one connection; bytes after a complete message make the
// whole invalid.
HandOverParse ParseHandOver(QByteArrayView data);
