// Writing data sets as XML and QBIN and reading them back: round trips,
// the two-pass load, savegame states, and the answer to broken input.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/FileTestSupport.h"
#include "base/SignalSlot.h"
#include "data/files/BinaryProject.h"
#include "data/ContainerTestSupport.h"
#include "data/ProjectTestSupport.h"
#include "data/files/ProjectProgress.h"
#include "data/files/ProjectWriting.h"
#include "data/game/QuillmoranGame.h"
#include "data/files/XMLWriter.h"

using namespace projtest;

namespace {

// kText names text read straight from memory, which never goes through a file. Save has no branch
// for it and would write XML, so it is used only by suites whose tests turn to ProjectText first.
enum class EForm { kXML, kQbin, kText };

// Copies by length and not up to a terminator, because QBIN data and packed output hold zero bytes
// that a C string copy would stop at.
std::string Bytes(const TMemoryBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.GetData()), b.GetLength());
}

// The names end up as suffixes of the parameterized tests, so they must stay unique and hold only
// letters, digits or underscores. The return after the switch answers a value outside the three
// enumerators.
std::string FormText(EForm form) {
    switch (form) {
    case EForm::kXML: return "XML";
    case EForm::kQbin: return "QBIN";
    case EForm::kText: return "TextInMemory";
    }
    return "";
}

std::string FormName(const testing::TestParamInfo<EForm>& info) { return FormText(info.param); }

// GoogleTest finds this by argument-dependent lookup and prints the form's name, not its number,
// when a parameterized test fails. It has internal linkage here, so the attribute keeps a build
// quiet that never calls it.
[[maybe_unused]] void PrintTo(EForm form, std::ostream* out) { *out << FormText(form); }

// The savegame flag has to be set before the elements are written, since it decides which tables
// and fields go out. Finish comes last and only after a complete write: a writer destroyed without
// it leaves the file that stood at the path before, so a failure at any of the three steps answers
// false without replacing anything.
bool SaveXML(TQuillmoran& ds, const std::wstring& path, bool savegame = false) {
    TXMLFileWriter writer(path);
    writer.SetSavegame(savegame);
    return writer.IsOpened() && WriteProjectElements(&ds, &writer, nullptr) && writer.Finish();
}

// Forms the QBIN data in the writer's buffer instead of a file. The savegame flag travels on the
// writer, which is how WriteBinaryProject learns of it. An empty string stands for a failed write,
// as a good result has at least the header.
std::string SaveQbinBytes(TQuillmoran& ds, bool savegame) {
    TXMLStringWriter writer;
    writer.SetSavegame(savegame);
    if (!WriteBinaryProject(&ds, L"", nullptr, true, &writer)) return std::string();
    return Bytes(writer.GetOutputBuffer());
}

// Three ways out: a QBIN project is written directly to its path, a QBIN savegame takes the detour
// through memory because the flag sits on a writer, and the rest is XML. Engine() gives the path
// form the code under test takes, OS() the one the plain byte helpers take.
bool Save(EForm form, TQuillmoran& ds, const ScopedTempDir& dir, const std::string& name, bool savegame = false) {
    if (form == EForm::kQbin) {
        if (!savegame) return WriteBinaryProject(&ds, dir.Engine(name), nullptr, false, nullptr);
        // A failed write gives no bytes. The file is then still created, empty, but the answer is
        // false, so callers that assert on Save stop before reading it.
        std::string bytes = SaveQbinBytes(ds, true);
        WriteBytes(dir.OS(name), bytes);
        return !bytes.empty();
    }
    return SaveXML(ds, dir.Engine(name), savegame);
}

// The checks here are EXPECT and not ASSERT because the function returns a value. A failed write
// is recorded against the running test, which goes on with whatever text was made.
std::string ProjectText(TQuillmoran& ds) {
    TXMLStringWriter writer;
    EXPECT_TRUE(WriteProjectElements(&ds, &writer, nullptr));
    EXPECT_TRUE(writer.Finish());
    return Bytes(writer.GetOutputBuffer());
}

// Answers the status of std::system: 0 only when xmllint ran and found the file well-formed. A
// machine without xmllint gives a status other than 0 too, so the callers' comparison with 0 fails
// there as well.
int XMLLint(const std::string& osPath) {
    std::string command = "xmllint --noout '" + osPath + "' 2>&1";
    return std::system(command.c_str());
}

// Looks up by position in the table, not by object id: an only object with id 4 is found at
// position 0. The pointer starts as null, so a lookup that sets nothing answers null.
TQuillmoranObject* ObjectAt(TProjectTestSet& ds, int32_t table, int32_t position) {
    TQuillmoranObject* object = nullptr;
    ds.Table(table)->GetObjectAt(object, position);
    return object;
}

// GoogleTest builds a new fixture for each test and parameter, so each gets its own directory and
// the repeated names game.qzt and save.dat do not meet.
class ProjectFiles : public ::testing::TestWithParam<EForm> {
protected:
    ScopedTempDir fDir;
};
// The same with text in memory, as the clipboard reads it.
class ProjectRoundTrip : public ProjectFiles {};

}  // namespace

// ---------------------------------------------------------------- round trips

TEST_P(ProjectRoundTrip, EveryFieldTypeSurvivesARoundTrip) {
    // Text in memory is read by the bare reader, so this branch has to do the finishing steps that
    // LoadLikeADataSet covers for files. Both branches must then end in the same data set, which
    // the shared checks below compare with the source.
    TProjectTestSet source;
    FillDataSet(source);
    TProjectTestSet loaded;
    // Starts at a number no project has, so a reader that forgets to report the version is caught
    // by the comparison with 207.
    int32_t version = -1;
    if (GetParam() == EForm::kText) {
        std::string text = ProjectText(source);
        loaded.ClearAll();
        TProjectReader reader(&loaded);
        ASSERT_TRUE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version));
        // Reading only notes which object owns which; the notes wait as pending parents until
        // SetupParents applies them. Without this call the owner checks at the end would fail and
        // the pending count would not be 0.
        loaded.SetupParents();
        loaded.SortLinks();
    } else {
        ASSERT_TRUE(Save(GetParam(), source, fDir, "game.qzt"));
        ASSERT_TRUE(LoadLikeADataSet(loaded, fDir.Engine("game.qzt"), ELoadKind::kProject, kLoadAll, &version));
        if (GetParam() == EForm::kXML) {
            EXPECT_EQ(XMLLint(fDir.OS("game.qzt")), 0);
        }
    }
    EXPECT_EQ(version, 207);
    EXPECT_EQ(DataSetDifferences(source, loaded), std::vector<std::string>());
    // The parent links came back through the pending parents.
    TQuillmoranObject* lamp = ObjectAt(loaded, kThings, 0);
    TQuillmoranObject* part = ObjectAt(loaded, kParts, 0);
    EXPECT_EQ(part->GetParent(), lamp);
    EXPECT_EQ(part->GetParentField(), kChildren);
    // Zero means each noted owner was applied and removed from the waiting list, not merely that
    // the two parents looked at above came out right.
    EXPECT_EQ(loaded.GetPendingParentCount(), 0u);
}

// Uses the real game's tables and fields, unedited, where the other tests use the small test data
// set. For XML the file must also be well-formed and have projectType as the root's first
// attribute.
TEST_P(ProjectFiles, ANewGameOfTheGameFormatSurvivesARoundTrip) {
    TQuillmoranGame source;
    ASSERT_TRUE(Save(GetParam(), source, fDir, "game.qzt"));
    if (GetParam() == EForm::kXML) {
        EXPECT_EQ(XMLLint(fDir.OS("game.qzt")), 0);
        EXPECT_NE(ReadBytes(fDir.OS("game.qzt")).find("<QuillmoranAdventure projectType="), std::string::npos);
    }
    TQuillmoranGame loaded;
    ASSERT_TRUE(LoadLikeADataSet(loaded, fDir.Engine("game.qzt"), ELoadKind::kProject, kLoadAll));
    EXPECT_EQ(DataSetDifferences(source, loaded), std::vector<std::string>());
}

TEST_P(ProjectFiles, DataSetGoneBetweenThePassesLeavesNothingKept) {
    TProjectTestSet source;
    FillDataSet(source);
    ASSERT_TRUE(Save(GetParam(), source, fDir, "game.qzt"));
    // The count covers kept projects of all data sets in the process, so the test compares with
    // the number found at its start and does not expect 0.
    const size_t before = KeptProjectCount();
    {
        // The inner scope is the test: its end destroys the data set between the passes, with the
        // second pass never run. The project kept for it must go at that moment, or its bytes
        // would stay for the rest of the process.
        TProjectTestSet firstOnly;
        ASSERT_TRUE(LoadLikeADataSet(firstOnly, fDir.Engine("game.qzt"), ELoadKind::kProject, kLoadFirstPass));
        EXPECT_EQ(KeptProjectCount(), before + 1);
    }
    EXPECT_EQ(KeptProjectCount(), before);
}

// Compares three routes to one result: both passes at once, a second pass from what the first
// kept, and a second pass that has to read the file again. The data set loaded in one pass is the
// yardstick for the other two.
TEST_P(ProjectFiles, FirstAndSecondPassGiveWhatOnePassGives) {
    TProjectTestSet source;
    FillDataSet(source);
    ASSERT_TRUE(Save(GetParam(), source, fDir, "game.qzt"));
    const std::wstring path = fDir.Engine("game.qzt");

    TProjectTestSet once;
    ASSERT_TRUE(LoadLikeADataSet(once, path, ELoadKind::kProject, kLoadAll));

    TProjectTestSet twice;
    ASSERT_TRUE(LoadLikeADataSet(twice, path, ELoadKind::kProject, kLoadFirstPass));
    // After the first pass only the loadings table is filled. Things are still empty and the game
    // object has no name, though the whole file has been gone through.
    EXPECT_EQ(twice.Table(kLoadings)->GetObjectCount(), 2);
    EXPECT_EQ(twice.Table(kThings)->GetObjectCount(), 0);
    EXPECT_FALSE(twice.GetGameObjectPtr()->GetNameField().IsSet());
    // The things own parts: of what the first pass only checks, no parent
    // waits to be set.
    EXPECT_EQ(twice.GetPendingParentCount(), 0u);
    EXPECT_TRUE(HasKeptProject(&twice));
    // The second pass reads what the first kept, not the file: a file that
    // only starts like the project would fail.
    const std::string original = ReadBytes(fDir.OS("game.qzt"));
    // The first four characters stay, so the file still begins as its format does; what follows
    // can no longer be read as a project. The load that comes next can succeed only from the kept
    // data.
    WriteBytes(fDir.OS("game.qzt"), original.substr(0, 4) + " not a project");
    ASSERT_TRUE(LoadLikeADataSet(twice, path, ELoadKind::kProject, kLoadSecondPass));
    // The second pass uses up what was kept. A further second pass would therefore have to go to
    // the file.
    EXPECT_FALSE(HasKeptProject(&twice));
    EXPECT_EQ(DataSetDifferences(once, twice), std::vector<std::string>());

    // With nothing kept, the second pass reads the file itself.
    WriteBytes(fDir.OS("game.qzt"), original);
    TProjectTestSet fresh;
    ASSERT_TRUE(LoadLikeADataSet(fresh, path, ELoadKind::kProject, kLoadFirstPass));
    // Dropping the kept project by hand brings about the case where the second pass has nothing to
    // use. The original bytes had to be written back first, since this time the file itself is
    // read.
    DiscardKeptProject(&fresh);
    ASSERT_TRUE(LoadLikeADataSet(fresh, path, ELoadKind::kProject, kLoadSecondPass));
    EXPECT_EQ(DataSetDifferences(once, fresh), std::vector<std::string>());
}

// Plays both sides of a savegame: one data set loads the game, changes and saves its state, and
// another loads the same game and then the state. What belongs to the state must arrive, and what
// belongs to the project must stay as the game file has it.
TEST_P(ProjectFiles, ASavegameStateLoadsIntoTheRunningGame) {
    TProjectTestSet game;
    FillDataSet(game);
    ASSERT_TRUE(Save(GetParam(), game, fDir, "game.qzt"));

    // The running game changes its state, then saves it.
    TProjectTestSet running;
    ASSERT_TRUE(LoadLikeADataSet(running, fDir.Engine("game.qzt"), ELoadKind::kProject, kLoadAll));
    TQuillmoranObject* lamp = ObjectAt(running, kThings, 0);
    TQuillmoranObject* partB = ObjectAt(running, kParts, 1);
    lamp->SetInt(kStateInt, 1234);
    // The lists are emptied on purpose. An empty state list must reach the savegame and replace
    // the filled one of the game; were empty lists left out, the restored lamp would keep the old
    // entries and the counts of 0 below would fail.
    lamp->SetBoolList(kStateBits, TBoolList());
    lamp->SetTextList(kStateTexts, TTextList());
    // The list is cleared before the new link is added, so it holds exactly one entry, to partB.
    // That lets the end of the test tell a replaced list from one that was added to.
    lamp->ClearLinkList(kStateLinks);
    lamp->SetLinkKey(kStateLinks, partB->GetObjectKey(), false);
    lamp->SetInt(kInt, 5);  // a project field: not in the savegame
    running.GetGameObjectPtr()->SetInt(kGameInt, -3);
    FillSavegameState(running);
    // The other session's game lacks this object. Loading the state must log it and leave it out,
    // neither creating it nor refusing the whole savegame.
    running.Create(kThings, "only in the running game");
    ASSERT_TRUE(Save(GetParam(), running, fDir, "save.dat", true));
    if (GetParam() == EForm::kXML) {
        EXPECT_EQ(XMLLint(fDir.OS("save.dat")), 0);
    }

    // Another session of the same game loads it.
    TProjectTestSet restored;
    ASSERT_TRUE(LoadLikeADataSet(restored, fDir.Engine("game.qzt"), ELoadKind::kProject, kLoadAll));
    // A state object made before the load must not outlive it: the table of states is replaced by
    // the saved one, so afterwards it holds one object, named "state", and not two.
    restored.Create(kStates, "stale state");
    int hooks = 0;
    // Loading a project runs this callback for its objects. Loading a savegame state into objects
    // that exist already must not run it, so the counter has to stay at 0.
    restored.Group(kThings)->SetSecondCallback([&](TQuillmoranObject*) { ++hooks; });
    LogCapture log;
    int32_t version = -1;
    ASSERT_TRUE(LoadLikeADataSet(restored, fDir.Engine("save.dat"), ELoadKind::kSavegame, kLoadAll, &version));
    EXPECT_EQ(version, 207);
    EXPECT_TRUE(log.Contains("names object 22 of table T1000, which the game does not have"));
    // The line says what was saved under the id, so the player can tell what an update removed.
    EXPECT_TRUE(log.Contains("does not have (saved as \"only in the running game\"); what it saved of it is left out"))
        << log.Text();
    EXPECT_EQ(hooks, 0);

    TQuillmoranObject* restoredLamp = ObjectAt(restored, kThings, 0);
    EXPECT_EQ(restoredLamp->GetInt(kStateInt), 1234);
    // The running game had set this project field to 5. INT32_MIN is what the game file gives it,
    // which shows that 5 was neither saved nor loaded.
    EXPECT_EQ(restoredLamp->GetInt(kInt), INT32_MIN);
    TBoolList bits;
    EXPECT_EQ(restoredLamp->GetBoolList(kStateBits, bits), 0);
    TTextList texts;
    EXPECT_EQ(restoredLamp->GetTextList(kStateTexts, texts), 0);
    const TLinkList& links = restoredLamp->GetLinkListValueOf(kStateLinks);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].key, partB->GetObjectKey());
    EXPECT_EQ(restored.GetGameObjectPtr()->GetInt(kGameInt), -3);
    // Compared with the untouched game and not with the running one, which has one thing more: the
    // state added no objects to the table.
    EXPECT_EQ(restored.Table(kThings)->GetObjectCount(), game.Table(kThings)->GetObjectCount());
    ASSERT_EQ(restored.Table(kStates)->GetObjectCount(), 1);
    TQuillmoranObject* state = ObjectAt(restored, kStates, 0);
    EXPECT_STREQ(state->GetNameField().CStr(), "state");
    EXPECT_EQ(state->GetInt(kStateValue), 99);
    EXPECT_EQ(state->GetLink(kStateTarget), restoredLamp);
    // Back-links follow the replaced list: only the new target is recorded.
    std::vector<TBackLink> toA, toB;
    // Both parts are asked because a replaced link list must do two things: remove the records at
    // the objects it named before, and add one at the object it names now. Looking only at the new
    // target would miss a record left behind.
    restored.GetBackLinks(ObjectAt(restored, kParts, 0)->GetObjectKey(), toA);
    restored.GetBackLinks(partB->GetObjectKey(), toB);
    for (const TBackLink& link : toA) EXPECT_FALSE(link.fieldId == kStateLinks) << "the old entry's back-link stayed";
    bool found = false;
    for (const TBackLink& link : toB)
        found = found || (link.fieldId == kStateLinks && link.from == restoredLamp->GetObjectKey());
    EXPECT_TRUE(found);
}

// A savegame state whose ownership links close a cycle only through an
// owner the game held before the state was read (the project has the thing
// Other own the lamp, the state has the lamp own Other: owners of lower ids
// than what they own, in one table) is refused; one that has the lamp own a
// thing nobody owns loads.
TEST_P(ProjectFiles, ASavegameOwnershipCycleThroughTheGamesOwnersIsRefused) {
    TProjectTestSet game;
    FillDataSet(game);
    // Written into the project file, this makes the thing at position 2 the lamp's owner before
    // any savegame is read. The state saved later holds only the lamp's own links, so the state
    // alone shows no cycle.
    ObjectAt(game, kThings, 2)->SetLinkKeyWithParent(kAnyLink, ObjectAt(game, kThings, 0)->GetObjectKey(), false);
    ASSERT_TRUE(Save(GetParam(), game, fDir, "game.qzt"));
    for (const bool cycle : {false, true}) {
        SCOPED_TRACE(cycle ? "a cycle" : "no cycle");
        TProjectTestSet running;
        ASSERT_TRUE(LoadLikeADataSet(running, fDir.Engine("game.qzt"), ELoadKind::kProject, kLoadAll));
        TQuillmoranObject* lamp = ObjectAt(running, kThings, 0);
        const TLinkKey unowned = ObjectAt(running, kThings, 1)->GetObjectKey();
        const TLinkKey other = ObjectAt(running, kThings, 2)->GetObjectKey();
        // A precondition of the test: without this owner in the game, the link made next would
        // close no cycle and the refusal would be expected for nothing.
        ASSERT_EQ(lamp->GetParentKey(), other);
        lamp->ClearLinkList(kStateLinks);
        // With other as the target, other owns the lamp and the lamp owns other. With the unowned
        // thing the same link is only one more step in a chain and must load.
        lamp->SetLinkKeyWithParent(kStateLinks, cycle ? other : unowned, false);
        ASSERT_TRUE(Save(GetParam(), running, fDir, "save.dat", true));

        TProjectTestSet restored;
        ASSERT_TRUE(LoadLikeADataSet(restored, fDir.Engine("game.qzt"), ELoadKind::kProject, kLoadAll));
        LogCapture log;
        EXPECT_EQ(LoadLikeADataSet(restored, fDir.Engine("save.dat"), ELoadKind::kSavegame, kLoadAll), !cycle);
        EXPECT_EQ(log.Contains("ownership links form a cycle through object " + std::to_string(other.id)), cycle)
            << log.Text();
        // In the refused case the thing still has no owner, as in the game file. In the accepted
        // case the owner is the lamp, so the link was really applied and not just tolerated.
        EXPECT_EQ(ObjectAt(restored, kThings, 1)->GetParentKey(), cycle ? TLinkKey() : lamp->GetObjectKey());
    }
}

// The source is built so that input order and creation order disagree in several ways. The table
// of cases at the end states for each object which owner and which field must win.
TEST_P(ProjectRoundTrip, EveryObjectEndsWithTheOwnerItsLastOwningLinkNames) {
    // Owners named before their objects are made (other tables first, lower
    // ids) and after (the object made already), objects named by two owners
    // in either order, and an object the game object owns (read last): the
    // last link the input gives counts, wherever the walk set it.
    TProjectTestSet source;
    TQuillmoranObject* t0 = source.Create(kThings, "T0");
    TQuillmoranObject* t1 = source.Create(kThings, "T1");
    TQuillmoranObject* t2 = source.Create(kThings, "T2");
    TQuillmoranObject* t3 = source.Create(kThings, "T3");
    TQuillmoranObject* p0 = source.CreateChild(kParts, t0, kChildren, "before, another table");
    TQuillmoranObject* p1 = source.Create(kParts, "after, the same table");
    TQuillmoranObject* p2 = source.Create(kParts, "two owners before");
    TQuillmoranObject* p3 = source.Create(kParts, "one owner before, one after");
    TQuillmoranObject* p4 = source.CreateChild(kParts, p0, kPartChildren, "before, the same table");
    TQuillmoranObject* p5 = source.Create(kParts, "owner of 1 and 3");
    // P1 is created before P5 and has the lower id, so a reader going up the ids makes it before
    // it meets the link of its owner. This is the case where the owner must be set on an object
    // that is already there.
    p1->SetParent(p5, kPartChildren, false);
    p2->SetParent(t2, kChildren, false);
    // T1 and T2 both name p2. T2 has the higher id and so comes later in the input, and its
    // kChildren link is the one expected to count, not T1's kOwnedPart.
    t1->SetLinkKeyWithParent(kOwnedPart, p2->GetObjectKey(), false);
    p3->SetParent(p5, kPartChildren, false);
    // T0 names p3 from the table of things, P5 from the table of parts. The parts' table comes
    // later, so P5 is expected as the owner although T0's link is set last here.
    t0->SetLinkKeyWithParent(kOwnedPart, p3->GetObjectKey(), false);
    source.GetGameObjectPtr()->SetLinkKeyWithParent(kGameFirst, t3->GetObjectKey(), false);
    // The two calls belong together: the first puts the owning link on the game object, the second
    // tells T3 who owns it and through which field.
    t3->SetParentLink(source.GetGameObjectPtr()->GetObjectKey(), kGameFirst);
    // Ids far past the others, for which the walk keeps no slot.
    source.Table(kParts)->RaiseNextId(2999999);
    TQuillmoranObject* far = source.CreateChild(kParts, t1, kChildren, "far");
    TQuillmoranObject* farther = source.CreateChild(kParts, far, kPartChildren, "farther");

    TProjectTestSet loaded;
    if (GetParam() == EForm::kText) {
        const std::string text = ProjectText(source);
        TProjectReader reader(&loaded);
        int32_t version = -1;
        ASSERT_TRUE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version));
        loaded.SetupParents();
        loaded.SortLinks();
    } else {
        ASSERT_TRUE(Save(GetParam(), source, fDir, "game.qzt"));
        ASSERT_TRUE(LoadLikeADataSet(loaded, fDir.Engine("game.qzt"), ELoadKind::kProject, kLoadAll));
    }
    EXPECT_EQ(DataSetDifferences(source, loaded), std::vector<std::string>());
    const struct {
        TQuillmoranObject* part;
        TQuillmoranObject* owner;
        int32_t field;
    } cases[] = {{p0, t0, kChildren},     {p1, p5, kPartChildren},      {p2, t2, kChildren},
                 {p3, p5, kPartChildren}, {p4, p0, kPartChildren},      {t3, source.GetGameObjectPtr(), kGameFirst},
                 {far, t1, kChildren},    {farther, far, kPartChildren}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.part->GetTableId()) + "/" + std::to_string(c.part->GetObjectId()));
        // Objects are matched by key and not by pointer or position: the cases hold pointers into
        // the source, and only id and table are the same in both data sets.
        const TQuillmoranObject* part = loaded.FindObject(c.part->GetObjectKey());
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetParentKey(), c.owner->GetObjectKey());
        EXPECT_EQ(part->GetParentField(), c.field);
    }
}

TEST(ProjectReading, PendingParentsOfAnEarlierLoadAreSetBeforeTheNextLoadsOwners) {
    // The first load names an owner of part 0, which it does not hold; the
    // second makes part 0 and names another owner, which counts.
    TProjectTestSet first;
    // This set has no part with id 0; only the link names it. The owner it claims has to wait in
    // the target until some later load brings the part.
    first.Create(kThings, "T0")->SetLinkKeyWithParent(kOwnedPart, TLinkKey(0, kParts), false);
    TProjectTestSet second;
    // Passes over id 0, so the new thing gets id 1 and cannot be mistaken for T0 of the first
    // load. The final check asks for exactly this key.
    second.Table(kThings)->RaiseNextId(0);
    TQuillmoranObject* t1 = second.Create(kThings, "T1");
    second.CreateChild(kParts, t1, kChildren, "P0");

    TProjectTestSet target;
    int32_t version = -1;
    // Both texts go into the same target with no SetupParents between them, so the first load's
    // pending owner is still waiting when the second one begins. The claims must be applied in
    // load order for T1 to come out as the owner.
    for (TProjectTestSet* source : {&first, &second}) {
        const std::string text = ProjectText(*source);
        TProjectReader reader(&target);
        ASSERT_TRUE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version));
    }
    target.SetupParents();
    const TQuillmoranObject* part = target.FindObject(TLinkKey(0, kParts));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetParentKey(), TLinkKey(1, kThings));
    EXPECT_EQ(part->GetParentField(), kChildren);
}

// Text in memory is a parameter of this suite alone. The tests of ProjectFiles need a path, for
// savegames, kept projects and second passes, so they run with the two file forms.
INSTANTIATE_TEST_SUITE_P(Forms, ProjectRoundTrip, ::testing::Values(EForm::kXML, EForm::kQbin, EForm::kText), FormName);
INSTANTIATE_TEST_SUITE_P(Forms, ProjectFiles, ::testing::Values(EForm::kXML, EForm::kQbin), FormName);

// ---------------------------------------------------------------- reading details

TEST(ProjectReading, HooksAndProgressSeeEveryTableAndObject) {
    // Loads the same source once from each form, with new counters, callbacks and receiver in each
    // round, so neither form's result can hide a lack in the other.
    ScopedTempDir dir;
    TProjectTestSet source;
    FillDataSet(source);
    for (EForm form : {EForm::kXML, EForm::kQbin}) {
        ASSERT_TRUE(Save(form, source, dir, "game.qzt"));
        TProjectTestSet loaded;
        int objects = 0;
        int games = 0;
        // The callbacks must be in place before the load starts, as they run while it goes on. The
        // game object has a type group outside the tables and therefore gets a counter of its own.
        for (TTable* table : loaded.GetTablesInOrder())
            table->GetTypeGroup()->SetSecondCallback([&](TQuillmoranObject*) { ++objects; });
        loaded.GetGameTypeGroup()->SetSecondCallback([&](TQuillmoranObject*) { ++games; });
        // Keeps a copy of each message, so that number and order can be looked at after the load.
        // Setting the reply's code to 0 gives each signal a definite answer.
        struct TReceiver : TSignalSlot {
            std::vector<TSignalMessage> messages;
            void OnSignal(const TSignalMessage& m, TSignalMessage& r) override {
                r.code = 0;
                messages.push_back(m);
            }
        } receiver;
        ASSERT_TRUE(
            LoadLikeADataSet(loaded, dir.Engine("game.qzt"), ELoadKind::kProject, kLoadAll, nullptr, &receiver));
        int total = 0;
        for (TTable* table : source.GetTablesInOrder()) total += table->GetObjectCount();
        EXPECT_EQ(objects, total);
        EXPECT_EQ(games, 1);
        // Every table but the savegame table is in a project.
        ASSERT_EQ(receiver.messages.size(), size_t(kSlotCount - 1));
        EXPECT_EQ(receiver.messages.front().code, kSignalLoadingProgress);
        EXPECT_EQ(receiver.messages.front().arg3, kLoadings);
        // The last message counts kSlotCount - 1 tables done out of kSlotCount, since the total
        // includes the savegame table that a project does not carry.
        EXPECT_EQ(receiver.messages.back().arg1, kSlotCount - 1);
        EXPECT_EQ(receiver.messages.back().arg2, kSlotCount);
    }
}

TEST(ProjectWriting, SavingPostsProgressForTheGameObjectAndEveryTable) {
    // The poster below is a lambda without captures and can use this list only because it is
    // static. Being static, it also survives from one run of the test to the next, hence the clear
    // when tests are repeated in one process.
    static std::vector<std::pair<std::wstring, int32_t>> posted;
    posted.clear();
    TProgressPoster previous =
        SetProgressPoster([](TProgressTarget* target, const std::wstring& text, int32_t table, bool has) {
            if (has) posted.emplace_back(text, table);
        });
    TProjectTestSet ds;
    TXMLStringWriter writer;
    // Only its address is used: it stands in for a progress target that is not null, and the
    // poster above never looks at what it points to.
    int component = 0;
    EXPECT_TRUE(WriteProjectElements(&ds, &writer, reinterpret_cast<TProgressTarget*>(&component)));
    EXPECT_TRUE(WriteProjectElements(&ds, &writer, nullptr));  // no target: nothing posted
    // Put back before the first assertion. A failing ASSERT leaves the test at once and would
    // otherwise leave this test's poster installed for the tests after it.
    SetProgressPoster(previous);
    // One message for the game object, carrying -1 as its table, and one for each slot. The second
    // save, without a target, must have added nothing to that number.
    ASSERT_EQ(posted.size(), size_t(kSlotCount + 1));
    EXPECT_EQ(posted[0], std::make_pair(std::wstring(L"ProgressSave%s"), -1));
    EXPECT_EQ(posted[1].second, kLoadings);
}

TEST(ProjectReading, OlderVersionsAreReadLaidOutForTheirVersion) {
    // Hand-written: version 140 still has the field 533, which 207 dropped;
    // an unknown table, an unknown object element and an unknown field are
    // passed over.
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<QuillmoranAdventure projectType=\"1\" revision=\"4\" version=\"140\">\n"
        "\t<T1024 name=\"G\" id=\"1\" order=\"1\" lastModified=\"-1\" T1180=\"6\"/>\n"
        "\t<Mystery><Deeper a=\"b\"/></Mystery>\n"
        "\t<T1000 newId=\"9\" versionedId=\"3\" tableId=\"0\">\n"
        "\t\t<T1020 name=\"Old\" id=\"4\" order=\"2\" lastModified=\"5\" T1133=\"17\" T999=\"x\" T1101=\"12\">\n"
        "\t\t\t<T1113 x=\"7\" y=\"8\"/>\n"
        "\t\t\t<T999><int value=\"1\"/></T999>\n"
        "\t\t</T1020>\n"
        "\t\t<Stranger id=\"1\"/>\n"
        "\t</T1000>\n"
        "</QuillmoranAdventure>\n";
    TProjectTestSet ds;
    ds.ClearAll();
    TProjectReader reader(&ds);
    int32_t version = -1;
    LogCapture log;
    ASSERT_TRUE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version));
    EXPECT_EQ(version, 140);
    // The version read from the root must reach the type groups, because it selects which fields
    // an object of that file has. That is how the value of the dropped field below is still found.
    EXPECT_EQ(ds.GetGameTypeGroup()->GetLoadVersion(), 140);
    EXPECT_EQ(ds.GetProjectType(), 1);
    EXPECT_EQ(ds.GetRevision(), 4);
    EXPECT_EQ(ds.GetGameObjectPtr()->GetInt(kGameInt), 6);
    ASSERT_EQ(ds.Table(kThings)->GetObjectCount(), 1);
    TQuillmoranObject* old = ObjectAt(ds, kThings, 0);
    EXPECT_EQ(old->GetObjectId(), 4);
    EXPECT_EQ(old->GetOrder(), 2);
    EXPECT_EQ(old->GetLastModified(), 5);
    EXPECT_EQ(old->GetInt(kOldInt), 17);
    EXPECT_EQ(old->GetInt(kInt), 12);
    EXPECT_EQ(old->GetPoint(kPoint), TPoint(7, 8));
    // The next id comes from the newId attribute, 9, and not from the highest object id, 4. Ids
    // given out once and since deleted are thereby not used again.
    EXPECT_EQ(ds.Table(kThings)->GetNextId(), 9);
    EXPECT_EQ(ds.Table(kThings)->GetVersionedId(), 3);
    EXPECT_TRUE(log.Contains("Skipping unknown element"));
}

// ---------------------------------------------------------------- broken input

namespace {

// A QBIN file around hand-made tokens, with a correct checksum.
std::string ForgeQbin(const std::string& tokens, uint32_t tables, uint32_t objects, int32_t version = 207,
                      uint32_t flags = 0) {
    // The header is 36 bytes: the mark at 0, then eight 32-bit numbers: format at 4, flags at 8,
    // data version at 12, table count at 16, object count at 20, unpacked size at 24, packed size
    // at 28 and checksum at 32. The checksum is of the unpacked tokens. Counts and version are
    // taken as given, so a caller can make them disagree with the tokens.
    std::string packed = forge::Deflate(tokens);
    std::string out = "QBIN";
    forge::PutU32(out, 1);
    forge::PutU32(out, flags);
    forge::PutU32(out, uint32_t(version));
    forge::PutU32(out, tables);
    forge::PutU32(out, objects);
    forge::PutU32(out, uint32_t(tokens.size()));
    forge::PutU32(out, uint32_t(packed.size()));
    forge::PutU32(out, forge::Crc(tokens));
    return out + packed;
}

// Tokens (docs/formats.md) for the hand-made files.
struct Tokens {
    // Each method appends to this string and returns the object itself, so the calls chain in the
    // order in which the tokens stand in the stream.
    std::string s;
    // The common start of a token: one byte for its kind, then a 32-bit id. Used as it is, it
    // opens an element with 0x01 or ends one with 0x09.
    Tokens& Op(uint8_t op, int32_t id) {
        s += char(op);
        forge::PutU32(s, uint32_t(id));
        return *this;
    }
    // A kind byte, the attribute's id and its value, nine bytes in all. It has to stand between
    // the opening of an element and its Close.
    Tokens& Int(int32_t id, int32_t v) {
        Op(0x06, id);
        forge::PutU32(s, uint32_t(v));
        return *this;
    }
    // Ends the attributes of an element. With children set, the element stays open until a 0x09
    // token; without, it is complete and no 0x09 follows, as with the objects in ForgedProject.
    Tokens& Close(bool children) {
        s += char(0x08);
        s += char(children ? 1 : 0);
        return *this;
    }
    Tokens& Raw(const std::string& bytes) {
        s += bytes;
        return *this;
    }
};

// The schema of the forged files: the game object and table Things with its
// int field.
std::string ForgedSchema() {
    // A 0x30 with the number of entries, one 0x31 entry for each, and 0x32 as the end. The game
    // object's entry has -1 where a table's id and name stand and declares 0 fields; the one for
    // Things declares a single field as its id and type byte. Values not declared here are
    // refused, which one of the broken cases uses.
    std::string s;
    s += char(0x30);
    forge::PutU32(s, 2);
    s += char(0x31);
    forge::PutU32(s, uint32_t(-1));
    forge::PutU32(s, uint32_t(-1));
    forge::PutU32(s, kGameName);
    forge::PutU32(s, 0);
    s += char(0x31);
    forge::PutU32(s, kThings);
    forge::PutU32(s, kThingsName);
    forge::PutU32(s, kThingName);
    forge::PutU32(s, 1);
    forge::PutU32(s, kInt);
    s += char(kFieldInt);
    s += char(0x32);
    return s;
}

// Root, the game object and table Things holding objects with these ids.
std::string ForgedProject(std::initializer_list<int32_t> ids, bool endRoot = true) {
    // The ids are written in the order given, so {34, 32} makes a descending table. Each object's
    // int is ten times its id: 30 gives 300. With endRoot false the root is never ended and the
    // stream stops inside it.
    Tokens t;
    t.Raw(ForgedSchema());
    t.Op(0x01, kNameRoot).Int(17, 207).Close(true);
    t.Op(0x01, kGameName).Close(false);
    t.Op(0x01, kThingsName).Close(true);
    for (int32_t id : ids) t.Op(0x01, kThingName).Int(kNameId, id).Int(kInt, id * 10).Close(false);
    t.Op(0x09, kThingsName);
    if (endRoot) t.Op(0x09, kNameRoot);
    return t.s;
}

// Builds depth elements inside one another: 2 gives <a><a></a></a>. The case that is too deep puts
// 62 of them into root, table and object, which makes 65 levels, one more than the 64 allowed.
std::string Nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return open + close;
}

// The step is a piece of the log line the refusal must produce. It tells a file refused for its
// intended reason from one refused by some other check along the way.
struct BrokenCase {
    const char* what;
    std::string bytes;
    const char* step;  // part of the logged step
};

}  // namespace

// The reader expects each object's names where the object before had them:
// objects that change the order, leave names out, add unknown ones, or use
// names of the same length at the same place still load field by field.
TEST(ProjectReading, ObjectsNeedNotRepeatTheNamesOfTheObjectBefore) {
    const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<QuillmoranAdventure projectType=\"1\" revision=\"4\" version=\"207\">\n"
        "\t<T1024 name=\"G\" id=\"1\" order=\"1\" lastModified=\"-1\"/>\n"
        "\t<T1000 newId=\"9\" versionedId=\"-1\" tableId=\"0\">\n"
        "\t\t<T1020 name=\"a\" id=\"1\" order=\"1\" lastModified=\"-1\" T1100=\"T\" T1101=\"11\" T1102=\"s\">\n"
        "\t\t\t<T1113 x=\"1\" y=\"2\"/>\n"
        "\t\t</T1020>\n"
        "\t\t<T1020 T1102=\"t\" T1101=\"12\" name=\"b\" id=\"2\" order=\"2\" lastModified=\"-1\" T1100=\"F\">\n"
        "\t\t\t<T1110><int value=\"5\"/></T1110>\n"
        "\t\t\t<T1113 y=\"4\" x=\"3\"/>\n"
        "\t\t</T1020>\n"
        "\t\t<T1020 nome=\"x\" id=\"3\" order=\"3\" lastModified=\"-1\" T1140=\"7\" T1101=\"13\" T1103=\"p\">\n"
        "\t\t\t<T1114 left=\"1\" top=\"1\" right=\"2\" bottom=\"2\"/>\n"
        "\t\t</T1020>\n"
        "\t\t<T1020 name=\"d\" id=\"4\" order=\"4\" lastModified=\"-1\" T1100=\"T\" T1101=\"14\" T1102=\"u\">\n"
        "\t\t\t<T1113 x=\"5\" y=\"6\"/>\n"
        "\t\t</T1020>\n"
        "\t</T1000>\n"
        "</QuillmoranAdventure>\n";
    TProjectTestSet ds;
    ds.ClearAll();
    TProjectReader reader(&ds);
    int32_t version = -1;
    ASSERT_TRUE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version));
    // All four objects must be there, as an object whose names differ from those of the one before
    // must be neither dropped nor merged with it. The ASSERT also keeps the loop below from asking
    // for positions that do not exist.
    ASSERT_EQ(ds.Table(kThings)->GetObjectCount(), 4);
    // The third row is the telling one. Its "nome", T1140 and T1103 are as long as the names
    // expected at those places, so a comparison by length alone would store them as name, flag and
    // string. Name and string must stay empty, the flag false, and state and path take the values.
    struct Expected {
        const wchar_t* name;
        bool flag;
        int32_t number, state;
        const wchar_t* string;
        TPoint point;
    } expected[] = {
        {L"a", true, 11, -1, L"s", TPoint(1, 2)},
        {L"b", false, 12, -1, L"t", TPoint(3, 4)},
        {L"", false, 13, 7, L"", TPoint(0, 0)},
        {L"d", true, 14, -1, L"u", TPoint(5, 6)},
    };
    for (int i = 0; i < 4; ++i) {
        const TQuillmoranObject* o = ObjectAt(ds, kThings, i);
        const Expected& e = expected[i];
        EXPECT_EQ(o->GetObjectId(), i + 1);
        EXPECT_EQ(o->GetNameField().ToWide(), e.name) << i;
        EXPECT_EQ(o->GetBool(kBool), e.flag) << i;
        EXPECT_EQ(o->GetInt(kInt), e.number) << i;
        EXPECT_EQ(o->GetInt(kStateInt), e.state) << i;
        EXPECT_EQ(o->GetString(kString), e.string) << i;
        EXPECT_EQ(o->GetPoint(kPoint), e.point) << i;
    }
    TIntList list;
    ObjectAt(ds, kThings, 1)->GetIntList(kIntList, list);
    EXPECT_EQ(list, TIntList{5});
    EXPECT_EQ(ObjectAt(ds, kThings, 2)->GetPath(kPath), L"p");
    // The file's right and bottom belong to the rectangle, while TRect takes a width and a height:
    // left 1 and right 2 make a width of 2.
    EXPECT_EQ(ObjectAt(ds, kThings, 2)->GetRect(kRect), TRect(1, 1, 2, 2));
}

// Ties three things together: the id a file may hold, the constant in the code, and the number in
// the format's documentation. 8388607 is 0x7FFFFF; the broken cases show that 8388608 is refused.
TEST(ProjectReading, TheHighestObjectIdIsTheOneTheFormatsPageGives) {
    ScopedTempDir dir;
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillmoranAdventure version=\"207\">";
    const std::string things = "<T1000 newId=\"0\" versionedId=\"-1\" tableId=\"0\">";
    WriteBytes(dir.OS("highest.qzt"), head + things + "<T1020 id=\"8388607\"/></T1000></QuillmoranAdventure>");
    TProjectTestSet target;
    ASSERT_TRUE(LoadLikeADataSet(target, dir.Engine("highest.qzt"), ELoadKind::kProject, kLoadAll));
    TTable* table = nullptr;
    ASSERT_TRUE(target.GetTableByIndex(kThings, table) && table);
    EXPECT_NE(table->FindObjectById(TLinkKey(TTable::kMaxObjectId, kThings)), nullptr);
    EXPECT_EQ(TTable::kMaxObjectId, 0x7FFFFF);

    const std::string page = ReadBytes(std::string(QM_SOURCE_DIR) + "/docs/formats.md");
    const std::string said = "object ids ascending per table and between 0 and 0x";
    const size_t at = page.find(said);
    ASSERT_NE(at, std::string::npos);
    // Reads the six hexadecimal digits right after the quoted sentence. Rewording that sentence in
    // the documentation fails the test one step earlier, at the search, so page and test have to
    // be changed together.
    EXPECT_EQ(std::stol(page.substr(at + said.size(), 6), nullptr, 16), TTable::kMaxObjectId);
}

// Each case is read into a data set that already holds the good project. After the refusal it must
// equal a reference loaded from the same file, so a single changed, added or emptied table shows
// up.
TEST(ProjectReading, BrokenInputIsRefusedBeforeAnyTableChanges) {
    ScopedTempDir dir;
    TProjectTestSet source;
    FillDataSet(source);
    ASSERT_TRUE(SaveXML(source, dir.Engine("good.qzt")));
    const std::string xml = ReadBytes(dir.OS("good.qzt"));
    const std::string qbin = SaveQbinBytes(source, false);
    // The cases below cut this data at the header's end and change bytes behind it, which needs
    // data longer than the header.
    ASSERT_GT(qbin.size(), kQbinHeaderSize);
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillmoranAdventure version=\"207\">";
    const std::string things = "<T1000 newId=\"0\" versionedId=\"-1\" tableId=\"0\">";

    // XOR with a number other than zero changes the byte whatever it held, so the damage is
    // certain for any source data.
    auto flipped = [](std::string s, size_t at) {
        s[at] = char(s[at] ^ 0x5A);
        return s;
    };
    // An object whose values end with the given bytes, where the stream ends.
    auto valueCutOff = [](const std::string& bytes) {
        // The counts, the size and the checksum all fit these tokens. Nothing is wrong before the
        // last value, so the refusal has to come from reading that value past the end of the data,
        // and the log must name its token.
        Tokens t;
        t.Raw(ForgedSchema());
        t.Op(0x01, kNameRoot).Int(17, 207).Close(true);
        t.Op(0x01, kGameName).Close(false);
        t.Op(0x01, kThingsName).Close(true);
        // Closed as having children because lists and sprites follow the attributes as content of
        // the object. The stream ends with the given bytes, without any end token.
        t.Op(0x01, kThingName).Int(kNameId, 30).Close(true).Raw(bytes);
        return ForgeQbin(t.s, 1, 1);
    };
    auto u32 = [](uint32_t v) {
        std::string b;
        forge::PutU32(b, v);
        return b;
    };
    // Overwrites one 32-bit number in place and leaves the length as it is. The places used are
    // those of the header laid out by ForgeQbin: 4 for the format, 8 for the flags, 24 for the
    // unpacked size and 32 for the checksum.
    auto withU32 = [](std::string s, size_t at, uint32_t v) {
        std::string b;
        forge::PutU32(b, v);
        s.replace(at, 4, b);
        return s;
    };
    const std::vector<BrokenCase> cases = {
        {"empty XML", "", "empty"},
        {"cut XML", xml.substr(0, xml.size() / 2), "XML parse error"},
        {"mismatched tags", head + "<T1000></T401></QuillmoranAdventure>", "XML parse error"},
        {"zero byte", head + std::string(1, '\0') + "</QuillmoranAdventure>", "zero byte"},
        {"savegame root", "<SaveGame version=\"207\"></SaveGame>", "root element is SaveGame"},
        {"too deep", head + things + "<T1020 id=\"1\">" + Nested(62) + "</T1020></T1000></QuillmoranAdventure>",
         "deeper than 64"},
        {"object without id", head + things + "<T1020 name=\"x\"/></T1000></QuillmoranAdventure>", "has no id"},
        {"descending ids", head + things + "<T1020 id=\"5\"/><T1020 id=\"3\"/></T1000></QuillmoranAdventure>",
         "does not follow"},
        // The check reads an object's id wherever it stands among the
        // attributes, under either spelling, the last one counting.
        {"descending ids among other attributes",
         head + things +
             "<T1020 name=\"a\" order=\"2\" id=\"40\"/><T1020 name=\"b\" T13=\"33\"/></T1000></QuillmoranAdventure>",
         "id 33 of table T1000 does not follow id 40"},
        {"the last of two ids counts",
         head + things + "<T1020 id=\"32\" name=\"a\" id=\"40\"/><T1020 id=\"35\"/></T1000></QuillmoranAdventure>",
         "id 35 of table T1000 does not follow id 40"},
        {"id out of range", head + things + "<T1020 id=\"8388608\"/></T1000></QuillmoranAdventure>", "out of range"},
        {"two roots", head + "</QuillmoranAdventure><QuillmoranAdventure/>", "second root"},
        {"cut QBIN", qbin.substr(0, qbin.size() - 10), "stored bytes"},
        {"QBIN header only", qbin.substr(0, kQbinHeaderSize), "stored bytes"},
        {"QBIN format", withU32(qbin, 4, 3), "format version"},
        {"QBIN savegame flag", withU32(qbin, 8, 1), "savegame state"},
        {"QBIN oversized", withU32(qbin, 24, 0x7FFFFFFF), "bytes of data"},
        {"QBIN checksum", withU32(qbin, 32, 0x12345678), "checksum"},
        {"QBIN data", flipped(qbin, kQbinHeaderSize + 20), ""},
        {"QBIN unknown token", ForgeQbin(ForgedProject({30}) + "\x7f", 1, 1), "unknown token"},
        {"QBIN cut token", ForgeQbin(ForgedProject({30}, false) + "\x09\x00", 1, 1), "cut off"},
        {"QBIN no end", ForgeQbin(ForgedProject({30}, false), 1, 1), "ends inside"},
        {"QBIN cut int list", valueCutOff("\x0d" + u32(kIntList) + u32(3) + u32(1) + u32(2)), "0x0d at byte"},
        {"QBIN int list longer than the data", valueCutOff("\x0d" + u32(kIntList) + u32(1000) + u32(1)),
         "0x0d at byte"},
        {"QBIN cut text list", valueCutOff("\x0b" + u32(kIntList) + u32(1) + u32(2) + "ab" + u32(5) + "abc"),
         "0x0b at byte"},
        {"QBIN cut sprite", valueCutOff("\x12" + u32(kSprite) + u32(10) + "pic"), "0x12 at byte"},
        {"QBIN cut sprite list",
         valueCutOff("\x10" + u32(kSprite) + u32(1) + u32(0) + u32(0) + u32(1) + u32(2) + u32(3)), "0x10 at byte"},
        {"QBIN cut bool list", valueCutOff("\x0a" + u32(kIntList) + u32(40) + u32(7)), "0x0a at byte"},
        {"QBIN counts", ForgeQbin(ForgedProject({30, 31}), 1, 1), "declares 1 objects"},
        {"QBIN descending ids", ForgeQbin(ForgedProject({34, 32}), 1, 2), "does not follow"},
        {"QBIN version", ForgeQbin(ForgedProject({30}), 1, 1, 150), "declares version"},
        {"QBIN no schema", ForgeQbin(ForgedProject({30}).substr(ForgedSchema().size()), 1, 1), "schema"},
        {"QBIN value off schema",
         ForgeQbin(ForgedSchema() + Tokens()
                                        .Op(0x01, kNameRoot)
                                        .Close(true)
                                        .Op(0x01, kThingsName)
                                        .Close(true)
                                        .Op(0x01, kThingName)
                                        .Int(kNameId, 30)
                                        .Int(kFloat, 2)
                                        .Close(false)
                                        .Op(0x09, kThingsName)
                                        .Op(0x09, kNameRoot)
                                        .s,
                   1, 1),
         "does not match the schema"},
    };

    TProjectTestSet reference;
    ASSERT_TRUE(LoadLikeADataSet(reference, dir.Engine("good.qzt"), ELoadKind::kProject, kLoadAll));
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectTestSet target;
        // Loaded anew for each case, so damage done by one broken file cannot be carried into the
        // next or blamed on it.
        ASSERT_TRUE(LoadLikeADataSet(target, dir.Engine("good.qzt"), ELoadKind::kProject, kLoadAll));
        WriteBytes(dir.OS("broken.qzt"), c.bytes);
        TQztFile file;
        ASSERT_TRUE(OpenFromContainer(file, dir.Engine("broken.qzt")));
        // Decides by the content which reader is used, as the name broken.qzt is the same for both
        // forms. The empty case and the XML ones come out as not binary and go to the XML reader.
        file.DetectBinary();
        int32_t version = -1;
        LogCapture log;
        bool ok;
        if (file.IsBinary()) {
            ok = LoadBinaryProject(&target, file, TLoadOptions{}, version);
        } else {
            TProjectReader reader(&target);
            ok = ReadProjectFile(reader, file, L"", TLoadOptions{.tableCount = kSlotCount}, version);
        }
        EXPECT_FALSE(ok);
        // Besides its own step, each refusal must log the general sentence and the path of the
        // file, in both readers alike.
        EXPECT_TRUE(log.Contains("Failed to read buffer of project file. File is corrupt.")) << log.Text();
        EXPECT_TRUE(log.Contains(dir.OS("broken.qzt"))) << log.Text();
        EXPECT_TRUE(log.Contains(c.step)) << log.Text();
        EXPECT_EQ(DataSetDifferences(reference, target), std::vector<std::string>());
        // Owners noted before the break was found must be dropped too. Left waiting, they would be
        // applied to the good objects by the next SetupParents.
        EXPECT_EQ(target.GetPendingParentCount(), 0u);
    }
}

// A project large enough that its first pass reads tokens while later ones
// still inflate: it loads whole, and a stream broken near its end is named
// as broken (not by the tokens it made) before any table changes.
TEST(ProjectReading, LargeBinaryProjectsAreReadWhileTheyInflate) {
    ScopedTempDir dir;
    TProjectTestSet source;
    for (int i = 0; i < 24000; ++i) {
        std::string name = "thing " + std::to_string(i);
        TQuillmoranObject* o = source.Create(kThings, name.c_str());
        o->SetInt(kInt, i);
        o->SetStringWide(kString, L"a text of a thing in the game, long enough to take some room");
        o->SetRect(kRect, TRect(i, i, 64, 48));
        o->SetIntList(kIntList, {1, 2, 3, i});
    }
    const std::string qbin = SaveQbinBytes(source, false);
    TQbinHeader header;
    TMemoryBuffer tokens;
    std::wstring error;
    // Decoded here only to learn the unpacked size. The assertion after it keeps the project above
    // 4 MiB (4194304 bytes) of tokens; a smaller one could be inflated whole before reading began,
    // and the test would no longer cover the overlap.
    ASSERT_TRUE(DecodeQbin(reinterpret_cast<const uint8_t*>(qbin.data()), qbin.size(), false, header, tokens, error));
    ASSERT_GT(tokens.GetLength(), uint64_t(4) << 20);

    WriteBytes(dir.OS("large.qzb"), qbin);
    TProjectTestSet loaded;
    ASSERT_TRUE(LoadLikeADataSet(loaded, dir.Engine("large.qzb"), ELoadKind::kProject, kLoadAll));
    EXPECT_EQ(DataSetDifferences(source, loaded), std::vector<std::string>());

    std::string lateFlip = qbin;
    // 100 bytes from the end lies far behind the point where reading starts, so many good tokens
    // have been taken in when the damage is met.
    lateFlip[qbin.size() - 100] = char(lateFlip[qbin.size() - 100] ^ 0x5A);
    std::string badChecksum = qbin;
    // The checksum fills the bytes 32 to 35 of the header and this is its last one. The compressed
    // data stays good, so all tokens are read before the mismatch can be seen.
    badChecksum[35] = char(badChecksum[35] ^ 0x01);
    const struct {
        const char* what;
        const std::string& bytes;
        const char* step;
    } cases[] = {
        {"stream broken near its end", lateFlip, "compressed data is corrupt"},
        {"checksum", badChecksum, "does not match its checksum"},
    };
    TProjectTestSet reference;
    FillDataSet(reference);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProjectTestSet target;
        // The target gets the same small content as the reference. The refusal may come after
        // thousands of objects were read, yet the two must still be equal.
        FillDataSet(target);
        WriteBytes(dir.OS("broken.qzb"), c.bytes);
        TQztFile file;
        ASSERT_TRUE(OpenFromContainer(file, dir.Engine("broken.qzb")));
        file.DetectBinary();
        ASSERT_TRUE(file.IsBinary());
        int32_t version = -1;
        LogCapture log;
        EXPECT_FALSE(LoadBinaryProject(&target, file, TLoadOptions{}, version));
        EXPECT_TRUE(log.Contains(c.step)) << log.Text();
        EXPECT_EQ(DataSetDifferences(reference, target), std::vector<std::string>());
    }
}

TEST(ProjectReading, DepthIsCheckedBeforeParsing) {
    // The limit is 2 in all cases. Markup inside quoted values, comments and CDATA must not count
    // as nesting, and elements side by side must not add up. Several roots pass here, since this
    // check looks at depth only; the full read refuses a second root.
    struct Case {
        std::string text;
        bool within2;
    } cases[] = {
        {"<a><b/></a>", true},
        {"<a><b><c/></b></a>", false},
        {"<a><b c=\"x>y\" d='<e>'/></a>", true},
        {"<a><!-- <b><c><d> --></a>", true},
        {"<a><![CDATA[<b><c><d>]]></a>", true},
        // Declarations are refused whole: the parser skips their subset by
        // other rules (a quote inside it hid the nesting below from the scan).
        {"<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a><b></b></a>", false},
        {"<!DOCTYPE a [ \" ]><a><b><c><d/></c></b></a>", false},
        {"<a><!ELEMENT x></a>", false},
        {"<a><b></b><b><c></c></b></a>", false},
        {"<a></a><a></a><a><b/></a>", true},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckXMLDepth(c.text.data(), c.text.size(), 2), c.within2) << c.text;
}

TEST(ProjectReading, ADeclarationCannotHideDeepNestingFromTheDepthCheck) {
    // A quote in the internal subset once made the depth scan treat the rest
    // as quoted while the parser went on nesting: a small savegame state then
    // overflowed the stack.
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE SaveGame [ \" ]><SaveGame version=\"207\">";
    // The elements are never ended and are far more than a recursive parser could follow. The read
    // must therefore stop at the declaration, before parsing, which the log line asked for below
    // confirms.
    for (int i = 0; i < 200000; ++i) text += "<a>";
    TProjectTestSet target;
    TProjectReader reader(&target);
    LogCapture log;
    int32_t version = -1;
    EXPECT_FALSE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version, L"crafted.xml"));
    EXPECT_TRUE(log.Contains("crafted.xml")) << log.Text();
    EXPECT_TRUE(log.Contains("document type declaration")) << log.Text();
}

TEST(ProjectReading, ANextIdPastTheLastIdIsLeftToTheObjectsAndSurvivesARoundTrip) {
    // The counter holds 24 bits: a larger next id once wrapped to a negative
    // number, which the next read passed over, so the project changed on
    // every save and read.
    for (const char* newId : {"8388607", "8388608", "4294967295", "99999999999"}) {
        SCOPED_TRACE(newId);
        const std::string text = std::string("<QuillmoranAdventure version=\"207\"><T1000 newId=\"") + newId +
                                 "\" versionedId=\"-1\" tableId=\"0\"><T1020 id=\"4\"/></T1000></QuillmoranAdventure>";
        TProjectTestSet first;
        TProjectReader reader(&first);
        int32_t version = -1;
        ASSERT_TRUE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version));
        const int32_t next = first.Table(kThings)->GetNextId();
        // Two answers are right: 5, one past the only object's id 4, or the last id itself.
        // Anything else would be a wrapped or cut number.
        EXPECT_TRUE(next == 5 || next == TTable::kMaxObjectId) << next;
        const std::string written = ProjectText(first);
        TProjectTestSet second;
        TProjectReader again(&second);
        ASSERT_TRUE(ReadProjectText(again, written.data(), written.size(), kNameRoot, kLoadAll, version));
        EXPECT_EQ(second.Table(kThings)->GetNextId(), next);
        // Compares the text of two saves in a row. A counter that changed its value on the way
        // through would show here even if both numbers looked valid.
        EXPECT_EQ(ProjectText(second), written);
    }
}

TEST(ProjectReading, ARefusalAtTheEndTakesBackWhatTheWalkHadLoaded) {
    // One walk checks and loads: by the time the input is refused here the
    // game object, every table, their links and back-links have been read.
    TProjectTestSet source;
    FillDataSet(source);
    const std::string good = ProjectText(source);
    const std::string end = "</QuillmoranAdventure>";
    ASSERT_NE(good.rfind(end), std::string::npos);
    std::string late = good;
    // Puts a second table T1000 with an object of id 0 just before the root's end. Ids must ascend
    // within a table, so the object is refused, but only after all that stands before it has been
    // loaded.
    late.insert(late.rfind(end), "<T1000><T1020 id=\"0\"/></T1000>");

    // Stops after the read and does not call SetupParents, so the pending parents can still be
    // counted by the checks below.
    auto load = [](TProjectTestSet& target, const std::string& text) {
        TProjectReader reader(&target);
        int32_t version = -1;
        return ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version, L"late.xml");
    };
    TProjectTestSet loaded;
    ASSERT_TRUE(load(loaded, good));
    // Shows that the good text really creates back-links and pending parents. Without this the two
    // zeros expected after the refusal would prove nothing.
    ASSERT_GT(loaded.GetBackLinkCount(), 0u);
    ASSERT_GT(loaded.GetPendingParentCount(), 0u);

    TProjectTestSet fresh;
    TProjectTestSet target;
    LogCapture log;
    EXPECT_FALSE(load(target, late));
    EXPECT_TRUE(log.Contains("late.xml")) << log.Text();
    EXPECT_TRUE(log.Contains("does not follow")) << log.Text();
    EXPECT_EQ(DataSetDifferences(fresh, target), std::vector<std::string>());
    EXPECT_EQ(target.GetBackLinkCount(), 0u);
    EXPECT_EQ(target.GetPendingParentCount(), 0u);
    for (int32_t table : {kThings, kParts, kStates, kLoadings}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(target.Table(table)->GetObjectCount(), 0);
        // The counters have to go back as well as the objects. A next id left raised would give
        // other ids to objects created later and would be written into the next save.
        EXPECT_EQ(target.Table(table)->GetNextId(), fresh.Table(table)->GetNextId());
        EXPECT_EQ(target.Table(table)->GetVersionedId(), fresh.Table(table)->GetVersionedId());
    }
    // What is left loads as if nothing had been tried before.
    ASSERT_TRUE(load(target, good));
    // The two sets are finished in the same way before they are compared, since applying the
    // pending parents changes the owners that the comparison looks at.
    target.SetupParents();
    loaded.SetupParents();
    EXPECT_EQ(DataSetDifferences(loaded, target), std::vector<std::string>());
    EXPECT_EQ(ProjectText(target), good);
}

TEST(ProjectReading, AnOwnershipCycleIsRefusedBeforeAnyTableChanges) {
    TProjectTestSet source;
    FillDataSet(source);
    TQuillmoranObject* a = ObjectAt(source, kParts, 0);
    TQuillmoranObject* grandChild = nullptr;
    // Searches the parts for one whose owner is the first part. If there are several, the last one
    // is taken; if there is none, the assertion after the loop stops the test.
    for (int32_t i = 0; i < source.Table(kParts)->GetObjectCount(); ++i)
        if (ObjectAt(source, kParts, i)->GetParent() == a) grandChild = ObjectAt(source, kParts, i);
    ASSERT_NE(grandChild, nullptr);
    // The grandchild claims to own its own owner.
    grandChild->SetLinkKeyWithParent(kPartNext, a->GetObjectKey(), false);
    const std::string text = ProjectText(source);

    TProjectTestSet target;
    TProjectReader reader(&target);
    LogCapture log;
    int32_t version = -1;
    EXPECT_FALSE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version, L"cycle.xml"));
    EXPECT_TRUE(log.Contains("ownership links form a cycle")) << log.Text();
    // Part 0 owns the grandchild and the grandchild owns part 0. The cycle can be known only once
    // both links were read, yet the table must be as empty as before the load.
    EXPECT_EQ(target.Table(kParts)->GetObjectCount(), 0);
}

// Deep enough that a walk recursing once per level would overflow the stack.
constexpr int kLongChain = 50000;

TEST(ProjectReading, ALongOwnershipChainLoads) {
    // Each new part is owned by the one before, so the depth grows by one a round. The first link
    // leaves a thing and uses kChildren; the later ones leave parts and need kPartChildren.
    TProjectTestSet source;
    TQuillmoranObject* owner = source.Create(kThings, "Root");
    int32_t field = kChildren;
    for (int i = 0; i < kLongChain; ++i) {
        owner = source.CreateChild(kParts, owner, field, nullptr);
        field = kPartChildren;
    }
    const std::string text = ProjectText(source);
    TProjectTestSet target;
    TProjectReader reader(&target);
    int32_t version = -1;
    ASSERT_TRUE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version));
    // Called to run the owner step over the whole chain too, not only the read and its search for
    // cycles.
    target.SetupParents();
    EXPECT_EQ(target.Table(kParts)->GetObjectCount(), kLongChain);
}

// Runs work on a thread with a small stack: a walk that recursed once per
// level of a long chain would overflow it.
void RunOnSmallStack(void (*work)()) {
    // The work goes through a void pointer, so it must be a plain function or a lambda without
    // captures. The thread is joined before the function returns, so the work's checks are
    // recorded while the test is still running. The ASSERT leaves only this function, not the
    // calling test.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* w) -> void* {
                      reinterpret_cast<void (*)()>(w)();
                      return nullptr;
                  },
                  reinterpret_cast<void*>(work)),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(ProjectReading, ALongOwnershipChainIsDuplicatedAndDeletedWithoutRecursion) {
    RunOnSmallStack([] {
        // 512 KiB for 10000 levels leaves about 52 bytes a level, less than a recursive call would
        // need. Any step that calls itself once for each owner therefore crashes here instead of
        // passing by luck on a large stack.
        constexpr int kChain = 10000;
        TProjectTestSet ds;
        TQuillmoranObject* root = ds.Create(kThings, "Root");
        TQuillmoranObject* owner = root;
        int32_t field = kChildren;
        for (int i = 0; i < kChain; ++i) {
            owner = ds.CreateChild(kParts, owner, field, nullptr);
            field = kPartChildren;
        }
        // The copy must bring its whole chain along, which doubles the parts to 20000.
        TQuillmoranObject* copy = ds.DuplicateObject(root, nullptr, -1, false);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(ds.Table(kParts)->GetObjectCount(), 2 * kChain);
        EXPECT_TRUE(ds.DeleteObject(root, false, true));
        // Deleting the root takes its own 10000 parts and no others. The copy's chain must not
        // hang on the original, and it goes only with the copy.
        EXPECT_EQ(ds.Table(kParts)->GetObjectCount(), kChain);
        EXPECT_TRUE(ds.DeleteObject(copy, false, true));
        EXPECT_EQ(ds.Table(kParts)->GetObjectCount(), 0);
        EXPECT_EQ(ds.Table(kThings)->GetObjectCount(), 0);
    });
}

// ---------------------------------------------------------------- writers

TEST(ProjectWriting, XMLLayoutOfEveryKindOfValue) {
    // Tests that write the root element by hand, without WriteProjectElements, call this before
    // the first BeginElement.
    RegisterRootName();
    TXMLStringWriter w;
    TSprite sprite(L"a/b.png");
    sprite.SetName(TCountedString("n\"m"));
    sprite.SetPosition(TPoint(3, -4));
    sprite.SetPause(7);
    sprite.SetMirrored(true);
    TBoolList bits;
    bits.Append(true);
    bits.Append(false);
    TTextList texts(1);
    texts[0].text = TCountedString("a&b");
    texts[0].languageId = 2;
    w.BeginElement(kNameRoot);
    w.WriteIntAttribute(17, 207);
    w.CloseStartTag(true);
    w.BeginElement(kThingName);
    w.WriteTextAttribute(kNameName, TCountedString("<x & \"y\">"));
    w.WriteBoolAttribute(kBool, true);
    w.WriteFloatAttribute(kFloat, 2.5f);
    w.CloseStartTag(true);
    w.WritePoint(kPoint, TPoint(1, 2));
    // Sizes become inclusive edges in the file: left 10 with width 5 is written as right 14, and
    // top 20 with height 5 as bottom 24.
    w.WriteRect(kRect, TRect(10, 20, 5, 5));
    w.WriteSprite(kSprite, sprite);
    // Empty lists are not written alike. An int list becomes an element that closes itself, the
    // bool and text lists below write nothing at all, and an empty link list writes a start and an
    // end tag. The expected text fixes all of these forms.
    w.WriteIntList(kIntList, TIntList());
    w.WriteIntList(kIntList, TIntList{3, -4});
    w.WriteBoolList(kBoolList, TBoolList());
    w.WriteBoolList(kBoolList, bits);
    w.WriteTextList(kTextList, TTextList());
    w.WriteTextList(kTextList, texts);
    w.WritePathList(kStringList, TStringList{TCountedString("s")});
    w.WriteFloatList(kFloatList, TFloatList{0.5f});
    w.WritePointList(kPointList, TPointList{TPoint(1, 1)});
    w.WriteRectList(kRectList, TRectList{TRect(0, 0, 2, 3)});
    w.WriteSpriteList(kSpriteList, TSpriteList{TSprite(L"c.png")});
    // The last argument comes out as parentLink="T", which marks an owning link. The key gives the
    // id 4 and the table 1.
    WriteLinkList(&w, kLinkList, TLinkList{TLink::Make(TLinkKey(4, 1), kLinkList, true)});
    WriteLinkList(&w, kChildren, TLinkList());
    w.EndElement(kThingName);
    w.EndElement(kNameRoot);
    ASSERT_TRUE(w.Finish());
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<QuillmoranAdventure version=\"207\">\n"
        "\t<T1020 name=\"&lt;x &amp; &quot;y&quot;&gt;\" T1100=\"T\" T1104=\"2.500000\">\n"
        "\t\t<T1113 x=\"1\" y=\"2\"/>\n"
        "\t\t<T1114 left=\"10\" top=\"20\" right=\"14\" bottom=\"24\"/>\n"
        "\t\t<T1115 path=\"a/b.png\" name=\"n&quot;m\" x=\"3\" y=\"-4\" pause=\"7\" type=\"2\"/>\n"
        "\t\t<T1110/>\n"
        "\t\t<T1110>\n\t\t\t<int value=\"3\"/>\n\t\t\t<int value=\"-4\"/>\n\t\t</T1110>\n"
        "\t\t<T1120>\n\t\t\t<value value=\"T\"/>\n\t\t\t<value value=\"F\"/>\n\t\t</T1120>\n"
        "\t\t<T1118>\n\t\t\t<text Text=\"a&amp;b\" path=\"\" int=\"2\"/>\n\t\t</T1118>\n"
        "\t\t<T1109>\n\t\t\t<string value=\"s\"/>\n\t\t</T1109>\n"
        "\t\t<T1112>\n\t\t\t<float value=\"0.500000\"/>\n\t\t</T1112>\n"
        "\t\t<T1108>\n\t\t\t<point x=\"1\" y=\"1\"/>\n\t\t</T1108>\n"
        "\t\t<T1106>\n\t\t\t<rect left=\"0\" top=\"0\" right=\"1\" bottom=\"2\"/>\n\t\t</T1106>\n"
        "\t\t<T1107>\n\t\t\t<sprite path=\"c.png\" name=\"\" x=\"0\" y=\"0\" pause=\"-1\" type=\"0\"/>\n\t\t</T1107>\n"
        "\t\t<T1117>\n\t\t\t<Link parentLink=\"T\" id=\"4\" tableId=\"1\" LinkAny=\"F\"/>\n\t\t</T1117>\n"
        "\t\t<T1130>\n\t\t</T1130>\n"
        "\t</T1020>\n"
        "</QuillmoranAdventure>\n";
    EXPECT_EQ(Bytes(w.GetOutputBuffer()), expected);
}

TEST(ProjectWriting, FloatsAndIntsAreWrittenAsPrintfWritesThem) {
    RegisterRootName();
    // Picked for the edges of "%f": negative zero keeps its sign, 1e-7 and the smallest normal
    // float lose all their digits after six places, and the largest float needs 39 digits before
    // the point.
    const float floats[] = {0.0f, -0.0f, 2.5f, -1.0f / 3.0f, 1e-7f, 123456.789f, 3.4028235e38f, -1.17549435e-38f};
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
    const int32_t ints[] = {0, -1, 7, 2147483647, -2147483647 - 1};
    TXMLStringWriter w;
    w.BeginElement(kNameRoot);
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillmoranAdventure";
    char buf[128];
    for (float f : floats) {
        w.WriteFloatAttribute(kFloat, f);
        std::snprintf(buf, sizeof buf, " T1104=\"%f\"", double(f));
        expected += buf;
    }
    for (int32_t i : ints) {
        w.WriteIntAttribute(kInt, i);
        std::snprintf(buf, sizeof buf, " T1101=\"%d\"", int(i));
        expected += buf;
    }
    w.CloseStartTag(false);
    ASSERT_TRUE(w.Finish());
    std::string written = Bytes(w.GetOutputBuffer());
    // Compares only as many characters as were expected, so the end of the start tag, which
    // expected does not contain, plays no part.
    EXPECT_EQ(written.substr(0, expected.size()), expected);
}

// The writer forms most floats from integers rather than through the C
// library: bit patterns spread over every exponent up to where that path
// ends (9e12) and a little past it, each as printf's "%f" writes it.
TEST(ProjectWriting, FloatsOfEveryExponentAreWrittenAsPrintfWritesThem) {
    RegisterRootName();
    TXMLStringWriter w;
    w.BeginElement(kNameRoot);
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillmoranAdventure";
    char buf[128];
    // A fixed start value, so each run tests the same 60000 numbers and a failure can be repeated.
    uint32_t state = 20261229;
    for (int i = 0; i < 60000; ++i) {
        state = state * 1664525u + 1013904223u;
        // Exponents 0 to 171 of 255 (below about 1.7e13), either sign.
        const uint32_t exponent = (state >> 8) % 172;
        // Puts a float together from its sign bit, its exponent moved up by 23 places and 23 bits
        // of fraction. Infinities and NaN have the exponent 255, which the remainder by 172 cannot
        // reach, so all the values are finite.
        const uint32_t bits = (state & 0x80000000u) | exponent << 23 | ((state * 2654435761u) & 0x7fffffu);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        w.WriteFloatAttribute(kFloat, f);
        std::snprintf(buf, sizeof buf, " T1104=\"%f\"", double(f));
        expected += buf;
    }
    w.CloseStartTag(false);
    ASSERT_TRUE(w.Finish());
    const std::string written = Bytes(w.GetOutputBuffer());
    // The comparison below takes only the start of the written text and relies on its being at
    // least as long as the expected one. A shorter text must stop the test here, before anything
    // is read past its end.
    ASSERT_GE(written.size(), expected.size());
    // The first difference, not two megabytes of text.
    const auto [left, right] = std::mismatch(expected.begin(), expected.end(), written.begin());
    EXPECT_TRUE(left == expected.end()) << "from " << std::string(left, expected.end()).substr(0, 60)
                                        << " the writer wrote " << std::string(right, written.end()).substr(0, 60);
}

// Texts are scanned for the bytes to escape many at a time and numbers are
// written by hand: escapes at every place of texts up to past two scans'
// width, and the integers at every change of their digit count.
TEST(ProjectWriting, EscapesAnywhereAndIntegersOfEveryLengthAreWrittenExactly) {
    RegisterRootName();
    TXMLStringWriter w;
    w.BeginElement(kNameRoot);
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillmoranAdventure";
    // The plain way to escape, one character at a time, as the yardstick for the writer's faster
    // scan. Only these four characters are replaced; an apostrophe would go through as it is.
    auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
            }
        }
        return out;
    };
    // A place equal to the length puts no first mark, so each length is also written without it.
    // Each text goes out once as narrow and once as wide text, because the writer has a separate
    // call for each.
    for (size_t length = 0; length <= 40; ++length) {
        for (size_t place = 0; place <= length; ++place) {
            for (const char* marks : {"&", "<", ">", "\"", "&\""}) {
                std::string text;
                for (size_t i = 0; i < length; ++i) text += char('a' + i % 26);
                if (place < length) text[place] = marks[0];
                // The second mark stands mirrored to the first: with length 5 and place 1 the
                // marks are at 1 and 3. In the exact middle it replaces the first. The test for a
                // length above 0 also keeps the remainder from dividing by zero.
                if (marks[1] && length > 0) text[length - 1 - place % length] = marks[1];
                w.WriteTextAttribute(kString, TCountedString(text.c_str()));
                w.WriteWideTextAttribute(kPath, UTF8ToWide(text.c_str()));
                expected += " T1102=\"" + escaped(text) + "\" T1103=\"" + escaped(text) + "\"";
            }
        }
    }
    // A stored text ends at its first zero, wherever its stored size ends.
    for (size_t zeroAt : {0, 2, 15, 16, 17, 30}) {
        std::string stored(40, 'z');
        stored[zeroAt] = '\0';
        // An ampersand right behind the zero betrays a scan that runs on: it would add &amp; to
        // the output. The last place used is 31, inside the 40 characters.
        stored[zeroAt + 1] = '&';
        TCountedString text;
        // Assigned as a range so that all 40 bytes are stored, the zero among them. A C string
        // would have been cut at the zero before the writer ever saw it.
        text.AssignRange(stored.data(), stored.data() + stored.size());
        w.WriteTextAttribute(kString, text);
        expected += " T1102=\"" + stored.substr(0, zeroAt) + "\"";
    }
    std::vector<int32_t> numbers = {0, -1, INT32_MIN, INT32_MAX, INT32_MIN + 1};
    // Counted in 64 bits because the products go past 32: at a power of 1000000000, five times it
    // is 5000000000. Values above INT32_MAX are dropped before they are narrowed, while 2000000000
    // still fits and is tested.
    for (int64_t power = 1; power <= 1000000000; power *= 10) {
        for (int64_t v : {power - 1, power, power + 1, 2 * power - 1, 2 * power, 5 * power, 9 * power + 1})
            if (v <= INT32_MAX) numbers.insert(numbers.end(), {int32_t(v), int32_t(-v)});
    }
    // Ends at a shift of 30, the highest power of two an int32_t holds. The 31st is covered by
    // INT32_MIN in the list above.
    for (int shift = 0; shift < 31; ++shift)
        numbers.insert(numbers.end(), {int32_t(1) << shift, (int32_t(1) << shift) - 1, -(int32_t(1) << shift)});
    for (int32_t v : numbers) {
        w.WriteIntAttribute(kInt, v);
        expected += " T1101=\"" + std::to_string(v) + "\"";
    }
    w.CloseStartTag(false);
    ASSERT_TRUE(w.Finish());
    expected += "/>\n";
    const std::string written = Bytes(w.GetOutputBuffer());
    // Given both ends, the comparison stops at the shorter text. That is why the check asks that
    // both sides were used up: missing output and extra output are each an error.
    const auto [left, right] = std::mismatch(expected.begin(), expected.end(), written.begin(), written.end());
    EXPECT_TRUE(left == expected.end() && right == written.end())
        << "from " << std::string(left, expected.end()).substr(0, 60) << " the writer wrote "
        << std::string(right, written.end()).substr(0, 60);
}

TEST(ProjectWriting, AFileWriterNeverLeavesHalfAProject) {
    ScopedTempDir dir;
    TProjectTestSet ds;
    FillDataSet(ds);
    // A file with known content at the target path, so the test can tell whether a save that was
    // given up touched it.
    WriteBytes(dir.OS("game.qzt"), "previous");
    {
        // The writer is destroyed at the end of this block without Finish. That has to remove the
        // temporary file and leave the old one in place.
        TXMLFileWriter writer(dir.Engine("game.qzt"));
        ASSERT_TRUE(writer.IsOpened());
        ASSERT_TRUE(WriteProjectElements(&ds, &writer, nullptr));
        // Given up before Finish: the previous file stays, nothing else.
    }
    EXPECT_EQ(ReadBytes(dir.OS("game.qzt")), "previous");
    EXPECT_FALSE(OSExists(dir.OS("game.qzt.tmp")));

    ASSERT_TRUE(SaveXML(ds, dir.Engine("game.qzt")));
    EXPECT_EQ(ReadBytes(dir.OS("game.qzt")).compare(0, 5, "<?xml"), 0);
    EXPECT_FALSE(OSExists(dir.OS("game.qzt.tmp")));

    // The directory does not exist. The writer must report that when asked, answer false from
    // Finish as well, and not create the directory, which the last check looks at. The binary form
    // has to behave the same way.
    TXMLFileWriter nowhere(dir.Engine("missing/game.qzt"));
    EXPECT_FALSE(nowhere.IsOpened());
    EXPECT_FALSE(nowhere.Finish());
    EXPECT_FALSE(WriteBinaryProject(&ds, dir.Engine("missing/game.qzb"), nullptr, false, nullptr));
    EXPECT_FALSE(OSExists(dir.OS("missing")));
}

// A project larger than the writer keeps in memory goes to the file in
// pieces: the file holds exactly the text a memory writer makes, and a save
// given up after pieces went out still leaves the previous file alone.
TEST(ProjectWriting, ALargeProjectGoesToTheFileInPiecesWithTheSameText) {
    ScopedTempDir dir;
    TProjectTestSet ds;
    FillDataSet(ds);
    for (int i = 0; i < 30000; ++i) ds.Create(kThings, ("Thing number " + std::to_string(i)).c_str());
    TXMLStringWriter memory;
    ASSERT_TRUE(WriteProjectElements(&ds, &memory, nullptr));
    ASSERT_TRUE(memory.Finish());
    const std::string expected = Bytes(memory.GetOutputBuffer());
    // Keeps the project above 3 MiB. Were it small enough to stay in the writer's memory, nothing
    // would reach the file before the end, and the check for early pieces would fail.
    ASSERT_GT(expected.size(), size_t(3) << 20);

    WriteBytes(dir.OS("game.qzt"), "previous");
    {
        TXMLFileWriter writer(dir.Engine("game.qzt"));
        ASSERT_TRUE(WriteProjectElements(&ds, &writer, nullptr));
        // Pieces already went out before the end.
        EXPECT_FALSE(ReadBytes(dir.OS("game.qzt.tmp")).empty());
    }
    EXPECT_EQ(ReadBytes(dir.OS("game.qzt")), "previous");
    EXPECT_FALSE(OSExists(dir.OS("game.qzt.tmp")));

    ASSERT_TRUE(SaveXML(ds, dir.Engine("game.qzt")));
    // Compared with == inside EXPECT_TRUE so that a difference does not print megabytes of text,
    // as EXPECT_EQ would.
    EXPECT_TRUE(ReadBytes(dir.OS("game.qzt")) == expected);
}

namespace {

// Writes every object in line, one after another: the text that any other
// way of formatting the objects must give.
class TInLineWriter : public TXMLStringWriter {
public:
    // The qualified name calls the base version directly and goes round any formatting that
    // TXMLStringWriter does in a way of its own. This makes the class a yardstick that does not
    // depend on the code it is compared with.
    void WriteObjects(TQuillmoranObject* const* objects, size_t count) override {
        TProjectFileWriter::WriteObjects(objects, count);
    }
};

// Long tables: things with values
// of many kinds and names that need escaping, owning parts, temporary
// objects here and there and a whole stretch of them, and a savegame table.
void FillManyThingsToSave(TProjectTestSet& ds) {
    FillDataSet(ds);
    FillSavegameState(ds);
    TQuillmoranObject* previous = nullptr;
    for (int i = 0; i < 12000; ++i) {
        // The name holds the four characters that need escaping and a two-byte UTF-8 letter, so
        // each object exercises both.
        const std::string name = "thing <" + std::to_string(i) + "> & \"\xC3\xA9\"";
        TQuillmoranObject* o = ds.Create(kThings, name.c_str());
        o->SetInt(kInt, i * 7919);
        o->SetFloat(kFloat, float(i) / 3.0f);
        o->SetBool(kBool, i % 2 == 0);
        // The text's length runs from 0 to 49 and the list's from 0 to 4, so neighbouring objects
        // take up different room and empty values come up regularly.
        o->SetStringWide(kString, std::wstring(size_t(i % 50), L'x'));
        o->SetIntList(kIntList, std::vector<int32_t>(size_t(i % 5), i));
        o->SetRect(kRect, TRect(i, -i, 64, 48));
        o->SetInt(kStateInt, i % 7);
        if (previous) o->SetLinkKey(kLink, previous->GetObjectKey(), false);
        if (i % 3 == 0) ds.CreateChild(kParts, o, kChildren, "part")->SetInt(kPartSize, i);
        // Temporary objects are not saved. Single ones lie 97 apart, and 600 in a row, from 2000
        // to 2599, can make up a whole stretch of the table with nothing to write.
        o->SetTemporary(i % 97 == 5 || (i >= 2000 && i < 2600));
        previous = o;
    }
}

// Flags and password have to be on the writer before the elements are written. With the flags at 0
// the answer is the plain text; otherwise it is the packed bytes.
std::string SaveText(TQuillmoran& ds, TXMLStringWriter& writer, bool savegame, int flags) {
    writer.SetSavegame(savegame);
    writer.SetFlags(flags);
    writer.SetPassword(L"secret");
    EXPECT_TRUE(WriteProjectElements(&ds, &writer, nullptr));
    EXPECT_TRUE(writer.Finish());
    return Bytes(writer.GetOutputBuffer());
}

}  // namespace

// Large tables, in memory, in a file or compressed, give byte for byte the
// text of their objects written one after another.
TEST(ProjectWriting, LargeTablesSaveTheTextOfAnInLineSave) {
    ScopedTempDir dir;
    TProjectTestSet ds;
    FillManyThingsToSave(ds);
    for (bool savegame : {false, true}) {
        SCOPED_TRACE(savegame ? "savegame" : "project");
        TInLineWriter inLine;
        const std::string expected = SaveText(ds, inLine, savegame, 0);
        // Makes sure there is more than 1 MiB to write in the savegame too, so that both rounds
        // deal with large tables.
        ASSERT_GT(expected.size(), size_t(1) << 20);
        EXPECT_NE(expected.find("thing &lt;11999&gt; &amp; &quot;\xC3\xA9&quot;"), std::string::npos);
        // Thing 2300 lies in the temporary stretch and must be missing, while 11999 above is an
        // ordinary one and must be there with its name escaped.
        EXPECT_EQ(expected.find("thing &lt;2300&gt;"), std::string::npos);

        TXMLStringWriter memory;
        EXPECT_TRUE(SaveText(ds, memory, savegame, 0) == expected);

        ASSERT_TRUE(SaveXML(ds, dir.Engine("game.qzt"), savegame));
        EXPECT_TRUE(ReadBytes(dir.OS("game.qzt")) == expected);

        const int packed = TFile::kCompressed | TFile::kScrambled;
        TInLineWriter inLinePacked;
        TXMLStringWriter memoryPacked;
        // Compares the packed bytes and not the text. They are equal only if the same text went
        // through the packing with the same outcome, however the objects were formatted before it.
        EXPECT_TRUE(SaveText(ds, memoryPacked, savegame, packed) == SaveText(ds, inLinePacked, savegame, packed));
    }
    // What was saved loads back to the same data set.
    TProjectTestSet loaded;
    TQztFile file;
    ASSERT_TRUE(SaveXML(ds, dir.Engine("game.qzt")));
    ASSERT_TRUE(file.OpenRead(dir.Engine("game.qzt")));
    TProjectReader reader(&loaded);
    int32_t version = -1;
    ASSERT_TRUE(ReadProjectFile(reader, file, L"", TLoadOptions{}, version));
    TInLineWriter again;
    TInLineWriter original;
    // Saved text is compared, not the data sets: the source still holds its temporary objects,
    // which the loaded set cannot have.
    EXPECT_TRUE(SaveText(loaded, again, false, 0) == SaveText(ds, original, false, 0));
}

// A disk that fills up while the threads are formatting: the save answers
// false, names the file, and the previous file stays whole.
TEST(ProjectWriting, ALargeSaveThatFailsHalfWayLeavesThePreviousFile) {
    ScopedTempDir dir;
    TProjectTestSet ds;
    FillManyThingsToSave(ds);
    WriteBytes(dir.OS("game.qzt"), "previous");
    LogCapture log;
    {
        // A limit of 2 MiB is less than the save needs, so writing starts well and fails on the
        // way. The limit is bound to this block, so the checks after it run without it.
        TFileSizeLimit full(2 << 20);
        EXPECT_FALSE(SaveXML(ds, dir.Engine("game.qzt")));
    }
    EXPECT_TRUE(log.Contains("Saving " + dir.OS("game.qzt") + " failed")) << log.Text();
    EXPECT_EQ(ReadBytes(dir.OS("game.qzt")), "previous");
    // The temporary file must be removed after a failure as well, not only after a finished save.
    EXPECT_FALSE(OSExists(dir.OS("game.qzt.tmp")));
}

TEST(ProjectWriting, CompressedAndScrambledOutputReadsBackThroughItsFlags) {
    ScopedTempDir dir;
    TProjectTestSet source;
    FillDataSet(source);
    TXMLStringWriter writer;
    writer.SetFlags(TFile::kCompressed | TFile::kScrambled);
    writer.SetPassword(L"secret");
    ASSERT_TRUE(WriteProjectElements(&source, &writer, nullptr));
    ASSERT_TRUE(writer.Finish());
    const std::string stored = Bytes(writer.GetOutputBuffer());
    // The usual start of an XML file must not be found in the stored bytes, or the flags had no
    // effect and the load below would prove nothing.
    EXPECT_EQ(stored.find("<?xml"), std::string::npos);
    WriteBytes(dir.OS("packed.qzt"), stored);

    TProjectTestSet loaded;
    loaded.ClearAll();
    TQztFile file;
    ASSERT_TRUE(file.OpenRead(dir.Engine("packed.qzt")));
    // The stored bytes are read with the flags they were written with, plus kChunked, and the
    // password goes to the read call. Both are set by hand here because the file is opened
    // directly and not through LoadLikeADataSet.
    file.SetFlags(TFile::kCompressed | TFile::kScrambled | TFile::kChunked);
    TProjectReader reader(&loaded);
    int32_t version = -1;
    ASSERT_TRUE(ReadProjectFile(reader, file, L"secret", TLoadOptions{}, version));
    // The direct read leaves these two steps to its caller. Without them the owners would still be
    // pending and the links unsorted when the sets are compared.
    loaded.SetupParents();
    loaded.SortLinks();
    EXPECT_EQ(DataSetDifferences(source, loaded), std::vector<std::string>());
}

TEST(ProjectWriting, BinaryFormIntoAWriterFollowsItsSavegameFlag) {
    TProjectTestSet ds;
    FillDataSet(ds);
    FillSavegameState(ds);
    const std::string save = SaveQbinBytes(ds, true);
    ASSERT_GE(save.size(), kQbinHeaderSize);
    EXPECT_EQ(save.compare(0, 4, "QBIN"), 0);
    // The flags fill the bytes 8 to 11 of the header with the highest byte first, so the savegame
    // flag, a small number, is in the last of them.
    EXPECT_EQ(save[11], char(kQbinFlagSavegame));
    TQbinHeader header;
    TMemoryBuffer tokens;
    std::wstring error;
    ASSERT_TRUE(DecodeQbin(reinterpret_cast<const uint8_t*>(save.data()), save.size(), true, header, tokens, error));
    // Only the tables saved in savegames are written: Things and States.
    EXPECT_EQ(header.tableCount, 2u);
    // All the things and the one state object. The loadings and parts of the source are not
    // counted, since their tables are not saved in savegames.
    EXPECT_EQ(header.objectCount, uint32_t(ds.Table(kThings)->GetObjectCount() + 1));
    EXPECT_EQ(header.dataVersion, 207);

    TBinaryWriter other;
    EXPECT_TRUE(WriteBinaryProject(&ds, L"", nullptr, true, &other));
    EXPECT_EQ(Bytes(other.GetOutputBuffer()).compare(0, 4, "QBIN"), 0);
    // Asked to write into a writer but given none, the function has nowhere to put the data and
    // must answer false.
    EXPECT_FALSE(WriteBinaryProject(&ds, L"", nullptr, true, nullptr));
}
