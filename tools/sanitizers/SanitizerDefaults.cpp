// Default options of the sanitizers for every test and fuzz executable, so
// that a sanitizer run reports only what is the project's to fix, however
// the executable is started (ctest, by hand, tools/fuzz). The environment's
// UBSAN_OPTIONS and LSAN_OPTIONS still override them. Unused in builds
// without sanitizers.

#if defined(__SANITIZE_ADDRESS__)
#define QM_KEEP_GL_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_KEEP_GL_LOADED 1
#endif
#endif

#ifdef QM_KEEP_GL_LOADED
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

extern "C" {

// Undefined behaviour fails the run at its first report; the reports listed
// in ubsan.supp (outside code) are skipped. The checks are recoverable only
// so that a skipped report does not end the process.
const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1:suppressions=" QM_SANITIZER_DIR "/ubsan.supp";
}

// Races inside libraries built without ThreadSanitizer (tsan.supp) are
// skipped; every other report fails the run when it ends.
const char* __tsan_default_options() { return "suppressions=" QM_SANITIZER_DIR "/tsan.supp"; }

const char* __lsan_default_suppressions() {
    return
#include "lsan.inc"
        ;
}

#ifdef QM_KEEP_GL_LOADED
// LeakSanitizer checks at exit, after SDL has closed the GL libraries, so
// the allocations Mesa keeps point into a module that is gone and the
// suppressions above, which match by library name, cannot name it. Closing
// those libraries is skipped in sanitizer builds; every other library
// closes as usual.
int dlclose(void* handle) {
    static const char* const kept[] = {"swrast_dri",  "libgallium",    "libLLVM",  "libglapi",  "libEGL_mesa",
                                       "libGLX_mesa", "libGLdispatch", "libGL.so", "libEGL.so", "libGLX.so"};
    struct link_map* map = nullptr;
    if (handle && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
        for (const char* name : kept)
            if (std::strstr(map->l_name, name)) return 0;
    }
    using TClose = int (*)(void*);
    static const TClose next = reinterpret_cast<TClose>(dlsym(RTLD_NEXT, "dlclose"));
    return next ? next(handle) : 0;
}
#endif

}  // extern "C"
