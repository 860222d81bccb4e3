#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "DataTestSupport.h"
#include "data/model/FieldValues.h"

using namespace testdata;

namespace {

// One value slot of a type code in properly aligned storage.
class TSlot {
public:
    explicit TSlot(int32_t code) : fCode(code) { InitValue(code, fMemory); }
    ~TSlot() { DestroyValue(fCode, fMemory, nullptr); }
    void* Get() { return fMemory; }
    template <typename T> T& As() { return *reinterpret_cast<T*>(fMemory); }

private:
    int32_t fCode;
    alignas(16) unsigned char fMemory[128];
};

TSprite SampleSprite() {
    TSprite s(L"pics\\a.png");
    s.SetPosition(TPoint(3, 4));
    s.SetPause(7);
    return s;
}

struct TCodeCase {
    int32_t code;
    std::function<void(void*)> fill;  // gives the slot a non-default value
    std::wstring freshText;           // text right after InitValue
    std::wstring resetText;           // text after ResetValue
    std::wstring filledText;
};

std::vector<TCodeCase> CodeCases() {
    return {
        {kFieldBool, [](void* s) { GetBoolValue(s) = true; }, L"false", L"false", L"true"},
        {kFieldInt, [](void* s) { GetIntValue(s) = 42; }, L"-1", L"-1", L"42"},
        {kFieldString, [](void* s) { GetStringValue(s).AssignWide(L"h\u00e9"); }, L"", L"", L"h\u00e9"},
        {kFieldPath, [](void* s) { GetPathValue(s).AssignCString("a/b.png"); }, L"", L"", L"a/b.png"},
        {kFieldFloat, [](void* s) { GetFloatValue(s) = 2.25f; }, L"-1.0", L"-1.0", L"2.25"},
        {kFieldRectList,
         [](void* s) {
             GetRectListValue(s) = {TRect(10, 20, 5, 5), TRect(0, 0, 1, 1)};
         },
         L"", L"", L"(10,20)-(14,24), (0,0)-(0,0)"},
        {kFieldSpriteList, [](void* s) { GetSpriteListValue(s) = {SampleSprite()}; }, L"", L"",
         L"{path='pics/a.png',position={x=3,y=4},pause=7}"},
        {kFieldPointList,
         [](void* s) {
             GetPointListValue(s) = {TPoint(1, 2), TPoint(-3, 4)};
         },
         L"", L"", L"(1,2), (-3,4)"},
        {kFieldStringList,
         [](void* s) {
             GetStringListValue(s) = {TCountedString("a"), TCountedString("b")};
         },
         L"", L"", L"a, b"},
        {kFieldIntList,
         [](void* s) {
             GetIntListValue(s) = {1, -2};
         },
         L"", L"", L"1, -2"},
        {kFieldPathList, [](void* s) { GetPathListValue(s) = {TCountedString("x/y")}; }, L"", L"", L"x/y"},
        {kFieldFloatList,
         [](void* s) {
             GetFloatListValue(s) = {1.5f, 0.125f};
         },
         L"", L"", L"1.50, 0.12"},
        {kFieldPoint, [](void* s) { GetPointValue(s) = TPoint(5, -6); }, L"0,0", L"-1,-1", L"5,-6"},
        {kFieldRect, [](void* s) { GetRectValue(s) = TRect(10, 20, 5, 5); }, L"0,0--1,-1", L"-1,-1--3,-3",
         L"10,20-14,24"},
        {kFieldSprite, [](void* s) { GetSpriteValue(s) = SampleSprite(); }, L"{path='',position={x=0,y=0},pause=-1}",
         L"{path='',position={x=0,y=0},pause=-1}", L"{path='pics/a.png',position={x=3,y=4},pause=7}"},
        {kFieldBoolList,
         [](void* s) {
             TBoolList& b = GetBoolListValue(s);
             b.Append(true);
             b.Append(false);
             b.Set(33, true);
         },
         L"", L"", L""},  // text checked separately: 34 entries
    };
}

}  // namespace

TEST(FieldValues, EveryCodeInitsCopiesComparesResetsAndShowsText) {
    for (const TCodeCase& c : CodeCases()) {
        SCOPED_TRACE(c.code);
        TSlot a(c.code), b(c.code);
        EXPECT_EQ(ValueToText(c.code, a.Get(), nullptr), c.freshText);
        EXPECT_EQ(CompareValues(c.code, a.Get(), b.Get()), 0);

        c.fill(a.Get());
        if (!c.filledText.empty()) {
            EXPECT_EQ(ValueToText(c.code, a.Get(), nullptr), c.filledText);
        }
        EXPECT_EQ(CompareValues(c.code, a.Get(), b.Get()), -1);
        EXPECT_EQ(CompareValueWith(c.code, b.Get(), a.Get()), -1);

        CopyValue(c.code, b.Get(), a.Get());
        EXPECT_EQ(CompareValues(c.code, a.Get(), b.Get()), 0);
        CopyValue(c.code, a.Get(), a.Get());  // onto itself
        EXPECT_EQ(CompareValues(c.code, a.Get(), b.Get()), 0);

        ResetValue(c.code, a.Get());
        EXPECT_EQ(ValueToText(c.code, a.Get(), nullptr), c.resetText);
        EXPECT_GT(GetValueSize(c.code), 0);
    }
}

TEST(FieldValues, CodesWithoutASlot) {
    for (int32_t code : {5, 19, 21, -1, 100}) {
        EXPECT_EQ(GetValueSize(code), 0);
        EXPECT_EQ(CompareValues(code, nullptr, nullptr), -1);
        EXPECT_EQ(ValueToText(code, nullptr, nullptr), L"");
        EXPECT_EQ(GetValuePayloadSize(code, nullptr, true, nullptr), 0);
        EXPECT_TRUE(WriteValueElement(nullptr, code, 1, nullptr));  // writes nothing
    }
    EXPECT_EQ(GetValueSize(kFieldBool), 1);
    EXPECT_EQ(GetValueSize(kFieldInt), 4);
}

TEST(FieldValues, BoolListBitsAndText) {
    TSlot s(kFieldBoolList);
    TBoolList& bits = s.As<TBoolList>();
    bits.Append(true);
    bits.Set(33, true);
    EXPECT_EQ(bits.count, 34);
    ASSERT_EQ(bits.words.size(), 2u);
    EXPECT_EQ(bits.words[0], 1u);
    EXPECT_EQ(bits.words[1], 2u);  // bit 33 is bit 1 of word 1
    std::wstring text = ValueToText(kFieldBoolList, s.Get(), nullptr);
    EXPECT_EQ(text.substr(0, 13), L"true, false, ");
    EXPECT_EQ(text.substr(text.size() - 4), L"true");
    EXPECT_EQ(GetValuePayloadSize(kFieldBoolList, s.Get(), false, nullptr), 34);
}

TEST(FieldValues, FloatsEqualOnlyWhenNeitherIsNaN) {
    TSlot a(kFieldFloat), b(kFieldFloat);
    a.As<float>() = b.As<float>() = std::nanf("");
    EXPECT_EQ(CompareValues(kFieldFloat, a.Get(), b.Get()), -1);
    EXPECT_EQ(CompareValues(kFieldFloat, a.Get(), a.Get()), -1);
    TSlot l(kFieldFloatList);
    l.As<TFloatList>() = {1.0f, std::nanf("")};
    EXPECT_EQ(CompareValues(kFieldFloatList, l.Get(), l.Get()), -1);
}

TEST(FieldValues, StringListsCompareElementByElement) {
    TSlot a(kFieldStringList), b(kFieldStringList);
    a.As<TStringList>() = {TCountedString(), TCountedString("a")};
    b.As<TStringList>() = {TCountedString(), TCountedString("a")};
    EXPECT_EQ(CompareValues(kFieldStringList, a.Get(), b.Get()), 0);
    b.As<TStringList>()[1] = TCountedString("b");
    EXPECT_EQ(CompareValues(kFieldStringList, a.Get(), b.Get()), -1);
    EXPECT_EQ(GetValuePayloadSize(kFieldStringList, a.Get(), false, nullptr),
              0 + 2 + 2 * static_cast<int64_t>(sizeof(TCountedString)));
}

TEST(FieldValues, TextListsAlwaysDiffer) {
    TSlot a(kFieldTextList);
    TTextItem item;
    item.text = TCountedString("hello");
    item.languageId = 1;
    a.As<TTextList>().push_back(item);
    EXPECT_EQ(CompareValues(kFieldTextList, a.Get(), a.Get()), -1);
    EXPECT_EQ(ValueToText(kFieldTextList, a.Get(), nullptr), L"");
    TSlot b(kFieldTextList);
    CopyValue(kFieldTextList, b.Get(), a.Get());
    ASSERT_EQ(b.As<TTextList>().size(), 1u);
    EXPECT_STREQ(b.As<TTextList>()[0].text.CStr(), "hello");
}

TEST(FieldValues, LinkEquality) {
    TLink a = TLink::Make(TLinkKey(1, 2), 216, false);
    TLink empty1 = TLink::Make(TLinkKey(), 216, false);
    TLink empty2 = TLink::Make(TLinkKey(), 300, true);
    TLink any;
    any.InitEmptyAny(true);
    TLink anyWithKey = a;
    anyWithKey.flags = TLink::kLinkAny;
    EXPECT_TRUE(empty1.Equals(empty2));  // empty keys: field ids and flags do not count
    EXPECT_TRUE(any.Equals(anyWithKey));
    EXPECT_FALSE(any.Equals(empty1));
    EXPECT_FALSE(a.Equals(TLink::Make(TLinkKey(1, 2), 217, false)));
    EXPECT_FALSE(a.Equals(TLink::Make(TLinkKey(1, 2), 216, true)));
    EXPECT_TRUE(a.Equals(TLink::Make(TLinkKey(1, 2), 216, false)));
    TLink all;
    EXPECT_EQ(all.Init(1, 2, 3, true, true), 3);
}

TEST(FieldValues, LinkListsCompareAsSetsOfTheFirstList) {
    TLink a = TLink::Make(TLinkKey(1, 0), 217, false);
    TLink b = TLink::Make(TLinkKey(2, 0), 217, false);
    TSlot x(kFieldLinkList), y(kFieldLinkList);
    x.As<TLinkList>() = {a, b};
    y.As<TLinkList>() = {b, a};
    EXPECT_EQ(CompareValues(kFieldLinkList, x.Get(), y.Get()), 0);
    x.As<TLinkList>() = {a, a};
    y.As<TLinkList>() = {a, b};
    EXPECT_EQ(CompareValues(kFieldLinkList, x.Get(), y.Get()), 0);
    EXPECT_EQ(CompareValues(kFieldLinkList, y.Get(), x.Get()), -1);
    y.As<TLinkList>() = {a};
    EXPECT_EQ(CompareValues(kFieldLinkList, x.Get(), y.Get()), -1);
    // Links are never copied by value.
    CopyValue(kFieldLinkList, y.Get(), x.Get());
    EXPECT_EQ(y.As<TLinkList>().size(), 1u);
}

TEST(FieldValues, LinkTextsResolveTargetsThroughTheDataSet) {
    TTestDataSet ds;
    TQulObjRef part = ds.Create(kParts);
    part->SetName(TCountedString("Door"));
    TSlot link(kFieldLink), list(kFieldLinkList);
    EXPECT_EQ(ValueToText(kFieldLink, link.Get(), &ds), L"[empty]");
    link.As<TLink>().InitEmptyAny(true);
    EXPECT_EQ(ValueToText(kFieldLink, link.Get(), &ds), L"[any]");
    link.As<TLink>() = TLink::Make(part->GetObjectKey(), kLink, false);
    EXPECT_EQ(ValueToText(kFieldLink, link.Get(), &ds), L"Door");
    link.As<TLink>() = TLink::Make(TLinkKey(99, kParts), kLink, false);
    EXPECT_EQ(ValueToText(kFieldLink, link.Get(), &ds), L"");
    list.As<TLinkList>() = {TLink::Make(part->GetObjectKey(), kLinkList, false), TLink(),
                            TLink::Make(TLinkKey(99, kParts), kLinkList, false)};
    EXPECT_EQ(ValueToText(kFieldLinkList, list.Get(), &ds), L"Door\n[empty]\n");
}

TEST(FieldValues, ParsingAttributeTexts) {
    struct BoolCase {
        const char* text;
        bool expected;
    } bools[] = {{"T", true}, {"t", true}, {"TRUE", false}, {"true", false}, {"1", false}, {"F", false}, {"", false}};
    for (const BoolCase& c : bools) {
        TSlot s(kFieldBool);
        ParseAttributeValue(c.text, c.text + std::strlen(c.text), kFieldBool, s.Get());
        EXPECT_EQ(s.As<bool>(), c.expected) << c.text;
    }

    // Ranges inside a longer text: nothing behind the range is read.
    const char* xml = "123\"-45.5e1\"pics\\sub\\a.png\"";
    TSlot i(kFieldInt), f(kFieldFloat), p(kFieldPath), str(kFieldString);
    ParseAttributeValue(xml, xml + 3, kFieldInt, i.Get());
    EXPECT_EQ(i.As<int32_t>(), 123);
    ParseAttributeValue(xml + 4, xml + 11, kFieldFloat, f.Get());
    EXPECT_FLOAT_EQ(f.As<float>(), -455.0f);
    ParseAttributeValue(xml + 12, xml + 26, kFieldPath, p.Get());
    EXPECT_STREQ(p.As<TCountedString>().CStr(), "pics/sub/a.png");
    ParseAttributeValue(xml + 12, xml + 26, kFieldString, str.Get());
    EXPECT_STREQ(str.As<TCountedString>().CStr(), "pics\\sub\\a.png");
    const char* none = "abc";
    ParseAttributeValue(none, none + 3, kFieldFloat, f.Get());
    EXPECT_FLOAT_EQ(f.As<float>(), 0.0f);
    // Other codes are ignored.
    TSlot pt(kFieldPoint);
    ParseAttributeValue(xml, xml + 3, kFieldPoint, pt.Get());
    EXPECT_EQ(pt.As<TPoint>(), TPoint(0, 0));
}

TEST(FieldValues, MissingSlotsReadASharedFallback) {
    TLogCapture log;
    int32_t& fallback = GetIntValue(nullptr);
    EXPECT_EQ(fallback, 0);
    fallback = 77;  // a caller writing through the fallback
    EXPECT_EQ(GetIntValue(nullptr), 0);
    EXPECT_TRUE(log.Contains("value for int is NULL"));

    TSlot zero(kFieldInt);
    zero.As<int32_t>() = 0;
    EXPECT_EQ(CompareValues(kFieldInt, zero.Get(), nullptr), 0);  // compared with 0
    EXPECT_EQ(GetPointValue(nullptr), TPoint(0, 0));
    EXPECT_TRUE(GetSpriteValue(nullptr).Equals(TSprite()));
    GetRectListValue(nullptr).push_back(TRect(1, 1, 1, 1));
    EXPECT_TRUE(GetRectListValue(nullptr).empty());
    EXPECT_TRUE(log.Contains("value for list is NULL"));
    ResetValue(kFieldString, nullptr);  // nothing of ours is touched
    EXPECT_TRUE(log.Contains("value for string is NULL"));
}

TEST(FieldValues, WritingAttributesAndElements) {
    RegisterXMLNames();
    TRecordingWriter w;
    TSlot b(kFieldBool), i(kFieldInt), s(kFieldString), f(kFieldFloat), pt(kFieldPoint), ll(kFieldLinkList),
        l(kFieldLink), tl(kFieldTextList);
    b.As<bool>() = true;
    i.As<int32_t>() = 5;
    s.As<TCountedString>() = TCountedString("a<b");
    f.As<float>() = 0.5f;
    WriteValueAttribute(&w, kFieldBool, 300, b.Get());
    WriteValueAttribute(&w, kFieldInt, 301, i.Get());
    WriteValueAttribute(&w, kFieldString, 302, s.Get());
    WriteValueAttribute(&w, kFieldFloat, 303, f.Get());
    WriteValueAttribute(&w, kFieldPoint, 304, pt.Get());          // not an attribute: nothing
    WriteValueAttribute(&w, kFieldInt, 305, nullptr);             // the fallback 0
    EXPECT_TRUE(WriteValueElement(&w, kFieldInt, 306, i.Get()));  // simple: nothing
    EXPECT_TRUE(WriteValueElement(&w, kFieldPoint, 307, pt.Get()));
    EXPECT_TRUE(WriteValueElement(&w, kFieldLinkList, 308, ll.Get()));
    l.As<TLink>().Init(4, 1, 216, true, false);
    EXPECT_TRUE(WriteValueElement(&w, kFieldLink, 309, l.Get()));
    EXPECT_TRUE(WriteValueElement(&w, kFieldTextList, 310, tl.Get()));
    std::vector<std::string> expected = {
        "Bool 300=T",    "Int 301=5",         "Text 302=a<b", "Float 303=0.5", "Int 305=0",
        "Point 307 0,0", "BeginParent 308",   "End 308",  // an empty link list: the element without children
        "Begin 309",     "Bool parentLink=T", "Int id=4",     "Int tableId=1", "Bool LinkAny=F",
        "Close empty",   "TextList 310 0",
    };
    EXPECT_EQ(w.calls, expected);

    w.calls.clear();
    ll.As<TLinkList>() = {TLink::Make(TLinkKey(1, 0), 308, false), TLink::Make(TLinkKey(2, 0), 308, false)};
    WriteLinkList(&w, 308, ll.As<TLinkList>());
    ASSERT_EQ(w.calls.size(), 2u + 2 * 6);
    EXPECT_EQ(w.calls[1], "Begin Link");
    EXPECT_EQ(w.calls[3], "Int id=1");
    EXPECT_EQ(w.calls.back(), "End 308");
}
