#include "game/control/GameControl.h"

#include "base/Log.h"
#include "data/model/Table.h"
// Internal to data: not in its front.
#include "data/model/Other.h"
#include "platform/PrivateFolder.h"
