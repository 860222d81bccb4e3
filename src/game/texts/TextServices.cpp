/*
 * Gives the texts their sound, fonts, current scene, scroll and speech files through one
 * replaceable object. TextServices() hands out the object installed last, or a default one that
 * looks everything up afresh in the game control, the entity registry and the indexed files.
 */
#include "game/texts/TextServices.h"

#include <memory>

#include "audio/manager/SoundInterface.h"
#include "base/SignalSlot.h"
#include "data/files/ContainerRegistry.h"
#include "data/files/MemoryFile.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/GameControl.h"
#include "game/control/GameFontService.h"
#include "game/control/SoundService.h"
#include "game/scene/Components.h"
#include "game/services/SoundMessages.h"

namespace {

TTextServices gDefaults;
TTextServices* gServices = nullptr;

}  // namespace

// The object is not owned, so it must outlive its use here; null brings the default back.
void SetTextServices(TTextServices* services) { gServices = services; }
TTextServices& TextServices() { return gServices ? *gServices : gDefaults; }

TSoundMessages* TTextServices::Sound() { return GameSoundMessages(); }

TFontService* TTextServices::Fonts() { return GetFontService(); }

TQulObjRef TTextServices::CurrentScene() {
    TGameControl* control = GetGameControl();
    if (!control || !control->GetGame()) return TQulObjRef();
    return control->GetGame()->GetGameObject().GetLink(NameId::GameCurrentScene);
}

// On false, scroll keeps the caller's value.
bool TTextServices::GetSceneScroll(RSceneScroll& scroll) {
    const TQulObjRef scene = CurrentScene();
    if (scene.IsEmpty()) return false;
    TEntityRegistry& registry = GetRegistry();
    bool found = false;
    registry.Each<RSceneScroll, TQuillmoranObject*>([&](TEntity e) {
        // Each goes on after a match, so this test makes the first matching entity win.
        if (found) return;
        TQuillmoranObject** object = registry.Get<TQuillmoranObject*>(e);
        if (object && scene.EqualsObject(*object)) {
            scroll = *registry.Get<RSceneScroll>(e);
            found = true;
        }
    });
    return found;
}

bool TTextServices::FileExists(const std::wstring& path) { return !path.empty() && IndexedFileExists(path); }

// A file that cannot be opened leaves bytes unchanged.
bool TTextServices::ReadFile(const std::wstring& path, std::string& bytes) {
    TMemoryFile file;
    // Speech and lip-sync files are named by the game's texts.
    if (!file.OpenGameData(path, L"read the speech file")) return false;
    bytes.assign(reinterpret_cast<const char*>(file.GetBuffer()), size_t(file.GetSize()));
    return true;
}

// Answered from the index flags without opening the file; a path the index lacks gives false.
bool TTextServices::HasAppendedLipSync(const std::wstring& path) {
    TIndexedFileValue value;
    return GetIndexedFileValue(path, value) && (value.flags & kEntryLipSync) != 0;
}
