#pragma once

#include "app/mainwindow/AppDialogs.h"

class QWidget;

// The options and about dialogs, modal over the window set as their owner.
class CQtAppDialogs : public IAppDialogs
{
public:
    void SetOwner(QWidget *pOwner) { m_pOwner = pOwner; }
    void RunOptions(EncoderSettings &settings, CSettingsFile &settingsFile,
                    const std::function<void()> &onSettingsReset) override;
    void RunAbout() override;

private:
    QWidget *m_pOwner = nullptr;
};
