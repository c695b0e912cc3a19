// DebrisData's registration and pointer type.
#include "V3D/debris.h"

IMPLEMENT_CO_DATABLOCK_V1(DebrisData);

ConsoleDataBlockPtrType(TypeDebrisDataPtr, DebrisData)
