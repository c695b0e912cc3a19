// The decal manager: placing decals, their geometry storage, clipping them onto the world, picking,
// and loading and clearing a level's decals.
#include "V3D/decal/decalManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simEvents.h"
#include "core/resourceManager.h"
#include "core/volume.h"
#include "math/mAngAxis.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"
#include "platform/profiler.h"
#include "sceneGraph/collision/clippedPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

F32 gDecalBias = 0.0015f;
bool DecalManager::smDecalsOn = true;

namespace
{
   // The instance that get() returns; create() and destroy() manage its lifetime, while set()
   // merely swaps the pointer and deletes nothing.
   DecalManager* sManager = nullptr;

   constexpr F32 GlobalBound = 10000000.0f;
   /// Objects whose rendered geometry picking casts against: static, terrain and interior objects.
   constexpr U32 PickMask = StaticObjectType | TerrainObjectType | InteriorObjectType;

   /// Whether the ray from start toward end meets the sphere at a non-negative distance along it.
   bool rayMeetsSphere(const Point3F& start, const Point3F& end, const Point3F& center, F32 radius)
   {
      Point3F dir = end - start;
      // A zero-length direction cannot be normalised, so the test becomes whether the point lies
      // in the sphere.
      if (dir.lenSquared() == 0.0f)
         return (start - center).lenSquared() <= radius * radius;
      // With a unit direction the distances t solve t² + 2bt + c = 0. For a start 10 in front of
      // the centre and radius 2, b = -10, c = 96 and disc = 4, so the larger root is 12 and the
      // sphere is met. The end point sets only the direction: a sphere beyond it passes too.
      dir.normalize();
      const Point3F off = start - center;
      const F32 b = mDot(off, dir);
      const F32 c = off.lenSquared() - radius * radius;
      const F32 disc = b * b - c;
      if (disc < 0.0f)
         return false;
      const F32 root = std::sqrt(disc);
      return -b + root >= 0.0f; // the larger root; the smaller is then non-negative or start is inside
   }

   F32 cross2(const Point2F& o, const Point2F& a, const Point2F& b)
   {
      // Twice the signed area of the triangle, positive when o, a, b turn left: (0,0), (1,0),
      // (1,1) gives 1.
      return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
   }

   /// Andrew's monotone chain on x and y: the indices of the hull's corners, counter-clockwise. Turns
   /// within `flat` of straight count as straight, so points along a clipped edge leave no corner.
   Vector<U32> convexHull(const Vector<Point3F>& points, F32 flat)
   {
      Vector<U32> order;
      for (U32 i = 0; i < points.size(); i++)
         order.push_back(i);
      if (points.size() < 3)
         return order;
      std::sort(order.begin(), order.end(), [&](U32 a, U32 b) {
         return points[a].x < points[b].x || (points[a].x == points[b].x && points[a].y < points[b].y);
      });
      auto at = [&](U32 i) { return Point2F(points[i].x, points[i].y); };
      Vector<U32> hull;
      // Room for both chains: the lower takes at most n entries and the upper at most n - 1 more.
      hull.setSize(2 * order.size());
      U32 k = 0;
      for (U32 i = 0; i < order.size(); i++)
      {
         while (k >= 2 && cross2(at(hull[k - 2]), at(hull[k - 1]), at(order[i])) <= flat)
            k--;
         hull[k++] = order[i];
      }
      // The upper chain runs back from the second-to-last point. The bound `lower` keeps it from
      // removing corners of the finished lower chain. For the unit square, the lower chain is
      // (0,0), (1,0), (1,1), and the upper one adds (0,1) and then (0,0) again.
      for (S32 i = S32(order.size()) - 2, lower = S32(k) + 1; i >= 0; i--)
      {
         while (S32(k) >= lower && cross2(at(hull[k - 2]), at(hull[k - 1]), at(order[i])) <= flat)
            k--;
         hull[k++] = order[i];
      }
      // The walk ends on the point it began with, so the repeated last entry is dropped.
      hull.setSize(k > 0 ? k - 1 : 0);
      return hull;
   }
}

DecalManager::DecalManager()
{
   // Bounds this large make the manager overlap practically any box query, wherever the decals
   // lie.
   mObjBox = Box3F(-GlobalBound, -GlobalBound, -GlobalBound, GlobalBound, GlobalBound, GlobalBound);
   mWorldBox = mObjBox;
   mTypeMask |= EnvironmentObjectType;
   mCuller.set(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF(true));
   Con::addVariable("pref::decalsOn", TypeBool, &smDecalsOn);
}

DecalManager::~DecalManager()
{
   // This has to come before the pools are emptied: it returns each decal's geometry to them and
   // deletes the blocks that were too large for a pool.
   clearDecals();
   mPool256.freeBlocks();
   mPool512.freeBlocks();
   mPool1024.freeBlocks();
   mVBs.clear();
   mPBs.clear();
   if (sManager == this)
      sManager = nullptr;
}

DecalManager* DecalManager::get()
{
   return sManager;
}

void DecalManager::set(DecalManager* manager)
{
   sManager = manager;
}

void DecalManager::create()
{
   if (sManager)
      return;
   sManager = new DecalManager;
   // Until this is set, updateContainer() does nothing, so a manager made in another way does not
   // enter the client container by itself.
   sManager->mInClientScene = true;
   if (gClientSceneGraph)
      gClientSceneGraph->addObjectToScene(sManager);
}

void DecalManager::destroy()
{
   DecalManager* manager = sManager;
   if (!manager)
      return;
   // Scene graph and container refer to the manager by pointer, so it leaves both before it is
   // deleted. The destructor's clearDecals() does not put it back, as no data file is held by
   // then.
   if (SceneGraph* graph = manager->getSceneManager())
      graph->removeObjectFromScene(manager);
   if (manager->getContainer())
      manager->getContainer()->removeObject(manager);
   delete manager;
   sManager = nullptr;
}

bool DecalManager::ensureDataFile()
{
   if (mData.isValid())
      return true;

   const String name = missionDecalFileName();
   mDataFileName = StringTable::insert(name.utf8());

   const Varnok::Path path(name);
   // A mission without decals has no file yet, so an empty one is written to give the load
   // something to open. If that write fails, it shows as an invalid resource and the function
   // returns false.
   if (!Varnok::FS::IsFile(path))
   {
      DecalDataFile empty;
      empty.write(name);
   }
   mData = ResourceManager::get().load(path);
   updateContainer();
   return mData.isValid();
}

String DecalManager::missionDecalFileName()
{
   const String mission = Con::getVariable("$Client::MissionFile");
   const char* text = mission.utf8();
   // The text is cut at the first ".mis" and the full ending is added again, so "levels/a.mis" and
   // "levels/a" both give "levels/a.mis.decals".
   const char* cut = std::strstr(text, ".mis");
   const String base = cut ? String(text, U32(cut - text)) : mission;
   char name[1024];
   std::snprintf(name, sizeof(name), "%s.mis.decals", base.utf8());
   return String(name);
}

void DecalManager::updateContainer()
{
   // Outside the container while there is nothing to draw: a host that exits without shutting the
   // engine down then leaves no object in it.
   if (!mInClientScene)
      return;
   // Brings membership in line with whether a data file is held. Calling it again without a change
   // has no effect, so it can follow each assignment to mData.
   if (mData.isValid() && !getContainer())
      gClientContainer.addObject(this);
   else if (!mData.isValid() && getContainer())
      getContainer()->removeObject(this);
}

DecalInstance* DecalManager::addDecal(const Point3F& position, const Point3F& normal, const Point3F& tangent,
                                      DecalData* data, F32 scale, U8 /*textureIndex*/, U8 flags)
{
   // The datablock is tested first, so a call without one neither loads nor creates a file. The
   // first decal of a level may do both here.
   if (!data || !ensureDataFile())
      return nullptr;
   if (flags & DecalInstance::SaveDecal)
      mDirty = true;

   DecalInstance* inst = mData->newInstance();
   inst->position = position;
   inst->normal = normal;
   inst->tangent = tangent;
   inst->data = data;
   inst->size = data->size * scale;
   inst->visibility = 1.0f;
   inst->createTime = Sim::getCurrentTime();
   // The clip flag is added whatever the caller passed, because a new decal has no geometry yet.
   inst->flags = flags | DecalInstance::ClipDecal;

   // A frame below zero takes its non-negative remainder, so the index stays inside the table.
   const S64 pick = data->randomize ? S64(globalRandom.randI()) : S64(data->frame);
   // textureCoordCount is the highest index, so a value of 3 means 4 rectangles. With 4 rectangles
   // a frame of -1 gives -1 % 4 = -1, then 3 after adding 4; a frame of 6 gives 2.
   const S64 rects = data->textureCoordCount > 0 ? S64(data->textureCoordCount) + 1 : 1;
   inst->textureRectIdx = U32(((pick % rects) + rects) % rects);

   mData->placeInSphere(inst);
   return inst;
}

DecalInstance* DecalManager::addDecalByRotation(const Point3F& position, const Point3F& normal, F32 rotation,
                                                DecalData* data, F32 scale, U8 textureIndex, U8 flags)
{
   MatrixF orient(true);
   MathUtils::createOrientFromNormal(normal, orient);
   MatrixF turn(true);
   AngAxisF(normal, rotation).setMatrix(&turn);
   orient.mul(turn);
   // Column 1 of the turned frame serves as the decal's tangent, its x axis; the null and file
   // checks are left to addDecal().
   return addDecal(position, normal, orient.getColumn3F(1), data, scale, textureIndex, flags);
}

void DecalManager::removeDecal(DecalInstance* inst)
{
   if (!inst)
      return;
   if (inst->flags & DecalInstance::SaveDecal)
      mDirty = true;
   // The slot is blanked rather than erased, since the other decals' ids are indices into this
   // table. A decal with id -1 has no slot.
   if (inst->id >= 0 && U32(inst->id) < mDecalTable.size())
      mDecalTable[U32(inst->id)] = nullptr;
   // The geometry's size is worked out from counts in the record, so it has to be released before
   // removeData() destroys the record. The queue entry goes first as well, or it would point to
   // freed memory. The caller must not use inst afterwards.
   freeGeometry(inst);
   mDecalQueue.remove(inst);
   if (mData.isValid())
      mData->removeData(inst);
}

void DecalManager::notifyDecalModified(DecalInstance* inst)
{
   if (!inst)
      return;
   if (inst->flags & DecalInstance::SaveDecal)
      mDirty = true;
   // Only the sphere grouping is renewed here; the clipped geometry and the clip flag stay as they
   // are.
   if (mData.isValid())
      mData->notifyDecalModified(inst);
}

void DecalManager::allocGeometry(DecalInstance* inst, U32 vertCount, U32 indxCount)
{
   // One block holds both arrays. 4 vertices and 6 indices need 4 × 48 + 6 × 2 = 204 bytes and
   // come from the 256 pool; 5 and 9 need 258 and take a 512 block. More than 1024 bytes come from
   // the heap. Any earlier block must already be released, because the pointers are overwritten.
   const U32 bytes = vertCount * sizeof(DecalVertex) + indxCount * sizeof(U16);
   U8* block;
   if (bytes <= 256)
      block = mPool256.alloc()->bytes;
   else if (bytes <= 512)
      block = mPool512.alloc()->bytes;
   else if (bytes <= 1024)
      block = mPool1024.alloc()->bytes;
   else
      block = new U8[bytes];
   inst->verts = reinterpret_cast<DecalVertex*>(block);
   // Vertices come first: their size is a multiple of 48 bytes, so the 16-bit indices after them
   // are aligned.
   inst->indices = reinterpret_cast<U16*>(block + vertCount * sizeof(DecalVertex));
   inst->vertCount = vertCount;
   inst->indxCount = indxCount;
}

void DecalManager::freeGeometry(DecalInstance* inst)
{
   if (inst->verts)
   {
      // The owner of the block is found again from the counts alone. The thresholds must match
      // those in allocGeometry(), and the counts must not change in between, or the block would go
      // back to the wrong pool.
      const U32 bytes = inst->vertCount * sizeof(DecalVertex) + inst->indxCount * sizeof(U16);
      U8* block = reinterpret_cast<U8*>(inst->verts);
      if (bytes <= 256)
         mPool256.free(reinterpret_cast<PoolBlock<256>*>(block));
      else if (bytes <= 512)
         mPool512.free(reinterpret_cast<PoolBlock<512>*>(block));
      else if (bytes <= 1024)
         mPool1024.free(reinterpret_cast<PoolBlock<1024>*>(block));
      else
         delete[] block;
   }
   // Resetting the fields makes a second call harmless, and clipDecal() relies on that when it
   // starts with this call.
   inst->verts = nullptr;
   inst->indices = nullptr;
   inst->vertCount = 0;
   inst->indxCount = 0;
}

bool DecalManager::clipDecal(DecalInstance* inst, Vector<Point3F>* edgePoints, const Point2F* clipDepth)
{
   PROFILE_SCOPE(DecalManager_clipDecal);
   // The old geometry goes first, so whenever false is returned the decal has none.
   freeGeometry(inst);
   DecalData* data = inst->data;
   const F32 half = inst->size * 0.5f;
   // A decal without extent covers nothing (and would divide by zero in its texture mapping).
   if (!data || !(half > 0.0f))
      return false;
   // clipDepth, when given, holds the depth below the surface in x and the height above it in y;
   // otherwise both are half the edge.
   const F32 below = clipDepth ? clipDepth->x : half;
   const F32 above = clipDepth ? clipDepth->y : half;

   MatrixF decalToWorld(true);
   inst->getWorldMatrix(&decalToWorld);
   const Point3F right = decalToWorld.getColumn3F(0);
   const Point3F forward = decalToWorld.getColumn3F(1);
   const Point3F& normal = inst->normal;
   const Point3F& at = inst->position;

   ClippedPolyList list;
   auto addPlane = [&](Point3F planeNormal, const Point3F& through) {
      planeNormal.normalize();
      list.mClipPlanes.push_back(PlaneF(through, planeNormal));
   };
   // Six planes facing outward enclose the decal's box: two across each in-plane axis and two
   // along the normal. Each passes through the centre of its face.
   addPlane(-right, at - right * half);
   addPlane(-forward, at - forward * half);
   addPlane(-normal, at - normal * below);
   addPlane(right, at + right * half);
   addPlane(forward, at + forward * half);
   addPlane(normal, at + normal * above);
   list.mRejectNormal = -normal;

   Box3F box(-below, -below, -below, below, below, below);
   decalToWorld.mul(box);

   // The manager is in a container only while it holds a data file, so the client container stands
   // in when it has none.
   Container* container = getContainer() ? getContainer() : &gClientContainer;
   container->buildPolyList(box, data->clippingMask, &list);
   // Unused vertices are dropped before the count is taken, so they use no storage and do not
   // count towards the limit. The normals must exist before the vertex loop, which reads them by
   // vertex index.
   list.cullUnusedVerts();
   list.triangulate();
   list.generateNormals();

   const U32 vertCount = list.mVertices.size();
   // 16-bit indices reach 65,536 vertices; a decal needing more is not drawn at all.
   if (vertCount == 0 || vertCount > MaxDecalVertices)
      return false;
   const U32 indxCount = list.mIndices.size();
   allocGeometry(inst, vertCount, indxCount);

   // The inverse takes world points into the decal's own frame, where the centre is the origin and
   // x and y run from -half to half.
   MatrixF worldToDecal = decalToWorld;
   worldToDecal.inverse();
   // The index is capped at the last table entry, so the lookup stays inside the array even for an
   // index set elsewhere.
   const RectF& rect = data->textureCoords[std::min<U32>(inst->textureRectIdx, DecalData::MaxTextureCoords - 1)];
   Point3F side(0.0f, 0.0f, 0.0f);
   for (U32 i = 0; i < vertCount; i++)
   {
      DecalVertex& vert = inst->verts[i];
      vert.point = list.mVertices[i].point;
      Point3F n = list.mNormals[i];
      n.normalize();
      vert.normal = n;
      // The tangent follows an axis the normal is far from; a normal near none keeps the last one's.
      if (std::fabs(n.z) > 0.8f)
         side = mCross(n, Point3F(1.0f, 0.0f, 0.0f));
      else if (std::fabs(n.x) > 0.8f)
         side = mCross(n, Point3F(0.0f, 1.0f, 0.0f));
      else if (std::fabs(n.y) > 0.8f)
         side = mCross(n, Point3F(0.0f, 0.0f, 1.0f));
      vert.tangent = mCross(n, side);

      Point3F local;
      worldToDecal.mulP(vert.point, &local);
      // Clipping can leave a point slightly outside the square through rounding; clamping keeps
      // its coordinate from reaching into a neighbouring texture cell.
      const F32 x = std::clamp(local.x, -half, half);
      const F32 y = std::clamp(local.y, -half, half);
      // u runs against local x and v along local y. At the centre both are 0.5, which in a
      // rectangle at (0.5, 0) with extent (0.5, 0.5) gives (0.75, 0.25).
      const F32 u = (half - x) / (2.0f * half);
      const F32 v = (y + half) / (2.0f * half);
      vert.texCoord.set(rect.point.x + u * rect.extent.x, rect.point.y + v * rect.extent.y);
   }
   // The narrowing loses nothing, because the vertex limit was checked above.
   for (U32 i = 0; i < indxCount; i++)
      inst->indices[i] = U16(list.mIndices[i]);

   if (edgePoints)
   {
      Vector<Point3F> local;
      local.setSize(vertCount);
      for (U32 i = 0; i < vertCount; i++)
         worldToDecal.mulP(list.mVertices[i].point, &local[i]);
      edgePoints->clear();
      // The outline is found in the decal's plane but returned in world space. cross2() measures
      // an area, so the tolerance scales with half² and small and large decals are simplified
      // alike.
      for (U32 i : convexHull(local, 1e-5f * half * half))
         edgePoints->push_back(list.mVertices[i].point);
   }
   return true;
}

DecalInstance* DecalManager::pickDecal(const Point3F& start, const Point3F& end, bool savedOnly)
{
   if (!mData.isValid())
      return nullptr;
   DecalInstance* best = nullptr;
   F32 bestDistance = 0.0f;
   for (const auto& sphere : mData->getSpheres())
   {
      if (!rayMeetsSphere(start, end, sphere->worldSphere.center, sphere->worldSphere.radius))
         continue;
      for (DecalInstance* inst : sphere->items)
      {
         if (savedOnly && !(inst->flags & DecalInstance::SaveDecal))
            continue;
         // A radius of the full edge covers the whole square, whose corners lie about 0.71 × size
         // from the centre. This cheap test comes before the ray cast, which is far more costly.
         if (!rayMeetsSphere(start, end, inst->position, inst->size))
            continue;
         RayInfo hit;
         if (!gServerContainer.castRayRendered(start, end, PickMask, &hit))
            continue;
         const F32 half = inst->size * 0.5f;
         const Point2F square[4] = {
            Point2F(inst->position.x - half, inst->position.y - half),
            Point2F(inst->position.x + half, inst->position.y - half),
            Point2F(inst->position.x + half, inst->position.y + half),
            Point2F(inst->position.x - half, inst->position.y + half),
         };
         if (!MathUtils::pointInPolygon(square, 4, Point2F(hit.point.x, hit.point.y)))
            continue;
         // Squared distances suffice for comparing. The decal whose centre is nearest to the start
         // wins, and on a tie the one found first stays.
         const F32 distance = (inst->position - start).lenSquared();
         if (!best || distance < bestDistance)
         {
            best = inst;
            bestDistance = distance;
         }
      }
   }
   return best;
}

bool DecalManager::loadDecalFile(const String& fileName)
{
   // Clearing must precede the load, because reading a file enters its decals in the manager's
   // table, and clearing later would drop them again.
   if (mData.isValid())
      clearDecals();
   mData = ResourceManager::get().load(Varnok::Path(fileName));
   mDirty = false;
   updateContainer();
   return mData.isValid();
}

void DecalManager::clearDecals()
{
   // Listeners are told while the decals still exist, so they can let go of their pointers.
   mClearSignal.trigger();
   // The data file does not know the geometry pools, so the blocks are released before the
   // reference to it is dropped.
   if (mData.isValid())
      for (const auto& sphere : mData->getSpheres())
         for (DecalInstance* inst : sphere->items)
            freeGeometry(inst);
   mDecalQueue.clear();
   mData = Resource<DecalDataFile>();
   // The queue and the table hold plain pointers into the file's pool, so both are emptied along
   // with it.
   mDecalTable.clear();
   updateContainer();
}
