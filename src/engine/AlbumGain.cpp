/*
 * Gathers an album's finished files under a mutex and names them all once the last file has ended.
 * Hold adds a waiting member. Leave counts endings, and the ending that reaches the file count
 * takes the whole list. NameAll measures the list together and renders one set of album frames.
 * Name writes those frames into each file and commits it.
 */
#include "engine/AlbumGain.h"

#include "engine/LogSeverity.h"
#include "platform/SystemError.h"
#include "tags/Id3v2Writer.h"

#include <cerrno>

void CAlbumGain::Hold(Member member)
{
    const std::lock_guard lock(m_mutex);
    m_waiting.push_back(std::move(member));
}

QStringList CAlbumGain::Leave(const LogFn &log)
{
    std::vector<Member> members;
    {
        const std::lock_guard lock(m_mutex);
        // With three files, the first two calls return nothing and the third names all waiting
        // members.
        if (++m_nEnded < m_nFiles)
            return {};
        // The list is emptied under the lock but named outside it, so file writes never block Hold
        // from other jobs.
        members.swap(m_waiting);
    }
    return NameAll(members, log);
}

QStringList CAlbumGain::NameAll(std::vector<Member> &members, const LogFn &log)
{
    QStringList lost;
    if (members.empty())
        return lost;
    std::vector<const CLoudnessMeter *> meters;
    for (const Member &member : members)
        meters.push_back(&member.meter);
    const std::optional<Loudness> loudness = CLoudnessMeter::Together(meters);
    QByteArray frames;
    if (loudness) {
        const ReplayGain gain = ReplayGain::FromLoudness(loudness->fLufs, loudness->fPeak);
        frames = RenderReplayGainFrames(gain, GainScope::Album);
        log(QString::asprintf("Album gain %+.2f dB for %d files.", gain.fGainDb,
                              int(members.size())),
            LogInfo);
    } else {
        // frames stays empty here, so each file is still named with nothing written at its offset.
        log(QStringLiteral("The album's loudness cannot be measured: its audio is silent. Its %1 "
                           "files get no album gain.")
                .arg(members.size()),
            LogInfo);
    }
    for (Member &member : members)
        if (!Name(member, frames, log))
            lost << member.strDest;
    return lost;
}

bool CAlbumGain::Name(Member &member, const QByteArray &frames, const LogFn &log)
{
    CPartialFile &file = *member.pFile;
    const bool bWritten =
        file.WriteAt(member.nFramesAt, reinterpret_cast<const uint8_t *>(frames.constData()),
                     uint32_t(frames.size())) &&
        file.Close();
    // A strDest that differs from this after Commit is logged as the name actually saved.
    const QString strReserved = member.strDest;
    bool bNamed = false;
    if (!bWritten) {
        // errno is read at once, before logging could overwrite it.
        const int nError = errno;
        log(QStringLiteral("Output file write error: %1 (%2)")
                .arg(file.Path(), SystemErrorText(nError)),
            LogError);
    } else if (!file.Commit(member.strDest, member.reservation)) {
        const int nError = errno;
        log(QStringLiteral("Error saving file %1 as %2 (%3)")
                .arg(file.Path(), member.strDest, SystemErrorText(nError)),
            LogError);
    } else {
        bNamed = true;
        if (member.strDest != strReserved)
            log(QStringLiteral("Saved as %1.").arg(member.strDest), LogInfo);
    }
    // The reservation goes back whether the file was named or lost.
    member.pNames->Release(member.reservation);
    return bNamed;
}
