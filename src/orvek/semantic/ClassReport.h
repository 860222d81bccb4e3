#pragma once
// A text of what the declaration passes made of a class: base, interfaces
// with their offsets, size, slots, constructors, methods, the member table
// (sorted by name) and the run-time type record. For the developer tool and
// the tests.
#include <string>

class ClassDef;

std::string DescribeClass(const ClassDef* cls);
