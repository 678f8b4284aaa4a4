/*
 * Builds the loading dialog in dialog units and keeps the cancel callback, which the Cancel button
 * and the close box both call. The owner shows the dialog with ShowCentred and updates the count
 * line through SetCountText, which finds the label again by its id.
 */
#include "filelist/qt/Processing.h"

#include "dialogkit/qt/DialogTemplate.h"
#include "dialogkit/qt/Mnemonics.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

CProcessing::CProcessing(std::function<void()> onCancel, QWidget *pOwner)
    : QDialog(pOwner), m_onCancel(std::move(onCancel))
{
    SetDlgItemId(*this, IDD_PROCESSING);
    setWindowTitle(QStringLiteral("Processing Audio Files..."));
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(MapDialogRect(*this, QRect(0, 0, 316, 44)).size());

    auto *pBar = new QProgressBar(this);
    SetDlgItemId(*pBar, IDC_PROCESSING_PROGRESS);
    pBar->setGeometry(MapDialogRect(*this, QRect(7, 7, 302, 11)));
    pBar->setRange(0, 0); // a marquee: the bar moves without telling how far the load is
    pBar->setTextVisible(false);

    auto *pCount = new QLabel(this);
    SetDlgItemId(*pCount, IDC_PROCESSING_COUNT);
    pCount->setGeometry(MapDialogRect(*this, QRect(7, 25, 245, 10)));

    auto *pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgItemId(*pCancel, IDC_PROCESSING_CANCEL);
    pCancel->setGeometry(MapDialogRect(*this, QRect(259, 23, 50, 14)));
    // The button does not become the default when it has the focus, so Enter never presses Cancel.
    pCancel->setAutoDefault(false);
    connect(pCancel, &QPushButton::clicked, this, [this] { m_onCancel(); });
    AddMnemonics(*this);
}

void CProcessing::ShowCentred()
{
    if (const QWidget *pOwner = parentWidget())
        move(pOwner->geometry().center() - rect().center());
    show();
}

void CProcessing::SetCountText(const QString &strText)
{
    // The cast holds because the constructor gives IDC_PROCESSING_COUNT only to the QLabel.
    static_cast<QLabel *>(GetDlgItem(*this, IDC_PROCESSING_COUNT))->setText(strText);
}

void CProcessing::closeEvent(QCloseEvent *pEvent)
{
    // Every use of the close box asks the owner to stop the load, and the event is still accepted,
    // so the dialog closes at once.
    m_onCancel();
    pEvent->accept();
}
