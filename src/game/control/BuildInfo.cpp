/*
 * Returns build facts fixed at compile time; version and number have defaults when none is
 * defined.
 */
#include "game/control/BuildInfo.h"

#ifndef QM_VERSION
#define QM_VERSION "0.1.0"
#endif
#ifndef QM_BUILD_NUMBER
#define QM_BUILD_NUMBER 0
#endif

const char* QuillmoranVersion() { return QM_VERSION; }
const char* QuillmoranBuildDate() { return __DATE__ " " __TIME__; }
int32_t QuillmoranBuildNumber() { return QM_BUILD_NUMBER; }
