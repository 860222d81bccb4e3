#pragma once
// What the runtime tests share: the real built-in registration for the
// length of a test, and the log lines written meanwhile.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/Log.h"
#include "orvek/runtime/Registration.h"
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

class RuntimeLog {
public:
    RuntimeLog() : file_(std::tmpfile()), previous_(SetLogFile(&file_)) {}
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

}  // namespace orvektest
