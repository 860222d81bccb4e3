#include "game/scene/SceneTestSupport.h"

#include <cstdio>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/scene/Components.h"

namespace scenetest {

// The earlier canvas is read before this one replaces it, so nested canvases must end in reverse
// order of creation.
TRecordingCanvas::TRecordingCanvas() : fPrevious(GetSceneCanvas()) { SetSceneCanvas(this); }

TRecordingCanvas::~TRecordingCanvas() { SetSceneCanvas(fPrevious); }

void TRecordingCanvas::DrawLine(TFloatPoint from, TFloatPoint to, uint32_t colour, float alpha) {
    lines.push_back({from, to, colour, alpha});
    char text[128];
    std::snprintf(text, sizeof text, "line %g,%g %g,%g %08x %g", from.x, from.y, to.x, to.y, colour, alpha);
    log.push_back(text);
}

void TRecordingCanvas::DrawSprite(TSpriteHandle* sprite, const TMatrix3& transform, const TFloatRect&,
                                  const TFloatRect& destination, float alpha, bool mirrored, const TFloatColour*,
                                  TShader*, uint32_t) {
    char text[160];
    // Elements 6 and 7 of the matrix are its translation. Source rectangle, colour, shader and
    // flags are left out of the text.
    std::snprintf(text, sizeof text, "sprite %p at %g,%g %gx%g tx %g,%g alpha %g%s", static_cast<void*>(sprite),
                  destination.x, destination.y, destination.width, destination.height, transform.m[6], transform.m[7],
                  alpha, mirrored ? " mirrored" : "");
    log.push_back(text);
}

void TRecordingCanvas::FillRect(const TRect& rect, uint32_t colour, float alpha) {
    char text[128];
    std::snprintf(text, sizeof text, "rect %d,%d %dx%d %08x %g", rect.x, rect.y, rect.width, rect.height, colour,
                  alpha);
    log.push_back(text);
}

TQulObjRef MakeSceneObject(TQuillmoranGame& game, const char* name) {
    TQulObjRef scene, object;
    game.CreateObject(scene, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
    game.CreateObject(object, eObjects, scene, NameId::SceneObjects, false);
    object->SetName(TCountedString(name));
    return object;
}

TShader* TRecordingCanvas::GetShaderSet(int32_t number) const {
    // Shader sets are numbered from 1: with two sets, 1 and 2 are valid, while 0 and 3 give null.
    if (number < 1 || number > GetShaderSetCount()) return nullptr;
    return shaderSets[static_cast<size_t>(number - 1)];
}

void TFakeSound::HandleSoundMessage(const TSoundMessage& message, TSoundReply& reply) {
    codes.push_back(message.code);
    switch (message.code) {
    case kSoundIsPlaying: reply = {kSoundIsPlaying, playing.count(message.file) ? 1 : 0}; break;
    case kSoundIsDisabled: reply = {kSoundIsDisabled, disabled ? 1 : 0}; break;
    case kSoundPlay:
        // A refused play answers -1 and leaves plays, playing and the id counter alone; only its
        // code is recorded.
        if (disabled) {
            reply = {kSoundIsPlaying, -1};
            break;
        }
        plays.push_back({message.file, message.a, message.b, message.c, message.d, message.object});
        // A set holds each file once, so one stop silences a file however often it was played.
        playing.insert(message.file);
        reply = {kSoundIsPlaying, fNextId++};
        break;
    case kSoundStop:
        playing.erase(message.file);
        reply = {kSoundStop, 0};
        break;
    case kSoundIsDeviceOpen: reply = {kSoundIsDeviceOpen, deviceOpen ? 1 : 0}; break;
    default: reply = {message.code, 0}; break;
    }
}

void TFixedFonts::MeasureText(const std::wstring& text, int32_t& width, int32_t& height) {
    if (!hasFont) {
        width = height = 0;
        return;
    }
    width = static_cast<int32_t>(text.size()) * advance;
    height = lineHeight;
}

void TFakeBehaviour::Update(float seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "Update %g", seconds);
    Call(text);
}

void TFakeBehaviour::Call(const std::string& name) {
    calls.push_back(name);
    // Arguments follow the first space: "MouseEvent 2" is looked up as "MouseEvent". Without a
    // space the whole name is used.
    const std::string slot = name.substr(0, name.find(' '));
    if (failing.count(slot)) throw TScriptTrapError{L"attempt to call a nil value"};
}

TScriptedRandom::TScriptedRandom(std::vector<int> values) : fValues(std::move(values)) { SetRuntimeRandom(this); }

int TScriptedRandom::Next() {
    if (fValues.empty()) return 0;
    const int value = fValues[fNext++ % fValues.size()];
    // Masking keeps the low 15 bits: 32768 becomes 0 and -1 becomes 32767.
    return value & 0x7FFF;
}

TEntityScope::TEntityScope() {
    TComponentPool<EParent>& tree = GetRegistry().Pool<EParent>();
    fBefore.insert(tree.Entities().begin(), tree.Entities().end());
}

TEntityScope::~TEntityScope() {
    TEntityRegistry& registry = GetRegistry();
    // A copy, because destroying entities may change the pool's own list during the loop.
    const std::vector<TEntity> now = registry.Pool<EParent>().Entities();
    for (TEntity e : now) {
        if (!fBefore.count(e)) registry.DestroyEntity(e);
    }
}

}  // namespace scenetest
