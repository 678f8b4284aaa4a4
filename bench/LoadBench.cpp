// The file list with many files. In one run, on one folder tree of short files:
// - CliInfo: sonwick-cli --info reads the tree (the yardstick for reading the files);
// - WindowLoad: the real main window, offscreen and shown, loads the same tree until its load has
//   ended; longest_gap_ms is the longest time between two ticks of a 10 ms timer on the UI
//   thread meanwhile, that is how long the window stopped answering at worst;
// - CancelLoad: the window's load of the tree cancelled half-way through the search of the tree,
//   until the load has ended (entries_searched: how far the search went in all);
// - SortThreeKeys: the loaded rows sorted by Frequency, Channel and Name, the primary key's
//   direction turned each time, including the view's work on the new order.
// bench/run-load-bench builds and runs it and prints the figures side by side.
#include "app/mainwindow/MainDlgFakes.h"
#include "app/mainwindow/qt/MainWindow.h"
#include "filelist/FileListColumns.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <thread>

namespace
{

constexpr int kFiles = 10000;
constexpr int kFolders = 10;
constexpr int kTickMs = 10;

// kFiles copies of a few short fixtures (mono and stereo, 8 to 44.1 kHz) in kFolders folders,
// named so that name order is not the order they were made in.
class BenchTree
{
public:
    BenchTree()
    {
        const char *const fixtures[] = {"short.m4a", "mono8.m4a", "mono22.m4a", "stereo44.m4a",
                                        "ps_implicit.m4a"};
        QDir root(m_dir.path());
        for (int nFolder = 0; nFolder < kFolders; ++nFolder)
            root.mkdir(QString::number(nFolder));
        for (int i = 0; i < kFiles; ++i) {
            const QString strSource =
                QStringLiteral(SONWICK_FIXTURES "/") + QLatin1String(fixtures[i % 5]);
            const QString strName = QStringLiteral("%1/track %2.m4a")
                                        .arg(i % kFolders)
                                        .arg((i * 7919) % kFiles, 5, 10, QLatin1Char('0'));
            QFile::copy(strSource, root.filePath(strName));
        }
    }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The application, made by the first benchmark that runs: offscreen, and with a folder of the
// run's own for the settings and state that the windows keep. It is never destroyed: at the
// program's end Qt's own globals may be gone before it.
void StartApplication()
{
    static const QTemporaryDir config;
    static int argc = 1;
    static char name[] = "load_bench";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    new QApplication(argc, argv);
}

const BenchTree &Tree()
{
    static const BenchTree tree;
    return tree;
}

// The real main window over fake services, shown.
struct BenchWindow {
    BenchWindow() : window(fakes.Services())
    {
        window.show();
        QCoreApplication::processEvents();
    }
    FakeMainServices fakes;
    CMainWindow window;
};

// Loads the tree into the window and runs the event loop until the load has ended; the longest
// gap between two timer ticks meanwhile, in milliseconds.
double LoadTree(BenchWindow &bench)
{
    QEventLoop loop;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(kTickMs);
    QElapsedTimer sinceTick;
    qint64 nLongestGap = 0;
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        nLongestGap = std::max(nLongestGap, sinceTick.restart());
        if (!bench.window.Logic().IsLoading())
            loop.quit();
    });
    sinceTick.start();
    ticks.start();
    bench.window.Logic().LoadPaths({Tree().Path()});
    loop.exec();
    return double(nLongestGap);
}

void CliInfo(benchmark::State &state)
{
    StartApplication();
    const QString strFolder = Tree().Path();
    for (auto _ : state) {
        QProcess cli;
        cli.setStandardOutputFile(QProcess::nullDevice());
        cli.start(QStringLiteral(SONWICK_CLI), {QStringLiteral("--info"), strFolder});
        cli.waitForFinished(-1);
        if (cli.exitCode() != 0)
            state.SkipWithError("sonwick-cli --info failed");
    }
}

void WindowLoad(benchmark::State &state)
{
    StartApplication();
    Tree();
    double dLongestGap = 0;
    int nRows = 0;
    for (auto _ : state) {
        BenchWindow bench;
        bench.window.Logic().List().Model().SortKeys() = {{COL_NAME, 1}};
        QElapsedTimer load;
        load.start();
        dLongestGap = std::max(dLongestGap, LoadTree(bench));
        state.SetIterationTime(double(load.nsecsElapsed()) / 1e9);
        nRows = bench.window.Logic().List().Model().rowCount();
    }
    state.counters["rows"] = nRows;
    state.counters["longest_gap_ms"] = dLongestGap;
}

void CancelLoad(benchmark::State &state)
{
    StartApplication();
    Tree();
    for (auto _ : state) {
        BenchWindow bench;
        CZARODlg &logic = bench.window.Logic();
        // The search counts its entries, so that Cancel comes when it is half-way.
        std::atomic<int> nEntries{0};
        logic.SetFolderLister([&](const QString &strFolder, const KeepSearching &keepSearching) {
            return ListM4aFiles(strFolder, [&] {
                nEntries.fetch_add(1);
                return keepSearching();
            });
        });
        logic.LoadPaths({Tree().Path()});
        while (nEntries.load() < kFiles / 2)
            std::this_thread::yield();
        QElapsedTimer cancel;
        cancel.start();
        logic.OnLoadingCancel();
        while (logic.IsLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(double(cancel.nsecsElapsed()) / 1e9);
        state.counters["entries_searched"] = nEntries.load();
    }
}

void SortThreeKeys(benchmark::State &state)
{
    StartApplication();
    BenchWindow bench;
    LoadTree(bench);
    CReportList &list = bench.window.Logic().List();
    int32_t bAscending = 1;
    for (auto _ : state) {
        bAscending = 1 - bAscending;
        list.Model().SortKeys() = {{COL_FREQUENCY, bAscending}, {COL_CHANNEL, 1}, {COL_NAME, 1}};
        list.SortRows(0, list.Model().rowCount() - 1, true);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = list.Model().rowCount();
}

BENCHMARK(CliInfo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(WindowLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(CancelLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(SortThreeKeys)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
