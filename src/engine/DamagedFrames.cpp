/*
 * Counts the frames replaced by silence, remembering where the first began, and builds the warning
 * from those counts.
 */
#include "engine/DamagedFrames.h"

#include "platform/TimeText.h"

void CDamagedFrames::Add(uint64_t nAt, uint32_t nLength)
{
    if (m_nCount == 0)
        m_nFirstAt = nAt;
    ++m_nCount;
    m_nSilence += nLength;
}

QString CDamagedFrames::Warning() const
{
    return QStringLiteral("%1 frame(s) could not be decoded (%2 of audio replaced by silence, "
                          "first at %3).")
        .arg(QString::number(m_nCount), FormatHMSMillis(Milliseconds(m_nSilence)),
             FormatHMSMillis(Milliseconds(m_nFirstAt)));
}

uint64_t CDamagedFrames::Milliseconds(uint64_t nFrames) const
{
    // Rounds to the nearest millisecond: 22050 frames at 44100 give (22050000 + 22050) / 44100 =
    // 500.
    return m_nRate ? (nFrames * 1000 + m_nRate / 2) / m_nRate : 0;
}
