#pragma once
// What the runtime tests share: the real built-in registration for the
// length of a test, and the log lines written meanwhile.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/Log.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/PreludeUnits.h"
#include "orvek/runtime/Registration.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/FrontEndTestSupport.h"

namespace orvektest {

class RegisteredRuntime : public testing::Test {
protected:
    void SetUp() override {
        ResetFrontEnd();
        orvekrt::RegisterBuiltinTypes();
    }
    void TearDown() override {
        orvekrt::ShutdownBuiltinTypes();
        ResetFrontEnd();
    }
};

// A source compiled to machine code through the class generator, with the
// entries of its methods; for fixtures that register the runtime themselves.
class CompiledSource {
protected:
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

    // Before the registration goes.
    void ReleaseCompiled() {
        result.DeleteAll();
        orvekrt::ReleaseTokenVector(result.tokens);
    }

    std::string source;
    OrvekCompileContext context;
    CompileResult result;
};

class GeneratedRuntime : public RegisteredRuntime, protected CompiledSource {
protected:
    void SetUp() override {
        RegisteredRuntime::SetUp();
        orvekrt::InstallClassGenerator();
    }
    void TearDown() override {
        ReleaseCompiled();
        orvekrt::SetClassGenerator(nullptr);
        RegisteredRuntime::TearDown();
    }
};

// The same with the library units built with the program loaded.
class PreludeRuntime : public GeneratedRuntime {
protected:
    void SetUp() override {
        orvekrt::InstallPreludeUnits();
        GeneratedRuntime::SetUp();
    }
    void TearDown() override {
        GeneratedRuntime::TearDown();
        orvekrt::SetPreludeUnitTexts(nullptr, 0);
    }
};

class RuntimeLog {
public:
    // It starts with no runtime error seen: one met again is logged whole.
    RuntimeLog() : file_(std::tmpfile()), previous_(SetLogFile(&file_)) { orvekrt::FlushRepeatedRuntimeErrors(); }
    ~RuntimeLog() {
        SetLogFile(previous_);
        std::fclose(file_);
    }
    RuntimeLog(const RuntimeLog&) = delete;
    RuntimeLog& operator=(const RuntimeLog&) = delete;
    std::string Text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file_)) > 0) text.append(buffer, n);
        return text;
    }

private:
    FILE* file_;
    FILE** previous_;
};

// Runs a compiled function without arguments under a recovery point.
inline void RunScript(void (*fn)()) {
    orvekrt::TrapCall(
        [](void* data) -> uint64_t {
            reinterpret_cast<void (*)()>(data)();
            return 0;
        },
        reinterpret_cast<void*>(fn));
}

}  // namespace orvektest
