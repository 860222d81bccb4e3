#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"

class TQuillmoran;

// The polygon regions of scenes whose area actions run when characters enter
// or leave them. The table is built once when the game is set up; areas added
// while the game runs do not reach it.
class TSceneActionArea {
public:
    explicit TSceneActionArea(const TQulObjRef& area);

    // True when the area also works for characters outside the shown scene,
    // or when the character stands in the current scene.
    bool AppliesTo(const TQulObjRef& character) const;
    // Inside the bounds (edges included) and inside the polygons (even-odd
    // over all of them).
    bool Contains(const TPoint& p) const;

    const TQulObjRef& GetArea() const { return fArea; }
    const TPolygonList& GetPolygons() const { return fPolygons; }
    const TRect& GetBounds() const { return fBounds; }
    bool ExecutesAlways() const { return fExecutesAlways; }

private:
    TQulObjRef fArea;
    TPolygonList fPolygons;
    TRect fBounds;
    bool fExecutesAlways = false;
};

using TSceneActionAreaList = std::vector<std::unique_ptr<TSceneActionArea>>;

// Builds the table from every scene of the data set, replacing a previous one.
void BuildActionAreaTable(TQuillmoran& game);
// The scene's areas, or null when it has none.
const TSceneActionAreaList* FindSceneActionAreas(const TQulObjRef& scene);
void DeleteActionAreaTable();
