#pragma once
#include "base/Log.h"
#include "data/model/Other.h"
// An area it does not link.
#include "platform/PrivateFolder.h"
