/*
 * Builds an OpenGL program from a shader container or from sources in memory, then supplies it
 * with uniforms and textures by name. Load fetches the container text, Compile picks its "glsl"
 * stages, and CreateRuntime compiles and links them; an object holds at most one program and
 * refuses to build a second over it. Name lookups go through two caches that keep misses as well
 * as hits. Textures take two steps: SetTexture, SetTextureFile and SetSamplerState store what
 * belongs to a location, and Apply later binds it to texture units.
 */
#include <GL/glew.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "graphicslib/GLState.h"
#include "graphicslib/SamplerPicture.h"
#include "graphicslib/ShaderContainer.h"
#include "graphicslib/SubSystemGL.h"
#include "graphicslib/crosscompiler/SourceDepth.h"

namespace {

constexpr int32_t kAttributeCacheBuckets = 32;
constexpr int32_t kUniformCacheBuckets = 512;
// Units 0 and 1 stay free for the textures that callers bind themselves.
constexpr int32_t kFirstSamplerUnit = 2;

bool InfoAdmitted() { return LogLevel > 1; }

// Shaders and programs have separate queries, so the kind of name is asked first. The reported
// length counts the closing zero while written does not, so the string built from written carries
// no zero at its end.
std::string InfoLog(GLuint name) {
    GLint length = 0;
    bool isShader = glIsShader(name);
    if (isShader)
        glGetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
    else
        glGetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
    if (length < 1) return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    GLsizei written = 0;
    if (isShader)
        glGetShaderInfoLog(name, length, &written, buffer.data());
    else
        glGetProgramInfoLog(name, length, &written, buffer.data());
    return std::string(buffer.data(), static_cast<size_t>(written > 0 ? written : 0));
}

// Logs the info log of a shader or program: at information level when it
// built (warnings), at error level when it did not.
void PrintLog(GLuint name, bool failed, const char* what) {
    if (!glIsShader(name) && !glIsProgram(name)) {
        LogMessage(0, L"printlog: Not a shader or a program\n");
        return;
    }
    std::string log = InfoLog(name);
    // A failure is logged even when the driver gives no text, so that the failed step is named at
    // least. A successful build is mentioned only when the driver had something to say and
    // LogLevel is 2 or more.
    if (failed)
        LogMessageTwoUTF8Args(0, L"%s failed: %s", what, log.c_str());
    else if (!log.empty() && InfoAdmitted())
        LogMessageUTF8Arg(2, L"log: %s", log.c_str());
}

// Returns the shader object whether or not it compiled; the caller asks Compiled and owns the
// name.
GLuint CompileStage(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    const GLchar* text = source;
    GLint length = static_cast<GLint>(std::strlen(source));
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    return shader;
}

bool Compiled(GLuint shader) {
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

// Points every sampler of the program but "composite" at the last texture
// unit, which nothing binds: a texture the game never supplied then reads as
// black, not as the picture that the pass happens to have on unit 0.
void PointCallerSamplersAtNothing(GLuint program) {
    GLint units = 0, count = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // With fewer than two units there is none to spare. With 16 units, number 15 becomes the empty
    // one.
    if (units < 2) return;
    // glUniform1i writes to the program in use, so this one has to be current before the loop.
    GLState().UseProgram(program);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof(name), &length, &size, &type, name);
        if (type != GL_SAMPLER_2D || std::strcmp(name, "composite") == 0) continue;
        const GLint location = glGetUniformLocation(program, name);
        if (location != -1) glUniform1i(location, units - 1);
    }
}

std::string RoundTripUtf8(const std::string& code) {
    std::wstring wide;
    FromUTF8(wide, code.c_str());
    return ToUTF8(wide);
}

}  // namespace

GLShader::GLShader() {
    attributeCache.Init(kAttributeCacheBuckets);
    uniformCache.Init(kUniformCacheBuckets);
}

// samplerPictures holds raw pointers made in PictureFor, so they are deleted by hand. DeleteNames
// calls OpenGL, which needs the context to be alive still.
GLShader::~GLShader() {
    for (SamplerPicture& entry : samplerPictures) delete entry.picture;
    samplerPictures.clear();
    DeleteNames();
    attributeCache.Clear();
    uniformCache.Clear();
    samplerStates.clear();
}

// Also cleans up after a failed CreateRuntime, so it copes with any mix of built and unbuilt
// names. 0 stands for a stage that had no source and is not passed to glDeleteShader. Afterwards
// the names are all kNoGLName, which makes IsValid false and lets CreateRuntime run again.
void GLShader::DeleteNames() {
    if (program != kNoGLName) GLState().DeleteProgram(program);
    for (uint32_t* shader : {&fragmentShader, &vertexShader, &geometryShader}) {
        if (*shader != kNoGLName && *shader != 0) glDeleteShader(*shader);
        *shader = kNoGLName;
    }
    program = kNoGLName;
}

bool GLShader::Load(const char* name) {
    if (!name) return false;
    return Compile(ShaderContainerText(name), name);
}

// Both stages are required; a container lacking either fails before OpenGL is touched. A null name
// is allowed here: it only skips the "sht_" step.
bool GLShader::Compile(const std::string& containerText, const char* name) {
    ShaderStageData pixel, vertex;
    if (!ReadShaderContainer(containerText, name, "glsl", "ps", pixel)) return false;
    if (!ReadShaderContainer(containerText, name, "glsl", "vs", vertex)) return false;
    std::string pixelCode = RoundTripUtf8(pixel.code);
    std::string vertexCode = RoundTripUtf8(vertex.code);
    if (!CreateRuntime(pixelCode.c_str(), vertexCode.c_str(), nullptr, nullptr)) {
        LogMessageUTF8Arg(0, L"Building shader program %s failed", name ? name : "");
        return false;
    }
    if (name && std::strncmp(name, "sht_", 4) == 0) PointCallerSamplersAtNothing(program);
    return true;
}

// A null source leaves its stage out. feedbackVarying names the one output captured by transform
// feedback, or is null. A failed build leaves no names behind, while a call on an object that
// already has a program returns false and keeps that program.
bool GLShader::CreateRuntime(const char* fragmentSource, const char* vertexSource, const char* geometrySource,
                             const char* feedbackVarying) {
    if (program != kNoGLName) return false;
    // The driver's compiler runs on this thread's stack: a text too deep for
    // it is refused here, as a failed compile, instead of ending the player.
    for (auto [source, what] : {std::pair{fragmentSource, "Compiling the fragment shader"},
                                std::pair{vertexSource, "Compiling the vertex shader"},
                                std::pair{geometrySource, "Compiling the geometry shader"}}) {
        std::string message;
        // Runs before the first glCreateShader, so a refusal can return with nothing to delete.
        if (source && !CheckShaderSourceDepth(source, message)) {
            LogMessageTwoUTF8Args(0, L"%s failed: %s", what, message.c_str());
            return false;
        }
    }
    fragmentShader = fragmentSource ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    vertexShader = vertexSource ? CompileStage(GL_VERTEX_SHADER, vertexSource) : 0;
    geometryShader = geometrySource ? CompileStage(GL_GEOMETRY_SHADER, geometrySource) : 0;

    // Every stage is checked and logged before the verdict, so one failed build reports the errors
    // of all its stages.
    bool ok = true;
    struct Stage {
        uint32_t name;
        const char* what;
    } stages[] = {{fragmentShader, "Compiling the fragment shader"},
                  {vertexShader, "Compiling the vertex shader"},
                  {geometryShader, "Compiling the geometry shader"}};
    for (const Stage& stage : stages) {
        if (stage.name == 0 || stage.name == kNoGLName) continue;
        bool compiled = Compiled(stage.name);
        PrintLog(stage.name, !compiled, stage.what);
        ok = ok && compiled;
    }

    program = glCreateProgram();
    if (vertexShader) glAttachShader(program, vertexShader);
    if (fragmentShader) glAttachShader(program, fragmentShader);
    if (geometryShader) glAttachShader(program, geometryShader);
    // glTransformFeedbackVaryings is a GLEW function pointer, null when the driver lacks it. The
    // call must come before glLinkProgram, because the list of varyings takes effect at link time.
    if (feedbackVarying && !glTransformFeedbackVaryings) {
        LogMessage(0, L"OpenGL transform feedback (OpenGL 3.0) not supported: a program that needs it is not built");
        ok = false;
    } else if (feedbackVarying) {
        const GLchar* varyings[] = {feedbackVarying};
        glTransformFeedbackVaryings(program, 1, varyings, GL_INTERLEAVED_ATTRIBS);
    }
    if (ok) {
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        PrintLog(program, linked != GL_TRUE, "Linking the shader program");
        ok = linked == GL_TRUE;
    }
    // A program that did not build must count as invalid, so that callers
    // take their fallbacks instead of drawing with whatever the driver has.
    if (!ok) {
        DeleteNames();
        return false;
    }
    return true;
}

void GLShader::Use() {
    if (program == kNoGLName) return;
    GLState().UseProgram(program);
}

// Gives each stored picture a unit of its own and writes that unit to the sampler uniform. The
// unit follows the position in samplerPictures: the first entry gets 2, the third 4. An entry with
// nothing to bind is skipped but keeps its number, so the others do not shift.
void GLShader::Apply() {
    Use();
    for (size_t i = 0; i < samplerPictures.size(); ++i) {
        const SamplerPicture& entry = samplerPictures[i];
        int32_t unit = kFirstSamplerUnit + static_cast<int32_t>(i);
        if (!entry.picture) continue;
        TSamplerPicture::BindSource source = entry.picture->GetBindSource();
        // A render target is bound as it is; states from SetSamplerState reach textures only.
        if (source.target) {
            source.target->BindColorTexture(unit);
        } else if (source.texture) {
            source.texture->Bind(unit);
            auto state = samplerStates.find(entry.location);
            if (state != samplerStates.end()) {
                const SamplerState& s = state->second;
                source.texture->SetSampler(s.nearest != 0, s.wrapMode, s.border[0], s.border[1], s.border[2],
                                           s.border[3]);
            } else {
                // Without a stored state the texture goes back to linear filtering and a
                // transparent black border, so settings made through another shader do not carry
                // over.
                source.texture->SetSampler(false, kWrapBorder, 0, 0, 0, 0);
            }
        } else {
            continue;
        }
        SetInt(entry.location, unit);
    }
}

bool GLShader::IsValid() { return program != kNoGLName; }

// The pattern of the setters that take a name: Use comes first because glUniform calls write to
// the program in use, so setting a value also makes this program current. A name the shader lacks
// is ignored.
void GLShader::SetInt(const char* name, int32_t value) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniform1i(location, value);
}

void GLShader::SetInt(int32_t location, int32_t value) {
    Use();
    glUniform1i(location, value);
}

void GLShader::SetFloat(const char* name, float value) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniform1f(location, value);
}

void GLShader::SetVec2(const char* name, const float* values) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniform2fv(location, 1, values);
}

void GLShader::SetVec2(const char* name, float x, float y) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniform2f(location, x, y);
}

void GLShader::SetVec3(const char* name, const float* values) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniform3fv(location, 1, values);
}

void GLShader::SetVec3(const char* name, float x, float y, float z) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniform3f(location, x, y, z);
}

void GLShader::SetVec4(const char* name, const float* values) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniform4fv(location, 1, values);
}

void GLShader::SetVec4(const char* name, float x, float y, float z, float w) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniform4f(location, x, y, z, w);
}

void GLShader::SetMat3(const char* name, const float* values) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniformMatrix3fv(location, 1, GL_FALSE, values);
}

void GLShader::SetMat3(const char* name, const TMatrix3& m) { SetMat3(name, m.m); }

void GLShader::SetMat4(const char* name, const float* values) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1) glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

// values holds count matrices of 16 floats, one after the other: a count of 3 reads 48 floats.
void GLShader::SetMat4Array(const char* name, int32_t count, const float* values) {
    Use();
    int32_t location = GetUniformLocation(name);
    if (location != -1 && count > 0) glUniformMatrix4fv(location, count, GL_FALSE, values);
}

void GLShader::SetMat4(const char* name, const TMatrix4& m) { SetMat4(name, m.m); }

// Finds or makes the one picture of a location, so a later texture replaces the earlier one
// instead of taking a second unit. A reused picture first gives up its sprite handle. The returned
// pointer stays owned by samplerPictures.
TSamplerPicture* GLShader::PictureFor(int32_t location) {
    for (SamplerPicture& entry : samplerPictures) {
        if (entry.location != location) continue;
        if (!entry.picture)
            entry.picture = CreateSamplerPicture();
        else
            entry.picture->ReleaseSpriteHandle();
        return entry.picture;
    }
    samplerPictures.push_back({location, CreateSamplerPicture()});
    return samplerPictures.back().picture;
}

// Asks for "_t_" plus the name, and GetUniformLocation falls back to the plain one: "tex" is tried
// as "_t_tex", then as "tex". Nothing is bound until Apply.
void GLShader::SetTexture(const char* name, TTexture* texture) {
    if (!name) return;
    int32_t location = GetUniformLocation(("_t_" + std::string(name)).c_str());
    if (location == -1) return;
    PictureFor(location)->CreateSpriteHandle(texture);
}

void GLShader::SetTextureFile(const char* name, const char* path) {
    Use();
    if (!name) return;
    int32_t location = GetUniformLocation(name);
    if (location == -1) return;
    std::wstring widePath;
    FromUTF8(widePath, path);
    NormalizePath(widePath);
    PictureFor(location)->LoadFile(widePath);
}

// Stored per location and put on the texture by Apply, so it may come before or after SetTexture.
// A second call for the same location overwrites the first, and filtering is linear in each case.
void GLShader::SetSamplerState(const char* name, int32_t wrapMode, float r, float g, float b, float a) {
    if (!name) return;
    int32_t location = GetUniformLocation(("_t_" + std::string(name)).c_str());
    if (location == -1) return;
    SamplerState& state = samplerStates[location];
    state.border[0] = r;
    state.border[1] = g;
    state.border[2] = b;
    state.border[3] = a;
    state.wrapMode = wrapMode;
    state.nearest = 0;
}

// Returns -1 for a null or unknown name. Misses are cached too, so an absent uniform costs the
// driver queries and the log line once, not on every frame.
int32_t GLShader::GetUniformLocation(const char* name) {
    if (!name) return -1;
    int32_t location = -1;
    if (LookupXMLName(uniformCache, name, location)) return location;
    if (program != kNoGLName) {
        location = glGetUniformLocation(program, name);
        // Sampler names carry the "_t_" prefix of the constant-buffer
        // layouts; GLSL programs name the plain uniform.
        if (location == -1 && name[0] == '_' && std::strlen(name) >= 3)
            location = glGetUniformLocation(program, name + 3);
    }
    if (location == -1 && InfoAdmitted()) LogMessageUTF8Arg(2, L"no uniform %s in shader", name);
    InsertXMLName(uniformCache, name, location);
    return location;
}

// Asks for the exact name, without the prefix step of GetUniformLocation and without logging a
// miss. With no program it returns before touching the cache.
bool GLShader::HasUniform(const char* name) {
    if (!name || program == kNoGLName) return false;
    int32_t location = -1;
    if (LookupXMLName(uniformCache, name, location)) return location != -1;
    location = glGetUniformLocation(program, name);
    InsertXMLName(uniformCache, name, location);
    return location != -1;
}

int32_t GLShader::GetAttribLocation(const char* name) {
    if (!name) return -1;
    int32_t location = -1;
    if (LookupXMLName(attributeCache, name, location)) return location;
    if (program != kNoGLName) location = glGetAttribLocation(program, name);
    if (location == -1 && InfoAdmitted()) LogMessageUTF8Arg(2, L"no attrib %s in shader", name);
    InsertXMLName(attributeCache, name, location);
    return location;
}
