// What a ShapeBase learns from the world around it: water coverage with its drag and buoyancy, the
// physical zones' gravity and force, and dust kicked off the ground beneath it.
#include "V3D/shapeBase.h"

#include "V3D/effects/particleEmitter.h"
#include "environment/waterObject.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

namespace
{
   /// Below this coverage the water changes neither drag nor buoyancy.
   constexpr F32 MinEffectiveCoverage = 0.25f;
}

// Gathers water and zones in a single container search, then derives drag, buoyancy, gravity and
// force from the result. Without a container the query keeps its initial results, so nothing from
// an earlier call lingers.
void ShapeBase::updateContainer()
{
   const ShapeBaseData* data = getShapeData();
   mDrag = data ? data->drag : 0.0f;
   mBuoyancy = 0.0f;
   mGravityMod = 1.0f;
   mAppliedForce.set(0.0f, 0.0f, 0.0f);

   LiquidZoneQuery query;
   query.box = getWorldBox();
   query.mass = getMass();
   if (Container* container = getContainer())
      container->findObjects(query.box, WaterObjectType | PhysicalZoneObjectType, GameBase::queryLiquidAndZones,
                             &query);

   mWaterCoverage = query.waterCoverage;
   mLiquidType = query.liquidType;
   mLiquidHeight = query.waterHeight;
   if (query.waterObject != mCurrentWaterObject)
   {
      // The delete notification moves together with the pointer: dropped for the old water,
      // requested for the new, so this object hears when the water it points at is deleted.
      if (mCurrentWaterObject)
         clearNotify(mCurrentWaterObject);
      if (query.waterObject)
         deleteNotify(query.waterObject);
      mCurrentWaterObject = query.waterObject;
   }

   if (data && mWaterCoverage >= MinEffectiveCoverage)
   {
      // At coverage 0.5, a datablock drag of 0.2 and a viscosity of 1.0 blend to 0.1 + 0.5 = 0.6.
      // Water density 1 over datablock density 2 then gives a buoyancy of 0.25.
      mDrag = (1.0f - mWaterCoverage) * data->drag + mWaterCoverage * query.waterViscosity;
      // A datablock without density floats on nothing rather than on an infinite force.
      mBuoyancy = data->density > 0.0f ? mWaterCoverage * query.waterDensity / data->density : 0.0f;
   }

   mGravityMod = query.gravityScale;
   mAppliedForce = query.appliedForce;
}

bool ShapeBase::pointInWater(const Point3F& point)
{
   // Tests only the water recorded by the last updateContainer; with none recorded the point
   // counts as dry.
   const WaterObject* water = dynamic_cast<const WaterObject*>(mCurrentWaterObject);
   return water && water->isUnderwater(point);
}

SceneObject* ShapeBase::getCurrentWaterObject()
{
   // A mounted shape reports its mount's water, and a mount that is itself mounted passes the
   // question further along the chain.
   if (isMounted() && mMountedShape)
      return mMountedShape->getCurrentWaterObject();
   return mCurrentWaterObject;
}

void ShapeBase::emitDust(ParticleEmitter* emitter, F32 depth, const Point3F& offset, U32 numMilliseconds,
                         const Point3F& axis)
{
   Container* container = getContainer();
   if (!emitter || !container)
      return;

   const Point3F start = getPosition();
   const Point3F end = start - Point3F(0.0f, 0.0f, depth);
   RayInfo hit;
   // Dust needs a surface with a material no more than depth straight below the position.
   if (!container->castRay(start, end, StaticObjectType | TerrainObjectType | InteriorObjectType, &hit) ||
       !hit.material)
      return;
   const Material* material = static_cast<BaseMatInstance*>(hit.material)->getMaterial();
   if (!material || !material->mShowDust)
      return;

   // The material colours the first two keys; the next two are white with zero alpha, so the dust
   // fades out.
   const ColorF colours[ParticleEmitter::PDC_NUM_KEYS] = {
      material->mEffectColor[0], material->mEffectColor[1], ColorF(1.0f, 1.0f, 1.0f, 0.0f),
      ColorF(1.0f, 1.0f, 1.0f, 0.0f)};
   emitter->setKeyColours(colours);
   // A zero axis asks for emission along the ground's normal.
   const Point3F along = axis.isZero() ? hit.normal : axis;
   emitter->emitParticles(hit.point + offset, true, along, getVelocity(), numMilliseconds);
}
