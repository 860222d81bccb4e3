/*
 * Holds the single set of download hooks that all callers share.
 */
#include "game/control/ScriptDownloads.h"

TScriptDownloads& ScriptDownloads() {
    static TScriptDownloads downloads;
    return downloads;
}
