// Default options of the sanitizers for every test and fuzz executable, so
// that a sanitizer run reports only what is the project's to fix, however
// the executable is started (ctest, by hand, tools/fuzz). The environment's
// UBSAN_OPTIONS and LSAN_OPTIONS still override them. Unused in builds
// without sanitizers.

extern "C" {

// Undefined behaviour fails the run at its first report; the reports listed
// in ubsan.supp (outside code) are skipped. The checks are recoverable only
// so that a skipped report does not end the process.
const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:suppressions=" QM_SANITIZER_DIR "/ubsan.supp";
}

const char* __lsan_default_suppressions() {
    return
#include "lsan.inc"
        ;
}

}  // extern "C"
