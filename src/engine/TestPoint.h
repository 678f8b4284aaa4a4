#pragma once

#include <QString>
#include <functional>

// Places in the stages and the batch runner where a test can act inside a timing window (hold or
// slow a stage, take a name just before it is created) or make a file operation fail. The program
// hands down no hook; each place then costs one test of an empty function.
enum class TestPoint {
    BatchStarting, // the batch thread has begun, before its first task
    EncoderInput,  // the encoder has read the upstream flags and is about to measure its input
    EncodingChunk, // the encoder is about to encode a chunk
    CreatingFile,  // a file is about to be created exclusively; detail: its path
    CreatingUnnamedFile, // an unnamed output file is about to be made; detail: its folder
    WritingOutput,       // MP3 bytes are about to be written; detail: the file's path
    AwaitingStage,       // the job is about to look whether its stages moved; detail: the source
    ProcessingEnded,     // the processing stage has handed on all it will; detail: the source
    MeasuringLevel,      // the first pass of a levelled file measures a block; detail: the source
    JobFailed,           // an error has stopped a job; detail: the source
};

// Returns an error number to fail the operation at that place with, or 0.
using TestHook = std::function<int(TestPoint point, const QString &strDetail)>;

inline int AtTestPoint(const TestHook &hook, TestPoint point, const QString &strDetail = QString())
{
    return hook ? hook(point, strDetail) : 0;
}
