// Interior: one detail level of an interior resource, as far as the lighting and ray lookups read it:
// planes, points, the surfaces with their windings and lightmap placement, and the zones that list them.
// Plain data filled by whoever loads the interior; every index in it comes from a file and is checked
// by its readers before use.
#pragma once

#include "core/util/tVector.h"
#include "math/mPlane.h"
#include "math/mPoint3.h"
#include "platform/types.h"

class Interior
{
public:
   /// The top bit of a surface's plane index: the surface faces the opposite way of the stored plane.
   static constexpr U32 PlaneFlipBit = 0x80000000u;
   /// Surfaces the lighting considers have this bit in their flags.
   static constexpr U32 SurfaceOutsideVisible = 0x10;

   /// Maps object space to lightmap coordinates: s = sPlane . p + sPlane.d across, t likewise down.
   struct TexGenPlanes
   {
      PlaneF sPlane;
      PlaneF tPlane;
   };

   struct Surface
   {
      U32 planeIndex = 0; ///< into the planes; PlaneFlipBit marks a flipped plane
      U32 surfaceFlags = 0;
      U32 windingStart = 0; ///< into the windings: the surface's points as a triangle strip
      U32 windingCount = 0;
      /// Bit j keeps the j-th point of the strip reordered into a polygon; the others are collinear.
      U32 fanMask = 0;
      U32 mapOffsetX = 0; ///< the surface's texel rectangle in its lightmap, borders not included
      U32 mapOffsetY = 0;
      U32 mapSizeX = 0;
      U32 mapSizeY = 0;
      U32 normalLMapIndex = 0; ///< the lightmap of the normal state
      U32 alarmLMapIndex = 0;  ///< the lightmap of the alarm state
      TexGenPlanes lmTexGen;
   };

   /// A zone's surfaces: a range of the zone surface list.
   struct Zone
   {
      U32 surfaceStart = 0;
      U32 surfaceCount = 0;
   };

   /// The interior's id in the interior lightmap manager.
   U32 mLMHandle = 0;
   /// Texels around each surface's rectangle that are lit with it.
   U32 mLightMapBorderSize = 0;
   bool mHasAlarmState = false;

   Vector<PlaneF> mPlanes;
   Vector<Point3F> mPoints;
   Vector<U32> mWindings; ///< point indices
   Vector<Surface> mSurfaces;
   Vector<Zone> mZones;
   Vector<U32> mZoneSurfaces; ///< surface indices

   U32 getSurfaceCount() const { return mSurfaces.size(); }
   /// The surface's plane facing the way the surface does, or false when its index is past the planes.
   bool getSurfacePlane(const Surface& surface, PlaneF& plane) const;
};
