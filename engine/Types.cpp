/*
 * Boxes a transformed rectangle by mapping all four corners, since rotation or shear can make any
 * of them the extreme one.
 */
#include "engine/Types.h"

#include <algorithm>

namespace engine {

Rect transformRect(const Affine& t, const Rect& r) {
    Vec2 p[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                 t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
    // Starts from a real corner, not zero, so a box away from the origin stays tight.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine
