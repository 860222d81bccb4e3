// The component records of an action area. They share the record format of
// scene objects; a button has no bodies, shapes or tile maps, and its
// transform record has no separate x and y scales.
#include <algorithm>
#include <string>

#include <rapidjson/document.h>

#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "game/scene/ParticleComponents.h"
#include "game/scene/Button.h"
#include "game/scene/ComponentSettings.h"
#include "game/scene/Components.h"
#include "game/scene/ObjectComponents.h"
#include "game/services/ScriptBehaviour.h"
#include "graphicslib/GraphicsSubSystem.h"

namespace {

using namespace componentsettings;

void ApplyTransform(TButton& button, const rapidjson::Value& settings) {
    TQulObjRef data = button.GetDataObject();
    data.SetPoint(NameId::ButtonOffset, ReadPoint(settings, "pos"));
    data.SetPoint(NameId::ButtonRotationCenter, TPoint{0, 0});
    data.SetFloat(NameId::ButtonRotation, static_cast<float>(ReadNumber(settings, "rot")));
    // "sc" is not tested for presence: a record without it scales to 0.
    data.SetFloat(NameId::ButtonScale, static_cast<float>(ReadNumber(settings, "sc")));
}

void ApplyText(TButton& button, const rapidjson::Value& settings, const TObjectList& links) {
    TButton::TTextSettings& text = button.Text();
    text.text = LinkAt(links, ReadInt(settings, "tx"));
    text.alignment = ReadInt(settings, "a");
    text.font = LinkAt(links, ReadInt(settings, "ft"));
    text.offset = ReadPoint(settings, "off");
    text.flag = ReadFlag(settings, "r");
    button.ShowText();
}

void ApplyBehaviour(TButton& button, const TQulObjRef& record) {
    std::unique_ptr<TScriptBehaviour> behaviour =
        CreateComponentBehaviour(button.GetDataObject(), record, button.GetEntity());
    if (!behaviour) return;
    TScriptBehaviour* b = behaviour.get();
    CallUnderScriptTrap([b] { b->Awake(); });
    const bool renders = b->OverridesRender();
    button.AddBehaviour(std::move(behaviour));
    if (renders) GetRegistry().AddTag<RObjBehRender>(button.GetEntity());
}

// False when the records after this one are not to be applied.
bool ApplyMovie(TButton& button, const rapidjson::Value& settings, const TObjectList& links) {
    TObjectMovie& movie = button.Movie();
    movie.file = ReadString(settings, "m");
    if (movie.file.empty()) return false;
    movie.offset = ReadPoint(settings, "o");
    movie.loop = ReadFlag(settings, "l", true);
    movie.blend = ReadFlag(settings, "a");
    movie.scale = static_cast<float>(ReadNumber(settings, "s"));
    TQulObjRef link = LinkAt(links, ReadInt(settings, "b"));
    if (!link.IsEmpty()) movie.link = link;
    if (GetRegistry().Has<EActive>(button.GetEntity())) button.CreateMovie();
    return true;
}

}  // namespace

void ParseButtonBehaviour(TButton& button) {
    TObjectList records;
    button.GetDataObject().GetLinkList(NameId::ButtonComponents, 0, records);
    records.erase(std::remove_if(records.begin(), records.end(), [](const TQulObjRef& r) { return r.IsEmpty(); }),
                  records.end());
    std::stable_sort(records.begin(), records.end(), [](const TQulObjRef& a, const TQulObjRef& b) {
        return a.GetInt(NameId::ComponentType) < b.GetInt(NameId::ComponentType);
    });
    for (const TQulObjRef& record : records) {
        rapidjson::Document settings;
        if (!ParseSettings(record, settings)) continue;
        TObjectList links;
        record.GetLinkList(NameId::ComponentLinks, 0, links);
        switch (record.GetInt(NameId::ComponentType)) {
        case kComponentTransform: ApplyTransform(button, settings); break;
        case kComponentText: ApplyText(button, settings, links); break;
        case kComponentShader: {
            // Only the first shader record makes the button's shader.
            if (button.GetShader()) break;
            bool complete = false;
            std::unique_ptr<TShader> shader = CreateComponentShader(record, complete);
            if (!shader) break;
            TShader* own = shader.get();
            button.SetShader(std::move(shader));
            if (complete) GetRegistry().Emplace<TShader*>(button.GetEntity(), own);
            break;
        }
        case kComponentBehaviour: ApplyBehaviour(button, record); break;
        case kComponentMovie:
            if (!ApplyMovie(button, settings, links)) return;
            break;
        // A button gets the container's one system, without sub-containers.
        case kComponentParticles:
            AttachParticleContainer(button.GetEntity(), LinkAt(links, ReadInt(settings, "pt")), false);
            break;
        // Buttons carry no bodies, shapes or tile maps.
        default: break;
        }
    }
}
