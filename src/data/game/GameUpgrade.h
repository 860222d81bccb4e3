#pragma once
// Bringing loaded game data of an older data version up to the current one.
// Both run right after a load, while the data set is still laid out for the
// version it was read with, so fields of old versions can be read and fields
// of the current version written.
#include <cstdint>
#include <string>

class TQuillmoran;
class TQulObjRef;

// Turns one audio bus of an old project into its sound-graph settings: the
// settings text and its linked objects. The sound graph lives above the data
// model, so it registers this at start-up; without it, a project that needs
// the conversion is refused.
using TAudioBusUpgrade = void (*)(TQulObjRef& bus);
void SetAudioBusUpgrade(TAudioBusUpgrade convert);
TAudioBusUpgrade GetAudioBusUpgrade();

// Oldest project version the upgrade accepts.
inline constexpr int32_t kOldestUpgradableVersion = 99;

// Upgrades a project of any version from 99 on, step by step, then applies the
// fixes that run on every load and makes sure the four volume buses exist.
// skipChecks (a load in one pass) leaves out the animation mirror copies, the
// minimum pauses and the first-character check. False when the game is not
// usable: a version below 99 (nothing changed), audio buses that would need
// converting to sound-graph settings while no conversion is registered
// (nothing changed), or scenes without a first character (the steps before
// that check have run).
bool UpgradeLoadedGame(TQuillmoran& dataSet, int32_t version, bool skipChecks);

// Upgrades the savegame state of a savegame file of that version.
bool UpgradeLoadedSavegame(TQuillmoran& dataSet, int32_t version);

// Helpers of single steps, open for their tests.

// A volume percentage as whole decibels: 100 gives 0, 50 gives -6 and 0 (or
// less) -100.
int32_t PercentToDecibels(int32_t percent);
// Every "<br>" becomes "<br/>".
std::wstring ReplaceLineBreakTags(const std::wstring& text);
// The component data of a sound component with "qulpath:" in front of its
// file member "m"; false (and out untouched) when the data is not a JSON
// object with a string member "m".
bool PrefixComponentSoundPath(const std::string& data, std::string& out);
