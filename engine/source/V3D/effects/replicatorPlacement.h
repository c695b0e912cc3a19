// What the foliage and shape replicators share: the settings that count or measure (a negative value is 0),
// the downward placement ray with its surface restrictions, and the placement rings drawn in the editor.
#pragma once

#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"
#include "sceneGraph/rayInfo.h"

class Container;

namespace ReplicatorPlacement
{
   /// A count, retry count or radius as placement uses it: a negative value is 0, with a warning naming the
   /// owner and the field (used unsigned it would mean billions of attempts).
   U32 notNegative(S32 value, const char* owner, const char* field);

   /// low + randF() x (high - low): one draw.
   inline F32 randRange(MRandomGenerator& random, F32 low, F32 high)
   {
      return low + random.randF() * (high - low);
   }

   /// Which surfaces a copy may stand on.
   struct Surfaces
   {
      bool terrain = true;
      bool interiors = true;
      bool statics = true;
      bool water = false;
      bool waterSurface = false;
      /// The types that count as statics for the statics restriction.
      U32 staticTypes = 0;
      /// The least up component of an accepted surface normal.
      F32 minNormalZ = 0.0f;
   };

   /// sin((90 - slope) degrees): the least normal z for a maximum slope in whole degrees.
   F32 minNormalZ(S32 allowedSlope);

   /// Casts from (x, y, 2000) down to (x, y, -2000) against statics, terrain, interiors and water; true with
   /// the hit when the surface is allowed (below the water surface when standing on it is not).
   bool findSurface(Container& container, F32 x, F32 y, const Surfaces& allowed, RayInfo& hit);

   /// The placement rings, as the editor shows them.
   struct Rings
   {
      S32 outerX, outerY, innerX, innerY;
      S32 height;
      ColorF colour;
   };

   /// Draws the outer and then the inner ring (each skipped when both its radii are 0) in the object's
   /// space, the alpha ramping up from the rotating start angle; then advances the rotation by the elapsed
   /// milliseconds. Only while a mission is edited; stateBlock is made on first use.
   void drawRings(const MatrixF& objectToWorld, const Rings& rings, GFXStateBlockRef& stateBlock, U32& rotation,
                  F32 elapsedSeconds);
}
