// Takes one PNG per scripted state of the program's windows:
//   sonwick_screenshots DIR [STATE...]
// Run it on a real display server (scripts/screenshots starts Xvfb); without STATE it takes all.
#include "ScreenshotStates.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdio>

namespace
{

// The part of the screen covered by the visible top-level windows, popups included.
QRect CoveredArea()
{
    QRect rc;
    for (const QWidget *pWindow : QApplication::topLevelWidgets())
        if (pWindow->isVisible())
            rc |= pWindow->frameGeometry();
    return rc;
}

bool Take(const ScreenshotState &state, const QDir &dir)
{
    const std::unique_ptr<QWidget> pWindow = state.setUp();
    if (!QTest::qWaitForWindowExposed(pWindow.get()))
        return false;
    // Let sizes, layouts and paints settle.
    QTest::qWait(300);
    const QRect rc = CoveredArea();
    const QPixmap shot =
        QApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height());
    return shot.save(dir.filePath(state.strName + QLatin1String(".png")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: sonwick_screenshots DIR [STATE...]\n");
        return 2;
    }
    const QDir dir(args[0]);
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir.path()));
        return 1;
    }
    const QStringList wanted = args.mid(1);
    int nFailed = 0;
    for (const ScreenshotState &state : ScreenshotStates()) {
        if (!wanted.isEmpty() && !wanted.contains(state.strName))
            continue;
        const bool bTaken = Take(state, dir);
        std::printf("%s %s\n", bTaken ? "saved " : "FAILED", qPrintable(state.strName));
        nFailed += bTaken ? 0 : 1;
    }
    return nFailed == 0 ? 0 : 1;
}
