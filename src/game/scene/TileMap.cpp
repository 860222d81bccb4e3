#include "game/scene/TileMap.h"

#include <zlib.h>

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

// Tiled's horizontal flip flag: the cell keeps the tile id, negated.
int32_t CellOf(uint32_t value) {
    if (value & 0x80000000u) return -int32_t(value & 0x7FFFFFFFu);
    return int32_t(value);
}

void ReadTileset(TMXRenderer& renderer, const TNode* tileset, const std::string& folder) {
    const TNode* image = tileset->first_node("image");
    if (!image) {
        LogError(L"tmx: tilesets need to be inlined");
        return;
    }
    auto set = std::make_unique<TTmxTileset>();
    set->name = Attribute(tileset, "name");
    set->firstGid = IntAttribute(tileset, "firstgid");
    set->tileWidth = IntAttribute(tileset, "tilewidth");
    set->tileHeight = IntAttribute(tileset, "tileheight");
    set->spacing = IntAttribute(tileset, "spacing");
    set->imageSource = Attribute(image, "source");
    set->imageWidth = IntAttribute(image, "width");
    set->imageHeight = IntAttribute(image, "height");
    // Sizes that would divide by zero or make no tile are refused.
    if (set->tileWidth <= 0 || set->tileHeight <= 0 || set->spacing < 0 || set->imageWidth <= 0 ||
        set->imageHeight <= 0 || set->tileWidth > kMaxTmxTileSide || set->tileHeight > kMaxTmxTileSide) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"tmx: tileset %s has no tile or image size", set->name.c_str());
        return;
    }
    set->columns = int32_t((int64_t(set->imageWidth) + set->spacing) / (int64_t(set->tileWidth) + set->spacing));
    const int32_t rows =
        int32_t((int64_t(set->imageHeight) + set->spacing) / (int64_t(set->tileHeight) + set->spacing));
    const int64_t count = int64_t(set->columns) * rows;
    if (count > kMaxTmxCells || int64_t(set->firstGid) + count > INT32_MAX) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"tmx: tileset %s is too large", set->name.c_str());
        return;
    }
    set->endGid = int32_t(count) + set->firstGid;
    std::wstring path = UTF8ToWide((folder + set->imageSource).c_str());
    NormalizePath(path);
    set->picture->SetPath(TCountedString::FromCString(ToUTF8(path).c_str()));
    set->tiles.assign(size_t(count), false);
    for (const TNode* tile = tileset->first_node("tile"); tile; tile = tile->next_sibling("tile")) {
        const int32_t id = IntAttribute(tile, "id");
        if (id >= 0 && id < count) set->tiles[size_t(id)] = true;
    }
    renderer.tilesets.push_back(std::move(set));
}

void ReadCsv(TTmxLayer& layer, const std::string& text, size_t cells) {
    layer.cells.reserve(cells);
    uint32_t value = 0;
    for (char c : text) {
        if (c == '\r' || c == '\n') continue;
        if (c == ',') {
            layer.cells.push_back(CellOf(value));
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value = value * 10u + uint32_t(c - '0');
        }
        // Tiled writes nothing else; any other character is passed over.
    }
    layer.cells.push_back(CellOf(value));
}

void ReadBase64(TTmxLayer& layer, const std::string& text, size_t cells) {
    const std::string packed = Base64Decode(text);
    std::vector<unsigned char> bytes(cells * 4);
    uLongf length = uLongf(bytes.size());
    const int result =
        uncompress(bytes.data(), &length, reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size()));
    // A stream that fills more than the layer (Z_BUF_ERROR) keeps the cells
    // that fit; anything else is not a stream of this layer.
    if (result != Z_OK && !(result == Z_BUF_ERROR && length == bytes.size())) {
        LogError(L"decompressing code failed");
        return;
    }
    layer.cells.assign(cells, 0);
    for (size_t i = 0; i < cells && i * 4 + 3 < length; ++i) {
        const uint32_t v = uint32_t(bytes[i * 4]) | (uint32_t(bytes[i * 4 + 1]) << 8) |
                           (uint32_t(bytes[i * 4 + 2]) << 16) | (uint32_t(bytes[i * 4 + 3]) << 24);
        layer.cells[i] = CellOf(v);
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
        ReadBase64(*layer, text, cells);
    renderer.layers.push_back(std::move(layer));
}

}  // namespace

TTmxTileset::TTmxTileset() : picture(std::make_unique<TPictureIO>()) {}
TTmxTileset::~TTmxTileset() {
    if (picture) picture->ReleaseTexture();
}

void TMXRenderer::ToShape(TTileMapShape& shape) const {
    shape.layers.clear();
    shape.tilesets.clear();
    for (const auto& layer : layers) shape.layers.push_back({layer->width, layer->height, layer->cells});
    for (const auto& set : tilesets)
        shape.tilesets.push_back({set->firstGid, set->endGid, set->tileWidth, set->tileHeight, set->tiles});
}

void ParseTmxMap(TMXRenderer& renderer, const std::string& folder, const std::string& content) {
    std::vector<char> text(content.begin(), content.end());
    if (text.size() >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
        (unsigned char)text[2] == 0xBF)
        text.erase(text.begin(), text.begin() + 3);
    if (!CheckXMLDepth(text.data(), text.size(), kMaxTmxDepth)) {
        LogError(L"tmx: the map nests too deeply");
        return;
    }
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
    for (const TNode* node = map->first_node(); node; node = node->next_sibling()) {
        if (node->type() != rapidxml::node_element) continue;
        const std::string name(node->name(), node->name_size());
        if (name == "tileset")
            ReadTileset(renderer, node, folder);
        else if (name == "layer")
            ReadLayer(renderer, node);
    }
}

void DrawTmxLayers(TMXRenderer& renderer, const TMatrix3& transform) {
    if (TSceneCanvas* canvas = GetSceneCanvas()) DrawTmxLayers(*canvas, renderer, transform);
}

void DrawTmxLayers(TSceneCanvas& target, TMXRenderer& renderer, const TMatrix3& transform) {
    TSceneCanvas* canvas = &target;
    for (const auto& set : renderer.tilesets) set->picture->Prepare(0);
    const TFloatColour white;
    for (const auto& layer : renderer.layers) {
        if (layer->cells.empty()) continue;
        canvas->BeginLineBatch();
        for (const auto& set : renderer.tilesets) {
            TSpriteHandle* sprite = set->picture->GetSpriteHandle().get();
            if (!sprite || set->columns <= 0) continue;
            const float tw = float(set->tileWidth), th = float(set->tileHeight);
            for (size_t i = 0; i < layer->cells.size(); ++i) {
                const int32_t c = layer->cells[i];
                const int64_t m = c < 0 ? -int64_t(c) : int64_t(c);
                if (m < set->firstGid || m >= set->endGid) continue;
                const int64_t index = m - set->firstGid;
                const TFloatRect source{float((index % set->columns) * (set->tileWidth + set->spacing)),
                                        float((index / set->columns) * (set->tileHeight + set->spacing)), tw, th};
                const TFloatRect destination{tw * float(i % size_t(layer->width)), th * float(i / size_t(layer->width)),
                                             tw, th};
                canvas->DrawSprite(sprite, transform, source, destination, 1.0f, c < 0, &white, nullptr, 0);
            }
        }
        canvas->EndLineBatch();
    }
}
