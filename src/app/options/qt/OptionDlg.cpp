/*
 * Builds the options dialog from fixed template rectangles and gives each control its id. It
 * implements IOptionView by looking controls up by that id, so COption fills and reads them
 * without knowing their widget types. The constructor creates every control and connects the
 * buttons, edits and check boxes to COption's handlers. Only then does it call
 * COption::OnInitDialog, whose calls need those controls and the label-to-list buddies in place.
 * OK, Cancel, Esc and the close box all end through COption calling EndDialog. RunOptionsDialog
 * runs the dialog modally and maps its result to the option ids.
 */
#include "app/options/qt/OptionDlg.h"

#include "dialogkit/qt/DialogTemplate.h"
#include "dialogkit/qt/LabelledListAccessible.h"
#include "dialogkit/qt/Mnemonics.h"
#include "settings/EncoderSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

// Looks a control up by its id and casts it to the expected type. An id that is missing, or that
// names another kind of control, trips the assertion in debug builds; otherwise the null pointer
// reaches the caller.
template <typename Control> Control *Item(const QWidget &dialog, int nControl)
{
    auto *pControl = qobject_cast<Control *>(GetDlgItem(dialog, nControl));
    Q_ASSERT(pControl);
    return pControl;
}

} // namespace

COptionDlg::COptionDlg(IFolderPicker &folderPicker, IMessageBoxService &messageBox,
                       EncoderSettings &settings, CSettingsFile &settingsFile,
                       std::function<void()> onSettingsReset, NameExample nameExample,
                       QWidget *pParent)
    : QDialog(pParent), m_option(*this, folderPicker, messageBox, settings, settingsFile,
                                 std::move(onSettingsReset), std::move(nameExample))
{
    SetDlgItemId(*this, IDD_OPTION);
    setWindowTitle(QStringLiteral("Options"));
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(MapDialogRect(*this, QRect(0, 0, 316, 295)).size());
    // A negative id leaves the control without one, for the labels and the frame that the logic
    // never addresses.
    const auto place = [this](QWidget *pControl, int nId, const QRect &rcUnits) {
        if (nId >= 0)
            SetDlgItemId(*pControl, nId);
        pControl->setGeometry(MapDialogRect(*this, rcUnits));
    };
    const auto button = [&](const char *pszText, int nId, const QRect &rcUnits) {
        auto *pButton = new QPushButton(QLatin1String(pszText), this);
        place(pButton, nId, rcUnits);
        return pButton;
    };

    // In the template's order, which is also the order of the Tab key.
    auto *pFolderLabel = new QLabel(QStringLiteral("Output Folder:"), this);
    place(pFolderLabel, -1, {7, 3, 50, 8});
    // Read-only rather than disabled, so that the keyboard and a screen reader reach it.
    auto *pFolder = new QLineEdit(this);
    pFolder->setReadOnly(true);
    place(pFolder, IDC_OUTPUT_FOLDER, {19, 15, 262, 13});
    pFolderLabel->setBuddy(pFolder);
    QPushButton *pBrowse = button("...", IDC_BROWSE_FOLDER, {283, 15, 21, 13});
    pBrowse->setAccessibleName(QStringLiteral("Browse for the output folder"));
    place(new QGroupBox(QStringLiteral("Encoder Settings"), this), -1, {7, 33, 302, 121});
    place(new QLabel(QStringLiteral("Sampling Frequency:"), this), IDC_FREQUENCY_LABEL,
          {21, 51, 75, 12});
    // These two labels start with texts that do not match the lists beside them, such as
    // "Bitrate:" beside the channel list. OnInitDialog renames them, so these texts show only
    // until then.
    place(new QLabel(QStringLiteral("Bitrate:"), this), IDC_FIRST_LABEL, {21, 74, 75, 12});
    place(new QLabel(QStringLiteral("Channel Mode:"), this), IDC_SECOND_LABEL, {21, 97, 75, 12});
    place(new QComboBox(this), IDC_FREQUENCY_LIST, {109, 51, 190, 12});
    place(new QComboBox(this), IDC_CHANNEL_LIST, {109, 74, 190, 12});
    place(new QComboBox(this), IDC_BITRATE_LIST, {109, 97, 190, 12});
    // Each label names the list beside it (the logic sets their texts to match).
    NameListsByTheirLabels();
    // Buddies are set before OnInitDialog, so its SetControlText on a label also renames the list
    // beside it. The accessible names taken here from the starting texts are replaced at that
    // point.
    for (const auto &[nLabel, nList] : {std::pair{IDC_FREQUENCY_LABEL, IDC_FREQUENCY_LIST},
                                        std::pair{IDC_FIRST_LABEL, IDC_CHANNEL_LIST},
                                        std::pair{IDC_SECOND_LABEL, IDC_BITRATE_LIST}}) {
        Item<QLabel>(*this, nLabel)->setBuddy(GetDlgItem(*this, nList));
        Item<QComboBox>(*this, nList)->setAccessibleName(Item<QLabel>(*this, nLabel)->text());
    }
    auto *pNote =
        new QLabel(QStringLiteral("NOTE: The Bitrate is Estimated  for Stereo 44100 Hz."), this);
    pNote->hide();
    place(pNote, IDC_OPTION_NOTE, {21, 120, 257, 12});
    place(new QCheckBox(QStringLiteral("Level loudness to -18 LUFS"), this), IDC_NORMALIZE,
          {21, 136, 257, 10});
    // Below the encoder settings; the template grew by their rows, the buttons moved down with it.
    // The two that decide how a batch runs go together.
    place(new QCheckBox(QStringLiteral("Go on with the next file when one fails"), this),
          IDC_KEEP_GOING, {14, 160, 290, 10});
    place(new QCheckBox(QStringLiteral("Skip files that were converted before"), this),
          IDC_SKIP_EXISTING, {14, 173, 290, 10});
    place(new QCheckBox(QStringLiteral("Keep the folder structure of added folders"), this),
          IDC_KEEP_FOLDERS, {14, 186, 290, 10});
    // How the MP3 files are named, with what that makes of one of the files.
    auto *pPatternLabel = new QLabel(QStringLiteral("Name pattern:"), this);
    place(pPatternLabel, -1, {14, 202, 58, 8});
    auto *pPattern = new QLineEdit(this);
    pPatternLabel->setBuddy(pPattern);
    pPattern->setPlaceholderText(QStringLiteral("%artist%/%album%/%track% %title%"));
    pPattern->setToolTip(QStringLiteral(
        "Empty: each MP3 is named after its source. Fields: %artist% %albumartist% %album% "
        "%title% %track% %disc% %year% %genre% %name% %folder%; a \"/\" makes a folder."));
    place(pPattern, IDC_NAME_PATTERN, {74, 200, 230, 13});
    auto *pExample = new QLabel(this);
    // Plain text, so characters in the example name that look like markup show as they are.
    pExample->setTextFormat(Qt::PlainText);
    place(pExample, IDC_NAME_EXAMPLE, {74, 215, 230, 10});
    place(new QCheckBox(QStringLiteral("Names safe for FAT sticks and Windows"), this),
          IDC_FAT_SAFE, {14, 228, 290, 10});
    // Audiobooks: how a long file is split, the minutes on the line of their own check box.
    place(new QCheckBox(QStringLiteral("One MP3 per chapter"), this), IDC_SPLIT_CHAPTERS,
          {14, 244, 290, 10});
    auto *pSplitParts = new QCheckBox(QStringLiteral("Split into parts of at most"), this);
    place(pSplitParts, IDC_SPLIT_PARTS, {14, 258, 104, 10});
    auto *pMinutes = new QLineEdit(this);
    // Only digits from 1 to kMaxSplitMinutes can be typed, but an empty field stays possible. OnOK
    // reads it as 0 minutes and then splits nothing.
    pMinutes->setValidator(new QIntValidator(1, int(kMaxSplitMinutes), pMinutes));
    pMinutes->setAccessibleName(QStringLiteral("Longest part in minutes"));
    place(pMinutes, IDC_SPLIT_MINUTES, {120, 256, 28, 13});
    auto *pMinutesLabel = new QLabel(QStringLiteral("minutes"), this);
    pMinutesLabel->setBuddy(pMinutes);
    place(pMinutesLabel, -1, {152, 258, 60, 8});
    QPushButton *pReset = button("Reset", IDC_OPTION_RESET, {54, 276, 50, 14});
    QPushButton *pOk = button("OK", IDC_OPTION_OK, {133, 276, 50, 14});
    QPushButton *pCancel = button("Cancel", IDC_OPTION_CANCEL, {212, 276, 50, 14});
    pOk->setDefault(true);
    // Focus starts on the settings, not on "...", so that Enter confirms the dialog.
    GetDlgItem(*this, IDC_FREQUENCY_LIST)->setFocus();

    connect(pBrowse, &QPushButton::clicked, this, [this] { m_option.OnBrowseFolder(); });
    connect(pReset, &QPushButton::clicked, this, [this] { m_option.OnReset(); });
    connect(pOk, &QPushButton::clicked, this, [this] { m_option.OnOK(); });
    connect(pCancel, &QPushButton::clicked, this, [this] { m_option.OnCancel(); });
    // textEdited fires only for the user's typing, not for setText. So the logic's own
    // SetControlText on the pattern does not call back, and OnInitDialog updates the example
    // itself.
    connect(pPattern, &QLineEdit::textEdited, this, [this] { m_option.OnNameChanged(); });
    connect(pSplitParts, &QCheckBox::toggled, this, [this] { m_option.OnSplitPartsChanged(); });
    // These toggles also fire while OnInitDialog sets the check boxes. IDC_KEEP_FOLDERS is set
    // before the pattern is filled, so an example with an empty pattern may appear briefly; the
    // OnNameChanged at the end of OnInitDialog replaces it.
    for (const int nId : {IDC_FAT_SAFE, IDC_KEEP_FOLDERS})
        connect(Item<QCheckBox>(*this, nId), &QCheckBox::toggled, this,
                [this] { m_option.OnNameChanged(); });
    // Runs last, because every control it fills must exist and every connection above must be in
    // place.
    m_option.OnInitDialog();
    AddMnemonics(*this);
}

void COptionDlg::reject()
{
    // Goes through the logic, which calls EndDialog with IDC_OPTION_CANCEL. Esc and the close box
    // therefore end the dialog as the Cancel button does.
    m_option.OnCancel();
}

void COptionDlg::SetControlText(int nControl, const QString &strText)
{
    QWidget *pControl = GetDlgItem(*this, nControl);
    if (auto *pEdit = qobject_cast<QLineEdit *>(pControl)) {
        pEdit->setText(strText);
        // Moves the cursor to the start, so a long folder path shows its beginning rather than its
        // end.
        pEdit->setCursorPosition(0);
    } else if (auto *pLabel = qobject_cast<QLabel *>(pControl)) {
        // A label with a buddy takes its text through SetTextWithMnemonic; other labels, such as
        // the example, take it as it is. Ids of other kinds of control are ignored.
        if (pLabel->buddy())
            SetTextWithMnemonic(*pLabel, strText);
        else
            pLabel->setText(strText);
        // A list is named by its value unless named otherwise: its label names it instead.
        if (auto *pList = qobject_cast<QComboBox *>(pLabel->buddy()))
            pList->setAccessibleName(strText);
    }
}

QString COptionDlg::ControlText(int nControl) const
{
    return Item<QLineEdit>(*this, nControl)->text();
}

void COptionDlg::EnableControl(int nControl, bool bEnable)
{
    GetDlgItem(*this, nControl)->setEnabled(bEnable);
}

void COptionDlg::ShowControl(int nControl, bool bShow)
{
    GetDlgItem(*this, nControl)->setVisible(bShow);
}

void COptionDlg::FillList(int nControl, const QStringList &texts)
{
    auto *pList = Item<QComboBox>(*this, nControl);
    pList->clear();
    pList->addItems(texts);
}

void COptionDlg::SelectListIndex(int nControl, int nIndex)
{
    auto *pList = Item<QComboBox>(*this, nControl);
    // An index beyond the list selects nothing. For example, index 9 in the nine-entry frequency
    // list gives -1, and OnOK's StoreIndex then keeps the setting as it was.
    pList->setCurrentIndex(nIndex < pList->count() ? nIndex : -1);
}

int COptionDlg::SelectedListIndex(int nControl) const
{
    return Item<QComboBox>(*this, nControl)->currentIndex();
}

void COptionDlg::SetCheck(int nControl, bool bChecked)
{
    Item<QCheckBox>(*this, nControl)->setChecked(bChecked);
}

bool COptionDlg::IsChecked(int nControl) const
{
    return Item<QCheckBox>(*this, nControl)->isChecked();
}

void COptionDlg::EndDialog(int nResult)
{
    // Any result other than IDC_OPTION_OK rejects. done ends the exec loop that RunOptionsDialog
    // waits in.
    done(nResult == IDC_OPTION_OK ? QDialog::Accepted : QDialog::Rejected);
}

int RunOptionsDialog(QWidget *pParent, IFolderPicker &folderPicker, IMessageBoxService &messageBox,
                     EncoderSettings &settings, CSettingsFile &settingsFile,
                     const std::function<void()> &onSettingsChanged, const NameExample &nameExample)
{
    // The same callback serves as the dialog's reset hook and runs once more below, after exec
    // returns. A caller refreshing its summary therefore also sees a Reset that Cancel kept.
    COptionDlg dlg(folderPicker, messageBox, settings, settingsFile, onSettingsChanged, nameExample,
                   pParent);
    const int nResult = dlg.exec() == QDialog::Accepted ? IDC_OPTION_OK : IDC_OPTION_CANCEL;
    if (onSettingsChanged)
        onSettingsChanged();
    return nResult;
}
