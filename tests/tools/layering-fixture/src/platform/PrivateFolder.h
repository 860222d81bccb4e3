#pragma once
#include "base/Path.h"
