// The reflector base: registration and the score that grows with the time since the last update.
#include "sceneGraph/reflector.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxOcclusionQuery.h"
#include "sceneGraph/reflectionManager.h"
#include "sceneGraph/reflectorDesc.h"
#include "sceneGraph/sceneObject.h"

#include <algorithm>

ReflectorBase::ReflectorBase()
{
   if (GFXDevice* device = GFX)
      mOcclusionQuery = device->createOcclusionQuery();
}

ReflectorBase::~ReflectorBase()
{
   // An owner that forgot to unregister must not leave the manager holding a dangling reflector.
   if (mEnabled)
      REFLECTMGR->unregisterReflector(this);
   delete mOcclusionQuery;
}

void ReflectorBase::_register(SceneObject* object, ReflectorDesc* desc)
{
   mEnabled = true;
   mObject = object;
   mDesc = desc;
   REFLECTMGR->registerReflector(this);
}

void ReflectorBase::unregisterReflector()
{
   if (!mEnabled)
      return;
   REFLECTMGR->unregisterReflector(this);
   mEnabled = false;
}

F32 ReflectorBase::calcScore(const ReflectUpdateParams& params)
{
   return _calcBaseScore(params);
}

F32 ReflectorBase::_calcBaseScore(const ReflectUpdateParams& params)
{
   mOccluded = mDesc && mDesc->useOcclusionQuery && mOcclusionQuery &&
               mOcclusionQuery->getStatus(true) == GFXOcclusionQuery::Occluded;

   score = 0.0f;
   if (!mEnabled || mOccluded || !mDesc || !mObject)
      return score;
   if (params.culler.testPlanes(mObject->getWorldBox()) == -1)
      return score;

   const F32 rate = F32(std::max(mDesc->maxRateMs, 1));
   // Unsigned subtraction: the virtual clock may wrap between updates.
   const F32 elapsed = F32(params.startOfUpdateMs - lastUpdateMs);
   score = mDesc->priority * std::max(elapsed / rate - 1.0f, 0.0f);
   return score;
}
