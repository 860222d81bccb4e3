// Fuzz target for Orvek source text: every entry rule of the parser must
// refuse, report errors for or parse any text, without crashing or running
// out of stack. The first byte picks the prediction mode.

#include <cstdint>
#include <string_view>

#include "base/Log.h"
#include "orvek/OrvekParse.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const EOrvekPrediction kPredictions[] = {EOrvekPrediction::SllThenLl, EOrvekPrediction::Sll,
                                                    EOrvekPrediction::Ll, EOrvekPrediction::LlExactAmbiguity};
    static const EOrvekEntryRule kEntries[] = {EOrvekEntryRule::CompileUnit, EOrvekEntryRule::BlockEof,
                                               EOrvekEntryRule::Block,       EOrvekEntryRule::TypeEof,
                                               EOrvekEntryRule::Types,       EOrvekEntryRule::TypeList};
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (EOrvekEntryRule entry : kEntries) {
        OrvekParseOptions options;
        options.entry = entry;
        options.prediction = kPredictions[data[0] % 4];
        options.consoleErrors = false;
        OrvekParse parse(options);
        const bool ok = parse.Parse(L"fuzz", text);
        // Success, errors and refusal must agree with each other.
        if (ok != parse.Succeeded()) __builtin_trap();
        if (ok && (!parse.Errors().empty() || parse.Refused() || !parse.Tree())) __builtin_trap();
        if (!ok && parse.Errors().empty()) __builtin_trap();
        if (parse.Refused() && parse.Tree()) __builtin_trap();
        if (parse.Tree()) (void)parse.Tree()->getText();
    }
    return 0;
}
