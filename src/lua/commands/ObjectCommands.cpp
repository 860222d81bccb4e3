// getObject, getTime and getProperty.
#include <mutex>

#include "base/Language.h"
#include "base/Log.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "game/control/GameControl.h"
#include "lua/ObjectPath.h"
#include "lua/commands/CommandSet.h"
#include "store/GameClientSDK.h"

namespace {

class CmdGetObject : public TCommand {
public:
    static constexpr const char* kName = "getObject";
    bool TakeArguments() override {
        fPath = StringOr(Argument(0));
        fLogWarning = BoolOr(Argument(1), true);
        return Execute();
    }
    bool Execute() override {
        TQulObjRef found;
        if (!ParseObjectIdPair(fPath, found, fLogWarning)) found.Reset();
        CommandResult.SetLink(found);
        return PushResult();
    }

private:
    std::wstring fPath;
    bool fLogWarning = true;
};

void BuildGetObject(TArgSyntax& s) {
    s.AddArgument(kScriptString, true);
    s.AddArgument(kScriptBool, false);
    s.AddArgumentDoc(L"path_or_tuple",
                     L"Path to a Quillmoran Object. The path is the table name followed by the object name in "
                     L"brackets ('[', ']'); only the game table has no object name. It may go on with a '.' and "
                     L"the name of a link or link-list field, with the linked object's name in brackets for a link "
                     L"list and no brackets for a single link. A tuple of table id and object id such as \"(0,3)\" "
                     L"is accepted too.");
    s.AddArgumentDoc(L"logWarning",
                     L"If true (default) a warning will be printed to the log file if the object could not be found.");
    s.SetReturnDoc(L"quillmoranObject", L"The found quillmoran object or an empty object if no object was found.");
    s.AddExample(L"Access object by scanning whole object table (object name must be unique for whole table)",
                 L"getObject(\"Conditions[door_open?]\")");
    s.AddExample(L"Specific object access", L"getObject(\"Scenes[office].SceneConditions[door_open?]\")");
}

TStopWatch& ProcessStopWatch() {
    static TStopWatch* watch = new TStopWatch();  // lives until the process ends
    return *watch;
}

class CmdGetTime : public TCommand {
public:
    static constexpr const char* kName = "getTime";
    bool TakeArguments() override {
        fReset = BoolOr(Flag(L"reset"), false);
        return Execute();
    }
    bool Execute() override {
        TStopWatch& watch = ProcessStopWatch();
        const int32_t elapsed = watch.ElapsedMs();
        if (fReset) watch.Restart();
        CommandResult.SetInt(elapsed);
        return PushResult();
    }

private:
    bool fReset = false;
};

void BuildGetTime(TArgSyntax& s) {
    s.AddFlag(L"r", L"reset", kScriptBool, false);
    s.AddFlagDoc(L"reset",
                 L"If true the timer will be reset and the next call(s) will return the time passed since this call.");
    s.SetReturnDoc(L"time", L"Milli seconds");
    s.AddExample(L"",
                 L"function checkTime()\n  if getTime() > 3000 then\n    -- do something\n"
                 L"    getTime({flags=1, reset=true})\n  end\nend\nregisterEventHandler(\"mainLoop\", \"checkTime\")");
}

const wchar_t* const kProperties[] = {L"platform",        L"steam_initialized",    L"galaxy_initialized",
                                      L"galaxy_ready",    L"eos_initialized",      L"eos_ready",
                                      L"system_language", L"system_language_code", L"display_resolution"};
// The kinds of the names above, in the same order.
const int32_t kPropertyKinds[] = {0, 1, 2, 3, 7, 8, 4, 5, 6};

class CmdGetProperty : public TCommand {
public:
    static constexpr const char* kName = "getProperty";
    bool TakeArguments() override {
        const std::wstring name = StringOr(Argument(0));
        for (size_t i = 0; i < std::size(kProperties); ++i) {
            if (name == kProperties[i]) {
                fKind = kPropertyKinds[i];
                fIndex = i;
                return Execute();
            }
        }
        if (LogLevel > 0) LogMessage(1, L"Unsupported property '%s'.", name.c_str());
        return false;
    }
    bool Execute() override {
        switch (fKind) {
        case 0: CommandResult.SetString(L"win"); break;
        case 4:
        case 5: {
            std::wstring answer = L"unknown";
            if (GetUserUILanguageId() != 0) {
                const int number = GetSystemLanguage();
                const std::wstring found =
                    fKind == 4 ? GetLanguageDescription(number) : GetLanguageCanonicalName(number);
                if (!found.empty()) answer = found;
            }
            CommandResult.SetString(answer);
            break;
        }
        case 6: {
            TGameControl* control = GetGameControl();
            CommandResult.SetRect(control ? control->GetViewport() : TRect());
            break;
        }
        default: {
            // The store properties; a store whose library is not there is false.
            TGameControl* control = GetGameControl();
            const TGameClientSDK* clients = control ? control->GetGameClientSDK() : nullptr;
            CommandResult.SetBool(clients && clients->Property(kProperties[fIndex]));
            break;
        }
        }
        return PushResult();
    }

private:
    int32_t fKind = 0;
    size_t fIndex = 0;
};

void BuildGetProperty(TArgSyntax& s) {
    s.SetVersion(L"4.2");
    s.SetDescription(L"Return the requested property.");
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"property",
                     L"The requested property to retrieve. Currently supported properties: \"platform\" "
                     L"(\"win\"/\"mac\"), \"steam_initialized\", \"galaxy_initialized\", \"galaxy_ready\", "
                     L"\"system_language\" and \"display_resolution\" (as point).");
    s.SetReturnDoc(L"property", L"requested property value.");
    s.AddExample(L"\"platform\"", L"setCondition(\"isWin\", getProperty(\"platform\") == \"win\")");
    s.AddExample(L"\"steam_initialized\"", L"setCondition(\"steam\", getProperty(\"steam_initialized\"))");
    s.AddExample(L"\"galaxy_initialized\"", L"setCondition(\"galaxy\", getProperty(\"galaxy_initialized\"))");
    s.AddExample(L"\"galaxy_ready\"", L"setCondition(\"galaxyReady\", getProperty(\"galaxy_ready\"))");
    s.AddExample(L"\"system_language\"", L"language = getProperty(\"system_language\")");
    s.AddExample(L"\"display_resolution\"", L"local r = getProperty(\"display_resolution\")\n"
                                            L"if r.width == 1920 and r.height == 1080 then\n  hd = true\n"
                                            L"elseif r.width == 1280 and r.height == 720 then\n  hd = false\nend");
}

}  // namespace

const TCommandDefinition kGetObjectCommand = DefineCommand<CmdGetObject>(BuildGetObject, kObjectCommands);
const TCommandDefinition kGetTimeCommand = DefineCommand<CmdGetTime>(BuildGetTime, kObjectCommands);
const TCommandDefinition kGetPropertyCommand = DefineCommand<CmdGetProperty>(BuildGetProperty);
