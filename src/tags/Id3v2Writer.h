#pragma once

#include "tags/ReplayGain.h"
#include "tags/TrackTags.h"

#include <QByteArray>
#include <cstdint>

// Renders tags as an ID3v2.3 tag, the version every player reads, to stand in front of the first
// MP3 frame. Texts are Latin-1 where they fit, else UTF-16 with a byte-order mark. Empty tags give
// no bytes.
QByteArray RenderId3v2(const TrackTags &tags);

// The same tag with nRoom zero bytes right after its frames, for frames known only once the audio
// is encoded; nRoomAt is where the room starts. Without tags it holds the room alone. Readers take
// the zero bytes for padding until frames are written over them.
QByteArray RenderId3v2WithRoom(const TrackTags &tags, uint32_t nRoom, uint32_t &nRoomAt);

// The TXXX frames REPLAYGAIN_TRACK_GAIN and REPLAYGAIN_TRACK_PEAK (the ALBUM ones for an album's
// values), as ID3v2.3 frames.
QByteArray RenderReplayGainFrames(const ReplayGain &gain, GainScope scope = GainScope::Track);
// What RenderReplayGainFrames takes at most, for either scope: a measure's loudness lies between
// the gate at -70 LUFS and a few LUFS above zero, its peak at most at full scale.
uint32_t ReplayGainRoom();
