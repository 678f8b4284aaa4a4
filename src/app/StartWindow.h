#pragma once

#include "app/InstanceWindow.h"
#include "app/ResizeDlg.h"

// What the program shows until its main window is built: the main window's caption, template
// size and kept placement (maximised when none is stored), and nothing inside.
class CStartWindow : public CResizeDlg, public IInstanceWindow
{
public:
    explicit CStartWindow(QWidget *pParent = nullptr);

    void BringToFront() override;

protected:
    void OnInitDialog() override;
};
