#pragma once
// The player's sound service: made at start-up into the game control's sound
// slot, fed the switches and volumes of the settings, asked for the volumes
// at a normal exit, and gone with the audio output at shutdown.
#include <array>
#include <cstdint>

#include "game/control/ConfigIni.h"

class TGameControl;
class TSoundInterface;
class TSoundMessages;
struct TPlayerSettings;

// Makes the service (options ns and nv switch sound and videos off) and
// registers it with the game control; the output opens unless sound is off.
void StartSoundService(TGameControl& control, const TPlayerSettings& settings);
// The five volumes of the settings reach the output.
void ApplySoundVolumes(const TPlayerSettings& settings);
// The service's volumes; false when there is no service.
bool CurrentSoundVolumes(std::array<int32_t, kVolumeCount>& volumes);
// Closes the audio output and deletes the service (after the game control).
void StopSoundService();
// The service while it exists.
TSoundInterface* GetSoundService();
// The sound messages of texts, animations and characters, answered by the
// game control's sound manager on its signal slot; null while the game
// control has no sound manager that answers them.
TSoundMessages* GameSoundMessages();
