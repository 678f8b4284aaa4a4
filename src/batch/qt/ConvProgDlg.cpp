#include "batch/qt/ConvProgDlg.h"

#include "batch/ConvProg.h"
#include "batch/qt/ConvLogList.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "dialogkit/qt/Mnemonics.h"
#include "platform/MessageBox.h"
#include "platform/PathBytes.h"
#include "platform/ShellService.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace
{

const QString kPlacementKey = QStringLiteral("{104A7F6F-FFA3-4293-B808-9578D46FEC55}");

enum class Kind { Group, Bar, Label, Value, Text, Log, Button };

// How a control follows the window's size.
enum class Follow {
    Stays,
    Widens,        // its right edge moves with the window's
    Centred,       // keeps its centre at the same fraction of the width
    CentredAtFoot, // that, and it keeps its distance from the bottom
    Grows,         // both its right and bottom edges move with the window's
};

struct ControlTemplate {
    int nId;
    Kind kind;
    QStringView strText;
    QRect rcUnits;
    Follow follow;
    uint32_t nAnchorFlags = 0;
};

// Dialog 170, in its order; its size is 367 x 273 units.
const ControlTemplate kControls[] = {
    {1071, Kind::Group, u"Current Progress", {7, 4, 354, 48}, Follow::Widens},
    {IDC_CURRENT_BAR, Kind::Bar, u"", {14, 20, 339, 10}, Follow::Widens},
    {1076, Kind::Label, u"Done:", {24, 36, 20, 10}, Follow::Centred},
    // The value the window changes most often is never painted over by the background.
    {IDC_CURRENT_DONE, Kind::Value, u"0.00%", {48, 36, 30, 10}, Follow::Centred, ANCHOR_NOERASE},
    {1078, Kind::Label, u"Speed:", {106, 36, 26, 10}, Follow::Centred},
    {IDC_CURRENT_SPEED, Kind::Value, u"0.00x", {134, 36, 27, 10}, Follow::Centred},
    {1085, Kind::Label, u"Elapsed:", {191, 36, 28, 10}, Follow::Centred},
    {IDC_CURRENT_ELAPSED, Kind::Value, u"00:00:00", {222, 37, 33, 10}, Follow::Centred},
    {1090, Kind::Label, u"ETA:", {283, 36, 17, 10}, Follow::Centred},
    {IDC_CURRENT_ETA, Kind::Value, u"00:00:00", {302, 37, 33, 10}, Follow::Centred},
    {1072, Kind::Group, u"Overall Progress", {7, 56, 354, 48}, Follow::Widens},
    {IDC_OVERALL_BAR, Kind::Bar, u"", {13, 72, 339, 10}, Follow::Widens},
    {1077, Kind::Label, u"Done:", {24, 88, 20, 10}, Follow::Centred},
    {IDC_OVERALL_DONE, Kind::Value, u"0.00%", {48, 88, 30, 10}, Follow::Centred},
    {1079, Kind::Label, u"Speed:", {106, 88, 26, 10}, Follow::Centred},
    {IDC_OVERALL_SPEED, Kind::Value, u"0.00x", {134, 88, 27, 10}, Follow::Centred},
    {1084, Kind::Label, u"Elapsed:", {191, 88, 28, 10}, Follow::Centred},
    {IDC_OVERALL_ELAPSED, Kind::Value, u"00:00:00", {222, 89, 33, 10}, Follow::Centred},
    {1089, Kind::Label, u"ETA:", {283, 88, 17, 10}, Follow::Centred},
    {IDC_OVERALL_ETA, Kind::Value, u"00:00:00", {302, 89, 33, 10}, Follow::Centred},
    {1094, Kind::Label, u"Source:", {9, 110, 34, 10}, Follow::Stays},
    {IDC_SOURCE, Kind::Text, u"", {62, 110, 298, 10}, Follow::Widens},
    {1095, Kind::Label, u"Destination:", {9, 127, 43, 10}, Follow::Stays},
    {IDC_DESTINATION, Kind::Text, u"", {62, 127, 298, 10}, Follow::Widens},
    {IDC_LOG, Kind::Log, u"", {3, 144, 362, 105}, Follow::Grows},
    {IDC_CLEAR, Kind::Button, u"Clear", {75, 255, 48, 13}, Follow::CentredAtFoot},
    {IDC_PAUSE, Kind::Button, u"Pause", {159, 255, 48, 13}, Follow::CentredAtFoot},
    {IDCANCEL, Kind::Button, u"Cancel", {243, 255, 48, 13}, Follow::CentredAtFoot},
};

QWidget *CreateControl(const ControlTemplate &control, QWidget *pParent)
{
    switch (control.kind) {
    case Kind::Group:
        return new QGroupBox(control.strText.toString(), pParent);
    case Kind::Bar: {
        auto *pBar = new QProgressBar(pParent);
        pBar->setRange(0, 100);
        pBar->setValue(0);
        pBar->setTextVisible(false);
        return pBar;
    }
    case Kind::Label:
    case Kind::Text:
    case Kind::Value: {
        // Texts sit at the top of their boxes, so that a label and its value share a line.
        auto *pLabel = new QLabel(control.strText.toString(), pParent);
        pLabel->setAlignment((control.kind == Kind::Value ? Qt::AlignRight : Qt::AlignLeft) |
                             Qt::AlignTop);
        return pLabel;
    }
    case Kind::Log:
        return new CConvLogList(pParent);
    case Kind::Button: {
        auto *pButton = new QPushButton(control.strText.toString(), pParent);
        // Enter must not click the focused button: it does nothing in this window.
        pButton->setAutoDefault(false);
        return pButton;
    }
    }
    return nullptr;
}

} // namespace

CConvProgDlg::CConvProgDlg(IShellService &shell, IMessageBoxService &messageBox, QWidget *pParent)
    : CResizeDlg(messageBox, pParent), m_shell(shell)
{
    // Titled before it shows, so that a screen reader has something to say when it opens; the
    // logic titles it by the file in hand from the first file on.
    setWindowTitle(QStringLiteral("Converting"));
    m_bIgnoreEndKeys = true;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    resize(MapDialogRect(*this, QRect(0, 0, 367, 273)).size());
    CreateControls();
}

CConvProgDlg::~CConvProgDlg()
{
    // Kept for the next run; a failure costs only the next run's position and is not reported.
    if (m_bOpened)
        SavePlacement(kPlacementKey, QStringLiteral("Position"));
}

void CConvProgDlg::CreateControls()
{
    for (const ControlTemplate &control : kControls) {
        QWidget *pControl = CreateControl(control, this);
        SetDlgItemId(*pControl, control.nId);
        pControl->setGeometry(MapDialogRect(*this, control.rcUnits));
    }
    m_pLog = static_cast<CConvLogList *>(GetDlgItem(*this, IDC_LOG));
    // What a screen reader says of the controls: each caption names the value after it.
    for (size_t i = 0; i + 1 < std::size(kControls); ++i)
        if (kControls[i].kind == Kind::Label)
            static_cast<QLabel *>(GetDlgItem(*this, kControls[i].nId))
                ->setBuddy(GetDlgItem(*this, kControls[i + 1].nId));
    GetDlgItem(*this, IDC_CURRENT_BAR)->setAccessibleName(QStringLiteral("Current progress"));
    GetDlgItem(*this, IDC_OVERALL_BAR)->setAccessibleName(QStringLiteral("Overall progress"));
    m_pLog->setAccessibleName(QStringLiteral("Log"));
    AddMnemonics(*this);
    const auto onClick = [this](int nId, auto action) {
        connect(static_cast<QPushButton *>(GetDlgItem(*this, nId)), &QPushButton::clicked, this,
                [this, action] {
                    if (m_pProg)
                        action(*m_pProg);
                });
    };
    onClick(IDC_CLEAR, [](CConvProg &prog) { prog.OnClear(); });
    onClick(IDC_PAUSE, [](CConvProg &prog) { prog.OnPauseOrOpen(); });
    onClick(IDCANCEL, [](CConvProg &prog) { prog.OnCancel(); });
}

void CConvProgDlg::Attach(CConvProg &prog)
{
    m_pProg = &prog;
}

void CConvProgDlg::OnInitDialog()
{
    CResizeDlg::OnInitDialog();
    for (const ControlTemplate &control : kControls) {
        switch (control.follow) {
        case Follow::Stays:
            break;
        case Follow::Widens:
            AddAnchor(control.nId, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_NONE, ANCHOR_NONE,
                      control.nAnchorFlags);
            break;
        case Follow::Centred:
            AddAnchor(control.nId, ANCHOR_CENTRE, ANCHOR_CENTRE, ANCHOR_NONE, ANCHOR_NONE,
                      control.nAnchorFlags);
            break;
        case Follow::CentredAtFoot:
            AddAnchor(control.nId, ANCHOR_CENTRE, ANCHOR_CENTRE, ANCHOR_MOVE, ANCHOR_MOVE,
                      control.nAnchorFlags);
            break;
        case Follow::Grows:
            AddAnchor(control.nId, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH,
                      control.nAnchorFlags);
            break;
        }
    }
    // Without a stored placement the window opens where a dialog opens, over its parent.
    RestorePlacement(kPlacementKey, QStringLiteral("Position"));
    m_bOpened = true;
    if (m_pProg)
        m_pProg->Start();
}

void CConvProgDlg::CancelNow()
{
    if (m_pProg)
        m_pProg->CancelNow();
}

void CConvProgDlg::closeEvent(QCloseEvent *pEvent)
{
    // The close box is Cancel: the window goes only when the logic ends it.
    pEvent->ignore();
    if (m_pProg)
        m_pProg->OnCancel();
}

void CConvProgDlg::SetControlText(int nControl, const QString &strText)
{
    QWidget *pControl = GetDlgItem(*this, nControl);
    if (auto *pLabel = qobject_cast<QLabel *>(pControl))
        pLabel->setText(DisplayPath(strText)); // the destination may name bytes that are not UTF-8
    else if (qobject_cast<QPushButton *>(pControl))
        SetTextWithMnemonic(*pControl, strText);
}

void CConvProgDlg::SetBarPosition(int nControl, int nPosition)
{
    if (auto *pBar = qobject_cast<QProgressBar *>(GetDlgItem(*this, nControl)))
        pBar->setValue(nPosition);
}

void CConvProgDlg::EnableControl(int nControl, bool bEnable)
{
    if (QWidget *pControl = GetDlgItem(*this, nControl))
        pControl->setEnabled(bEnable);
}

void CConvProgDlg::SetCaption(const QString &strCaption)
{
    setWindowTitle(strCaption);
}

void CConvProgDlg::AppendLogRow(const LogRow &row)
{
    m_pLog->AppendRow(row);
}

void CConvProgDlg::ClearLog()
{
    m_pLog->ClearRows();
}

void CConvProgDlg::FitLogColumn()
{
    m_pLog->FitDescription();
}

bool CConvProgDlg::AskYesNo(const QString &strQuestion)
{
    return ShowMessageBox(MessageBox(), strQuestion, MsgIcon::Question, MsgButtons::YesNo) ==
           MsgResult::Yes;
}

void CConvProgDlg::OpenFolder(const QString &strFolder)
{
    if (!m_shell.OpenFolder(strFolder))
        ShowMessageBox(MessageBox(),
                       QStringLiteral("Unable to open folder:\n\n%1\n\nNo file manager is "
                                      "installed, or it could not be started.")
                           .arg(DisplayPath(strFolder)),
                       MsgIcon::Warning);
}

void CConvProgDlg::Repaint()
{
    repaint();
}

void CConvProgDlg::EndDialog(int nResult)
{
    done(nResult);
}
