#include "gui/skin/ColorTheme.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>

#include "base/BaseFile.h"
#include "gui/skin/Colour.h"
#include "gui/skin/CssSkin.h"

namespace {

using Node = rapidxml::xml_node<char>;

bool NameIs(const Node* node, const char* name) {
    return node && node->type() == rapidxml::node_element && std::strcmp(node->name(), name) == 0;
}

Node* FirstElement(Node* parent, const char* name = nullptr) {
    for (Node* child = parent ? parent->first_node() : nullptr; child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element && (!name || std::strcmp(child->name(), name) == 0)) return child;
    return nullptr;
}

Node* NextElement(Node* node) {
    for (Node* next = node ? node->next_sibling() : nullptr; next; next = next->next_sibling())
        if (next->type() == rapidxml::node_element) return next;
    return nullptr;
}

// The element's text: its own value, else that of its first data child.
const char* TextOf(const Node* node) {
    if (!node) return "";
    if (node->value_size() > 0) return node->value();
    for (Node* child = node->first_node(); child; child = child->next_sibling())
        if ((child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata) && child->value_size() > 0)
            return child->value();
    return "";
}

// The XML reader recurses once per nested element: a theme nested deeper
// than any real one is refused before it is parsed.
constexpr int kMaxThemeDepth = 64;

bool NestsTooDeep(const std::string& text) {
    int depth = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '<') {
            const char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && ++depth > kMaxThemeDepth)
                return true;
        } else if (text[i] == '/' && text[i + 1] == '>') {
            --depth;
        }
    }
    return false;
}

bool HasText(const Node* node) { return node && TextOf(node)[0] != 0; }

// A scope names a category when it is that category or lists it before a comma.
bool ScopeNames(const std::string& scope, const char* name) {
    return scope == name || scope.find(std::string(name) + ",") != std::string::npos;
}

bool ScopeContains(const std::string& scope, const char* part) { return scope.find(part) != std::string::npos; }

void ReadGlobalSettings(CssSkin& skin, Node* settings) {
    static const char* const kTokenNames[] = {"comment",    "string",        "keyword",  "numeric", "unknown",
                                              "field",      "knownglobal",   "operator", "upvalue", "error",
                                              "invisibles", "lineHighlight", "selection"};
    for (Node* key = FirstElement(settings, "key"); key; key = NextElement(key)) {
        if (!NameIs(key, "key")) continue;
        const std::string name = TextOf(key);
        Node* value = NextElement(key);
        if (!value) break;
        const int32_t colour = skin.ParseColor(TextOf(value), 0);
        if (name == "background") {
            skin.SetValue("background", colour);
            skin.SetValue("autocompletebg", colour);
        } else if (name == "caret") {
            skin.SetValue("caret", colour);
        } else if (name == "foreground") {
            skin.SetValue("foreground", colour);
            skin.SetValue("autocompletefg", colour);
            for (const char* token : kTokenNames) skin.SetValue(token, colour);
        }
    }
}

void ReadScopeRule(CssSkin& skin, Node* rule) {
    Node* firstKey = FirstElement(rule, "key");
    Node* secondKey = nullptr;
    for (Node* key = NextElement(firstKey); key; key = NextElement(key))
        if (NameIs(key, "key")) {
            secondKey = key;
            break;
        }
    if (!secondKey || !NextElement(secondKey)) return;
    const std::string scope = TextOf(NextElement(secondKey));
    int32_t colour = 0xCCCCCC;
    if (Node* settings = FirstElement(rule, "dict")) {
        for (Node* key = FirstElement(settings, "key"); key; key = NextElement(key)) {
            if (!NameIs(key, "key") || std::strcmp(TextOf(key), "foreground") != 0) continue;
            Node* value = NextElement(key);
            if (HasText(value)) colour = skin.ParseColor(TextOf(value), 0);
        }
    }
    struct Row {
        bool matches;
        const char* names[2];
    };
    const Row rows[] = {
        {ScopeNames(scope, "comment"), {"comment", nullptr}},
        {ScopeNames(scope, "string"), {"string", nullptr}},
        {ScopeNames(scope, "keyword"), {"keyword", nullptr}},
        {ScopeContains(scope, "constant.numeric"), {"numeric", nullptr}},
        {scope == "variable", {"unknown", "field"}},
        {ScopeContains(scope, "storage"), {"knownglobal", nullptr}},
        {ScopeContains(scope, "keyword.operator"), {"operator", nullptr}},
        {ScopeContains(scope, "variable.parameter"), {"upvalue", nullptr}},
        {ScopeContains(scope, "sublimelinter.mark.error"), {"error", nullptr}},
    };
    for (const Row& row : rows)
        if (row.matches)
            for (const char* name : row.names)
                if (name) skin.SetValue(name, colour);
}

}  // namespace

void ReadColorThemeText(std::string text) {
    CssSkin* skin = GetCurrentSkin();
    if (!skin || text.empty()) return;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (NestsTooDeep(text)) return;
    rapidxml::xml_document<char> document;
    try {
        // The parser works in place and wants a terminated buffer.
        document.parse<rapidxml::parse_validate_closing_tags>(text.data());
    } catch (const rapidxml::parse_error&) {
        return;
    }
    Node* root = FirstElement(&document);
    Node* top = FirstElement(root);
    Node* array = FirstElement(top, "array");
    if (!array) return;
    for (Node* dict = FirstElement(array); dict; dict = NextElement(dict)) {
        Node* firstKey = FirstElement(dict, "key");
        if (!firstKey) continue;
        const char* kind = TextOf(firstKey);
        if (std::strcmp(kind, "settings") == 0) {
            Node* value = NextElement(firstKey);
            if (NameIs(value, "dict")) ReadGlobalSettings(*skin, value);
        } else if (std::strcmp(kind, "name") == 0) {
            ReadScopeRule(*skin, dict);
        }
    }
    skin->SetValue("scope", int32_t(LerpColor(uint32_t(skin->FindValue("background")),
                                              uint32_t(skin->FindValue("foreground")), 0.15f)));
}

void ReadColorTheme(const std::string& path) { ReadColorThemeText(ReadFileToString(path.c_str())); }
