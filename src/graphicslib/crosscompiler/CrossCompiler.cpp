/*
 * Turns shaders parsed by glslang into source text for GLSL ES, HLSL 3 and 4, PSSL, Metal or
 * Vulkan-style GLSL, and can wrap the result, compiled where the target is HLSL, into a
 * length-prefixed container entry. A translation first gathers the globals from the tree, then
 * writes layouts and declarations, and last lets a tree traverser print the functions. The
 * traverser and the declaration code share a table of known names, whose level tells how a symbol
 * is spelled. That table must be filled before the tree is walked. Failures come back as an empty
 * string or false, with the reason left in the sink's info text or the error string.
 */
#include "graphicslib/crosscompiler/CrossCompiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include <glslang/Include/intermediate.h>
#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include "base/Log.h"
#include "base/Utf8.h"
#include "graphicslib/crosscompiler/SourceDepth.h"
#include "platform/d3d/D3DCompiler.h"

using namespace glslang;

namespace {

// Type and constructor names read these; one translation runs at a time.
const char* floatVectorPrefix = "vec";
const char* boolVectorPrefix = "bvec";

// A float constant as text that reads back as the same 32-bit float, and
// always as a float (with a point or an exponent), never as an int.
std::string FloatText(double value) {
    char buffer[64];
    // Nine significant digits are enough to restore any 32-bit float, so the value is narrowed to
    // float first. 1 prints as "1" and gains ".0" below, while 1e10 prints as "1e+10" and is left
    // alone. The "n" in the search set keeps ".0" off the text of nan and inf.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(static_cast<float>(value)));
    std::string text = buffer;
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// glslang stores a function under its name followed by "(" and its parameter types, which keeps
// overloads apart. The text before the parenthesis is what the target language needs, so "main("
// gives "main". A name without a parenthesis is returned whole.
std::string FunctionName(const TString& full) {
    std::string name(full.c_str());
    const size_t paren = name.find('(');
    return paren == std::string::npos ? name : name.substr(0, paren);
}

// Indices 0 to 2 follow the alphabet from 'x', but 'x' + 3 is not a letter, so 3 is mapped to 'w'
// by hand. The index must lie between 0 and 3.
char ComponentLetter(int index) { return index == 3 ? 'w' : static_cast<char>('x' + index); }

// Counts the components of one element: the size of an array is not looked at, so the callers
// multiply or loop themselves. Samplers and other opaque types count as 0 and therefore take no
// constant space. PackedSize handles matrices and structures before it gets here.
int GetComponentCount(const TType& type) {
    switch (type.getBasicType()) {
    case EbtFloat:
    case EbtDouble:
        if (!type.isMatrix()) return type.getVectorSize();
        if (type.getMatrixCols() == 4 && type.getMatrixRows() == 4) return 16;
        if (type.getMatrixCols() == 3 && type.getMatrixRows() == 3) return 9;
        return 0;
    case EbtInt:
    case EbtUint: return type.isMatrix() ? 0 : type.getVectorSize();
    case EbtBool: return 1;
    case EbtStruct: {
        int sum = 0;
        for (const TTypeLoc& member : *type.getStruct()) sum += GetComponentCount(*member.type);
        return sum;
    }
    default: return 0;
    }
}

// Floats a value takes in a constant block. A matrix takes a register per
// column (column-major), the last one only as full as a column is long; a
// structure's members are placed inside it as the block places values.
int PlaceConstant(int offset, const TType& type, bool registerEach);
// Gives the floats from the start of a value to its last used float, without trailing padding. A
// 4x4 matrix gives 3 * 4 + 4 = 16 and a 3x3 matrix gives 2 * 4 + 3 = 11, since its last column
// leaves one float of the register unused.
int PackedSize(const TType& type) {
    if (type.isMatrix()) return (type.getMatrixCols() - 1) * 4 + type.getMatrixRows();
    if (type.isStruct()) {
        // The running end is both the size so far and the offset where the next member is tried.
        // For a vec3, a float and a vec2 the members land at 0, 3 and 4, so the end moves from 3
        // to 4 to 6.
        int end = 0;
        for (const TTypeLoc& member : *type.getStruct())
            end = PlaceConstant(end, *member.type, false) + PackedSize(*member.type);
        return end;
    }
    return GetComponentCount(type);
}

// Where a value goes at or after offset (in floats). HLSL 3 gives every
// value registers of its own. HLSL 4 packs values into 16-byte registers as
// glslang's HLSL front end lays out a constant buffer: a vector on a
// multiple of its own size (of four floats for three), never across from
// one register into the next, and every matrix, structure and array element
// on a register of its own; the value after a matrix, a structure or an
// array starts a register too.
int PlaceConstant(int offset, const TType& type, bool registerEach) {
    // The start of the next free register, in floats: 5 becomes 8, while 4 stays 4 because it
    // already starts a register.
    const int next = (offset + 3) / 4 * 4;
    if (registerEach || type.isMatrix() || type.isStruct() || type.isArray()) return next;
    const int size = PackedSize(type);
    // The lower bound of 1 keeps a type of size 0 from causing a division by zero. A float after a
    // vec3 stays at offset 3 and shares its register. A vec2 tried at 3 is moved to 4, and a vec3
    // tried at 1 is moved to 4 as well.
    const int alignment = size == 3 ? 4 : std::max(1, size);
    offset = (offset + alignment - 1) / alignment * alignment;
    return offset % 4 + size > 4 ? next : offset;
}

// Counts HLSL 3 constant registers for one element. Any float or int vector takes a whole register
// however short it is, and a matrix takes one for each column. Samplers give 0, as they live in a
// register set of their own.
int GetRegisterCount(const TType& type) {
    switch (type.getBasicType()) {
    case EbtFloat:
    case EbtDouble:
        if (!type.isMatrix()) return 1;
        if (type.getMatrixCols() == 4 && type.getMatrixRows() == 4) return 4;
        if (type.getMatrixCols() == 3 && type.getMatrixRows() == 3) return 3;
        return 0;
    case EbtInt:
    case EbtUint: return 1;
    default: return 0;
    }
}

// The type code written after a constant's offset in the layout text: 1 to 4 for a float vector of
// that length, 6 for a single int, and 0 for matrices and whatever else is left. TranslateShader
// writes 5 for samplers itself, so that number must stay free here.
int ConstantKind(const TType& type) {
    if (type.isMatrix()) return 0;
    if (type.getBasicType() == EbtFloat && type.getVectorSize() >= 1 && type.getVectorSize() <= 4)
        return type.getVectorSize();
    if (type.getBasicType() == EbtInt && type.getVectorSize() == 1) return 6;
    return 0;
}

}  // namespace

// Derives an HLSL or PSSL semantic from the spelling of a variable. The position test comes first,
// then the coordinate test, then colours and the like, so a name starting with "t" is a coordinate
// even if it contains "olor". The searched parts lack their first letter so that "Color" and
// "color" both match. Vertex outputs and fragment inputs must be named with the same flags, or the
// stages would not link.
std::string GetSemantic(const char* name, bool pssl, int& counter, bool secondPosition) {
    const std::string n(name);
    auto contains = [&](const char* part) { return n.find(part) != std::string::npos; };
    if (n.rfind("p", 0) == 0 || contains("osition")) {
        if (pssl) return "S_POSITION";
        return secondPosition ? "POSITION1" : "POSITION";
    }
    const bool coord = n.rfind("u", 0) == 0 || n.rfind("t", 0) == 0 || contains("oord");
    if (!coord) {
        if (contains("olor")) return "COLOR";
        if (contains("ormal")) return "NORMAL";
        if (contains("eights")) return "BLENDWEIGHT";
        if (contains("ndices")) return "BLENDINDICES";
    }
    // Names that match nothing above end up here too and take the next coordinate number. The
    // caller keeps one counter for a whole list of declarations, so two coordinates become
    // TEXCOORD and TEXCOORD1. The numbers follow declaration order, which both stages therefore
    // have to share.
    const int index = counter++;
    if (index == 0) return pssl ? "TEXCOORD0" : "TEXCOORD";
    // Decimal so that the eleventh coordinate on is still a semantic the
    // compiler accepts ("TEXCOORD10", not a character past '9').
    return "TEXCOORD" + std::to_string(index);
}

namespace glslang {

// Prints a glslang tree as shader text. TranslateShader sets the target flags, the globals and the
// names of uniforms, inputs and outputs first; the visit methods then append to the sink's debug
// text in tree order. Nothing written is revised later, so whatever a function needs ahead of it
// has to be found by a separate scan.
class THLSLTraverser : public TIntermTraverser {
public:
    // The flags ask for a visit before the children and for none between or after them. A visit
    // method that returns false keeps glslang from descending, which lets it traverse its operands
    // itself and place operators and brackets between them.
    explicit THLSLTraverser(TTranslatorSink* sink) : TIntermTraverser(true, false, false, false), infoSink(sink) {}

    // A name the output already knows. Levels from 0 up are scope depths; -2 marks a stage input,
    // -3 a stage output and -4 a uniform. The value -1 is kept for "not found" and must not be
    // stored. The text is not copied, so the pointer has to stay valid as long as the entry is
    // used.
    struct TDeclaredName {
        const char* name;
        int level;
    };

    // The debug part collects the translated text, and the info part collects messages for the
    // caller. The sink belongs to the caller.
    TTranslatorSink* infoSink;
    std::vector<TDeclaredName> declaredNames;
    // Full names, with parameter types, of the Metal fragment functions that were given the
    // textures and constants as extra parameters. writeCall looks a callee up here to decide
    // whether to pass them.
    std::vector<std::string> metalFunctions;
    int scopeLevel = 0;
    // Covers Metal as well as HLSL and PSSL, so code meant for HLSL proper also tests metalTarget.
    // For the SPIR-V target it is set while the declarations are written and cleared before the
    // functions are.
    bool hlslSyntax = false;
    bool modernSyntax = false;
    bool psslTarget = false;
    bool metalTarget = false;
    bool spirvTarget = false;
    bool fragmentStage = false;
    // Tells whether the node being written is part of a larger expression. Calls, increments and
    // selections read it to choose between a bare expression and an indented statement that ends
    // in a semicolon. Whoever writes the surrounding statement sets it and clears it again.
    bool inExpression = false;
    // Set while a parameter list is written, so that writeSignature knows whether a comma must
    // come before Metal's extra parameters.
    bool hasParameters = false;
    TIntermNode* treeRoot = nullptr;
    std::vector<TIntermSymbol*> globals;
    // The first construct met that this target cannot express; the
    // translation is then refused with it named.
    std::string refused;

    // Keeps the first construct and ignores later ones, since those may follow from it. The walk
    // goes on and the text gets a comment at the spot, but TranslateShader discards the text once
    // it sees that something was refused.
    void refuse(const std::string& construct) {
        if (refused.empty()) refused = construct;
        out() << "/* " << construct.c_str() << " */";
    }
    // Locals that a call's out or inout argument names before anything was
    // assigned to them: GLSL declared them without a value, which leaves no
    // statement behind, so they are declared where their function starts.
    void declareOutArguments(TIntermNode* body);

    TInfoSinkBase& out() { return infoSink->debug; }
    int& Depth() { return depth; }

    int findName(const char* name) const {
        for (const TDeclaredName& entry : declaredNames)
            if (std::strcmp(entry.name, name) == 0) return entry.level;
        return -1;
    }
    // Returns -1 when the name is new, which is the caller's sign to write its type, and otherwise
    // the level it already had. The new entry belongs to the current scope and goes away with it.
    int declareName(const char* name) {
        const int level = findName(name);
        if (level != -1) return level;
        declaredNames.push_back({name, scopeLevel});
        return -1;
    }
    void pushScope() { ++scopeLevel; }
    // Drops the names of the scope just closed, so that the same name in a sibling block is
    // declared afresh. The entries with negative levels for uniforms, inputs and outputs pass the
    // test at every depth and survive.
    void popScope() {
        --scopeLevel;
        std::vector<TDeclaredName> kept;
        for (const TDeclaredName& entry : declaredNames)
            if (entry.level <= scopeLevel) kept.push_back(entry);
        declaredNames.swap(kept);
    }

    // Spells a type for the current target, without any array size, which the callers add after
    // the variable's name. It takes the sink as an argument so that writeFunction can catch a type
    // name in a temporary one.
    void writeTypeName(TInfoSinkBase& sink, const TType& type) const {
        if (type.getQualifier().readonly) sink << "const ";
        const int vs = type.getVectorSize();
        switch (type.getBasicType()) {
        case EbtVoid: sink << "void"; break;
        case EbtFloat:
        case EbtDouble:
            if (!type.isMatrix()) {
                if (vs == 1)
                    sink << "float";
                else
                    sink << floatVectorPrefix << vs;
                break;
            }
            if (type.getMatrixCols() == 4 && type.getMatrixRows() == 4) {
                // SPIR-V has to be tested first: during its declarations hlslSyntax is also set,
                // and yet its text is GLSL and needs "mat4".
                if (spirvTarget)
                    sink << "mat4";
                else if (metalTarget)
                    sink << "float4x4";
                else if (hlslSyntax)
                    sink << "column_major matrix";
                else
                    sink << "mat4";
            } else if (type.getMatrixCols() == type.getMatrixRows() &&
                       (type.getMatrixCols() == 3 || type.getMatrixCols() == 2)) {
                const int n = type.getMatrixCols();
                if (hlslSyntax && !spirvTarget)
                    sink << "float" << n << "x" << n;
                else
                    sink << "mat" << n;
            } else {
                sink << "<unknown>";
            }
            break;
        case EbtInt:
        case EbtUint:
            sink << (type.getBasicType() == EbtInt ? "int" : "uint");
            if (!type.isMatrix() && vs >= 2 && vs <= 4) sink << vs;
            break;
        case EbtBool:
            if (vs == 1)
                sink << "bool";
            else if (vs >= 2 && vs <= 4)
                sink << boolVectorPrefix << vs;
            break;
        case EbtSampler: sink << "sampler2D"; break;
        case EbtStruct: sink << type.getTypeName(); break;
        default: sink << "<unknown>"; break;
        }
    }

    void visitSymbol(TIntermSymbol* node) override;
    void visitConstantUnion(TIntermConstantUnion* node) override;
    bool visitBinary(TVisit, TIntermBinary* node) override;
    bool visitUnary(TVisit, TIntermUnary* node) override;
    bool visitSelection(TVisit, TIntermSelection* node) override;
    bool visitAggregate(TVisit, TIntermAggregate* node) override;
    bool visitLoop(TVisit, TIntermLoop* node) override;
    bool visitBranch(TVisit, TIntermBranch* node) override;
    bool visitSwitch(TVisit, TIntermSwitch* node) override;

    // The order of the globals decides each sampler's number. The layout text, the HLSL registers,
    // the Metal texture indices and the extra arguments of Metal calls all count in this order, so
    // they agree as long as none of them sorts or filters on its own.
    std::vector<TIntermSymbol*> samplers() const {
        std::vector<TIntermSymbol*> result;
        for (TIntermSymbol* g : globals)
            if (g->getQualifier().storage == EvqUniform && g->getBasicType() == EbtSampler) result.push_back(g);
        return result;
    }
    std::vector<TIntermSymbol*> withStorage(TStorageQualifier storage) const {
        std::vector<TIntermSymbol*> result;
        for (TIntermSymbol* g : globals)
            if (g->getQualifier().storage == storage) result.push_back(g);
        return result;
    }

    // Declares a function ahead of its definition, for the calls that come
    // before it.
    void writePrototype(TIntermAggregate* node) {
        // The signature enters the parameter names as declared. Without a scope of their own they
        // would outlast the prototype, and a later local of the same name would be written without
        // its type.
        pushScope();
        writeSignature(node);
        popScope();
        out() << ";\n";
    }

private:
    bool writeFunction(TIntermAggregate* node);
    void writeSignature(TIntermAggregate* node);
    bool writeCall(TIntermAggregate* node);
    bool writeAssign(TIntermBinary* node);
    bool writeBuiltIn(TIntermAggregate* node);
};

}  // namespace glslang

namespace {

void OutputIndent(TTranslatorSink& sink, int count) {
    for (int i = 0; i < count; ++i) sink.debug << ' ';
}

// Writes left operand, operator and right operand, then the closing text if there is one. The
// false it returns is handed on by the visit methods so that glslang does not walk the operands a
// second time.
bool OutputBinary(THLSLTraverser* t, TTranslatorSink& sink, const char* op, TIntermBinary* node, const char* closing) {
    node->getLeft()->traverse(t);
    sink.debug << op;
    node->getRight()->traverse(t);
    if (closing) sink.debug << closing;
    return false;
}

bool OutputUnary(THLSLTraverser* t, TTranslatorSink& sink, const char* prefix, TIntermUnary* node, const char* suffix) {
    sink.debug << prefix;
    node->getOperand()->traverse(t);
    if (suffix) sink.debug << suffix;
    return false;
}

// Writes an argument list between an opening and a closing text. The text in afterFirst goes
// straight after the first argument, before the separator: pow uses it to close an inner bracket.
// With reverse set the arguments are written last to first, and afterFirst is not used.
bool OutputSequence(THLSLTraverser* t, TTranslatorSink& sink, const char* opening, const char* separator,
                    TIntermAggregate* node, const char* closing, bool reverse, const char* afterFirst) {
    sink.debug << opening;
    TIntermSequence& seq = node->getSequence();
    if (!reverse) {
        for (size_t i = 0; i < seq.size(); ++i) {
            if (i > 0) sink.debug << separator;
            seq[i]->traverse(t);
            if (i == 0 && afterFirst) sink.debug << afterFirst;
        }
    } else {
        for (size_t i = seq.size(); i-- > 0;) {
            seq[i]->traverse(t);
            if (i > 0) sink.debug << separator;
        }
    }
    if (closing) sink.debug << closing;
    return false;
}

}  // namespace

// Writes a constant as a literal or as a constructor call. The values arrive as one flat list of
// scalars whatever the type is, so the type alone decides where brackets and nested constructors
// go. An empty list writes nothing.
void OutputConstant(THLSLTraverser* t, TTranslatorSink& sink, TIntermTyped* node, const TConstUnionArray& values) {
    const TType& type = node->getType();
    const int n = type.computeNumComponents();
    auto writeOne = [&](const TConstUnion& value) {
        switch (value.getType()) {
        case EbtFloat:
        case EbtDouble:
            if (std::isinf(value.getDConst()))
                sink.debug << "inf\n";
            else
                sink.debug << FloatText(value.getDConst()).c_str();
            break;
        case EbtInt: sink.debug << value.getIConst(); break;
        case EbtUint: sink.debug << value.getUConst(); break;
        case EbtBool: sink.debug << (value.getBConst() ? "true" : "false"); break;
        default: sink.info.message(EPrefixInternalError, "Unknown constant", node->getLoc()); break;
        }
    };
    if (values.size() == 0) return;
    if (type.isStruct() && !type.isArray()) {
        // Member by member, through the constructor the structure has in the
        // target (GLSL's own, or the function written for HLSL and Metal).
        int at = 0;
        // Recurses through the structure while the shared index walks the flat value list, so
        // members must be taken in declaration order. A structure S of a float and a vec2 holding
        // 1, 2, 3 becomes "S(1.0, vec2(2.0, 3.0))" in GLSL and "S_construct(1.0, float2(2.0,
        // 3.0))" in HLSL.
        std::function<void(const TType&)> member = [&](const TType& memberType) {
            if (memberType.isStruct()) {
                sink.debug << memberType.getTypeName() << (t->hlslSyntax ? "_construct(" : "(");
                bool firstMember = true;
                for (const TTypeLoc& inner : *memberType.getStruct()) {
                    if (!firstMember) sink.debug << ", ";
                    member(*inner.type);
                    firstMember = false;
                }
                sink.debug << ")";
                return;
            }
            const int count = std::max(1, memberType.computeNumComponents());
            if (count > 1) {
                t->writeTypeName(sink.debug, memberType);
                sink.debug << "(";
            }
            for (int i = 0; i < count; ++i) {
                if (i > 0) sink.debug << ", ";
                // The index moves on even when the list is exhausted, so the recursion still ends
                // and nothing is read past the last value.
                if (at < values.size()) writeOne(values[at]);
                ++at;
            }
            if (count > 1) sink.debug << ")";
        };
        member(type);
        return;
    }
    const TBasicType first = values[0].getType();
    const bool constructor =
        n > 1 && (first == EbtFloat || first == EbtDouble || first == EbtInt || first == EbtUint || first == EbtBool);
    if (!constructor) {
        writeOne(values[0]);
        return;
    }
    // The same type with its outermost array dimension removed. It gives the constructor name of
    // one element and how many scalars belong to it.
    TType element(type, 0);
    if (type.isArray()) {
        t->writeTypeName(sink.debug, element);
        sink.debug << "[](\n";
        // An element is opened each time the index reaches a multiple of its size. Two vec2
        // elements holding 1 to 4 become "vec2[](", "vec2(1.0, 2.0)," and "vec2(3.0, 4.0))", where
        // the last two brackets close the element and the array.
        const int per = std::max(1, element.computeNumComponents());
        for (int i = 0; i < n && i < values.size(); ++i) {
            if (i % per == 0) {
                if (i > 0) sink.debug << "),\n";
                t->writeTypeName(sink.debug, element);
                sink.debug << "(";
            } else {
                sink.debug << ", ";
            }
            writeOne(values[i]);
        }
        sink.debug << "))";
        return;
    }
    t->writeTypeName(sink.debug, type);
    sink.debug << "(";
    for (int i = 0; i < n && i < values.size(); ++i) {
        if (i > 0) sink.debug << ", ";
        writeOne(values[i]);
    }
    sink.debug << ")";
}

namespace glslang {

// What a tree holds that the translation must prepare for before it writes
// the first function: whether GLSL's mod() occurs, and which locals are
// passed as out or inout arguments.
class TTreeScan : public TIntermTraverser {
public:
    // Set from an aggregate node, which is how the function mod() arrives. The integer remainder
    // carries the same operator but arrives as a binary node and is written as "%", so it does not
    // ask for the helper functions.
    bool usesMod = false;
    // dFdx, dFdy or fwidth: an extension on GLSL ES 1.00.
    bool usesDerivatives = false;
    std::vector<TIntermSymbol*> outArguments;
    // Every structure type met, each after the structures it holds.
    std::vector<const TType*> structures;

    // Adds the member structures before the structure itself, since the target languages need a
    // type declared before it is used. If A holds a B, the list becomes B, A. Structures are told
    // apart by type name, so one met many times is listed once. The pointers refer to types the
    // tree owns.
    void addStructure(const TType& type) {
        if (!type.isStruct()) return;
        for (const TType* known : structures)
            if (known->getTypeName() == type.getTypeName()) return;
        for (const TTypeLoc& member : *type.getStruct()) addStructure(*member.type);
        structures.push_back(&type);
    }
    void visitSymbol(TIntermSymbol* node) override { addStructure(node->getType()); }
    bool visitUnary(TVisit, TIntermUnary* node) override {
        const TOperator op = node->getOp();
        if (op == EOpDPdx || op == EOpDPdy || op == EOpFwidth) usesDerivatives = true;
        return true;
    }
    bool visitAggregate(TVisit, TIntermAggregate* node) override {
        if (node->getOp() == EOpMod) usesMod = true;
        addStructure(node->getType());
        if (node->getOp() != EOpFunctionCall) return true;
        const TQualifierList& qualifiers = node->getQualifierList();
        TIntermSequence& arguments = node->getSequence();
        for (size_t i = 0; i < arguments.size() && i < qualifiers.size(); ++i) {
            // Only a plain variable can need a declaration; an argument such as v.x or a[0] gives
            // no symbol here. The storage test leaves out parameters and globals, which are
            // declared elsewhere.
            TIntermSymbol* symbol = arguments[i]->getAsSymbolNode();
            if (!symbol || (qualifiers[i] != EvqOut && qualifiers[i] != EvqInOut) ||
                symbol->getQualifier().storage != EvqTemporary)
                continue;
            bool known = false;
            // A variable may be passed to several calls, but it may be declared just once in the
            // function.
            for (TIntermSymbol* seen : outArguments) known = known || seen->getName() == symbol->getName();
            if (!known) outArguments.push_back(symbol);
        }
        return true;
    }
};

// Has to run inside the function's scope and after its parameters are entered. The names it adds
// count as declared from then on, so a later assignment to one of them is written without a type.
void THLSLTraverser::declareOutArguments(TIntermNode* body) {
    if (!body) return;
    TTreeScan scan;
    body->traverse(&scan);
    for (TIntermSymbol* symbol : scan.outArguments) {
        if (declareName(symbol->getName().c_str()) != -1) continue;
        OutputIndent(*infoSink, 2);
        writeTypeName(out(), symbol->getType());
        out() << " " << symbol->getName();
        if (symbol->getType().isArray()) out() << "[" << symbol->getType().getOuterArraySize() << "]";
        out() << ";\n";
    }
}

// Spells a variable according to where the target keeps it. SPIR-V text reads uniforms from the
// block instance "ubuf", and HLSL reads inputs and outputs from structures. Plain GLSL has all of
// them as globals and uses the bare name.
void THLSLTraverser::visitSymbol(TIntermSymbol* node) {
    const char* name = node->getName().c_str();
    const int level = findName(name);
    TInfoSinkBase& o = out();
    if (spirvTarget) {
        if (std::strcmp(name, "gl_FragColor") == 0) {
            o << "uFragColor";
        } else {
            if (level == -4) o << "ubuf.";
            o << name;
        }
    } else if (hlslSyntax) {
        if (std::strcmp(name, "gl_Position") == 0) {
            o << "output.Position";
        } else if (std::strcmp(name, "gl_FragColor") == 0 || std::strcmp(name, "cg_FragColor") == 0) {
            o << "outColor";
        } else if (std::strncmp(name, "gl_", 3) == 0) {
            // gl_FragCoord and its kind have no counterpart with the same
            // meaning here (Direct3D counts rows from the top).
            refuse(name);
        } else {
            // The Metal vertex function copies its inputs into locals of the same name, so there
            // the prefix would be wrong. Constants need a prefix in Metal alone, because the
            // members of an HLSL constant buffer are visible as globals. Samplers are not in the
            // name table for these targets and come out bare.
            if (level == -2 && !(metalTarget && !fragmentStage)) o << "input.";
            if (level == -3) o << "output.";
            if (level == -4 && metalTarget) o << "constants.";
            o << name;
        }
    } else {
        o << name;
    }
    if (node->getConstArray().size() > 0) OutputConstant(this, *infoSink, node, node->getConstArray());
}

void THLSLTraverser::visitConstantUnion(TIntermConstantUnion* node) {
    OutputConstant(this, *infoSink, node, node->getConstArray());
}

bool THLSLTraverser::writeAssign(TIntermBinary* node) {
    OutputIndent(*infoSink, depth);
    // Marks both sides as parts of an expression, so that a call on the right does not end itself
    // with a semicolon.
    inExpression = true;
    TIntermTyped* left = node->getLeft();
    TIntermSymbol* symbol = left->getAsSymbolNode();
    const bool direct = symbol != nullptr;
    // A store to one component or element has the variable one level further down, as the left
    // operand of the index.
    if (!symbol && left->getAsBinaryNode()) symbol = left->getAsBinaryNode()->getLeft()->getAsSymbolNode();
    bool declaredHere = false;
    // glslang keeps no node for a declaration without a value, so the first assignment has to
    // supply the type. A direct one becomes "vec3 c = ...". If the first store is to c.x, "vec3
    // c;" is written as a statement of its own and the store follows on the next line.
    if (symbol && declareName(symbol->getName().c_str()) == -1) {
        writeTypeName(out(), symbol->getType());
        out() << " ";
        if (!direct) {
            out() << symbol->getName();
            if (symbol->getType().isArray()) out() << "[" << symbol->getType().getOuterArraySize() << "]";
            out() << ";\n";
            OutputIndent(*infoSink, depth);
        } else {
            declaredHere = true;
        }
    }
    left->traverse(this);
    if (declaredHere && !hlslSyntax && symbol->getType().isArray())
        out() << "[" << symbol->getType().getOuterArraySize() << "]";
    out() << " = ";
    node->getRight()->traverse(this);
    out() << ";\n";
    inExpression = false;
    return false;
}

bool THLSLTraverser::visitBinary(TVisit, TIntermBinary* node) {
    TTranslatorSink& s = *infoSink;
    // Writes an assignment that combines with an operator. Where the second argument is false, the
    // semicolon is left out inside an expression: the step of a for loop is written as "i += 1"
    // and visitLoop adds the semicolon. The earlier state is saved because the flag is set before
    // the operands are written.
    auto compound = [&](const char* op, bool always) {
        const bool wasInExpression = inExpression;
        OutputIndent(s, depth);
        inExpression = true;
        node->getLeft()->traverse(this);
        out() << op;
        node->getRight()->traverse(this);
        if (always || !wasInExpression) out() << ";\n";
        inExpression = false;
        return false;
    };
    // The tree holds the grouping but not the source's brackets, so each operation brings its own
    // pair. (a + b) * c is written "((a + b) * c)" and needs no knowledge of precedence.
    auto paren = [&](const char* op) {
        out() << "(";
        return OutputBinary(this, s, op, node, ")");
    };
    switch (node->getOp()) {
    case EOpAssign: return writeAssign(node);
    case EOpAdd: return paren(" + ");
    case EOpSub: return paren(" - ");
    case EOpMul:
    case EOpVectorTimesScalar:
    case EOpMatrixTimesScalar: return paren(" * ");
    case EOpDiv: return paren(" / ");
    case EOpRightShift: return paren(" >> ");
    case EOpLeftShift: return paren(" << ");
    case EOpAnd: return paren(" & ");
    case EOpInclusiveOr: return paren(" | ");
    case EOpExclusiveOr: return paren(" ^ ");
    case EOpEqual: return paren(" == ");
    case EOpNotEqual: return paren(" != ");
    case EOpLessThan: return paren(" < ");
    case EOpGreaterThan: return paren(" > ");
    // No brackets are needed here: the result is a bool, and the operators that can take one, such
    // as "&&" and "==", bind more loosely than a comparison, while negation writes its own pair.
    case EOpLessThanEqual: return OutputBinary(this, s, " <= ", node, nullptr);
    case EOpGreaterThanEqual: return OutputBinary(this, s, " >= ", node, nullptr);
    case EOpLogicalAnd: return paren(" && ");
    case EOpLogicalOr: return paren(" || ");
    case EOpMatrixTimesVector:
    case EOpVectorTimesMatrix:
    case EOpMatrixTimesMatrix:
        // A GLSL matrix is an HLSL matrix whose rows are its columns, so every
        // product is mul() with the factors swapped.
        if (hlslSyntax && !metalTarget) {
            out() << "mul(";
            node->getRight()->traverse(this);
            out() << ",";
            node->getLeft()->traverse(this);
            out() << ")";
            return false;
        }
        // GLSL and Metal both treat matrices as columns and use "*" for the linear-algebra
        // product, so the factors keep their order.
        return paren(" * ");
    // As a binary node this is the integer remainder. GLSL's mod() for floats arrives as an
    // aggregate and is handled in writeBuiltIn.
    case EOpMod: return paren(" % ");
    case EOpLogicalXor: return paren(" != ");
    case EOpIndexIndirect: return OutputBinary(this, s, "[", node, "]");
    case EOpIndexDirect: {
        node->getLeft()->traverse(this);
        const TType& indexed = node->getLeft()->getType();
        // Arrays and matrices keep their brackets, while a constant index into a vector becomes a
        // component letter: v[2] is written as v.z.
        if (indexed.isArray() || indexed.isMatrix()) {
            out() << "[";
            node->getRight()->traverse(this);
            out() << "]";
        } else if (TIntermConstantUnion* index = node->getRight()->getAsConstantUnion()) {
            out() << ".";
            for (int i = 0; i < index->getConstArray().size(); ++i)
                out() << ComponentLetter(index->getConstArray()[i].getIConst());
        }
        return false;
    }
    case EOpIndexDirectStruct: {
        node->getLeft()->traverse(this);
        // The right operand is the member's position in the structure, not its name, so the name
        // is looked up in the structure's member list.
        const int index = node->getRight()->getAsConstantUnion()->getConstArray()[0].getIConst();
        out() << "." << (*node->getLeft()->getType().getStruct())[index].type->getFieldName();
        return false;
    }
    case EOpVectorSwizzle: {
        node->getLeft()->traverse(this);
        out() << ".";
        // A swizzle holds its components as a sequence of constants. For v.zx these are 2 and 0,
        // which are written back as "z" and "x" in that order.
        if (TIntermAggregate* selectors = node->getRight()->getAsAggregate())
            for (TIntermNode* selector : selectors->getSequence())
                if (TIntermConstantUnion* c = selector->getAsConstantUnion())
                    out() << ComponentLetter(c->getConstArray()[0].getIConst());
        return false;
    }
    case EOpAddAssign: return compound(" += ", false);
    case EOpSubAssign: return compound(" -= ", false);
    case EOpMulAssign: return compound(" *= ", false);
    case EOpVectorTimesScalarAssign: return compound(" *= ", true);
    case EOpDivAssign: return compound(" /= ", true);
    case EOpMatrixTimesScalarAssign: return compound(" *= ", true);
    case EOpModAssign: return compound(" %= ", true);
    case EOpAndAssign: return compound(" &= ", true);
    case EOpInclusiveOrAssign: return compound(" |= ", true);
    case EOpExclusiveOrAssign: return compound(" ^= ", true);
    case EOpLeftShiftAssign: return compound(" <<= ", true);
    case EOpRightShiftAssign: return compound(" >>= ", true);
    case EOpVectorTimesMatrixAssign:
    case EOpMatrixTimesMatrixAssign:
        // HLSL's "*=" would multiply matrices component by component, so the assignment is spelled
        // out with the factors swapped as in the plain product: m *= n becomes "m = mul(n,m)".
        // Metal and GLSL keep the operator.
        if (!hlslSyntax || metalTarget) return compound(" *= ", true);
        OutputIndent(s, depth);
        inExpression = true;
        node->getLeft()->traverse(this);
        out() << " = mul(";
        node->getRight()->traverse(this);
        out() << ",";
        node->getLeft()->traverse(this);
        out() << ");\n";
        inExpression = false;
        return false;
    default: break;
    }
    refuse("binary operation " + std::to_string(static_cast<int>(node->getOp())));
    return false;
}

bool THLSLTraverser::visitUnary(TVisit, TIntermUnary* node) {
    TTranslatorSink& s = *infoSink;
    // An increment can stand alone or inside an expression. Standing alone it is indented and
    // closed with a semicolon; inside, as in a[i++], it is just the operand and the operator.
    auto step = [&](const char* text, bool prefix) {
        const bool statement = !inExpression;
        if (statement) OutputIndent(s, depth);
        if (prefix) out() << text;
        node->getOperand()->traverse(this);
        if (!prefix) out() << text;
        if (statement) out() << ";\n";
        return false;
    };
    // Operators that map to a function set this text and share one exit below. Those that need
    // more than a name and brackets return from inside the switch.
    const char* call = nullptr;
    switch (node->getOp()) {
    case EOpNegative: return OutputUnary(this, s, "-", node, nullptr);
    case EOpPostIncrement: return step("++", false);
    case EOpPostDecrement: return step("--", false);
    case EOpPreIncrement: return step("++", true);
    case EOpPreDecrement: return step("--", true);
    case EOpConvFloatToInt: return OutputUnary(this, s, "int(", node, ")");
    case EOpConvBoolToUint:
    case EOpConvIntToUint:
    case EOpConvFloatToUint:
    case EOpConvDoubleToUint: return OutputUnary(this, s, "uint(", node, ")");
    case EOpConvBoolToFloat:
    case EOpConvIntToFloat:
    case EOpConvUintToFloat: {
        // The node's own type supplies the width, so converting an ivec3 gives "vec3(" in GLSL and
        // "float3(" in HLSL.
        TType floatType(EbtFloat, EvqTemporary, node->getType().getVectorSize());
        writeTypeName(out(), floatType);
        return OutputUnary(this, s, "(", node, ")");
    }
    case EOpSin: call = "sin("; break;
    case EOpCos: call = "cos("; break;
    case EOpTan: call = "tan("; break;
    case EOpAtan: call = "atan("; break;
    case EOpExp: call = "exp("; break;
    case EOpLog: call = "log("; break;
    case EOpExp2: call = "exp2("; break;
    case EOpLog2: call = "log2("; break;
    case EOpSqrt: call = "sqrt("; break;
    case EOpAbs: call = "abs("; break;
    case EOpSign: call = "sign("; break;
    case EOpFloor: call = "floor("; break;
    case EOpRound: call = "round("; break;
    case EOpCeil: call = "ceil("; break;
    case EOpFract: call = hlslSyntax && !metalTarget ? "frac(" : "fract("; break;
    case EOpLength: call = "length("; break;
    case EOpNormalize: call = "normalize("; break;
    case EOpFwidth: call = "fwidth("; break;
    case EOpAsin: call = "asin("; break;
    case EOpAcos: call = "acos("; break;
    case EOpRadians: call = "radians("; break;
    case EOpDegrees: call = "degrees("; break;
    case EOpInverseSqrt: call = hlslSyntax ? "rsqrt(" : "inversesqrt("; break;
    case EOpAny: call = "any("; break;
    case EOpAll: call = "all("; break;
    case EOpDPdx: call = hlslSyntax && !metalTarget ? "ddx(" : metalTarget ? "dfdx(" : "dFdx("; break;
    case EOpDPdy: call = hlslSyntax && !metalTarget ? "ddy(" : metalTarget ? "dfdy(" : "dFdy("; break;
    case EOpLogicalNot: call = "!("; break;
    case EOpVectorLogicalNot: call = hlslSyntax ? "!(" : "not("; break;
    case EOpBitwiseNot: call = "~("; break;
    default: break;
    }
    if (call) return OutputUnary(this, s, call, node, ")");
    // A second round for conversions whose target type is spelled by writeTypeName. What passes
    // both switches has no translation and is refused, with the result type named to help find it
    // in the source.
    switch (node->getOp()) {
    case EOpConvIntToBool:
    case EOpConvUintToBool:
    case EOpConvFloatToBool:
    case EOpConvBoolToInt:
    case EOpConvUintToInt: {
        TType converted(node->getType().getBasicType(), EvqTemporary, node->getType().getVectorSize());
        writeTypeName(out(), converted);
        return OutputUnary(this, s, "(", node, ")");
    }
    default: break;
    }
    refuse("unary operation " + std::to_string(static_cast<int>(node->getOp())) + " giving " +
           node->getType().getCompleteString().c_str());
    return false;
}

bool THLSLTraverser::visitSelection(TVisit, TIntermSelection* node) {
    // glslang uses one node for both the if statement and the conditional operator. The context
    // tells them apart: inside an expression there is no place for a statement, so "?:" is
    // written.
    if (inExpression) {
        out() << "(";
        node->getCondition()->traverse(this);
        out() << " ? ";
        if (node->getTrueBlock()) node->getTrueBlock()->traverse(this);
        out() << " : ";
        if (node->getFalseBlock()) node->getFalseBlock()->traverse(this);
        out() << ")";
        return false;
    }
    // Braces are written even around a single statement, so an else cannot attach to the wrong if.
    // The depth inherited from glslang serves as the indentation and must be put back, or all the
    // code that follows would drift to the right.
    auto block = [&](TIntermNode* body) {
        OutputIndent(*infoSink, depth);
        out() << "{\n";
        depth += 2;
        pushScope();
        body->traverse(this);
        popScope();
        depth -= 2;
        OutputIndent(*infoSink, depth);
        out() << "}\n";
    };
    OutputIndent(*infoSink, depth);
    out() << "if(";
    node->getCondition()->traverse(this);
    out() << ")\n";
    // A source may have an empty then part and still an else. The empty braces give the else
    // something to follow.
    if (node->getTrueBlock()) {
        block(node->getTrueBlock());
    } else {
        OutputIndent(*infoSink, depth);
        out() << "{\n";
        OutputIndent(*infoSink, depth);
        out() << "}\n";
    }
    if (node->getFalseBlock()) {
        OutputIndent(*infoSink, depth);
        out() << "else\n";
        block(node->getFalseBlock());
    }
    return false;
}

bool THLSLTraverser::visitLoop(TVisit, TIntermLoop* node) {
    OutputIndent(*infoSink, depth);
    // A for loop arrives in the same form as a while loop: its initialisation is a statement
    // before the loop, and its step is the terminal expression. So "for(i = 0; i < 4; i++)" is
    // written as a while over (i < 4) with "i++;" at the end of the body.
    if (node->testFirst()) {
        out() << "while(";
        if (node->getTest()) node->getTest()->traverse(this);
        out() << ")\n";
        OutputIndent(*infoSink, depth);
        out() << "{\n";
        depth += 2;
        if (node->getBody()) node->getBody()->traverse(this);
        if (node->getTerminal()) {
            // The terminal expression of a for loop is a statement here.
            OutputIndent(*infoSink, depth);
            // Keeps an increment from closing itself, because the semicolon is written here.
            inExpression = true;
            node->getTerminal()->traverse(this);
            inExpression = false;
            out() << ";\n";
        }
        depth -= 2;
        OutputIndent(*infoSink, depth);
        out() << "}\n";
        return false;
    }
    out() << "do\n";
    OutputIndent(*infoSink, depth);
    out() << "{\n";
    depth += 2;
    // The body of a do loop has a scope of its own, so names first assigned in it are forgotten
    // after the closing brace.
    pushScope();
    if (node->getBody()) node->getBody()->traverse(this);
    if (node->getTerminal()) node->getTerminal()->traverse(this);
    popScope();
    depth -= 2;
    OutputIndent(*infoSink, depth);
    out() << "} while(";
    if (node->getTest()) node->getTest()->traverse(this);
    out() << ");\n";
    return false;
}

bool THLSLTraverser::visitBranch(TVisit, TIntermBranch* node) {
    OutputIndent(*infoSink, depth);
    const char* text = nullptr;
    switch (node->getFlowOp()) {
    case EOpReturn:
        out() << "return ";
        // A call inside the returned value must not end itself with a semicolon and a line break.
        // The flag is cleared only after the statement is complete.
        inExpression = true;
        if (node->getExpression()) node->getExpression()->traverse(this);
        out() << ";\n";
        inExpression = false;
        return false;
    case EOpBreak: out() << "break;"; return false;
    case EOpKill: text = "discard;\n"; break;
    case EOpContinue: text = "continue;\n"; break;
    // The labels of a switch are branch nodes too, so a case or default label ends up here.
    default: refuse("switch"); return false;
    }
    out() << text;
    return false;
}

bool THLSLTraverser::visitSwitch(TVisit, TIntermSwitch*) {
    refuse("switch");
    return false;
}

// Writes a whole function. main() of the HLSL family becomes the stage's entry point, with
// structures for its inputs and outputs; other functions, and main() in GLSL, keep their own
// signature. The declarations of those structures must already be in the text.
bool THLSLTraverser::writeFunction(TIntermAggregate* node) {
    TIntermSequence& seq = node->getSequence();
    // A function node holds the parameter list first and the body second. A function with an empty
    // body may have no second child.
    TIntermNode* body = seq.size() > 1 ? seq[1] : nullptr;
    const bool entry = hlslSyntax && !spirvTarget && std::strcmp(node->getName().c_str(), "main(") == 0;
    if (entry) {
        if (metalTarget && fragmentStage) {
            // Metal has no global textures or constants, so the entry point receives them as
            // arguments. Texture and sampler number i belong together and share the index, and the
            // sampler's name is the texture's with "_samp" added, which is what the lookups use.
            const std::vector<TIntermSymbol*> textures = samplers();
            out() << "fragment float4 fs_func(PS_INPUT input [[stage_in]],\n  "
                  << "  constant Constants &constants [[buffer(2)]]";
            if (!textures.empty()) out() << ",\n  ";
            for (size_t i = 0; i < textures.size(); ++i) {
                out() << "texture2d<float, access::sample> " << textures[i]->getName() << " [[texture("
                      << static_cast<int>(i) << ")]],\n  "
                      << "sampler " << textures[i]->getName() << "_samp [[sampler(" << static_cast<int>(i) << ")]]";
                if (i + 1 < textures.size()) out() << ",\n  ";
            }
            out() << ")\n{\n  float4 outColor;\n";
        } else if (metalTarget) {
            // The vertex function fetches its own vertex: buffer 0 holds the vertices, buffer 1
            // the constants, and the vertex id picks the element. The fragment function above has
            // its constants in buffer 2, so the code that binds buffers has to tell the stages
            // apart.
            out() << "vertex VS_OUTPUT vs_func(device const VS_INPUT *input [[buffer(0)]],\n  "
                  << "  constant Constants &constants [[buffer(1)]],\n"
                  << "  uint mv_vertexId [[vertex_id]]"
                  << ")\n{\n  VS_OUTPUT output;";
            // Each input is unpacked into a local of the same name, which visitSymbol then uses
            // without a prefix. Colours are declared as bytes, and float4() converts them without
            // scaling, so a byte of 255 arrives as 255.0.
            for (TIntermSymbol* input : withStorage(EvqVaryingIn)) {
                writeTypeName(out(), input->getType());
                out() << " " << input->getName();
                if (std::strstr(input->getName().c_str(), "olor"))
                    out() << " = float4(input[mv_vertexId]." << input->getName() << ");\n";
                else
                    out() << " = input[mv_vertexId]." << input->getName() << ";\n";
                out() << "  ";
            }
        } else if (fragmentStage) {
            // A shader that declares an output variable decides the return type by the first one.
            // Without any, the type is float4, as for gl_FragColor. The local "outColor" stands
            // for both, which is the name visitSymbol writes.
            const std::vector<TIntermSymbol*> outputs = withStorage(EvqVaryingOut);
            std::string typeName = "float4";
            if (!outputs.empty()) {
                TInfoSinkBase tmp;
                writeTypeName(tmp, outputs[0]->getType());
                typeName = tmp.c_str();
            }
            out() << typeName.c_str() << " main(PS_INPUT input) : " << (psslTarget ? "S_TARGET_OUTPUT" : "SV_TARGET")
                  << "\n{\n  " << typeName.c_str() << " outColor;\n";
        } else {
            out() << "VS_OUTPUT main(VS_INPUT input)"
                  << "\n{\n  VS_OUTPUT output;\n";
        }
        pushScope();
        declareOutArguments(body);
        if (body) body->traverse(this);
        popScope();
        // GLSL's main() returns nothing and leaves its results in variables. The target's entry
        // point has to return them, so the return is added after the translated body.
        out() << (fragmentStage ? "  return outColor;\n" : "  return output;\n") << "}\n";
        return false;
    }
    // Opened before the signature, so that the parameters belong to the same scope as the body.
    // Assignments to a parameter then find it declared and write no type.
    pushScope();
    writeSignature(node);
    out() << "\n{\n";
    declareOutArguments(body);
    if (body) body->traverse(this);
    popScope();
    out() << "}\n";
    return false;
}

// Writes return type, name and parameters without a semicolon or a body, for both prototypes and
// definitions. The caller provides the scope in which the parameter names are entered.
void THLSLTraverser::writeSignature(TIntermAggregate* node) {
    TIntermSequence& seq = node->getSequence();
    hasParameters = false;
    writeTypeName(out(), node->getType());
    out() << " " << FunctionName(node->getName()).c_str() << "(";
    if (!seq.empty()) seq[0]->traverse(this);
    // Metal functions cannot see the entry point's arguments. Each fragment function therefore
    // takes all textures, samplers and constants after its own parameters and can hand them on to
    // the functions it calls.
    if (metalTarget && fragmentStage) {
        if (hasParameters) out() << ", ";
        for (TIntermSymbol* texture : samplers())
            out() << "texture2d<float, access::sample> " << texture->getName() << ",\n  "
                  << "sampler " << texture->getName() << "_samp "
                  << ",\n  ";
        // The full name keeps overloads apart. A function with a prototype passes here twice, so
        // it is looked up first to keep a single entry; two entries would double the arguments in
        // its calls.
        if (std::find(metalFunctions.begin(), metalFunctions.end(), node->getName().c_str()) == metalFunctions.end())
            metalFunctions.emplace_back(node->getName().c_str());
        out() << "constant Constants &constants";
    }
    out() << ")";
}

bool THLSLTraverser::writeCall(TIntermAggregate* node) {
    if (!inExpression) OutputIndent(*infoSink, depth);
    out() << FunctionName(node->getName()).c_str();
    std::string resources;
    // The extra arguments must match writeSignature in number and order. With one sampler "tex",
    // f(uv) becomes "f(uv, tex, tex_samp, constants)". This relies on the callee's signature being
    // written before the call, which the prototypes ensure for functions defined later.
    if (metalTarget && fragmentStage) {
        for (const std::string& name : metalFunctions) {
            if (name != node->getName().c_str()) continue;
            for (TIntermSymbol* texture : samplers()) {
                const std::string t = texture->getName().c_str();
                resources += t + ", " + t + "_samp" + ", ";
            }
            resources += "constants";
        }
    }
    out() << "(";
    TIntermSequence& seq = node->getSequence();
    for (size_t i = 0; i < seq.size(); ++i) {
        if (i > 0) out() << ", ";
        seq[i]->traverse(this);
    }
    if (!seq.empty() && !resources.empty()) out() << ", ";
    out() << resources.c_str() << (inExpression ? ")" : ");\n");
    return false;
}

// Writes the functions and constructors built into GLSL under the target's name for them. Where
// the target has an operator instead, the arguments are joined by it. What has no counterpart
// falls through to the end and is refused by name.
bool THLSLTraverser::writeBuiltIn(TIntermAggregate* node) {
    TTranslatorSink& s = *infoSink;
    const bool glslStyle = !hlslSyntax;
    const bool hlslFamily = hlslSyntax && !metalTarget;
    TIntermSequence& seq = node->getSequence();
    auto call = [&](const char* opening) { return OutputSequence(this, s, opening, ", ", node, ")", false, nullptr); };
    auto bare = [&](const char* op) { return OutputSequence(this, s, "", op, node, nullptr, false, nullptr); };
    // Writes prefix and size, such as "vec" and 3, then the bracketed arguments. The inner call
    // gets an empty opening because the bracket is already there.
    auto vector = [&](const char* prefix, int n) {
        out() << prefix << n << "(";
        return call("");
    };
    switch (node->getOp()) {
    // fmod() rounds towards zero where GLSL's mod() rounds down: the
    // translation carries a mod() of GLSL's own (ModFunctions).
    case EOpMod: return call(glslStyle ? "mod(" : "glsl_mod(");
    case EOpMul:
        if (glslStyle) return call("matrixCompMult(");
        out() << "(";
        return OutputSequence(this, s, "", " * ", node, ")", false, nullptr);
    case EOpFaceForward: return call("faceforward(");
    case EOpRefract: return call("refract(");
    case EOpConstructFloat:
    case EOpConstructInt:
    case EOpConstructUint:
    case EOpConstructBool: {
        TType scalar(node->getType().getBasicType(), EvqTemporary, 1);
        writeTypeName(out(), scalar);
        return call("(");
    }
    case EOpConstructStruct:
        // HLSL and Metal call the function TranslateShader wrote for the structure. The SPIR-V
        // text is GLSL and has hlslSyntax cleared by now, so it uses the type's own constructor.
        out() << node->getType().getTypeName() << (glslStyle ? "" : "_construct");
        return call("(");
    case EOpMix: return call(hlslFamily ? "lerp(" : "mix(");
    case EOpAtan:
        if (glslStyle) return call("atan(");
        // The swap and the backward walk cancel out, so atan(y, x) becomes "atan2(y, x)". The swap
        // is made in the tree itself, not in a copy.
        std::swap(seq[0], seq[1]);
        return OutputSequence(this, s, "atan2(", ", ", node, ")", true, nullptr);
    case EOpGreaterThan:
        if (glslStyle) return call("greaterThan(");
        out() << "(";
        return OutputSequence(this, s, "", " > ", node, ")", false, nullptr);
    // The opening leaves two brackets open, and the text after the first argument closes the inner
    // one: pow(x, 2.0) becomes "pow(abs(x), 2.0)". A negative base is undefined in GLSL, and abs()
    // gives all targets the same defined result.
    case EOpPow: return OutputSequence(this, s, "pow(abs(", ", ", node, ")", false, ")");
    case EOpModf: return call("modf(");
    case EOpMin: return call("min(");
    case EOpMax: return call("max(");
    case EOpClamp: return call("clamp(");
    case EOpStep: return call("step(");
    case EOpSmoothStep: return call("smoothstep(");
    case EOpDistance: return call("distance(");
    case EOpCross: return call("cross(");
    case EOpReflect: return call("reflect(");
    case EOpDot: {
        const TType& a = seq[0]->getAsTyped()->getType();
        // GLSL allows dot() on two plain floats, where it is just their product, so it is written
        // as "(a * b)".
        if (a.getBasicType() == EbtFloat && a.getVectorSize() == 1 && !a.isMatrix()) {
            out() << "(";
            return OutputSequence(this, s, "", " * ", node, ")", false, nullptr);
        }
        return call("dot(");
    }
    // The component-wise comparisons: GLSL's operators compare whole
    // vectors to one bool, so GLSL keeps the functions.
    case EOpVectorEqual: return glslStyle ? call("equal(") : bare(" == ");
    case EOpVectorNotEqual: return glslStyle ? call("notEqual(") : bare(" != ");
    case EOpLessThan: return glslStyle ? call("lessThan(") : bare(" < ");
    case EOpLessThanEqual: return glslStyle ? call("lessThanEqual(") : bare(" <= ");
    case EOpGreaterThanEqual: return glslStyle ? call("greaterThanEqual(") : bare(" >= ");
    case EOpConstructVec2: return vector(floatVectorPrefix, 2);
    case EOpConstructVec3: return vector(floatVectorPrefix, 3);
    case EOpConstructVec4: return vector(floatVectorPrefix, 4);
    case EOpConstructBVec2: return vector(boolVectorPrefix, 2);
    case EOpConstructBVec3: return vector(boolVectorPrefix, 3);
    case EOpConstructBVec4: return vector(boolVectorPrefix, 4);
    // For these constructors the GLSL and HLSL names differ in the prefix alone. Metal shares the
    // HLSL names.
    case EOpConstructIVec2: return vector(hlslSyntax ? "int" : "ivec", 2);
    case EOpConstructIVec3: return vector(hlslSyntax ? "int" : "ivec", 3);
    case EOpConstructIVec4: return vector(hlslSyntax ? "int" : "ivec", 4);
    case EOpConstructUVec2: return vector(hlslSyntax ? "uint" : "uvec", 2);
    case EOpConstructUVec3: return vector(hlslSyntax ? "uint" : "uvec", 3);
    case EOpConstructUVec4: return vector(hlslSyntax ? "uint" : "uvec", 4);
    case EOpConstructMat2x2: return call(hlslSyntax ? "float2x2(" : "mat2(");
    case EOpConstructMat3x3: return call(hlslSyntax ? "float3x3(" : "mat3(");
    case EOpConstructMat4x4: return call(hlslSyntax ? "float4x4(" : "mat4(");
    case EOpTexture:
    case EOpTextureFetchOffset: {
        // A third operand of a lookup is the level-of-detail bias: HLSL's and
        // Metal's three-operand lookups read an offset there, or nothing.
        const bool bias = node->getOp() == EOpTexture && seq.size() == 3;
        // HLSL 3 takes the bias in the fourth component of the coordinate: texture2D(s, uv, b)
        // becomes "tex2Dbias(s, float4(uv, 0.0, b))".
        if (bias && hlslSyntax && !modernSyntax && !spirvTarget) {
            out() << "tex2Dbias(";
            seq[0]->traverse(this);
            out() << ", float4(";
            seq[1]->traverse(this);
            out() << ", 0.0, ";
            seq[2]->traverse(this);
            out() << "))";
            return false;
        }
        if (!modernSyntax) return call(spirvTarget ? "texture(" : hlslSyntax ? "tex2D(" : "texture2D(");
        TIntermSymbol* sampler = seq[0]->getAsSymbolNode();
        // A sampler that is not a plain symbol has no texture object name of
        // its own; the compiler then rejects the bare expression.
        if (sampler) out() << sampler->getName();
        // The newer targets split a GLSL sampler into a texture object and a sampler state. A
        // lookup in "tex" becomes "tex.Sample(tex_samp, uv)" in HLSL and "tex.sample(tex_samp,
        // uv)" in Metal. With a bias, HLSL changes the method and Metal wraps the operand in
        // bias().
        out() << (metalTarget ? ".sample(" : bias ? ".SampleBias(" : ".Sample(");
        seq[0]->traverse(this);
        out() << "_samp";
        for (size_t i = 1; i < seq.size(); ++i) {
            if (node->getOp() == EOpTextureFetchOffset && i == 2) continue;
            out() << ", ";
            if (bias && i == 2 && metalTarget) out() << "bias(";
            seq[i]->traverse(this);
            if (bias && i == 2 && metalTarget) out() << ")";
        }
        out() << ")";
        return false;
    }
    default: break;
    }
    // Names for the message, for operations whose node may carry no name of its own. The
    // operator's number is the last resort.
    const char* construct = nullptr;
    switch (node->getOp()) {
    case EOpComma: construct = "the comma operator"; break;
    case EOpFma: construct = "fma"; break;
    case EOpFrexp: construct = "frexp"; break;
    case EOpLdexp: construct = "ldexp"; break;
    case EOpOuterProduct: construct = "outerProduct"; break;
    case EOpTextureProj: construct = "texture2DProj"; break;
    default: break;
    }
    if (construct)
        refuse(construct);
    else if (!node->getName().empty())
        refuse(std::string("the built-in ") + FunctionName(node->getName()));
    else
        refuse("built-in operation " + std::to_string(static_cast<int>(node->getOp())));
    return false;
}

// Sorts the nodes that can hold any number of children. An operator without a case of its own is
// taken for a built-in function.
bool THLSLTraverser::visitAggregate(TVisit, TIntermAggregate* node) {
    switch (node->getOp()) {
    case EOpNull: refuse("an incomplete expression"); return false;
    // Returning true lets glslang walk the statements itself, each of which writes its own
    // indentation and ending.
    case EOpSequence: return true;
    // These are the global variables, which TranslateShader has already declared from its own
    // list. Walking them would write their names into the text.
    case EOpLinkerObjects: return false;
    case EOpFunction: return writeFunction(node);
    case EOpParameters: {
        TIntermSequence& seq = node->getSequence();
        for (size_t i = 0; i < seq.size(); ++i) {
            TIntermSymbol* param = seq[i]->getAsSymbolNode();
            if (!param) continue;
            if (i > 0) out() << ", ";
            const TStorageQualifier storage = param->getQualifier().storage;
            // An inout float x is written "inout float x" in HLSL and GLSL, and "thread float& x"
            // in Metal.
            const bool written = storage == EvqOut || storage == EvqInOut;
            // Metal passes what a function writes back by reference.
            if (written) out() << (metalTarget ? "thread " : storage == EvqOut ? "out " : "inout ");
            writeTypeName(out(), param->getType());
            out() << (written && metalTarget ? "& " : " ") << param->getName();
            // An assignment to a parameter in the body would otherwise be taken for a new local
            // and get a type.
            declareName(param->getName().c_str());
            hasParameters = true;
        }
        return false;
    }
    case EOpFunctionCall: return writeCall(node);
    default: return writeBuiltIn(node);
    }
}

}  // namespace glslang

namespace {

// Builds "variant;stage;layout length;layout", then the code length and the code. A GLSL fragment
// shader "abc" without a layout gives "glsl;ps;0;3;abc". The lengths let the contents hold any
// byte, semicolons included. Binary code gets a line break at its end, and that byte is part of
// the stated length.
std::string Entry(const char* variant, bool fragment, const std::string& layout, const std::string& code, bool binary) {
    std::string entry = std::string(variant) + ";" + (fragment ? "ps;" : "vs;");
    entry += std::to_string(layout.size()) + ";" + layout;
    entry += std::to_string(code.size() + (binary ? 1 : 0)) + ";" + code;
    if (binary) entry += "\n";
    return entry;
}

// GLSL's mod(), x - y * floor(x / y), for every shape GLSL allows.
const char* ModFunctions() {
    return "float glsl_mod(float x, float y) { return x - y * floor(x / y); }\n"
           "float2 glsl_mod(float2 x, float2 y) { return x - y * floor(x / y); }\n"
           "float3 glsl_mod(float3 x, float3 y) { return x - y * floor(x / y); }\n"
           "float4 glsl_mod(float4 x, float4 y) { return x - y * floor(x / y); }\n"
           "float2 glsl_mod(float2 x, float y) { return x - y * floor(x / y); }\n"
           "float3 glsl_mod(float3 x, float y) { return x - y * floor(x / y); }\n"
           "float4 glsl_mod(float4 x, float y) { return x - y * floor(x / y); }\n\n";
}

// Used in the message that a construct was refused.
const char* TargetName(int target) {
    switch (target) {
    case kTargetGlslEs: return "GLSL ES 1.00";
    case kTargetHlsl3: return "HLSL 3.0";
    case kTargetHlsl4: return "HLSL 4.0";
    case kTargetPssl: return "PSSL";
    case kTargetMetal: return "Metal";
    default: return "GLSL 4.50";
    }
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "(a)" ends after one pass. The searched text must not be empty, or it
// would be found without end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// The names of the game's own functions that a part of the tree calls.
class TCallScan : public TIntermTraverser {
public:
    std::vector<std::string> called;
    bool visitAggregate(TVisit, TIntermAggregate* node) override {
        // The full name with parameter types is kept, so that a call is matched to the right
        // overload.
        if (node->getOp() == EOpFunctionCall && node->isUserDefined()) called.emplace_back(node->getName().c_str());
        return true;
    }
};

// The functions, in the order of the text, that a function before them
// calls: GLSL declared them ahead, and the tree keeps no declaration.
std::vector<TIntermAggregate*> FunctionsCalledBeforeDefined(TIntermNode* root) {
    // The functions are the direct children of the root, so other children, such as global
    // initialisers, are passed over. A missing root gives an empty result.
    std::vector<TIntermAggregate*> functions, early;
    if (TIntermAggregate* sequence = root ? root->getAsAggregate() : nullptr)
        for (TIntermNode* child : sequence->getSequence())
            if (TIntermAggregate* function = child->getAsAggregate())
                if (function->getOp() == EOpFunction) functions.push_back(function);
    std::vector<bool> needed(functions.size(), false);
    // Only functions further down than the caller are marked. If main() comes first and calls f(),
    // f() is marked; if f() comes first, the call needs no prototype. Marking rather than
    // collecting keeps the text's order and lists a function once however often it is called.
    for (size_t i = 0; i < functions.size(); ++i) {
        TCallScan scan;
        functions[i]->traverse(&scan);
        for (const std::string& name : scan.called)
            for (size_t j = i + 1; j < functions.size(); ++j)
                if (name == functions[j]->getName().c_str()) needed[j] = true;
    }
    for (size_t j = 0; j < functions.size(); ++j)
        if (needed[j]) early.push_back(functions[j]);
    return early;
}

// Writes one stage for one target. Without compile it returns the plain text; with it, a container
// entry that also holds the input and constant layout. An empty result means failure. The order is
// fixed: globals, layouts, structures, constants, inputs and outputs, prototypes, functions,
// because each part needs the names entered or declared before it.
std::string TranslateShader(TIntermediate* intermediate, TTranslatorSink& sink, bool tree, int target, bool compile) {
    // The compiler is our own library here, so there is no module to find.
    if (!tree || !intermediate || !intermediate->getTreeRoot()) return {};
    THLSLTraverser t(&sink);
    // The sink may come from an earlier stage, as in BuildRuntimeShaderContainer. Its old text
    // would otherwise be returned in front of this one.
    sink.debug.erase();
    TInfoSinkBase& o = sink.debug;
    t.fragmentStage = intermediate->getStage() == EShLangFragment;
    switch (target) {
    case kTargetGlslEs:
        o << "//gl_100\n"
          << "#ifdef GL_ES\nprecision mediump float;\nprecision lowp int;\n#endif\n";
        for (const std::string& extension : intermediate->getRequestedExtensions())
            o << "#extension " << extension.c_str() << " : enable\n";
        // Desktop GLSL has the derivatives built in; GLSL ES 1.00 asks for them.
        if (t.fragmentStage) {
            TTreeScan scan;
            intermediate->getTreeRoot()->traverse(&scan);
            if (scan.usesDerivatives) o << "#extension GL_OES_standard_derivatives : enable\n";
        }
        floatVectorPrefix = "vec";
        boolVectorPrefix = "bvec";
        break;
    case kTargetHlsl3:
    case kTargetHlsl4:
    case kTargetPssl:
    case kTargetMetal:
        o << (target == kTargetHlsl3   ? "//hlsl_3_0\n"
              : target == kTargetHlsl4 ? "//hlsl_4_0\n"
              : target == kTargetPssl  ? "//pssl\n"
                                       : "//metal\n");
        if (target == kTargetMetal) o << "#include <metal_stdlib>\n#include <metal_common>\nusing namespace metal;\n\n";
        t.hlslSyntax = true;
        t.modernSyntax = target != kTargetHlsl3;
        t.psslTarget = target == kTargetPssl;
        t.metalTarget = target == kTargetMetal;
        floatVectorPrefix = "float";
        boolVectorPrefix = "bool";
        break;
    case kTargetSpirv:
        o << "//spirv\n#version 450\n";
        // The declarations of this target are grouped into a block and numbered as for the HLSL
        // family, so it borrows those flags. They are cleared again before the functions are
        // written, since these are GLSL.
        t.hlslSyntax = t.modernSyntax = t.spirvTarget = true;
        floatVectorPrefix = "vec";
        boolVectorPrefix = "bvec";
        break;
    default: break;
    }
    // glslang appends a list of all global symbols as the last child of the root. It also names
    // globals that no function uses, so the layouts and registers count those as well.
    TIntermAggregate* root = intermediate->getTreeRoot()->getAsAggregate();
    if (root && !root->getSequence().empty())
        if (TIntermAggregate* objects = root->getSequence().back()->getAsAggregate())
            if (objects->getOp() == EOpLinkerObjects)
                for (TIntermNode* child : objects->getSequence())
                    if (TIntermSymbol* symbol = child->getAsSymbolNode()) t.globals.push_back(symbol);

    // Copies taken before the SPIR-V target clears its flags, so "hlsl" stays true for it through
    // all the declarations below.
    const bool spirv = t.spirvTarget, metal = t.metalTarget, hlsl = t.hlslSyntax, modern = t.modernSyntax;
    const std::vector<TIntermSymbol*> inputs = t.withStorage(EvqVaryingIn);
    const std::vector<TIntermSymbol*> outputs = t.withStorage(EvqVaryingOut);
    const std::vector<TIntermSymbol*> uniforms = t.withStorage(EvqUniform);
    std::string layout;
    // Input layout.
    if (!t.fragmentStage) {
        o << "//Input Layout:\n";
        int counter = 0;
        for (TIntermSymbol* input : inputs) {
            const char* name = input->getName().c_str();
            const std::string semantic = GetSemantic(name, t.psslTarget, counter, false);
            o << "//";
            t.writeTypeName(o, input->getType());
            o << " " << name;
            if (hlsl) o << semantic.c_str();
            o << "\n";
            const TType& type = input->getType();
            // Each input adds name, component count, a number and semantic, every one closed by a
            // semicolon. A vec3 called "position" gives "position;3;4;POSITION;". The number is 1
            // for colours on the HLSL-family targets and 4 otherwise. Unlike the comment lines
            // written to the text, this string goes into the container entry.
            layout += std::string(name) + ";" + std::to_string(type.isMatrix() ? 0 : type.getVectorSize()) + ";" +
                      ((hlsl && std::strstr(name, "olor")) ? "1" : "4") + ";" + semantic + ";";
        }
    }
    // Constant layout.
    if (hlsl) {
        // Separates the inputs from the constants. A fragment shader has no input part, so its
        // layout starts with this sign.
        layout += "#";
        o << "\n//Constant Layout:\n";
        int offset = 0, samplerIndex = 0;
        const bool registerEach = !modern;
        for (TIntermSymbol* uniform : uniforms) {
            const TType& type = uniform->getType();
            const std::string name = uniform->getName().c_str();
            // For an array this is the type of one element. The copy below covers plain types,
            // which have no dimension to remove.
            TType element(type, 0);
            if (!type.isArray()) element.shallowCopy(type);
            const int count = type.isArray() ? type.getOuterArraySize() : 1;
            if (type.getBasicType() == EbtSampler) {
                // Samplers count in a sequence of their own and leave the constant offset
                // unchanged. The "_t_" in front marks them off from constants.
                layout += "_t_" + name + ";" + std::to_string(samplerIndex++) + ";5;";
            } else if (type.isStruct()) {
                for (int e = 0; e < count; ++e) {
                    // A structure of a vec3 "d" and a float "k" at offset 0 has its members at 0
                    // and 3 in HLSL 4. In HLSL 3 each member starts a register, so "k" is at 4.
                    // Array elements repeat this from the next register on, with their index in
                    // the name.
                    offset = PlaceConstant(offset, element, registerEach);
                    for (const TTypeLoc& member : *type.getStruct()) {
                        offset = PlaceConstant(offset, *member.type, registerEach);
                        layout += name + (type.isArray() ? "[" + std::to_string(e) + "]" : std::string()) + "." +
                                  member.type->getFieldName().c_str() + ";" + std::to_string(offset) + ";0;";
                        offset += PackedSize(*member.type);
                    }
                }
                // A structure leaves the rest of its last register empty.
                offset = PlaceConstant(offset, element, true);
            } else if (type.isMatrix() && !type.isArray()) {
                // A mat3 reached at offset 5 is placed at 8 and takes 11 floats. The end at 19 is
                // moved to 20, where the next value starts.
                offset = PlaceConstant(offset, type, registerEach);
                layout += name + ";" + std::to_string(offset) + ";" + std::to_string(ConstantKind(type)) + ";";
                // So does a matrix.
                offset = PlaceConstant(offset + PackedSize(type), type, true);
            } else if (type.isArray()) {
                for (int e = 0; e < count; ++e) {
                    // Passing the array type puts each element on a new register. Three floats
                    // land at 0, 4 and 8, and the value after the array starts at 12.
                    offset = PlaceConstant(offset, type, registerEach);
                    layout += name + "[" + std::to_string(e) + "];" + std::to_string(offset) + ";";
                    offset += PackedSize(element);
                }
                // As a structure and a matrix do, an array fills its last
                // register.
                offset = PlaceConstant(offset, type, true);
            } else {
                offset = PlaceConstant(offset, type, registerEach);
                layout += name + ";" + std::to_string(offset) + ";" + std::to_string(ConstantKind(type)) + ";";
                offset += PackedSize(type);
            }
        }
        // The size in the layout is counted in floats as it stands, while the comment in the text
        // rounds it up to whole registers: 6 floats are shown as 8.
        layout += "#size;" + std::to_string(offset) + ";";
        o << "//size " << (offset + 3) / 4 * 4 << "\n";
    }
    // Structure declarations: of uniforms and locals alike. HLSL and Metal
    // have no structure constructors, so each structure gets a function
    // that builds one.
    TTreeScan structures;
    // Uniform types go in first, then those the functions use. The scan drops repeats and puts
    // inner structures first, so the list can be written from front to back.
    for (TIntermSymbol* uniform : uniforms) structures.addStructure(uniform->getType());
    intermediate->getTreeRoot()->traverse(&structures);
    for (const TType* structure : structures.structures) {
        o << "struct " << structure->getTypeName() << "\n{\n";
        for (const TTypeLoc& member : *structure->getStruct()) {
            o << "  ";
            t.writeTypeName(o, *member.type);
            o << " " << member.type->getFieldName();
            if (member.type->isArray()) o << "[" << member.type->getOuterArraySize() << "]";
            o << ";\n";
        }
        o << "};\n";
        // GLSL has structure constructors built in, and the SPIR-V text is GLSL too.
        if (!hlsl || spirv) continue;
        o << structure->getTypeName() << " " << structure->getTypeName() << "_construct(";
        bool first = true;
        for (const TTypeLoc& member : *structure->getStruct()) {
            // The parameter list below has no form for an array member, so the translation is
            // given up as a whole.
            if (member.type->isArray()) t.refuse("an array in a structure constructor");
            o << (first ? "" : ", ");
            t.writeTypeName(o, *member.type);
            o << " " << member.type->getFieldName();
            first = false;
        }
        o << ")\n{\n  " << structure->getTypeName() << " made;\n";
        for (const TTypeLoc& member : *structure->getStruct())
            o << "  made." << member.type->getFieldName() << " = " << member.type->getFieldName() << ";\n";
        o << "  return made;\n}\n";
    }
    if (hlsl && modern) {
        // The SPIR-V text gives the two stages different bindings, 0 for vertex and 1 for
        // fragment, because both can be bound at once. The samplers further down therefore start
        // at 2.
        if (spirv)
            o << "layout (binding = " << (t.fragmentStage ? "1" : "0") << ") uniform buf {\n";
        else if (metal)
            o << "struct Constants\n{\n";
        else if (t.psslTarget)
            o << "ConstantBuffer constants\n{\n";
        else
            o << "cbuffer constants\n{\n";
    }
    int declared = 0, registerIndex = 0;
    for (TIntermSymbol* uniform : uniforms) {
        const TType& type = uniform->getType();
        // HLSL and Metal do not allow a sampler among the constants. Skipping it here also keeps
        // it out of the name table, so visitSymbol writes it without a prefix. In GLSL it is an
        // ordinary uniform and is declared here.
        if (hlsl && type.getBasicType() == EbtSampler) continue;
        o << (!hlsl ? "uniform " : modern ? "  " : "");
        t.writeTypeName(o, type);
        o << " " << uniform->getName();
        if (type.isArray()) o << "[" << type.getOuterArraySize() << "]";
        if (hlsl && !modern) {
            // The register must agree with the offset in the layout, at four floats to a register.
            // A mat4 followed by a vec4 gives c0 and c4 here, and offsets 0 and 16 there.
            o << " : register(c" << registerIndex << ")";
            // Every array element and structure member takes a row of its own
            // in the layout, so the next register follows all of them.
            if (type.isStruct()) {
                const int count = type.isArray() ? type.getOuterArraySize() : 1;
                registerIndex += count * static_cast<int>(type.getStruct()->size());
            } else if (type.isArray()) {
                registerIndex += type.getOuterArraySize() * std::max(1, GetRegisterCount(TType(type, 0)));
            } else {
                registerIndex += GetRegisterCount(type);
            }
        }
        o << ";\n";
        // Marks the name as a uniform, which makes visitSymbol put the block's name in front where
        // the target needs it.
        t.declaredNames.push_back({uniform->getName().c_str(), -4});
        ++declared;
    }
    if (hlsl) {
        if (spirv) {
            // GLSL does not allow a block without members, so a shader without uniforms gets a
            // placeholder.
            if (declared == 0) o << "  int empty;\n";
            o << "} ubuf;\n";
        } else if (metal) {
            o << "};\n";
        } else if (modern) {
            o << "}\n";
        }
    }
    if (hlsl && !metal) {
        // Counts the samplers in the same order as the layout's sampler index, so the register in
        // the text is the number the layout gives. Metal is left out because its functions take
        // textures as arguments.
        int k = 0;
        for (TIntermSymbol* sampler : t.samplers()) {
            if (spirv)
                o << "layout (binding = " << k + 2 << ") uniform sampler2D " << sampler->getName() << ";\n";
            else if (modern)
                o << "SamplerState " << sampler->getName() << "_samp : register(s" << k << ");\n"
                  << "Texture2D " << sampler->getName() << " : register(t" << k << ");\n";
            else
                o << "sampler " << sampler->getName() << " : register(s" << k << ");\n";
            ++k;
        }
    }
    if (hlsl && !spirv) {
        // The fragment input starts with the same position member as the vertex output, so that
        // the two structures match member by member. The game's own inputs follow below.
        if (t.fragmentStage)
            o << "\nstruct PS_INPUT\n{\n  float4 Position "
              << (metal          ? ""
                  : t.psslTarget ? ": S_POSITION"
                                 : ": SV_POSITION")
              << ";\n";
        else
            o << "\nstruct VS_INPUT\n{\n";
    }
    {
        // Both count over the whole list: the first numbers the coordinate semantics, the second
        // the SPIR-V locations. The stages are joined by these numbers, so inputs here and outputs
        // of the vertex stage need the same order.
        int counter = 0, k = 0;
        for (TIntermSymbol* input : inputs) {
            const char* name = input->getName().c_str();
            if (spirv) {
                o << "layout (location = " << k << ") in ";
                t.writeTypeName(o, input->getType());
                o << " " << name;
            } else {
                o << (hlsl ? "  " : t.fragmentStage ? "varying " : "attribute ");
                // Metal pads a float3 to 16 bytes, while a packed_float3 takes 12. The packed form
                // lets the structure lie over tightly stored vertex data. A single float needs no
                // such form.
                if (metal && !t.fragmentStage && input->getType().getVectorSize() > 1) o << "packed_";
                // A colour reaches the newer vertex stages as four integers instead of floats.
                // Metal reads them as bytes straight from the buffer, hence the different type.
                if (std::strstr(name, "olor") && modern && !t.fragmentStage)
                    o << (metal ? "uchar4" : "uint4");
                else
                    t.writeTypeName(o, input->getType());
                o << " " << name;
                if (hlsl && !metal) o << " : " << GetSemantic(name, t.psslTarget, counter, t.fragmentStage).c_str();
            }
            o << ";\n";
            t.declaredNames.push_back({name, -2});
            ++k;
        }
    }
    if (hlsl && !spirv) o << "};\n";
    if (spirv && t.fragmentStage) o << "layout (location = 0) out vec4 uFragColor;\n";
    if (!t.fragmentStage) {
        if (hlsl && !spirv)
            o << "struct VS_OUTPUT\n{\n  float4 Position "
              << (metal          ? "[[position]]"
                  : t.psslTarget ? ": S_POSITION"
                                 : ": SV_POSITION")
              << ";\n";
        int counter = 0, k = 0;
        for (TIntermSymbol* output : outputs) {
            const char* name = output->getName().c_str();
            if (spirv) {
                o << "layout (location = " << k << ") out ";
            } else {
                o << (hlsl ? "  " : "varying ");
            }
            t.writeTypeName(o, output->getType());
            o << " " << name;
            if (hlsl && !metal && !spirv) o << " : " << GetSemantic(name, t.psslTarget, counter, true).c_str();
            o << ";\n";
            t.declaredNames.push_back({name, -3});
            ++k;
        }
        if (hlsl && !spirv) o << "};\n";
    }
    o << "\n";
    // These outputs exist in the target already. Without an entry the first assignment to
    // gl_Position would be taken for a new local and get a type. Level 0 outlives every scope that
    // is closed.
    t.declaredNames.push_back({"gl_Position", 0});
    t.declaredNames.push_back({"gl_FragColor", 0});
    t.declaredNames.push_back({"cg_FragColor", 0});
    // From here on the text is plain GLSL, so the traverser must use GLSL's names and operators.
    // The local copies of the flags stay as they were.
    if (spirv) t.hlslSyntax = t.modernSyntax = false;
    t.treeRoot = intermediate->getTreeRoot();
    // The helpers have to stand before the first function that calls them, which is why the tree
    // is searched ahead of the walk. GLSL targets have mod() themselves.
    if (t.hlslSyntax) {
        TTreeScan scan;
        t.treeRoot->traverse(&scan);
        if (scan.usesMod) o << ModFunctions();
    }
    // For Metal this also records which functions take the extra arguments, so that a call ahead
    // of the definition passes them too.
    for (TIntermAggregate* function : FunctionsCalledBeforeDefined(t.treeRoot)) t.writePrototype(function);
    t.treeRoot->traverse(&t);
    // Checked after the walk, because a refused construct does not stop it. The text written so
    // far is incomplete and is not returned.
    if (!t.refused.empty()) {
        sink.info << "ERROR: " << (t.fragmentStage ? "fragment" : "vertex") << " stage: cannot translate "
                  << t.refused.c_str() << " for " << TargetName(target) << "\n";
        return {};
    }

    const std::string text = sink.debug.c_str();
    // The text alone, for callers who want to read it or compile it themselves. The layout is not
    // part of it.
    if (!compile) return text;
    if (metal) return Entry("metal", t.fragmentStage, layout, text, false);
    if (t.hlslSyntax) {
        std::string source = text;
        if (!t.modernSyntax) {
            ReplaceAll(source, "input.position.x", "(input.position.x - 0.5)");
            ReplaceAll(source, "input.position.y", "(input.position.y - 0.5)");
        }
        // Stage and version together give names such as "ps_4_0" or "vs_3_0".
        const std::string profile = std::string(t.fragmentStage ? "ps" : "vs") + "_" + (t.modernSyntax ? "4_0" : "3_0");
        TD3DCompileOutput result = D3DCompileHlsl(source, profile.c_str(), "main");
        if (!result.succeeded && !result.errors.empty()) {
            sink.debug << result.errors.c_str();
            std::printf("%s\n", result.errors.c_str());
            sink.info << result.errors.c_str();
        }
        sink.disassembly = result.disassembly;
        // Missing code counts as failure whatever the compiler reported. The messages were put
        // into the info text above, where the callers look for them.
        if (result.code.empty()) return {};
        return Entry(t.modernSyntax ? "hlsl4" : "hlsl3", t.fragmentStage, layout, result.code, true);
    }
    return Entry("glsl", t.fragmentStage, layout, text, false);
}

void EnsureGlslangInitialised() { EnsureGlslangProcess(); }

// Translates one stage of a shader. If both sources are given, both are parsed and linked, so a
// mismatch between them is reported even though only one is translated. On failure the result is
// empty and errorLog holds the reason.
std::string TranslateGlslStage(const std::string& vertexSource, const std::string& fragmentSource, bool fragment,
                               int target, bool compile, std::string& errorLog) {
    EnsureGlslangInitialised();
    // An empty source leaves that stage out, so one stage can be translated
    // on its own.
    TShader vs(EShLangVertex), fs(EShLangFragment);
    // Declared after the shaders and so destroyed before them, as glslang asks of a program that
    // has shaders linked into it.
    TProgram program;
    for (auto [shader, source] : {std::pair{&vs, &vertexSource}, std::pair{&fs, &fragmentSource}}) {
        if (source->empty()) continue;
        // glslang walks expressions recursively: a text too deep for its
        // stack is refused before it is parsed.
        if (!CheckShaderSourceDepth(*source, errorLog)) return {};
        // glslang keeps the address of this pointer, not a copy of the text, so it has to live
        // until the parse is done.
        const char* text = source->c_str();
        shader->setStrings(&text, 1);
        // 110 is the GLSL version assumed for a source that has no #version line.
        if (!shader->parse(GetDefaultResources(), 110, false, EShMsgDefault)) {
            errorLog = shader->getInfoLog();
            return {};
        }
        program.addShader(shader);
    }
    // Linking can succeed although the requested stage was left empty, so the stage is checked as
    // well. In that case glslang has nothing to report, and a message is supplied here.
    if (!program.link(EShMsgDefault) || !program.getIntermediate(fragment ? EShLangFragment : EShLangVertex)) {
        errorLog = program.getInfoLog();
        if (errorLog.empty()) errorLog = "no source for the stage asked for";
        return {};
    }
    TTranslatorSink sink;
    std::string result = TranslateShader(program.getIntermediate(fragment ? EShLangFragment : EShLangVertex), sink,
                                         true, target, compile);
    // Success leaves errorLog untouched. The info text is the one place where TranslateShader and
    // the HLSL compile step leave their messages.
    if (result.empty()) errorLog = sink.info.c_str();
    return result;
}

// Compiles a pair of sources into a container of two HLSL 4 entries. The output string has two
// uses: on success it holds the container, on failure the error text, so the return value must be
// checked before it is read.
bool BuildRuntimeShaderContainer(const std::string& fragmentSource, const std::string& vertexSource,
                                 std::string& output) {
    EnsureGlslangInitialised();
    // Every #include is refused: script shaders are whole texts.
    TShader::ForbidIncluder includer;
    TProgram program;
    TShader fragment(EShLangFragment), vertex(EShLangVertex);
    // Shared by both stages: checks the nesting depth, parses, and on failure leaves the message
    // in output. The depth check comes first because the parse itself is what would exhaust the
    // stack.
    auto parse = [&](TShader& shader, const std::string& source) {
        if (!CheckShaderSourceDepth(source, output)) {
            if (LogLevel > 1) LogMessageUTF8Arg(2, L"%s", output.c_str());
            return false;
        }
        const char* text = source.c_str();
        shader.setStrings(&text, 1);
        if (shader.parse(GetDefaultResources(), 110, ENoProfile, false, false, EShMsgDefault, includer)) return true;
        output = shader.getInfoLog();
        if (LogLevel > 1) LogMessageUTF8Arg(2, L"%s", output.c_str());
        return false;
    };
    // The round trip through wide text makes malformed UTF-8 what the rest
    // of the engine makes of it.
    std::wstring wide;
    FromUTF8(wide, fragmentSource.c_str());
    if (!parse(fragment, WideToUTF8(wide))) return false;
    program.addShader(&fragment);
    if (!parse(vertex, vertexSource)) return false;
    program.addShader(&vertex);
    if (!program.link(EShMsgDefault)) {
        output = program.getInfoLog();
        if (LogLevel > 1) LogMessageUTF8Arg(2, L"%s", output.c_str());
        return false;
    }
    // Replaces whatever was in the string and starts the container with its header line. The
    // entries follow without a separator, since each one states its own lengths.
    output = "QMBIN\n";
    TTranslatorSink sink;
    // The fragment entry comes first, then the vertex entry. Both use one sink, which
    // TranslateShader empties of text at its start.
    for (TShader* shader : {&fragment, &vertex}) {
        const std::string entry = TranslateShader(shader->getIntermediate(), sink, true, kTargetHlsl4, true);
        // Overwrites the header and any entry already added, so a half-built container is not
        // handed out.
        if (entry.empty()) {
            output = sink.info.c_str();
            if (LogLevel > 1) LogMessageUTF8Arg(2, L"%s", output.c_str());
            return false;
        }
        output += entry;
    }
    return true;
}
