#pragma once

#include <QDialog>
#include <functional>

// The template's ids of the loading dialog and its controls.
constexpr int IDD_PROCESSING = 157;
constexpr int IDC_PROCESSING_CANCEL = 3;
constexpr int IDC_PROCESSING_PROGRESS = 1054;
constexpr int IDC_PROCESSING_COUNT = 1055;

// The small modeless dialog shown while files load: an endless bar, the file being read in its
// caption, how many files have been read beside Cancel, and Cancel. Cancel and the close box ask
// the main window to stop the load; Esc and Enter do nothing, so no key stops it by accident.
class CProcessing : public QDialog
{
public:
    CProcessing(std::function<void()> onCancel, QWidget *pOwner);

    // Shows it centred over its owner.
    void ShowCentred();
    // The line beside Cancel: how many files have been read.
    void SetCountText(const QString &strText);
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *pEvent) override;

private:
    std::function<void()> m_onCancel;
};
