#pragma once
#include <cstdint>
#include <string>

// The typed value of one attribute as a project writer hands it on to be
// written as text.
class TAttributeValue {
public:
    enum Kind : int32_t { kNone = 0, kInt = 1, kText = 2, kBool = 3, kFloat = 4, kPath = 5 };

    TAttributeValue() = default;
    explicit TAttributeValue(int32_t value) : fInt(value), fKind(kInt) {}
    explicit TAttributeValue(float value) : fFloat(value), fKind(kFloat) {}
    explicit TAttributeValue(bool value) : fBool(value), fKind(kBool) {}
    explicit TAttributeValue(const std::wstring& text) : fText(text), fKind(kText) {}
    static TAttributeValue Path(const std::wstring& path);

    Kind GetKind() const { return fKind; }
    // The attribute text: "%ld" for ints, "T"/"F" for bools, "%f" (six
    // decimals, C locale) for floats; texts and paths escaped for XML.
    std::wstring ToText() const;

private:
    int32_t fInt = 0;
    std::wstring fText;
    bool fBool = false;
    float fFloat = 0.0f;
    std::wstring fPath;
    Kind fKind = kNone;
};

// Escapes '&', '<', '>' and '"' for an XML attribute, in that order.
std::wstring EscapeXMLAttribute(const std::wstring& text);
