/*
 * Shorthand readers that fetch one field of the part behind a command's context; nothing is
 * cached, so each call asks the context for its part again and a read made after the context has
 * moved on sees the new part.
 */
#pragma once
// The fields of the part a command runs, by their short names.
#include <cstdint>
#include <string>

#include "data/game/GameNames.h"
#include "data/model/QulObjRef.h"
#include "game/actions/ActionExecutor.h"

inline int32_t Int(const TActionContext& c) { return c.Part().GetInt(NameId::ActionPartInt); }
inline int32_t AltInt(const TActionContext& c) { return c.Part().GetInt(NameId::ActionPartAltInt); }
inline int32_t AltInt2(const TActionContext& c) { return c.Part().GetInt(NameId::ActionPartAltInt2); }
inline TQulObjRef Link(const TActionContext& c) { return c.Part().GetLink(NameId::ActionPartLink); }
inline TQulObjRef AltLink(const TActionContext& c) { return c.Part().GetLink(NameId::ActionPartAltLink); }
inline std::wstring Path(const TActionContext& c) { return c.Part().GetPath(NameId::ActionPartPath); }
