#pragma once
// Copy and paste of game objects. A copy is a small data set of the game
// format holding the copied objects with their owned children, under their
// own keys; on the system clipboard it travels as project text. Pasting makes
// new objects (new ids) in the target data set under a parent, with the links
// among the pasted objects pointing at each other's copies and links to
// anything else left as they were.
#include <cstdint>
#include <string>
#include <vector>

#include "data/game/QuillmoranGame.h"

class TQuillmoranClipboard : public TQuillmoranGame {
public:
    // Empty: the tables of the game format and an empty game object.
    TQuillmoranClipboard();
    ~TQuillmoranClipboard() override;

    // Copies each object, with every object it owns, into this data set and
    // makes the copies the top objects.
    void CopyObjects(const TObjectList& objects);
    // Copies the animation with only the listed sprites (indexes into its
    // AnimationSprites) and the frames of those sprites, renumbered to their
    // places among the listed sprites.
    void CopyAnimationFrames(const TQulObjRef& animation, const std::vector<int32_t>& frameIndexes);
    // Copies of the top objects, with everything they own, go into the
    // target data set under the parent in its field; pasted receives the new
    // top objects when given. False when there is nothing to paste or the
    // parent is empty.
    bool PasteObjects(TQuillmoran& target, const TQulObjRef& parent, int32_t parentField,
                      TObjectList* pasted = nullptr);
    // The copied animation's sprites go into the target animation's sprites at
    // the index (clamped to its sprites), copies of their frames with them;
    // frames of the target's later sprites move along. False unless the top
    // object is an animation.
    bool PasteAnimationFrames(TQuillmoran& target, const TQulObjRef& animation, int32_t insertAt);
    // Reads project text of the current data version into this data set. False
    // for an empty text, a text that does not read as project text or one of
    // another data version.
    bool ReadText(const std::wstring& text);

    const TObjectList& GetTopObjects() const { return fTopObjects; }

private:
    void CopyTree(const TQulObjRef& source);
    void FindTopObjects();

    TObjectList fTopObjects;
};

// Copy and paste through the system clipboard, which is opened and closed
// again on every path.
bool CopyObjectsToClipboard(const TObjectList& objects);
bool CopyAnimationFramesToClipboard(const TQulObjRef& animation, const std::vector<int32_t>& frameIndexes);
bool PasteObjectsFromClipboard(TQuillmoran& target, const TQulObjRef& parent, int32_t parentField);
bool PasteAnimationFramesFromClipboard(TQuillmoran& target, const TQulObjRef& animation, int32_t insertAt);
