#pragma once

#include <QString>

// What the link's logic asks of the control that shows it.
class IHyperLinkView
{
public:
    virtual ~IHyperLinkView() = default;
    // Draws the text again in the logic's colour and font.
    virtual void Redraw() = 0;
    // Fits the control to its text in the underlined font, keeping its alignment's edge.
    virtual void ResizeToText() = 0;
    virtual void SetToolTip(const QString &strText) = 0;
    virtual void Beep() = 0;
};
