#include "ScreenshotStates.h"

#include "AnchorDemoDlg.h"

#include "app/AboutDlg.h"
#include "app/HyperLinkOpen.h"
#include "app/OptionDlg.h"
#include "platform/ProcessLauncher.h"
#include "platform/QtFolderPicker.h"
#include "platform/QtMessageBox.h"
#include "platform/QtUrlOpener.h"
#include "settings/EncoderSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace
{

std::unique_ptr<QWidget> ResizeDialog(QSize szGrowth)
{
    auto pDlg = std::make_unique<CAnchorDemoDlg>();
    pDlg->move(40, 40);
    pDlg->show();
    pDlg->resize(pDlg->size() + szGrowth);
    return pDlg;
}

std::unique_ptr<QWidget> OptionsDialog()
{
    static CQtFolderPicker folderPicker;
    g_settings = EncoderSettings{};
    g_settings.strOutputFolder = DefaultOutputFolder();
    auto pDlg = std::make_unique<COptionDlg>(folderPicker, [] {});
    pDlg->move(40, 40);
    pDlg->show();
    return pDlg;
}

std::unique_ptr<QWidget> AboutDialog(bool bHoverLink)
{
    static CQtUrlOpener urlOpener;
    static CDetachedProcessLauncher launcher;
    auto pDlg = std::make_unique<CAboutDlg>(urlOpener, launcher);
    pDlg->move(40, 40);
    pDlg->show();
    QWidget *pLink = pDlg->findChild<QLabel *>(QStringLiteral("1141"));
    if (bHoverLink && QTest::qWaitForWindowExposed(pDlg.get()))
        QTest::mouseMove(pLink, pLink->rect().center());
    return pDlg;
}

// A message box over a dialog, as the dialog shows it; the dialog owns it.
std::unique_ptr<QWidget> WithMessageBox(std::unique_ptr<QWidget> pDlg, const QString &strText,
                                        MsgIcon icon, MsgButtons buttons)
{
    if (QTest::qWaitForWindowExposed(pDlg.get()))
        CreateMessageBox(strText, icon, buttons, pDlg.get()).release()->show();
    return pDlg;
}

} // namespace

const std::vector<ScreenshotState> &ScreenshotStates()
{
    static const std::vector<ScreenshotState> states = {
        // A resizable dialog at its template size, then 240 px wider and 160 px taller: the bars
        // and the log widen, the buttons keep their relative centre and follow the bottom edge,
        // the grip stays in the corner.
        {QStringLiteral("resize-dialog-template-size"),
         [] {
             return ResizeDialog({0, 0});
         }},
        {QStringLiteral("resize-dialog-enlarged"),
         [] {
             return ResizeDialog({240, 160});
         }},
        // The options with the default settings: automatic frequency and channels, 128 kbit/s.
        {QStringLiteral("options-dialog"), OptionsDialog},
        // OK with the folder emptied; Reset asking first.
        {QStringLiteral("options-empty-folder"),
         [] {
             auto pDlg = OptionsDialog();
             pDlg->findChild<QLineEdit *>(QStringLiteral("1012"))->clear();
             return WithMessageBox(std::move(pDlg), QStringLiteral("Invalidate Output Folder!"),
                                   MsgIcon::Error, MsgButtons::Ok);
         }},
        {QStringLiteral("options-reset-question"),
         [] {
             return WithMessageBox(OptionsDialog(),
                                   QStringLiteral("Reset ALL Options, Are You Sure?"),
                                   MsgIcon::Warning, MsgButtons::YesNo);
         }},
        // The about dialog; then with the pointer on the link, which turns red and underlined.
        {QStringLiteral("about-dialog"), [] { return AboutDialog(false); }},
        {QStringLiteral("about-link-hovered"), [] { return AboutDialog(true); }},
        // A click on the link when no web browser could be started.
        {QStringLiteral("about-link-failed"),
         [] {
             return WithMessageBox(AboutDialog(false),
                                   QStringLiteral("Unable to open hyperlink:\n\n") +
                                       OpenErrorText(OPEN_NO_ASSOCIATION),
                                   MsgIcon::Warning, MsgButtons::Ok);
         }},
    };
    return states;
}
