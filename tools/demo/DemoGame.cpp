#include "DemoGame.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include <initializer_list>
#include <string>
#include <utility>

#include "Picture.h"
#include "base/Hash.h"
#include "base/Utf8.h"
#include "data/files/BinaryProject.h"
#include "data/files/ComposedFile.h"
#include "data/game/GameNames.h"
#include "data/files/ProjectWriting.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "data/model/Sprite.h"
#include "data/files/XMLWriter.h"
#include "orvek/runtime/GameScripts.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
// The garden's path runs from its foot at the bottom edge to the house's
// door, where the lawn meets the wall.
constexpr int kPathFootLeft = 250, kPathFootRight = 420;
constexpr int kPathTopLeft = 440, kPathTopRight = 472, kPathTopY = 250;
// The lantern stands on the lawn beside the path, a little before the door,
// where the path's right edge has reached this row.
constexpr int kLanternY = 272;
constexpr int PathRightEdgeAt(int y) {
    return kPathFootRight + (kPathTopRight - kPathFootRight) * (kHeight - y) / (kHeight - kPathTopY);
}
constexpr int kLanternX = PathRightEdgeAt(kLanternY) + 22;
constexpr int kButterflyX = 585, kButterflyY = 165;

TQulObjRef Create(TQuillmoranGame& game, int32_t tableId, const TQulObjRef& parent, int32_t field,
                  const wchar_t* name) {
    TQulObjRef object;
    // As the editor makes them: with every default of a new object.
    game.CreateObject(object, tableId, parent, field, true);
    object.SetName(TCountedString::FromWide(name));
    return object;
}

void Link(TQulObjRef from, int32_t field, const TQulObjRef& to) { from.SetLink(field, to, false); }

// A part of the action with its command number and first number.
TQulObjRef ActionPart(TQuillmoranGame& game, const TQulObjRef& action, const wchar_t* name, int32_t command,
                      int32_t number) {
    TQulObjRef part = Create(game, eActionParts, action, NameId::ActionActionParts, name);
    part.SetInt(NameId::ActionPartCommand, command);
    part.SetInt(NameId::ActionPartInt, number);
    return part;
}

TSprite Sprite(const wchar_t* path) {
    TSprite sprite;
    sprite.SetPath(TCountedString::FromWide(path));
    return sprite;
}

// A text in both languages, owned by the object that shows it.
TQulObjRef Text(TQuillmoranGame& game, const TQulObjRef& owner, int32_t field, const wchar_t* name,
                const TQulObjRef& english, const wchar_t* inEnglish, const TQulObjRef& german,
                const wchar_t* inGerman) {
    TQulObjRef text = Create(game, eTexts, owner, field, name);
    TTextList items(2);
    items[0].text = TCountedString::FromWide(inEnglish);
    items[0].languageId = english.GetObjectKey().id;
    items[1].text = TCountedString::FromWide(inGerman);
    items[1].languageId = german.GetObjectKey().id;
    text.SetTextList(NameId::TextTextLanguages, items);
    return text;
}

// ---------------------------------------------------------------- pictures

TPicture LoadingScreen() {
    TPicture p(kWidth, kHeight);
    p.VerticalGradient(0, kHeight, {24, 28, 64}, {70, 40, 90});
    // A quill: the vane as two triangles, the shaft as a thin bar.
    p.FillTriangle(300, 250, 360, 90, 372, 110, {236, 230, 214});
    p.FillTriangle(300, 250, 372, 110, 352, 170, {210, 202, 186});
    p.FillRect(298, 240, 4, 30, {90, 70, 50});
    // The frame of the progress bar, which the status bar picture fills.
    p.FillRect(116, 296, 408, 24, {230, 230, 240, 200});
    p.FillRect(120, 300, 400, 16, {24, 28, 64});
    return p;
}

TPicture LoadingBar() {
    TPicture p(400, 16);
    p.VerticalGradient(0, 16, {250, 210, 90}, {220, 140, 40});
    return p;
}

TPicture Garden() {
    TPicture p(kWidth, kHeight);
    p.VerticalGradient(0, 240, {120, 180, 240}, {200, 225, 250});
    p.FillEllipse(540, 60, 28, 28, {255, 236, 150});
    p.FillEllipse(150, 70, 60, 18, {255, 255, 255, 210});
    p.FillEllipse(190, 60, 40, 16, {255, 255, 255, 210});
    p.VerticalGradient(240, kHeight, {110, 170, 80}, {60, 120, 50});
    // A path from the front to the house.
    p.FillTriangle(kPathFootLeft, kHeight, kPathFootRight, kHeight, kPathTopRight, kPathTopY, {200, 180, 130});
    p.FillTriangle(kPathFootLeft, kHeight, kPathTopRight, kPathTopY, kPathTopLeft, kPathTopY, {200, 180, 130});
    // The house.
    p.FillRect(380, 150, 150, 100, {210, 160, 120});
    p.FillTriangle(365, 152, 545, 152, 455, 90, {150, 60, 50});
    p.FillRect(440, 195, 32, 55, {100, 70, 50});
    p.FillRect(395, 170, 30, 26, {170, 210, 240});
    p.FillRect(485, 170, 30, 26, {170, 210, 240});
    // A tree.
    p.FillRect(110, 170, 18, 90, {110, 80, 50});
    p.FillEllipse(119, 150, 55, 50, {50, 120, 50});
    p.FillEllipse(95, 175, 35, 30, {60, 135, 55});
    p.FillEllipse(145, 172, 35, 30, {45, 110, 45});
    return p;
}

TPicture Quill() {
    TPicture p(40, 90);
    p.FillRect(12, 60, 7, 30, {60, 60, 90});  // legs
    p.FillRect(21, 60, 7, 30, {60, 60, 90});
    p.FillRect(8, 28, 24, 36, {170, 60, 60});  // coat
    p.FillRect(3, 30, 6, 26, {170, 60, 60});   // arms
    p.FillRect(31, 30, 6, 26, {170, 60, 60});
    p.FillEllipse(20, 16, 11, 12, {240, 200, 170});         // head
    p.FillRect(9, 2, 22, 8, {80, 50, 30});                  // hair
    p.FillTriangle(30, 6, 38, 0, 34, 12, {236, 230, 214});  // a quill behind the ear
    return p;
}

// Quill in mid-stride: one leg forward, one back; the frames alternate.
TPicture QuillStride(bool leftForward) {
    TPicture p(40, 90);
    const int front = leftForward ? 6 : 27, back = leftForward ? 24 : 9;
    p.FillRect(front, 60, 7, 30, {60, 60, 90});
    p.FillRect(back, 60, 7, 27, {50, 50, 80});
    p.FillRect(8, 28, 24, 36, {170, 60, 60});
    p.FillRect(leftForward ? 1 : 5, 32, 6, 24, {170, 60, 60});
    p.FillRect(leftForward ? 33 : 29, 32, 6, 24, {170, 60, 60});
    p.FillEllipse(20, 16, 11, 12, {240, 200, 170});
    p.FillRect(9, 2, 22, 8, {80, 50, 30});
    p.FillTriangle(30, 6, 38, 0, 34, 12, {236, 230, 214});
    return p;
}

TPicture Cloud() {
    TPicture p(120, 50);
    p.FillEllipse(40, 30, 36, 18, {255, 255, 255, 230});
    p.FillEllipse(75, 24, 40, 22, {255, 255, 255, 230});
    p.FillEllipse(60, 34, 50, 14, {245, 245, 250, 230});
    return p;
}

// The game's Lua script: a main-loop handler that lets the cloud drift over
// the garden, one pixel a tick, and tells the log once where it set out;
// and a shade along the bottom edge that the script draws itself every frame.
// An object is drawn moved by its offset (its position is where characters
// walk to when they go to it). Lines are stored with "<br/>" as the editor
// stores them.
const wchar_t kCloudScript[] =
    L"-- The cloud drifts across the sky, one pixel each tick: its offset<br/>"
    L"-- moves it away from x 20, where its animation stands.<br/>"
    L"local cloud = Scenes[\"Garden\"].Objects[\"Cloud\"]<br/>"
    L"local start = 20<br/>"
    L"local ticks = 0<br/>"
    L"function demoMainLoop()<br/>"
    L"  ticks = ticks + 1<br/>"
    L"  local offset = cloud.Offset<br/>"
    L"  offset.x = offset.x + 1<br/>"
    L"  if start + offset.x > 640 then offset.x = -120 - start end<br/>"
    L"  cloud.Offset = offset<br/>"
    L"  if ticks == 1 then print(\"The cloud drifts to x=\" .. start + offset.x) end<br/>"
    L"end<br/>"
    L"-- The handler command belongs to the script commands.<br/>"
    L"if registerEventHandler then registerEventHandler(\"mainLoop\", \"demoMainLoop\") end<br/>"
    L"-- The lawn darkens towards the bottom edge, over the interfaces, each frame.<br/>"
    L"function demoDrawLawnShade()<br/>"
    L"  graphics.drawGradient(0, 352, 640, 8, 0x000000, 0x000000, 0, 0.45)<br/>"
    L"end<br/>"
    L"if graphics then graphics.addDrawFunc(\"demoDrawLawnShade()\", 1) end<br/>";

// A cloud high in the garden's sky, above the painted one, and the script
// that moves it.
void AddDriftingCloud(TQuillmoranGame& game, const TQulObjRef& garden) {
    TQulObjRef cloud = Create(game, eObjects, garden, NameId::SceneObjects, L"Cloud");
    // In the sky from the first frame, and shown: an object is drawn only
    // with a visibility above 0 and an animation to show.
    cloud.SetInt(NameId::ObjectVisibility, 100);
    TQulObjRef drifting = Create(game, eAnimations, cloud, NameId::ObjectAnimations, L"Drifting");
    drifting.SetSpriteList(NameId::AnimationSprites, TSpriteList{Sprite(L"pictures\\cloud.png")});
    drifting.SetPoint(NameId::AnimationPosition, TPoint{20, 0});
    // Shown for good: an animation of one loop would end after its frame.
    drifting.SetInt(NameId::AnimationNumberOfLoops, 0);
    Link(cloud, NameId::ObjectAnimation, drifting);

    TQulObjRef script = Create(game, eScripts, game.GetGameObject(), NameId::GameScriptLinks, L"Clouds");
    script.SetInt(NameId::ScriptType, 1);  // a definition script: it runs when the game starts
    script.SetString(NameId::ScriptScript, kCloudScript);
}

// One frame of the smoke over the roof: three puffs, risen by step.
TPicture SmokeFrame(int step) {
    TPicture p(40, 70);
    for (int puff = 0; puff < 3; ++puff) {
        const int y = 60 - puff * 22 - step * 7;
        const int radius = 6 + puff * 2 + step;
        p.FillEllipse(20 + (puff % 2 == 0 ? -3 : 3) + step, y, radius, radius - 1,
                      {235, 235, 240, static_cast<uint8_t>(200 - puff * 50)});
    }
    return p;
}

// Smoke rising over the roof of the house: an endless ping-pong animation of
// three frames, the scene object's default animation.
void AddRisingSmoke(TQuillmoranGame& game, const TQulObjRef& garden) {
    TQulObjRef smoke = Create(game, eObjects, garden, NameId::SceneObjects, L"Smoke");
    smoke.SetPoint(NameId::ObjectPosition, TPoint{505, 120});
    smoke.SetInt(NameId::ObjectVisibility, 100);
    TQulObjRef rising = Create(game, eAnimations, smoke, NameId::ObjectAnimations, L"Rising");
    rising.SetSpriteList(
        NameId::AnimationSprites,
        TSpriteList{Sprite(L"pictures\\smoke1.png"), Sprite(L"pictures\\smoke2.png"), Sprite(L"pictures\\smoke3.png")});
    rising.SetInt(NameId::AnimationPause, 250);
    rising.SetInt(NameId::AnimationReplay, 3);
    rising.SetInt(NameId::AnimationNumberOfLoops, 0);
    rising.SetPoint(NameId::AnimationPosition, TPoint{505, 120});
    rising.SetPoint(NameId::AnimationCenter, TPoint{20, 70});
    Link(smoke, NameId::ObjectAnimation, rising);
}

// The floor of a scene that Quill walks on, with sizes at its edges so that
// he grows towards the front.
void AddFloor(TQuillmoranGame& game, const TQulObjRef& scene, const wchar_t* name) {
    TQulObjRef floor = Create(game, eWaySystems, scene, NameId::SceneWaySystems, name);
    floor.SetPointList(NameId::WaySystemBorder, {{10, 262}, {630, 262}, {630, 355}, {10, 355}});
    const struct {
        const wchar_t* name;
        TPoint at;
        int32_t size;
    } depth[] = {{L"Back", {320, 266}, 80}, {L"Front", {320, 352}, 100}};
    for (const auto& point : depth) {
        TQulObjRef p = Create(game, ePoints, floor, NameId::WaySystemPoints, point.name);
        p.SetPoint(NameId::PointPosition, point.at);
        p.SetInt(NameId::PointSize, point.size);
    }
    Link(scene, NameId::SceneCurrentWaySystem, floor);
}

// Quill walks on the garden's lawn: a way system over the floor in front of
// the house, with sizes at its edges so that Quill grows towards the front,
// and a two-frame walk for each side.
void AddQuillWalking(TQuillmoranGame& game, const TQulObjRef& garden, TQulObjRef quill, TQulObjRef outfit) {
    AddFloor(game, garden, L"Lawn");

    quill.SetBool(NameId::CharacterScale, true);
    quill.SetInt(NameId::CharacterScaleFactor, 100);
    quill.SetFloat(NameId::CharacterSize, 100);
    outfit.SetInt(NameId::OutfitCharacterSpeed, 120);
    const struct {
        const wchar_t* name;
        int32_t direction;
    } walks[] = {{L"Walk right", 0}, {L"Walk left", 180}};
    for (const auto& walk : walks) {
        TQulObjRef animation = Create(game, eAnimations, outfit, NameId::OutfitWalkAnimations, walk.name);
        animation.SetSpriteList(NameId::AnimationSprites, TSpriteList{Sprite(L"pictures\\quill_walk1.png"),
                                                                      Sprite(L"pictures\\quill_walk2.png")});
        animation.SetPoint(NameId::AnimationCenter, TPoint{20, 88});
        animation.SetInt(NameId::AnimationPause, 180);
        animation.SetInt(NameId::AnimationDirection, walk.direction);
    }
}

// The mouse pointer: a quill nib, and a brighter one with a ring while
// something the player can use lies under it.
TPicture CursorPicture(bool active) {
    TPicture p(24, 24);
    const TColor ink = active ? TColor{250, 210, 90} : TColor{236, 230, 214};
    p.FillTriangle(0, 0, 16, 6, 6, 16, ink);
    p.FillTriangle(6, 16, 16, 6, 22, 22, {90, 70, 50});
    if (active) p.FillEllipse(5, 5, 4, 4, {255, 120, 40});
    return p;
}

// The garden's first things: the game's cursor and the front door, a
// clickable outline over the house's door that lights the cursor up.
void AddSceneCursorAndDoor(TQuillmoranGame& game, const TQulObjRef& garden) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef pointer = Create(game, eCursors, root, NameId::GameCursors, L"Nib");
    const struct {
        int32_t field;
        const wchar_t* name;
        const wchar_t* picture;
    } variants[] = {{NameId::CursorInactiveAnimation, L"Nib", L"pictures\\cursor.png"},
                    {NameId::CursorActiveAnimation, L"Lit nib", L"pictures\\cursor_active.png"}};
    for (const auto& variant : variants) {
        TQulObjRef animation = Create(game, eAnimations, pointer, variant.field, variant.name);
        animation.SetSpriteList(NameId::AnimationSprites, TSpriteList{Sprite(variant.picture)});
        // The nib's tip is the point that clicks.
        animation.SetPoint(NameId::AnimationCenter, TPoint{1, 1});
    }
    Link(root, NameId::GameCursor, pointer);

    TQulObjRef door = Create(game, eObjects, garden, NameId::SceneObjects, L"Door");
    door.SetPointList(NameId::ObjectPolygon, {{440, 195}, {472, 195}, {472, 250}, {440, 250}});
}

// The inventory: a dark wooden panel with three lighter slots.
TPicture InventoryPanel() {
    TPicture p(220, 60);
    p.Fill({70, 45, 25});
    p.FillRect(0, 0, 220, 3, {120, 85, 50});
    p.FillRect(0, 57, 220, 3, {40, 25, 15});
    return p;
}

TPicture InventorySlot() {
    TPicture p(60, 50);
    p.Fill({150, 115, 75});
    p.FillRect(3, 3, 54, 44, {110, 80, 50});
    return p;
}

TPicture Key() {
    TPicture p(40, 40);
    p.FillEllipse(11, 20, 9, 9, {230, 190, 40});
    p.FillEllipse(11, 20, 4, 4, {110, 80, 50});
    p.FillRect(18, 18, 20, 5, {230, 190, 40});
    p.FillRect(30, 23, 4, 7, {230, 190, 40});
    return p;
}

TPicture Apple() {
    TPicture p(40, 40);
    p.FillEllipse(20, 23, 15, 14, {200, 30, 30});
    p.FillRect(19, 3, 3, 8, {90, 60, 30});
    p.FillEllipse(27, 8, 6, 3, {60, 160, 50});
    return p;
}

// A button's picture object with its file at a place of the interface.
void ButtonPicture(TQuillmoranGame& game, const TQulObjRef& button, int32_t field, const wchar_t* path, TPoint at) {
    TQulObjRef sprite = Create(game, eSprites, button, field, L"Picture");
    TSprite still = Sprite(path);
    still.SetPosition(at);
    sprite.SetSprite(NameId::SpriteSprite, still);
}

// An item Quill carries, drawn from its own picture.
void AddItem(TQuillmoranGame& game, const wchar_t* name, const wchar_t* picture) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef item = Create(game, eObjects, root, NameId::GameItems, name);
    item.SetBool(NameId::ObjectIsItem, true);
    item.SetInt(NameId::ObjectVisibility, 100);
    item.SetInt(NameId::ObjectDestVisibility, 100);
    item.SetFloat(NameId::ObjectScaleX, 1.0f);
    item.SetFloat(NameId::ObjectScaleY, 1.0f);
    item.SetFloat(NameId::ObjectScale, 1.0f);
    item.SetFloat(NameId::ObjectRotation, 0.0f);
    TQulObjRef sprite = Create(game, eSprites, item, NameId::ObjectSprite, L"Picture");
    sprite.SetSprite(NameId::SpriteSprite, Sprite(picture));
}

// Quill starts the game carrying the apple (the key lies on the lawn): a
// character's items are part of the running game, not of the project, so a
// start script hands it over.
const wchar_t kInventoryScript[] = L"-- Quill carries the apple from the start.<br/>"
                                   L"Characters[\"Quill\"].Items = {game.Items[\"Apple\"]}<br/>";

// Quill's inventory in the sky's top right: three item slots for the key and
// the apple.
void AddInventory(TQuillmoranGame& game, TQulObjRef quill) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef inventory = Create(game, eInterfaces, root, NameId::GameInterfaces, L"Inventory");
    inventory.SetSprite(NameId::InterfaceSprite, Sprite(L"pictures\\inventory.png"));
    inventory.SetBool(NameId::InterfaceVisible, true);
    inventory.SetInt(NameId::InterfaceVisibility, 100);
    inventory.SetInt(NameId::InterfaceDestVisibility, 100);
    inventory.SetInt(NameId::InterfaceDisplacement, 4);  // absolute, at the offset
    inventory.SetPoint(NameId::InterfaceOffset, TPoint{400, 10});
    inventory.SetInt(NameId::InterfaceScrollStepSize, 3);
    for (int slot = 0; slot < 3; ++slot) {
        TQulObjRef button = Create(game, eButtons, inventory, NameId::InterfaceButtons, L"Slot");
        button.SetInt(NameId::ButtonType, 0);  // an item slot
        button.SetInt(NameId::ButtonVisibility, 100);
        button.SetFloat(NameId::ButtonScale, 1.0f);
        button.SetFloat(NameId::ButtonScaleX, 1.0f);
        button.SetFloat(NameId::ButtonScaleY, 1.0f);
        button.SetFloat(NameId::ButtonRotation, 0.0f);
        const TPoint at{10 + 70 * slot, 5};
        button.SetPointList(NameId::ButtonPolygon, {at, {at.x + 60, at.y}, {at.x + 60, at.y + 50}, {at.x, at.y + 50}});
        ButtonPicture(game, button, NameId::ButtonInactiveSprite, L"pictures\\slot.png", at);
        ButtonPicture(game, button, NameId::ButtonActiveSprite, L"pictures\\slot.png", at);
    }
    AddItem(game, L"Key", L"pictures\\key.png");
    AddItem(game, L"Apple", L"pictures\\apple.png");
    TQulObjRef script = Create(game, eScripts, root, NameId::GameScriptLinks, L"Inventory");
    script.SetInt(NameId::ScriptType, 1);  // a definition script: it runs when the game starts
    script.SetString(NameId::ScriptScript, kInventoryScript);
    quill.SetLinkList(NameId::CharacterInterfaces, TObjectList{inventory}, false);
}

// The demo's font: a free font of Debian's fonts-dejavu-core, copied in with
// its licence by the generator.
const char kDemoFontSource[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char kDemoFontLicence[] = "/usr/share/doc/fonts-dejavu-core/copyright";

bool ReadWholeFile(const char* path, std::string& out) {
    FILE* in = std::fopen(path, "rb");
    if (!in) return false;
    char buffer[65536];
    size_t got;
    out.clear();
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) out.append(buffer, got);
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok;
}

// A font of the demo's typeface.
TQulObjRef DemoFace(TQuillmoranGame& game, const wchar_t* name, float size, int32_t colour) {
    TQulObjRef font = Create(game, eFonts, game.GetGameObject(), NameId::GameFontLinks, name);
    font.SetBool(NameId::FontTrueTypeFont, true);
    font.SetPath(NameId::FontTrueTypeFontPath, L"fonts\\DejaVuSerif.ttf");
    font.SetFloat(NameId::FontSize, size);
    font.SetInt(NameId::FontColor, colour);
    return font;
}

// The same in the story's near white with a dark border.
TQulObjRef BorderedDemoFace(TQuillmoranGame& game, const wchar_t* name, float size, float borderSize) {
    TQulObjRef font = DemoFace(game, name, size, 0x00F0F8FF);
    font.SetBool(NameId::FontBorder, true);
    font.SetFloat(NameId::FontBorderSize, borderSize);
    font.SetInt(NameId::FontBorderColor, 0x00302018);
    return font;
}

// The font every text of the demo is drawn in: the game's action texts, the
// subtitles, object names and Quill's speech.
void AddDemoFont(TQuillmoranGame& game, const TQulObjRef& speaker) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef font = BorderedDemoFace(game, L"Story", 18.0f, 1.5f);
    font.SetBool(NameId::FontAutoLineBreak, true);
    font.SetInt(NameId::FontLineWidth, 420);
    Link(root, NameId::GameActionTextFont, font);
    Link(root, NameId::GameObjectFont, font);
    Link(root, NameId::GameVideoSubtitleFont, font);
    Link(speaker, NameId::CharacterFont, font);
}

// The intro: the game's title fading in over a dark blue ground with a soft
// tone, two seconds, made by ffmpeg (MPEG-4 picture, Vorbis sound in
// Matroska). Bit-exact settings and one thread make every run give the same
// bytes.
const wchar_t kDemoIntroPath[] = L"movies\\intro.mkv";

bool MakeIntroMovie(std::string& bytes) {
    static std::string made;
    if (!made.empty()) {
        bytes = made;
        return true;
    }
    char folder[] = "/tmp/qm-demo-intro-XXXXXX";
    if (!mkdtemp(folder)) return false;
    const std::string out = std::string(folder) + "/intro.mkv";
    const std::string video = std::string("color=c=0x1c2b3a:size=320x180:rate=25:duration=2,drawtext=fontfile=") +
                              kDemoFontSource +
                              ":text=Quillmoran:fontcolor=0xf0e0b0:fontsize=36:x=(w-text_w)/2:y=(h-text_h)/2"
                              ":alpha='min(1,t)'";
    const char* sound = "aevalsrc=0.25*sin(2*PI*330*t)*min(1\\,t)*min(1\\,2-t):s=48000:d=2";
    std::vector<std::string> args{
        "ffmpeg", "-nostdin", "-v",       "error",    "-y",        "-f",     "lavfi",     "-i",
        video,    "-f",       "lavfi",    "-i",       sound,       "-c:v",   "mpeg4",     "-q:v",
        "4",      "-g",       "50",       "-threads", "1",         "-c:a",   "libvorbis", "-q:a",
        "0",      "-ac",      "1",        "-fflags",  "+bitexact", "-flags", "+bitexact", "-map_metadata",
        "-1",     "-f",       "matroska", out};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    const bool ran = posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const bool read = ran && ReadWholeFile(out.c_str(), bytes) && !bytes.empty();
    std::remove(out.c_str());
    rmdir(folder);
    if (!read) {
        std::fprintf(stderr, "the intro movie cannot be made with ffmpeg (package ffmpeg)\n");
        return false;
    }
    made = bytes;
    return true;
}

// The music: a free melody of the freedesktop sound theme, with its licence.
const char kDemoMusicSource[] = "/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga";
const char kDemoMusicLicence[] = "/usr/share/doc/sound-theme-freedesktop/copyright";

const wchar_t kDemoMusicPath[] = L"sounds\\music.ogg";

// A scene plays the music as its background music, a little below full
// volume (whole decibels).
void SetSceneMusic(TQulObjRef scene) {
    scene.SetPath(NameId::SceneBackgroundMusic, kDemoMusicPath);
    scene.SetInt(NameId::SceneMusicVolume, -3);
}

// The music plays in every scene as background music, through the sound
// graph's volume mixers: the player's music, sound, speech and movie volume
// settings act on the mixers of these names.
void AddBackgroundMusic(TQuillmoranGame& game, const TQulObjRef& garden) {
    constexpr int32_t kMixerBusType = 1;  // a mixer of the sound graph
    const TQulObjRef root = game.GetGameObject();
    for (const wchar_t* name : {L"eMusicVolume", L"eSoundVolume", L"eSpeechVolume", L"eMovieVolume"}) {
        TQulObjRef mixer = Create(game, eAudioBusses, root, NameId::GameAudioMixLinks, name);
        mixer.SetInt(NameId::AudioBusType, kMixerBusType);
        mixer.SetString(NameId::AudioBusSettings, L"[{'type':'mixer','volume':0}]");
    }
    SetSceneMusic(garden);
}

// The music goes through a reverb: the music mixer sends half its level to
// an effect of the sound graph (a reverb of 2.5 s with an even decay across
// the frequencies), beside its dry signal. The effect's settings are the
// reverb's parameters by index (0 density, 1 diffusion, 2 gain, 4 decay
// time, 5 high-frequency decay ratio).
void AddMusicReverb(TQuillmoranGame& game) {
    constexpr int32_t kEffectBusType = 6;  // an effect of the sound graph
    constexpr int32_t kReverbEffect = 0;
    const TQulObjRef root = game.GetGameObject();
    TQulObjRef reverb = Create(game, eAudioBusses, root, NameId::GameAudioContainerLinks, L"Music reverb");
    reverb.SetInt(NameId::AudioBusType, kEffectBusType);
    reverb.SetString(NameId::AudioBusSettings, L"[{'type':'effect','effect':" + std::to_wstring(kReverbEffect) +
                                                   L",'settings':{'0':1,'1':1,'2':0.5,'4':2.5,'5':1}}]");
    TObjectList mixers;
    root.GetLinkList(NameId::GameAudioMixLinks, 0, mixers);
    for (TQulObjRef mixer : mixers) {
        if (mixer.GetName().ToWide() != L"eMusicVolume") continue;
        mixer.SetLinkList(NameId::AudioBusLinkedObjects, TObjectList{reverb}, false);
        mixer.SetString(NameId::AudioBusSettings, L"[{'type':'mixer','volume':0,'send':[{'sx':0,'send':0.5}]}]");
    }
}

// Looking at the tree: Quill says what it is. Clicking an object to give a
// command comes later; until then the welcome runs the look once Quill has
// greeted the player (action part 137 runs a script, which starts the
// tree's action).
void AddLookAtTree(TQuillmoranGame& game, const TQulObjRef& garden, const TQulObjRef& quill, const TQulObjRef& english,
                   const TQulObjRef& german, const TQulObjRef& welcome) {
    // Spoken lines stand centred over their speaker.
    game.GetGameObject().SetInt(NameId::GameTextAlignment, 2);
    TQulObjRef tree = Create(game, eObjects, garden, NameId::SceneObjects, L"Tree");
    Text(game, tree, NameId::ObjectName, L"Tree name", english, L"Old tree", german, L"Alter Baum");
    // The tree of the background picture answers clicks on its outline.
    tree.SetPointList(NameId::ObjectPolygon, {{64, 100}, {174, 100}, {174, 260}, {64, 260}});
    TQulObjRef look = Create(game, eActions, tree, NameId::ObjectActions, L"LookAtTree");
    // Any left click on the tree runs it where Quill stands.
    look.SetInt(NameId::ActionExecutionType, 7);
    TQulObjRef say = ActionPart(game, look, L"Say what it is", 23, 0);
    Link(say, NameId::ActionPartAltLink, quill);
    Text(game, say, NameId::ActionPartLink, L"Tree remark", english, L"What a fine old tree!", german,
         L"Was für ein schöner alter Baum!");

    TQulObjRef script = Create(game, eScripts, game.GetGameObject(), NameId::GameScriptLinks, L"Look at the tree");
    script.SetInt(NameId::ScriptType, 0);  // run by an action part
    script.SetString(NameId::ScriptScript, L"startAction(getObject(\"Actions[LookAtTree]\"))");
    TQulObjRef run = Create(game, eActionParts, welcome, NameId::ActionActionParts, L"Look at the tree");
    run.SetInt(NameId::ActionPartCommand, 137);
    Link(run, NameId::ActionPartLink, script);
}

// The hall behind the front door: a dark room lit by a lamp, with a
// moonlit window and a wooden floor.
TPicture Hall() {
    TPicture p(kWidth, kHeight);
    p.VerticalGradient(0, 250, {70, 50, 65}, {45, 32, 42});
    p.VerticalGradient(250, kHeight, {110, 80, 55}, {80, 55, 35});
    for (int x = 0; x < kWidth; x += 80) p.FillRect(x, 250, 2, kHeight - 250, {60, 40, 25});
    p.FillRect(80, 80, 80, 100, {40, 60, 110});
    p.FillRect(118, 80, 4, 100, {30, 22, 28});
    p.FillRect(80, 128, 80, 4, {30, 22, 28});
    p.FillEllipse(520, 120, 26, 26, {230, 200, 120});
    p.FillRect(516, 146, 8, 104, {50, 35, 25});
    return p;
}

// The second scene, the hall; Quill comes in at its entrance. Answers the
// entrance.
TQulObjRef AddHall(TQuillmoranGame& game, const TQulObjRef& english, const TQulObjRef& german) {
    TQulObjRef hall = Create(game, eScenes, game.GetGameObject(), NameId::GameSceneLinks, L"Hall");
    hall.SetSprite(NameId::SceneSprite, Sprite(L"pictures\\hall.png"));
    SetSceneMusic(hall);
    Text(game, hall, NameId::SceneName, L"Hall name", english, L"Hall", german, L"Diele");
    AddFloor(game, hall, L"Floorboards");
    TQulObjRef entrance = Create(game, eObjects, hall, NameId::SceneObjects, L"Entrance");
    entrance.SetPoint(NameId::ObjectPosition, TPoint{320, 330});
    // Quill comes in facing away from the door behind him, towards the player.
    entrance.SetInt(NameId::ObjectDirection, 90);
    return entrance;
}

// The way back: the doorway at the front of the hall, where Quill came in.
// A click on it sends him there (action part 31, waiting for the walk) and
// out into the garden in front of its door (part 10, facing away from it).
void AddWayBackToTheGarden(TQuillmoranGame& game, const TQulObjRef& hall, const TQulObjRef& garden,
                           const TQulObjRef& english, const TQulObjRef& german) {
    TQulObjRef door;
    garden.FindLinkedByName(L"Door", NameId::SceneObjects, door);
    TQulObjRef out = Create(game, eObjects, hall, NameId::SceneObjects, L"Way out");
    Text(game, out, NameId::ObjectName, L"Way out name", english, L"To the garden", german, L"Zum Garten");
    out.SetPoint(NameId::ObjectPosition, TPoint{320, 346});
    out.SetPointList(NameId::ObjectPolygon, {{250, 336}, {390, 336}, {390, 359}, {250, 359}});
    TQulObjRef leave = Create(game, eActions, out, NameId::ObjectActions, L"Back to the garden");
    leave.SetInt(NameId::ActionExecutionType, 7);  // any left click, at once
    Link(ActionPart(game, leave, L"Walk to the doorway", 31, 1), NameId::ActionPartAltLink, out);
    TQulObjRef outside = ActionPart(game, leave, L"Into the garden", 10, 0);
    outside.SetInt(NameId::ActionPartAltInt, -1);
    Link(outside, NameId::ActionPartLink, door);
}

// The key lies on the lawn. A click on it sends Quill there (action part 31,
// waiting for the walk), puts the key into his inventory (part 150) and
// clears the condition that keeps the key on the lawn (part 139).
void AddKeyOnTheLawn(TQuillmoranGame& game, const TQulObjRef& garden, const TQulObjRef& english,
                     const TQulObjRef& german) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef item;
    root.FindLinkedByName(L"Key", NameId::GameItems, item);
    TQulObjRef lying = Create(game, eConditions, garden, NameId::SceneConditions, L"Key on the lawn");
    lying.SetBool(NameId::ConditionIsVariable, true);
    lying.SetBool(NameId::ConditionValue, true);

    const TPoint at{200, 318};
    TQulObjRef key = Create(game, eObjects, garden, NameId::SceneObjects, L"Key on the lawn");
    Text(game, key, NameId::ObjectName, L"Key name", english, L"Key", german, L"Schlüssel");
    // Quill picks it up standing just right of it.
    key.SetPoint(NameId::ObjectPosition, TPoint{240, 330});
    key.SetInt(NameId::ObjectVisibility, 100);
    key.SetPointList(NameId::ObjectPolygon,
                     {{at.x - 20, at.y - 20}, {at.x + 20, at.y - 20}, {at.x + 20, at.y + 20}, {at.x - 20, at.y + 20}});
    Link(key, NameId::ObjectCondition, lying);
    TQulObjRef picture = Create(game, eSprites, key, NameId::ObjectSprite, L"Picture");
    TSprite still = Sprite(L"pictures\\key.png");
    still.SetPosition(TPoint{at.x - 20, at.y - 20});
    picture.SetSprite(NameId::SpriteSprite, still);

    TQulObjRef pickUp = Create(game, eActions, key, NameId::ObjectActions, L"PickUpKey");
    pickUp.SetInt(NameId::ActionExecutionType, 7);  // any left click, at once
    TQulObjRef walk = ActionPart(game, pickUp, L"Walk to the key", 31, 1);
    Link(walk, NameId::ActionPartAltLink, key);
    TQulObjRef take = ActionPart(game, pickUp, L"Into the inventory", 150, 0);
    take.SetInt(NameId::ActionPartAltInt, 1);
    Link(take, NameId::ActionPartLink, item);
    TQulObjRef gone = ActionPart(game, pickUp, L"Off the lawn", 139, 1);
    Link(gone, NameId::ActionPartLink, lying);

    // A click on the key in the inventory takes it in hand (part 117).
    TQulObjRef inHand = Create(game, eActions, item, NameId::ObjectActions, L"TakeKeyInHand");
    inHand.SetInt(NameId::ActionExecutionType, 7);
    TQulObjRef hold = ActionPart(game, inHand, L"Hold the key", 117, 1);
    Link(hold, NameId::ActionPartLink, item);
}

// The key in hand on the front door: Quill walks to the door, puts the key
// away (part 117 with no item) and goes into the hall (part 10).
void AddDoorToTheHall(TQuillmoranGame& game, const TQulObjRef& garden, const TQulObjRef& entrance) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef item, door;
    root.FindLinkedByName(L"Key", NameId::GameItems, item);
    garden.FindLinkedByName(L"Door", NameId::SceneObjects, door);
    // Quill stands on the path in front of the door.
    door.SetPoint(NameId::ObjectPosition, TPoint{456, 266});
    TQulObjRef open = Create(game, eActions, door, NameId::ObjectActions, L"OpenDoor");
    open.SetInt(NameId::ActionExecutionType, 20);  // an item in hand dropped on it, at once
    Link(open, NameId::ActionFixture, item);
    TQulObjRef walk = ActionPart(game, open, L"Walk to the door", 31, 1);
    Link(walk, NameId::ActionPartAltLink, door);
    TQulObjRef pocket = ActionPart(game, open, L"Key away", 117, 0);
    TQulObjRef enter = ActionPart(game, open, L"Into the hall", 10, 0);
    enter.SetInt(NameId::ActionPartAltInt, -1);
    Link(enter, NameId::ActionPartLink, entrance);
}

// F5 saves into the quick slot and F9 loads it (SDL's key codes: a scan
// code with bit 30 set, F5 is scan code 62 and F9 is 66).
void AddQuickSaveKeys(TQulObjRef root) {
    constexpr int32_t kScancodeKey = 1 << 30;
    root.SetInt(NameId::GameSaveKey, kScancodeKey | 62);
    root.SetInt(NameId::GameLoadKey, kScancodeKey | 66);
}

// Each savegame's name (its scene and time) stands under its thumbnail in the
// menu, in a face small enough that it stays within its area's width: in the
// story font the names of neighbouring areas ran into one another. Made last,
// so the other fonts keep their ids.
void AddSavegameNameFont(TQuillmoranGame& game, TQulObjRef& menu) {
    Link(menu, NameId::SceneSavegameFont, BorderedDemoFace(game, L"Savegame names", 14.0f, 1.0f));
}

// The menu: M in the game opens it (a key-bound game action shows the menu
// scene). It shows the savegames in four areas, last page first, each with
// its thumbnail and name; a click on an area selects it, "Save" saves into
// the selected area (an empty one makes a new savegame), "Load" loads the
// selected savegame, "Older" and "Newer" scroll the list a page (action part
// 151) and "Back" goes back to the scene of the active character (action
// part 54), where the menu was opened. Each button's label is an object text
// (action part 155) that the menu shows when it is entered and takes away
// when it is left.
void AddSavegameMenu(TQuillmoranGame& game, const TQulObjRef& english, const TQulObjRef& german) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef menu = Create(game, eScenes, root, NameId::GameSceneLinks, L"Menu");
    menu.SetBool(NameId::SceneIsMenu, true);
    menu.SetSprite(NameId::SceneSprite, Sprite(L"pictures\\loading.png"));
    menu.SetRectList(NameId::SceneSavegameAreas, {TRect(20, 20, 192, 108), TRect(224, 20, 192, 108),
                                                  TRect(428, 20, 192, 108), TRect(20, 160, 192, 108)});
    menu.SetInt(NameId::SceneSavegameScrollStep, 4);
    root.SetInt(NameId::GameSaveNameOffsetY, 4);
    SetSceneMusic(menu);

    TQulObjRef open = Create(game, eActions, root, NameId::GameActions, L"Open the menu");
    open.SetInt(NameId::ActionExecutionType, 'm');
    Link(ActionPart(game, open, L"Show the menu", 46, 0), NameId::ActionPartLink, menu);

    TQulObjRef labels = Create(game, eActions, menu, NameId::SceneActions, L"Show the labels");
    labels.SetInt(NameId::ActionExecutionType, 31);  // on entering the scene
    TQulObjRef unlabel = Create(game, eActions, menu, NameId::SceneActions, L"Take the labels away");
    unlabel.SetInt(NameId::ActionExecutionType, 32);  // on leaving it
    const struct {
        const wchar_t* name;
        const wchar_t* german;
        TPoint at;
        int32_t command;
        int32_t value;
    } buttons[] = {{L"Save", L"Speichern", {228, 300}, 146, 1},
                   {L"Load", L"Laden", {338, 300}, 146, 0},
                   {L"Back", L"Zurück", {448, 300}, 54, 0},
                   {L"Older", L"Ältere", {448, 160}, 151, 1},
                   {L"Newer", L"Neuere", {448, 214}, 151, 0}};
    for (const auto& button : buttons) {
        const TPoint& at = button.at;
        TQulObjRef object = Create(game, eObjects, menu, NameId::SceneObjects, button.name);
        object.SetInt(NameId::ObjectVisibility, 100);
        object.SetPointList(NameId::ObjectPolygon,
                            {{at.x, at.y}, {at.x + 100, at.y}, {at.x + 100, at.y + 40}, {at.x, at.y + 40}});
        TQulObjRef picture = Create(game, eSprites, object, NameId::ObjectSprite, L"Picture");
        TSprite still = Sprite(L"pictures\\slot.png");
        still.SetPosition(TPoint{at.x + 20, at.y - 5});
        picture.SetSprite(NameId::SpriteSprite, still);
        TQulObjRef click = Create(game, eActions, object, NameId::ObjectActions, button.name);
        click.SetInt(NameId::ActionExecutionType, 7);  // any left click, at once
        ActionPart(game, click, button.name, button.command, button.value);

        // The label in the game's object font, centred on the button.
        TQulObjRef label = ActionPart(game, labels, button.name, 155, at.x + 50);
        label.SetInt(NameId::ActionPartAltInt, at.y + 8);
        label.SetInt(NameId::ActionPartAltInt2, 1);  // centred
        Link(label, NameId::ActionPartAltLink, object);
        Text(game, label, NameId::ActionPartLink, L"Label", english, button.name, german, button.german);
        Link(ActionPart(game, unlabel, button.name, 156, 0), NameId::ActionPartLink, object);
    }
}

// Wren the gardener: a green coat, a straw hat and a rake.
TPicture Wren() {
    TPicture p(40, 90);
    p.FillRect(13, 62, 6, 28, {80, 60, 40});  // legs
    p.FillRect(22, 62, 6, 28, {80, 60, 40});
    p.FillRect(8, 28, 24, 38, {60, 120, 70});  // coat
    p.FillRect(3, 30, 6, 24, {60, 120, 70});   // arms
    p.FillRect(31, 30, 6, 24, {60, 120, 70});
    p.FillEllipse(20, 17, 10, 11, {230, 190, 160});  // head
    p.FillEllipse(20, 7, 16, 4, {220, 200, 110});    // hat brim
    p.FillRect(13, 0, 14, 7, {220, 200, 110});
    p.FillRect(36, 4, 3, 86, {120, 90, 50});  // the rake's handle
    return p;
}

// The dialog's panel behind the options, and its scroll arrows: dim while
// they only show that more lines lie there, bright under the mouse.
TPicture DialogPanel() {
    TPicture p(620, 96);
    p.Fill({20, 16, 30, 190});
    p.FillRect(0, 0, 620, 2, {120, 100, 70, 230});
    return p;
}

TPicture DialogArrow(bool up, bool active) {
    TPicture p(20, 16);
    const TColor ink = active ? TColor{250, 210, 90} : TColor{150, 140, 130};
    if (up)
        p.FillTriangle(0, 15, 19, 15, 10, 0, ink);
    else
        p.FillTriangle(0, 0, 19, 0, 10, 15, ink);
    return p;
}

// A font of the dialog options in the demo's typeface.
TQulObjRef DialogFont(TQuillmoranGame& game, const wchar_t* name, int32_t colour) {
    return DemoFace(game, name, 16.0f, colour);
}

// One option of a dialog: Quill's line, Wren's answer and where the
// conversation goes after it (0 the same dialog, 1 the one above, 2 it ends).
TQulObjRef DialogOption(TQuillmoranGame& game, const TQulObjRef& dialog, const wchar_t* name, const TQulObjRef& english,
                        const TQulObjRef& german, const wchar_t* line, const wchar_t* lineDe, const wchar_t* answer,
                        const wchar_t* answerDe, int32_t back) {
    TQulObjRef part = Create(game, eDialogParts, dialog, NameId::DialogDialogParts, name);
    part.SetBool(NameId::DialogPartAvailable, true);
    part.SetInt(NameId::DialogPartReturn, back);
    Text(game, part, NameId::DialogPartText, L"Line", english, line, german, lineDe);
    if (answer) Text(game, part, NameId::DialogPartAnswerText, L"Answer", english, answer, german, answerDe);
    return part;
}

// Wren tends the garden beside the house. A click on her starts a
// conversation (action part 13): the options appear in Quill's dialog area
// at the bottom of the screen, the highlighted one in gold; options already
// talked through turn grey. "The house" leads into a second dialog whose
// last option goes back up; "Goodbye" ends the conversation. The first
// option's text wiggles (an effect tag of the markup), and the dialog has one
// option more than its area shows, so its arrows scroll.
void AddGardenerDialog(TQuillmoranGame& game, const TQulObjRef& garden, TQulObjRef quill, const TQulObjRef& english,
                       const TQulObjRef& german) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef wren = Create(game, eCharacters, root, NameId::GameCharacterLinks, L"Wren");
    Text(game, wren, NameId::CharacterName, L"Wren name", english, L"Wren", german, L"Wren");
    TQulObjRef outfit = Create(game, eOutfits, wren, NameId::CharacterOutfits, L"Work clothes");
    Link(wren, NameId::CharacterCurrentOutfit, outfit);
    TQulObjRef standing = Create(game, eAnimations, outfit, NameId::OutfitStandingAnimations, L"Standing");
    standing.SetSpriteList(NameId::AnimationSprites, TSpriteList{Sprite(L"pictures\\wren.png")});
    standing.SetPoint(NameId::AnimationCenter, TPoint{20, 88});
    TQulObjRef font;
    root.FindLinkedByName(L"Story", NameId::GameFontLinks, font);
    Link(wren, NameId::CharacterFont, font);

    TQulObjRef chat = Create(game, eDialogs, wren, NameId::CharacterDialogs, L"Chat");
    DialogOption(game, chat, L"Who", english, german, L"<f wiggle>Who are you?</f>", L"<f wiggle>Wer bist du?</f>",
                 L"I am Wren. I look after this garden.", L"Ich bin Wren. Ich pflege diesen Garten.", 0);
    TQulObjRef house = DialogOption(game, chat, L"House", english, german, L"What about the house?",
                                    L"Was ist mit dem Haus?", nullptr, nullptr, 0);
    TQulObjRef inside = Create(game, eDialogs, house, NameId::DialogPartNextDialog, L"House");
    DialogOption(game, inside, L"Lives", english, german, L"Who lives there?", L"Wer wohnt dort?",
                 L"Nobody since the old poet left. His key lies somewhere on the lawn.",
                 L"Niemand, seit der alte Dichter fort ist. Sein Schlüssel liegt irgendwo im Rasen.", 0);
    DialogOption(game, inside, L"Else", english, german, L"Let us talk about something else.",
                 L"Reden wir über etwas anderes.", nullptr, nullptr, 1);
    DialogOption(game, chat, L"Smoke", english, german, L"Is that your smoke over the roof?",
                 L"Ist das dein Rauch über dem Dach?", L"The stove is never cold in there.",
                 L"Der Ofen dort drinnen wird nie kalt.", 0);
    DialogOption(game, chat, L"Bye", english, german, L"Goodbye.", L"Auf Wiedersehen.", L"Mind the smoke!",
                 L"Pass auf den Rauch auf!", 2);

    // The start action puts her into the garden first (action part 132: the
    // character, the scene, x, y and her direction), before Quill's greeting.
    TQulObjRef place = ActionPart(game, root.GetLink(NameId::GameStartAction), L"Wren to the garden", 132, 580);
    place.SetInt(NameId::ActionPartAltInt, 330);
    place.SetInt(NameId::ActionPartAltInt2, 180);
    Link(place, NameId::ActionPartLink, wren);
    Link(place, NameId::ActionPartAltLink, garden);
    place.Move(2);

    // Without a command in use a click reaches a scene's objects, not its
    // characters: an outline over her takes the click.
    TQulObjRef outline = Create(game, eObjects, garden, NameId::SceneObjects, L"Gardener");
    Text(game, outline, NameId::ObjectName, L"Gardener name", english, L"Wren", german, L"Wren");
    outline.SetPointList(NameId::ObjectPolygon, {{560, 242}, {600, 242}, {600, 332}, {560, 332}});
    TQulObjRef talk = Create(game, eActions, outline, NameId::ObjectActions, L"Talk to Wren");
    talk.SetInt(NameId::ActionExecutionType, 7);  // any left click, at once
    Link(ActionPart(game, talk, L"Start the chat", 13, 0), NameId::ActionPartLink, chat);

    // Three option lines fit into Quill's dialog area; the fourth scrolls.
    quill.SetRect(NameId::CharacterDialogArea, TRect(20, 272, 580, 78));
    quill.SetInt(NameId::CharacterDialogVerticalSpace, 6);
    Link(quill, NameId::CharacterInactiveDialogFont, DialogFont(game, L"Dialog", 0x00F0F0E8));
    // A font's colour is 0x00BBGGRR: gold is red FA, green D2, blue 5A.
    Link(quill, NameId::CharacterActiveDialogFont, DialogFont(game, L"Dialog highlight", 0x005AD2FA));
    Link(quill, NameId::CharacterInactiveUsedDialogFont, DialogFont(game, L"Dialog used", 0x00A09890));
    TSprite panel = Sprite(L"pictures\\dialog_panel.png");
    panel.SetPosition(TPoint{10, 264});
    quill.SetSprite(NameId::CharacterDialogSprite, panel);
    const struct {
        int32_t field;
        const wchar_t* path;
        TPoint at;
    } arrows[] = {{NameId::CharacterDialogActiveScrollUp, L"pictures\\arrow_up_lit.png", {610, 274}},
                  {NameId::CharacterDialogInactiveScrollUp, L"pictures\\arrow_up.png", {610, 274}},
                  {NameId::CharacterDialogActiveScrollDown, L"pictures\\arrow_down_lit.png", {610, 332}},
                  {NameId::CharacterDialogInactiveScrollDown, L"pictures\\arrow_down.png", {610, 332}}};
    for (const auto& arrow : arrows) {
        TSprite picture = Sprite(arrow.path);
        picture.SetPosition(arrow.at);
        quill.SetSprite(arrow.field, picture);
    }
}

bool MakeFolders(const std::string& path) {
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string folder = path.substr(0, at);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

// One leaf: an orange oval with a darker vein.
TPicture Leaf() {
    TPicture p(8, 6);
    p.FillEllipse(4, 3, 4, 3, {230, 150, 40});
    p.FillRect(1, 3, 6, 1, {170, 90, 30});
    return p;
}

// Leaves falling from the tree in the garden: the garden's particle system,
// a box over the crown that lets a leaf go now and then, each turning and
// fading as it falls. The warm-up puts the first leaves in the air before
// the scene shows.
const wchar_t kFallingLeaves[] =
    L"{warmup=90,creationRate=2,maximum=40,transferMode=\"blend\",images={\"qulpath:pictures\\\\leaf.png\"},"
    L"imageChoice=0,emitter={emitterType=\"box\",center={120,160},sizeX=90,sizeY=50,"
    L"numberOfEmitted={0,0.5},life={0,1.5,0,2.5},velocity={0,0.4,0,0.8},emissionDirection={0,1.2,0,1.9},"
    L"size={0,6,0,8},visibility={0,1,0,1},visibilityOverLife={0,1,0.7,1,1,0},sizeOverLife={0,1},"
    L"velocityOverLife={0,1},spin={0,-0.05,0,0.05},spinOverLife={0,1},colorOverLife={0,0xffffff}}}";

// A windmill behind the lawn, played as a skeleton: its tower stands on the
// root bone, four sails hang on a hub bone that turns once every four
// seconds, and the cap on the hub blinks red for a moment each turn. Each
// attachment is its own picture beside the skeleton file ("tower.png" ...).
const char kWindmillSkeleton[] =
    R"({"skeleton":{"width":104,"height":130},)"
    R"("bones":[{"name":"root"},{"name":"hub","parent":"root","y":86},)"
    R"({"name":"sail1","parent":"hub"},{"name":"sail2","parent":"hub","rotation":90},)"
    R"({"name":"sail3","parent":"hub","rotation":180},{"name":"sail4","parent":"hub","rotation":270}],)"
    R"("slots":[{"name":"tower","bone":"root","attachment":"tower"},)"
    R"({"name":"sail1","bone":"sail1","attachment":"sail"},{"name":"sail2","bone":"sail2","attachment":"sail"},)"
    R"({"name":"sail3","bone":"sail3","attachment":"sail"},{"name":"sail4","bone":"sail4","attachment":"sail"},)"
    R"({"name":"cap","bone":"hub","attachment":"hub"}],)"
    R"("skins":[{"name":"default","attachments":{)"
    R"("tower":{"tower":{"y":45,"width":28,"height":90}},)"
    R"("sail1":{"sail":{"y":25,"width":12,"height":44}},"sail2":{"sail":{"y":25,"width":12,"height":44}},)"
    R"("sail3":{"sail":{"y":25,"width":12,"height":44}},"sail4":{"sail":{"y":25,"width":12,"height":44}},)"
    R"("cap":{"hub":{"width":12,"height":12}}}}],)"
    R"("animations":{"turn":{"bones":{"hub":{"rotate":[{"time":0},{"time":4,"angle":-360}]}},)"
    R"("slots":{"cap":{"color":[{"time":0,"color":"ffffffff","curve":"stepped"},)"
    R"({"time":3.5,"color":"ff4040ff","curve":"stepped"},{"time":4,"color":"ffffffff"}]}}}}})";

TPicture WindmillTower() {
    TPicture p(28, 90);
    p.FillTriangle(0, 90, 28, 90, 18, 0, {235, 225, 200});
    p.FillTriangle(0, 90, 18, 0, 10, 0, {235, 225, 200});
    p.FillRect(10, 68, 8, 22, {110, 80, 50});  // the door
    return p;
}

TPicture WindmillSail() {
    TPicture p(12, 44);
    p.FillRect(5, 0, 2, 44, {110, 80, 50});
    p.FillRect(0, 4, 12, 38, {250, 250, 245, 230});
    p.FillRect(5, 4, 2, 38, {150, 120, 90});
    return p;
}

TPicture WindmillHub() {
    TPicture p(12, 12);
    p.FillEllipse(6, 6, 5, 5, {90, 70, 60});
    return p;
}

void AddWindmill(TQuillmoranGame& game, const TQulObjRef& garden) {
    TQulObjRef windmill = Create(game, eObjects, garden, NameId::SceneObjects, L"Windmill");
    windmill.SetPath(NameId::ObjectModel, L"models\\windmill.json");
    windmill.SetInt(NameId::ObjectVisibility, 100);
    TQulObjRef turning = Create(game, eAnimations, windmill, NameId::ObjectAnimations, L"Turning");
    turning.SetString(NameId::AnimationModelName, L"turn");
    turning.SetPoint(NameId::AnimationPosition, TPoint{300, 246});
    turning.SetInt(NameId::AnimationNumberOfLoops, 0);
    Link(windmill, NameId::ObjectAnimation, turning);
}

// A lantern beside the path, drawn as a 3D model: an octagonal iron base,
// amber glass panes in an iron frame, a brass roof with a chimney cap and a
// ring to carry it by, rocking on its base 25 degrees to each side and back
// every two seconds. The model is a small glTF made here, its one bone at
// the base carrying every vertex, its binary data inline; its faces are
// flat, so the light gives each side a tone of its own, and a texture of
// 64 x 64 texels gives the iron its rivets and the panes their frame.
template <typename T> void Append(std::string& to, std::initializer_list<T> values) {
    for (T v : values) to.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// The lantern's texture: iron (left half of the top), framed amber glass
// (right half of the top) and brass (bottom half).
TPicture LanternTexture() {
    TPicture p(64, 64);
    p.FillRect(0, 0, 32, 32, {58, 54, 52});
    for (int k = 4; k < 32; k += 9) p.FillRect(k, 14, 3, 3, {110, 104, 96});  // rivets
    p.FillRect(32, 0, 32, 32, {40, 36, 34});                                  // the frame
    p.FillRect(35, 3, 26, 26, {250, 196, 92});                                // the pane
    p.FillRect(47, 3, 2, 26, {40, 36, 34});                                   // its mullion
    p.FillRect(0, 32, 64, 32, {186, 146, 64});
    p.FillRect(0, 44, 64, 4, {150, 112, 44});
    return p;
}

struct TLanternMesh {
    std::string positions, normals, uvs, indices;
    uint16_t count = 0;

    // A flat quad (or triangle when c == d) facing away from inside, with
    // its texture rectangle (u0, v0)-(u1, v1).
    void Face(const float* a, const float* b, const float* c, const float* d, const float* inside, float u0, float v0,
              float u1, float v1) {
        float e1[3], e2[3], n[3], centre[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = b[k] - a[k];
            e2[k] = c[k] - a[k];
            centre[k] = (a[k] + b[k] + c[k] + d[k]) / 4 - inside[k];
        }
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        const bool flip = n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] < 0;
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (float& v : n) v = (flip ? -v : v) / (length > 0 ? length : 1);
        const float* corners[4] = {a, b, c, d};
        const float tex[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        for (int k = 0; k < 4; ++k) {
            Append<float>(positions, {corners[k][0], corners[k][1], corners[k][2]});
            Append<float>(normals, {n[0], n[1], n[2]});
            Append<float>(uvs, {tex[k][0], tex[k][1]});
        }
        const uint16_t o = count;
        // Counter-clockwise seen from outside.
        if (!flip)
            Append<uint16_t>(indices, {o, uint16_t(o + 1), uint16_t(o + 2), o, uint16_t(o + 2), uint16_t(o + 3)});
        else
            Append<uint16_t>(indices, {o, uint16_t(o + 2), uint16_t(o + 1), o, uint16_t(o + 3), uint16_t(o + 2)});
        count = uint16_t(count + 4);
    }

    // Eight sides from radius r0 at height y0 to r1 at y1, with a cap at the
    // bottom or top when asked; the texture rectangle covers every side.
    void Ring(float r0, float y0, float r1, float y1, bool bottomCap, bool topCap, const float* uv) {
        const float pi = 3.14159265f;
        for (int i = 0; i < 8; ++i) {
            const float a0 = (float(i) + 0.5f) * pi / 4, a1 = (float(i) + 1.5f) * pi / 4;
            const float p0[3] = {r0 * std::cos(a0), y0, r0 * std::sin(a0)};
            const float p1[3] = {r0 * std::cos(a1), y0, r0 * std::sin(a1)};
            const float p2[3] = {r1 * std::cos(a1), y1, r1 * std::sin(a1)};
            const float p3[3] = {r1 * std::cos(a0), y1, r1 * std::sin(a0)};
            const float axis[3] = {0, (y0 + y1) / 2, 0};
            Face(p0, p1, p2, p3, axis, uv[0], uv[1], uv[2], uv[3]);
            const float bottom[3] = {0, y0, 0}, top[3] = {0, y1, 0};
            const float above[3] = {0, y0 + 1, 0}, below[3] = {0, y1 - 1, 0};
            if (bottomCap) Face(bottom, p0, p1, p1, above, uv[0], uv[1], uv[2], uv[3]);
            if (topCap) Face(top, p3, p2, p2, below, uv[0], uv[1], uv[2], uv[3]);
        }
    }
};

std::string LanternModel() {
    const float iron[4] = {0.02f, 0.02f, 0.48f, 0.48f}, glass[4] = {0.51f, 0.02f, 0.98f, 0.48f},
                brass[4] = {0.02f, 0.52f, 0.98f, 0.98f};
    TLanternMesh mesh;
    mesh.Ring(0.34f, 0.0f, 0.30f, 0.12f, true, true, iron);      // the base
    mesh.Ring(0.26f, 0.12f, 0.26f, 0.78f, false, false, glass);  // the panes
    mesh.Ring(0.36f, 0.78f, 0.06f, 1.04f, true, false, brass);   // the roof
    mesh.Ring(0.08f, 1.04f, 0.08f, 1.12f, false, true, iron);    // the chimney cap
    // The ring: twelve flat links standing across the top.
    for (int i = 0; i < 12; ++i) {
        const float pi = 3.14159265f, r = 0.11f, t = 0.025f, cy = 1.24f;
        const float a0 = float(i) * pi / 6, a1 = float(i + 1) * pi / 6;
        float outer0[3] = {(r + t) * std::cos(a0), cy + (r + t) * std::sin(a0), 0};
        float outer1[3] = {(r + t) * std::cos(a1), cy + (r + t) * std::sin(a1), 0};
        float inner0[3] = {(r - t) * std::cos(a0), cy + (r - t) * std::sin(a0), 0};
        float inner1[3] = {(r - t) * std::cos(a1), cy + (r - t) * std::sin(a1), 0};
        for (float z : {-t, t}) {
            float o0[3] = {outer0[0], outer0[1], z}, o1[3] = {outer1[0], outer1[1], z};
            float i0[3] = {inner0[0], inner0[1], z}, i1[3] = {inner1[0], inner1[1], z};
            const float behind[3] = {0, cy, -z * 4};
            mesh.Face(o0, o1, i1, i0, behind, iron[0], iron[1], iron[2], iron[3]);
        }
        float ob0[3] = {outer0[0], outer0[1], -t}, ob1[3] = {outer1[0], outer1[1], -t};
        float of0[3] = {outer0[0], outer0[1], t}, of1[3] = {outer1[0], outer1[1], t};
        const float centre[3] = {0, cy, 0};
        mesh.Face(ob0, ob1, of1, of0, centre, iron[0], iron[1], iron[2], iron[3]);
    }
    const uint16_t n = mesh.count;
    const size_t indexCount = mesh.indices.size() / 2;
    std::string bin = mesh.positions + mesh.normals + mesh.uvs;
    for (int v = 0; v < n; ++v) Append<uint8_t>(bin, {0, 0, 0, 0});
    for (int v = 0; v < n; ++v) Append<float>(bin, {1, 0, 0, 0});
    bin += mesh.indices;
    while (bin.size() % 4) bin += '\0';
    const size_t indexBytes = mesh.indices.size() + (4 - mesh.indices.size() % 4) % 4;
    Append<float>(bin, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});  // the bone sits at the origin
    Append<float>(bin, {0, 1, 2});
    const float s = std::sin(12.5f * 3.14159265f / 180), c = std::cos(12.5f * 3.14159265f / 180);
    Append<float>(bin, {0, 0, -s, c, 0, 0, s, c, 0, 0, -s, c});
    // Offset and length of each view, in the order the accessors use them.
    const size_t lengths[9] = {
        size_t(n) * 12, size_t(n) * 12, size_t(n) * 8, size_t(n) * 4, size_t(n) * 16, indexBytes, 64, 12, 48};
    std::string views;
    size_t offset = 0;
    for (size_t length : lengths) {
        views += std::string(views.empty() ? "" : ",") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(length) + "}";
        offset += length;
    }
    const std::string count = std::to_string(n);
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)";
    json += R"("nodes":[{"name":"Lantern","children":[1,2]},{"name":"Body","mesh":0,"skin":0},{"name":"Base"}],)";
    json += R"("skins":[{"joints":[2],"inverseBindMatrices":6}],)";
    json += R"("meshes":[{"name":"Lantern","primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2,)";
    json += R"("JOINTS_0":3,"WEIGHTS_0":4},"indices":5,"material":0}]}],)";
    json += R"("materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)";
    json += R"("textures":[{"source":0}],"images":[{"uri":"lantern.png"}],)";
    json += R"("animations":[{"name":"Rock","channels":[{"sampler":0,"target":{"node":2,"path":"rotation"}}],)";
    json += R"("samplers":[{"input":7,"output":8}]}],)";
    json += R"("accessors":[)";
    json += R"({"bufferView":0,"componentType":5126,"count":)" + count +
            R"(,"type":"VEC3","min":[-0.36,0,-0.36],"max":[0.36,1.385,0.36]},)";
    json += R"({"bufferView":1,"componentType":5126,"count":)" + count + R"(,"type":"VEC3"},)";
    json += R"({"bufferView":2,"componentType":5126,"count":)" + count + R"(,"type":"VEC2"},)";
    json += R"({"bufferView":3,"componentType":5121,"count":)" + count + R"(,"type":"VEC4"},)";
    json += R"({"bufferView":4,"componentType":5126,"count":)" + count + R"(,"type":"VEC4"},)";
    json += R"({"bufferView":5,"componentType":5123,"count":)" + std::to_string(indexCount) + R"(,"type":"SCALAR"},)";
    json += R"({"bufferView":6,"componentType":5126,"count":1,"type":"MAT4"},)";
    json += R"({"bufferView":7,"componentType":5126,"count":3,"type":"SCALAR","min":[0],"max":[2]},)";
    json += R"({"bufferView":8,"componentType":5126,"count":3,"type":"VEC4"}],)";
    json += "\"bufferViews\":[" + views + "],";
    json += "\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) +
            ",\"uri\":\"data:application/octet-stream;base64," + Base64Encode(bin.data(), int32_t(bin.size())) +
            "\"}]}";
    return json;
}

// The lantern is a character of its own whose outfit shows the model's one
// animation, lit from the front left.
void AddLantern(TQuillmoranGame& game, const TQulObjRef& garden) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef lantern = Create(game, eCharacters, root, NameId::GameCharacterLinks, L"Lantern");
    // The garden's scaling gives its size: a tenth of the model's picture.
    lantern.SetBool(NameId::CharacterScale, true);
    lantern.SetInt(NameId::CharacterScaleFactor, 10);
    TQulObjRef outfit = Create(game, eOutfits, lantern, NameId::CharacterOutfits, L"Lit");
    Link(lantern, NameId::CharacterCurrentOutfit, outfit);
    outfit.SetPath(NameId::OutfitModel, L"models\\lantern.gltf");
    TStringList textures;
    textures.push_back(TCountedString::FromCString("models\\lantern.png"));
    outfit.SetPathList(NameId::OutfitModelTextures, textures);
    outfit.SetInt(NameId::OutfitModelScaleFactor, 100);
    outfit.SetInt(NameId::OutfitCameraAngle, 10);
    outfit.SetFloat(NameId::OutfitLightPosX, -2);
    outfit.SetFloat(NameId::OutfitLightPosY, 3);
    outfit.SetFloat(NameId::OutfitLightPosZ, 4);
    outfit.SetInt(NameId::OutfitLightColor, 0x00FFFFFF);
    outfit.SetInt(NameId::OutfitAmbientLightColor, 0x00606060);
    TQulObjRef rocking = Create(game, eAnimations, outfit, NameId::OutfitStandingAnimations, L"Rocking");
    rocking.SetInt(NameId::AnimationModelAnimIndex, 0);
    rocking.SetInt(NameId::AnimationModelAnimSpeed, 0);

    // The start action sets it down beside the path (action part 132, as for
    // Wren).
    TQulObjRef place =
        ActionPart(game, root.GetLink(NameId::GameStartAction), L"Lantern to the garden", 132, kLanternX);
    place.SetInt(NameId::ActionPartAltInt, kLanternY);
    // Facing the player, so that it rocks across the screen.
    place.SetInt(NameId::ActionPartAltInt2, 90);
    Link(place, NameId::ActionPartLink, lantern);
    Link(place, NameId::ActionPartAltLink, garden);
    place.Move(2);
}

void AddFallingLeaves(TQuillmoranGame& game, const TQulObjRef& garden) {
    TQulObjRef leaves =
        Create(game, eParticleContainers, game.GetGameObject(), NameId::GameParticleContainerLinks, L"Falling leaves");
    leaves.SetString(NameId::ParticleContainerSettings, kFallingLeaves);
    Link(garden, NameId::SceneParticleSystem, leaves);
}

// The stone tiles of the hall's floor: a light and a dark tile, the dark one
// with a notch in its left half so that a mirrored tile shows.
TPicture FloorTiles() {
    TPicture p(64, 32);
    p.FillRect(0, 0, 32, 32, {90, 80, 70});
    p.FillRect(1, 1, 30, 30, {200, 190, 170});
    p.FillRect(32, 0, 32, 32, {60, 52, 46});
    p.FillRect(33, 1, 30, 30, {120, 110, 100});
    p.FillRect(36, 12, 10, 8, {230, 210, 150});
    return p;
}

// The tiled part of the hall's floor (six by two tiles, every other dark
// tile mirrored), a map made as the Tiled editor writes it. Its layer's
// offset lays it on the floor at (16, 292): the map places itself, since
// game.qzt keeps no offset of the object that shows it.
const char kHallFloorMap[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<map version=\"1.5\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"6\" height=\"2\" "
    "tilewidth=\"32\" tileheight=\"32\" infinite=\"0\">\n"
    " <tileset firstgid=\"1\" name=\"stones\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"2\" columns=\"2\">\n"
    "  <image source=\"floor_tiles.png\" width=\"64\" height=\"32\"/>\n"
    " </tileset>\n"
    " <layer id=\"1\" name=\"Stones\" width=\"6\" height=\"2\" offsetx=\"16\" offsety=\"292\">\n"
    "  <data encoding=\"csv\">\n"
    "1,2,1,2147483650,1,2,\n"
    "2147483650,1,2,1,2147483650,1\n"
    "</data>\n"
    " </layer>\n"
    "</map>\n";

void AddTiledFloor(TQuillmoranGame& game, const TQulObjRef& hall) {
    TQulObjRef floor = Create(game, eObjects, hall, NameId::SceneObjects, L"Tiled floor");
    floor.SetInt(NameId::ObjectVisibility, 100);
    floor.SetFloat(NameId::ObjectScaleX, 1.0f);
    floor.SetFloat(NameId::ObjectScaleY, 1.0f);
    TQulObjRef record = Create(game, eComponents, floor, NameId::ObjectComponents, L"Floor map");
    record.SetInt(NameId::ComponentType, 103);  // a tile map
    record.SetString(NameId::ComponentData, L"{'f':'qulpath:maps\\\\hall_floor.tmx'}");
}

std::vector<TDemoFile> DemoTileMapFiles() {
    return {{"maps/hall_floor.tmx", kHallFloorMap}, {"maps/floor_tiles.png", FloorTiles().EncodePng()}};
}

// A butterfly in the sky right of the house, in orange with a dark body.
TPicture Butterfly() {
    TPicture p(20, 14);
    p.FillEllipse(5, 5, 5, 5, {240, 150, 40});
    p.FillEllipse(14, 5, 5, 5, {240, 150, 40});
    p.FillEllipse(6, 11, 4, 3, {230, 120, 30});
    p.FillEllipse(13, 11, 4, 3, {230, 120, 30});
    p.FillRect(9, 2, 2, 11, {60, 40, 30});
    return p;
}

// The game's Orvek script: the butterfly's behaviour, which moves it on
// along a figure of eight each frame by the time that has passed. The
// component record on the object names the class and gives the constructor
// its speed and reach.
const wchar_t kButterflyScript[] =
    L"// The butterfly flutters in a figure of eight around where its animation stands.<br/>"
    L"class Flutter : ObjectBehaviour {<br/>"
    L"    float time;<br/>"
    L"    float speed;<br/>"
    L"    float reach;<br/>"
    L"    Flutter(Object o, int id, float speed, float reach) : ObjectBehaviour(o, id) {<br/>"
    L"        this.speed = speed;<br/>"
    L"        this.reach = reach;<br/>"
    L"    }<br/>"
    L"    override void Update(float delta) {<br/>"
    L"        time = time + delta * speed;<br/>"
    L"        obj.Offset = new point(new int(Math.Sin(time) * reach), new int(Math.Sin(time * 2) * reach / 4));<br/>"
    L"    }<br/>"
    L"}<br/>";

// What the start action's Orvek part runs: it lets the butterfly out. It
// names no built-in type, so it is stored alike without the runtime's types.
const char kReleaseButterfly[] = "Conditions[\"Butterfly out\"].Value = true;";

// The butterfly waits hidden (its condition does not hold) until the start
// action's Orvek part lets it out; then its behaviour moves it. The part's
// code is stored compiled, as the editor stores it, in a block container the
// part owns.
void AddButterfly(TQuillmoranGame& game, const TQulObjRef& garden) {
    TQulObjRef root = game.GetGameObject();
    TQulObjRef out = Create(game, eConditions, garden, NameId::SceneConditions, L"Butterfly out");
    out.SetBool(NameId::ConditionIsVariable, true);
    out.SetBool(NameId::ConditionValue, false);
    TQulObjRef butterfly = Create(game, eObjects, garden, NameId::SceneObjects, L"Butterfly");
    butterfly.SetInt(NameId::ObjectVisibility, 100);
    Link(butterfly, NameId::ObjectCondition, out);
    TQulObjRef fluttering = Create(game, eAnimations, butterfly, NameId::ObjectAnimations, L"Fluttering");
    fluttering.SetSpriteList(NameId::AnimationSprites, TSpriteList{Sprite(L"pictures\\butterfly.png")});
    fluttering.SetPoint(NameId::AnimationPosition, TPoint{kButterflyX, kButterflyY});
    fluttering.SetInt(NameId::AnimationNumberOfLoops, 0);
    Link(butterfly, NameId::ObjectAnimation, fluttering);
    TQulObjRef behaviour = Create(game, eComponents, butterfly, NameId::ObjectComponents, L"Flutter");
    behaviour.SetInt(NameId::ComponentType, 8);  // a script behaviour
    behaviour.SetString(NameId::ComponentData, L"{'sh':'Flutter','speed':3,'reach':30}");

    TQulObjRef script = Create(game, eScripts, root, NameId::GameScriptLinks, L"Butterfly");
    script.SetInt(NameId::ScriptType, 2);  // Orvek source, compiled when the game loads
    script.SetString(NameId::ScriptScript, kButterflyScript);

    // First of the start action's parts, before the greeting waits for its
    // text (action part 172 runs Orvek code).
    TQulObjRef release = ActionPart(game, root.GetLink(NameId::GameStartAction), L"Let the butterfly out", 172, 0);
    release.Move(2);
    TQulObjRef code = Create(game, eBlockContainers, release, NameId::ActionPartLink, L"Release");
    const std::string stored = orvekrt::StoreActionPartCode(kReleaseButterfly);
    code.SetString(NameId::BlockContainerCode, UTF8StringToWide(stored));
}

void FillDemoGame(TQuillmoranGame& game) {
    TQulObjRef root = game.GetGameObject();
    root.SetString(NameId::GameCompanyName, L"Quillmoran");
    root.SetString(NameId::GameGameName, L"Demo");
    root.SetString(NameId::GameDescription, L"The demo game of the Quillmoran player.");
    root.SetPoint(NameId::GameWindowResolution, TPoint{kWidth, kHeight});
    root.SetInt(NameId::GameLimitFramerate, 60);
    root.SetPath(NameId::GameIntro, kDemoIntroPath);

    // A new game has one language, its standard one.
    TQulObjRef english = root.GetLink(NameId::GameStandardLanguage);
    english.SetName(TCountedString("English"));
    TQulObjRef german = Create(game, eLanguages, root, NameId::GameLanguages, L"Deutsch");

    TQulObjRef loading = root.GetLink(NameId::GameLoading);
    loading.SetSprite(NameId::LoadingSprite, Sprite(L"pictures\\loading.png"));
    loading.SetSprite(NameId::LoadingStatusSprite, Sprite(L"pictures\\loadingbar.png"));
    loading.SetRect(NameId::LoadingStatusBar, TRect(120, 300, 400, 16));

    TQulObjRef garden = Create(game, eScenes, root, NameId::GameSceneLinks, L"Garden");
    garden.SetSprite(NameId::SceneSprite, Sprite(L"pictures\\garden.png"));
    Text(game, garden, NameId::SceneName, L"Garden name", english, L"Garden", german, L"Garten");
    Link(root, NameId::GameFirstScene, garden);

    TQulObjRef quill = Create(game, eCharacters, root, NameId::GameCharacterLinks, L"Quill");
    Text(game, quill, NameId::CharacterName, L"Quill name", english, L"Quill", german, L"Quill");
    Link(quill, NameId::CharacterStartScene, garden);
    quill.SetPoint(NameId::CharacterStartPos, TPoint{300, 330});
    TQulObjRef outfit = Create(game, eOutfits, quill, NameId::CharacterOutfits, L"Everyday");
    Link(quill, NameId::CharacterCurrentOutfit, outfit);
    TQulObjRef standing = Create(game, eAnimations, outfit, NameId::OutfitStandingAnimations, L"Standing");
    standing.SetSpriteList(NameId::AnimationSprites, TSpriteList{Sprite(L"pictures\\quill.png")});
    standing.SetPoint(NameId::AnimationCenter, TPoint{20, 88});
    Link(root, NameId::GameFirstCharacter, quill);

    // The start action: it counts the visits of the garden (action part 70
    // adds 1 to a value), then Quill greets the player and waits until the
    // text has been read (action part 23 shows a text spoken by a character).
    TQulObjRef visits = Create(game, eValues, garden, NameId::SceneValues, L"Visits");
    visits.SetInt(NameId::ValueInt, 0);
    TQulObjRef welcome = Create(game, eActions, root, NameId::GameActions, L"Welcome");
    Link(root, NameId::GameStartAction, welcome);
    TQulObjRef count = ActionPart(game, welcome, L"Count the visit", 70, 1);
    count.SetInt(NameId::ActionPartAltInt, 1);
    Link(count, NameId::ActionPartLink, visits);
    TQulObjRef greet = ActionPart(game, welcome, L"Greet", 23, 0);
    Link(greet, NameId::ActionPartAltLink, quill);
    Text(game, greet, NameId::ActionPartLink, L"Greeting", english, L"Welcome to the garden!", german,
         L"Willkommen im Garten! Schön, dass du da bist.");

    AddDriftingCloud(game, garden);
    AddRisingSmoke(game, garden);
    AddSceneCursorAndDoor(game, garden);
    AddQuillWalking(game, garden, quill, outfit);
    AddDemoFont(game, quill);
    AddBackgroundMusic(game, garden);
    AddMusicReverb(game);
    AddLookAtTree(game, garden, quill, english, german, welcome);
    AddInventory(game, quill);
    AddKeyOnTheLawn(game, garden, english, german);
    AddDoorToTheHall(game, garden, AddHall(game, english, german));
    AddQuickSaveKeys(root);
    AddSavegameMenu(game, english, german);
    AddFallingLeaves(game, garden);
    AddWindmill(game, garden);
    AddGardenerDialog(game, garden, quill, english, german);
    AddLantern(game, garden);
    AddButterfly(game, garden);
    TQulObjRef hall;
    if (root.FindLinkedByName(L"Hall", NameId::GameSceneLinks, hall)) {
        AddTiledFloor(game, hall);
        AddWayBackToTheGarden(game, hall, garden, english, german);
    }
    TQulObjRef menu;
    if (root.FindLinkedByName(L"Menu", NameId::GameSceneLinks, menu)) AddSavegameNameFont(game, menu);
}

std::vector<TDemoFile> DemoPictures() {
    return {
        {"pictures/apple.png", Apple().EncodePng()},
        {"pictures/arrow_down.png", DialogArrow(false, false).EncodePng()},
        {"pictures/arrow_down_lit.png", DialogArrow(false, true).EncodePng()},
        {"pictures/arrow_up.png", DialogArrow(true, false).EncodePng()},
        {"pictures/arrow_up_lit.png", DialogArrow(true, true).EncodePng()},
        {"pictures/butterfly.png", Butterfly().EncodePng()},
        {"pictures/cloud.png", Cloud().EncodePng()},
        {"pictures/cursor.png", CursorPicture(false).EncodePng()},
        {"pictures/cursor_active.png", CursorPicture(true).EncodePng()},
        {"pictures/dialog_panel.png", DialogPanel().EncodePng()},
        {"pictures/garden.png", Garden().EncodePng()},
        {"pictures/hall.png", Hall().EncodePng()},
        {"pictures/inventory.png", InventoryPanel().EncodePng()},
        {"pictures/key.png", Key().EncodePng()},
        {"pictures/leaf.png", Leaf().EncodePng()},
        {"pictures/loading.png", LoadingScreen().EncodePng()},
        {"pictures/loadingbar.png", LoadingBar().EncodePng()},
        {"pictures/quill.png", Quill().EncodePng()},
        {"pictures/slot.png", InventorySlot().EncodePng()},
        {"pictures/smoke1.png", SmokeFrame(0).EncodePng()},
        {"pictures/smoke2.png", SmokeFrame(1).EncodePng()},
        {"pictures/smoke3.png", SmokeFrame(2).EncodePng()},
        {"pictures/quill_walk1.png", QuillStride(true).EncodePng()},
        {"pictures/quill_walk2.png", QuillStride(false).EncodePng()},
        {"pictures/wren.png", Wren().EncodePng()},
        {"models/windmill.json", kWindmillSkeleton},
        {"models/tower.png", WindmillTower().EncodePng()},
        {"models/sail.png", WindmillSail().EncodePng()},
        {"models/hub.png", WindmillHub().EncodePng()},
        {"models/lantern.gltf", LanternModel()},
        {"models/lantern.png", LanternTexture().EncodePng()},
    };
}

bool BuildDemoGame(std::vector<TDemoFile>& files) {
    TQuillmoranGame game;
    FillDemoGame(game);
    TXMLStringWriter writer;
    if (!game.IsValid() || !WriteProjectElements(&game, &writer, nullptr) || !writer.Finish()) return false;
    TMemoryBuffer& out = writer.GetOutputBuffer();
    files.clear();
    files.push_back(
        {kDemoProjectFile, std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength()))});
    for (TDemoFile& picture : DemoPictures()) files.push_back(std::move(picture));
    for (TDemoFile& map : DemoTileMapFiles()) files.push_back(std::move(map));
    TDemoFile font{"fonts/DejaVuSerif.ttf", {}}, licence{"fonts/DejaVu-LICENSE.txt", {}};
    if (!ReadWholeFile(kDemoFontSource, font.bytes) || !ReadWholeFile(kDemoFontLicence, licence.bytes)) {
        std::fprintf(stderr, "%s or %s cannot be read (package fonts-dejavu-core)\n", kDemoFontSource,
                     kDemoFontLicence);
        return false;
    }
    files.push_back(std::move(font));
    files.push_back(std::move(licence));
    TDemoFile music{"sounds/music.ogg", {}}, musicLicence{"sounds/freedesktop-sounds-LICENSE.txt", {}};
    if (!ReadWholeFile(kDemoMusicSource, music.bytes) || !ReadWholeFile(kDemoMusicLicence, musicLicence.bytes)) {
        std::fprintf(stderr, "%s or %s cannot be read (package sound-theme-freedesktop)\n", kDemoMusicSource,
                     kDemoMusicLicence);
        return false;
    }
    files.push_back(std::move(music));
    files.push_back(std::move(musicLicence));
    TDemoFile intro{"movies/intro.mkv", {}};
    if (!MakeIntroMovie(intro.bytes)) return false;
    files.push_back(std::move(intro));
    return true;
}

bool WriteDemoFiles(const std::vector<TDemoFile>& files, const std::string& folder) {
    for (const TDemoFile& file : files) {
        const std::string path = folder + "/" + file.path;
        FILE* out = MakeFolders(path) ? std::fopen(path.c_str(), "wb") : nullptr;
        const bool written = out && std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) == file.bytes.size();
        if (out && std::fclose(out) != 0) return false;
        if (!written) {
            std::fprintf(stderr, "%s cannot be written: %s\n", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    return true;
}

std::string WriteDemoGameAs(EDemoForm form, const std::string& folder, const std::wstring& password) {
    std::vector<TDemoFile> files;
    if (!BuildDemoGame(files)) return std::string();
    switch (form) {
    case EDemoForm::kXml: return WriteDemoFiles(files, folder) ? folder + "/game.qzt" : std::string();
    case EDemoForm::kBinary: {
        TQuillmoranGame game;
        FillDemoGame(game);
        const std::string path = folder + "/game.qzb";
        files.erase(files.begin());
        if (!game.IsValid() || !WriteBinaryProject(&game, UTF8StringToWide(path), nullptr, false, nullptr) ||
            !WriteDemoFiles(files, folder))
            return std::string();
        return path;
    }
    case EDemoForm::kContainer: {
        TComposedFileBuilder builder;
        builder.Reset(0, kContainerGame, 1);
        for (const TDemoFile& file : files) {
            std::string name = file.path;
            for (char& c : name)
                if (c == '/') c = '\\';
            std::wstring key;
            if (!builder.AddFile(file.bytes.data(), file.bytes.size(), UTF8StringToWide(name), key))
                return std::string();
        }
        const std::string path = folder + "/game.qul";
        return BuildComposedFile(builder, 0, UTF8StringToWide(path), password) ? path : std::string();
    }
    }
    return std::string();
}
