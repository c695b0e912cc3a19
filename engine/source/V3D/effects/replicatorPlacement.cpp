// The replicators' shared placement ray, setting limits and placement rings.
#include "V3D/effects/replicatorPlacement.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "math/mMathFn.h"
#include "platform/platformTime.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"
#include "worldEditor/editTSCtrl.h"

namespace ReplicatorPlacement
{
   // Settings are signed but used as unsigned; a plain cast would turn -1 into 4294967295.
   U32 notNegative(S32 value, const char* owner, const char* field)
   {
      if (value >= 0)
         return U32(value);
      Con::warnf("%s - %s %d is negative; using 0.", owner, field, value);
      return 0;
   }

   // Moves lastMs on to now, so each caller needs its own. The unsigned difference survives the
   // counter wrapping: from 4294967290 to 10 is 16 ms, or 0.016.
   F32 secondsSince(U32& lastMs)
   {
      const U32 now = Platform::getVirtualMilliseconds();
      const F32 elapsed = F32(now - lastMs) / 1000.0f;
      lastMs = now;
      return elapsed;
   }

   // Turns the steepest slope in degrees into the smallest allowed normal.z: 0 gives 1 (flat
   // ground), 30 gives about 0.87 and 90 gives 0.
   F32 minNormalZ(S32 allowedSlope)
   {
      // In float: a slope from a ghost update can be any 32-bit value, and 90 minus it must not overflow.
      return mSin(mDegToRad(90.0f - F32(allowedSlope)));
   }

   // Looks only between heights 2000 and -2000, and hit is meaningful only when the result is
   // true. A first hit of a type that is not allowed fails the position; nothing beneath it is
   // tried.
   bool findSurface(Container& container, F32 x, F32 y, const Surfaces& allowed, RayInfo& hit)
   {
      constexpr U32 RayMask = StaticObjectType | TerrainObjectType | InteriorObjectType | WaterObjectType;
      const Point3F top(x, y, 2000.0f), bottom(x, y, -2000.0f);
      if (!container.castRay(top, bottom, RayMask, &hit))
         return false;
      const U32 type = hit.object ? hit.object->getTypeMask() : 0;
      if (((type & TerrainObjectType) && !allowed.terrain) || ((type & InteriorObjectType) && !allowed.interiors) ||
          ((type & allowed.staticTypes) && !allowed.statics) || ((type & WaterObjectType) && !allowed.water))
         return false;
      // Water is allowed here but its surface is not, so a second ray without water finds the bed,
      // and the slope test then applies to that.
      if ((type & WaterObjectType) && !allowed.waterSurface)
      {
         RayInfo below;
         if (!container.castRay(top, bottom, RayMask & ~WaterObjectType, &below))
            return false;
         hit = below;
      }
      return hit.normal.z >= allowed.minNormalZ;
   }

   void drawRings(const MatrixF& objectToWorld, const Rings& rings, GFXStateBlockRef& stateBlock, U32& rotation,
                  F32 elapsedSeconds)
   {
      GFXDevice* device = GFX;
      if (!gEditingMission || !device)
         return;
      device->pushWorldMatrix();
      device->multWorld(objectToWorld);
      if (!stateBlock)
      {
         GFXStateBlockDesc desc;
         // The ring is an open wall seen from inside and outside, so neither side may be culled.
         desc.setCullMode(GFXCullNone);
         desc.setZReadWrite(true, false);
         desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
         stateBlock = device->createStateBlock(desc);
      }
      device->setStateBlock(stateBlock);

      const F32 halfHeight = F32(rings.height) / 2.0f;
      const S32 radii[2][2] = {{rings.outerX, rings.outerY}, {rings.innerX, rings.innerY}};
      for (const auto& ring : radii)
      {
         if (ring[0] == 0 && ring[1] == 0)
            continue;
         // Two vertices, bottom and top, for each of the 360 one-degree steps.
         PrimBuild::begin(GFXTriangleStrip, 720);
         for (U32 i = rotation; i < rotation + 360; ++i)
         {
            const F32 angle = mDegToRad(-F32(i));
            // Alpha climbs from 0 to 359/360 around the ring; as the start moves with rotation,
            // the fade appears to sweep round.
            PrimBuild::color4f(rings.colour.red, rings.colour.green, rings.colour.blue, F32(i - rotation) / 360.0f);
            const F32 x = mCos(angle) * F32(ring[0]);
            const F32 y = mSin(angle) * F32(ring[1]);
            PrimBuild::vertex3f(x, y, -halfHeight);
            PrimBuild::vertex3f(x, y, halfHeight);
         }
         PrimBuild::end();
      }
      device->popWorldMatrix();
      // One degree per millisecond, kept below 360: at 350, half a second adds 500, and 850 leaves
      // 130.
      rotation = (rotation + U32(S64(elapsedSeconds * 1000.0f))) % 360;
   }
}
