#pragma once

#include "platform/Colour.h"

#include <QString>
#include <cstdint>

class IHyperLinkView;
class IMessageBoxService;
class IProcessLauncher;
class IUrlOpener;

// A text that looks and behaves like a web link: the link colour, the visited colour once an
// opening succeeded, red and underlined while the pointer is over it; a click opens the address
// in the web browser and reports a failure with a beep and a message box.
class CHyperLink
{
public:
    CHyperLink(IHyperLinkView &view, IUrlOpener &urlOpener, IProcessLauncher &launcher,
               IMessageBoxService &messageBox);

    // Takes the control's text as the address when none is set yet; the text to show, which is
    // the address when the control has none.
    QString Attach(const QString &strText);
    void SetURL(const QString &strAddress);
    QString URL() const { return m_strURL; }

    uint32_t TextColour() const;
    bool IsUnderlined() const { return m_bUnderlined; }
    bool IsVisited() const { return m_bVisited; }

    void OnMouseMove();
    void OnMouseLeave();
    void OnClicked();

private:
    IHyperLinkView &m_view;
    IUrlOpener &m_urlOpener;
    IProcessLauncher &m_launcher;
    IMessageBoxService &m_messageBox;
    uint32_t m_crLinkColour = RGB(0, 0, 238);
    uint32_t m_crVisitedColour = RGB(85, 26, 139);
    uint32_t m_crHoverColour = RGB(255, 0, 0);
    bool m_bOverControl = false;
    bool m_bVisited = false;
    // Set with the hover and kept after a click until the pointer leaves.
    bool m_bUnderlined = false;
    QString m_strURL;
};
