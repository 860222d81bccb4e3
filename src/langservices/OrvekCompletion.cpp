// Completion of the Orvek service: word and member lists, call tips for calls
// and constructions, indenting after Enter and '}', and the method stubs of
// overrides and interface implementations.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "gui/Container.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/Tooltip.h"
#include "langservices/OrvekLangInterface.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CompileResult.h"

namespace {

const char* const kKeywords[] = {"var",   "if",        "while", "do",   "switch",  "return",   "break",  "continue",
                                 "class", "interface", "enum",  "weak", "virtual", "override", "static", "outlet"};

bool IsAsciiAlnum(int32_t c) { return c >= 0 && c < 128 && std::isalnum(c) != 0; }
bool IsAsciiLetter(int32_t c) { return c >= 0 && c < 128 && std::isalpha(c) != 0; }

const bpType& ReturnOf(const bpType& signature) {
    return signature.args.empty() ? SharedTypes::Void() : signature.args.back();
}

// "int a, string b" from the parameter definitions; a native known only by
// its signature shows each type with "a" and its index.
std::string ParameterList(const std::vector<bpParam*>& parameters, const bpType& signature, size_t from) {
    std::string out;
    auto add = [&](const std::string& entry) {
        if (!out.empty()) out += ", ";
        out += entry;
    };
    if (!parameters.empty()) {
        // A constructor's object is no argument of the construction.
        for (size_t i = from; i < parameters.size(); ++i)
            if (parameters[i] && !(from == 0 && i == 0 && parameters[i]->name == kNameThis))
                add(parameters[i]->type.ToString() + " " + NameOfId(parameters[i]->name));
        return out;
    }
    for (size_t i = from; i + 1 < signature.args.size(); ++i)
        add(signature.args[i].ToString() + " a" + std::to_string(i));
    return out;
}

std::string FunctionParameters(const FunctionDef* function, size_t from) {
    return ParameterList(function->parameters, function->signature, from);
}

// One line per constructor of the class: its result type, the head and its
// parameters.
std::string ConstructorLines(const ClassDef* cls, const std::string& head) {
    std::string text;
    for (const FunctionDef* constructor : cls->constructors->members) {
        if (!constructor) continue;
        if (!text.empty()) text += "\n";
        text += constructor->returnType.ToString() + " " + head + FunctionParameters(constructor, 0) + ")";
    }
    return text;
}

// Detail and icon of a class member in the lists.
LCompletionItem MemberItem(NameId name, const INode* member) {
    LCompletionItem item{NameOfId(name), std::string(), 3, nullptr, {}};
    switch (member->kind) {
    case kNodeOverload:
        item.detail = std::to_string(static_cast<const OverloadNode*>(member)->members.size()) + " overloads";
        item.icon = 4;
        break;
    case kNodeFunctionDef:
        item.detail = static_cast<const FunctionDef*>(member)->signature.ToString();
        item.icon = 4;
        break;
    case kNodeVariableDef:
        item.detail = member->ResultType().ToString();
        item.icon = 5;
        break;
    case kNodeFieldDef:
        item.detail = static_cast<const FieldDef*>(member)->type.ToString();
        item.icon = 5;
        break;
    case kNodeIFunctionDef:
        item.detail = static_cast<const IFunctionDef*>(member)->signature.ToString();
        item.icon = 4;
        break;
    default: break;
    }
    return item;
}

LCompletionItem ClassItem(const ClassDef* cls) {
    return {NameOfId(cls->name), "class", cls->isInterface ? 2 : 0, nullptr, {}};
}

}  // namespace

void OrvekLangInterface::EnsurePopup() {
    CompletionHost::EnsurePopup(editor, [this] { return new AutocompleteData(this, GetGuiScale()); });
}

void OrvekLangInterface::HideCallTip() {
    if (tipShown)
        if (BaseContainer* guiRoot = GetGuiRoot(); guiRoot && tooltip) guiRoot->ForgetComponent(tooltip.get());
    tipShown = false;
}

void OrvekLangInterface::ShowItems(std::vector<LCompletionItem> entries) {
    SortCompletionItems(entries);
    list->items = std::move(entries);
    completion->list->InvalidateRows(-1);
}

bool OrvekLangInterface::KeyHook(Event& event) {
    return !completion || completion->HandleKey(event, [this] { AcceptSelected(); });
}

void OrvekLangInterface::Autocomplete(int32_t character) {
    EnsurePopup();
    if (IsPopupShown() && completionToken < 2 * int32_t(TokenCount()) && !IsAsciiAlnum(character)) HidePopup();
    if (character == 13)
        IndentAfterEnter(editor);
    else if (character == ' ' || character == '.')
        MemberCompletion(character);
    else if (character == '(' || character == ',')
        CallTip();
    else if (IsAsciiLetter(character))
        WordCompletion();
    else if (character == '}')
        Unindent();
}

void OrvekLangInterface::Unindent() {
    const std::string& text = editor->GetText();
    CaretState& caret = editor->carets[0];
    if (editor->LineOfPosition(caret.caret) < 1 || caret.caret < 4 || caret.caret > text.size()) return;
    if (text[size_t(caret.caret - 2)] != ' ' || text[size_t(caret.caret - 3)] != ' ') return;
    editor->OnTextEdit(int32_t(caret.caret - 3), -2);
    editor->text.erase(size_t(caret.caret - 3), 2);
    caret.caret -= 2;
    FinishServiceEdit(editor);
}

void OrvekLangInterface::MemberCompletion(int32_t character) {
    prefix.clear();
    const int64_t caret = int64_t(editor->carets[0].caret);
    const int32_t t = TokenAtPosition(caret - 1);
    if (t == -1) return;
    completionToken = t + 1;
    INode* n = TokenNode(t);
    if (!n) return;
    // After "case " the next token lies in the case's body, a block of the
    // switch; the value typed there takes that token's place.
    if (character == ' ' && n->kind == kNodeBlock)
        if (INode* parent = ParentOf(n); parent && parent->kind == kNodeSwitch) {
            n = parent;
            completionToken = t;
        }
    if (n->kind == kNodeIndex) {
        auto* index = static_cast<IndexNode*>(n);
        // A name missing after '.' (the parser's placeholder, or no name at all).
        if (index->member && index->member->kind == kNodeStringVar && index->object) {
            const char* name = NameOfId(static_cast<StringVarNode*>(index->member)->name);
            if (!*name || std::strcmp(name, "<missing NAME>") == 0) n = index->object;
        }
    }
    if (n->kind == kNodeStringVar)
        if (INode* parent = ParentOf(n); parent && parent->kind == kNodeIndex) n = parent;
    for (int32_t subjectKind : {kNodeVar, kNodeIndex}) {
        if (n->kind != kNodeSwitch) break;
        INode* subject = static_cast<SwitchNode*>(n)->value;
        if (!subject || subject->kind != subjectKind) continue;
        n = subject;
        if (character == ' ') prefix = std::string(NameOfId(subject->ResultType().nameId)) + ".";
    }
    const bpType& type = n->ResultType();
    const EnumDef* enumDef = type.enumDef;
    const ClassDef* cls = type.classDef;
    if ((type.kind == kTypeVoid || !cls) && !enumDef && n->kind == kNodeIndex) {
        if (const INode* object = static_cast<IndexNode*>(n)->object) {
            enumDef = object->ResultType().enumDef;
            cls = object->ResultType().classDef;
        }
    }
    std::vector<LCompletionItem> entries;
    if (enumDef)
        for (const EnumEntry& entry : enumDef->entries) entries.push_back({entry.name, "enum", 1, nullptr, {}});
    if (cls)
        const_cast<ClassDef*>(cls)->members.ForEach([&](const int16_t& name, INode*& member) {
            if (member) entries.push_back(MemberItem(name, member));
        });
    ShowItems(std::move(entries));
    if (!list->items.empty()) {
        completion->Show(editor);
        completion->list->InvalidateRows(-1);
        completionMode = 1;
    }
}

void OrvekLangInterface::ScopeItems(INode* node, std::vector<LCompletionItem>& entries) const {
    for (INode* n = node; n; n = ParentOf(n)) {
        switch (n->kind) {
        case kNodeFunctionDef:
            for (const bpParam* parameter : static_cast<FunctionDef*>(n)->parameters)
                if (parameter)
                    entries.push_back({NameOfId(parameter->name), parameter->type.ToString(), 3, nullptr, {}});
            break;
        case kNodeClassDef:
            static_cast<ClassDef*>(n)->members.ForEach([&](const int16_t& name, INode*& member) {
                if (!member) return;
                if (member->kind == kNodeVariableDef && !static_cast<VariableDef*>(member)->type) return;
                entries.push_back(MemberItem(name, member));
            });
            break;
        case kNodeBlock:
            for (const INode* statement : static_cast<BlockNode*>(n)->statements)
                if (statement && statement->kind == kNodeVarDef && static_cast<const VarDefNode*>(statement)->type) {
                    const auto* variable = static_cast<const VarDefNode*>(statement);
                    entries.push_back({NameOfId(variable->name), variable->type->ToString(), 3, nullptr, {}});
                }
            break;
        case kNodeForeach: {
            const auto* loop = static_cast<ForeachNode*>(n);
            entries.push_back({NameOfId(loop->variable), loop->variableType.ToString(), 3, nullptr, {}});
            break;
        }
        case kNodeFor:
            for (const INode* statement : static_cast<ForNode*>(n)->init)
                if (statement && statement->kind == kNodeVarDef && static_cast<const VarDefNode*>(statement)->type) {
                    const auto* variable = static_cast<const VarDefNode*>(statement);
                    entries.push_back({NameOfId(variable->name), variable->type->ToString(), 3, nullptr, {}});
                }
            break;
        default: break;
        }
    }
}

void OrvekLangInterface::WordCompletion() {
    if (IsPopupShown()) return;
    prefix.clear();
    const int64_t caret = int64_t(editor->carets[0].caret);
    const int32_t t = TokenAtPosition(caret - 1);
    if (t == -1) return;
    completionToken = t;
    INode* n = TokenNode(t);
    std::vector<LCompletionItem> entries;
    ScopeItems(n, entries);
    for (const ClassDef* cls : unit->classes)
        if (cls && cls->range.start >= 0) entries.push_back(ClassItem(cls));
    for (const EnumDef* e : unit->enums)
        if (e) entries.push_back({NameOfId(e->name), "enum", 1, nullptr, {}});
    auto addClasses = [&](THashMap<int16_t, ClassDef*>& table) {
        table.ForEach([&](const int16_t&, ClassDef*& cls) {
            if (cls) entries.push_back(ClassItem(cls));
        });
    };
    addClasses(GlobalClassTable());
    NativeGlobalTable().ForEach([&](const int16_t& name, NativeGlobal*& global) {
        if (global) entries.push_back({NameOfId(name), global->type.ToString(), 3, nullptr, {}});
    });
    BuiltinTypeKinds().ForEach([&](const int16_t& name, uint8_t&) {
        entries.push_back({NameOfId(name), "class", 0, nullptr, {}});
    });
    SystemEnumTable().ForEach([&](const int16_t& name, EnumDef*& e) {
        if (e) entries.push_back({NameOfId(name), "enum", 1, nullptr, {}});
    });
    addClasses(GameClassTable());
    for (const char* keyword : kKeywords) entries.push_back({keyword, "keyword", 1, nullptr, {}});
    // Stubs where a member of the class may be written: in the class body,
    // or in the head of a member (a name typed there parses as the start of
    // one), but not in a method's body.
    if (n && n->kind == kNodeBlock)
        if (INode* before = TokenNode(t - 1); before && before->kind == kNodeClassDef) n = before;
    while (n && (n->kind == kNodeFunctionDef || n->kind == kNodeOverload || n->kind == kNodeVariableDef ||
                 n->kind == kNodeParam))
        n = ParentOf(n);
    if (n && n->kind == kNodeClassDef) {
        auto* cls = static_cast<ClassDef*>(n);
        cls->members.ForEach([&](const int16_t& name, INode*& member) {
            if (member && member->kind == kNodeFunctionDef && static_cast<FunctionDef*>(member)->virtualKind != 0)
                entries.push_back({std::string(NameOfId(name)) + " (Create Override)", std::string(), 3, member, {}});
        });
        for (ClassDef* iface : cls->interfaces)
            if (iface)
                for (IFunctionDef* method : iface->interfaceMethods)
                    if (method)
                        entries.push_back({std::string(NameOfId(method->name)) + " (Create Implementation)",
                                           std::string(),
                                           3,
                                           method,
                                           {}});
    }
    ShowItems(std::move(entries));
    completion->Show(editor);
    completion->list->InvalidateRows(-1);
    // The first narrowing still runs in the mode of the list before.
    UpdateCursorInfo();
    completionMode = 0;
}

void OrvekLangInterface::CallTip() {
    const int64_t caret = int64_t(editor->carets[0].caret);
    const int32_t t = TokenAtPosition(caret - 1);
    if (t == -1) return;
    INode* n = TokenNode(t);
    callTipToken = t;
    if (!n) return;
    std::string text;
    if (n->kind == kNodeNew) {
        const bpType& type = static_cast<NewNode*>(n)->type;
        text = type.ToString();
        if (type.classDef && type.classDef->constructors)
            text = ConstructorLines(type.classDef, "new " + std::string(NameOfId(type.nameId)) + "(");
    } else if (n->kind == kNodeFunctionCall) {
        INode* callee = static_cast<FunctionCallNode*>(n)->callee;
        if (!callee) return;
        text = callee->ResultType().ToString();
        const bpType& calleeType = callee->ResultType();
        if (callee->kind == kNodeVar && calleeType.kind == kTypeType && calleeType.classDef &&
            calleeType.classDef->constructors) {
            text = ConstructorLines(calleeType.classDef, "new " + calleeType.ToString() + "(");
        } else if (callee->kind == kNodeIndex && static_cast<IndexNode*>(callee)->object) {
            auto* access = static_cast<IndexNode*>(callee);
            const bpType& objectType = access->object->ResultType();
            const bool named =
                objectType.kind == kTypeClass || objectType.kind == kTypeStruct || objectType.kind == kTypeType;
            const std::string base = named ? std::string(NameOfId(objectType.nameId)) : objectType.ToString();
            const bool memberName = access->member && access->member->kind == kNodeStringVar;
            const std::string head =
                base + "." + (memberName ? NameOfId(static_cast<StringVarNode*>(access->member)->name) : "") + "(";
            text = head;
            const size_t from = objectType.kind == kTypeType ? 0 : 1;
            // The call resolved to one function; the tip shows every one of
            // the name.
            const INode* member = access->target;
            if (memberName && objectType.classDef)
                if (INode* named = ClassDef::FindMethod(objectType.classDef,
                                                        static_cast<StringVarNode*>(access->member)->name, nullptr))
                    member = named;
            if (memberName && member && member->kind == kNodeFunctionDef) {
                const auto* function = static_cast<const FunctionDef*>(member);
                text = ReturnOf(function->signature).ToString() + " " + head + FunctionParameters(function, from) + ")";
            } else if (memberName && member && member->kind == kNodeOverload) {
                text.clear();
                for (const FunctionDef* function : static_cast<const OverloadNode*>(member)->members) {
                    if (!function) continue;
                    if (!text.empty()) text += "\n";
                    text += ReturnOf(function->signature).ToString() + " " + head + FunctionParameters(function, from) +
                            ")";
                }
            }
        }
    }
    BaseContainer* guiRoot = GetGuiRoot();
    if (text.empty() || !guiRoot) {
        HideCallTip();
        return;
    }
    tooltip->SetText(text);
    tooltip->SetParent(guiRoot);
    float x = 0, y = 0;
    PositionBelowCaret(editor, x, y);
    tooltip->SetRect({x, y, 0, 0});
    tooltip->Layout();
    guiRoot->ForgetComponent(tooltip.get());
    guiRoot->AddPopup(tooltip.get());
    tipShown = true;
}

void OrvekLangInterface::UpdateCursorInfo() {
    const int64_t caret = int64_t(editor->carets.empty() ? 0 : editor->carets[0].caret);
    const int32_t spanCount = int32_t(tokenSpans.size());
    if (callTipToken != -1) {
        if (callTipToken >= spanCount) {
            HideCallTip();
        } else {
            const INode* n = TokenNode(callTipToken);
            if (!n || n->range.start < 0 || n->range.stop >= spanCount ||
                caret < tokenSpans[size_t(n->range.start)].start || caret > tokenSpans[size_t(n->range.stop)].end) {
                callTipToken = -1;
                HideCallTip();
            }
        }
    }
    if (!IsPopupShown()) return;
    if (completionToken < 0 || completionToken >= spanCount) {
        HidePopup();
        return;
    }
    if (completionMode == 1) {
        INode* n = TokenNode(completionToken);
        if (n && n->kind == kNodeSwitch && completionToken > 0 && completionToken < int32_t(TokenCount()) - 1) {
            --completionToken;
            n = TokenNode(completionToken);
        }
        const Span& span = tokenSpans[size_t(completionToken)];
        if (caret < span.start || caret > span.end) {
            HidePopup();
            return;
        }
        if (!n) return;
        if (n->kind == kNodeVar)
            completion->SelectPrefix(NameOfId(static_cast<VarNode*>(n)->name));
        else if (n->kind == kNodeStringVar)
            completion->SelectPrefix(NameOfId(static_cast<StringVarNode*>(n)->name));
        else
            HidePopup();
    } else if (completionMode == 0) {
        const Span& span = tokenSpans[size_t(completionToken)];
        if (caret < span.start || caret > span.end) {
            HidePopup();
            return;
        }
        const std::string& text = editor->GetText();
        const size_t from = std::min<size_t>(size_t(span.start), text.size());
        completion->SelectPrefix(text.substr(from, std::min<size_t>(size_t(span.end), text.size()) - from));
    }
}

std::string OrvekLangInterface::StubText(const LCompletionItem& item, int64_t& caretAt) const {
    const std::string& text = editor->GetText();
    const uint64_t caret = editor->carets[0].caret;
    int32_t indent = 0;
    const size_t line = editor->LineOfPosition(caret);
    if (line > 0 && line < editor->lines.size()) {
        for (uint64_t i = editor->lines[line].start; i < text.size(); ++i) {
            if (text[i] == ' ')
                indent += 1;
            else if (text[i] == '\t')
                indent += 2;
            else
                break;
        }
    }
    const auto* node = static_cast<const INode*>(item.templateSource);
    std::string stub;
    if (node->kind == kNodeFunctionDef) {
        const auto* function = static_cast<const FunctionDef*>(node);
        stub = "override " + ReturnOf(function->signature).ToString() + " " + NameOfId(function->name) + "(" +
               FunctionParameters(function, 1);
    } else {
        const auto* method = static_cast<const IFunctionDef*>(node);
        stub = ReturnOf(method->signature).ToString() + " " + NameOfId(method->name) + "(" +
               ParameterList(method->parameters, method->signature, 1);
    }
    stub += ")\n" + std::string(size_t(indent), ' ') + "{\n" + std::string(size_t(indent + 2), ' ');
    caretAt = int64_t(stub.size());
    return stub + "\n" + std::string(size_t(indent), ' ') + "}";
}

void OrvekLangInterface::AcceptSelected() {
    const int32_t selected = SelectedRow();
    if (selected < 0) return;
    EraseToCaret(editor, WordStartBeforeCaret(editor));
    const LCompletionItem item = list->items[size_t(selected)];
    std::string insert = item.name;
    int64_t caretAt = -1;
    if (item.templateSource) insert = StubText(item, caretAt);
    if (!prefix.empty()) {
        insert = prefix + insert;
        prefix.clear();
    }
    InsertAtCaret(editor, insert, caretAt);
    HidePopup();
}
