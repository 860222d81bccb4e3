#pragma once
// Test doubles shared by the scene, action and text tests: a canvas that
// records what is drawn, a sound manager speaking the message protocol, a
// fixed-width font service, a script behaviour that records its calls and
// can fail like a script error, a hand-driven clock, scripted random numbers,
// and a scope that removes the entities a test made from the global registry.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/model/QuillmoranObject.h"
#include "game/control/FrameClock.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/SceneCanvas.h"
#include "game/services/FontService.h"
#include "game/services/RuntimeServices.h"
#include "game/services/ScriptBehaviour.h"
#include "game/services/SoundMessages.h"
#include "graphicslib/GraphicsSubSystem.h"

class TQuillmoranGame;
class TQulObjRef;

namespace scenetest {

struct TDrawnLine {
    TFloatPoint from;
    TFloatPoint to;
    uint32_t colour;
    float alpha;
};

// Installs itself as the scene canvas for its lifetime.
class TRecordingCanvas : public TSceneCanvas {
public:
    TRecordingCanvas();
    ~TRecordingCanvas() override;

    std::vector<TDrawnLine> lines;
    // One text line per call, in call order ("line 0,0 50,0 ff00ff00 1").
    std::vector<std::string> log;
    std::vector<TShader*> shaderSets;

    void DrawLine(TFloatPoint from, TFloatPoint to, uint32_t colour, float alpha) override;
    void BeginLineBatch() override { log.push_back("begin lines"); }
    void EndLineBatch() override { log.push_back("end lines"); }
    void DrawSprite(TSpriteHandle* sprite, const TMatrix3& transform, const TFloatRect& source,
                    const TFloatRect& destination, float alpha, bool mirrored, const TFloatColour* colour,
                    TShader* program, uint32_t flags) override;
    void FillRect(const TRect& rect, uint32_t colour, float alpha) override;
    int32_t GetShaderSetCount() const override { return static_cast<int32_t>(shaderSets.size()); }
    TShader* GetShaderSet(int32_t number) const override;
    bool sceneMatrix = false;
    bool GetSceneMatrix() const override { return sceneMatrix; }
    void SetSceneMatrix(bool on) override { sceneMatrix = on; }

private:
    TSceneCanvas* fPrevious;
};

// A shader program that only knows whether it built.
class TFakeShader : public TShader {
public:
    explicit TFakeShader(bool valid = true) : fValid(valid) {}
    bool Load(const char*) override { return fValid; }
    bool Compile(const std::string&, const char*) override { return fValid; }
    void Use() override {}
    void Apply() override {}
    bool IsValid() override { return fValid; }
    void SetInt(const char*, int32_t) override {}
    void SetInt(int32_t, int32_t) override {}
    void SetFloat(const char*, float) override {}
    void SetVec2(const char*, const float*) override {}
    void SetVec2(const char*, float, float) override {}
    void SetVec3(const char*, const float*) override {}
    void SetVec3(const char*, float, float, float) override {}
    void SetVec4(const char*, const float*) override {}
    void SetVec4(const char*, float, float, float, float) override {}
    void SetMat3(const char*, const float*) override {}
    void SetMat3(const char*, const TMatrix3&) override {}
    void SetMat4(const char*, const float*) override {}
    void SetMat4Array(const char*, int32_t, const float*) override {}
    void SetMat4(const char*, const TMatrix4&) override {}
    void SetTexture(const char*, TTexture*) override {}
    void SetTextureFile(const char*, const char*) override {}
    void SetSamplerState(const char*, int32_t, float, float, float, float) override {}
    int32_t GetUniformLocation(const char*) override { return -1; }
    int32_t GetAttribLocation(const char*) override { return -1; }

private:
    bool fValid;
};

// A new scene of the game with one object in it, named as given.
TQulObjRef MakeSceneObject(TQuillmoranGame& game, const char* name);

// Sounds play until stopped; every play is recorded.
class TFakeSound : public TSoundMessages {
public:
    struct TPlay {
        std::wstring file;
        int32_t volume, balance, loop, kind;
        TQuillmoranObject* owner;
    };
    bool disabled = false;
    bool deviceOpen = true;
    std::vector<TPlay> plays;
    std::set<std::wstring> playing;
    std::vector<int32_t> codes;  // every message code, in order

    void HandleSoundMessage(const TSoundMessage& message, TSoundReply& reply) override;

private:
    int32_t fNextId = 1;
};

// Every character is `advance` wide and a line is `lineHeight` high.
class TFixedFonts : public TFontService {
public:
    int32_t advance = 10;
    int32_t lineHeight = 20;
    bool hasFont = true;
    std::vector<std::wstring> drawn;
    // Where each drawn text went and with which alignment.
    std::vector<std::pair<TPoint, int32_t>> drawnAt;

    bool SelectFont(const TQulObjRef&, bool) override { return hasFont; }
    int32_t GetLineHeight() override { return hasFont ? lineHeight : 0; }
    void MeasureText(const std::wstring& text, int32_t& width, int32_t& height) override;
    void DrawText(const TMatrix3&, const std::wstring& text, int32_t alignment, TPoint at, float) override {
        if (text.empty()) return;
        drawn.push_back(text);
        drawnAt.emplace_back(at, alignment);
    }
};

// Records each callback by name; a callback named in `failing` raises a
// script error instead (after being recorded).
class TFakeBehaviour : public TScriptBehaviour {
public:
    std::vector<std::string> calls;
    std::set<std::string> failing;

    void Awake() override { Call("Awake"); }
    void OnDestroy() override { Call("OnDestroy"); }
    void FixedUpdate() override { Call("FixedUpdate"); }
    void Update(float seconds) override;
    void Render() override { Call("Render"); }
    bool MouseEvent(int32_t kind, TPoint) override {
        Call("MouseEvent " + std::to_string(kind));
        return true;
    }
    void OnContact(b2Contact*) override { Call("OnContact"); }
    void OnContactEnd(b2Contact*) override { Call("OnContactEnd"); }

private:
    void Call(const std::string& name);
};

// Time moves only when the test moves it. Installs itself as the runtime
// clock for its lifetime.
class TManualClock : public TFrameClock {
public:
    uint32_t now = 1000;

    TManualClock() { SetRuntimeClock(this); }
    ~TManualClock() override { SetRuntimeClock(nullptr); }
    uint32_t Now() override { return now; }
    void Sleep(int32_t ms) override { now += static_cast<uint32_t>(ms); }
    void WaitForEvent() override {}
};

// Hands out the given values in turn (each kept in 0..32767), then starts
// over. Installs itself as the runtime random source for its lifetime.
class TScriptedRandom : public TRandomSource {
public:
    explicit TScriptedRandom(std::vector<int> values);
    ~TScriptedRandom() override { SetRuntimeRandom(nullptr); }
    int Next() override;

private:
    std::vector<int> fValues;
    size_t fNext = 0;
};

// Destroys, at the end of the scope, every entity of the global registry
// created during it, so tests sharing the process registry stay apart.
class TEntityScope {
public:
    TEntityScope();
    ~TEntityScope();

private:
    std::set<TEntity> fBefore;
};

// Counts the notifications of one field.
class FieldCounter : public TEventHandlerInterface {
public:
    int32_t field;
    int32_t count = 0;
    explicit FieldCounter(int32_t f) : field(f) {}
    void OnDataChanged(int32_t id, TQuillmoranObject*) override { count += id == field; }
};

}  // namespace scenetest
