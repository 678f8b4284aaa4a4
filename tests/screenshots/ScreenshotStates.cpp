#include "ScreenshotStates.h"

#include "AnchorDemoDlg.h"
#include "ProgressShot.h"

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
        // The progress window in the middle of its second file, after a file whose rate lowered
        // its bitrate (a warning, dark red).
        {QStringLiteral("progress-converting"),
         [] {
             auto pShot = std::make_unique<CProgressShot>(
                 std::vector<QString>{QStringLiteral("mono8.m4a"), QStringLiteral("long60.m4a")});
             pShot->HoldInLastFile(40);
             return pShot;
         }},
        // Finished: Open Dir and Finish, the totals and the last line.
        {QStringLiteral("progress-finished"),
         [] {
             auto pShot = std::make_unique<CProgressShot>(
                 std::vector<QString>{QStringLiteral("short.m4a"), QStringLiteral("mono8.m4a")});
             pShot->RunToTheEnd();
             return pShot;
         }},
        // Stopped by a file that went missing: information, warning and error lines.
        {QStringLiteral("progress-stopped"),
         [] {
             auto pShot = std::make_unique<CProgressShot>(
                 std::vector<QString>{QStringLiteral("mono8.m4a"), QStringLiteral("gone.m4a"),
                                      QStringLiteral("short.m4a")});
             pShot->RunToTheEnd();
             return pShot;
         }},
    };
    return states;
}
