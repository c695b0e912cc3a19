// ExplosionData's registration and pointer type, and the explosion object's state.
#include "V3D/effects/explosion.h"

IMPLEMENT_CO_DATABLOCK_V1(ExplosionData);

ConsoleDataBlockPtrType(TypeExplosionDataPtr, ExplosionData)

bool Explosion::onNewDataBlock(GameBaseData* dataBlock)
{
   mExplosionData = dynamic_cast<ExplosionData*>(dataBlock);
   if (!mExplosionData || !Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

bool Explosion::onAdd()
{
   // Like every client effect it lives in the mission's cleanup group, which takes it away at the end.
   SimGroup* cleanup = nullptr;
   if (!dynamic_cast<ExplosionData*>(getDataBlock()) || !Sim::findObject("ClientMissionCleanup", cleanup) ||
       !Parent::onAdd())
      return false;
   cleanup->addObject(this);
   // Nothing to tick yet.
   plUnlink();
   return true;
}

void Explosion::setInitialState(const Point3F& point, const Point3F& normal, F32 fade)
{
   mInitialPosition = point;
   mInitialNormal = normal;
   mFade = fade;
}
