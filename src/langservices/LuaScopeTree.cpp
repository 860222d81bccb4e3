#include "langservices/LuaScopeTree.h"

#include <sstream>

#include "base/ByteText.h"

LFieldEntry::~LFieldEntry() {
    for (LFieldEntry* field : fields) delete field;
}

LGlobalEntry::~LGlobalEntry() {
    for (LFieldEntry* field : fields) delete field;
}

LVarDefNode::~LVarDefNode() {
    for (LFieldEntry* field : fields) delete field;
}

LAssignNode::~LAssignNode() {
    for (LNode* target : targets) delete target;
}

LScopeNode::~LScopeNode() {
    for (LNode* child : children) delete child;
    for (LBlock* block : blocks) delete block;
    for (LGlobalEntry* global : globals) delete global;
}

LFuncCallNode::~LFuncCallNode() {
    delete callee;
    for (LNode* argument : arguments) delete argument;
}

std::string UnquoteLuaString(const std::string& text) {
    const size_t cut = !text.empty() && text[0] == '[' ? 2 : 1;
    if (text.size() < 2 * cut) return {};
    return text.substr(cut, text.size() - 2 * cut);
}

LuaLangVisitor::~LuaLangVisitor() = default;

LScopeNode* LuaLangVisitor::TakeRoot() {
    if (scopes_.empty()) return nullptr;
    LScopeNode* root = scopes_.front();
    scopes_.clear();
    return root;
}

antlrcpp::Any LuaLangVisitor::visitChunk(LuaParser::ChunkContext* ctx) {
    scopes_.push_back(new LScopeNode(SourceRange(ctx)));
    return visitChildren(ctx);
}

namespace {
// Longest index chain recorded. The parser reads a.b.c... in a loop, but the
// chain nests one node per step and every walk of it recurses, so the steps
// past this many are left out.
constexpr size_t kMaxIndexChain = 500;
}  // namespace

LNode* LuaLangVisitor::IndexChain(LuaParser::Var_Context* var) {
    LNode* node = new LVarNode(SourceRange(var->NAME()), var->NAME()->getText());
    size_t steps = 0;
    for (LuaParser::VarSuffixContext* suffix : var->varSuffix()) {
        if (++steps > kMaxIndexChain) break;
        if (suffix->nameAndArgs().empty()) {
            LuaParser::ExpContext* key = suffix->exp();
            if (suffix->NAME()) {
                node = new LIndexNode(SourceRange(suffix->NAME()), node, suffix->NAME()->getText());
            } else if (key && key->string()) {
                node = new LIndexNode(SourceRange(key->string()), node, UnquoteLuaString(key->string()->getText()));
            } else if (key && key->number()) {
                const std::string text = key->number()->getText();
                auto* index = new LIndexNode(SourceRange(key->number()), node, text);
                index->number = ParseDecimalInt(text.c_str());
                index->isNumber = 1;
                node = index;
            } else {
                // Any other key: the names in it are uses of the current scope.
                visitChildren(suffix);
                break;
            }
        } else {
            // A call inside the chain (a:b().c): only a method name goes on.
            LuaParser::NameAndArgsContext* call = suffix->nameAndArgs(0);
            if (!call->NAME()) break;
            node = new LIndexNode(SourceRange(call->NAME()), node, call->NAME()->getText());
        }
    }
    return node;
}

antlrcpp::Any LuaLangVisitor::visitVar_(LuaParser::Var_Context* ctx) {
    if (!ctx->NAME()) return visitChildren(ctx);
    LNode* chain = IndexChain(ctx);
    Current()->children.push_back(chain);
    return {};
}

antlrcpp::Any LuaLangVisitor::visitEAssignOrCall(LuaParser::EAssignOrCallContext* ctx) {
    if (ctx->nameAndArgs().empty()) {
        auto* assign = new LAssignNode(SourceRange(ctx));
        for (LuaParser::Var_Context* var : ctx->var_())
            if (var->NAME()) assign->targets.push_back(IndexChain(var));
        Current()->children.push_back(assign);
        if (ctx->explist()) return visitChildren(ctx->explist());
        return {};
    }
    // A call statement: its nodes are gathered in a temporary scope first.
    auto* gathered = new LScopeNode(SourceRange(ctx));
    scopes_.push_back(gathered);
    if (LuaParser::Var_Context* var = ctx->var_(0)) var->accept(this);
    if (gathered->children.empty()) {
        scopes_.pop_back();
        delete gathered;
        return {};
    }
    LNode* callee = gathered->children.back();
    gathered->children.pop_back();
    for (LuaParser::NameAndArgsContext* args : ctx->nameAndArgs()) visitChildren(args);
    scopes_.pop_back();
    auto* call = new LFuncCallNode(SourceRange(ctx));
    call->callee = callee;
    call->arguments = std::move(gathered->children);
    gathered->children.clear();
    Current()->children.push_back(call);
    LuaParser::ArgsContext* args = ctx->nameAndArgs(0)->args();
    if (args && args->explist()) {
        LuaParser::ExpContext* first = args->explist()->exp(0);
        if (first && first->string()) call->firstString = UnquoteLuaString(first->string()->getText());
    }
    delete gathered;
    return {};
}

antlrcpp::Any LuaLangVisitor::WithGroup(antlr4::ParserRuleContext* ctx, uint8_t isFunction,
                                        std::initializer_list<antlr4::tree::TerminalNode*> keywords,
                                        const std::vector<antlr4::tree::TerminalNode*>& more) {
    auto* group = new LBlock(SourceRange(ctx), isFunction);
    Current()->blocks.push_back(group);
    for (antlr4::tree::TerminalNode* keyword : keywords)
        if (keyword) group->keywords.push_back(SourceRange(keyword));
    for (antlr4::tree::TerminalNode* keyword : more)
        if (keyword) group->keywords.push_back(SourceRange(keyword));
    blocks_.push_back(group);
    antlrcpp::Any result = visitChildren(ctx);
    blocks_.pop_back();
    return result;
}

antlrcpp::Any LuaLangVisitor::visitEBreak(LuaParser::EBreakContext* ctx) {
    if (!blocks_.empty() && ctx->TBREAK()) blocks_.back()->keywords.push_back(SourceRange(ctx->TBREAK()));
    return visitChildren(ctx);
}

antlrcpp::Any LuaLangVisitor::visitEDo(LuaParser::EDoContext* ctx) {
    return WithGroup(ctx, 0, {ctx->TEND(), ctx->TDO()});
}

antlrcpp::Any LuaLangVisitor::visitEWhile(LuaParser::EWhileContext* ctx) {
    return WithGroup(ctx, 0, {ctx->TWHILE(), ctx->TEND(), ctx->TDO()});
}

antlrcpp::Any LuaLangVisitor::visitERepeat(LuaParser::ERepeatContext* ctx) {
    return WithGroup(ctx, 0, {ctx->TREPEAT(), ctx->TUNTIL()});
}

antlrcpp::Any LuaLangVisitor::visitEIf(LuaParser::EIfContext* ctx) {
    return WithGroup(ctx, 0, {ctx->TIF(), ctx->TELSE(), ctx->TEND()}, ctx->TELSEIF());
}

antlrcpp::Any LuaLangVisitor::visitEFor(LuaParser::EForContext* ctx) {
    if (ctx->NAME())
        Current()->children.push_back(new LVarDefNode(SourceRange(ctx->NAME()), ctx->NAME()->getText(), 1));
    return WithGroup(ctx, 0, {ctx->TEND(), ctx->TDO(), ctx->TFOR(), ctx->TEQ()});
}

antlrcpp::Any LuaLangVisitor::visitEForIn(LuaParser::EForInContext* ctx) {
    if (ctx->namelist())
        for (antlr4::tree::TerminalNode* name : ctx->namelist()->NAME())
            Current()->children.push_back(new LVarDefNode(SourceRange(name), name->getText(), 1));
    return WithGroup(ctx, 0, {ctx->TEND(), ctx->TDO(), ctx->TFOR(), ctx->TIN()});
}

antlrcpp::Any LuaLangVisitor::visitEDefFunc(LuaParser::EDefFuncContext* ctx) {
    // function a.b:c() declares the global a and indexes it with b and c.
    if (ctx->funcname() && !ctx->funcname()->NAME().empty()) {
        LNode* chain = nullptr;
        size_t steps = 0;
        for (antlr4::tree::TerminalNode* name : ctx->funcname()->NAME()) {
            if (++steps > kMaxIndexChain + 1) break;
            if (!chain)
                chain = new LVarDefNode(SourceRange(name), name->getText(), 0);
            else
                chain = new LIndexNode(SourceRange(name), chain, name->getText());
        }
        Current()->children.push_back(chain);
    }
    return WithGroup(ctx, 1, {ctx->TFUNCTION()});
}

antlrcpp::Any LuaLangVisitor::visitEDefLocalFunc(LuaParser::EDefLocalFuncContext* ctx) {
    if (ctx->NAME()) Current()->children.push_back(new LVarDefNode(SourceRange(ctx), ctx->NAME()->getText(), 1));
    return WithGroup(ctx, 1, {ctx->TFUNCTION()});
}

antlrcpp::Any LuaLangVisitor::visitEDefLocalVar(LuaParser::EDefLocalVarContext* ctx) {
    if (ctx->attnamelist())
        for (antlr4::tree::TerminalNode* name : ctx->attnamelist()->NAME())
            Current()->children.push_back(new LVarDefNode(SourceRange(name), name->getText(), 1));
    return visitChildren(ctx);
}

antlrcpp::Any LuaLangVisitor::visitRetstat(LuaParser::RetstatContext* ctx) {
    for (auto group = blocks_.rbegin(); group != blocks_.rend(); ++group) {
        if ((*group)->isFunction) {
            if (ctx->TRETURN()) (*group)->keywords.push_back(SourceRange(ctx->TRETURN()));
            break;
        }
    }
    return visitChildren(ctx);
}

antlrcpp::Any LuaLangVisitor::visitFunctiondef(LuaParser::FunctiondefContext* ctx) {
    return WithGroup(ctx, 1, {ctx->TFUNCTION()});
}

antlrcpp::Any LuaLangVisitor::visitFuncbody(LuaParser::FuncbodyContext* ctx) {
    if (!blocks_.empty() && ctx->TEND()) blocks_.back()->keywords.push_back(SourceRange(ctx->TEND()));
    auto* scope = new LScopeNode(SourceRange(ctx));
    Current()->children.push_back(scope);
    scopes_.push_back(scope);
    if (ctx->parlist() && ctx->parlist()->namelist())
        for (antlr4::tree::TerminalNode* name : ctx->parlist()->namelist()->NAME())
            scope->children.push_back(new LVarDefNode(SourceRange(name), name->getText(), 1));
    visitChildren(ctx);
    scopes_.pop_back();
    return {};
}

LScopeNode* BuildLuaScopeTree(LuaParser::ChunkContext* chunk) {
    if (!chunk) return nullptr;
    LuaLangVisitor visitor;
    chunk->accept(&visitor);
    return visitor.TakeRoot();
}

namespace {

std::string Line(const std::vector<antlr4::Token*>& tokens, const LNode* node) {
    const int32_t first = node->range.start;
    if (first < 0 || first >= static_cast<int32_t>(tokens.size())) return "-";
    return std::to_string(tokens[first]->getLine());
}

void PrintNode(std::ostream& out, const std::vector<antlr4::Token*>& tokens, const LNode* node, int depth) {
    const std::string indent(2 * depth, ' ');
    out << indent << Line(tokens, node) << ' ';
    switch (node->kind) {
    case kLuaScope: {
        auto* scope = static_cast<const LScopeNode*>(node);
        out << (depth == 0 ? "chunk" : "function") << '\n';
        for (const LNode* child : scope->children) PrintNode(out, tokens, child, depth + 1);
        for (const LBlock* block : scope->blocks) PrintNode(out, tokens, block, depth + 1);
        return;
    }
    case kLuaVar:
    case kLuaVarDef: {
        auto* var = static_cast<const LVarNode*>(node);
        out << (node->kind == kLuaVar ? "use " : "declare ") << var->name << " ["
            << (node->kind == kLuaVarDef ? (var->isLocal ? "local" : "global function")
                : var->definition        ? (var->isUpvalue ? "upvalue" : "local")
                : var->isKnown           ? "known global"
                                         : "global")
            << "]\n";
        return;
    }
    case kLuaIndex: {
        auto* index = static_cast<const LIndexNode*>(node);
        out << "index " << (index->isNumber ? "#" : ".") << index->key << '\n';
        if (index->object) PrintNode(out, tokens, index->object, depth + 1);
        return;
    }
    case kLuaAssign:
        out << "assign\n";
        for (const LNode* target : static_cast<const LAssignNode*>(node)->targets)
            PrintNode(out, tokens, target, depth + 1);
        return;
    case kLuaFuncCall: {
        auto* call = static_cast<const LFuncCallNode*>(node);
        out << "call";
        if (!call->firstString.empty()) out << " \"" << call->firstString << '"';
        out << '\n';
        if (call->callee) PrintNode(out, tokens, call->callee, depth + 1);
        for (const LNode* argument : call->arguments) PrintNode(out, tokens, argument, depth + 2);
        return;
    }
    case kLuaBlock: {
        auto* block = static_cast<const LBlock*>(node);
        out << (block->isFunction ? "function keywords" : "keywords");
        for (const SourceRange& keyword : block->keywords)
            if (keyword.start >= 0) out << ' ' << tokens[keyword.start]->getText();
        out << '\n';
        return;
    }
    default: out << "?\n";
    }
}

}  // namespace

std::string DumpLuaScopes(const LScopeNode* root, const std::vector<antlr4::Token*>& tokens) {
    std::ostringstream out;
    if (root) PrintNode(out, tokens, root, 0);
    return out.str();
}
