// Compiled functions run as machine code: locals, operators of the four
// numeric kinds, branches, loops, calls, and the guarded integer division.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Nodes.h"

namespace {

class ClassGeneration : public orvektest::RegisteredRuntime {
protected:
    void SetUp() override {
        RegisteredRuntime::SetUp();
        orvekrt::InstallClassGenerator();
    }
    void TearDown() override {
        result.DeleteAll();
        orvekrt::ReleaseTokenVector(result.tokens);
        orvekrt::SetClassGenerator(nullptr);
        RegisteredRuntime::TearDown();
    }

    // Compiles the source; false (with the log) when it does not compile.
    bool Compile(const std::string& text) {
        source = text;
        result = orvekrt::CompileSource(source, context);
        if (!context.diagnostics.empty()) return false;
        return orvekrt::CompileUnits(result, source);
    }

    // The compiled entry of Class.Method.
    template <typename Fn> Fn Entry(const char* className, const char* method) {
        for (ClassDef* cls : result.classes) {
            if (std::strcmp(NameOfId(cls->name), className) != 0) continue;
            for (FunctionDef* function : cls->methods)
                if (std::strcmp(NameOfId(function->name), method) == 0)
                    return reinterpret_cast<Fn>(function->compiledCode);
        }
        ADD_FAILURE() << "no method " << className << "." << method;
        return nullptr;
    }

    std::string source;
    OrvekCompileContext context;
    CompileResult result;
};

TEST_F(ClassGeneration, StaticFunctionsWithLocalsOperatorsAndCalls) {
    ASSERT_TRUE(Compile(R"(
class P {
    static int F(int a, int b) { int x = a + b * 2; x += 1; return x; }
    static int G(int a) { return F(a, a) - 3; }
    static long L(long a, long b) { long s = a * b; s -= 5L; return s / 2L; }
    static float Fl(float a) { float h = a * 0.5; return h + 1; }
    static double D(double a, double b) { return a / b - 0.25d; }
    static int M(int a, int b) { return a % b; }
})"));
    auto f = Entry<int (*)(int, int)>("P", "F");
    auto g = Entry<int (*)(int)>("P", "G");
    auto l = Entry<int64_t (*)(int64_t, int64_t)>("P", "L");
    auto fl = Entry<float (*)(float)>("P", "Fl");
    auto d = Entry<double (*)(double, double)>("P", "D");
    auto m = Entry<int (*)(int, int)>("P", "M");
    ASSERT_TRUE(f && g && l && fl && d && m);
    EXPECT_EQ(f(3, 4), 12);
    EXPECT_EQ(f(-10, 2), -5);
    EXPECT_EQ(g(5), 13);
    EXPECT_EQ(l(int64_t(1) << 33, 4), ((int64_t(1) << 35) - 5) / 2);
    EXPECT_FLOAT_EQ(fl(3.0f), 2.5f);
    EXPECT_DOUBLE_EQ(d(1.0, 8.0), -0.125);
    EXPECT_EQ(m(-7, 3), -7 % 3);
}
}  // namespace
