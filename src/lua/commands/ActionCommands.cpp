// startAction, stopAction, startAnimation and stopAnimation.
#include "game/actions/RunningActions.h"
#include "game/scene/Animation.h"
#include "game/scene/AnimationOfObject.h"
#include "lua/commands/CommandSet.h"

namespace {

// The one object argument of these commands.
class TObjectCommand : public TCommand {
public:
    // Reads the object and runs the command in one go. A command with further arguments overrides
    // this and has to call ReadObject itself before Execute, as CmdStartAnimation does.
    bool TakeArguments() override {
        ReadObject();
        return Execute();
    }

protected:
    // Scripts may pass an object or a path string. ObjectArgument declares the argument as
    // kScriptLink, and for that type TArgParser resolves a string to an object, so GetLink serves
    // both forms. Without an argument fObject keeps its default value.
    void ReadObject() {
        if (const TScriptValue* value = Argument(0)) fObject = value->GetLink();
    }
    TQulObjRef fObject;
};

// Gives the script the active object of the action it started, not the data object that was passed
// in.
class CmdStartAction : public TObjectCommand {
public:
    static constexpr const char* kName = "startAction";
    bool Execute() override {
        TGAction* action = StartAction(fObject);
        // StartAction can return null; the script then receives an empty link, so the command
        // still has a result to push.
        CommandResult.SetLink(action ? action->GetActive() : TQulObjRef());
        return PushResult();
    }
};

// Pushes no result, which is why BuildStopAction sets no return documentation.
class CmdStopAction : public TObjectCommand {
public:
    static constexpr const char* kName = "stopAction";
    bool Execute() override {
        // With no runner there is nothing to stop, and the command still succeeds.
        if (TActionRunner* runner = GetActionRunner()) runner->StopAction(fObject, false);
        return true;
    }
};

// Adds the optional second argument to the object argument and returns the active object of the
// animation, or an empty link when none was started.
class CmdStartAnimation : public TObjectCommand {
public:
    static constexpr const char* kName = "startAnimation";
    bool TakeArguments() override {
        ReadObject();
        // Must be set before Execute, which hands it on. startAnimation(obj) plays forwards
        // because a left-out argument falls back to false.
        fReverse = BoolOr(Argument(1), false);
        return Execute();
    }
    bool Execute() override {
        TGAnimation* started = StartAnimationOfObject(fObject, fReverse);
        CommandResult.SetLink(started ? started->GetActiveObject() : TQulObjRef());
        return PushResult();
    }

private:
    bool fReverse = false;
};

// Like CmdStopAction it succeeds without pushing a result.
class CmdStopAnimation : public TObjectCommand {
public:
    static constexpr const char* kName = "stopAnimation";
    bool Execute() override {
        StopAnimationOfObject(fObject);
        return true;
    }
};

// Declares a mandatory link argument. The order of these calls in a builder fixes the positions
// that the command classes read with Argument(0), Argument(1) and so on.
void ObjectArgument(TArgSyntax& s, const wchar_t* name, const wchar_t* doc) {
    s.AddArgument(kScriptLink, true);
    s.AddArgumentDoc(name, doc);
}

void BuildStartAction(TArgSyntax& s) {
    s.SetDescription(L"Starts an action. If the action is already running a new active action for the action data "
                     L"object is started.");
    ObjectArgument(s, L"action", L"Quillmoran object which specifies an action.");
    s.SetReturnDoc(L"quillmoranObject", L"The quillmoran object representing the active action.");
    s.AddExample(L"", L"startAction(\"Scenes[office].SceneObjects[door].SceneObjectActions[open]\")");
    s.AddExample(L"", L"startAction(getObject(\"Actions[open_door]\"))");
}

void BuildStopAction(TArgSyntax& s) {
    s.SetDescription(L"Stops a running action. If the action is not found (because it is not running) nothing "
                     L"happens.");
    ObjectArgument(s, L"action", L"Quillmoran object which specifies an action.");
    s.AddExample(L"", L"stopAction(\"Scenes[office].SceneObjects[door].SceneObjectActions[open]\")");
    s.AddExample(L"", L"stopAction(getObject(\"Actions[open_door]\"))");
}

void BuildStartAnimation(TArgSyntax& s) {
    s.SetDescription(L"Starts an animation. If the animation is already running the existing animation is "
                     L"returned.");
    ObjectArgument(s, L"animation", L"Quillmoran object which specifies an animation.");
    // Optional, in line with the false that TakeArguments falls back to. Being a kScriptBool it
    // takes true or false; a number such as 1 is refused by TArgParser.
    s.AddArgument(kScriptBool, false);
    s.AddArgumentDoc(L"reverse", L"If true the animation is played in reverse order. Default value is false.");
    s.SetReturnDoc(L"quillmoranObject", L"The quillmoran object representing the active animation.");
    s.AddExample(L"", L"startAnimation(\"Scenes[office].SceneObjects[door].ObjectAnimations[opening]\")");
    s.AddExample(L"", L"startAnimation(getObject(\"Animations[opening]\"))");
}

void BuildStopAnimation(TArgSyntax& s) {
    s.SetDescription(L"Stops a running animation. If the animation is preloaded but not active or not active at all "
                     L"then nothing happens.");
    ObjectArgument(s, L"animation", L"Quillmoran object which specifies an animation.");
    s.AddExample(L"", L"stopAnimation(\"Scenes[office].SceneObjects[door].ObjectAnimations[opening]\")");
    s.AddExample(L"", L"stopAnimation(getObject(\"Animations[opening]\"))");
}

}  // namespace

// Each definition pairs a command class with the builder of its syntax. The two have to change
// together, since the class reads by position what the builder declares.
const TCommandDefinition kStartActionCommand = DefineCommand<CmdStartAction>(BuildStartAction);
const TCommandDefinition kStopActionCommand = DefineCommand<CmdStopAction>(BuildStopAction);
const TCommandDefinition kStartAnimationCommand = DefineCommand<CmdStartAnimation>(BuildStartAnimation);
const TCommandDefinition kStopAnimationCommand = DefineCommand<CmdStopAnimation>(BuildStopAnimation);
