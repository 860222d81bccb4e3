#pragma once
// Tile maps in Tiled's TMX format: the accepted subset is orthogonal maps
// with inline tilesets (one image each, with spacing, margin and a
// transparent colour) and tile layers (with opacity, visibility, offsets and
// all three flip flags) whose data is CSV or base64, plain or compressed with
// zlib or gzip. What else a map uses is logged with the map's name. A scene object's tile-map record reads the file,
// parses it into a TMXRenderer that the entity owns, and the scene drawing
// draws its layers each frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphicslib/Matrix.h"

class TPictureIO;
struct TTileMapShape;

struct TTmxTileset {
    TTmxTileset();
    ~TTmxTileset();
    std::unique_ptr<TPictureIO> picture;
    std::string imageSource;
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t columns = 0;
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t spacing = 0;
    int32_t margin = 0;
    int32_t transparent = -1;  // 0xRRGGBB shown as transparency, -1 none
    bool keyed = false;        // the transparent colour is taken out
    int32_t firstGid = 0;
    int32_t endGid = 0;  // ids firstGid <= id < endGid belong here
    std::string name;
    std::vector<bool> tiles;  // by index in the tileset: a "tile" element lists it
};

struct TTmxLayer {
    std::string name;
    int32_t width = 0, height = 0;
    float parallax = 1.0f;
    float opacity = 1.0f;
    bool visible = true;
    int32_t offsetX = 0, offsetY = 0;
    // Global tile ids row by row; 0 empty; negative: mirrored horizontally.
    std::vector<int32_t> cells;
    // Per cell, when any cell has one: kTmxFlip* bits.
    std::vector<uint8_t> flips;
};

constexpr uint8_t kTmxFlipHorizontal = 1, kTmxFlipVertical = 2, kTmxFlipDiagonal = 4;

class TMXRenderer {
public:
    std::vector<std::unique_ptr<TTmxTileset>> tilesets;
    std::vector<std::unique_ptr<TTmxLayer>> layers;
    // The map's grid (0: each tileset's own tile size).
    int32_t tileWidth = 0, tileHeight = 0;

    // What the collision boxes of the map are built from.
    void ToShape(TTileMapShape& shape) const;
};

// The most cells one layer (or tiles one tileset) may have: a map text asks
// for its sizes before any cell is read.
constexpr int64_t kMaxTmxCells = int64_t(1) << 24;
// The widest tile and the most tiles along a layer's side: every pixel of a
// map must be an int32 coordinate (collision boxes are in pixels).
constexpr int32_t kMaxTmxTileSide = 65535;
constexpr int32_t kMaxTmxLayerSide = 32767;

// Fills the renderer from the map text; folder (UTF-8, ending in a
// separator) is where tileset images are looked up. Errors are logged and
// the rest of the map is read.
// mapName (UTF-8) names the map in what is logged.
void ParseTmxMap(TMXRenderer& renderer, const std::string& folder, const std::string& content,
                 const std::string& mapName = std::string());
// Draws every layer through the scene canvas (or the given one) with the
// entity's transform.
class TSceneCanvas;
void DrawTmxLayers(TMXRenderer& renderer, const TMatrix3& transform);
void DrawTmxLayers(TSceneCanvas& canvas, TMXRenderer& renderer, const TMatrix3& transform);
