/*
 * Runs the Lua sound commands against a real sound manager and checks the answers against the
 * manager's own items and the log. The fixture moves the whole process into a temporary folder
 * holding two copies of a theme sound, since the scripts name sounds by relative path. It also
 * lends the manager to the control's services, from which it must be taken back before the manager
 * is destroyed. Within a test, Lua globals such as id carry a sound from one script call to the
 * next, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "CommandTestSupport.h"
#include "audio/manager/SoundManager.h"
#include "audio/output/AudioDevice.h"
#include "audio/output/AudioOutput.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kThemeSound = "/usr/share/sounds/freedesktop/stereo/complete.oga";

// The commands over a real sound manager (no output, no thread), with
// "sounds/a.ogg" in the working folder.
class TSoundCommandsTest : public testlua::TCommandsTest {
protected:
    // Skipping happens before the base SetUp and before fFolder is set. GoogleTest still calls
    // TearDown after a skip, which is why TearDown looks at fFolder first.
    void SetUp() override {
        if (!fs::exists(kThemeSound)) GTEST_SKIP() << kThemeSound << " is missing (sound-theme-freedesktop)";
        TCommandsTest::SetUp();
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/qmsoundcmd.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        fFolder = pattern;
        fs::create_directories(fFolder / "sounds");
        fs::copy_file(kThemeSound, fFolder / "sounds" / "a.ogg");
        fs::copy_file(kThemeSound, fFolder / "sounds" / "b.ogg");
        // Remembered before the change, because the working folder belongs to the process and
        // later tests would otherwise start in a deleted one.
        fOldFolder = fs::current_path();
        fs::current_path(fFolder);
        // Setting a volume opens the output.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ResetAudioObjectsForTest();
        sound = std::make_unique<TSoundFFMPEG>(false);
        sound->StopAudioThread();
        // The services get a plain pointer; ownership stays with the fixture's unique_ptr.
        control->Services().sound = sound.get();
    }
    void TearDown() override {
        // An empty folder means SetUp stopped before the base SetUp ran, so there is nothing to
        // undo, the base class included.
        if (fFolder.empty()) return;
        // Cleared before the reset below, so that the services never hold a pointer to a destroyed
        // manager.
        control->Services().sound = nullptr;
        sound.reset();
        CloseAudioDevice();
        ResetAudioObjectsForTest();
        // The process leaves the folder before it is removed.
        fs::current_path(fOldFolder);
        fs::remove_all(fFolder);
        TCommandsTest::TearDown();
    }

    std::unique_ptr<TSoundFFMPEG> sound;
    fs::path fFolder, fOldFolder;
};

TEST_F(TSoundCommandsTest, StartQueryAndChangeSounds) {
    Run("id = startSound('qulpath:sounds/a.ogg', {flags=1, volume=80})");
    const int32_t id = std::stoi(Eval("id"));
    ASSERT_GT(id, 0);
    // The cast is unchecked: it relies on the manager creating items of this type. It gives access
    // to volumeDb, which the tests compare with what the script reads.
    auto* item = static_cast<TFFMPEGSoundItem*>(sound->FindItemById(id));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, L"sounds\\a.ogg");
    EXPECT_EQ(item->volumeDb, -1.0f) << "80 percent are -1 dB";
    // The volume is kept in whole decibels, so reading it back is lossy: 80 percent is 20 *
    // log10(0.8) = -1.94 dB, cut to -1, and 10^(-1/20) = 0.891 reads as 89.
    EXPECT_EQ(Eval("getSoundProperty(id, 'volume')"), "89");
    EXPECT_EQ(Eval("getSoundProperty(id, 'balance')"), "0");
    EXPECT_EQ(Eval("getSoundProperty(id, 'loop')"), "false");
    EXPECT_EQ(Eval("getSoundProperty(id, 'playing')"), "true");
    EXPECT_EQ(Eval("getSoundProperty(id, 'paused')"), "false");
    // The decoder is ahead by the two blocks queued at the start.
    EXPECT_LT(std::stoi(Eval("getSoundProperty(id, 'offset')")), 200);
    EXPECT_EQ(Eval("getSoundProperty(id, 'duration')"), "1088");
    // For an id without a sound the query raises no error but returns a fallback that depends on
    // the property: -1 for loop and volume, 0 for balance, false for playing.
    EXPECT_EQ(Eval("getSoundProperty(-1, 'loop')"), "-1");
    EXPECT_EQ(Eval("getSoundProperty(12345, 'volume')"), "-1");
    EXPECT_EQ(Eval("getSoundProperty(12345, 'balance')"), "0");
    EXPECT_EQ(Eval("getSoundProperty(12345, 'playing')"), "false");

    // The name in other letters or separators still finds it.
    EXPECT_EQ(Eval("getSoundId('qulpath:Sounds/A.OGG')"), std::to_string(id));
    // Four backslashes here are two in the Lua source and one in the string that the command
    // receives.
    EXPECT_EQ(Eval("getSoundId('sounds\\\\a.ogg')"), std::to_string(id));
    EXPECT_EQ(Eval("getSoundId('sounds/none.ogg')"), "-1");

    // Percent to whole decibels, truncated toward zero.
    for (const auto& [percent, db] : std::vector<std::pair<int, float>>{
             {90, 0.0f}, {70, -3.0f}, {50, -6.0f}, {10, -20.0f}, {1, -40.0f}, {0, -100.0f}}) {
        // By 20 * log10(percent / 100), 90 gives -0.92, cut to 0, and 70 gives -3.10, cut to -3.
        // For 0 the logarithm has no finite value, and -100 stands in as the floor.
        Run("setSoundProperty(id, {flags=1, volume=" + std::to_string(percent) + "})");
        EXPECT_EQ(item->volumeDb, db) << percent;
    }
    // Absent flags: full volume, centred, looping kept.
    Run("setSoundProperty(id, {flags=1, volume=50, loop=true})");
    EXPECT_EQ(Eval("setSoundProperty(id, {flags=1, balance=40})"), "true");
    EXPECT_EQ(Eval("getSoundProperty(id, 'volume')"), "100");
    EXPECT_EQ(Eval("getSoundProperty(id, 'balance')"), "40");
    EXPECT_EQ(Eval("getSoundProperty(id, 'loop')"), "true");
    EXPECT_EQ(Eval("setSoundProperty(12345, {flags=1, volume=50})"), "false");

    // The result tells whether a sound was found, not the new state: pausing and resuming both
    // answer true.
    EXPECT_EQ(Eval("toggleSoundPause(id)"), "true");
    EXPECT_EQ(Eval("getSoundProperty(id, 'paused')"), "true");
    EXPECT_EQ(Eval("getSoundId('sounds/a.ogg')"), "-1") << "a paused sound is not active";
    EXPECT_EQ(Eval("toggleSoundPause(id)"), "true");
    EXPECT_EQ(Eval("getSoundProperty(id, 'playing')"), "true");
    EXPECT_EQ(Eval("stopSound(-1)"), "false");
    EXPECT_EQ(Eval("toggleSoundPause(-1)"), "false");
    EXPECT_EQ(Eval("stopSound(id)"), "true");
    // A stopped sound can no longer be stopped, so the second call answers false.
    EXPECT_EQ(Eval("stopSound(id)"), "false");

    // Volume 0 still starts the sound, at the floor.
    Run("quiet = startSound('qulpath:sounds/b.ogg', {flags=1, volume=0, balance=-10, loop=true})");
    auto* quiet = static_cast<TFFMPEGSoundItem*>(sound->FindItemById(std::stoi(Eval("quiet"))));
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->volumeDb, -100.0f);
    EXPECT_EQ(Eval("getSoundProperty(quiet, 'balance')"), "-10");
    EXPECT_EQ(Eval("getSoundProperty(quiet, 'loop')"), "true");
}

TEST_F(TSoundCommandsTest, BadInputWarnsAndFails) {
    const size_t before = sound->GetSoundItems().size();
    EXPECT_EQ(Eval("startSound('qulpath:sounds/missing.ogg')"), "-1");
    EXPECT_TRUE(fLog.Contains("Failed to open soundfile 'sounds\\missing.ogg'."));
    EXPECT_EQ(sound->GetSoundItems().size(), before) << "no item is left";

    Run("id = startSound('sounds/a.ogg')");
    // Property names are case-sensitive, unlike the file names above. The id is valid here, so the
    // name alone causes the error.
    const std::string property = ErrorOf("getSoundProperty(id, 'Volume')");
    EXPECT_NE(property.find("Failed to execute command getSoundProperty"), std::string::npos) << property;
    EXPECT_TRUE(fLog.Contains("Unsupported property 'Volume'."));

    // The volume 10 in the last call is within range, so it is the type 5 that gets refused.
    for (const char* call : {"getVolume(5)", "getVolume(-1)", "setVolume(5, 10)"}) {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("Failed to execute command"), std::string::npos) << call;
    }
    EXPECT_TRUE(fLog.Contains("Invalid sound type 5."));
    EXPECT_TRUE(fLog.Contains("Invalid sound type -1."));
    // A value other than the default 100 is set first; otherwise a refused call that reset the
    // level could not be told from one that left it alone.
    Run("setVolume(eMusicVolume, 40)");
    for (const char* call : {"setVolume(eMusicVolume, 101)", "setVolume(eMusicVolume, -5)"}) {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("Failed to execute command setVolume"), std::string::npos) << call;
    }
    EXPECT_TRUE(fLog.Contains("Invalid volume 101. Volume must be between 0 and 100."));
    EXPECT_TRUE(fLog.Contains("Invalid volume -5. Volume must be between 0 and 100."));
    EXPECT_EQ(Eval("getVolume(eMusicVolume)"), "40") << "a refused volume changes nothing";
}

TEST_F(TSoundCommandsTest, VolumesOneLevelAtATime) {
    sound->SetDisabled(true);  // keeps the output closed
    Run("setVolume(eSoundVolume, 0)");
    EXPECT_EQ(Eval("getVolume(eSoundVolume)"), "0");
    // Lowering one level leaves the others at 100, the global one included.
    for (const char* other : {"eMusicVolume", "eSpeechVolume", "eMovieVolume", "eGlobalVolume"})
        EXPECT_EQ(Eval(std::string("getVolume(") + other + ")"), "100") << other;
    Run("setVolume(eGlobalVolume, 50)");
    EXPECT_EQ(sound->GetGlobalVolume(), 50);
    // Counting the results with select tells no value at all from a returned nil, which would
    // count as 1.
    EXPECT_EQ(Eval("select('#', setVolume(eGlobalVolume, 50))"), "0") << "setVolume returns nothing";
    // Sound switched off: startSound answers -1.
    EXPECT_EQ(Eval("startSound('sounds/a.ogg')"), "-1");
}

}  // namespace
