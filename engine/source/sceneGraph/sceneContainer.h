// Container: the spatial index of placed objects. Objects are filed in a 16 x 16 grid of 64-unit bins that
// repeats every 1024 units over x and y (z is not binned); objects too large for the grid and objects with
// global bounds go to one overflow bin. It answers box, frustum, ray, radius and type queries. Two exist
// for the life of the process: gClientContainer for ghosts and gServerContainer for server objects.
//
// Each bin holds its filings as one array of entries that carry the object's bin box: its world box,
// enlarged by the object's last step so that a moving object seldom leaves it. A query's walk over a bin
// is a tight loop over those boxes that touches an object only when its bin box qualifies, and then tests
// the world box itself. An object that leaves its bin box (resetWorldBox and checkBins see it) gets a new
// one in all its entries.
//
// Queries stamp each object they visit with a process-wide query number so that an object filed in many
// bins is reported once. That makes them non-reentrant: a callback must only collect, never start another
// query on either container. Main thread only.
#pragma once

#include "console/objects/simObject.h"
#include "core/dataChunker.h"
#include "core/util/tVector.h"
#include "math/mBox.h"
#include "sceneGraph/containerBinPool.h"
#include "sceneGraph/rayInfo.h"

class AbstractPolyList;
class SceneObject;
class Frustum;

/// One filing of an object in one bin: where its entry lies. An object's records chain from its head.
struct SceneObjectBinRef
{
   SceneObject* object = nullptr;
   SceneObjectBinRef* nextInObj = nullptr; ///< the object's next record
   U32 bin = 0;  ///< 0..255, or Container::csmOverflowBin
   U32 slot = 0; ///< the index of its entry in that bin
};

/// A bin's entry for one filing, laid out for the queries' tight loop over a bin: the object's bin box
/// (which holds its world box; the whole of space for an object with global bounds) and the object. An
/// entry left by a removal has no object and an inverted box, which no test meets.
struct SceneObjectBinEntry
{
   Box3F box;
   SceneObject* object;
};

/// A bin: `size` entries, oldest first (queries walk them newest first), and how many were left by
/// removals. The array belongs to the container's ContainerBinPool.
struct SceneObjectBin
{
   SceneObjectBinEntry* entries = nullptr;
   U32 size = 0;
   U32 capacity = 0;
   U32 numRemoved = 0;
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
   static constexpr U32 csmOverflowBin = csmTotalNumBins; ///< the overflow bin's index, after the grid's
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
   /// Re-files an object whose world box may have moved to other bins. A class that sets its world box
   /// without resetWorldBox calls this for the queries to see the new box.
   void checkBins(SceneObject* object);
   void removeFromBins(SceneObject* object);
   /// Gives the object a new bin box, in all its entries, when its world box has left the one they hold.
   void updateBinBoxes(SceneObject* object);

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
   /// The objects filed in a bin (0..255, or csmOverflowBin), in the order the queries visit them.
   Vector<SceneObject*> getBinObjects(U32 index) const;

private:
   enum CastRayMode
   {
      CastRayNormal,
      CastRayRendered,
   };
   bool castRayBase(CastRayMode mode, const Point3F& start, const Point3F& end, U32 mask, RayInfo* info);
   /// Each filed object whose entry in a bin that the box reaches overlaps the box (with repeats: an
   /// object filed in several bins comes once for each).
   template <class Visit>
   void walkBoxBins(const Box3F& box, Visit visit);
   /// The box query's walk: each object of the mask whose world box overlaps the box, once, if `accept`
   /// takes it too.
   template <class Accept>
   void findInBoxBins(const Box3F& box, U32 mask, FindCallback callback, void* key, Accept accept);
   void collectInBox(const Box3F& box, U32 mask, Vector<SceneObject*>* list);

   SceneObjectBinRef* allocateRef();
   void freeRef(SceneObjectBinRef* ref);
   void linkIntoBin(U32 bin, SceneObject* object, SceneObjectBinRef*** objectTail);
   void unlinkFromBin(SceneObjectBinRef* ref);

   Link mStart;
   Link mEnd;
   /// Bin records, cut from blocks of csmRefPoolBlockSize one by one as they are first handed out.
   FreeListChunker<SceneObjectBinRef> mRefPool{S32(csmRefPoolBlockSize * sizeof(SceneObjectBinRef))};
   SceneObjectBin* mBins = nullptr; ///< the grid's bins, then the overflow bin
   ContainerBinPool mBinPool;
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
