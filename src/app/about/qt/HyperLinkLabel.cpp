/*
 * Shows a CHyperLink as a QLabel. Pointer, click and key events go to the link, and the link calls
 * back through IHyperLinkView to recolour, resize, set the tooltip or beep. Colour and underline
 * are applied through the label's palette and font, and a focus frame is painted over the text
 * while the label has keyboard focus.
 */
#include "app/about/qt/HyperLinkLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

CHyperLinkLabel::CHyperLinkLabel(const QString &strText, IUrlOpener &urlOpener,
                                 IProcessLauncher &launcher, IMessageBoxService &messageBox,
                                 QWidget *pParent)
    : QLabel(pParent), m_link(*this, urlOpener, launcher, messageBox)
{
    // Without tracking, move events would arrive only while a button is held.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Attach decides both the shown text and the address before the first colouring.
    setText(m_link.Attach(strText));
    // Applies the link colour at once; without this the label would start in the palette's plain
    // text colour.
    Redraw();
}

void CHyperLinkLabel::SetURL(const QString &strAddress)
{
    m_link.SetURL(strAddress);
}

void CHyperLinkLabel::enterEvent(QEnterEvent *pEvent)
{
    m_link.OnMouseMove();
    QLabel::enterEvent(pEvent);
}

void CHyperLinkLabel::mouseMoveEvent(QMouseEvent *pEvent)
{
    // A click clears the hover state while the pointer stays on the label, so the next move must
    // set it again; enterEvent alone would not.
    m_link.OnMouseMove();
    QLabel::mouseMoveEvent(pEvent);
}

void CHyperLinkLabel::leaveEvent(QEvent *pEvent)
{
    m_link.OnMouseLeave();
    QLabel::leaveEvent(pEvent);
}

void CHyperLinkLabel::mousePressEvent(QMouseEvent *pEvent)
{
    // Accepted, so that the release comes here too.
    if (pEvent->button() == Qt::LeftButton)
        pEvent->accept();
    else
        QLabel::mousePressEvent(pEvent);
}

void CHyperLinkLabel::mouseReleaseEvent(QMouseEvent *pEvent)
{
    // A release outside the label does nothing, so pressing and then dragging off cancels the
    // click.
    if (pEvent->button() == Qt::LeftButton && rect().contains(pEvent->position().toPoint()))
        m_link.OnClicked();
    else
        QLabel::mouseReleaseEvent(pEvent);
}

void CHyperLinkLabel::keyPressEvent(QKeyEvent *pEvent)
{
    // Return, Enter and Space open the link; all other keys, Tab included, keep the label's usual
    // handling.
    switch (pEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        m_link.OnClicked();
        pEvent->accept();
        break;
    default:
        QLabel::keyPressEvent(pEvent);
    }
}

void CHyperLinkLabel::paintEvent(QPaintEvent *pEvent)
{
    QLabel::paintEvent(pEvent);
    // The frame is drawn after the text, so it lies on top, and only while focused.
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void CHyperLinkLabel::Redraw()
{
    QPalette palette = this->palette();
    // QLabel draws its text in the WindowText role, so the colour goes there.
    palette.setColor(QPalette::WindowText, QColor::fromRgb(m_link.TextColour()));
    setPalette(palette);
    QFont font = this->font();
    font.setUnderline(m_link.IsUnderlined());
    setFont(font);
    update();
}

void CHyperLinkLabel::ResizeToText()
{
    QFont underlined = font();
    underlined.setUnderline(true);
    // The frame takes room on both sides, so its width counts twice.
    const int nBorder = 2 * frameWidth();
    const QSize szNew =
        QFontMetrics(underlined).size(Qt::TextSingleLine, text()) + QSize(nBorder, nBorder);
    QRect rc = geometry();
    const Qt::Alignment align = alignment();
    // The edge the alignment keeps stays where it is.
    const int nLeft = align & Qt::AlignHCenter ? rc.center().x() - szNew.width() / 2
                      : align & Qt::AlignRight ? rc.right() + 1 - szNew.width()
                                               : rc.left();
    const int nTop = align & Qt::AlignVCenter ? rc.center().y() - szNew.height() / 2 : rc.top();
    setGeometry(QRect(QPoint(nLeft, nTop), szNew));
}

void CHyperLinkLabel::SetToolTip(const QString &strText)
{
    setToolTip(strText);
}

void CHyperLinkLabel::Beep()
{
    QApplication::beep();
}
