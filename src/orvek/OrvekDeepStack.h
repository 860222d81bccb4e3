#pragma once
// The walks over a parse tree and over the node tree recurse once for every
// level of nesting, and an operator chain nests as deep as it is long. How
// much stack that takes depends on the build (a sanitizer build's frames are
// several times larger) and how much there is depends on the calling thread
// (8 MB on the main thread, less on many workers). The builder and the
// checker therefore run on a thread of their own whose stack is sized for
// their depth limits, whatever thread asks for them.
#include <cstddef>
#include <functional>

// A chain at the builder's limit (kMaxParseTreeDepth), built, checked and
// deleted, touches about 24 MB of stack in an AddressSanitizer build, and a
// dump of a tree at kMaxAstDepth about 31 MB: this leaves a wide margin for
// unoptimised builds. Only address space is reserved; pages are touched as
// deep as a walk goes.
constexpr size_t kOrvekDeepStackBytes = size_t{256} << 20;

// Runs work on a thread with a stack of kOrvekDeepStackBytes and waits for it
// to end; an exception it throws is thrown again here. On such a thread
// already, or when no thread can be made, work runs in place.
void RunOnOrvekDeepStack(const std::function<void()>& work);

// True on a thread that RunOnOrvekDeepStack made.
bool OnOrvekDeepStack();
