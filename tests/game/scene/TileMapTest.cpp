// TMX tile maps: what the reader accepts and refuses, the tile rectangles the
// drawing sends, and a map from Tiled's own examples drawn on an offscreen
// OpenGL window against Tiled's tmxrasterizer.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>
#include <zlib.h>

#include <cstdio>

#include "GameFolderSandbox.h"
#include "OpenWatch.h"
#include "base/FileTestSupport.h"
#include "base/Hash.h"
#include "game/control/GameWindow.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/RendererCanvas.h"
#include "game/scene/SceneTestSupport.h"
#include "game/scene/TileMap.h"
#include "render/Renderer.h"
#include "render/pictures/Picture.h"

using namespace scenetest;

namespace {

std::string Map(const std::string& body) { return "<?xml version=\"1.0\"?>\n<map>" + body + "</map>"; }

const std::string kTileset = "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
                             "<image source=\"tiles.png\" width=\"96\" height=\"64\"/><tile id=\"4\"/></tileset>";

std::string Base64Zlib(const std::vector<uint32_t>& cells) {
    std::string raw;
    for (uint32_t v : cells)
        for (int shift = 0; shift < 32; shift += 8) raw += char((v >> shift) & 0xFF);
    std::vector<unsigned char> packed(compressBound(uLong(raw.size())));
    uLongf length = uLongf(packed.size());
    compress(packed.data(), &length, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    return Base64Encode(packed.data(), int32_t(length));
}

// Every tile sent to the canvas, with its source and destination.
class TileCanvas : public TRecordingCanvas {
public:
    struct Tile {
        TSpriteHandle* sprite;
        TFloatRect source, destination;
        bool mirrored;
    };
    std::vector<Tile> tiles;
    void DrawSprite(TSpriteHandle* sprite, const TMatrix3& transform, const TFloatRect& source,
                    const TFloatRect& destination, float alpha, bool mirrored, const TFloatColour* colour,
                    TShader* program, uint32_t flags) override {
        tiles.push_back({sprite, source, destination, mirrored});
        TRecordingCanvas::DrawSprite(sprite, transform, source, destination, alpha, mirrored, colour, program, flags);
    }
};

// Draws the map's layers untransformed onto the canvas.
void DrawOn(TileCanvas& canvas, TMXRenderer& map) {
    SetSceneCanvas(&canvas);
    TMatrix3 identity;
    identity.SetIdentity();
    DrawTmxLayers(map, identity);
    SetSceneCanvas(nullptr);
}

// Gives every tileset picture a texture handle of its own, so that drawing
// needs no renderer.
void GiveHandles(TMXRenderer& map) {
    for (auto& set : map.tilesets) set->picture->spriteHandle = std::make_shared<TSpriteHandle>();
}

}  // namespace

TEST(TileMap, TilesetSizesAndCsvCells) {
    TMXRenderer map;
    ParseTmxMap(map, "maps\\",
                Map(kTileset +
                    "<layer name=\"ground\" width=\"3\" height=\"2\"><properties><property name=\"parallax\" "
                    "value=\"0.5\"/></properties><data encoding=\"csv\">\n1,0,2,\r\n3,3,3\n</data></layer>"));
    ASSERT_EQ(map.tilesets.size(), 1u);
    const TTmxTileset& set = *map.tilesets[0];
    EXPECT_EQ(set.columns, 3);
    EXPECT_EQ(set.firstGid, 1);
    EXPECT_EQ(set.endGid, 7);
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
    EXPECT_EQ(map.layers[0]->cells, std::vector<int32_t>({11, 0, -1, 3, 99, 7}));
    EXPECT_EQ(map.layers[1]->cells, std::vector<int32_t>({-2, 1}));
    GiveHandles(map);
    TileCanvas canvas;
    DrawOn(canvas, map);
    // Layer 1: the first tileset's tiles (cells 2 and 3) before the second's
    // (cells 0 and 5); 0 and the out-of-range 99 draw nothing.
    ASSERT_EQ(canvas.tiles.size(), 6u);
    TSpriteHandle* first = map.tilesets[0]->picture->GetSpriteHandle().get();
    EXPECT_EQ(canvas.tiles[0].sprite, first);
    EXPECT_TRUE(canvas.tiles[0].mirrored);
    EXPECT_FLOAT_EQ(canvas.tiles[0].destination.x, 64);
    EXPECT_FLOAT_EQ(canvas.tiles[0].source.x, 0);
    EXPECT_FALSE(canvas.tiles[1].mirrored);
    EXPECT_FLOAT_EQ(canvas.tiles[1].destination.x, 0);
    EXPECT_FLOAT_EQ(canvas.tiles[1].destination.y, 32);
    EXPECT_FLOAT_EQ(canvas.tiles[1].source.x, 64);
    // Tile 11 is the fifth of the spaced set: source (34, 34).
    EXPECT_NE(canvas.tiles[2].sprite, first);
    EXPECT_FLOAT_EQ(canvas.tiles[2].source.x, 34);
    EXPECT_FLOAT_EQ(canvas.tiles[2].source.y, 34);
    EXPECT_FLOAT_EQ(canvas.tiles[2].source.width, 32);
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
    ASSERT_EQ(symlink(sandbox.Outside("secret.png").c_str(), sandbox.Game("maps/out.png").c_str()), 0);
    TOpenWatch watch;
    for (const char* source : {"../../outside/secret.png", "../out-secret.png", "out.png"}) {
        SCOPED_TRACE(source);
        TMXRenderer map;
        ParseTmxMap(map, "maps\\",
                    Map(std::string("<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
                                    "<image source=\"") +
                        source + "\" width=\"64\" height=\"32\"/></tileset>" +
                        "<layer width=\"1\" height=\"1\"><data encoding=\"csv\">1</data></layer>"));
        ASSERT_EQ(map.tilesets.size(), 1u);
        TileCanvas canvas;
        DrawOn(canvas, map);
        EXPECT_TRUE(canvas.tiles.empty());
        EXPECT_TRUE(map.tilesets[0]->picture->failed);
    }
    EXPECT_FALSE(watch.Opened(sandbox.Outside("secret.png"))) << watch.Text();
    (void)outside;
}

TEST(TileMap, CollisionShapeComesFromTheListedTiles) {
    TMXRenderer map;
    ParseTmxMap(map, "",
                Map(kTileset + "<layer width=\"3\" height=\"2\"><data encoding=\"csv\">5,5,0,1,5,5</data></layer>"));
    TTileMapShape shape;
    map.ToShape(shape);
    const std::vector<TRect> boxes = TileCollisionBoxes(shape);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], TRect(0, 0, 64, 32));
    EXPECT_EQ(boxes[1], TRect(32, 32, 64, 32));
}

TEST(TileMap, BadMapsAreRefusedWithTheirMessages) {
    struct Case {
        std::string text;
        std::string message;
        size_t tilesets, layers;
    } cases[] = {
        {Map("<tileset firstgid=\"1\" source=\"external.tsx\"/>" + kTileset), "tmx: tilesets need to be inlined", 1, 0},
        {Map("<layer width=\"2\" height=\"2\"/><layer width=\"1\" height=\"1\"><data encoding=\"csv\">1</data>"
             "</layer>"),
         "tmx: data in layer is missing", 0, 1},
        {Map("<layer width=\"2\" height=\"1\"><data encoding=\"base64\">" + Base64Encode("not zlib", 8) +
             "</data></layer>"),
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

std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

class TileMapDrawing : public ::testing::Test {
protected:
    ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    ScopedTempDir dir;
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

}  // namespace

TEST_F(TileMapDrawing, AnExampleMapOfTiledDrawsAsTmxrasterizerRendersIt) {
    // Tiled's example map, its Objects layer hidden (object groups are not
    // tile layers); its Fringe layer holds mirrored tiles.
    const std::string example = std::string(kExamples) + "/orthogonal-outside.tmx.gz";
    ASSERT_TRUE(OSExists(example)) << "tools/setup test installs Debian's tiled";
    Shell("zcat " + example + " > " + dir.OS("map.tmx") + " && cp " + kExamples + "/buch-outdoor.png " + dir.OS(""));
    Shell("cd " + dir.OS() + " && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + dir.OS() +
          " tmxrasterizer --no-smoothing --hide-layer Objects map.tmx reference.png 2>&1");
    TPictureIO reference;
    ASSERT_TRUE(LoadPictureFile(reference, dir.Engine("reference.png"), 2));
    constexpr int32_t kW = 720, kH = 496;
    ASSERT_EQ(reference.pixelWidth, kW);
    ASSERT_EQ(reference.pixelHeight, kH);

    TGameWindow window;
    TRenderer renderer(true, 0, false, false, false, TPoint(kW, kH));
    TGameWindowRequest request;
    request.title = L"tmx";
    request.width = kW;
    request.height = kH;
    request.initGraphics = [&](TGraphicsSubSystem*, int32_t width, int32_t height) {
        TPoint surface(width, height), render(kW, kH);
        TRect viewport;
        return renderer.InitGraphics(&surface, &render, &viewport);
    };
    ASSERT_TRUE(window.Create(EGraphicsDevice::kGL, request));

    TMXRenderer map;
    ParseTmxMap(map, dir.EngineText("") + "\\", ReadBytes(dir.OS("map.tmx")));
    ASSERT_EQ(map.layers.size(), 2u);
    TRendererCanvas canvas(renderer);
    SetSceneCanvas(&canvas);
    renderer.clearColour = {0, 0, 0};
    renderer.BeginScene(true, 0);
    TMatrix3 identity;
    identity.SetIdentity();
    DrawTmxLayers(map, identity);
    renderer.EndScene(false, false);
    renderer.GetLayerTarget()->Bind();
    SetSceneCanvas(nullptr);
    std::vector<uint8_t> drawn(size_t(kW) * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());

    int64_t off = 0;
    for (int32_t y = 0; y < kH; ++y) {
        const uint8_t* row = reference.GetRow(y);
        for (int32_t x = 0; x < kW; ++x) {
            uint8_t r, g, b, a = 255;
            row = reference.GetPixelBytes(row, r, g, b, a);
            const uint8_t* d = &drawn[(size_t(kH - 1 - y) * kW + size_t(x)) * 4];
            // The reference is premultiplied as read; over black that is what
            // the layer shows.
            if (std::abs(d[0] - r) > 12 || std::abs(d[1] - g) > 12 || std::abs(d[2] - b) > 12) ++off;
        }
    }
    EXPECT_LE(off, int64_t(kW) * kH / 200) << off << " pixels differ";
    reference.FreePixels();
}
