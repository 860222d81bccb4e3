// The node graph of visual-script blocks: the stored text's quote convention
// both ways, reading and writing connections and default values, bad texts,
// display texts, and the pins of the block types from their class and
// signature texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvek/runtime/BlockObjects.h"
#include "orvek/runtime/NodeGraph.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"

namespace {

using orvekrt::BlockGraphNode;
using orvekrt::BlockPin;
using NodeGraph = orvektest::GeneratedRuntime;

std::string Kinds(const std::vector<BlockPin>& pins) {
    std::string text;
    for (const BlockPin& pin : pins) {
        if (!text.empty()) text += " ";
        text += std::to_string(int(pin.type.kind));
        if (!pin.name.empty()) text += ":" + pin.name;
    }
    return text;
}

BlockGraphNode Read(const std::string& stored, int32_t type = 14, const std::vector<TQulObjRef>& links = {}) {
    BlockGraphNode node;
    node.blockType = type;
    EXPECT_TRUE(node.ReadFromText(stored, links)) << stored;
    return node;
}

TEST_F(NodeGraph, StoredTextsRoundTripWithTheirQuoteConvention) {
    BlockGraphNode node;
    node.blockType = 32;
    node.comment = "notes";
    node.color = 0x00ff00;
    node.w = 200;
    node.h = 120;
    auto add = [&](int32_t pin, const std::string& text) {
        auto value = std::make_unique<orvekrt::BlockDefaultValue>();
        value->kind = kTypeString;
        value->pin = pin;
        value->text = text;
        node.defaults.push_back(std::move(value));
    };
    add(0, "it's");
    add(1, "say \"hi\"");
    add(2, "C:\\dir\\");
    std::vector<TLinkKey> links;
    std::string stored;
    node.SaveToText(stored, links);
    // No double quote is stored; the apostrophe of a text has a backslash.
    EXPECT_EQ(stored.find('"'), std::string::npos) << stored;
    EXPECT_NE(stored.find("it\\'s"), std::string::npos) << stored;
    EXPECT_EQ(stored.rfind("[{'ic':[],'oc':[],'df':[{'i':0,'t':11,'v':'it\\'s'}", 0), 0u) << stored;
    BlockGraphNode back = Read(stored, 32);
    ASSERT_EQ(back.defaults.size(), 3u);
    EXPECT_EQ(back.defaults[0]->text, "it's");
    EXPECT_EQ(back.defaults[1]->text, "say 'hi'");  // a double quote comes back as an apostrophe
    EXPECT_EQ(back.defaults[2]->text, "C:\\dir\\");
    EXPECT_EQ(back.comment, "notes");
    EXPECT_EQ(back.color, 0x00ff00);
    EXPECT_EQ(back.w, 200);
    EXPECT_EQ(back.h, 120);

    // "count" and "names" only for the block types that carry them.
    for (const auto& [type, count, names] : {std::tuple{0, true, false}, std::tuple{1, true, true},
                                             std::tuple{14, false, false}, std::tuple{35, false, true}}) {
        BlockGraphNode plain;
        plain.blockType = type;
        plain.count = 3;
        plain.SaveToText(stored, links);
        EXPECT_EQ(stored.find("'count':3") != std::string::npos, count) << type << " " << stored;
        EXPECT_EQ(stored.find("'names':[]") != std::string::npos, names) << type << " " << stored;
        EXPECT_NE(stored.find("'ic':[],'oc':[],'df':[]"), std::string::npos) << stored;
    }
}

TEST_F(NodeGraph, ConnectionsAndDefaultsAsStored) {
    orvektest::TBlockObjects blocks;
    const std::vector<TQulObjRef> links = {blocks.Block(1, ""), blocks.Block(2, "")};
    BlockGraphNode node =
        Read("[{'func':'f','ic':[{'i':0,'t':1,'ti':1000},{'i':1,'t':2,'ti':0},{'i':2,'t':-1}],"
             "'oc':[{'i':0,'t':0,'ti':3}],"
             "'df':[{'i':0,'t':10,'v':3},{'i':1,'t':9,'v':5},{'i':2,'t':12},{'i':3,'t':4,'v':1},{'i':4,'t':4,'v':2},"
             "{'i':5,'t':7,'v':0.25},{'i':6,'t':6,'v':65},{'i':7,'t':8,'v':1.5},{'i':8,'t':99}]}]",
             14, links);
    // Targets outside the links are dropped.
    ASSERT_EQ(node.inputConnections.size(), 1u);
    EXPECT_TRUE(node.inputConnections[0].target.Equals(links[1]));
    EXPECT_EQ(node.inputConnections[0].targetPin, 1000);
    ASSERT_EQ(node.outputConnections.size(), 1u);
    EXPECT_EQ(node.outputConnections[0].targetPin, 3);
    EXPECT_TRUE(node.InputHasConnection(0));
    EXPECT_FALSE(node.InputHasConnection(1));
    EXPECT_TRUE(node.OutputHasConnection(0));
    ASSERT_EQ(node.defaults.size(), 7u);  // the long and the unknown kind are dropped
    const auto* enumValue = node.FindDefault(0);
    ASSERT_NE(enumValue, nullptr);
    EXPECT_EQ(enumValue->kind, kTypeInt);
    EXPECT_EQ(enumValue->value.i, 3);
    EXPECT_EQ(node.FindDefault(1), nullptr);
    EXPECT_EQ(node.FindDefault(2)->kind, kTypeClass);
    EXPECT_TRUE(node.FindDefault(3)->value.b);
    EXPECT_FALSE(node.FindDefault(4)->value.b);
    EXPECT_EQ(node.FindDefault(5)->value.f, 0.25f);
    EXPECT_EQ(node.FindDefault(6)->kind, kTypeChar);
    EXPECT_EQ(node.FindDefault(7)->value.d, 1.5);

    // Written again, a connection to a block names its place in the links,
    // one with no block -1.
    node.inputConnections.push_back({4, TQulObjRef(), 2, 0});
    std::vector<TLinkKey> keys;
    std::string stored;
    node.SaveToText(stored, keys);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys[0].Equals(links[1].GetObjectKey()));
    EXPECT_NE(stored.find("'ic':[{'i':0,'t':0,'ti':1000},{'i':4,'t':-1,'ti':2}],'oc':[{'i':0,'t':1,'ti':3}]"),
              std::string::npos)
        << stored;
    EXPECT_NE(stored.find("{'i':0,'t':5,'v':3},{'i':2,'t':12},{'i':3,'t':4,'v':1}"), std::string::npos) << stored;

    // An object without "ic" keeps the wires and values but rebuilds pins.
    ASSERT_TRUE(node.ReadFromText("[{'func':'g'}]", links));
    EXPECT_EQ(node.funcText, "g");
    EXPECT_EQ(node.inputConnections.size(), 2u);
    EXPECT_EQ(node.defaults.size(), 7u);
    // The last element of the array wins.
    ASSERT_TRUE(node.ReadFromText("[{'func':'a','ic':[]},{'func':'b'}]", links));
    EXPECT_EQ(node.funcText, "b");
    EXPECT_TRUE(node.inputConnections.empty());
}

TEST_F(NodeGraph, TextsThatDoNotParseLeaveTheNodeAlone) {
    BlockGraphNode node = Read("[{'func':'keep','count':2,'ic':[],'df':[{'i':0,'t':5,'v':7}]}]", 8);
    const std::string bad[] = {"",
                               "[",
                               "[{'func':}]",
                               "{'func':'x'}",
                               std::string("[{'func':'\xff\xfe'") + "}",
                               "'",
                               std::string(100000, '[')};
    for (const std::string& text : bad) {
        EXPECT_FALSE(node.ReadFromText(text, {})) << text.substr(0, 20);
        EXPECT_EQ(node.funcText, "keep");
        EXPECT_EQ(node.count, 2);
        EXPECT_EQ(node.defaults.size(), 1u);
        EXPECT_EQ(node.inputs.size(), 2u);
    }
    // Members of the wrong type count as missing.
    ASSERT_TRUE(node.ReadFromText("[{'func':3,'count':'x','names':[1,'n'],'ic':5,'df':{}}]", {}));
    EXPECT_EQ(node.funcText, "");
    EXPECT_EQ(node.count, 0);
    EXPECT_EQ(node.names, std::vector<std::string>{"n"});
    EXPECT_TRUE(node.defaults.empty());
}

TEST_F(NodeGraph, DefaultValuesAndTheirTexts) {
    BlockGraphNode node;
    node.inputs = {{"", bpType(kTypeBool, false)},   {"", bpType(kTypeInt, false)},
                   {"", bpType(kTypeChar, false)},   {"", bpType(kTypeFloat, false)},
                   {"", bpType(kTypeDouble, false)}, {"", bpType(kTypeString, false)},
                   {"", bpType(kTypeLong, false)},   {"", bpType(NameId(kNameObject), false)}};
    const char* texts[] = {"false", "0", "32", "0.000000", "0.000000", "", nullptr, "null"};
    for (int32_t i = 0; i < 8; ++i) {
        const std::string* text = node.GetOrCreateDefaultText(i);
        if (!texts[i]) {
            EXPECT_EQ(text, nullptr) << i;
            EXPECT_FALSE(node.HasEditableDefault(i));
            continue;
        }
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(*text, texts[i]) << i;
        EXPECT_TRUE(node.HasEditableDefault(i));
    }
    EXPECT_EQ(node.GetOrCreateDefaultText(99), nullptr);
    node.FindDefault(3)->value.f = 1.5f;
    node.RefreshDefaultText(3);
    EXPECT_EQ(node.FindDefault(3)->display, "1.500000");

    // An enum shows the name of its last matching entry; no match keeps the text.
    EnumDef mood;
    mood.AddEntry("Calm", 1);
    mood.AddEntry("Still", 1);
    mood.AddEntry("Angry", 2);
    BlockPin pin{"", bpType(kTypeEnum, false)};
    pin.type.enumDef = &mood;
    orvekrt::BlockDefaultValue value;
    value.kind = kTypeInt;
    value.value.i = 1;
    value.UpdateDisplayText(pin);
    EXPECT_EQ(value.display, "Still");
    value.value.i = 7;
    value.UpdateDisplayText(pin);
    EXPECT_EQ(value.display, "Still");
    pin.type.enumDef = nullptr;
    value.UpdateDisplayText(pin);
    EXPECT_EQ(value.display, "7");
}

TEST_F(NodeGraph, ABlockObjectReadsIntoANode) {
    orvektest::TBlockObjects blocks;
    TQulObjRef other = blocks.Block(5, "");
    TQulObjRef block =
        blocks.Block(8, "[{'count':2,'ic':[{'i':0,'t':0,'ti':0}],'df':[{'i':1,'t':11,'v':'two'}]}]", {other});
    BlockGraphNode node;
    node.LoadFromBlock(block);
    EXPECT_EQ(node.blockType, 8);
    EXPECT_EQ(Kinds(node.inputs), "11 11");
    ASSERT_EQ(node.inputConnections.size(), 1u);
    EXPECT_TRUE(node.inputConnections[0].target.Equals(other));
    ASSERT_NE(node.FindDefault(1), nullptr);
    EXPECT_EQ(node.FindDefault(1)->display, "two");
}

TEST_F(NodeGraph, PinsOfTheFixedBlockTypes) {
    struct Case {
        int32_t type, count;
        const char* inputs;
        const char* outputs;
    };
    const Case cases[] = {
        {0, 0, "", ""},
        {0, 2, "", "1 1"},
        {8, 0, "11", "11"},
        {8, 3, "11 11 11", "11"},
        {19, 0, "2 4:if", "2 2:true 2:false"},
        {23, 0, "2", ""},
        {24, 0, "2 4:cond", "2 2:do"},
        {28, 0, "5:from 5:to", "19"},
        {33, 2, "1 2", "2:OnEnter 2:OnExit 23 23"},
        {34, 0, "", ""},
        {26, 0, "2 4:while", "2 2:var 2:incr 2:do"},
        {9, 0, "12", "4"},
    };
    for (const Case& c : cases) {
        BlockGraphNode node;
        node.blockType = c.type;
        node.count = c.count;
        node.BuildPins();
        EXPECT_EQ(Kinds(node.inputs), c.inputs) << c.type;
        EXPECT_EQ(Kinds(node.outputs), c.outputs) << c.type;
    }
}

TEST_F(NodeGraph, PinsFromClassAndSignatureTexts) {
    ASSERT_TRUE(Compile(R"(
class Calc {
    int total;
    static int Add(int a, int b) { return a + b; }
    void Reset() { total = 0; }
    Calc(int start) { total = start; }
}
)"));
    // The game's script classes are found by their name, as game loading
    // enters them; the unit keeps owning them.
    struct TEntered {
        std::vector<ClassDef*> classes;
        ~TEntered() {
            for (ClassDef* cls : classes) GameClassTable().GetOrInsert(cls->name) = nullptr;
        }
    } entered{result.classes};
    for (ClassDef* cls : result.classes) GameClassTable().GetOrInsert(cls->name) = cls;
    const bpType refInt = orvekrt::ParseTypeText("ref int");
    EXPECT_EQ(refInt.kind, kTypeInt);
    EXPECT_TRUE(refInt.isRef);
    EXPECT_EQ(orvekrt::ParseTypeText("enum").kind, kTypeEnum);
    EXPECT_EQ(orvekrt::ParseTypeText("enum").nameId, 0);
    EXPECT_EQ(orvekrt::ParseTypeText("").kind, kTypeAny);
    EXPECT_EQ(orvekrt::ParseTypeText("int[").kind, kTypeAny);  // a text that does not parse
    const bpType signature = orvekrt::ParseSignatureText(".ctor(int,Calc)");
    EXPECT_EQ(signature.kind, kTypeFuncPtr);
    EXPECT_STREQ(NameOfId(signature.nameId), "ctor");
    ASSERT_EQ(signature.args.size(), 2u);
    EXPECT_EQ(orvekrt::ParseSignatureText("").kind, kTypeAny);
    EXPECT_EQ(orvekrt::ParseTypeListText("int, string").size(), 2u);
    EXPECT_TRUE(orvekrt::ParseTypeListText("").empty());

    auto pins = [](int32_t type, const std::string& cls, const std::string& func, int32_t count = 0) {
        BlockGraphNode node;
        node.blockType = type;
        node.classText = cls;
        node.funcText = func;
        node.count = count;
        node.BuildPins();
        return node;
    };
    // A static call: parameters named as declared, the result unless the
    // block is of type 15 (which has flow pins instead).
    BlockGraphNode add = pins(14, "Calc", "Add(int,int,int)");
    EXPECT_EQ(Kinds(add.inputs), "5:a 5:b");
    EXPECT_EQ(Kinds(add.outputs), "5");
    BlockGraphNode statement = pins(15, "Calc", "Add(int,int,int)");
    EXPECT_EQ(Kinds(statement.inputs), "2 5:a 5:b");
    EXPECT_EQ(Kinds(statement.outputs), "2");
    EXPECT_EQ(Kinds(pins(14, "Calc", "Missing(int)").inputs), "");
    EXPECT_EQ(Kinds(pins(14, "Nothing", "Add(int,int,int)").outputs), "");
    EXPECT_EQ(Kinds(pins(14, "Calc", "").outputs), "");
    // Reading a member: a field's type, an instance method as a closure.
    EXPECT_EQ(Kinds(pins(6, "Calc", "total").outputs), "5");
    EXPECT_EQ(Kinds(pins(6, "Calc", "Reset").outputs), "18");
    EXPECT_EQ(Kinds(pins(6, "Calc", "none").outputs), "0");
    EXPECT_EQ(Kinds(pins(6, "Nothing", "total").inputs), "");
    // Loops over collections know their element.
    BlockGraphNode overArray = pins(25, "int[]", "");
    EXPECT_EQ(overArray.elementType.kind, kTypeInt);
    EXPECT_EQ(overArray.funcText, "i");
    EXPECT_EQ(Kinds(overArray.outputs), "2 2:foreach");
    EXPECT_EQ(pins(25, "range", "n").elementType.kind, kTypeInt);
    EXPECT_EQ(pins(25, "range", "n").funcText, "n");
    // The switch, lists and maps repeat their pins.
    EXPECT_EQ(Kinds(pins(27, "int", "", 3).inputs), "2 5:on 5 5 5");
    EXPECT_EQ(Kinds(pins(27, "int", "", 3).outputs), "2 2:default 2 2 2");
    EXPECT_EQ(Kinds(pins(12, "int[]", "", 2).inputs), "5 5");
    EXPECT_EQ(Kinds(pins(12, "", "", 0).inputs), "3");
    EXPECT_EQ(Kinds(pins(29, "", "", 1).inputs), "3 3");
    // Pointer class texts are written back in their own form.
    BlockGraphNode pointer = pins(5, "FuncPtr_int_string_", "");
    EXPECT_EQ(pointer.classText, "FuncPtr<int,string>");
    EXPECT_EQ(pointer.classType.kind, kTypeFuncPtr);
    EXPECT_EQ(pins(5, "MemFuncPtr_Calc_int_", "").classText, "MemFuncPtr<Calc,int>");
    // A function value block: the function, then its parameters and result.
    EXPECT_EQ(Kinds(pins(16, "", "FuncPtr<int,string,bool>").inputs), "16:func 5 11");
    EXPECT_EQ(Kinds(pins(16, "", "FuncPtr<int,string,bool>").outputs), "4");
    EXPECT_EQ(Kinds(pins(17, "", "FuncPtr<int,bool>").outputs), "2");
    EXPECT_EQ(Kinds(pins(16, "", "").inputs), "3:func");
}

}  // namespace
