// Pictures that scripts load from files or bytes and draw themselves, with
// scale and rotation about a centre and an optional script program.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Path.h"
#include "base/Utf8.h"
#include "lua/LuaGraphicsFunctions.h"
#include "render/Renderer.h"
#include "render/pictures/JpegDecoder.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PictureFormat.h"

namespace {

// The contents of a sprite userdata. Lua frees just the memory of this struct, so the picture it
// owns has to be deleted by SpriteGc. A centre coordinate of -1 means unset, and shaderSet counts
// from 1, with 0 for no program.
struct TScriptSprite {
    TPictureIO* picture;
    float scaleX;
    float scaleY;
    float rotation;
    int32_t centreX;
    int32_t centreY;
    int32_t shaderSet;
};

// Leaves the new userdata on top of the stack. The returned pointer stays valid as long as Lua can
// reach that userdata, so callers keep it on the stack while they fill it.
TScriptSprite* PushSprite(lua_State* L) {
    auto* sprite = static_cast<TScriptSprite*>(lua_newuserdatauv(L, sizeof(TScriptSprite), 0));
    *sprite = TScriptSprite{nullptr, 1, 1, 0, -1, -1, 0};
    // The fields are set before the metatable is attached, so __gc finds a null picture, not an
    // undefined pointer, if the allocation below does not complete.
    luaL_setmetatable(L, kScriptSpriteType);
    sprite->picture = new TPictureIO();
    return sprite;
}

// Does not return for a value of another type: luaL_argcheck raises the error.
TScriptSprite* CheckSprite(lua_State* L, int index) {
    void* data = luaL_testudata(L, index, kScriptSpriteType);
    luaL_argcheck(L, data != nullptr, index, "invalid object");
    return static_cast<TScriptSprite*>(data);
}

// Premultiplied red-first pixels, as the textures of files are made.
void UploadPixels(TPictureIO& picture, std::vector<uint8_t>& rgba, int32_t width, int32_t height) {
    // The bound skips an incomplete pixel at the end. The caller's buffer is changed in place.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const uint32_t a = rgba[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value: colour 100 at alpha 127 gives 12827 / 255 = 50,
        // where plain division of 12700 would give 49.
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = uint8_t((rgba[i + c] * a + 127) / 255);
    }
    picture.LoadFromPixels(rgba.data(), width, height, 4);
}

// Decodes with a picture format's memory reader into RGBA bytes.
bool DecodeWith(TPictureFormat& codec, const uint8_t* bytes, size_t size, std::vector<uint8_t>& rgba, int32_t& width,
                int32_t& height) {
    // The reader reports the size here, which the target picture needs before its pixels are
    // allocated. A failed open returns without Close.
    if (!codec.OpenMemory(bytes, size, width, height)) return false;
    TPictureIO decoded;
    decoded.SetSize(uint32_t(width), uint32_t(height));
    // Decoding is skipped when the allocation fails; Close runs in both cases, before the result
    // is tested.
    bool ok = decoded.AllocPixels(true) && codec.DecodeMemory(decoded);
    codec.Close();
    if (!ok) return false;
    // The factors are widened first, so the product is not formed in 32-bit signed integers.
    rgba.resize(size_t(width) * size_t(height) * 4);
    uint8_t* out = rgba.data();
    for (int32_t y = 0; y < height; ++y) {
        // The row start is fetched anew for each row, so the source rows need not follow one
        // another in memory; the output has no gaps. GetPixelBytes writes four bytes and returns
        // the position of the next pixel.
        const uint8_t* at = decoded.GetRow(y);
        for (int32_t x = 0; x < width; ++x, out += 4) at = decoded.GetPixelBytes(at, out[0], out[1], out[2], out[3]);
    }
    return true;
}

// The bytes belong to the Lua string at index 1, which stays on the stack during decoding. When
// decoding fails the script still gets a sprite, but with no pixels loaded, unlike LoadFromFile,
// which returns nil.
template <class Format> int LoadMemory(lua_State* L) {
    size_t size = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(luaL_checklstring(L, 1, &size));
    TScriptSprite* sprite = PushSprite(L);
    Format codec;
    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    if (DecodeWith(codec, bytes, size, rgba, width, height)) UploadPixels(*sprite->picture, rgba, width, height);
    return 1;
}

// JPEG has no transparency, so the pixels go to the picture without the premultiplying of
// UploadPixels. The decoder's buffer is released with std::free, and the 4 asked of it matches the
// 4 given to LoadFromPixels.
int LoadMemoryJpg(lua_State* L) {
    size_t size = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(luaL_checklstring(L, 1, &size));
    TScriptSprite* sprite = PushSprite(L);
    TJpegMemoryStream stream(bytes, size);
    int32_t width = 0, height = 0, components = 0;
    std::unique_ptr<uint8_t, decltype(&std::free)> pixels(JpegDecode(stream, width, height, components, 4), &std::free);
    if (pixels) sprite->picture->LoadFromPixels(pixels.get(), width, height, 4);
    return 1;
}

int LoadFromFile(lua_State* L) {
    std::wstring path = UTF8ToWide(luaL_checkstring(L, 1));
    // Searching backwards from position 0 matches at the start only. The prefix is 8 characters
    // long, so "qulpath:a/b.png" becomes "a/b.png".
    if (path.rfind(L"qulpath:", 0) == 0) path.erase(0, 8);
    TScriptSprite* sprite = PushSprite(L);
    if (!LoadPictureFile(*sprite->picture, MakeNativePath(path), 0)) {
        // The sprite is swapped for nil; its picture is deleted when Lua collects the userdata.
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return 1;
}

int SpriteNew(lua_State* L) {
    // The value the method was called on, as in sprite:new(), is dropped; nothing is copied from
    // it.
    lua_remove(L, 1);
    PushSprite(L);
    return 1;
}

int SpriteClear(lua_State* L) {
    // The userdata and its scale, rotation and centre stay as they are.
    CheckSprite(L, 1)->picture->ReleaseTexture();
    return 0;
}

int SpriteCall(lua_State*) { return 0; }

int SpriteGc(lua_State* L) {
    TScriptSprite* sprite = CheckSprite(L, 1);
    delete sprite->picture;
    // A second run would then delete a null pointer, which does nothing.
    sprite->picture = nullptr;
    return 0;
}

// The script receives a fresh table, so changing sprite.position.x does not move the sprite; a
// whole table has to be assigned back.
void PushPoint(lua_State* L, int32_t x, int32_t y) {
    lua_createtable(L, 0, 2);
    lua_pushinteger(L, x);
    lua_setfield(L, -2, "x");
    lua_pushinteger(L, y);
    lua_setfield(L, -2, "y");
}

// Declared ahead because the list below names both functions while SpriteIndex itself walks that
// list.
int SpriteIndex(lua_State* L);
int SpriteNewIndex(lua_State* L);

const luaL_Reg kSpriteFunctions[] = {
    {"new", SpriteNew},     {"clear", SpriteClear}, {"__index", SpriteIndex}, {"__newindex", SpriteNewIndex},
    {"__call", SpriteCall}, {"__gc", SpriteGc},     {nullptr, nullptr}};

int SpriteIndex(lua_State* L) {
    TScriptSprite* sprite = CheckSprite(L, 1);
    // Without this test lua_tostring would turn a number key into a string.
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string key = lua_tostring(L, 2);
    // Functions are searched before properties, so a property sharing a function's name could not
    // be read.
    for (const luaL_Reg* entry = kSpriteFunctions; entry->name; ++entry)
        if (key == entry->name) {
            lua_pushcfunction(L, entry->func);
            return 1;
        }
    const TPictureIO& picture = *sprite->picture;
    // "scale" reads the horizontal factor alone: after scaleX = 2 and scaleY = 3 it gives 2. The
    // keys blend, linearFilter and path can be assigned but have no branch here, so they read as
    // nil.
    if (key == "position")
        PushPoint(L, picture.GetPosition().x, picture.GetPosition().y);
    else if (key == "rotation")
        lua_pushnumber(L, sprite->rotation);
    else if (key == "scale" || key == "scaleX")
        lua_pushnumber(L, sprite->scaleX);
    else if (key == "scaleY")
        lua_pushnumber(L, sprite->scaleY);
    else if (key == "shaderSet")
        lua_pushinteger(L, sprite->shaderSet);
    else if (key == "rotationCenter")
        PushPoint(L, sprite->centreX, sprite->centreY);
    else if (key == "width")
        lua_pushnumber(L, picture.GetWidth());
    else if (key == "height")
        lua_pushnumber(L, picture.GetHeight());
    else
        return 0;
    return 1;
}

int SpriteNewIndex(lua_State* L) {
    TScriptSprite* sprite = CheckSprite(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING) return 0;
    const std::string key = lua_tostring(L, 2);
    TPictureIO& picture = *sprite->picture;
    // The value's type is chosen first and the key second, so a known key with the wrong type is
    // ignored without an error: rotation = "90" arrives as a string and changes nothing.
    switch (lua_type(L, 3)) {
    case LUA_TBOOLEAN:
        if (key == "blend")
            picture.blend = lua_toboolean(L, 3);
        else if (key == "linearFilter")
            picture.SetSmoothing(lua_toboolean(L, 3));
        break;
    case LUA_TNUMBER: {
        // "scale" sets both factors, while scaleX and scaleY set one each.
        const float value = float(lua_tonumber(L, 3));
        if (key == "shaderSet")
            sprite->shaderSet = int32_t(lua_tointegerx(L, 3, nullptr));
        else if (key == "rotation")
            sprite->rotation = value;
        else if (key == "scale")
            sprite->scaleX = sprite->scaleY = value;
        else if (key == "scaleX")
            sprite->scaleX = value;
        else if (key == "scaleY")
            sprite->scaleY = value;
        break;
    }
    case LUA_TSTRING:
        if (key == "path") picture.SetPath(TCountedString(lua_tostring(L, 3)));
        break;
    case LUA_TTABLE:
        if (key == "position") {
            picture.SetPosition(ReadPointFields(L, 3));
        } else if (key == "rotationCenter") {
            const TPoint centre = ReadPointFields(L, 3);
            sprite->centreX = centre.x;
            sprite->centreY = centre.y;
        }
        break;
    default: break;
    }
    return 0;
}

// A rect table with all four keys, truncated to integers.
bool ReadRect(lua_State* L, int index, TRect& rect) {
    if (!lua_istable(L, index)) return false;
    int32_t* fields[] = {&rect.x, &rect.y, &rect.width, &rect.height};
    const char* names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        // A present value that is not a number and cannot be converted to one counts as 0; nil
        // alone makes the rectangle invalid.
        const bool present = lua_getfield(L, index, names[i]) != LUA_TNIL;
        if (present) *fields[i] = int32_t(lua_tonumber(L, -1));
        // Popping before the early return keeps the stack level on failure. The rectangle may be
        // partly filled by then, so callers must not use it.
        lua_pop(L, 1);
        if (!present) return false;
    }
    return true;
}

// Null means drawing without a program. Numbers count from 1, so shaderSet 1 picks entry 0 of
// scriptShaders; a number out of range or an invalid program also ends in null.
TShader* SpriteProgram(const TScriptSprite& sprite) {
    TRenderer* renderer = GetRenderer();
    if (!renderer || sprite.shaderSet < 1 || sprite.shaderSet > int32_t(renderer->scriptShaders.size())) return nullptr;
    TShader* program = renderer->scriptShaders[size_t(sprite.shaderSet - 1)];
    return program && program->IsValid() ? program : nullptr;
}

}  // namespace

// index must be absolute: x is still on top of the stack when y is fetched, so a relative index
// would then point at another value.
TPoint ReadPointFields(lua_State* L, int index) {
    TPoint point;
    if (lua_getfield(L, index, "x") != LUA_TNIL) {
        point.x = int32_t(lua_tonumber(L, -1));
        if (lua_getfield(L, index, "y") != LUA_TNIL) point.y = int32_t(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return point;
}

void RegisterScriptSpriteType(lua_State* L) {
    // Leaves the metatable on the stack whether it is new or already registered, hence the single
    // pop at the end.
    luaL_newmetatable(L, kScriptSpriteType);
    luaL_setfuncs(L, kSpriteFunctions, 0);
    lua_pop(L, 1);
}

int GraphicsLoadFromFile(lua_State* L) { return LoadFromFile(L); }
int GraphicsLoadMemoryJpg(lua_State* L) { return LoadMemoryJpg(L); }
int GraphicsLoadMemoryPng(lua_State* L) { return LoadMemory<TPicturePNG>(L); }
int GraphicsLoadMemoryWebp(lua_State* L) { return LoadMemory<TPictureWebP>(L); }

int GraphicsDrawSprite(lua_State* L) {
    TScriptSprite* sprite = CheckSprite(L, 1);
    const float alpha = float(luaL_optnumber(L, 2, 1));
    // Going through int64_t gives negative numbers a defined result: -1 becomes 0xffffffff.
    const uint32_t colour = uint32_t(int64_t(luaL_optnumber(L, 3, 0xffffff)));
    TPictureIO& picture = *sprite->picture;
    if (!GetRenderer() || !picture.Prepare(0)) return 0;
    // An unset coordinate (-1) turns about the picture's edge.
    const float cx = float(sprite->centreX == -1 ? 0 : sprite->centreX);
    const float cy = float(sprite->centreY == -1 ? 0 : sprite->centreY);
    TMatrix3 transform, step, out;
    // The order matters: the centre is moved to the origin, then scaling and rotation apply, then
    // the centre is moved back. With centre (50, 50) and scale 2 the point (60, 50) goes to (10,
    // 0), (20, 0) and finally (70, 50), while the centre itself stays put.
    transform.MakeTranslation(-cx, -cy);
    if (sprite->scaleX != 1 || sprite->scaleY != 1) {
        step.MakeScale(sprite->scaleX, sprite->scaleY);
        // The product goes into a separate matrix and is copied back, so no operand is overwritten
        // during the multiplication.
        transform.Multiply(out, step);
        transform = out;
    }
    if (sprite->rotation != 0) {
        step.MakeRotation(sprite->rotation);
        transform.Multiply(out, step);
        transform = out;
    }
    step.MakeTranslation(cx, cy);
    transform.Multiply(out, step);
    picture.Draw(out, alpha, colour, 1, SpriteProgram(*sprite));
    return 0;
}

int GraphicsDrawSpriteWithNineRect(lua_State* L) {
    TScriptSprite* sprite = CheckSprite(L, 1);
    TRect dest, nine;
    if (!ReadRect(L, 2, dest)) return luaL_error(L, "destRect invalid");
    if (!ReadRect(L, 3, nine)) return luaL_error(L, "ninerect invalid");
    // Colour comes before alpha here, the reverse of GraphicsDrawSprite.
    const uint32_t colour = uint32_t(luaL_optinteger(L, 4, 0xffffff));
    const float alpha = float(luaL_optnumber(L, 5, 1));
    TRenderer* renderer = GetRenderer();
    TPictureIO& picture = *sprite->picture;
    if (!renderer || !picture.Prepare(0) || !picture.GetSpriteHandle()) return 0;
    const int32_t w = int32_t(picture.GetWidth()), h = int32_t(picture.GetHeight());
    // The second table is not used as a rectangle: its x and y are the left and top border sizes,
    // its width and height the right and bottom ones. For a picture 30 wide with borders 10 and 8,
    // the source columns start at 0, 10 and 22 and are 10, 12 and 8 wide.
    const int32_t l = nine.x, t = nine.y, r = nine.width, b = nine.height;
    const int32_t sourceX[3] = {0, l, w - r}, sourceW[3] = {l, w - r - l, r};
    const int32_t sourceY[3] = {0, t, h - b}, sourceH[3] = {t, h - b - t, b};
    // With those borders and a target at x 5, 100 wide, the middle is 82 wide and the columns
    // start at 5, 15 and 97. If the target is 15 wide, the middle drops to 0 and the right column
    // gets the remaining 5.
    const int32_t middleW = std::max(dest.width - l - r, 0), middleH = std::max(dest.height - t - b, 0);
    const int32_t destX[3] = {dest.x, dest.x + l, dest.x + l + middleW};
    const int32_t destW[3] = {l, middleW, dest.x + dest.width - destX[2]};
    const int32_t destY[3] = {dest.y, dest.y + t, dest.y + t + middleH};
    const int32_t destH[3] = {t, middleH, dest.y + dest.height - destY[2]};
    TMatrix3 identity;
    identity.SetIdentity();
    // Corners keep their size, edges stretch in one direction and the middle in both. The sprite's
    // own scale, rotation and centre play no part, as the matrix is the identity.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            renderer->DrawSprite(*picture.GetSpriteHandle(), identity,
                                 TRect(sourceX[column], sourceY[row], sourceW[column], sourceH[row]),
                                 float(destX[column]), float(destY[row]), float(destW[column]), float(destH[row]),
                                 alpha, false, colour, nullptr, false);
    return 0;
}
