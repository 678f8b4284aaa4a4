/*
 * Computes where anchored controls go when the client size changes. AddAnchor records each
 * control's rectangle and factors. Layout runs once per new size, turns each anchor's right-edge
 * and bottom-edge modes into new spans through NewSpan, and returns only the controls whose
 * rectangle changes. Init must come first: it fixes both the initial size that the scale and
 * fraction rules measure against and the previous size that the deltas start from.
 */
#include "dialogkit/ResizeLayout.h"

#include <algorithm>

namespace
{

// One axis of a rectangle as near and far edge; the far edge lies just outside the control.
struct Span {
    int nNear;
    int nFar;
    bool operator==(const Span &) const = default;
};

Span Horizontal(const QRect &rc)
{
    return {rc.x(), rc.x() + rc.width()};
}

Span Vertical(const QRect &rc)
{
    return {rc.y(), rc.y() + rc.height()};
}

QRect FromSpans(const Span &h, const Span &v)
{
    return {h.nNear, v.nNear, h.nFar - h.nNear, v.nFar - v.nNear};
}

// What one axis looks like after the change. nDelta: change of the extent since the last layout;
// nExtent, nInitial: the new and initial extents; f1, f2: the factors of this axis.
Span NewSpan(AnchorMode nMode, const Span &r, int nDelta, int nExtent, int nInitial, double f1,
             double f2)
{
    const int w = r.nFar - r.nNear;
    switch (nMode) {
    case ANCHOR_STRETCH:
        return {r.nNear, r.nFar + nDelta};
    case ANCHOR_MOVE:
        return {r.nNear + nDelta, r.nFar + nDelta};
    case ANCHOR_CENTRE: {
        // For extent 600, f1 0.5 and width 100, the span runs from 250 to 350.
        const int nNear = int(nExtent * f1 - w * 0.5);
        return {nNear, nNear + w};
    }
    case ANCHOR_SCALE:
        // Nothing to scale against before the dialog had an extent.
        if (nInitial == 0)
            return r;
        // The span is always computed from the initial rectangle, in 64 bits: with initial 400 and
        // extent 600, edges 100 and 200 become 150 and 300.
        return {int(int64_t(r.nNear) * nExtent / nInitial),
                int(int64_t(r.nFar) * nExtent / nInitial)};
    case ANCHOR_FRACTION: {
        // Growth since the initial extent: g 100, f1 0.5, f2 0.25, near 10 and width 50 give near
        // 60 and far int(135.0) = 135.
        const int g = nExtent - nInitial;
        return {r.nNear + int(g * f1), int(r.nNear + w + g * f1 + g * f2)};
    }
    case ANCHOR_NONE:
        break;
    }
    return r;
}

bool StoresResult(AnchorMode nMode)
{
    // Stretch and move add a delta to the last result and centre keeps its width, so their result
    // is written back into rc. Scale and fraction work from the initial rc, which must stay as it
    // was registered.
    return nMode == ANCHOR_STRETCH || nMode == ANCHOR_MOVE || nMode == ANCHOR_CENTRE;
}

bool Centres(AnchorMode nMode)
{
    return nMode == ANCHOR_CENTRE || nMode == ANCHOR_SCALE;
}

double CentreFraction(const Span &s, int nExtent)
{
    // A centre of 150 in an extent of 600 gives 0.25; with no extent the fraction is 0.
    return nExtent > 0 ? (s.nNear + s.nFar) * 0.5 / nExtent : 0.0;
}

} // namespace

void CResizeLayout::Init(const QSize &szClient)
{
    m_szInitial = szClient;
    m_szPrevious = szClient;
}

void CResizeLayout::AddAnchor(int nId, const QRect &rcControl, const QSize &szClient,
                              AnchorMode nLeft, AnchorMode nRight, AnchorMode nTop,
                              AnchorMode nBottom, uint32_t nFlags, double fx1, double fx2,
                              double fy1, double fy2)
{
    Anchor anchor{nId, nLeft, nRight, nTop, nBottom, nFlags, rcControl, fx1, fx2, fy1, fy2};
    // Any fx1 or fy1 passed for these modes is replaced by the control's centre fraction.
    if (Centres(nLeft) || Centres(nRight))
        anchor.fx1 = CentreFraction(Horizontal(rcControl), szClient.width());
    if (Centres(nTop) || Centres(nBottom))
        anchor.fy1 = CentreFraction(Vertical(rcControl), szClient.height());

    const auto it = std::find_if(m_anchors.begin(), m_anchors.end(),
                                 [nId](const Anchor &a) { return a.nId == nId; });
    // Replacing in place keeps the anchor's position in the list, and so its place in the order of
    // the moves.
    if (it != m_anchors.end())
        *it = anchor;
    else
        m_anchors.push_back(anchor);
}

std::vector<AnchorMove> CResizeLayout::Layout(const QSize &szClient,
                                              const std::function<QRect(int)> &currentRect)
{
    std::vector<AnchorMove> moves;
    // The change since the last Layout, or since Init on the first call.
    const int dW = szClient.width() - m_szPrevious.width();
    const int dH = szClient.height() - m_szPrevious.height();
    for (Anchor &a : m_anchors) {
        const Span h = Horizontal(a.rc), v = Vertical(a.rc);
        const Span hNew =
            NewSpan(a.nRight, h, dW, szClient.width(), m_szInitial.width(), a.fx1, a.fx2);
        const Span vNew =
            NewSpan(a.nBottom, v, dH, szClient.height(), m_szInitial.height(), a.fy1, a.fy2);
        // For scale and fraction the stored rc is the initial one, so the comparison uses the
        // control's real rectangle; currentRect is called only in that case.
        const bool bActualH = !StoresResult(a.nRight) && a.nRight != ANCHOR_NONE;
        const bool bActualV = !StoresResult(a.nBottom) && a.nBottom != ANCHOR_NONE;
        const QRect rcActual = bActualH || bActualV ? currentRect(a.nId) : QRect();
        const QRect rcFrom =
            FromSpans(bActualH ? Horizontal(rcActual) : h, bActualV ? Vertical(rcActual) : v);
        const QRect rcTo = FromSpans(hNew, vNew);
        // An unchanged control produces no move, and its stored rc stays as it is.
        if (rcTo == rcFrom)
            continue;
        moves.push_back({a.nId, rcTo});
        a.rc = FromSpans(StoresResult(a.nRight) ? hNew : h, StoresResult(a.nBottom) ? vNew : v);
    }
    m_szPrevious = szClient;
    return moves;
}
