/*
 * Walks the ANTLR parse tree and builds the syntax tree from it: declarations, types, statements
 * and expressions. A visit method that builds something returns an Any holding a raw pointer, and
 * the caller unpacks it with Node, Nodes, Params or Take; a result of another type counts as
 * nothing. Arithmetic, bitwise, logical and comparison operators are turned into method calls, so
 * a + b becomes a.Add(b). Descents through visit are counted, and at the limit subtrees come back
 * empty and TooDeep is set, so that flag has to be checked before the result is used. Rules that a
 * parent reads directly from its context have visit methods that return a plain zero or an empty
 * Any.
 */
#include "orvek/treebuilder/OrvekTreeCreator.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/ByteText.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "orvek/OrvekDeepStack.h"
#include "orvek/generated/OrvekParser.h"
#include "orvek/semantic/CompileContext.h"

using P = OrvekParser;
using antlrcpp::Any;

// Frees the nodes the result points to, so it is for a result whose trees nobody else has taken
// over. After ReleaseLists the class, enum and extension lists are empty and only the block is
// left to delete.
void CompileResult::DeleteAll() {
    // Taking a tree apart recurses as deep as building it did.
    RunOnOrvekDeepStack([this] {
        DeleteNodes(classes);
        DeleteNodes(enums);
        DeleteNodes(extensions);
        delete block;
        // Cleared so that a second call does not delete the same block again.
        block = nullptr;
    });
}

// Calls WithdrawMembers on each extension. Null entries are skipped, and the list itself stays as
// it was.
void CompileResult::WithdrawExtensions() {
    for (ExtensionDef* extension : extensions)
        if (extension) extension->WithdrawMembers();
}

// Swapping with an empty temporary gives back the vectors' memory too, which clear() need not do.
// The nodes are not deleted, so something else must hold them by now; block is left alone.
void CompileResult::ReleaseLists() {
    std::vector<ExtensionDef*>().swap(extensions);
    std::vector<EnumDef*>().swap(enums);
    std::vector<ClassDef*>().swap(classes);
}

namespace {

// Any remembers the exact static type it was given. The INode* parameter converts the node first,
// so that NodeOfResult and visitBlock, which test for INode*, find it. Any(new BlockNode()) would
// hold a BlockNode* and be taken for nothing.
Any NodeResult(INode* node) { return Any(node); }
// Holds an int, which none of the pointer tests accept, so a reader of the result sees no node.
Any Zero() { return Any(0); }

// Unpacks a heap object from a visit result and takes ownership of it. T must be the exact type
// that was stored; another type or an empty Any gives null.
template <class T> std::unique_ptr<T> Take(Any result) {
    if (!result.is<T*>()) return nullptr;
    return std::unique_ptr<T>(result.as<T*>());
}

// Interns the token's text; 0 stands for a name that is not there.
NameId NameOf(antlr4::tree::TerminalNode* terminal) {
    return terminal ? InternName(std::string_view(terminal->getText())) : 0;
}

NameId NameOf(antlr4::Token* token) { return token ? InternName(std::string_view(token->getText())) : 0; }

// Operator rules are told apart by the text of their first token. A missing rule or token gives an
// empty string, which equals no operator.
std::string FirstTokenText(antlr4::ParserRuleContext* context) {
    return context && context->getStart() ? context->getStart()->getText() : std::string();
}

// Encodes one code point in one to four bytes. Values beyond U+10FFFF and the surrogates U+D800 to
// U+DFFF have no UTF-8 form and become U+FFFD. For 0xE9 the two-byte branch gives 0xC0 | 3 = 0xC3
// and 0x80 | 0x29 = 0xA9.
void AppendUTF8(std::string& out, uint32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads digits of a base; reports whether bits beyond the width were lost.
uint64_t ParseDigits(const std::string& text, size_t from, int base, int bits, bool& overflow) {
    uint64_t value = 0;
    // Shifting a 64-bit value by 64 is undefined, so the full width has its own case.
    const uint64_t limit = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
    overflow = false;
    for (size_t i = from; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        // Other characters are skipped rather than ending the number, so a suffix such as l does
        // no harm in decimal text.
        if (d < 0 || d >= base) continue;
        // Tests before multiplying, so the test itself cannot wrap. With 32 bits, 4294967296
        // arrives here with value 429496729 and d = 6: (4294967295 - 6) / 10 is 429496728, which
        // is smaller, so overflow is set. The value goes on being built modulo 2^64.
        if (value > (limit - uint64_t(d)) / uint64_t(base)) overflow = true;
        value = value * uint64_t(base) + uint64_t(d);
    }
    return value;
}

// Whether an integer literal stands directly under a unary minus.
bool IsNegated(antlr4::ParserRuleContext* literal) {
    // Both casts must succeed: the literal's parent has to be the integer expression, and that
    // one's parent the unary expression. In -(5) the parentheses come between, so the 5 does not
    // count as negated.
    auto* expression = literal ? dynamic_cast<OrvekParser::EIntContext*>(literal->parent) : nullptr;
    auto* unary = expression ? dynamic_cast<OrvekParser::EUnaryContext*>(expression->parent) : nullptr;
    return unary && unary->operand == expression && unary->operatorUnary() && unary->operatorUnary()->getText() == "-";
}

// Strips the first and last character, the quotes, and decodes an escape if the rest begins with a
// backslash. Only the first wide character counts, and an empty literal gives 0. For '\n' the
// inner text is a backslash and an n, and the result is 10.
int32_t CharValue(const std::string& literalText) {
    if (literalText.size() < 2) return 0;
    const std::string inner = literalText.substr(1, literalText.size() - 2);
    std::string character;
    if (!inner.empty() && inner[0] == '\\')
        AppendEscape(character, inner);
    else
        character = inner;
    std::wstring wide;
    FromUTF8(wide, character.c_str());
    return wide.empty() ? 0 : static_cast<int32_t>(wide[0]);
}

}  // namespace

// Gives null for an empty result, for the zero of a rule without a node and for a list. Callers
// can treat null as "no node" but cannot tell from it why the node is missing.
INode* NodeOfResult(const Any& result) {
    if (result.isNull() || !result.is<INode*>()) return nullptr;
    return const_cast<Any&>(result).as<INode*>();
}

// Counts nesting on the way down and back up, so depth_ is the number of visits now open. At
// kMaxParseTreeDepth a subtree is skipped instead of entered, but the walk goes on with its
// siblings. The tree then has holes and is of use only if tooDeep_ stayed false.
Any OrvekTreeCreator::visit(antlr4::tree::ParseTree* tree) {
    if (!tree) return Any();
    if (depth_ >= kMaxParseTreeDepth) {
        if (!tooDeep_) {
            auto* rule = dynamic_cast<antlr4::ParserRuleContext*>(tree);
            // Only the first place is kept. A tree that is not a rule has no start token to offer,
            // and the position is then null.
            tooDeepAt_ = rule ? rule->getStart() : nullptr;
            tooDeep_ = true;
        }
        return Any();
    }
    ++depth_;
    Any result = tree->accept(this);
    --depth_;
    return result;
}

// Decodes one escape and appends the outcome. e includes the backslash at e[0], so the kind is
// read from e[1]; anything shorter than two characters adds nothing.
void AppendEscape(std::string& text, const std::string& e) {
    if (e.size() < 2) return;
    switch (e[1]) {
    case 'n':
    // A backslash before a line break gives a newline, the same as \n.
    case '\n':
    case '\r': text += '\n'; return;
    case 't': text += '\t'; return;
    case 'r': text += '\r'; return;
    case 'a': text += '\a'; return;
    case 'b': text += '\b'; return;
    case 'f': text += '\f'; return;
    case 'v': text += '\v'; return;
    case '"': text += '"'; return;
    case '\'': text += '\''; return;
    case '\\': text += '\\'; return;
    case 'z': text += 'z'; return;
    case 'x': {
        bool overflow;
        // Only the first four characters are read, so at most two digits count: \x41 adds the byte
        // 0x41, an 'A'. The byte goes in as it is, without UTF-8 encoding.
        text += static_cast<char>(ParseDigits(e.substr(0, 4), 2, 16, 64, overflow) & 0xFF);
        return;
    }
    case 'u': {
        // The whole code point; above U+FFFF it widens to a surrogate pair.
        uint32_t code = 0;
        // The digits start at index 3, behind the backslash, the u and one opening character. Once
        // code passes 0x10FFFF it stops growing, so it fits 32 bits however many digits follow,
        // and AppendUTF8 then turns it into U+FFFD.
        for (size_t i = 3; i < e.size() && HexDigit(e[i]) >= 0; ++i)
            code = code > 0x10FFFF ? code : code * 16 + uint32_t(HexDigit(e[i]));
        AppendUTF8(text, code);
        return;
    }
    // The rest goes through ParseDecimalInt from the character after the backslash, and the low
    // eight bits of that number become one byte: 321 would add 321 - 256 = 65.
    default: text += static_cast<char>(ParseDecimalInt(e.c_str() + 1) & 0xFF); return;
    }
}

// Reads the text with 64 bits and keeps the low 32, so 0xFFFFFFFF gives -1 and 2147483648 gives
// -2147483648. Lost bits are not reported from here; visitT_int makes its own check before calling
// this.
int32_t ParseIntText(const std::string& text) {
    bool overflow;
    if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X'))
        return static_cast<int32_t>(static_cast<uint32_t>(ParseDigits(text, 2, 16, 64, overflow)));
    return static_cast<int32_t>(static_cast<uint32_t>(ParseDigits(text, 0, 10, 64, overflow)));
}

// ---- helpers ----

INode* OrvekTreeCreator::Node(antlr4::tree::ParseTree* context) {
    // Visits a context and unpacks its node, the usual step one level down. An optional part that
    // is missing may be passed as null and gives null.
    if (!context) return nullptr;
    return NodeOfResult(visit(context));
}

NodeList OrvekTreeCreator::Nodes(P::ExplistContext* list) {
    // A missing list and one whose visit was cut off both come out empty. The heap list made by
    // visitExplist is emptied by the move and freed here.
    if (!list) return {};
    auto nodes = Take<NodeList>(visit(list));
    return nodes ? std::move(*nodes) : NodeList();
}

std::vector<bpParam*> OrvekTreeCreator::Params(P::ParamlistContext* list) {
    if (!list) return {};
    auto params = Take<std::vector<bpParam*>>(visit(list));
    return params ? std::move(*params) : std::vector<bpParam*>();
}

// The receiver goes in front, so the written parameters move up by one: Set(x) becomes (this, x).
// Call it once per function, or there would be two receivers.
void OrvekTreeCreator::AddThis(std::vector<bpParam*>& parameters, const bpType& self) {
    parameters.insert(parameters.begin(), new bpParam(kNameThis, self, {}));
}

bpType OrvekTreeCreator::BuildType(P::TypeContext* context) {
    // No type context means void, whereas a context that yields no type leaves a default bpType.
    if (!context) return bpType(uint8_t(kTypeVoid), false);
    auto type = Take<bpType>(visitType(context));
    return type ? std::move(*type) : bpType();
}

// Rewrites an operator as a method call on its left operand: -a becomes a.Neg() and a * b becomes
// a.Mul(b). The 1 passed to IndexNode means access by name; visitIndexExp passes 0 for brackets.
// The method name gets an empty range, since it is not written in the source.
INode* OrvekTreeCreator::OperatorCall(antlr4::ParserRuleContext* whole, P::ExpContext* left, const char* method,
                                      NodeList arguments) {
    auto* name = new StringVarNode(InternName(MakeNameView(method)), {});
    INode* object = Node(left);
    auto* access = new IndexNode(object, name, SourceRange(left), 1);
    return new FunctionCallNode(access, std::move(arguments), SourceRange(whole));
}

INode* OrvekTreeCreator::BinaryCall(antlr4::ParserRuleContext* whole, P::ExpContext* left, P::ExpContext* right,
                                    const char* method) {
    // The right operand is built before the left, so overflow warnings from the right side are
    // recorded first.
    NodeList arguments{Node(right)};
    return OperatorCall(whole, left, method, std::move(arguments));
}

// ---- compile units and declarations ----

Any OrvekTreeCreator::visitCompileUnit(P::CompileUnitContext* ctx) {
    // The lists follow the kind of declaration, not the source order: in classes, interfaces come
    // first, then classes, then structs. release() hands each object to the result, and a
    // declaration that gave nothing is left out.
    auto* result = new CompileResult;
    for (auto* c : ctx->interfaceDef())
        if (auto* cls = Take<ClassDef>(visit(c)).release()) result->classes.push_back(cls);
    for (auto* c : ctx->classDef())
        if (auto* cls = Take<ClassDef>(visit(c)).release()) result->classes.push_back(cls);
    for (auto* c : ctx->enumDef())
        if (auto* e = Take<EnumDef>(visit(c)).release()) result->enums.push_back(e);
    for (auto* c : ctx->extensionDef())
        if (auto* e = Take<ExtensionDef>(visit(c)).release()) result->extensions.push_back(e);
    for (auto* c : ctx->structDef())
        if (auto* cls = Take<ClassDef>(visit(c)).release()) result->classes.push_back(cls);
    return Any(result);
}

Any OrvekTreeCreator::visitBlockEof(P::BlockEofContext* ctx) {
    auto* result = new CompileResult;
    result->block = Node(ctx->block());
    // The result has a block even when the text is empty or the walk was cut off.
    if (!result->block) result->block = new BlockNode();
    return Any(result);
}

// An entry without a number takes one more than the entry before it, starting at 0: A, B = 5, C
// gives 0, 5, 6.
Any OrvekTreeCreator::visitEnumDef(P::EnumDefContext* ctx) {
    auto* e = new EnumDef();
    e->name = NameOf(ctx->NAME());
    int32_t counter = 0;
    if (ctx->enumlist())
        for (auto* value : ctx->enumlist()->enumValue()) {
            // Counting goes on after an explicit number, so no value repeats by accident.
            if (value->t_int()) {
                counter = ParseIntText(value->t_int()->getText());
                e->AddEntry(value->NAME() ? value->NAME()->getText() : "", counter++);
            } else {
                e->AddEntry(value->NAME() ? value->NAME()->getText() : "", counter++);
            }
        }
    return Any(e);
}

// The parents read these four rules straight from their own contexts, so a visit has nothing to
// hand back.
Any OrvekTreeCreator::visitEnumlist(P::EnumlistContext*) { return Any(); }
Any OrvekTreeCreator::visitEnumValue(P::EnumValueContext*) { return Any(); }
Any OrvekTreeCreator::visitTplnamelist(P::TplnamelistContext*) { return Any(); }
Any OrvekTreeCreator::visitNamelist(P::NamelistContext*) { return Zero(); }

namespace {

// Appends the type parameter names in written order; a declaration without a list leaves out as it
// was.
void TemplateNames(P::NamelistContext* list, std::vector<NameId>& out) {
    if (!list) return;
    for (auto* name : list->NAME()) out.push_back(NameOf(name));
}

}  // namespace

// A struct is a ClassDef with isStruct set. It gets fields only; no methods, constructor list or
// receiver are set up here.
Any OrvekTreeCreator::visitStructDef(P::StructDefContext* ctx) {
    auto* cls = new ClassDef(SourceRange(ctx));
    cls->isStruct = true;
    cls->name = NameOf(ctx->NAME());
    TemplateNames(ctx->namelist(), cls->templateParameters);
    for (auto* v : ctx->variable())
        for (VariableDef* field : Variables(v)) cls->fields.push_back(field);
    return Any(cls);
}

// Builds the members and then fits them to the class: methods, getters and setters that are not
// static get a this parameter in front, which the methods that build them leave out. Constructors,
// the destructor and the static initializer get none here.
Any OrvekTreeCreator::visitClassDef(P::ClassDefContext* ctx) {
    auto* cls = new ClassDef(SourceRange(ctx));
    cls->isSealed = ctx->TSEALED() != nullptr;
    cls->name = NameOf(ctx->NAME());
    TemplateNames(ctx->namelist(), cls->templateParameters);
    // The receiver type names the class's own parameters, so inside Box<T> the type of this is
    // Box<T> and not a bare Box.
    bpType self(cls->name, false);
    for (NameId parameter : cls->templateParameters) self.args.emplace_back(parameter, false);
    for (auto* v : ctx->variable())
        for (VariableDef* field : Variables(v)) cls->fields.push_back(field);
    // Generic methods are stored ahead of the ordinary ones, whatever their order in the source.
    for (auto* f : ctx->tplfunction())
        if (auto* method = Take<FunctionDef>(visit(f)).release()) {
            if (!method->isStatic) AddThis(method->parameters, self);
            cls->methods.push_back(method);
        }
    for (auto* f : ctx->function())
        if (auto* method = Function(f)) {
            if (!method->isStatic) AddThis(method->parameters, self);
            cls->methods.push_back(method);
        }
    for (auto* p : ctx->classfield())
        if (auto* property = Take<FieldDef>(visit(p)).release()) {
            if (!property->isStatic) {
                // An automatic property has neither function and a read-only one has no setter,
                // hence the null checks.
                if (property->getter) AddThis(property->getter->parameters, self);
                if (property->setter) AddThis(property->setter->parameters, self);
            }
            cls->properties.push_back(property);
        }
    // Exists even when the class declares no constructor; its member list is then empty.
    cls->constructors = new OverloadNode();
    for (auto* c : ctx->constructor()) {
        FunctionDef* function = Take<FunctionDef>(visit(c)).release();
        if (!function) continue;
        // functionKind comes from visitConstructor: 1 for a destructor, 2 for a static
        // initializer, 0 for a constructor. Constructors add up as overloads, whereas of the other
        // two only the last is kept and the one before it is deleted.
        if (function->functionKind == 1) {
            delete cls->destructor;
            cls->destructor = function;
        } else if (function->functionKind == 2) {
            delete cls->staticInitializer;
            cls->staticInitializer = function;
        } else {
            cls->constructors->members.push_back(function);
        }
    }
    if (ctx->tplnamelist())
        for (auto* base : ctx->tplnamelist()->tplname())
            if (auto type = Take<bpType>(visit(base))) cls->bases.push_back(std::move(*type));
    return Any(cls);
}

Any OrvekTreeCreator::visitInterfaceDef(P::InterfaceDefContext* ctx) {
    auto* cls = new ClassDef(SourceRange(ctx));
    cls->name = NameOf(ctx->NAME());
    cls->isInterface = true;
    TemplateNames(ctx->namelist(), cls->templateParameters);
    // A generic interface's receiver names its parameters, so that an
    // instance's copy takes the instance (IConv<int>) as its receiver.
    bpType self(cls->name, false);
    for (NameId parameter : cls->templateParameters) self.args.emplace_back(parameter, false);
    for (auto* f : ctx->ifunction())
        if (auto* method = Take<IFunctionDef>(visit(f)).release()) {
            // There is no static form to exclude here, so each interface method gets the receiver.
            AddThis(method->parameters, self);
            cls->interfaceMethods.push_back(method);
        }
    for (auto* p : ctx->iclassfield())
        if (auto* property = Take<IFieldDef>(visit(p)).release()) cls->interfaceProperties.push_back(property);
    return Any(cls);
}

// Works like a class declaration, but keeps the type name and its parameters as text and interns
// them only for the receiver. The receiver is the extended type: in an extension of List<T>, this
// is a List<T>.
Any OrvekTreeCreator::visitExtensionDef(P::ExtensionDefContext* ctx) {
    auto* ext = new ExtensionDef();
    ext->declarationRange = SourceRange(ctx);
    ext->typeName = ctx->NAME() ? ctx->NAME()->getText() : "";
    if (ctx->namelist())
        for (auto* name : ctx->namelist()->NAME()) ext->templateParameterNames.push_back(name->getText());
    bpType self(InternName(std::string_view(ext->typeName)), false);
    for (const std::string& parameter : ext->templateParameterNames)
        self.args.emplace_back(InternName(std::string_view(parameter)), false);
    for (auto* f : ctx->tplfunction())
        if (auto* method = Take<FunctionDef>(visit(f)).release()) {
            if (!method->isStatic) AddThis(method->parameters, self);
            ext->methods.push_back(method);
        }
    for (auto* f : ctx->function())
        if (auto* method = Function(f)) {
            if (!method->isStatic) AddThis(method->parameters, self);
            ext->methods.push_back(method);
        }
    return Any(ext);
}

// ---- types ----

// A type keyword's kind without a name, any other name as a class, with its
// type arguments.
bpType OrvekTreeCreator::NamedType(antlr4::tree::TerminalNode* nameToken,
                                   const std::vector<P::TypeContext*>& arguments) {
    // A built-in kind leaves nameId at its default; only other names store it. Arguments are kept
    // in both cases, in written order.
    const NameId name = NameOf(nameToken);
    bpType type;
    uint8_t kind;
    if (LookupBuiltinTypeKind(name, kind)) {
        type.kind = kind;
    } else {
        type.kind = kTypeClass;
        type.nameId = name;
    }
    for (auto* argument : arguments) type.args.push_back(BuildType(argument));
    return type;
}

Any OrvekTreeCreator::visitType(P::TypeContext* ctx) {
    // A type written without a name token becomes kTypeEnum. Nothing is recorded for it, since the
    // table used below is keyed by the name token.
    if (!ctx->NAME()) return Any(new bpType(uint8_t(kTypeEnum), ctx->isRef != nullptr));
    const std::string text = ctx->NAME()->getText();
    auto* type = new bpType(NamedType(ctx->NAME(), ctx->type()));
    // Class<Foo> stands for a type as a value, not for a generic class: the argument's text moves
    // into nameId and the argument list is emptied. With no argument or several, the type is left
    // as NamedType made it.
    if (text == "Class" && type->args.size() == 1) {
        type->kind = kTypeType;
        type->nameId = InternName(std::string_view(type->args[0].ToString(false)));
        type->args.clear();
    }
    // Each arrs entry wraps what was built so far, so two of them after int give an array of
    // arrays of int.
    for (size_t i = 0; i < ctx->arrs().size(); ++i) {
        bpType element = std::move(*type);
        *type = bpType(uint8_t(kTypeArray), std::move(element));
    }
    // The table maps the index of a name token to the type written there, with its array wrapping
    // but without the reference flag, which only the returned type carries. The indices have a
    // meaning only for the token stream of this parse.
    bpType recorded = *type;
    recorded.isRef = 0;
    TypeByNameToken().Insert(static_cast<int32_t>(ctx->NAME()->getSymbol()->getTokenIndex()), recorded);
    if (ctx->isRef) type->isRef = 1;
    return Any(type);
}

Any OrvekTreeCreator::visitTplname(P::TplnameContext* ctx) {
    auto* type = new bpType(NamedType(ctx->NAME(), ctx->type()));
    // Base type names are recorded by token too, as visitType does for other types.
    if (ctx->NAME()) TypeByNameToken().Insert(static_cast<int32_t>(ctx->NAME()->getSymbol()->getTokenIndex()), *type);
    return Any(type);
}

Any OrvekTreeCreator::visitTypeEof(P::TypeEofContext* ctx) { return Any(new bpType(BuildType(ctx->type()))); }

Any OrvekTreeCreator::visitTypes(P::TypesContext* ctx) {
    auto* list = new std::vector<bpType>();
    if (ctx->typelist())
        for (auto* type : ctx->typelist()->type()) list->push_back(BuildType(type));
    return Any(list);
}

Any OrvekTreeCreator::visitTypeList(P::TypeListContext* ctx) {
    // The types listed by the rule become the args of a function pointer type. Type arguments go
    // into the name as text, as in Name<int,string>, so uses that differ in them get different
    // names.
    auto* type = new bpType(uint8_t(kTypeFuncPtr), false);
    for (auto* parameter : ctx->type()) type->args.push_back(BuildType(parameter));
    std::string name = ctx->NAME() ? ctx->NAME()->getText() : "";
    if (ctx->typelist()) {
        name += "<";
        bool first = true;
        for (auto* argument : ctx->typelist()->type()) {
            if (!first) name += ",";
            name += BuildType(argument).ToString(false);
            first = false;
        }
        name += ">";
    }
    type->nameId = InternName(std::string_view(name));
    return Any(type);
}

Any OrvekTreeCreator::visitTypelist(P::TypelistContext*) { return Any(); }
Any OrvekTreeCreator::visitArrs(P::ArrsContext*) { return Zero(); }

// ---- members ----

void OrvekTreeCreator::ForEachDeclared(P::VariableContext* ctx, const DeclaredCallback& declare) {
    // Shared by fields and local definitions. It calls declare once for each name with the
    // initializer or null, whether a type was written, and the reference mode: 0 plain, 1 unowned,
    // 2 weak. Unowned wins if both are set. The callback takes over init, so it has to store it.
    const int32_t referenceMode = ctx->isUnowned ? 1 : ctx->isWeak ? 2 : 0;
    if (!ctx->variableinner_type().empty()) {
        for (auto* item : ctx->variableinner_type()) {
            INode* init = nullptr;
            // A name followed by an argument list is created like "new" of the declared type.
            if (item->EXP_OPEN()) {
                auto* creation = new NewNode(SourceRange(item->explist()));
                creation->type = BuildType(ctx->type());
                creation->arguments = Nodes(item->explist());
                init = creation;
            } else if (item->exp()) {
                init = Node(item->exp());
            }
            declare(NameOf(item->NAME()), init, true, referenceMode);
        }
    } else {
        for (auto* item : ctx->variableinner_var())
            declare(NameOf(item->NAME()), Node(item->exp()), false, referenceMode);
    }
}

std::vector<VariableDef*> OrvekTreeCreator::Variables(P::VariableContext* ctx) {
    std::vector<VariableDef*> out;
    ForEachDeclared(ctx, [&](NameId name, INode* init, bool typed, int32_t referenceMode) {
        auto* v = new VariableDef(SourceRange(ctx));
        // BuildType runs again for each name, so in a list such as int a, b each VariableDef has a
        // type object of its own. Without a written type the field is not touched.
        if (typed) v->type = new bpType(BuildType(ctx->type()));
        v->name = name;
        v->initializer = init;
        v->isStatic = ctx->isStatic != nullptr;
        v->isOutlet = ctx->isOutlet != nullptr;
        v->referenceMode = referenceMode;
        out.push_back(v);
    });
    return out;
}

Any OrvekTreeCreator::visitVariable(P::VariableContext* ctx) {
    return Any(new std::vector<VariableDef*>(Variables(ctx)));
}

// The counterpart of Variables for local definitions: one VarDefNode per name, with a null type
// when none was written.
void OrvekTreeCreator::BuildVarDefNodes(P::VariableContext* ctx, NodeList& out) {
    ForEachDeclared(ctx, [&](NameId name, INode* init, bool, int32_t referenceMode) {
        bpType* type = ctx->type() ? new bpType(BuildType(ctx->type())) : nullptr;
        out.push_back(new VarDefNode(type, name, init, SourceRange(ctx), referenceMode));
    });
}

// ForEachDeclared reads the first two of these rules, visitENew the third and visitConstructor the
// fourth.
Any OrvekTreeCreator::visitVariableinner_var(P::Variableinner_varContext*) { return Zero(); }
Any OrvekTreeCreator::visitVariableinner_type(P::Variableinner_typeContext*) { return Zero(); }
Any OrvekTreeCreator::visitSetvariable(P::SetvariableContext*) { return Zero(); }
Any OrvekTreeCreator::visitSubconstructor(P::SubconstructorContext*) { return Zero(); }

Any OrvekTreeCreator::visitIclassfield(P::IclassfieldContext* ctx) {
    auto* f = new IFieldDef(SourceRange(ctx));
    f->type = BuildType(ctx->type());
    f->name = NameOf(ctx->NAME());
    // Either form of a setter, the labelled part or a bare TSET token, makes the property
    // writable.
    f->isReadOnly = ctx->setter == nullptr && ctx->TSET() == nullptr;
    return Any(f);
}

namespace {

// Wraps a body as a function that returns the property's type. The receiver is not added here but
// in visitClassDef, once it is known whether the property is static.
FunctionDef* Getter(INode* body, SourceRange range, const bpType& type) {
    auto* f = new FunctionDef(range);
    f->body = body;
    f->returnType = type;
    return f;
}

}  // namespace

// A property takes one of three shapes: a getter block, an expression that is wrapped in a return,
// or neither, which makes it automatic. The getter part has to come before the setter part,
// because the latter asks isAutomatic.
Any OrvekTreeCreator::visitClassfield(P::ClassfieldContext* ctx) {
    auto* f = new FieldDef(SourceRange(ctx));
    f->type = BuildType(ctx->type());
    f->name = NameOf(ctx->NAME());
    f->isOverride = ctx->isOverride != nullptr;
    f->isVirtual = ctx->isVirtual != nullptr;
    f->isStatic = ctx->isStatic != nullptr;
    if (ctx->init) f->defaultValue = Node(ctx->init);
    if (ctx->getBlock) {
        f->getter = Getter(Node(ctx->getBlock), SourceRange(ctx->getBlock), f->type);
    } else if (ctx->exprBody || ctx->getExp) {
        P::ExpContext* e = ctx->exprBody ? ctx->exprBody : ctx->getExp;
        f->getter = Getter(new ReturnNode(Node(e), false, SourceRange(e)), SourceRange(e), f->type);
    } else {
        f->isAutomatic = true;
    }
    // No setter part means read-only. An automatic property with a setter part is writable but
    // gets no setter function.
    if (!ctx->setter) {
        f->isReadOnly = true;
    } else if (ctx->setBlock && !f->isAutomatic) {
        auto* s = new FunctionDef(SourceRange(ctx->setBlock));
        s->body = Node(ctx->setBlock);
        // The assigned value arrives as a parameter named kNameNewValue. For a property that is
        // not static, visitClassDef later puts this in front, so the setter takes (this, new
        // value).
        s->parameters.push_back(new bpParam(kNameNewValue, f->type, {}));
        s->returnType = bpType(uint8_t(kTypeVoid), false);
        f->setter = s;
    }
    return Any(f);
}

FunctionDef* OrvekTreeCreator::Function(P::FunctionContext* ctx) {
    auto* f = new FunctionDef(SourceRange(ctx));
    // Override is tested first and wins when both words are written: 2 for override, 1 for
    // virtual, 0 for neither.
    f->virtualKind = ctx->isOverride ? 2 : ctx->isVirtual ? 1 : 0;
    f->isStatic = ctx->isStatic != nullptr;
    f->name = NameOf(ctx->name);
    f->body = Node(ctx->block());
    f->parameters = Params(ctx->paramlist());
    // The return type can stand in either of two places of the rule. A type context may also be
    // present without children, and that counts as void.
    P::TypeContext* type = ctx->retType ? ctx->retType : ctx->type();
    f->returnType = type && type->children.size() ? BuildType(type) : bpType(uint8_t(kTypeVoid), false);
    if (ctx->isRef) f->returnType.isRef = 1;
    return f;
}

Any OrvekTreeCreator::visitFunction(P::FunctionContext* ctx) { return Any(Function(ctx)); }

// Differs from Function in filling templateParameters and in setting virtualKind to 0. As there,
// the receiver is left to the caller.
Any OrvekTreeCreator::visitTplfunction(P::TplfunctionContext* ctx) {
    auto* f = new FunctionDef(SourceRange(ctx));
    f->virtualKind = 0;
    f->isStatic = ctx->isStatic != nullptr;
    f->name = NameOf(ctx->name);
    TemplateNames(ctx->namelist(), f->templateParameters);
    f->body = Node(ctx->block());
    f->parameters = Params(ctx->paramlist());
    P::TypeContext* type = ctx->retType ? ctx->retType : ctx->type();
    f->returnType = type && type->children.size() ? BuildType(type) : bpType(uint8_t(kTypeVoid), false);
    return Any(f);
}

Any OrvekTreeCreator::visitConstructor(P::ConstructorContext* ctx) {
    auto* f = new FunctionDef(SourceRange(ctx));
    f->virtualKind = 0;
    // The static mark is tested first, so it decides even if a destructor name is present.
    f->functionKind = ctx->isStatic ? 2 : ctx->dtorName ? 1 : 0;
    f->body = Node(ctx->block());
    f->parameters = Params(ctx->paramlist());
    f->returnType = bpType(uint8_t(kTypeVoid), false);
    // Each entry pairs a field name with the arguments given to it, in written order.
    for (auto* sub : ctx->subconstructor()) {
        ConstructorInitializer init;
        init.field = NameOf(sub->NAME());
        init.arguments = Nodes(sub->explist());
        f->initializers.push_back(std::move(init));
    }
    return Any(f);
}

Any OrvekTreeCreator::visitIfunction(P::IfunctionContext* ctx) {
    // An interface method has a signature but no body. visitInterfaceDef adds the receiver
    // afterwards.
    auto* f = new IFunctionDef(SourceRange(ctx));
    f->name = NameOf(ctx->name);
    f->parameters = Params(ctx->paramlist());
    f->returnType = BuildType(ctx->retType ? ctx->retType : ctx->type());
    return Any(f);
}

Any OrvekTreeCreator::visitParamlist(P::ParamlistContext* ctx) {
    auto* list = new std::vector<bpParam*>();
    for (auto* param : ctx->param())
        if (auto* p = Take<bpParam>(visit(param)).release()) list->push_back(p);
    return Any(list);
}

Any OrvekTreeCreator::visitParam(P::ParamContext* ctx) {
    // A parameter without a type gets void. The range covers just the name when there is one,
    // otherwise the whole parameter.
    bpType type = ctx->type() ? BuildType(ctx->type()) : bpType(uint8_t(kTypeVoid), false);
    if (ctx->isRef) type.isRef = 1;
    const SourceRange range = ctx->NAME() ? SourceRange(ctx->NAME()) : SourceRange(ctx);
    return Any(new bpParam(NameOf(ctx->NAME()), std::move(type), range));
}

// ---- statements ----

namespace {

// Adds the outcome of one statement to a list. A single node is added as it is, a list such as
// visitVardef returns is spliced in, nulls are dropped, and another result adds nothing. The
// NodeList object is freed here while its nodes pass to list.
void AppendResult(Any result, NodeList& list) {
    if (result.is<INode*>()) {
        if (INode* node = result.as<INode*>()) list.push_back(node);
    } else if (result.is<NodeList*>()) {
        std::unique_ptr<NodeList> nodes(result.as<NodeList*>());
        for (INode* node : *nodes)
            if (node) list.push_back(node);
    }
}

}  // namespace

// Collects the statements in order and joins calls that the grammar split into two statements. The
// join looks only at the last node collected so far, which must be a variable or an index access;
// after anything else, a parenthesised statement stands alone.
Any OrvekTreeCreator::visitBlock(P::BlockContext* ctx) {
    if (!ctx) return NodeResult(new BlockNode());
    NodeList list;
    for (auto* stat : ctx->stat()) {
        Any result = visit(stat);
        if (result.is<INode*>()) {
            INode* q = result.as<INode*>();
            auto* outer = dynamic_cast<P::OuterfunctioncallContext*>(stat);
            auto* first = outer ? outer->functioncallOrIndex() : nullptr;
            INode* last = list.empty() ? nullptr : list.back();
            const bool joinable = last && (last->kind == kNodeVar || last->kind == kNodeIndex);
            if (joinable && dynamic_cast<P::FexpContext*>(first)) {
                // "f" then "(x)" on the next line is the call f(x).
                list.pop_back();
                // Parentheses leave no node of their own, so q is already the argument x. last has
                // left the list and becomes the callee.
                NodeList arguments;
                if (q) arguments.push_back(q);
                list.push_back(new FunctionCallNode(last, std::move(arguments), SourceRange(stat)));
                continue;
            }
            // Matches a name access whose object is a parenthesised expression, such as (x).y.
            auto* access = dynamic_cast<P::IndexNameOrVarContext*>(first);
            if (joinable && q && q->kind == kNodeIndex && access &&
                dynamic_cast<P::FexpContext*>(access->functioncallOrIndex())) {
                // "f" then "(x).y" is f(x).y.
                list.pop_back();
                auto* old = static_cast<IndexNode*>(q);
                // old->object is x. It becomes the argument of the call, and the call takes its
                // place as the object of .y.
                NodeList arguments{old->object};
                auto* call = new FunctionCallNode(last, std::move(arguments), SourceRange(stat));
                list.push_back(new IndexNode(call, old->member, SourceRange(stat), old->mode));
                // Both pointers live on in the new nodes, so old has to let go of them before it
                // is deleted.
                old->object = nullptr;
                old->member = nullptr;
                delete old;
                continue;
            }
            if (q) list.push_back(q);
        } else {
            AppendResult(std::move(result), list);
        }
    }
    auto* block = new BlockNode(SourceRange(ctx));
    block->statements = std::move(list);
    return NodeResult(block);
}

Any OrvekTreeCreator::visitReturn(P::ReturnContext* ctx) {
    return NodeResult(new ReturnNode(Node(ctx->exp()), ctx->isYield != nullptr, SourceRange(ctx)));
}

// Returns a list because one definition can declare several names. AppendResult is what unpacks
// it; Node would give null for this result.
Any OrvekTreeCreator::visitVardef(P::VardefContext* ctx) {
    auto* list = new NodeList();
    if (ctx->variable()) BuildVarDefNodes(ctx->variable(), *list);
    return Any(list);
}

// Three statement forms share this rule: a step such as i++, an assignment, and a plain call or
// access. An assignment needs both the operator and a value.
Any OrvekTreeCreator::visitOuterfunctioncall(P::OuterfunctioncallContext* ctx) {
    if (ctx->operatorUnaryPostStat())
        return NodeResult(BuildIncDecCall(ctx, ctx->operatorUnaryPostStat(), ctx->functioncallOrIndex()));
    if (ctx->assigntoken() && ctx->exp())
        return NodeResult(BuildAssignment(ctx, ctx->assigntoken(), ctx->exp(), ctx->functioncallOrIndex()));
    return NodeResult(Node(ctx->functioncallOrIndex()));
}

// A compound assignment becomes a method call on its target, so a += b is a.AddAssign(b). A token
// that is not in the table makes a plain AssignNode. The value is built before the target in both
// branches.
INode* OrvekTreeCreator::BuildAssignment(antlr4::ParserRuleContext* statement, P::AssigntokenContext* op,
                                         P::ExpContext* valueContext, antlr4::ParserRuleContext* targetContext) {
    static const struct {
        const char* token;
        const char* method;
    } compound[] = {
        {"+=", "AddAssign"},  {"-=", "SubAssign"},  {"*=", "MulAssign"},  {"/=", "DivAssign"}, {"%=", "ModAssign"},
        {"<<=", "ShlAssign"}, {">>=", "ShrAssign"}, {"&=", "BandAssign"}, {"|=", "BorAssign"}, {"^=", "XorAssign"},
    };
    const std::string token = FirstTokenText(op);
    for (const auto& c : compound)
        if (token == c.token) {
            NodeList arguments{Node(valueContext)};
            auto* name = new StringVarNode(InternName(MakeNameView(c.method)), {});
            auto* access = new IndexNode(Node(targetContext), name, SourceRange(targetContext), 1);
            return new FunctionCallNode(access, std::move(arguments), SourceRange(statement));
        }
    INode* value = Node(valueContext);
    INode* target = Node(targetContext);
    return new AssignNode(target, value, SourceRange(statement));
}

// Turns i++ into i.Inc() and i-- into i.Dec(), both without arguments. Any token but -- counts as
// an increment.
INode* OrvekTreeCreator::BuildIncDecCall(antlr4::ParserRuleContext* statement, antlr4::ParserRuleContext* op,
                                         antlr4::ParserRuleContext* operand) {
    const char* method = FirstTokenText(op) == "--" ? "Dec" : "Inc";
    auto* name = new StringVarNode(InternName(MakeNameView(method)), {});
    auto* access = new IndexNode(Node(operand), name, SourceRange(statement), 1);
    return new FunctionCallNode(access, {}, SourceRange(statement));
}

Any OrvekTreeCreator::visitBreak(P::BreakContext* ctx) {
    return NodeResult(new BreakNode(ctx->isYield != nullptr, SourceRange(ctx)));
}

Any OrvekTreeCreator::visitContinue(P::ContinueContext* ctx) { return NodeResult(new ContinueNode(SourceRange(ctx))); }

// The last argument, true here and false in visitWhile, is what tells the two loops apart in the
// shared WhileNode.
Any OrvekTreeCreator::visitDowhile(P::DowhileContext* ctx) {
    INode* body = Node(ctx->block());
    INode* condition = Node(ctx->exp());
    return NodeResult(new WhileNode(condition, body, SourceRange(ctx), true));
}

Any OrvekTreeCreator::visitWhile(P::WhileContext* ctx) {
    INode* body = Node(ctx->block());
    INode* condition = Node(ctx->exp());
    return NodeResult(new WhileNode(condition, body, SourceRange(ctx), false));
}

// A chain of else-if parts becomes nested BranchNodes, each held in the elseBlock of the one
// before: if a, else if b, else c gives a branch on a whose elseBlock is a branch on b whose
// elseBlock is c. The links are made in a loop, so a long chain does not deepen the recursion
// here.
Any OrvekTreeCreator::visitIf(P::IfContext* ctx) {
    INode* thenBlock = ctx->body ? Node(ctx->body) : new BlockNode();
    INode* condition = Node(ctx->condition);
    auto* first = new BranchNode(condition, thenBlock, nullptr, SourceRange(ctx));
    BranchNode* last = first;
    for (auto* elseif : ctx->elseif()) {
        INode* block = Node(elseif->block());
        INode* elseCondition = Node(elseif->exp());
        auto* branch = new BranchNode(elseCondition, block, nullptr, SourceRange(elseif));
        last->elseBlock = branch;
        last = branch;
    }
    // The final else belongs to the last branch, which is still the first one when there was no
    // else-if.
    if (ctx->elseBody) last->elseBlock = Node(ctx->elseBody);
    return NodeResult(first);
}

Any OrvekTreeCreator::visitForeach(P::ForeachContext* ctx) {
    auto* node = new ForeachNode(SourceRange(ctx));
    node->body = Node(ctx->block());
    node->collection = Node(ctx->exp());
    node->variable = NameOf(ctx->NAME());
    return NodeResult(node);
}

Any OrvekTreeCreator::visitFor(P::ForContext* ctx) {
    // The step is an assignment, an increment or decrement, or a call. A loop without one keeps
    // null.
    INode* step = nullptr;
    if (ctx->assign())
        step = Node(ctx->assign());
    else if (ctx->postOp())
        step = Node(ctx->postOp());
    else if (ctx->functioncallOrIndex())
        step = Node(ctx->functioncallOrIndex());
    NodeList init;
    // One definition can declare several loop variables, so the start of the loop is a list.
    if (ctx->variable()) BuildVarDefNodes(ctx->variable(), init);
    INode* condition = Node(ctx->condition ? ctx->condition : ctx->exp());
    INode* body = Node(ctx->block());
    return NodeResult(new ForNode(std::move(init), condition, step, body, SourceRange(ctx)));
}

Any OrvekTreeCreator::visitSwitch(P::SwitchContext* ctx) {
    auto* node = new SwitchNode();
    node->range = SourceRange(ctx);
    node->value = Node(ctx->exp());
    for (auto* c : ctx->t_case()) {
        // An entry is added for each case, even one without values, so that caseValues[i] and
        // caseBodies[i] stay together.
        node->caseValues.emplace_back();
        if (c->t_case_values())
            for (auto* value : c->t_case_values()->t_case_value()) node->caseValues.back().push_back(Node(value));
        auto* body = new BlockNode(SourceRange(c));
        for (auto* stat : c->stat()) AppendResult(visit(stat), body->statements);
        node->caseBodies.push_back(body);
    }
    if (auto* d = ctx->default_case()) {
        auto* body = new BlockNode(SourceRange(d));
        for (auto* stat : d->stat()) AppendResult(visit(stat), body->statements);
        node->defaultBody = body;
    }
    return NodeResult(node);
}

// Assignments and steps in a for header come through here and visitPostOp. They share their
// builders with the statement forms, so i += 1 gives the same tree in either place.
Any OrvekTreeCreator::visitAssign(P::AssignContext* ctx) {
    return NodeResult(BuildAssignment(ctx, ctx->assigntoken(), ctx->exp(), ctx->functioncallOrIndex()));
}

Any OrvekTreeCreator::visitPostOp(P::PostOpContext* ctx) {
    return NodeResult(BuildIncDecCall(ctx, ctx->operatorUnaryPostStat(), ctx->functioncallOrIndex()));
}

// visitIf reads the first of these rules, visitSwitch the next three and BuildAssignment the last,
// each from the parent's context.
Any OrvekTreeCreator::visitElseif(P::ElseifContext*) { return Zero(); }
Any OrvekTreeCreator::visitT_case(P::T_caseContext*) { return Zero(); }
Any OrvekTreeCreator::visitDefault_case(P::Default_caseContext*) { return Zero(); }
Any OrvekTreeCreator::visitT_case_values(P::T_case_valuesContext*) { return Zero(); }
Any OrvekTreeCreator::visitAssigntoken(P::AssigntokenContext*) { return Zero(); }

// A case value is a character, a member such as Color.Red, a string, or whatever its first child
// builds. The member form gives the same IndexNode as an ordinary access by name, with mode 1.
Any OrvekTreeCreator::visitT_case_value(P::T_case_valueContext* ctx) {
    if (ctx->ONECHAR_STRING())
        return NodeResult(new CharNode(CharValue(ctx->ONECHAR_STRING()->getText()), SourceRange(ctx)));
    if (ctx->typeName && ctx->memberName) {
        auto* object = new VarNode(NameOf(ctx->typeName), SourceRange(ctx), 0);
        auto* member = new StringVarNode(NameOf(ctx->memberName), SourceRange(ctx));
        return NodeResult(new IndexNode(object, member, SourceRange(ctx), 1));
    }
    if (auto* s = ctx->interpolated_regular_string()) {
        std::string text;
        // Literal text, dollar signs and decoded escapes are joined into one plain string;
        // DOUBLE_DOLLAR adds a single $.
        for (auto* part : s->interpolated_regular_string_part()) {
            if (part->REGULAR_STRING_INSIDE())
                text += part->REGULAR_STRING_INSIDE()->getText();
            else if (part->DOUBLE_DOLLAR())
                text += "$";
            else if (part->REGULAR_CHAR_INSIDE())
                AppendEscape(text, part->REGULAR_CHAR_INSIDE()->getText());
        }
        return NodeResult(new StringNode(text, SourceRange(ctx)));
    }
    if (ctx->children.empty()) return Any();
    return visit(ctx->children[0]);
}

// ---- expressions ----

Any OrvekTreeCreator::visitExplist(P::ExplistContext* ctx) {
    // Null entries are kept here, unlike in AppendResult, so that each argument stays at its
    // written position.
    auto* list = new NodeList();
    for (auto* e : ctx->exp()) list->push_back(Node(e));
    return Any(list);
}

Any OrvekTreeCreator::visitEOptional(P::EOptionalContext* ctx) {
    // The fallback on the right is built before the value on the left, the same order as in
    // BinaryCall.
    auto* node = new OptNode(SourceRange(ctx));
    node->fallback = Node(ctx->right);
    node->value = Node(ctx->left);
    return NodeResult(node);
}

Any OrvekTreeCreator::visitETernary(P::ETernaryContext* ctx) {
    auto* node = new TernaryNode(SourceRange(ctx));
    node->elseValue = Node(ctx->whenFalse);
    node->thenValue = Node(ctx->whenTrue);
    node->condition = Node(ctx->condition);
    return NodeResult(node);
}

// This method and the binary operators after it only choose a method name; BinaryCall does the
// building. Here a | b becomes a.Bor(b).
Any OrvekTreeCreator::visitEBitOr(P::EBitOrContext* ctx) {
    return NodeResult(BinaryCall(ctx, ctx->left, ctx->right, "Bor"));
}
Any OrvekTreeCreator::visitEBitXor(P::EBitXorContext* ctx) {
    return NodeResult(BinaryCall(ctx, ctx->left, ctx->right, "Xor"));
}
Any OrvekTreeCreator::visitEBitAnd(P::EBitAndContext* ctx) {
    return NodeResult(BinaryCall(ctx, ctx->left, ctx->right, "Band"));
}
Any OrvekTreeCreator::visitEAnd(P::EAndContext* ctx) {
    return NodeResult(BinaryCall(ctx, ctx->left, ctx->right, "And"));
}
Any OrvekTreeCreator::visitEOr(P::EOrContext* ctx) { return NodeResult(BinaryCall(ctx, ctx->left, ctx->right, "Or")); }

Any OrvekTreeCreator::visitEBitShift(P::EBitShiftContext* ctx) {
    // Any token but << counts as a right shift.
    const char* method = FirstTokenText(ctx->operatorShift()) == "<<" ? "Shl" : "Shr";
    return NodeResult(BinaryCall(ctx, ctx->left, ctx->right, method));
}

Any OrvekTreeCreator::visitEAddSub(P::EAddSubContext* ctx) {
    // Any token but a minus counts as an addition, so a - b gives a.Sub(b) and the rest a.Add(b).
    const char* method = FirstTokenText(ctx->operatorAddSub()) == "-" ? "Sub" : "Add";
    return NodeResult(BinaryCall(ctx, ctx->left, ctx->right, method));
}

Any OrvekTreeCreator::visitEMulDiv(P::EMulDivContext* ctx) {
    const std::string op = FirstTokenText(ctx->operatorMulDivMod());
    // What is neither / nor % counts as a multiplication.
    const char* method = op == "/" ? "Div" : op == "%" ? "Mod" : "Mul";
    return NodeResult(BinaryCall(ctx, ctx->left, ctx->right, method));
}

Any OrvekTreeCreator::visitEComp(P::ECompContext* ctx) {
    const std::string op = FirstTokenText(ctx->operatorComparison());
    // The names are easy to mix up: < gives Le and <= gives Leq, > gives Ge and >= gives Geq. A
    // token that is not listed, == among them, becomes Eq.
    const char* method = op == "!="   ? "Neq"
                         : op == "<"  ? "Le"
                         : op == "<=" ? "Leq"
                         : op == ">"  ? "Ge"
                         : op == ">=" ? "Geq"
                                      : "Eq";
    return NodeResult(BinaryCall(ctx, ctx->left, ctx->right, method));
}

namespace {

// 0 is the form of "..." and of any token not listed.
int RangeForm(const std::string& op) { return op == "..<" ? 1 : op == "..>" ? 2 : 0; }

}  // namespace

// Handles three kinds of prefix. The signs -, ! and ~ become calls without arguments, # becomes an
// access to the member kNameLen, and what remains is a range with only an upper end: ..<5 has form
// 1 and to = 5, while from is not set.
Any OrvekTreeCreator::visitEUnary(P::EUnaryContext* ctx) {
    const std::string op = FirstTokenText(ctx->operatorUnary());
    P::ExpContext* operand = ctx->operand ? ctx->operand : ctx->exp();
    if (op == "-" || op == "!" || op == "~")
        return NodeResult(OperatorCall(ctx, operand, op == "-" ? "Neg" : op == "!" ? "Not" : "Bnot", {}));
    if (op == "#") {
        auto* name = new StringVarNode(kNameLen, {});
        return NodeResult(new IndexNode(Node(operand), name, SourceRange(operand), 1));
    }
    auto* node = new RangeNode(SourceRange(ctx));
    node->form = RangeForm(op);
    node->to = Node(operand);
    return NodeResult(node);
}

// A suffix range has only a lower end: 2... has form 0 and from = 2, while to is not set. Another
// suffix yields no node.
Any OrvekTreeCreator::visitEUnaryPost(P::EUnaryPostContext* ctx) {
    const std::string op = FirstTokenText(ctx->operatorUnaryPost());
    if (op != "..." && op != "..<" && op != "..>") return Zero();
    auto* node = new RangeNode(SourceRange(ctx));
    node->form = RangeForm(op);
    node->from = Node(ctx->operand ? ctx->operand : ctx->exp());
    return NodeResult(node);
}

// Both ends are present here: 1..<4 has form 1, from = 1 and to = 4.
Any OrvekTreeCreator::visitERange(P::ERangeContext* ctx) {
    auto* node = new RangeNode(SourceRange(ctx));
    node->form = RangeForm(FirstTokenText(ctx->operatorRange()));
    node->to = Node(ctx->right);
    node->from = Node(ctx->left);
    return NodeResult(node);
}

namespace {

// Builds the shape that is and as expressions share; T is IsNode or AsNode, which both have these
// fields. name is 0 when the expression gives no name.
template <class T>
T* TestNode(OrvekTreeCreator& builder, antlr4::ParserRuleContext* ctx, antlr4::Token* name, INode* tested,
            P::TypeContext* type) {
    auto* node = new T();
    node->range = SourceRange(ctx);
    node->name = NameOf(name);
    node->initializer = tested;
    node->type = new bpType(builder.BuildType(type));
    return node;
}

}  // namespace

Any OrvekTreeCreator::visitEIs(P::EIsContext* ctx) {
    INode* tested = Node(ctx->left ? ctx->left : ctx->exp());
    return NodeResult(TestNode<IsNode>(*this, ctx, ctx->name, tested, ctx->target ? ctx->target : ctx->type()));
}

Any OrvekTreeCreator::visitEAs(P::EAsContext* ctx) {
    INode* tested = Node(ctx->left ? ctx->left : ctx->exp());
    return NodeResult(TestNode<AsNode>(*this, ctx, ctx->name, tested, ctx->target ? ctx->target : ctx->type()));
}

Any OrvekTreeCreator::visitERefFuncCall(P::ERefFuncCallContext* ctx) {
    // The target is built like any other access and marked afterwards, with both flags set
    // together. Nodes other than an index access or a variable pass through unmarked.
    INode* node = Node(ctx->functioncallOrIndex());
    if (node && node->kind == kNodeIndex) {
        static_cast<IndexNode*>(node)->byRef = true;
        static_cast<IndexNode*>(node)->isRef = true;
    } else if (node && node->kind == kNodeVar) {
        static_cast<VarNode*>(node)->byRef = true;
        static_cast<VarNode*>(node)->isRef = true;
    }
    return NodeResult(node);
}

// These four rules add no node of their own. For visitFexp this means that parentheses vanish from
// the tree, which visitBlock counts on when it joins a call.
Any OrvekTreeCreator::visitEFuncCall(P::EFuncCallContext* ctx) { return visit(ctx->functioncallOrIndex()); }
Any OrvekTreeCreator::visitFexp(P::FexpContext* ctx) { return visit(ctx->exp()); }
Any OrvekTreeCreator::visitEArray(P::EArrayContext* ctx) { return visit(ctx->arrayconstructor()); }
Any OrvekTreeCreator::visitETable(P::ETableContext* ctx) { return visit(ctx->tableconstructor()); }

// Builds a callee with its arguments, except for default with one plain name in the parentheses,
// which becomes a DefaultNode for that type: a built-in name gives its kind, another name a type
// of that name. With other arguments, default stays an ordinary call.
Any OrvekTreeCreator::visitFcall(P::FcallContext* ctx) {
    INode* callee = Node(ctx->functioncallOrIndex());
    NodeList arguments = Nodes(ctx->explist());
    if (callee && callee->kind == kNodeVar && static_cast<VarNode*>(callee)->name == kNameDefault &&
        arguments.size() == 1 && arguments[0] && arguments[0]->kind == kNodeVar) {
        // The name has to be read before the nodes that hold it are deleted.
        const NameId n = static_cast<VarNode*>(arguments[0])->name;
        delete callee;
        DeleteNodes(arguments);
        uint8_t kind;
        bpType type = LookupBuiltinTypeKind(n, kind) ? bpType(kind, false) : bpType(n, false);
        return NodeResult(new DefaultNode(std::move(type), SourceRange(ctx)));
    }
    return NodeResult(new FunctionCallNode(callee, std::move(arguments), SourceRange(ctx)));
}

Any OrvekTreeCreator::visitFvar(P::FvarContext* ctx) {
    return NodeResult(new VarNode(NameOf(ctx->NAME()), SourceRange(ctx), 0));
}

// The keyword becomes a variable named kNameDefault, which is what visitFcall looks for.
Any OrvekTreeCreator::visitFdefault(P::FdefaultContext* ctx) {
    return NodeResult(new VarNode(kNameDefault, SourceRange(ctx), 0));
}

// An access without a name still gets a member node, with name id 0. Type arguments written after
// the name, as in a.f<int>, are kept on the access and not on the call around it.
Any OrvekTreeCreator::visitIndexNameOrVar(P::IndexNameOrVarContext* ctx) {
    auto* member = ctx->NAME() ? new StringVarNode(NameOf(ctx->NAME()), SourceRange(ctx->NAME()))
                               : new StringVarNode(0, SourceRange(ctx));
    INode* object = Node(ctx->functioncallOrIndex());
    auto* node = new IndexNode(object, member, SourceRange(ctx), 1);
    if (ctx->typelist())
        for (auto* type : ctx->typelist()->type()) node->typeArguments.push_back(BuildType(type));
    return NodeResult(node);
}

// Gives the same node as an ordinary access by name, set apart only by optionalChain.
Any OrvekTreeCreator::visitEOptChain(P::EOptChainContext* ctx) {
    auto* member = new StringVarNode(NameOf(ctx->NAME()), SourceRange(ctx->NAME()));
    INode* object = Node(ctx->functioncallOrIndex());
    auto* node = new IndexNode(object, member, SourceRange(ctx), 1);
    node->optionalChain = true;
    return NodeResult(node);
}

// In a bracket access the member is the index expression itself, and the mode is 0 instead of 1.
Any OrvekTreeCreator::visitIndexExp(P::IndexExpContext* ctx) {
    INode* index = Node(ctx->exp());
    INode* object = Node(ctx->functioncallOrIndex());
    return NodeResult(new IndexNode(object, index, SourceRange(ctx), 0));
}

// The expression visitors and statement builders above read operators through FirstTokenText, so
// these visits carry nothing.
Any OrvekTreeCreator::visitOperatorComparison(P::OperatorComparisonContext*) { return Zero(); }
Any OrvekTreeCreator::visitOperatorAddSub(P::OperatorAddSubContext*) { return Zero(); }
Any OrvekTreeCreator::visitOperatorMulDivMod(P::OperatorMulDivModContext*) { return Zero(); }
Any OrvekTreeCreator::visitOperatorShift(P::OperatorShiftContext*) { return Zero(); }
Any OrvekTreeCreator::visitOperatorUnary(P::OperatorUnaryContext*) { return Zero(); }
Any OrvekTreeCreator::visitOperatorUnaryPostStat(P::OperatorUnaryPostStatContext*) { return Zero(); }
Any OrvekTreeCreator::visitOperatorUnaryPost(P::OperatorUnaryPostContext*) { return Zero(); }
Any OrvekTreeCreator::visitOperatorRange(P::OperatorRangeContext*) { return Zero(); }

// ---- literals ----

Any OrvekTreeCreator::visitEFalse(P::EFalseContext* ctx) { return NodeResult(new BoolNode(false, SourceRange(ctx))); }
Any OrvekTreeCreator::visitETrue(P::ETrueContext* ctx) { return NodeResult(new BoolNode(true, SourceRange(ctx))); }
Any OrvekTreeCreator::visitENull(P::ENullContext* ctx) { return NodeResult(new NullNode(SourceRange(ctx))); }
Any OrvekTreeCreator::visitEInt(P::EIntContext* ctx) { return visit(ctx->t_int()); }
Any OrvekTreeCreator::visitEDouble(P::EDoubleContext* ctx) { return visit(ctx->t_double()); }

// An l or L at the end makes an Int64Node read with 64 bits; otherwise the literal is an IntNode.
// A literal that does not fit is still built from the bits that remain, and only a warning tells
// of it: 4294967296 becomes 0.
Any OrvekTreeCreator::visitT_int(P::T_intContext* ctx) {
    std::string text = ctx->getText();
    const bool hex = text.size() > 1 && (text[1] == 'x' || text[1] == 'X');
    bool overflow = false;
    INode* node;
    if (!text.empty() && (text.back() == 'l' || text.back() == 'L')) {
        text.pop_back();
        const uint64_t value = ParseDigits(text, hex ? 2 : 0, hex ? 16 : 10, 64, overflow);
        node = new Int64Node(static_cast<int64_t>(value), SourceRange(ctx));
    } else {
        // A hexadecimal literal is a bit pattern of all 32 bits; a decimal one
        // is a value and must fit an int: 2147483648 only as -2147483648.
        const uint64_t value = ParseDigits(text, hex ? 2 : 0, hex ? 16 : 10, 32, overflow);
        // ParseDigits has only checked against the full 32 bits. Here 2147483648 passes under a
        // minus and is flagged without one, 2147483649 is flagged either way, and a hexadecimal
        // 0x80000000 is not tested at all.
        if (!hex && !overflow && value > uint64_t(INT32_MAX))
            overflow = value != uint64_t(INT32_MAX) + 1 || !IsNegated(ctx);
        // For 2147483648 the node already holds -2147483648; the minus itself is a Neg call that
        // visitEUnary puts around it.
        node = new IntNode(ParseIntText(text), SourceRange(ctx));
    }
    if (overflow) {
        const std::string message = "integer literal " + ctx->getText() + " overflows";
        if (LogLevel > 0) {
            std::wstring wide;
            FromUTF8(wide, message.c_str());
            LogMessage(1, L"line %d: %s", static_cast<int32_t>(ctx->getStart()->getLine()), wide.c_str());
        }
        // The list gets the warning whatever the log level is; only the log message above depends
        // on it.
        if (warnings_) warnings_->push_back({message, 0, node->range.start, node->range.stop});
    }
    return NodeResult(node);
}

// 1.5d is a double and 1.5 a float. strtod stops at the first character that does not belong to
// the number, so a suffix other than d need not be removed.
Any OrvekTreeCreator::visitT_double(P::T_doubleContext* ctx) {
    std::string text = ctx->getText();
    if (!text.empty() && text.back() == 'd') {
        text.pop_back();
        return NodeResult(new DoubleNode(std::strtod(text.c_str(), nullptr), SourceRange(ctx)));
    }
    return NodeResult(new FloatNode(static_cast<float>(std::strtod(text.c_str(), nullptr)), SourceRange(ctx)));
}

Any OrvekTreeCreator::visitEOneChar(P::EOneCharContext* ctx) {
    return NodeResult(new CharNode(CharValue(ctx->getText()), SourceRange(ctx)));
}

// A regular expression literal becomes the creation of a kNameRegex object with two strings, the
// pattern and the flags. The last slash ends the pattern, so slashes inside it stay: /a\/b/g gives
// a\/b and g.
Any OrvekTreeCreator::visitERegex(P::ERegexContext* ctx) {
    auto* node = new NewNode(SourceRange(ctx));
    node->type = bpType(NameId(kNameRegex), false);
    const std::string text = ctx->getText();
    const size_t last = text.rfind('/');
    const std::string pattern = last != std::string::npos && last >= 1 ? text.substr(1, last - 1) : "";
    const std::string flags = last != std::string::npos ? text.substr(last + 1) : "";
    node->arguments.push_back(new StringNode(pattern, SourceRange(ctx)));
    node->arguments.push_back(new StringNode(flags, SourceRange(ctx)));
    return NodeResult(node);
}

// Builds a string together with its inserted values. Text before the first insertion goes to
// n->text, and what follows goes to parts, with one entry in formats for each. For "a$b c" the
// text is "a", the parts are the variable b and the string " c", and both formats are empty.
INode* OrvekTreeCreator::StringOf(antlr4::ParserRuleContext* whole, antlr4::tree::TerminalNode* wideStart,
                                  const std::vector<antlr4::ParserRuleContext*>& parts, bool verbatim) {
    auto* n = new StringNode("", SourceRange(whole));
    n->wide = wideStart != nullptr;
    std::string pending;
    // True until the first flush, which sets n->text even if nothing is pending. Later flushes add
    // a part and skip empty text.
    bool targetIsNode = true;
    auto flush = [&] {
        if (targetIsNode) {
            n->text = pending;
        } else if (!pending.empty()) {
            n->formats.emplace_back();
            n->parts.push_back(new StringNode(pending, {}));
        }
        pending.clear();
        targetIsNode = false;
    };
    for (antlr4::ParserRuleContext* part : parts) {
        antlr4::tree::TerminalNode* literal = nullptr;
        antlr4::tree::TerminalNode* dollars = nullptr;
        antlr4::tree::TerminalNode* escape = nullptr;
        antlr4::tree::TerminalNode* quote = nullptr;
        antlr4::tree::TerminalNode* simpleName = nullptr;
        P::Interpolated_string_expressionContext* expression = nullptr;
        // The flag must match the kind of the parts, since the casts are not checked. Each of the
        // two callers passes parts of one kind with the fitting flag.
        if (verbatim) {
            auto* p = static_cast<P::Interpolated_verbatim_string_partContext*>(part);
            literal = p->VERBATIM_INSIDE_STRING();
            dollars = p->DOUBLE_DOLLAR();
            quote = p->VERBATIM_DOUBLE_QUOTE_INSIDE();
            simpleName = p->SIMPLE_NAME();
            expression = p->interpolated_string_expression();
        } else {
            auto* p = static_cast<P::Interpolated_regular_string_partContext*>(part);
            literal = p->REGULAR_STRING_INSIDE();
            dollars = p->DOUBLE_DOLLAR();
            escape = p->REGULAR_CHAR_INSIDE();
            simpleName = p->SIMPLE_NAME();
            expression = p->interpolated_string_expression();
        }
        if (literal) {
            pending += literal->getText();
        } else if (dollars) {
            pending += "$";
        } else if (escape) {
            AppendEscape(pending, escape->getText());
        } else if (quote) {
            pending += "\"";
        } else if (simpleName) {
            // Pending text has to go out first, or it would land behind the value that follows it.
            flush();
            n->formats.emplace_back();
            // Drops the token's first character, which leaves the bare variable name.
            const std::string name = simpleName->getText().substr(1);
            n->parts.push_back(
                new VarNode(InternName(std::string_view(name)), verbatim ? SourceRange(whole) : SourceRange(part), 0));
        } else if (expression) {
            flush();
            std::string format;
            for (auto* piece : expression->FORMAT_STRING()) format += piece->getText();
            // An insertion without an expression still adds a null part, so formats and parts keep
            // the same length.
            n->formats.push_back(format);
            n->parts.push_back(expression->exp().empty() ? nullptr : Node(expression->exp(0)));
        }
    }
    // A string without insertions gets its text here; otherwise this adds the text left after the
    // last one.
    if (targetIsNode || !pending.empty()) flush();
    return n;
}

Any OrvekTreeCreator::visitEInterpolatedString(P::EInterpolatedStringContext* ctx) {
    auto* s = ctx->interpolated_regular_string();
    std::vector<antlr4::ParserRuleContext*> parts;
    for (auto* p : s->interpolated_regular_string_part()) parts.push_back(p);
    // If the wide start token is present, StringOf marks the node as wide.
    return NodeResult(StringOf(ctx, s->INTERPOLATED_REGULAR_WSTRING_START(), parts, false));
}

Any OrvekTreeCreator::visitEInterpolatedVString(P::EInterpolatedVStringContext* ctx) {
    auto* s = ctx->interpolated_verbatim_string();
    std::vector<antlr4::ParserRuleContext*> parts;
    for (auto* p : s->interpolated_verbatim_string_part()) parts.push_back(p);
    return NodeResult(StringOf(ctx, s->INTERPOLATED_VERBATIM_WSTRING_START(), parts, true));
}

// StringOf, its two callers and visitT_case_value read these string rules directly.
Any OrvekTreeCreator::visitInterpolated_regular_string(P::Interpolated_regular_stringContext*) { return Zero(); }
Any OrvekTreeCreator::visitInterpolated_verbatim_string(P::Interpolated_verbatim_stringContext*) { return Zero(); }
Any OrvekTreeCreator::visitInterpolated_regular_string_part(P::Interpolated_regular_string_partContext*) {
    return Zero();
}
Any OrvekTreeCreator::visitInterpolated_verbatim_string_part(P::Interpolated_verbatim_string_partContext*) {
    return Zero();
}
Any OrvekTreeCreator::visitInterpolated_string_expression(P::Interpolated_string_expressionContext*) { return Zero(); }

// ---- object creation, closures, tables ----

Any OrvekTreeCreator::visitENew(P::ENewContext* ctx) {
    P::TypeContext* typeContext = ctx->newType ? ctx->newType : ctx->type();
    // With no fields or methods in its body this is an ordinary creation, and a missing type is
    // stored as kTypeAny. Otherwise an unnamed class is built below and created in the same
    // expression.
    if (ctx->variable().empty() && ctx->function().empty()) {
        auto* node = new NewNode(SourceRange(ctx));
        node->type = typeContext ? BuildType(typeContext) : bpType(uint8_t(kTypeAny), false);
        node->arguments = Nodes(ctx->explist());
        for (auto* set : ctx->setvariable()) {
            FieldInitializer init;
            init.value = Node(set->exp());
            init.field = NameOf(set->NAME());
            node->initializers.push_back(init);
        }
        return NodeResult(node);
    }
    auto* cls = new ClassDef(SourceRange(ctx));
    // The class has no written name, so one is made from the address of its ClassDef, printed in
    // hex. It must be set before self is built, as the receiver type uses it.
    cls->name = InternName(
        std::string_view(ToUTF8(Format(L"Class%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(cls))))));
    const bpType self(cls->name, false);
    for (auto* v : ctx->variable())
        for (VariableDef* field : Variables(v)) cls->fields.push_back(field);
    for (auto* f : ctx->function())
        if (auto* method = Function(f)) {
            if (!method->isStatic) AddThis(method->parameters, self);
            cls->methods.push_back(method);
        }
    // Without a written type the class has no base entry.
    if (typeContext) cls->bases.push_back(BuildType(typeContext));
    auto* node = new NewClassNode(SourceRange(ctx));
    node->classDef = cls;
    node->arguments = Nodes(ctx->explist());
    return NodeResult(node);
}

Any OrvekTreeCreator::visitEFuncDef(P::EFuncDefContext* ctx) {
    // A function literal gets a body in each case: the block as written, an expression wrapped in
    // a return, or a return without a value when there is neither.
    auto* node = new FunctionNode(SourceRange(ctx));
    P::FunctiondefContext* def = ctx->functiondef();
    if (def->block())
        node->body = Node(def->block());
    else if (def->exp())
        node->body = new ReturnNode(Node(def->exp()), false, SourceRange(def->exp()));
    else
        node->body = new ReturnNode(nullptr, false, {});
    // Parentheses, even empty ones, lead to Params. A bare name without them makes one parameter
    // with a default bpType, since no type was written.
    if (def->paramlist() || def->EXP_OPEN())
        node->parameters = Params(def->paramlist());
    else if (def->NAME())
        node->parameters.push_back(new bpParam(NameOf(def->NAME()), bpType(), SourceRange(def->NAME())));
    if (def->capturelist())
        if (auto captures = Take<std::vector<bpCapture*>>(visit(def->capturelist())))
            node->captures = std::move(*captures);
    return NodeResult(node);
}

Any OrvekTreeCreator::visitFunctiondef(P::FunctiondefContext*) { return Zero(); }
Any OrvekTreeCreator::visitCapture(P::CaptureContext*) { return Zero(); }

Any OrvekTreeCreator::visitCapturelist(P::CapturelistContext* ctx) {
    // The flag after the name is true if the capture has more than one child, that is, if
    // something besides the name was written. The modes match those of ForEachDeclared: 1 unowned,
    // 2 weak.
    auto* list = new std::vector<bpCapture*>();
    for (auto* c : ctx->capture()) {
        const int32_t mode = c->isUnowned ? 1 : c->isWeak ? 2 : 0;
        list->push_back(new bpCapture(NameOf(c->NAME()), c->children.size() > 1, mode, SourceRange(c)));
    }
    return Any(list);
}

Any OrvekTreeCreator::visitArrayconstructor(P::ArrayconstructorContext* ctx) {
    auto* node = new ArrayConstructor(SourceRange(ctx));
    // A null element is kept, so that positions match the source.
    if (ctx->entrylist())
        for (auto* entry : ctx->entrylist()->entry()) node->elements.push_back(Node(entry->exp()));
    return NodeResult(node);
}

Any OrvekTreeCreator::visitTableconstructor(P::TableconstructorContext* ctx) {
    auto* node = new MapConstructor(SourceRange(ctx));
    if (ctx->fieldlist())
        for (auto* field : ctx->fieldlist()->field()) {
            // keys[i] belongs to values[i]; both are pushed for each field, even if one is null,
            // so the lists stay equally long.
            node->keys.push_back(Node(field->key));
            node->values.push_back(Node(field->value));
        }
    return NodeResult(node);
}

// visitArrayconstructor and visitTableconstructor read entries and fields themselves, so these
// visits yield no node.
Any OrvekTreeCreator::visitEntrylist(P::EntrylistContext*) { return Zero(); }
Any OrvekTreeCreator::visitEntry(P::EntryContext*) { return Zero(); }
Any OrvekTreeCreator::visitFieldlist(P::FieldlistContext*) { return Zero(); }
Any OrvekTreeCreator::visitField(P::FieldContext*) { return Zero(); }
