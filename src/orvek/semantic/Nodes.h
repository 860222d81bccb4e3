#pragma once
// The Orvek syntax-tree nodes and definition nodes. Every node derives from
// INode (kind, source range, statement flag). A node owns the children, lists
// and types marked "owned"; every other node pointer refers to a node owned
// elsewhere. Lists may hold null elements; every walk skips them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvek/semantic/HashMaps.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Types.h"

namespace antlr4 {
class ParserRuleContext;
namespace tree {
class TerminalNode;
}
}  // namespace antlr4

class OrvekCompileContext;
class AstWriter;
class AstReader;
class INode;
struct CoroutineLowering;

using NodeList = std::vector<INode*>;
using NodeCallback = std::function<void(INode* parent, INode* node)>;

// First and last token index of a construct in its unit's token stream; -1 is none.
struct SourceRange {
    int32_t start = -1;
    int32_t stop = -1;
    SourceRange() = default;
    SourceRange(int32_t first, int32_t last) : start(first), stop(last) {}
    explicit SourceRange(antlr4::ParserRuleContext* context);
    explicit SourceRange(antlr4::tree::TerminalNode* terminal);
    bool operator==(const SourceRange& o) const { return start == o.start && stop == o.stop; }
    bool operator!=(const SourceRange& o) const { return !(*this == o); }
};

enum ENodeKind : int32_t {
    kNodeIndex = 0,
    kNodeCapture = 1,
    kNodeParam = 2,
    kNodeOverload = 3,
    kNodeFunctionDef = 4,
    kNodeVariableDef = 5,
    kNodeFieldDef = 6,
    kNodeIFunctionDef = 7,
    kNodeClassDef = 8,
    kNodeString = 9,
    kNodeBool = 10,
    kNodeInt = 11,
    kNodeChar = 12,
    kNodeFloat = 13,
    kNodeVarDef = 14,
    kNodeVar = 15,
    kNodeFunctionCall = 16,
    kNodeFunction = 17,
    kNodeSwitch = 18,
    kNodeMapConstructor = 19,
    kNodeArrayConstructor = 20,
    kNodeReturn = 21,
    kNodeBlock = 22,
    kNodeBreak = 23,
    kNodeContinue = 24,
    kNodeWhile = 25,
    kNodeBranch = 26,
    kNodeRange = 27,
    kNodeNull = 28,
    kNodeForeach = 29,
    kNodeFor = 30,
    kNodeAssign = 31,
    kNodeLocal = 32,
    kNodeNew = 33,
    kNodeIs = 34,
    kNodeAs = 35,
    kNodeTernary = 36,
    kNodeNewClass = 37,
    kNodeOpt = 38,
    kNodeDouble = 39,
    kNodeExtensionDef = 40,
    kNodeInt64 = 41,
    kNodeEnumDef = 42,
    kNodeDefault = 43,
    kNodeIFieldDef = 44,
    kNodeStringVar = 45,
};
constexpr int kNodeKindCount = 46;
// The class name of a kind ("IndexNode" ...); "?" for none.
const char* NodeKindName(int32_t kind);

class INode {
public:
    int32_t kind;
    SourceRange range;
    bool executable;

    INode(int32_t nodeKind, SourceRange nodeRange, bool isStatement)
        : kind(nodeKind),
          range(nodeRange),
          executable(isStatement) {}
    virtual ~INode() = default;
    INode(const INode&) = delete;
    INode& operator=(const INode&) = delete;

    // Checking; each node kind that needs checking overrides it.
    virtual bool Resolve(OrvekCompileContext& context);
    virtual bool CheckAssignable(OrvekCompileContext& context, bool quiet);
    virtual bool AlwaysReturns() const { return false; }
    virtual const bpType& ResultType() const;
    virtual INode* InstanceNode() const { return nullptr; }
    virtual std::string PrintSource(unsigned indent) const;
    // Pre-order: the callback sees (parent, this), then each child with this as parent.
    virtual void ForEachChild(INode* parent, const NodeCallback& callback);
    // A deep copy with the substitution's type parameters replaced; what
    // checking filled starts empty. Null for the kinds that do not copy.
    virtual INode* Clone(const TypeSubstitution& s) const;
    virtual void WriteBinary(AstWriter& writer) const = 0;
    virtual void ReadBinary(AstReader& reader) = 0;
};

void DeleteNodes(NodeList& list);

// Marks a node that a call or a write reaches by reference, a property or an
// index setter included, and checks it again. A bare member name passes the
// mark on to the member access that stands for it.
bool ResolveByReference(INode* node, OrvekCompileContext& context);
template <class T> void DeleteNodes(std::vector<T*>& list) {
    for (T* node : list) delete node;
    list.clear();
}

// ---- literals and simple nodes ----

class BoolNode : public INode {
public:
    bool value = false;
    BoolNode() : INode(kNodeBool, {}, false) {}
    BoolNode(bool v, SourceRange r) : INode(kNodeBool, r, false), value(v) {}
    const bpType& ResultType() const override { return SharedTypes::Bool(); }
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class IntNode : public INode {
public:
    int32_t value = 0;
    bool asFloat = false;
    IntNode() : INode(kNodeInt, {}, false) {}
    IntNode(int32_t v, SourceRange r) : INode(kNodeInt, r, false), value(v) {}
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override;
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class CharNode : public INode {
public:
    int32_t value = 0;
    CharNode() : INode(kNodeChar, {}, false) {}
    CharNode(int32_t v, SourceRange r) : INode(kNodeChar, r, false), value(v) {}
    const bpType& ResultType() const override { return SharedTypes::Char(); }
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class FloatNode : public INode {
public:
    float value = 0;
    FloatNode() : INode(kNodeFloat, {}, false) {}
    FloatNode(float v, SourceRange r) : INode(kNodeFloat, r, false), value(v) {}
    const bpType& ResultType() const override { return SharedTypes::Float(); }
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class DoubleNode : public INode {
public:
    double value = 0;
    DoubleNode() : INode(kNodeDouble, {}, false) {}
    DoubleNode(double v, SourceRange r) : INode(kNodeDouble, r, false), value(v) {}
    const bpType& ResultType() const override { return SharedTypes::Double(); }
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class Int64Node : public INode {
public:
    int64_t value = 0;
    Int64Node() : INode(kNodeInt64, {}, false) {}
    Int64Node(int64_t v, SourceRange r) : INode(kNodeInt64, r, false), value(v) {}
    const bpType& ResultType() const override { return SharedTypes::Long(); }
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class NullNode : public INode {
public:
    NullNode() : INode(kNodeNull, {}, false) {}
    explicit NullNode(SourceRange r) : INode(kNodeNull, r, false) {}
    const bpType& ResultType() const override { return SharedTypes::Null(); }
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

// A bare name: the member name of a member access.
class StringVarNode : public INode {
public:
    NameId name = 0;
    StringVarNode() : INode(kNodeStringVar, {}, false) {}
    StringVarNode(NameId n, SourceRange r) : INode(kNodeStringVar, r, false), name(n) {}
    const bpType& ResultType() const override { return SharedTypes::String(); }
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class DefaultNode : public INode {
public:
    INode* value = nullptr;  // made by checking
    bpType type;
    DefaultNode() : INode(kNodeDefault, {}, false) {}
    DefaultNode(bpType t, SourceRange r) : INode(kNodeDefault, r, false), type(std::move(t)) {}
    ~DefaultNode() override;
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return type; }
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

// A string literal or an interpolated string.
class StringNode : public INode {
public:
    bool resolved = false;
    bool wide = false;
    bpType wideType;  // "wstring" with its class once checked
    std::string text;
    std::vector<bool> converted;
    NodeList parts;  // owned
    std::vector<std::string> formats;
    StringNode() : INode(kNodeString, {}, false) {}
    StringNode(std::string t, SourceRange r) : INode(kNodeString, r, false), text(std::move(t)) {}
    ~StringNode() override { DeleteNodes(parts); }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class ClassDef;
class EnumDef;

// A name in an expression.
class VarNode : public INode {
public:
    uint8_t mode = 0;
    bool byRef = false;
    bool deref = false;
    bool isCallee = false;
    bool isRef = false;
    bool isCoroutine = false;
    NameId name = 0;
    INode* local = nullptr;
    bpType type;
    ClassDef* namedClass = nullptr;
    EnumDef* namedEnum = nullptr;
    INode* declaration = nullptr;
    void* nativeCode = nullptr;
    int32_t slot = 0;
    INode* replacement = nullptr;  // owned
    VarNode() : INode(kNodeVar, {}, false) {}
    VarNode(NameId n, SourceRange r, uint8_t m) : INode(kNodeVar, r, false), mode(m), name(n) {}
    ~VarNode() override { delete replacement; }
    bool Resolve(OrvekCompileContext& context) override;
    // The member access a bare name was rewritten to, resolved unless it is a callee.
    bool ResolveReplacement(OrvekCompileContext& context);
    bool CheckAssignable(OrvekCompileContext& context, bool quiet) override;
    const bpType& ResultType() const override;
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

// Member access (mode 1) or index access (mode 0).
class IndexNode : public INode {
public:
    uint8_t mode = 0;
    INode* object = nullptr;  // owned
    INode* member = nullptr;  // owned
    bpType type;
    INode* target = nullptr;
    INode* indexGetter = nullptr;
    bool byRef = false;
    bool isWritten = false;
    std::vector<bpType> typeArguments;
    bool optionalChain = false;
    bool isRef = false;
    INode* replacement = nullptr;  // owned
    // Set by PreselectMethod: the next Resolve finds object and member checked
    // already. Checking them again at every level of an operator chain would
    // take time exponential in its length.
    bool preselected = false;
    IndexNode() : INode(kNodeIndex, {}, false) {}
    IndexNode(INode* obj, INode* mem, SourceRange r, uint8_t m)
        : INode(kNodeIndex, r, false),
          mode(m),
          object(obj),
          member(mem) {}
    ~IndexNode() override;
    bool Resolve(OrvekCompileContext& context) override;
    // Before a call's arguments are checked: resolves object and member and
    // answers whether the member is an overload set or a template method
    // (named in chosen, as is the one overload that the shape of closure
    // arguments picks).
    bool PreselectMethod(OrvekCompileContext& context, const NodeList& arguments, INode*& chosen);
    bool CheckAssignable(OrvekCompileContext& context, bool quiet) override;
    const bpType& ResultType() const override;
    INode* InstanceNode() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

// A temporary object that checking creates.
class LocalNode : public INode {
public:
    int32_t slot = -1;
    bpType* type = nullptr;  // owned
    LocalNode() : INode(kNodeLocal, {}, false) {}
    ~LocalNode() override { delete type; }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class NewNode;

class FunctionCallNode : public INode {
public:
    INode* originalCallee = nullptr;  // owned
    INode* callee = nullptr;          // owned
    NodeList arguments;               // owned
    bpType signature;
    NewNode* construction = nullptr;  // owned; shares the arguments
    bool hasStateArgument = false;
    FunctionCallNode() : INode(kNodeFunctionCall, {}, true) {}
    FunctionCallNode(INode* c, NodeList args, SourceRange r)
        : INode(kNodeFunctionCall, r, true),
          callee(c),
          arguments(std::move(args)) {}
    ~FunctionCallNode() override;
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

struct FieldInitializer {
    NameId field = 0;
    INode* value = nullptr;  // owned
};

class NewNode : public INode {
public:
    bpType type;
    NodeList arguments;  // owned
    std::vector<FieldInitializer> initializers;
    NewNode() : INode(kNodeNew, {}, false) {}
    explicit NewNode(SourceRange r) : INode(kNodeNew, r, false) {}
    ~NewNode() override;
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return type; }
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class NewClassNode : public INode {
public:
    bpType type;
    ClassDef* classDef = nullptr;  // owned while type is void
    NodeList arguments;            // owned
    NewClassNode() : INode(kNodeNewClass, {}, false) {}
    explicit NewClassNode(SourceRange r) : INode(kNodeNewClass, r, false) {}
    ~NewClassNode() override;
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return type; }
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class bpParam;
class bpCapture;
class BlockNode;

// A closure.
class FunctionNode : public INode {
public:
    bool isInner = false;
    FunctionNode* inner = nullptr;
    INode* creation = nullptr;  // owned
    ClassDef* closureClass = nullptr;
    bool isMethodReference = false;
    bool returnTypeKnown = false;
    bpType returnType;
    bpType type;
    INode* body = nullptr;             // owned (a block, or a return for "=>" exp)
    std::vector<bpParam*> parameters;  // owned
    std::vector<bpCapture*> captures;  // owned
    FunctionNode() : INode(kNodeFunction, {}, false) {}
    explicit FunctionNode(SourceRange r) : INode(kNodeFunction, r, false) {}
    ~FunctionNode() override;
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return type; }
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
    // The body that a lowered closure's generated call holds, or null.
    INode* LoweredBody() const;
};

// ---- operators ----

class AssignNode : public INode {
public:
    INode* value = nullptr;   // owned
    INode* target = nullptr;  // owned
    INode* assignOperator = nullptr;
    AssignNode() : INode(kNodeAssign, {}, true) {}
    AssignNode(INode* t, INode* v, SourceRange r) : INode(kNodeAssign, r, true), value(v), target(t) {}
    ~AssignNode() override {
        delete value;
        delete target;
    }
    bool Resolve(OrvekCompileContext& context) override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class TernaryNode : public INode {
public:
    INode* thenValue = nullptr;  // owned
    INode* elseValue = nullptr;  // owned
    INode* condition = nullptr;  // owned
    TernaryNode() : INode(kNodeTernary, {}, false) {}
    explicit TernaryNode(SourceRange r) : INode(kNodeTernary, r, false) {}
    ~TernaryNode() override {
        delete thenValue;
        delete elseValue;
        delete condition;
    }
    bool Resolve(OrvekCompileContext& context) override;
    bool CheckAssignable(OrvekCompileContext& context, bool quiet) override;
    const bpType& ResultType() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class OptNode : public INode {
public:
    INode* value = nullptr;     // owned
    INode* fallback = nullptr;  // owned
    INode* equalsMethod = nullptr;
    OptNode() : INode(kNodeOpt, {}, false) {}
    explicit OptNode(SourceRange r) : INode(kNodeOpt, r, false) {}
    ~OptNode() override {
        delete value;
        delete fallback;
    }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class RangeNode : public INode {
public:
    int32_t form = 0;       // 0 "...", 1 "..<", 2 "..>"
    INode* to = nullptr;    // owned
    INode* from = nullptr;  // owned
    bpType type;
    RangeNode() : INode(kNodeRange, {}, false) {}
    explicit RangeNode(SourceRange r) : INode(kNodeRange, r, false) {}
    ~RangeNode() override {
        delete to;
        delete from;
    }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return type; }
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class ArrayConstructor : public INode {
public:
    NodeList elements;  // owned
    bpType elementType;
    bpType type;
    ArrayConstructor() : INode(kNodeArrayConstructor, {}, false) {}
    explicit ArrayConstructor(SourceRange r) : INode(kNodeArrayConstructor, r, false) {}
    ~ArrayConstructor() override { DeleteNodes(elements); }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return type; }
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class MapConstructor : public INode {
public:
    NodeList keys;    // owned
    NodeList values;  // owned, parallel to keys
    bpType keyType, valueType, type;
    MapConstructor() : INode(kNodeMapConstructor, {}, false) {}
    explicit MapConstructor(SourceRange r) : INode(kNodeMapConstructor, r, false) {}
    ~MapConstructor() override {
        DeleteNodes(keys);
        DeleteNodes(values);
    }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return type; }
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

// ---- statements ----

class BlockNode : public INode {
public:
    NodeList statements;  // owned
    BlockNode() : INode(kNodeBlock, {}, true) {}
    explicit BlockNode(SourceRange r) : INode(kNodeBlock, r, true) {}
    ~BlockNode() override { DeleteNodes(statements); }
    bool Resolve(OrvekCompileContext& context) override;
    bool AlwaysReturns() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class BranchNode : public INode {
public:
    INode* condition = nullptr;  // owned
    INode* thenBlock = nullptr;  // owned
    INode* elseBlock = nullptr;  // owned; a block, or the next branch of an else-if chain
    BranchNode() : INode(kNodeBranch, {}, true) {}
    BranchNode(INode* c, INode* t, INode* e, SourceRange r)
        : INode(kNodeBranch, r, true),
          condition(c),
          thenBlock(t),
          elseBlock(e) {}
    ~BranchNode() override {
        delete condition;
        delete thenBlock;
        delete elseBlock;
    }
    bool Resolve(OrvekCompileContext& context) override;
    bool AlwaysReturns() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class WhileNode : public INode {
public:
    INode* condition = nullptr;  // owned
    INode* body = nullptr;       // owned
    bool isDoWhile = false;
    int32_t labels[2] = {0, 0};
    WhileNode() : INode(kNodeWhile, {}, true) {}
    WhileNode(INode* c, INode* b, SourceRange r, bool doWhile)
        : INode(kNodeWhile, r, true),
          condition(c),
          body(b),
          isDoWhile(doWhile) {}
    ~WhileNode() override {
        delete condition;
        delete body;
    }
    bool Resolve(OrvekCompileContext& context) override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class ForNode : public INode {
public:
    NodeList init;               // owned
    INode* condition = nullptr;  // owned
    INode* step = nullptr;       // owned
    INode* body = nullptr;       // owned
    int32_t labels[2] = {0, 0};
    ForNode() : INode(kNodeFor, {}, true) {}
    ForNode(NodeList i, INode* c, INode* s, INode* b, SourceRange r)
        : INode(kNodeFor, r, true),
          init(std::move(i)),
          condition(c),
          step(s),
          body(b) {}
    ~ForNode() override {
        DeleteNodes(init);
        delete condition;
        delete step;
        delete body;
    }
    bool Resolve(OrvekCompileContext& context) override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class ForeachNode : public INode {
public:
    bpType variableType;
    // The collection's type as checking found it; the coroutine lowering
    // reads it after renaming the collection's names.
    bpType collectionType;
    NameId variable = 0;
    INode* collection = nullptr;  // owned
    INode* lenMethod = nullptr;
    INode* indexMethod = nullptr;
    INode* enumeratorMethod = nullptr;
    INode* moveNextMethod = nullptr;
    INode* currentMember = nullptr;
    INode* body = nullptr;  // owned
    int32_t slot = -1;      // the loop variable's register while the body is generated
    ForeachNode() : INode(kNodeForeach, {}, true) {}
    explicit ForeachNode(SourceRange r) : INode(kNodeForeach, r, true) {}
    ~ForeachNode() override {
        delete collection;
        delete body;
    }
    bool Resolve(OrvekCompileContext& context) override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class SwitchNode : public INode {
public:
    INode* value = nullptr;            // owned
    std::vector<NodeList> caseValues;  // owned
    NodeList caseBodies;               // owned, parallel to caseValues
    INode* defaultBody = nullptr;      // owned
    int32_t label = -1;
    const bpType* valueType = nullptr;
    SwitchNode() : INode(kNodeSwitch, {}, true) {}
    ~SwitchNode() override;
    bool Resolve(OrvekCompileContext& context) override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class ReturnNode : public INode {
public:
    INode* value = nullptr;  // owned
    bool isYield = false;
    ReturnNode() : INode(kNodeReturn, {}, true) {}
    ReturnNode(INode* v, bool yield, SourceRange r) : INode(kNodeReturn, r, true), value(v), isYield(yield) {}
    ~ReturnNode() override { delete value; }
    bool Resolve(OrvekCompileContext& context) override;
    bool AlwaysReturns() const override { return true; }
    const bpType& ResultType() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class BreakNode : public INode {
public:
    INode* target = nullptr;
    bool isYield = false;
    BreakNode() : INode(kNodeBreak, {}, true) {}
    BreakNode(bool yield, SourceRange r) : INode(kNodeBreak, r, true), isYield(yield) {}
    bool Resolve(OrvekCompileContext& context) override;
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class ContinueNode : public INode {
public:
    INode* target = nullptr;
    ContinueNode() : INode(kNodeContinue, {}, true) {}
    explicit ContinueNode(SourceRange r) : INode(kNodeContinue, r, true) {}
    bool Resolve(OrvekCompileContext& context) override;
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class VarNode;

// A local declaration; also the base of the "is" and "as" nodes.
class VarDefNode : public INode {
public:
    bpType* type = nullptr;  // owned; null for "var"
    NameId name = 0;
    INode* initializer = nullptr;  // owned
    int32_t slot = -1;
    int32_t referenceMode = 0;  // 0 strong, 1 unowned, 2 weak
    std::vector<VarNode*> users;
    VarDefNode() : INode(kNodeVarDef, {}, true) {}
    VarDefNode(bpType* t, NameId n, INode* init, SourceRange r, int32_t refMode, int32_t nodeKind = kNodeVarDef)
        : INode(nodeKind, r, true),
          type(t),
          name(n),
          initializer(init),
          referenceMode(refMode) {}
    ~VarDefNode() override {
        delete type;
        delete initializer;
    }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class IsNode : public VarDefNode {
public:
    bool unbox = false;
    BoxDescriptor* boxDescriptor = nullptr;
    int32_t decision = -1;
    IsNode() : VarDefNode(nullptr, 0, nullptr, {}, 0, kNodeIs) {}
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return SharedTypes::Bool(); }
    // Whether the test can be decided from the classes alone, and then its result.
    bool TryDecideStatically(bool& result) const;
    // Whether a branch on the test can be chosen from the classes alone: a
    // declared variable is null when the operand is, so that test waits for
    // run time.
    bool DecidesBranch(bool& result) const;
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class AsNode : public VarDefNode {
public:
    bool boxing = false;
    bool unboxing = false;
    BoxDescriptor* boxDescriptor = nullptr;
    AsNode() : VarDefNode(nullptr, 0, nullptr, {}, 0, kNodeAs) {}
    bool Resolve(OrvekCompileContext& context) override;
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

// ---- definitions ----

class bpParam : public INode {
public:
    bpType type;
    NameId name = 0;
    bpParam() : INode(kNodeParam, {}, false) {}
    bpParam(NameId n, bpType t, SourceRange r) : INode(kNodeParam, r, false), type(std::move(t)), name(n) {}
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class bpCapture : public INode {
public:
    bpType type;
    NameId name = 0;
    INode* declaration = nullptr;
    bool flag = false;  // more than a bare name was written
    int32_t localSlot = -1;
    int32_t parameterSlot = -1;
    int32_t mode = 0;  // 0 plain, 1 unowned, 2 weak
    bpCapture() : INode(kNodeCapture, {}, false) {}
    bpCapture(NameId n, bool f, int32_t m, SourceRange r) : INode(kNodeCapture, r, false), name(n), flag(f), mode(m) {}
    using INode::Resolve;
    // Finds the captured name among the enclosing locals and symbols; false
    // after reporting it at the closure.
    bool Resolve(OrvekCompileContext& context, FunctionNode* closure, int32_t slot);
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

struct ConstructorInitializer {
    NameId field = 0;
    NodeList arguments;  // owned
};

class FunctionDef : public INode {
public:
    NameId name = 0;
    std::vector<bpParam*> parameters;  // owned; "this" first for instance methods
    std::vector<ConstructorInitializer> initializers;
    std::vector<NameId> templateParameters;
    int32_t slot = -1;
    VarDefNode* thisLocal = nullptr;  // owned
    int32_t functionKind = -1;
    void* nativeCode = nullptr;
    uint8_t virtualKind = 0;
    bool isStatic = false;
    bool isResolved = false;
    INode* body = nullptr;      // owned
    INode* bodyCopy = nullptr;  // owned
    bpType returnType;
    bpType signature;
    ClassDef* owner = nullptr;
    void* compiledCode = nullptr;
    std::shared_ptr<CoroutineLowering> loweringRecord;  // shared with the step method
    // The scope class of closures that forward to this method ("ScopeNode" +
    // object type + "_" + name), shared by all of them.
    ClassDef* methodScopeClass = nullptr;
    bool isCoroutine = false;
    // A native bound to one engine table: the call passes this value after
    // the declared arguments.
    bool hasBoundValue = false;
    int32_t boundValue = 0;
    // A method that one compile's extension gave a class of the process (a
    // library template): it goes with that compile, and so do its copies.
    bool runExtension = false;

    FunctionDef() : INode(kNodeFunctionDef, {}, false), virtualKind(1) {}
    explicit FunctionDef(SourceRange r) : INode(kNodeFunctionDef, r, false) {}
    FunctionDef(ClassDef* ownerClass, int32_t kindOfFunction);
    // A virtual callback of a built-in class that scripts override.
    FunctionDef(const char* nameText, const bpType& result);
    FunctionDef(const char* nameText, const bpType& result, const bpType& parameter);
    // A native function: the parameter types, then the result, make the signature.
    FunctionDef(const char* nameText, void* code, const bpType& result, const std::vector<bpType>& parameterTypes);
    ~FunctionDef() override;
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return signature; }
    // Builds and resolves the signature from the parameters and the return type.
    void ResolveSignature(OrvekCompileContext& context);
    // "(" + the signature's argument types, return type last, joined by "," + ")".
    std::string ParamListText() const;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class IFunctionDef : public INode {
public:
    NameId name = 0;
    std::vector<bpParam*> parameters;  // owned
    bpType returnType;
    bpType signature;
    int32_t slot = -1;
    IFunctionDef() : INode(kNodeIFunctionDef, {}, false) {}
    explicit IFunctionDef(SourceRange r) : INode(kNodeIFunctionDef, r, false) {}
    IFunctionDef(const char* nameText, const bpType& result, const std::vector<bpType>& parameterTypes);
    ~IFunctionDef() override { DeleteNodes(parameters); }
    const bpType& ResultType() const override { return signature; }
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class VariableDef : public INode {
public:
    ClassDef* owner = nullptr;
    bpType* type = nullptr;  // owned; null for "var"
    NameId name = 0;
    INode* initializer = nullptr;  // owned
    bool isStatic = false;
    bool isOutlet = false;
    int32_t offset = -1;
    void* address = nullptr;
    bool isBackingField = false;
    int32_t referenceMode = 0;
    VariableDef() : INode(kNodeVariableDef, {}, false) {}
    explicit VariableDef(SourceRange r) : INode(kNodeVariableDef, r, false) {}
    VariableDef(const char* nameText, bpType* t, int32_t fieldOffset);
    ~VariableDef() override {
        delete type;
        delete initializer;
    }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

// A property.
class FieldDef : public INode {
public:
    ClassDef* owner = nullptr;
    bool isInstance = true;
    bpType type;
    NameId name = 0;
    FunctionDef* getter = nullptr;  // owned
    FunctionDef* setter = nullptr;  // owned
    INode* defaultValue = nullptr;  // owned
    void* nativeGetter = nullptr;
    void* nativeSetter = nullptr;
    bool isVirtual = false, isOverride = false, isStatic = false, isAutomatic = false, isReadOnly = false;
    int32_t slot = -1;
    // Native accessors shared by many properties (the engine tables' fields)
    // take this value, the field id, after their declared arguments.
    bool hasBoundValue = false;
    int32_t boundValue = 0;
    FieldDef() : INode(kNodeFieldDef, {}, false) {}
    explicit FieldDef(SourceRange r) : INode(kNodeFieldDef, r, false) {}
    FieldDef(const char* nameText, const bpType& t, void* getterCode, void* setterCode, bool instance);
    // Names and declares the accessors (an auto-property gets a backing field
    // and generated accessors); the result is that of resolving the type.
    bool DeclareAccessors(OrvekCompileContext& context);
    ~FieldDef() override {
        delete getter;
        delete setter;
        delete defaultValue;
    }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return type; }
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class IFieldDef : public INode {
public:
    NameId name = 0;
    bpType type;
    bool isReadOnly = false;
    int32_t slot = -1;
    IFieldDef() : INode(kNodeIFieldDef, {}, false) {}
    explicit IFieldDef(SourceRange r) : INode(kNodeIFieldDef, r, false) {}
    const bpType& ResultType() const override { return type; }
    std::string PrintSource(unsigned indent) const override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

// A set of functions with one name.
class OverloadNode : public INode {
public:
    std::vector<FunctionDef*> members;  // owned
    FunctionDef* chosen = nullptr;
    bpType type;
    OverloadNode() : INode(kNodeOverload, {}, false) {}
    explicit OverloadNode(FunctionDef* first) : INode(kNodeOverload, {}, false) { members.push_back(first); }
    ~OverloadNode() override { DeleteNodes(members); }
    bool Resolve(OrvekCompileContext& context) override;
    const bpType& ResultType() const override { return type; }
    // Puts the function in front unless it is a member already.
    void AddFunction(FunctionDef* function);
    // The searches try the members in list order and answer the first that fits.
    FunctionDef* FindExact(const bpType& type) const;
    FunctionDef* FindBySignature(const bpType& signature) const;
    FunctionDef* FindByArgumentNodes(const NodeList& arguments) const;
    FunctionDef* FindByArguments(const NodeList& arguments) const;
    FunctionDef* FindForCall(const NodeList& arguments) const;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    INode* Clone(const TypeSubstitution& s) const override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

struct EnumEntry {
    std::string name;
    int32_t value = 0;
    IntNode* valueNode = nullptr;  // owned
};

class EnumDef : public INode {
public:
    NameId name = 0;
    std::vector<EnumEntry> entries;
    EnumDef() : INode(kNodeEnumDef, {}, false) {}
    explicit EnumDef(SourceRange r) : INode(kNodeEnumDef, r, false) {}
    ~EnumDef() override;
    void AddEntry(std::string entryName, int32_t value);
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

class ExtensionDef : public INode {
public:
    SourceRange declarationRange;
    std::string typeName;
    std::vector<FunctionDef*> methods;  // owned
    std::vector<std::string> templateParameterNames;
    ExtensionDef() : INode(kNodeExtensionDef, {}, false) {}
    ~ExtensionDef() override { DeleteNodes(methods); }
    bool Resolve(OrvekCompileContext& context) override;
    // The second declaration pass: enters the methods in the extended class's member table.
    void DeclareMembers(OrvekCompileContext& context);
    // Takes the methods out of the extended class's tables again, for an
    // extension that goes while the class it extends stays (a unit checked
    // and dropped again, as an editor does at every change).
    void WithdrawMembers();
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;
};

// A class, a struct or an interface.
class ClassDef : public INode {
public:
    NameId name = 0;
    bool isSealed = false;
    bool isResolved = false;
    bool basesResolved = false;
    bool fieldsResolved = false;
    bool isNative = false;
    bool isInterface = false;
    bool destructorFirst = false;
    std::vector<void*> nativeTypeRecords;
    ClassDef* baseClass = nullptr;
    int32_t nextSlot = 0;
    int32_t instanceSize = 0;
    int32_t staticSize = 0;
    void* staticStorage = nullptr;  // owned
    std::vector<FunctionDef*> primaryTable;
    std::vector<void*> tableBlocks;  // owned
    std::vector<int32_t> interfaceOffsets;
    std::vector<std::vector<FunctionDef*>> interfaceTables;
    std::vector<ClassDef*> interfaces;
    std::vector<IFunctionDef*> interfaceMethods;  // owned
    std::vector<IFieldDef*> interfaceProperties;  // owned
    std::vector<FieldDef*> properties;            // owned
    std::vector<VariableDef*> fields;             // owned
    std::vector<FunctionDef*> methods;            // owned
    OverloadNode* constructors = nullptr;         // owned
    FunctionDef* destructor = nullptr;            // owned
    FunctionDef* staticInitializer = nullptr;     // owned
    FunctionDef* staticFinalizer = nullptr;       // owned
    std::vector<bpType> bases;
    std::vector<NameId> templateParameters;
    std::vector<FunctionNode*> closures;
    THashMap<int16_t, INode*> members;
    NodeList generatedMembers;       // owned
    std::vector<void*> typeRecords;  // owned (malloc'd)
    bool isStruct = false;
    bool isPointerObject = false;
    bool isArray = false;
    void* releaseRoutine = nullptr;
    void* assignRoutine = nullptr;
    void* cloneRoutine = nullptr;
    int32_t valueSize = 0;
    bpType elementType;
    int32_t elementSize = 0;
    int32_t engineKind = -2;
    void* typeDescriptor = nullptr;
    void* hierarchyDescriptor = nullptr;
    std::vector<FunctionDef*> extensionMethods;
    bool emitted = false;
    ClassDef* templateOrigin = nullptr;
    std::vector<bpType> templateArguments;
    // Set when the bases pass has finished its work (slots numbered, members
    // entered); a class whose base is still being declared waits for it.
    bool declared = false;
    bool laidOut = false;

    ClassDef();
    explicit ClassDef(SourceRange r);
    ~ClassDef() override;
    bool Resolve(OrvekCompileContext& context) override;
    std::string PrintSource(unsigned indent) const override;
    void ForEachChild(INode* parent, const NodeCallback& callback) override;
    void WriteBinary(AstWriter& w) const override;
    void ReadBinary(AstReader& r) override;

    // The member a lookup by name finds, or null. Without a context (the
    // engine's calls) nothing is checked.
    static INode* FindMethod(ClassDef* cls, NameId name, OrvekCompileContext* context);
    // A new, unregistered and undeclared instance of a class template.
    static ClassDef* Instantiate(const ClassDef* templateClass, const std::vector<bpType>& arguments);
    // Whether the class's own interface list holds the interface.
    static bool ListsInterface(const ClassDef* cls, const ClassDef* iface);

    // Declaration passes: bases, members, signatures and slots; then the field types.
    void ResolveBases(OrvekCompileContext& context);
    void ResolveFields(OrvekCompileContext& context);
    // Enters the members of the base chain (root first), then the class's own, into the table.
    void DeclareMembers(OrvekCompileContext& context, THashMap<int16_t, INode*>& table);
    // The object layout: inherited interfaces first, interface table pointers,
    // field offsets without padding, static offsets, a struct's value size.
    void LayOut(OrvekCompileContext& context);
    int32_t InstanceSize() const;
    static int32_t InterfaceOffset(const ClassDef* iface, const ClassDef* cls);
    static bool DerivesFrom(const ClassDef* target, const ClassDef* cls);
    // The run-time type records (object locators, hierarchy and base descriptors), once.
    void BuildTypeInfo();
    // Checks a construction of the class and wraps each field initialiser in
    // an assignment; answers the chosen constructor, or null.
    static FunctionDef* CheckConstructorCall(ClassDef* cls, OrvekCompileContext& context, const NodeList& arguments,
                                             std::vector<FieldInitializer>& initializers, INode* node);
};

// The text of each non-null node's result type, joined by ", ".
std::string JoinTypeNames(const NodeList& nodes);

// The class whose members the generic array class carries; set by the
// runtime's registration (the tests register their own).
extern ClassDef* GenericArrayClass;

// Process-wide map from a token index to the VarNode whose range starts there.
TPoolHashMap<INode*>& SourcePositionMap();
