// ShadowVolumeBSP: the shadow volumes of polygons under one directional light, merged into one tree of
// planes, which measures how much of a small polygon on a lit surface the light reaches.
//
// Every polygon that faces the light casts a volume: the half-infinite prism behind it, bounded by one
// plane per edge and by its own plane. A caster's plane normal points away from the light and its points
// wind counter-clockwise about that normal, so the inside of the volume is the front of all its planes.
// Inserting a polygon filters it through the tree: where it lands inside a volume its surface is shadowed
// by that volume, where it reaches lit space a copy of its own volume is hung there. Measuring a texel
// then clips the texel's polygon against only the volumes recorded for its surface.
//
// Use: insert the occluders of other objects first (no surface records), then the lit surfaces of the
// object being lit (each with a record), measure, and removeLastInterior before the object's next detail
// level. Nodes and polygons come from pooled blocks with free lists, so the splits of per-texel clipping
// allocate nothing once the pools have grown.
#pragma once

#include "core/dataChunker.h"
#include "core/util/tVector.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"

class ShadowVolumeBSP
{
public:
   /// Points a polygon holds; splits that would go past it drop the extra points (with one warning).
   static constexpr U32 MaxPolyVerts = 32;
   /// The volume index of a polygon that casts no volume.
   static constexpr U32 NoVolume = U32_MAX;
   /// A light type code: only directional ("vector") lights cast volumes.
   static constexpr U32 VectorLightType = 2;
   /// Distance within which a point counts as on a plane.
   static constexpr F32 PlaneEpsilon = 0.005f;

   enum PolyClass
   {
      Front = 0,
      Back = 1,
      On = 2,
      Spanning = 3,
   };

   struct SurfaceInfo;

   struct SVNode
   {
      SVNode* inside;  ///< null under a volume's own plane: the inside of the shadow
      SVNode* outside; ///< null: lit space where nothing has been hung yet
      U32 planeIndex;
      U32 volumeIndex;
      SurfaceInfo* surface; ///< null for the volumes of mere occluders
   };

   struct SVPoly
   {
      U32 pointCount;
      Point3F points[MaxPolyVerts];
      PlaneF plane;
      SVNode* target; ///< the last node passed on its outside while its inside was empty
      U32 volumeIndex;
      SVPoly* next; ///< the next fragment of a list
      SurfaceInfo* surface;
   };

   /// One lit surface of the object being lit.
   struct SurfaceInfo
   {
      U32 surfaceIndex = 0;
      U32 planeIndex = 0;       ///< the plane of the surface polygon, in this tree's plane list
      Vector<U32> shadowing;    ///< the volumes that shadow some of the surface, each once
      SVNode* volume = nullptr; ///< the first node of the surface's own volume
   };

   ShadowVolumeBSP();
   ~ShadowVolumeBSP();
   ShadowVolumeBSP(const ShadowVolumeBSP&) = delete;
   ShadowVolumeBSP& operator=(const ShadowVolumeBSP&) = delete;

   /// An empty polygon (every field cleared).
   SVPoly* allocPoly();
   /// Returns the polygon and the fragments chained after it.
   void freePoly(SVPoly* poly);
   /// The same points, plane, volume and surface; no target and no next.
   SVPoly* copyPoly(const SVPoly* poly);
   /// Appends a point; a full polygon drops it (the first time with a warning).
   void addPoint(SVPoly* poly, const Point3F& point);

   /// Builds the volume that the polygon casts under a light of the given type whose transform's second
   /// column is its direction. False, and the polygon keeps NoVolume, when it casts none: the light is
   /// not directional, or the polygon is degenerate (fewer than three points, no area, a plane normal
   /// that is not of unit length, or fewer than three edges that give a plane).
   bool buildPolyVolume(SVPoly* poly, U32 lightType, const MatrixF& lightTransform);
   /// Filters the polygon from a slot of the tree (the root slot for a new caster) and takes it over.
   void insertPoly(SVNode** slot, SVPoly* poly);
   SVNode** getRootSlot() { return &mRoot; }

   /// Makes the record of a surface whose polygon has its volume: the record, the volume's nodes and the
   /// polygon point at each other. Null when the polygon casts no volume.
   SurfaceInfo* addSurfaceInfo(SVPoly* poly, U32 surfaceIndex);
   const Vector<SurfaceInfo*>& getSurfaces() const { return mSurfaces; }

   /// The area of the polygon that no volume shadowing the surface covers; takes the polygon over.
   /// The polygon's plane gives the area's orientation.
   F32 getLitArea(SVPoly* poly, const SurfaceInfo* surface);

   /// Removes every volume, plane and surface record added since the first lit surface of the current
   /// object; the occluders inserted before stay.
   void removeLastInterior();

   const PlaneF& getPlane(U32 index) const { return mPlanes[index]; }
   U32 getPlaneCount() const { return mPlanes.size(); }
   /// The first node of a volume, or null for an index past the list.
   SVNode* getShadowVolume(U32 index) const { return index < mVolumes.size() ? mVolumes[index] : nullptr; }
   U32 getVolumeCount() const { return mVolumes.size(); }

   /// Classification against a plane of the list: Spanning when points lie on both sides, else Front or
   /// Back when any point does, else On (also for an empty polygon).
   PolyClass classifyPoly(const SVPoly* poly, U32 planeIndex) const;
   /// Two new polygons, the parts in front of and behind the plane; the polygon itself stays.
   void splitPoly(const SVPoly* poly, U32 planeIndex, SVPoly** front, SVPoly** back);

private:
   struct InsertWork
   {
      enum Step
      {
         Classify,  ///< filter the polygon from slot
         GoInside,  ///< the polygon lies on the inside of node
         GoOutside, ///< the polygon lies on the outside of node
      };
      Step step;
      SVNode** slot;
      SVNode* node;
      SVPoly* poly;
   };
   struct ClipWork
   {
      SVPoly* poly;
      SVNode* node;
   };

   SVNode* allocNode();
   /// Returns a node and everything below it.
   void freeTree(SVNode* node);
   void hangVolume(SVNode** slot, SVPoly* poly);
   void goInside(SVNode* node, SVPoly* poly);
   void goOutside(SVNode* node, SVPoly* poly);
   /// Adds the parts of poly outside the volume to the survivors list.
   void clipToVolume(SVPoly* poly, SVNode* volume, SVPoly*& survivors);
   static F32 polyArea(const SVPoly* poly);
   void setMarker(const SVPoly* poly);

   Vector<SurfaceInfo*> mSurfaces;
   FreeListChunker<SVNode> mNodeChunker;
   FreeListChunker<SVPoly> mPolyChunker;
   SVNode* mRoot = nullptr;
   Vector<SVNode*> mVolumes;
   Vector<PlaneF> mPlanes;
   /// Occluder nodes below whose outside the current object's volumes were hung.
   Vector<SVNode*> mParentNodes;
   /// The first node of the first volume of the current object's lit surfaces.
   SVNode* mFirstInteriorNode = nullptr;

   // Reused across calls so that inserting and clipping allocate nothing in the steady state.
   Vector<InsertWork> mInsertStack;
   Vector<ClipWork> mClipStack;
   Vector<SVNode*> mFreeStack;
   bool mWarnedPointLimit = false;
};
