// Script objects the engine calls back: change listeners on data objects and
// the text hooks, as the data model and the text runtime call them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/model/ScriptHooks.h"
#include "game/texts/TextHooks.h"
#include "orvek/runtime/EngineTestSupport.h"
#include "orvek/runtime/OrvekGameHost.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/ScriptObject.h"

namespace orvektest {
namespace {

// The kinds handed to MakeFree; the scripts below receive these objects as Value and ActiveText.
constexpr int32_t kValues = 20, kActiveTexts = 24;

class EngineHooksTest : public EngineRuntime {
protected:
    // Each loop asks for the front again instead of walking the list, because removing a hook
    // takes out all its entries and would upset an iteration. This also clears up after a test
    // that stopped before its own Unhook.
    void TearDown() override {
        // The hook lists hold script objects: they go before the runtime.
        while (!TextTextHookList().empty()) RemoveTextTextHook(TextTextHookList().front());
        while (!TextRenderHookList().empty()) RemoveTextRenderHook(TextRenderHookList().front());
        EngineRuntime::TearDown();
    }
    // Calls Probe.<method>(wrapper of object) and answers its int.
    int32_t Call(const char* method, const TQulObjRef& object = TQulObjRef()) {
        using Fn = int32_t (*)(void*);
        // Carries the entry and its argument through TrapCall's single data pointer. An empty
        // object becomes a null wrapper, which suits the Probe methods that ignore their
        // parameter.
        struct TArgs {
            Fn entry;
            void* wrapper;
        } args{Entry<Fn>("Probe", method), object.IsEmpty() ? nullptr : orvekrt::GetScriptWrapper(object)};
        // -999 is not a result that the Probe methods here return, so a missing method shows up as
        // a failed comparison.
        if (!args.entry) return -999;
        const uint64_t answer = orvekrt::TrapCall(
            [](void* data) -> uint64_t {
                auto* a = static_cast<TArgs*>(data);
                // Going through uint32_t keeps a negative answer from being sign-extended into the
                // upper half; the caller narrows it back the same way.
                return uint64_t(uint32_t(a->entry(a->wrapper)));
            },
            &args);
        ScriptObjectRelease(args.wrapper);
        return int32_t(uint32_t(answer));
    }
};

// The listener writes what it hears into static fields, which Probe reads back through separate
// calls. Probe's own static keeps the Watch object, so that Stop can remove the very listener that
// Listen added.
TEST_F(EngineHooksTest, AListenerHearsTheChangesOfItsObjectUntilRemoved) {
    ASSERT_TRUE(Compile(R"(
class Watch : QuillmoranListener {
    static int calls;
    static QulField lastField;
    static string lastName;
    void OnEvent(QulField field, QulObjPtr ptr) {
        calls = calls + 1;
        lastField = field;
        lastName = ptr.GetObj().Name;
        if (field == QulField.ValueString) { Value none = null; none.Int = 1; }
    }
}
class Probe {
    static Watch watch;
    static int Listen(Value v) { watch = new Watch(); v.AddListener(watch); return 1; }
    static int Stop(Value v) { v.RemoveListener(watch); return 1; }
    static int Calls(Value v) { return Watch.calls; }
    static int Heard(Value v) {
        if (Watch.lastField == QulField.ValueInt && Watch.lastName == "Score") { return 1; }
        return 0;
    }
}
)")) << source;
    TQulObjRef score = MakeFree(kValues, "Score");
    ASSERT_EQ(Call("Listen", score), 1);
    score.SetInt(Field("ValueInt"), 7);
    // One change makes exactly one event. Heard then checks that the listener was told the right
    // field and could reach the object's name through the pointer.
    EXPECT_EQ(Call("Calls", score), 1);
    EXPECT_EQ(Call("Heard", score), 1);
    {
        // A listener that fails ends at its recovery point; the change stays.
        RuntimeLog log;
        // The script raises its count before it touches the null Value, so the count still becomes
        // 2 although the listener fails.
        score.SetString(Field("ValueString"), L"seven");
        EXPECT_EQ(Call("Calls", score), 2);
        EXPECT_EQ(score.GetString(Field("ValueString")), L"seven");
        EXPECT_NE(log.Text().find("nullcheck fail"), std::string::npos) << log.Text();
    }
    ASSERT_EQ(Call("Stop", score), 1);
    score.SetInt(Field("ValueInt"), 8);
    // The count stays at 2, because the listener was removed before this change.
    EXPECT_EQ(Call("Calls", score), 2);
}

// The hooks are added by script through Game, but the test calls them through the host, so no text
// has to be drawn. Shift stores what it was given in statics, and Lines packs these into one
// number.
TEST_F(EngineHooksTest, TextHooksSeeTheTextAndItsLines) {
    ASSERT_TRUE(Compile(R"(
class Seen : TextTextHook {
    static string last;
    void TextText(ActiveText text) { last = text.Name; }
}
class Shift : TextRenderHook {
    static int lines;
    static int width;
    static string first;
    static int x;
    bool TextRender(ActiveText text, string[] strs, int[] widths, point at, TextAlignment alignment, float alpha) {
        lines = strs.Len;
        first = strs[0];
        width = widths[1];
        if (alignment != TextAlignment.Center || alpha < 0.5) { int[] none = []; none[3] = 1; }
        x = at.x + at.y;
        return true;
    }
}
class Probe {
    static Seen seen;
    static Shift shift;
    static int Hook(QulObj o) {
        seen = new Seen();
        shift = new Shift();
        Game.TextTextHook += seen;
        Game.TextRenderHook += shift;
        Game.TextRenderHook += shift;
        return 1;
    }
    static int Unhook(QulObj o) {
        Game.TextTextHook -= seen;
        Game.TextRenderHook -= shift;
        return 1;
    }
    static int Last(QulObj o) { if (Seen.last == "Greeting") { return 1; } return 0; }
    static int Lines(QulObj o) {
        if (Shift.first == "Hello") { return Shift.x * 1000 + Shift.lines * 100 + Shift.width; }
        return 0;
    }
}
)")) << source;
    const TQulObjRef text = MakeFree(kActiveTexts, "Greeting");
    ASSERT_EQ(Call("Hook"), 1);
    ASSERT_EQ(TextTextHookList().size(), 1u);
    // The list keeps duplicates: adding the same hook twice makes two entries.
    ASSERT_EQ(TextRenderHookList().size(), 2u);
    auto& host = orvekrt::OrvekScriptObjectHost();
    host.CallTextTextHook(TextTextHookList().front(), text);
    EXPECT_EQ(Call("Last"), 1);

    TPoint at(100, 50);
    bool drawn = false;
    // Alignment 1 has to reach the script as Center and alpha as at least 0.5; otherwise Shift
    // indexes an empty array on purpose and the call fails. This is how the test checks arguments
    // that it does not read back.
    ASSERT_TRUE(host.CallTextRenderHook(TextRenderHookList().front(), text, {L"Hello", L"there"}, {40, 35}, at, 1, 1.0f,
                                        drawn));
    EXPECT_TRUE(drawn);
    EXPECT_EQ(at, TPoint(100, 50));
    // x is 100 + 50 = 150, there are 2 lines, and the second width is 35: 150 * 1000 + 2 * 100 +
    // 35 = 150235.
    EXPECT_EQ(Call("Lines"), 150235);
    {
        // A hook that fails answers nothing and leaves the position.
        RuntimeLog log;
        TPoint kept(10, 10);
        drawn = false;
        // Alignment 0 is not Center, so the script writes to element 3 of an empty array and stops
        // there. The false result tells this failure apart from a hook that ran and answered.
        EXPECT_FALSE(host.CallTextRenderHook(TextRenderHookList().front(), text, {L"Hello", L"x"}, {1, 2}, kept, 0,
                                             1.0f, drawn));
        EXPECT_EQ(kept, TPoint(10, 10));
        EXPECT_NE(log.Text().find("rangecheck fail"), std::string::npos) << log.Text();
    }
    // Taking a hook off removes every entry of it.
    ASSERT_EQ(Call("Unhook"), 1);
    EXPECT_TRUE(TextTextHookList().empty());
    EXPECT_TRUE(TextRenderHookList().empty());
}

}  // namespace
}  // namespace orvektest
