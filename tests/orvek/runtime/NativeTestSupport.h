#pragma once
// What the tests of the natives share: script strings that clean up after
// themselves, the text of a native's string result, and running a native
// under a recovery point as generated code runs it.
#include <cstring>
#include <string>

#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/TextForms.h"
#include "orvek/runtime/RuntimeTestSupport.h"

namespace orvektest {

// A script string holding a copy of the text; converts to the pointer the
// natives take.
class TestString {
public:
    explicit TestString(const std::string& text = std::string()) { orvekrt::MakeString(&value_, text); }
    ~TestString() { OrvekStringCleanUp(&value_); }
    TestString(const TestString&) = delete;
    TestString& operator=(const TestString&) = delete;
    operator OrvekString*() { return &value_; }
    std::string text() const { return value_.text ? std::string(value_.text, value_.length) : std::string(); }

private:
    OrvekString value_{};
};

// The text a native wrote into result storage; the storage is released.
inline std::string Take(OrvekString* value) {
    std::string text = value->text ? std::string(value->text, value->length) : std::string();
    OrvekStringCleanUp(value);
    return text;
}

// The runtime error the body raised ("rangecheck fail" ...), or empty. The
// log lines it wrote are kept out of the test's output.
template <typename F> std::string ErrorOf(F body) {
    RuntimeLog log;
    const uint64_t before = orvekrt::RuntimeErrorCount();
    orvekrt::TrapCall(
        [](void* data) -> uint64_t {
            (*static_cast<F*>(data))();
            return 1;
        },
        &body);
    return orvekrt::RuntimeErrorCount() != before ? orvekrt::LastRuntimeError() : std::string();
}

}  // namespace orvektest
