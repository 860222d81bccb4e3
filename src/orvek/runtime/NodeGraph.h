#pragma once
// The node graph of a visual-script block: what a Block object of the game
// data becomes for an editor (typed pins from its block type and signature
// texts, wires to other blocks, default values of its inputs, its frame in
// the editor), read from and written back to the block's configuration text.
// Nothing in the player runs node graphs: a game runs the code stored,
// already compiled, with each block container.
//
// The configuration is JSON written with single quotes in place of double
// ones (see docs/formats.md). A text that does not parse leaves the node as
// it was; members of the wrong JSON type count as missing.
#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/model/LinkKey.h"
#include "data/model/QulObjRef.h"
#include "orvek/semantic/Types.h"

namespace orvekrt {

struct BlockPin {
    std::string name;
    bpType type;
};

struct BlockConnection {
    int32_t pin = 0;  // this node's pin, counted within its inputs or outputs
    TQulObjRef target;
    int32_t targetPin = 0;
    int32_t reserved = 0;
};

// Pin kinds no value has: execution flow, and the two link pins.
constexpr uint8_t kPinFlow = 2;
constexpr uint8_t kPinLink = 1;
constexpr uint8_t kPinLinkOut = 23;

struct BlockDefaultValue {
    uint8_t kind = 0;  // a type kind: 4 bool, 5 int, 6 char, 7 float, 8 double, 11 string, 12 null
    union {
        bool b;
        int32_t i;
        float f;
        double d;
    } value{};
    TQulObjRef object;
    std::string text;
    int32_t pin = 0;
    std::string display;
    // The value as an editor shows it, for the pin it belongs to.
    void UpdateDisplayText(const BlockPin& pin);
};

class BlockGraphNode {
public:
    int32_t count = 0;
    std::vector<BlockPin> inputs, outputs;
    std::vector<BlockConnection> inputConnections, outputConnections;
    std::vector<std::unique_ptr<BlockDefaultValue>> defaults;
    std::string classText, funcText;
    std::vector<std::string> names;
    std::string comment;
    int32_t w = 0, h = 0, color = 0;
    int32_t blockType = 0;
    bpType classType, elementType;

    // Reads the block's type, links and configuration.
    void LoadFromBlock(const TQulObjRef& block);
    // False when the text does not parse (the node is then unchanged).
    bool ReadFromText(const std::string& text, const std::vector<TQulObjRef>& links);
    void ReadJson(const rapidjson::Value& object, const std::vector<TQulObjRef>& links);
    void BuildPins();
    // Appends to links every block a connection names that is not in it yet.
    void WriteJson(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator,
                   std::vector<TLinkKey>& links) const;
    void SaveToText(std::string& out, std::vector<TLinkKey>& links) const;

    // Input i is pin i, output j is pin 1000 + j; null outside.
    const BlockPin* Pin(int32_t number) const;
    BlockDefaultValue* FindDefault(int32_t input);
    // Creates one for the pin's type when it has none (null when that type
    // takes no default).
    BlockDefaultValue* GetOrCreateDefault(int32_t input);
    const std::string* GetOrCreateDefaultText(int32_t input);
    bool HasEditableDefault(int32_t input) const;
    bool InputHasConnection(int32_t pin) const;
    bool OutputHasConnection(int32_t pin) const;
    void RefreshDefaultText(int32_t input);
};

// The position of the object's key in links, appended when missing; -1 for
// an empty reference.
int32_t IndexOfEngineObject(const TQulObjRef& object, std::vector<TLinkKey>& links);

// Type texts of the node graph, resolved later by the caller: "enum" is a
// nameless enum and the empty text the any type; "ref T" sets the ref flag.
bpType ParseTypeText(const std::string& text);
// A callable's signature ("Name<T>(int,string)"): a function type whose
// arguments are the listed types, the last the result; empty: the any type.
bpType ParseSignatureText(const std::string& text);
std::vector<bpType> ParseTypeListText(const std::string& text);

// The quote conventions of the stored text, both ways.
std::string StoredTextToJson(const std::string& stored);
std::string JsonToStoredText(const std::string& json);

}  // namespace orvekrt
