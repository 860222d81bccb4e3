/*
 * Writes a syntax tree as indented text, with one line for each node and its children below it,
 * two columns further in. DumpTree starts the walk on the deep stack; Child handles missing nodes
 * and the depth limit, then passes control to Node, which picks the text by node kind and calls
 * Child or List for what hangs below. The text gathers in one string shared by the whole walk, so
 * the order of the calls is the order of the lines. The tree itself is only read.
 */
#include "orvek/semantic/TreeDump.h"

#include "base/Format.h"
#include "base/Utf8.h"
#include "orvek/OrvekDeepStack.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/Nodes.h"

namespace {

std::string Quote(const std::string& text) {
    std::string out = "\"";
    // Escapes newline, tab, quote and backslash, so a text with line breaks still fills one line
    // of the dump. Other bytes pass unchanged, including those of multi-byte UTF-8 characters.
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// A "var" declaration has no type, or an empty one once read from a unit.
std::string TypeText(const bpType* type) {
    // The conditional covers both tests: a null type is never dereferenced, and a void one reads
    // "var" as well.
    return type && type->kind != kTypeVoid ? type->ToString(false) : std::string("var");
}

std::string Names(const std::vector<NameId>& names) {
    std::string out;
    // The comma goes before each name but the first, so two names give "T,U" and an empty list
    // gives an empty string.
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + std::string(NameOfId(names[i]));
    return out;
}

class Dumper {
public:
    std::string out;

    void Line(unsigned indent, const std::string& label, const std::string& text) {
        // Indent 2, label "then" and text "X" give two spaces and "then: X"; with an empty label
        // the colon is dropped too.
        out += std::string(indent, ' ');
        if (!label.empty()) out += label + ": ";
        out += text + "\n";
    }

    // As in the source printer, a chain too deep for a unit ends in a marker
    // instead of running out of stack.
    void Child(unsigned indent, const std::string& label, const INode* node) {
        // A missing child still gets its line, so an absent else block shows as "else: -" and the
        // lines around it keep their meaning.
        if (!node) {
            Line(indent, label, "-");
            return;
        }
        // The depth counts the nodes open above this one, so the marker replaces a node that would
        // start level kMaxAstDepth + 1. Recursion has to come through here: a direct call to Node
        // would not be counted.
        if (depth_ >= kMaxAstDepth) {
            Line(indent, label, "<nodes nested too deeply>");
            return;
        }
        ++depth_;
        Node(indent, label, node);
        // Brings the count back for the next sibling, so the limit applies to depth and not to the
        // number of nodes.
        --depth_;
    }

    template <class T> void List(unsigned indent, const std::string& label, const std::vector<T*>& list) {
        // The position becomes part of the label, as in "arg[0]" and "arg[1]". A null entry keeps
        // its number and shows "-", while an empty list adds no line.
        for (size_t i = 0; i < list.size(); ++i) Child(indent, label + "[" + std::to_string(i) + "]", list[i]);
    }

    void Node(unsigned indent, const std::string& label, const INode* node);

private:
    int depth_ = 0;
};

void Dumper::Node(unsigned n, const std::string& label, const INode* node) {
    const std::string kind = NodeKindName(node->kind);
    // Children are indented by two more columns than their parent; the parent's own line uses n.
    const unsigned c = n + 2;
    switch (node->kind) {
    case kNodeBool: Line(n, label, kind + " " + node->PrintSource(0)); return;
    case kNodeInt: {
        auto* i = static_cast<const IntNode*>(node);
        // The suffix separates an int that stands for a float from a plain one with the same
        // value.
        Line(n, label, kind + " " + std::to_string(i->value) + (i->asFloat ? " asFloat" : ""));
        return;
    }
    case kNodeInt64: Line(n, label, kind + " " + std::to_string(static_cast<const Int64Node*>(node)->value)); return;
    // The character is shown as its number, 65 for 'A', so control characters cannot upset the
    // layout.
    case kNodeChar: Line(n, label, kind + " " + std::to_string(static_cast<const CharNode*>(node)->value)); return;
    case kNodeFloat:
    case kNodeDouble: Line(n, label, kind + " " + node->PrintSource(0)); return;
    case kNodeNull:
    case kNodeContinue:
    case kNodeLocal: Line(n, label, kind); return;
    case kNodeStringVar:
    case kNodeVar: {
        std::string text = kind + " " + node->PrintSource(0);
        // Two kinds share this case, so the kind is tested before the cast: the ref flag is read
        // only from a VarNode.
        if (node->kind == kNodeVar && static_cast<const VarNode*>(node)->isRef) text += " ref";
        Line(n, label, text);
        return;
    }
    case kNodeDefault: Line(n, label, kind + " " + static_cast<const DefaultNode*>(node)->type.ToString()); return;
    case kNodeString: {
        auto* s = static_cast<const StringNode*>(node);
        Line(n, label, kind + " " + Quote(s->text) + (s->wide ? " wide" : ""));
        // The formats list may be shorter than the parts, so its size is tested before each
        // access. A part with a format reads like part[0] format "x", one without it just part[0].
        for (size_t i = 0; i < s->parts.size(); ++i)
            Child(c,
                  "part[" + std::to_string(i) + "]" +
                      (i < s->formats.size() && !s->formats[i].empty() ? " format " + Quote(s->formats[i]) : ""),
                  s->parts[i]);
        return;
    }
    case kNodeIndex: {
        auto* x = static_cast<const IndexNode*>(node);
        // A mode other than zero is a member access, zero an index in brackets. Both keep their
        // right side in the same field, so only the label of the child differs.
        std::string text = kind + (x->mode ? " member" : " index");
        if (x->optionalChain) text += " ?.";
        if (x->isRef) text += " ref";
        // Each type argument gets its own pair of brackets, as in " <int> <string>", unlike
        // template parameters, which Names joins inside one pair.
        for (const bpType& t : x->typeArguments) text += " <" + t.ToString() + ">";
        Line(n, label, text);
        Child(c, "object", x->object);
        Child(c, x->mode ? "member" : "index", x->member);
        return;
    }
    case kNodeFunctionCall: {
        auto* f = static_cast<const FunctionCallNode*>(node);
        Line(n, label, kind);
        Child(c, "callee", f->callee);
        List(c, "arg", f->arguments);
        return;
    }
    case kNodeNew: {
        auto* f = static_cast<const NewNode*>(node);
        Line(n, label, kind + " " + f->type.ToString());
        List(c, "arg", f->arguments);
        // Initialisers are labelled with their field's name instead of a position.
        for (const FieldInitializer& init : f->initializers)
            Child(c, std::string("init ") + NameOfId(init.field), init.value);
        return;
    }
    case kNodeNewClass: {
        auto* f = static_cast<const NewClassNode*>(node);
        Line(n, label, kind);
        List(c, "arg", f->arguments);
        Child(c, "class", f->classDef);
        return;
    }
    case kNodeFunction: {
        auto* f = static_cast<const FunctionNode*>(node);
        Line(n, label, kind);
        List(c, "capture", f->captures);
        List(c, "param", f->parameters);
        Child(c, "body", f->body);
        return;
    }
    case kNodeAssign: {
        auto* a = static_cast<const AssignNode*>(node);
        Line(n, label, kind);
        Child(c, "target", a->target);
        Child(c, "value", a->value);
        return;
    }
    case kNodeTernary: {
        auto* t = static_cast<const TernaryNode*>(node);
        Line(n, label, kind);
        Child(c, "condition", t->condition);
        Child(c, "then", t->thenValue);
        Child(c, "else", t->elseValue);
        return;
    }
    case kNodeOpt: {
        auto* o = static_cast<const OptNode*>(node);
        Line(n, label, kind);
        Child(c, "value", o->value);
        Child(c, "fallback", o->fallback);
        return;
    }
    case kNodeRange: {
        auto* r = static_cast<const RangeNode*>(node);
        // The form is printed as the bare number, since the two ends alone do not tell the forms
        // apart.
        Line(n, label, kind + " form " + std::to_string(r->form));
        Child(c, "from", r->from);
        Child(c, "to", r->to);
        return;
    }
    case kNodeArrayConstructor:
        Line(n, label, kind);
        List(c, "element", static_cast<const ArrayConstructor*>(node)->elements);
        return;
    case kNodeMapConstructor: {
        auto* m = static_cast<const MapConstructor*>(node);
        Line(n, label, kind);
        for (size_t i = 0; i < m->keys.size(); ++i) {
            Child(c, "key[" + std::to_string(i) + "]", m->keys[i]);
            // The keys set the number of pairs. A key without a value at the same position is
            // shown with "-" instead of reading past the end of the list.
            Child(c, "value[" + std::to_string(i) + "]", i < m->values.size() ? m->values[i] : nullptr);
        }
        return;
    }
    case kNodeBlock:
        Line(n, label, kind);
        List(c, "stmt", static_cast<const BlockNode*>(node)->statements);
        return;
    case kNodeBranch: {
        auto* b = static_cast<const BranchNode*>(node);
        Line(n, label, kind);
        Child(c, "condition", b->condition);
        Child(c, "then", b->thenBlock);
        Child(c, "else", b->elseBlock);
        return;
    }
    case kNodeWhile: {
        auto* w = static_cast<const WhileNode*>(node);
        Line(n, label, kind + (w->isDoWhile ? " do" : ""));
        Child(c, "condition", w->condition);
        Child(c, "body", w->body);
        return;
    }
    case kNodeFor: {
        auto* f = static_cast<const ForNode*>(node);
        Line(n, label, kind);
        List(c, "init", f->init);
        // The parts of a loop header may be missing: for a loop without a condition or step both
        // lines show "-".
        Child(c, "condition", f->condition);
        Child(c, "step", f->step);
        Child(c, "body", f->body);
        return;
    }
    case kNodeForeach: {
        auto* f = static_cast<const ForeachNode*>(node);
        Line(n, label, kind + " " + NameOfId(f->variable));
        Child(c, "collection", f->collection);
        Child(c, "body", f->body);
        return;
    }
    case kNodeSwitch: {
        auto* s = static_cast<const SwitchNode*>(node);
        Line(n, label, kind);
        Child(c, "value", s->value);
        for (size_t i = 0; i < s->caseBodies.size(); ++i) {
            // The bodies set the number of cases. A first case with two labels prints "case0
            // label[0]", "case0 label[1]" and then "case0 body"; the size test covers a body that
            // has no label list.
            if (i < s->caseValues.size()) List(c, "case" + std::to_string(i) + " label", s->caseValues[i]);
            Child(c, "case" + std::to_string(i) + " body", s->caseBodies[i]);
        }
        Child(c, "default", s->defaultBody);
        return;
    }
    case kNodeReturn: {
        auto* r = static_cast<const ReturnNode*>(node);
        Line(n, label, kind + (r->isYield ? " yield" : ""));
        // A return without a value prints no child line at all, not "-".
        if (r->value) Child(c, "value", r->value);
        return;
    }
    case kNodeBreak: Line(n, label, kind + (static_cast<const BreakNode*>(node)->isYield ? " yield" : "")); return;
    case kNodeVarDef:
    case kNodeIs:
    case kNodeAs: {
        // One cast serves all three kinds, which holds only while the "is" and "as" nodes derive
        // from VarDefNode.
        auto* v = static_cast<const VarDefNode*>(node);
        std::string text = kind + " " + TypeText(v->type);
        // The name is optional: a test that binds no variable has the id 0 and prints the type
        // alone.
        if (v->name) text += std::string(" ") + NameOfId(v->name);
        if (v->referenceMode) text += " refmode " + std::to_string(v->referenceMode);
        Line(n, label, text);
        // The same field holds a declaration's initialiser and the operand of "is" or "as", hence
        // the two labels.
        Child(c, node->kind == kNodeVarDef ? "init" : "value", v->initializer);
        return;
    }
    case kNodeParam: {
        auto* p = static_cast<const bpParam*>(node);
        Line(n, label, kind + " " + p->type.ToString() + " " + NameOfId(p->name));
        return;
    }
    case kNodeCapture: {
        auto* p = static_cast<const bpCapture*>(node);
        Line(n, label, kind + " " + NameOfId(p->name) + " mode " + std::to_string(p->mode) + (p->flag ? " flag" : ""));
        return;
    }
    case kNodeOverload:
        Line(n, label, kind);
        List(c, "member", static_cast<const OverloadNode*>(node)->members);
        return;
    case kNodeFunctionDef: {
        auto* f = static_cast<const FunctionDef*>(node);
        std::string text = kind + " " + NameOfId(f->name) + " kind " + std::to_string(f->functionKind) + " virtual " +
                           std::to_string(f->virtualKind) + (f->isStatic ? " static" : "") + " returns " +
                           f->returnType.ToString();
        if (!f->templateParameters.empty()) text += " <" + Names(f->templateParameters) + ">";
        Line(n, label, text);
        List(c, "param", f->parameters);
        // The arguments for each base are listed under its name, so the second one for a base B
        // appears as "base B[1]". A base called with no arguments leaves no line.
        for (const ConstructorInitializer& init : f->initializers)
            List(c, std::string("base ") + NameOfId(init.field), init.arguments);
        // The copy of the body takes precedence when there is one. A function with neither shows
        // "body: -".
        Child(c, "body", f->bodyCopy ? f->bodyCopy : f->body);
        return;
    }
    case kNodeIFunctionDef: {
        auto* f = static_cast<const IFunctionDef*>(node);
        Line(n, label, kind + " " + NameOfId(f->name) + " returns " + f->returnType.ToString());
        List(c, "param", f->parameters);
        return;
    }
    case kNodeVariableDef: {
        auto* v = static_cast<const VariableDef*>(node);
        std::string text = kind + " " + TypeText(v->type) + " " + NameOfId(v->name);
        if (v->isStatic) text += " static";
        if (v->isOutlet) text += " outlet";
        if (v->referenceMode) text += " refmode " + std::to_string(v->referenceMode);
        Line(n, label, text);
        // Optional children of definitions, here and in the field and class cases, are tested
        // first so that absent ones add no line.
        if (v->initializer) Child(c, "init", v->initializer);
        return;
    }
    case kNodeFieldDef: {
        auto* f = static_cast<const FieldDef*>(node);
        std::string text = kind + " " + f->type.ToString() + " " + NameOfId(f->name);
        if (f->isVirtual) text += " virtual";
        if (f->isOverride) text += " override";
        if (f->isStatic) text += " static";
        if (f->isAutomatic) text += " auto";
        if (f->isReadOnly) text += " readonly";
        Line(n, label, text);
        if (f->getter) Child(c, "get", f->getter);
        if (f->setter) Child(c, "set", f->setter);
        if (f->defaultValue) Child(c, "default", f->defaultValue);
        return;
    }
    case kNodeIFieldDef: {
        auto* f = static_cast<const IFieldDef*>(node);
        Line(n, label, kind + " " + f->type.ToString() + " " + NameOfId(f->name) + (f->isReadOnly ? " readonly" : ""));
        return;
    }
    case kNodeEnumDef: {
        auto* e = static_cast<const EnumDef*>(node);
        std::string text = kind + " " + NameOfId(e->name);
        // Entries stay on the line of the enum, as in " A=0 B=1", with the stored value even where
        // the source left it out.
        for (const EnumEntry& entry : e->entries) text += " " + entry.name + "=" + std::to_string(entry.value);
        Line(n, label, text);
        return;
    }
    case kNodeExtensionDef: {
        auto* e = static_cast<const ExtensionDef*>(node);
        std::string text = kind + " " + e->typeName;
        for (const std::string& t : e->templateParameterNames) text += " <" + t + ">";
        Line(n, label, text);
        List(c, "method", e->methods);
        return;
    }
    case kNodeClassDef: {
        auto* k = static_cast<const ClassDef*>(node);
        std::string text = kind + " " + NameOfId(k->name);
        if (k->isSealed) text += " sealed";
        if (k->isStruct) text += " struct";
        if (k->isInterface) text += " interface";
        if (!k->templateParameters.empty()) text += " <" + Names(k->templateParameters) + ">";
        // Each base gets its own colon, so a class with two bases reads " : A : B".
        for (const bpType& base : k->bases) text += " : " + base.ToString();
        // The header line is written only once all flags and bases are in the text, and before the
        // members, since lines cannot be added to later.
        Line(n, label, text);
        List(c, "field", k->fields);
        List(c, "method", k->methods);
        List(c, "property", k->properties);
        List(c, "imethod", k->interfaceMethods);
        List(c, "iproperty", k->interfaceProperties);
        // Constructors sit in an overload set that may be absent, so the pointer is tested before
        // its members are read.
        if (k->constructors && !k->constructors->members.empty()) List(c, "ctor", k->constructors->members);
        if (k->destructor) Child(c, "dtor", k->destructor);
        if (k->staticInitializer) Child(c, "static", k->staticInitializer);
        if (k->staticFinalizer) Child(c, "finalizer", k->staticFinalizer);
        return;
    }
    // A kind without a case prints just its name. A new node kind therefore dumps without failing,
    // but its children stay hidden until it has a case here.
    default: Line(n, label, kind); return;
    }
}

}  // namespace

std::string DumpTree(const INode* node, unsigned indent) {
    // Each level of the walk takes one large frame (a case for every kind).
    Dumper dumper;
    // The root has an empty label and passes through Child too, so a null tree gives a "-" line
    // instead of a crash. The lambda fills the local dumper by reference, and its text is read
    // after the call returns.
    RunOnOrvekDeepStack([&] { dumper.Child(indent, "", node); });
    return dumper.out;
}
