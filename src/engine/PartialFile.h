#pragma once

#include "engine/DestinationPath.h"
#include "engine/JobServices.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// The MP3 file while it is written. Nothing under a final name is ever empty or incomplete, even
// when the process is killed: the audio goes into an unnamed file in the output folder, which a
// crash takes with it, and gets its final name only when it is finished (or cut short by a
// cancel), by a link that never replaces. Where the file system has no unnamed files, a hidden
// partial file ".name.mp3.part" is written instead, locked while it is written so that a later
// run can tell a leftover from a file in progress; MoveNoReplace gives it its name, also where
// hard links are missing. A file that is not committed is removed when the object ends.
class CPartialFile
{
public:
    explicit CPartialFile(const JobServices &services) : m_services(services) {}
    ~CPartialFile();
    CPartialFile(const CPartialFile &) = delete;
    CPartialFile &operator=(const CPartialFile &) = delete;

    // Creates the file for strFinal without replacing anything; false with errno set.
    bool Create(const QString &strFinal);
    // The name messages give for the file: the final name for an unnamed file, the hidden partial
    // file's path otherwise (after a failed Create, the path that failed).
    const QString &Path() const { return m_strPath; }
    // A path that opens the file while the object holds it, also when it has no name.
    QString OpenPath() const;
    // The leftover hidden partial files of earlier runs that Create removed.
    const QStringList &RemovedLeftovers() const { return m_leftovers; }
    // Appends; false with errno set.
    bool Write(const uint8_t *p, uint32_t n);
    // Bytes appended so far.
    uint64_t Size() const { return m_nSize; }
    // Writes over bytes already written, through the open file, which may have no name to open
    // it by; false with errno set.
    bool WriteAt(uint64_t nAt, const uint8_t *p, uint32_t n);
    // Reads n bytes written before at nAt; false with errno set.
    bool ReadAt(uint64_t nAt, uint8_t *p, uint32_t n) const;
    // Ends the writing; false with errno set when the system reports a late write error. An
    // unnamed file stays open, since closing it would remove it.
    bool Close();
    // Gives the finished file its final name, the reserved one. When another program has taken it
    // meanwhile, the first free numbered name is reserved and used, and strFinal becomes it. False
    // with errno set; a hidden partial file then stays, so that no finished audio is lost.
    bool Commit(QString &strFinal, DestReservation &reservation);

private:
    bool CreateHidden(const QString &strFinal);
    // Removes the hidden partial files of this name, numbered ones too, that no process holds
    // locked: what killed runs left.
    void RemoveLeftovers();
    int LinkUnnamed(const QByteArray &to) const;

    const JobServices &m_services;
    QString m_strPath;
    QStringList m_leftovers;
    int m_fd = -1;
    uint64_t m_nSize = 0;
    bool m_bUnnamed = false;
    bool m_bWriting = false;
    // Nothing to remove at the end: the file was given its final name, is kept because that
    // failed, or was never made.
    bool m_bKeep = false;
};
