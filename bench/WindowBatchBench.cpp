// Converts files in the desktop program's progress window, as Convert does, and closes the window
// with Finish once the batch has finished; for timing the window's batch against sonwick-cli:
//   window_batch_bench JOBS OUTPUT_FOLDER FILE...
// JOBS is [Batch] Jobs: 0 for the online CPUs. Exits 1 unless every file was converted.
#include "batch/qt/DialogConversion.h"
#include "filelist/FileListRow.h"
#include "platform/DesktopSignals.h"
#include "platform/ShellService.h"
#include "settings/EncoderSettings.h"
#include "support/NoShell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace
{

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: window_batch_bench JOBS OUTPUT_FOLDER FILE...\n", stderr);
        return 2;
    }
    EncoderSettings settings;
    settings.nJobs = args[1].toUInt();
    settings.strOutputFolder = QDir(args[2]).absolutePath() + QLatin1Char('/');
    std::vector<FileListRow> rows;
    for (const QString &strPath : args.mid(3))
        rows.push_back(ReadFileRow(QDir::current().absoluteFilePath(strPath)));

    bool bFinished = false;
    QTimer finish;
    QObject::connect(&finish, &QTimer::timeout, [&] {
        auto *pDlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!pDlg || pDlg->windowTitle() != QLatin1String("Finished Converting"))
            return;
        bFinished = true;
        // IDCANCEL, which reads "Finish" now.
        if (auto *pFinish = pDlg->findChild<QAbstractButton *>(QStringLiteral("2")))
            pFinish->click();
    });
    finish.start(5);
    NoShell shell;
    CNoDesktopSignals desktop;
    CDialogConversion(shell, desktop).RunConversion(settings, rows, false, {});
    return bFinished ? 0 : 1;
}
