/*
 * Holds a link's address and its hover, underline and visited state, and turns pointer and click
 * events into redraws on the view. A click tries to open the address and, when that fails, beeps
 * and shows a warning with the reason.
 */
#include "app/about/HyperLink.h"

#include "app/about/HyperLinkOpen.h"
#include "app/about/HyperLinkView.h"
#include "platform/MessageBox.h"

CHyperLink::CHyperLink(IHyperLinkView &view, IUrlOpener &urlOpener, IProcessLauncher &launcher,
                       IMessageBoxService &messageBox)
    : m_view(view), m_urlOpener(urlOpener), m_launcher(launcher), m_messageBox(messageBox)
{
}

QString CHyperLink::Attach(const QString &strText)
{
    // Only the first attach with no address set takes the text as the address; an address given
    // through SetURL is kept.
    if (m_strURL.isEmpty())
        m_strURL = strText;
    m_view.SetToolTip(m_strURL);
    // Attach("") with the address "example" shows "example"; any non-empty text is shown as it is.
    return strText.isEmpty() ? m_strURL : strText;
}

void CHyperLink::SetURL(const QString &strAddress)
{
    m_strURL = strAddress;
    m_view.ResizeToText();
    m_view.SetToolTip(m_strURL);
}

uint32_t CHyperLink::TextColour() const
{
    if (m_bOverControl)
        return m_crHoverColour;
    return m_bVisited ? m_crVisitedColour : m_crLinkColour;
}

void CHyperLink::OnMouseMove()
{
    // Repeated moves over the link cost nothing, because only the first one redraws.
    if (m_bOverControl)
        return;
    m_bOverControl = true;
    m_bUnderlined = true;
    m_view.Redraw();
}

void CHyperLink::OnMouseLeave()
{
    m_bOverControl = false;
    m_bUnderlined = false;
    m_view.Redraw();
}

void CHyperLink::OnClicked()
{
    // The visited colour shows at once, while the pointer still rests on the link.
    m_bOverControl = false;
    const int nResult = OpenAddress(m_strURL, m_urlOpener, m_launcher);
    // Results above 32 mean the address opened; each failure clears the visited state, so the link
    // colour returns.
    m_bVisited = nResult > 32;
    m_view.Redraw();
    if (m_bVisited)
        return;
    m_view.Beep();
    ShowMessageBox(m_messageBox,
                   QStringLiteral("Unable to open hyperlink:\n\n") + OpenErrorText(nResult),
                   MsgIcon::Warning);
}
