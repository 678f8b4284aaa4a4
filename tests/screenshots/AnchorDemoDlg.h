#pragma once

#include "dialogkit/qt/ResizeDlg.h"

// A resizable dialog laid out in dialog units, with controls under each kind of anchor the
// program's windows use, to look at.
class CAnchorDemoDlg : public CResizeDlg
{
public:
    explicit CAnchorDemoDlg(QWidget *pParent = nullptr);

protected:
    void OnInitDialog() override;
};
