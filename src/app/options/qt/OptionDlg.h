#pragma once

#include "app/options/Option.h"

#include <QDialog>
#include <functional>

class IFolderPicker;
class IMessageBoxService;

// The dialog's template id, its object name.
constexpr int IDD_OPTION = 172;

// The options dialog: output folder, sampling frequency, channel mode, bitrate, whether a batch
// goes on after a failed file and skips files converted before, and whether added folders keep
// their structure. It renders what COption tells it and forwards the user's actions.
class COptionDlg : public QDialog, private IOptionView
{
public:
    COptionDlg(IFolderPicker &folderPicker, IMessageBoxService &messageBox,
               EncoderSettings &settings, CSettingsFile &settingsFile,
               std::function<void()> onSettingsReset, NameExample nameExample,
               QWidget *pParent = nullptr);

    // Esc and the close box cancel, as the Cancel button does.
    void reject() override;

private:
    void SetControlText(int nControl, const QString &strText) override;
    QString ControlText(int nControl) const override;
    void EnableControl(int nControl, bool bEnable) override;
    void ShowControl(int nControl, bool bShow) override;
    void FillList(int nControl, const QStringList &texts) override;
    void SelectListIndex(int nControl, int nIndex) override;
    int SelectedListIndex(int nControl) const override;
    void SetCheck(int nControl, bool bChecked) override;
    bool IsChecked(int nControl) const override;
    void EndDialog(int nResult) override;

    COption m_option;
};

// Runs the options dialog modally over pParent with folderPicker and messageBox, editing settings
// and storing them into settingsFile. The main window refreshes its settings summary in
// onSettingsChanged, which runs after a Reset and once more when the dialog has closed, whether by
// OK or by Cancel. Returns IDC_OPTION_OK or IDC_OPTION_CANCEL.
int RunOptionsDialog(QWidget *pParent, IFolderPicker &folderPicker, IMessageBoxService &messageBox,
                     EncoderSettings &settings, CSettingsFile &settingsFile,
                     const std::function<void()> &onSettingsChanged,
                     const NameExample &nameExample);
