#pragma once
// Class finalisation: generating a class and everything its code reaches,
// then filling its virtual tables in the platform compiler's object layout
// (slot -1 holds the run-time type record) and entering every compiled
// function into the function-address table that stack traces read.
class ClassDef;

namespace orvekrt {

// Generates the class and what it reaches; false when the module failed.
bool GenerateClass(ClassDef* cls);
// Fills the class's tables and records its code ranges, once per class.
void FinalizeClass(ClassDef* cls);
// Makes GenerateClass the compile driver's class generator.
void InstallClassGenerator();

}  // namespace orvekrt
