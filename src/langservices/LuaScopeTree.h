#pragma once
// The scope tree of a Lua text: per function, its declarations, the names it
// uses, assignment targets, call statements, index chains such as
// a.b['c'][1] and groups of matching keywords. Positions are token indexes of
// the parse's token list, names are copies, so the tree outlives the parser.
// A node owns what its fields mark as owned; every other pointer refers to a
// node or record owned elsewhere in the same tree.

// Standard headers before the runtime's: its common header undefines EOF.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "langservices/generated/LuaParserBaseVisitor.h"
#include "orvek/semantic/Nodes.h"

enum ELuaNodeKind : int32_t {
    kLuaVar = 0,
    kLuaIndex = 1,
    kLuaVarDef = 2,
    kLuaAssign = 3,
    kLuaScope = 4,
    kLuaFuncCall = 5,
    kLuaBlock = 6,
};

struct LVarDefNode;
struct LFieldEntry;
struct LVarNode;
struct LIndexNode;

// The fields indexed on one key of a variable, global or field.
struct LFieldEntry {
    std::string name;
    std::vector<LIndexNode*> references;
    std::vector<LFieldEntry*> fields;  // owned
    ~LFieldEntry();
};

// Every use and write of one global name.
struct LGlobalEntry {
    std::string name;
    std::vector<LVarNode*> reads;
    std::vector<LVarNode*> writes;     // assignment targets and global function names
    std::vector<LFieldEntry*> fields;  // owned
    ~LGlobalEntry();
};

struct LNode {
    SourceRange range;
    int32_t kind;
    LNode* parent = nullptr;
    LNode(int32_t nodeKind, SourceRange nodeRange) : range(nodeRange), kind(nodeKind) {}
    virtual ~LNode() = default;
    LNode(const LNode&) = delete;
    LNode& operator=(const LNode&) = delete;
};

struct LVarNode : LNode {
    std::string name;
    LVarDefNode* definition = nullptr;
    LGlobalEntry* global = nullptr;
    uint8_t isUpvalue = 0;
    uint8_t isLocal = 0;
    uint8_t isKnown = 0;
    LVarNode(SourceRange r, std::string n, int32_t k = kLuaVar) : LNode(k, r), name(std::move(n)) {}
};

struct LVarDefNode : LVarNode {
    std::vector<LVarNode*> uses;
    std::vector<LFieldEntry*> fields;  // owned
    LVarDefNode(SourceRange r, std::string n, uint8_t local) : LVarNode(r, std::move(n), kLuaVarDef) {
        isLocal = local;
    }
    ~LVarDefNode() override;
};

struct LIndexNode : LNode {
    LNode* object;  // owned
    std::string key;
    int32_t number = 0;
    uint8_t isNumber = 0;
    LFieldEntry* field = nullptr;
    LIndexNode(SourceRange r, LNode* o, std::string k) : LNode(kLuaIndex, r), object(o), key(std::move(k)) {}
    ~LIndexNode() override { delete object; }
};

struct LAssignNode : LNode {
    std::vector<LNode*> targets;  // owned
    explicit LAssignNode(SourceRange r) : LNode(kLuaAssign, r) {}
    ~LAssignNode() override;
};

struct LBlock : LNode {
    std::vector<SourceRange> keywords;
    uint8_t isFunction = 0;
    LBlock(SourceRange r, uint8_t function) : LNode(kLuaBlock, r), isFunction(function) {}
};

struct LScopeNode : LNode {
    std::vector<LNode*> children;            // owned
    std::vector<LVarDefNode*> declarations;  // met so far by the resolution pass
    std::vector<LGlobalEntry*> globals;      // owned; the root's only
    std::vector<LBlock*> blocks;             // owned
    explicit LScopeNode(SourceRange r) : LNode(kLuaScope, r) {}
    ~LScopeNode() override;
};

struct LFuncCallNode : LNode {
    LNode* callee = nullptr;        // owned
    std::vector<LNode*> arguments;  // owned
    std::string firstString;
    explicit LFuncCallNode(SourceRange r) : LNode(kLuaFuncCall, r) {}
    ~LFuncCallNode() override;
};

// The literal's text without its delimiters: two characters off each end of
// a long string, one off each end of a quoted one; escapes stay as written.
std::string UnquoteLuaString(const std::string& text);

// Builds the scope tree in one walk over the parse tree of `chunk`. After
// `accept` on the ChunkContext, TakeRoot hands over the root scope.
class LuaLangVisitor : public LuaParserBaseVisitor {
public:
    LuaLangVisitor() = default;
    ~LuaLangVisitor() override;
    // The root scope, now owned by the caller (null before a walk).
    LScopeNode* TakeRoot();

    antlrcpp::Any visitChunk(LuaParser::ChunkContext* ctx) override;
    antlrcpp::Any visitEAssignOrCall(LuaParser::EAssignOrCallContext* ctx) override;
    antlrcpp::Any visitEBreak(LuaParser::EBreakContext* ctx) override;
    antlrcpp::Any visitEDo(LuaParser::EDoContext* ctx) override;
    antlrcpp::Any visitEWhile(LuaParser::EWhileContext* ctx) override;
    antlrcpp::Any visitERepeat(LuaParser::ERepeatContext* ctx) override;
    antlrcpp::Any visitEIf(LuaParser::EIfContext* ctx) override;
    antlrcpp::Any visitEFor(LuaParser::EForContext* ctx) override;
    antlrcpp::Any visitEForIn(LuaParser::EForInContext* ctx) override;
    antlrcpp::Any visitEDefFunc(LuaParser::EDefFuncContext* ctx) override;
    antlrcpp::Any visitEDefLocalFunc(LuaParser::EDefLocalFuncContext* ctx) override;
    antlrcpp::Any visitEDefLocalVar(LuaParser::EDefLocalVarContext* ctx) override;
    antlrcpp::Any visitRetstat(LuaParser::RetstatContext* ctx) override;
    antlrcpp::Any visitVar_(LuaParser::Var_Context* ctx) override;
    antlrcpp::Any visitFunctiondef(LuaParser::FunctiondefContext* ctx) override;
    antlrcpp::Any visitFuncbody(LuaParser::FuncbodyContext* ctx) override;

private:
    LScopeNode* Current() const { return scopes_.back(); }
    LNode* IndexChain(LuaParser::Var_Context* var);
    // Makes a keyword group, walks the statement's children inside it.
    antlrcpp::Any WithGroup(antlr4::ParserRuleContext* ctx, uint8_t isFunction,
                            std::initializer_list<antlr4::tree::TerminalNode*> keywords,
                            const std::vector<antlr4::tree::TerminalNode*>& more = {});

    std::vector<LScopeNode*> scopes_;
    std::vector<LBlock*> blocks_;
};

// Lexes and parses nothing: builds the scope tree of a parse tree and returns
// its root (owned by the caller).
LScopeNode* BuildLuaScopeTree(LuaParser::ChunkContext* chunk);

// The tree as indented text, one node a line with the line of its first
// token: scopes, declarations and uses with how they resolved, index steps,
// assignments, calls and keyword groups.
std::string DumpLuaScopes(const LScopeNode* root, const std::vector<antlr4::Token*>& tokens);
