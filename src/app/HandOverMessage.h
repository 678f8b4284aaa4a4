#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
// Version 1 knows one kind, Activate, whose payload is empty. A new kind may carry a payload;
// a receiver refuses what it does not know, whole.
enum class HandOverKind : uint8_t {
    Activate = 1, // bring the main window and its active modal window to the front
};

struct HandOverRequest {
    HandOverKind kind = HandOverKind::Activate;
    bool operator==(const HandOverRequest &) const = default;
};

constexpr qsizetype kHandOverHeaderSize = 10;
// A receiver never needs to hold more than this.
constexpr qsizetype kHandOverMaxSize = kHandOverHeaderSize;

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
