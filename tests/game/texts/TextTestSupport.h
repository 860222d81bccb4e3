#pragma once
// Fixtures of the text tests: a game with two languages and texts, fixed
// fonts that record what they draw, a sound manager speaking the message
// protocol, files that exist only in the test, and a Lua host that records
// the text hooks and answers them as told.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../GameHarness.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/scene/Components.h"
#include "game/scene/SceneTestSupport.h"
#include "game/texts/Text.h"
#include "game/texts/TextHooks.h"
#include "game/texts/TextLanguages.h"
#include "game/texts/TextRuntime.h"
#include "game/texts/TextServices.h"

namespace texttest {

struct TDrawnText {
    std::vector<std::wstring> lines;
    int32_t alignment;
    TPoint position;
    float alpha;
    bool keepOnScreen;
    size_t tags;
    int32_t lineIndex;        // -1: every line
    TFloatPoint moved{0, 0};  // the translation of the transform it was drawn with
};

// Every character is 10 pixels wide, every line 20 high; lines break only
// at line feeds unless a width is given (then at blanks).
class TLineFonts : public scenetest::TFixedFonts {
public:
    std::vector<TDrawnText> drawnLines;
    void WrapText(const std::wstring& text, std::vector<std::wstring>& lines, int32_t mode) override {
        TFontService::WrapText(text, lines, mode);
    }
    void WrapTextAt(const std::wstring& text, std::vector<std::wstring>& lines, int32_t width, int32_t mode) override;
    void DrawLines(const TMatrix3& transform, const std::vector<std::wstring>& lines, const std::vector<int32_t>&,
                   int32_t alignment, TPoint position, float alpha, bool keepOnScreen, bool,
                   const std::vector<FXTag*>* tags, const std::vector<int32_t>*, int32_t lineIndex) override {
        drawnLines.push_back({lines, alignment, position, alpha, keepOnScreen, tags ? tags->size() : 0, lineIndex,
                              TFloatPoint{transform.m[6], transform.m[7]}});
    }
};

class TTestTextServices : public TTextServices {
public:
    TTestTextServices() { SetTextServices(this); }
    ~TTestTextServices() override { SetTextServices(nullptr); }

    scenetest::TFakeSound sound;
    bool withSound = true;
    TLineFonts fonts;
    TQulObjRef scene;
    std::optional<RSceneScroll> scroll;
    std::map<std::wstring, std::string> files;

    TSoundMessages* Sound() override { return withSound ? &sound : nullptr; }
    TFontService* Fonts() override { return &fonts; }
    TQulObjRef CurrentScene() override { return scene; }
    bool GetSceneScroll(RSceneScroll& out) override {
        if (scroll) out = *scroll;
        return scroll.has_value();
    }
    bool FileExists(const std::wstring& path) override { return files.count(path) != 0; }
    bool ReadFile(const std::wstring& path, std::string& bytes) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        bytes = it->second;
        return true;
    }
    bool HasAppendedLipSync(const std::wstring&) override { return false; }
};

// Records the text hooks as lines ("textText (24,3)") and answers them.
class TTextLuaHost : public TRecordingLuaHost {
public:
    std::map<std::string, std::wstring> textAnswers;  // textText: the new part
    std::map<std::string, bool> boolAnswers;          // setTextPosition, textRender
    std::vector<std::string> hookCalls;

    bool CallObjectHandler(const std::string& function, const TQulObjRef& object) override {
        hookCalls.push_back(function + " " + Key(object));
        return true;
    }
    bool CallTextTextHook(const std::string& function, const TQulObjRef& object, std::wstring& text) override {
        hookCalls.push_back(function + " " + Key(object));
        auto it = textAnswers.find(function);
        if (it == textAnswers.end()) return false;
        text = it->second;
        return true;
    }
    bool CallTextPositionHook(const std::string& function, const TQulObjRef& object, bool& result) override {
        hookCalls.push_back(function + " " + Key(object));
        auto it = boolAnswers.find(function);
        if (it == boolAnswers.end()) return false;
        result = it->second;
        return true;
    }
    bool CallTextRenderHook(const std::string& function, const TQulObjRef& object, const std::vector<std::wstring>&,
                            const std::vector<int32_t>&, TPoint, int32_t, float, bool& result) override {
        hookCalls.push_back(function + " " + Key(object));
        auto it = boolAnswers.find(function);
        if (it == boolAnswers.end()) return false;
        result = it->second;
        return true;
    }
    static std::string Key(const TQulObjRef& object) {
        const TLinkKey key = object.GetObjectKey();
        return "(" + std::to_string(key.tableId) + "," + std::to_string(key.id) + ")";
    }
};

// A game control with a game of two languages; texts are made in it.
class TextFixture : public ::testing::Test {
protected:
    scenetest::TEntityScope scope;
    TGameHarness h;
    TTestTextServices services;
    TTextLuaHost lua;
    TQulObjRef game, english, german, holder, textActions;

    void SetUp() override;
    void TearDown() override;
    TQuillmoranGame& Game() { return *h.game.GetGame(); }
    // A Texts object with its English string (and speech file).
    TQulObjRef MakeText(const std::wstring& inEnglish, const std::wstring& speech = L"");
    // A running text of a Texts object, made as the game control makes them.
    std::unique_ptr<THText> Show(const TQulObjRef& text, TGCharacter* character = nullptr,
                                 const TQulObjRef& owner = TQulObjRef(), bool autoTime = true);
    // The current part's text and wait.
    static std::wstring Part(const TGText& text) { return text.ActiveText.GetString(NameId::TextCurrentText); }
    static int32_t Wait(const TGText& text) { return text.ActiveText.GetInt(NameId::TextTimeToWait); }
};

}  // namespace texttest
