#pragma once

// How far an error reaches: this file alone, or every later file as well (the output folder cannot
// be made, the disk is full, the encoder cannot be loaded), which no batch goes on after.
enum class FailReach { File, EveryFile };
// The reach of a failed file operation's error number.
FailReach ReachOfError(int nError);
// The reach of an error met making a folder below the batch's output folder, which holds only some
// of the files: a full or read-only disk meets every later file, anything else only the files that
// go into that folder.
FailReach ReachOfSubfolderError(int nError);
