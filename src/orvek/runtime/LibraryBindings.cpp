#include "orvek/runtime/LibraryBindings.h"

#include <cstddef>
#include <cstring>

#include "orvek/runtime/BindingRows.h"
#include "orvek/runtime/BindingTables.h"
#include "orvek/runtime/FileNatives.h"
#include "orvek/runtime/GraphicsNatives.h"
#include "orvek/runtime/NativeObjects.h"
#include "orvek/runtime/NetworkNatives.h"
#include "orvek/runtime/PhysicsNatives.h"
#include "orvek/runtime/RegexNatives.h"
#include "orvek/runtime/RuntimeNatives.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"

namespace orvekrt {

namespace {

// A member called on an object (its parameters start with the object); a
// member called on the class's name.
#define QM_M(NAME, CODE, RESULT, P)                                                                                    \
    { NAME, 0, N(CODE), RESULT, P, 0, P##Names, 0 }
#define QM_S(NAME, CODE, RESULT, P)                                                                                    \
    { NAME, 1, N(CODE), RESULT, P, 0, P##Names, 1 }
// Accessors that take the object first; a static one takes nothing.
#define QM_GET(NAME, GETTER, TYPE)                                                                                     \
    { NAME, 0, 1, R(GETTER), nullptr, TYPE }

const NativeParam kNone[] = {{}};
const char* const* const kNoneNames = nullptr;

// ---- File, Directory, DynLib ---------------------------------------------------------------

QM_P1(kPath, "file", kCodeString)
QM_P2(kPathText, "file", kCodeString, "text", kCodeString)
QM_P2(kRename, "file", kCodeString, "newName", kCodeString)
QM_P1(kFileSelf, "this", kCodeFile)
QM_P2(kFileWrite, "this", kCodeFile, "data", kCodeString)
QM_P3(kFileRead, "this", kCodeFile, "data", kCodeString, "len", kCodeInt)
QM_P2(kFileSeek, "this", kCodeFile, "pos", kCodeInt)
QM_P3(kFileSeekFrom, "this", kCodeFile, "pos", kCodeInt, "from", kCodeInt)

const NativeFunctionRecord kFileMethods[] = {
    QM_S("OpenRead", &FileOpenRead, kCodeFile, kPath),
    QM_S("OpenWrite", &FileOpenWrite, kCodeFile, kPath),
    QM_S("OpenAppend", &FileOpenAppend, kCodeFile, kPath),
    QM_S("ReadAllText", &FileReadAllText, kCodeString, kPath),
    QM_S("WriteAllText", &FileWriteAllText, kCodeVoid, kPathText),
    QM_S("AppendAllText", &FileAppendAllText, kCodeVoid, kPathText),
    QM_S("Exists", &FileExistsAt, kCodeBool, kPath),
    QM_S("Delete", &FileDelete, kCodeBool, kPath),
    QM_S("Rename", &FileRename, kCodeBool, kRename),
    QM_S("GetCreationTime", &FileGetCreationTime, kCodeDateTime, kPath),
    QM_S("GetLastAccessTime", &FileGetLastAccessTime, kCodeDateTime, kPath),
    QM_S("GetLastWriteTime", &FileGetLastWriteTime, kCodeDateTime, kPath),
    QM_M("Close", &FileClose, kCodeVoid, kFileSelf),
    QM_M("Write", &FileWrite, kCodeInt, kFileWrite),
    QM_M("Read", &FileRead, kCodeInt, kFileRead),
    QM_M("Seek", &FileSeek, kCodeBool, kFileSeek),
    QM_M("Seek", &FileSeekFrom, kCodeBool, kFileSeekFrom),
    QM_END,
};
const NativePropertyRecord kFileProperties[] = {
    QM_GET("Length", &FileLength, kCodeLong),
    QM_GET("Position", &FilePosition, kCodeLong),
    QM_GET("IsOpened", &FileIsOpened, kCodeBool),
    QM_PROPERTY_END,
};

QM_P1(kDir, "dir", kCodeString)
const NativeFunctionRecord kDirectoryMethods[] = {
    QM_S("Create", &DirectoryCreate, kCodeBool, kDir),
    QM_S("GetFiles", &DirectoryGetFiles, kCodeStringArray, kDir),
    QM_S("GetDirectories", &DirectoryGetDirectories, kCodeStringArray, kDir),
    QM_S("Exists", &DirectoryExists, kCodeBool, kDir),
    QM_S("Delete", &DirectoryDelete, kCodeBool, kDir),
    QM_S("Rename", &FileRename, kCodeBool, kRename),
    QM_END,
};

QM_P1(kLibraryPath, "path", kCodeString)
QM_P2(kSymbol, "this", kCodeDynLib, "name", kCodeString)
const NativeFunctionRecord kDynLibMethods[] = {
    QM_S("Load", &DynLibLoad, kCodeDynLib, kLibraryPath),
    QM_M("GetSymbol", &DynLibGetSymbol, kCodeIntPtr, kSymbol),
    QM_END,
};

// ---- Regex, Json ---------------------------------------------------------------------------

QM_P2(kRegexInit, "regex", kCodeString, "options", kCodeString)
QM_P1(kRegexSelf, "this", kCodeRegex)
QM_P2(kRegexText, "this", kCodeRegex, "text", kCodeString)
QM_P2(kRegexIndex, "this", kCodeRegex, "index", kCodeInt)
QM_P3(kRegexAll, "this", kCodeRegex, "text", kCodeString, "callback", kCodeRegexAction)
QM_P3(kRegexReplace, "this", kCodeRegex, "text", kCodeString, "replace", kCodeString)
QM_P3(kRegexMap, "this", kCodeRegex, "text", kCodeString, "replace", kCodeRegexReplacer)

const NativeFunctionRecord kRegexMethods[] = {
    {"Init", 1, N(&RegexInit), kCodeRegex, kRegexInit, 0, kRegexInitNames, 0},
    QM_M("Match", &RegexMatch, kCodeBool, kRegexText),
    QM_M("BeforeMatch", &RegexBeforeMatch, kCodeRange, kRegexSelf),
    QM_M("AfterMatch", &RegexAfterMatch, kCodeRange, kRegexSelf),
    QM_M("Group", &RegexGroup, kCodeRange, kRegexIndex),
    QM_M("BeforeMatchText", &RegexBeforeMatchText, kCodeString, kRegexSelf),
    QM_M("AfterMatchText", &RegexAfterMatchText, kCodeString, kRegexSelf),
    QM_M("GroupText", &RegexGroupText, kCodeString, kRegexIndex),
    QM_M("MatchAll", &RegexMatchAll, kCodeVoid, kRegexAll),
    QM_M("Replace", &RegexReplace, kCodeString, kRegexReplace),
    QM_M("Map", &RegexMap, kCodeString, kRegexMap),
    QM_M("Split", &RegexSplit, kCodeStringArray, kRegexText),
    QM_END,
};

QM_P1(kJsonText, "json", kCodeString)
QM_P1(kJsonObject, "obj", kCodeRootObject)
const NativeFunctionRecord kJsonMethods[] = {
    QM_S("Parse", &JsonParse, kCodeJsonDocument, kJsonText),
    QM_S("Serialize", &JsonSerialize, kCodeString, kJsonObject),
    QM_S("Deserialize", &JsonDeserialize, kCodeRootObject, kJsonText),
    QM_END,
};

QM_P1(kDocumentSelf, "this", kCodeJsonDocument)
QM_P2(kDocumentName, "this", kCodeJsonDocument, "name", kCodeString)
QM_P2(kDocumentIndex, "this", kCodeJsonDocument, "index", kCodeInt)
const NativeFunctionRecord kJsonDocumentMethods[] = {
    QM_M("Len", &JsonDocumentLen, kCodeInt, kDocumentSelf),
    QM_M("IndexInt", &JsonDocumentIndexInt, kCodeJsonObject, kDocumentIndex),
    QM_M("GetString", &JsonDocumentGetString, kCodeString, kDocumentName),
    QM_M("GetInt", &JsonDocumentGetInt, kCodeInt, kDocumentName),
    QM_END,
};

// ---- ActionPartConfig --------------------------------------------------------------------

// An editor plugin's description of a custom action part's settings.
struct oq_ActionPartConfig {
    ScriptObjectHeader header;
    uint8_t IsIf;
    alignas(8) OrvekString Group;
    APConfigLink Link1, Link2;
    APConfigIntegers Integers;
    APConfigInteger Integer1, Integer2, Integer3;
    APConfigLinkP Path;
    APConfigLinkS String;
    void* Link1Filter;
    void* Link2Filter;
    void* Link3Filter;
    ~oq_ActionPartConfig() {
        for (void* array : {Link1Filter, Link2Filter, Link3Filter, Integer1.Options, Integer2.Options, Integer3.Options,
                            String.Options})
            ScriptObjectRelease(array);
        OrvekStringCleanUp(&Group);
        ConfigCleanUp(&Link1);
        ConfigCleanUp(&Link2);
        ConfigCleanUp(&Integers);
        ConfigCleanUp(&Integer1);
        ConfigCleanUp(&Integer2);
        ConfigCleanUp(&Integer3);
        ConfigCleanUp(&Path);
        ConfigCleanUp(&String);
    }
};

// Zero-filled memory is every member empty: texts, numbers, flags, arrays.
static_assert(offsetof(oq_ActionPartConfig, Group) == 24 && offsetof(oq_ActionPartConfig, Integers) == 136 &&
                  offsetof(oq_ActionPartConfig, String) == 392 && sizeof(oq_ActionPartConfig) == 464,
              "the configuration keeps its layout");

void* ActionPartConfigInit() { return NewNativeObject<oq_ActionPartConfig>(); }

const NativeFunctionRecord kActionPartConfigMethods[] = {
    {"Init", 1, N(&ActionPartConfigInit), kCodeActionPartConfig, kNone, 0, nullptr, 0},
    QM_END,
};
#define QM_AT(NAME, TYPE)                                                                                              \
    { #NAME, TYPE, int32_t(offsetof(oq_ActionPartConfig, NAME)) }
const NativeFieldRecord kActionPartConfigFields[] = {
    QM_AT(IsIf, kCodeBool),
    QM_AT(Group, kCodeString),
    QM_AT(Link1, kCodeAPConfigLink),
    QM_AT(Integers, kCodeAPConfigIntegers),
    QM_AT(Integer1, kCodeAPConfigInteger),
    QM_AT(Path, kCodeAPConfigLinkP),
    QM_AT(String, kCodeAPConfigLinkS),
    QM_AT(Link1Filter, kCodeStringArray),
    {nullptr, 0, 0},
};
#undef QM_AT

struct TLibraryRows {
    const char* name;
    const NativeFunctionRecord* methods;
    const NativePropertyRecord* properties;
};

const TLibraryRows kLibraryRows[] = {
    {"File", kFileMethods, kFileProperties},
    {"Directory", kDirectoryMethods, nullptr},
    {"DynLib", kDynLibMethods, nullptr},
    {"Regex", kRegexMethods, nullptr},
    {"Json", kJsonMethods, nullptr},
    {"JsonDocument", kJsonDocumentMethods, nullptr},
    {"ActionPartConfig", kActionPartConfigMethods, nullptr},
};

}  // namespace

void AttachLibraryNatives(BuiltinTypeDescriptor& d) {
    for (const TLibraryRows& rows : kLibraryRows)
        if (std::strcmp(rows.name, d.name) == 0) {
            d.methods = rows.methods;
            d.properties = rows.properties;
        }
    if (std::strcmp(d.name, "ActionPartConfig") == 0) d.fields = kActionPartConfigFields;
    AttachPhysicsNatives(d);
    AttachGraphicsNatives(d);
}

void RegisterLibraryMembers() {
    RegisterNetworkMembers();
    RegisterPhysicsMembers();
    RegisterGraphicsMembers();
}

ClassDef* SystemClassNamed(const char* name) { return GlobalClassTable().Lookup(InternName(std::string_view(name))); }

}  // namespace orvekrt
