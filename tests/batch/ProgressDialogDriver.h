#pragma once

#include "batch/ConvProgDlg.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

// Acts on the progress window while its modal loop runs: fnStep is called every 20 ms until it
// returns true. A window still open after a minute is ended, and m_bTimedOut tells.
class WhileModal
{
public:
    explicit WhileModal(std::function<bool(CConvProgDlg &)> fnStep)
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this, fnStep] {
            auto *pDlg = dynamic_cast<CConvProgDlg *>(QApplication::activeModalWidget());
            if (!pDlg)
                return;
            if (m_clock.elapsed() > 60000) {
                m_bTimedOut = true;
                m_timer.stop();
                pDlg->EndDialog(0);
            } else if (fnStep(*pDlg)) {
                m_timer.stop();
            }
        });
        m_timer.start(20);
    }
    bool m_bTimedOut = false;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Whether ffmpeg decodes the whole file without an error.
inline bool DecodesCleanly(const QString &strPath)
{
    int nExit = -1;
    RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-xerror"),
             QStringLiteral("-i"), strPath, QStringLiteral("-f"), QStringLiteral("null"),
             QStringLiteral("-")},
            &nExit);
    return nExit == 0 && !FfmpegDecodeS32(strPath).empty();
}
