#pragma once

#include "batch/qt/ConvProgDlg.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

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

// short.m4a and mono8.m4a converted into strFolder decode cleanly and equal, byte for byte, what
// sonwick-cli makes of them with the same settings.
inline void ExpectSameAsCli(const QString &strFolder)
{
    const auto contents = [](const QString &strPath) {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTemporaryDir cliOut;
    int nExit = -1;
    RunTool(QStringLiteral(SONWICK_CLI),
            {QStringLiteral("-q"), QStringLiteral("-o"), cliOut.path(), Fixture("short.m4a"),
             Fixture("mono8.m4a")},
            &nExit);
    EXPECT_EQ(nExit, 0);
    for (const QString &strName : {QStringLiteral("short.mp3"), QStringLiteral("mono8.mp3")}) {
        const QString strMp3 = QDir(strFolder).filePath(strName);
        EXPECT_TRUE(DecodesCleanly(strMp3)) << strName.toStdString();
        EXPECT_EQ(contents(strMp3), contents(cliOut.filePath(strName))) << strName.toStdString();
    }
}
