/*
 * Parses the arguments with QCommandLineParser into a CliParse, which holds one of three things: a
 * message to print before exiting (help, version), a usage error, or the options to run with.
 * Values are checked one option at a time in a fixed order, and the first invalid one ends the
 * parse with its message. Options left unset stay empty, so the saved settings apply to them.
 * Bitrate and rate are stored as indices into g_bitrateTable and g_freqTable, and the channel mode
 * as its position in auto, mono, stereo.
 */
#include "cli/CliOptions.h"

#include "settings/EncoderSettings.h"

#include <QCommandLineParser>
#include <algorithm>

namespace
{

// Printed as it stands for --help. The bitrate and rate lists here and in the error messages below
// are written out by hand, not read from the tables.
const char kUsage[] = R"(Usage: sonwick-cli [OPTIONS] FILE|FOLDER...
Converts M4A files (AAC in MP4; .m4b audiobooks too) into constant-bitrate MP3 files. A folder
adds its .m4a and .m4b files, searched recursively, in name order. Existing files are never
overwritten.

  -o, --output DIR      output folder (default: the saved output folder)
  -b, --bitrate KBPS    one of 8 16 24 32 40 48 56 64 80 96 112 128 160 192 224 256 320
  -c, --channels MODE   auto | mono | stereo
  -r, --rate HZ         auto | 8000 | 11025 | 12000 | 16000 | 22050 | 24000 | 32000 | 44100
  -j, --jobs N          convert up to N files at once, 1 to 64 (default: the number of online
                        CPUs); each log line then names its file
  -k, --keep-going      go on with the next file when one fails (this run only); an error
                        that every later file would meet, a full disk say, still stops
      --keep-folders    put the MP3 of a file found in a folder named into the same
                        subfolders of the output folder (files named directly go to the top)
      --name-pattern PATTERN
                        name each MP3 from the source's tags, e.g. '%artist%/%album%/%track%
                        %title%' (fields: %artist% %albumartist% %album% %title% %track%
                        %disc% %year% %genre% %name% %folder%; "/" makes folders)
      --fat-safe        names that FAT sticks and Windows accept too
      --split-chapters  one MP3 per chapter of a book, "NN Title.mp3" in a folder named
                        after the book; a file without chapters stays one MP3
      --split-minutes N parts of at most N minutes (1 to 1440), "NN Name.mp3" in a folder
                        named after the file, cut at a chapter start in the last minute
                        before the limit where there is one; --split-chapters wins
      --skip-existing   skip a file whose MP3 is in the output folder already (not empty)
      --no-space-check  convert even when the MP3 files will not fit into the free space of
                        the output folder's file system
      --no-tags         copy no tags (by default each MP3 gets the source's title,
                        artist, album, track, cover and the other tags)
      --no-replaygain   write no ReplayGain (by default each MP3's loudness is measured
                        while it is encoded and its track gain and peak are tagged)
      --normalize       level each MP3 to -18 LUFS, as far as its peaks allow (a first pass
                        measures the file, a second converts it with the gain)
      --info            print each file's audio information and exit
  -n, --show-names      with --info, also print the path each file's MP3 would get
  -v, --verbose         with --info, also print each chapter's start and title
      --save            store the given -o/-b/-c/-r as the saved settings (Config.ini);
                        with no FILE it only saves
  -q, --quiet           print errors only, and the files they leave unconverted
  -h, --help, --version
)";

// Returns the index, from nFirst on, of the first table entry equal to the text read as a whole
// number. It returns nullopt when the text is not a number, since bOk then stops the loop before
// it starts, or when no entry matches. For example, "128" gives the position of 128 in the bitrate
// table, while "128k" fails toLong and gives nullopt.
template <typename Table>
std::optional<int16_t> IndexIn(const Table &table, const QString &strValue, size_t nFirst)
{
    bool bOk = false;
    const long nValue = strValue.toLong(&bOk);
    for (size_t i = nFirst; bOk && i < table.size(); ++i)
        if (long(table[i]) == nValue)
            return int16_t(i);
    return std::nullopt;
}

// Joins choices with spaces for an error message, e.g. "auto mono stereo".
QString Choices(const QStringList &choices)
{
    return choices.join(QLatin1Char(' '));
}

} // namespace

// Returns at the first failure. On success the outcome stays Run and every field holds either a
// checked value or its default.
CliParse ParseCommandLine(const QStringList &arguments)
{
    CliParse parse;
    QCommandLineParser parser;
    // A single-dash word is read as several short options, so -kq means -k -q rather than a long
    // option named kq.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Descriptions are left empty because --help prints kUsage instead of the parser's own help
    // text.
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, {},
                                    QStringLiteral("DIR"));
    const QCommandLineOption bitrate({QStringLiteral("b"), QStringLiteral("bitrate")}, {},
                                     QStringLiteral("KBPS"));
    const QCommandLineOption channels({QStringLiteral("c"), QStringLiteral("channels")}, {},
                                      QStringLiteral("MODE"));
    const QCommandLineOption rate({QStringLiteral("r"), QStringLiteral("rate")}, {},
                                  QStringLiteral("HZ"));
    const QCommandLineOption jobs({QStringLiteral("j"), QStringLiteral("jobs")}, {},
                                  QStringLiteral("N"));
    const QCommandLineOption keepGoing(
        QStringList{QStringLiteral("k"), QStringLiteral("keep-going")});
    const QCommandLineOption keepFolders(QStringLiteral("keep-folders"));
    const QCommandLineOption skipExisting(QStringLiteral("skip-existing"));
    const QCommandLineOption noSpaceCheck(QStringLiteral("no-space-check"));
    const QCommandLineOption noTags(QStringLiteral("no-tags"));
    const QCommandLineOption noReplayGain(QStringLiteral("no-replaygain"));
    const QCommandLineOption normalize(QStringLiteral("normalize"));
    const QCommandLineOption namePattern(QStringLiteral("name-pattern"), {},
                                         QStringLiteral("PATTERN"));
    const QCommandLineOption fatSafe(QStringLiteral("fat-safe"));
    const QCommandLineOption splitChapters(QStringLiteral("split-chapters"));
    const QCommandLineOption splitMinutes(QStringLiteral("split-minutes"), {}, QStringLiteral("N"));
    const QCommandLineOption info(QStringLiteral("info"));
    const QCommandLineOption showNames(
        QStringList{QStringLiteral("n"), QStringLiteral("show-names")});
    const QCommandLineOption verbose(QStringList{QStringLiteral("v"), QStringLiteral("verbose")});
    const QCommandLineOption save(QStringLiteral("save"));
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    // Only options added here are known; parse() rejects any other with an unknown-option error.
    parser.addOptions({output,       bitrate,      channels,     rate,    jobs,
                       keepGoing,    keepFolders,  namePattern,  fatSafe, splitChapters,
                       splitMinutes, skipExisting, noSpaceCheck, noTags,  noReplayGain,
                       normalize,    info,         showNames,    verbose, save,
                       quiet,        help,         version});

    // Fills in the error with the program prefix and a hint to --help, then returns a copy of
    // parse, so every check can end with return usageError(...).
    const auto usageError = [&](const QString &strMessage) {
        parse.outcome = CliParse::Outcome::UsageError;
        parse.strMessage =
            QStringLiteral("sonwick-cli: %1\nTry 'sonwick-cli --help'.").arg(strMessage);
        return parse;
    };
    // Unknown options and value options given without a value fail here, with the parser's own
    // text.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Help and version are handled before any value is checked, so -h together with an invalid
    // --bitrate still prints the usage.
    if (parser.isSet(help)) {
        parse.outcome = CliParse::Outcome::Exit;
        parse.strMessage = QString::fromLatin1(kUsage);
        return parse;
    }
    if (parser.isSet(version)) {
        parse.outcome = CliParse::Outcome::Exit;
        parse.strMessage = QStringLiteral("sonwick-cli %1\n").arg(QStringLiteral(SONWICK_VERSION));
        return parse;
    }

    CliOptions &o = parse.options;
    // A given folder always ends in '/', e.g. "-o out" is stored as "out/". An empty value is
    // refused rather than taken as the current folder.
    if (parser.isSet(output)) {
        QString strFolder = parser.value(output);
        if (strFolder.isEmpty())
            return usageError(QStringLiteral("the output folder must not be empty"));
        if (!strFolder.endsWith(QLatin1Char('/')))
            strFolder += QLatin1Char('/');
        o.strOutputFolder = strFolder;
    }
    // The search starts at 0, so any entry of the bitrate table can be chosen by its number.
    if (parser.isSet(bitrate)) {
        o.nBitrateIndex = IndexIn(g_bitrateTable, parser.value(bitrate), 0);
        if (!o.nBitrateIndex)
            return usageError(QStringLiteral("invalid bitrate '%1' for --bitrate (one of %2)")
                                  .arg(parser.value(bitrate),
                                       QStringLiteral("8 16 24 32 40 48 56 64 80 96 112 128 160 "
                                                      "192 224 256 320")));
    }
    if (parser.isSet(channels)) {
        const QStringList modes = {QStringLiteral("auto"), QStringLiteral("mono"),
                                   QStringLiteral("stereo")};
        // Case is ignored. The position in the list becomes the mode (auto 0, mono 1, stereo 2),
        // the order main uses to name them.
        const qsizetype nMode = modes.indexOf(parser.value(channels).toLower());
        if (nMode < 0)
            return usageError(QStringLiteral("invalid channel mode '%1' for --channels (one of %2)")
                                  .arg(parser.value(channels), Choices(modes)));
        o.nChannelMode = int16_t(nMode);
    }
    // Index 0 of the rate table stands for auto, so "auto" (any case) maps straight to 0 and
    // numbers are searched from index 1 on. For example, "--rate 44100" gives the index of 44100,
    // and "--rate AUTO" gives 0.
    if (parser.isSet(rate)) {
        const QString strRate = parser.value(rate).toLower();
        o.nFreqIndex = strRate == QLatin1String("auto") ? std::optional<int16_t>(0)
                                                        : IndexIn(g_freqTable, strRate, 1);
        if (!o.nFreqIndex)
            return usageError(QStringLiteral("invalid rate '%1' for --rate (one of auto 8000 11025 "
                                             "12000 16000 22050 24000 32000 44100)")
                                  .arg(parser.value(rate)));
    }
    // The default comes from ResolveJobs(0) whether or not -j is given. -j replaces it only when
    // its text is a whole number from 1 to kMaxJobs; "-j 0" and "-j two" are refused.
    o.nJobs = int(ResolveJobs(0));
    if (parser.isSet(jobs)) {
        bool bOk = false;
        o.nJobs = parser.value(jobs).toInt(&bOk);
        if (!bOk || o.nJobs < 1 || o.nJobs > int(kMaxJobs))
            return usageError(QStringLiteral("invalid number of jobs '%1' for --jobs (1 to %2)")
                                  .arg(parser.value(jobs), QString::number(kMaxJobs)));
    }
    // Flags are plain presence checks. None can be switched off from the command line, so each can
    // only switch its setting on for the run.
    o.bKeepGoing = parser.isSet(keepGoing);
    o.bKeepFolders = parser.isSet(keepFolders);
    o.bSkipExisting = parser.isSet(skipExisting);
    o.bNoSpaceCheck = parser.isSet(noSpaceCheck);
    o.bNoTags = parser.isSet(noTags);
    o.bNoReplayGain = parser.isSet(noReplayGain);
    o.bNormalize = parser.isSet(normalize);
    // The pattern is stored whenever the option is given, even empty, so an empty pattern still
    // replaces the saved one.
    if (parser.isSet(namePattern))
        o.strNamePattern = parser.value(namePattern);
    o.bFatSafe = parser.isSet(fatSafe);
    o.bSplitChapters = parser.isSet(splitChapters);
    // Minutes are checked like jobs, a whole number from 1 to kMaxSplitMinutes. The cast to
    // unsigned comes after the check, so a negative text never wraps to a large count.
    if (parser.isSet(splitMinutes)) {
        bool bOk = false;
        const int nMinutes = parser.value(splitMinutes).toInt(&bOk);
        if (!bOk || nMinutes < 1 || nMinutes > int(kMaxSplitMinutes))
            return usageError(
                QStringLiteral("invalid number of minutes '%1' for --split-minutes (1 to %2)")
                    .arg(parser.value(splitMinutes), QString::number(kMaxSplitMinutes)));
        o.nSplitMinutes = uint32_t(nMinutes);
    }
    o.bInfo = parser.isSet(info);
    o.bShowNames = parser.isSet(showNames);
    // --show-names needs --info; --verbose without --info is accepted as it stands.
    if (o.bShowNames && !o.bInfo)
        return usageError(QStringLiteral("--show-names goes with --info"));
    o.bVerbose = parser.isSet(verbose);
    o.bSave = parser.isSet(save);
    o.bQuiet = parser.isSet(quiet);
    // Positional arguments keep their order, and ReadInputs keeps that order for the rows.
    o.inputs = parser.positionalArguments();
    // Only --save may run without inputs; main then just stores the settings and exits.
    if (o.inputs.isEmpty() && !o.bSave)
        return usageError(QStringLiteral("no input files"));
    return parse;
}
