#include "app/ZaroApp.h"

#include "app/AppIcon.h"
#include "app/HandOverClient.h"
#include "app/HandOverServer.h"
#include "app/InstanceLog.h"
#include "app/StartWindow.h"
#include "platform/ExecutableName.h"
#include "platform/QtMessageBox.h"

#include <QApplication>

int CZAROApp::InitInstance(int &argc, char **argv)
{
    const QString strFolder = InstanceFolder();
    QString strReason;
    switch (m_instanceLock.Take(strFolder, ExecutableBaseName(), strReason)) {
    case CInstanceLock::State::HeldElsewhere:
        return HandOver(argc, argv);
    case CInstanceLock::State::Unavailable:
        // Nothing tells whether another instance runs: this one starts on its own.
        qCWarning(lcInstance).noquote()
            << "cannot use" << strFolder << "for the single-instance lock:" << strReason;
        break;
    case CInstanceLock::State::Acquired:
        break;
    }
    return Run(argc, argv);
}

int CZAROApp::HandOver(int &argc, char **argv)
{
    // No window and no display connection: this start only passes the request on.
    const QCoreApplication app(argc, argv);
    // A running instance that has no main window yet does not listen: this start just ends.
    if (SendHandOver(m_instanceLock.SocketPath(), HandOverRequest{HandOverKind::Activate}))
        qCInfo(lcInstance) << "handed over to the running instance";
    else
        qCInfo(lcInstance) << "the running instance does not listen yet";
    return 0;
}

int CZAROApp::Run(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("sonwick"));
    QApplication::setWindowIcon(AppIcon());
    CQtMessageBox messageBox;
    SetMessageBoxService(&messageBox);
    int nResult = 0;
    {
        CStartWindow window;
        CHandOverServer handOverServer(window);
        QString strReason;
        if (m_instanceLock.IsHeld() && !handOverServer.Listen(m_instanceLock, strReason))
            qCWarning(lcInstance).noquote()
                << "second starts cannot reach this instance:" << strReason;
        window.show();
        nResult = QApplication::exec();
    }
    SetMessageBoxService(nullptr);
    return nResult;
}
