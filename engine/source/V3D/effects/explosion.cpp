// ExplosionData's registration and pointer type.
#include "V3D/effects/explosion.h"

IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);

ConsoleDataBlockPtrType(TypeExplosionDataPtr, ExplosionData)
