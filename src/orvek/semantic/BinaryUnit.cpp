/*
 * Converts syntax trees to a compact binary unit and back, and packs such a unit into stored text.
 * Writing goes from WriteAstUnit through AstWriter::Node into each node's WriteBinary, which calls
 * back into the writer for its children; reading mirrors this with AstReader::Node,
 * CreateNodeOfKind and ReadBinary. Records carry no field tags or lengths, so a node's two methods
 * must handle the same fields in the same order. Both sides keep the first error and are checked
 * at the end, not after every field. EncodeStoredCode compresses a finished unit and adds a Base64
 * layer, which DecodeStoredCode and InflateStoredUnit undo.
 */
#include "orvek/semantic/BinaryUnit.h"

#include <cstring>

#include <zlib.h>

#include "base/Format.h"
#include "base/Hash.h"
#include "base/Log.h"
#include "base/Utf8.h"

// Layout version of the unit being read, set by ReadAstUnit and consulted by the ReadBinary
// methods to skip fields that older layouts lack. The writer ignores it and uses the newest
// layout. As it is one global, two units must not be read at the same time. A new field needs a
// higher kAstUnitVersion and a test on this value where it is read, or older units would be read
// out of step.
int32_t AstUnitVersion = 0;

// ---- writer ----

void AstWriter::Append(const void* data, size_t count) {
    // Grow in steps of at least 4096 bytes.
    if (bytes.size() + count > bytes.capacity()) bytes.reserve(bytes.capacity() + 4096 + count);
    bytes.append(static_cast<const char*>(data), count);
}

// Least significant byte first on every host: 258 (0x0102) is stored as 02 01 00 00. The value is
// made unsigned before shifting so that negative numbers shift in zeros.
void AstWriter::Int32(int32_t value) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    Append(b, 4);
}

void AstWriter::Int64(int64_t value) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    Append(b, 8);
}

// The bit pattern is stored, not a decimal form, so that values such as -0.0 and the infinities
// come back exactly.
void AstWriter::Float32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Int32(static_cast<int32_t>(bits));
}

void AstWriter::Float64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    Int64(static_cast<int64_t>(bits));
}

// A 32-bit byte count, then the bytes with no terminator: "ab" takes six bytes, 02 00 00 00 61 62.
// The text may hold zero bytes, unlike a name.
void AstWriter::Text(const std::string& text) {
    Int32(static_cast<int32_t>(text.size()));
    Append(text.data(), text.size());
}

// A NameId has meaning only in the running program's name table, so the spelling is stored and
// AstReader::Name interns it again, possibly under another id.
void AstWriter::Name(NameId id) {
    const char* text = NameOfId(id);
    Int32(static_cast<int32_t>(std::strlen(text)));
    Append(text, std::strlen(text));
}

// The writer counts nesting as the reader does and refuses what the reader
// would refuse, with the reader's words, instead of writing a unit that
// cannot be read back (or running out of stack on a very deep tree).
bool AstWriter::Enter(const char* tooDeep) {
    // A refused level is taken back here, so a caller lowers depth_ only after Enter returned
    // true. Types and nodes share the counter: a type inside a deeply nested node starts from that
    // node's depth.
    if (++depth_ <= kMaxAstDepth) return true;
    --depth_;
    if (error.empty()) error = tooDeep;
    return false;
}

// A null type is stored as a default bpType, so it reads back as an empty type and not as null.
// The smallest record is 7 bytes: kind, argument count, a 4-byte name length and the reference
// flag. The reader relies on that figure when it checks counts.
void AstWriter::Type(const bpType* type) {
    static const bpType empty;
    if (!type) type = &empty;
    if (!Enter("types nested too deeply")) return;
    Byte(type->kind);
    Count(type->args.size(), "type arguments", nullptr);
    // Count has written 0 for an oversized list, so its entries must be left out as well. The
    // other lists with a one-byte count follow the same rule.
    if (type->args.size() <= 255)
        for (const bpType& arg : type->args) Type(&arg);
    Name(type->nameId);
    Byte(type->isRef);
    --depth_;
}

// This list has a 32-bit count, unlike the one-byte counts that go through Count; AstReader::Types
// reads it with Count32For.
void AstWriter::Types(const std::vector<bpType>& types) {
    Int32(static_cast<int32_t>(types.size()));
    for (const bpType& type : types) Type(&type);
}

// A null child still takes one byte, which keeps the fields after it in place. A node refused for
// its depth writes nothing, but the error is then set and WriteAstUnit gives up the whole unit.
void AstWriter::Node(const INode* node) {
    if (!node) {
        Byte(kAstNullMarker);
    } else if (Enter("nodes nested too deeply")) {
        node->WriteBinary(*this);
        --depth_;
    }
}

// Writes the one-byte length of a list. At 256 or more entries it records an error and writes 0
// instead of a truncated value, since 256 cut to a byte would pass for an empty list and 257 for a
// single entry. The owner is used just for the message and may be null.
void AstWriter::Count(size_t count, const char* what, const INode* owner) {
    if (count > 255) {
        if (error.empty())
            error = "cannot store " + std::string(what) +
                    (owner ? std::string(" of ") + NodeKindName(owner->kind) : "") + ": " + std::to_string(count) +
                    " entries, a unit list holds at most 255";
        Byte(0);
        return;
    }
    Byte(static_cast<uint8_t>(count));
}

void AstWriter::Names(const std::vector<NameId>& names, const char* what, const INode* owner) {
    Count(names.size(), what, owner);
    if (names.size() > 255) return;
    for (NameId id : names) Name(id);
}

void AstWriter::Texts(const std::vector<std::string>& texts, const char* what, const INode* owner) {
    Count(texts.size(), what, owner);
    if (texts.size() > 255) return;
    for (const std::string& text : texts) Text(text);
}

// ---- reader ----

bool AstReader::Need(size_t count) {
    if (failed_) return false;
    if (count > size_ - pos_) {
        Fail("record runs past the end");
        return false;
    }
    return true;
}

// The first failure wins: later calls keep its reason and position. Moving pos_ to the end makes
// loops that test for the end stop too, and the reads that follow return zero or empty values, so
// ReadBinary methods need no check after each field.
void AstReader::Fail(const char* reason) {
    if (failed_) return;
    failed_ = true;
    failedAt_ = pos_;
    reason_ = reason;
    pos_ = size_;
}

uint8_t AstReader::Byte() {
    if (!Need(1)) return 0;
    return data_[pos_++];
}

int32_t AstReader::Int32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    // Each byte is widened to unsigned before the shift; a plain uint8_t would become a signed
    // int, and a top byte of 0x80 or more would then be shifted into the sign bit.
    for (int i = 0; i < 4; ++i) v |= uint32_t(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(v);
}

int64_t AstReader::Int64() {
    if (!Need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t(data_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return static_cast<int64_t>(v);
}

float AstReader::Float32() {
    const uint32_t bits = static_cast<uint32_t>(Int32());
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double AstReader::Float64() {
    const uint64_t bits = static_cast<uint64_t>(Int64());
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// On a bad length pos_ goes back to the length field first, so the reported position points at the
// field that is wrong and not just behind it. The length is checked against the bytes left before
// the string is allocated.
std::string AstReader::Text() {
    const size_t at = pos_;
    const int32_t length = Int32();
    if (failed_) return {};
    if (length < 0) {
        pos_ = at;
        Fail("negative text length");
        return {};
    }
    if (static_cast<size_t>(length) > size_ - pos_) {
        pos_ = at;
        Fail("text runs past the end");
        return {};
    }
    std::string text(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    return text;
}

// An empty text gives id 0 without interning anything.
NameId AstReader::Name() {
    const std::string text = Text();
    if (failed_ || text.empty()) return 0;
    // The writer measures a name with strlen, so a name with a zero byte inside would be cut short
    // when written again. It is refused instead.
    if (std::memchr(text.data(), 0, text.size())) {
        Fail("name holds a NUL byte");
        return 0;
    }
    return InternName(std::string_view(text));
}

// Reads the fields in the order AstWriter::Type wrote them. After a failure it runs on to the end
// harmlessly: the count comes back as 0, the name as 0, and depth_ is still lowered.
bpType AstReader::Type() {
    bpType type;
    if (++depth_ > kMaxAstDepth) {
        Fail("types nested too deeply");
        --depth_;
        return type;
    }
    const size_t at = pos_;
    type.kind = Byte();
    if (!failed_ && type.kind >= kTypeKindCount) {
        pos_ = at;
        Fail("unknown type kind");
    }
    // Each argument needs at least 7 bytes, so a count of 10 is refused when fewer than 70 bytes
    // are left.
    const size_t count = CountFor(7);
    for (size_t i = 0; i < count && !failed_; ++i) type.args.push_back(Type());
    type.nameId = Name();
    type.isRef = Byte() ? 1 : 0;
    --depth_;
    return type;
}

void AstReader::Types(std::vector<bpType>& out) {
    const size_t count = Count32For(7);
    for (size_t i = 0; i < count && !failed_; ++i) out.push_back(Type());
}

// Reads a one-byte count and refuses it unless that many records of minBytes each could still fit.
// minBytes must be the smallest size a record can have; a larger figure would reject valid units.
// Returns 0 on failure, so a caller can loop over or resize to the result without a check of its
// own.
size_t AstReader::CountFor(size_t minBytes) {
    const size_t at = pos_;
    const size_t count = Byte();
    if (failed_) return 0;
    if (count * minBytes > size_ - pos_) {
        pos_ = at;
        Fail("count exceeds the bytes left");
        return 0;
    }
    return count;
}

size_t AstReader::Count32For(size_t minBytes) {
    const size_t at = pos_;
    const int32_t count = Int32();
    if (failed_) return 0;
    // The product is formed in 64 bits, as a 31-bit count times a small record size can exceed 32
    // bits.
    if (count < 0 || static_cast<uint64_t>(count) * minBytes > size_ - pos_) {
        pos_ = at;
        Fail("count exceeds the bytes left");
        return 0;
    }
    return static_cast<size_t>(count);
}

// Reads one node record: the kind byte, the source range, then the fields through the node's own
// ReadBinary. The caller owns the result. If reading fails inside the node, the partly filled node
// is still returned so that it can be deleted; callers must look at Failed() and not at the
// pointer.
INode* AstReader::Node() {
    if (failed_) return nullptr;
    const uint8_t kind = Byte();
    if (failed_) return nullptr;
    INode* node = CreateNodeOfKind(kind);
    // The null marker yields no node, so an absent child costs one byte and has neither range nor
    // fields.
    if (!node) return nullptr;
    if (++depth_ > kMaxAstDepth) {
        --depth_;
        delete node;
        Fail("nodes nested too deeply");
        return nullptr;
    }
    // Layouts up to 5 store no source range; nodes read from them keep the range they were
    // constructed with.
    if (AstUnitVersion > 5) {
        node->range.start = Int32();
        node->range.stop = Int32();
    }
    node->ReadBinary(*this);
    --depth_;
    return node;
}

void AstReader::Nodes(NodeList& out) {
    // One byte is the least an entry can take, as a null child is just its marker.
    const size_t count = CountFor(1);
    for (size_t i = 0; i < count && !failed_; ++i) out.push_back(Node());
}

void AstReader::Names(std::vector<NameId>& out) {
    // Four bytes is the size of an empty name, its length field alone. The same minimum serves
    // Texts.
    const size_t count = CountFor(4);
    for (size_t i = 0; i < count && !failed_; ++i) out.push_back(Name());
}

void AstReader::Texts(std::vector<std::string>& out) {
    const size_t count = CountFor(4);
    for (size_t i = 0; i < count && !failed_; ++i) out.push_back(Text());
}

// ---- node kinds ----

INode* CreateNodeOfKind(int kind) {
    switch (kind & 0xFF) {
    case kNodeIndex: return new IndexNode;
    case kNodeCapture: return new bpCapture;
    case kNodeParam: return new bpParam;
    case kNodeOverload: return new OverloadNode;
    case kNodeFunctionDef: return new FunctionDef;
    case kNodeVariableDef: return new VariableDef;
    case kNodeFieldDef: return new FieldDef;
    case kNodeIFunctionDef: return new IFunctionDef;
    case kNodeClassDef: return new ClassDef;
    case kNodeString: return new StringNode;
    case kNodeBool: return new BoolNode;
    case kNodeInt: return new IntNode;
    case kNodeChar: return new CharNode;
    case kNodeFloat: return new FloatNode;
    case kNodeVarDef: return new VarDefNode;
    case kNodeVar: return new VarNode;
    case kNodeFunctionCall: return new FunctionCallNode;
    case kNodeFunction: return new FunctionNode;
    case kNodeSwitch: return new SwitchNode;
    case kNodeMapConstructor: return new MapConstructor;
    case kNodeArrayConstructor: return new ArrayConstructor;
    case kNodeReturn: return new ReturnNode;
    case kNodeBlock: return new BlockNode;
    case kNodeBreak: return new BreakNode;
    case kNodeContinue: return new ContinueNode;
    case kNodeWhile: return new WhileNode;
    case kNodeBranch: return new BranchNode;
    case kNodeRange: return new RangeNode;
    case kNodeNull: return new NullNode;
    case kNodeForeach: return new ForeachNode;
    case kNodeFor: return new ForNode;
    case kNodeAssign: return new AssignNode;
    case kNodeLocal: return new LocalNode;
    case kNodeNew: return new NewNode;
    case kNodeIs: return new IsNode;
    case kNodeAs: return new AsNode;
    case kNodeTernary: return new TernaryNode;
    case kNodeNewClass: return new NewClassNode;
    case kNodeOpt: return new OptNode;
    case kNodeDouble: return new DoubleNode;
    case kNodeExtensionDef: return new ExtensionDef;
    case kNodeInt64: return new Int64Node;
    case kNodeEnumDef: return new EnumDef;
    case kNodeDefault: return new DefaultNode;
    case kNodeIFieldDef: return new IFieldDef;
    case kNodeStringVar: return new StringVarNode;
    default: return nullptr;
    }
}

namespace {

// Starts every node record with 9 bytes: the kind, then start and stop. AstReader::Node takes
// these off before it calls ReadBinary, which is why no ReadBinary reads them. The range is a
// parameter because ExtensionDef stores another one than its node's own.
void Head(AstWriter& w, const INode& node, SourceRange range) {
    w.Byte(static_cast<uint8_t>(node.kind));
    w.Int32(range.start);
    w.Int32(range.stop);
}

void Head(AstWriter& w, const INode& node) { Head(w, node, node.range); }

}  // namespace

void IndexNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(object);
    w.Node(member);
    w.Byte(mode);
    w.Types(typeArguments);
    w.Byte(isRef);
}
void IndexNode::ReadBinary(AstReader& r) {
    object = r.Node();
    member = r.Node();
    mode = r.Byte();
    r.Types(typeArguments);
    // The flag exists from version 3 on; in older units isRef keeps its initial value, which byRef
    // then copies.
    if (AstUnitVersion >= 3) isRef = r.Byte() != 0;
    byRef = isRef;
}

void bpCapture::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Name(name);
    w.Byte(flag);
    w.Int32(mode);
}
void bpCapture::ReadBinary(AstReader& r) {
    name = r.Name();
    flag = r.Byte() != 0;
    mode = r.Int32();
}

void bpParam::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Type(&type);
    w.Name(name);
}
void bpParam::ReadBinary(AstReader& r) {
    type = r.Type();
    name = r.Name();
}

void OverloadNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Nodes(members, "overloads", this);
}
void OverloadNode::ReadBinary(AstReader& r) { r.NodesOf(members, kNodeFunctionDef); }

void FunctionDef::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Int32(functionKind);
    w.Name(name);
    w.Int32(virtualKind);
    w.Byte(isStatic);
    w.Nodes(parameters, "parameters", this);
    // An initialiser is a name followed by a list of arguments, at least 4 + 1 bytes, which is the
    // 5 the reader passes to CountFor.
    w.Count(initializers.size(), "constructor initialisers", this);
    if (initializers.size() <= 255)
        for (const ConstructorInitializer& init : initializers) {
            w.Name(init.field);
            w.Nodes(init.arguments, "initialiser arguments", this);
        }
    w.Names(templateParameters, "template parameters", this);
    w.Type(&returnType);
    // A lowered coroutine keeps the body as written in its copy.
    w.Node(bodyCopy ? bodyCopy : body);
}
void FunctionDef::ReadBinary(AstReader& r) {
    functionKind = r.Int32();
    name = r.Name();
    // Before version 5 two flag bytes stood where one 32-bit value is now. They map to 1 for
    // virtual and 2 for override; with both set, virtual wins and the result is 1.
    if (AstUnitVersion >= 5) {
        virtualKind = static_cast<uint8_t>(r.Int32());
    } else {
        const bool isVirtual = r.Byte() != 0;
        const bool isOverride = r.Byte() != 0;
        virtualKind = isVirtual ? 1 : isOverride ? 2 : 0;
    }
    isStatic = r.Byte() != 0;
    r.NodesOf(parameters, kNodeParam);
    const size_t count = r.CountFor(5);
    initializers.resize(count);
    for (size_t i = 0; i < count && !r.Failed(); ++i) {
        initializers[i].field = r.Name();
        r.Nodes(initializers[i].arguments);
    }
    r.Names(templateParameters);
    returnType = r.Type();
    body = r.Node();
}

// For a backing field nothing at all is written, not even a null marker. A caller that writes a
// counted list must therefore drop such fields before it counts, as ClassDef::WriteBinary does.
void VariableDef::WriteBinary(AstWriter& w) const {
    // The backing field of an automatic property is made again when the class is declared.
    if (isBackingField) return;
    Head(w, *this);
    w.Type(type);
    w.Name(name);
    w.Node(initializer);
    w.Byte(isStatic);
    w.Int32(referenceMode);
    w.Byte(isOutlet);
}
void VariableDef::ReadBinary(AstReader& r) {
    // A type is present in every record, so this pointer is set even where the written definition
    // had a null type.
    type = new bpType(r.Type());
    name = r.Name();
    initializer = r.Node();
    isStatic = r.Byte() != 0;
    referenceMode = r.Int32();
    isOutlet = r.Byte() != 0;
}

void FieldDef::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Type(&type);
    w.Name(name);
    w.Byte(isVirtual);
    w.Byte(isOverride);
    w.Byte(isStatic);
    w.Byte(isAutomatic);
    w.Byte(isReadOnly);
    // An automatic property's accessors are made by declaring it; it is
    // stored as written, without them.
    w.Node(isAutomatic ? nullptr : getter);
    w.Node(isAutomatic ? nullptr : setter);
}
void FieldDef::ReadBinary(AstReader& r) {
    type = r.Type();
    name = r.Name();
    isVirtual = r.Byte() != 0;
    isOverride = r.Byte() != 0;
    isStatic = r.Byte() != 0;
    isAutomatic = r.Byte() != 0;
    isReadOnly = r.Byte() != 0;
    // The accessors are read for automatic properties too, since their records must be passed over
    // before the next node can be read.
    getter = r.NodeOf<FunctionDef>(kNodeFunctionDef);
    setter = r.NodeOf<FunctionDef>(kNodeFunctionDef);
    // Declaring an automatic property makes its accessors; ones a unit
    // carries for it are dropped, as writing it again would drop them.
    if (isAutomatic) {
        delete getter;
        delete setter;
        getter = setter = nullptr;
    }
}

void IFunctionDef::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Name(name);
    w.Nodes(parameters, "parameters", this);
    w.Type(&returnType);
}
void IFunctionDef::ReadBinary(AstReader& r) {
    name = r.Name();
    r.NodesOf(parameters, kNodeParam);
    returnType = r.Type();
}

void ClassDef::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Name(name);
    w.Byte(isSealed);
    w.Byte(isStruct);
    w.Byte(isInterface);
    w.Nodes(interfaceMethods, "interface methods", this);
    w.Nodes(properties, "properties", this);
    // The count goes out ahead of the entries, so it must cover just the fields that will be
    // written: of three fields with one backing field, two are counted. Counting all three would
    // make the reader take the methods list for a field.
    std::vector<const VariableDef*> stored;
    for (const VariableDef* field : fields)
        if (field && !field->isBackingField) stored.push_back(field);
    w.Nodes(stored, "fields", this);
    w.Nodes(methods, "methods", this);
    w.Node(constructors);
    w.Node(destructor);
    w.Node(staticInitializer);
    w.Node(staticFinalizer);
    w.Types(bases);
    w.Nodes(interfaceProperties, "interface properties", this);
    w.Names(templateParameters, "template parameters", this);
}
void ClassDef::ReadBinary(AstReader& r) {
    // Whatever it was when written, a class from a unit is no built-in class.
    isNative = false;
    name = r.Name();
    // The number of flag bytes here depends on the version: one up to version 1, two from version
    // 2 and three from version 4. The newest flag comes first, so the tests must stay in this
    // order.
    if (AstUnitVersion >= 4) isSealed = r.Byte() != 0;
    if (AstUnitVersion >= 2) isStruct = r.Byte() != 0;
    isInterface = r.Byte() != 0;
    r.NodesOf(interfaceMethods, kNodeIFunctionDef);
    r.NodesOf(properties, kNodeFieldDef);
    r.NodesOf(fields, kNodeVariableDef);
    r.NodesOf(methods, kNodeFunctionDef);
    constructors = r.NodeOf<OverloadNode>(kNodeOverload);
    destructor = r.NodeOf<FunctionDef>(kNodeFunctionDef);
    staticInitializer = r.NodeOf<FunctionDef>(kNodeFunctionDef);
    staticFinalizer = r.NodeOf<FunctionDef>(kNodeFunctionDef);
    // Older units name the bases as plain texts, which are turned into class types here, and have
    // no interface properties. Template parameters follow in both layouts.
    if (AstUnitVersion >= 5) {
        r.Types(bases);
        r.NodesOf(interfaceProperties, kNodeIFieldDef);
    } else {
        std::vector<std::string> names;
        r.Texts(names);
        for (const std::string& base : names) bases.push_back(ClassTypeFromName(base));
    }
    r.Names(templateParameters);
}

void StringNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Byte(wide);
    w.Text(text);
    // Written by hand instead of through Nodes because single parts may be replaced, but the
    // layout is the same, a count byte and then the nodes, so ReadBinary can use Nodes.
    w.Count(parts.size(), "string parts", this);
    if (parts.size() <= 255)
        for (size_t i = 0; i < parts.size(); ++i) {
            const INode* part = parts[i];
            // A converted part stands for a conversion call of the part's own expression.
            if (resolved && part && i < converted.size() && converted[i] && part->kind == kNodeFunctionCall) {
                const INode* callee = static_cast<const FunctionCallNode*>(part)->callee;
                // The conversion has the form of a call whose callee is an index node on the
                // original expression; for a part E it is E that gets stored. A part of any other
                // form is written as it is.
                if (callee && callee->kind == kNodeIndex) part = static_cast<const IndexNode*>(callee)->object;
            }
            w.Node(part);
        }
    w.Texts(formats, "string formats", this);
}
void StringNode::ReadBinary(AstReader& r) {
    if (AstUnitVersion >= 1) wide = r.Byte() != 0;
    text = r.Text();
    r.Nodes(parts);
    r.Texts(formats);
}

void BoolNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Byte(value);
}
void BoolNode::ReadBinary(AstReader& r) { value = r.Byte() != 0; }

void IntNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Int32(value);
    w.Byte(asFloat);
}
void IntNode::ReadBinary(AstReader& r) {
    value = r.Int32();
    asFloat = r.Byte() != 0;
}

void CharNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Int32(value);
}
void CharNode::ReadBinary(AstReader& r) { value = r.Int32(); }

void FloatNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Float32(value);
}
void FloatNode::ReadBinary(AstReader& r) { value = r.Float32(); }

void DoubleNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Float64(value);
}
void DoubleNode::ReadBinary(AstReader& r) { value = r.Float64(); }

void Int64Node::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Int64(value);
}
void Int64Node::ReadBinary(AstReader& r) { value = r.Int64(); }

void VarDefNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Type(type);
    w.Name(name);
    w.Node(initializer);
    w.Int32(referenceMode);
}
void VarDefNode::ReadBinary(AstReader& r) {
    type = new bpType(r.Type());
    name = r.Name();
    initializer = r.Node();
    referenceMode = r.Int32();
}

void VarNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Name(name);
    w.Byte(isRef);
}
void VarNode::ReadBinary(AstReader& r) {
    name = r.Name();
    isRef = r.Byte() != 0;
    byRef = isRef;
}

void FunctionCallNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(callee);
    w.Nodes(arguments, "arguments", this);
}
void FunctionCallNode::ReadBinary(AstReader& r) {
    callee = r.Node();
    // The state argument flag is not part of the record, so it has to be set by hand after the
    // arguments are read.
    r.Nodes(arguments);
    // The stored list already holds any implicit state argument.
    hasStateArgument = true;
}

void FunctionNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    // A lowered closure's body now belongs to the generated function.
    const INode* written = body;
    // For a lowered closure the body is found by following a fixed chain: the first lowered
    // statement is a return, its value is a call, and the callee is a function node that holds the
    // body. If a link is missing, a null body is stored. Code that changes how closures are
    // lowered must keep this chain or change it here too.
    if (closureClass) {
        written = nullptr;
        const INode* first = LoweredBody();
        if (first && first->kind == kNodeReturn) {
            const INode* value = static_cast<const ReturnNode*>(first)->value;
            if (value && value->kind == kNodeFunctionCall) {
                const INode* callee = static_cast<const FunctionCallNode*>(value)->callee;
                if (callee && callee->kind == kNodeFunction) written = static_cast<const FunctionNode*>(callee)->body;
            }
        }
    }
    w.Node(written);
    w.Nodes(parameters, "parameters", this);
    w.Nodes(captures, "captures", this);
    w.Type(&returnType);
}
void FunctionNode::ReadBinary(AstReader& r) {
    body = r.Node();
    r.NodesOf(parameters, kNodeParam);
    r.NodesOf(captures, kNodeCapture);
    returnType = r.Type();
}

void SwitchNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(value);
    // Labels are a list of lists: an outer count, then for each case its own counted list. A case
    // without labels still takes one byte, hence the 1 passed to CountFor on reading.
    w.Count(caseValues.size(), "case clauses", this);
    if (caseValues.size() <= 255)
        for (const NodeList& values : caseValues) w.Nodes(values, "case labels", this);
    w.Nodes(caseBodies, "case bodies", this);
    w.Node(defaultBody);
}
void SwitchNode::ReadBinary(AstReader& r) {
    value = r.Node();
    const size_t count = r.CountFor(1);
    caseValues.resize(count);
    for (size_t i = 0; i < count && !r.Failed(); ++i) r.Nodes(caseValues[i]);
    r.Nodes(caseBodies);
    defaultBody = r.Node();
}

void MapConstructor::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Nodes(keys, "map keys", this);
    w.Nodes(values, "map values", this);
}
void MapConstructor::ReadBinary(AstReader& r) {
    r.Nodes(keys);
    r.Nodes(values);
    // Key i belongs to value i, yet each list carries its own count. A record with three keys and
    // two values would otherwise read without complaint, so it is treated as a damaged unit.
    if (!r.Failed() && keys.size() != values.size()) r.Fail("map keys and values differ in number");
}

void ArrayConstructor::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Nodes(elements, "array elements", this);
}
void ArrayConstructor::ReadBinary(AstReader& r) { r.Nodes(elements); }

void ReturnNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(value);
    w.Byte(isYield);
}
void ReturnNode::ReadBinary(AstReader& r) {
    value = r.Node();
    // From version 4 on the record says whether this is a yield; older units leave the member at
    // its initial value. BreakNode does the same.
    if (AstUnitVersion >= 4) isYield = r.Byte() != 0;
}

void BlockNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Nodes(statements, "statements", this);
}
void BlockNode::ReadBinary(AstReader& r) { r.Nodes(statements); }

void BreakNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Byte(isYield);
}
void BreakNode::ReadBinary(AstReader& r) {
    if (AstUnitVersion >= 4) isYield = r.Byte() != 0;
}

void ContinueNode::WriteBinary(AstWriter& w) const { Head(w, *this); }
// The record is nothing but kind and range, which AstReader::Node has already taken. The same goes
// for NullNode and LocalNode.
void ContinueNode::ReadBinary(AstReader&) {}

void WhileNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(condition);
    w.Node(body);
    w.Byte(isDoWhile);
}
void WhileNode::ReadBinary(AstReader& r) {
    condition = r.Node();
    body = r.Node();
    isDoWhile = r.Byte() != 0;
}

void BranchNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(condition);
    w.Node(thenBlock);
    w.Node(elseBlock);
}
void BranchNode::ReadBinary(AstReader& r) {
    condition = r.Node();
    thenBlock = r.Node();
    elseBlock = r.Node();
}

// The upper operand is stored ahead of the lower one. Swapping the order on one side alone would
// exchange the two without any error.
void RangeNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Int32(form);
    w.Node(to);
    w.Node(from);
}
void RangeNode::ReadBinary(AstReader& r) {
    form = r.Int32();
    to = r.Node();
    from = r.Node();
}

// A null written in the source is a full 9-byte record with a range, distinct from the one-byte
// marker for an absent child.
void NullNode::WriteBinary(AstWriter& w) const { Head(w, *this); }
void NullNode::ReadBinary(AstReader&) {}

void ForeachNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Name(variable);
    w.Node(collection);
    w.Node(body);
}
void ForeachNode::ReadBinary(AstReader& r) {
    variable = r.Name();
    collection = r.Node();
    body = r.Node();
}

void ForNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Nodes(init, "for initialisers", this);
    w.Node(condition);
    w.Node(step);
    w.Node(body);
}
void ForNode::ReadBinary(AstReader& r) {
    r.Nodes(init);
    condition = r.Node();
    step = r.Node();
    body = r.Node();
}

// The value comes before the target, and ReadBinary must keep to that.
void AssignNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(value);
    w.Node(target);
}
void AssignNode::ReadBinary(AstReader& r) {
    value = r.Node();
    target = r.Node();
}

void LocalNode::WriteBinary(AstWriter& w) const { Head(w, *this); }
void LocalNode::ReadBinary(AstReader&) {}

void NewNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Type(&type);
    w.Nodes(arguments, "arguments", this);
    w.Count(initializers.size(), "object initialisers", this);
    if (initializers.size() > 255) return;
    // Checking wraps every value into an assignment; the value as written is stored.
    const bool wrapped = !initializers.empty() && initializers[0].value && initializers[0].value->kind == kNodeAssign;
    for (const FieldInitializer& init : initializers) {
        w.Name(init.field);
        const INode* value = init.value;
        if (wrapped && value && value->kind == kNodeAssign) value = static_cast<const AssignNode*>(value)->value;
        w.Node(value);
    }
}
void NewNode::ReadBinary(AstReader& r) {
    type = r.Type();
    r.Nodes(arguments);
    // Five bytes is the least an initialiser takes: an empty name's length field and a null
    // marker.
    const size_t count = r.CountFor(5);
    for (size_t i = 0; i < count && !r.Failed(); ++i) {
        FieldInitializer init;
        init.field = r.Name();
        init.value = r.Node();
        initializers.push_back(init);
    }
}

namespace {

// Shared by IsNode and AsNode. They use the members of VarDefNode but a layout of their own: the
// name precedes the type and no reference mode is stored, so VarDefNode's methods cannot read
// these records.
void WriteTest(AstWriter& w, const VarDefNode& node) {
    Head(w, node);
    w.Name(node.name);
    w.Type(node.type);
    w.Node(node.initializer);
}

void ReadTest(AstReader& r, VarDefNode& node) {
    node.name = r.Name();
    node.type = new bpType(r.Type());
    node.initializer = r.Node();
}

}  // namespace

void IsNode::WriteBinary(AstWriter& w) const { WriteTest(w, *this); }
void IsNode::ReadBinary(AstReader& r) { ReadTest(r, *this); }
void AsNode::WriteBinary(AstWriter& w) const { WriteTest(w, *this); }
void AsNode::ReadBinary(AstReader& r) { ReadTest(r, *this); }

void TernaryNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(condition);
    w.Node(thenValue);
    w.Node(elseValue);
}
void TernaryNode::ReadBinary(AstReader& r) {
    condition = r.Node();
    thenValue = r.Node();
    elseValue = r.Node();
}

void NewClassNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(classDef);
    w.Nodes(arguments, "arguments", this);
}
void NewClassNode::ReadBinary(AstReader& r) {
    classDef = r.NodeOf<ClassDef>(kNodeClassDef);
    // Constructor arguments are stored from version 4 on; an older record ends after the class.
    if (AstUnitVersion >= 4) r.Nodes(arguments);
}

void OptNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Node(value);
    w.Node(fallback);
}
void OptNode::ReadBinary(AstReader& r) {
    value = r.Node();
    fallback = r.Node();
}

void ExtensionDef::WriteBinary(AstWriter& w) const {
    // The builder keeps the declaration's range apart; it is stored as the node's.
    // An extension read back holds it in its node range, so writing it again keeps it.
    Head(w, *this, declarationRange.start != -1 ? declarationRange : range);
    w.Text(typeName);
    w.Texts(templateParameterNames, "template parameters", this);
    w.Nodes(methods, "methods", this);
}
void ExtensionDef::ReadBinary(AstReader& r) {
    typeName = r.Text();
    if (AstUnitVersion >= 5) r.Texts(templateParameterNames);
    r.NodesOf(methods, kNodeFunctionDef);
}

void EnumDef::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Name(name);
    // A 32-bit count, so an enum is not bound by the limit of 255 entries that other lists have.
    w.Int32(static_cast<int32_t>(entries.size()));
    for (const EnumEntry& entry : entries) {
        w.Text(entry.name);
        w.Int32(entry.value);
    }
}
void EnumDef::ReadBinary(AstReader& r) {
    name = r.Name();
    // An entry takes at least 8 bytes, 4 for the length of its name and 4 for its value.
    const size_t count = r.Count32For(8);
    for (size_t i = 0; i < count && !r.Failed(); ++i) {
        std::string entryName = r.Text();
        const int32_t value = r.Int32();
        // Checked again after both reads, so that an entry cut off in the middle is not added with
        // a zero value.
        if (!r.Failed()) AddEntry(std::move(entryName), value);
    }
}

void DefaultNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Type(&type);
}
void DefaultNode::ReadBinary(AstReader& r) { type = r.Type(); }

void IFieldDef::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Name(name);
    w.Type(&type);
    w.Byte(isReadOnly);
}
void IFieldDef::ReadBinary(AstReader& r) {
    name = r.Name();
    type = r.Type();
    isReadOnly = r.Byte() != 0;
}

void StringVarNode::WriteBinary(AstWriter& w) const {
    Head(w, *this);
    w.Name(name);
}
void StringVarNode::ReadBinary(AstReader& r) { name = r.Name(); }

// ---- whole units ----

bool ReadAstUnit(const std::string& unit, const std::wstring& sourceName, std::vector<INode*>& nodes,
                 std::string* error) {
    const auto* data = reinterpret_cast<const uint8_t*>(unit.data());
    size_t start = 0;
    // A unit with a header begins with FF and a 32-bit version, least significant byte first: FF
    // 05 00 00 00 means version 5 with the first node at byte 5. Without the FF the nodes start at
    // byte 0 and the oldest layout applies. The version must be set before the first node is read.
    if (unit.size() >= 5 && data[0] == 0xFF) {
        int32_t version = 0;
        for (int i = 0; i < 4; ++i) version |= static_cast<int32_t>(uint32_t(data[1 + i]) << (8 * i));
        // Newer units read as the newest layout known; a negative version as the oldest.
        AstUnitVersion = version < 0 ? 0 : version > kAstUnitVersion ? kAstUnitVersion : version;
        start = 5;
    } else if (unit.size() >= 5) {
        AstUnitVersion = 0;
    }
    AstReader reader(data, unit.size(), start);
    // Remembers where the name table ended, so that names interned from here on can be taken back
    // if the unit turns out to be damaged.
    const size_t namesBefore = NameCount();
    std::vector<INode*> read;
    // Each pass consumes at least the kind byte or fails, so the loop ends. Null markers at the
    // top level are passed over.
    while (!reader.AtEnd() && !reader.Failed()) {
        INode* node = reader.Node();
        if (node) read.push_back(node);
    }
    if (reader.Failed()) {
        for (INode* node : read) delete node;
        // The names only the damaged unit brought go with it.
        ForgetNamesFrom(namesBefore);
        const std::string reason =
            "damaged Orvek unit at byte " + std::to_string(reader.FailedAt()) + " (" + reader.Reason() + ")";
        if (error) *error = reason;
        if (LogLevel >= 0) {
            std::wstring wide;
            FromUTF8(wide, reason.c_str());
            LogMessage(0, L"Reading Orvek unit '%s': %s", sourceName.c_str(), wide.c_str());
        }
        return false;
    }
    // The caller's list is extended only once the whole unit has been read; after a failure it is
    // as it was before. The nodes in it now belong to the caller.
    nodes.insert(nodes.end(), read.begin(), read.end());
    return true;
}

// Writes the header and the given nodes in the newest layout, skipping null entries. Errors are
// looked at after the last node, and on failure the output string is left alone.
bool WriteAstUnit(const std::vector<const INode*>& nodes, std::string& unit, std::string* error) {
    AstWriter writer;
    writer.Byte(0xFF);
    writer.Int32(kAstUnitVersion);
    for (const INode* node : nodes)
        if (node) writer.Node(node);
    if (writer.Failed()) {
        if (error) *error = writer.error;
        return false;
    }
    unit = std::move(writer.bytes);
    return true;
}

// The result is '#' followed by the Base64 form of a 4-byte length and a zlib stream. The length
// is that of the unit before compression, which zlib does not report up front and the decoder
// needs to size its buffer: a unit of 300 bytes starts with 2C 01 00 00.
std::string EncodeStoredCode(const std::string& unit) {
    uLongf bound = compressBound(static_cast<uLong>(unit.size()));
    std::string packed(4 + bound, '\0');
    const uint32_t length = static_cast<uint32_t>(unit.size());
    for (int i = 0; i < 4; ++i) packed[static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i));
    // On entry bound is the room behind the length field, on return the size of the compressed
    // data; the resize below cuts off the rest.
    compress2(reinterpret_cast<Bytef*>(&packed[4]), &bound, reinterpret_cast<const Bytef*>(unit.data()),
              static_cast<uLong>(unit.size()), Z_BEST_COMPRESSION);
    packed.resize(4 + bound);
    return "#" + Base64Encode(packed.data(), static_cast<int32_t>(packed.size()));
}

bool DecodeStoredCode(const std::string& text, std::string& unit, std::string* error) {
    if (text.empty() || text[0] != '#') {
        if (error) *error = "stored code does not start with '#'";
        return false;
    }
    return InflateStoredUnit(Base64Decode(text.substr(1)), unit, error);
}

// Takes the binary form, without '#' and Base64, so it also serves data that is not held as text.
// The output is assigned only on success, and error may be null.
bool InflateStoredUnit(const std::string& packed, std::string& unit, std::string* error) {
    auto fail = [&](const char* reason) {
        if (error) *error = reason;
        return false;
    };
    if (packed.size() < 4) return fail("decompressing code failed: no length");
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= uint32_t(static_cast<uint8_t>(packed[static_cast<size_t>(i)])) << (8 * i);
    // The declared length is tested before the buffer is allocated, so a damaged length field
    // cannot ask for up to 4 GB.
    if (length > kMaxStoredCodeSize) return fail("decompressing code failed: unit too large");
    std::string out(length, '\0');
    uLongf outLength = length;
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &outLength,
                              reinterpret_cast<const Bytef*>(packed.data() + 4), static_cast<uLong>(packed.size() - 4));
    // Both tests are needed. Data longer than declared makes uncompress return an error, but data
    // that is shorter succeeds and shows only in outLength: 80 bytes where 100 were declared gives
    // Z_OK and is refused here.
    if (rc != Z_OK || outLength != length) return fail("decompressing code failed");
    unit = std::move(out);
    return true;
}
