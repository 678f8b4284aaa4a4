// Every way a path comes in from the system keeps a name that is not UTF-8 as the very bytes the
// file system has, so that the file opens.
#include "app/instance/CommandLinePaths.h"
#include "app/instance/HandOverMessage.h"
#include "filelist/FolderSearch.h"
#include "platform/FileIo.h"
#include "platform/LocalUrl.h"
#include "platform/PathBytes.h"
#include "platform/PathStatus.h"
#include "support/ByteNames.h"
#include "support/ByteTempDir.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Runs while the current folder is another, and goes back to the one before.
class CurrentFolder
{
public:
    // Whether the switch worked is kept for the destructor and for IsSwitched.
    explicit CurrentFolder(const QByteArray &folder)
    {
        // getcwd must succeed before chdir runs; if either fails, m_bSwitched stays false and the
        // destructor leaves the current folder alone.
        m_bSwitched = ::getcwd(m_old, sizeof m_old) && ::chdir(folder.constData()) == 0;
    }
    ~CurrentFolder()
    {
        if (m_bSwitched)
            static_cast<void>(::chdir(m_old));
    }
    bool IsSwitched() const { return m_bSwitched; }

private:
    // A current folder whose path does not fit in these bytes makes getcwd fail, so no switch
    // takes place.
    char m_old[4096] = {};
    bool m_bSwitched = false;
};

TEST(PathEdges, ANameThatIsNotUtf8ComesInAsItsOwnBytes)
{
    ByteTempDir dir;
    // The folder name is itself Latin-1, so every path below carries bytes that are not UTF-8 in
    // its folder part as well as its file name.
    const QByteArray folder = PathToBytes(dir.path()) + "/Caf\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    // One name is Latin-1; the other starts with 0xff and a cut two-byte sequence.
    for (const QByteArray &name : {QByteArray("M\xfcller.m4a"), QByteArray("\xff\xc3(.m4a")}) {
        const QByteArray path = folder + '/' + name;
        ASSERT_TRUE(CopyToBytes(Fixture("short.m4a"), path));
        // Each edge turns the system's bytes into a QString its own way; the loop below checks
        // that each gives back the exact bytes and that the file opens.
        const std::pair<const char *, std::function<QString()>> edges[] = {
            {"command line",
             [&] {
                 const char *argv[] = {"sonwick", path.constData()};
                 const QStringList paths = CommandLinePaths(ArgumentsFromBytes(2, argv));
                 return paths.value(0);
             }},
            {"command line, relative",
             [&] {
                 // With the current folder switched, the bare name must come back as the full
                 // path, byte for byte.
                 const CurrentFolder current(folder);
                 EXPECT_TRUE(current.IsSwitched());
                 const char *argv[] = {"sonwick", name.constData()};
                 return CommandLinePaths(ArgumentsFromBytes(2, argv)).value(0);
             }},
            {"folder search",
             [&] {
                 // The search returns every .m4a file under the folder; the one ending in this
                 // name's decoded form is picked.
                 const QStringList files = FindM4aFiles(PathFromBytes(folder)).files;
                 for (const QString &strFile : files)
                     if (strFile.endsWith(PathFromBytes(name)))
                         return strFile;
                 return QString();
             }},
            {"drop",
             [&] {
                 // A file manager sends the address with the bytes percent-encoded.
                 QMimeData mime;
                 // Every byte except '/' is percent-encoded, as a file manager would send it.
                 mime.setData(QStringLiteral("text/uri-list"),
                              "file://" + path.toPercentEncoding("/") + "\r\n");
                 return mime.urls().isEmpty() ? QString() : LocalPathOfUrl(mime.urls().front());
             }},
            {"hand-over",
             [&] {
                 // The path goes out through EncodeHandOver and back through ParseHandOver, as
                 // between two instances.
                 const HandOverParse parse = ParseHandOver(
                     EncodeHandOver({HandOverKind::OpenFiles, {PathFromBytes(path)}}));
                 return parse.request.paths.value(0);
             }},
            {"file dialog", [&] { return RecoverLossyPath(QFile::decodeName(path)); }},
        };
        for (const auto &[pszEdge, edge] : edges) {
            const QString strPath = edge();
            EXPECT_EQ(PathToBytes(strPath), path) << pszEdge << " " << name.toHex().constData();
            QString strReason;
            // A null result means the file could not be opened, and strReason then says why.
            EXPECT_TRUE(OpenRegularFile(strPath, strReason) != nullptr)
                << pszEdge << " " << strReason.toStdString();
        }
    }
}

} // namespace
