#pragma once
// Scripts' handles to the Box2D objects of a scene (b2World, b2Body,
// b2Fixture, b2Joint, b2JointEdge, b2MouseJoint, b2Contact) and the b2AABB
// value: thin forwarders to the library's members of the same meaning.
//
// A null handle stops the script with "nullcheck fail" before Box2D sees it.
// Script callbacks (contact filter, query and ray-cast callbacks) run each
// call under a recovery point of their own, so a runtime error in one ends
// that call and never unwinds through the library: the filter then answers
// as Box2D's own would, a query or ray cast stops there.
//
// The mouse joint's record keeps the frequency and damping ratio scripts
// were written against; creating the joint turns them into the library's
// stiffness and damping for the two bodies' masses.
#include <cstdint>

class b2World;

namespace orvekrt {

struct BuiltinTypeDescriptor;

// Gives the physics descriptors and the input records (MouseEvent,
// ControllerEvent, KeyEvent) their rows and fields; others are left alone.
void AttachPhysicsNatives(BuiltinTypeDescriptor& descriptor);
// The members of classes without a type code of their own (b2MouseJoint)
// and of classes whose rows come from elsewhere (b2World's Instance,
// ObjectBehaviour's Body, MouseEvent's Capture and Skip, KeyEvent's Assign).
void RegisterPhysicsMembers();

// Drops the contact filter a script set on the world (with the script
// object's reference); the world's owner calls it before destroying it.
void ForgetScriptContactFilter(b2World* world);

}  // namespace orvekrt
