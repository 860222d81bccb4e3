#pragma once
// Overlays over the finished frame that show what the player can click, where
// characters can walk and where action areas lie. Each is switched by its
// flag (the tools window's check boxes set them).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "devtools/overlays/OverlayPainter.h"
#include "graphicslib/Matrix.h"

extern bool DisplayInteractionArea;
extern bool DisplayWaySystem;
extern bool DisplayActionArea;
// The physics debug view and its bounding boxes (drawn by the scene).
extern bool ShowBox2dDebug;
extern bool ShowAabbs;

// One clickable area as the interaction overlay sees it.
struct TInteractionOverlayArea {
    TPolygonList polygons;
    TRect bounds;
    TMatrix3 transform;
    // The position of the interface the area belongs to; moves the outline
    // only.
    TPoint offset;
    int32_t entity = 0;
    std::wstring name;
};
void DrawInteractionOverlay(IOverlayPainter& painter, const std::vector<TInteractionOverlayArea>& areas, TPoint mouse);

struct TWayOverlayCharacter {
    TPoint position, destination;
    std::vector<TPoint> path;
};
struct TWayOverlay {
    TPoint scroll;
    // The first character's walkable area.
    std::vector<std::array<TTriangleVertex, 3>> triangles;
    TPolygonList border;
    std::vector<TWayOverlayCharacter> characters;
    TPoint cursor;
    TPoint walkFail{-1, -1};
};
// blinkMs: the milliseconds of the marker's stopwatch.
void DrawWaySystemOverlay(IOverlayPainter& painter, const TWayOverlay& overlay, int64_t blinkMs);
void DrawActionAreaOverlay(IOverlayPainter& painter, TPoint scroll, const std::vector<const TPolygonList*>& areas);

class TGameControl;
// The switched-on overlays over the running game.
void DrawDebugOverlays(TGameControl& control, IOverlayPainter& painter);
