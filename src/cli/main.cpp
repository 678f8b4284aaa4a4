#include "filelist/AudioInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

// Prints the audio information of each file given, one tab-separated line per file.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << "Name\tType\tDuration\tFrequency\tChannel\n";
    int nStatus = 0;
    for (const QString &strPath : QCoreApplication::arguments().mid(1)) {
        FileListEntry entry;
        const AudioCells cells = FillAudioColumns(strPath, entry);
        out << QFileInfo(strPath).fileName() << '\t' << cells.strType << '\t' << cells.strDuration
            << '\t' << cells.strFrequency << '\t' << cells.strChannel << '\n';
        if (entry.bUnreadable)
            nStatus = 1;
    }
    return nStatus;
}
