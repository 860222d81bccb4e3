/*
 * Draws debug views of clickable areas, walkable areas and action areas. DrawDebugOverlays is the
 * entry: it reads the entity registry, the current scene and its characters, packs what it finds
 * into plain structures and passes these to one drawing function per view. The drawing functions
 * work from their arguments alone, so they can be fed without a running game. The flags below are
 * globals read afresh on each call, so a change shows at the next one.
 */
#include "devtools/overlays/DebugOverlays.h"

#include <memory>

#include "base/Format.h"
#include "base/Thread.h"
#include "data/game/GameNames.h"
#include "game/control/GameControl.h"
#include "game/scene/ActionAreas.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/Interface.h"
#include "game/scene/Scene.h"

bool DisplayInteractionArea = false;
bool DisplayWaySystem = false;
bool DisplayActionArea = false;
// DrawDebugOverlays reads neither of these two, so switching on one of them alone still leaves it
// at its early return.
bool ShowBox2dDebug = false;
bool ShowAabbs = false;

namespace {

// Red sits in the lowest byte, which is why red is 0x0000FF and blue 0xFF0000.
constexpr uint32_t kRed = 0x0000FF, kYellow = 0x00FFFF, kGreen = 0x00FF00, kCyan = 0xFFFF00, kBlue = 0xFF0000,
                   kWhite = 0xFFFFFF, kBlack = 0x000000;

// The third component is 1 so that the matrix's translation applies to the point. The result is
// not divided by its own third component.
TVector3 Map(const TMatrix3& m, float x, float y) {
    TVector3 out;
    m.Transform(out, TVector3{x, y, 1.0f});
    return out;
}

TPoint Truncated(const TTriangleVertex& v) { return TPoint(static_cast<int32_t>(v.x), static_cast<int32_t>(v.y)); }

// The modulo joins the last point back to the first: with 4 points, i = 3 draws from point 3 to
// point 0. An empty polygon never enters the loop, so the modulo by zero is not reached.
void DrawClosed(IOverlayPainter& painter, const TPolygon& polygon, uint32_t colour, float alpha) {
    for (size_t i = 0; i < polygon.size(); ++i)
        painter.DrawLine(polygon[i], polygon[(i + 1) % polygon.size()], colour, alpha);
}

}  // namespace

// The area's offset is added after the transform and the truncation to whole pixels, and only to
// the polygon outline; the bounds rectangle and the label do not get it.
void DrawInteractionOverlay(IOverlayPainter& painter, const std::vector<TInteractionOverlayArea>& areas, TPoint mouse) {
    for (const TInteractionOverlayArea& area : areas) {
        const TMatrix3& m = area.transform;
        for (const TPolygon& polygon : area.polygons) {
            std::vector<TPoint> points;
            points.reserve(polygon.size());
            for (const TPoint& p : polygon) {
                const TVector3 v = Map(m, static_cast<float>(p.x), static_cast<float>(p.y));
                points.emplace_back(static_cast<int32_t>(v.x) + area.offset.x,
                                    static_cast<int32_t>(v.y) + area.offset.y);
            }
            painter.DrawPolyline(points);
        }
        const TVector3 mv = Map(m, static_cast<float>(mouse.x), static_cast<float>(mouse.y));
        const TPoint hover(static_cast<int32_t>(mv.x), static_cast<int32_t>(mv.y));
        const TRect& b = area.bounds;
        // Right and bottom are the last pixels inside, hence the inclusive comparisons below. With
        // x = 10 and width = 5, right is 14 and a hover at 15 is outside; a width of 0 gives right
        // = 9, so nothing can be inside.
        const int32_t right = b.x + b.width - 1, bottom = b.y + b.height - 1;
        const TVector3 p1 = Map(m, static_cast<float>(b.x), static_cast<float>(b.y));
        const TVector3 p2 = Map(m, static_cast<float>(right), static_cast<float>(bottom));
        const bool inBounds = b.x <= hover.x && hover.x <= right && b.y <= hover.y && hover.y <= bottom;
        painter.DrawRect(TRect(static_cast<int32_t>(p1.x), static_cast<int32_t>(p1.y),
                               static_cast<int32_t>(p2.x - p1.x), static_cast<int32_t>(p2.y - p1.y)),
                         inBounds ? kYellow : kRed, 1.0f);
        // The bounds test comes first and spares the polygon test for areas the mouse is not near.
        // Yellow bounds without a label therefore mean that the point is in the rectangle but not
        // in the polygons.
        if (inBounds && PointInPolygons(hover, area.polygons))
            painter.DrawText(Format(L"%d %s", area.entity, area.name.c_str()), TPoint(b.x, b.y));
    }
}

// The painter takes the negated scroll once, and everything after it is passed in scene
// coordinates. The offset is set even when there are no characters, and it is not put back at the
// end.
void DrawWaySystemOverlay(IOverlayPainter& painter, const TWayOverlay& overlay, int64_t blinkMs) {
    painter.SetViewOffset(static_cast<float>(-overlay.scroll.x), static_cast<float>(-overlay.scroll.y));
    if (overlay.characters.empty()) return;
    for (const auto& corners : overlay.triangles) {
        // The triangle holds pointers to the corners, so it must not outlive this pass of the
        // loop. The hit test uses the exact corners, while the drawing uses the truncated ones.
        TTriangle triangle{&corners[0], &corners[1], &corners[2]};
        const TPoint a = Truncated(corners[0]), b = Truncated(corners[1]), c = Truncated(corners[2]);
        painter.FillTriangle(a, b, c, triangle.Contains(overlay.cursor) ? kGreen : kRed, 0.1f);
        painter.DrawLine(a, b, kRed, 0.4f);
        painter.DrawLine(b, c, kRed, 0.4f);
        painter.DrawLine(c, a, kRed, 0.4f);
    }
    for (const TPolygon& polygon : overlay.border) DrawClosed(painter, polygon, kGreen, 1.0f);
    const TPoint fail = overlay.walkFail;
    // An x of -1 means there is no failed walk to show. The cross is visible for the first half of
    // each 600 ms: at 750 ms the remainder is 150 and it is drawn, at 1000 ms it is 400 and it is
    // not.
    if (fail.x != -1 && blinkMs % 600 < 300) {
        // Black goes first and one pixel lower, so the white cross drawn over it keeps a dark edge
        // on any background.
        for (const auto& [dy, colour] : {std::pair{1, kBlack}, std::pair{0, kWhite}}) {
            const int32_t y = fail.y + dy;
            painter.DrawLine(TPoint(fail.x - 6, y - 6), TPoint(fail.x + 6, y + 6), colour, 1.0f);
            painter.DrawLine(TPoint(fail.x + 6, y - 6), TPoint(fail.x - 6, y + 6), colour, 1.0f);
        }
    }
    for (const TWayOverlayCharacter& character : overlay.characters) {
        const TPoint pos = character.position, dest = character.destination;
        painter.DrawRect(TRect(pos.x - 5, pos.y - 5, 10, 10), kCyan, 1.0f);
        painter.DrawRect(TRect(dest.x - 5, dest.y - 5, 10, 10), kYellow, 1.0f);
        painter.DrawText(Format(L"%d", pos.y), TPoint(pos.x + 10, pos.y + 10));
        // Without this check front() and back() would be called on an empty path, which is
        // undefined. With a single path point the loop below draws nothing, and the route is
        // position, point, destination.
        if (character.path.empty()) continue;
        painter.DrawLine(pos, character.path.front(), kBlue, 1.0f);
        for (size_t i = 0; i + 1 < character.path.size(); ++i)
            painter.DrawLine(character.path[i], character.path[i + 1], kBlue, 1.0f);
        painter.DrawLine(character.path.back(), dest, kBlue, 1.0f);
    }
}

void DrawActionAreaOverlay(IOverlayPainter& painter, TPoint scroll, const std::vector<const TPolygonList*>& areas) {
    painter.SetViewOffset(static_cast<float>(-scroll.x), static_cast<float>(-scroll.y));
    for (const TPolygonList* polygons : areas)
        for (const TPolygon& polygon : *polygons) DrawClosed(painter, polygon, kGreen, 1.0f);
}

// The interaction view is drawn first because it sets no view offset, while the other two do;
// after them it would be drawn with theirs.
void DrawDebugOverlays(TGameControl& control, IOverlayPainter& painter) {
    if (!DisplayInteractionArea && !DisplayWaySystem && !DisplayActionArea) return;
    TEntityRegistry& registry = GetRegistry();
    if (DisplayInteractionArea) {
        std::vector<TInteractionOverlayArea> areas;
        registry.Each<EInteractionArea, EActive, EParent>([&](TEntity e) {
            TInteractionOverlayArea area;
            if (const EParent* parent = registry.Get<EParent>(e)) {
                if (TGInterface* const* owner = registry.Get<TGInterface*>(parent->parent); owner && *owner) {
                    // Leaves the callback for this entity only; the areas of an invisible
                    // interface are skipped and the iteration goes on.
                    if (!(*owner)->IsVisible()) return;
                    area.offset = (*owner)->GetPosition();
                }
            }
            // An area without a transform is drawn where its points lie.
            if (const RTransform* transform = registry.Get<RTransform>(e))
                area.transform = transform->matrix;
            else
                area.transform.SetIdentity();
            const EInteractionArea& source = *registry.Get<EInteractionArea>(e);
            area.polygons = source.polygons;
            area.bounds = source.bounds;
            area.entity = static_cast<int32_t>(e);
            if (TQuillmoranObject* const* data = registry.Get<TQuillmoranObject*>(e); data && *data)
                area.name = (*data)->GetNameField().ToWide();
            areas.push_back(std::move(area));
        });
        DrawInteractionOverlay(painter, areas, control.GetMousePosition());
    }
    THScene* scene = control.GetCurrentScene();
    TPoint scroll;
    if (scene) {
        if (const RSceneScroll* s = registry.Get<RSceneScroll>(scene->GetEntity()))
            scroll = TPoint(static_cast<int32_t>(s->scrollX), static_cast<int32_t>(s->scrollY));
    }
    if (DisplayWaySystem) {
        // Kept between calls and created at the first failed walk seen while this view is on. It
        // is not restarted for later failures, so their blinking continues in the same rhythm.
        static std::unique_ptr<TStopWatch> blink;
        TWayOverlay overlay;
        overlay.scroll = scroll;
        overlay.cursor = control.GetMousePosition();
        overlay.walkFail = LastWalkFailPoint;
        const std::vector<TGCharacter*> characters = scene ? scene->GetCharacters() : std::vector<TGCharacter*>();
        if (!characters.empty() && characters.front()) {
            TGWaySystem& way = characters.front()->GetWaySystem();
            for (size_t i = 0; i < way.GetTriangleCount(); ++i) {
                const TTriangle& t = way.GetTriangle(i);
                // The corners are copied, so the overlay does not depend on the way system's
                // points. A triangle lacking a corner is left out.
                if (t.a && t.b && t.c) overlay.triangles.push_back({*t.a, *t.b, *t.c});
            }
            overlay.border = way.GetBorder();
        }
        for (TGCharacter* character : characters) {
            if (!character) continue;
            TWayOverlayCharacter entry;
            entry.position = character->GetPosition();
            entry.destination = character->GetPoint(NameId::CharacterDestination);
            entry.path = character->GetWaySystem().GetPath();
            overlay.characters.push_back(std::move(entry));
        }
        if (overlay.walkFail.x != -1 && !blink) blink = std::make_unique<TStopWatch>();
        DrawWaySystemOverlay(painter, overlay, blink ? blink->ElapsedMs() : 0);
    }
    if (DisplayActionArea) {
        std::vector<const TPolygonList*> polygons;
        if (scene) {
            // The list borrows pointers to the areas' polygons, so it is used up within this call
            // and must not be stored.
            if (const TSceneActionAreaList* areas = FindSceneActionAreas(scene->GetDataObject()))
                for (const auto& area : *areas)
                    if (area) polygons.push_back(&area->GetPolygons());
        }
        DrawActionAreaOverlay(painter, scroll, polygons);
    }
}
