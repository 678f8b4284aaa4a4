#pragma once

#include "engine/DestinationPath.h"

#include <QString>
#include <cstdint>

// The MP3 file while it is written: a clearly marked partial file ("name.mp3.part") beside the
// final name, so that nothing under the final name is ever incomplete, even when the process is
// killed. Commit moves it under the final name; a partial file that is not committed is removed
// when the object ends.
class CPartialFile
{
public:
    CPartialFile() = default;
    ~CPartialFile();
    CPartialFile(const CPartialFile &) = delete;
    CPartialFile &operator=(const CPartialFile &) = delete;

    // Creates the partial file for strFinal without replacing anything; false with errno set.
    bool Create(const QString &strFinal);
    // The partial file's path (after a failed Create, the path that failed).
    const QString &Path() const { return m_strPath; }
    // False with errno set.
    bool Write(const uint8_t *p, uint32_t n);
    // False with errno set when the system reports a late write error.
    bool Close();
    // Moves the closed file under strFinal in place of its reservation. When something else has
    // taken the name meanwhile, the first free numbered name is used and strFinal becomes it. False
    // with errno set; the partial file then stays, so that no finished audio is lost.
    bool Commit(QString &strFinal, const DestReservation &reservation);

private:
    QString m_strPath;
    int m_fd = -1;
    // Nothing to remove at the end: the file was moved under its final name, is kept because the
    // move failed, or was never made.
    bool m_bKeep = false;
};
