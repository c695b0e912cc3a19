// The shapes' process-wide detail setting.
#include "ts/tsShapeInstance.h"

F32 TSShapeInstance::smDetailAdjust = 1.0f;
