// sonwick-cli: the command-line front end. It plans the files' conversion as the main window does
// and runs the batch under the progress window's logic with a terminal view.
#include "batch/BatchBuilder.h"
#include "cli/CliOptions.h"
#include "cli/TerminalView.h"
#include "engine/Engine.h"
#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>

namespace
{

enum ExitStatus { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitCancelled = 130 };

volatile std::sig_atomic_t g_nSignal = 0;

void OnSignal(int nSignal)
{
    g_nSignal = nSignal;
}

void Print(std::FILE *pOut, const QString &strText)
{
    std::fputs(strText.toLocal8Bit().constData(), pOut);
}

// Files named on the command line, and the .m4a files of the folders named, in name order.
QStringList CollectInputs(const QStringList &inputs)
{
    QStringList files;
    for (const QString &strInput : inputs) {
        const QFileInfo info(strInput);
        if (!info.isDir()) {
            files << info.absoluteFilePath();
            continue;
        }
        QStringList found;
        QDirIterator it(info.absoluteFilePath(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString strPath = it.next();
            if (strPath.endsWith(QLatin1String(".m4a"), Qt::CaseInsensitive))
                found << strPath;
        }
        std::sort(found.begin(), found.end());
        files << found;
    }
    return files;
}

void ApplySettings(const CliOptions &o)
{
    g_settings.strOutputFolder = DefaultOutputFolder();
    if (QFileInfo::exists(SettingsFilePath()))
        LoadSettings();
    if (o.strOutputFolder)
        g_settings.strOutputFolder =
            QDir::cleanPath(QDir::current().absoluteFilePath(*o.strOutputFolder)) +
            QLatin1Char('/');
    if (o.nBitrateIndex)
        g_settings.nBitrateIndex = *o.nBitrateIndex;
    if (o.nChannelMode)
        g_settings.nChannelMode = *o.nChannelMode;
    if (o.nFreqIndex)
        g_settings.nFreqIndex = *o.nFreqIndex;
}

int PrintInfo(const std::vector<FileListRow> &rows)
{
    Print(stdout, QStringLiteral("Name\tPath\tType\tSize(MB)\tLast Modified\tDuration\tFrequency\t"
                                 "Channel\n"));
    bool bAllReadable = true;
    for (const FileListRow &row : rows) {
        Print(stdout, row.cells.join(QLatin1Char('\t')) + QLatin1Char('\n'));
        bAllReadable &= !row.entry.bUnreadable;
    }
    return bAllReadable ? ExitOk : ExitFailed;
}

int RunBatch(std::vector<FileListRow> &rows, bool bQuiet)
{
    SampleRing decoded(kRingCapacity), processed(kRingCapacity);
    g_ringDecoded = &decoded;
    g_ringProcessed = &processed;
    CTerminalView view(stderr, bQuiet);
    bool bFinished = false;
    {
        CConvProg prog(&view);
        prog.m_nStartDelayMs = 0;
        if (!BuildBatch(rows, false, prog))
            return ExitFailed;
        // An interrupt is Cancel without the question: the file in hand is finished validly and
        // nothing after it starts.
        QTimer signalCheck;
        QObject::connect(&signalCheck, &QTimer::timeout, [&] {
            if (g_nSignal)
                prog.CancelNow();
        });
        signalCheck.start(50);
        prog.Start();
        QCoreApplication::exec();
        signalCheck.stop();
        bFinished = prog.IsFinished();
    }
    g_ringDecoded = g_ringProcessed = nullptr;
    if (g_nSignal)
        return ExitCancelled;
    return bFinished ? ExitOk : ExitFailed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sonwick-cli"));
    const CliParse parse = ParseCommandLine(QCoreApplication::arguments());
    if (parse.outcome == CliParse::Outcome::Exit) {
        Print(stdout, parse.strMessage);
        return ExitOk;
    }
    if (parse.outcome == CliParse::Outcome::UsageError) {
        Print(stderr, parse.strMessage + QLatin1Char('\n'));
        return ExitUsage;
    }
    const CliOptions &options = parse.options;
    ApplySettings(options);
    if (options.bSave) {
        QDir().mkpath(g_strSettingsDir);
        if (!SaveSettings())
            return ExitFailed;
        if (options.inputs.isEmpty())
            return ExitOk;
    }

    std::vector<FileListRow> rows;
    for (const QString &strPath : CollectInputs(options.inputs))
        rows.push_back(ReadFileRow(strPath));
    if (options.bInfo)
        return PrintInfo(rows);

    bool bAllReadable = true;
    for (const FileListRow &row : rows) {
        if (row.entry.bUnreadable) {
            Print(
                stderr,
                QStringLiteral("sonwick-cli: cannot read %1%2\n").arg(row.strFolder, row.strName));
            bAllReadable = false;
        }
    }
    struct sigaction action {
    };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    const int nStatus = RunBatch(rows, options.bQuiet);
    return nStatus == ExitOk && !bAllReadable ? ExitFailed : nStatus;
}
