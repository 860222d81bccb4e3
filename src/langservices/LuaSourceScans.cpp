#include "langservices/LuaSourceScans.h"

#include <memory>
#include <utility>

#include "langservices/LuaFrontEnd.h"
#include "langservices/LuaResolve.h"
#include "langservices/LuaScopeTree.h"

void ForEachLuaStringLiteral(std::string_view text, std::function<void(const std::string&)> callback) {
    LuaFrontEnd front(text);
    for (antlr4::Token* token : front.Tokens()) {
        const size_t type = token->getType();
        if (type == LuaLexer::NORMALSTRING || type == LuaLexer::CHARSTRING || type == LuaLexer::LONGSTRING)
            callback(token->getText());
    }
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

const std::string& LuaEntryStep::Name() const { return global ? global->name : field->name; }

namespace {

void CollectModules(const LNode* node, std::vector<std::string>& modules) {
    switch (node->kind) {
    case kLuaAssign:
        for (const LNode* target : static_cast<const LAssignNode*>(node)->targets) CollectModules(target, modules);
        break;
    case kLuaScope:
        for (const LNode* child : static_cast<const LScopeNode*>(node)->children) CollectModules(child, modules);
        break;
    case kLuaFuncCall: {
        auto* call = static_cast<const LFuncCallNode*>(node);
        if (call->callee && call->callee->kind == kLuaVar &&
            static_cast<const LVarNode*>(call->callee)->name == "require" && !call->firstString.empty())
            modules.push_back(call->firstString);
        break;
    }
    default: break;
    }
}

class Reporter {
public:
    Reporter(const std::vector<antlr4::Token*>& tokens,
             std::function<void(const std::vector<LuaEntryStep>&, size_t, bool)>& report)
        : tokens_(tokens),
          report_(report) {}

    void Global(const LGlobalEntry* entry) {
        path_.push_back({entry, nullptr});
        for (const LVarNode* read : entry->reads) Report(read, false);
        for (const LVarNode* write : entry->writes) Report(write, true);
        for (const LFieldEntry* field : entry->fields) Field(field);
        path_.pop_back();
    }

private:
    void Field(const LFieldEntry* entry) {
        path_.push_back({nullptr, entry});
        for (const LIndexNode* reference : entry->references) Report(reference, false);
        for (const LFieldEntry* field : entry->fields) Field(field);
        path_.pop_back();
    }

    void Report(const LNode* node, bool isWrite) {
        const int32_t first = node->range.start;
        if (first < 0 || first >= static_cast<int32_t>(tokens_.size())) return;
        report_(path_, tokens_[first]->getLine(), isWrite);
    }

    const std::vector<antlr4::Token*>& tokens_;
    std::function<void(const std::vector<LuaEntryStep>&, size_t, bool)>& report_;
    std::vector<LuaEntryStep> path_;
};

}  // namespace

std::vector<std::string> RequiredModules(const LScopeNode* root) {
    std::vector<std::string> modules;
    if (root) CollectModules(root, modules);
    return modules;
}

void ScanLuaCrossReferences(std::string_view text,
                            std::function<void(const std::vector<LuaEntryStep>&, size_t, bool)> report,
                            std::vector<std::string>& modules) {
    LuaFrontEnd front(text);
    ScanLuaCrossReferences(front, std::move(report), modules);
}

void ScanLuaCrossReferences(LuaFrontEnd& front,
                            std::function<void(const std::vector<LuaEntryStep>&, size_t, bool)> report,
                            std::vector<std::string>& modules) {
    std::unique_ptr<LScopeNode> root(BuildLuaScopeTree(front.Parse()));
    modules = RequiredModules(root.get());
    if (!root) return;
    ResolveLuaScopes(nullptr, root.get());
    Reporter reporter(front.Tokens(), report);
    for (const LGlobalEntry* entry : root->globals) reporter.Global(entry);
}
