// SFXEnvironment: the datablock that names an environmental sound effect (reverb and the like) for
// interiors. It carries no settings yet: it packs nothing and always preloads.
#pragma once

#include "console/objects/simDatablock.h"

class SFXEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(SFXEnvironment);
};
