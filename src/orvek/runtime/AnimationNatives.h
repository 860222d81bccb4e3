#pragma once
// The natives of Action, Animation, ActiveAnimation, Character and Object
// that reach the running game: starting and stopping actions and
// animations, a running animation's sizes and picture, a character's
// current animation and where its texts stand, an object's entity.
namespace orvekrt {

// Adds the members to their classes (registration with a data set).
void RegisterAnimationMembers();

}  // namespace orvekrt
