#pragma once
// Finding the game file and telling its kind by its first four bytes.
#include <string>

enum class EGameFileKind : int {
    kUnknown = 0,
    kXml = 1,        // "<?xm", after a UTF-8 byte order mark or not: the project in XML form
    kBinary = 2,     // "QBIN": the project in binary form
    kContainer = 3,  // "QUL3" or "QUL5": a container holding the project
};

const wchar_t* GameFileKindName(EGameFileKind kind);

// The kind a file's first bytes name; kUnknown for a file that is shorter
// or starts otherwise. False when the file cannot be opened.
bool DetectGameFileKind(const std::wstring& path, EGameFileKind& kind);

struct TGameFile {
    std::wstring path;    // the game file, absolute
    std::wstring folder;  // its folder, ending with a separator
    std::wstring name;    // its file name without folder and extension
    EGameFileKind kind = EGameFileKind::kUnknown;
    // Inside a container: the name of the project entry (ending in ".qzb" or
    // ".qzt"); empty otherwise.
    std::wstring projectEntry;
    // The program's embedded game (EmbeddedGame.h), written out to be played.
    bool embedded = false;
};

// Where the game file may be named. The first that names one wins; a game
// file that is named but missing or not a game file is an error, never a
// reason to try the next place.
struct TGameFileSearch {
    std::wstring parameter;   // the command line's game file, relative to the current folder
    std::wstring configFile;  // config.ini's File, relative to the program folder
    std::wstring programDir;  // the program folder
};

// Names looked for in the program folder, in this order, when neither the
// command line nor config.ini names a game; the last is the bundled demo.
extern const wchar_t* const kBundledGameNames[];
extern const int kBundledGameNameCount;

// Fills out with the game file found; when nothing names one and none of the
// bundled names exists, the program's embedded game (when it has one) is
// written out and played. False, with an error logged that names the file,
// when there is none or it is not a game file; out's path then is the file
// it tried, empty when there was none to try.
bool LocateGameFile(const TGameFileSearch& search, TGameFile& out);

// Describes the file at path (absolute form, folder, name, kind); false with
// an error logged when it is missing or not a game file.
bool DescribeGameFile(const std::wstring& path, TGameFile& out);
