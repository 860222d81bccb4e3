// Achievements and statistics on the store the game was started from. The
// commands hold no store logic: each asks every loaded store client in the
// order Steam, Galaxy, Epic, and the last answer is the result.
#include "base/Process.h"
#include "game/control/GameControl.h"
#include "lua/commands/CommandSet.h"
#include "store/GameClientSDK.h"

namespace {

// Lets Lua scripts read, set and reset achievements and stats, sign in to the store clients, and
// open a web address. In each command class TakeArguments copies the script's values into members
// and ends in Execute, which works from those members alone. The store calls go through Ask, which
// needs one callable per store with the same return type. The answer is put in CommandResult
// first, and PushResult then hands it to the script. Each class has a Build function describing
// its syntax, and the constants at the end tie the two together.
const wchar_t kStoreNote[] =
    L"\n\nNote: this command only works if the steam_api/gog galaxy library was loaded and if a steam / gog galaxy "
    L"account for your game exists.";

// Looks the holder up again on each call instead of keeping a pointer, so a command run before the
// game control exists simply gets null. Callers have to test the result.
TGameClientSDK* Clients() {
    TGameControl* control = GetGameControl();
    return control ? control->GetGameClientSDK() : nullptr;
}

// The stores' combined answer; fallback when there is no store holder.
template <typename T, typename Steam, typename Galaxy, typename Eos>
T Ask(T fallback, Steam steam, Galaxy galaxy, Eos eos) {
    // With no holder the callables are never run and the script sees the fallback. With one, a
    // later store overrides an earlier one: if Steam answers true and Epic then answers false, the
    // result is false.
    const TGameClientSDK* clients = Clients();
    return clients ? clients->Ask(fallback, steam, galaxy, eos) : fallback;
}

// The first operand is turned into a std::wstring because two wide character pointers can't be
// added. The note starts with two line breaks, so it shows up as a paragraph of its own below the
// description.
std::wstring WithNote(const wchar_t* text) { return std::wstring(text) + kStoreNote; }

class CmdGetGameClientAchievement : public TCommand {
public:
    // Being static, the name can be read from the class without creating a command.
    static constexpr const char* kName = "getGameClientAchievement";
    bool TakeArguments() override {
        apiName = StringOr(Argument(0));
        return Execute();
    }
    bool Execute() override {
        // The three callables stand in the fixed order Steam, Galaxy, Epic. Their parameter types
        // differ, so swapping two of them doesn't fit the slots. The false in front also fixes the
        // result type as bool, which is what SetBool expects.
        CommandResult.SetBool(Ask(
            false, [&](TSteamSDK& steam) { return steam.GetAchievement(apiName); },
            [&](TGalaxySDK& galaxy) { return galaxy.GetAchievement(apiName); },
            [&](TEosSDK& eos) { return eos.GetAchievement(apiName); }));
        return PushResult();
    }
    std::wstring apiName;
};

// Same flow as the achievement query, but Ask is instantiated for int32_t, so the script receives
// the stat's number and not a truth value.
class CmdGetGameClientStat : public TCommand {
public:
    static constexpr const char* kName = "getGameClientStat";
    bool TakeArguments() override {
        apiName = StringOr(Argument(0));
        return Execute();
    }
    bool Execute() override {
        CommandResult.SetInt(Ask(
            int32_t(0), [&](TSteamSDK& steam) { return steam.GetStat(apiName); },
            [&](TGalaxySDK& galaxy) { return galaxy.GetStat(apiName); },
            [&](TEosSDK& eos) { return eos.GetStat(apiName); }));
        return PushResult();
    }
    std::wstring apiName;
};

// Signs in to the stores that need credentials from the script. Galaxy uses the first two values,
// Epic all five.
class CmdInitGameClient : public TCommand {
public:
    static constexpr const char* kName = "initGameClient";
    bool TakeArguments() override {
        // The index passed to Argument is the position in which BuildInitGameClient declares it, 0
        // for clientID up to 4 for deploymentId. Reordering one side without the other would send,
        // say, the secret as the product id.
        clientID = StringOr(Argument(0));
        clientSecret = StringOr(Argument(1));
        productId = StringOr(Argument(2));
        sandboxId = StringOr(Argument(3));
        deploymentId = StringOr(Argument(4));
        return Execute();
    }
    bool Execute() override {
        // The nullptr fills the Steam slot because this command has nothing to ask of Steam; the
        // slot itself must stay, since Ask tells the stores apart by position.
        CommandResult.SetBool(Ask(
            false, nullptr, [&](TGalaxySDK& galaxy) { return galaxy.InitAndSignIn(clientID, clientSecret); },
            [&](TEosSDK& eos) {
                // Epic is called even when the script passed just the two required values; the
                // last three strings then hold whatever StringOr yields for a missing argument.
                return eos.InitAndLogin(clientID, clientSecret, productId, sandboxId, deploymentId);
            }));
        return PushResult();
    }
    std::wstring clientID, clientSecret, productId, sandboxId, deploymentId;
};

// Clears the stats in the loaded stores, and achievements too where the store's call allows that
// choice.
class CmdResetGameClientStats : public TCommand {
public:
    static constexpr const char* kName = "resetGameClientStats";
    bool TakeArguments() override {
        // A left-out argument means false, so achievements on Steam are kept unless the script
        // asks otherwise.
        resetAchievements = BoolOr(Argument(0), false);
        return Execute();
    }
    bool Execute() override {
        // Only the Steam call takes resetAchievements. The Galaxy and Epic calls have no such
        // parameter, which is why their lambdas capture nothing, and passing true or false makes
        // no difference to them.
        CommandResult.SetBool(Ask(
            false, [&](TSteamSDK& steam) { return steam.ResetAllStats(resetAchievements); },
            [](TGalaxySDK& galaxy) { return galaxy.ResetStats(); }, [](TEosSDK& eos) { return eos.ResetStats(); }));
        return PushResult();
    }
    bool resetAchievements = false;
};

// Sets or clears one achievement; the flag picks which of two sets of store calls is made.
class CmdSetGameClientAchievement : public TCommand {
public:
    static constexpr const char* kName = "setGameClientAchievement";
    bool TakeArguments() override {
        apiName = StringOr(Argument(0));
        // Read by its long name, which must match the one registered with AddFlag below. Without
        // the flag the achievement is set.
        clear = BoolOr(Flag(L"clear"), false);
        return Execute();
    }
    bool Execute() override {
        // Both branches answer with a bool, so the script can't tell from the result which of the
        // two was carried out, only whether it worked.
        if (clear) {
            CommandResult.SetBool(Ask(
                false, [&](TSteamSDK& steam) { return steam.ClearAchievement(apiName); },
                [&](TGalaxySDK& galaxy) { return galaxy.ClearAchievement(apiName); },
                [&](TEosSDK& eos) { return eos.ClearAchievement(apiName); }));
        } else {
            // Epic's client names this step UnlockAchievement, where the other two use
            // SetAchievement.
            CommandResult.SetBool(Ask(
                false, [&](TSteamSDK& steam) { return steam.SetAchievement(apiName); },
                [&](TGalaxySDK& galaxy) { return galaxy.SetAchievement(apiName); },
                [&](TEosSDK& eos) { return eos.UnlockAchievement(apiName); }));
        }
        return PushResult();
    }
    std::wstring apiName;
    bool clear = false;
};

// Writes one integer stat to the loaded stores; on Epic the write goes through IngestStat.
class CmdSetGameClientStat : public TCommand {
public:
    static constexpr const char* kName = "setGameClientStat";
    bool TakeArguments() override {
        apiName = StringOr(Argument(0));
        value = IntOr(Argument(1), 0);
        return Execute();
    }
    bool Execute() override {
        CommandResult.SetBool(Ask(
            false, [&](TSteamSDK& steam) { return steam.SetStat(apiName, value); },
            [&](TGalaxySDK& galaxy) { return galaxy.SetStat(apiName, value); },
            [&](TEosSDK& eos) { return eos.IngestStat(apiName, value); }));
        return PushResult();
    }
    std::wstring apiName;
    int32_t value = 0;
};

// Unlike the other commands here it doesn't go through Ask: it tries the store overlay first and
// falls back on the system.
class CmdStartDefaultBrowser : public TCommand {
public:
    static constexpr const char* kName = "startDefaultBrowser";
    bool TakeArguments() override {
        url = StringOr(Argument(0));
        return Execute();
    }
    bool Execute() override {
        TGameClientSDK* clients = Clients();
        // The null test comes first, so without a store holder the overlay is skipped and opened
        // is false.
        const bool opened = clients && clients->OpenOverlayWebPage(url);
        // The shell is used only if the overlay didn't take the page, so an address isn't opened
        // twice. With the overlay open the result is true; otherwise it is whatever OpenWithShell
        // answers.
        CommandResult.SetBool(opened ? true : OpenWithShell(url));
        return PushResult();
    }
    std::wstring url;
};

void BuildGetGameClientAchievement(TArgSyntax& s) {
    s.SetVersion(L"4.1");
    s.SetDescription(WithNote(L"Gets current state of an achievement."));
    // The second parameter tells whether the argument is required; the optional ones in this file
    // pass false.
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"apiName", L"The name of the requested achievement. This is the API name specified in the "
                                 L"steam / gog galaxy account.");
    // A script can't tell an achievement that isn't set from a failed query, as both give false.
    s.SetReturnDoc(L"achievement",
                   L"True/false depending if the achievement is set or not, false if the operation failed.");
}

void BuildGetGameClientStat(TArgSyntax& s) {
    s.SetVersion(L"4.1");
    s.SetDescription(WithNote(L"Returns the requested game client stat."));
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"apiName",
                     L"The name of the requested stat. This is the API name specified in the steam account.");
    s.SetReturnDoc(L"stat", L"The integer value of the stat or -1 if the stat could not be retrieved.");
}

void BuildInitGameClient(TArgSyntax& s) {
    s.SetVersion(L"4.1");
    s.SetDescription(
        L"Init the gog galaxy client with the given values.\n\nNote: this command only works for the gog galaxy "
        L"client!");
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"clientID", L"gog galaxy clientID.");
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"clientSecret", L"gog galaxy clientSecret.");
    // The Epic client's product, sandbox and deployment ids; undocumented.
    s.AddArgument(kScriptString, false);
    // Declared optional so that scripts written for Galaxy, with two values, still match the
    // syntax.
    s.AddArgument(kScriptString, false);
    s.AddArgument(kScriptString, false);
    s.SetReturnDoc(L"success", L"True if the gog galaxy successfully initialized, false if the initialized fails.");
}

void BuildResetGameClientStats(TArgSyntax& s) {
    s.SetVersion(L"4.1");
    s.SetDescription(WithNote(L"Resets all game clients stats."));
    s.AddArgument(kScriptBool, false);
    s.AddArgumentDoc(L"resetAchievements",
                     L"If true all achievements will be cleared, otherwise only all stats will be reset. Default "
                     L"value is false | on gog galaxy Default value is always true.");
    s.SetReturnDoc(L"success", L"True if the stats were cleared successfully, false if the operation failed.");
}

void BuildSetGameClientAchievement(TArgSyntax& s) {
    s.SetVersion(L"4.1");
    s.SetDescription(WithNote(L"Sets an achievement to done."));
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"apiName", L"The name of the achievement to set. This is the API name specified in the "
                                 L"steam / gog galaxy account.");
    // A flag is found by name and takes no position, so apiName stays argument 0 with or without
    // it.
    s.AddFlag(L"clr", L"clear", kScriptBool, false);
    s.AddFlagDoc(L"clear", L"If true the achievement will be cleared. Default value is false.");
    s.SetReturnDoc(L"success", L"True if the achievement was set successfully, false if the operation failed.");
}

void BuildSetGameClientStat(TArgSyntax& s) {
    s.SetVersion(L"4.1");
    s.SetDescription(WithNote(L"Sets the specified steam/gog galaxy stat to the given value."));
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"apiName", L"The name of the stat to set. This is the API name specified in the steam/gog "
                                 L"galaxy account.");
    // Second declared argument, hence Argument(1) in TakeArguments.
    s.AddArgument(kScriptInt, true);
    s.AddArgumentDoc(L"value", L"Stat will be set to this value.");
    s.SetReturnDoc(L"success", L"True if the value was set successfully, false if the operation failed.");
}

void BuildStartDefaultBrowser(TArgSyntax& s) {
    s.SetVersion(L"4.3");
    s.SetDescription(L"Open an url in user's default browser or in the steam overlay (if active).");
    s.AddArgument(kScriptString, true);
    s.AddArgumentDoc(L"Url", L"The url which should be opened");
    s.SetReturnDoc(L"status", L"True if browser was successfully launched, false otherwise.");
    // The second half of the sample relies on the shell's answer being passed through as the
    // result.
    s.AddExample(L"launch default browser & open included link, if browser is already running then open link in a "
                 L"new tab",
                 L"startDefaultBrowser(\"https://www.example.org\")\n"
                 L"if not startDefaultBrowser(\"customURL://\") then\n  print(\"customURL is not registered\")\nend");
}

}  // namespace

// The builders share one signature, so the compiler accepts a class paired with another command's
// builder; keep the names in step. A const at namespace scope is local to its file unless declared
// extern beforehand, so a new command needs such a declaration in an included header to be
// reachable from elsewhere.
const TCommandDefinition kInitGameClientCommand = DefineCommand<CmdInitGameClient>(BuildInitGameClient);
const TCommandDefinition kGetGameClientStatCommand = DefineCommand<CmdGetGameClientStat>(BuildGetGameClientStat);
const TCommandDefinition kSetGameClientStatCommand = DefineCommand<CmdSetGameClientStat>(BuildSetGameClientStat);
const TCommandDefinition kResetGameClientStatsCommand =
    DefineCommand<CmdResetGameClientStats>(BuildResetGameClientStats);
const TCommandDefinition kGetGameClientAchievementCommand =
    DefineCommand<CmdGetGameClientAchievement>(BuildGetGameClientAchievement);
const TCommandDefinition kSetGameClientAchievementCommand =
    DefineCommand<CmdSetGameClientAchievement>(BuildSetGameClientAchievement);
const TCommandDefinition kStartDefaultBrowserCommand = DefineCommand<CmdStartDefaultBrowser>(BuildStartDefaultBrowser);
