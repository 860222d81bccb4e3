#pragma once
// Coroutine lowering: a function whose body suspends becomes a state machine.
#include <cstdint>
#include <vector>

class BlockNode;
class ClassDef;
class FunctionDef;
class OrvekCompileContext;
class VarDefNode;
class bpParam;

// Kept on the lowered function and on its step method.
struct CoroutineLowering {
    // Some state ends with a jump to another, so the dispatch runs in a loop.
    bool dispatchLoop = false;
    std::vector<VarDefNode*> hoistedLocals;  // owned
    int32_t current = -1;
    std::vector<BlockNode*> states;  // moved into the dispatch when it is built
    std::vector<bpParam*> hoistedParameters;
    ClassDef* machine = nullptr;
    ClassDef* enumerable = nullptr;
    // The block statements go to: the current state's, or a branch's while it is lowered.
    BlockNode* block = nullptr;

    CoroutineLowering() = default;
    ~CoroutineLowering();
    CoroutineLowering(const CoroutineLowering&) = delete;
    CoroutineLowering& operator=(const CoroutineLowering&) = delete;
};

// Builds the state-machine classes of a checked function that suspends,
// moves its body into their states, and checks the function and the classes
// again.
void LowerCoroutine(FunctionDef* function, OrvekCompileContext& context);
