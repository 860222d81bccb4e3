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
#include "game/scene/Components.h"
#include "game/services/SoundMessages.h"

namespace {

TTextServices gDefaults;
TTextServices* gServices = nullptr;

// The sound manager answers the message protocol on its signal slot; this
// hands the texts' messages to it.
class TSignalSoundMessages : public TSoundMessages {
public:
    TSignalSlot* slot = nullptr;
    void HandleSoundMessage(const TSoundMessage& message, TSoundReply& reply) override {
        reply = TSoundReply();
        if (!slot) return;
        TSignalMessage signal, result;
        signal.code = message.code;
        signal.text = message.text;
        signal.file = message.file;
        signal.arg1 = message.a;
        signal.arg2 = message.b;
        signal.arg3 = message.c;
        signal.arg4 = message.d;
        signal.object = message.object;
        slot->OnSignal(signal, result);
        reply.code = result.code;
        reply.value = result.arg1;
    }
};

TSignalSoundMessages gSignalSound;

}  // namespace

void SetTextServices(TTextServices* services) { gServices = services; }
TTextServices& TextServices() { return gServices ? *gServices : gDefaults; }

TSoundMessages* TTextServices::Sound() {
    TGameControl* control = GetGameControl();
    if (!control || !control->GetSound()) return nullptr;
    // The sound manager of the player derives from the sound base, whose
    // signal slot answers the messages.
    gSignalSound.slot = dynamic_cast<TSignalSlot*>(control->GetSound());
    return gSignalSound.slot ? &gSignalSound : nullptr;
}

TFontService* TTextServices::Fonts() { return GetFontService(); }

TQulObjRef TTextServices::CurrentScene() {
    TGameControl* control = GetGameControl();
    if (!control || !control->GetGame()) return TQulObjRef();
    return control->GetGame()->GetGameObject().GetLink(NameId::GameCurrentScene);
}

bool TTextServices::GetSceneScroll(RSceneScroll& scroll) {
    const TQulObjRef scene = CurrentScene();
    if (scene.IsEmpty()) return false;
    TEntityRegistry& registry = GetRegistry();
    bool found = false;
    registry.Each<RSceneScroll, TQuillmoranObject*>([&](TEntity e) {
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

bool TTextServices::ReadFile(const std::wstring& path, std::string& bytes) {
    TMemoryFile file;
    if (!file.Open(path)) return false;
    bytes.assign(reinterpret_cast<const char*>(file.GetBuffer()), size_t(file.GetSize()));
    return true;
}

bool TTextServices::HasAppendedLipSync(const std::wstring& path) {
    TIndexedFileValue value;
    return GetIndexedFileValue(path, value) && (value.flags & kEntryLipSync) != 0;
}
