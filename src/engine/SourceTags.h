#pragma once

class CConversionContext;
class CPartialFile;

// Writes the source file's metadata and chapters as an ID3v2 tag at the start of the new MP3 file,
// before its first frame. Metadata that cannot be read is logged as a warning and the file gets no
// tag: tags never stop a conversion. False only when the file cannot take the bytes (errno set).
bool WriteSourceTags(const CConversionContext &job, CPartialFile &out);
