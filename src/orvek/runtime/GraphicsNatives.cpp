/*
 * Gives Orvek scripts their graphics side: pictures, shader programs, buffers, framebuffers,
 * lines, noise and movies. Script handles are small structs with a ScriptObjectHeader that wrap an
 * engine object, and the routines cast the handle back, check for a missing device or engine
 * object where one can be absent, and pass the call on. Programs have no handle: scripts hold a
 * 1-based number into the renderer's scriptShaders list. AttachGraphicsNatives hands the method
 * tables to built-in types, while RegisterGraphicsMembers adds the remaining routines to the
 * system classes Graphics, Shader and Movie. Both pass plain routine addresses, so the type codes
 * listed beside them must agree with the C++ signatures.
 */
#include "orvek/runtime/GraphicsNatives.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/movies/Movie.h"
#include "base/Noise.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/ShaderContainer.h"
#include "orvek/runtime/ArrayNatives.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/CoreBuiltins.h"
#include "orvek/runtime/EngineObjects.h"
#include "orvek/runtime/LibraryBindings.h"
#include "orvek/runtime/NativeObjects.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/StringArrayNatives.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "render/Renderer.h"
#include "render/fonts/TextDraw.h"
#include "render/pictures/Picture.h"

namespace orvekrt {

namespace {

// The picture lives inside the script object, so a TPictureIO pointer or reference taken from it
// is valid only while the object is held.
struct oq_Picture {
    ScriptObjectHeader header;
    TPictureIO picture;
};

// Owns its device buffer. The pointer is null when there was no device at creation, so each use
// tests it first.
struct oq_Buffer {
    ScriptObjectHeader header;
    TBuffer* buffer = nullptr;
    ~oq_Buffer() { delete buffer; }
};

struct oq_Framebuffer {
    ScriptObjectHeader header;
    TFramebuffer* target = nullptr;
    // The colour image as a texture, taken the first time a program samples
    // the target; the target keeps drawing into the same image.
    TTexture* colour = nullptr;
    // The colour texture goes before the target whose image it shows. Both may still be null: the
    // texture until a program first samples the target, the target when there was no device.
    ~oq_Framebuffer() {
        delete colour;
        delete target;
    }
};

// Holds one reference to the callback for reading it back from the script. The movie itself is
// deleted here only when owned is set; otherwise it belongs to whoever created the handle.
struct oq_Movie {
    ScriptObjectHeader header;
    TMovie* movie = nullptr;
    void* callback = nullptr;
    bool owned = false;
    ~oq_Movie() {
        ScriptObjectRelease(callback);
        if (owned) delete movie;
    }
};

// Null as long as there is no renderer, so callers test the result instead of assuming that
// graphics are up.
TGraphicsSubSystem* Device() {
    TRenderer* renderer = GetRenderer();
    return renderer ? renderer->GetDevice() : nullptr;
}

// Copies by the stored length rather than up to a zero byte. A null string, or one without text,
// becomes an empty std::string, so callers need no check of their own.
std::string Bytes(const OrvekString* s) { return s && s->text ? std::string(s->text, s->length) : std::string(); }

// ---- Pictures -------------------------------------------------------------------------------------

void* LoadFromFile(const OrvekString* file) {
    // The object is made first and the picture loads straight into it. A load that fails releases
    // the object again and the script gets null.
    return NativeGuard([&]() -> void* {
        oq_Picture* object = NewNativeObject<oq_Picture>();
        std::wstring path;
        if (file && file->text) FromUTF8(path, file->text);
        // Only a leading prefix of these 8 characters is cut: "qulpath:gfx/a.png" becomes
        // "gfx/a.png", while a path with the prefix further in stays as it is.
        if (path.rfind(L"qulpath:", 0) == 0) path.erase(0, 8);
        if (!LoadPictureFile(object->picture, MakeNativePath(path), 0)) {
            ScriptObjectRelease(object);
            return nullptr;
        }
        return object;
    });
}

// Unlike MovieOf, this does not test for null; the handle must be a live oq_Picture.
TPictureIO& PictureOf(void* picture) { return static_cast<oq_Picture*>(picture)->picture; }

void PictureDraw(void* picture, float alpha, int32_t colour) {
    TMatrix3 identity;
    identity.SetIdentity();
    PictureOf(picture).Draw(identity, alpha, uint32_t(colour), 1.0f, nullptr);
}

void PictureDrawMat3(void* picture, const OrvekMat3* transform, float alpha, int32_t colour) {
    TMatrix3 matrix;
    // The nine values are copied as they lie in memory, so OrvekMat3 and TMatrix3 must keep the
    // same element order and type.
    std::memcpy(matrix.m, transform->m, sizeof(matrix.m));
    PictureOf(picture).Draw(matrix, alpha, uint32_t(colour), 1.0f, nullptr);
}

// The picture's first part as one textured quad through the renderer's
// sprite program, with the script's matrix in place of the projection.
void PictureDrawMat4(void* object, const OrvekMat4* transform, float alpha, int32_t colour) {
    TPictureIO& picture = PictureOf(object);
    TRenderer* renderer = GetRenderer();
    TGraphicsSubSystem* device = Device();
    // The early returns from here on all come before the program is used and its matrix replaced,
    // so a picture that cannot be drawn leaves nothing to put back.
    if (!renderer || !device || !renderer->texturedProgram || !picture.Prepare(0)) return;
    const TSpriteHandleRef& handle = picture.GetSpriteHandle();
    if (!handle || handle->parts.empty()) return;
    const TSpritePartHandle& part = *handle->parts.front();
    // The image comes from an atlas page or, with a negative pageIndex, from the part's render
    // target. Past these checks a null page therefore means that renderTarget is set, which the
    // binding below relies on.
    TTexture* page = nullptr;
    if (part.pageIndex >= 0) {
        if (size_t(part.pageIndex) >= renderer->atlasPages.size() ||
            !renderer->atlasPages[size_t(part.pageIndex)]->texture)
            return;
        page = renderer->atlasPages[size_t(part.pageIndex)]->texture->texture.get();
    } else if (!part.renderTarget) {
        return;
    }
    const TPoint& at = picture.GetPosition();
    const float x = float(at.x), y = float(at.y), width = float(picture.GetWidth());
    float left = x + float(part.srcX0), right = x + float(part.srcX1);
    // Mirroring measures the part's edges from the picture's right side. With x 10, width 100 and
    // a part from 5 to 60, the plain edges are 15 and 70 and the mirrored ones 105 and 50. Left is
    // then greater than right, and as the texture coordinates stay with their corners, the image
    // is flipped.
    if (picture.IsMirrored()) {
        left = x + width - float(part.srcX0);
        right = x + width - float(part.srcX1);
    }
    const float top = y + float(part.srcY0), bottom = y + float(part.srcY1);

    TShader* program = renderer->texturedProgram;
    program->Use();
    program->SetMat4("mvp_mat", transform->m);
    if (page)
        page->Bind(0);
    else
        part.renderTarget->BindColorTexture(0);
    // Red is the lowest byte, and the top byte is not used. The channels are multiplied by alpha
    // here to suit the blend function below: 0x00FF8040 at alpha 0.5 gives about 0.125, 0.251, 0.5
    // and 0.5.
    const uint32_t c = uint32_t(colour);
    program->SetVec4("color", float(c & 0xFF) / 255.0f * alpha, float((c >> 8) & 0xFF) / 255.0f * alpha,
                     float((c >> 16) & 0xFF) / 255.0f * alpha, alpha);
    program->SetInt("texel", 0);
    program->Apply();
    // Four corners of x, y, u, v: 4 floats or 16 bytes each, 64 bytes in all. This is the stride
    // of 16 and the uv offset of 8 in the attribute records below, so all three must change
    // together.
    const float vertices[16] = {left, top, 0, 0, right, top, 1, 0, right, bottom, 1, 1, left, bottom, 0, 1};
    renderer->NextVertexBuffer()->UploadStream(64, vertices);
    (renderer->singleQuadIndexBuffer ? renderer->singleQuadIndexBuffer : renderer->quadIndexBuffer)->Bind();
    // The source factor is one because the colour already carries its alpha. A picture with blend
    // set is added to what is behind it; otherwise the background is dimmed by the source's alpha.
    device->SetBlendFunc(kBlendOne, picture.blend ? kBlendOne : kBlendInvSrcAlpha, 0, 0);
    const VertexAttributeRecord position{program->GetAttribLocation("position"), 0, 16, 2, 4};
    const VertexAttributeRecord uv{program->GetAttribLocation("uv"), 8, 16, 2, 4};
    device->SetVertexAttributes2(&position, &uv);
    device->DrawIndexedTriangles(0, 6);
    // The sprite program is shared with the renderer, so its usual projection is put back; without
    // this, later sprites would be drawn with the script's matrix.
    program->SetMat4("mvp_mat", renderer->viewProjection.m);
}

// Routines that yield a struct write it to the out pointer they get first and return that same
// pointer. PicturePosition and MovieColor work the same way, and a new one of this kind must
// follow.
OrvekPoint* PictureSize(OrvekPoint* out, void* picture) {
    *out = OrvekPoint{int32_t(PictureOf(picture).GetWidth()), int32_t(PictureOf(picture).GetHeight())};
    return out;
}
OrvekPoint* PicturePosition(OrvekPoint* out, void* picture) {
    const TPoint& at = PictureOf(picture).GetPosition();
    *out = OrvekPoint{at.x, at.y};
    return out;
}
void PictureSetPosition(void* picture, const OrvekPoint* at) { PictureOf(picture).SetPosition(TPoint(at->x, at->y)); }

// ---- Programs, buffers, targets --------------------------------------------------------------------

// Programs are numbered by their place in the renderer's script list, which
// only grows: one that does not build keeps its number. -1 when a stored
// bundle does not inflate.
int32_t CompileProgram(const std::string& source) {
    TRenderer* renderer = GetRenderer();
    TGraphicsSubSystem* device = Device();
    // Zero is not a valid program number and not an error either: RaiseIfNotInflated lets it pass,
    // and ScriptShader answers it with null, so later uniform calls do nothing.
    if (!renderer || !device) return 0;
    const bool inflated = NativeGuard([&] {
        TShader* program = device->CreateShader();
        // The program enters the list before it is built, so its place is taken even if the build
        // fails. With two programs in the list, a bundle that does not inflate returns -1 but
        // fills place 3, and the next program gets number 4.
        renderer->scriptShaders.push_back(program);
        // The marker may stand anywhere in the text. Without it the text is loaded as shader
        // source; with it the text is a bundle that must be inflated before it is compiled.
        if (source.find("QMCBIN") == std::string::npos) {
            program->Load(source.c_str());
            return true;
        }
        std::string container;
        if (!InflateShaderBundle(source, container)) return false;
        program->Compile(container, "memory-file");
        return true;
    });
    // The size after the push is the new program's 1-based number.
    return inflated ? int32_t(renderer->scriptShaders.size()) : -1;
}

// The failure is the script's: logged once, with its stack. The raise does
// not unwind, so the callers' strings must be gone before it.
int32_t RaiseIfNotInflated(int32_t number) {
    if (number < 0) RaiseFail("decompressing shader failed");
    return number;
}

int32_t ShaderCompile(const OrvekString* text) {
    int32_t number;
    { number = CompileProgram(Bytes(text)); }
    return RaiseIfNotInflated(number);
}

// A shader object of the game's table builds the program it stores.
int32_t ShaderCompileStored(void* shader) {
    int32_t number;
    {
        const std::wstring stored = WrappedReference(shader).GetString(kShaderCompiledField);
        number = CompileProgram(WideToUTF8(stored));
    }
    return RaiseIfNotInflated(number);
}

// The script program of a 1-based number; null outside the list.
TShader* ScriptShader(int32_t number) {
    TRenderer* renderer = GetRenderer();
    if (!renderer || number < 1 || size_t(number) > renderer->scriptShaders.size()) return nullptr;
    // Number 1 is index 0. The range test above also covers the 0 and -1 that a failed compile
    // hands out.
    return renderer->scriptShaders[size_t(number - 1)];
}

// Names go to the device as the script gives them: unlike the Lua bridge,
// no "_i_" or "_t_" prefix is looked at.
template <typename Set> void Uniform(int32_t number, const OrvekString* name, Set set) {
    if (TShader* program = ScriptShader(number)) set(*program, Bytes(name).c_str());
}

void UniformInt(int32_t shader, const OrvekString* name, int32_t v) {
    Uniform(shader, name, [&](TShader& p, const char* n) { p.SetInt(n, v); });
}
void UniformFloat(int32_t shader, const OrvekString* name, float v) {
    Uniform(shader, name, [&](TShader& p, const char* n) { p.SetFloat(n, v); });
}
void UniformVec2(int32_t shader, const OrvekString* name, float x, float y) {
    Uniform(shader, name, [&](TShader& p, const char* n) { p.SetVec2(n, x, y); });
}
void UniformVec3(int32_t shader, const OrvekString* name, float x, float y, float z) {
    Uniform(shader, name, [&](TShader& p, const char* n) { p.SetVec3(n, x, y, z); });
}
void UniformVec4(int32_t shader, const OrvekString* name, float x, float y, float z, float w) {
    Uniform(shader, name, [&](TShader& p, const char* n) { p.SetVec4(n, x, y, z, w); });
}
void UniformMat4(int32_t shader, const OrvekString* name, const OrvekMat4* m) {
    Uniform(shader, name, [&](TShader& p, const char* n) { p.SetMat4(n, m->m); });
}
void UniformMat3(int32_t shader, const OrvekString* name, const OrvekMat3* m) {
    Uniform(shader, name, [&](TShader& p, const char* n) { p.SetMat3(n, m->m); });
}
// Only the prefix is cut here; unlike LoadFromFile, the path does not go through MakeNativePath.
void UniformTextureFile(int32_t shader, const OrvekString* name, const OrvekString* file) {
    Uniform(shader, name, [&](TShader& p, const char* n) {
        std::string path = Bytes(file);
        if (path.rfind("qulpath:", 0) == 0) path.erase(0, 8);
        p.SetTextureFile(n, path.c_str());
    });
}
// A missing or invalid target leaves the uniform as it was. The colour texture is taken once and
// kept in the framebuffer object, which goes on owning it; the program is only lent the pointer.
void UniformTarget(int32_t shader, const OrvekString* name, void* framebuffer) {
    auto* object = static_cast<oq_Framebuffer*>(framebuffer);
    if (!object || !object->target || !object->target->IsValid()) return;
    Uniform(shader, name, [&](TShader& p, const char* n) {
        if (!object->colour) object->colour = object->target->TakeColorTexture();
        if (object->colour) p.SetTexture(n, object->colour);
    });
}

int32_t ShaderAttrib(int32_t shader, const OrvekString* name) {
    // Stays 0 when the number names no program, so a result of 0 alone does not prove that the
    // attribute was found.
    int32_t location = 0;
    Uniform(shader, name, [&](TShader& p, const char* n) { location = p.GetAttribLocation(n); });
    return location;
}

// An unknown number leaves the current program in use.
void ShaderUse(int32_t shader) {
    if (TShader* program = ScriptShader(shader)) {
        program->Use();
        program->Apply();
    }
}

void SetupOffsets(int32_t attribute, int32_t count, int32_t stride, int32_t offset) {
    TGraphicsSubSystem* device = Device();
    if (device && attribute >= 0 && attribute <= 16) device->SetVertexAttribute(attribute, count, stride, offset, 4);
}

void DrawIndexed(int32_t offset, int32_t count) {
    if (TGraphicsSubSystem* device = Device()) device->DrawIndexedTriangles(offset, count);
}

int32_t FontShaderRead() { return GetFontShader(); }
void FontShaderWrite(int32_t shader) { SetFontShader(shader); }
// The script gets a copy, so changing its elements has no effect on the font shader until the
// array is assigned to FontIndizes again.
ScriptArray* FontIndizesRead() {
    const std::vector<int32_t>& indices = FontShaderIndizes();
    ScriptArray* array = NativeGuard([&] { return NewScriptArray("int[]", int64_t(indices.size()), 4); });
    if (!indices.empty()) std::memcpy(array->Elements<int32_t>(), indices.data(), indices.size() * 4);
    return array;
}
// Replaces the whole list, and the old contents do not survive a shorter array. A null array
// counts as length 0 and empties it.
void FontIndizesWrite(ScriptArray* indices) {
    const int64_t length = indices ? indices->length : 0;
    NativeGuard([&] {
        std::vector<int32_t>& kept = FontShaderIndizes();
        kept.assign(size_t(length), 0);
        if (length > 0) std::memcpy(kept.data(), indices->Elements<int32_t>(), size_t(length) * 4);
    });
}

// The device objects are made before the script object that owns them, and
// go with it when making it stops the script.
void* NewBuffer(bool index, bool dynamic, int32_t size) {
    TGraphicsSubSystem* device = Device();
    return NativeGuard([&] {
        std::unique_ptr<TBuffer> buffer(device ? device->CreateBuffer(index, dynamic, size) : nullptr);
        oq_Buffer* object = NewNativeObject<oq_Buffer>();
        object->buffer = buffer.release();
        return static_cast<void*>(object);
    });
}
void* CreateBuffer(bool dynamic, int32_t size) { return NewBuffer(false, dynamic, size); }
void* CreateIndexBuffer(bool dynamic, int32_t size) { return NewBuffer(true, dynamic, size); }

// Linear filtering, no depth buffer, 8-bit colour.
void* CreateFramebuffer(int32_t width, int32_t height) {
    TGraphicsSubSystem* device = Device();
    return NativeGuard([&] {
        std::unique_ptr<TFramebuffer> target(device ? device->CreateFramebuffer() : nullptr);
        if (target) target->Create(false, false, false, width, height, false);
        oq_Framebuffer* object = NewNativeObject<oq_Framebuffer>();
        // Ownership moves only once the script object exists; until then the unique_ptr would
        // delete the target. Whether Create succeeded is not looked at here, so users of the
        // target's image ask IsValid.
        object->target = target.release();
        return static_cast<void*>(object);
    });
}

void BufferBind(void* object) {
    if (TBuffer* buffer = static_cast<oq_Buffer*>(object)->buffer) buffer->Bind();
}
void BufferUpdate(void* object, ScriptArray* data) {
    TBuffer* buffer = static_cast<oq_Buffer*>(object)->buffer;
    // The limit keeps the byte count within int32_t: the longest array accepted has 536870911
    // elements, or 2147483644 bytes. The factor of 4 holds for float and int elements alike, so
    // both Update overloads can share this routine.
    if (buffer && data && data->length > 0 && data->length <= INT32_MAX / 4)
        buffer->UploadStream(int32_t(data->length * 4), data->Elements<uint8_t>());
}

void FramebufferBind(void* object) {
    if (TFramebuffer* target = static_cast<oq_Framebuffer*>(object)->target) target->Bind();
}

// The RGBA bytes with their top bit flipped, as script bytes are signed:
// 0 reads as -128 and 255 as 127.
ScriptArray* FramebufferRead(void* object) {
    // The byte count is worked out in 64 bits, since a large width times height times 4 can exceed
    // int32_t.
    TFramebuffer* target = static_cast<oq_Framebuffer*>(object)->target;
    // A target that was not made (a size the device refused) reads as empty.
    const int64_t count = target && target->IsValid() && target->width > 0 && target->height > 0
                              ? int64_t(target->width) * int64_t(target->height) * 4
                              : 0;
    ScriptArray* pixels = NativeGuard([&] { return NewScriptArray("byte[]", count, 1); });
    // Must come before ReadPixels, as the target may be null when the count is 0.
    if (count == 0) return pixels;
    uint8_t* bytes = pixels->Elements<uint8_t>();
    target->ReadPixels(bytes);
    for (int64_t i = 0; i < count; ++i) bytes[i] ^= 0x80;
    return pixels;
}

// ---- Graphics ---------------------------------------------------------------------------------------

void DrawLine(const OrvekPoint* a, const OrvekPoint* b, int32_t colour, float alpha) {
    if (TRenderer* renderer = GetRenderer())
        renderer->DrawLine(TPoint(a->x, a->y), TPoint(b->x, b->y), uint32_t(colour), alpha);
}
// The mode does not outlast a picture drawn with a 4x4 matrix, because PictureDrawMat4 sets its
// own blend function.
void SetBlendMode(int32_t source, int32_t target, int32_t sourceAlpha, int32_t targetAlpha) {
    if (TGraphicsSubSystem* device = Device()) device->SetBlendFunc(source, target, sourceAlpha, targetAlpha);
}
float Noise1(float x) { return SimplexNoise1(x); }
float Noise2(float x, float y) { return SimplexNoise2(x, y); }
bool CullingRead() { return false; }
void CullingWrite(bool on) {
    if (TGraphicsSubSystem* device = Device()) device->SetCulling(on);
}

// ---- Movies -------------------------------------------------------------------------------------------

TMovie* MovieOf(void* object) { return object ? static_cast<oq_Movie*>(object)->movie : nullptr; }

bool MovieLoop(void* object) { return MovieOf(object) && MovieOf(object)->IsLooping(); }
void MovieSetLoop(void* object, bool loop) {
    if (TMovie* movie = MovieOf(object)) movie->SetLoop(loop);
}
bool MovieBlend(void* object) { return MovieOf(object) && MovieOf(object)->HasBlend(); }
void MovieSetBlend(void* object, bool blend) {
    if (TMovie* movie = MovieOf(object)) movie->SetBlend(blend ? 1 : 0);
}
OrvekColor* MovieColor(OrvekColor* out, void* object) {
    *out = OrvekColor{0, 0, 0, 0};
    if (TMovie* movie = MovieOf(object)) {
        const TColour c = movie->GetColor();
        *out = OrvekColor{float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f};
    }
    return out;
}
// The fraction is cut off and values outside 0 to 1 wrap instead of being clamped: 1.0 gives 255,
// 0.5 gives 127, and 1.5 gives 382, which the mask turns into 126.
int32_t ColourByte(float component) { return TruncateToInt(component * 255.0f) & 0xFF; }
void MovieSetColor(void* object, const OrvekColor* colour) {
    TMovie* movie = MovieOf(object);
    if (!movie) return;
    TColour c;
    c.Set(ColourByte(colour->r), ColourByte(colour->g), ColourByte(colour->b), ColourByte(colour->a));
    movie->SetColor(c);
}
void* MovieCallback(void* object) {
    if (!MovieOf(object)) return nullptr;
    void* callback = static_cast<oq_Movie*>(object)->callback;
    // The caller receives a reference of its own, apart from the one the handle keeps.
    ScriptObjectAddRef(callback);
    return callback;
}
void MovieSetCallback(void* object, void* callback) {
    TMovie* movie = MovieOf(object);
    if (!movie) return;
    SetScriptObjectRef(&static_cast<oq_Movie*>(object)->callback, callback);
    if (!callback) {
        movie->endCallback = nullptr;
        return;
    }
    // The movie's own reference: the handle may go before the movie ends.
    ScriptObjectAddRef(callback);
    // Copies of the function share this one reference through the shared_ptr, so it is released
    // exactly once, when the last copy is gone.
    std::shared_ptr<void> held(callback, &ScriptObjectRelease);
    movie->endCallback = [held] { InvokeScriptCallable(held.get()); };
}

// ---- Rows ---------------------------------------------------------------------------------------------

template <typename F> constexpr uint64_t N(F* routine) { return reinterpret_cast<uint64_t>(routine); }
template <typename F> void* R(F* routine) { return reinterpret_cast<void*>(routine); }

// The empty entry closes the list. The matching name array below has no such end and must keep the
// same names in the same order.
const NativeParam kPictureDraw[] = {{"this", kCodePicture}, {"alpha", kCodeFloat}, {"color", kCodeInt}, {}};
const NativeParam kPictureDraw3[] = {
    {"this", kCodePicture}, {"mat", kCodeMat3}, {"alpha", kCodeFloat}, {"color", kCodeInt}, {}};
const NativeParam kPictureDraw4[] = {
    {"this", kCodePicture}, {"mat", kCodeMat4}, {"alpha", kCodeFloat}, {"color", kCodeInt}, {}};
const char* const kPictureDrawNames[] = {"this", "alpha", "color"};
const char* const kPictureDrawMatNames[] = {"this", "mat", "alpha", "color"};
// The three Draw overloads differ only in their parameter lists, so each routine must stay paired
// with its own list.
const NativeFunctionRecord kPictureMethods[] = {
    {"Draw", 0, N(&PictureDraw), kCodeVoid, kPictureDraw, 0, kPictureDrawNames, 0},
    {"Draw", 0, N(&PictureDrawMat3), kCodeVoid, kPictureDraw3, 0, kPictureDrawMatNames, 0},
    {"Draw", 0, N(&PictureDrawMat4), kCodeVoid, kPictureDraw4, 0, kPictureDrawMatNames, 0},
    {nullptr, 0, 0, 0, nullptr, 0, nullptr, 0},
};
// Size carries no setter, Position has both routines.
const NativePropertyRecord kPictureProperties[] = {
    {"Size", 0, 1, R(&PictureSize), nullptr, kCodePoint},
    {"Position", 0, 1, R(&PicturePosition), R(&PictureSetPosition), kCodePoint},
    {nullptr, 0, 0, nullptr, nullptr, 0},
};

const NativeParam kBufferSelf[] = {{"this", kCodeBuffer}, {}};
const NativeParam kBufferFloats[] = {{"this", kCodeBuffer}, {"data", kCodeFloatArray}, {}};
const NativeParam kBufferInts[] = {{"this", kCodeBuffer}, {"data", kCodeIntArray}, {}};
const char* const kSelfNames[] = {"this"};
const char* const kDataNames[] = {"this", "data"};
// Update is listed twice, for float[] and int[], with the same routine behind both.
const NativeFunctionRecord kBufferMethods[] = {
    {"Bind", 0, N(&BufferBind), kCodeVoid, kBufferSelf, 0, kSelfNames, 0},
    {"Update", 0, N(&BufferUpdate), kCodeVoid, kBufferFloats, 0, kDataNames, 0},
    {"Update", 0, N(&BufferUpdate), kCodeVoid, kBufferInts, 0, kDataNames, 0},
    {nullptr, 0, 0, 0, nullptr, 0, nullptr, 0},
};
const NativeParam kTargetSelf[] = {{"this", kCodeFramebuffer}, {}};
const NativeFunctionRecord kFramebufferMethods[] = {
    {"Bind", 0, N(&FramebufferBind), kCodeVoid, kTargetSelf, 0, kSelfNames, 0},
    {"Read", 0, N(&FramebufferRead), kCodeByteArray, kTargetSelf, 0, kSelfNames, 0},
    {nullptr, 0, 0, 0, nullptr, 0, nullptr, 0},
};

}  // namespace

// The script object takes over the buffer and deletes it in the end, so the caller must not delete
// it as well. NewFramebufferObject does the same with its target.
void* NewBufferObject(TBuffer* buffer) {
    oq_Buffer* object = NewNativeObject<oq_Buffer>();
    object->buffer = buffer;
    return object;
}

void* NewFramebufferObject(TFramebuffer* target) {
    oq_Framebuffer* object = NewNativeObject<oq_Framebuffer>();
    object->target = target;
    return object;
}

// With owned false the handle only borrows the movie, which the caller must keep alive while
// scripts can still use the handle.
void* NewMovieObject(TMovie* movie, bool owned) {
    oq_Movie* object = NewNativeObject<oq_Movie>();
    object->movie = movie;
    object->owned = owned;
    return object;
}

TMovie* MovieOfObject(void* object) { return MovieOf(object); }
// The pointer leads into the script object itself and takes no reference, so the caller must hold
// the object while using it.
TPictureIO* PictureOfObject(void* object) { return object ? &PictureOf(object) : nullptr; }

// Matches by the descriptor's name and leaves other descriptors unchanged. The tables have static
// lifetime, so the descriptor can go on pointing at them.
void AttachGraphicsNatives(BuiltinTypeDescriptor& d) {
    if (std::strcmp(d.name, "Picture") == 0) {
        d.methods = kPictureMethods;
        d.properties = kPictureProperties;
    } else if (std::strcmp(d.name, "Buffer") == 0) {
        d.methods = kBufferMethods;
    } else if (std::strcmp(d.name, "Framebuffer") == 0) {
        d.methods = kFramebufferMethods;
    }
}

// Each group is skipped when its system class is not found. The last argument of the Add calls is
// true for routines called without an object and false for those whose handle is the object
// itself, as with the Movie properties and the stored shader's Compile.
void RegisterGraphicsMembers() {
    const bpType none = NativeTypeCode(kCodeVoid);
    const bpType number = NativeTypeCode(kCodeInt);
    const bpType real = NativeTypeCode(kCodeFloat);
    const bpType point = NativeTypeCode(kCodePoint);
    if (ClassDef* graphics = SystemClassNamed("Graphics")) {
        AddNativeMember(graphics, "LoadFromFile", R(&LoadFromFile), NativeTypeCode(kCodePicture),
                        {NativeTypeCode(kCodeString)}, true);
        AddNativeMember(graphics, "DrawLine", R(&DrawLine), none, {point, point, number, real}, true);
        AddNativeMember(graphics, "SetBlendMode", R(&SetBlendMode), none, {number, number, number, number}, true);
        AddNativeMember(graphics, "Noise", R(&Noise1), real, {real}, true);
        AddNativeMember(graphics, "Noise", R(&Noise2), real, {real, real}, true);
        AddNativeProperty(graphics, "EnableCulling", NativeTypeCode(kCodeBool), R(&CullingRead), R(&CullingWrite),
                          true);
        const bpType flag = NativeTypeCode(kCodeBool);
        const bpType text = NativeTypeCode(kCodeString);
        const bpType target = NativeTypeCode(kCodeFramebuffer);
        AddNativeMember(graphics, "CreateFramebuffer", R(&CreateFramebuffer), target, {number, number}, true);
        AddNativeMember(graphics, "CreateBuffer", R(&CreateBuffer), NativeTypeCode(kCodeBuffer), {flag, number}, true);
        AddNativeMember(graphics, "CreateIndexBuffer", R(&CreateIndexBuffer), NativeTypeCode(kCodeBuffer),
                        {flag, number}, true);
        // Each row lists only what follows the program number and the uniform's name, which are
        // put in front for all overloads. UniformVec2 with {real, real} is thus registered as int,
        // string, float, float, in the order of its C++ parameters.
        for (auto [code, values] : std::initializer_list<std::pair<void*, std::vector<bpType>>>{
                 {R(&UniformInt), {number}},
                 {R(&UniformFloat), {real}},
                 {R(&UniformVec2), {real, real}},
                 {R(&UniformVec3), {real, real, real}},
                 {R(&UniformVec4), {real, real, real, real}},
                 {R(&UniformMat4), {NativeTypeCode(kCodeMat4)}},
                 {R(&UniformMat3), {NativeTypeCode(kCodeMat3)}},
                 {R(&UniformTextureFile), {text}},
                 {R(&UniformTarget), {target}}}) {
            std::vector<bpType> parameters{number, text};
            parameters.insert(parameters.end(), values.begin(), values.end());
            AddNativeMember(graphics, "ShaderUniform", code, none, parameters, true);
        }
        AddNativeMember(graphics, "ShaderAttrib", R(&ShaderAttrib), number, {number, text}, true);
        AddNativeMember(graphics, "SetupOffsets", R(&SetupOffsets), none, {number, number, number, number}, true);
        AddNativeMember(graphics, "ShaderUse", R(&ShaderUse), none, {number}, true);
        AddNativeMember(graphics, "DrawIndexed", R(&DrawIndexed), none, {number, number}, true);
        AddNativeProperty(graphics, "FontShader", number, R(&FontShaderRead), R(&FontShaderWrite), true);
        AddNativeProperty(graphics, "FontIndizes", NativeTypeCode(kCodeIntArray), R(&FontIndizesRead),
                          R(&FontIndizesWrite), true);
    }
    if (ClassDef* shader = SystemClassNamed("Shader")) {
        AddNativeMember(shader, "Compile", R(&ShaderCompile), number, {NativeTypeCode(kCodeString)}, true);
        AddNativeMember(shader, "Compile", R(&ShaderCompileStored), number, {NativeTypeCode(kCodeShader)}, false);
    }
    if (ClassDef* movie = SystemClassNamed("Movie")) {
        AddNativeProperty(movie, "Loop", NativeTypeCode(kCodeBool), R(&MovieLoop), R(&MovieSetLoop), false);
        AddNativeProperty(movie, "Blend", NativeTypeCode(kCodeBool), R(&MovieBlend), R(&MovieSetBlend), false);
        AddNativeProperty(movie, "Color", NativeTypeCode(kCodeColor), R(&MovieColor), R(&MovieSetColor), false);
        AddNativeProperty(movie, "Callback", NativeTypeCode(kCodeCallback), R(&MovieCallback), R(&MovieSetCallback),
                          false);
    }
}

}  // namespace orvekrt
