// Loading a generated version-150 project of about 100,000 objects and
// bringing it up to the current version: the time the upgrade (steps, fixes
// of every load and the new layout) takes against the time the read takes,
// measured in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "data/files/ProjectLoader.h"
#include "data/game/GameUpgrade.h"
#include "data/files/ProjectWriting.h"
#include "data/game/QuillmoranGame.h"

namespace {

// Scenes of objects; each object has a name text with two language entries,
// an animation and actions whose parts pass through the action-part steps.
constexpr int kScenes = 50;
// The counts multiply: 50 scenes of 62 objects give 3,100 objects, 9,300 actions and 74,400 action
// parts. With the texts, animations and the few single entries that makes 99,252, so a small
// change to one of these constants moves the total a long way.
constexpr int kObjectsPerScene = 62;
constexpr int kActionsPerObject = 3;
constexpr int kPartsPerAction = 8;

// Collects the XML in one growing string. Nothing is escaped here, so callers must pass attribute
// values that are already valid XML.
class TProjectWriter {
public:
    std::string text;

    // Indents with one tab per depth level and ends the line; opening and closing tags have to be
    // paired by the caller.
    void Line(int depth, const std::string& line) {
        text.append(depth, '\t');
        text += line;
        text += '\n';
    }
    // Writes a reference as an id plus table number. The pair has to match the tableId of a
    // section and an id written in it, because ids are computed on both sides and not looked up.
    void Link(int depth, int id, int table, bool parent = true) {
        Line(depth, "<Link parentLink=\"" + std::string(parent ? "T" : "F") + "\" id=\"" + std::to_string(id) +
                        "\" tableId=\"" + std::to_string(table) + "\" LinkAny=\"F\"/>");
    }
};

// Owns a temporary folder with the generated project in it, from construction until the process
// ends normally.
struct TFixture {
    std::string folder;
    // The same file name is spelled out as a narrow string in the constructor and destructor; all
    // three must agree or the load looks for a file that was not written.
    std::wstring name = L"bench-150.qzt";
    // Set by Generate while it writes, so it holds the real count once the constructor is done.
    // The Game element is not counted.
    size_t objects = 0;

    TFixture() {
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters
        // in place.
        char pattern[] = "/tmp/qmbench-upgrade.XXXXXX";
        if (!mkdtemp(pattern)) abort();
        folder = pattern;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anything tries to load the file.
        std::ofstream(folder + "/bench-150.qzt") << Generate();
    }
    ~TFixture() {
        // The file goes first, since rmdir removes only an empty folder.
        unlink((folder + "/bench-150.qzt").c_str());
        rmdir(folder.c_str());
    }

    // Builds the whole project text section by section. Ids in each table run from 0 without gaps,
    // and owners find their children by arithmetic: child id = owner id * children per owner +
    // position. Links may name sections written further down, so a changed formula has to be
    // changed in the child's section too.
    std::string Generate() {
        const int sceneObjects = kScenes * kObjectsPerScene;
        const int actions = sceneObjects * kActionsPerObject;
        const int parts = actions * kPartsPerAction;
        // Each row holds the command, int and alternative int of an action part. There are eight
        // rows, as many as parts per action, so each action gets the full set in the same order.
        static const int kCommands[][3] = {{24, 50, 0}, {30, 5, 0},  {66, 0, 2},  {59, 80, 0},
                                           {123, 1, 0}, {103, 1, 2}, {72, 10, 0}, {45, 3, 0}};
        TProjectWriter w;
        w.Line(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        w.Line(0, "<QuillmoranAdventure projectType=\"0\" revision=\"1\" version=\"150\">");
        w.Line(1, "<Game name=\"Bench\" id=\"1\" order=\"1\" lastModified=\"-1\" GameMovieComposedFiles=\"0\">");
        w.Line(2, "<GameSceneLinks>");
        for (int s = 0; s < kScenes; ++s) w.Link(3, s, 4);
        w.Line(2, "</GameSceneLinks>");
        w.Line(2, "<GameCharacterLinks>");
        w.Link(3, 0, 0);
        w.Line(2, "</GameCharacterLinks>");
        w.Line(2, "<GameFirstCharacter parentLink=\"F\" id=\"0\" tableId=\"0\" LinkAny=\"F\"/>");
        w.Line(2, "<GameLanguages>");
        w.Link(3, 0, 18);
        w.Line(2, "</GameLanguages>");
        w.Line(1, "</Game>");
        w.Line(1, "<Characters newId=\"1\" versionedId=\"-1\" tableId=\"0\">");
        w.Line(2, "<Character name=\"Hero\" id=\"0\" order=\"0\" lastModified=\"-1\"/>");
        w.Line(1, "</Characters>");
        w.Line(1, "<Languages newId=\"1\" versionedId=\"-1\" tableId=\"18\">");
        w.Line(2, "<Language name=\"English\" id=\"0\" order=\"0\" lastModified=\"-1\"/>");
        w.Line(1, "</Languages>");
        // A plain assignment that starts the count: one character, one language and the scenes.
        // The later sections add to it.
        objects = 2 + kScenes;

        // newId is one past the highest id written, here 50 for scenes 0 to 49; the other sections
        // follow the same rule.
        w.Line(1, "<Scenes newId=\"" + std::to_string(kScenes) + "\" versionedId=\"-1\" tableId=\"4\">");
        for (int s = 0; s < kScenes; ++s) {
            w.Line(2, "<Scene name=\"Scene " + std::to_string(s) + "\" id=\"" + std::to_string(s) + "\" order=\"" +
                          std::to_string(s) + "\" lastModified=\"-1\" SceneMusicVolume=\"80\">");
            w.Line(3, "<SceneObjects>");
            // Scene 2 links objects 124 to 185, the 62 ids that follow those of scenes 0 and 1.
            for (int o = 0; o < kObjectsPerScene; ++o) w.Link(4, s * kObjectsPerScene + o, 6);
            w.Line(3, "</SceneObjects>");
            w.Line(2, "</Scene>");
        }
        w.Line(1, "</Scenes>");

        w.Line(1, "<Objects newId=\"" + std::to_string(sceneObjects) + "\" versionedId=\"-1\" tableId=\"6\">");
        for (int o = 0; o < sceneObjects; ++o) {
            const std::string id = std::to_string(o);
            w.Line(2, "<Object name=\"Object " + id + "\" id=\"" + id + "\" order=\"" + id +
                          "\" lastModified=\"-1\" ObjectIsItem=\"F\">");
            // Text and animation ids equal the id of their object, so both tables need exactly one
            // entry per object.
            w.Line(3, "<ObjectName parentLink=\"T\" id=\"" + id + "\" tableId=\"14\" LinkAny=\"F\"/>");
            w.Line(3, "<ObjectPosition x=\"-1\" y=\"-1\"/>");
            w.Line(3, "<ObjectActions>");
            // Object 10 owns actions 30, 31 and 32.
            for (int a = 0; a < kActionsPerObject; ++a) w.Link(4, o * kActionsPerObject + a, 7);
            w.Line(3, "</ObjectActions>");
            w.Line(3, "<ObjectAnimations>");
            w.Link(4, o, 9);
            w.Line(3, "</ObjectAnimations>");
            w.Line(2, "</Object>");
        }
        w.Line(1, "</Objects>");
        objects += sceneObjects;

        w.Line(1, "<Texts newId=\"" + std::to_string(sceneObjects) + "\" versionedId=\"-1\" tableId=\"14\">");
        for (int t = 0; t < sceneObjects; ++t) {
            const std::string id = std::to_string(t);
            w.Line(2, "<Text name=\"Object " + id + "\" id=\"" + id + "\" order=\"0\" lastModified=\"-1\">");
            w.Line(3, "<TextAll>");
            // Text 5 links entries 10 and 11; the TextLanguages loop below undoes this with e / 2
            // for the object and e % 2 for the order.
            w.Link(4, 2 * t, 19);
            w.Link(4, 2 * t + 1, 19);
            w.Line(3, "</TextAll>");
            w.Line(2, "</Text>");
        }
        w.Line(1, "</Texts>");
        w.Line(1,
               "<TextLanguages newId=\"" + std::to_string(2 * sceneObjects) + "\" versionedId=\"-1\" tableId=\"19\">");
        for (int e = 0; e < 2 * sceneObjects; ++e) {
            const std::string id = std::to_string(e);
            w.Line(2, "<TextLanguage name=\"\" id=\"" + id + "\" order=\"" + std::to_string(e % 2) +
                          "\" lastModified=\"-1\" TextLanguageText=\"Words of object " + std::to_string(e / 2) +
                          "\" TextLanguageSound=\"speech\\" + id + ".ogg\">");
            w.Line(3, "<TextLanguageLanguage parentLink=\"F\" id=\"0\" tableId=\"18\" LinkAny=\"F\"/>");
            w.Line(2, "</TextLanguage>");
        }
        w.Line(1, "</TextLanguages>");
        // One text and two language entries per object.
        objects += 3 * sceneObjects;

        w.Line(1, "<Animations newId=\"" + std::to_string(sceneObjects) + "\" versionedId=\"-1\" tableId=\"9\">");
        for (int a = 0; a < sceneObjects; ++a) {
            const std::string id = std::to_string(a);
            w.Line(2, "<Animation name=\"Idle " + id + "\" id=\"" + id +
                          "\" order=\"0\" lastModified=\"-1\" AnimationPause=\"10\" AnimationNumberOfLoops=\"0\">");
            w.Line(3, "<AnimationSprites>");
            w.Line(4, "<sprite path=\"idle\\1.png\" name=\"\" x=\"0\" y=\"0\" pause=\"-1\" type=\"0\"/>");
            w.Line(4, "<sprite path=\"idle\\2.png\" name=\"\" x=\"0\" y=\"0\" pause=\"-1\" type=\"0\"/>");
            w.Line(3, "</AnimationSprites>");
            w.Line(2, "</Animation>");
        }
        w.Line(1, "</Animations>");
        objects += sceneObjects;

        w.Line(1, "<Actions newId=\"" + std::to_string(actions) + "\" versionedId=\"-1\" tableId=\"7\">");
        for (int a = 0; a < actions; ++a) {
            const std::string id = std::to_string(a);
            w.Line(2, "<Action name=\"Action " + id + "\" id=\"" + id + "\" order=\"" +
                          std::to_string(a % kActionsPerObject) + "\" lastModified=\"-1\">");
            w.Line(3, "<ActionActionParts>");
            // Action 100 owns parts 800 to 807; p % kPartsPerAction in the ActionParts loop gives
            // back their order, 0 to 7.
            for (int p = 0; p < kPartsPerAction; ++p) w.Link(4, a * kPartsPerAction + p, 8);
            w.Line(3, "</ActionActionParts>");
            w.Line(2, "</Action>");
        }
        w.Line(1, "</Actions>");
        objects += actions;

        w.Line(1, "<ActionParts newId=\"" + std::to_string(parts) + "\" versionedId=\"-1\" tableId=\"8\">");
        for (int p = 0; p < parts; ++p) {
            // The literal 8 is the number of rows in kCommands and must change with it, or the
            // index leaves the table or skips rows.
            const int* command = kCommands[p % 8];
            w.Line(2, "<ActionPart name=\"\" id=\"" + std::to_string(p) + "\" order=\"" +
                          std::to_string(p % kPartsPerAction) + "\" lastModified=\"-1\" ActionPartCommand=\"" +
                          std::to_string(command[0]) + "\" ActionPartInt=\"" + std::to_string(command[1]) +
                          "\" ActionPartAltInt=\"" + std::to_string(command[2]) + "\" ActionPartAltInt2=\"0\"/>");
        }
        w.Line(1, "</ActionParts>");
        objects += parts;
        w.Line(0, "</QuillmoranAdventure>");
        return w.text;
    }
};

// The project is generated at the first call and reused after that, also when the library runs the
// benchmark function again with another iteration count.
TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

using TClock = std::chrono::steady_clock;

// Converts to a floating-point count, so fractions of a millisecond are kept.
double Milliseconds(TClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One load in one pass as the reader does it, then the upgrade with the play
// checks and the layout for the current version.
void BM_LoadAndUpgradeVersion150(benchmark::State& state) {
    SetLogLevel(0);
    // Fetched before the loop so that generating and writing the file stays out of the measured
    // time.
    TFixture& fixture = Fixture();
    // The fixture's name has no folder in it, so the working directory is moved to where the file
    // lies.
    SetWorkingDirectory(UTF8StringToWide(fixture.folder));
    double parse = 0, upgrade = 0;
    for (auto _ : state) {
        // Creating and deleting the game are kept out of the library's time; each iteration loads
        // into a fresh game.
        state.PauseTiming();
        auto* game = new TQuillmoranGame;
        state.ResumeTiming();
        const auto start = TClock::now();
        int32_t version = 0;
        if (!game->Load(fixture.name, L"", TLoadOptions{.loadMode = 2}, version)) {
            state.SkipWithError("the generated project did not load");
            break;
        }
        // The end of the read is also the start of the upgrade, so the two spans meet without a
        // gap.
        const auto read = TClock::now();
        if (!UpgradeLoadedGame(*game, version, false)) {
            state.SkipWithError("the generated project did not upgrade");
            break;
        }
        // Runs before the last clock reading, so the layout counts as upgrade time.
        LayOutDataSetFor(game, TQuillmoranGame::kCurrentVersion);
        const auto done = TClock::now();
        parse += Milliseconds(read - start);
        upgrade += Milliseconds(done - read);
        state.PauseTiming();
        delete game;
        state.ResumeTiming();
    }
    // The sums cover all iterations; dividing gives milliseconds per load.
    const double runs = static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(fixture.objects);
    state.counters["parse_ms"] = parse / runs;
    state.counters["upgrade_ms"] = upgrade / runs;
    // A ratio of the two sums: 0.5 means the upgrade took half as long as the read. The test
    // avoids dividing by zero.
    state.counters["upgrade_per_parse"] = parse > 0 ? upgrade / parse : 0;
}
BENCHMARK(BM_LoadAndUpgradeVersion150)->Unit(benchmark::kMillisecond);

}  // namespace
