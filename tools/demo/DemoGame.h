#pragma once
// The demo game that comes with the player (games/demo/): one scene with a
// walkable lawn, one character with standing and walk animations, a start
// action that counts the visit (the garden's value "Visits") and greets the
// player, a loading screen, a butterfly that the game's Orvek code lets out
// and moves, and its texts in English and German. Its files
// are generated from this code; games/demo/ holds the generated files and a
// test keeps them equal to a fresh generation.
#include <string>
#include <vector>

class TQuillmoranGame;

// One file of the demo: its path relative to the game's folder ('/'
// separated) and its bytes.
struct TDemoFile {
    std::string path;
    std::string bytes;
};

// The demo's name in the program (the embedded game) and its project file.
inline constexpr const char* kDemoProjectFile = "game.qzt";

// Fills a new game data set with the demo.
void FillDemoGame(TQuillmoranGame& game);

// The demo's pictures (paths under "pictures/").
std::vector<TDemoFile> DemoPictures();

// Every file of the demo: the project in XML form first, then the pictures.
// False (logged) when the project cannot be written.
bool BuildDemoGame(std::vector<TDemoFile>& files);

// Writes the files under the folder (a native path), creating folders as
// needed. False, with the reason on stderr, when one cannot be written.
bool WriteDemoFiles(const std::vector<TDemoFile>& files, const std::string& folder);

// The forms a game file takes, for tests that play the demo in each.
enum class EDemoForm { kXml, kBinary, kContainer };

// Writes the demo into the folder as a player finds it there: "game.qzt" or
// "game.qzb" with the pictures beside it, or "game.qul", a container (QUL5)
// holding "game.qzt" and the pictures, opened with the password. Answers the
// game file's native path, empty when it cannot be written.
std::string WriteDemoGameAs(EDemoForm form, const std::string& folder, const std::wstring& password);
