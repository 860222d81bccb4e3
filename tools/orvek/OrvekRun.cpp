// qm_orvek_run FILE: compiles an Orvek source and runs its static Main(),
// printing each Debug.Print line on standard output.
//
// With QM_ORVEK_RUN_TIMES set, the times up to the program's first statement
// go to standard error (the start-up benchmark reads them): the CPU time
// spent before main (loading the shared libraries), registration with the
// library units, the compile, and the whole process's CPU time and the wall
// time since QM_ORVEK_RUN_TIMES (a CLOCK_MONOTONIC time in nanoseconds, the
// parent's when it started the process) when the first statement runs.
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

#include <time.h>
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

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

double MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// The start-up times, reported when the first statement is about to run.
struct TStartTimes {
    const char* started = std::getenv("QM_ORVEK_RUN_TIMES");
    double atMain = 0;
    double registered = 0;
    void Report() const {
        if (!started) return;
        const double cpu = CpuMs();
        const double wall = (MonotonicNs() - std::atof(started)) * 1e-6;
        std::fprintf(stderr,
                     "qm_orvek_run times: before_main_cpu_ms=%.3f registration_cpu_ms=%.3f "
                     "compile_cpu_ms=%.3f first_statement_cpu_ms=%.3f first_statement_ms=%.3f\n",
                     atMain, registered - atMain, cpu - registered, cpu, wall);
    }
};
TStartTimes gTimes;

std::string gFileName;

std::string PlaceInFile(int32_t line) { return "Orvek: line " + std::to_string(line) + " of " + gFileName; }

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
            gTimes.Report();
            orvekrt::CallStatic(*main);
            orvekrt::FlushRepeatedRuntimeErrors();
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
    gTimes.atMain = CpuMs();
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
    gTimes.registered = CpuMs();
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
    gFileName = argv[1];
    orvekrt::SetSourcePlaceTeller(&PlaceInFile);
    const int status = Run(buffer.str());
    std::fflush(gProgramOutput);
    orvekrt::ShutdownBuiltinTypes();
    return status;
}
