// sonwick-cli: the command-line front end. It plans the files' conversion as the main window does
// and runs the batch on the window's batch runner, its log on the terminal.
#include "batch/SkipExisting.h"
#include "batch/SpaceCheck.h"
#include "batch/TaskPlanner.h"
#include "cli/CliBatch.h"
#include "cli/CliInputs.h"
#include "cli/CliMessage.h"
#include "cli/CliMessageBox.h"
#include "cli/CliOptions.h"
#include "cli/TerminalView.h"
#include "engine/DestinationPath.h"
#include "engine/EncoderModule.h"
#include "engine/JobServices.h"
#include "platform/PathBytes.h"
#include "platform/PathStatus.h"
#include "platform/StopSignals.h"
#include "platform/SystemError.h"
#include "platform/TimeText.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace
{

// The saved settings with the given ones over them; false when the saved ones could not be read.
bool ApplySettings(const CliOptions &o, const CSettingsFile &settingsFile,
                   EncoderSettings &settings)
{
    settings.strOutputFolder = DefaultOutputFolder();
    // A stored folder that -o replaces is not worth a word.
    const bool bLoaded = settingsFile.Load(settings, !o.strOutputFolder);
    if (o.strOutputFolder)
        settings.strOutputFolder = AbsolutePath(*o.strOutputFolder) + QLatin1Char('/');
    if (o.nBitrateIndex)
        settings.nBitrateIndex = *o.nBitrateIndex;
    if (o.nChannelMode)
        settings.nChannelMode = *o.nChannelMode;
    if (o.nFreqIndex)
        settings.nFreqIndex = *o.nFreqIndex;
    return bLoaded;
}

// Stores the settings; when that fails, says which of the given ones were not saved (they
// still apply to this run).
bool SaveGivenSettings(const CliOptions &o, CSettingsFile &settingsFile,
                       const EncoderSettings &settings)
{
    int nError = 0;
    bool bSaved = false;
    if (CreateFolderTree(settingsFile.Folder(), &nError))
        bSaved = settingsFile.Save(settings);
    else
        PrintMessage(stderr, QStringLiteral("An error occurred while saving settings! ") +
                                 settingsFile.FilePath() + QStringLiteral(": ") +
                                 SystemErrorText(nError));
    if (bSaved)
        return true;
    QStringList given;
    if (o.strOutputFolder)
        given << QStringLiteral("output folder ") + settings.strOutputFolder;
    if (o.nBitrateIndex)
        given << QStringLiteral("%1 kbit/s").arg(g_bitrateTable[size_t(*o.nBitrateIndex)]);
    static const char *const kChannels[] = {"automatic channels", "mono", "stereo"};
    if (o.nChannelMode)
        given << QLatin1String(kChannels[*o.nChannelMode]);
    if (o.nFreqIndex)
        given << (*o.nFreqIndex == 0
                      ? QStringLiteral("automatic rate")
                      : QStringLiteral("%1 Hz").arg(g_freqTable[size_t(*o.nFreqIndex)]));
    PrintMessage(
        stderr,
        QStringLiteral("not saved: ") +
            (given.isEmpty() ? QStringLiteral("the settings") : given.join(QStringLiteral(", "))) +
            (o.inputs.isEmpty() ? QString() : QStringLiteral("; this run uses them")));
    return false;
}

// The window's columns and the number of chapters, one line per file, with bShowNames the path
// the file's MP3 would get under the settings at its end; with bChapters, a line under the file's
// for each of its chapters: its start on the MP3's timeline and its title.
int PrintInfo(const CliInputs &inputs, const EncoderSettings &settings, bool bShowNames,
              bool bChapters)
{
    Print(stdout, QStringLiteral("Name\tPath\tType\tSize(MB)\tLast Modified\tDuration\tFrequency\t"
                                 "Channel\tChapters") +
                      (bShowNames ? QStringLiteral("\tOutput\n") : QStringLiteral("\n")));
    for (const FileListRow &row : inputs.rows) {
        QStringList cells;
        for (const QString &strCell : row.cells)
            cells << DisplayPath(strCell);
        const std::vector<Chapter> &chapters = row.entry.chapters.chapters;
        cells << (row.entry.bUnreadable ? QString() : QString::number(chapters.size()));
        if (bShowNames)
            cells << DisplayPath(settings.strOutputFolder +
                                 PlannedMp3Path(settings, row.strName, row.entry,
                                                ReadSourceTags(row.strFolder + row.strName)));
        Print(stdout, cells.join(QLatin1Char('\t')) + QLatin1Char('\n'));
        for (size_t i = 0; bChapters && i < chapters.size(); ++i)
            Print(stdout, QLatin1Char('\t') + FormatHMSMillis((chapters[i].nStartUs + 500) / 1000) +
                              QLatin1Char('\t') + chapters[i].strTitle + QLatin1Char('\n'));
    }
    return inputs.bAllFound && inputs.nUnreadable == 0 ? ExitOk : ExitFailed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sonwick-cli"));
    const CliParse parse = ParseCommandLine(ArgumentsFromBytes(argc, argv));
    if (parse.outcome == CliParse::Outcome::Exit) {
        Print(stdout, parse.strMessage);
        return ExitOk;
    }
    if (parse.outcome == CliParse::Outcome::UsageError) {
        Print(stderr, parse.strMessage + QLatin1Char('\n'));
        return ExitUsage;
    }
    CCliMessageBox messageBox;
    const CliOptions &options = parse.options;
    CSettingsFile settingsFile(messageBox);
    EncoderSettings settings;
    bool bSettingsOk = ApplySettings(options, settingsFile, settings);
    if (options.bSave) {
        bSettingsOk = SaveGivenSettings(options, settingsFile, settings) && bSettingsOk;
        if (options.inputs.isEmpty())
            return bSettingsOk ? ExitOk : ExitFailed;
    }

    // For this run only: --save never stores them.
    if (options.bNoTags)
        settings.bCopyTags = false;
    if (options.bNoReplayGain)
        settings.bReplayGain = false;
    if (options.bNormalize)
        settings.bNormalize = true;
    if (options.bKeepGoing)
        settings.bKeepGoing = true;
    if (options.bKeepFolders)
        settings.bKeepFolders = true;
    if (options.bSkipExisting)
        settings.bSkipExisting = true;
    if (options.strNamePattern)
        settings.strNamePattern = *options.strNamePattern;
    if (options.bFatSafe)
        settings.bFatSafe = true;
    if (options.bSplitChapters)
        settings.bSplitChapters = true;
    if (options.nSplitMinutes)
        settings.nSplitMinutes = *options.nSplitMinutes;

    CliInputs inputs = ReadInputs(options.inputs, stderr);
    if (options.bInfo)
        return PrintInfo(inputs, settings, options.bShowNames, options.bVerbose);
    if (settings.bSkipExisting)
        for (const QString &strSkipped : SkipExisting(settings, inputs.rows, false))
            if (!options.bQuiet)
                PrintMessage(stderr, strSkipped);
    // Refused before anything is written, where the window would ask.
    if (!options.bNoSpaceCheck)
        if (const auto shortage = FindSpaceShortage(settings, inputs.rows, false)) {
            PrintMessage(stderr, SpaceShortageText(*shortage));
            PrintMessage(stderr, QStringLiteral("nothing converted; --no-space-check converts "
                                                "anyway"));
            return ExitFailed;
        }

    const CSteadyClock clock;
    CReservedNames reservedNames;
    const JobServices services{messageBox, clock, reservedNames, DefaultEncoderModulePath(), {}};
    CTerminalView view(stderr, options.bQuiet, clock);
    CCliBatch batch(services, settings, inputs.rows, view, options.nJobs);
    // An interrupt, a termination request or the terminal closing all cancel the batch.
    const CStopSignals stopSignals([&batch] { batch.Interrupt(); });
    const CliBatchResult result = batch.Run();
    for (const QString &strKept : result.kept)
        PrintMessage(stderr, QStringLiteral("cancelled; kept the shorter MP3 ") + strKept);
    if (!options.bQuiet)
        PrintMessage(stderr, SummaryText(result, inputs.nUnreadable));
    return ExitStatusOf(result, bSettingsOk && inputs.bAllFound && inputs.nUnreadable == 0);
}
