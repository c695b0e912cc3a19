// Container: the spatial index of placed objects. Objects are filed in a 16 x 16 grid of 64-unit bins that
// repeats every 1024 units over x and y (z is not binned); objects too large for the grid and objects with
// global bounds go to one overflow bin. It answers box, frustum, ray, radius and type queries. Two exist
// for the life of the process: gClientContainer for ghosts and gServerContainer for server objects.
//
// Queries stamp each object they visit with a process-wide query number so that an object filed in many
// bins is reported once. That makes them non-reentrant: a callback must only collect, never start another
// query on either container. Main thread only.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/tVector.h"
#include "math/mBox.h"
#include "sceneGraph/rayInfo.h"

class AbstractPolyList;
class SceneObject;
class Frustum;

/// One filing of an object in one bin. The same layout heads each bin (its nextInBin is the first record).
struct SceneObjectBinRef
{
   SceneObject* object = nullptr;
   SceneObjectBinRef* nextInBin = nullptr;
   SceneObjectBinRef* prevInBin = nullptr;
   SceneObjectBinRef* nextInObj = nullptr; ///< the object's next record; also the free list's link
};

class Container
{
public:
   /// The links that chain an object into its container's object list (newest first).
   struct Link
   {
      Link* next = nullptr;
      Link* prev = nullptr;

      void unlink();
      void linkAfter(Link* link);
   };

   typedef void (*FindCallback)(SceneObject* object, void* key);

   static constexpr U32 csmNumBins = 16; ///< bins per axis
   static constexpr U32 csmTotalNumBins = csmNumBins * csmNumBins;
   static constexpr U32 csmRefPoolBlockSize = 4096; ///< bin records allocated at once
   static constexpr F32 csmBinSize = 64.0f;
   static constexpr F32 csmTotalBinSize = csmBinSize * F32(csmNumBins);

   Container();
   ~Container();
   Container(const Container&) = delete;
   Container& operator=(const Container&) = delete;

   // --- membership -------------------------------------------------------------------------------------
   bool addObject(SceneObject* object);
   bool removeObject(SceneObject* object);

   void insertIntoBins(SceneObject* object);
   void insertIntoBinRange(SceneObject* object, U32 minX, U32 maxX, U32 minY, U32 maxY);
   /// Re-files an object whose world box may have moved to other bins.
   void checkBins(SceneObject* object);
   void removeFromBins(SceneObject* object);

   /// The bins [first, last] of one axis for the interval [min, max]; last may pass 15 (take it mod 16).
   static void getBinRange(F32 min, F32 max, U32& minBin, U32& maxBin);

   // --- queries ----------------------------------------------------------------------------------------
   void findObjects(const Box3F& box, U32 mask, FindCallback callback, void* key);
   void findObjectsInFrustum(const Frustum& frustum, U32 mask, FindCallback callback, void* key);
   void findWaterAndZoneObjects(const Box3F& box, U32 mask, FindCallback callback, void* key);
   void collectObjectsInBox(const Box3F& box, U32 mask, Vector<SceneObject*>* list);
   void collectObjectsInFrustum(const Frustum& frustum, U32 mask, Vector<SceneObject*>* list);
   void findObjectList(U32 mask, FindCallback callback, void* key);
   /// Asks every object findObjects reports to add its polygons in the box; true when the list is not
   /// empty afterwards.
   bool buildPolyList(const Box3F& box, U32 mask, AbstractPolyList* polyList);

   bool castRay(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info);
   bool castRayRendered(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info);
   bool collideBox(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info);

   // --- searches for scripts ---------------------------------------------------------------------------
   void initRadiusSearch(const Point3F& searchPoint, F32 searchRadius, U32 searchMask);
   void initTypeSearch(U32 searchMask);
   SimObjectId containerSearchNext();
   F32 containerSearchCurrDist();
   F32 containerSearchCurrRadiusDist();
   void cleanupSearchVectors();

   /// The object list, newest first; stops at getEnd().
   const Link* getStart() const { return mStart.next; }
   const Link* getEnd() const { return &mEnd; }
   const Vector<SceneObject*>& getWaterAndZones() const { return mWaterAndZones; }
   /// The first record of a bin (0..255), or of the overflow bin.
   const SceneObjectBinRef* getBin(U32 index) const { return mBinArray[index].nextInBin; }
   const SceneObjectBinRef* getOverflowBin() const { return mOverflowBin.nextInBin; }

private:
   enum CastRayMode
   {
      CastRayNormal,
      CastRayRendered,
   };
   bool castRayBase(CastRayMode mode, const Point3F& start, const Point3F& end, U32 mask, RayInfo* info);
   template <class Visit>
   void walkBoxBins(const Box3F& box, Visit visit);
   /// The box query's walk: each object of the mask whose world box overlaps the box, once, if `accept`
   /// takes it too.
   template <class Accept>
   void findInBoxBins(const Box3F& box, U32 mask, FindCallback callback, void* key, Accept accept);
   void collectInBox(const Box3F& box, U32 mask, Vector<SceneObject*>* list);

   SceneObjectBinRef* allocateRef();
   void freeRef(SceneObjectBinRef* ref);
   void linkIntoBin(SceneObjectBinRef* head, SceneObject* object, SceneObjectBinRef*** objectTail);

   Link mStart;
   Link mEnd;
   SceneObjectBinRef* mFreeRefPool = nullptr;
   Vector<SceneObjectBinRef*> mRefPoolBlocks;
   SceneObjectBinRef* mBinArray = nullptr;
   SceneObjectBinRef mOverflowBin;
   Vector<SceneObject*> mWaterAndZones;

   Vector<SimObjectPtr<SceneObject>*> mSearchList;
   S32 mCurrSearchPos = -1;
   Point3F mSearchReferencePoint = Point3F(0.0f, 0.0f, 0.0f);

public:
   /// The query number: one counter for both containers and every kind of query.
   static U32 smCurrSeqKey;
};

extern Container gClientContainer;
extern Container gServerContainer;
