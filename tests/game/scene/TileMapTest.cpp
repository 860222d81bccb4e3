// TMX tile maps: what the reader accepts and refuses, the tile rectangles the
// drawing sends, and a map from Tiled's own examples drawn on an offscreen
// OpenGL window against Tiled's tmxrasterizer.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "../HeadlessWindow.h"
#include "GameFolderSandbox.h"
#include "OpenWatch.h"
#include "base/FileTestSupport.h"
#include "base/Hash.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/RendererCanvas.h"
#include "game/scene/SceneTestSupport.h"
#include "game/scene/TileMap.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"
#include "graphicslib/GraphicsSubSystem.h"

using namespace scenetest;

namespace {

// The map element carries no attributes here; cases that need an orientation or the infinite flag
// write out their own document.
std::string Map(const std::string& body) { return "<?xml version=\"1.0\"?>\n<map>" + body + "</map>"; }

// A picture of 96 by 64 holds 3 columns and 2 rows of 32-pixel tiles, numbers 1 to 6. The listed
// id 4 counts from 0 within the set, so it is tile number 5 in layer data.
const std::string kTileset = "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
                             "<image source=\"tiles.png\" width=\"96\" height=\"64\"/><tile id=\"4\"/></tileset>";

// Packs the cells the way a compressed layer stores them: four bytes per cell, lowest byte first,
// then zlib, then base64. Cell 1 becomes the bytes 1, 0, 0, 0.
std::string Base64Zlib(const std::vector<uint32_t>& cells) {
    std::string raw;
    for (uint32_t v : cells)
        for (int shift = 0; shift < 32; shift += 8) raw += char((v >> shift) & 0xFF);
    std::vector<unsigned char> packed(compressBound(uLong(raw.size())));
    // Goes in as the room in the buffer and comes back as the compressed size, which is why the
    // encoding below uses it and not the buffer's size.
    uLongf length = uLongf(packed.size());
    compress(packed.data(), &length, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    return Base64Encode(packed.data(), int32_t(length));
}

// Every tile sent to the canvas, with its source and destination.
class TileCanvas : public TRecordingCanvas {
public:
    // Keeps the source rectangle and the whole matrix, which the base class's text log leaves out.
    struct Tile {
        TSpriteHandle* sprite;
        TFloatRect source, destination;
        bool mirrored;
        TMatrix3 transform;
        float alpha;
    };
    std::vector<Tile> tiles;
    void DrawSprite(TSpriteHandle* sprite, const TMatrix3& transform, const TFloatRect& source,
                    const TFloatRect& destination, float alpha, bool mirrored, const TFloatColour* colour,
                    TShader* program, uint32_t flags) override {
        tiles.push_back({sprite, source, destination, mirrored, transform, alpha});
        // The base class still writes its log line, so sprites and line batches stay in one common
        // order there.
        TRecordingCanvas::DrawSprite(sprite, transform, source, destination, alpha, mirrored, colour, program, flags);
    }
    // Draws the map's layers through this canvas with no transform.
    void DrawMap(TMXRenderer& map) {
        // Installs the canvas again on each call, because the previous call ended with no canvas
        // set. The base destructor later puts back the one that was there before.
        SetSceneCanvas(this);
        TMatrix3 identity;
        identity.SetIdentity();
        DrawTmxLayers(map, identity);
        SetSceneCanvas(nullptr);
    }
};

// Gives every tileset picture a texture handle of its own, so that drawing
// needs no renderer.
void GiveHandles(TMXRenderer& map) {
    // The handles are distinct objects, so a test can tell by pointer which tileset a drawn tile
    // came from.
    for (auto& set : map.tilesets) set->picture->spriteHandle = std::make_shared<TSpriteHandle>();
}

}  // namespace

TEST(TileMap, TilesetSizesAndCsvCells) {
    TMXRenderer map;
    // The folder is put straight before the image name, so it has to end in its own backslash. The
    // cell text mixes both line endings and has a comma at the end of a row; none of these may add
    // a cell.
    ParseTmxMap(map, "maps\\",
                Map(kTileset +
                    "<layer name=\"ground\" width=\"3\" height=\"2\"><properties><property name=\"parallax\" "
                    "value=\"0.5\"/></properties><data encoding=\"csv\">\n1,0,2,\r\n3,3,3\n</data></layer>"));
    ASSERT_EQ(map.tilesets.size(), 1u);
    const TTmxTileset& set = *map.tilesets[0];
    EXPECT_EQ(set.columns, 3);
    EXPECT_EQ(set.firstGid, 1);
    // One past the last tile number: 1 + 3 columns * 2 rows = 7.
    EXPECT_EQ(set.endGid, 7);
    // Indexed from 0 within the set, true where the tileset has a tile element: only id 4.
    EXPECT_EQ(set.tiles, std::vector<bool>({false, false, false, false, true, false}));
    EXPECT_EQ(set.picture->GetPath().PathToWide(), L"maps\\tiles.png");
    ASSERT_EQ(map.layers.size(), 1u);
    EXPECT_EQ(map.layers[0]->cells, std::vector<int32_t>({1, 0, 2, 3, 3, 3}));
    EXPECT_FLOAT_EQ(map.layers[0]->parallax, 0.5f);
}

TEST(TileMap, DrawingSendsTileRectanglesPerTilesetMirroredWhenFlipped) {
    TMXRenderer map;
    // Tileset 2 has spacing 2: (100 + 2) / 34 = 3 columns. The flip flag of
    // both encodings mirrors the tile.
    ParseTmxMap(map, "",
                Map(kTileset +
                    "<tileset firstgid=\"7\" name=\"s\" tilewidth=\"32\" tileheight=\"32\" spacing=\"2\">"
                    "<image source=\"s.png\" width=\"100\" height=\"100\"/></tileset>"
                    "<layer width=\"3\" height=\"2\"><data encoding=\"csv\">11,0,2147483649,3,99,7</data></layer>"
                    "<layer width=\"2\" height=\"1\"><data encoding=\"base64\" compression=\"zlib\">" +
                    Base64Zlib({0x80000002u, 1}) + "</data></layer>"));
    ASSERT_EQ(map.tilesets.size(), 2u);
    ASSERT_EQ(map.layers.size(), 2u);
    // A horizontal flip is kept as a negative number: 2147483649 is 0x80000001, the flip bit with
    // tile 1, and is stored as -1. The unknown tile 99 stays in the cells and is passed over only
    // when drawing.
    EXPECT_EQ(map.layers[0]->cells, std::vector<int32_t>({11, 0, -1, 3, 99, 7}));
    EXPECT_EQ(map.layers[1]->cells, std::vector<int32_t>({-2, 1}));
    GiveHandles(map);
    TileCanvas canvas;
    canvas.DrawMap(map);
    // Layer 1: the first tileset's tiles (cells 2 and 3) before the second's
    // (cells 0 and 5); 0 and the out-of-range 99 draw nothing.
    ASSERT_EQ(canvas.tiles.size(), 6u);
    TSpriteHandle* first = map.tilesets[0]->picture->GetSpriteHandle().get();
    EXPECT_EQ(canvas.tiles[0].sprite, first);
    EXPECT_TRUE(canvas.tiles[0].mirrored);
    // Cell 2 is the third column of the first row, so x is 2 * 32 = 64; tile 1 starts at the left
    // edge of the picture.
    EXPECT_FLOAT_EQ(canvas.tiles[0].destination.x, 64);
    EXPECT_FLOAT_EQ(canvas.tiles[0].source.x, 0);
    EXPECT_FALSE(canvas.tiles[1].mirrored);
    // Cell 3 wraps to the second row of a layer 3 cells wide: column 0, y 32. Tile 3 is the third
    // column of the picture, source x 64.
    EXPECT_FLOAT_EQ(canvas.tiles[1].destination.x, 0);
    EXPECT_FLOAT_EQ(canvas.tiles[1].destination.y, 32);
    EXPECT_FLOAT_EQ(canvas.tiles[1].source.x, 64);
    // Tile 11 is the fifth of the spaced set: source (34, 34).
    EXPECT_NE(canvas.tiles[2].sprite, first);
    EXPECT_FLOAT_EQ(canvas.tiles[2].source.x, 34);
    EXPECT_FLOAT_EQ(canvas.tiles[2].source.y, 34);
    EXPECT_FLOAT_EQ(canvas.tiles[2].source.width, 32);
    // Cell 5 is column 2 of row 1, and tile 7 is the first of the second tileset.
    EXPECT_FLOAT_EQ(canvas.tiles[3].destination.x, 64);
    EXPECT_FLOAT_EQ(canvas.tiles[3].destination.y, 32);
    // Layer 2 (base64): tile 2 mirrored at 0, tile 1 at 32.
    EXPECT_TRUE(canvas.tiles[4].mirrored);
    EXPECT_FLOAT_EQ(canvas.tiles[4].source.x, 32);
    EXPECT_FLOAT_EQ(canvas.tiles[5].destination.x, 32);
    // One batch per layer.
    int batches = 0;
    for (const std::string& line : canvas.log) batches += line == "begin lines" ? 1 : 0;
    EXPECT_EQ(batches, 2);
}

TEST(TileMap, TilesetPicturesOutsideTheGameAreNotRead) {
    TGameFolderSandbox sandbox;
    ASSERT_TRUE(MakeDir(sandbox.root.Engine("game\\maps")));
    const std::vector<std::wstring> outside = sandbox.OutsideNames("secret.png", "\x89PNG\r\n\x1a\n");
    // The link's own name lies inside the maps folder and only its target leads out, so the path
    // as written does not show where it ends.
    ASSERT_EQ(symlink(sandbox.Outside("secret.png").c_str(), sandbox.Game("maps/out.png").c_str()), 0);
    // Set up once the picture and the link exist and before the first map is read, so it spans the
    // parsing and drawing of all three sources.
    TOpenWatch watch;
    for (const char* source : {"../../outside/secret.png", "../out-secret.png", "out.png"}) {
        SCOPED_TRACE(source);
        TMXRenderer map;
        ParseTmxMap(map, "maps\\",
                    Map(std::string("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
                                    "<image source=\"") +
                        source + "\" width=\"64\" height=\"32\"/></tileset>" +
                        "<layer width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer>"));
        // The tileset itself is kept. What shows the refusal is the picture marked as failed and a
        // drawing that sends no tile.
        ASSERT_EQ(map.tilesets.size(), 1u);
        TileCanvas canvas;
        // No handles are given out here, unlike in the other drawing tests, so the tile depends on
        // the picture itself being loaded.
        canvas.DrawMap(map);
        EXPECT_TRUE(canvas.tiles.empty());
        EXPECT_TRUE(map.tilesets[0]->picture->failed);
    }
    EXPECT_FALSE(watch.Opened(sandbox.Outside("secret.png"))) << watch.Text();
    (void)outside;
}

// A stream of the cells' little-endian words, gzip-wrapped or not at all.
std::string Base64Cells(const std::vector<uint32_t>& cells, bool gzip) {
    std::string raw;
    for (uint32_t v : cells)
        for (int shift = 0; shift < 32; shift += 8) raw += char((v >> shift) & 0xFF);
    if (!gzip) return Base64Encode(reinterpret_cast<const unsigned char*>(raw.data()), int32_t(raw.size()));
    z_stream stream{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer in place of
    // its own.
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> packed(deflateBound(&stream, uLong(raw.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(raw.data());
    stream.avail_in = uInt(raw.size());
    stream.next_out = packed.data();
    stream.avail_out = uInt(packed.size());
    // One call is enough to finish, because the buffer is at least as large as the bound zlib gave
    // for this input.
    deflate(&stream, Z_FINISH);
    // The space offered less the space left over is the number of bytes written.
    const size_t length = packed.size() - stream.avail_out;
    deflateEnd(&stream);
    return Base64Encode(packed.data(), int32_t(length));
}

TPoint Corner(const TMatrix3& m, float x, float y) {
    TVector3 out;
    // The third component of 1 lets the matrix's translation take part; with 0 only its turning
    // and mirroring would show. Rounding then absorbs small float errors before the exact
    // comparison.
    m.Transform(out, TVector3{x, y, 1});
    return TPoint(int32_t(std::lround(out.x)), int32_t(std::lround(out.y)));
}

TEST(TileMap, MarginFlipsOpacityAndEveryBase64Form) {
    // Margin 1 and spacing 1 round 8-pixel tiles: (19 - 2 + 1) / 9 = 2
    // columns, tile 2 at (10, 1). The CSV row: tile 1 flipped vertically,
    // tile 2 flipped diagonally (axes swapped), tile 1 flipped all three
    // ways. Then the same two tiles gzipped and as plain base64, at half
    // opacity, and a hidden layer.
    TMXRenderer map;
    // The three cells are 0x40000001, 0x20000002 and 0xE0000001: the top bit flips horizontally,
    // the next vertically and the third diagonally, with the tile number below them.
    ParseTmxMap(map, "",
                Map("<tileset firstgid=\"1\" name=\"m\" tilewidth=\"8\" tileheight=\"8\" margin=\"1\" "
                    "spacing=\"1\"><image source=\"m.png\" trans=\"ff00ff\" width=\"19\" height=\"10\"/></tileset>"
                    "<layer width=\"3\" height=\"1\"><data encoding=\"csv\">1073741825,536870914,3758096385</data>"
                    "</layer><layer width=\"2\" height=\"1\" opacity=\"0.5\"><data encoding=\"base64\" "
                    "compression=\"gzip\">" +
                    Base64Cells({2, 1}, true) +
                    "</data></layer><layer width=\"2\" height=\"1\" offsetx=\"3\" offsety=\"4\"><data "
                    "encoding=\"base64\">" +
                    Base64Cells({1, 0x80000002u}, false) +
                    "</data></layer><layer width=\"1\" height=\"1\" visible=\"0\"><data encoding=\"csv\">1</data>"
                    "</layer>"));
    ASSERT_EQ(map.tilesets.size(), 1u);
    EXPECT_EQ(map.tilesets[0]->columns, 2);
    // One row fits, (10 - 2 + 1) / 9 = 1, so the set has two tiles and ends before number 3.
    EXPECT_EQ(map.tilesets[0]->endGid, 3);
    EXPECT_EQ(map.tilesets[0]->transparent, 0xFF00FF);
    ASSERT_EQ(map.layers.size(), 4u);
    // The sign tells of the horizontal flip alone, so the first two cells look unflipped here.
    // Their vertical and diagonal flips show only in the transforms checked below.
    EXPECT_EQ(map.layers[0]->cells, std::vector<int32_t>({1, 2, -1}));
    EXPECT_EQ(map.layers[1]->cells, std::vector<int32_t>({2, 1}));
    EXPECT_EQ(map.layers[2]->cells, std::vector<int32_t>({1, -2}));
    GiveHandles(map);
    map.tilesets[0]->keyed = true;  // no picture to key here
    TileCanvas canvas;
    canvas.DrawMap(map);
    // Three tiles from the first layer and two from each of the next two.
    ASSERT_EQ(canvas.tiles.size(), 7u);  // the hidden layer draws nothing
    // Vertical flip: the tile's top edge lies at the cell's bottom.
    const auto& vertical = canvas.tiles[0];
    EXPECT_FLOAT_EQ(vertical.source.x, 1);
    EXPECT_FLOAT_EQ(vertical.source.y, 1);
    EXPECT_EQ(Corner(vertical.transform, 0, 0), TPoint(0, 8));
    EXPECT_EQ(Corner(vertical.transform, 8, 8), TPoint(8, 0));
    // Diagonal flip: the source's top-right corner goes to the cell's
    // bottom-left, in the second cell.
    const auto& diagonal = canvas.tiles[1];
    // Tile 2 starts after the margin, one tile and one gap: 1 + 8 + 1 = 10.
    EXPECT_FLOAT_EQ(diagonal.source.x, 10);
    // Swapping the axes turns (8, 0) into (0, 8), and the second cell starts at x 8, which gives
    // (8, 8).
    EXPECT_EQ(Corner(diagonal.transform, 8, 0), TPoint(8, 8));
    EXPECT_EQ(Corner(diagonal.transform, 0, 8), TPoint(16, 0));
    // All three: swapped, then mirrored both ways: the source's top-left
    // corner ends at the third cell's bottom-right.
    EXPECT_EQ(Corner(canvas.tiles[2].transform, 0, 0), TPoint(24, 8));
    // (8, 0) swaps to (0, 8), mirroring both ways makes it (8, 0), and the third cell's start at x
    // 16 gives (24, 0).
    EXPECT_EQ(Corner(canvas.tiles[2].transform, 8, 0), TPoint(24, 0));
    // The gzipped layer at half opacity, the plain one at its offset and
    // with its horizontal flip as a mirror.
    EXPECT_FLOAT_EQ(canvas.tiles[3].alpha, 0.5f);
    EXPECT_FLOAT_EQ(canvas.tiles[3].source.x, 10);
    EXPECT_FLOAT_EQ(canvas.tiles[5].destination.x, 3);
    EXPECT_FLOAT_EQ(canvas.tiles[5].destination.y, 4);
    EXPECT_TRUE(canvas.tiles[6].mirrored);
    // The second cell starts at 8, and the layer's own offset adds 3.
    EXPECT_FLOAT_EQ(canvas.tiles[6].destination.x, 11);
}

TEST(TileMap, WhatTheReaderDoesNotDrawIsLoggedWithTheMapsName) {
    // The layer count tells how far reading went: the orientation and the infinite flag stop the
    // whole map, unreadable data still leaves its layer behind, and image layers and object groups
    // never become layers.
    const struct {
        const char* text;
        const char* feature;
        size_t layers;
    } cases[] = {
        {"<map orientation=\"isometric\"><layer width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer></map>",
         "the isometric orientation", 0},
        {"<map infinite=\"1\"><layer width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer></map>",
         "an infinite map", 0},
        {"<map><layer width=\"1\" height=\"1\"><data encoding=\"base64\" "
         "compression=\"zstd\">AAAA</data></layer></map>",
         "layer data compressed with zstd", 1},
        {"<map><layer name=\"x\" width=\"1\" height=\"1\"><data><tile gid=\"1\"/></data></layer></map>",
         "layer data as XML elements (layer x)", 1},
        {"<map><imagelayer name=\"sky\"/></map>", "an image layer", 0},
        {"<map><objectgroup name=\"doors\"><object id=\"1\"/></objectgroup></map>", "objects (object group doors)", 0},
    };
    for (const auto& c : cases) {
        // Log and map are new for each case, so a message from an earlier one cannot satisfy a
        // later check.
        LogCapture log;
        TMXRenderer map;
        ParseTmxMap(map, "", c.text, "maps\\cellar.tmx");
        EXPECT_TRUE(log.Contains(std::string("tmx: ") + c.feature + " is not supported (map maps\\cellar.tmx)"))
            << log.Text();
        EXPECT_EQ(map.layers.size(), c.layers) << c.text;
    }
}

// Tile 5 is the one with a tile element in the tileset, so only its cells collide; tile 1 and the
// empty cell do not.
TEST(TileMap, CollisionShapeComesFromTheListedTiles) {
    TMXRenderer map;
    ParseTmxMap(map, "",
                Map(kTileset + "<layer width=\"3\" height=\"2\"><data encoding=\"csv\">5,5,0,1,5,5</data></layer>"));
    TTileMapShape shape;
    map.ToShape(shape);
    const std::vector<TRect> boxes = TileCollisionBoxes(shape);
    // Neighbouring cells of a row join into one box. Row 0 has tile 5 in columns 0 and 1, row 1 in
    // columns 1 and 2, so each box is 64 wide, and the two rows stay apart although they touch.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], TRect(0, 0, 64, 32));
    EXPECT_EQ(boxes[1], TRect(32, 32, 64, 32));
}

TEST(TileMap, BadMapsAreRefusedWithTheirMessages) {
    // The message is a fragment to look for in the log, and the counts say what survives: after an
    // external tileset or a layer without data, reading goes on with the next element.
    struct Case {
        std::string text;
        std::string message;
        size_t tilesets, layers;
    } cases[] = {
        {Map("<tileset firstgid=\"1\" source=\"external.tsx\"/>" + kTileset), "tmx: tilesets need to be inlined", 1, 0},
        {Map("<layer width=\"2\" height=\"2\"/><layer width=\"1\" height=\"1\"><data encoding=\"csv\">1</data>"
             "</layer>"),
         "tmx: data in layer is missing", 0, 1},
        {Map("<layer width=\"2\" height=\"1\"><data encoding=\"base64\" compression=\"zlib\">" +
             Base64Encode("not zlib", 8) + "</data></layer>"),
         "decompressing code failed", 0, 0},
        {Map("<tileset firstgid=\"1\" tilewidth=\"0\" tileheight=\"32\"><image source=\"a.png\" width=\"64\" "
             "height=\"64\"/></tileset>"),
         "has no tile or image size", 0, 0},
        {Map("<layer width=\"0\" height=\"5\"><data encoding=\"csv\">1</data></layer>"), "has no size", 0, 0},
        {Map("<layer width=\"100000\" height=\"100000\"><data encoding=\"csv\">1</data></layer>"), "too large", 0, 0},
        {"<map><layer", "tmx: ", 0, 0},
        {std::string(1000, '<'), "tmx: ", 0, 0},
    };
    for (const Case& c : cases) {
        LogCapture log;
        TMXRenderer map;
        ParseTmxMap(map, "", c.text);
        EXPECT_TRUE(log.Contains(c.message)) << c.text.substr(0, 80) << "\n" << log.Text();
        EXPECT_EQ(map.tilesets.size(), c.tilesets) << c.text.substr(0, 80);
        // The base64 layer that fails keeps no cells but stays a layer.
        if (c.message == "decompressing code failed") {
            // Counted here and not from the table: this layer was added before its data turned out
            // to be unusable.
            ASSERT_EQ(map.layers.size(), 1u);
            EXPECT_TRUE(map.layers[0]->cells.empty());
        } else {
            EXPECT_EQ(map.layers.size(), c.layers) << c.text.substr(0, 80);
        }
    }
    // No map element: nothing read, nothing said.
    TMXRenderer empty;
    ParseTmxMap(empty, "", "<?xml version=\"1.0\"?><world/>");
    EXPECT_TRUE(empty.layers.empty());
}

// ---------------------------------------------------------------------------
// Against tmxrasterizer

namespace {

constexpr const char* kExamples = "/usr/share/doc/tiled/examples";

// Returns what the command wrote to standard output, or an empty string if it could not be
// started. The exit status is not passed on, so callers notice a failure by the missing result.
std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    // Lines longer than the buffer arrive in pieces and are joined again by the appending loop.
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

class TileMapDrawing : public HeadlessVideoTest {
protected:
    ScopedTempDir dir;
};

}  // namespace

// Each map is read by the game's reader first. If the log shows an unsupported feature other than
// objects, it counts as refused and no reference is made. Otherwise tmxrasterizer renders the same
// file to a picture, the map is drawn in a window of that size, and the two are compared pixel by
// pixel.
TEST_F(TileMapDrawing, EveryExampleMapOfTiledDrawsAsTmxrasterizerRendersItOrIsRefusedByName) {
    ASSERT_TRUE(OSExists(std::string(kExamples) + "/sewers.tmx")) << "tools/setup test installs Debian's tiled";
    // The examples refer to each other's pictures by relative paths: the
    // whole tree is copied, and gzipped maps unpacked.
    Shell("cp -r " + std::string(kExamples) + "/. " + dir.OS("") + " && cd " + dir.OS() +
          " && find . -name '*.tmx.gz' -exec gunzip {} \\;");
    // Taken after unpacking, so the maps that were gzipped are listed as well.
    const std::string list = Shell("cd " + dir.OS() + " && find . -name '*.tmx' | sort");
    int drawn = 0, refused = 0;
    size_t from = 0;
    while (from < list.size()) {
        const size_t end = list.find('\n', from);
        // Each path from find begins with "./", which is cut off: "./sewers.tmx" becomes
        // "sewers.tmx".
        const std::string relative = list.substr(from + 2, end - from - 2);
        from = end + 1;
        SCOPED_TRACE(relative);
        const std::string path = dir.OS(relative);
        const std::string folder = path.substr(0, path.rfind('/'));
        const std::string text = ReadBytes(path);

        LogCapture log;
        TMXRenderer map;
        std::wstring engineFolder;
        FromUTF8(engineFolder, folder.c_str());
        // The folder is turned into the engine's own path form and closed with a backslash, since
        // image names are appended to it directly. The relative path serves as the map's name in
        // log messages.
        ParseTmxMap(map, ToUTF8(NormalizedPath(engineFolder)) + "\\", text, relative);
        // Object groups are passed over: the reference leaves them out too.
        std::string hidden;
        for (size_t at = text.find("<objectgroup"); at != std::string::npos; at = text.find("<objectgroup", at + 1)) {
            // The name has to come before the tag's closing bracket; otherwise it belongs to a
            // later element and the group is skipped. A group named doors adds --hide-layer
            // 'doors'.
            const size_t name = text.find("name=\"", at);
            if (name == std::string::npos || name > text.find('>', at)) continue;
            hidden += " --hide-layer '" + text.substr(name + 6, text.find('"', name + 6) - name - 6) + "'";
        }
        // What is not supported is logged with the map's name; objects are
        // passed over and the map drawn, anything else refuses the map.
        bool refusedMap = false;
        std::istringstream lines(log.Text());
        for (std::string line; std::getline(lines, line);) {
            if (line.find("is not supported") == std::string::npos) continue;
            EXPECT_NE(line.find("(map " + relative + ")"), std::string::npos) << line;
            // Once set it stays set, so a map with both objects and an unsupported feature is
            // refused whichever line comes first.
            refusedMap = refusedMap || line.find("objects (object group") == std::string::npos;
        }
        if (refusedMap) {
            ++refused;
            continue;
        }
        // The offscreen platform lets the tool run without a display, and smoothing is off so that
        // its pixels can be compared directly. The result is written next to the map with .png
        // added to its name.
        Shell("cd " + folder + " && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir.OS() +
              " tmxrasterizer --no-smoothing" + hidden + " '" + path + "' '" + path + ".png' 2>&1");
        TPictureIO reference;
        ASSERT_TRUE(LoadPictureFile(reference, dir.Engine(relative + ".png"), 2));
        const int32_t w = reference.pixelWidth, h = reference.pixelHeight;

        // Each map in a window of its own size.
        HeadlessWindow screen(TPoint(w, h), TPoint(w, h), true);
        ASSERT_TRUE(screen.Open(L"tmx"));
        TRenderer& renderer = screen.renderer;
        TRendererCanvas canvas(renderer);
        SetSceneCanvas(&canvas);
        // A black background matters to the comparison: where a tile is partly transparent, the
        // colour left on black equals the premultiplied one in the reference.
        renderer.clearColour = {0, 0, 0};
        renderer.BeginScene(true, 0);
        TMatrix3 identity;
        identity.SetIdentity();
        DrawTmxLayers(map, identity);
        renderer.EndScene(false, false);
        // The pixels are read from the bound framebuffer, so the layer's target has to be bound
        // once the scene has ended.
        renderer.GetLayerTarget()->Bind();
        // The canvas lives only for this pass of the loop, so it is taken out before it goes away.
        SetSceneCanvas(nullptr);
        std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
        // What the device holds, its put-off write included.
        if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) device->RunDeferredWrite();
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

        int64_t off = 0;
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* row = reference.GetRow(y);
            for (int32_t x = 0; x < w; ++x) {
                uint8_t r, g, b, a = 255;
                // Returns the position of the next pixel, so the row pointer moves along with x.
                row = reference.GetPixelBytes(row, r, g, b, a);
                // OpenGL returns the bottom row first while the picture starts at the top: with a
                // height of 100, picture row 0 is compared with row 99 of the buffer.
                const uint8_t* d = &pixels[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
                // The reference is premultiplied as read; over black that is
                // what the layer shows.
                if (std::abs(d[0] - r) > 3 || std::abs(d[1] - g) > 3 || std::abs(d[2] - b) > 3) {
                    // Only the first three differences are written out, to keep a badly wrong map
                    // from flooding the output; all of them are still counted.
                    if (off < 3)
                        ADD_FAILURE() << "at (" << x << ", " << y << "): " << int(d[0]) << " " << int(d[1]) << " "
                                      << int(d[2]) << " against " << int(r) << " " << int(g) << " " << int(b);
                    ++off;
                }
            }
        }
        EXPECT_EQ(off, 0) << off << " of " << w * h << " pixels differ";
        reference.FreePixels();
        ++drawn;
    }
    // sewers.tmx, the automapping rules and the outdoor map are drawn; the
    // isometric, hexagonal, staggered and external-tileset maps refused.
    EXPECT_GE(drawn, 10);
    // Both lower bounds also guard the loop itself: with an empty list it would compare nothing
    // and the test would pass.
    EXPECT_GE(refused, 5);
}
