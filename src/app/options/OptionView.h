#pragma once

#include <QString>
#include <QStringList>

// Controls of the options dialog, by the ids its views know them by.
enum OptionControl : int {
    IDC_OPTION_OK = 1,
    IDC_OPTION_CANCEL = 2,
    IDC_OPTION_RESET = 3,
    IDC_OUTPUT_FOLDER = 1012, // read-only edit
    IDC_BROWSE_FOLDER = 1047,
    IDC_FREQUENCY_LABEL = 1084,
    IDC_FIRST_LABEL = 1085,  // names the channel list once the dialog starts
    IDC_SECOND_LABEL = 1086, // names the bitrate list
    IDC_FREQUENCY_LIST = 1088,
    IDC_CHANNEL_LIST = 1089,
    IDC_BITRATE_LIST = 1090,
    IDC_OPTION_NOTE = 1091,
    IDC_KEEP_GOING = 1093,     // check box: go on with the next file when one fails
    IDC_SKIP_EXISTING = 1094,  // check box: skip files that were converted before
    IDC_KEEP_FOLDERS = 1095,   // check box
    IDC_NAME_PATTERN = 1096,   // edit: the name pattern
    IDC_NAME_EXAMPLE = 1097,   // what the pattern names the example file
    IDC_FAT_SAFE = 1098,       // check box: names safe for FAT sticks and Windows
    IDC_SPLIT_CHAPTERS = 1099, // check box: one MP3 per chapter
    IDC_SPLIT_PARTS = 1100,    // check box: parts of at most the minutes beside it
    IDC_SPLIT_MINUTES = 1101,  // edit: the longest part in minutes
    IDC_NORMALIZE = 1102,      // check box: level loudness to -18 LUFS
};

// What the options dialog's logic asks of the dialog that shows it.
class IOptionView
{
public:
    virtual ~IOptionView() = default;
    virtual void SetControlText(int nControl, const QString &strText) = 0;
    // The text of an edit control.
    virtual QString ControlText(int nControl) const = 0;
    virtual void EnableControl(int nControl, bool bEnable) = 0;
    virtual void ShowControl(int nControl, bool bShow) = 0;
    // Empties a drop-down list and fills it with the texts, in order.
    virtual void FillList(int nControl, const QStringList &texts) = 0;
    // -1 selects nothing.
    virtual void SelectListIndex(int nControl, int nIndex) = 0;
    // -1 when nothing is selected.
    virtual int SelectedListIndex(int nControl) const = 0;
    virtual void SetCheck(int nControl, bool bChecked) = 0;
    virtual bool IsChecked(int nControl) const = 0;
    // Closes the dialog with IDC_OPTION_OK or IDC_OPTION_CANCEL.
    virtual void EndDialog(int nResult) = 0;
};
