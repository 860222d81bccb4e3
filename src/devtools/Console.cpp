/*
 * Runs a command console over the game: key events edit one line, the line is split into codes and
 * arguments, and the command acts on game data, running animations or hooks. HandleKeyEvent leads
 * to RunCommand, which calls ParseCommandLine and then Execute; the parser leaves its results in
 * fCommand, fKind, fArguments, fValue, fValueCode and fTraceKind, where the Execute methods read
 * them. Answers collect in fOutput, and Draw pages them unless a texture or animation view takes
 * their place. Hooks in fContext may be unset, so each is tested before it is called.
 */
#include "devtools/Console.h"

#include <SDL_keycode.h>
#include <SDL_timer.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <lua.hpp>

#include "base/Format.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Thread.h"
#include "base/TraceFlags.h"
#include "base/Utf8.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "devtools/ConsoleCodes.h"
#include "game/scene/Animation.h"
#include "game/scene/RunningAnimations.h"

using namespace console_codes;

namespace {

// Display text for PrintHelp, one output line per entry in this order. Nothing is parsed from it:
// the accepted words stand in ParseCommandLine and KindCode, so a new command has to be entered
// there as well as here.
const wchar_t* const kHelpLines[] = {
    L"ADD ITEM item",
    L"",
    L"CHANGE CHARACTER character",
    L"CHANGE SCENE scene [object]",
    L"",
    L"CLEAR LOG",
    L"CLEAR TRACE [ANIMATION|ACTION]",
    L"",
    L"EXEC <Scripting-Command>",
    L"",
    L"PRINT ACTIONS",
    L"PRINT ANIMATIONS",
    L"PRINT CACHE",
    L"PRINT CHARACTERS",
    L"PRINT CONDITIONS",
    L"PRINT LOG",
    L"PRINT PRELOADEDANIMATIONS",
    L"PRINT SCENES",
    L"PRINT SOUNDS",
    L"PRINT TEXTURES",
    L"PRINT VALUES",
    L"",
    L"REMOVE ITEM item",
    L"REMOVE ACTION [action|actionId]",
    L"REMOVE ANIMATION [animation|animationId]",
    L"",
    L"SET CONDITION condition [TRUE|FALSE]",
    L"SET VALUE value number",
    L"SET CURRENTCHARACTER character",
    L"SET CHARACTERTOOBJECT character object",
    L"SET CHARACTERTOSCENE character scene",
    L"SET CHARACTERTOSCENEOBJECT character scene object",
    L"SET OUTFIT character outfit",
    L"SET TRACE [ANIMATION|ACTION] [ON|OFF]",
    L"SET CONSOLEALPHA alpha",
    L"SET CONSOLEFONT fontnr",
    L"SET CONSOLEBGCOLOR color",
    L"SET CONSOLEBGALPHA alpha",
    L"SET CONSOLECOMMANDBGCOLOR color",
    L"SET CONSOLECOMMANDBGALPHA alpha",
    L"SET CONSOLETEXTWRAP [ON|OFF]",
    L"",
    L"SHOW ANIMATIONDETAILS [ON|OFF]",
    L"SHOW OBJECTANIMATION object animation",
    L"SHOW CHARACTERANIMATION character animation",
    L"SHOW SCENE scene",
    L"SHOW CHARACTER character",
    L"SHOW TEXTURES [ON|OFF]",
    L"",
};

// Code and ParseColorName compare the result with their tables, so the words in those tables must
// be written in capitals.
std::wstring Upper(const std::wstring& text) {
    std::wstring out = text;
    // Command words are ASCII: the locale's case rules play no part.
    for (wchar_t& c : out)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

// -1 when the word is none of the list; otherwise its code (first + index).
int32_t Code(const std::wstring& word, std::initializer_list<const wchar_t*> words, int32_t first = 1) {
    std::wstring upper = Upper(word);
    int32_t code = first;
    for (const wchar_t* w : words) {
        if (upper == w) return code;
        ++code;
    }
    return -1;
}

// Codes count from 1 in the order of this list, so ITEM, the 17th word, gives 17. The switches on
// fKind compare that number with the named constants: a word inserted in the middle shifts all
// codes after it, while one added at the end leaves them alone.
int32_t KindCode(const std::wstring& word) {
    return Code(word, {L"ANIMATIONS",
                       L"CHARACTERANIMATION",
                       L"PRELOADEDANIMATIONS",
                       L"ACTIONS",
                       L"CONDITION",
                       L"CONDITIONS",
                       L"VALUE",
                       L"VALUES",
                       L"SCENES",
                       L"CHARACTERS",
                       L"OBJECTANIMATION",
                       L"SCENE",
                       L"CHARACTER",
                       L"CHARACTERTOOBJECT",
                       L"CHARACTERTOSCENE",
                       L"CHARACTERTOSCENEOBJECT",
                       L"ITEM",
                       L"ACTION",
                       L"ANIMATION",
                       L"OUTFIT",
                       L"CACHE",
                       L"LOG",
                       L"TRACE",
                       L"CONSOLEALPHA",
                       L"CONSOLEFONT",
                       L"CONSOLEBGCOLOR",
                       L"CONSOLEBGALPHA",
                       L"CONSOLECOMMANDBGCOLOR",
                       L"CONSOLECOMMANDBGALPHA",
                       L"CONSOLETEXTWRAP",
                       L"TEXTURES",
                       L"ANIMATIONDETAILS",
                       L"SOUNDS"});
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Cuts blanks at both ends; a text of nothing but blanks becomes empty, because start then reaches
// size() and end stops there too.
void Trim(std::wstring& text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    size_t end = text.size();
    while (end > start && IsBlank(text[end - 1])) --end;
    text = text.substr(start, end - start);
}

// A signed decimal (or hexadecimal) number from the start of the text, after
// optional blanks and sign; false when no digit can be read.
bool ReadNumber(const std::wstring& text, int base, int& out) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
    const auto digit = [base](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (base == 16 && ((c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F')));
    };
    // Tests just the first character after blanks and sign; the rest of the text is left to
    // ToLong. A lone "-" or a word such as "door" is refused here, and out then keeps its former
    // value.
    if (i >= text.size() || !digit(text[i])) return false;
    ToLong(text, &out, base);
    return true;
}

// A missing game counts as "not found", so the commands can pass on the result of Game() unchecked
// and answer with NotFound.
bool FindObject(TQuillmoranGame* game, const std::wstring& name, int32_t table, TQulObjRef& out) {
    return game && game->FindObjectByName(name, table, out);
}

std::wstring NotFound(const std::wstring& name) { return L"Object " + name + L" Not Found"; }

}  // namespace

std::wstring FormatAnimationMemory(int64_t bytes) {
    std::wstring size;
    // The unit changes at decimal limits but the division is binary and rounds down: 9999 stays
    // "9999 Bytes", 10000 gives 10000 / 1024 = "9 KB", and 10000000 gives "9 MB".
    if (bytes <= 9999)
        size = std::to_wstring(bytes) + L" Bytes";
    else if (bytes <= 9999999)
        size = std::to_wstring(bytes / 1024) + L" KB";
    else
        size = std::to_wstring(bytes / 1048576) + L" MB";
    return L"Total size of all active animations in graphics memory: " + size;
}

void TConsole::ApplyScreenSize() {
    TQuillmoranGame* game = Game();
    const int32_t width = game ? game->GetGameObject().GetPoint(NameId::GameWindowResolution).x : 0;
    // Below a width of 800, or without a game (width 0), both margins keep the values they had. A
    // width of 1280 gives 30, one of 800 gives 20.
    if (width >= 1024)
        fLeftMargin = fTopMargin = 30;
    else if (width >= 800)
        fLeftMargin = fTopMargin = 20;
    // Has to follow the margins, because the row count is worked out from fTopMargin.
    Relayout();
}

// Works out how many rows fit below the top margin, with three lines held back. For a height of
// 768, a line height of 16 and a margin of 30 that is (768 - 48 - 30) / 16 = 43. Must run again
// whenever the font, the margin or the resolution changes.
void TConsole::Relayout() {
    const int32_t h = fContext.lineHeight ? fContext.lineHeight(fFontIndex) : 0;
    TQuillmoranGame* game = Game();
    const int32_t height = game ? game->GetGameObject().GetPoint(NameId::GameWindowResolution).y : 0;
    // Without a usable line height the division is skipped. The max below keeps at least one row
    // even when the window is too low and the result is zero or negative.
    int32_t rows = h > 0 ? (height - 3 * h - fTopMargin) / h : 1;
    fRowLimit = static_cast<size_t>(std::max(rows, 1));
}

// Looks the name up without regard to ASCII case; colour is written only on a match. The values
// hold blue in the high byte and red in the low one, so RED is 0x0000FF and BLUE 0xFF0000, the
// same layout ReadColour produces.
bool ParseColorName(const std::wstring& name, uint32_t& colour) {
    static const struct {
        const wchar_t* name;
        uint32_t value;
    } kColours[] = {{L"BLACK", 0x000000},  {L"BLUE", 0xFF0000},     {L"CYAN", 0xFFFF00},      {L"GRAY", 0xC0C0C0},
                    {L"GREEN", 0x00FF00},  {L"DARKBLUE", 0x800000}, {L"DARKGREEN", 0x008000}, {L"DARKRED", 0x000080},
                    {L"PURPLE", 0x800080}, {L"RED", 0x0000FF},      {L"WHITE", 0xFFFFFF},     {L"YELLOW", 0x00FFFF}};
    std::wstring upper = Upper(name);
    for (const auto& c : kColours) {
        if (upper == c.name) {
            colour = c.value;
            return true;
        }
    }
    return false;
}

// fHistoryCursor is initialised from fHistory.end(), so fHistory has to be declared before it in
// the class: members are initialised in the order of declaration, not in the order written here.
TConsole::TConsole(TConsoleContext context) : fContext(std::move(context)), fHistoryCursor(fHistory.end()) {
    ResetInput();
}

// Puts the line, the parse results and the completion state back to the start. fOutput, fViewMode,
// the history and the colours are left alone, which is why an answer stays on screen after
// RunCommand has called this.
void TConsole::ResetInput() {
    fInput.clear();
    for (std::wstring& a : fArguments) a.clear();
    fValue.clear();
    fTooManyArguments = false;
    fCursor = 0;
    fScroll = 0;
    // A new answer is thereby shown from its first page, whatever page the previous one was left
    // on.
    fPage = 0;
    fCommand = fKind = fValueCode = fTraceKind = 0;
    fSelectedRow = 0;
    fCaretStart = SDL_GetTicks64();
    fCaretShown = true;
    fCompletionWord = 0;
    fSceneSlot = -1;
    fGrammar.assign(1, 0);
    fListX = 0;
    // The list position depends on text widths, which need a painter, so it is just requested here
    // and worked out by the next visible Draw.
    fListAnchorPending = true;
}

// Besides painting, this updates state that the key handling relies on: fAtlasPages, the scroll
// offset, the caret phase, the list position and the clamped page and view indices.
void TConsole::Draw(IConsolePainter& painter) {
    // Comes before the test of fVisible, since the statistics can be switched on while the console
    // is hidden.
    painter.DrawStatistics(fStatisticsShown);
    if (!fVisible) return;
    const int32_t h = painter.SelectFont(fFontIndex);
    // The line height is a divisor in the paging below, so a font without a height ends the
    // drawing here.
    if (h <= 0) return;
    const int32_t W = painter.WindowWidth();
    const int32_t H = painter.WindowHeight();
    // Kept for HandleKeyEvent, which has no painter to ask and needs the count to limit paging
    // through the textures.
    fAtlasPages = painter.AtlasPageCount();

    const int32_t c = painter.TextWidth(fInput.substr(0, static_cast<size_t>(fCursor)));
    // Keeps the cursor between 20 and 80 percent of the width by moving half a window at a time.
    // With W = 1000 and c = 850 the offset goes from 0 to 500 and the cursor appears at 350;
    // moving back to c = 650 puts it at 150, below 200, and the offset returns to 0. One step is
    // made per frame, so a long recalled line may take several frames to settle.
    if (c - fScroll > static_cast<int32_t>(0.8 * W)) {
        fScroll += W / 2;
    } else if (c - fScroll < static_cast<int32_t>(0.2 * W) && fScroll > 0) {
        fScroll -= W / 2;
        if (fScroll < 0) fScroll = 0;
    }

    painter.FillRect(0, fTopMargin, W, h, fCommandBackgroundColour, fCommandBackgroundAlpha);
    const int32_t promptX = fLeftMargin - fScroll;
    painter.DrawText(L">", promptX, fTopMargin, fTextAlpha);
    const int32_t textX = promptX + painter.TextWidth(L"> ");
    painter.DrawText(fInput, textX, fTopMargin, fTextAlpha);
    const int64_t now = SDL_GetTicks64();
    // The caret changes phase at the first frame more than 400 ms after the last change, so its
    // rhythm follows the drawing and needs no timer.
    if (now - fCaretStart > 400) {
        fCaretStart = now;
        fCaretShown = !fCaretShown;
    }
    if (fCaretShown) painter.DrawText(L"_", textX + c, fTopMargin, fTextAlpha);
    // The position is taken once, when a word has begun, and then held, so the completion list
    // does not wander to the right as the word grows.
    if (fListAnchorPending) {
        fListX = textX + c;
        fListAnchorPending = false;
    }

    int32_t y = fTopMargin + h;
    if (fViewMode == 1) {
        int32_t x = fLeftMargin + fPanX;
        y += fPanY;
        painter.DrawText(L"Texture Index: " + std::to_wstring(fViewIndex + 1) + L"/" + std::to_wstring(fAtlasPages), x,
                         y, fTextAlpha);
        y += h;
        std::wstring fill;
        if (painter.DrawAtlasPage(fViewIndex, x, y, fBackgroundColour, fBackgroundAlpha, fZoom, fill))
            painter.DrawText(fill, x, y + h, fTextAlpha);
        else
            painter.DrawText(L"Texture Is Empty", x, y, fTextAlpha);
    } else if (fViewMode == 2) {
        const int32_t n = static_cast<int32_t>(GetAnimationCount());
        // Animations can end between two frames, so the index is cut to the present count. With
        // none left it becomes -1: the label then reads 0/0 and the test below skips the preview.
        if (fViewIndex >= n) fViewIndex = n - 1;
        painter.DrawText(L"Animation: " + std::to_wstring(fViewIndex + 1) + L"/" + std::to_wstring(n), fLeftMargin, y,
                         fTextAlpha);
        y += h;
        std::vector<std::wstring> lines;
        if (fViewIndex >= 0)
            painter.DrawAnimationPreview(static_cast<size_t>(fViewIndex), fLeftMargin, y, fBackgroundColour,
                                         fBackgroundAlpha, lines);
        lines.emplace_back();
        lines.push_back(FormatAnimationMemory(GetAnimationsMemoryUsage()));
        for (const std::wstring& line : lines) {
            painter.DrawText(line, fLeftMargin, y, fTextAlpha);
            y += h;
        }
    } else {
        const int32_t lines = static_cast<int32_t>(fOutput.size());
        const int32_t rows = (H - y) / h;
        // A window too low for one answer row shows none (and pages nothing).
        if (rows > 0 && lines > 0) {
            // HandleKeyEvent raises fPage without a limit and this line pulls it back. With 45
            // lines and 20 rows, Ctrl+End's 65535 becomes 44 / 20 = 2, shown as page 3/3 with the
            // last 5 lines. The product is formed in 64 bits because a large page times the rows
            // could overflow 32.
            if (static_cast<int64_t>(fPage) * rows >= lines) fPage = (lines - 1) / rows;
            const int32_t pages = (lines + rows - 1) / rows;
            const std::wstring label = L"Page " + std::to_wstring(fPage + 1) + L"/" + std::to_wstring(pages);
            painter.DrawText(label, W - fLeftMargin - painter.TextWidth(label), fTopMargin, fTextAlpha);
            const int32_t first = fPage * rows;
            const int32_t shown = std::min(lines - first, rows);
            painter.FillRect(0, y, W, h * shown, fBackgroundColour, fBackgroundAlpha);
            for (int32_t i = 0; i < shown; ++i) {
                painter.DrawText(fOutput[static_cast<size_t>(first + i)], fLeftMargin, y + i * h, fTextAlpha);
            }
        }
    }
    // Drawn last so that the list lies on top of the answer or view beneath it.
    DrawCompletions(painter, h);
}

// Opening starts afresh: empty line, no old answer, and the first completions offered. Hiding
// changes nothing but the flag. The view mode is not touched, so a texture or animation view is
// still there on the next opening.
void TConsole::SetVisible(bool visible) {
    if (visible) {
        ResetInput();
        fOutput.clear();
        FillCompletions(0);
    }
    fVisible = visible;
}

// Returns true when the event is used up by the console and should not reach the game.
bool TConsole::HandleKeyEvent(int32_t kind, const std::wstring& text, int32_t key, int32_t modifiers) {
    // These three kinds are passed on even while the console is open. Other kinds apart from key
    // down and text input are reported as used while it is visible, though nothing is done with
    // them.
    if (kind == 4 || kind == 5 || kind == 6) return false;
    if (kind != kKeyDown && kind != kTextInput) return fVisible;
    // Stands before the visibility test, so Home switches the statistics with the console closed
    // too. With the console open the same key goes on to the switch below and also moves the
    // cursor or the page.
    if (key == SDLK_HOME && !(fContext.containersEnabled && fContext.containersEnabled())) {
        fStatisticsShown = !fStatisticsShown;
    }
    if (!fVisible) return false;

    // Keypad keys move and zoom the texture-page view.
    float oldZoom = fZoom;
    switch (key) {
    case SDLK_KP_8: fPanY += 30; break;
    case SDLK_KP_2: fPanY -= 30; break;
    case SDLK_KP_4: fPanX += 30; break;
    case SDLK_KP_6: fPanX -= 30; break;
    case SDLK_KP_7: fZoom += 0.1f; break;
    case SDLK_KP_9: fZoom -= 0.1f; break;
    default: break;
    }
    if (fZoom != oldZoom) {
        fPanY = static_cast<int32_t>(fPanY * oldZoom / fZoom);
        fPanX = static_cast<int32_t>(fPanX / fZoom * oldZoom);
    }

    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_LALT) != 0;
    const int32_t length = static_cast<int32_t>(fInput.size());
    // Noted before the switch, since Enter, Tab and Escape mean different things depending on
    // whether a list was open when the key arrived.
    const bool listOpen = fShownCount > 0;
    bool textChanged = false, blankTyped = false, wordStarted = false, accept = false;
    // To be called after a deletion. An emptied line counts as the start of a new word, so the
    // completion list is placed anew; otherwise the edit is reported as a plain text change.
    auto edited = [&] {
        if (fInput.empty()) {
            wordStarted = true;
            fListAnchorPending = true;
        } else {
            textChanged = true;
        }
    };
    // Last valid index of the current view, or -1 when there is nothing to show. The texture count
    // dates from the latest visible Draw, the animation count is read at once.
    auto lastViewIndex = [this] {
        return fViewMode == 1 ? fAtlasPages - 1 : static_cast<int32_t>(GetAnimationCount()) - 1;
    };
    // Dereferences fHistoryCursor, so callers must first make sure that the history is not empty
    // and that the cursor is not at end().
    auto recall = [this] {
        fInput = *fHistoryCursor;
        fCursor = static_cast<int32_t>(fInput.size());
        CloseCompletions();
    };
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // Enter, Tab and Escape act on key down alone. A text event carrying the same key would
        // otherwise trigger them a second time, for example running the line that the first event
        // had just reset.
        if (kind != kKeyDown) break;
        if (listOpen)
            accept = true;
        else
            RunCommand();
        break;
    case SDLK_TAB:
        if (kind != kKeyDown) break;
        if (listOpen)
            accept = true;
        else
            fVisible = false;
        break;
    case SDLK_ESCAPE:
        if (kind != kKeyDown) break;
        if (listOpen)
            CloseCompletions();
        else
            ResetInput();
        break;
    case SDLK_BACKSPACE:
        if (fCursor > 0) {
            fInput.erase(static_cast<size_t>(fCursor - 1), 1);
            --fCursor;
            edited();
        }
        break;
    case SDLK_DELETE:
        if (fCursor < length) {
            fInput.erase(static_cast<size_t>(fCursor), 1);
            edited();
        }
        break;
    case SDLK_HOME:
        if (ctrl) {
            if (fViewMode == 0)
                fPage = 0;
            else
                fViewIndex = 0;
        } else {
            fCursor = 0;
        }
        break;
    case SDLK_END:
        if (ctrl) {
            if (fViewMode == 0)
                fPage = 65535;
            else
                fViewIndex = std::max(0, lastViewIndex());
        } else {
            fCursor = length;
        }
        break;
    case SDLK_PAGEUP:
        if (fViewMode == 0)
            fPage = fPage > 0 ? fPage - 1 : 0;
        else
            fViewIndex = fViewIndex > 0 ? fViewIndex - 1 : 0;
        break;
    case SDLK_PAGEDOWN:
        if (fViewMode == 0)
            ++fPage;
        else if (fViewIndex < lastViewIndex())
            ++fViewIndex;
        break;
    case SDLK_LEFT:
    case SDLK_RIGHT: {
        const int32_t before = fCursor;
        fCursor = std::clamp(fCursor + (key == SDLK_LEFT ? -1 : 1), 0, length);
        // Pressing Left at the start or Right at the end moves nothing and therefore leaves an
        // open list as it is.
        if (fCursor != before) CloseCompletions();
        break;
    }
    case SDLK_UP:
        if (alt) {
            if (!fHistory.empty()) {
                // Both ends of the history lead to the newest entry. RunCommand leaves the cursor
                // at begin(), so the first Alt+Up after a command brings back that command, and
                // further presses go to older ones until the oldest wraps round to the newest.
                if (fHistoryCursor == fHistory.end() || fHistoryCursor == fHistory.begin()) {
                    fHistoryCursor = std::prev(fHistory.end());
                } else {
                    --fHistoryCursor;
                }
                recall();
            }
        } else if (fSelectedRow > 0) {
            --fSelectedRow;
        }
        break;
    case SDLK_DOWN:
        if (alt) {
            if (!fHistory.empty()) {
                if (fHistoryCursor != fHistory.end()) ++fHistoryCursor;
                if (fHistoryCursor == fHistory.end()) fHistoryCursor = fHistory.begin();
                recall();
            }
        } else if (fSelectedRow + 1 < fShownCount && fSelectedRow + 1 < fRowLimit) {
            ++fSelectedRow;
        }
        break;
    default:
        if (!text.empty()) {
            fInput.insert(static_cast<size_t>(fCursor), text);
            // A text event of several characters (an input method) moves
            // the cursor past all of them, so the next one follows it.
            fCursor += static_cast<int32_t>(text.size());
            textChanged = true;
            // Set for a text of exactly one space; a longer text that merely contains a blank is
            // passed on as an ordinary change.
            blankTyped = text == L" ";
        }
        break;
    }
    // Runs after every key that gets this far, even one that changed nothing. After Enter has run
    // a command the four flags are false, so the step sees the freshly reset line and no edit.
    CompletionStep(textChanged, blankTyped, wordStarted, accept);
    return true;
}

// The order matters. ParseCommandLine restores fInput after taking it apart, so the history gets
// the line as typed, and ResetInput must wait until fInput, fCommand and fKind have been used.
void TConsole::RunCommand() {
    ParseCommandLine();
    Execute();
    fHistory.push_back(fInput);
    if (fHistory.size() > kHistoryLimit) fHistory.pop_front();
    // Set again after each change to the history, since pop_front may have removed the entry the
    // cursor stood on.
    fHistoryCursor = fHistory.begin();
    // Decided before ResetInput clears fCommand and fKind. After PRINT, HELP and SHOW TEXTURES the
    // list stays closed so that it does not cover what was asked for.
    const bool offerCommands =
        fCommand != kCmdPrint && fCommand != kCmdHelp && !(fCommand == kCmdShow && fKind == kTextures);
    ResetInput();
    if (offerCommands) FillCompletions(0);
}

// Takes the first word off fInput and trims the rest, so the next call begins directly at a word.
// It relies on fInput having no leading space, which would yield an empty word. Once the line is
// used up it returns an empty word, which Code turns into -1.
std::wstring TConsole::TakeWord() {
    size_t blank = fInput.find(L' ');
    std::wstring word;
    if (blank == std::wstring::npos) {
        word = fInput;
        fInput.clear();
    } else {
        word = fInput.substr(0, blank);
        fInput = fInput.substr(blank);
        Trim(fInput);
    }
    return word;
}

// Reads one word, or a name with blanks in double quotes. On an empty line the slot is left as it
// is, which is empty because ParseCommandLine cleared it; commands test for that to recognise an
// omitted argument.
void TConsole::ParseArgument(std::wstring& slot) {
    if (fInput.empty()) return;
    if (fInput[0] != L'"') {
        slot = TakeWord();
        return;
    }
    std::wstring rest = fInput.substr(1);
    size_t end = std::wstring::npos;
    for (size_t i = 0; i < rest.size(); ++i) {
        // A quote closes the name when a space or the end of the line follows, so names may
        // contain quotes: from "a"b c" d the slot gets a"b c and d remains for the next argument.
        if (rest[i] == L'"' && (i + 1 == rest.size() || rest[i + 1] == L' ')) {
            end = i;
            break;
        }
    }
    // Without a closing quote the whole rest of the line becomes the argument, so a name still
    // being typed can be parsed.
    if (end == std::wstring::npos) {
        slot = rest;
        fInput.clear();
        return;
    }
    slot = rest.substr(0, end);
    fInput = rest.substr(end + 1);
    Trim(fInput);
}

// Uses fInput itself as the working buffer, with TakeWord and ParseArgument eating it from the
// front, and puts the line back at the end. fCursor is not adjusted meanwhile, so an early return
// without the restore would leave it pointing into a different text.
void TConsole::ParseCommandLine() {
    const std::wstring copy = fInput;
    // The completion parses the line at every new word: what an earlier
    // parse took from words edited away since must not reach the command.
    for (std::wstring& a : fArguments) a.clear();
    fValue.clear();
    fTooManyArguments = false;
    // fKind is not cleared here: the commands that look at it in Execute all read a fresh kind
    // word in the switch below.
    fValueCode = fTraceKind = 0;
    Trim(fInput);
    fCommand = Code(TakeWord(), {L"CHANGE", L"SET", L"PRINT", L"SHOW", L"CLEAR", L"ADD", L"REMOVE", L"EXEC", L"HELP",
                                 L"LOAD", L"SAVE"});
    // One list serves both pairs of words. The commands then check which pair they accept: SET
    // CONDITION wants TRUE or FALSE, SET TRACE wants ON or OFF.
    auto flag = [this] { fValueCode = Code(TakeWord(), {L"TRUE", L"FALSE", L"ON", L"OFF"}); };
    auto kind = [this] { fKind = KindCode(TakeWord()); };
    auto args = [this](int count) {
        for (int i = 0; i < count; ++i) ParseArgument(fArguments[i]);
    };
    switch (fCommand) {
    case kCmdChange:
        kind();
        if (fKind == kCharacter)
            args(1);
        else if (fKind == kScene)
            args(2);
        break;
    case kCmdSet:
        kind();
        switch (fKind) {
        case kCondition:
            args(1);
            flag();
            break;
        case kValue:
            args(1);
            fValue = TakeWord();
            break;
        case kCharacterToObject:
        case kCharacterToScene:
        case kOutfit: args(2); break;
        case kCharacterToSceneObject: args(3); break;
        case kTrace:
            // Gives 1 to 4 in this order, the numbers that the switches in SetTrace and ClearTrace
            // use directly. The same list is repeated for CLEAR below, and the two must stay
            // alike.
            fTraceKind = Code(TakeWord(), {L"ALL", L"PICTURE", L"ANIMATION", L"ACTION"});
            flag();
            break;
        case kConsoleAlpha:
        case kConsoleFont:
        case kConsoleBgColor:
        case kConsoleBgAlpha:
        case kConsoleCommandBgColor:
        case kConsoleCommandBgAlpha: fValue = TakeWord(); break;
        case kConsoleTextWrap: flag(); break;
        default: break;
        }
        break;
    case kCmdPrint: kind(); break;
    case kCmdShow:
        kind();
        if (fKind == kObjectAnimation || fKind == kCharacterAnimation)
            args(2);
        else if (fKind == kScene || fKind == kCharacter)
            args(1);
        else if (fKind == kTextures || fKind == kAnimationDetails)
            flag();
        break;
    case kCmdClear:
        kind();
        if (fKind == kTrace) fTraceKind = Code(TakeWord(), {L"ALL", L"PICTURE", L"ANIMATION", L"ACTION"});
        break;
    case kCmdAdd:
        kind();
        if (fKind == kItem) args(1);
        break;
    case kCmdRemove:
        kind();
        if (fKind == kItem || fKind == kAction || fKind == kAnimation) args(1);
        break;
    case kCmdExec:
    case kCmdLoad:
    case kCmdSave:
        // These commands take the rest of the line unsplit, so in EXEC a = 1 the script is "a =
        // 1", blanks included. Clearing fInput keeps the test below from counting those words as
        // surplus.
        fValue = fInput;
        fInput.clear();
        break;
    default: break;
    }
    // Whatever no command took is surplus: PRINT LOG now leaves "now", and Execute then refuses
    // the line without running it.
    if (!fInput.empty()) fTooManyArguments = true;
    fInput = copy;
}

// Begins with an empty fOutput, so the answer shown belongs to this command alone. A command that
// answers nothing leaves the output empty.
void TConsole::Execute() {
    fOutput.clear();
    if (fTooManyArguments) {
        Answer(L"Too Many Arguments");
        return;
    }
    switch (fCommand) {
    case kCmdHelp: PrintHelp(); break;
    case kCmdSet: ExecuteSet(); break;
    case kCmdClear:
        if (fKind == kTrace)
            ClearTrace();
        else if (fKind == kLog)
            ClearLogFile();
        else
            Answer(L"Invalid Command Argument");
        break;
    case kCmdExec: ExecuteScript(); break;
    case kCmdLoad: ExecuteSlot(true); break;
    case kCmdSave: ExecuteSlot(false); break;
    case kCmdShow: ExecuteShow(); break;
    case kCmdPrint: ExecutePrint(); break;
    case kCmdChange: ExecuteChange(); break;
    case kCmdAdd:
        if (fKind == kItem) ExecuteItem(true);
        break;
    case kCmdRemove: ExecuteRemove(); break;
    default: Answer(L"Invalid Command"); break;
    }
    // Wrapping comes last and works on fOutput in place, so it also covers lines that hooks and
    // list functions put there. Without a game the width is 0 and the lines stay as they are.
    if (fTextWrap && fContext.wrapLines) {
        TQuillmoranGame* game = Game();
        const int32_t width = game ? game->GetGameObject().GetPoint(NameId::GameWindowResolution).x : 0;
        if (width - fLeftMargin > 0) fContext.wrapLines(fOutput, fFontIndex, width - fLeftMargin);
    }
}

void TConsole::PrintHelp() {
    for (const wchar_t* line : kHelpLines) Answer(line);
}

void TConsole::SetTrace() {
    uint32_t bits = 0;
    switch (fTraceKind) {
    case 1: bits = kTraceAnimation | kTraceAction | kTracePicture; break;
    case 2: bits = kTracePicture; break;
    case 3: bits = kTraceAnimation; break;
    case 4: bits = kTraceAction; break;
    default: Answer(L"Invalid Command Argument"); return;
    }
    // Adds to the flags already set, so tracing actions after animations gives both; the atomic
    // operation keeps a change made by another thread at the same time.
    TraceFlags.fetch_or(bits);
    Answer(L"Trace Added");
}

// Serves both CLEAR TRACE and SET TRACE with OFF. Kind 1 stores 0 and so drops every flag, not
// just the three that SetTrace can set; the others remove one bit and leave the rest.
void TConsole::ClearTrace() {
    switch (fTraceKind) {
    case 1: TraceFlags.store(0); break;
    case 2: TraceFlags.fetch_and(~static_cast<uint32_t>(kTracePicture)); break;
    case 3: TraceFlags.fetch_and(~static_cast<uint32_t>(kTraceAnimation)); break;
    case 4: TraceFlags.fetch_and(~static_cast<uint32_t>(kTraceAction)); break;
    default: Answer(L"Invalid Command Argument"); return;
    }
    Answer(L"Trace Cleared");
}

// Turns whole percent into a fraction, so 50 becomes 0.5. Outside low to high, or without a
// number, it answers with an error and out keeps its value.
bool TConsole::ReadPercent(int32_t low, int32_t high, float& out) {
    int n = 0;
    if (!ReadNumber(fValue, 10, n) || n < low || n > high) {
        Answer(L"Invalid Command Value");
        return false;
    }
    out = static_cast<float>(n) / 100.0f;
    return true;
}

bool TConsole::ReadColour(uint32_t& out) {
    // Names go first because several of them, such as BLACK and DARKRED, begin with a hexadecimal
    // digit and would pass the number test below.
    if (ParseColorName(fValue, out)) return true;
    int n = 0;
    if (!ReadNumber(fValue, 16, n)) {
        Answer(L"Invalid Command Value");
        return false;
    }
    uint32_t rgb = static_cast<uint32_t>(n) & 0xFFFFFF;
    // Typed numbers are red, green, blue, the stored ones the reverse, so the outer bytes change
    // places: FF8000 becomes 0x0080FF. The mask above drops anything beyond 24 bits, including the
    // upper bits of a negative number.
    out = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
    return true;
}

void TConsole::ExecuteSet() {
    TQuillmoranGame* game = Game();
    switch (fKind) {
    case kCondition: {
        if (fValueCode != kTrue && fValueCode != kFalse) {
            Answer(L"Invalid Command Argument");
            return;
        }
        TQulObjRef condition;
        if (!FindObject(game, fArguments[0], eConditions, condition)) {
            Answer(NotFound(fArguments[0]));
            return;
        }
        Answer(SetConditionValue(condition, fValueCode == kTrue) ? L"Condition Changed" : L"Condition Not Changed");
        return;
    }
    case kValue: {
        TQulObjRef value;
        if (!FindObject(game, fArguments[0], eValues, value)) {
            Answer(NotFound(fArguments[0]));
            return;
        }
        int n = 0;
        if (!ReadNumber(fValue, 10, n)) {
            Answer(L"Invalid Command Value");
            return;
        }
        // An equal value is reported and not written, so SetInt runs just for a real change.
        if (value.GetInt(NameId::ValueInt) == n) {
            Answer(L"Value Not Changed");
            return;
        }
        value.SetInt(NameId::ValueInt, n);
        Answer(L"Value Changed");
        return;
    }
    case kCharacterToObject:
    case kCharacterToScene:
    case kCharacterToSceneObject: ExecuteCharacterTo(); return;
    case kOutfit: {
        TQulObjRef character, outfit;
        if (!FindObject(game, fArguments[0], eCharacters, character)) {
            Answer(NotFound(fArguments[0]));
            return;
        }
        if (!FindObject(game, fArguments[1], eOutfits, outfit)) {
            Answer(NotFound(fArguments[1]));
            return;
        }
        // The outfit is looked up by name alone, so the hit may belong to somebody else; this test
        // keeps a character from being linked to another character's outfit.
        if (!outfit.GetParent().Equals(character)) {
            Answer(L"Outfit Does Not Belong To Character");
            return;
        }
        character.SetLink(NameId::CharacterCurrentOutfit, outfit, true);
        Answer(L"Outfit Changed");
        return;
    }
    case kTrace:
        if (fValueCode == kOn)
            SetTrace();
        else if (fValueCode == kOff)
            ClearTrace();
        else
            Answer(L"Invalid Command Argument");
        return;
    // The lower limit of 10 percent keeps the console text from becoming invisible; the two
    // backgrounds may go down to 0.
    case kConsoleAlpha: ReadPercent(10, 100, fTextAlpha); return;
    case kConsoleBgAlpha: ReadPercent(0, 100, fBackgroundAlpha); return;
    case kConsoleCommandBgAlpha: ReadPercent(0, 100, fCommandBackgroundAlpha); return;
    case kConsoleBgColor: ReadColour(fBackgroundColour); return;
    case kConsoleCommandBgColor: ReadColour(fCommandBackgroundColour); return;
    case kConsoleFont: {
        int n = 0;
        int32_t count = fContext.fontCount ? fContext.fontCount() : 0;
        // Fonts are numbered from 1 for the user and from 0 in fFontIndex: with three fonts, 1 to
        // 3 are accepted and stored as 0 to 2. Without the fontCount hook the count is 0 and every
        // number is refused.
        if (!ReadNumber(fValue, 10, n) || n < 1 || n > count) {
            Answer(L"Invalid Command Value");
            return;
        }
        fFontIndex = n - 1;
        // Another font may have another line height, on which the row limit depends.
        Relayout();
        return;
    }
    case kConsoleTextWrap:
        if (fValueCode == kOn || fValueCode == kOff)
            fTextWrap = fValueCode == kOn;
        else
            Answer(L"Invalid Command Argument");
        return;
    default: Answer(L"Invalid Command Argument"); return;
    }
}

void TConsole::ExecuteChange() {
    TQuillmoranGame* game = Game();
    if (fKind == kCharacter) {
        TQulObjRef character;
        if (!FindObject(game, fArguments[0], eCharacters, character)) {
            Answer(NotFound(fArguments[0]));
            return;
        }
        if (fContext.setActiveCharacter) fContext.setActiveCharacter(character);
        Answer(L"Current Character Changed");
        return;
    }
    if (fKind != kScene) {
        Answer(L"Invalid Command Argument");
        return;
    }
    TQulObjRef scene;
    if (!FindObject(game, fArguments[0], eScenes, scene)) {
        Answer(NotFound(fArguments[0]));
        return;
    }
    // The scene is entered by way of one of its objects. With a name given it is the first object
    // of that name; without one it is the first whose position has both coordinates above zero, so
    // an object at (0, 50) is passed over.
    TQulObjRef target;
    TObjectList objects;
    scene.GetLinkList(NameId::SceneObjects, 1, objects);
    for (const TQulObjRef& object : objects) {
        if (object.IsEmpty()) continue;
        if (fArguments[1].empty()) {
            const TPoint& position = object.GetPoint(NameId::ObjectPosition);
            if (position.x > 0 && position.y > 0) {
                target = object;
                break;
            }
        } else if (object.GetName().EqualsWide(fArguments[1])) {
            target = object;
            break;
        }
    }
    if (target.IsEmpty()) {
        Answer(fArguments[1].empty() ? L"The Scene " + fArguments[0] + L" Has No Objects" : NotFound(fArguments[1]));
        return;
    }
    if (fContext.changeSceneToObject) fContext.changeSceneToObject(target);
}

// Handles three forms that differ in how the target object is found: by its name, by a scene
// alone, or by a scene and an object name. Nothing is moved until both the character and the
// object are known.
void TConsole::ExecuteCharacterTo() {
    TQuillmoranGame* game = Game();
    TQulObjRef character, scene, object;
    if (!FindObject(game, fArguments[0], eCharacters, character)) {
        Answer(NotFound(fArguments[0]));
        return;
    }
    TObjectList objects;
    if (fKind == kCharacterToObject) {
        TQulObjRef current = fContext.currentScene ? fContext.currentScene() : TQulObjRef();
        // An object of the current scene wins over one of the same name elsewhere; the table of
        // all objects is searched when the scene has no match.
        if (!current.IsEmpty()) current.FindLinkedByName(fArguments[1], NameId::SceneObjects, object);
        if (object.IsEmpty() && !FindObject(game, fArguments[1], eObjects, object)) {
            Answer(NotFound(fArguments[1]));
            return;
        }
    } else {
        if (!FindObject(game, fArguments[1], eScenes, scene)) {
            Answer(NotFound(fArguments[1]));
            return;
        }
        if (fKind == kCharacterToScene) {
            if (scene.GetBool(NameId::SceneIsMenu)) {
                Answer(L"Scene Is Not A Playable Scene");
                return;
            }
            if (!scene.GetLinkList(NameId::SceneObjects, 1, objects) && objects.empty()) {
                Answer(L"Scene Has No Objects");
                return;
            }
            object = objects.front();
            if (object.IsEmpty()) {
                Answer(L"Object \"Scene Object\" Not Found");
                return;
            }
        } else if (!scene.FindLinkedByName(fArguments[2], NameId::SceneObjects, object)) {
            Answer(NotFound(fArguments[2]));
            return;
        }
    }
    if (fContext.beamCharacter) fContext.beamCharacter(character, object);
    Answer(L"Character Set To Object");
}

void TConsole::ExecuteShow() {
    TQuillmoranGame* game = Game();
    switch (fKind) {
    case kTextures:
    case kAnimationDetails:
        if (fValueCode == kOn)
            fViewMode = fKind == kTextures ? 1 : 2;
        else if (fValueCode == kOff)
            fViewMode = 0;
        else
            Answer(L"Invalid Command Value");
        return;
    case kScene: {
        TQulObjRef scene;
        if (!FindObject(game, fArguments[0], eScenes, scene)) {
            Answer(NotFound(fArguments[0]));
            return;
        }
        if (fContext.requestSceneChange) fContext.requestSceneChange(scene);
        return;
    }
    case kCharacter: {
        TQulObjRef character;
        if (!FindObject(game, fArguments[0], eCharacters, character)) {
            Answer(NotFound(fArguments[0]));
            return;
        }
        TQulObjRef scene = fContext.characterScene ? fContext.characterScene(character) : TQulObjRef();
        // A character who is in no scene leaves the view where it is, without an answer.
        if (!scene.IsEmpty() && fContext.requestSceneChange) fContext.requestSceneChange(scene);
        return;
    }
    case kObjectAnimation: {
        // The object is sought in the current scene only. If any step fails, animation stays
        // empty, so the single test below covers a missing scene, object or animation.
        TQulObjRef current = fContext.currentScene ? fContext.currentScene() : TQulObjRef();
        TQulObjRef object, animation;
        if (!current.IsEmpty() && current.FindLinkedByName(fArguments[0], NameId::SceneObjects, object))
            object.FindLinkedByName(fArguments[1], NameId::ObjectAnimations, animation);
        if (animation.IsEmpty()) {
            Answer(NotFound(fArguments[1]));
            return;
        }
        if (fContext.startAnimation) fContext.startAnimation(animation);
        return;
    }
    case kCharacterAnimation: {
        TQulObjRef character;
        if (!FindObject(game, fArguments[0], eCharacters, character)) {
            Answer(NotFound(fArguments[0]));
            return;
        }
        TQulObjRef animation = FindCharacterAnimation(character, fArguments[1]);
        if (animation.IsEmpty()) {
            Answer(NotFound(fArguments[1]));
            return;
        }
        if (fContext.startAnimation) fContext.startAnimation(animation);
        return;
    }
    default: Answer(L"Invalid Command Argument"); return;
    }
}

void TConsole::ExecuteRemove() {
    int number = 0;
    // Worked out ahead for actions and animations, where a name match comes first and the number
    // is then tried as an id. An entry named "12" is thus preferred to one with the id 12.
    const bool numeric = ReadNumber(fArguments[0], 10, number);
    switch (fKind) {
    case kItem: ExecuteItem(false); return;
    case kAction: {
        TObjectList actions;
        if (fContext.runningActions) fContext.runningActions(actions);
        TQulObjRef found;
        for (const TQulObjRef& action : actions) {
            if (!action.IsEmpty() && action.GetName().EqualsWide(fArguments[0])) {
                found = action;
                break;
            }
        }
        // Runs just when no name matched and the argument is a number; the loop condition also
        // ends it at the first hit.
        for (size_t i = 0; found.IsEmpty() && numeric && i < actions.size(); ++i) {
            if (!actions[i].IsEmpty() && actions[i].GetObjectKey().id == number) found = actions[i];
        }
        if (found.IsEmpty()) {
            Answer(NotFound(fArguments[0]));
            return;
        }
        if (fContext.stopAction) fContext.stopAction(found);
        Answer(L"Action Removed");
        return;
    }
    case kAnimation: {
        TQulObjRef active = FindActiveAnimationByName(fArguments[0]);
        if (active.IsEmpty() && numeric) active = FindActiveAnimationById(number);
        if (active.IsEmpty()) {
            Answer(NotFound(fArguments[0]));
            return;
        }
        // The active object identifies the running animation, while unloading and hiding take its
        // definition, which GetDataObject supplies.
        TGAnimation* running = FindAnimationByActiveObject(active);
        if (!running) {
            Answer(L"");
            return;
        }
        const TQulObjRef definition = running->GetDataObject();
        // A preloaded animation is unloaded, any other is hidden, and the answer tells which of
        // the two happened.
        if (running->IsPreloaded()) {
            UnloadAnimation(definition);
            Answer(L"Animation Unloaded");
        } else {
            HideAnimation(definition);
            Answer(L"Animation Stopped");
        }
        return;
    }
    default: return;
    }
}

// Shared by ADD and REMOVE. Items are entries of the general object table marked by ObjectIsItem,
// so the table is searched by hand: an ordinary object of the same name must not be picked.
void TConsole::ExecuteItem(bool add) {
    TQuillmoranGame* game = fContext.game ? fContext.game() : nullptr;
    TQulObjRef item;
    TObjectList objects;
    if (game && game->GetTableObjects(eObjects, objects, false)) {
        for (const TQulObjRef& object : objects) {
            if (object.GetBool(NameId::ObjectIsItem) && object.GetName().EqualsWide(fArguments[0])) {
                item = object;
                break;
            }
        }
    }
    if (item.IsEmpty()) {
        Answer(NotFound(fArguments[0]));
        return;
    }
    TQulObjRef character = fContext.activeCharacter ? fContext.activeCharacter() : TQulObjRef();
    // With no active character there is no inventory to change, and the command ends without an
    // answer.
    if (character.IsEmpty()) return;
    if (add) {
        Answer(CharacterAddItem(character, item, true) ? L"Item Added" : L"Item Already Exists");
    } else {
        Answer(CharacterRemoveItem(character, item) ? L"Item Removed" : L"Item Does Not Exist");
    }
}

// Kinds fall into two groups: those that read the game data just choose a list function, which
// runs at the end if there is a game, while the others write their report at once and return. A
// new game list needs no more than a case that sets list.
void TConsole::ExecutePrint() {
    TQuillmoranGame* game = Game();
    void (*list)(std::vector<std::wstring>&, const TQuillmoran&) = nullptr;
    auto report = [this](const std::function<void(std::vector<std::wstring>&)>& dump) {
        if (dump) dump(fOutput);
    };
    switch (fKind) {
    case kConditions: list = ListConditions; break;
    case kValues: list = ListValues; break;
    case kScenes: list = ListScenes; break;
    case kCharacters: list = ListCharacters; break;
    case kActions: report(fContext.dumpActions); return;
    case kAnimations:
    case kPreloadedAnimations:
        DumpRunningAnimations(fOutput, fKind == kPreloadedAnimations);
        Answer(L"");
        Answer(FormatAnimationMemory(GetAnimationsMemoryUsage()));
        return;
    case kCache: report(fContext.dumpSpriteCache); return;
    case kTextures: report(fContext.dumpTextures); return;
    case kSounds:
        Answer(L"Loaded Sounds:");
        report(fContext.dumpSounds);
        return;
    case kLog: PrintLogFile(); return;
    default: break;
    }
    if (!list) {
        Answer(L"Invalid Command Argument");
        return;
    }
    if (game) list(fOutput, *game);
}

void TConsole::PrintLogFile() {
    const std::wstring path = fContext.logPath ? fContext.logPath() : std::wstring();
    // Held while reading so that no line is half written meanwhile.
    TMutexLocker lock(LogMutex());
    std::ifstream file;
    if (!path.empty()) file.open(MakeOSPath(path));
    std::vector<std::wstring> lines;
    std::string line;
    while (file && std::getline(file, line)) {
        // getline removes the line feed alone, so the carriage return of a Windows line end is
        // taken off here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(UTF8ToWide(line.c_str()));
    }
    if (lines.empty()) {
        Answer(L"Failed To Open Log");
        return;
    }
    Answer(L"Log Output:");
    fOutput.insert(fOutput.end(), lines.begin(), lines.end());
    Answer(L"End Of Log");
}

void TConsole::ClearLogFile() {
    const std::wstring path = fContext.logPath ? fContext.logPath() : std::wstring();
    TMutexLocker lock(LogMutex());
    // The log keeps its file open and writes on from its own position:
    // emptying the file through another handle would leave a run of zero
    // bytes before its next line, so the installed file is cut and rewound.
    FILE** cell = SetLogFile(nullptr);
    // The call above serves to get hold of the installed cell, and this one puts it straight back.
    // Both happen under the lock; logging would otherwise be left without its file.
    SetLogFile(cell);
    bool cleared = false;
    if (cell && *cell) {
        // Buffered text has to go out before the cut. Left in the buffer, it would be written by
        // the fseek that follows and turn up in the emptied file.
        std::fflush(*cell);
        cleared = ftruncate(fileno(*cell), 0) == 0 && std::fseek(*cell, 0, SEEK_SET) == 0;
    }
    // Second way, for when no log file is installed or the cut failed: opening with "w" empties
    // the file by its path.
    if (!cleared && !path.empty()) {
        FILE* file = std::fopen(MakeOSPath(path).c_str(), "w");
        if (file) {
            cleared = true;
            std::fclose(file);
        }
    }
    Answer(cleared ? L"Log Cleared" : L"Failed To Clear Log");
}

void TConsole::ExecuteScript() {
    lua_State* L = fContext.lua ? fContext.lua() : nullptr;
    if (!L) {
        Answer(L"Script Execution Failed:");
        return;
    }
    std::wstring code = fValue;
    Trim(code);
    // The state is shared with the game, so its stack height is noted here and restored at the
    // end, which also removes an error message left on top.
    const int top = lua_gettop(L);
    std::string chunk = WideToUTF8(code);
    // If loading fails, lua_pcall is not reached; in both failures the error value lies on top of
    // the stack. The chunk name shows up in messages as [string "console"]:1: and so on.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "console") != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const char* message = lua_tostring(L, -1);
        // lua_tostring gives null for an error value that is neither string nor number, such as a
        // table. The text belongs to Lua and is copied before lua_settop drops the value.
        Answer(L"Script Execution Failed:" + UTF8ToWide(message ? message : ""));
    } else {
        Answer(L"Success Executing Script");
    }
    lua_settop(L, top);
}

void TConsole::ExecuteSlot(bool load) {
    // A slot is one letter and two characters for the number, so B07 means bookmark 7. Any other
    // length is ignored without an answer, and the check also guarantees that the letter read
    // below exists.
    if (fValue.size() != 3) return;
    int slot = 0;
    std::string digits = WideToUTF8(fValue.substr(1));
    // When no number can be read from the two characters, slot 0 is used.
    if (std::sscanf(digits.c_str(), "%d", &slot) != 1) slot = 0;
    const wchar_t letter = Upper(fValue.substr(0, 1))[0];
    if (letter == L'B') {
        auto& call = load ? fContext.loadBookmark : fContext.saveBookmark;
        if (call) call(slot);
    } else if (letter == L'S' && load && fContext.loadSavegame) {
        fContext.loadSavegame(slot);
    }
}
