#include "game/control/GameControl.h"

#include "base/Log.h"
#include "data/model/Table.h"
#include "platform/PrivateFolder.h"
