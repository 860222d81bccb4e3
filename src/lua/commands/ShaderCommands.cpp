// shaderCompile, shaderSetOptions and shaderUniform: the game's own programs
// in the renderer's script list and the passes that compose the scene layer.
#include <lua.hpp>

#include "base/Log.h"
#include "base/Utf8.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/ShaderContainer.h"
#include "lua/LuaGraphicsFunctions.h"
#include "lua/LuaHost.h"
#include "lua/commands/CommandSet.h"
#include "render/Renderer.h"

namespace {

// Gives Lua scripts three commands that work on the renderer: one adds a program to its script
// list, one rewrites a list of render passes, and one sets a uniform in a listed program. Each
// class reads its input in TakeArguments, which goes on to Execute when the input is usable, and a
// matching builder fills the syntax record. What the commands share is held by the renderer, in
// scriptShaders and renderPassLists. Compiling returns a program's one-based place in the first
// list, so a script compiles first and then hands that number to the uniform call.
constexpr const wchar_t* kVersion = L"4.0";

// Script blend numbers to the device's codes; 9 maps like 7, as games
// written against the old table expect.
int16_t MapBlendFactor(int32_t number) {
    // The script's number is the index into this table, so the order of the entries is part of
    // what games rely on. For example, comp_src = 4 picks kBlendSrcAlpha and comp_dst = 1 picks
    // kBlendOne.
    static constexpr int16_t kCodes[] = {kBlendZero,      kBlendOne,          kBlendSrcColor,   kBlendInvSrcColor,
                                         kBlendSrcAlpha,  kBlendInvSrcAlpha,  kBlendDestAlpha,  kBlendInvDestAlpha,
                                         kBlendDestColor, kBlendInvDestAlpha, kBlendSrcAlphaSat};
    // Numbers outside 0 to 10 become kBlendOne without a message; -1 and 11 both end here, before
    // the table is indexed.
    if (number < 0 || number >= int32_t(std::size(kCodes))) return kBlendOne;
    return kCodes[number];
}

// ---------------------------------------------------------------- shaderCompile

class CmdShaderCompile : public TCommand {
public:
    static constexpr const char* kName = "shaderCompile";
    // Adds one program to the renderer's list and builds it from whichever form of source the
    // arguments hold. A failed build is logged, and the script still gets a number.
    bool TakeArguments() override {
        fVertex = WideToUTF8(StringOr(Argument(0)));
        fFragment = WideToUTF8(StringOr(Argument(1)));
        TRenderer* renderer = GetRenderer();
        // Execute uses GetRenderer() without a test of its own, so it depends on this check having
        // passed.
        if (!renderer || !renderer->GetDevice()) {
            if (LogLevel > 0) LogMessage(1, L"shaderCompile: no graphics device");
            return false;
        }
        TShader* program = renderer->GetDevice()->CreateShader();
        // The program is entered before it is built, so size() is already its number in the log
        // line below and in Execute. The third program compiled has number 3 and sits at index 2.
        renderer->scriptShaders.push_back(program);
        // A program that does not build stays in the list, invalid: the
        // numbers of later programs must not depend on it.
        bool built = false;
        // The arguments choose one of three ways to build. A fragment text means both sources are
        // given inline, and CreateRuntime takes the fragment before the vertex text. With no
        // fragment, the first argument is either a packed bundle, recognised by the marker QMCBIN
        // anywhere in it, or a string that goes to Load as it is.
        if (!fFragment.empty()) {
            built = program->CreateRuntime(fFragment.c_str(), fVertex.c_str(), nullptr, nullptr);
        } else if (fVertex.find("QMCBIN") != std::string::npos) {
            // The bundle is unpacked in memory and compiled from there; an empty result means
            // there is nothing to compile, and the command ends without calling Execute.
            const std::string container = UnpackShaderBundle(fVertex);
            if (container.empty()) return false;
            built = program->Compile(container, "memory-file");
        } else {
            built = program->Load(fVertex.c_str());
        }
        // The device told why; this tells which of the game's programs it
        // was, as a game compiles several.
        if (!built && LogLevel >= 0)
            LogMessage(0, L"shaderCompile: program %d did not build; its passes draw with the renderer's own program",
                       int32_t(renderer->scriptShaders.size()));
        return Execute();
    }
    bool Execute() override {
        // The size of the list equals the one-based number of the program just added, so this must
        // run before another program is pushed.
        CommandResult.SetInt(int32_t(GetRenderer()->scriptShaders.size()));
        return PushResult();
    }

private:
    std::string fVertex, fFragment;
};

void BuildShaderCompile(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Compile shader");
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"vsh", L"vertex shader");
    // The fragment text may be left out, because the first argument alone can carry a bundle or
    // the string for Load.
    s.AddArgument(kScriptString, false);
    s.AddArgumentDoc(L"fsh", L"fragment shader");
    s.AddExample(L"minimal shader",
                 L"local vsh = [[\n#ifdef GL_ES\nprecision mediump float;\n#endif\nuniform mat4 mvp_mat;\n"
                 L"uniform int pass;\nattribute vec2 position;\nattribute vec2 uv;\nvarying vec2 texcoord;\n"
                 L"void main() { texcoord = uv; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n]]\n"
                 L"local fsh = [[\n#ifdef GL_ES\nprecision mediump float;\n#endif\nuniform sampler2D composite;\n"
                 L"varying vec2 texcoord;\nvoid main() { gl_FragColor = texture2D(composite, texcoord); }\n]]\n"
                 L"shader = {num = shaderCompile(vsh, fsh)}\nshaderSetOptions({{shader = shader.num}})");
}

// ---------------------------------------------------------------- shaderSetOptions

class CmdShaderSetOptions : public TCommand {
public:
    static constexpr const char* kName = "shaderSetOptions";
    // Reads the table straight from the Lua stack, where it must be at index 1, and replaces one
    // whole configuration with the passes found in it.
    bool TakeArguments() override {
        lua_State* L = TLuaHost::GetState();
        TRenderer* renderer = GetRenderer();
        if (!renderer) return false;
        int32_t id = 0;
        if (const TScriptValue* given = Argument(1)) {
            // A negative id counts as 0, the same configuration that is used when no id is given.
            id = std::max(0, given->GetInt());
            // Drops the id from the stack so that the table at index 1 is also the top before the
            // walk begins.
            lua_settop(L, 1);
        }
        auto& configurations = renderer->renderPassLists;
        // A configuration can be added just past the end but no further. With two lists present,
        // id 2 creates the third, while id 3 is refused below because it would leave a gap.
        if (id == int32_t(configurations.size())) configurations.emplace_back();
        if (id > int32_t(configurations.size())) {
            if (LogLevel >= 0) LogMessage(0, L"%s %d", L"invalid pass number", id);
            return false;
        }
        // The reference is taken after emplace_back, since growing the outer vector may move its
        // elements and would leave an earlier reference dangling.
        std::vector<TRenderPass>& passes = configurations[size_t(id)];
        // A repeated call replaces the passes of this configuration instead of adding to them.
        passes.clear();
        lua_pushnil(L);
        while (lua_next(L, 1) != 0) {
            // Any table value is read as a pass, whatever its key. Number values under string keys
            // are settings of the renderer itself, so they apply across configurations and keep
            // their old value when the key is absent.
            if (lua_type(L, -1) == LUA_TTABLE) {
                passes.push_back(ReadPass(L));
            } else if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER) {
                const std::string key = lua_tostring(L, -2);
                const int32_t value = int32_t(lua_tonumber(L, -1));
                if (key == "renderbuffers")
                    renderer->renderBufferCount = value;
                else if (key == "transition")
                    renderer->transitionShaderIndex = value;
            }
            // Removes the value but leaves the key, which lua_next needs to find the following
            // entry.
            lua_pop(L, 1);
        }
        return Execute();
    }
    bool Execute() override { return true; }

private:
    // The pass table is on top of the stack.
    static TRenderPass ReadPass(lua_State* L) {
        // Compositing starts as source times one plus destination times zero, so a pass that names
        // no factors overwrites its target.
        TRenderPass pass;
        pass.compSrc = kBlendOne;
        pass.compDst = kBlendZero;
        lua_pushnil(L);
        // The table is at -2 while a key lies above it. When the walk ends lua_next has removed
        // the last key, so the table is on top again, as the caller's own walk requires.
        while (lua_next(L, -2) != 0) {
            // lua_tostring on a number key would turn it into a string in
            // the middle of the walk.
            if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TNUMBER) {
                const std::string key = lua_tostring(L, -2);
                const double number = lua_tonumber(L, -1);
                // Options are cut to whole numbers except downsize, which uses the unrounded
                // number: 0.5 would be 0 here.
                const int32_t value = int32_t(number);
                if (key == "shader")
                    pass.shader = value;
                else if (key == "source")
                    pass.source = value;
                else if (key == "target")
                    pass.target = value;
                else if (key == "clear")
                    pass.clear = int16_t(value);
                else if (key == "downsize")
                    pass.downsize = float(number);
                else if (key == "comp_src")
                    pass.compSrc = MapBlendFactor(value);
                else if (key == "comp_dst")
                    pass.compDst = MapBlendFactor(value);
                else if (LogLevel >= 0)
                    LogMessageUTF8Arg(0, L"ShaderSetOptions: %s option not recognized", key.c_str());
            }
            lua_pop(L, 1);
        }
        return pass;
    }
};

void BuildShaderSetOptions(TArgSyntax& s) {
    s.SetVersion(L"4.0.2");
    s.SetDescription(L"Set renderpasses for shader");
    // The raw table is walked by the command itself, which is why unknown option names are
    // reported there.
    s.AddArgument(kArgRawTable, true);
    s.AddArgumentDoc(L"value", L"value - table of renderpasses");
    s.AddArgument(kScriptInt, false);
    s.AddArgumentDoc(L"id", L"configuration id");
    s.AddExample(L"set transparent draw style for an object",
                 L"shaderSetOptions({{shader = 0, comp_dst = 1, comp_src = 4}}, 1)\n"
                 L"getObject(\"Scenes[Garden].Objects[Fountain]\"):setValue(QObjectShaderSet, 1)");
    s.AddExample(L"set shader options", L"shaderSetOptions({renderbuffers = 2,\n"
                                        L"  {shader = blur, source = 0, target = 1, clear = 0},\n"
                                        L"  {shader = tint, source = 0, target = 0, clear = 0},\n"
                                        L"  {shader = glow, source = 1, target = 0, comp_dst = 0, clear = 0}})");
}

// ---------------------------------------------------------------- shaderUniform

class CmdShaderUniform : public TCommand {
public:
    static constexpr const char* kName = "shaderUniform";
    // Sets one uniform, choosing the setter from the type of the value and from a prefix in the
    // name.
    bool TakeArguments() override {
        // Script numbers start at 1, so number 1 is index 0, and a missing number gives -1, which
        // the range check catches.
        const int32_t index = IntOr(Argument(0), 0) - 1;
        std::string name = WideToUTF8(StringOr(Argument(1)));
        // The prefix must be followed by at least one character. "_i_count" sets the integer
        // "count", while "_i_" alone stays an ordinary name.
        const bool integer = name.size() > 3 && name.compare(0, 3, "_i_") == 0;
        if (integer) name.erase(0, 3);
        TRenderer* renderer = GetRenderer();
        // An unknown program number counts as done and not as an error, so a script goes on
        // without the uniform.
        if (!renderer || index < 0 || index >= int32_t(renderer->scriptShaders.size())) return Execute();
        TShader* shader = renderer->scriptShaders[size_t(index)];
        const TScriptValue* value = Argument(2);
        switch (value ? value->GetType() : kScriptNone) {
        case kScriptInt:
        case kScriptFloat:
            if (integer)
                shader->SetInt(name.c_str(), int32_t(value->GetFloat()));
            else
                shader->SetFloat(name.c_str(), value->GetFloat());
            break;
        case kScriptFloatList: SetUniformNumbers(*shader, name.c_str(), value->GetFloatList()); break;
        case kScriptString: {
            // A string is taken only for names starting with "_t_"; others are ignored without
            // failing. Unlike "_i_", this prefix stays part of the name passed on.
            if (name.size() <= 3 || name.compare(0, 3, "_t_") != 0) break;
            std::string path = WideToUTF8(value->GetString());
            if (path.rfind("qulpath:", 0) == 0) path.erase(0, 8);
            shader->SetTextureFile(name.c_str(), path.c_str());
            break;
        }
        default: return false;
        }
        return Execute();
    }
    bool Execute() override { return true; }
};

void BuildShaderUniform(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Set uniforms for shader");
    s.AddArgument(kScriptInt, true);
    s.AddArgumentDoc(L"shader_number", L"");
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"name", L"option name, use _i_ prefix to set integer values as lua has only numbers");
    // The type is left open because the command switches on it: a number, a list of numbers or a
    // texture path.
    s.AddArgument(kScriptVariant, true);
    s.AddArgumentDoc(L"value", L"value, supports integer, float, vec2, vec3, vec4, mat4");
    s.AddExample(L"set uniforms", L"shaderUniform(shader.num, \"iTime\", getTime() / 1000)\n"
                                  L"shaderUniform(shader.num, \"shader_coeff\", {0.5, 0.25, 0.125, 1})");
}

}  // namespace

// These objects stand outside the unnamed namespace, whose names cannot be reached from another
// source file.
const TCommandDefinition kShaderCompileCommand = DefineCommand<CmdShaderCompile>(BuildShaderCompile);
const TCommandDefinition kShaderSetOptionsCommand = DefineCommand<CmdShaderSetOptions>(BuildShaderSetOptions);
const TCommandDefinition kShaderUniformCommand = DefineCommand<CmdShaderUniform>(BuildShaderUniform);
