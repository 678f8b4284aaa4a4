/*
 * Serialises WindowPlacement to and from its 44-byte little-endian block and holds the checks
 * applied before a stored placement is used. IsRestorable rejects empty rectangles and ones that
 * touch no screen. ClampToScreen picks the screen the rectangle overlaps most and fits each axis
 * into that screen's available area with Fit. ApplyShowOverride picks the show state. Edge
 * arithmetic is widened to 64 bits because stored edges may hold any 32-bit value.
 */
#include "dialogkit/WindowPlacement.h"

#include <QtEndian>
#include <algorithm>
#include <utility>

namespace
{

void PutU32(char *p, uint32_t nValue)
{
    qToLittleEndian(nValue, p);
}

void PutI32(char *p, int32_t nValue)
{
    qToLittleEndian(nValue, p);
}

uint32_t GetU32(const char *p)
{
    return qFromLittleEndian<uint32_t>(p);
}

int32_t GetI32(const char *p)
{
    return qFromLittleEndian<int32_t>(p);
}

// The area two rectangles share, in 64 bits: stored edges may lie anywhere in the 32-bit range.
int64_t Overlap(const PlacementRect &rc, const QRect &rcScreen)
{
    const int64_t nWidth =
        std::min<int64_t>(rc.right, int64_t(rcScreen.left()) + rcScreen.width()) -
        std::max<int64_t>(rc.left, rcScreen.left());
    const int64_t nHeight =
        std::min<int64_t>(rc.bottom, int64_t(rcScreen.top()) + rcScreen.height()) -
        std::max<int64_t>(rc.top, rcScreen.top());
    // Disjoint rectangles give a width or height of zero or less, and so an area of 0, never a
    // negative one.
    return nWidth > 0 && nHeight > 0 ? nWidth * nHeight : 0;
}

// One side: the length within [nMinimum, nSpace] (the space wins), the start moved so that the
// whole length lies in the space.
std::pair<int64_t, int64_t> Fit(int64_t nStart, int64_t nLength, int64_t nSpaceStart,
                                int64_t nSpace, int64_t nMinimum)
{
    // With space 1920, minimum 300, start 1800 and length 400, the length stays 400 and the start
    // is pulled back to 1520. A minimum larger than the space shrinks to the space.
    nLength = std::clamp(nLength, std::min(nMinimum, nSpace), nSpace);
    return {std::clamp(nStart, nSpaceStart, nSpaceStart + nSpace - nLength), nLength};
}

} // namespace

QByteArray WindowPlacement::ToBytes() const
{
    // The block is zero-filled, then three unsigned fields go at offsets 0, 4 and 8 and eight
    // signed ones at 12 through 40.
    QByteArray data(kBytes, '\0');
    char *p = data.data();
    PutU32(p, length);
    PutU32(p + 4, flags);
    PutU32(p + 8, showCmd);
    PutI32(p + 12, ptMinPosition.x());
    PutI32(p + 16, ptMinPosition.y());
    PutI32(p + 20, ptMaxPosition.x());
    PutI32(p + 24, ptMaxPosition.y());
    PutI32(p + 28, rcNormalPosition.left);
    PutI32(p + 32, rcNormalPosition.top);
    PutI32(p + 36, rcNormalPosition.right);
    PutI32(p + 40, rcNormalPosition.bottom);
    return data;
}

std::optional<WindowPlacement> WindowPlacement::FromBytes(const QByteArray &data)
{
    // Any other size, including an empty block, is not a placement.
    if (data.size() != kBytes)
        return std::nullopt;
    const char *p = data.constData();
    WindowPlacement wp;
    wp.length = GetU32(p);
    wp.flags = GetU32(p + 4);
    wp.showCmd = GetU32(p + 8);
    wp.ptMinPosition = {GetI32(p + 12), GetI32(p + 16)};
    wp.ptMaxPosition = {GetI32(p + 20), GetI32(p + 24)};
    wp.rcNormalPosition = {GetI32(p + 28), GetI32(p + 32), GetI32(p + 36), GetI32(p + 40)};
    return wp;
}

uint32_t ApplyShowOverride(const WindowPlacement &wp, int32_t nOverride)
{
    switch (nOverride) {
    case 1:
        return wp.showCmd;
    case 2:
        return SW_SHOWNORMAL;
    case 3:
        return SW_SHOWMAXIMIZED;
    case 4:
        return SW_SHOWMINIMIZED;
    default:
        // With WPF_RESTORETOMAXIMIZED (2) as the only flag, flags + 1 is 3, SW_SHOWMAXIMIZED; with
        // flags 0 it is 1, SW_SHOWNORMAL.
        return wp.showCmd == SW_SHOWMINIMIZED ? wp.flags + 1 : wp.showCmd;
    }
}

bool IsRestorable(const WindowPlacement &wp, const QList<QRect> &screens)
{
    const PlacementRect &rc = wp.rcNormalPosition;
    if (rc.IsEmpty())
        return false;
    // In 64 bits: the stored edges may lie anywhere in the 32-bit range.
    return std::any_of(screens.begin(), screens.end(), [&rc](const QRect &rcScreen) {
        // The comparisons are strict: a rectangle whose left edge equals a screen's right edge
        // does not count as on that screen.
        return int64_t(rc.left) < int64_t(rcScreen.left()) + rcScreen.width() &&
               int64_t(rc.right) > rcScreen.left() &&
               int64_t(rc.top) < int64_t(rcScreen.top()) + rcScreen.height() &&
               int64_t(rc.bottom) > rcScreen.top();
    });
}

PlacementRect CentredOn(const PlacementRect &rc, const QRect &rcScreen)
{
    const int32_t w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int32_t sw = rcScreen.width(), sh = rcScreen.height();
    const int32_t x = rcScreen.left(), y = rcScreen.top();
    // A 400 by 300 rectangle on a 1920 by 1080 screen at the origin becomes 760, 390, 1160, 690.
    return {x + (sw - w) / 2, y + (sh - h) / 2, x + (w + sw) / 2, y + (sh + h) / 2};
}

PlacementRect ClampToScreen(const PlacementRect &rc, const QList<QRect> &screens,
                            const QList<QRect> &areas, const QSize &szMinimum)
{
    if (areas.isEmpty())
        return rc;
    // The screen the window is on most; its panels are then left free.
    qsizetype nBest = 0;
    // Starting below 0 lets the first screen win when every overlap is 0, and the strict > keeps
    // the first of equal overlaps. The loop stops at the end of the shorter list.
    int64_t nBestOverlap = -1;
    for (qsizetype i = 0; i < screens.size() && i < areas.size(); ++i) {
        const int64_t nOverlap = Overlap(rc, screens[i]);
        if (nOverlap > nBestOverlap) {
            nBest = i;
            nBestOverlap = nOverlap;
        }
    }
    const QRect &rcArea = areas[nBest];
    const auto [nLeft, nWidth] =
        Fit(rc.left, int64_t(rc.right) - rc.left, rcArea.left(), rcArea.width(), szMinimum.width());
    const auto [nTop, nHeight] =
        Fit(rc.top, int64_t(rc.bottom) - rc.top, rcArea.top(), rcArea.height(), szMinimum.height());
    return {int32_t(nLeft), int32_t(nTop), int32_t(nLeft + nWidth), int32_t(nTop + nHeight)};
}
