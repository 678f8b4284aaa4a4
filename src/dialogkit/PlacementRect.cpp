#include "dialogkit/PlacementRect.h"

#include <algorithm>

namespace
{

// Stored edges may lie anywhere in the 32-bit range; beyond 2^24 pixels (Qt's largest window
// size) they are pulled in so that no width or edge overflows.
constexpr int32_t kEdgeLimit = 1 << 24;

} // namespace

PlacementRect PlacementRect::FromQRect(const QRect &rc)
{
    return {rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
}

QRect PlacementRect::ToQRect() const
{
    const auto clamp = [](int32_t n) { return std::clamp(n, -kEdgeLimit, kEdgeLimit); };
    return {QPoint(clamp(left), clamp(top)), QPoint(clamp(right) - 1, clamp(bottom) - 1)};
}
