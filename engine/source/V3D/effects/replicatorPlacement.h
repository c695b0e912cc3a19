// What the foliage and shape replicators share: the settings of the placement area and its rings, those that
// count or measure (a negative value is 0), the downward placement ray with its surface restrictions, and the
// placement rings drawn in the editor.
#pragma once

#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"
#include "sceneGraph/rayInfo.h"

class Container;

namespace ReplicatorPlacement
{
   /// Registers the ring settings of T's mFieldData (the end of its "Debugging" group).
   template <class T>
   void addRingFields()
   {
      ConsoleObject::addField("ShowPlacementArea", TypeBool, Offset(mFieldData.showPlacementArea, T),
                              "Draw placement rings when set to true.");
      ConsoleObject::addField("PlacementAreaHeight", TypeS32, Offset(mFieldData.placementBandHeight, T),
                              "Height of the placement ring in world units.");
      ConsoleObject::addField("PlacementColour", TypeColorF, Offset(mFieldData.placementColour, T),
                              "Color of the placement ring.");
   }

   /// Registers the inner and outer radii of T's mFieldData.
   template <class T>
   void addRadiusFields()
   {
      ConsoleObject::addField("InnerRadiusX", TypeS32, Offset(mFieldData.innerRadiusX, T),
                              "Placement area inner radius on the X axis");
      ConsoleObject::addField("InnerRadiusY", TypeS32, Offset(mFieldData.innerRadiusY, T),
                              "Placement area inner radius on the Y axis");
      ConsoleObject::addField("OuterRadiusX", TypeS32, Offset(mFieldData.outerRadiusX, T),
                              "Placement area outer radius on the X axis");
      ConsoleObject::addField("OuterRadiusY", TypeS32, Offset(mFieldData.outerRadiusY, T),
                              "Placement area outer radius on the Y axis");
   }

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

   /// The rings of a replicator's settings.
   template <class Fields>
   Rings ringsOf(const Fields& f)
   {
      return Rings{f.outerRadiusX, f.outerRadiusY, f.innerRadiusX, f.innerRadiusY, f.placementBandHeight,
                   f.placementColour};
   }

   /// The seconds of virtual time since lastMs, which becomes now.
   F32 secondsSince(U32& lastMs);
}
