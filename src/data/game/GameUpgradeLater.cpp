/*
 * Carries loaded project data from older versions forward by editing the data set in place. Each
 * numbered step changes one aspect of the data, and two tables pair the steps with the version
 * they apply below. RunSteps walks a table from top to bottom, so a step finds what the earlier
 * ones wrote. Further fixes do not depend on the version: they place objects, fill mirrored
 * animations, raise short pauses and check the first character, and EnsureVolumeBuses adds missing
 * buses. The two functions at the end hold the volume and sound path conversions that single steps
 * rely on.
 */
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Utf8.h"
#include "data/model/DataLog.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameUpgrade.h"
#include "data/game/GameUpgradeSteps.h"
#include "data/model/Table.h"

using namespace NameId;

namespace upgrade {
namespace {

// The change is a plain function pointer, so a lambda passed here cannot capture anything. A step
// that needs the version or other state has to write its own loop, as Below160 does.
void ForEach(TQuillmoran& dataSet, int32_t tableId, void (*change)(TQulObjRef&)) {
    for (TQulObjRef& object : All(dataSet, tableId)) change(object);
}

// The values are read before the callback runs, so it decides on the old contents of the part even
// while it overwrites fields. Only parts whose command number matches are handed on.
void ForEachPart(TQuillmoran& dataSet, int32_t command, void (*change)(TQulObjRef&, const TPartValues&)) {
    const TPartReader readPart(dataSet);
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        TPartValues v = readPart(part);
        if (v.c == command) change(part, v);
    }
}

// ---------------------------------------------------------------- 115 to 123

void Below115(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eCharacters, [](TQulObjRef& c) { c.SetInt(CharacterTint, -1, kSilent); });
}

void Below118(TQuillmoran& dataSet, int32_t) { dataSet.GetGameObject().SetInt(GamePictureCacheSize, 40, kSilent); }

void Below119(TQuillmoran& dataSet, int32_t) {
    TQulObjRef game = dataSet.GetGameObject();
    // The field may be missing from the layout the data was read with, so its presence is tested
    // before writing. A count of 0 also means that Below180 later makes no build rule for this
    // group.
    if (HasField(game, GameInterfaceComposedFiles)) game.SetInt(GameInterfaceComposedFiles, 0, kSilent);
}

void Below121(TQuillmoran& dataSet, int32_t) {
    TQulObjRef game = dataSet.GetGameObject();
    if (HasField(game, GameGameComposedFiles)) game.SetInt(GameGameComposedFiles, 0, kSilent);
}

// Works as a pair with Below123, which runs right after it. For a project below 122, a value of 5
// becomes 2 here and 3 there, so every nonzero value ends as 3. A project of version 122 skips
// this step and only has its positive values raised by one, 1 to 2 for example.
void Below122(TQuillmoran& dataSet, int32_t) {
    ForEachPart(dataSet, 123, [](TQulObjRef& part, const TPartValues& v) {
        if (v.i != 0) part.SetInt(ActionPartInt, 2, kSilent);
    });
}

void Below123(TQuillmoran& dataSet, int32_t) {
    ForEachPart(dataSet, 123, [](TQulObjRef& part, const TPartValues& v) {
        if (v.i > 0) part.SetInt(ActionPartInt, v.i + 1, kSilent);
    });
}

// ---------------------------------------------------------------- 124 to 135

void WarnInvalidCurrentObjectPart(TQuillmoran& dataSet, const TQulObjRef& part) {
    // Leaves early when the log would not take the message, which spares looking up the parents
    // and names.
    if (!LogAdmits(1)) return;
    TQulObjRef action = part.GetParent();
    TQulObjRef holder = action.GetParent();
    std::wstring tableName;
    // A holder without an object leaves the table name empty in the message.
    if (holder.HasObject()) FromUTF8(tableName, dataSet.GetTableSingularName(holder->GetTableId(), false).c_str());
    LogMessage(1,
               L"IF_CURRENT_OBJECT action part (id: %d) of action '%s' (id: %d) contains invalid settings. Action is "
               L"stored in '%s' (id %d, table: %s). Please correct this settings.",
               part->GetObjectId(), action.GetName().ToWide().c_str(), action.GetObjectKey().id,
               holder.GetName().ToWide().c_str(), holder.GetObjectKey().id, tableName.c_str());
}

// Folds the two numbers of a command 103 part into one. With i at 0 or 1, an a of 1 to 3 gives a +
// 1, so i = 0 and a = 2 become 3. For any other a, i = 1 gives 0 and i = 0 gives -1 with a
// warning. With i at 2 it is the other way round: an a of 1 to 3 is the invalid case, and the rest
// give 1.
void Below124(TQuillmoran& dataSet, int32_t) {
    const TPartReader readPart(dataSet);
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        TPartValues v = readPart(part);
        if (v.c != 103) continue;
        int32_t i = v.i;
        bool invalid = false;
        if (v.i == 0 || v.i == 1) {
            if (v.a >= 1 && v.a <= 3)
                i = v.a + 1;
            else if (v.i == 0)
                i = -1, invalid = true;
            else
                i = 0;
        } else if (v.i == 2) {
            if (v.a >= 1 && v.a <= 3)
                i = -1, invalid = true;
            else
                i = 1;
        }
        // Values of i outside 0 to 2 are written back unchanged, but the second number is cleared
        // for them too, since its meaning has moved into the first.
        part.SetInt(ActionPartInt, i, kSilent);
        part.SetInt(ActionPartAltInt, 0, kSilent);
        if (invalid) WarnInvalidCurrentObjectPart(dataSet, part);
    }
}

// Rebuilds the relations of each point without entries that are not points and without repeats.
// The first occurrence stays, so the order of the remaining entries is kept.
void Below127(TQuillmoran& dataSet, int32_t) {
    for (TQulObjRef& point : All(dataSet, ePoints)) {
        TObjectList rebuilt;
        for (TQulObjRef& related : Stored(point, PointRelations)) {
            if (!IsInTable(related, ePoints)) continue;
            if (std::none_of(rebuilt.begin(), rebuilt.end(), [&](const TQulObjRef& r) { return r == related; }))
                rebuilt.push_back(related);
        }
        // The rebuild only leaves entries out, so equal counts mean that nothing was dropped and
        // the list need not be written.
        if (static_cast<int32_t>(rebuilt.size()) != point.GetListCount(PointRelations))
            point.SetLinkList(PointRelations, rebuilt, false);
    }
}

void Below129(TQuillmoran& dataSet, int32_t) { dataSet.IsValid(); }

void Below131(TQuillmoran& dataSet, int32_t) {
    for (TQulObjRef& animation : All(dataSet, eAnimations)) {
        if (animation.GetName().EqualsCString("<TempMirroredAnimation>")) {
            TQulObjRef doomed = animation;
            doomed.Delete();
        }
    }
}

void Below134(TQuillmoran& dataSet, int32_t) { dataSet.GetGameObject().SetBool(GameVideosEncrypted, true, kSilent); }

void Below135(TQuillmoran& dataSet, int32_t) {
    for (TQulObjRef& animation : All(dataSet, eAnimations)) {
        // Valid indexes run from 0 to sprites - 1. With 8 sprites a frame of index 8 is unlinked,
        // and an animation without sprites loses every frame in its list.
        int32_t sprites = animation.GetListCount(AnimationSprites);
        for (TQulObjRef& frame : Stored(animation, AnimationPropertyFrames)) {
            int32_t index = frame.GetInt(AnimationFrameIndex);
            // Unlinking an owned frame deletes it; a frame owned elsewhere
            // only leaves this list.
            if (index < 0 || index >= sprites)
                TQulObjRef(animation).UnlinkFrom(AnimationPropertyFrames, frame.GetObjectKey(), false);
        }
    }
}

// ---------------------------------------------------------------- 137 to 164

void Below137(TQuillmoran& dataSet, int32_t) { dataSet.GetGameObject().SetInt(GameObjectTextOutput, 0, kSilent); }

void Below140(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eOutfits, [](TQulObjRef& o) {
        o.SetInt(OutfitCameraHeight, 0, kHeard);
        o.SetInt(OutfitCameraAngle, 0, kHeard);
        o.SetFloat(OutfitLightPosX, 1.0f, kHeard);
        o.SetFloat(OutfitLightPosY, 1.0f, kHeard);
        o.SetFloat(OutfitLightPosZ, 1.0f, kHeard);
        o.SetInt(OutfitLightColor, 10066318, kHeard);
    });
}

void Below142(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eOutfits, [](TQulObjRef& o) {
        o.SetInt(OutfitModelScaleFactor, 100, kHeard);
        o.SetBool(OutfitModelUseToonShading, false, kHeard);
        o.SetInt(OutfitModelToonNuances, 3, kHeard);
        o.SetBool(OutfitModelShowOutline, false, kHeard);
        o.SetInt(OutfitModelOutlineColor, 0, kHeard);
        o.SetInt(OutfitModelOutlineWidth, 20, kHeard);
    });
}

void Below144(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eOutfits, [](TQulObjRef& o) { o.SetInt(OutfitAmbientLightColor, 8355686, kSilent); });
}

void Below147(TQuillmoran& dataSet, int32_t) {
    TQulObjRef game = dataSet.GetGameObject();
    game.SetInt(GamePreloadPicThreads, 3, kSilent);
    game.SetInt(GamePreloadedPicBufferSize, 16384, kSilent);
    game.SetInt(GamePicBufferSize, 120000, kSilent);
}

void Below149(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eCharacters, [](TQulObjRef& c) {
        c.SetPoint(CharacterActionDestPosition, TPoint{-1, -1}, kSilent);
    });
}

void Below152(TQuillmoran& dataSet, int32_t) {
    // The cast cuts off the fraction towards zero and does not round: 12.9 becomes 12 and -0.5
    // becomes 0.
    ForEach(dataSet, eParticles, [](TQulObjRef& p) {
        p.SetInt(ParticlePosX, static_cast<int32_t>(p.GetFloat(ParticleXPos)), kSilent);
        p.SetInt(ParticlePosY, static_cast<int32_t>(p.GetFloat(ParticleYPos)), kSilent);
    });
}

void From151To153(TQuillmoran& dataSet, int32_t version) {
    // A table entry only gives an upper bound, so the lower one is checked here. The entry of 154
    // calls this step for a project of version 150 as well, and it returns without touching the
    // texture counts.
    if (version < 151) return;
    TQulObjRef game = dataSet.GetGameObject();
    game.SetInt(GamePreallocatedTextures,
                game.GetInt(GamePreallocatedTextures4Bpt) + game.GetInt(GamePreallocatedTextures3Bpt), kSilent);
}

void Below159(TQuillmoran& dataSet, int32_t) {
    ForEachPart(dataSet, 66, [](TQulObjRef& part, const TPartValues& v) {
        if (v.a == 2) part.SetInt(ActionPartAltInt, 3, kSilent);
    });
}

// Turns translucency into its opposite, visibility: 30 becomes 70. The old field is only read
// above version 142; older projects count as 0 and get full visibility, 100. A stored value
// outside 0 to 100 becomes -1.
void Below160(TQuillmoran& dataSet, int32_t version) {
    for (TQulObjRef& outfit : All(dataSet, eOutfits)) {
        int32_t t = version > 142 ? outfit.GetInt(OutfitModelShadowTranslucency) : 0;
        outfit.SetInt(OutfitModelShadowVisibility, t >= 0 && t <= 100 ? 100 - t : -1, kSilent);
        outfit.SetInt(OutfitModelShadow, 2, kSilent);
        outfit.SetInt(OutfitModelAmbientOcclusion, 50, kSilent);
    }
}

void Below163(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eOutfits, [](TQulObjRef& o) {
        o.SetInt(OutfitRandomMinTime, 10000, kHeard);
        o.SetInt(OutfitRandomMaxTime, 30000, kHeard);
    });
}

void Below164(TQuillmoran& dataSet, int32_t) { dataSet.GetGameObject().SetInt(SpeakerSoundPanFactor, 8, kSilent); }

// ---------------------------------------------------------------- 165 to 173

// An SDL 1.2 key code as the SDL 2 key code of the same key; other codes
// stay.
int32_t ModernKeyCode(int32_t key) {
    switch (key) {
    case 273: return 0x40000052;  // up
    case 274: return 0x40000051;  // down
    case 275: return 0x4000004F;  // right
    case 276: return 0x40000050;  // left
    default: break;
    }
    // Both ranges run in step, so one offset serves all twelve keys: 282 becomes 0x4000003A and
    // 293 becomes 0x40000045.
    if (key >= 282 && key <= 293)  // F1 to F12
        return 0x40000000 + key - 224;
    return key;
}

// Only the actions in the game object's own list are converted. The execution type of any other
// action is left as it is.
void Below165(TQuillmoran& dataSet, int32_t) {
    for (TQulObjRef& action : ByOrder(dataSet.GetGameObject(), GameActions))
        action.SetInt(ActionExecutionType, ModernKeyCode(action.GetInt(ActionExecutionType)), kHeard);
}

// Drops the back-link records of the object's links and of links to it.
void ForgetBackLinks(TQuillmoran& dataSet, TQuillmoranObject* object) {
    // Incoming records are dropped first, then the outgoing ones, which are found by walking the
    // link and link list fields of the object's type.
    const TLinkKey self = object->GetObjectKey();
    std::vector<TBackLink> toSelf;
    // The incoming records are collected in a vector of their own, so removing them does not
    // disturb the list being walked.
    dataSet.GetBackLinks(self, toSelf);
    for (const TBackLink& record : toSelf) dataSet.RemoveBackLink(record.from, record.to, record.fieldId);
    TTypeGroup* group = object->GetTypeGroup();
    // Without a type group the fields cannot be listed, and only the incoming records are gone.
    if (!group) return;
    for (const TDataField& field : group->GetFieldList()) {
        if (field.GetType() == kFieldLink) {
            const TLink& link = object->GetLinkValueOf(field.GetId());
            // Parent links and empty keys are passed over. The record is named by the field id
            // stored in the link, not by the id of the field being walked.
            if (!link.IsParentLink() && !link.IsEmptyKey()) dataSet.RemoveBackLink(self, link.key, link.fieldId);
        } else if (field.GetType() == kFieldLinkList) {
            for (const TLink& link : object->GetLinkListValueOf(field.GetId()))
                if (!link.IsParentLink() && !link.IsEmptyKey()) dataSet.RemoveBackLink(self, link.key, link.fieldId);
        }
    }
}

// Language entries move into the texts' own lists.
void Below167(TQuillmoran& dataSet, int32_t) {
    // Entries are added behind the items a text already has. This must be finished before the
    // entry table is cleared below, because the words, sounds and languages are read from the
    // entries themselves.
    for (TQulObjRef& text : All(dataSet, eTexts)) {
        TTextList items;
        text.GetTextList(TextTextLanguages, items);
        size_t before = items.size();
        for (TQulObjRef& entry : Stored(text, TextAll)) {
            const TCountedString& words = entry.GetRawString(TextLanguageText);
            TCountedString sound = entry->GetRawString(TextLanguageSound);
            // An entry with neither words nor a sound adds no item and disappears with the table.
            if (!words.IsSet() && !sound.IsSet()) continue;
            TTextItem item;
            item.text = words;
            item.path = sound;
            const TLink& language = entry->GetLinkValueOf(TextLanguageLanguage);
            // An entry without a language is kept and marked with -1.
            item.languageId = language.IsEmptyKey() ? -1 : language.key.id;
            items.push_back(std::move(item));
        }
        // A text that gained no item is not written at all.
        if (items.size() != before) text.SetTextList(TextTextLanguages, items, kSilent);
    }
    // The texts' old lists still name the entries; they go with the fields of
    // old versions, so the entries are dropped wholesale. Clearing leaves the
    // back-link records of the entries' links behind: they go first.
    for (TQulObjRef& entry : All(dataSet, eTextLanguages)) ForgetBackLinks(dataSet, entry.Get());
    TTable* table = nullptr;
    if (dataSet.GetTableByIndex(eTextLanguages, table) && table) {
        // The clearing state is switched on only around this one call and must be taken back, as
        // later steps go on editing the same data set.
        dataSet.SetClearing(true);
        table->Clear();
        dataSet.SetClearing(false);
    }
}

void Below168(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eOutfits, [](TQulObjRef& o) { o.SetBool(OutfitSlideWalkAnimation, true, kHeard); });
}

void Below171(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eFonts, [](TQulObjRef& f) {
        f.SetBool(FontTrueTypeFont, false, kSilent);
        f.SetFloat(FontSize, 12.0f, kSilent);
        f.SetFloat(FontBorderSize, 2.0f, kSilent);
    });
    // Has to come before the right-click action is created below. That action's part also uses
    // command 45, and its value of 1 or 2 would be reset to 0 here.
    ForEachPart(dataSet, 45, [](TQulObjRef& part, const TPartValues&) { part.SetInt(ActionPartInt, 0, kSilent); });

    TQulObjRef game = dataSet.GetGameObject();
    static const int32_t kMouseActions[][2] = {
        {GameLeftMouseClick, GameLeftClickAction},       {GameRightMouseClick, GameRightClickAction},
        {GameLeftMouseDblClick, GameLeftDblClickAction}, {GameLeftMouseHold, GameLeftHoldAction},
        {GameLeftMouseHolding, GameLeftHoldingAction},
    };
    for (const auto& pair : kMouseActions) {
        // Only the settings 3 and 4 keep the action linked to a mouse event; for any other value
        // the link is cleared.
        int32_t setting = game.GetInt(pair[0]);
        if (setting != 3 && setting != 4) game.ClearLink(pair[1], false);
    }
    // The settings 1 and 2 become a real action with a single command 45 part that carries the
    // number. The loop above has already cleared the old link for these two values, so the new
    // action takes an empty place.
    int32_t rightClick = game.GetInt(GameRightMouseClick);
    if (rightClick == 1 || rightClick == 2) {
        TQulObjRef action = Create(dataSet, eActions, game, GameRightClickAction);
        TQulObjRef part = Create(dataSet, eActionParts, action, ActionActionParts);
        part.SetInt(ActionPartCommand, 45, kSilent);
        part.SetInt(ActionPartInt, rightClick, kSilent);
    }

    for (TQulObjRef& object : All(dataSet, eObjects)) {
        TQulObjRef sprite = object.GetLink(ObjectSprite);
        // Deletes the sprite object, not only the link, when it names no file. Objects without a
        // sprite are left alone.
        if (!sprite.IsEmpty() && sprite.GetSprite(SpriteSprite).IsPathEmpty()) sprite.Delete();
    }
}

void Below173(TQuillmoran& dataSet, int32_t) {
    TQulObjRef game = dataSet.GetGameObject();
    game.SetInt(GameLeftHoldBehaviour, 0, kSilent);
    game.SetInt(GameMiddleClickBehaviour, 0, kSilent);
    game.SetInt(GameRightClickBehaviour, 0, kSilent);
}

// ---------------------------------------------------------------- 180 to 191

void Below180(TQuillmoran& dataSet, int32_t) {
    TQulObjRef game = dataSet.GetGameObject();
    // One row for each kind of composed file: the fields with the number of files and their path,
    // the rule's opening text, and the endings for several files and for a single one.
    struct TGroup {
        int32_t countField, pathField;
        const char* table;
        const char* several;
        const char* single;
    };
    static const TGroup kGroups[] = {
        {GameMovieComposedFiles, GameMovieComposedFile, "\\eActionParts(QActionPartCommand=66);", ".qv<3c>;copy",
         ";copy"},
        {GameSceneComposedFiles, GameSceneComposedFile, "\\eScenes;", ".qs<3i>", ""},
        {GameCharacterComposedFiles, GameCharacterComposedFile, "\\eCharacters;", ".qc<3i>", ""},
        {GameInterfaceComposedFiles, GameInterfaceComposedFile, "\\eInterfaces;", ".qc<3i>", ""},
        {GameGameComposedFiles, GameGameComposedFile, "\\eObjects;", ".qi<3i>", ""},
    };
    TStringList rules;
    for (const TGroup& group : kGroups) {
        // A count field missing from the layout counts as 0, and a group with a count of 0 or less
        // gets no rule.
        int32_t count = HasField(game, group.countField) ? game.GetInt(group.countField) : 0;
        if (count <= 0) continue;
        std::string rule = group.table;
        rule += ToUTF8(game.GetPath(group.pathField));
        // The rule is the opening text, the path and an ending. For scenes, the path "data" and a
        // count of 1 give "\eScenes;data", while a count of 2 adds the ending for several files.
        // Movies have an ending in both cases.
        rule += count > 1 ? group.several : group.single;
        rules.push_back(TCountedString(rule.c_str()));
    }
    // Added whatever the groups hold, so the list of rules is never empty.
    rules.push_back(TCountedString("\\eGame;<Main.qul>"));
    game.SetStringList(GameBuildRules, rules, kHeard);
}

void Below183(TQuillmoran& dataSet, int32_t) { dataSet.GetGameObject().SetBool(GameSmoothScrolling, true, kHeard); }

// Walk steps become distances: each step is scaled by the pause of the
// sprite before it.
void Below185(TQuillmoran& dataSet, int32_t) {
    for (TQulObjRef& outfit : All(dataSet, eOutfits)) {
        // Outfits with sliding walk keep their steps. Below168 turns sliding on for every outfit,
        // so once it has run, as for a project below 168, nothing is left to convert here.
        if (outfit.GetBool(OutfitSlideWalkAnimation)) continue;
        for (TQulObjRef& animation : Stored(outfit, OutfitWalkAnimations)) {
            // Animations with a mirror are passed over, as CopyMirrors later fills them from the
            // animation they link to.
            if (LinkIsSet(animation, AnimationMirror)) continue;
            TFloatList old;
            animation.GetFloatList(AnimationWalkSteps, old);
            TSpriteList sprites;
            animation.GetSpriteList(AnimationSprites, sprites);
            bool individual = animation.GetBool(AnimationUseIndividualPause);
            float pause = static_cast<float>(animation.GetInt(AnimationPause));
            // The first sprite has none before it, so its own pause is used. With individual
            // pauses of 100, 200 and 300 and three steps of 50, the results are 5, 5 and 10: the
            // second sprite uses the pause of the first, and the third that of the second.
            if (individual) pause = sprites.empty() ? 0.0f : static_cast<float>(sprites[0].GetPause());
            TFloatList steps;
            for (size_t m = 0; m < sprites.size(); ++m) {
                // A list of steps shorter than the list of sprites is read as if filled up with
                // zeros.
                float s = m < old.size() ? old[m] : 0.0f;
                if (s != 0.0f) steps.push_back(s / 1000.0f * pause);
                // Must come after the step is computed, because this pause belongs to the next
                // sprite.
                if (individual) pause = static_cast<float>(sprites[m].GetPause());
            }
            animation.SetFloatList(AnimationWalkSteps, steps, kHeard);
        }
    }
}

void Below187(TQuillmoran& dataSet, int32_t) {
    ForEachPart(dataSet, 59,
                [](TQulObjRef& part, const TPartValues&) { part.SetInt(ActionPartAltInt2, 3000, kSilent); });
    // Replaces the two fixed condition places with one list and a parallel list of negations.
    // Conditions on a variable do not use these places and are skipped.
    for (TQulObjRef& condition : All(dataSet, eConditions)) {
        if (condition.GetBool(ConditionIsVariable)) continue;
        TObjectList conditions;
        TBoolList negate;
        static const int32_t kPairs[][2] = {{ConditionCondition1, ConditionCondition1Negate},
                                            {ConditionCondition2, ConditionCondition2Negate}};
        for (const auto& pair : kPairs) {
            TQulObjRef linked = condition.GetLink(pair[0]);
            // An empty place is left out of both lists, so entry n of one still belongs to entry n
            // of the other. If only the second place is linked and negated, the result is that one
            // condition and one true.
            if (linked.IsEmpty()) continue;
            conditions.push_back(linked);
            negate.Append(condition.GetBool(pair[1]));
        }
        TQulObjRef(condition).SetLinkList(ConditionConditions, conditions, true);
        condition.SetBoolList(ConditionConditionsNegate, negate, kHeard);
    }
}

void Below190(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eOutfits, [](TQulObjRef& o) { o.SetInt(OutfitModelTurnSpeed, 100, kHeard); });
}

// Changes the unit of stored volumes in place, so it must run exactly once on a project. A second
// pass would read decibels as percentages: 100 becomes 0, and that 0 would then become -100.
void Below191(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eScenes,
            [](TQulObjRef& s) { s.SetInt(SceneMusicVolume, PercentToDecibels(s.GetInt(SceneMusicVolume)), kHeard); });
    ForEach(dataSet, eAnimationFrames, [](TQulObjRef& f) {
        f.SetInt(AnimationFrameSoundVolume, PercentToDecibels(f.GetInt(AnimationFrameSoundVolume)), kHeard);
    });
    const TPartReader readPart(dataSet);
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        TPartValues v = readPart(part);
        // These are the commands whose integer is converted as a volume. The number of any other
        // command is left alone.
        if (v.c == 24 || v.c == 59 || v.c == 72 || v.c == 77 || v.c == 166)
            part.SetInt(ActionPartInt, PercentToDecibels(v.i), kHeard);
    }
}

// ---------------------------------------------------------------- 196 to 207

// Audio buses become sound-graph settings: each bus is built by the sound
// graph from what it holds and written back as settings text with its
// linked objects.
void Below194(TQuillmoran& dataSet, int32_t) {
    TAudioBusUpgrade convert = GetAudioBusUpgrade();
    // With no conversion registered the buses stay as they are. A project that needs it has been
    // refused by UpgradeLoadedGame before any step runs.
    if (!convert) return;
    ForEach(dataSet, eAudioBusses, convert);
}

void Below196(TQuillmoran& dataSet, int32_t) { dataSet.GetGameObject().SetInt(GameLeftClickBehaviour, 1, kHeard); }

void Below198(TQuillmoran& dataSet, int32_t) {
    // Each object with a particle system gets a component that links to that system. The object's
    // own link to it is not changed here.
    for (TQulObjRef& object : All(dataSet, eObjects)) {
        TQulObjRef particles = object.GetLink(ObjectParticleSystem);
        if (particles.IsEmpty()) continue;
        TQulObjRef component = Create(dataSet, eComponents, object, ObjectComponents);
        component.SetInt(ComponentType, 2, kHeard);
        // Component data is JSON written with single quotes, the form that
        // PrefixComponentSoundPath reads and writes.
        component.SetString(ComponentData, L"{'pt':0}", kHeard);
        TQulObjRef(component).SetLinkList(ComponentLinks, TObjectList{particles}, true);
    }
}

void Below199(TQuillmoran& dataSet, int32_t) {
    for (TQulObjRef& component : All(dataSet, eComponents)) {
        // Only components of type 9 are rewritten, so those that Below198 has just created with
        // type 2 are not touched.
        if (component.GetInt(ComponentType) != 9) continue;
        std::string data = component.GetRawString(ComponentData).CStr();
        std::string rewritten;
        // Data that cannot be read as expected keeps its old text and does not stop the upgrade.
        if (PrefixComponentSoundPath(data, rewritten))
            component.SetString(ComponentData, UTF8StringToWide(rewritten), kHeard);
    }
}

void Below203(TQuillmoran& dataSet, int32_t) {
    TQulObjRef game = dataSet.GetGameObject();
    game.SetInt(GameMinimumTurnAngle, 30, kHeard);
    game.SetInt(GameMinimumWalkTurnAngle, 60, kHeard);
    game.SetInt(GameLimitFramerate, 0, kHeard);
}

void Below206(TQuillmoran& dataSet, int32_t) {
    ForEach(dataSet, eFonts, [](TQulObjRef& f) { f.SetInt(FontShadowColor, -16777216, kHeard); });
}

void Below207(TQuillmoran& dataSet, int32_t) {
    TQulObjRef game = dataSet.GetGameObject();
    game.SetBool(GameCommentWithStandardCommand, true, kHeard);
    game.SetInt(GameDialogTextAlignment, 0, kHeard);
}

// The bound is exclusive: a project of version 115 no longer gets the step marked 115. The
// function receives the version the project was loaded with, not the version reached so far.
struct TStep {
    int32_t below;
    void (*run)(TQuillmoran&, int32_t version);
};

// Does not sort, so the tables have to be in ascending order. Steps depend on it: with Below122
// and Below123 swapped, nonzero values would end as 2 and not 3.
void RunSteps(TQuillmoran& dataSet, int32_t version, const TStep* first, const TStep* last) {
    for (const TStep* step = first; step != last; ++step)
        if (version < step->below) step->run(dataSet, version);
}

// ---------------------------------------------------------------- every load

// These run on every load, over every object of their tables: the fields
// they read are found once per table.
void PlaceObjectsOnWaySystems(TQuillmoran& dataSet) {
    const TTableField<bool> isItem(dataSet, eObjects, ObjectIsItem);
    const TTableField<TPoint> positionOf(dataSet, eObjects, ObjectPosition);
    const TTableField<int32_t> valueOperator(dataSet, eObjects, ObjectValueOperator);
    for (TQulObjRef& object : All(dataSet, eObjects)) {
        // Items keep their position, but the operator fix at the end of the loop applies to them
        // as well.
        if (!isItem(object)) {
            const TPoint position = positionOf(object);
            // A position of -1, -1 counts as not set. The object is put on the first point of the
            // current way system of its scene. If its parent is no scene or there are no points,
            // it stays at -1, -1.
            if (position.x == -1 && position.y == -1) {
                TQulObjRef scene = object.GetParent();
                TQulObjRef waySystem = IsInTable(scene, eScenes) ? scene.GetLink(SceneCurrentWaySystem) : TQulObjRef();
                TObjectList points = ByOrder(waySystem, WaySystemPoints);
                if (!points.empty()) object.SetPoint(ObjectPosition, points.front().GetPoint(PointPosition), kHeard);
            }
        }
        if (valueOperator(object) < 0) object.SetInt(ObjectValueOperator, 0, kHeard);
    }
    const TTableField<int32_t> partOperator(dataSet, eDialogParts, DialogPartValueOperator);
    for (TQulObjRef& p : All(dataSet, eDialogParts))
        if (partOperator(p) < 0) p.SetInt(DialogPartValueOperator, 0, kHeard);
}

void CopyMirrors(TQuillmoran& dataSet) {
    for (TQulObjRef& animation : All(dataSet, eAnimations)) {
        TQulObjRef mirror = animation.GetLink(AnimationMirror);
        if (!mirror.IsEmpty()) {
            // An animation linked to itself has nothing to copy and is only reported, but the
            // steps after this branch still run for it.
            if (mirror == animation) {
                if (LogAdmits(1))
                    LogMessage(1, L"The animation '%s' (id: %d) mirrors itself.", animation.GetPathName(3).c_str(),
                               animation->GetObjectId());
            } else {
                // The copy overwrites the direction, the one value that must differ from the
                // mirror, so it is saved before and written back after.
                int32_t direction = animation.GetInt(AnimationDirection);
                TQulObjRef(animation).CopyFieldsFrom(mirror, false, nullptr);
                animation.SetInt(AnimationDirection, direction, kHeard);
            }
            // Read after the copy, so the flag may have come from the mirror. The sprites are
            // marked as mirrored only while it is not set.
            if (!animation.GetBool(AnimationMirrorCopied)) {
                TSpriteList sprites;
                animation.GetSpriteList(AnimationSprites, sprites);
                for (TSprite& sprite : sprites) sprite.SetMirrored(true);
                animation.SetSpriteList(AnimationSprites, sprites, kHeard);
            }
            // Set again after the copy, so the animation still points at its mirror whatever the
            // copy did to this field.
            TQulObjRef(animation).SetLink(AnimationMirror, mirror, true);
            // An animation without frames of its own takes over links to the mirror's frames.
            if (animation.GetListCount(AnimationPropertyFrames) == 0)
                TQulObjRef(animation).SetLinkList(AnimationPropertyFrames, ByOrder(mirror, AnimationPropertyFrames),
                                                  true);
        }
        // Stands after the copy so that a pause taken from the mirror is raised too. It applies to
        // animations without a mirror as well: 5 or 0 becomes 15, and 16 stays.
        if (animation.GetInt(AnimationPause) < 16) animation.SetInt(AnimationPause, 15, kHeard);
    }
}

}  // namespace

// A project of version 150 starts with the step of 152 and passes everything up to 149. From 173
// on, no step of this table runs.
void RunStepsBelow174(TQuillmoran& dataSet, int32_t version) {
    static const TStep kSteps[] = {
        {115, Below115}, {118, Below118},     {119, Below119}, {121, Below121}, {122, Below122}, {123, Below123},
        {124, Below124}, {127, Below127},     {129, Below129}, {131, Below131}, {134, Below134}, {135, Below135},
        {137, Below137}, {140, Below140},     {142, Below142}, {144, Below144}, {147, Below147}, {149, Below149},
        {152, Below152}, {154, From151To153}, {159, Below159}, {160, Below160}, {163, Below163}, {164, Below164},
        {165, Below165}, {167, Below167},     {168, Below168}, {171, Below171}, {173, Below173},
    };
    RunSteps(dataSet, version, std::begin(kSteps), std::end(kSteps));
}

bool RunEveryLoadFixes(TQuillmoran& dataSet, bool skipChecks) {
    PlaceObjectsOnWaySystems(dataSet);
    const TTableField<bool> random(dataSet, eValues, ValueRandom);
    for (TQulObjRef& v : All(dataSet, eValues))
        if (random(v)) SetValueRandom(v, v.GetInt(ValueRandomMin), v.GetInt(ValueRandomMax));
    TQulObjRef game = dataSet.GetGameObject();
    const TPoint& resolution = game.GetPoint(GameWindowResolution);
    bool sized = resolution.x > 0 && resolution.y > 0;
    // The scroll distances follow the window size and are computed anew on every load, replacing
    // stored values. 1920 by 1080 gives 320 and 67, as integer division drops the half. If either
    // side is not positive, both fall back to 100 and 30.
    game.SetInt(GameHorizontalScrollDistance, sized ? resolution.x / 6 : 100, kSilent);
    game.SetInt(GameVerticalScrollDistance, sized ? resolution.y / 16 : 30, kSilent);
    // Everything above runs in both modes; only the work below is left out.
    if (skipChecks) return true;

    // Runs over the finished animations, so mirrors copy walk steps that Below185 has converted if
    // the numbered steps ran before this.
    CopyMirrors(dataSet);
    ForEachPart(dataSet, 30, [](TQulObjRef& part, const TPartValues& v) {
        // The same lower limit as for animation pauses, but only for parts whose a is 0: an i of 3
        // becomes 15.
        if (v.a == 0 && v.i < 16) part.SetInt(ActionPartInt, 15, kHeard);
    });
    // A data set without scenes passes without a first character. When this fails, the fixes above
    // have already been written and are not taken back.
    if (dataSet.GetObjectCount(eScenes) > 0 && !LinkIsSet(game, GameFirstCharacter)) {
        if (LogAdmits(0))
            LogMessage(0, L"The game must have one character activated as first character in the game settings");
        return false;
    }
    return true;
}

// No step has a bound from 174 to 179, so projects of versions 173 to 179 all run this whole
// table. From version 207 on, none of it runs.
void RunStepsFrom180(TQuillmoran& dataSet, int32_t version) {
    static const TStep kSteps[] = {
        {180, Below180}, {183, Below183}, {185, Below185}, {187, Below187}, {190, Below190},
        {191, Below191}, {194, Below194}, {196, Below196}, {198, Below198}, {199, Below199},
        {203, Below203}, {206, Below206}, {207, Below207},
    };
    RunSteps(dataSet, version, std::begin(kSteps), std::end(kSteps));
}

void EnsureVolumeBuses(TQuillmoran& dataSet) {
    static const char* const kNames[] = {"eMusicVolume", "eSoundVolume", "eSpeechVolume", "eMovieVolume"};
    // The list is taken once, before any bus is added. That is enough because the four names
    // differ from each other.
    TObjectList buses = All(dataSet, eAudioBusses);
    TQulObjRef game = dataSet.GetGameObject();
    for (const char* name : kNames) {
        // A bus is recognised by its name alone, and the type of an existing one is neither
        // checked nor changed. Calling this again adds nothing, since the names are then found.
        bool present = std::any_of(buses.begin(), buses.end(),
                                   [&](const TQulObjRef& bus) { return bus.GetName().EqualsCString(name); });
        if (present) continue;
        TQulObjRef bus = Create(dataSet, eAudioBusses, game, GameAudioMixLinks);
        bus.SetInt(AudioBusType, 1, kHeard);
        bus.SetName(TCountedString(name));
    }
}

}  // namespace upgrade

namespace {

// The JSON reader and writer recurse once per level of nesting, so data from
// a project file that nests deeper would exhaust the stack.
constexpr int kMaxComponentDataDepth = 1000;

// Counts brackets in a single pass without recursion, so it can run before the parser on data of
// any depth. With a limit of 2, the third opening bracket in a row ends the scan with true. It
// does not check that brackets match; wrong JSON is left for the parser to reject.
bool NestsDeeperThan(const std::string& json, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t k = 0; k < json.size(); ++k) {
        const char c = json[k];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and brackets behind it are not counted.
            if (c == '\\')
                ++k;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace

int32_t PercentToDecibels(int32_t percent) {
    // The floor keeps zero and negative percentages out of the logarithm and sets the lowest
    // result: 20 * log10(0.00001) is -100.
    float level = std::max(static_cast<float>(percent) / 100.0f, 0.00001f);
    float decibels = 20.0f * std::log10(level);
    // Rounds to the nearest whole number: 25 gives -12.04 and so -12, and 200 gives 6.02 and so 6.
    // Values above 100 are not capped.
    return static_cast<int32_t>(std::round(decibels));
}

// Works on a copy and assigns out only after the last check, which is why a false result leaves it
// untouched.
bool PrefixComponentSoundPath(const std::string& data, std::string& out) {
    std::string json = data;
    // Component data uses single quotes, which the JSON parser does not accept, so they are
    // exchanged here and turned back after writing.
    std::replace(json.begin(), json.end(), '\'', '"');
    // Has to come before parsing, since the parser itself would recurse through the nesting.
    if (NestsDeeperThan(json, kMaxComponentDataDepth)) return false;
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    auto member = document.FindMember("m");
    if (member == document.MemberEnd() || !member->value.IsString()) return false;
    static const std::string kPrefix = "qulpath:";
    std::string path(member->value.GetString(), member->value.GetStringLength());
    // A path that already has the prefix does not get a second one. The data is still written out
    // again and the result is true, so spacing between the JSON elements may change.
    if (path.compare(0, kPrefix.size(), kPrefix) != 0) {
        path = kPrefix + path;
        // Passing the allocator makes the document keep its own copy of the text, so it does not
        // depend on the local string.
        member->value.SetString(path.c_str(), static_cast<rapidjson::SizeType>(path.size()), document.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    out.assign(buffer.GetString(), buffer.GetSize());
    std::replace(out.begin(), out.end(), '"', '\'');
    return true;
}
