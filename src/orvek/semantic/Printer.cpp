// The source printer: every node prints itself back as Orvek-like text for
// inspection. Lossy by design; nothing parses the text again.
#include <string>

#include "base/Format.h"
#include "base/Utf8.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/Nodes.h"

namespace {

std::string Indent(unsigned n) { return std::string(n, ' '); }

// Every node prints its children through here. A long operator or call chain
// nests as deep as it is long, so the printer stops where a unit could not
// hold the tree any more and leaves a marker in place of the rest.
thread_local int printDepth = 0;

std::string Print(const INode* node, unsigned indent = 0) {
    if (!node) return {};
    if (printDepth >= kMaxAstDepth) return "<nodes nested too deeply>";
    ++printDepth;
    std::string text = node->PrintSource(indent);
    --printDepth;
    return text;
}

template <class T> std::string Join(const std::vector<T*>& list, const char* separator, unsigned indent = 0) {
    std::string out;
    bool first = true;
    for (const T* node : list) {
        if (!node) continue;
        if (!first) out += separator;
        out += Print(node, indent);
        first = false;
    }
    return out;
}

// Statements whose text ends with its own line break.
bool EndsWithLineBreak(const INode* node) {
    switch (node->kind) {
    case kNodeSwitch:
    case kNodeWhile:
    case kNodeBranch:
    case kNodeForeach:
    case kNodeFor: return true;
    default: return false;
    }
}

// The body of a block-like node (a closure or accessor may hold a lone return).
std::string BodyText(const INode* body, unsigned indent) {
    if (!body) return {};
    if (body->kind == kNodeBlock) return Print(body, indent);
    // An else-if branch or a lone return stands like a statement of a block.
    return Indent(indent) + Print(body, indent) + (EndsWithLineBreak(body) ? "" : ";\n");
}

}  // namespace

std::string BoolNode::PrintSource(unsigned) const { return value ? "true" : "false"; }
std::string IntNode::PrintSource(unsigned) const { return WideToUTF8(Format(L"%d", value)); }
std::string Int64Node::PrintSource(unsigned) const {
    return WideToUTF8(Format(L"%lld", static_cast<long long>(value)));
}
std::string FloatNode::PrintSource(unsigned) const { return WideToUTF8(Format(L"%g", static_cast<double>(value))); }
std::string DoubleNode::PrintSource(unsigned) const { return WideToUTF8(Format(L"%g", value)); }
std::string CharNode::PrintSource(unsigned) const {
    const std::wstring one(1, static_cast<wchar_t>(value & 0xFFFF));
    return WideToUTF8(Format(L"'%s'", one.c_str()));
}
std::string NullNode::PrintSource(unsigned) const { return "null"; }

std::string StringNode::PrintSource(unsigned indent) const {
    std::string out = "\"" + text;
    for (const INode* part : parts) {
        if (!part) continue;
        if (part->kind == kNodeString)
            out += static_cast<const StringNode*>(part)->text;
        else
            out += "${" + Print(part, indent) + "}";
    }
    return out + "\"";
}

std::string VarNode::PrintSource(unsigned) const { return NameOfId(name); }
std::string StringVarNode::PrintSource(unsigned) const { return NameOfId(name); }
std::string bpCapture::PrintSource(unsigned) const { return NameOfId(name); }
std::string bpParam::PrintSource(unsigned) const { return type.ToString(false) + " " + NameOfId(name); }
std::string DefaultNode::PrintSource(unsigned) const { return "default(" + type.ToString(false) + ")"; }

std::string IndexNode::PrintSource(unsigned indent) const {
    if (mode == 0) return Print(object, indent) + "[" + Print(member, indent) + "]";
    std::string out = object && object->kind != kNodeLocal ? Print(object, indent) : std::string();
    out += ".";
    if (member && member->kind == kNodeString)
        out += static_cast<const StringNode*>(member)->text;
    else if (member && member->kind == kNodeStringVar)
        out += NameOfId(static_cast<const StringVarNode*>(member)->name);
    if (!typeArguments.empty()) {
        out += "<";
        for (size_t i = 0; i < typeArguments.size(); ++i) {
            if (i) out += ",";
            out += typeArguments[i].ToString(true);
        }
        out += ">";
    }
    return out;
}

std::string FunctionCallNode::PrintSource(unsigned indent) const {
    return Print(callee, indent) + "(" + Join(arguments, ", ", indent) + ")";
}

std::string AssignNode::PrintSource(unsigned indent) const {
    return (target ? Print(target, indent) : std::string("<null>")) + " = " + Print(value, indent);
}

std::string TernaryNode::PrintSource(unsigned indent) const {
    return Print(condition, indent) + " ? " + Print(thenValue, indent) + " : " + Print(elseValue, indent);
}

std::string OptNode::PrintSource(unsigned indent) const {
    return Print(value, indent) + " ?? " + Print(fallback, indent);
}

std::string RangeNode::PrintSource(unsigned indent) const {
    static const char* const operators[] = {"...", "..<", "..>"};
    return Print(from, indent) + (form >= 0 && form <= 2 ? operators[form] : "") + Print(to, indent);
}

namespace {

std::string TestText(const VarDefNode& node, const char* keyword, unsigned indent) {
    std::string out = "(" + Print(node.initializer, indent) + keyword + (node.type ? node.type->ToString(false) : "");
    if (node.name != 0) out += std::string(" ") + NameOfId(node.name);
    return out + ")";
}

}  // namespace

std::string IsNode::PrintSource(unsigned indent) const { return TestText(*this, " is ", indent); }
std::string AsNode::PrintSource(unsigned indent) const { return TestText(*this, " as ", indent); }

std::string ArrayConstructor::PrintSource(unsigned indent) const { return "[" + Join(elements, ", ", indent) + "]"; }

std::string MapConstructor::PrintSource(unsigned indent) const {
    std::string out = "[";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) out += ", ";
        out += Print(keys[i], indent) + " : " + Print(i < values.size() ? values[i] : nullptr, indent);
    }
    return out + "]";
}

std::string NewNode::PrintSource(unsigned indent) const {
    std::string out = "new " + type.ToString(true) + "(" + Join(arguments, ", ", indent) + ")";
    if (!initializers.empty()) {
        out += "{ ";
        for (size_t i = 0; i < initializers.size(); ++i) {
            if (i) out += ", ";
            out += std::string(NameOfId(initializers[i].field)) + " = " + Print(initializers[i].value, indent + 2);
        }
        out += "}";
    }
    return out;
}

std::string NewClassNode::PrintSource(unsigned indent) const {
    std::string out = "new " + type.ToString(true) + "(" + Join(arguments, ", ", indent) + ")";
    if (classDef) {
        for (const VariableDef* field : classDef->fields) out += Print(field, indent + 2);
        for (const FunctionDef* method : classDef->methods) out += Print(method, indent + 2);
    }
    return out;
}

std::string FunctionNode::PrintSource(unsigned indent) const {
    std::string out;
    if (!captures.empty()) out += "[" + Join(captures, ", ", indent) + "] ";
    if (!parameters.empty()) out += "(" + Join(parameters, ", ", indent) + ") ";
    const INode* shown = body ? body : LoweredBody();
    out += "{ ";
    if (shown) out += Print(shown, indent);
    return out + "}";
}

// ---- statements ----

std::string BlockNode::PrintSource(unsigned indent) const {
    std::string out;
    for (const INode* statement : statements) {
        if (!statement) continue;
        out += Indent(indent) + Print(statement, indent);
        if (!EndsWithLineBreak(statement)) out += ";\n";
    }
    return out;
}

std::string ReturnNode::PrintSource(unsigned indent) const { return "return " + Print(value, indent); }
std::string BreakNode::PrintSource(unsigned) const { return "break"; }
std::string ContinueNode::PrintSource(unsigned) const { return "continue"; }

namespace {

// A "var" declaration read from a unit has an empty type where a parsed one
// has none; both print as "var".
std::string DeclaredType(const bpType* type) {
    return type && type->kind != kTypeVoid ? type->ToString(false) : std::string("var");
}

}  // namespace

std::string VarDefNode::PrintSource(unsigned indent) const {
    std::string out = DeclaredType(type) + " " + NameOfId(name);
    if (initializer) out += " = " + Print(initializer, indent);
    return out;
}

std::string BranchNode::PrintSource(unsigned indent) const {
    const std::string pad = Indent(indent);
    std::string out =
        "if (" + Print(condition, indent) + ")\n" + pad + "{\n" + BodyText(thenBlock, indent + 2) + pad + "}\n";
    if (elseBlock) out += pad + "else\n" + pad + "{\n" + BodyText(elseBlock, indent + 2) + pad + "}\n";
    return out;
}

std::string WhileNode::PrintSource(unsigned indent) const {
    const std::string pad = Indent(indent);
    return "while (" + Print(condition) + ")\n" + pad + "{\n" + BodyText(body, indent + 2) + pad + "}\n";
}

std::string ForNode::PrintSource(unsigned indent) const {
    const std::string pad = Indent(indent);
    std::string out = "for (";
    for (const INode* statement : init) out += Print(statement);
    out += "; " + Print(condition) + "; " + Print(step) + ")\n" + pad + "{\n" + BodyText(body, indent + 2) + "\n" +
           pad + "}\n";
    return out;
}

std::string ForeachNode::PrintSource(unsigned indent) const {
    const std::string pad = Indent(indent);
    return std::string("for ") + NameOfId(variable) + " in " + Print(collection) + "\n" + pad + "{\n" +
           BodyText(body, indent + 2) + "\n" + pad + "}\n";
}

std::string SwitchNode::PrintSource(unsigned indent) const {
    const std::string pad = Indent(indent);
    std::string out = "switch (" + Print(value, indent) + ")\n" + pad + "{\n";
    for (size_t i = 0; i < caseBodies.size(); ++i) {
        out += pad + "case ";
        if (i < caseValues.size()) out += Join(caseValues[i], ", ");
        out += ":\n" + BodyText(caseBodies[i], indent + 2);
    }
    return out + pad + "}\n";
}

// ---- definitions ----

std::string ClassDef::PrintSource(unsigned indent) const {
    std::string out = std::string("class ") + NameOfId(name);
    if (!bases.empty()) {
        out += " : ";
        for (const bpType& base : bases) out += base.ToString(true);
    }
    out += "\n{\n";
    const unsigned inner = indent + 2;
    if (constructors)
        for (const FunctionDef* c : constructors->members) out += Print(c, inner);
    out += Print(destructor, inner);
    out += Print(staticInitializer, inner);
    out += Print(staticFinalizer, inner);
    for (const VariableDef* field : fields) out += Print(field, inner);
    for (const FunctionDef* method : methods) out += Print(method, inner);
    for (const FieldDef* property : properties) out += Print(property, inner);
    for (const IFunctionDef* method : interfaceMethods) out += Print(method, inner);
    for (const IFieldDef* property : interfaceProperties) out += Print(property, inner);
    return out + "\n}\n";
}

std::string FunctionDef::PrintSource(unsigned indent) const {
    const std::string pad = Indent(indent);
    std::string out = pad;
    if (virtualKind == 1) out += "virtual ";
    if (virtualKind == 2) out += "override ";
    if (virtualKind == 3) out += "abstract ";
    if (isStatic) out += "static ";
    out += (signature.args.empty() ? std::string("void") : signature.args.back().ToString(false)) + " " +
           NameOfId(name) + "(" + Join(parameters, ", ");
    if (body)
        out += ")\n" + pad + "{\n" + BodyText(body, indent + 2) + pad + "}\n";
    else if (nativeCode)
        out += WideToUTF8(Format(L") = 0x%x;\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(nativeCode))));
    else
        out += ") {}\n";
    return out;
}

std::string IFunctionDef::PrintSource(unsigned indent) const {
    return Indent(indent) + (signature.args.empty() ? std::string("void") : signature.args.back().ToString(false)) +
           " " + NameOfId(name) + "(" + Join(parameters, ", ") + ");\n";
}

std::string FieldDef::PrintSource(unsigned indent) const {
    std::string out = Indent(indent);
    if (isVirtual) out += "virtual ";
    if (isOverride) out += "override ";
    if (isStatic) out += "static ";
    out += type.ToString(false) + " " + NameOfId(name) + " { ";
    if (getter)
        out += "get { " + Print(getter, indent) + " } ";
    else if (nativeGetter)
        out += "get native; ";
    if (setter)
        out += "set { " + Print(setter, indent) + " } ";
    else if (nativeSetter)
        out += "set native; ";
    if (defaultValue) return out + " } = " + Print(defaultValue, indent) + ";\n";
    return out + " };\n";
}

std::string IFieldDef::PrintSource(unsigned indent) const {
    return Indent(indent) + type.ToString(false) + " " + NameOfId(name) + " { " +
           (isReadOnly ? "get; }\n" : "get; set; }\n");
}

std::string VariableDef::PrintSource(unsigned indent) const {
    std::string out = DeclaredType(type) + " " + NameOfId(name);
    if (initializer) out += " = " + Print(initializer, indent);
    return out + ";\n";
}
