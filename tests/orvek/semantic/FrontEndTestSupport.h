#pragma once
// Shared helpers of the Orvek front-end tests: building texts, dumping
// results, and a small built-in registration whose natives have no code.
#include <string>
#include <vector>

#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CompileResult.h"

namespace orvektest {

// Registers object, pobject, the primitive classes with their operator
// methods, Array (the generic array class), Enumerable, Enumerator, Coroutine
// and CoroutineVoid; idempotent.
void RegisterTestBuiltins();
// Drops every class, box descriptor and name; the next use registers again.
void ResetFrontEnd();

// Builds a compile unit (or a statement text); fails the test on syntax errors.
CompileResult Build(const std::string& source, bool block = false);
// The definitions in unit order: extensions, classes, enums, then the block.
std::vector<const INode*> Definitions(const CompileResult& result);
// The structural dump of every definition, anonymous class names made stable.
std::string Dump(const CompileResult& result);
std::string DumpNodes(const std::vector<const INode*>& nodes);
// Every definition's source-printer text.
std::string Print(const std::vector<const INode*>& nodes);
std::string StableNames(std::string text);

}  // namespace orvektest
