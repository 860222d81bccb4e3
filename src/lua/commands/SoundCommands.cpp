// The sound commands (startSound ... toggleSoundPause) and the volume
// commands (getVolume, setVolume).
#include <cmath>
#include <cstdint>
#include <limits>

#include "audio/manager/SoundBase.h"
#include "base/Log.h"
#include "base/Path.h"
#include "data/model/QulObjRef.h"
#include "game/control/GameControl.h"
#include "lua/commands/CommandSet.h"

namespace {

// Lets scripts start, find, query, change and stop sounds, and read or set the general volume
// levels. Commands for a single sound need the running service to be a TSoundBase, while the two
// volume commands work through the plain TSoundInterface. TakeArguments checks and stores the
// input in fields, and Execute looks the service up again and acts on those fields. Sounds are
// addressed by an integer id from startSound or getSoundId, with -1 standing for no sound
// throughout. Without a service the commands return a fallback value or do nothing, and do not
// raise an error.
TSoundInterface* SoundService() {
    TGameControl* control = GetGameControl();
    return control ? control->GetSound() : nullptr;
}

// The sound manager when the running service is one (it plays files).
TSoundBase* SoundManager() { return dynamic_cast<TSoundBase*>(SoundService()); }

// A percentage as whole decibels, truncated toward zero; 0 and below have no
// logarithm and become the lowest value, which the manager clamps to -100.
int32_t PercentToDb(int32_t volume) {
    // The test has to come first, because log10(0) is minus infinity and converting that to
    // int32_t is undefined.
    if (volume <= 0) return std::numeric_limits<int32_t>::min();
    // 100 gives 0 dB, 50 gives -6.02 and so -6, and 10 gives -20. Values above 100 are not cut
    // off: 200 gives 6. Truncation also means that 80, at -1.94, becomes -1.
    return int32_t(20.0 * std::log10(double(volume) / 100.0));
}

// The path argument: "qulpath:" is already gone; the engine's separators.
bool TakePath(const TScriptValue* value, std::wstring& file) {
    // Fails only when the argument is absent; an empty path passes and is left to the sound
    // manager.
    if (!value) return false;
    file = value->GetPath();
    NormalizePath(file);
    return true;
}

constexpr const wchar_t* kVersion = L"4.0";

// The flags shared by startSound and setSoundProperty. The commands look them up by the long name,
// so a renamed flag must be changed in the Flag calls and in the AddFlagDoc calls too.
void AddSoundFlags(TArgSyntax& s) {
    s.AddFlag(L"vol", L"volume", kScriptInt, false);
    s.AddFlag(L"bal", L"balance", kScriptInt, false);
    s.AddFlag(L"lop", L"loop", kScriptBool, false);
    s.AddFlag(L"ofs", L"offset", kScriptInt, false);
}

// ---------------------------------------------------------------- startSound

class CmdStartSound : public TCommand {
public:
    static constexpr const char* kName = "startSound";
    // Requires a path and fills in a default for each flag that is missing: full volume, centred,
    // played once, from the beginning.
    bool TakeArguments() override {
        if (!TakePath(Argument(0), fFile)) {
            if (LogLevel > 0) LogMessage(1, L"startSound without sounditem");
            return false;
        }
        // The volume is kept as a percentage here and turned into decibels when the sound is
        // played.
        fVolume = IntOr(Flag(L"volume"), 100);
        fBalance = IntOr(Flag(L"balance"), 0);
        fLoop = BoolOr(Flag(L"loop"), false);
        fOffset = IntOr(Flag(L"offset"), 0);
        return Execute();
    }
    // Returns the id the manager gives. When there is no manager that can play files the script
    // receives -1, which the other sound commands accept as "no sound".
    bool Execute() override {
        TSoundBase* sound = SoundManager();
        // The sound is started with a default-made TQulObjRef, so no particular object is named as
        // its owner. For volume=70 the manager receives -3, since 20 * log10(0.7) is about -3.1.
        const int32_t id = sound ? sound->PlaySound(fFile, TQulObjRef(), PercentToDb(fVolume), fBalance, fLoop,
                                                    kSoundKindSound, 0, fOffset)
                                 : -1;
        CommandResult.SetInt(id);
        return PushResult();
    }

private:
    // The path after NormalizePath, ready for the manager.
    std::wstring fFile;
    int32_t fVolume = 100;
    int32_t fBalance = 0;
    bool fLoop = false;
    int32_t fOffset = 0;
};

void BuildStartSound(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Plays a sound file.");
    s.AddArgument(kScriptPath, true);
    s.AddArgumentDoc(L"sounditem", L"Relative filename of sound which should be started.");
    // The flags are declared before their documentation is added by long name.
    AddSoundFlags(s);
    s.AddFlagDoc(L"volume", L"Sound volume (0 ... mute, 100 ... full volume), default value is 100.");
    s.AddFlagDoc(L"balance", L"Sound balance (-100 ... left, 0 ... center, +100 right), default value is 0.");
    s.AddFlagDoc(L"loop", L"If true then loop sound, otherwise play it only once (default).");
    s.AddFlagDoc(L"offset", L"Set the sound to a specific offset (seek) in milliseconds. Default value is 0.");
    s.SetReturnDoc(L"soundID", L"Unique id referencing the started sound or -1 if the sound could not be started.");
    s.AddExample(L"play audio file, store sound id (for later use) and update sound balance of currently started sound",
                 L"local soundId = startSound('qulpath:sounds/example.ogg')\nsetSoundProperty(soundId, {flags=1, "
                 L"balance=40})");
    s.AddExample(L"play audio file and set volume, balance and offset",
                 L"startSound('qulpath:sounds/example.ogg', {flags=1, volume=70, balance=-10, offset=1000})");
}

// ---------------------------------------------------------------- getSoundId

class CmdGetSoundId : public TCommand {
public:
    static constexpr const char* kName = "getSoundId";
    // Prepares the path in the same way as startSound, so that the same script path reaches the
    // manager in the same form in both commands.
    bool TakeArguments() override {
        if (!TakePath(Argument(0), fFile)) {
            if (LogLevel > 0) LogMessage(1, L"getSoundId without sounditem");
            return false;
        }
        return Execute();
    }
    bool Execute() override {
        TSoundBase* sound = SoundManager();
        // Without a manager the answer is -1, which can be passed on to stopSound or
        // toggleSoundPause and yields false there.
        CommandResult.SetInt(sound ? sound->GetSoundId(fFile) : -1);
        return PushResult();
    }

private:
    std::wstring fFile;
};

void BuildGetSoundId(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Gets the sound ID of the specified sound if it is currently active.");
    s.AddArgument(kScriptPath, true);
    s.AddArgumentDoc(L"sounditem", L"Relative filename of sound.");
    s.SetReturnDoc(L"soundID", L"Unique id referencing the requested sound or -1 if the sound is not active.");
    s.AddExample(L"", L"-- store sound id of a currently active sound in a local variable\nlocal soundID = "
                      L"getSoundId('qulpath:sounds/example.ogg')");
}

// ---------------------------------------------------------------- stopSound, toggleSoundPause

template <bool kToggle> class CmdSoundById : public TCommand {
public:
    // One class serves two commands; the template argument selects both the Lua name and the
    // manager call, so the two must stay in step with the definitions at the end.
    static constexpr const char* kName = kToggle ? "toggleSoundPause" : "stopSound";
    bool TakeArguments() override {
        // A missing id becomes -1, which Execute turns into false without calling the manager.
        fId = IntOr(Argument(0), -1);
        return Execute();
    }
    bool Execute() override {
        TSoundBase* sound = SoundManager();
        bool done = false;
        // Both conditions are tested first, so the manager is not asked about id -1 and a null
        // manager is not used.
        if (fId != -1 && sound) done = kToggle ? sound->TogglePause(fId) : sound->StopSound(fId);
        CommandResult.SetBool(done);
        return PushResult();
    }

private:
    int32_t fId = -1;
};

void BuildStopSound(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Stops the specified sound.");
    s.AddArgument(kScriptInt, true);
    // The id is the one returned by startSound or getSoundId.
    s.AddArgumentDoc(L"soundID", L"ID of the sound which should be stopped");
    s.SetReturnDoc(L"status", L"True if sound was stopped successfully, false otherwise.");
    s.AddExample(L"", L"local soundID = getSoundId('qulpath:sounds/example.ogg')\nstopSound(soundID)");
}

void BuildToggleSoundPause(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Pause/resume the specified sound.");
    s.AddArgument(kScriptInt, true);
    s.AddArgumentDoc(L"soundID", L"ID of sound which should be paused/resumed.");
    s.SetReturnDoc(L"status", L"True if sound was successfully paused/resumed, false otherwise.");
    s.AddExample(L"", L"local soundID = getSoundId('qulpath:sounds/example.ogg')\ntoggleSoundPause(soundID)");
}

// ---------------------------------------------------------------- getSoundProperty

const wchar_t* const kSoundProperties[] = {L"volume", L"balance", L"offset", L"duration",
                                           L"loop",   L"playing", L"paused"};

// Reads one property of a sound. The property word is resolved to an index while the arguments are
// taken, so an unknown word is refused before the manager is involved.
class CmdGetSoundProperty : public TCommand {
public:
    static constexpr const char* kName = "getSoundProperty";
    bool TakeArguments() override {
        fId = IntOr(Argument(0), -1);
        // A missing word is looked up like any other and matches no entry unless StringOr supplies
        // one, so it takes the same path as a misspelt one.
        const std::wstring word = StringOr(Argument(1));
        for (int32_t i = 0; i < int32_t(std::size(kSoundProperties)); ++i) {
            // The comparison is exact, including case: "offset" is found at index 2, while
            // "Offset" is refused with a log message.
            if (word == kSoundProperties[i]) {
                fIndex = i;
                return Execute();
            }
        }
        if (LogLevel > 0) LogMessage(1, L"Unsupported property '%s'.", word.c_str());
        return false;
    }
    bool Execute() override {
        TSoundBase* sound = SoundManager();
        if (fId == -1 || !sound) {
            CommandResult.SetInt(-1);
            return PushResult();
        }
        // The case numbers are positions in kSoundProperties. Moving or inserting a word there
        // without changing the cases would return a different property; "offset" at index 2 must
        // lead to GetOffsetMs.
        switch (fIndex) {
        case 0: CommandResult.SetInt(sound->GetVolume(fId)); break;
        case 1: CommandResult.SetInt(sound->GetBalance(fId)); break;
        case 2: CommandResult.SetInt(sound->GetOffsetMs(fId)); break;
        case 3: CommandResult.SetInt(sound->GetDurationMs(fId)); break;
        case 4: CommandResult.SetBool(sound->IsLooping(fId)); break;
        case 5: CommandResult.SetBool(sound->IsPlaying(fId)); break;
        // Index 6, "paused", is the one value left for the default, as TakeArguments stores no
        // index beyond the table. A new word at the end needs its own case, or it would report the
        // paused state.
        default: CommandResult.SetBool(sound->IsPaused(fId)); break;
        }
        return PushResult();
    }

private:
    int32_t fId = -1;
    int32_t fIndex = 0;
};

void BuildGetSoundProperty(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Return the requested sound property");
    s.AddArgument(kScriptInt, true);
    s.AddArgumentDoc(L"soundID", L"ID of sound to get property from.");
    s.AddArgument(kScriptString, true);
    // The words listed here must match kSoundProperties, which decides what is accepted.
    s.AddArgumentDoc(L"property",
                     L"Property to retrieve.Currently supported properties: \"volume\" (0 mute ... 100 full volume, -1 "
                     L"when it cannot be read), \"balance\" (-100 left, 0 centre, +100 right, 0 when it cannot be "
                     L"read), \"offset\" (current position from the beginning in milliseconds, -1 when it cannot be "
                     L"read), \"duration\" (total duration in milliseconds, -1 when it cannot be read), \"loop\" (true "
                     L"if looped, false if played once or when it cannot be read), \"playing\" (true while playing, "
                     L"false otherwise), \"paused\" (true while paused, false if playing or not active at all).");
    s.SetReturnDoc(L"property", L"requested property value.");
    s.AddExample(L"store the current playtime of a sound",
                 L"local soundID = getSoundId('qulpath:sounds/example.ogg')\nlocal soundOffset = "
                 L"getSoundProperty(soundID, \"offset\")");
}

// ---------------------------------------------------------------- setSoundProperty

class CmdSetSoundProperty : public TCommand {
public:
    static constexpr const char* kName = "setSoundProperty";
    // Collects a complete set of properties, because the manager takes them in one call. Volume,
    // balance and offset fall back to fixed defaults, and only loop falls back to the sound's
    // present state.
    bool TakeArguments() override {
        fId = IntOr(Argument(0), -1);
        // With {flags=1, balance=40} the manager is given 0 dB, balance 40 and offset 0, not the
        // values the sound had before.
        fVolume = IntOr(Flag(L"volume"), 100);
        fBalance = IntOr(Flag(L"balance"), 0);
        // The flag is tested for presence and not just for its value, so that loop=false can end
        // looping while an absent flag keeps it.
        if (const TScriptValue* loop = Flag(L"loop")) {
            fLoop = loop->GetBool();
        } else if (fId != -1) {
            // Without the flag the sound keeps looping as it does.
            TSoundBase* sound = SoundManager();
            // If the service is missing or cannot play files this becomes false, and Execute then
            // returns false anyway.
            fLoop = sound && sound->IsLooping(fId);
        }
        fOffset = IntOr(Flag(L"offset"), 0);
        return Execute();
    }
    // Reports true only if there is an id, a manager, and a successful change; the && chain keeps
    // the manager from being called otherwise.
    bool Execute() override {
        TSoundBase* sound = SoundManager();
        const bool done =
            fId != -1 && sound && sound->SetSoundProperties(fId, PercentToDb(fVolume), fBalance, fLoop, fOffset);
        CommandResult.SetBool(done);
        return PushResult();
    }

private:
    int32_t fId = -1;
    int32_t fVolume = 100;
    int32_t fBalance = 0;
    bool fLoop = false;
    int32_t fOffset = 0;
};

void BuildSetSoundProperty(TArgSyntax& s) {
    s.SetVersion(kVersion);
    s.SetDescription(L"Sets properties of the specified sound.");
    s.AddArgument(kScriptInt, true);
    s.AddArgumentDoc(L"soundID", L"ID specifying sound where properties will be set.");
    // Declares the same flags as startSound; the texts below differ because here they change a
    // sound that already exists.
    AddSoundFlags(s);
    s.AddFlagDoc(L"volume", L"Set sound volume (0 ... mute, 100 ... full volume).");
    s.AddFlagDoc(L"balance", L"Set sound balance (-100 ... left, 0 ... center, +100 right).");
    s.AddFlagDoc(L"loop", L"If true then loop sound, otherwise play it only once.");
    s.AddFlagDoc(L"offset", L"Set the sound to a specific offset (seek) in milliseconds.");
    s.SetReturnDoc(L"status", L"True if properties were set successfully, false if setting properties failed.");
    s.AddExample(L"", L"local soundID = getSoundId('qulpath:sounds/example.ogg')\n\nsetSoundProperty(soundID, "
                      L"{flags=1, volume=80, balance=20}");
}

// ---------------------------------------------------------------- getVolume, setVolume

bool TakeVolumeType(const TScriptValue* value, int32_t& type) {
    // A missing type counts as 0, the music volume according to the documentation text below.
    type = IntOr(value, 0);
    // The unsigned comparison covers both ends of the range: -1 becomes 4294967295 and fails just
    // as 5 does. Both volume commands depend on this check, one for its cast to ESoundVolume and
    // the other for an array index.
    if (uint32_t(type) <= 4) return true;
    if (LogLevel > 0) LogMessage(1, L"Invalid sound type %d.", type);
    return false;
}

class CmdGetVolume : public TCommand {
public:
    static constexpr const char* kName = "getVolume";
    // The && stops before Execute when the type is refused, so fType is within 0 to 4 whenever the
    // service is asked.
    bool TakeArguments() override { return TakeVolumeType(Argument(0), fType) && Execute(); }
    bool Execute() override {
        TSoundInterface* sound = SoundService();
        // The result is 0 when no sound service is running, the same number that a muted volume
        // would give.
        CommandResult.SetInt(sound ? sound->GetVolume(ESoundVolume(fType)) : 0);
        return PushResult();
    }

private:
    int32_t fType = 0;
};

class CmdSetVolume : public TCommand {
public:
    static constexpr const char* kName = "setVolume";
    bool TakeArguments() override {
        if (!TakeVolumeType(Argument(0), fType)) return false;
        fVolume = IntOr(Argument(1), 0);
        // The same unsigned test as for the type: 0 and 100 pass, while -1 and 101 are logged and
        // refused.
        if (uint32_t(fVolume) > 100) {
            if (LogLevel > 0) LogMessage(1, L"Invalid volume %d. Volume must be between 0 and 100.", fVolume);
            return false;
        }
        return Execute();
    }
    bool Execute() override {
        // SetVolumes takes all five levels at once, so the chosen one is placed among entries of
        // -1. setVolume(2, 50) passes -1, -1, 50, -1, -1. A further volume type would need another
        // initialiser, since entries left out become 0 and not -1.
        int32_t levels[kSoundVolumeCount] = {-1, -1, -1, -1, -1};
        levels[fType] = fVolume;
        if (TSoundInterface* sound = SoundService())
            sound->SetVolumes(levels[0], levels[1], levels[2], levels[3], levels[4]);
        // Succeeds even without a service, and pushes no result of its own.
        return true;
    }

private:
    int32_t fType = 0;
    int32_t fVolume = 0;
};

// Shared by both volume builders. The numbers in the text must agree with ESoundVolume and with
// the limit in TakeVolumeType.
constexpr const wchar_t* kVolumeTypeDoc =
    L"eMusicVolume (0), eSoundVolume (1), eSpeechVolume (2), eMovieVolume (3) or eGlobalVolume (4).";

void BuildGetVolume(TArgSyntax& s) {
    s.SetDescription(L"Returns the general volume for background music, sound or speech output.");
    s.AddArgument(kScriptInt, true);
    s.AddArgumentDoc(L"type", std::wstring(L"The type of volume to return: ") + kVolumeTypeDoc);
    s.SetReturnDoc(L"volume", L"The queried volume.");
    s.AddExample(L"", L"-- is music volume over 50%?\nif getVolume(eMusicVolume) > 50 then\n-- do some action\nend");
    s.AddExample(L"", L"-- is speech volume more than or equal to 80%?\nif getVolume(eSpeechVolume) >= 80 then\n-- do "
                      L"some action\nend");
    s.AddExample(L"", L"-- is global (master) volume not equal to 50%?\nif getVolume(eGlobalVolume) ~= 50 then\n-- do "
                      L"some action\nend");
}

void BuildSetVolume(TArgSyntax& s) {
    s.SetDescription(L"Sets the general volume for background music, sound or speech output.");
    s.AddArgument(kScriptInt, true);
    s.AddArgumentDoc(L"type", std::wstring(L"The type of volume to set: ") + kVolumeTypeDoc);
    s.AddArgument(kScriptInt, true);
    // The range given here is enforced by CmdSetVolume itself, not by this record.
    s.AddArgumentDoc(L"volume", L"New value for volume. Must be between 0 and 100.");
    s.AddExample(L"set speech volume to 50%", L"setVolume(eSpeechVolume, 50)");
}

}  // namespace

// Each definition pairs a class with its builder by hand. The two CmdSoundById entries differ only
// in the template argument, so swapping their builders would still compile but attach the wrong
// documentation.
const TCommandDefinition kGetVolumeCommand = DefineCommand<CmdGetVolume>(BuildGetVolume);
const TCommandDefinition kSetVolumeCommand = DefineCommand<CmdSetVolume>(BuildSetVolume);
const TCommandDefinition kStartSoundCommand = DefineCommand<CmdStartSound>(BuildStartSound);
const TCommandDefinition kStopSoundCommand = DefineCommand<CmdSoundById<false>>(BuildStopSound);
const TCommandDefinition kGetSoundIdCommand = DefineCommand<CmdGetSoundId>(BuildGetSoundId);
const TCommandDefinition kGetSoundPropertyCommand = DefineCommand<CmdGetSoundProperty>(BuildGetSoundProperty);
const TCommandDefinition kSetSoundPropertyCommand = DefineCommand<CmdSetSoundProperty>(BuildSetSoundProperty);
const TCommandDefinition kToggleSoundPauseCommand = DefineCommand<CmdSoundById<true>>(BuildToggleSoundPause);
