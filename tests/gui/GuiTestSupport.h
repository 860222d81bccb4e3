/*
 * Tests install a painter that turns drawing calls into plain records, so they can compare what
 * was drawn without a window. The painter and the style sheet are process-wide state, so the
 * fixtures set them up before a test body runs and take them down afterwards. Events travel the
 * other way: MakeEvent builds one, a test dispatches it, and the probe components write a line to
 * a shared log before handing it to their base class. The rooted fixture adds a component tree,
 * which it destroys while the painter is still installed.
 */
#pragma once
// A painter that records what the GUI draws, components that record the
// events they receive, and a fixture that installs both and leaves no GUI
// state behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/Container.h"
#include "gui/GuiPainter.h"
#include "gui/skin/CssSkin.h"
#include "gui/skin/StyleSheet.h"
#include "render/fonts/FreetypeFont.h"

// One shape serves every kind of call, so the fields change meaning with what. A line keeps its
// second end point in w and h instead of a size, a cursor call puts its kind in x, and showcursor
// stores 1 or 0 there. Recorders that pass fewer values, such as noscissor, rely on the defaults
// to leave the rest at zero.
struct PaintCall {
    std::string what;  // "fill", "fillf", "gradient", "rect", "line", "sprite", "text", "scissor", "noscissor",
                       // "cursor", "showcursor"
    float x = 0, y = 0, w = 0, h = 0;
    uint32_t colour = 0, colour2 = 0;
    float alpha = 0;
    std::string text;
};

class RecordingPainter : public GuiPainter {
public:
    void FillRect(const TRect& r, uint32_t colour, float alpha) override {
        calls.push_back({"fill", float(r.x), float(r.y), float(r.width), float(r.height), colour, 0, alpha});
    }
    void FillRectF(float x, float y, float w, float h, uint32_t colour, float alpha) override {
        calls.push_back({"fillf", x, y, w, h, colour, 0, alpha});
    }
    // Just the bottom alpha is kept; the top one is dropped, so a test cannot check it here.
    void FillRectGradient(const TRect& r, uint32_t top, uint32_t bottom, float, float bottomAlpha) override {
        calls.push_back(
            {"gradient", float(r.x), float(r.y), float(r.width), float(r.height), top, bottom, bottomAlpha});
    }
    void DrawRect(const TRect& r, uint32_t colour, float alpha) override {
        calls.push_back({"rect", float(r.x), float(r.y), float(r.width), float(r.height), colour, 0, alpha});
    }
    void DrawLine(const TPoint& a, const TPoint& b, uint32_t colour, float alpha) override {
        calls.push_back({"line", float(a.x), float(a.y), float(b.x), float(b.y), colour, 0, alpha});
    }
    void DrawSprite(const TPictureIO&, const TRect& source, float dx, float dy, float dw, float dh, float alpha,
                    uint32_t tint, TShader*, bool) override {
        // The source rectangle goes into text as "x,y,width,height", because the four number
        // fields already hold the destination.
        calls.push_back({"sprite", dx, dy, dw, dh, tint, 0, alpha,
                         std::to_string(source.x) + "," + std::to_string(source.y) + "," +
                             std::to_string(source.width) + "," + std::to_string(source.height)});
    }
    void DrawText(TFreetypeFont&, float x, float y, const char* text, float) override {
        calls.push_back({"text", x, y, 0, 0, 0, 0, 1, text});
    }
    // colour: the text colour; colour2: the colour behind the glyphs.
    void DrawTextRun(TFreetypeFont& font, float x, float y, const char* begin, const char* end, float,
                     TTextMeshCache*) override {
        // The font's colours are read now because the font is shared and may change before the
        // next run. The range is copied, so the record outlives the caller's buffer.
        calls.push_back({"text", x, y, 0, 0, font.colour, font.lcdBackground, 1, std::string(begin, end)});
    }
    void EnableScissor(int32_t x, int32_t y, int32_t w, int32_t h) override {
        calls.push_back({"scissor", float(x), float(y), float(w), float(h)});
    }
    void DisableScissor() override { calls.push_back({"noscissor"}); }
    void SetSystemCursor(int32_t kind) override { calls.push_back({"cursor", float(kind)}); }
    void ShowSystemCursor(bool show) override { calls.push_back({"showcursor", show ? 1.0f : 0.0f}); }
    TShader* LoadProgram(const char*) override { return nullptr; }

    // Returns copies in call order, which stay valid after calls is cleared.
    std::vector<PaintCall> Of(const std::string& what) const {
        std::vector<PaintCall> out;
        for (const PaintCall& call : calls)
            if (call.what == what) out.push_back(call);
        return out;
    }

    std::vector<PaintCall> calls;
};

// Records every event it is sent as "name:kind@x,y" and answers with result.
class Probe : public Component {
public:
    // The log is borrowed and may be null; it must outlive the last event the probe is sent.
    Probe(const char* name, std::vector<std::string>* log, float x = 0, float y = 0, float w = 0, float h = 0)
        : Component(name),
          log(log) {
        SetRect({x, y, w, h});
    }
    bool DispatchEvent(Event& e) override {
        if (log)
            log->push_back(GetName() + ":" + std::to_string(e.kind) + "@" + std::to_string(e.x) + "," +
                           std::to_string(e.y));
        // The base class runs first in every case. A true result marks the event as handled, while
        // false cannot hide that the base handled it.
        return Component::DispatchEvent(e) || result;
    }
    std::vector<std::string>* log;
    bool result = false;
};

// A container that also records what it is sent before routing it.
class ProbeContainer : public Container {
public:
    ProbeContainer(const char* name, std::vector<std::string>* log, float x = 0, float y = 0, float w = 0, float h = 0)
        : Container(name),
          log(log) {
        SetRect({x, y, w, h});
    }
    bool DispatchEvent(Event& e) override {
        if (log)
            log->push_back(GetName() + ":" + std::to_string(e.kind) + "@" + std::to_string(e.x) + "," +
                           std::to_string(e.y));
        return Container::DispatchEvent(e);
    }
    std::vector<std::string>* log;
};

inline Event MakeEvent(int32_t kind, int32_t x = 0, int32_t y = 0) {
    Event e(kind, nullptr);
    e.x = x;
    e.y = y;
    return e;
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetGuiPainter(&painter);
        GetStyleSheet().Clear();
    }
    // The painter is a member of the fixture, so the global pointer to it is cleared before the
    // member is destroyed.
    void TearDown() override {
        SetGuiPainter(nullptr);
        SetCurrentSkin(nullptr);
        GetStyleSheet().Clear();
    }
    // Parses text into the process's sheet.
    void UseSheet(const char* text) {
        GetStyleSheet().Clear();
        ParseCss(GetStyleSheet(), text);
    }

    RecordingPainter painter;
};

// A root of 800 x 600 for widgets that need one, gone after each test.
class RootedGuiTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        root = std::make_unique<BaseContainer>();
        root->Resize(800, 600);
    }
    // The order matters: the root goes first, while the painter is still there for anything its
    // components do on the way out. The draw origin is a global that tests move, so it returns to
    // zero for the next one.
    void TearDown() override {
        root.reset();
        GuiDrawOrigin = {0, 0};
        GuiTest::TearDown();
    }
    std::unique_ptr<BaseContainer> root;
};
