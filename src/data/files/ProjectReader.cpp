#include "base/Path.h"
#include "data/files/ProjectReader.h"

#include <rapidxml/rapidxml.hpp>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "base/ByteText.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "data/files/BinaryProject.h"
#include "data/files/ComposedFile.h"
#include "data/files/ProjectLoader.h"
#include "data/model/Quillmoran.h"
#include "data/files/XMLNames.h"

namespace {

using TXMLNode = rapidxml::xml_node<char>;
using TXMLAttribute = rapidxml::xml_attribute<char>;
using TXMLDocument = rapidxml::xml_document<char>;

// Element values and text are of no use to the loader; closing tags must
// match their start tags.
constexpr int kParseFlags =
    rapidxml::parse_no_data_nodes | rapidxml::parse_no_element_values | rapidxml::parse_validate_closing_tags;

// The memory of one parsed document: the parser asks for a small pool block
// at a time, which from the heap costs a page fault and a cleared page per
// 4 KiB of fresh memory, more than the parse itself on a large project (the
// document takes about six times the text). Here the blocks are cut from a
// few large buffers (offered as huge pages) that live as long as the
// document. When it goes they are kept, up to a bound, for the next
// document, marked as free to the kernel: under memory pressure it takes
// them back, else the next load finds them mapped and cleared once.
class TDocumentArena {
public:
    explicit TDocumentArena(size_t textLength)
        : fChunkBytes(std::min(std::max(textLength * 2, kMinChunk), kMaxChunk)) {}
    ~TDocumentArena() { Spare().Give(fChunks); }
    TDocumentArena(const TDocumentArena&) = delete;
    TDocumentArena& operator=(const TDocumentArena&) = delete;

    void* Allocate(size_t bytes) {
        bytes = (bytes + 15) & ~size_t(15);
        if (fChunks.empty() || fUsed + bytes > fChunks.back().GetCapacity()) {
            TMemoryBuffer chunk;
            if (!Spare().Take(bytes, chunk)) {
                chunk.Allocate(std::max<uint64_t>(bytes, fChunkBytes));
                // Later chunks grow, so that a large document takes few.
                fChunkBytes = std::min(fChunkBytes * 2, kMaxChunk);
            }
            fChunks.push_back(std::move(chunk));
            fUsed = 0;
        }
        void* p = fChunks.back().GetData() + fUsed;
        fUsed += bytes;
        return p;
    }

    // The parser's allocation hooks are plain functions: the arena of the
    // parse under way on this thread is reached through this pointer.
    static thread_local TDocumentArena* current;
    static void* AllocateCurrent(std::size_t bytes) { return current->Allocate(bytes); }
    static void FreeNothing(void*) {}

private:
    static constexpr size_t kMinChunk = size_t(1) << 20;
    static constexpr size_t kMaxChunk = size_t(64) << 20;
    // At most this much memory is kept for later documents.
    static constexpr uint64_t kMaxSpareBytes = uint64_t(1) << 30;

    struct TSpareChunks {
        std::mutex mutex;
        std::vector<TMemoryBuffer> chunks;  // largest first
        uint64_t bytes = 0;

        bool Take(size_t atLeast, TMemoryBuffer& out) {
            std::lock_guard<std::mutex> lock(mutex);
            for (size_t i = 0; i < chunks.size(); ++i) {
                if (chunks[i].GetCapacity() < atLeast)
                    continue;
                bytes -= chunks[i].GetCapacity();
                out = std::move(chunks[i]);
                chunks.erase(chunks.begin() + std::ptrdiff_t(i));
                return true;
            }
            return false;
        }
        void Give(std::vector<TMemoryBuffer>& given) {
            std::lock_guard<std::mutex> lock(mutex);
            for (TMemoryBuffer& chunk : given) {
                if (bytes + chunk.GetCapacity() > kMaxSpareBytes)
                    continue;  // freed with the vector
                MarkFree(chunk);
                bytes += chunk.GetCapacity();
                chunks.push_back(std::move(chunk));
            }
            std::sort(chunks.begin(), chunks.end(), [](const TMemoryBuffer& a, const TMemoryBuffer& b) {
                return a.GetCapacity() > b.GetCapacity();
            });
        }
        static void MarkFree(TMemoryBuffer& chunk) {
#ifdef MADV_FREE
            // Whole pages inside the chunk only; advice, so its answer does
            // not matter.
            const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
            const uintptr_t at = reinterpret_cast<uintptr_t>(chunk.GetData());
            const uintptr_t begin = (at + page - 1) & ~(page - 1);
            const uintptr_t end = (at + uintptr_t(chunk.GetCapacity())) & ~(page - 1);
            if (end > begin)
                madvise(reinterpret_cast<void*>(begin), end - begin, MADV_FREE);
#else
            (void)chunk;
#endif
        }
    };
    static TSpareChunks& Spare() {
        static TSpareChunks* spare = new TSpareChunks;  // outlives every document
        return *spare;
    }

    std::vector<TMemoryBuffer> fChunks;
    size_t fUsed = 0;
    size_t fChunkBytes;
};

thread_local TDocumentArena* TDocumentArena::current = nullptr;

// What a read in mode 0 keeps for the second pass, per data set.
struct TKeptProject {
    int32_t serial = 0;
    bool binary = false;
    TMemoryBuffer buffer;  // the parsed text
    std::unique_ptr<TQbinTokens> tokens;  // the binary form's tokens
    // Declared before the document, which is destroyed first.
    std::unique_ptr<TDocumentArena> arena;
    std::unique_ptr<TXMLDocument> document;
    TFileSchema schema;
    size_t dataOffset = 0;
};

// Reads and loads happen on the main thread, as everything that changes a
// data set does.
std::unordered_map<const TQuillmoran*, std::unique_ptr<TKeptProject>>& KeptProjects() {
    static std::unordered_map<const TQuillmoran*, std::unique_ptr<TKeptProject>> kept;
    return kept;
}

std::unique_ptr<TKeptProject> TakeKept(const TQuillmoran* dataSet, bool binary) {
    auto& kept = KeptProjects();
    auto it = kept.find(dataSet);
    if (it == kept.end())
        return nullptr;
    std::unique_ptr<TKeptProject> found = std::move(it->second);
    kept.erase(it);
    // A data set at a reused address is another one.
    if (found->serial != dataSet->GetSerial() || found->binary != binary)
        return nullptr;
    return found;
}

void Keep(const TQuillmoran* dataSet, std::unique_ptr<TKeptProject> project) {
    project->serial = dataSet->GetSerial();
    KeptProjects()[dataSet] = std::move(project);
}

void LogCorrupt(const std::wstring& source, const std::wstring& step) {
    if (LogLevel < 0)
        return;
    LogMessage(0, L"Failed to read buffer of project file. File is corrupt.");
    LogMessage(0, L"Project file %s: %s", ShownPath(source).c_str(), step.c_str());
}

std::wstring SourceName(const TQztFile& file) {
    std::wstring name = file.GetPath();
    if (!file.GetName().empty())
        name += L" (entry " + file.GetName() + L")";
    return name;
}

int32_t NameIdOf(const char* name, size_t length) {
    return GetXMLNameIdFromRange(name, int32_t(length));
}

// Whether a name can stand for the id attribute: "id" itself, or a number
// name ('T' and digits). Spares the name lookup of every other attribute.
bool MayNameId(const char* name, size_t length) {
    if (length == 2)
        return name[0] == 'i' && name[1] == 'd';
    return length > 2 && name[0] == 'T' && name[1] >= '0' && name[1] <= '9';
}

const char* AttributeText(const TXMLNode* node, const char* name) {
    const TXMLAttribute* a = node->first_attribute(name);
    return a ? a->value() : nullptr;
}

int32_t AttributeInt(const TXMLNode* node, const char* name, int32_t fallback) {
    const char* text = AttributeText(node, name);
    return text ? ParseDecimalInt(text) : fallback;
}

float AttributeFloat(const TXMLNode* node, const char* name) {
    const char* text = AttributeText(node, name);
    return text && *text ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f;
}

void AttributeCounted(const TXMLNode* node, const char* name, TCountedString& out) {
    const TXMLAttribute* a = node->first_attribute(name);
    if (a)
        out.AssignRange(a->value(), a->value() + a->value_size());
    else
        out.Clear();
}

TRect ReadRect(const TXMLNode* node) {
    // Right and bottom are the last column and row.
    TRect r;
    r.x = AttributeInt(node, "left", 0);
    r.y = AttributeInt(node, "top", 0);
    r.width = int32_t(uint32_t(AttributeInt(node, "right", -1)) - uint32_t(r.x) + 1u);
    r.height = int32_t(uint32_t(AttributeInt(node, "bottom", -1)) - uint32_t(r.y) + 1u);
    return r;
}

TPoint ReadPoint(const TXMLNode* node) {
    return TPoint(AttributeInt(node, "x", 0), AttributeInt(node, "y", 0));
}

TSprite ReadSprite(const TXMLNode* node) {
    TSprite sprite;
    TCountedString text;
    AttributeCounted(node, "path", text);
    sprite.SetPath(text);
    AttributeCounted(node, "name", text);
    sprite.SetName(text);
    sprite.SetPosition(ReadPoint(node));
    sprite.SetPause(AttributeInt(node, "pause", -1));
    sprite.SetFlags(uint8_t(AttributeInt(node, "type", 0)));
    return sprite;
}

bool IsDecodedType(int32_t type) {
    return (type >= kFieldRectList && type <= kFieldSprite) || type == kFieldTextList || type == kFieldBoolList;
}

// Turns the parsed document into the loader's calls. Lists and composite
// values are decoded by the type of their field; their content never makes a
// read fail (a missing attribute gives its default).
class TXMLSource {
public:
    explicit TXMLSource(TProjectSink& sink) : fSink(sink) {}

    bool Walk(const TXMLDocument& document) {
        for (const TXMLNode* node = document.first_node(); node; node = node->next_sibling())
            if (node->type() == rapidxml::node_element && !Element(node))
                return false;
        return true;
    }

private:
    bool Element(const TXMLNode* node) {
        const int32_t id = NameIdOf(node->name(), node->name_size());
        const int32_t type = fSink.GetFieldType(id);
        if (IsDecodedType(type))
            return DecodeValue(node, id, type);
        if (!fSink.BeginElement(id))
            return false;
        const bool onlyId = fSink.WantsOnlyIdAttribute();
        for (const TXMLAttribute* a = node->first_attribute(); a; a = a->next_attribute()) {
            if (onlyId && !MayNameId(a->name(), a->name_size()))
                continue;
            const int32_t attributeId = NameIdOf(a->name(), a->name_size());
            if (onlyId && attributeId != kNameId)
                continue;
            if (!fSink.Attribute(attributeId, TLoadValue::Text(a->value(), a->value_size(), true)))
                return false;
        }
        const TXMLNode* child = node->first_node();
        while (child && child->type() != rapidxml::node_element)
            child = child->next_sibling();
        if (!fSink.CloseStartTag(child != nullptr))
            return false;
        if (!child)
            return true;
        for (; child; child = child->next_sibling())
            if (child->type() == rapidxml::node_element && !Element(child))
                return false;
        return fSink.EndElement(id);
    }

    template <typename Each>
    static void Children(const TXMLNode* node, Each each) {
        for (const TXMLNode* child = node->first_node(); child; child = child->next_sibling())
            if (child->type() == rapidxml::node_element)
                each(child);
    }

    bool DecodeValue(const TXMLNode* node, int32_t id, int32_t type) {
        // The document is whole already: a check needs the value's name and
        // type only.
        if (!fSink.WantsValueContent())
            return fSink.Value(id, type, nullptr);
        switch (type) {
        case kFieldPoint: {
            TPoint p = ReadPoint(node);
            return fSink.Value(id, type, &p);
        }
        case kFieldRect: {
            TRect r = ReadRect(node);
            return fSink.Value(id, type, &r);
        }
        case kFieldSprite: {
            TSprite s = ReadSprite(node);
            return fSink.Value(id, type, &s);
        }
        case kFieldRectList: {
            TRectList list;
            Children(node, [&](const TXMLNode* c) { list.push_back(ReadRect(c)); });
            return fSink.Value(id, type, &list);
        }
        case kFieldSpriteList: {
            TSpriteList list;
            Children(node, [&](const TXMLNode* c) { list.push_back(ReadSprite(c)); });
            return fSink.Value(id, type, &list);
        }
        case kFieldPointList: {
            TPointList list;
            Children(node, [&](const TXMLNode* c) { list.push_back(ReadPoint(c)); });
            return fSink.Value(id, type, &list);
        }
        case kFieldStringList:
        case kFieldPathList: {
            TStringList list;
            Children(node, [&](const TXMLNode* c) {
                list.emplace_back();
                AttributeCounted(c, "value", list.back());
            });
            return fSink.Value(id, type, &list);
        }
        case kFieldIntList: {
            TIntList list;
            Children(node, [&](const TXMLNode* c) { list.push_back(AttributeInt(c, "value", 0)); });
            return fSink.Value(id, type, &list);
        }
        case kFieldFloatList: {
            TFloatList list;
            Children(node, [&](const TXMLNode* c) { list.push_back(AttributeFloat(c, "value")); });
            return fSink.Value(id, type, &list);
        }
        case kFieldTextList: {
            TTextList list;
            Children(node, [&](const TXMLNode* c) {
                list.emplace_back();
                AttributeCounted(c, "Text", list.back().text);
                AttributeCounted(c, "path", list.back().path);
                list.back().languageId = AttributeInt(c, "int", 0);
            });
            return fSink.Value(id, type, &list);
        }
        case kFieldBoolList: {
            TBoolList list;
            Children(node, [&](const TXMLNode* c) {
                const char* text = AttributeText(c, "value");
                list.Append(text && IsTrueLetter(text, text + std::strlen(text)));
            });
            return fSink.Value(id, type, &list);
        }
        default: return true;
        }
    }

    TProjectSink& fSink;
};

// Parses the text held in project->buffer (zero-terminated) in place.
bool ParseText(TKeptProject& project, std::wstring& error) {
    char* text = reinterpret_cast<char*>(project.buffer.GetData());
    const size_t length = project.buffer.GetLength();
    if (length == 0) {
        error = L"the file is empty";
        return false;
    }
    if (length > kMaxProjectTextSize) {
        error = Format(L"the text holds %lld bytes, more than %lld", int64_t(length), int64_t(kMaxProjectTextSize));
        return false;
    }
    if (std::memchr(text, 0, length)) {
        error = L"the text holds a zero byte";
        return false;
    }
    if (!CheckXMLDepth(text, length, kMaxProjectDepth)) {
        error = Format(L"elements nest deeper than %d levels, or the text holds a document type declaration",
                       kMaxProjectDepth);
        return false;
    }
    project.arena = std::make_unique<TDocumentArena>(length);
    project.document = std::make_unique<TXMLDocument>();
    project.document->set_allocator(TDocumentArena::AllocateCurrent, TDocumentArena::FreeNothing);
    struct TCurrentArena {
        explicit TCurrentArena(TDocumentArena* arena) : saved(TDocumentArena::current) {
            TDocumentArena::current = arena;
        }
        ~TCurrentArena() { TDocumentArena::current = saved; }
        TDocumentArena* saved;
    } currentArena(project.arena.get());
    try {
        project.document->parse<kParseFlags>(text);
    } catch (const rapidxml::parse_error& e) {
        const char* where = e.where<char>();
        int64_t offset = where && where >= text && where <= text + length ? int64_t(where - text) : -1;
        std::wstring what;
        for (const char* p = e.what(); *p; ++p)
            what.push_back(wchar_t(static_cast<unsigned char>(*p)));
        error = Format(L"XML parse error at byte %lld: %s", offset, what.c_str());
        return false;
    }
    return true;
}

// The options of one read: the load mode and progress the caller gives, with
// the root, its savegame flag and the file the read version goes to.
TLoadOptions ReadOptions(const TLoadOptions& given, int32_t rootNameId, TQztFile* file) {
    TLoadOptions options = given;
    options.rootNameId = rootNameId;
    options.savegame = rootNameId == kNameSaveGame;
    options.file = file;
    return options;
}

TLoadOptions PlainOptions(int32_t loadMode) {
    TLoadOptions options;
    options.loadMode = loadMode;
    return options;
}

// Feeds the decoded input to the loader, whichever form it has. False when
// the input is refused; error is set when the reader itself refused it, else
// the loader knows why.
bool WalkProject(const TKeptProject& project, TProjectLoader& loader, std::wstring& error) {
    if (project.binary) {
        if (!project.tokens) {
            error = L"nothing was read";
            return false;
        }
        return WalkQbinTokens(*project.tokens, project.dataOffset, loader, error);
    }
    if (!project.document) {
        error = L"nothing was parsed";
        return false;
    }
    return TXMLSource(loader).Walk(*project.document);
}

// Checks the whole input, then loads it; what a first pass read is kept for
// the second.
bool CheckAndLoad(TQuillmoran* dataSet, std::unique_ptr<TKeptProject> project, TLoadOptions options,
                  const std::wstring& source, int32_t& dataVersion) {
    if (project->binary)
        options.schema = &project->schema;
    for (const bool checkOnly : {true, false}) {
        TProjectLoader loader(dataSet, options, checkOnly);
        std::wstring error;
        if (!WalkProject(*project, loader, error) || !loader.Finish()) {
            LogCorrupt(source, error.empty() ? loader.GetError() : error);
            return false;
        }
        if (!checkOnly)
            dataVersion = loader.GetDataVersion();
    }
    if (options.loadMode == kLoadFirstPass)
        Keep(dataSet, std::move(project));
    return true;
}

}  // namespace

bool CheckXMLDepth(const char* text, size_t length, int maxDepth) {
    const char* p = text;
    const char* end = text + length;
    auto skipPast = [&](const char* from, const char* marker) -> const char* {
        const size_t n = std::strlen(marker);
        for (const char* q = from; q + n <= end; ++q)
            if (std::memcmp(q, marker, n) == 0)
                return q + n;
        return end;
    };
    int depth = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        const size_t left = size_t(end - p);
        if (left >= 2 && p[1] == '?') {
            p = skipPast(p + 2, "?>");
        } else if (left >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            p = skipPast(p + 4, "-->");
        } else if (left >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            p = skipPast(p + 9, "]]>");
        } else if (left >= 2 && p[1] == '!') {
            // Document type declarations have no use in projects, and the
            // parser skips their internal subset by other rules than a
            // scanner can follow reliably (quotes): refuse them, so that what
            // is counted here is exactly what the parser nests.
            return false;
        } else if (left >= 2 && p[1] == '/') {
            --depth;
            p = skipPast(p + 2, ">");
        } else {
            char quote = 0;
            const char* q = p + 1;
            for (; q < end; ++q) {
                if (quote) {
                    if (*q == quote)
                        quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    break;
                }
            }
            if (depth + 1 > maxDepth)
                return false;
            if (!(q < end && q[-1] == '/'))
                ++depth;
            p = q < end ? q + 1 : end;
        }
    }
    return true;
}

void DiscardKeptProject(const TQuillmoran* dataSet) {
    KeptProjects().erase(dataSet);
}

size_t KeptProjectCount() {
    return KeptProjects().size();
}

bool ReadKeptGameObject(TQuillmoran* dataSet) {
    auto& kept = KeptProjects();
    auto it = kept.find(dataSet);
    if (it == kept.end() || it->second->serial != dataSet->GetSerial())
        return false;
    const TKeptProject& project = *it->second;
    // The first pass checked this input whole before it kept it.
    TLoadOptions options = ReadOptions(PlainOptions(kLoadFirstPass), kNameRoot, nullptr);
    options.gameObjectOnly = true;
    if (project.binary)
        options.schema = &project.schema;
    std::wstring error;
    try {
        TProjectLoader load(dataSet, options, false);
        if (WalkProject(project, load, error) && load.Finish())
            return true;
        if (error.empty())
            error = load.GetError();
    } catch (const std::bad_alloc&) {
        error = L"there is not enough memory to read it";
    }
    LogCorrupt(dataSet->GetProjectPath(), L"the game object: " + error);
    return false;
}

bool HasKeptProject(const TQuillmoran* dataSet) {
    auto& kept = KeptProjects();
    auto it = kept.find(dataSet);
    return it != kept.end() && it->second->serial == dataSet->GetSerial();
}

bool ReadProjectFile(TProjectReader& reader, TQztFile& file, const std::wstring& password,
                     const TLoadOptions& given, int32_t& dataVersion) {
    TQuillmoran* dataSet = reader.GetDataSet();
    const int32_t loadMode = given.loadMode;
    const std::wstring source = SourceName(file);
    try {
        std::unique_ptr<TKeptProject> project;
        if (loadMode == kLoadSecondPass)
            project = TakeKept(dataSet, false);
        else
            DiscardKeptProject(dataSet);
        if (!project) {
            project = std::make_unique<TKeptProject>();
            if (file.GetPassword().empty() && !password.empty())
                file.SetPassword(password);
            if (file.GetLength() > int64_t(kMaxProjectTextSize) && !file.IsCompressed()) {
                LogCorrupt(source, Format(L"the file holds %lld bytes, more than %lld", file.GetLength(),
                                          int64_t(kMaxProjectTextSize)));
                return false;
            }
            if (!ReadFileContent(file, project->buffer)) {
                LogCorrupt(source, L"the file cannot be read");
                return false;
            }
            std::wstring error;
            if (!ParseText(*project, error)) {
                LogCorrupt(source, error);
                return false;
            }
        }
        const TLoadOptions options = ReadOptions(given, given.rootNameId, &file);
        return CheckAndLoad(dataSet, std::move(project), options, source, dataVersion);
    } catch (const std::bad_alloc&) {
        DiscardKeptProject(dataSet);
        LogCorrupt(source, L"there is not enough memory to read it");
        return false;
    }
}

bool ReadProjectText(TProjectReader& reader, const char* text, size_t length, int32_t rootNameId, int32_t loadMode,
                     int32_t& dataVersion, const std::wstring& sourceName) {
    TQuillmoran* dataSet = reader.GetDataSet();
    try {
        DiscardKeptProject(dataSet);
        if (!text || length > kMaxProjectTextSize) {
            LogCorrupt(sourceName, text ? L"the text is too long" : L"there is no text");
            return false;
        }
        auto project = std::make_unique<TKeptProject>();
        project->buffer.Allocate(length + 1);
        project->buffer.Append(text, length);
        project->buffer.GetData()[length] = 0;
        std::wstring error;
        if (!ParseText(*project, error)) {
            LogCorrupt(sourceName, error);
            return false;
        }
        const TLoadOptions options = ReadOptions(PlainOptions(loadMode), rootNameId, nullptr);
        return CheckAndLoad(dataSet, std::move(project), options, sourceName, dataVersion);
    } catch (const std::bad_alloc&) {
        LogCorrupt(sourceName, L"there is not enough memory to read it");
        return false;
    }
}

bool LoadBinaryProject(TQuillmoran* dataSet, TQztFile& file, const TLoadOptions& given, int32_t& dataVersion) {
    const int32_t loadMode = given.loadMode;
    const std::wstring source = SourceName(file);
    const bool savegame = file.IsSavegame();
    try {
        std::unique_ptr<TKeptProject> project;
        if (loadMode == kLoadSecondPass)
            project = TakeKept(dataSet, true);
        else
            DiscardKeptProject(dataSet);
        if (!project) {
            project = std::make_unique<TKeptProject>();
            project->binary = true;
            if (file.GetLength() > int64_t(kMaxQbinPayload) && !file.IsCompressed()) {
                LogCorrupt(source, Format(L"the file holds %lld bytes, more than %lld", file.GetLength(),
                                          int64_t(kMaxQbinPayload)));
                return false;
            }
            TMemoryBuffer content;
            if (!ReadFileContent(file, content)) {
                LogCorrupt(source, L"the file cannot be read");
                return false;
            }
            std::wstring error;
            TQbinHeader header;
            // The tokens inflate while the first pass reads them.
            project->tokens = std::make_unique<TQbinTokens>();
            if (!project->tokens->Start(std::move(content), savegame, header, error) ||
                !ReadQbinSchema(*project->tokens, project->schema, project->dataOffset, error)) {
                LogCorrupt(source, error);
                return false;
            }
            project->schema.tableCount = header.tableCount;
            project->schema.objectCount = header.objectCount;
            project->schema.dataVersion = header.dataVersion;
            project->schema.versionDeclared = true;
        }
        TLoadOptions options = ReadOptions(given, savegame ? kNameSaveGame : kNameRoot, &file);
        options.tableCount = int32_t(dataSet->GetTablesInOrder().size());
        return CheckAndLoad(dataSet, std::move(project), options, source, dataVersion);
    } catch (const std::bad_alloc&) {
        DiscardKeptProject(dataSet);
        LogCorrupt(source, L"there is not enough memory to read it");
        return false;
    }
}
