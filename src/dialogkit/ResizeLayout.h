#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

// How an anchored control follows its dialog's size along one axis; the extent is the client
// width or height.
enum AnchorMode : uint8_t {
    ANCHOR_NONE = 0,     // stays where it is
    ANCHOR_STRETCH = 1,  // the far edge moves by the change of the extent
    ANCHOR_MOVE = 2,     // both edges move by that change
    ANCHOR_CENTRE = 3,   // keeps its size and its centre at a fraction of the extent
    ANCHOR_SCALE = 4,    // both edges scale with the extent
    ANCHOR_FRACTION = 5, // the near edge moves and the size grows by fractions of the growth
};

// Extra flags of an anchor.
enum AnchorFlag : uint32_t {
    ANCHOR_NOERASE = 1, // the dialog's background is never painted over the control
    ANCHOR_REPAINT = 2, // the control and the area it leaves are repainted whenever it moves
};

struct Anchor {
    int nId = 0;
    // The modes for a drag of the left, right, top and bottom edge.
    AnchorMode nLeft = ANCHOR_NONE, nRight = ANCHOR_NONE, nTop = ANCHOR_NONE, nBottom = ANCHOR_NONE;
    uint32_t nFlags = 0;
    // Client coordinates; the stretch, move and centre rules keep it up to date, may go
    // negative in size while the dialog is smaller than at the start.
    QRect rc;
    double fx1 = 0, fx2 = 0, fy1 = 0, fy2 = 0;
};

// A control to move and where it goes.
struct AnchorMove {
    int nId;
    QRect rcTo;
};

// The arithmetic of a resizable dialog: registered controls follow the client area's size.
// Every size change reaches it as a drag of the right and bottom edges (that is how a window
// system reports a restore or a maximisation and every interactive resize), so the right-edge
// and bottom-edge modes decide; a minimisation is not a size change and must not be laid out.
class CResizeLayout
{
public:
    // The client size at the dialog's initialisation.
    void Init(const QSize &szClient);
    // Registers the control's anchor, or replaces the one registered for the same id. The centre
    // and scale rules take fx1 (fy1) from the control's centre in the current client size.
    void AddAnchor(int nId, const QRect &rcControl, const QSize &szClient, AnchorMode nLeft,
                   AnchorMode nRight, AnchorMode nTop, AnchorMode nBottom, uint32_t nFlags,
                   double fx1, double fx2, double fy1, double fy2);
    // The controls to move for a new client size; the scale and fraction rules compare with
    // where the control really is, given by currentRect.
    std::vector<AnchorMove> Layout(const QSize &szClient,
                                   const std::function<QRect(int)> &currentRect);

    const std::vector<Anchor> &Anchors() const { return m_anchors; }

private:
    std::vector<Anchor> m_anchors;
    QSize m_szPrevious;
    QSize m_szInitial;
};
