#pragma once
// The regional settings moved to core; a suite that still names them here reaches them.
#include "core/RegionalSettings.h"
