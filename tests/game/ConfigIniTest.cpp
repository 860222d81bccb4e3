// config.ini: reading with its comments and bad lines, the program and user
// files in order, and the write-back of the volumes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/FileTestSupport.h"
#include "game/control/ConfigIni.h"
#include "game/control/PlayerSettings.h"

namespace {

TConfigValues ParseText(const std::string& text) {
    TConfigValues values;
    ParseConfigText(text, L"config.ini", values);
    return values;
}

// One value for each volume, in index order: music, sound, speech, movie, global. All five differ,
// so a value written under the wrong key shows up.
const std::array<int32_t, kVolumeCount> kVolumes = {10, 20, 30, 40, 50};

}  // namespace

TEST(ConfigIni, ReadsKeysValuesAndComments) {
    // The text mixes both kinds of line end and starts with a byte order mark. Key case and the
    // spaces around key and value must not matter: "  musicvolume   =  70  " has to give 70.
    const TConfigValues v = ParseText("\xEF\xBB\xBF' a comment\r\n"
                                      "# another = comment\r\n"
                                      "\r\n"
                                      "  musicvolume   =  70  \r\n"
                                      "SoundVolume=0\n"
                                      "SpeechVolume = 100\n"
                                      "Language = de\n"
                                      "File = \"my game.qzb\"\n"
                                      "Fullscreen = false\n"
                                      "Resizeable = 1\n"
                                      "Intro = no\n"
                                      "Resolution = 1280x720\n"
                                      "UseTextureCompression = true\n"
                                      "Brightness = 1.25\n"
                                      "LogLevel = warning\n"
                                      "LockCursor = on\n"
                                      "Device = DX9\n"
                                      "Password = a=b\n");
    EXPECT_EQ(v.volumes[kMusicVolume], 70);
    EXPECT_EQ(v.volumes[kSoundVolume], 0);
    EXPECT_EQ(v.volumes[kSpeechVolume], 100);
    // A volume the text does not name stays unset, which is different from the 0 read for
    // SoundVolume.
    EXPECT_FALSE(v.volumes[kMovieVolume].has_value());
    EXPECT_EQ(v.language, L"de");
    EXPECT_EQ(v.file, L"my game.qzb");
    // The field is optional, so comparing it with false also fails when nothing was read.
    // EXPECT_FALSE on the field itself would only ask whether a value is there.
    EXPECT_EQ(v.fullscreen, false);
    EXPECT_EQ(v.resizeable, true);
    EXPECT_EQ(v.intro, false);
    EXPECT_EQ(v.resolution, L"1280x720");
    EXPECT_EQ(v.textureCompression, true);
    EXPECT_DOUBLE_EQ(v.brightness.value_or(0), 1.25);
    // The level is written as a word and kept as a number: "warning" becomes 1.
    EXPECT_EQ(v.logLevel, 1);
    EXPECT_EQ(v.lockCursor, true);
    EXPECT_EQ(v.device, EGraphicsDevice::kDX9);
    // Only the first '=' separates.
    EXPECT_EQ(v.password, L"a=b");
}

TEST(ConfigIni, BadLinesAndValuesAreSkippedWithAWarning) {
    LogCapture log;
    // The log level is set through a free function and outlives the test, so the last line puts it
    // to 3.
    SetLogLevel(2);
    const TConfigValues v = ParseText("MusicVolume = 50\n"
                                      "MusicVolume = 101\n"
                                      "SoundVolume = -1\n"
                                      "SpeechVolume = loud\n"
                                      "[Section]\n"
                                      "= 3\n"
                                      "Fullscreen = maybe\n"
                                      "Resolution = 800\n"
                                      "Device = vulkan\n"
                                      "Colour = blue\n"
                                      "Password =\n"
                                      "GlobalVolume = 90");
    // The 101 on the second line is out of range and is dropped without clearing the 50 accepted
    // before it.
    EXPECT_EQ(v.volumes[kMusicVolume], 50);
    EXPECT_FALSE(v.volumes[kSoundVolume].has_value());
    EXPECT_FALSE(v.volumes[kSpeechVolume].has_value());
    EXPECT_FALSE(v.fullscreen.has_value());
    // A resolution needs width and height, so 800 alone is refused.
    EXPECT_FALSE(v.resolution.has_value());
    EXPECT_FALSE(v.device.has_value());
    // An empty container password is a value like any other.
    EXPECT_EQ(v.password, L"");
    // The rest of the file still counts, the last line without its line end too.
    EXPECT_EQ(v.volumes[kGlobalVolume], 90);
    const std::string text = log.Text();
    EXPECT_TRUE(log.Contains("config.ini line 2: bad value 'MusicVolume = 101' skipped")) << text;
    EXPECT_TRUE(log.Contains("config.ini line 5: section header skipped")) << text;
    EXPECT_TRUE(log.Contains("config.ini line 6: malformed line skipped")) << text;
    EXPECT_TRUE(log.Contains("line 10: unknown key 'Colour'")) << text;
    SetLogLevel(3);
}

TEST(ConfigIni, SecretValuesNeverReachTheLog) {
    LogCapture log;
    SetLogLevel(3);
    ParseText("SavegamePassword =\nMovieKey=\nPassword = Hunter2Q\nDevice = Hunter3Q\nSavegamePassword Hunter4Q\n"
              "SavegamePassword:Hunter5Q\nSavegamePassword\xC2\xA0Hunter6Q\nMovieKey:Hunter7Q = x\n"
              "SavegamePassword\xC2\xA0Hunter8Q = y\nEosEncryptionKey = Hunter9Q\n");
    // A line that is not a key and a value is reported by its number only,
    // whatever separator it was written with.
    for (int line = 5; line <= 9; ++line)
        EXPECT_TRUE(log.Contains("config.ini line " + std::to_string(line) + ": malformed line skipped"))
            << line << log.Text();
    // Hunter3Q is left out of the list because it is the value of Device, which is not a secret
    // key.
    for (const char* secret : {"Hunter2Q", "Hunter4Q", "Hunter5Q", "Hunter6Q", "Hunter7Q", "Hunter8Q", "Hunter9Q"})
        EXPECT_FALSE(log.Contains(secret)) << secret << log.Text();
    EXPECT_TRUE(log.Contains("line 1: empty value of 'SavegamePassword'")) << log.Text();
    // A secret that is there but not of its form is named as such.
    EXPECT_TRUE(log.Contains("line 10: bad value of 'EosEncryptionKey' skipped")) << log.Text();
}

TEST(ConfigIni, OutOfRangeValuesFallBackToTheDefaultWithAWarning) {
    LogCapture log;
    SetLogLevel(2);
    // The values lie just past a limit where one is known: 15 is one below the smallest script
    // memory, 16385 one above the largest width. Resolution appears twice and both are refused, so
    // neither leaves a value behind.
    const TConfigValues v = ParseText("Resolution = 99999999x99999999\nMaxPictureMegapixels = 0\n"
                                      "ScriptMemoryMB = 15\nResolution = 16385x100\nQuitWatchdogSeconds = -1\n");
    EXPECT_FALSE(v.resolution.has_value());
    EXPECT_FALSE(v.maxPictureMegapixels.has_value());
    EXPECT_FALSE(v.scriptMemoryMB.has_value());
    EXPECT_FALSE(v.quitWatchdogSeconds.has_value());
    EXPECT_TRUE(log.Contains("line 1: bad value 'Resolution = 99999999x99999999' skipped")) << log.Text();
    EXPECT_TRUE(log.Contains("line 4: bad value 'Resolution = 16385x100' skipped")) << log.Text();
    // Unset fields are replaced by defaults here and not in the parser, so the parsed values can
    // still tell "not given" from "given".
    const TPlayerSettings s = MakePlayerSettings(v, TPlayerOptions{});
    EXPECT_EQ(s.width, 0);  // the game's own resolution
    EXPECT_EQ(s.maxPictureMegapixels, 64);
    EXPECT_EQ(s.scriptMemoryMB, 1024);
    EXPECT_EQ(s.quitWatchdogSeconds, 3.0);
    // The counterpart with values that must be accepted, among them the limits themselves: 16384
    // for the width and 16 for the script memory.
    const TPlayerSettings set =
        MakePlayerSettings(ParseText("Resolution = 16384x16384\nMaxPictureMegapixels = 4096\nScriptMemoryMB = 16\n"
                                     "QuitWatchdogSeconds = 0.5\n"),
                           TPlayerOptions{});
    EXPECT_EQ(set.quitWatchdogSeconds, 0.5);
    EXPECT_EQ(set.width, 16384);
    EXPECT_EQ(set.maxPictureMegapixels, 4096);
    EXPECT_EQ(set.scriptMemoryMB, 16);
    SetLogLevel(3);
}

TEST(ConfigIni, TheUserFileOverridesTheProgramFile) {
    ScopedTempDir dir;
    WriteBytes(dir.OS("program.ini"), "MusicVolume = 10\nSoundVolume = 20\nLanguage = en\n");
    WriteBytes(dir.OS("user.ini"), "SoundVolume = 25\nIntro = 0\n");
    // The same object goes through all the reads, so the order of the calls decides which file
    // wins. SoundVolume goes from 20 to 25, while MusicVolume stays 10 because the user file does
    // not name it.
    TConfigValues v;
    EXPECT_TRUE(ReadConfigIni(dir.Engine("program.ini"), v));
    EXPECT_TRUE(ReadConfigIni(dir.Engine("user.ini"), v));
    // A missing file answers false and leaves the values read so far as they were, which the
    // checks below confirm.
    EXPECT_FALSE(ReadConfigIni(dir.Engine("missing.ini"), v));
    EXPECT_EQ(v.volumes[kMusicVolume], 10);
    EXPECT_EQ(v.volumes[kSoundVolume], 25);
    EXPECT_EQ(v.language, L"en");
    EXPECT_EQ(v.intro, false);
}

TEST(ConfigIni, WriteBackKeepsOtherLinesAndTheirLineEnds) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // In the second case soundvolume=99 is rewritten in place with the standard spelling, ahead of
    // MusicVolume as in the file. The last line gains the line end it lacked, and the three
    // missing volumes follow in index order with the file's own \r\n. An empty file gets \n. In
    // the third case the commented MusicVolume does not count as an entry.
    const std::vector<Case> cases = {
        {"empty file", "",
         "MusicVolume = 10\nSoundVolume = 20\nSpeechVolume = 30\nMovieVolume = 40\nGlobalVolume = 50\n"},
        {"lines replaced in place, others kept, missing appended",
         "' settings\r\nsoundvolume=99\r\nLanguage = de\r\nMusicVolume = 1",
         "' settings\r\nSoundVolume = 20\r\nLanguage = de\r\nMusicVolume = 10\r\nSpeechVolume = 30\r\n"
         "MovieVolume = 40\r\nGlobalVolume = 50\r\n"},
        {"commented volumes and bad lines stay",
         "# MusicVolume = 3\nnot a line\nMusicVolume = 3\nSpeechVolume = 3\nMovieVolume = 3\nGlobalVolume = 3\n"
         "SoundVolume = 3\n",
         "# MusicVolume = 3\nnot a line\nMusicVolume = 10\nSpeechVolume = 30\nMovieVolume = 40\n"
         "GlobalVolume = 50\nSoundVolume = 20\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergeConfigVolumes(c.before, kVolumes), c.after);
    }
}

TEST(ConfigIni, WriteBackIsAtomic) {
    ScopedTempDir dir;
    const std::string path = dir.OS("config.ini");
    WriteBytes(path, "Language = de\n");
    ASSERT_TRUE(WriteConfigVolumes(dir.Engine("config.ini"), kVolumes));
    EXPECT_EQ(ReadBytes(path),
              "Language = de\nMusicVolume = 10\nSoundVolume = 20\nSpeechVolume = 30\nMovieVolume = 40\n"
              "GlobalVolume = 50\n");
    // After a successful write the temporary file must no longer lie beside the settings.
    EXPECT_FALSE(OSExists(path + ".tmp"));

    // The temporary file cannot be made (a folder is in its way): the write
    // fails and the file stays as it was.
    const std::string before = ReadBytes(path);
    mkdir((path + ".tmp").c_str(), 0755);
    // A file inside keeps the folder from being empty, so it cannot simply be removed or replaced
    // to make room.
    WriteBytes(path + ".tmp/keep", "x");
    {
        LogCapture log;
        // These volumes differ from the ones already in the file. With kVolumes again, a write
        // that went through would leave the same bytes and pass unnoticed.
        EXPECT_FALSE(WriteConfigVolumes(dir.Engine("config.ini"), {1, 1, 1, 1, 1}));
        EXPECT_TRUE(log.Contains("config.ini"));
    }
    EXPECT_EQ(ReadBytes(path), before);

    // A config.ini that exists but cannot be read (this one is far too big to
    // be settings) is not replaced by one that would lose its lines.
    const std::string big = dir.OS("big.ini");
    WriteBytes(big, "Language = fr\n");
    // truncate lengthens the file here, to 8 MiB, and keeps its first 14 bytes, the Language line
    // compared at the end.
    ASSERT_EQ(truncate(big.c_str(), 8 << 20), 0);
    LogCapture log;
    EXPECT_FALSE(WriteConfigVolumes(dir.Engine("big.ini"), kVolumes));
    EXPECT_TRUE(log.Contains("cannot be read"));
    EXPECT_EQ(ReadBytes(big).substr(0, 14), "Language = fr\n");
}

TEST(ConfigIni, EosEncryptionKeyIsASecretOfSixtyFourHexDigits) {
    LogCapture log;
    SetLogLevel(3);
    const std::string key(64, 'C');
    TConfigValues v = ParseText("EosEncryptionKey = " + key + "\n");
    ASSERT_TRUE(v.eosEncryptionKey.has_value());
    // The key is kept as the text that was written, with its capital letters, and not turned into
    // bytes.
    EXPECT_EQ(*v.eosEncryptionKey, std::wstring(64, L'C'));
    // Too short, or not hexadecimal: refused, and the value is not logged.
    v = ParseText("EosEncryptionKey = 0123abcd\nEosEncryptionKey = " + std::string(63, '0') + "Z\n");
    // The first key has only 8 digits; the second has the right length of 64 but ends in Z.
    // Assigning the fresh result to v also drops the good key from before.
    EXPECT_FALSE(v.eosEncryptionKey.has_value());
    EXPECT_FALSE(log.Contains("0123abcd")) << log.Text();
    EXPECT_FALSE(log.Contains(key)) << log.Text();
    // With no key configured, the settings take the built-in default.
    EXPECT_EQ(MakePlayerSettings(TConfigValues(), TPlayerOptions()).eosEncryptionKey, kDefaultEosEncryptionKey);
}
