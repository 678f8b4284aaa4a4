#include "ScreenshotStates.h"

#include "AnchorDemoDlg.h"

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
    };
    return states;
}
