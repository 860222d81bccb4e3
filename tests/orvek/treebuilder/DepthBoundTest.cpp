// Long operator and call chains nest the parse tree (and the node tree) as
// deep as they are long, though they hold no bracket: every walk over them is
// bounded and refuses with a diagnostic instead of running out of stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "orvek/OrvekDeepStack.h"
#include "orvek/OrvekParse.h"
#include "orvek/semantic/Builtins.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/TreeDump.h"
#include "orvek/semantic/FrontEndTestSupport.h"
#include "orvek/treebuilder/CheckUnits.h"
#include "orvek/treebuilder/CompileSource.h"
#include "orvek/treebuilder/OrvekTreeCreator.h"

namespace {

std::string Chain(const std::string& head, const std::string& link, size_t count) {
    std::string text = head;
    text.reserve(head.size() + link.size() * count + 2);
    for (size_t i = 0; i < count; ++i) text += link;
    return text;
}

struct ChainCase {
    const char* name;
    std::string statement;
};

TEST(DepthBound, LongChainsAreRefusedOnTheirLine) {
    orvektest::RegisterTestBuiltins();
    const ChainCase cases[] = {
        {"sum", Chain("v = a", " + a", 100000) + ";"},
        {"calls", Chain("v = f(x)", ".g()", 100000) + ";"},
        {"members", Chain("v = a", ".b", 100000) + ";"},
    };
    for (const ChainCase& c : cases) {
        OrvekCompileContext context;
        CompileResult result;
        const std::string source = "int w = 1;\n" + c.statement + "\n";
        EXPECT_FALSE(CompileSourceText(source, L"t", context, result, EOrvekEntryRule::BlockEof)) << c.name;
        EXPECT_TRUE(result.Empty()) << c.name;
        ASSERT_FALSE(context.diagnostics.empty()) << c.name;
        EXPECT_NE(context.diagnostics[0].message.find("nested too deeply"), std::string::npos)
            << c.name << ": " << context.diagnostics[0].message;
        OrvekParseOptions options;
        options.entry = EOrvekEntryRule::BlockEof;
        options.consoleErrors = false;
        OrvekParse parse(options);
        ASSERT_TRUE(parse.Parse(L"t", source)) << c.name << ": the parser itself takes the chain";
        EXPECT_EQ(parse.Tokens()->get(static_cast<size_t>(context.diagnostics[0].first))->getLine(), 2u)
            << c.name << ": reported on the chain's line";
    }
}

TEST(DepthBound, LegalChainsAndBracketsStillBuild) {
    orvektest::RegisterTestBuiltins();
    const ChainCase cases[] = {
        {"sum", Chain("v = a", " + a", 1000) + ";"},
        {"calls", Chain("v = f(x)", ".g()", 500) + ";"},
        {"brackets", "v = " + std::string(200, '(') + "1" + std::string(200, ')') + ";"},
    };
    for (const ChainCase& c : cases) {
        OrvekCompileContext context;
        CompileResult result;
        EXPECT_TRUE(CompileSourceText(c.statement, L"t", context, result, EOrvekEntryRule::BlockEof)) << c.name;
        EXPECT_TRUE(context.diagnostics.empty()) << c.name;
        ASSERT_NE(result.block, nullptr) << c.name;
        const std::string printed = result.block->PrintSource(0);
        EXPECT_EQ(printed.find("too deeply"), std::string::npos) << c.name;
        EXPECT_NE(printed.find(c.name == std::string("calls") ? ".g()" : "v = "), std::string::npos) << c.name;
        result.DeleteAll();
    }
}

// A tree deeper than any unit may hold (made by hand: the builder refuses to
// make one) prints and dumps with a marker where the walk stopped.
TEST(DepthBound, PrinterAndDumpMarkWhereTheyStop) {
    std::vector<OptNode*> chain;
    for (int i = 0; i < 100000; ++i) {
        auto* node = new OptNode();
        node->fallback = new IntNode(1, {});
        if (!chain.empty()) chain.back()->value = node;
        chain.push_back(node);
    }
    const std::string text = chain.front()->PrintSource(0);
    EXPECT_NE(text.find("<nodes nested too deeply>"), std::string::npos);
    // Each printed level is "x ?? 1": it stopped near the unit's depth limit.
    EXPECT_LT(text.size(), static_cast<size_t>(8 * kMaxAstDepth + 100));
    const std::string dump = DumpTree(chain.front());
    EXPECT_NE(dump.find("<nodes nested too deeply>"), std::string::npos);
    // Taken apart from the bottom: deleting the head would recurse as deep.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->value = nullptr;
        delete *it;
    }
}

// Runs work on a thread whose stack is far smaller than any walk to the
// depth limits needs, as a worker thread's may be.
void RunOnSmallStack(const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const bool started = pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    ASSERT_TRUE(started);
    pthread_join(thread, nullptr);
}

// Building, checking and taking apart a chain close to the builder's limit
// need megabytes of stack; they get it whatever thread asks for them.
TEST(DepthBound, DeepChainsBuildAndCheckFromASmallStack) {
    orvektest::ResetFrontEnd();
    RegisterBuiltinTypes();
    const std::string deep = Chain("1", " + 1", kMaxParseTreeDepth - 100);
    bool declared = false;
    bool built = false;
    std::vector<std::string> messages;
    RunOnSmallStack([&] {
        {
            CheckedUnits units;
            declared = units.Build({UnitText{L"deep", "class C { void F() { int x = " + deep + "; } }", 1}}, true);
            for (const Diagnostic& d : units.Context().diagnostics) messages.push_back(d.message);
        }
        OrvekCompileContext context;
        CompileResult result;
        built = CompileSourceText("int v = " + deep + ";", L"t", context, result, EOrvekEntryRule::BlockEof);
        result.DeleteAll();
    });
    EXPECT_TRUE(declared);
    EXPECT_EQ(messages, std::vector<std::string>{"expression is nested too deeply"});
    EXPECT_TRUE(built);
    orvektest::ResetFrontEnd();
}

// The work runs once, on another thread, and nested work stays on it; what
// it throws reaches the caller instead of ending the process.
TEST(DepthBound, DeepStackRunsNestedWorkInPlaceAndPassesExceptionsOn) {
    EXPECT_FALSE(OnOrvekDeepStack());
    std::thread::id outer, inner;
    int runs = 0;
    RunOnOrvekDeepStack([&] {
        outer = std::this_thread::get_id();
        EXPECT_TRUE(OnOrvekDeepStack());
        RunOnOrvekDeepStack([&] {
            inner = std::this_thread::get_id();
            ++runs;
        });
    });
    EXPECT_EQ(runs, 1);
    EXPECT_NE(outer, std::this_thread::get_id());
    EXPECT_EQ(inner, outer);
    EXPECT_THROW(RunOnOrvekDeepStack([] { throw std::runtime_error("refused"); }), std::runtime_error);
    EXPECT_FALSE(OnOrvekDeepStack());
}

}  // namespace
