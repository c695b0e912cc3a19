// SplashData's registration and pointer type, and the splash object's state.
#include "V3D/effects/splash.h"

IMPLEMENT_CO_DATABLOCK_V1(SplashData);

ConsoleDataBlockPtrType(TypeSplashDataPtr, SplashData)

bool Splash::onNewDataBlock(GameBaseData* dataBlock)
{
   mSplashData = dynamic_cast<SplashData*>(dataBlock);
   return mSplashData && Parent::onNewDataBlock(dataBlock);
}

bool Splash::onAdd()
{
   SimGroup* cleanup = nullptr;
   if (!dynamic_cast<SplashData*>(getDataBlock()) || !Sim::findObject("ClientMissionCleanup", cleanup) ||
       !Parent::onAdd())
      return false;
   cleanup->addObject(this);
   plUnlink();
   return true;
}

void Splash::setInitialState(const Point3F& point, const Point3F& normal, F32 fade)
{
   mInitialPosition = point;
   mInitialNormal = normal;
   mFade = fade;
}
