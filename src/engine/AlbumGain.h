#pragma once

#include "engine/DestinationPath.h"
#include "engine/LoudnessMeter.h"
#include "engine/PartialFile.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The files of one album in a batch, whose album gain is measured over all of them together and
// so is known only once the last of them is done. A finished file waits for it unnamed (an open
// file that a crash takes with it), with its measure, its tag's room for the album frames and its
// reserved name; when every file of the album has ended, the last to end writes the album frames
// into each waiting file and gives it its name. Files that failed or were cut short have no part in
// the measure, so a cancel names the waiting files with what the finished ones measure. Only
// descriptors and measures wait, never audio. Used from the jobs' threads at once.
class CAlbumGain
{
public:
    // A finished file of the album, waiting for its name.
    struct Member {
        std::unique_ptr<CPartialFile> pFile;
        CLoudnessMeter meter;
        // Where the album frames go: right after the track frames, in the room the tag keeps.
        uint64_t nFramesAt = 0;
        QString strDest;
        DestReservation reservation;
        CReservedNames *pNames = nullptr;
    };
    using LogFn = std::function<void(const QString &strText, int nSeverity)>;

    // nFiles: how many files of the batch make the album; each ends exactly once (Leave).
    explicit CAlbumGain(size_t nFiles) : m_nFiles(nFiles) {}
    CAlbumGain(const CAlbumGain &) = delete;
    CAlbumGain &operator=(const CAlbumGain &) = delete;

    // A file of the album is finished and waits for its name.
    void Hold(Member member);
    // A file of the album has ended, however: finished, failed, cut short or never started. The
    // last one writes the album frames and names the waiting files, logging through log. Returns
    // the names reserved for waiting files that were lost instead: a file that cannot take the
    // frames is lost as any file whose writing fails.
    QStringList Leave(const LogFn &log);

private:
    static QStringList NameAll(std::vector<Member> &members, const LogFn &log);
    // Writes the frames, ends the file's writing and gives it its name; false when it is lost.
    static bool Name(Member &member, const QByteArray &frames, const LogFn &log);

    const size_t m_nFiles;
    std::mutex m_mutex;
    size_t m_nEnded = 0;
    std::vector<Member> m_waiting;
};
