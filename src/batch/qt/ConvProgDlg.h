#pragma once

#include "batch/ConvProgView.h"
#include "dialogkit/qt/ResizeDlg.h"

class CConvLogList;
class CConvProg;
class IShellService;

// Controls of the progress window that only its dialog knows.
enum ConvProgDlgControl : int {
    IDC_LOG = 1003,
    IDC_CLEAR = 1096,
};

// The progress window on the desktop (dialog 170): it renders what its logic, a CConvProg,
// computes and forwards the user's actions to it. Neither Esc nor Enter closes it; its close box
// acts as Cancel. Its placement is kept between runs.
class CConvProgDlg : public CResizeDlg, public IConvProgView
{
public:
    CConvProgDlg(IShellService &shell, IMessageBoxService &messageBox, QWidget *pParent = nullptr);
    ~CConvProgDlg() override;

    // The logic this window shows; its batch starts when the window first shows. The logic is
    // created after the window and goes before it, since its end may still call its view.
    void Attach(CConvProg &prog);
    // Cancels without the question, as when the program is told to end.
    void CancelNow();

    void SetControlText(int nControl, const QString &strText) override;
    void SetBarPosition(int nControl, int nPosition) override;
    void EnableControl(int nControl, bool bEnable) override;
    void SetCaption(const QString &strCaption) override;
    void AppendLogRow(const LogRow &row) override;
    void ClearLog() override;
    void FitLogColumn() override;
    bool AskYesNo(const QString &strQuestion) override;
    void OpenFolder(const QString &strFolder) override;
    void Repaint() override;
    void EndDialog(int nResult) override;
    bool IsActive() override { return isActiveWindow(); }

protected:
    void OnInitDialog() override;
    void closeEvent(QCloseEvent *pEvent) override;

private:
    void CreateControls();

    IShellService &m_shell;
    CConvProg *m_pProg = nullptr;
    CConvLogList *m_pLog = nullptr;
    bool m_bOpened = false;
};
