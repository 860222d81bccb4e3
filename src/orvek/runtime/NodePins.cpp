// A node's pins from its block type, class text and func text, and the
// parsers of the type and signature texts.
#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/OrvekParse.h"
#include "orvek/runtime/NodeGraph.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/OrvekTreeCreator.h"

namespace orvekrt {

namespace {

// The tree builder's result of a text parsed with the rule, or null when the
// text did not parse (a broken tree is not walked).
template <typename T>
std::unique_ptr<T> Built(const std::string& text, EOrvekEntryRule rule, EOrvekPrediction prediction, bool log) {
    // Errors stay off the console. A caller that passes log gets them as messages at log level 2
    // or higher; otherwise the null result is the only sign of a failed parse.
    OrvekParseOptions options;
    options.entry = rule;
    options.prediction = prediction;
    options.consoleErrors = false;
    OrvekParse parse(options);
    const bool parsed = parse.Parse(L"type", text);
    if (!parsed) {
        if (log && LogLevel >= 2)
            for (const OrvekSyntaxError& error : parse.Errors())
                LogMessage(2, L"%s %s", WStringFromUTF8(text.c_str()).c_str(),
                           WStringFromUTF8(error.message.c_str()).c_str());
        return nullptr;
    }
    OrvekTreeCreator builder;
    antlrcpp::Any result = parse.Tree()->accept(&builder);
    // The Any holds a raw heap pointer that the returned unique_ptr takes over. A tree nested too
    // deeply, or a result of another type than T, counts as a failed parse, so callers have just
    // one failure to handle.
    if (builder.TooDeep() || !result.is<T*>()) return nullptr;
    return std::unique_ptr<T>(result.as<T*>());
}

bpType Kind(uint8_t kind) { return bpType(kind, false); }
BlockPin Flow(const char* name = "") { return BlockPin{name, Kind(kPinFlow)}; }
BlockPin Typed(const bpType& type, const char* name = "") { return BlockPin{name, type}; }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "FuncPtr_int_string_" is "FuncPtr<int,string>" (the underscores stand for
// the characters a block's stored class text cannot hold).
void RewritePointerText(std::string& text) {
    // open is the position of the underscore right after the prefix: 10 letters in "MemFuncPtr", 7
    // in "FuncPtr". A text without either prefix is left alone, so a text already rewritten passes
    // through unchanged when pins are built again.
    size_t open = 0;
    if (StartsWith(text, "MemFuncPtr_"))
        open = 10;
    else if (StartsWith(text, "FuncPtr_"))
        open = 7;
    else
        return;
    // All underscores become commas first, then the first and last separators are overwritten:
    // "FuncPtr_int_string_" turns into "FuncPtr,int,string," and then "FuncPtr<int,string>". In
    // the other order the replacement would not see the separators it has to skip.
    std::replace(text.begin(), text.end(), '_', ',');
    text[open] = '<';
    text.back() = '>';
}

// Resolved in the context; classes the resolution made join the script
// classes of the process, which keep them.
void ResolveIn(bpType& type, OrvekCompileContext& context) {
    // The any type and the nameless enum carry no name to look up, so they stay as parsed.
    if (type.kind == kTypeAny || (type.kind == kTypeEnum && type.nameId == 0)) return;
    type.Resolve(context, nullptr);
    // The context lives only as long as one BuildPins call, while the types it resolved stay in
    // the node. An entry already in the table under the same name is replaced.
    for (ClassDef* made : context.madeClasses) {
        if (!made) continue;
        ClassDef*& slot = GameClassTable().GetOrInsert(made->name);
        slot = made;
    }
    // One context serves several ResolveIn calls in a row; clearing the list keeps a later call
    // from registering the same classes again.
    context.madeClasses.clear();
}

// Null for any kind other than class or struct, arrays and ranges included, so callers test the
// result before they look up members.
ClassDef* ClassOf(const bpType& type) {
    return type.kind == kTypeClass || type.kind == kTypeStruct ? type.classDef : nullptr;
}

// An overload set stands for its first member.
INode* FirstOf(INode* found) {
    if (found && found->kind == kNodeOverload) {
        auto* set = static_cast<OverloadNode*>(found);
        return set->members.empty() ? nullptr : set->members.front();
    }
    return found;
}

// What reading a member gives: a method's signature (an instance method's
// as a closure without its receiver), a field's or property's type.
bool MemberType(INode* member, bpType& out) {
    // out is written only when the result is true; a caller's preset value survives a failed
    // lookup. An overload set is judged by its first member, an empty one as no member.
    member = FirstOf(member);
    if (!member) return false;
    if (member->kind == kNodeFunctionDef) {
        out = static_cast<FunctionDef*>(member)->signature;
        if (out.kind == kTypeMemFuncPtr) {
            // The receiver is the first argument and the result the last: a method with the
            // arguments (Owner, int, string) is read as a closure with (int, string).
            if (!out.args.empty()) out.args.erase(out.args.begin());
            out.kind = kTypeClosure;
        }
        return true;
    }
    if (member->kind == kNodeVariableDef) {
        const bpType* type = static_cast<VariableDef*>(member)->type;
        if (type) out = *type;
        return type != nullptr;
    }
    if (member->kind == kNodeFieldDef) {
        out = static_cast<FieldDef*>(member)->type;
        return true;
    }
    return false;
}

// A null class gives null, which lets callers chain lookups without testing each step.
INode* Find(ClassDef* cls, const char* name, OrvekCompileContext& context) {
    return cls ? ClassDef::FindMethod(cls, InternName(std::string_view(name)), &context) : nullptr;
}

// The signature and parameters of a method or an interface method.
struct TCallable {
    const bpType* signature = nullptr;
    const std::vector<bpParam*>* parameters = nullptr;
};

// The pointers refer into the definition node itself and are valid only as long as that node. Both
// are null for a null node or one of another kind.
TCallable CallableOf(INode* node) {
    if (node && node->kind == kNodeFunctionDef) {
        auto* f = static_cast<FunctionDef*>(node);
        return {&f->signature, &f->parameters};
    }
    if (node && node->kind == kNodeIFunctionDef) {
        auto* f = static_cast<IFunctionDef*>(node);
        return {&f->signature, &f->parameters};
    }
    return {};
}

// An overload set is searched for the exact signature, then for its pointer
// form; a single member is taken as it is.
INode* FindExactWithPointerForm(INode* found, bpType signature, bool& asPointer) {
    // asPointer has a meaning only when the result is not null: it is also set when the second
    // search fails. The signature is taken by value because its kind is changed for that search.
    asPointer = false;
    if (!found) return nullptr;
    if (found->kind == kNodeOverload) {
        auto* set = static_cast<OverloadNode*>(found);
        if (FunctionDef* f = set->FindExact(signature)) return f;
        signature.kind = kTypeMemFuncPtr;
        asPointer = true;
        return set->FindExact(signature);
    }
    return found;
}

// A call block: the member or constructor the signature text names.
void AddCallPins(BlockGraphNode& node, const bpType& T, OrvekCompileContext& context) {
    // The signature text picks the overload, but the pin types come from the definition that was
    // found. A class or signature that does not resolve ends the call early, leaving just the pins
    // BuildPins had already added.
    bpType S = ParseSignatureText(node.funcText);
    ResolveIn(S, context);
    ClassDef* cls = ClassOf(T);
    if (!cls || S.kind == kTypeAny) return;
    INode* found = nullptr;
    bool asPointer = false;
    const bool constructor = StartsWith(node.funcText, ".ctor(");
    if (constructor) {
        if (!cls->constructors || cls->constructors->members.empty()) return;
        found = FindExactWithPointerForm(cls->constructors, S, asPointer);
    } else {
        INode* member = ClassDef::FindMethod(cls, S.nameId, &context);
        // When the parsed name finds nothing, the whole text is tried as a member name.
        if (!member) member = Find(cls, node.funcText.c_str(), context);
        if (!member) return;
        found = FindExactWithPointerForm(member, S, asPointer);
    }
    const TCallable callable = CallableOf(found);
    if (!callable.signature) return;
    const std::vector<bpType>& types = callable.signature->args;
    // A signature that lists no types has no result either.
    if (types.empty() || S.args.empty()) return;
    // Whether there is a result is read from the text, its type from the definition. Found types
    // (int, string) give one int input and one string output; block type 15 gets the inputs but no
    // result pin.
    if (S.args.back().kind != kTypeVoid && node.blockType != 15) node.outputs.push_back(Typed(types.back()));
    // A constructor matched in its pointer form has the receiver as first type, which is no input
    // of the block.
    const size_t first = constructor && asPointer ? 1 : 0;
    for (size_t i = first; i + 1 < types.size(); ++i) {
        // Types and parameters share the index i. The last type is the result and is never an
        // input; a parameter that is missing or unnamed leaves the pin without a name.
        const bpParam* parameter = i < callable.parameters->size() ? (*callable.parameters)[i] : nullptr;
        node.inputs.push_back(Typed(types[i], parameter && parameter->name ? NameOfId(parameter->name) : ""));
    }
}

}  // namespace

bpType ParseTypeText(const std::string& text) {
    if (text == "enum") return Kind(kTypeEnum);
    if (text.empty()) return Kind(kTypeAny);
    // "ref int" is parsed as "int" and flagged afterwards. The flag is set even when the rest does
    // not parse and the type falls back to any.
    const bool ref = StartsWith(text, "ref ");
    const std::string written = ref ? text.substr(4) : text;
    auto built = Built<bpType>(written, EOrvekEntryRule::TypeEof, EOrvekPrediction::LlExactAmbiguity, true);
    bpType type = built ? *built : Kind(kTypeAny);
    if (ref) type.isRef = 1;
    return type;
}

bpType ParseSignatureText(const std::string& text) {
    if (text.empty()) return Kind(kTypeAny);
    auto built = Built<bpType>(text, EOrvekEntryRule::TypeList, EOrvekPrediction::Sll, false);
    return built ? *built : Kind(kTypeAny);
}

// An empty text and one that does not parse both give an empty list.
std::vector<bpType> ParseTypeListText(const std::string& text) {
    if (text.empty()) return {};
    auto built = Built<std::vector<bpType>>(text, EOrvekEntryRule::Types, EOrvekPrediction::Sll, false);
    return built ? *built : std::vector<bpType>();
}

// Works in two passes: the first switch finishes the block types that need no class text, the
// second uses the resolved type. The order of the pushes is the pin number that connections and
// defaults refer to, so a pin inserted or moved here shifts what existing blocks are wired to.
void BlockGraphNode::BuildPins() {
    inputs.clear();
    outputs.clear();
    const int32_t n = count;
    // For block types that show at least one repeated input or case even when count is zero or
    // negative; those using n then get none.
    const int32_t atLeastOne = std::max(count, 1);
    switch (blockType) {
    case 0:
        for (int32_t i = 0; i < n; ++i) outputs.push_back(Typed(Kind(kPinLink)));
        return;
    case 8:
        for (int32_t i = 0; i < atLeastOne; ++i) inputs.push_back(Typed(Kind(kTypeString)));
        outputs.push_back(Typed(Kind(kTypeString)));
        return;
    case 19:
        inputs = {Flow(), Typed(Kind(kTypeBool), "if")};
        outputs = {Flow(), Flow("true"), Flow("false")};
        return;
    case 23:
    case 31: inputs = {Flow()}; return;
    case 24:
        inputs = {Flow(), Typed(Kind(kTypeBool), "cond")};
        outputs = {Flow(), Flow("do")};
        return;
    case 28:
        inputs = {Typed(Kind(kTypeInt), "from"), Typed(Kind(kTypeInt), "to")};
        outputs = {Typed(Kind(kTypeRange))};
        return;
    case 33:
        inputs = {Typed(Kind(kPinLink)), Flow()};
        outputs = {Flow("OnEnter"), Flow("OnExit")};
        // These follow the two flow outputs, so link i is output 2 + i, which Pin() numbers 1002 +
        // i.
        for (int32_t i = 0; i < n; ++i) outputs.push_back(Typed(Kind(kPinLinkOut)));
        return;
    case 34: return;
    case 15:
    case 17:
    case 18:
    case 21:
        // The flow pins go in before the second switch, so they are pin 0 on both sides and the
        // typed pins follow them.
        inputs.push_back(Flow());
        outputs.push_back(Flow());
        break;
    default: break;
    }

    // Changes the node's own classText, not a copy.
    RewritePointerText(classText);
    OrvekCompileContext context;
    bpType T = ParseTypeText(classText);
    ResolveIn(T, context);
    // Copied before the second switch, so the any arguments that block types 12 and 29 add to T do
    // not show up in classType.
    classType = T;
    ClassDef* cls = ClassOf(T);
    const bpType object(NameId(kNameObject), false);

    switch (blockType) {
    case 1:
        inputs.push_back(Typed(Kind(kPinLink)));
        outputs.push_back(Flow());
        break;
    case 2: inputs.push_back(Typed(Kind(kPinLink))); break;
    case 3:
        inputs = {Typed(Kind(kPinLink)), Typed(T, "value")};
        outputs = {Typed(Kind(kPinLink), "get"), Typed(Kind(kPinLink), "set")};
        break;
    case 4: inputs = {Typed(Kind(kPinLink)), Typed(T, "value")}; break;
    case 5: outputs.push_back(Typed(T)); break;
    case 6:
    case 7: {
        // Without a class there are no pins at all. With one, type 6 also takes the instance as
        // input, and a member that is not found still gives an output, of type void.
        if (!cls) break;
        if (blockType == 6) inputs.push_back(Typed(T));
        bpType type = Kind(kTypeVoid);
        if (!MemberType(Find(cls, funcText.c_str(), context), type)) type = Kind(kTypeVoid);
        outputs.push_back(Typed(type));
        break;
    }
    case 9:
        inputs.push_back(Typed(object));
        outputs.push_back(Typed(Kind(kTypeBool)));
        break;
    case 10: {
        bpType F = object;
        if (!funcText.empty()) {
            F = ParseTypeText(funcText);
            ResolveIn(F, context);
        }
        inputs.push_back(Typed(F));
        outputs.push_back(Typed(T));
        break;
    }
    case 11:
        inputs = {Typed(T), Typed(T)};
        outputs.push_back(Typed(T));
        break;
    case 12:
        // An any type without arguments gets one, so the output carries an element type too. With
        // count 3 and an int argument the block has three int inputs.
        if (T.kind == kTypeAny && T.args.empty()) T.args.push_back(Kind(kTypeAny));
        for (int32_t i = 0; i < atLeastOne; ++i) inputs.push_back(Typed(T.args.empty() ? Kind(kTypeAny) : T.args[0]));
        outputs.push_back(Typed(T));
        break;
    case 13: {
        INode* index = cls ? ClassDef::FindMethod(cls, NameId(kNameIndex), &context) : nullptr;
        // Only a single index method is used directly. An overload set goes to AddCallPins, where
        // the signature in funcText selects the member.
        if (index && index->kind == kNodeFunctionDef) {
            const std::vector<bpType>& types = static_cast<FunctionDef*>(index)->signature.args;
            for (size_t i = 0; i + 1 < types.size(); ++i) inputs.push_back(Typed(types[i]));
            if (!types.empty()) outputs.push_back(Typed(types.back()));
        } else {
            AddCallPins(*this, T, context);
        }
        break;
    }
    case 16:
    case 17: {
        bpType F = ParseTypeText(funcText);
        ResolveIn(F, context);
        inputs.push_back(Typed(F, "func"));
        // An unknown function type leaves just the "func" pin. For FuncPtr<int,string>, type 16
        // has the inputs func and int and a string output; type 17 has flow, func and int, and no
        // result pin.
        if (F.kind == kTypeAny) break;
        if (blockType == 16 && !F.args.empty() && F.args.back().kind != kTypeVoid)
            outputs.push_back(Typed(F.args.back()));
        for (size_t i = 0; i + 1 < F.args.size(); ++i) inputs.push_back(Typed(F.args[i]));
        break;
    }
    case 18: inputs.push_back(Typed(T)); break;
    case 20:
        inputs.push_back(Flow());
        if (T.kind != kTypeVoid) inputs.push_back(Typed(T));
        break;
    case 21:
        inputs.push_back(Typed(T));
        inputs.push_back(Typed(T));
        break;
    case 22:
        outputs.push_back(Typed(T));
        outputs.push_back(Flow());
        break;
    case 25: {
        inputs = {Flow(), Typed(T, "value")};
        outputs = {Flow(), Flow("foreach")};
        bpType element;
        // The element type is looked for in order: the type of Current on what GetEnumerator
        // returns, the result of the index method, the array's argument, and int for a range. The
        // later sources are tried only while nothing was found.
        bool found = false;
        if (INode* enumerator = FirstOf(Find(cls, "GetEnumerator", context));
            enumerator && enumerator->kind == kNodeFunctionDef) {
            const std::vector<bpType>& types = static_cast<FunctionDef*>(enumerator)->signature.args;
            if (!types.empty()) found = MemberType(Find(ClassOf(types.back()), "Current", context), element);
        }
        if (!found) {
            if (INode* index = FirstOf(cls ? ClassDef::FindMethod(cls, NameId(kNameIndex), &context) : nullptr);
                index && index->kind == kNodeFunctionDef && !static_cast<FunctionDef*>(index)->signature.args.empty()) {
                element = static_cast<FunctionDef*>(index)->signature.args.back();
                found = true;
            } else if (T.kind == kTypeArray && !T.args.empty()) {
                element = T.args[0];
                found = true;
            } else if (T.kind == kTypeRange) {
                element = Kind(kTypeInt);
                found = true;
            }
        }
        if (found) {
            ResolveIn(element, context);
            elementType = element;
        }
        // Stored in the node itself, so the name remains after the pins are built.
        if (funcText.empty()) funcText = "i";
        break;
    }
    case 26:
        inputs = {Flow(), Typed(Kind(kTypeBool), "while")};
        outputs = {Flow(), Flow("var"), Flow("incr"), Flow("do")};
        break;
    case 27:
        inputs = {Flow(), Typed(T, "on")};
        outputs = {Flow(), Flow("default")};
        // Case i takes input 2 + i and output 2 + i, after the two fixed pins on each side; both
        // lists must grow together to keep that match.
        for (int32_t i = 0; i < atLeastOne; ++i) {
            inputs.push_back(Typed(T));
            outputs.push_back(Flow());
        }
        break;
    case 29:
        if (T.kind == kTypeAny && T.args.empty()) T.args = {Kind(kTypeAny), Kind(kTypeAny)};
        // Inputs come in pairs: entry i is inputs 2i and 2i + 1, typed by the first and second
        // argument of T. With count 2 there are four inputs.
        for (int32_t i = 0; i < atLeastOne; ++i) {
            inputs.push_back(Typed(T.args.size() > 0 ? T.args[0] : Kind(kTypeAny)));
            inputs.push_back(Typed(T.args.size() > 1 ? T.args[1] : Kind(kTypeAny)));
        }
        outputs.push_back(Typed(T));
        break;
    case 30:
        inputs = {Typed(Kind(kTypeBool), "isA"), Typed(T, "A"), Typed(T, "B")};
        outputs.push_back(Typed(T));
        break;
    // Takes type 15, which already has its flow pins, and each number not listed above; a number
    // that is no call gets pins only if its texts name a callable member.
    default: AddCallPins(*this, T, context); break;
    }
}

}  // namespace orvekrt
