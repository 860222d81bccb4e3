#pragma once
#include <vector>

namespace antlr4 {
class Token;
}
class ClassDef;
class EnumDef;
class ExtensionDef;
class INode;

// What building one text gives: the unit's interfaces, classes and structs (in
// that order), enums and extensions, or the block of a statement text.
struct CompileResult {
    std::vector<ClassDef*> classes;
    std::vector<EnumDef*> enums;
    std::vector<ExtensionDef*> extensions;
    INode* block = nullptr;
    // The unit's token list; filled by the compile driver that keeps the tokens.
    const std::vector<antlr4::Token*>* tokens = nullptr;

    bool Empty() const { return classes.empty() && enums.empty() && extensions.empty() && !block; }
    // Deletes every definition and the block (the result does not own them by itself).
    void DeleteAll();
    // Takes the extensions' methods out of the classes they extend, before a
    // unit that was declared goes while those classes stay.
    void WithdrawExtensions();
    // Frees the storage of the three lists (extensions, enums, classes) and
    // leaves them empty; neither the definitions nor the tokens are freed.
    void ReleaseLists();
};
