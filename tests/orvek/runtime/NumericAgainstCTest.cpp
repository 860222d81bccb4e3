// The int, long, float and double operators of compiled Orvek code give what
// the same expressions give in C, compiled by g++ at test time (with wrapping
// signed arithmetic, which is what the machine does).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/semantic/Nodes.h"

namespace {

// The position in the table ties the two programs together: entry i becomes f followed by i in the
// C source and F followed by i in the Orvek class, and both outputs follow table order.
struct TExpression {
    const char* type;  // "int", "long", "float", "double"; "bool" compares ints
    const char* text;  // over a and b, the same in both languages
};

// The text is pasted unchanged into both programs, so a new entry has to parse and mean the same
// in each. Division entries rely on the input pairs never giving a zero divisor, neither as b nor
// as b - a for the floating types.
const TExpression kExpressions[] = {
    {"int", "a + b"},
    {"int", "a - b"},
    {"int", "a * b"},
    {"int", "a / b"},
    {"int", "a % b"},
    {"int", "a & b"},
    {"int", "a | b"},
    {"int", "a ^ b"},
    {"int", "a << 3"},
    {"int", "a >> 2"},
    {"int", "-a"},
    {"int", "~a"},
    {"int", "(a * 31 + b) * 7 - a / 3 + b % 5"},
    {"bool", "a < b"},
    {"bool", "a <= b"},
    {"bool", "a == b"},
    {"bool", "a != b"},
    {"bool", "a > b && b > 0 || a == 7"},
    {"long", "a + b"},
    {"long", "a - b"},
    {"long", "a * b"},
    {"long", "a / b"},
    {"long", "a % b"},
    {"long", "a ^ b"},
    {"long", "a << 5L"},
    {"long", "a >> 3L"},
    {"long", "-a"},
    {"long", "~a"},
    {"long", "(a * 31L + b) * 7L - a / 3L"},
    {"float", "a + b"},
    {"float", "a - b"},
    {"float", "a * b"},
    {"float", "a / b"},
    {"float", "-a"},
    {"float", "(a * b + a) / (b - a)"},
    {"double", "a + b"},
    {"double", "a - b"},
    {"double", "a * b"},
    {"double", "a / b"},
    {"double", "-a"},
    {"double", "(a * b + a) / (b - a)"},
};

struct TInputs {
    const char* type;
    // Each literal is read twice: the C compiler sees it verbatim and Literal parses it for the
    // compiled Orvek code, so its spelling must suit both.
    std::vector<std::pair<const char*, const char*>> pairs;  // C literals
};

// The extremes are there to overflow: 2147483647 + 2 wraps to -2147483647, printed as 80000001.
// The smallest int is written as a subtraction because C has no negative literals and 2147483648
// does not fit an int.
const TInputs kInputs[] = {
    {"int", {{"7", "3"}, {"-7", "3"}, {"123456", "-789"}, {"2147483647", "2"}, {"-2147483647 - 1", "5"}}},
    {"long",
     {{"1099511627779LL", "-12345LL"}, {"-7LL", "3LL"}, {"9223372036854775807LL", "3LL"}, {"-5000000000LL", "7LL"}}},
    {"float", {{"1.5f", "-0.25f"}, {"3.0e10f", "7.0f"}, {"0.1f", "0.2f"}}},
    {"double", {{"1.5", "-0.25"}, {"3.0e200", "7.0"}, {"0.1", "0.2"}}},
};

const char* OperandType(const char* type) { return std::strcmp(type, "bool") == 0 ? "int" : type; }

const TInputs& InputsFor(const char* type) {
    for (const TInputs& inputs : kInputs)
        if (std::strcmp(inputs.type, OperandType(type)) == 0) return inputs;
    // Reached only for a type without a row of its own. The types in kExpressions all match
    // earlier, "bool" by way of "int".
    return kInputs[0];
}

// C's long may have 32 bits, so long long stands in for the 64-bit type. A "bool" result is
// widened to int, which makes put print four bytes holding 0 or 1.
const char* CType(const char* type) {
    if (std::strcmp(type, "long") == 0) return "long long";
    if (std::strcmp(type, "bool") == 0) return "int";
    return type;
}

// One line per expression and input pair: the result's bits in hex.
std::string CProgram() {
    std::ostringstream c;
    // Copying into a zeroed 64-bit value leaves the upper bytes clear, so a negative int is not
    // sign-extended: -7 >> 2 is -2 and prints as fffffffe. Bits must keep the same format.
    c << "#include <stdio.h>\n#include <string.h>\n"
         "static void put(const void* p, int n) { unsigned long long v = 0; memcpy(&v, p, n); printf(\"%llx\\n\", v); "
         "}\n";
    for (size_t i = 0; i < std::size(kExpressions); ++i) {
        const TExpression& e = kExpressions[i];
        const char* operand = CType(OperandType(e.type));
        c << "static " << CType(e.type) << " f" << i << "(" << operand << " a, " << operand << " b) { return " << e.text
          << "; }\n";
    }
    c << "int main(void) {\n";
    // Expressions on the outside, pairs on the inside: the test's own loops nest the same way,
    // because the two outputs are compared as whole strings.
    for (size_t i = 0; i < std::size(kExpressions); ++i) {
        const TExpression& e = kExpressions[i];
        for (const auto& [a, b] : InputsFor(e.type).pairs)
            c << "  { " << CType(e.type) << " r = f" << i << "(" << a << ", " << b << "); put(&r, sizeof r); }\n";
    }
    c << "  return 0;\n}\n";
    return c.str();
}

std::string OrvekProgram() {
    std::ostringstream o;
    o << "class Num {\n";
    for (size_t i = 0; i < std::size(kExpressions); ++i) {
        const TExpression& e = kExpressions[i];
        const char* operand = OperandType(e.type);
        o << "    static " << e.type << " F" << i << "(" << operand << " a, " << operand << " b) { return " << e.text
          << "; }\n";
    }
    o << "}\n";
    return o.str();
}

// A C literal's value as the test reads it.
template <typename T> T Literal(const char* text) {
    std::string s = text;
    // strtoll would stop at the space and return -2147483647, one too high, so this spelling is
    // matched by hand.
    if (s == "-2147483647 - 1") return T(-2147483647 - 1);
    // strtod stops at the f suffix, as strtoll below stops at LL, so "1.5f" reads as 1.5.
    if constexpr (std::is_floating_point_v<T>) return T(std::strtod(text, nullptr));
    return T(std::strtoll(text, nullptr, 10));
}

// The size must not exceed that of T or the eight bytes of v. Comparing bits instead of values
// also tells 0.0 from -0.0.
template <typename T> std::string Bits(T value, size_t size) {
    unsigned long long v = 0;
    std::memcpy(&v, &value, size);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%llx\n", v);
    return buffer;
}

class NumericAgainstC : public orvektest::RegisteredRuntime {
protected:
    void SetUp() override {
        RegisteredRuntime::SetUp();
        orvekrt::InstallClassGenerator();
    }
    // Undoes SetUp in reverse: what the compile produced is released first, while the generator
    // and the base runtime are still in place.
    void TearDown() override {
        result.DeleteAll();
        orvekrt::ReleaseTokenVector(result.tokens);
        orvekrt::SetClassGenerator(nullptr);
        RegisteredRuntime::TearDown();
    }
    // Kept in the fixture so that the text is still alive when TearDown releases the compile
    // result.
    std::string source;
    OrvekCompileContext context;
    CompileResult result;
};

TEST_F(NumericAgainstC, OperatorsGiveWhatGccGives) {
    if (std::system("g++ --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no g++";
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/orveknumXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder, cPath = dir + "/num.c", exe = dir + "/num", outPath = dir + "/out";
    // The temporary stream closes at the end of the statement, so the source is on disk before g++
    // reads it.
    std::ofstream(cPath) << CProgram();
    // g++ would take a .c file as C++ without -x c, and -fwrapv gives signed overflow a defined
    // result. With && a failed build or a failed run both show up as a nonzero status.
    const std::string build = "g++ -x c -O0 -fwrapv -o " + exe + " " + cPath + " && " + exe + " > " + outPath;
    ASSERT_EQ(std::system(build.c_str()), 0);
    std::ifstream in(outPath);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& file : {cPath, exe, outPath}) unlink(file.c_str());
    rmdir(folder);

    source = OrvekProgram();
    result = orvekrt::CompileSource(source, context);
    ASSERT_TRUE(context.diagnostics.empty());
    ASSERT_TRUE(orvekrt::CompileUnits(result, source));
    ASSERT_EQ(result.classes.size(), 1u);
    ClassDef* cls = result.classes[0];
    std::string actual;
    for (size_t i = 0; i < std::size(kExpressions); ++i) {
        const TExpression& e = kExpressions[i];
        const std::string name = "F" + std::to_string(i);
        // Reset for each expression, so a name that is not found fails the assertion instead of
        // running the previous function again.
        void* code = nullptr;
        for (FunctionDef* f : cls->methods)
            if (name == NameOfId(f->name)) code = f->compiledCode;
        ASSERT_NE(code, nullptr) << e.text;
        const std::string type = e.type;
        for (const auto& [a, b] : InputsFor(e.type).pairs) {
            if (type == "int") {
                actual += Bits(reinterpret_cast<int (*)(int, int)>(code)(Literal<int>(a), Literal<int>(b)), 4);
            } else if (type == "bool") {
                // Only the low byte carries the bool. Without the mask, leftover upper bits of the
                // register would show up in the hex text.
                const int r = reinterpret_cast<int (*)(int, int)>(code)(Literal<int>(a), Literal<int>(b)) & 0xff;
                actual += Bits(r, 4);
            } else if (type == "long") {
                actual += Bits(
                    reinterpret_cast<int64_t (*)(int64_t, int64_t)>(code)(Literal<int64_t>(a), Literal<int64_t>(b)), 8);
            } else if (type == "float") {
                actual +=
                    Bits(reinterpret_cast<float (*)(float, float)>(code)(Literal<float>(a), Literal<float>(b)), 4);
            } else {
                actual +=
                    Bits(reinterpret_cast<double (*)(double, double)>(code)(Literal<double>(a), Literal<double>(b)), 8);
            }
        }
    }
    EXPECT_EQ(actual, expected);
}

}  // namespace
