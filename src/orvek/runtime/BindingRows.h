/*
 * Supplies the helpers from which a table of native bindings is written. A routine's address goes
 * into a row through N or R, its parameters are declared beforehand by one of the QM_P macros, and
 * an all-zero row closes the table. The macros ignore the namespace, so they work in whatever
 * scope uses them.
 */
#pragma once
// What the files of binding rows share: routine addresses as row codes, and
// parameter lists with their names (QM_P1 to QM_P5 declare NAME and
// NAME##Names), and the rows that end each table.
#include <cstdint>

#include "orvek/runtime/BindingTables.h"

namespace orvekrt {

// F is deduced from the argument, so an overloaded routine must first be cast to one signature.
// The reinterpret_cast keeps a row that calls this from being a constant expression.
template <typename F> constexpr uint64_t N(F* routine) { return reinterpret_cast<uint64_t>(routine); }
template <typename F> void* R(F* routine) { return reinterpret_cast<void*>(routine); }

}  // namespace orvekrt

// The type list ends in an empty entry but the name list does not, so the names have no end mark
// of their own. QM_P2 makes three entries and two names.
#define QM_P1(N, A, TA)                                                                                                \
    const NativeParam N[] = {{A, TA}, {}};                                                                             \
    const char* const N##Names[] = {A};
#define QM_P2(N, A, TA, B, TB)                                                                                         \
    const NativeParam N[] = {{A, TA}, {B, TB}, {}};                                                                    \
    const char* const N##Names[] = {A, B};
#define QM_P3(N, A, TA, B, TB, C, TC)                                                                                  \
    const NativeParam N[] = {{A, TA}, {B, TB}, {C, TC}, {}};                                                           \
    const char* const N##Names[] = {A, B, C};
#define QM_P4(N, A, TA, B, TB, C, TC, D, TD)                                                                           \
    const NativeParam N[] = {{A, TA}, {B, TB}, {C, TC}, {D, TD}, {}};                                                  \
    const char* const N##Names[] = {A, B, C, D};
#define QM_P5(N, A, TA, B, TB, C, TC, D, TD, E, TE)                                                                    \
    const NativeParam N[] = {{A, TA}, {B, TB}, {C, TC}, {D, TD}, {E, TE}, {}};                                         \
    const char* const N##Names[] = {A, B, C, D, E};

// The null name marks the end, so a real row must have a name.
#define QM_END                                                                                                         \
    { nullptr, 0, 0, 0, nullptr, 0, nullptr, 0 }
#define QM_PROPERTY_END                                                                                                \
    { nullptr, 0, 0, nullptr, nullptr, 0 }
#define QM_FIELD_END                                                                                                   \
    { nullptr, 0, 0 }
