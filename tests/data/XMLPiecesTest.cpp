// Large project texts are parsed in pieces on several threads; what they load
// and how they are refused must not differ from a parse of the whole text.
#include <gtest/gtest.h>
#include <unistd.h>
#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/TaskThreads.h"
#include "data/ProjectTestSupport.h"
#include "data/files/BinaryProject.h"
#include "data/files/ProjectReader.h"
#include "data/files/ProjectWriting.h"
#include "data/files/XMLScan.h"
#include "data/files/XMLWriter.h"
#include "data/model/ObjectPool.h"

using namespace projtest;

namespace {

std::vector<std::string> PieceTexts(const std::string& text, size_t pieceBytes) {
    std::vector<TXMLCut> cuts;
    std::vector<std::string> out;
    if (!ScanXMLText(text.data(), text.size(), 5, pieceBytes, &cuts).withinDepth) return out;
    for (const TXMLCut& cut : cuts) {
        size_t start = cut.contentBegin;
        for (size_t end : cut.ends) {
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return out;
}

std::string Text(TQuillmoran& ds) {
    TXMLStringWriter writer;
    EXPECT_TRUE(WriteProjectElements(&ds, &writer, nullptr));
    EXPECT_TRUE(writer.Finish());
    const TMemoryBuffer& out = writer.GetOutputBuffer();
    return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength()));
}

// A project whose text passes the size from which texts are parsed in
// pieces (8 MiB).
std::string LargeProjectText() {
    TProjectTestSet ds;
    FillLargeDataSet(ds);
    std::string text = Text(ds);
    EXPECT_GT(text.size(), size_t(8) << 20);
    return text;
}

// The error a parse of the whole text gives: the line and the column (in
// characters) counted in the text as it was before the parse.
std::string WholeParseError(const std::string& text) {
    std::string copy = text;
    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_no_data_nodes | rapidxml::parse_no_element_values |
                       rapidxml::parse_validate_closing_tags>(copy.data());
    } catch (const rapidxml::parse_error& e) {
        const size_t at = size_t(e.where<char>() - copy.data());
        const std::string before = text.substr(0, at);
        const size_t lineStart = before.rfind('\n') == std::string::npos ? 0 : before.rfind('\n') + 1;
        size_t column = 1;
        for (size_t i = lineStart; i < at; ++i) column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        const size_t line = 1 + size_t(std::count(before.begin(), before.end(), '\n'));
        return "XML parse error at line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
               std::to_string(at) + "): " + e.what();
    }
    return "";
}

bool Load(TProjectTestSet& target, const std::string& text, const wchar_t* source = L"large.xml") {
    TProjectReader reader(&target);
    int32_t version = -1;
    return ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version, source);
}

}  // namespace

TEST(XMLPieces, CutsRunsOfWholeElementsBetweenWhitespace) {
    struct Case {
        const char* what;
        std::string text;
        size_t pieceBytes;
        std::vector<std::string> pieces;
    } cases[] = {
        {"objects of a table", "<r><t a=\"1\">\n<o/>\n<o/>\n<o/>\n</t></r>", 4, {"\n<o/>", "<o/>", "<o/>\n"}},
        {"a root child too small to cut", "<r><t>\n<o/>\n<o/>\n</t></r>", 100, {}},
        {"no whitespace between objects", "<r><t><o/><o/><o/></t></r>", 1, {}},
        {"nested objects end at their own end tag",
         "<r><t>\n<o><f/><f/></o>\n<o/>\n</t></r>",
         4,
         {"\n<o><f/><f/></o>", "<o/>\n"}},
        {"quotes, comments and CDATA hide tags",
         "<r><t>\n<o a=\"</t> <x>\"/>\n<!-- </t> --><o/>\n<![CDATA[</t>]]>\n</t></r>",
         4,
         {"\n<o a=\"</t> <x>\"/>", "<!-- </t> --><o/>", "<![CDATA[</t>]]>\n"}},
        {"two tables",
         "<?xml version=\"1.0\"?>\n<r>\n<t>\n<o/>\n<o/>\n</t>\n<u>\n<p/>\n<p/>\n</u>\n</r>",
         4,
         {"\n<o/>", "<o/>\n", "\n<p/>", "<p/>\n"}},
        {"a declaration stops the scan", "<!DOCTYPE r><r><t>\n<o/>\n<o/>\n</t></r>", 1, {}},
        {"a text refused for its depth", "<r><t>\n<o><a><b><c/></b></a></o>\n<o/>\n</t></r>", 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PieceTexts(c.text, c.pieceBytes), c.pieces) << c.what;
}

// On one thread too: there the pieces are parsed and loaded as the scan
// finds them, so that a document never holds more than one piece.
TEST(XMLPieces, ALargeTextLoadsAsItsWholeParseWould) {
    const std::string text = LargeProjectText();
    for (const size_t threads : {size_t(1), size_t(4)}) {
        SCOPED_TRACE(threads);
        TSpreadThreadsOverride spread(threads);
        TProjectTestSet target;
        const size_t blocksBefore = target.GetObjectPool()->GetLiveBlocks();
        LogCapture log;
        ASSERT_TRUE(Load(target, text));
        EXPECT_TRUE(log.Contains("pieces")) << log.Text();
        target.SetupParents();
        target.SortLinks();
        EXPECT_GT(target.Table(kThings)->GetObjectCount(), 40000);
        EXPECT_EQ(Text(target), text);
        // The pieces' objects took their memory from the data set's pool,
        // not from the heaps of the threads that made them, and the blocks
        // their caches did not hand out went back: once the objects go,
        // the pool has out what it had before.
        const TObjectPool* pool = target.GetObjectPool();
        EXPECT_GE(pool->GetLiveBlocks(),
                  size_t(target.Table(kThings)->GetObjectCount() + target.Table(kParts)->GetObjectCount()));
        target.ClearAll();
        EXPECT_EQ(pool->GetLiveBlocks(), blocksBefore);
    }
}

// The scan cuts every child of the root with more than 64 KiB of content, so
// that the walk has little to read alone after the last piece; the runs it
// cuts a large child into join into pieces of at least 256 KiB, so that a
// piece's fixed costs stay few. Here the parts table, the last child, holds
// less than the least piece.
TEST(XMLPieces, SmallChildrenAreCutAndTheRunsOfLargeOnesJoin) {
    constexpr size_t kCutBytes = size_t(64) << 10;
    constexpr size_t kLeastPieceBytes = size_t(256) << 10;
    TProjectTestSet ds;
    FillLargeDataSet(ds, 40);
    const std::string text = Text(ds);
    ASSERT_GT(text.size(), size_t(8) << 20);
    std::vector<TXMLCut> cuts;
    ASSERT_TRUE(ScanXMLText(text.data(), text.size(), 5, kCutBytes, &cuts).withinDepth);
    ASSERT_EQ(cuts.size(), 2u);
    ASSERT_GT(cuts[1].contentEnd - cuts[1].contentBegin, kCutBytes);
    ASSERT_LT(cuts[1].contentEnd - cuts[1].contentBegin, kLeastPieceBytes);
    for (const size_t threads : {size_t(1), size_t(4)}) {
        SCOPED_TRACE(threads);
        TSpreadThreadsOverride spread(threads);
        std::vector<std::pair<size_t, size_t>> pieces;
        SetPieceMadeHook([&](size_t begin, size_t end) { pieces.emplace_back(begin, end); });
        TProjectTestSet target;
        const bool loaded = Load(target, text);
        SetPieceMadeHook(nullptr);
        ASSERT_TRUE(loaded);
        target.SetupParents();
        target.SortLinks();
        EXPECT_EQ(Text(target), text);
        // Each child's pieces follow each other over its content and end
        // where runs end; all but its last hold the least piece or more.
        size_t p = 0;
        for (const TXMLCut& cut : cuts) {
            size_t start = cut.contentBegin;
            while (p < pieces.size() && pieces[p].first == start) {
                const size_t end = pieces[p].second;
                EXPECT_NE(std::find(cut.ends.begin(), cut.ends.end(), end), cut.ends.end()) << end;
                if (end != cut.ends.back()) {
                    EXPECT_GE(end - start, kLeastPieceBytes) << end;
                }
                ++p;
                start = end + 1;
                if (end == cut.ends.back()) break;
            }
            EXPECT_EQ(start, cut.ends.back() + 1) << "a child's content is not covered by its pieces";
        }
        EXPECT_EQ(p, pieces.size());
    }
}

TEST(XMLPieces, ABrokenLargeTextIsRefusedWithTheWholeTextsError) {
    TSpreadThreadsOverride threads(4);
    // The pieces never decide: a text one of them refuses is parsed whole,
    // so the error names the offset in the whole text.
    const std::string good = LargeProjectText();
    const size_t at = good.find("<T1020", good.size() / 2);
    ASSERT_NE(at, std::string::npos);
    struct Case {
        const char* what;
        std::string text;
        bool cut;  // whether the scan finds pieces (else the text is parsed whole at once)
    } cases[] = {
        {"a tag closed as another", good.substr(0, at) + "<T1020></T1021>" + good.substr(at), true},
        {"an unterminated comment", good.substr(0, at) + "<!-- " + good.substr(at), false},
        {"a quote left open", good.substr(0, at) + "<T1020 id=\"1\" a='>" + good.substr(at), false},
        // Text between objects, which a piece refuses and the whole parse
        // passes over.
        {"text between objects", good.substr(0, at) + "loose text " + good.substr(at), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = WholeParseError(c.text);
        TProjectTestSet target;
        LogCapture log;
        const bool loaded = Load(target, c.text, L"broken.xml");
        EXPECT_EQ(log.Contains("parsed whole: a piece of it was refused"), c.cut) << log.Text();
        if (expected.empty()) {
            EXPECT_TRUE(loaded) << log.Text();
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(log.Contains("broken.xml")) << log.Text();
        EXPECT_TRUE(log.Contains(expected)) << expected << "\n" << log.Text();
        EXPECT_EQ(target.Table(kThings)->GetObjectCount(), 0);
    }
}

// A large file is read while it is scanned: on another thread when the load
// has a core to spare for it, else on the scan's own thread a block at a
// time, with the pieces parsed there (one thread) or on the other thread
// (two).
TEST(XMLPieces, ALargeFileLoadsAndIsReadAgainWhenAPieceFails) {
    ScopedTempDir dir;
    const std::string good = LargeProjectText();
    const size_t at = good.find("<T1020", good.size() / 3);
    ASSERT_NE(at, std::string::npos);
    const std::string broken = good.substr(0, at) + "<T1020></T1021>" + good.substr(at);
    for (const size_t threads : {1, 2, 4}) {
        TSpreadThreadsOverride spread(threads);
        for (const std::string& text : {good, broken}) {
            SCOPED_TRACE(std::to_string(threads) + (text == good ? " threads, good" : " threads, broken"));
            WriteBytes(dir.OS("large.qzt"), text);
            TQztFile file;
            ASSERT_TRUE(file.OpenRead(dir.Engine("large.qzt")));
            TProjectTestSet target;
            TProjectReader reader(&target);
            int32_t version = -1;
            LogCapture log;
            const bool loaded = ReadProjectFile(reader, file, L"", TLoadOptions{}, version);
            if (text == good) {
                EXPECT_TRUE(loaded) << log.Text();
                EXPECT_EQ(Text(target), good);
            } else {
                EXPECT_FALSE(loaded);
                EXPECT_TRUE(log.Contains("parsed whole: a piece of it was refused")) << log.Text();
                EXPECT_TRUE(log.Contains(WholeParseError(text))) << log.Text();
            }
        }
    }
}

// A large file read into memory new to the process, whose pages the load's
// threads fault in before the read fills them: loads as its text on one
// thread as on several, the read on a thread of its own or not.
TEST(XMLPieces, ALargeFileReadIntoNewMemoryLoadsAsItsText) {
    ScopedTempDir dir;
    const std::string good = LargeProjectText();
    WriteBytes(dir.OS("large.qzt"), good);
    for (const size_t threads : {1, 2, 3, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        TSpreadThreadsOverride spread(threads);
        FreeSpareBlocks();
        size_t kept = 0, marked = 0;
        CountSpareBlocks(kept, marked);
        ASSERT_EQ(kept, 0u);
        TQztFile file;
        ASSERT_TRUE(file.OpenRead(dir.Engine("large.qzt")));
        TProjectTestSet target;
        TProjectReader reader(&target);
        int32_t version = -1;
        LogCapture log;
        EXPECT_TRUE(ReadProjectFile(reader, file, L"", TLoadOptions{}, version)) << log.Text();
        EXPECT_EQ(Text(target), good);
    }
}

// A file that ends before the length it had when opened (cut short while it
// is read) is refused as unreadable, not as the text its zeros make, and
// leaves the data set as it was, on one thread as on two or four.
TEST(XMLPieces, ALargeFileCutShortWhileReadIsRefused) {
    ScopedTempDir dir;
    const std::string good = LargeProjectText();
    for (const size_t threads : {1, 2, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        TSpreadThreadsOverride spread(threads);
        WriteBytes(dir.OS("short.qzt"), good);
        TQztFile file;
        ASSERT_TRUE(file.OpenRead(dir.Engine("short.qzt")));
        // Past the first blocks, so that the scan has begun when the read
        // comes short.
        ASSERT_EQ(truncate(dir.OS("short.qzt").c_str(), off_t(good.size() / 2)), 0);
        TProjectTestSet target;
        const std::string before = Text(target);
        TProjectReader reader(&target);
        int32_t version = -1;
        LogCapture log;
        EXPECT_FALSE(ReadProjectFile(reader, file, L"", TLoadOptions{}, version));
        EXPECT_TRUE(log.Contains("short.qzt: the file cannot be read")) << log.Text();
        EXPECT_EQ(Text(target), before);
    }
}

// A piece's document goes once its objects are made. A data set laid out
// for another version than the text's needs two walks over all of it: the
// text is read and parsed again, from the file or from the caller's text,
// and loads as it does without pieces.
TEST(XMLPieces, ALargeTextThatNeedsTwoWalksIsParsedAgain) {
    const std::string text = LargeProjectText();
    ScopedTempDir dir;
    WriteBytes(dir.OS("large.qzt"), text);
    TProjectTestSet whole(150);
    {
        TSpreadThreadsOverride one(1);
        ASSERT_TRUE(Load(whole, text));
    }
    TSpreadThreadsOverride threads(4);
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "file" : "text");
        TProjectTestSet target(150);
        LogCapture log;
        if (fromFile) {
            TQztFile file;
            ASSERT_TRUE(file.OpenRead(dir.Engine("large.qzt")));
            TProjectReader reader(&target);
            int32_t version = -1;
            ASSERT_TRUE(ReadProjectFile(reader, file, L"", TLoadOptions{}, version)) << log.Text();
            EXPECT_EQ(version, 207);
        } else {
            ASSERT_TRUE(Load(target, text)) << log.Text();
        }
        EXPECT_TRUE(log.Contains("pieces")) << log.Text();
        EXPECT_EQ(DataSetDifferences(whole, target), std::vector<std::string>{});
    }
}

// A table that holds a higher id before the load refuses the first piece's
// objects when the walk reaches them, after the piece's document went: the
// text is parsed again and refused in the words of a walk over the whole
// text, on one thread as on four.
TEST(XMLPieces, APieceRefusedAfterItsDocumentWentIsReadAgain) {
    const std::string text = LargeProjectText();
    auto refusal = [&](size_t threads) {
        TSpreadThreadsOverride spread(threads);
        TProjectTestSet target;
        target.Table(kThings)->RaiseNextId(999999);
        target.Create(kThings, "late");
        const std::string before = Text(target);
        const size_t blocks = target.GetObjectPool()->GetLiveBlocks();
        LogCapture log;
        EXPECT_FALSE(Load(target, text, L"late.xml"));
        EXPECT_EQ(Text(target), before);
        // The refused pieces' objects and their caches' blocks are back in
        // the pool.
        EXPECT_EQ(target.GetObjectPool()->GetLiveBlocks(), blocks);
        EXPECT_TRUE(log.Contains("pieces")) << log.Text();
        const std::string all = log.Text();
        const size_t at = all.find("late.xml");
        return at == std::string::npos ? std::string() : all.substr(at, all.find('\n', at) - at);
    };
    const std::string whole = refusal(1);
    EXPECT_NE(whole.find("does not follow id 1000000"), std::string::npos) << whole;
    EXPECT_EQ(refusal(4), whole);
}

// The pieces' objects are made on other threads and go into the table when
// the walk reaches them: links, back-links, owners and hooks as in a walk.
TEST(XMLPieces, PieceObjectsGetTheirLinksAndHooksInOrder) {
    TSpreadThreadsOverride threads(4);
    const std::string text = LargeProjectText();
    TProjectTestSet target;
    int hooked = 0;
    bool placedWhenHooked = true;
    target.Group(kThings)->SetSecondCallback([&](TQuillmoranObject* object) {
        ++hooked;
        placedWhenHooked = placedWhenHooked && target.FindObject(object->GetObjectKey()) == object;
    });
    ASSERT_TRUE(Load(target, text));
    target.SetupParents();
    target.SortLinks();
    TTable* things = target.Table(kThings);
    EXPECT_EQ(hooked, things->GetObjectCount());
    EXPECT_TRUE(placedWhenHooked);
    // The binary form, loaded by its own runs: the same objects, values,
    // back-links and owners.
    ScopedTempDir dir;
    ASSERT_TRUE(WriteBinaryProject(&target, dir.Engine("large.qzb"), nullptr, false, nullptr));
    TProjectTestSet walked;
    ASSERT_TRUE(LoadLikeADataSet(walked, dir.Engine("large.qzb"), ELoadKind::kProject, kLoadAll));
    EXPECT_EQ(DataSetDifferences(walked, target), std::vector<std::string>{});
    TQuillmoranObject* part = nullptr;
    ASSERT_TRUE(target.Table(kParts)->GetObjectAt(part, target.Table(kParts)->GetObjectCount() - 1));
    EXPECT_EQ(part->GetParentKey().tableId, kThings);
}

// A piece's objects whose second defaults tell no one take them on the
// thread that makes them, the others' second callbacks run as the walk
// places them: either way each object ends as it would had its second
// callback run on the walk's thread right after it was read, values,
// modified marks and the data set's mark alike.
TEST(XMLPieces, PieceObjectsEndWithTheSecondDefaultsAWalkGives) {
    const std::string text = LargeProjectText();
    ScopedTempDir dir;
    {
        TProjectTestSet source;
        ASSERT_TRUE(Load(source, text));
        ASSERT_TRUE(WriteBinaryProject(&source, dir.Engine("large.qzb"), nullptr, false, nullptr));
    }
    struct TLoaded {
        std::vector<std::string> objects;
        bool modified = false;
        int hooked = 0;
        bool defaultBeforeHook = true;
        size_t pieces = 0;
    };
    // Things: defaults alone (the thing whose int is 7 already stays
    // unmarked). Parts: a default and a callback, which must find the
    // default stored.
    auto hook = [](TProjectTestSet& target, TLoaded& out) {
        target.Group(kThings)->SetSecondDefaults({TFieldDefault::Int(kInt, 7)});
        target.Group(kParts)->SetSecondDefaults({TFieldDefault::Int(kPartSize, 3)});
        target.Group(kParts)->SetSecondCallback([&](TQuillmoranObject* object) {
            ++out.hooked;
            out.defaultBeforeHook = out.defaultBeforeHook && object->GetInt(kPartSize) == 3;
        });
        target.SetModified(false);
    };
    auto describe = [](TProjectTestSet& target, TLoaded& out) {
        out.modified = target.IsModified();
        for (int32_t tableId : {kThings, kParts}) {
            TTable* table = target.Table(tableId);
            for (int32_t i = 0; i < table->GetObjectCount(); ++i) {
                TQuillmoranObject* o = nullptr;
                table->GetObjectAt(o, i);
                out.objects.push_back(std::to_string(tableId) + "/" + std::to_string(o->GetObjectId()) +
                                      (o->IsModified() ? " modified " : " ") +
                                      std::to_string(o->GetInt(tableId == kThings ? kInt : kPartSize)));
            }
        }
    };
    auto load = [&](TProjectTestSet& target, TLoaded& out, bool binary) {
        SetPieceMadeHook([&](size_t, size_t) { ++out.pieces; });
        LogCapture log;
        const bool ok = binary ? LoadLikeADataSet(target, dir.Engine("large.qzb"), ELoadKind::kProject, kLoadAll)
                               : Load(target, text);
        SetPieceMadeHook(nullptr);
        EXPECT_TRUE(ok) << log.Text();
        if (binary) out.pieces += log.Contains("runs of objects loaded apart") ? 1 : 0;
    };
    TSpreadThreadsOverride spread(4);
    // The objects loaded without the hooks, then each given its second
    // callback in table order.
    TLoaded after;
    {
        TProjectTestSet target;
        load(target, after, false);
        hook(target, after);
        for (int32_t tableId : {kThings, kParts}) {
            TTable* table = target.Table(tableId);
            for (int32_t i = 0; i < table->GetObjectCount(); ++i) {
                TQuillmoranObject* o = nullptr;
                table->GetObjectAt(o, i);
                EXPECT_FALSE(o->IsModified());
                table->GetTypeGroup()->CallSecondCallback(o);
            }
        }
        describe(target, after);
    }
    ASSERT_FALSE(after.objects.empty());
    EXPECT_TRUE(after.modified);
    EXPECT_EQ(after.objects.front(), "0/0 modified 7");
    EXPECT_EQ(
        std::count_if(after.objects.begin(), after.objects.end(),
                      [](const std::string& o) { return o.rfind("0/", 0) == 0 && o.find(" modified ") == o.npos; }),
        1);
    EXPECT_GT(after.hooked, 0);
    EXPECT_TRUE(after.defaultBeforeHook);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        TProjectTestSet target;
        TLoaded loaded;
        hook(target, loaded);
        load(target, loaded, binary);
        describe(target, loaded);
        EXPECT_GT(loaded.pieces, size_t(0));
        EXPECT_EQ(loaded.modified, after.modified);
        EXPECT_EQ(loaded.hooked, after.hooked);
        EXPECT_TRUE(loaded.defaultBeforeHook);
        EXPECT_EQ(loaded.objects.size(), after.objects.size());
        for (size_t i = 0; i < loaded.objects.size() && i < after.objects.size(); ++i)
            if (loaded.objects[i] != after.objects[i]) {
                ADD_FAILURE() << loaded.objects[i] << " / " << after.objects[i];
                break;
            }
    }
}

// A piece the loader refuses never decides either: the walk reads it again,
// so the refusal has the words of a walk over the whole input, and the data
// set stays as it was.
TEST(XMLPieces, ALoaderRefusalInAPieceIsTheWalksAndChangesNothing) {
    TSpreadThreadsOverride threads(4);
    const std::string good = LargeProjectText();
    auto idOf = [&](size_t objectAt) {
        const size_t at = good.find(" id=\"", objectAt) + 5;
        return good.substr(at, good.find('"', at) - at);
    };
    auto withId = [&](size_t objectAt, const std::string& id) {
        const size_t at = good.find(" id=\"", objectAt) + 5;
        return good.substr(0, at) + id + good.substr(good.find('"', at));
    };
    const size_t middle = good.find("<T1020 ", good.size() / 2);
    const size_t late = good.find("<T1020 ", good.size() * 3 / 4);
    ASSERT_NE(middle, std::string::npos);
    ASSERT_NE(late, std::string::npos);
    // A thing that owns itself: the owner of a part link is named instead
    // of the part.
    const size_t partLink = good.find("<Link parentLink=\"T\" id=\"", middle);
    const size_t owner = good.rfind("<T1020 ", partLink);
    const size_t linkId = partLink + std::strlen("<Link parentLink=\"T\" id=\"");
    const size_t linkEnd = good.find("/>", linkId);
    const std::string selfOwned =
        good.substr(0, linkId) + idOf(owner) + "\" tableId=\"0\" LinkAny=\"F\"" + good.substr(linkEnd);
    // Every thing from the middle on repeats the ids from the start: some
    // piece begins with an id that does not follow the one before it.
    std::string repeated = good;
    {
        const size_t first = good.find("<T1020 ");
        size_t from = middle;
        size_t source = first;
        std::string out = good.substr(0, middle);
        while (true) {
            const size_t next = good.find("<T1020 ", from + 1);
            const size_t end = next == std::string::npos ? good.find("</T1000>", from) : next;
            std::string object = good.substr(from, end - from);
            const size_t at = object.find(" id=\"") + 5;
            object = object.substr(0, at) + idOf(source) + object.substr(object.find('"', at));
            out += object;
            source = good.find("<T1020 ", source + 1);
            if (next == std::string::npos) {
                out += good.substr(end);
                break;
            }
            from = next;
        }
        repeated = out;
    }
    std::string withoutId = good;
    {
        const size_t at = good.find(" id=\"", late);
        withoutId = good.substr(0, at) + good.substr(good.find('"', at + 5) + 1);
    }
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"an id that goes back", withId(late, "3"), "object id 3 of table T1000 does not follow id"},
        {"ids repeated from the middle on", repeated, "does not follow id"},
        {"an object without id", withoutId, "an object of table T1000 has no id"},
        {"a thing that owns itself", selfOwned, "ownership links form a cycle through object " + idOf(owner)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectTestSet target;
        const std::string before = Text(target);
        const size_t backLinks = target.GetBackLinkCount();
        LogCapture log;
        EXPECT_FALSE(Load(target, c.text, L"refused.xml"));
        EXPECT_TRUE(log.Contains("refused.xml")) << log.Text();
        EXPECT_TRUE(log.Contains(c.error)) << c.error << "\n" << log.Text();
        EXPECT_FALSE(log.Contains("parsed whole")) << log.Text();
        EXPECT_EQ(target.GetBackLinkCount(), backLinks);
        EXPECT_EQ(Text(target), before);
    }
}

namespace {

// Holds the threads that parse pieces apart from the walk before they take
// one, until the walk has taken one itself: nothing is parsed before the
// walk begins, and the walk meets pieces not taken yet, others being
// parsed, and others done.
class TWalkTakesFirst {
public:
    TWalkTakesFirst() {
        SetPieceTakeHook([this](bool walking) {
            std::unique_lock<std::mutex> lock(fMutex);
            if (walking) {
                ++fWalkTakes;
                fTaken.notify_all();
                return;
            }
            // Not for ever: a walk that never takes one fails the test.
            if (!fGaveUp && !fTaken.wait_for(lock, std::chrono::seconds(5), [&] { return fWalkTakes > 0; }))
                fGaveUp = true;
        });
    }
    ~TWalkTakesFirst() { SetPieceTakeHook(nullptr); }
    TWalkTakesFirst(const TWalkTakesFirst&) = delete;
    TWalkTakesFirst& operator=(const TWalkTakesFirst&) = delete;
    int WalkTakes() {
        std::lock_guard<std::mutex> lock(fMutex);
        return fWalkTakes;
    }

private:
    std::mutex fMutex;
    std::condition_variable fTaken;
    int fWalkTakes = 0;
    bool fGaveUp = false;
};

}  // namespace

// The walk goes over the skeleton while the pieces are parsed, and takes
// those not taken yet where it would wait: one walk over the pieces as they
// come loads what the whole parse loads.
TEST(XMLPieces, TheWalkTakesPiecesItselfWhileOthersAreParsed) {
    const std::string text = LargeProjectText();
    TSpreadThreadsOverride threads(4);
    TProjectTestSet target;
    LogCapture log;
    {
        TWalkTakesFirst gate;
        ASSERT_TRUE(Load(target, text)) << log.Text();
        EXPECT_GT(gate.WalkTakes(), 0);
        // The other threads parsed some too.
        EXPECT_LT(gate.WalkTakes(), int(PieceTexts(text, size_t(1) << 18).size()));
    }
    // Parsed once, in pieces, and walked once.
    EXPECT_EQ(Occurrences(log.Text(), "parsed in"), 1u) << log.Text();
    EXPECT_FALSE(log.Contains("parsed whole")) << log.Text();
    target.SetupParents();
    target.SortLinks();
    EXPECT_EQ(Text(target), text);
}

// A piece the parser refuses once the walk has begun still decides as when
// every piece was parsed before it: the whole text is parsed and its error
// words the refusal, also where the walk met a refusal of its own before
// that piece; a text the whole parse passes loads as it does on one thread.
TEST(XMLPieces, APieceRefusedWhileTheWalkGoesOnLeavesTheWholeTextToDecide) {
    const std::string good = LargeProjectText();
    const size_t late = good.find("<T1020", good.size() * 3 / 4);
    const size_t early = good.find(" id=\"", good.find("<T1020 ", good.size() / 50)) + 5;
    ASSERT_NE(late, std::string::npos);
    const std::string brokenLate = good.substr(0, late) + "<T1020></T1021>" + good.substr(late);
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"a tag closed as another", brokenLate, false},
        {"text between objects", good.substr(0, late) + "loose text " + good.substr(late), true},
        // The walk refuses an id that goes back first.
        {"an id that goes back before a broken tag",
         brokenLate.substr(0, early) + "3" + brokenLate.substr(brokenLate.find('"', early)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectTestSet whole;
        {
            TSpreadThreadsOverride one(1);
            LogCapture quiet;
            EXPECT_EQ(Load(whole, c.text), c.loads) << quiet.Text();
        }
        TSpreadThreadsOverride threads(4);
        TProjectTestSet target;
        LogCapture log;
        bool loaded;
        {
            TWalkTakesFirst gate;
            loaded = Load(target, c.text, L"broken.xml");
            EXPECT_GT(gate.WalkTakes(), 0);
        }
        EXPECT_EQ(loaded, c.loads) << log.Text();
        EXPECT_TRUE(log.Contains("parsed whole: a piece of it was refused")) << log.Text();
        if (c.loads) {
            for (TProjectTestSet* set : {&whole, &target}) {
                set->SetupParents();
                set->SortLinks();
            }
            EXPECT_EQ(DataSetDifferences(whole, target), std::vector<std::string>{});
            continue;
        }
        EXPECT_TRUE(log.Contains("broken.xml: " + WholeParseError(c.text)) || log.Contains(WholeParseError(c.text)))
            << WholeParseError(c.text) << "\n"
            << log.Text();
        EXPECT_FALSE(log.Contains("does not follow")) << log.Text();
        EXPECT_EQ(target.Table(kThings)->GetObjectCount(), 0);
        EXPECT_EQ(target.GetBackLinkCount(), 0u);
    }
}

// The memory of a large load is kept for the next one and told to the
// kernel as free only once it has lain unused for a while: marked at once,
// the next load paid for pages the kernel took back and cleared again.
TEST(XMLPieces, AStoredLoadsMemoryIsMarkedFreeOnlyOnceIdle) {
    TSpreadThreadsOverride threads(4);
    const std::string text = LargeProjectText();
    TProjectTestSet target;
    ASSERT_TRUE(Load(target, text));
    // A second load right after takes the first one's blocks back.
    target.ClearAll();
    ASSERT_TRUE(Load(target, text));
    // A small load waits until the large one's memory is given back.
    TProjectTestSet small;
    ASSERT_TRUE(Load(small, Text(small)));
    size_t kept = 0, marked = 0;
    CountSpareBlocks(kept, marked);
    ASSERT_GT(kept, 0u);
    EXPECT_LT(marked, kept);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (marked < kept && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CountSpareBlocks(kept, marked);
    }
    EXPECT_EQ(marked, kept);
}

// Editors on Windows begin a UTF-8 text with a byte order mark: the text
// loads as it would without, whole or in pieces, and an error in it is told
// at the line and column an editor shows (the mark is no character), with
// the byte counted in the file.
TEST(XMLPieces, AByteOrderMarkIsPassedOver) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string large = LargeProjectText();
    TProjectTestSet small;
    FillDataSet(small);
    const std::string smallText = Text(small);
    for (const std::string* text : {&smallText, &large}) {
        SCOPED_TRACE(text->size());
        TSpreadThreadsOverride spread(4);
        TProjectTestSet target;
        LogCapture log;
        ASSERT_TRUE(Load(target, mark + *text)) << log.Text();
        target.SetupParents();
        target.SortLinks();
        EXPECT_EQ(Text(target), *text);
    }
    struct Case {
        const char* what;
        std::string text;
        std::string said;
    } cases[] = {
        {"on the first line", mark + "<r a=>", "XML parse error at line 1, column 6 (byte 8): expected ' or \""},
        {"on a later line", mark + "<r>\n<t a=\"1\" b=>",
         "XML parse error at line 2, column 12 (byte 18): expected ' or \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectTestSet target;
        LogCapture log;
        EXPECT_FALSE(Load(target, c.text, L"broken.xml"));
        EXPECT_TRUE(log.Contains(c.said)) << log.Text();
    }
}
