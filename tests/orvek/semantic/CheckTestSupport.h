#pragma once
// A test fixture over the checking of one small source: the built-in
// registration, the declaration passes over the source, and written types
// resolved against its classes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orvek/OrvekParse.h"
#include "orvek/semantic/Builtins.h"
#include "orvek/semantic/FrontEndTestSupport.h"
#include "orvek/treebuilder/CheckUnits.h"
#include "orvek/treebuilder/OrvekTreeCreator.h"

namespace orvektest {

class CheckedSource : public testing::Test {
protected:
    void Declare(const std::string& source, bool checkBodies = false) {
        checked_ = std::make_unique<CheckedUnits>();
        ASSERT_TRUE(checked_->Build({UnitText{L"source", source, 1}}, checkBodies));
    }
    void SetUp() override {
        ResetFrontEnd();
        RegisterBuiltinTypes();
    }
    void TearDown() override {
        checked_.reset();
        ResetFrontEnd();
    }
    OrvekCompileContext& Context() { return checked_->Context(); }
    ClassDef* Class(const char* name) { return Context().unitClasses.Lookup(InternName(std::string_view(name))); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const Diagnostic& d : checked_->Context().diagnostics) out.push_back(d.message);
        return out;
    }

    // A written type resolved against the source's classes; "@Name" is the
    // class type of that name. A type that does not resolve keeps its names
    // and arguments, and its errors are dropped.
    bpType Type(const std::string& text) {
        bpType type;
        if (text[0] == '@') {
            type = bpType(InternName(std::string_view(text.substr(1))), false);
        } else {
            OrvekParseOptions options;
            options.entry = EOrvekEntryRule::TypeEof;
            options.consoleErrors = false;
            OrvekParse parse(options);
            EXPECT_TRUE(parse.Parse(L"type", text)) << text;
            OrvekTreeCreator builder;
            antlrcpp::Any built = parse.Tree()->accept(&builder);
            std::unique_ptr<bpType> owned(built.as<bpType*>());
            type = *owned;
        }
        const size_t before = Context().diagnostics.size();
        type.Resolve(Context(), nullptr);
        Context().diagnostics.resize(before);
        return type;
    }

    // A node whose result type is the given type.
    static LocalNode* Value(const bpType& type) {
        auto* node = new LocalNode();
        node->type = new bpType(type);
        return node;
    }

    std::unique_ptr<CheckedUnits> checked_;
};

}  // namespace orvektest
