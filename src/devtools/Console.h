#pragma once
// The developer console: a one-line command prompt over the game with a
// paged list of answer lines. It takes the keyboard while it is shown.
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "data/game/QuillmoranGame.h"

struct lua_State;

// What the console reaches of the running game. An empty function means the
// service is not there; commands needing it then do nothing.
struct TConsoleContext {
    std::function<TQuillmoranGame*()> game;
    std::function<lua_State*()> lua;
    // The data object of the character the player controls.
    std::function<TQulObjRef()> activeCharacter;
    std::function<void(int32_t slot)> loadBookmark;
    std::function<void(int32_t slot)> saveBookmark;
    std::function<void(int32_t slot)> loadSavegame;
    std::function<int32_t()> fontCount;
    // True while the game runs from composed container archives (a packaged
    // game): the statistics key is off then.
    std::function<bool()> containersEnabled;

    // The scene runtime and the game control. Characters, scenes and objects
    // are data objects.
    std::function<TQulObjRef()> currentScene;
    std::function<void(const TQulObjRef& character)> setActiveCharacter;
    // The scene changes to the object's scene with the active character at it.
    std::function<void(const TQulObjRef& object)> changeSceneToObject;
    // Places the character at the object, in the current scene's runtime.
    std::function<void(const TQulObjRef& character, const TQulObjRef& object)> beamCharacter;
    std::function<void(const TQulObjRef& scene)> requestSceneChange;
    // The scene the character's runtime is in (of the active character when
    // it has none).
    std::function<TQulObjRef(const TQulObjRef& character)> characterScene;
    std::function<void(const TQulObjRef& animation)> startAnimation;
    // The data actions of the running actions, in start order.
    std::function<void(TObjectList& actions)> runningActions;
    std::function<void(const TQulObjRef& action)> stopAction;
    std::function<void(std::vector<std::wstring>& lines)> dumpActions;
    std::function<void(std::vector<std::wstring>& lines)> dumpSounds;
    // The renderer's reports (sprite cache, atlas statistics).
    std::function<void(std::vector<std::wstring>& lines)> dumpSpriteCache;
    std::function<void(std::vector<std::wstring>& lines)> dumpTextures;
    std::function<std::wstring()> logPath;
    // The console font of that index: its line height (0: none), and answer
    // lines wrapped to a width in pixels.
    std::function<int32_t(int32_t fontIndex)> lineHeight;
    std::function<void(std::vector<std::wstring>& lines, int32_t fontIndex, int32_t width)> wrapLines;
};

// Where the console draws: the renderer and the font manager in the player,
// a recorder in tests. Colours are 0x00BBGGRR.
class IConsolePainter {
public:
    virtual ~IConsolePainter() = default;
    virtual int32_t WindowWidth() = 0;
    virtual int32_t WindowHeight() = 0;
    // Selects the font of that index; its line height, 0 when there is none.
    virtual int32_t SelectFont(int32_t index) = 0;
    virtual int32_t TextWidth(const std::wstring& text) = 0;
    virtual void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float alpha) = 0;
    virtual void DrawText(const std::wstring& text, int32_t x, int32_t y, float alpha) = 0;
    virtual void DrawRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float alpha) = 0;
    virtual int32_t AtlasPageCount() { return 0; }
    // One atlas page at 1/zoom of its size over the background, with its
    // fill line; false when the page has no texture.
    virtual bool DrawAtlasPage(int32_t /*index*/, int32_t /*x*/, int32_t /*y*/, uint32_t /*background*/,
                               float /*alpha*/, float /*zoom*/, std::wstring& /*fillLine*/) {
        return false;
    }
    // The running animation at the position drawn over the background; its
    // description lines are appended.
    virtual void DrawAnimationPreview(size_t /*position*/, int32_t /*x*/, int32_t /*y*/, uint32_t /*background*/,
                                      float /*alpha*/, std::vector<std::wstring>& /*lines*/) {}
    // Runs once per frame, shown or not: the frame-time sample and, while
    // switched on, the performance overlay.
    virtual void DrawStatistics(bool /*shown*/) {}
};

// "Total size of all active animations in graphics memory: " with the size
// in bytes, KB or MB.
std::wstring FormatAnimationMemory(int64_t bytes);

// Colour names of the console, in its 0x00BBGGRR form.
bool ParseColorName(const std::wstring& name, uint32_t& colour);

class TConsole {
public:
    static constexpr size_t kHistoryLimit = 25;
    // The game control's event kinds.
    enum : int32_t { kKeyDown = 1, kKeyUp = 2, kTextInput = 3 };

    explicit TConsole(TConsoleContext context = {});

    bool HandleKeyEvent(int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers);
    // Every frame; draws only while shown.
    void Draw(IConsolePainter& painter);
    void SetVisible(bool visible);
    void SetStatisticsVisible(bool shown) { fStatisticsShown = shown; }
    void ResetInput();

    void ParseCommandLine();
    void Execute();
    void PrintHelp();
    void PrintLogFile();
    void ClearLogFile();
    void SetTrace();
    void ClearTrace();
    // Margins from the game's resolution, then Relayout.
    void ApplyScreenSize();
    // The row limit of the completion list from the console font.
    void Relayout();

    // Completion.
    void FillCompletions(int32_t kind);
    void BuildCompletionGrammar();
    void FilterCompletions(const std::wstring& word);
    void LocateWord(int32_t& finished, int32_t& start, int32_t& end, std::wstring& word, bool& inside) const;
    // The run of candidates the list shows.
    std::vector<std::wstring> GetShownCompletions() const;
    size_t GetSelectedRow() const { return fSelectedRow; }
    size_t GetShownCount() const { return fShownCount; }
    size_t GetRowLimit() const { return fRowLimit; }
    int32_t GetLeftMargin() const { return fLeftMargin; }
    int32_t GetViewIndex() const { return fViewIndex; }

    bool IsVisible() const { return fVisible; }
    bool IsStatisticsVisible() const { return fStatisticsShown; }
    const std::wstring& GetInputLine() const { return fInput; }
    int32_t GetCursor() const { return fCursor; }
    const std::vector<std::wstring>& GetOutput() const { return fOutput; }
    const std::list<std::wstring>& GetHistory() const { return fHistory; }
    float GetTextAlpha() const { return fTextAlpha; }
    float GetBackgroundAlpha() const { return fBackgroundAlpha; }
    float GetCommandBackgroundAlpha() const { return fCommandBackgroundAlpha; }
    uint32_t GetBackgroundColour() const { return fBackgroundColour; }
    uint32_t GetCommandBackgroundColour() const { return fCommandBackgroundColour; }
    bool GetTextWrap() const { return fTextWrap; }
    int32_t GetFontIndex() const { return fFontIndex; }
    int32_t GetViewMode() const { return fViewMode; }
    int32_t GetPage() const { return fPage; }
    int32_t GetScroll() const { return fScroll; }
    const std::wstring& GetArgument(int i) const { return fArguments[i]; }

private:
    void RunCommand();
    void Answer(const std::wstring& line) { fOutput.push_back(line); }
    std::wstring TakeWord();
    void ParseArgument(std::wstring& slot);
    void ExecuteSet();
    void ExecuteItem(bool add);
    void ExecutePrint();
    void ExecuteScript();
    void ExecuteSlot(bool load);
    void ExecuteChange();
    void ExecuteShow();
    void ExecuteRemove();
    void ExecuteCharacterTo();
    void CompletionStep(bool textChanged, bool blankTyped, bool wordStarted, bool accept);
    void AcceptCompletion();
    void CloseCompletions();
    void DrawCompletions(IConsolePainter& painter, int32_t h);
    TQuillmoranGame* Game() const { return fContext.game ? fContext.game() : nullptr; }
    bool ReadPercent(int32_t low, int32_t high, float& out);
    bool ReadColour(uint32_t& out);

    TConsoleContext fContext;
    std::list<std::wstring> fHistory;
    std::list<std::wstring>::iterator fHistoryCursor;
    int32_t fPage = 0;
    std::vector<std::wstring> fOutput;
    bool fVisible = false;
    bool fStatisticsShown = false;
    int32_t fPanX = 0, fPanY = 0;
    float fZoom = 2.5f;
    std::wstring fInput;
    std::wstring fArguments[3];
    std::wstring fValue;
    bool fTooManyArguments = false;
    int32_t fCursor = 0;
    int32_t fScroll = 0;
    bool fTextWrap = true;
    int32_t fFontIndex = 0;
    float fTextAlpha = 1.0f;
    float fBackgroundAlpha = 0.6f;
    float fCommandBackgroundAlpha = 0.7f;
    uint32_t fBackgroundColour = 0xFF0000;
    uint32_t fCommandBackgroundColour = 0xA00000;
    int32_t fCommand = 0, fKind = 0, fValueCode = 0, fTraceKind = 0;
    int32_t fViewMode = 0;
    int32_t fViewIndex = 0;
    // Atlas pages at the last draw (the texture view pages through them).
    int32_t fAtlasPages = 0;
    size_t fSelectedRow = 0;
    size_t fShownCount = 0;
    size_t fRowLimit = 1;
    // Completion state.
    std::vector<int32_t> fGrammar;
    int32_t fCompletionWord = 0;
    int32_t fSceneSlot = -1;
    std::vector<std::wstring> fCandidates;
    size_t fFirstShown = 0;
    int32_t fListX = 0;
    bool fListAnchorPending = true;
    uint32_t fListBorderColour = 0xA0A0A0;
    uint32_t fListItemColour = 0x000000;
    uint32_t fSelectedRowColour = 0x0000D0;
    float fListItemAlpha = 0.7f;
    float fSelectedRowAlpha = 0.9f;
    int64_t fCaretStart = 0;
    bool fCaretShown = true;
    int32_t fLeftMargin = 10, fTopMargin = 10;
};

// Gives the player a console: made with the game control's services, it
// takes the key and text events first while shown.
void InstallDeveloperConsole();
