// The scripts' own programs, vertex and index buffers and render targets,
// driven straight on the graphics device.
#include <cstring>
#include <string>
#include <vector>

#include "data/model/QulObjRef.h"
#include "game/scene/Scene.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "lua/LuaDebugHooks.h"
#include "lua/LuaGraphicsFunctions.h"
#include "lua/LuaHost.h"
#include "lua/ScriptValue.h"
#include "render/Renderer.h"

namespace {

// The userdata behind a script's vertex or index buffer; it owns the device buffer. The pointer is
// null when there was no device at creation or after __gc.
struct TScriptBuffer {
    TBuffer* buffer = nullptr;
};

// The userdata behind a script's render target. It owns both pointers, and FramebufferGc deletes
// them.
struct TScriptFramebuffer {
    TFramebuffer* target = nullptr;
    // The colour image as a texture, taken the first time a program samples
    // the target; the target keeps drawing into the same image.
    TTexture* colour = nullptr;
};

// The texture of the sprite being drawn while a draw callback runs.
TTexture* gCurrentDrawTexture = nullptr;

// The one table that carries a quad's 16 numbers to every draw callback,
// kept in the registry of the state that made it.
lua_State* gQuadTableState = nullptr;
// Only meaningful together with gQuadTableState, since a reference number belongs to one state's
// registry.
int gQuadTable = LUA_NOREF;

// Leaves the shared table on top of the stack, making it on the first call for a state. Each draw
// overwrites the same table, so a script that wants to keep a quad's numbers has to copy them.
void PushQuadTable(lua_State* L) {
    if (gQuadTableState != L || gQuadTable == LUA_NOREF) {
        lua_createtable(L, 16, 0);
        gQuadTable = luaL_ref(L, LUA_REGISTRYINDEX);
        gQuadTableState = L;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, gQuadTable);
}

// Null while there is no renderer or no device; the callers then skip their device work.
TGraphicsSubSystem* Device() {
    TRenderer* renderer = GetRenderer();
    return renderer ? renderer->GetDevice() : nullptr;
}

// The script program of a 1-based number; null outside the list.
TShader* ScriptShader(lua_Integer number) {
    TRenderer* renderer = GetRenderer();
    // The range is checked before the cast, so zero or a negative number cannot turn into a huge
    // index. With three programs, 1 to 3 are valid and 4 gives null.
    if (!renderer || number < 1 || number > lua_Integer(renderer->scriptShaders.size())) return nullptr;
    return renderer->scriptShaders[size_t(number - 1)];
}

// Raises a Lua error for anything without an integer value. Wider numbers keep their low 32 bits:
// 4294967297 becomes 1.
int32_t IntArgument(lua_State* L, int index) { return static_cast<int32_t>(luaL_checkinteger(L, index)); }

// A value of another type raises "invalid object" and does not return, so the result is never
// null. The cast itself is unchecked: T must be the struct that was stored under that type name.
template <typename T> T* CheckUserdata(lua_State* L, int index, const char* type) {
    void* data = luaL_testudata(L, index, type);
    luaL_argcheck(L, data != nullptr, index, "invalid object");
    return static_cast<T*>(data);
}

// Serves both kinds of buffer. The pointer is set to null before the metatable is attached,
// because __gc deletes whatever it finds there. Without a device the script still gets its object,
// and bind and update on it do nothing.
int NewBuffer(lua_State* L, bool index) {
    const bool dynamic = lua_toboolean(L, 1);
    const int32_t size = IntArgument(L, 2);
    auto* data = static_cast<TScriptBuffer*>(lua_newuserdatauv(L, sizeof(TScriptBuffer), 0));
    data->buffer = nullptr;
    luaL_setmetatable(L, kScriptBufferType);
    if (TGraphicsSubSystem* device = Device()) data->buffer = device->CreateBuffer(index, dynamic, size);
    return 1;
}

int BufferBind(lua_State* L) {
    auto* data = CheckUserdata<TScriptBuffer>(L, 1, kScriptBufferType);
    if (data->buffer) data->buffer->Bind();
    return 0;
}

// The kind of buffer decides how the table is read. Both element types take four bytes, so {0, 1,
// 2} uploads 12 bytes; an empty table uploads nothing and leaves the buffer as it was.
int BufferUpdate(lua_State* L) {
    auto* data = CheckUserdata<TScriptBuffer>(L, 1, kScriptBufferType);
    luaL_checktype(L, 2, LUA_TTABLE);
    if (!data->buffer) return 0;
    if (data->buffer->isIndex) {
        const std::vector<int32_t> values = ReadLuaNumbers<int32_t>(L, 2);
        if (!values.empty()) data->buffer->UploadIndices(int32_t(values.size() * 4), values.data());
    } else {
        const std::vector<float> values = ReadLuaNumbers<float>(L, 2);
        if (!values.empty()) data->buffer->UploadVertices(int32_t(values.size() * 4), values.data());
    }
    return 0;
}

// The metatable is its own __index, so a script can call __gc by name; clearing the pointer keeps
// the later collection from deleting twice.
int BufferGc(lua_State* L) {
    auto* data = CheckUserdata<TScriptBuffer>(L, 1, kScriptBufferType);
    delete data->buffer;
    data->buffer = nullptr;
    return 0;
}

int FramebufferBind(lua_State* L) {
    auto* data = CheckUserdata<TScriptFramebuffer>(L, 1, kScriptFramebufferType);
    if (data->target) data->target->Bind();
    return 0;
}

// colour stays null when no program ever sampled the target, and deleting null does nothing. Both
// pointers are cleared for the same reason as in BufferGc.
int FramebufferGc(lua_State* L) {
    auto* data = CheckUserdata<TScriptFramebuffer>(L, 1, kScriptFramebufferType);
    delete data->target;
    delete data->colour;
    data->target = nullptr;
    data->colour = nullptr;
    return 0;
}

// The empty entry at the end of each list stops luaL_setfuncs.
const luaL_Reg kBufferFunctions[] = {{"bind", BufferBind}, {"update", BufferUpdate}, {"__gc", BufferGc}, {}};
const luaL_Reg kFramebufferFunctions[] = {{"bind", FramebufferBind}, {"__gc", FramebufferGc}, {}};

// Made for prefixes of exactly three characters. The name must go on after the prefix: "_t_" alone
// does not count, "_t_a" does. The length test comes first, so memcmp never reads past a short
// name.
bool HasPrefix(const char* name, size_t length, const char* prefix) {
    return length > 3 && std::memcmp(name, prefix, 3) == 0;
}

}  // namespace

// The script draws the quad itself; the renderer draws nothing for it.
void RunShaderDrawCallback(const std::string& function, const float vertices[16], int32_t width, int32_t height,
                           TTexture* texture) {
    lua_State* L = TLuaHost::GetState();
    // Leaves before anything is pushed; the room covers the function, its three arguments and the
    // values pushed while the table is filled.
    if (!L || !lua_checkstack(L, 8)) return;
    LuaDebug::SetCurrentHook("ShaderDrawCallback");
    // The function goes below its arguments, as a Lua call expects: the quad table, the width and
    // the height.
    lua_getglobal(L, function.c_str());
    PushQuadTable(L);
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, vertices[i]);
        // Lua counts from 1, so vertices[0] becomes entry 1 and vertices[15] entry 16.
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushinteger(L, width);
    lua_pushinteger(L, height);
    // Set only for the length of the call, so bindCurrentTexture has a texture to bind inside the
    // callback and none outside it.
    gCurrentDrawTexture = texture;
    TLuaHost::CallPushed(function.c_str(), 3);
    gCurrentDrawTexture = nullptr;
}

// program must not be null. One that is invalid or has no callback name is skipped, which makes
// the callback optional for each program.
void RunShaderObjectCallback(TShader* program, const TQulObjRef& object) {
    if (!program->IsValid() || program->callbackName.empty()) return;
    LuaDebug::SetCurrentHook("ShaderCallback");
    TLuaHost::CallHookWithObject(program->callbackName.c_str(), object);
}

// The function gets the object and the colour's three bytes as 0..1, lowest
// byte first, and answers three numbers in the same order.
bool RunLightMapCallback(const std::string& function, const TQulObjRef& object, const float in[3], float out[3]) {
    TScriptValue target, channels[3], answers[3];
    target.SetLink(object);
    for (int i = 0; i < 3; ++i) {
        channels[i].SetFloat(in[i]);
        answers[i].SetType(kScriptFloat);
    }
    // When the call fails, out is not touched, so the caller has to look at the result before
    // using it.
    if (!TLuaHost::CallHookFunction(function.c_str(), {&target, &channels[0], &channels[1], &channels[2]},
                                    {&answers[0], &answers[1], &answers[2]}))
        return false;
    for (int i = 0; i < 3; ++i) out[i] = answers[i].GetFloat();
    return true;
}

// The count alone picks the type: four numbers are a vector, never a 2x2 matrix. Other counts, a
// single number in a table among them, set nothing; a lone number is passed to the uniform
// function without a table.
void SetUniformNumbers(TShader& shader, const char* name, const std::vector<float>& values) {
    switch (values.size()) {
    case 2: shader.SetVec2(name, values.data()); break;
    case 3: shader.SetVec3(name, values.data()); break;
    case 4: shader.SetVec4(name, values.data()); break;
    case 9: shader.SetMat3(name, values.data()); break;
    case 16: shader.SetMat4(name, values.data()); break;
    default: break;
    }
}

// Must run before a script creates a buffer or target, because luaL_setmetatable finds the
// metatable by its name.
void RegisterScriptDeviceTypes(lua_State* L) {
    for (auto [type, functions] :
         {std::pair{kScriptFramebufferType, kFramebufferFunctions}, std::pair{kScriptBufferType, kBufferFunctions}}) {
        luaL_newmetatable(L, type);
        luaL_setfuncs(L, functions, 0);
        // The metatable serves as its own __index, which is how buffer:bind() finds its function.
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__index");
        lua_pop(L, 1);
    }
}

int GraphicsCreateBuffer(lua_State* L) { return NewBuffer(L, false); }

int GraphicsCreateIndexBuffer(lua_State* L) { return NewBuffer(L, true); }

// As in NewBuffer, the pointers are null before the metatable is attached, and without a device
// the script gets an object whose bind does nothing.
int GraphicsCreateFramebuffer(lua_State* L) {
    const int32_t width = IntArgument(L, 1);
    const int32_t height = IntArgument(L, 2);
    auto* data = static_cast<TScriptFramebuffer*>(lua_newuserdatauv(L, sizeof(TScriptFramebuffer), 0));
    data->target = nullptr;
    data->colour = nullptr;
    luaL_setmetatable(L, kScriptFramebufferType);
    if (TGraphicsSubSystem* device = Device()) {
        data->target = device->CreateFramebuffer();
        data->target->Create(false, false, false, width, height, false);
    }
    return 1;
}

// Goes back to the renderer's own current target, for instance after a script has bound one of its
// own.
int GraphicsBindFramebuffer(lua_State*) {
    if (TRenderer* renderer = GetRenderer())
        if (TFramebuffer* target = renderer->GetCurrentTarget()) target->Bind();
    return 0;
}

int GraphicsSetupOffsets(lua_State* L) {
    const int32_t attribute = IntArgument(L, 1);
    const int32_t count = IntArgument(L, 2);
    const int32_t stride = IntArgument(L, 3);
    const int32_t offset = IntArgument(L, 4);
    const int32_t type = static_cast<int32_t>(luaL_optinteger(L, 5, 4));
    // Checked before the device is looked up, so a negative id is an error even without one.
    if (attribute < 0) return luaL_error(L, "setupOffsets: invalid id");
    if (TGraphicsSubSystem* device = Device()) device->SetVertexAttribute(attribute, count, stride, offset, type);
    return 0;
}

int GraphicsDrawIndexed(lua_State* L) {
    const int32_t first = IntArgument(L, 1);
    const int32_t count = IntArgument(L, 2);
    if (TGraphicsSubSystem* device = Device()) device->DrawIndexedTriangles(first, count);
    return 0;
}

int GraphicsClear(lua_State* L) {
    const float r = float(luaL_checknumber(L, 1)), g = float(luaL_checknumber(L, 2));
    const float b = float(luaL_checknumber(L, 3)), a = float(luaL_checknumber(L, 4));
    if (TGraphicsSubSystem* device = Device()) {
        // The colour has to be set first, since Clear fills with the colour in force.
        device->SetClearColor(r, g, b, a);
        device->Clear(false);
    }
    return 0;
}

int GraphicsTransferMode(lua_State* L) {
    const int32_t src = IntArgument(L, 1), dst = IntArgument(L, 2);
    const int32_t srcAlpha = IntArgument(L, 3), dstAlpha = IntArgument(L, 4);
    if (TGraphicsSubSystem* device = Device()) device->SetBlendFunc(src, dst, srcAlpha, dstAlpha);
    return 0;
}

// Prefixes in the name steer the call. "_i_count" with 3 sets the integer uniform "count", while
// "count" with 3 sets a float. "_t_mask" marks a sampler and takes a file path or a script render
// target; without "_t_" those two kinds of value are ignored.
int GraphicsShaderUniform(lua_State* L) {
    size_t length = 0;
    const char* fullName = luaL_checklstring(L, 2, &length);
    const lua_Integer number = luaL_checkinteger(L, 1);
    const bool integer = HasPrefix(fullName, length, "_i_");
    const char* name = integer ? fullName + 3 : fullName;
    TShader* shader = ScriptShader(number);
    // An unknown program ends the call here, before the value's type is looked at, so it never
    // leads to the error below.
    if (!shader) return 0;
    const bool texture = HasPrefix(name, std::strlen(name), "_t_");
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
        if (integer)
            shader->SetInt(name, static_cast<int32_t>(lua_tonumber(L, 3)));
        else
            shader->SetFloat(name, static_cast<float>(lua_tonumber(L, 3)));
        break;
    case LUA_TSTRING:
        if (texture) {
            std::string path = lua_tostring(L, 3);
            // rfind from position 0 tests for a prefix only, and 8 is the length of "qulpath:".
            if (path.rfind("qulpath:", 0) == 0) path.erase(0, 8);
            // Unlike the other sampler setters, the device looks a file's
            // sampler up by its declared name, which keeps the prefix.
            shader->SetTextureFile(name, path.c_str());
        }
        break;
    case LUA_TTABLE: SetUniformNumbers(*shader, name, ReadLuaNumbers<float>(L, 3)); break;
    case LUA_TUSERDATA:
        if (texture) {
            auto* data = CheckUserdata<TScriptFramebuffer>(L, 3, kScriptFramebufferType);
            // The texture is taken once and kept in the userdata, so later draws with the same
            // target reuse it.
            if (data->target && !data->colour) data->colour = data->target->TakeColorTexture();
            if (data->colour) shader->SetTexture(name + 3, data->colour);
        }
        break;
    default: return luaL_error(L, "invalid argument to fastShaderUniform");
    }
    return 0;
}

// Gives no value at all for an unknown program, so the script sees nil rather than a location.
int GraphicsShaderAttrib(lua_State* L) {
    TShader* shader = ScriptShader(luaL_checkinteger(L, 1));
    const char* name = luaL_checkstring(L, 2);
    if (!shader) return 0;
    lua_pushinteger(L, shader->GetAttribLocation(name));
    return 1;
}

int GraphicsShaderUse(lua_State* L) {
    if (TShader* shader = ScriptShader(luaL_checkinteger(L, 1))) {
        // The program is made current before Apply works on it.
        shader->Use();
        shader->Apply();
    }
    return 0;
}

// The four colour parts are optional and default to 0. A name without the "_t_" prefix is ignored
// without an error.
int GraphicsShaderAddressHandling(lua_State* L) {
    const lua_Integer number = luaL_checkinteger(L, 1);
    size_t length = 0;
    const char* name = luaL_checklstring(L, 2, &length);
    const int32_t mode = IntArgument(L, 3);
    const float r = float(luaL_optnumber(L, 4, 0)), g = float(luaL_optnumber(L, 5, 0));
    const float b = float(luaL_optnumber(L, 6, 0)), a = float(luaL_optnumber(L, 7, 0));
    TShader* shader = ScriptShader(number);
    if (shader && HasPrefix(name, length, "_t_")) shader->SetSamplerState(name + 3, mode, r, g, b, a);
    return 0;
}

// Keeps the function's name, not the function, so a script may define or replace the global
// afterwards.
int GraphicsShaderCallback(lua_State* L) {
    const lua_Integer number = luaL_checkinteger(L, 1);
    const char* function = luaL_checkstring(L, 2);
    if (TShader* shader = ScriptShader(number)) shader->callbackName = function;
    return 0;
}

// Stored by name as well; RunShaderDrawCallback looks up the global at each call.
int GraphicsShaderDrawCallback(lua_State* L) {
    const lua_Integer number = luaL_checkinteger(L, 1);
    const char* function = luaL_checkstring(L, 2);
    if (TShader* shader = ScriptShader(number)) shader->drawCallbackName = function;
    return 0;
}

int GraphicsLightmapCallback(lua_State* L) {
    SetLightMapCallbackName(luaL_checkstring(L, 1));
    return 0;
}

// Switching off forgets everything tied to the old Lua state and removes the three handlers, so
// the renderer no longer calls into Lua through them.
void InstallScriptDrawCallbacks(bool on) {
    if (!on) {
        // The table goes with its state; a new state makes its own.
        gQuadTableState = nullptr;
        gQuadTable = LUA_NOREF;
        gCurrentDrawTexture = nullptr;
    }
    SetScriptQuadHandler(on ? TScriptQuadHandler(RunShaderDrawCallback) : nullptr);
    SetEntityProgramHook(on ? TEntityProgramHook(RunShaderObjectCallback) : nullptr);
    // Cleared in both directions, so a light map function chosen earlier does not carry over; the
    // script has to name it again.
    SetLightMapCallbackName("");
    SetLightMapCallback(on ? TLightMapCallback(RunLightMapCallback) : nullptr);
}

// Does nothing outside a draw callback, where no texture is set.
int GraphicsBindCurrentTexture(lua_State* L) {
    const int32_t unit = IntArgument(L, 1);
    if (gCurrentDrawTexture) gCurrentDrawTexture->Bind(unit);
    return 0;
}
