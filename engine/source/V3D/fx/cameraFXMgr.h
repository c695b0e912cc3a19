// The camera effects live with the other client effects.
#pragma once

#include "V3D/effects/cameraFXMgr.h"
