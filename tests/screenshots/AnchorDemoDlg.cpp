/*
 * Builds the resizable demo dialog. The constructor makes each control, tags it with an id and
 * places it by a rectangle in dialog units mapped through the dialog's font. OnInitDialog calls
 * the base's first and then gives each id an anchor, so a later resize stretches, centres or moves
 * the controls. Every message box goes to one silent box.
 */
#include "AnchorDemoDlg.h"

#include "SilentBox.h"

#include "dialogkit/qt/DialogTemplate.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace
{

// OnInitDialog finds controls only by these numbers, so each control must carry its id before it
// runs.
enum : int {
    IDC_GROUP = 1071,
    IDC_BAR = 1073,
    IDC_LABEL = 1076,
    IDC_VALUE = 1080,
    IDC_SOURCE = 1092,
    IDC_LOG = 1003,
    IDC_PAUSE = 1075,
    IDC_CANCEL = 2,
};

// One instance for the program's whole run, handed to the demo dialog's base.
CSilentBox g_silentBox;

} // namespace

CAnchorDemoDlg::CAnchorDemoDlg(QWidget *pParent) : CResizeDlg(g_silentBox, pParent)
{
    setWindowTitle(QStringLiteral("Resizable dialog"));
    // Set before any mapping, since dialog units are measured from this font.
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    // 300 by 200 dialog units, turned into pixels for the starting size.
    resize(MapDialogRect(*this, QRect(0, 0, 300, 200)).size());
    // Tags the control with its id and turns its dialog-unit rectangle into a pixel position.
    const auto place = [this](QWidget *pControl, int nId, const QRect &rcUnits) {
        SetDlgItemId(*pControl, nId);
        pControl->setGeometry(MapDialogRect(*this, rcUnits));
    };
    place(new QGroupBox(QStringLiteral("Current File"), this), IDC_GROUP, {7, 7, 286, 60});
    auto *pBar = new QProgressBar(this);
    pBar->setValue(42);
    pBar->setTextVisible(false);
    place(pBar, IDC_BAR, {14, 20, 272, 10});
    place(new QLabel(QStringLiteral("Done:"), this), IDC_LABEL, {100, 36, 40, 8});
    place(new QLabel(QStringLiteral("42 %"), this), IDC_VALUE, {150, 36, 40, 8});
    place(new QLabel(QStringLiteral("/music/in/Song.m4a"), this), IDC_SOURCE, {14, 50, 272, 8});
    auto *pLog = new QListWidget(this);
    pLog->addItems({QStringLiteral("001 Converting Song.m4a"),
                    QStringLiteral("002 Song.m4a converted in 2.1 s")});
    place(pLog, IDC_LOG, {7, 72, 286, 100});
    place(new QPushButton(QStringLiteral("Pause"), this), IDC_PAUSE, {90, 178, 50, 14});
    place(new QPushButton(QStringLiteral("Cancel"), this), IDC_CANCEL, {160, 178, 50, 14});
}

void CAnchorDemoDlg::OnInitDialog()
{
    // The base runs first; the anchors are added after it.
    CResizeDlg::OnInitDialog();
    for (const int nId : {IDC_GROUP, IDC_BAR, IDC_SOURCE})
        AddAnchor(nId, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_NONE, ANCHOR_NONE);
    AddAnchor(IDC_LABEL, ANCHOR_CENTRE, ANCHOR_CENTRE, ANCHOR_NONE, ANCHOR_NONE);
    AddAnchor(IDC_VALUE, ANCHOR_CENTRE, ANCHOR_CENTRE, ANCHOR_NONE, ANCHOR_NONE, ANCHOR_NOERASE);
    // Only the log stretches in both directions.
    AddAnchor(IDC_LOG, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH);
    for (const int nId : {IDC_PAUSE, IDC_CANCEL})
        AddAnchor(nId, ANCHOR_CENTRE, ANCHOR_CENTRE, ANCHOR_MOVE, ANCHOR_MOVE);
}
