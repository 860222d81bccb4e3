#include "data/model/AttributeValue.h"

#include <cstdio>

#include "base/Format.h"
#include "base/WString.h"

TAttributeValue TAttributeValue::Path(const std::wstring& path) {
    TAttributeValue v;
    v.fKind = kPath;
    v.fPath = path;
    return v;
}

std::wstring EscapeXMLAttribute(const std::wstring& text) {
    std::wstring s = text;
    ReplaceAll(s, L"&", L"&amp;", true);
    ReplaceAll(s, L"<", L"&lt;", true);
    ReplaceAll(s, L">", L"&gt;", true);
    ReplaceAll(s, L"\"", L"&quot;", true);
    return s;
}

std::wstring TAttributeValue::ToText() const {
    switch (fKind) {
    case kInt: return Format(L"%ld", fInt);
    case kBool: return fBool ? L"T" : L"F";
    case kFloat: {
        // Six decimals as the C library prints them; the process keeps the
        // "C" numeric locale, so the decimal separator is always '.'.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%f", static_cast<double>(fFloat));
        return std::wstring(buf, buf + std::char_traits<char>::length(buf));
    }
    case kText: return EscapeXMLAttribute(fText);
    case kPath: return EscapeXMLAttribute(fPath);
    case kNone:
    default: return std::wstring();
    }
}
