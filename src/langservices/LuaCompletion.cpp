// Completion of the Lua service: the popup list of names and members, the
// key hook that drives it, and auto-indenting on Enter.
#include <lua.hpp>

#include <algorithm>
#include <cctype>

#include "base/Thread.h"
#include "data/files/XMLNames.h"
#include "data/model/CountedString.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "gui/Container.h"
#include "gui/GuiPainter.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/Tooltip.h"
#include "langservices/LuaFrontEnd.h"
#include "langservices/LuaLangInterface.h"
#include "langservices/LuaResolve.h"
#include "langservices/LuaScopeTree.h"
#include "render/fonts/FreetypeFont.h"

namespace {

const char* const kKeywords[] = {"local",  "if",    "then",     "elseif", "while", "do",   "for",
                                 "repeat", "until", "function", "return", "break", "goto", "end"};

bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Byte-wise comparison of the upper-cased names; a prefix sorts first.
bool NameBefore(const LCompletionItem& a, const LCompletionItem& b) {
    const size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::toupper(static_cast<unsigned char>(a.name[i]));
        const int y = std::toupper(static_cast<unsigned char>(b.name[i]));
        if (x != y) return x < y;
    }
    return a.name.size() < b.name.size();
}

struct PathStep {
    std::string key;
    int32_t number = 0;
    bool isNumber = false;
};

struct LiveWalk {
    std::vector<PathStep> path;
    std::vector<LCompletionItem>* entries = nullptr;
    TQuillmoran* dataSet = nullptr;
};

// One entry per data field of an object of the table, named without the
// prefix its kind puts in front of every field name.
void AddObjectFields(TQuillmoran* dataSet, int32_t tableId, std::vector<LCompletionItem>& entries) {
    if (!dataSet) return;
    TTypeGroup* group = nullptr;
    size_t prefix = 4;
    if (tableId == -1) {
        group = dataSet->GetGameTypeGroup();
    } else {
        TTable* table = nullptr;
        if (!dataSet->GetTableByIndex(tableId, table) || !table) return;
        group = table->GetTypeGroup();
        if (tableId == 25)
            prefix = 6;
        else if (tableId == 26)
            prefix = 9;
        else if (tableId != 24)
            prefix = table->GetName().size() >= 2 ? table->GetName().size() - 2 : 0;
    }
    if (!group) return;
    for (const TDataField& field : group->GetFieldList()) {
        const char* xmlName = GetXMLName(field.GetId());
        const std::string name = xmlName ? xmlName : "";
        if (name.size() > prefix) entries.push_back({name.substr(prefix), "field", 0, nullptr, {}});
    }
}

// Only a userdata of the engine's object type is known to hold an object.
bool IsEngineObject(lua_State* lua, int index) {
    if (lua_type(lua, index) != LUA_TUSERDATA || !lua_getmetatable(lua, index)) return false;
    lua_getfield(lua, -1, "__name");
    const char* name = lua_tostring(lua, -1);
    const bool object = name && std::string(name) == "Quillmoran.TQuillmoranObject";
    lua_pop(lua, 2);
    return object;
}

void AddStringKeys(lua_State* lua, int table, std::vector<LCompletionItem>& entries) {
    lua_pushnil(lua);
    while (lua_next(lua, table) != 0) {
        if (lua_type(lua, -2) == LUA_TSTRING) {
            size_t length = 0;
            const char* key = lua_tolstring(lua, -2, &length);
            entries.push_back({std::string(key, length), "global", 0, nullptr, {}});
        }
        lua_pop(lua, 1);
    }
}

// Runs under lua_pcall: a Lua error raised by a metamethod on the way ends
// the walk, keeping what was collected.
int WalkLiveValue(lua_State* lua) {
    auto* walk = static_cast<LiveWalk*>(lua_touserdata(lua, 1));
    lua_settop(lua, 0);
    luaL_checkstack(lua, 8, "completion");
    lua_rawgeti(lua, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const PathStep& step : walk->path) {
        if (step.isNumber)
            lua_pushinteger(lua, step.number);
        else
            lua_pushlstring(lua, step.key.data(), step.key.size());
        lua_gettable(lua, -2);
        lua_remove(lua, -2);
        const int type = lua_type(lua, -1);
        if (type != LUA_TTABLE && type != LUA_TUSERDATA) return 0;
    }
    const int value = lua_gettop(lua);
    if (lua_type(lua, value) == LUA_TTABLE) AddStringKeys(lua, value, *walk->entries);
    if (!lua_getmetatable(lua, value)) return 0;
    lua_getfield(lua, -1, "__name");
    const char* name = lua_tostring(lua, -1);
    if (!name) return 0;
    const std::string metaName = name;
    if (metaName == "Quillmoran.TQuillmoranObject") {
        lua_getfield(lua, value, "tableId");
        int isNumber = 0;
        const lua_Integer tableId = lua_tointegerx(lua, -1, &isNumber);
        for (const char* field : {"id", "empty", "tableId", "name", "order", "parent", "parentField"})
            walk->entries->push_back({field, "field", 0, nullptr, {}});
        AddObjectFields(walk->dataSet, isNumber ? int32_t(tableId) : 0, *walk->entries);
    } else if (metaName == "Quillmoran.TQuillmoranTable") {
        lua_getfield(lua, value, "tableId");
        int isNumber = 0;
        const lua_Integer tableId = lua_tointegerx(lua, -1, &isNumber);
        if (isNumber) {
            TTable* table = nullptr;
            if (walk->dataSet && walk->dataSet->GetTableByIndex(int32_t(tableId), table) && table) {
                TObjectList objects;
                table->GetObjects(objects, false);
                for (const TQulObjRef& object : objects)
                    if (object.HasObject())
                        walk->entries->push_back({object->GetNameField().CStr(), "field", 0, nullptr, {}});
            }
        } else {
            const lua_Unsigned length = lua_rawlen(lua, value);
            for (lua_Unsigned k = 1; k <= length; ++k) {
                lua_geti(lua, value, lua_Integer(k));
                if (IsEngineObject(lua, lua_gettop(lua))) {
                    // An object's userdata holds the object pointer as its first word.
                    auto* block = static_cast<TQuillmoranObject**>(lua_touserdata(lua, -1));
                    if (block && lua_rawlen(lua, -1) >= sizeof(void*) && *block)
                        walk->entries->push_back({(*block)->GetNameField().CStr(), "field", 0, nullptr, {}});
                }
                lua_pop(lua, 1);
            }
        }
    }
    return 0;
}

}  // namespace

const char* const* CompletionIconNames(float scale) {
    static const char* const kSvg[] = {"autocompl/class.svg", "autocompl/enum.svg",   "autocompl/interface.svg",
                                       "autocompl/local.svg", "autocompl/method.svg", "autocompl/var.svg"};
    static const char* const kPng[] = {"autocompl/class.png", "autocompl/enum.png",   "autocompl/interface.png",
                                       "autocompl/local.png", "autocompl/method.png", "autocompl/var.png"};
    return scale > 1.0f ? kSvg : kPng;
}

// ---- the list model -----------------------------------------------------------

LAutocompleteData::LAutocompleteData(LuaLangInterface* owningService, float scale)
    : service(owningService),
      icons(CompletionIconNames(scale)) {
    reorderable = false;
    editable = false;
    filtered = false;
    colourRuns.push_back({0, 0, 0x666666, -1, 0});
}

const char* LAutocompleteData::GetItemText(int64_t index) {
    if (index < 0 || size_t(index) >= items.size()) return "";
    return items[size_t(index)].name.c_str();
}

void LAutocompleteData::OnSelectionChanged(const std::vector<int64_t>&) {
    ScriptEditor* editor = service ? service->GetEditor() : nullptr;
    if (!editor) return;
    if (!suppress) {
        Event accept(kEventKeyUp, nullptr);
        accept.key = kKeyTab;
        editor->DispatchEvent(accept);
    }
    editor->Focus();
}

void LAutocompleteData::DrawItem(int64_t index, const GuiRect& rect, ItemStyle& style, bool hovered, bool selected,
                                 float textX, float textY, TextCache*) {
    if (index < 0 || size_t(index) >= items.size()) return;
    LCompletionItem& item = items[size_t(index)];
    GuiPainter& painter = GetGuiPainter();
    style.DrawFace(rect.x, rect.y, rect.width, rect.height, true, hovered, selected, false, int32_t(index));
    const float scale = GetGuiScale();
    if (CssSkin* skin = GetCurrentSkin(); skin && item.icon >= 0 && item.icon < 6)
        skin->DrawImage(rect.x + 4 * scale, rect.y + style.paddingTop, icons[item.icon], 0xFFFFFF);
    if (item.display.empty()) item.display = item.name + " " + item.detail;
    TFreetypeFont* font = style.font ? style.font : &GetDefaultGuiFont();
    if (!font->isOpen) return;
    // The name in the list's text colour, the detail after it in grey.
    colourRuns[0].start = item.name.size() + 1;
    colourRuns[0].end = item.display.size() + 1;
    const float x = textX + 20 * scale;
    const uint32_t textColour = uint32_t(style.GetTextColor()) & 0xFFFFFF;
    font->colour = textColour;
    const char* text = item.display.c_str();
    painter.DrawTextRun(*font, x, textY, text, text + item.name.size(), 1.0f, nullptr);
    const float nameWidth = float(font->GetRangeWidth(text, text + item.name.size()));
    font->colour = colourRuns[0].colour;
    painter.DrawTextRun(*font, x + nameWidth, textY, text + item.name.size(), text + item.display.size(), 1.0f,
                        nullptr);
    font->colour = textColour;
}

// ---- the service's completion --------------------------------------------------

const std::vector<LCompletionItem>& LuaLangInterface::CompletionItems() const {
    static const std::vector<LCompletionItem> kNone;
    return listModel ? listModel->items : kNone;
}

void LuaLangInterface::EnsurePopup() {
    if (popup) return;
    const float scale = GetGuiScale();
    listModel = new LAutocompleteData(this, scale);
    listBox = new ListBox(listModel);
    listBox->SetStyleClass("autocomplete");
    popup = new ScrollPane(listBox);
    popup->SetName("autocomplete");
    tooltip = std::make_unique<Tooltip>();
    editor->keyHook = [this](Event& event) { return KeyHook(event); };
}

void LuaLangInterface::HidePopup() {
    if (BaseContainer* guiRoot = GetGuiRoot(); guiRoot && popup) guiRoot->ForgetComponent(popup);
    popupShown = 0;
}

void LuaLangInterface::SetItems(std::vector<LCompletionItem> entries) {
    std::stable_sort(entries.begin(), entries.end(), NameBefore);
    std::vector<LCompletionItem> unique;
    unique.reserve(entries.size());
    for (LCompletionItem& entry : entries)
        if (unique.empty() || unique.back().name != entry.name) unique.push_back(std::move(entry));
    listModel->items = std::move(unique);
    listBox->InvalidateRows(-1);
}

void LuaLangInterface::ShowList() {
    BaseContainer* guiRoot = GetGuiRoot();
    if (!guiRoot) return;
    guiRoot->ForgetComponent(popup);
    guiRoot->AddPopup(popup);
    popupShown = 1;
    listBox->ClearSelection();
    listBox->SelectIndex(0, false);
    listBox->UpdateMinSize();
    const float listHeight = listBox->GetMinSize().second;
    const float scale = GetGuiScale();
    int32_t gx = 0, gy = 0;
    editor->LocalToGlobal(gx, gy);
    const std::string& text = editor->GetText();
    const uint64_t caret = std::min<uint64_t>(editor->carets[0].caret, text.size());
    const size_t line = editor->VisualLineOfPosition(caret);
    const uint64_t lineStart = line < editor->displayLines.size() ? editor->displayLines[line].start : 0;
    const int32_t caretX = editor->MeasureRange(text.data() + std::min(lineStart, caret), text.data() + caret);
    const float x = float(gx + editor->textLeft + caretX);
    const float y = float(gy + editor->scrollY + editor->LineHeightPixels() * int32_t(line + 1));
    const float height = float(int32_t(std::min(listHeight, 400 * scale)));
    popup->SetRect({x, y, 500 * scale, height});
    popup->ApplyStyle();
}

void LuaLangInterface::Autocomplete(int32_t character) {
    EnsurePopup();
    if (popupShown && completionToken != -1 && !(character >= 'a' && character <= 'z') &&
        !(character >= '0' && character <= '9') && !(character >= 'A' && character <= 'Z'))
        HidePopup();
    switch (character) {
    case 13: AutoIndent(); return;
    case '.':
    case ':':
    case ' ': MemberCompletion(); return;
    case '(':
    case ',': {
        const int64_t caret = int64_t(editor->carets[0].caret);
        const int32_t token = TokenAtPosition(caret - 1);
        if (token != -1) callTipToken = token;
        return;
    }
    default: break;
    }
    const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
    if (letter && !popupShown) WordCompletion();
}

void LuaLangInterface::AutoIndent() {
    const std::string& text = editor->GetText();
    CaretState& caret = editor->carets[0];
    const size_t line = editor->LineOfPosition(caret.caret);
    if (line == 0 || line >= editor->lines.size()) return;
    int32_t count = 0;
    const TextLine& previous = editor->lines[line - 1];
    for (uint64_t i = previous.start; i < previous.start + previous.length && i < text.size(); ++i) {
        if (text[i] == ' ')
            count += 1;
        else if (text[i] == '\t')
            count += 2;
        else {
            if (text[i] == '{') count += 2;
            break;
        }
    }
    if (count == 0) return;
    editor->text.insert(size_t(caret.caret), size_t(count), ' ');
    editor->OnTextEdit(int32_t(caret.caret), count);
    caret.caret += uint64_t(count);
    caret.selectionStart = caret.selectionEnd = caret.caret;
    editor->Relayout();
    editor->Invalidate();
    for (auto& callback : editor->textChangedCallbacks)
        if (callback) callback();
    editor->ScrollToCaret();
}

void LuaLangInterface::MemberCompletion() {
    completionPrefix.clear();
    const int64_t caret = int64_t(editor->carets[0].caret);
    const int32_t t = TokenAtPosition(caret - 1);
    if (t == -1) return;
    completionToken = t + 1;
    LNode* node = TokenNode(t);
    if (!node && t >= 1) node = TokenNode(t - 1);
    if (!node) return;
    if (node->kind == kLuaAssign) {
        auto* assign = static_cast<LAssignNode*>(node);
        if (assign->targets.empty()) return;
        node = assign->targets.front();
    }
    std::vector<LCompletionItem> entries;
    auto addFields = [&](const std::vector<LFieldEntry*>& fields) {
        for (const LFieldEntry* field : fields) entries.push_back({field->name, "field", 3, nullptr, {}});
    };
    if (node->kind == kLuaIndex) {
        if (const LFieldEntry* field = static_cast<LIndexNode*>(node)->field) addFields(field->fields);
    } else if (node->kind == kLuaVar) {
        auto* use = static_cast<LVarNode*>(node);
        if (use->global) addFields(use->global->fields);
        if (use->definition) addFields(use->definition->fields);
    } else if (node->kind == kLuaVarDef) {
        addFields(static_cast<LVarDefNode*>(node)->fields);
    }
    if (knownGlobals) {
        TMutexLocker lock(KnownGlobalsMutex());
        std::function<const LApiDescription*(const LNode*)> resolve = [&](const LNode* n) -> const LApiDescription* {
            if (!n) return nullptr;
            if (n->kind == kLuaVar || n->kind == kLuaVarDef) {
                auto found = knownGlobals->find(static_cast<const LVarNode*>(n)->name);
                return found == knownGlobals->end() ? nullptr : &found->second;
            }
            if (n->kind == kLuaIndex) {
                const auto* index = static_cast<const LIndexNode*>(n);
                const LApiDescription* object = resolve(index->object);
                if (!object) return nullptr;
                for (const LApiDescription& member : object->members)
                    if (member.name == index->key) return &member;
            }
            return nullptr;
        };
        if (const LApiDescription* description = resolve(node))
            for (const LApiDescription& member : description->members)
                entries.push_back({member.name, "global", 0, nullptr, {}});
    }
    AddLiveValue(node, entries);
    SetItems(std::move(entries));
    if (!listModel->items.empty()) {
        ShowList();
        completionMode = 1;
    }
}

void LuaLangInterface::AddLiveValue(LNode* node, std::vector<LCompletionItem>& entries) {
    lua_State* lua = LuaState();
    if (!lua) return;
    LiveWalk walk;
    walk.entries = &entries;
    walk.dataSet = dataSet;
    for (LNode* n = node; n;) {
        if (n->kind == kLuaIndex) {
            auto* index = static_cast<LIndexNode*>(n);
            walk.path.push_back({index->key, index->number, index->isNumber != 0});
            n = index->object;
        } else {
            if (n->kind == kLuaVar || n->kind == kLuaVarDef)
                walk.path.push_back({static_cast<LVarNode*>(n)->name, 0, false});
            else
                walk.path.clear();
            break;
        }
    }
    if (walk.path.empty()) return;
    std::reverse(walk.path.begin(), walk.path.end());
    const int top = lua_gettop(lua);
    if (!lua_checkstack(lua, 4)) return;
    {
        LuaInstructionLimit limit(lua, kLuaServiceInstructionLimit);
        lua_pushcfunction(lua, WalkLiveValue);
        lua_pushlightuserdata(lua, &walk);
        lua_pcall(lua, 1, 0, 0);
    }
    lua_settop(lua, top);
}

void LuaLangInterface::WordCompletion() {
    completionPrefix.clear();
    const int64_t caret = int64_t(editor->carets[0].caret);
    const int32_t t = TokenAtPosition(caret - 1);
    if (t == -1) return;
    completionToken = t;
    std::vector<LCompletionItem> entries;
    if (knownGlobals) {
        TMutexLocker lock(KnownGlobalsMutex());
        for (const auto& [name, description] : *knownGlobals) entries.push_back({name, "global", 0, nullptr, {}});
    }
    if (lua_State* lua = LuaState(); lua && lua_checkstack(lua, 4)) {
        const int top = lua_gettop(lua);
        lua_rawgeti(lua, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        if (lua_type(lua, -1) == LUA_TTABLE) AddStringKeys(lua, lua_gettop(lua), entries);
        lua_settop(lua, top);
    }
    for (const char* keyword : kKeywords) entries.push_back({keyword, "keyword", 1, nullptr, {}});
    SetItems(std::move(entries));
    ShowList();
    // In member mode the narrowing would read the token's node, and a node
    // that is no name would close the list just shown.
    completionMode = 0;
    UpdateCursorInfo();
}

bool LuaLangInterface::KeyHook(Event& event) {
    if (!popupShown) return true;
    const bool keyEvent = event.kind == kEventKeyDown || event.kind == kEventKeyDown2 || event.kind == kEventKeyUp;
    if (keyEvent && (event.key == kKeyArrowUp || event.key == kKeyArrowDown)) {
        listModel->suppress = 1;
        Event forwarded = event;
        listBox->DispatchEvent(forwarded);
        listModel->suppress = 0;
        return false;
    }
    if (event.IsKey() && event.kind != kEventText && event.key == kKeyEscape) {
        HidePopup();
        return false;
    }
    if (event.kind == kEventKeyDown && event.key == kKeyTab) return false;
    if (event.kind == kEventKeyUp && event.key == kKeyTab) {
        AcceptSelected();
        return false;
    }
    return true;
}

void LuaLangInterface::AcceptSelected() {
    const int32_t selected = listBox ? listBox->GetSelection() : -1;
    if (selected < 0 || size_t(selected) >= listModel->items.size()) {
        HidePopup();
        return;
    }
    std::string& text = editor->text;
    CaretState& caret = editor->carets[0];
    caret.caret = std::min<uint64_t>(caret.caret, text.size());
    uint64_t wordStart = caret.caret;
    if (caret.caret > 0 && IsAsciiAlnum(text[size_t(caret.caret - 1)]))
        wordStart = FindWordStart(text, caret.caret, false);
    std::string insert = listModel->items[size_t(selected)].name;
    if (insert.find_first_of(" \"-+/*") != std::string::npos) {
        std::string quoted = "[\"";
        for (char c : insert) {
            if (c == '"') quoted += '\\';
            quoted += c;
        }
        quoted += "\"]";
        insert = quoted;
        if (wordStart > 0) --wordStart;
    }
    if (wordStart != caret.caret) {
        editor->OnTextEdit(int32_t(wordStart), int32_t(wordStart) - int32_t(caret.caret));
        text.erase(size_t(wordStart), size_t(caret.caret - wordStart));
        caret.caret = caret.selectionStart = caret.selectionEnd = wordStart;
    }
    insert = completionPrefix + insert;
    completionPrefix.clear();
    text.insert(size_t(caret.caret), insert);
    editor->OnTextEdit(int32_t(caret.caret), int32_t(insert.size()));
    caret.caret += insert.size();
    caret.selectionStart = caret.selectionEnd = caret.caret;
    editor->Relayout();
    for (auto& callback : editor->textChangedCallbacks)
        if (callback) callback();
    HidePopup();
}
