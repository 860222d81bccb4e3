/*
 * Reads a Tiled map from its XML text into a TMXRenderer and draws its layers. ParseTmxMap checks
 * the text, then walks the map's children in document order, adding a tileset or a layer for each
 * one it can use and logging what is not supported. The cell decoders all end in AppendCell, which
 * splits a global id into a signed tile id and flip bits. DrawTmxLayers prepares the tileset
 * pictures, then goes through layers, tilesets and cells, each tileset drawing the cells whose ids
 * fall in its range. ToShape hands on the layout without the pictures.
 */
#include "game/scene/TileMap.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <rapidxml/rapidxml.hpp>

#include "base/Hash.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/files/ProjectReader.h"
#include "data/model/CountedString.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/SceneCanvas.h"
#include "render/pictures/Picture.h"

namespace {

using TNode = rapidxml::xml_node<char>;

// rapidxml recurses once per level: deeper texts are refused before parsing.
constexpr int kMaxTmxDepth = 64;

void LogError(const wchar_t* format) {
    if (LogLevel >= 0) LogMessage(0, format);
}

std::string Attribute(const TNode* node, const char* name) {
    const rapidxml::xml_attribute<char>* a = node ? node->first_attribute(name) : nullptr;
    return a ? std::string(a->value(), a->value_size()) : std::string();
}

// A missing attribute or one without a leading number gives 0, and text after the number is
// ignored, so "12.5" reads as 12. Values outside 32 bits stop at the nearest limit instead of
// wrapping.
int32_t IntAttribute(const TNode* node, const char* name) {
    const std::string text = Attribute(node, name);
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : int32_t(value));
}

std::string Trim(const std::string& text) {
    const char* blanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The map being read, for what is logged about it.
thread_local const std::string* currentMap = nullptr;

void LogUnsupported(const std::string& feature) {
    if (LogLevel < 0) return;
    const std::string line = feature + " is not supported (map " +
                             (currentMap && !currentMap->empty() ? *currentMap : std::string("without a name")) + ")";
    LogMessageUTF8Arg(0, L"tmx: %s", line.c_str());
}

// Tiled keeps the flips in the top bits of a global id (the fourth is the
// hexagonal maps' rotation). The cell keeps the tile id, negated when the
// tile is flipped horizontally; the flips go to the layer's flip list.
constexpr uint32_t kFlagHorizontal = 0x80000000u, kFlagVertical = 0x40000000u, kFlagDiagonal = 0x20000000u,
                   kFlagsAll = 0xF0000000u;

// Value 0x80000005 is stored as cell -5 with the horizontal flip; 0x40000005 stays 5 and only the
// flip list knows it is flipped. With the top four bits cleared, the id can be negated without
// overflow.
void AppendCell(TTmxLayer& layer, uint32_t value) {
    const int32_t id = int32_t(value & ~kFlagsAll);
    layer.cells.push_back(value & kFlagHorizontal ? -id : id);
    const uint8_t flips =
        uint8_t((value & kFlagHorizontal ? kTmxFlipHorizontal : 0) | (value & kFlagVertical ? kTmxFlipVertical : 0) |
                (value & kFlagDiagonal ? kTmxFlipDiagonal : 0));
    // The list starts with the first flipped cell; the cells before it had none.
    if (flips || !layer.flips.empty()) {
        // If the fourth cell is the first flipped one, this fills three zeros and the push makes
        // the list four long. From then on the list grows with the cells and the resize changes
        // nothing. A layer without flips keeps an empty list.
        layer.flips.resize(layer.cells.size() - 1, 0);
        layer.flips.push_back(flips);
    }
}

// A tileset is added to the renderer only after all checks have passed; a refused one is logged,
// and cells that refer to its ids are then not drawn.
void ReadTileset(TMXRenderer& renderer, const TNode* tileset, const std::string& folder) {
    const TNode* image = tileset->first_node("image");
    if (!image) {
        LogError(L"tmx: tilesets need to be inlined");
        const std::string source = Attribute(tileset, "source");
        LogUnsupported(source.empty() ? std::string("a tileset of single images") : "the external tileset " + source);
        return;
    }
    auto set = std::make_unique<TTmxTileset>();
    set->name = Attribute(tileset, "name");
    set->firstGid = IntAttribute(tileset, "firstgid");
    set->tileWidth = IntAttribute(tileset, "tilewidth");
    set->tileHeight = IntAttribute(tileset, "tileheight");
    set->spacing = IntAttribute(tileset, "spacing");
    set->margin = IntAttribute(tileset, "margin");
    set->imageSource = Attribute(image, "source");
    // The colour counts only if the whole text is a hexadecimal number of at most 24 bits, with or
    // without a leading #: "#ff00ff" gives 0xFF00FF. Otherwise the field keeps its initial value.
    const std::string transparent = Attribute(image, "trans");
    if (!transparent.empty()) {
        char* end = nullptr;
        const long value = std::strtol(transparent.c_str() + (transparent[0] == '#' ? 1 : 0), &end, 16);
        if (end && *end == '\0' && value >= 0 && value <= 0xFFFFFF) set->transparent = int32_t(value);
    }
    if (tileset->first_node("tileoffset")) LogUnsupported("a tile offset in tileset " + set->name);
    set->imageWidth = IntAttribute(image, "width");
    set->imageHeight = IntAttribute(image, "height");
    // Sizes that would divide by zero or make no tile are refused.
    if (set->tileWidth <= 0 || set->tileHeight <= 0 || set->spacing < 0 || set->margin < 0 ||
        set->margin > kMaxTmxTileSide || set->imageWidth <= 0 || set->imageHeight <= 0 ||
        set->tileWidth > kMaxTmxTileSide || set->tileHeight > kMaxTmxTileSide) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"tmx: tileset %s has no tile or image size", set->name.c_str());
        return;
    }
    // The margin goes round the image's edge, the spacing between tiles.
    set->columns = int32_t(std::max<int64_t>(0, int64_t(set->imageWidth) - 2 * int64_t(set->margin) + set->spacing) /
                           (int64_t(set->tileWidth) + set->spacing));
    // Counted like the columns. The spacing is added once because no gap follows the last tile: an
    // image 100 high with margin 1, spacing 1 and tiles of 32 gives (100 - 2 + 1) / 33 = 3 rows.
    // The subtraction is done in 64 bits and stops at 0, so a margin larger than the image gives
    // no rows rather than a negative count.
    const int32_t rows =
        int32_t(std::max<int64_t>(0, int64_t(set->imageHeight) - 2 * int64_t(set->margin) + set->spacing) /
                (int64_t(set->tileHeight) + set->spacing));
    // Multiplied in 64 bits, and checked before the count sizes the tile list and is added to the
    // first id in 32 bits.
    const int64_t count = int64_t(set->columns) * rows;
    if (count > kMaxTmxCells || int64_t(set->firstGid) + count > INT32_MAX) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"tmx: tileset %s is too large", set->name.c_str());
        return;
    }
    // One past the last id: first id 1 with 12 tiles gives 13, so the set owns 1 to 12. A set with
    // no whole tile owns none.
    set->endGid = int32_t(count) + set->firstGid;
    // The folder is put in front as it is, so it must bring its own separator at the end.
    std::wstring path = UTF8ToWide((folder + set->imageSource).c_str());
    NormalizePath(path);
    set->picture->SetPath(TCountedString::FromCString(ToUTF8(path).c_str()));
    // Marks the local ids that have a tile element of their own; ids outside the set are ignored.
    set->tiles.assign(size_t(count), false);
    for (const TNode* tile = tileset->first_node("tile"); tile; tile = tile->next_sibling("tile")) {
        const int32_t id = IntAttribute(tile, "id");
        if (id >= 0 && id < count) set->tiles[size_t(id)] = true;
    }
    renderer.tilesets.push_back(std::move(set));
}

// The text alone decides how many cells are stored; the cell count passed in only reserves room.
// Digits gather in an unsigned value because flipped ids need the top bit: 2147483653 is
// 0x80000005.
void ReadCsv(TTmxLayer& layer, const std::string& text, size_t cells) {
    layer.cells.reserve(cells);
    uint32_t value = 0;
    for (char c : text) {
        // A line break does not end a number; only a comma does.
        if (c == '\r' || c == '\n') continue;
        if (c == ',') {
            AppendCell(layer, value);
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value = value * 10u + uint32_t(c - '0');
        }
        // Tiled writes nothing else; any other character is passed over.
    }
    // No comma follows the last number, so it is stored here.
    AppendCell(layer, value);
}

// Inflates a zlib or a gzip stream (told apart by its header) into bytes;
// false when it is neither or breaks off before filling them. A stream that
// holds more than fits keeps what fits.
bool Inflate(const std::string& packed, std::vector<unsigned char>& bytes, size_t& length) {
    z_stream stream{};
    // 15 is zlib's largest window; adding 32 makes it detect the zlib or gzip header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = bytes.data();
    stream.avail_out = uInt(bytes.size());
    const int result = inflate(&stream, Z_FINISH);
    length = bytes.size() - stream.avail_out;
    inflateEnd(&stream);
    // A full buffer counts as success even when the stream has more to give. Z_BUF_ERROR also
    // comes from input that breaks off, and there the length falls short of the buffer, which
    // makes it a failure.
    return result == Z_STREAM_END || (result == Z_BUF_ERROR && length == bytes.size()) ||
           (result == Z_OK && length == bytes.size());
}

// Each cell is four bytes, lowest first: 05 00 00 80 is 0x80000005, stored as -5. When the data
// cannot be unpacked, the function returns before adding cells, and drawing skips a layer that has
// none.
void ReadBase64(TTmxLayer& layer, const std::string& text, size_t cells, const std::string& compression) {
    const std::string packed = Base64Decode(text);
    std::vector<unsigned char> bytes(cells * 4);
    size_t length = 0;
    if (compression.empty()) {
        length = std::min(bytes.size(), packed.size());
        std::memcpy(bytes.data(), packed.data(), length);
    } else if (compression == "zlib" || compression == "gzip") {
        if (!Inflate(packed, bytes, length)) {
            LogError(L"decompressing code failed");
            return;
        }
    } else {
        LogUnsupported("layer data compressed with " + compression);
        return;
    }
    layer.cells.reserve(cells);
    for (size_t i = 0; i < cells; ++i) {
        // A cell needs all four of its bytes; the rest become 0, the empty cell. With 10 bytes,
        // cells 0 and 1 are read, and cell 2 would need byte 11, so it is 0.
        const uint32_t v = i * 4 + 3 < length
                               ? uint32_t(bytes[i * 4]) | (uint32_t(bytes[i * 4 + 1]) << 8) |
                                     (uint32_t(bytes[i * 4 + 2]) << 16) | (uint32_t(bytes[i * 4 + 3]) << 24)
                               : 0u;
        AppendCell(layer, v);
    }
}

void ReadLayer(TMXRenderer& renderer, const TNode* node) {
    const TNode* data = node->first_node("data");
    if (!data) {
        LogError(L"tmx: data in layer is missing");
        return;
    }
    auto layer = std::make_unique<TTmxLayer>();
    layer->name = Attribute(node, "name");
    layer->width = IntAttribute(node, "width");
    layer->height = IntAttribute(node, "height");
    if (node->first_attribute("opacity"))
        layer->opacity = std::clamp(std::strtof(Attribute(node, "opacity").c_str(), nullptr), 0.0f, 1.0f);
    // A layer is visible unless the attribute is exactly "0"; a missing one leaves it visible.
    layer->visible = Attribute(node, "visible") != "0";
    layer->offsetX = IntAttribute(node, "offsetx");
    layer->offsetY = IntAttribute(node, "offsety");
    // This must come before the cells are read, because width times height sizes the buffers. The
    // product is taken in 64 bits so that it cannot overflow before it is compared.
    if (layer->width <= 0 || layer->height <= 0 || layer->width > kMaxTmxLayerSide ||
        layer->height > kMaxTmxLayerSide || int64_t(layer->width) * layer->height > kMaxTmxCells) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"tmx: layer %s has no size or is too large", layer->name.c_str());
        return;
    }
    if (const TNode* properties = node->first_node("properties"))
        for (const TNode* p = properties->first_node("property"); p; p = p->next_sibling("property"))
            if (Attribute(p, "name") == "parallax")
                layer->parallax = std::strtof(Attribute(p, "value").c_str(), nullptr);
    const size_t cells = size_t(layer->width) * size_t(layer->height);
    const std::string encoding = Attribute(data, "encoding");
    const std::string text = Trim(std::string(data->value(), data->value_size()));
    if (encoding == "csv")
        ReadCsv(*layer, text, cells);
    else if (encoding == "base64")
        ReadBase64(*layer, text, cells, Attribute(data, "compression"));
    else
        LogUnsupported("layer data as XML elements (layer " + layer->name + ")");
    // The layer is kept even when its cells could not be read, so it still appears in the shape
    // with its size.
    renderer.layers.push_back(std::move(layer));
}

}  // namespace

TTmxTileset::TTmxTileset() : picture(std::make_unique<TPictureIO>()) {}
// The texture is released explicitly before the picture itself is destroyed.
TTmxTileset::~TTmxTileset() {
    if (picture) picture->ReleaseTexture();
}

// Replaces whatever the shape held. Cells keep their sign, so a reader must take the absolute
// value before comparing with a tileset's id range, as the drawing does.
void TMXRenderer::ToShape(TTileMapShape& shape) const {
    shape.layers.clear();
    shape.tilesets.clear();
    for (const auto& layer : layers) shape.layers.push_back({layer->width, layer->height, layer->cells});
    for (const auto& set : tilesets)
        shape.tilesets.push_back({set->firstGid, set->endGid, set->tileWidth, set->tileHeight, set->tiles});
}

// Adds to the renderer without clearing it, so a map is meant to go into a fresh one. Failures are
// only logged, or silent when there is no map element; those found before the child loop leave the
// tilesets and layers untouched.
void ParseTmxMap(TMXRenderer& renderer, const std::string& folder, const std::string& content,
                 const std::string& mapName) {
    currentMap = &mapName;
    // Clears the name on each way out, since the pointer refers to the caller's string and must
    // not outlive this call.
    struct TForget {
        ~TForget() { currentMap = nullptr; }
    } forget;
    // rapidxml parses in place: it writes into this copy, and the nodes point into it. The copy
    // must therefore be writable and outlive the document.
    std::vector<char> text(content.begin(), content.end());
    if (text.size() >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
        (unsigned char)text[2] == 0xBF)
        text.erase(text.begin(), text.begin() + 3);
    // Tiled wrote a document type line naming its DTD in older maps. The
    // depth check refuses document types (internal subsets follow rules of
    // their own); a plain one carries nothing the map needs and goes.
    static const char kDocType[] = "<!DOCTYPE";
    auto docType = std::search(text.begin(), text.end(), kDocType, kDocType + sizeof kDocType - 1);
    if (docType != text.end()) {
        const auto close = std::find(docType, text.end(), '>');
        // Overwriting with blanks keeps the text's length. A declaration with a [ before its first
        // > has an internal subset and is left for the depth check.
        if (close != text.end() && std::find(docType, close, '[') == close) std::fill(docType, close + 1, ' ');
    }
    if (!CheckXMLDepth(text.data(), text.size(), kMaxTmxDepth)) {
        LogError(L"tmx: the map nests too deeply");
        return;
    }
    // rapidxml needs a terminating zero. It is added after the depth check, which is given the
    // text's length without it.
    text.push_back('\0');
    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_default>(text.data());
    } catch (const rapidxml::parse_error& error) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"tmx: %s", error.what());
        return;
    }
    const TNode* map = document.first_node("map");
    if (!map) return;
    // Other orientations place tiles on other grids, and infinite maps keep
    // their cells in chunks: such a map is not drawn at all rather than
    // drawn wrong.
    const std::string orientation = Attribute(map, "orientation");
    if (!orientation.empty() && orientation != "orthogonal") {
        LogUnsupported("the " + orientation + " orientation");
        return;
    }
    if (Attribute(map, "infinite") == "1") {
        LogUnsupported("an infinite map");
        return;
    }
    // A missing or negative size becomes 0, which makes the drawing use each tileset's own tile
    // size as the grid.
    renderer.tileWidth = std::clamp(IntAttribute(map, "tilewidth"), 0, kMaxTmxTileSide);
    renderer.tileHeight = std::clamp(IntAttribute(map, "tileheight"), 0, kMaxTmxTileSide);
    // Document order is kept because the layers are later drawn in the order they were added,
    // later ones over earlier ones. Elements not named here are passed over without a log line.
    for (const TNode* node = map->first_node(); node; node = node->next_sibling()) {
        if (node->type() != rapidxml::node_element) continue;
        const std::string name(node->name(), node->name_size());
        if (name == "tileset")
            ReadTileset(renderer, node, folder);
        else if (name == "layer")
            ReadLayer(renderer, node);
        else if (name == "imagelayer" || name == "group")
            LogUnsupported(name == "group" ? "a group layer" : "an image layer");
        else if (name == "objectgroup" && node->first_node("object"))
            LogUnsupported("objects (object group " + Attribute(node, "name") + ")");
    }
}

void DrawTmxLayers(TMXRenderer& renderer, const TMatrix3& transform) {
    // Without a current scene canvas nothing is drawn.
    if (TSceneCanvas* canvas = GetSceneCanvas()) DrawTmxLayers(*canvas, renderer, transform);
}

namespace {

// Reads a tileset image whose transparent colour must go: the pixels are
// read, every pixel of that colour made transparent, and the texture made.
void PrepareKeyed(TTmxTileset& set) {
    // Set before loading, so a file that fails is not read and searched again at every draw.
    set.keyed = true;
    TPictureIO& picture = *set.picture;
    if (!LoadPictureFile(picture, picture.GetPath().PathToWide(), 2) || !picture.GetPixels()) return;
    // The colour is split by its bytes: 0xFF00FF gives red 255, green 0, blue 255.
    const uint8_t kr = uint8_t(set.transparent >> 16), kg = uint8_t(set.transparent >> 8),
                  kb = uint8_t(set.transparent);
    for (int32_t y = 0; y < picture.pixelHeight; ++y) {
        uint8_t* at = picture.GetRow(y);
        for (int32_t x = 0; x < picture.pixelWidth; ++x) {
            // GetPixelBytes returns the position of the next pixel, so this one's address is kept
            // for SetPixel.
            uint8_t* pixel = at;
            uint8_t r, g, b, a;
            at = const_cast<uint8_t*>(picture.GetPixelBytes(at, r, g, b, a));
            // Only an exact match on a fully opaque pixel is cleared; near shades and partly
            // transparent pixels stay.
            if (a == 255 && r == kr && g == kg && b == kb) picture.SetPixel(pixel, 0, 0, 0, 0);
        }
    }
    // Made last, so that the texture is built from the changed pixels.
    picture.CreateTexture(false);
}

// Where a flipped tile's corners go: Tiled swaps the axes first (diagonal
// flip), then mirrors across and then up and down, inside the tile's cell.
TMatrix3 FlipTransform(uint8_t flips, float width, float height, float x, float y, const TMatrix3& transform) {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
    float w = width, h = height;
    if (flips & kTmxFlipDiagonal) {
        a = 0, b = 1, c = 1, d = 0;
        std::swap(w, h);
    }
    if (flips & kTmxFlipHorizontal) a = -a, c = -c, e = w - e;
    if (flips & kTmxFlipVertical) b = -b, d = -d, f = h - f;
    TMatrix3 local;
    local.SetIdentity();
    // The tile's position is part of this matrix, which is why the caller draws such a tile into a
    // rectangle at 0, 0.
    local.m[0] = a, local.m[3] = c, local.m[6] = e + x;
    local.m[1] = b, local.m[4] = d, local.m[7] = f + y;
    TMatrix3 combined;
    local.Multiply(combined, transform);
    return combined;
}

}  // namespace

void DrawTmxLayers(TSceneCanvas& target, TMXRenderer& renderer, const TMatrix3& transform) {
    TSceneCanvas* canvas = &target;
    for (const auto& set : renderer.tilesets) {
        // A set with a transparent colour must have its pixels changed before a texture exists, so
        // it goes through PrepareKeyed once.
        if (set->transparent >= 0 && !set->keyed && !set->picture->GetSpriteHandle())
            PrepareKeyed(*set);
        else
            set->picture->Prepare(0);
    }
    const TFloatColour white;
    for (const auto& layer : renderer.layers) {
        // Skipped before BeginLineBatch, so each batch begun is also ended.
        if (layer->cells.empty() || !layer->visible || layer->opacity <= 0.0f) continue;
        canvas->BeginLineBatch();
        // Each tileset passes over the whole layer, so tiles of one picture are drawn together.
        // Where tiles of two sets overlap in a layer, the later set is on top, whatever the cell
        // order.
        for (const auto& set : renderer.tilesets) {
            TSpriteHandle* sprite = set->picture->GetSpriteHandle().get();
            if (!sprite || set->columns <= 0) continue;
            const float tw = float(set->tileWidth), th = float(set->tileHeight);
            // Tiles sit on the map's grid, their bottom edge on their cell's.
            const float gridW = renderer.tileWidth > 0 ? float(renderer.tileWidth) : tw;
            const float gridH = renderer.tileHeight > 0 ? float(renderer.tileHeight) : th;
            for (size_t i = 0; i < layer->cells.size(); ++i) {
                const int32_t c = layer->cells[i];
                const int64_t m = c < 0 ? -int64_t(c) : int64_t(c);
                // The range leaves out its end. Where ids start at 1, cell 0 falls in no set and
                // draws nothing.
                if (m < set->firstGid || m >= set->endGid) continue;
                const int64_t index = m - set->firstGid;
                // With margin 1, spacing 1, tiles of 32 and 3 columns, index 4 is column 1, row 1,
                // and its source starts at 1 + 1 * 33 = 34 both ways.
                const TFloatRect source{float(set->margin + (index % set->columns) * (set->tileWidth + set->spacing)),
                                        float(set->margin + (index / set->columns) * (set->tileHeight + set->spacing)),
                                        tw, th};
                const float x = gridW * float(i % size_t(layer->width)) + float(layer->offsetX);
                // The row is counted one further to reach the cell's bottom edge, then the tile's
                // height is taken off. A tile 48 high on a grid of 32 gets y = 32 - 48 = -16 in
                // row 0, so it stands out above its cell.
                const float y = gridH * float(i / size_t(layer->width) + 1) - th + float(layer->offsetY);
                const uint8_t flips = i < layer->flips.size() ? layer->flips[i] : 0;
                // A horizontal flip alone uses the sprite's own mirror flag, set by the negative
                // cell. The other flips need a matrix, which already contains the horizontal one,
                // so the flag is false there to avoid mirroring twice.
                if (flips & (kTmxFlipVertical | kTmxFlipDiagonal)) {
                    canvas->DrawSprite(sprite, FlipTransform(flips, tw, th, x, y, transform), source,
                                       TFloatRect{0, 0, tw, th}, layer->opacity, false, &white, nullptr, 0);
                } else {
                    canvas->DrawSprite(sprite, transform, source, TFloatRect{x, y, tw, th}, layer->opacity, c < 0,
                                       &white, nullptr, 0);
                }
            }
        }
        canvas->EndLineBatch();
    }
}
