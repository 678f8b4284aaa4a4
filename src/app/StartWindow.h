#pragma once

#include "app/ResizeDlg.h"

// What the program shows until its main window is built: the main window's caption, template
// size and kept placement (maximised when none is stored), and nothing inside.
class CStartWindow : public CResizeDlg
{
public:
    explicit CStartWindow(QWidget *pParent = nullptr);

protected:
    void OnInitDialog() override;
};
