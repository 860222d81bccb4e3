#pragma once
// Reading projects and savegame states into a data set, in the XML form
// (ReadProjectFile, ReadProjectText) and the binary form (LoadBinaryProject).
// Both go through the one loader of ProjectLoader.h.
//
// Load modes: 0 reads only the Loadings table and keeps the decoded input
// for the data set; 1 reads every other table from what mode 0 kept (reading
// the file again only when nothing was kept) and then frees it; 2 reads
// everything and keeps nothing.
//
// Bad input is refused before anything changes: the input is decoded and
// checked whole first (sizes, checksums, nesting, structure, object ids),
// then stored. A refused read logs "Failed to read buffer of project file.
// File is corrupt." and a line naming the file and the failing step, and
// answers false.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class TQuillmoran;
class TQztFile;
struct TLoadOptions;

// Largest project text a reader accepts.
constexpr uint64_t kMaxProjectTextSize = 512ull << 20;

// A reader bound to one data set.
class TProjectReader {
public:
    explicit TProjectReader(TQuillmoran* dataSet) : fDataSet(dataSet) {}
    TQuillmoran* GetDataSet() const { return fDataSet; }

private:
    TQuillmoran* fDataSet;
};

// Reads the XML text of an opened project file: a container entry is
// inflated and unscrambled as its flags say (with the file's password, or
// password when the file has none). The options' root name is 100 for a
// project, 33 ("SaveGame") for a savegame state, whose objects of tables that
// are not savegame tables are the game's own, changed in place; their load
// mode, progress and table count (for the progress messages) apply, and the
// file and savegame flag are taken from the file and the root. dataVersion
// receives the version the data was written with.
bool ReadProjectFile(TProjectReader& reader, TQztFile& file, const std::wstring& password, const TLoadOptions& options,
                     int32_t& dataVersion);

// The same for project text in memory (UTF-8, as the clipboard holds it);
// sourceName names it in messages.
bool ReadProjectText(TProjectReader& reader, const char* text, size_t length, int32_t rootNameId, int32_t loadMode,
                     int32_t& dataVersion, const std::wstring& sourceName = L"project text");

// Reads the binary form of an opened file with the options' load mode and
// progress. The file's savegame flag (set by the caller) tells a savegame
// state from a project, and must agree with the file's header.
bool LoadBinaryProject(TQuillmoran* dataSet, TQztFile& file, const TLoadOptions& options, int32_t& dataVersion);

// Reads the game object (its fields and links, no table) from what a mode-0
// read kept for the data set; the input stays kept for the second pass, which
// reads the game object again. Start-up needs the game's names, resolution
// and loading screen before the rest of the project loads. False when
// nothing is kept (or, logged, when the kept input is refused).
bool ReadKeptGameObject(TQuillmoran* dataSet);

// Frees what a mode-0 read kept for the data set (also done by mode 1 and 2).
void DiscardKeptProject(const TQuillmoran* dataSet);
bool HasKeptProject(const TQuillmoran* dataSet);
// How many data sets have a kept first pass waiting.
size_t KeptProjectCount();

// The large blocks of loads gone by kept for the next (a load's text and
// document memory), and how many of them are marked as free to the kernel:
// a block is marked once no block has come back for about a second.
void CountSpareBlocks(size_t& kept, size_t& marked);

// For tests of loads into memory new to the process: frees every kept block,
// so that the next load's memory comes fresh from the heap.
void FreeSpareBlocks();

// For tests of the order in which a large text's pieces are parsed: called
// on a thread that parses pieces before it looks for one to take, and on the
// thread that walks once it has taken one (it takes those not taken yet
// where it would wait for a piece), with whether it is that thread. Null:
// none. Set only while no text is read.
void SetPieceTakeHook(std::function<void(bool walking)> hook);

// For tests of how a large text is cut into pieces: called on the thread that
// scans with each piece's [begin, end) in the text, as the piece is made.
// Null: none. Set only while no text is read.
void SetPieceMadeHook(std::function<void(size_t begin, size_t end)> hook);

// True when the text nests elements at most maxDepth deep and holds no
// document type declaration (or other "<!" markup than comments and CDATA).
// It is checked before the parser (which recurses per level) sees the text.
bool CheckXMLDepth(const char* text, size_t length, int maxDepth);
