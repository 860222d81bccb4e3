/*
 * Rewrites loaded projects and savegames of older data versions in place, so that they fit the
 * newer field layout and command numbers. UpgradeLoadedGame first refuses projects it can't
 * convert, then runs the numbered steps, the fixes for every load and the later steps in a fixed
 * order. Each numbered step builds on what the earlier ones wrote: command numbers are merged and
 * their parameters reordered more than once, so a step is only right at its own place. The steps
 * walk whole tables through the small list and link helpers, which can move a link without
 * deleting the child it owns. UpgradeLoadedSavegame is a separate path with its own version
 * thresholds. The only state kept between calls is the registered audio bus conversion.
 */
#include "data/game/GameUpgrade.h"

#include <algorithm>

#include "base/Utf8.h"
#include "base/WString.h"
#include "data/model/DataLog.h"
#include "data/game/GameSchema.h"
#include "data/game/GameUpgradeSteps.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/TypeGroup.h"

using namespace NameId;

namespace upgrade {

// Collects the table into a separate list, so objects created during a loop over the result are
// not visited by that loop.
TObjectList All(TQuillmoran& dataSet, int32_t tableId) {
    TObjectList list;
    dataSet.GetTableObjects(tableId, list, false);
    return list;
}

// Serves callers for which position carries meaning, such as Below114, where the first and second
// interface of a character get different classes.
TObjectList ByOrder(const TQulObjRef& owner, int32_t fieldId) {
    TObjectList list;
    owner.GetLinkList(fieldId, 1, list);
    return list;
}

TObjectList Stored(const TQulObjRef& owner, int32_t fieldId) {
    TObjectList list;
    owner.GetLinkList(fieldId, 0, list);
    return list;
}

// An "any" link counts as set even though its key may be empty, so testing the key alone would
// miss it.
bool LinkIsSet(const TQulObjRef& owner, int32_t fieldId) {
    if (owner.IsEmpty()) return false;
    const TLink& link = owner->GetLinkValueOf(fieldId);
    return !link.IsEmptyKey() || link.IsLinkAny();
}

bool IsInTable(const TQulObjRef& object, int32_t tableId) {
    return !object.IsEmpty() && object->GetTableId() == tableId;
}

// An object without a type group has no fields here, which lets a step skip fields that the
// project's schema doesn't define.
bool HasField(const TQulObjRef& object, int32_t fieldId) {
    return !object.IsEmpty() && object->GetTypeGroup() && object->GetTypeGroup()->FindField(fieldId);
}

// An empty parent gives an empty reference and leaves the data set alone. Chained calls, such as
// frame, then action, then part, therefore pass a missing parent down the chain.
TQulObjRef Create(TQuillmoran& dataSet, int32_t tableId, const TQulObjRef& parent, int32_t fieldId) {
    TQulObjRef out;
    if (!parent.IsEmpty()) dataSet.CreateObject(out, tableId, parent, fieldId, false);
    return out;
}

namespace {

// Takes the link out of its field without deleting an owned child and
// without dropping anything but the back-link record of a plain link.
TLink TakeLink(TQuillmoranObject* owner, int32_t fieldId) {
    // Held as a copy, because the field itself is overwritten with an empty link before the
    // return.
    TLink link = owner->GetLinkValueOf(fieldId);
    if (!link.IsParentLink() && !link.IsEmptyKey() && owner->GetDataSet())
        owner->GetDataSet()->RemoveBackLink(owner->GetObjectKey(), link.key, link.fieldId);
    owner->StoreLoadedLink(fieldId, TLink());
    return link;
}

// Stores a taken link into an empty field; an owned child learns its new
// field.
void PutLink(TQuillmoranObject* owner, int32_t fieldId, const TLink& link) {
    // Tested before the empty key, since an "any" link may have no key and would otherwise be
    // cleared.
    if (link.IsLinkAny()) {
        owner->SetLinkAny(fieldId, false);
        return;
    }
    if (link.IsEmptyKey()) {
        owner->ClearLink(fieldId, false);
        return;
    }
    owner->SetLinkTo(fieldId, link.key, link.IsParentLink(), false);
    // Without this the child would still name the field it was taken from as its place in the
    // parent.
    if (link.IsParentLink()) {
        if (TQuillmoran* dataSet = owner->GetDataSet())
            if (TQuillmoranObject* child = dataSet->FindObject(link.key))
                child->SetParentLink(owner->GetObjectKey(), fieldId);
    }
}

}  // namespace

// Carries a link over to another field of the same owner, and with it the ownership of a child.
// The source is emptied first, so clearing the target can't reach the link being moved.
void MoveLink(const TQulObjRef& owner, int32_t fromField, int32_t toField) {
    if (owner.IsEmpty()) return;
    TLink link = TakeLink(owner.Get(), fromField);
    // The target field's own content goes the usual way (an owned child is
    // deleted with it), as any assignment would.
    owner->ClearLink(toField, false);
    PutLink(owner.Get(), toField, link);
}

// Takes both links out before storing either, so each one lands in an empty field and no owned
// child is deleted as the old content of a target.
void SwapLinks(const TQulObjRef& owner, int32_t first, int32_t second) {
    if (owner.IsEmpty()) return;
    TLink a = TakeLink(owner.Get(), first);
    TLink b = TakeLink(owner.Get(), second);
    PutLink(owner.Get(), first, b);
    PutLink(owner.Get(), second, a);
}

// Binds one reader to each of the four value fields of action parts, so a step that visits the
// whole table sets them up once and reuses them for each part.
TPartReader::TPartReader(TQuillmoran& dataSet)
    : fCommand(dataSet, eActionParts, ActionPartCommand),
      fInt(dataSet, eActionParts, ActionPartInt),
      fAltInt(dataSet, eActionParts, ActionPartAltInt),
      fAltInt2(dataSet, eActionParts, ActionPartAltInt2) {}

// Reads all four values before the caller writes any. The steps rely on this when they exchange
// values between fields, as no source is overwritten before it is read.
TPartValues TPartReader::operator()(const TQulObjRef& part) const {
    return TPartValues{fCommand(part), fInt(part), fAltInt(part), fAltInt2(part)};
}

namespace {

// Writes all four fields each time. A caller that wants to keep a value must pass the old one back
// in, and a literal 0 or 1 replaces whatever was stored.
void SetPart(TQulObjRef part, int32_t c, int32_t i, int32_t a, int32_t a2) {
    part.SetInt(ActionPartCommand, c, kSilent);
    part.SetInt(ActionPartInt, i, kSilent);
    part.SetInt(ActionPartAltInt, a, kSilent);
    part.SetInt(ActionPartAltInt2, a2, kSilent);
}

// An int field or, for a field that older data keeps as a bool, its value
// as 0 or 1.
int32_t ReadAsInt(const TQulObjRef& object, int32_t fieldId) {
    return object.GetFieldType(fieldId) == kFieldBool ? (object.GetBool(fieldId) ? 1 : 0) : object.GetInt(fieldId);
}

// Text of a language entry without its trailing blanks and line feeds; the
// first character always stays.
std::wstring TrimLanguageText(std::wstring text) {
    // With the size limit, "a \n" becomes "a" while " \n" becomes " ", so a non-empty text never
    // ends up empty.
    if (text.size() > 1 && (text.back() == L' ' || text.back() == L'\n')) {
        while (text.size() > 1 && (text.back() == L' ' || text.back() == L'\n')) text.pop_back();
    }
    return text;
}

// ---------------------------------------------------------------- below 100

void FontSpaceWidths(TQuillmoran& dataSet) {
    for (TQulObjRef& font : All(dataSet, eFonts)) {
        std::wstring alphabet = font.GetString(FontAlphabet);
        size_t position = alphabet.find(L'a');
        if (position == std::wstring::npos) position = 0;
        TRectList letters;
        font.GetRectList(FontLetters, letters);
        int32_t width = letters.size() < position + 1 ? 10 : letters[position].width;
        font.SetInt(FontSpaceWidth, width, kSilent);
    }
}

// Fills in fields with defaults or with values taken from older fields, and changes the first
// group of action commands. Projects from before version 100 pass through here before all other
// steps.
void Below100(TQuillmoran& dataSet) {
    for (TQulObjRef& character : All(dataSet, eCharacters)) {
        character.SetInt(CharacterVisibility, 100, kSilent);
        character.SetInt(CharacterDestVisibility, 100, kSilent);
    }
    for (TQulObjRef& object : All(dataSet, eObjects)) {
        object.SetInt(ObjectVisibility, 100, kSilent);
        object.SetInt(ObjectDestVisibility, 100, kSilent);
    }
    for (TQulObjRef& scene : All(dataSet, eScenes)) scene.SetInt(SceneBrightness, 100, kSilent);
    for (TQulObjRef& button : All(dataSet, eButtons)) {
        // The old type has to be saved first, because the next statement replaces it with the
        // button's action.
        button.SetInt(ButtonCommandType, button.GetInt(ButtonType), kSilent);
        button.SetInt(ButtonType, ReadAsInt(button, ButtonAction), kSilent);
        button.SetBool(ButtonUseOnCurrentCharacter, button.GetBool(ButtonUseOnOwnCharacter), kSilent);
    }
    // The negate flag is the opposite of the old expected value: a condition that expected false
    // becomes a negated one.
    for (TQulObjRef& part : All(dataSet, eDialogParts))
        part.SetBool(DialogPartConditionNegate, !part.GetBool(DialogPartConditionValue), kSilent);
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        switch (part.GetInt(ActionPartCommand)) {
        case 11: part.SetInt(ActionPartCommand, 59, kSilent); break;
        // These commands keep their numbers here and only exchange their two links. Below102 later
        // turns 97 into 31, and Below105 does the same with 119, so the links already match by
        // then.
        case 31:
        case 50:
        case 81:
        case 97:
        case 119: SwapLinks(part, ActionPartLink, ActionPartAltLink); break;
        case 80: MoveLink(part, ActionPartAltLink, ActionPartLink); break;
        default: break;
        }
    }
    FontSpaceWidths(dataSet);

    TQulObjRef game = dataSet.GetGameObject();
    // These three fields are reset only where the game's type defines them.
    for (int32_t field : {GameSceneComposedFiles, GameCharacterComposedFiles, GameMovieComposedFiles})
        if (HasField(game, field)) game.SetInt(field, 0, kSilent);
    game.SetBool(GameKeepCharacterSpritesDuringMenus, true, kSilent);
    for (TQulObjRef& interface : All(dataSet, eInterfaces)) interface.SetBool(InterfaceVisible, true, kSilent);
    game.SetBool(GameAutoHideInterfacesInMenu, true, kSilent);
    game.SetInt(GameDisableInteractionDuringAnim, 1, kHeard);
    game.SetString(GameAbout, ReplaceLineBreakTags(game.GetString(GameAbout)), kHeard);

    for (TQulObjRef& entry : All(dataSet, eTextLanguages)) {
        std::wstring text = entry.GetString(TextLanguageText);
        if (text.empty()) continue;
        // Trimming comes after the tag replacement, so it judges the end of the text as it will be
        // stored.
        entry.SetString(TextLanguageText, TrimLanguageText(ReplaceLineBreakTags(text)), kHeard);
    }
    for (TQulObjRef& cursor : All(dataSet, eCursors)) {
        for (int32_t field : {CursorActiveAnimation, CursorInactiveAnimation}) {
            TQulObjRef animation = cursor.GetLink(field);
            if (animation.IsEmpty()) continue;
            // The hotspot becomes the animation's center. Below113 spares animations owned by
            // cursors when it resets centers, so this value lasts.
            animation.SetPoint(AnimationCenter, cursor.GetPoint(CursorHotspot), kHeard);
            animation.SetInt(AnimationNumberOfLoops, 0, kHeard);
        }
    }
}

// ---------------------------------------------------------------- 101 to 110

void Below101(TQuillmoran& dataSet) {
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        int32_t c = part.GetInt(ActionPartCommand);
        if (c == 1 || c == 2) {
            part.SetInt(ActionPartCommand, 139, kSilent);
            part.SetInt(ActionPartInt, c == 1 ? 1 : 0, kSilent);
        } else if (c == 3 || c == 4) {
            part.SetInt(ActionPartCommand, 140, kSilent);
            part.SetInt(ActionPartInt, c == 3 ? 1 : 0, kSilent);
        }
    }
    TQulObjRef game = dataSet.GetGameObject();
    // Overrides the 1 that Below100 stores, so a project that runs both steps ends with 0.
    game.SetInt(GameDisableInteractionDuringAnim, 0, kSilent);
    if (game.GetInt(GameLeftMouseHolding) == 3) game.SetInt(GameLeftMouseHolding, 4, kSilent);
}

void Below102(TQuillmoran& dataSet) {
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        switch (part.GetInt(ActionPartCommand)) {
        // Falls through on purpose: the renamed command needs the same parameter reset as parts
        // that already had the target number. The same holds for 96 and 47 below.
        case 97: part.SetInt(ActionPartCommand, 31, kSilent); [[fallthrough]];
        case 31: part.SetInt(ActionPartInt, 0, kSilent); break;
        case 96: part.SetInt(ActionPartCommand, 47, kSilent); [[fallthrough]];
        case 47: part.SetInt(ActionPartAltInt2, 0, kSilent); break;
        default: break;
        }
    }
}

// Only actions of objects marked as items change their execution type, 6 to 17 and 3 to 20. The
// same types on other objects keep their meaning.
void Below103(TQuillmoran& dataSet) {
    for (TQulObjRef& object : All(dataSet, eObjects)) {
        if (!object.GetBool(ObjectIsItem)) continue;
        for (TQulObjRef& action : Stored(object, ObjectActions)) {
            int32_t type = action.GetInt(ActionExecutionType);
            if (type == 6)
                action.SetInt(ActionExecutionType, 17, kSilent);
            else if (type == 3)
                action.SetInt(ActionExecutionType, 20, kSilent);
        }
    }
}

void Below104(TQuillmoran& dataSet) {
    for (TQulObjRef& part : All(dataSet, eDialogParts)) {
        TQulObjRef action = part.GetLink(DialogPartAction);
        if (action.IsEmpty()) continue;
        action.SetName(part.GetName());
        action.SetInt(ActionExecutionType, 5, kSilent);
        // The link is moved rather than set anew, so an action owned by the dialog part stays
        // alive and learns its new field.
        MoveLink(part, DialogPartAction, DialogPartLinkedAction);
    }
}

// Merges further commands, using one parameter to tell the former variants apart. An old 119
// becomes 31 with 1, whereas Below102 gave the existing 31 and the former 97 a 0. That is why 119
// must not be converted before Below102 has run.
void Below105(TQuillmoran& dataSet) {
    const TPartReader readPart(dataSet);
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        TPartValues v = readPart(part);
        switch (v.c) {
        case 119: SetPart(part, 31, 1, v.a, v.a2); break;
        case 120: SetPart(part, 47, v.i, v.a, 1); break;
        case 118: SetPart(part, 19, v.i, 1, v.a2); break;
        case 104: SetPart(part, 30, v.i, v.a, v.a2); break;
        case 41:
        // 41 gives 141 with 1 and 42 gives 141 with 0. Below106 inverts both, so they end as 0 and
        // 1.
        case 42: SetPart(part, 141, v.c == 41 ? 1 : 0, v.a, v.a2); break;
        case 43:
        case 44: SetPart(part, 142, v.c == 43 ? 1 : 0, v.a, v.a2); break;
        default: break;
        }
    }
}

// Merges command pairs and makes room for a variant number in the int field by shifting the older
// values one field along. The command is read once per part, so a part that becomes 19 or 23 here
// is not converted a second time by the case for that number.
void Below106(TQuillmoran& dataSet) {
    const TPartReader readPart(dataSet);
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        TPartValues v = readPart(part);
        switch (v.c) {
        case 15:
        case 93: SetPart(part, 148, v.c == 15 ? 0 : 1, v.a, v.a2); break;
        case 17:
        case 18: SetPart(part, 150, v.c == 17 ? 0 : 1, v.i, v.a2); break;
        case 20:
        // Former 20 and 21 become variant 1 of command 19 with their other values cleared, while
        // parts that were already 19 become variant 0 and keep their values.
        case 21: SetPart(part, 19, 1, 0, 0); break;
        case 71: SetPart(part, 71, v.i, v.a, 0); break;
        case 23: SetPart(part, 23, 0, v.a, v.a2); break;
        case 35:
        case 36: SetPart(part, 146, v.c == 35 ? 1 : 0, v.i, v.a2); break;
        case 62:
        case 63: SetPart(part, 151, v.c == 62 ? 0 : 1, v.a, v.a2); break;
        case 64:
        case 65: SetPart(part, 145, v.c == 64 ? 1 : 0, v.i, v.a); break;
        case 67:
        case 68: SetPart(part, 144, v.c == 67 ? 0 : 1, v.a, v.a2); break;
        case 74:
        case 75:
        // Subtracting 74 numbers the three commands: 74, 75 and 76 become 147 with 0, 1 and 2.
        case 76: SetPart(part, 147, v.c - 74, v.i, v.a); break;
        // The int and alt int values move one field along to make room for the variant 0. A part
        // that Below105 turned from 118 with 7 into 19 with 7 and 1 is stored here as 0, 7 and 1.
        case 19: SetPart(part, 19, 0, v.i, v.a); break;
        case 101: SetPart(part, 23, 1, v.a, v.a2); break;
        case 102: SetPart(part, 71, v.i, v.a, 1); break;
        case 108:
        case 109: SetPart(part, 143, v.c == 108 ? 0 : 1, v.i, v.a); break;
        case 128:
        case 129: SetPart(part, 149, v.c == 128 ? 0 : 1, v.a, v.a2); break;
        case 141:
        case 142: SetPart(part, v.c, v.i == 0 ? 1 : 0, v.a, v.a2); break;
        default: break;
        }
    }
}

void Below107(TQuillmoran& dataSet) {
    TQulObjRef game = dataSet.GetGameObject();
    TQulObjRef first = game.GetLink(GameFirstCharacter);
    if (!first.IsEmpty()) {
        TObjectList interfaces = ByOrder(first, CharacterInterfaces);
        if (!interfaces.empty())
            game.SetLink(GameActionTextFont, interfaces.front().GetLink(InterfaceActionTextFont), false);
    }
    const TPartReader readPart(dataSet);
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        TPartValues v = readPart(part);
        if (v.c == 56)
            SetPart(part, v.c, v.a, v.i == 0 ? 1 : v.i == 1 ? 0 : v.i, v.a2);
        else if (v.c == 112)
            SetPart(part, v.c, v.a2, v.i, v.a);
    }
    for (TQulObjRef& cursor : All(dataSet, eCursors)) {
        cursor.GetLink(CursorActiveAnimation).SetBool(AnimationUseIndividualPause, true, kSilent);
        cursor.GetLink(CursorInactiveAnimation).SetBool(AnimationUseIndividualPause, true, kSilent);
    }
}

// Renames dialog parts first and dialogs second, because a dialog below a part copies the name
// that the first loop has just given to that part.
void Below108(TQuillmoran& dataSet) {
    for (TQulObjRef& part : All(dataSet, eDialogParts))
        part.SetName(TCountedString::FromWide(DialogPartOutlineName(part)));
    for (TQulObjRef& dialog : All(dataSet, eDialogs)) {
        TQulObjRef parent = dialog.GetParent();
        if (IsInTable(parent, eDialogParts)) dialog.SetName(parent.GetName());
    }
}

void Below109(TQuillmoran& dataSet) {
    const TPartReader readPart(dataSet);
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        TPartValues v = readPart(part);
        switch (v.c) {
        case 24:
        case 59:
        case 72:
        // These commands swap their int and alt int values. That includes parts that Below100
        // changed from 11 to 59.
        case 77: SetPart(part, v.c, v.a, v.i, v.a2); break;
        case 139:
        case 140: SetPart(part, v.c, v.i == 0 ? 1 : 0, v.a, v.a2); break;
        default: break;
        }
    }
}

// Splits the single number of command 30 into a count and a unit code: 120000 becomes 2 with unit
// 2, 5000 becomes 5 with unit 1, and 1500 stays 1500 with unit 0. If the part has a link, the
// number is left alone and only the unit is set to 0.
void Below110(TQuillmoran& dataSet) {
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        if (part.GetInt(ActionPartCommand) != 30) continue;
        if (LinkIsSet(part, ActionPartLink)) {
            part.SetInt(ActionPartAltInt, 0, kSilent);
            continue;
        }
        int32_t m = part.GetInt(ActionPartInt);
        // The larger unit must be tried first, since each multiple of 60000 is also one of 1000.
        // 90000 fails this test and becomes 90 with unit 1; 0 passes it and stays 0 with unit 2.
        if (m % 60000 == 0) {
            part.SetInt(ActionPartInt, m / 60000, kSilent);
            part.SetInt(ActionPartAltInt, 2, kSilent);
        } else if (m % 1000 == 0) {
            part.SetInt(ActionPartInt, m / 1000, kSilent);
            part.SetInt(ActionPartAltInt, 1, kSilent);
        } else {
            part.SetInt(ActionPartAltInt, 0, kSilent);
        }
    }
}

// ---------------------------------------------------------------- below 111

bool HasDirection(const TObjectList& animations, int32_t direction) {
    return std::any_of(animations.begin(), animations.end(),
                       [&](const TQulObjRef& a) { return a.GetInt(AnimationDirection) == direction; });
}

// Creates an empty standing animation in the outfit, named after the walk and ordered by its
// direction. The caller adds either sprites or a mirror link.
TQulObjRef NewStandingAnimation(TQuillmoran& dataSet, TQulObjRef outfit, const TQulObjRef& walk, int32_t direction) {
    TQulObjRef standing = Create(dataSet, eAnimations, outfit, OutfitStandingAnimations);
    if (standing.IsEmpty()) return standing;
    standing.SetName(walk.GetName());
    standing.SetInt(AnimationDirection, direction, kSilent);
    standing->SetOrder(direction);
    return standing;
}

// Turns the standing sprite stored in each walk animation into an animation of its own, in three
// passes over one list of walks. Walks with their own sprite come first, then mirrored walks,
// which need the results of the first pass. Walks left without sprites or mirror are deleted last,
// because until then their standing sprites are still read.
void StandingAnimations(TQuillmoran& dataSet, TQulObjRef outfit) {
    TObjectList walks = Stored(outfit, OutfitWalkAnimations);
    for (TQulObjRef& walk : walks) {
        const TSprite& sprite = walk.GetSprite(AnimationStandingSprite);
        if (sprite.IsPathEmpty() || LinkIsSet(walk, AnimationMirror)) continue;
        int32_t direction = walk.GetInt(AnimationDirection);
        // The list is read again for each walk, as earlier rounds may have added to it. Two walks
        // with the same direction thus yield one standing animation.
        if (HasDirection(Stored(outfit, OutfitStandingAnimations), direction)) continue;
        TSprite standingSprite = sprite;
        TPoint center = walk.GetPoint(AnimationCenter);
        TQulObjRef standing = NewStandingAnimation(dataSet, outfit, walk, direction);
        standing.SetSpriteList(AnimationSprites, TSpriteList{standingSprite}, kSilent);
        standing.SetPoint(AnimationCenter, center, kSilent);
        standing.SetInt(AnimationNumberOfLoops, 0, kSilent);
    }
    for (TQulObjRef& walk : walks) {
        TQulObjRef mirror = walk.GetLink(AnimationMirror);
        if (mirror.IsEmpty() || mirror.GetSprite(AnimationStandingSprite).IsPathEmpty()) continue;
        int32_t direction = walk.GetInt(AnimationDirection);
        int32_t mirrorDirection = mirror.GetInt(AnimationDirection);
        TQulObjRef lastWithMirrorDirection;
        bool taken = false;
        // Looks for two things at once: whether this direction already has a standing animation,
        // and which one the new animation can mirror. If a walk with direction 3 mirrors one with
        // direction 7, the standing animation for 7 from the first pass becomes the mirror of a
        // new one for 3. Of several matches the last is used.
        for (TQulObjRef& standing : Stored(outfit, OutfitStandingAnimations)) {
            int32_t d = standing.GetInt(AnimationDirection);
            taken = taken || d == direction;
            if (d == mirrorDirection) lastWithMirrorDirection = standing;
        }
        if (taken || lastWithMirrorDirection.IsEmpty()) continue;
        TQulObjRef standing = NewStandingAnimation(dataSet, outfit, walk, direction);
        standing.SetLink(AnimationMirror, lastWithMirrorDirection, false);
    }
    for (TQulObjRef& walk : walks) {
        if (walk.GetListCount(AnimationSprites) == 0 && !LinkIsSet(walk, AnimationMirror)) {
            TQulObjRef doomed = walk;
            doomed.Delete();
        }
    }
}

// Moves the part up among its siblings until it is the first.
void MoveToFront(const TQulObjRef& part) {
    // The sibling count limits the number of moves, so the loop ends even if the part never
    // reaches the front. The order is read again after each move.
    for (int guard = part.GetParent().GetListCount(ActionActionParts); guard > 0; --guard) {
        TObjectList siblings = ByOrder(part.GetParent(), ActionActionParts);
        if (siblings.empty() || siblings.front() == part) return;
        TQulObjRef moving = part;
        if (!moving.Move(0)) return;
    }
}

// An animation that moved its owner by its sprites' offsets keeps that
// offset as an explicit position change on its last frame.
void LastFramePositions(TQuillmoran& dataSet) {
    for (TQulObjRef& animation : All(dataSet, eAnimations)) {
        TQulObjRef parent = animation.GetParent();
        bool placed =
            IsInTable(parent, eButtons) || (IsInTable(parent, eObjects) && IsInTable(parent.GetParent(), eScenes));
        if (!placed || animation.GetBool(AnimationResetPosition) || animation.GetInt(AnimationNumberOfLoops) == 1)
            continue;
        TSpriteList sprites;
        int32_t n = animation.GetSpriteList(AnimationSprites, sprites);
        // The reported count is checked against the list that was filled, because the last sprite
        // is accessed by that count.
        if (n < 1 || static_cast<int32_t>(sprites.size()) < n) continue;
        TPoint last = sprites[n - 1].GetPosition();
        if (last.x == 0 && last.y == 0) continue;
        TQulObjRef frame;
        for (TQulObjRef& candidate : Stored(animation, AnimationPropertyFrames)) {
            // Frame indexes start at 0, so with eight sprites the last frame has index 7. An
            // existing frame entry is reused, together with its action, and is created only when
            // none matches.
            if (candidate.GetInt(AnimationFrameIndex) == n - 1) {
                frame = candidate;
                break;
            }
        }
        if (frame.IsEmpty()) {
            frame = Create(dataSet, eAnimationFrames, animation, AnimationPropertyFrames);
            frame.SetInt(AnimationFrameIndex, n - 1, kSilent);
        }
        TQulObjRef action = frame.GetLink(AnimationFrameAction);
        if (action.IsEmpty()) action = Create(dataSet, eActions, frame, AnimationFrameAction);
        TQulObjRef part = Create(dataSet, eActionParts, action, ActionActionParts);
        SetPart(part, 152, last.x, last.y, 1);
        // The new part is moved ahead of the parts the action already had, so their order among
        // themselves is kept.
        MoveToFront(part);
    }
}

void Below111(TQuillmoran& dataSet) {
    for (TQulObjRef& outfit : All(dataSet, eOutfits)) StandingAnimations(dataSet, outfit);
    LastFramePositions(dataSet);
    TQulObjRef game = dataSet.GetGameObject();
    int32_t drawActionText = game.GetInt(GameDrawActionText);
    // Only 0, 1 and 2 are kept; any other value becomes 0.
    if (drawActionText > 2 || drawActionText < 0) game.SetInt(GameDrawActionText, 0, kSilent);
}

void Below112(TQuillmoran& dataSet) {
    for (TQulObjRef& animation : All(dataSet, eAnimations)) {
        // Folds two flags into one number. Random order wins when both are set, so the opposite
        // direction is then dropped.
        int32_t replay = animation.GetBool(AnimationRandomOrder)         ? 2
                         : animation.GetBool(AnimationOppositeDirection) ? 1
                                                                         : 0;
        animation.SetInt(AnimationReplay, replay, kSilent);
    }
}

// Resets the center of animations except those owned by outfits or cursors. The centers that
// Below100 set for cursors and Below111 for standing animations are therefore kept.
void Below113(TQuillmoran& dataSet) {
    for (TQulObjRef& animation : All(dataSet, eAnimations)) {
        TQulObjRef parent = animation.GetParent();
        if (!IsInTable(parent, eOutfits) && !IsInTable(parent, eCursors))
            animation.SetPoint(AnimationCenter, TPoint{0, 0}, kSilent);
    }
}

// ---------------------------------------------------------------- below 114

enum EInterfaceClass { kMainInterface, kInventory, kSecondaryInterface, kOptionsInterface, kMiscellaneous };

// The object's position in a list, or -1.
int32_t IndexOf(const TObjectList& list, const TQulObjRef& object) {
    if (object.IsEmpty()) return -1;
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k] == object) return static_cast<int32_t>(k);
    return -1;
}

// Where references to a character's interface and its parts go once the
// interface has a copy owned by the game.
class TInterfaceMove {
public:
    TInterfaceMove(const TQulObjRef& source, const TQulObjRef& copy) : fSource(source), fCopy(copy) {
        // The fields are listed in the order of the private enum, whose values index both lists.
        // The lists are filled on construction, which must therefore happen while the source
        // interface still exists.
        for (int32_t field : {InterfaceButtons, InterfaceConditions, InterfaceValues}) {
            fFrom.push_back(ByOrder(source, field));
            fTo.push_back(ByOrder(copy, field));
        }
    }

    // The object that takes the referenced object's place, or an empty
    // reference when it keeps its place.
    TQulObjRef MapByIndex(const TQulObjRef& target, int32_t list) const {
        // Pairs objects by position: the third button of the source is replaced by the third
        // button of the copy. This needs the copy to list its parts in the same order. Objects
        // outside the source's list, or without a counterpart, are left alone.
        int32_t k = IndexOf(fFrom[list], target);
        if (k < 0 || k >= static_cast<int32_t>(fTo[list].size())) return TQulObjRef();
        return fTo[list][k];
    }

    // Tries the given lists in turn and stops at the first that contains the target, so a link is
    // changed at most once per call. Links to anything else stay untouched.
    void RemapLink(TQulObjRef owner, int32_t fieldId, std::initializer_list<int32_t> lists) const {
        TQulObjRef target = owner.GetLink(fieldId);
        if (target.IsEmpty()) return;
        for (int32_t list : lists) {
            TQulObjRef mapped = MapByIndex(target, list);
            if (!mapped.IsEmpty()) {
                owner.SetLink(fieldId, mapped, false);
                return;
            }
        }
    }

    // Scans the tables that can refer to the interface or its parts and redirects those links to
    // the copy. It must run before the source is deleted, since matching compares the links with
    // the source and its parts.
    void Apply(TQuillmoran& dataSet) const {
        for (TQulObjRef& part : All(dataSet, eActionParts)) {
            int32_t c = part.GetInt(ActionPartCommand);
            if ((c == 56 || c == 90 || c == 112) && part.GetLink(ActionPartLink) == fSource)
                part.SetLink(ActionPartLink, fCopy, false);
            if (c == 45 || c == 95 || c == 105) RemapLink(part, ActionPartLink, {kButtons});
            RemapLink(part, ActionPartLink, {kConditions, kValues});
            RemapLink(part, ActionPartAltLink, {kConditions, kValues});
        }
        for (TQulObjRef& action : All(dataSet, eActions)) RemapLink(action, ActionCommand, {kButtons});
        for (TQulObjRef& interface : All(dataSet, eInterfaces))
            RemapLink(interface, InterfaceStandardCommand, {kButtons});
        for (TQulObjRef& object : All(dataSet, eObjects)) RemapLink(object, ObjectCondition, {kConditions});
        for (TQulObjRef& button : All(dataSet, eButtons)) {
            RemapLink(button, ButtonCondition, {kConditions});
            TObjectList group = Stored(button, ButtonGroup);
            bool changed = false;
            // Entries are replaced at their own positions, so the group keeps its length and
            // sequence. It is written back only if at least one entry changed.
            for (TQulObjRef& entry : group) {
                TQulObjRef mapped = MapByIndex(entry, kButtons);
                if (!mapped.IsEmpty()) {
                    entry = mapped;
                    changed = true;
                }
            }
            if (changed) button.SetLinkList(ButtonGroup, group, false);
        }
    }

private:
    enum { kButtons, kConditions, kValues };
    TQulObjRef fSource;
    TQulObjRef fCopy;
    std::vector<TObjectList> fFrom;
    std::vector<TObjectList> fTo;
};

// Introduces interface classes and moves interfaces owned by characters to the game. Characters
// are handled first, so that the command loop at the end finds links that already lead to the
// copies and interfaces that already have a class.
void Below114(TQuillmoran& dataSet) {
    TQulObjRef game = dataSet.GetGameObject();
    TQulObjRef classes[5];
    const wchar_t* classNames[5] = {L"MainInterface", L"Inventory", L"SecondaryInterface", L"OptionsInterface",
                                    L"Miscellaneous"};
    for (int k = 0; k < 5; ++k) {
        classes[k] = Create(dataSet, eInterfaceClasses, game, GameInterfaceClasses);
        classes[k].SetString(InterfaceClassName, classNames[k], kHeard);
    }

    for (TQulObjRef& character : All(dataSet, eCharacters)) {
        TObjectList result;
        int32_t position = 0;
        bool anyCopied = false;
        for (TQulObjRef& interface : ByOrder(character, CharacterInterfaces)) {
            ++position;
            TQulObjRef kept = interface;
            bool copied = false;
            // Only an interface owned by a character is copied. One with another owner stays where
            // it is and just receives a class.
            if (IsInTable(interface.GetParent(), eCharacters)) {
                dataSet.DuplicateObjectRef(kept, interface, game, GameInterfaces);
                copied = !kept.IsEmpty();
                // If the copy fails, the original is kept in the list and is not deleted.
                if (!copied) kept = interface;
            }
            // The class follows from the position in the character's list: the first is the main
            // interface, the second the inventory, and later ones are miscellaneous.
            int classIndex = position == 1 ? kMainInterface : position == 2 ? kInventory : kMiscellaneous;
            kept.SetLink(InterfaceInterfaceClass, classes[classIndex], false);
            if (copied) {
                anyCopied = true;
                // References are redirected before the deletion below; afterwards the links to the
                // old parts could no longer be matched.
                TInterfaceMove(interface, kept).Apply(dataSet);
                TQulObjRef doomed = interface;
                doomed.Delete();
            }
            result.push_back(kept);
        }
        // Rewriting a list that still owns interfaces would delete them.
        if (anyCopied) character.SetLinkList(CharacterInterfaces, result, false);
    }

    const TPartReader readPart(dataSet);
    for (TQulObjRef& part : All(dataSet, eActionParts)) {
        TPartValues v = readPart(part);
        if (v.c == 56 || v.c == 112) {
            TQulObjRef target;
            if (!LinkIsSet(part, ActionPartLink)) {
                // Without a link the int value names the interface: 1 is the main interface, 2 the
                // inventory, and any other number miscellaneous.
                target = classes[v.i == 1 ? kMainInterface : v.i == 2 ? kInventory : kMiscellaneous];
            } else {
                TQulObjRef linked = part.GetLink(ActionPartLink);
                if (IsInTable(linked, eInterfaces)) target = linked.GetLink(InterfaceInterfaceClass);
                // Covers links to something other than an interface, and interfaces that were
                // given no class.
                if (target.IsEmpty()) target = classes[kMiscellaneous];
            }
            part.SetLink(ActionPartLink, target, false);
            // The int value has served its purpose once the class is linked, so the remaining
            // values move up. For command 112, the values 2, 5 and 6 select the inventory and are
            // stored as 5, 6 and 0.
            SetPart(part, v.c, v.a, v.c == 112 ? v.a2 : 0, 0);
        } else if (v.c == 90) {
            part.ClearLink(ActionPartAltLink, false);
            part.SetInt(ActionPartInt, 0, kSilent);
        }
    }
}

}  // namespace

// The table index stands for the version: entry k runs for versions below 100 + k. A project of
// version 105 starts with Below106, and one of version 99 runs all of them. New entries can't be
// inserted in the middle without shifting the limits of those that follow.
void RunStepsBelow115(TQuillmoran& dataSet, int32_t version) {
    static void (*const steps[])(TQuillmoran&) = {Below100, Below101, Below102, Below103, Below104,
                                                  Below105, Below106, Below107, Below108, Below109,
                                                  Below110, Below111, Below112, Below113, Below114};
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(steps)); ++k)
        if (version < 100 + k) steps[k](dataSet);
}

}  // namespace upgrade

using namespace upgrade;

std::wstring ReplaceLineBreakTags(const std::wstring& text) { return Replaced(text, L"<br>", L"<br/>"); }

namespace {

// Null until a conversion is registered, and shared by all data sets in the process.
TAudioBusUpgrade gAudioBusUpgrade = nullptr;

// True only if the project is older than 194, really has audio buses and no conversion is
// registered. An old project without buses can be loaded without one.
bool NeedsSoundGraphConversion(TQuillmoran& dataSet, int32_t version) {
    return version < 194 && dataSet.GetObjectCount(eAudioBusses) > 0 && gAudioBusUpgrade == nullptr;
}

}  // namespace

// Must be called before loading old projects that have audio buses, as the check is made when an
// upgrade starts. Passing null removes the conversion again.
void SetAudioBusUpgrade(TAudioBusUpgrade convert) { gAudioBusUpgrade = convert; }

TAudioBusUpgrade GetAudioBusUpgrade() { return gAudioBusUpgrade; }

// Returns false if the project can't be used. The two refusals at the top leave the data set
// unchanged, but a failure in the fixes for every load comes after the first steps, whose changes
// remain.
bool UpgradeLoadedGame(TQuillmoran& dataSet, int32_t version, bool skipChecks) {
    if (version < kOldestUpgradableVersion) {
        if (LogAdmits(0))
            LogMessage(0, L"only games in Version >= 99 are supported... (please convert your game from 2.x to 3.0 "
                          L"with the converter tool)");
        return false;
    }
    // Without the sound graph's conversion of old audio buses such a project
    // is refused before anything changes rather than loaded with buses that
    // play nothing.
    if (NeedsSoundGraphConversion(dataSet, version)) {
        if (LogAdmits(0))
            LogMessage(0,
                       L"Cannot upgrade a game of version %d: converting its audio buses to sound-graph settings "
                       L"(needed below version 194) is not available in this build",
                       version);
        return false;
    }
    RunStepsBelow115(dataSet, version);
    RunStepsBelow174(dataSet, version);
    if (!RunEveryLoadFixes(dataSet, skipChecks)) return false;
    RunStepsFrom180(dataSet, version);
    // Runs whatever the version, after all the numbered steps.
    EnsureVolumeBuses(dataSet);
    return true;
}

// Fills in state that older savegames lack. The checks are independent and run upward, so version
// 40 gets all of them and version 130 only the last two. There is no lower limit, and the result
// is always true.
bool UpgradeLoadedSavegame(TQuillmoran& dataSet, int32_t version) {
    TQulObjRef game = dataSet.GetGameObject();
    if (version < 42) {
        for (TQulObjRef& animation : All(dataSet, eAnimations)) {
            // Copies the animation's configured direction into the playback state.
            animation.SetBool(PlayOppositeDirection, animation.GetBool(AnimationOppositeDirection), kSilent);
            animation.SetInt(FrameCount, 0, kSilent);
        }
    }
    if (version < 47) {
        for (TQulObjRef& character : All(dataSet, eCharacters)) {
            for (int32_t field : {CharacterInterfaceAlpha, CharacterInventoryAlpha, CharacterAlpha, CharacterDestAlpha})
                character.SetInt(field, 100, kSilent);
            character.SetInt(CharacterTimeToDestAlpha, 0, kSilent);
        }
        game.SetInt(GameSceneBrightness, 100, kHeard);
    }
    if (version < 50) game.SetBool(GameScrollCenterCharacter, true, kSilent);
    if (version < 59) game.SetInt(GameTextOutput, 0, kSilent);
    if (version < 125) {
        // The speaker may live in the game's project rather than in this
        // state: its key is carried over whether it is found here or not.
        for (TQulObjRef& text : All(dataSet, eActiveTexts)) {
            const TLink& speaker = text->GetLinkValueOf(TextSpeaker);
            if (!speaker.IsEmptyKey()) text->SetLinkKey(TextOwner, speaker.key, false);
        }
    }
    if (version < 133)
        for (TQulObjRef& animation : All(dataSet, eActiveAnimations))
            animation.SetBool(AnimationStartedByUser, true, kSilent);
    if (version < 155)
        for (TQulObjRef& text : All(dataSet, eActiveTexts)) text.SetInt(TextAlignment, 0, kSilent);
    return true;
}
