// The console's completion list: the words that may come next at the cursor.
#include <algorithm>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "devtools/Console.h"
#include "devtools/ConsoleCodes.h"
#include "game/scene/RunningAnimations.h"

using namespace console_codes;

namespace {

void AddWords(std::vector<std::wstring>& out, std::initializer_list<const wchar_t*> words) {
    for (const wchar_t* w : words) out.emplace_back(w);
}

// Names sorted byte-wise as the data model compares them; duplicates stay.
// An object without a name cannot be typed, so it is not offered.
void AddNames(std::vector<std::wstring>& out, TObjectList objects) {
    // The list is taken by value, so entries can be dropped and reordered here without touching
    // the caller's objects.
    std::erase_if(objects, [](const TQulObjRef& o) { return o.IsEmpty() || o.GetName().ToWide().empty(); });
    // Sorting puts names that begin with the same characters next to each other. FilterCompletions
    // depends on that, because it shows one unbroken run of the candidates.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const TQulObjRef& a, const TQulObjRef& b) { return a.GetName().Compare(b.GetName()) < 0; });
    for (const TQulObjRef& o : objects) out.push_back(o.GetName().ToWide());
}

void AddTable(std::vector<std::wstring>& out, TQuillmoranGame* game, int32_t table) {
    TObjectList objects;
    // Without a game the list stays empty and AddNames adds nothing, so callers may pass null.
    if (game) game->GetTableObjects(table, objects, false);
    AddNames(out, std::move(objects));
}

void AddLinks(std::vector<std::wstring>& out, const TQulObjRef& owner, int32_t field) {
    TObjectList objects;
    if (!owner.IsEmpty()) owner.GetLinkList(field, 1, objects);
    AddNames(out, std::move(objects));
}

// Ignores case for the letters a to z only; other characters, accented letters included, must
// match exactly. An empty prefix matches every text.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    // Must come first: the loop indexes text by the length of prefix.
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        wchar_t a = text[i], b = prefix[i];
        // Lower and upper case lie 32 apart, so e (101) becomes E (69).
        if (a >= L'a' && a <= L'z') a = static_cast<wchar_t>(a - 32);
        if (b >= L'a' && b <= L'z') b = static_cast<wchar_t>(b - 32);
        if (a != b) return false;
    }
    return true;
}

}  // namespace

// Replaces the candidates with those for one word kind, a number taken from fGrammar and unrelated
// to EKind. Names that depend on earlier words are looked up through fArguments, so the line has
// to be parsed before this runs.
void TConsole::FillCompletions(int32_t kind) {
    fCandidates.clear();
    fSelectedRow = 0;
    fFirstShown = 0;
    TQuillmoranGame* game = Game();
    std::vector<std::wstring>& out = fCandidates;
    auto currentScene = [this] { return fContext.currentScene ? fContext.currentScene() : TQulObjRef(); };
    auto namedCharacter = [&] {
        TQulObjRef character;
        // The result of the lookup is not tested here. Both users check the returned character for
        // being empty instead, and then offer nothing.
        if (game) game->FindObjectByName(fArguments[0], eCharacters, character);
        return character;
    };
    switch (kind) {
    case 0:
        // While a view is open only SHOW is offered as a command, and its second word shrinks to
        // ANIMATIONDETAILS and TEXTURES.
        if (fViewMode != 0)
            AddWords(out, {L"SHOW"});
        else
            AddWords(out, {L"ADD", L"CHANGE", L"CLEAR", L"EXEC", L"HELP", L"PRINT", L"REMOVE", L"SET", L"SHOW", L"SAVE",
                           L"LOAD"});
        break;
    case 1:
        switch (fCommand) {
        case kCmdChange: AddWords(out, {L"CHARACTER", L"SCENE"}); break;
        case kCmdSet:
            AddWords(out,
                     {L"CHARACTERTOOBJECT", L"CHARACTERTOSCENE", L"CHARACTERTOSCENEOBJECT", L"CONDITION",
                      L"CONSOLEALPHA", L"CONSOLEBGCOLOR", L"CONSOLEBGALPHA", L"CONSOLECOMMANDBGCOLOR",
                      L"CONSOLECOMMANDBGALPHA", L"CONSOLEFONT", L"CONSOLETEXTWRAP", L"OUTFIT", L"TRACE", L"VALUE"});
            break;
        case kCmdPrint:
            AddWords(out, {L"ANIMATIONS", L"ACTIONS", L"CACHE", L"CHARACTERS", L"CONDITIONS", L"LOG",
                           L"PRELOADEDANIMATIONS", L"SCENES", L"SOUNDS", L"TEXTURES", L"VALUES"});
            break;
        case kCmdShow:
            AddWords(out, {L"ANIMATIONDETAILS"});
            if (fViewMode == 0) AddWords(out, {L"CHARACTER", L"CHARACTERANIMATION", L"OBJECTANIMATION", L"SCENE"});
            AddWords(out, {L"TEXTURES"});
            break;
        case kCmdClear: AddWords(out, {L"LOG", L"TRACE"}); break;
        case kCmdAdd: AddWords(out, {L"ITEM"}); break;
        case kCmdRemove: AddWords(out, {L"ACTION", L"ANIMATION", L"ITEM"}); break;
        case kCmdLoad:
        case kCmdSave:
            // Gives B00 to B08, then S00 to S08, 18 words in all. The "0" is wrapped in a
            // std::wstring because two plain character pointers cannot be added.
            for (const wchar_t* letter : {L"B", L"S"})
                for (int i = 0; i <= 8; ++i) out.push_back(letter + std::wstring(L"0") + std::to_wstring(i));
            break;
        default: break;
        }
        break;
    case 2: AddWords(out, {L"NO", L"YES"}); break;
    case 3: AddWords(out, {L"FALSE", L"TRUE"}); break;
    case 4: AddWords(out, {L"OFF", L"ON"}); break;
    case 5: AddTable(out, game, eCharacters); break;
    case 6: AddTable(out, game, eScenes); break;
    case 7: AddTable(out, game, eObjects); break;
    case 8: {
        TQulObjRef scene;
        // The range is that of the three entries of fArguments. A slot inside it names the typed
        // word that holds the scene; with any other value the objects come from the current scene.
        if (fSceneSlot >= 0 && fSceneSlot <= 2) {
            if (game) game->FindObjectByName(fArguments[fSceneSlot], eScenes, scene);
        } else {
            scene = currentScene();
        }
        AddLinks(out, scene, NameId::SceneObjects);
        break;
    }
    case 9: {
        TObjectList objects;
        TQulObjRef scene = currentScene();
        if (!scene.IsEmpty()) scene.GetLinkList(NameId::SceneObjects, 1, objects);
        // Objects without animations are left out, since the word after this one is filled by kind
        // 14, which would have nothing to list for them.
        std::erase_if(objects,
                      [](const TQulObjRef& o) { return o.IsEmpty() || o.GetListCount(NameId::ObjectAnimations) == 0; });
        AddNames(out, std::move(objects));
        break;
    }
    case 10: AddTable(out, game, eConditions); break;
    case 11: AddTable(out, game, eValues); break;
    case 12: AddTable(out, game, eAnimations); break;
    case 13: {
        TObjectList outfits, all, part;
        TQulObjRef character = namedCharacter();
        if (!character.IsEmpty()) character.GetLinkList(NameId::CharacterOutfits, 1, outfits);
        // Gathers the four animation lists of every outfit before sorting, so the names come out
        // in one order instead of grouped by outfit. An animation linked from several lists is
        // offered once for each.
        for (const TQulObjRef& outfit : outfits) {
            if (outfit.IsEmpty()) continue;
            for (int32_t field : {NameId::OutfitRandomAnimations, NameId::OutfitStandingAnimations,
                                  NameId::OutfitTalkAnimations, NameId::OutfitWalkAnimations}) {
                outfit.GetLinkList(field, 1, part);
                all.insert(all.end(), part.begin(), part.end());
            }
        }
        AddNames(out, std::move(all));
        break;
    }
    case 14: {
        TQulObjRef scene = currentScene(), object;
        // The object is searched among the current scene's objects only, by the name typed as
        // first argument. If it is not found there, no animations are offered.
        if (!scene.IsEmpty() && scene.FindLinkedByName(fArguments[0], NameId::SceneObjects, object))
            AddLinks(out, object, NameId::ObjectAnimations);
        break;
    }
    case 15: AddTable(out, game, eActions); break;
    case 16: {
        TObjectList objects;
        if (game) game->GetTableObjects(eObjects, objects, false);
        // Items are ordinary objects with the item flag set, so the whole object table is read and
        // the rest dropped.
        std::erase_if(objects, [](const TQulObjRef& o) { return o.IsEmpty() || !o.GetBool(NameId::ObjectIsItem); });
        AddNames(out, std::move(objects));
        break;
    }
    case 17: {
        TObjectList actions;
        if (fContext.runningActions) fContext.runningActions(actions);
        AddNames(out, std::move(actions));
        break;
    }
    case 18: {
        TObjectList animations;
        ListActiveAnimations(animations);
        AddNames(out, std::move(animations));
        break;
    }
    case 20: AddLinks(out, namedCharacter(), NameId::CharacterOutfits); break;
    case 21: AddWords(out, {L"ACTION", L"ANIMATION"}); break;
    case 22: AddWords(out, {L"LOG", L"TRACE"}); break;
    case 23: AddWords(out, {L"0", L"20", L"40", L"60", L"80", L"100"}); break;
    case 24:
        AddWords(out, {L"BLACK", L"BLUE", L"CYAN", L"GRAY", L"GREEN", L"DARKBLUE", L"DARKGREEN", L"DARKRED", L"PURPLE",
                       L"RED", L"WHITE", L"YELLOW"});
        break;
    default: break;
    }
    // Everything is shown at first; FilterCompletions narrows the run as the word is typed. A kind
    // without a case leaves zero here, and DrawCompletions then draws nothing.
    fShownCount = fCandidates.size();
}

// Turns the parsed command and kind into the list of word kinds for the whole line, where the
// index is the number of finished words before the cursor. SET VALUE gives {0, 1, 11, 23}:
// command, kind, value name, number. While the kind is not recognised, most commands stop after
// the second word.
void TConsole::BuildCompletionGrammar() {
    std::vector<int32_t> next;
    switch (fCommand) {
    case kCmdChange:
        if (fKind == kCharacter)
            next = {1, 5};
        else if (fKind == kScene) {
            next = {1, 6, 8};
            // The scene is the first argument of CHANGE SCENE, so kind 8 lists the objects of the
            // scene in fArguments[0]. Other branches leave the slot as it was, so a new grammar
            // that uses kind 8 has to set it too.
            fSceneSlot = 0;
        } else
            next = {1};
        break;
    case kCmdSet:
        switch (fKind) {
        case kCondition: next = {1, 10, 3}; break;
        case kValue: next = {1, 11, 23}; break;
        case kConsoleAlpha:
        case kConsoleBgAlpha:
        case kConsoleCommandBgAlpha: next = {1, 23}; break;
        case kCharacterToObject: next = {1, 5, 7}; break;
        case kCharacterToScene: next = {1, 5, 6}; break;
        case kCharacterToSceneObject:
            next = {1, 5, 6, 8};
            // Here the character is argument 0 and the scene argument 1.
            fSceneSlot = 1;
            break;
        case kOutfit: next = {1, 5, 20}; break;
        case kTrace: next = {1, 21, 4}; break;
        case kConsoleTextWrap: next = {1, 4}; break;
        case kConsoleFont: next = {1, 25}; break;
        case kConsoleBgColor:
        case kConsoleCommandBgColor: next = {1, 24}; break;
        default: next = {1}; break;
        }
        break;
    case kCmdPrint:
    case kCmdLoad:
    case kCmdSave: next = {1}; break;
    case kCmdShow:
        switch (fKind) {
        case kCharacterAnimation: next = {1, 5, 13}; break;
        case kObjectAnimation: next = {1, 9, 14}; break;
        case kScene: next = {1, 6}; break;
        case kCharacter: next = {1, 5}; break;
        case kTextures:
        case kAnimationDetails: next = {1, 4}; break;
        default: next = {1}; break;
        }
        break;
    // CLEAR takes its second word from kind 22. Only TRACE has a third word, ACTION or ANIMATION.
    case kCmdClear: next = fKind == kTrace ? std::vector<int32_t>{22, 21} : std::vector<int32_t>{22}; break;
    case kCmdAdd: next = {1, 16}; break;
    case kCmdRemove:
        if (fKind == kItem)
            next = {1, 16};
        else if (fKind == kAction)
            next = {1, 17};
        else if (fKind == kAnimation)
            next = {1, 18};
        else
            next = {1};
        break;
    default: break;
    }
    // Entry 0 is the command word itself. A command without a case, such as HELP, keeps just this
    // entry, so nothing is offered after it.
    fGrammar.assign(1, 0);
    fGrammar.insert(fGrammar.end(), next.begin(), next.end());
}

// Narrows the shown run without changing fCandidates, so deleting a letter can widen it again. An
// empty word shows all candidates.
void TConsole::FilterCompletions(const std::wstring& word) {
    fShownCount = 0;
    fFirstShown = 0;
    if (word.empty()) {
        fShownCount = fCandidates.size();
        return;
    }
    size_t i = 0;
    while (i < fCandidates.size() && !StartsWithNoCase(fCandidates[i], word)) ++i;
    // If nothing matches, this is the size of the list and the count below becomes 0.
    fFirstShown = i;
    while (i < fCandidates.size() && StartsWithNoCase(fCandidates[i], word)) ++i;
    fShownCount = i - fFirstShown;
    fSelectedRow = 0;
    // A word typed in full needs no list. With OFF and ON, typing O shows both; typing ON leaves a
    // run of one with the same length, so the list is hidden.
    if (fShownCount == 1 && fCandidates[fFirstShown].size() == word.size()) fShownCount = 0;
}

std::vector<std::wstring> TConsole::GetShownCompletions() const {
    // Both ends are limited to the candidates, so a start or count that is too large gives a
    // shorter or empty result instead of reading past the list.
    const auto first = fCandidates.begin() + static_cast<std::ptrdiff_t>(std::min(fFirstShown, fCandidates.size()));
    const size_t count = std::min(fShownCount, static_cast<size_t>(fCandidates.end() - first));
    return std::vector<std::wstring>(first, first + static_cast<std::ptrdiff_t>(count));
}

// Scans from the start of the line to the cursor, counting finished words and noting whether the
// cursor is in a word. For SET VALUE with the cursor after the V, finished is 1, start is 4,
// inside is true and word is VALUE: the text behind the cursor belongs to the word as well.
void TConsole::LocateWord(int32_t& finished, int32_t& start, int32_t& end, std::wstring& word, bool& inside) const {
    finished = 0;
    start = 0;
    inside = false;
    const int32_t length = static_cast<int32_t>(fInput.size());
    end = length;
    word.clear();
    // Keeps the scan inside the line even if fCursor lies outside it.
    const int32_t cursor = std::clamp(fCursor, 0, length);
    bool quoted = false;
    int32_t textStart = 0;
    int32_t i = 0;
    while (i < cursor && fInput[static_cast<size_t>(i)] == L' ') ++i;
    // Leading blanks belong to the first word: its start stays 0.
    bool first = true;
    for (; i < cursor; ++i) {
        const wchar_t c = fInput[static_cast<size_t>(i)];
        if (!inside) {
            if (c == L' ') continue;
            inside = true;
            start = first ? 0 : i;
            first = false;
            // The text start leaves out leading blanks and an opening quote, because candidates
            // are compared without them. The word start includes them, so accepting a candidate
            // replaces them too.
            textStart = i;
            if (c == L'"') {
                quoted = true;
                textStart = i + 1;
            }
        } else if (!quoted) {
            if (c == L' ') {
                inside = false;
                first = false;
                // The next word may start right after this blank. Further blanks do not count as
                // words; start moves on when the next character is found.
                start = i + 1;
                ++finished;
            }
        } else if (c == L'"' && i + 1 < cursor && fInput[static_cast<size_t>(i + 1)] == L' ') {
            // A closing quote directly followed by a blank ends the word.
            inside = false;
            // The quote is at i and the blank at i + 1. For "A B" followed by a blank, with the
            // cursor at 6, the quote is at 4 and start becomes 6. Without a blank before the
            // cursor, the cursor still counts as inside the word.
            start = i + 2;
            ++finished;
            ++i;
        }
    }
    // Between words the word stays empty and end remains the length of the line.
    if (!inside) return;
    const wchar_t closing = quoted ? L'"' : L' ';
    int32_t j = cursor;
    while (j < length && fInput[static_cast<size_t>(j)] != closing) ++j;
    if (j < length) {
        end = std::min(length, j + 1 + (closing == L'"' ? 1 : 0));
    }
    word = fInput.substr(static_cast<size_t>(textStart), static_cast<size_t>(std::max(0, j - textStart)));
}

// With no candidates left, later filtering shows nothing and accepting changes nothing until
// FillCompletions runs again.
void TConsole::CloseCompletions() {
    fCandidates.clear();
    fShownCount = 0;
    fFirstShown = 0;
}

void TConsole::AcceptCompletion() {
    int32_t finished = 0, start = 0, end = 0;
    std::wstring word;
    bool inside = false;
    LocateWord(finished, start, end, word, inside);
    const size_t index = fFirstShown + fSelectedRow;
    // The test is against all candidates, not the shown count. A fully typed word whose list is
    // hidden can therefore still be accepted, which turns on into ON. If nothing matched, the line
    // stays as it is.
    if (index >= fCandidates.size()) {
        CloseCompletions();
        return;
    }
    std::wstring candidate = fCandidates[index];
    // LocateWord ends an unquoted word at the first blank, so a name containing one has to be
    // quoted to remain a single word.
    if (candidate.find(L' ') != std::wstring::npos) candidate = L"\"" + candidate + L"\"";
    std::wstring line = fInput.substr(0, static_cast<size_t>(start)) + candidate;
    if (inside && end < static_cast<int32_t>(fInput.size())) line += fInput.substr(static_cast<size_t>(end));
    fInput = line;
    // Puts the cursor directly behind the inserted word, after its closing quote if it has one.
    fCursor = start + static_cast<int32_t>(candidate.size());
    CloseCompletions();
}

// Runs after an input change and picks one action: accepting comes before starting a word, and
// starting a word before filtering.
void TConsole::CompletionStep(bool textChanged, bool blankTyped, bool wordStarted, bool accept) {
    int32_t finished = 0, start = 0, end = 0;
    std::wstring word;
    bool inside = false;
    LocateWord(finished, start, end, word, inside);
    // A blank that ends a word starts the next one. Inside a quoted name the cursor is still in
    // the word, so the blank is only filtered on.
    if (!inside && blankTyped) {
        wordStarted = true;
        // Without this check, a list made for one word would be filtered by the text of another
        // once the cursor is in a different word.
        fListAnchorPending = true;
    } else if (textChanged && finished != fCompletionWord) {
        CloseCompletions();
    }
    if (accept) {
        AcceptCompletion();
    } else if (wordStarted) {
        // The order matters: the grammar reads the command and kind from parsing, and
        // FillCompletions reads the arguments. After SET and a blank, finished is 1 and entry 1 of
        // the grammar lists the kinds.
        ParseCommandLine();
        BuildCompletionGrammar();
        fCompletionWord = finished;
        if (static_cast<size_t>(finished) < fGrammar.size())
            FillCompletions(fGrammar[static_cast<size_t>(finished)]);
        else
            CloseCompletions();
    } else if (textChanged) {
        FilterCompletions(word);
    }
}

void TConsole::DrawCompletions(IConsolePainter& painter, int32_t h) {
    const size_t n = fShownCount;
    if (n == 0 || h <= 0) return;
    const std::vector<std::wstring> shown = GetShownCompletions();
    const size_t r = std::min({n, fRowLimit, shown.size()});
    const int32_t rows = static_cast<int32_t>(r);
    // A list longer than the limit gets one extra row for the dots. With 12 candidates and a limit
    // of 5 the box is 6 rows high and 5 names are drawn.
    const int32_t height = n > fRowLimit ? h * static_cast<int32_t>(fRowLimit + 1) : h * static_cast<int32_t>(n);
    int32_t width = 0;
    for (size_t i = 0; i < r; ++i) width = std::max(width, painter.TextWidth(shown[i]));
    const int32_t x = fListX;
    const int32_t y = fTopMargin + h + 2;
    painter.DrawRect(x - 1, y - 1, width + 2, height + 2, fListBorderColour, 1.0f);
    const int32_t s = static_cast<int32_t>(fSelectedRow);
    // The rows above and below the selected one are filled separately, so its translucent colour
    // is not laid over the item colour. With 5 rows and row 2 selected, each part covers 2 rows.
    if (s > 0) painter.FillRect(x, y, width, s * h, fListItemColour, fListItemAlpha);
    if (s < rows - 1) painter.FillRect(x, y + (s + 1) * h, width, (rows - s - 1) * h, fListItemColour, fListItemAlpha);
    if (n > fRowLimit) {
        painter.FillRect(x, y + rows * h, width, h, fListBorderColour, fListItemAlpha);
        painter.DrawText(L"...", x, y + rows * h, 1.0f);
    }
    for (int32_t i = 0; i < rows; ++i) {
        if (i == s) painter.FillRect(x, y + i * h, width, h, fSelectedRowColour, fSelectedRowAlpha);
        painter.DrawText(shown[static_cast<size_t>(i)], x, y + i * h, 1.0f);
    }
}
