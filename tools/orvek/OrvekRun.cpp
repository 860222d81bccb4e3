// qm_orvek_run FILE: compiles an Orvek source and runs its static Main(),
// printing each Debug.Print line on standard output.
//
// Exit status: 0 after a clean run; 1 when the file has diagnostics (printed
// as "qm_orvek_tree --check" prints them) or no static Main(); 2 after a
// runtime error, whose message goes to standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "CheckReport.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/PreludeUnits.h"
#include "orvek/runtime/Registration.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/Nodes.h"

namespace {

// The program's own output; the process's standard output stream carries
// the log, which is sent to standard error.
FILE* gProgramOutput = stdout;

void PrintLine(const char* text) {
    std::fputs(text, gProgramOutput);
    std::fputc('\n', gProgramOutput);
}

int Run(const std::string& text) {
    orvekrt::InstallClassGenerator();
    orvekrt::SetDebugPrintSink(&PrintLine);
    OrvekCompileContext context;
    CompileResult result = orvekrt::CompileSource(text, context);
    int status = 1;
    if (context.diagnostics.empty() && orvekrt::CompileUnits(result, text)) {
        if (FunctionDef* main = orvekrt::StaticMainOf(result)) {
            const uint64_t errors = orvekrt::RuntimeErrorCount();
            orvekrt::CallStatic(*main);
            std::fflush(gProgramOutput);
            status = 0;
            if (orvekrt::RuntimeErrorCount() != errors) {
                std::cerr << orvekrt::LastRuntimeError() << "\n";
                status = 2;
            }
        } else {
            std::cerr << "no static Main() in the file\n";
        }
    }
    result.DeleteAll();
    orvekrt::ReleaseTokenVector(result.tokens);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: qm_orvek_run FILE\n";
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    SetLogLevel(-1);
    orvekrt::InstallPreludeUnits();
    orvekrt::RegisterBuiltinTypes();
    bool hasError = false;
    if (orvektool::PrintDiagnostics(UTF8ToWide(argv[1]), buffer.str(), hasError) > 0) {
        orvekrt::ShutdownBuiltinTypes();
        return 1;
    }
    // Standard output is the program's alone: the log (runtime errors with
    // their stack traces) goes to standard error.
    std::fflush(stdout);
    const int programFd = dup(STDOUT_FILENO);
    if (programFd >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0)
        if (FILE* program = fdopen(programFd, "w")) gProgramOutput = program;
    SetLogLevel(std::getenv("QM_ORVEK_RUN_LOG") ? 3 : 0);
    const int status = Run(buffer.str());
    std::fflush(gProgramOutput);
    orvekrt::ShutdownBuiltinTypes();
    return status;
}
