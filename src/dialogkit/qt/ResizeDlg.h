#pragma once

#include "dialogkit/PlacementStore.h"
#include "dialogkit/ResizeLayout.h"
#include "platform/MessageBox.h"

#include <QDialog>
#include <QString>

class CSizeGripExt;

// A dialog whose registered controls follow its size, with a size grip in the lower right
// corner (hidden while maximised) and its placement kept in the state store.
//
// Subclasses build their controls in the constructor (ids as object names, see DialogTemplate.h)
// and override OnInitDialog, which runs once just before the dialog first shows: they call the
// base first, then register their anchors and restore their placement.
class CResizeDlg : public QDialog
{
public:
    // The message box tells of a placement that could not be saved.
    explicit CResizeDlg(IMessageBoxService &messageBox, QWidget *pParent = nullptr);
    // Saves the placement under the placement key, when one is set and the dialog has been
    // shown; a failure is reported with "Fail to Save!".
    ~CResizeDlg() override;

    // Registers (or replaces) the anchor of the control with this id.
    void AddAnchor(int nId, AnchorMode nLeft, AnchorMode nRight, AnchorMode nTop,
                   AnchorMode nBottom, uint32_t nFlags = 0, double fx1 = 0, double fx2 = 0,
                   double fy1 = 0, double fy2 = 0);
    // Hides the grip until the next size change.
    void HideSizeGrip();
    bool RestorePlacement(const QString &strKey, const QString &strSection);
    bool SavePlacement(const QString &strKey, const QString &strSection);

    void setVisible(bool bVisible) override;

protected:
    // Records the client size the anchors start from, makes it the smallest the dialog can be
    // made, and creates the size grip.
    virtual void OnInitDialog();

    void resizeEvent(QResizeEvent *pEvent) override;
    void changeEvent(QEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;

    // Empty: the dialog saves no placement when it goes.
    QString m_strPlacementKey;
    // Esc, Enter and Return neither close nor confirm the dialog.
    bool m_bIgnoreEndKeys = false;

    IMessageBoxService &MessageBox() const { return m_messageBox; }

private:
    void PlaceSizeGrip();
    // Brings the window, frame and all, inside the screen's available area once the frame's size
    // is known, in case the placement put it partly out of reach.
    void KeepFrameOnScreen();

    IMessageBoxService &m_messageBox;
    PlacementStore m_placementStore;
    CResizeLayout m_layout;
    CSizeGripExt *m_pSizeGrip = nullptr;
    bool m_bInitialised = false;
};
