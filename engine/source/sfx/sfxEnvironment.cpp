// The environment datablock's class record.
#include "sfx/sfxEnvironment.h"

IMPLEMENT_CO_DATABLOCK_V1(SFXEnvironment);
