#include "orvek/semantic/FrontEndSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <antlr4-runtime.h>

#include "orvek/semantic/Nodes.h"

void OrvekStringCleanUp(OrvekString* value) {
    if (!value) return;
    std::free(value->text);
    std::memset(value, 0, sizeof(*value));
}

namespace {

TStringAllocator gStringAllocator = nullptr;

}  // namespace

void SetStringAllocator(TStringAllocator allocator) { gStringAllocator = allocator; }

void OrvekStringSet(OrvekString* target, const char* text, uint64_t length) {
    char* copy = nullptr;
    if (length) {
        copy = static_cast<char*>(gStringAllocator ? gStringAllocator(length + 1) : std::malloc(length + 1));
        if (!copy) std::abort();
        std::memcpy(copy, text, length);
        copy[length] = 0;
    }
    std::free(target->text);
    target->text = copy;
    target->length = length;
    target->capacity = length;
}

void StringAssign(OrvekString* target, const OrvekString* source) {
    if (target == source) return;
    OrvekStringSet(target, source->text, source->length);
}

OrvekString* StringClone(OrvekString* target, const OrvekString* source) {
    std::memset(target, 0, sizeof(*target));
    OrvekStringSet(target, source->text, source->length);
    return target;
}

TTokenStream::TTokenStream(const std::vector<antlr4::Token*>* tokenList, antlr4::TokenSource* tokenSource)
    : source(tokenSource),
      tokens(tokenList),
      index(0) {
    while (tokens && index < tokens->size() && (*tokens)[index]->getChannel() == 1) ++index;
}

void EmitQueue::AddUsedClass(ClassDef* cls) {
    if (!cls) return;
    if (std::find(usedClasses.begin(), usedClasses.end(), cls) == usedClasses.end()) usedClasses.push_back(cls);
}

void EmitQueue::AddUsedFunction(FunctionDef* function) {
    if (!function) return;
    if (function->owner && function->functionKind >= 0) {
        AddUsedClass(function->owner);
        return;
    }
    if (std::find(usedFunctions.begin(), usedFunctions.end(), function) == usedFunctions.end())
        usedFunctions.push_back(function);
}

void ShutdownOrvekRuntime() {
    // The generic array class is static storage of the runtime, never deleted here.
    GlobalClassTable().GetOrInsert(InternName(MakeNameView("Array"))) = nullptr;
    std::vector<ClassDef*> classes;
    auto collect = [&](auto&, ClassDef*& cls) {
        if (cls && cls != GenericArrayClass && std::find(classes.begin(), classes.end(), cls) == classes.end())
            classes.push_back(cls);
    };
    GlobalClassTable().ForEach(collect);
    PrimitiveClassTable().ForEach(collect);
    GameClassTable().ForEach(collect);
    for (ClassDef* cls : classes) delete cls;
    GlobalClassTable().Clear();
    PrimitiveClassTable().Clear();
    GameClassTable().Clear();
    SystemEnumTable().ForEach([](const int16_t&, EnumDef*& e) { delete e; });
    SystemEnumTable().Clear();
    BoxDescriptorCache().ForEach([](const bpType&, BoxDescriptor*& d) { delete d; });
    BoxDescriptorCache().Clear();
    BuiltinTypeKinds().Clear();
    NativeGlobalTable().ForEach([](const int16_t&, NativeGlobal*& g) { delete g; });
    NativeGlobalTable().Clear();
    SourcePositionMap().Clear();
    ShutdownNameRegistry();
}
