/*
 * Computes one screen position per interface, in input order, so result i belongs to interface i.
 * Top, bottom and left entries stack against their edge, which makes the order of the list decide
 * who sits nearest to it.
 */
#include "game/control/InterfacePlacement.h"

#include <algorithm>

std::vector<TPoint> PlaceInterfaces(const std::vector<TInterfacePlacement>& interfaces, int32_t screenWidth,
                                    int32_t screenHeight, TPoint mouse) {
    std::vector<TPoint> out;
    out.reserve(interfaces.size());
    int32_t top = 0, left = 0, remaining = screenHeight;
    for (const TInterfacePlacement& i : interfaces) {
        TPoint at(0, 0);
        switch (i.displacement) {
        case kDisplacementTop: {
            at = TPoint(0, top);
            const int32_t taken = i.size > 0 ? i.size : i.height;
            top += taken;
            remaining -= taken;
            break;
        }
        case kDisplacementBottom:
            // The sum remaining + top is the lower edge of the free band. On a 480 high screen,
            // after a top entry of 50, a bottom one of 30 lands at 430 + 50 - 30 = 450, the next
            // at 420.
            at = TPoint(0, remaining + top - i.height);
            remaining -= i.size > 0 ? i.size : i.height;
            break;
        case kDisplacementLeft:
            at = TPoint(left, 0);
            left += i.size > 0 ? i.size : i.width;
            break;
        case kDisplacementRight:
        case kDisplacementAbsolute: at = i.offset; break;
        case kDisplacementRelative:
            at = i.justShown ? TPoint(mouse.x - i.offset.x, mouse.y - i.offset.y) : i.current;
            // Clamped so that it stays whole on the screen where it fits.
            at.x = std::max(0, std::min(at.x, screenWidth - i.width));
            at.y = std::max(0, std::min(at.y, screenHeight - i.height));
            break;
        default: break;
        }
        out.push_back(at);
    }
    return out;
}
