#pragma once

#include "app/about/HyperLink.h"
#include "app/about/HyperLinkView.h"

#include <QLabel>

// A label that renders a CHyperLink: its colour and underline, the hand cursor and the address as
// tooltip; pointer moves, the pointer leaving and clicks go to the link. The keyboard reaches it
// too: Tab focuses it (a focus frame shows), Enter or Space opens it.
class CHyperLinkLabel : public QLabel, private IHyperLinkView
{
public:
    CHyperLinkLabel(const QString &strText, IUrlOpener &urlOpener, IProcessLauncher &launcher,
                    IMessageBoxService &messageBox, QWidget *pParent = nullptr);

    void SetURL(const QString &strAddress);
    const CHyperLink &Link() const { return m_link; }

protected:
    void enterEvent(QEnterEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void leaveEvent(QEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void keyPressEvent(QKeyEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;

private:
    void Redraw() override;
    void ResizeToText() override;
    void SetToolTip(const QString &strText) override;
    void Beep() override;

    CHyperLink m_link;
};
