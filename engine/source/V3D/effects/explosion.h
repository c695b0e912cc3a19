// ExplosionData: the datablock of the explosion a game object makes when it blows up. Its fields and the
// explosion object come with the explosions themselves.
#pragma once

#include "V3D/gameBase.h"

class ExplosionData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(ExplosionData);
};

DefineConsoleType(TypeExplosionDataPtr, ExplosionData*)
