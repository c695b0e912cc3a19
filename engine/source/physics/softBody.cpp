// SoftBodyData and SoftBody: the attached points and their network form, the soft body built from the
// shape's first detail, meshes following its nodes, and the editor's rest transform.
#include "physics/softBody.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "physics/physShapeSoft.h"
#include "physics/physics.h"
#include "sceneGraph/rayInfo.h"
#include "sim/netConnection.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeInstance.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <unordered_map>

// Builds a soft body from the polygons of the shape's first detail and draws the shape by moving
// private mesh copies onto the body's nodes. buildCollisionPolys merges equal positions and
// records which merged point each mesh vertex became; processTick and prepBatchRender then read
// node positions back through toObjectSpace. The vertex map, the mesh spans, the copies and their
// slot tables are made together and stay valid only together. While editing, ticking and mesh
// updates stop and the object is held at its rest transform, which clients receive with the first
// update.
IMPLEMENT_CO_DATABLOCK_V1(SoftBodyData);
IMPLEMENT_CO_NETOBJECT_V1(SoftBody);

namespace
{
   // Clamps before narrowing: 200 becomes 8, whereas cast to S8 first it would turn into -56 and
   // clamp to 0.
   S8 attachedCount(S32 value)
   {
      return S8(mClamp(value, 0, SoftBodyData::MaxAttachedPoints));
   }

   bool setAttachedPointsNum(ConsoleObject* object, const char* data)
   {
      // The clamped count is stored here, and false tells the console not to store the raw text
      // itself.
      static_cast<SoftBodyData*>(object)->attachedPointsNum = attachedCount(dAtoi(data));
      return false;
   }

   struct PointKey
   {
      U32 x, y, z;
      bool operator==(const PointKey& o) const { return x == o.x && y == o.y && z == o.z; }
   };
   struct PointKeyHash
   {
      size_t operator()(const PointKey& k) const { return (size_t(k.x) * 73856093u) ^ (size_t(k.y) * 19349663u) ^ k.z; }
   };
   /// Exactly equal coordinates give equal keys (0 and -0 are one position).
   PointKey keyOf(const Point3F& p)
   {
      PointKey k;
      // Adding +0 turns -0 into +0, so the bit patterns copied below match wherever the
      // coordinates compare equal.
      const F32 x = p.x + 0.0f, y = p.y + 0.0f, z = p.z + 0.0f;
      std::memcpy(&k.x, &x, 4);
      std::memcpy(&k.y, &y, 4);
      std::memcpy(&k.z, &z, 4);
      return k;
   }

   /// A rigid mesh of its own with source's vertex records, for one object to move: drawn with source's
   /// layout from buffers of its own, refilled as it moves; its collision data is made from its own records.
   std::unique_ptr<TSMesh> copyRigidMesh(TSMesh& source)
   {
      source.prepareVertexArray();
      std::unique_ptr<TSMesh> copy(TSMesh::copyMesh(source));
      copy->vertexLayout = source.vertexLayout;
      copy->visibility = source.visibility;
      copy->dynamicBuffer = true;
      copy->createVBIB();
      return copy;
   }
}

//-----------------------------------------------------------------------------
// SoftBodyData

SoftBodyData::SoftBodyData()
{
   shapeType = PhysShapeDesc::SoftMesh;
   for (Point3F& p : attachedPoints)
      p.set(0.0f, 0.0f, 0.0f);
}

void SoftBodyData::initPersistFields()
{
   Parent::initPersistFields();
   addField("poseMatchKoef", TypeF32, Offset(poseMatchKoef, SoftBodyData));
   addProtectedField("attachedPointsNum", TypeS8, Offset(attachedPointsNum, SoftBodyData), &setAttachedPointsNum);
   addField("attachedPoints", TypePoint3F, Offset(attachedPoints, SoftBodyData), MaxAttachedPoints);
}

void SoftBodyData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->write(poseMatchKoef);
   // The field is public and can be set without the console setter, so it is clamped again. The
   // count written must equal the number of points that follow, or the reader loses its place in
   // the stream.
   const S8 count = attachedCount(attachedPointsNum);
   stream->write(count);
   for (S32 i = 0; i < count; ++i)
   {
      stream->write(attachedPoints[i].x);
      stream->write(attachedPoints[i].y);
      stream->write(attachedPoints[i].z);
   }
}

void SoftBodyData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->read(&poseMatchKoef);
   S8 count = 0;
   stream->read(&count);
   // Points past the eight there is room for are read past; a negative count sends none.
   for (S32 i = 0; i < count; ++i)
   {
      Point3F p;
      stream->read(&p.x);
      stream->read(&p.y);
      stream->read(&p.z);
      if (i < MaxAttachedPoints)
         attachedPoints[i] = p;
   }
   attachedPointsNum = attachedCount(count);
}

//-----------------------------------------------------------------------------
// SoftBody: life

SoftBody::SoftBody() = default;

SoftBody::~SoftBody()
{
   releaseOwnMeshes();
}

// Records are recognised by the address of their slot table, so they are pointed back before the
// tables are cleared; otherwise they would keep pointers to freed memory. mMeshSpans also points
// at the copies and is not cleared here, so a caller that goes on using the object must clear it
// too.
void SoftBody::releaseOwnMeshes()
{
   if (mShapeInstance && !mOwnSlots.empty())
   {
      const TSShape* shape = mShapeInstance->getShape();
      for (TSShapeInstance::MeshObjectInstance& record : mShapeInstance->meshObjects)
         for (const std::vector<TSMesh*>& slots : mOwnSlots)
            if (record.meshSlots == slots.data())
            {
               const TSShape::Object* object = record.object;
               record.meshSlots = shape && object && object->meshCount ? &shape->meshes[object->firstMesh] : nullptr;
               break;
            }
   }
   mOwnSlots.clear();
   mOwnMeshes.clear();
}

bool SoftBody::onNewDataBlock(GameBaseData* dataBlock)
{
   // The type is checked before the parent takes the block, because getSoftBodyData casts without
   // a check.
   if (!dynamic_cast<SoftBodyData*>(dataBlock))
      return false;
   if (!Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

bool SoftBody::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isServerObject())
      mRestTransform = getTransform();
   // createPhysShape fills the vertex map when it makes a body. A client showing the server's body
   // builds the polygons here instead, so that prepBatchRender has a map and copies to move.
   if (isClientObject() && mSharesServerPhysics)
      mOwnPolyList = buildCollisionPolys();
   mSoftShape = dynamic_cast<PhysShapeSoft*>(mShape.getPointer());
   return true;
}

void SoftBody::onRemove()
{
   // This plain pointer holds no reference, so it is dropped before the parent's removal can let
   // go of the body.
   mSoftShape = nullptr;
   Parent::onRemove();
   mOwnPolyList.reset();
}

std::unique_ptr<ConcretePolyList> SoftBody::buildCollisionPolys()
{
   auto list = std::make_unique<ConcretePolyList>();
   mVertexToNode.clear();
   mMeshSpans.clear();
   releaseOwnMeshes();
   TSShape* shape = getShape();
   if (!shape || !mShapeInstance || shape->details.empty())
      return list;

   // The points are taken in the object's scaled space: the body is placed with the object's transform.
   const MatrixF identity(true);
   list->setTransform(&identity, getScale());
   list->setObject(this);
   const TSShape::Detail& detail = shape->details[0];
   const S32 ss = detail.subshape, od = detail.objectDetail;
   if (ss < 0 || U32(ss) >= shape->subshapeObjectStart.size() || U32(ss) >= shape->subshapeObjectCount.size())
      return list;
   const S32 start = getMax(shape->subshapeObjectStart[ss], 0);
   // The sum is taken in 64 bits so that it cannot overflow, then limited to the records the
   // instance has. Start 2 with count 3 visits records 2, 3 and 4.
   const S32 end = S32(getMin<S64>(S64(start) + shape->subshapeObjectCount[ss], S64(mShapeInstance->meshObjects.size())));

   MatrixF scaled(true);
   scaled.scale(getScale());
   U32 surfaceKey = 0;
   for (S32 i = start; i < end; ++i)
   {
      TSShapeInstance::MeshObjectInstance& record = mShapeInstance->meshObjects[i];
      const TSShape::Object* object = record.object;
      if (!object || od < 0 || od >= object->meshCount || object->firstMesh < 0 ||
          S64(object->firstMesh) + object->meshCount > S64(shape->meshes.size()))
         continue;
      // Read from the shape's own mesh: the rest shape, whatever another object made of its copy.
      TSMesh* mesh = shape->meshes[object->firstMesh + od];
      if (!mesh)
         continue;
      const S32 node = record.nodeIndex;
      MatrixF placed = scaled;
      // The node transform applies first and the scale last: a vertex at x = 1 under a node
      // shifted by 2, with scale 3, lands at 9. The scale is already in this matrix, so the list
      // is given a scale of 1 to avoid applying it twice.
      if (node >= 0 && U32(node) < mShapeInstance->nodeTransforms.size())
         placed.mul(scaled, mShapeInstance->nodeTransforms[node]);
      list->setTransform(&placed, Point3F(1.0f, 1.0f, 1.0f));
      const U32 before = list->mPoints.size();
      mesh->buildPolyList(0, list.get(), surfaceKey, mShapeInstance->getMaterialList());
      TSMesh* own = nullptr;
      // An exact type match is wanted: a class derived from TSMesh fails it and gets no copy. Its
      // span is still recorded with a null mesh, because later spans find their place in the map
      // by adding up the counts before them.
      if (typeid(*mesh) == typeid(TSMesh))
      {
         // The record draws this object's copy; its other slots stay the shape's.
         mOwnMeshes.push_back(copyRigidMesh(*mesh));
         own = mOwnMeshes.back().get();
         std::vector<TSMesh*> slots(&shape->meshes[object->firstMesh],
                                    &shape->meshes[object->firstMesh] + object->meshCount);
         slots[od] = own;
         mOwnSlots.push_back(std::move(slots));
         // The record keeps the address of the inner vector's storage. That address survives
         // growth of mOwnSlots, since moving a vector hands over its storage, but an inner vector
         // must not be resized afterwards.
         record.meshSlots = mOwnSlots.back().data();
      }
      mMeshSpans.push_back({own, list->mPoints.size() - before});
   }
   list->setTransform(&identity, getScale());

   // One vertex per distinct position, in order of first appearance.
   std::unordered_map<PointKey, S32, PointKeyHash> merged;
   Vector<Point3F> points;
   // Positions A, B, A, C give the map 0, 1, 0, 2 and leave three points, so a polygon index of 3
   // becomes 2. The map keeps one entry per original vertex. Drawing uses its values as node
   // numbers, so the body's nodes must follow the order of these points.
   for (const Point3F& p : list->mPoints)
   {
      const auto [it, added] = merged.emplace(keyOf(p), S32(points.size()));
      if (added)
         points.push_back(p);
      mVertexToNode.push_back(it->second);
   }
   for (U32& index : list->mIndices)
      index = index < mVertexToNode.size() ? U32(mVertexToNode[index]) : 0u;
   list->mPoints = points;
   return list;
}

void SoftBody::createPhysShape()
{
   Physics* world = Physics::getPhysicsWorld(isServerObject());
   SoftBodyData* data = getSoftBodyData();
   if (!world || !data)
      return;

   PhysShapeSoftDesc desc;
   desc.type = PhysShapeDesc::SoftMesh;
   desc.owner = this;
   desc.mass = data->mass;
   desc.poseMatchKoef = data->poseMatchKoef;
   desc.polyList = buildCollisionPolys();
   const S32 count = mClamp(S32(data->attachedPointsNum), 0, SoftBodyData::MaxAttachedPoints);
   for (S32 i = 0; i < count; ++i)
      desc.attachedPoints.push_back(data->attachedPoints[i]);

   StrongRefPtr<PhysShapeSoft> soft = world->createSoftShape(std::move(desc));
   mShape = soft.getPointer();
   if (mShape.isNull())
      return;
   // The polygons carry scale but not the object's position or rotation, so the body is placed
   // separately.
   mShape->setTransform(getTransform());
}

//-----------------------------------------------------------------------------
// Tick and drawing

Point3F SoftBody::toObjectSpace(const Point3F& world) const
{
   Point3F p;
   getWorldTransform().mulP(world, &p);
   const Point3F& scale = getScale();
   p.x = scale.x != 0.0f ? p.x / scale.x : p.x;
   p.y = scale.y != 0.0f ? p.y / scale.y : p.y;
   p.z = scale.z != 0.0f ? p.z / scale.z : p.z;
   return p;
}

void SoftBody::processTick(const Move* move)
{
   if (mEditing)
      return;
   Parent::processTick(move);
   if (!mSoftShape || mSoftShape->getNodeCount() <= 0)
      return;
   // The box starts inside out so that the first node sets both ends; nodes at x = -1 and x = 2
   // give the range -1 to 2. The world box is rebuilt afterwards because it depends on this one.
   Box3F box(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
   for (S32 i = 0; i < mSoftShape->getNodeCount(); ++i)
      box.extend(toObjectSpace(mSoftShape->getNodePosition(i)));
   mObjBox = box;
   resetWorldBox();
}

void SoftBody::prepBatchRender()
{
   if (!mSoftShape || mEditing || mSoftShape->getNodeCount() <= 0)
      return;
   const S32 nodes = mSoftShape->getNodeCount();
   U32 next = 0;
   for (const MeshSpan& span : mMeshSpans)
   {
      const U32 first = next;
      // Advanced before any skip, so a mesh left alone still uses up its part of the map. With
      // spans of 4 and 3 vertices, the second mesh reads entries 4 to 6.
      next += span.vertices;
      TSMesh* mesh = span.mesh;
      if (!mesh)
         continue;
      TSMesh::TSMeshVertexArray& vertices = mesh->vertexData;
      // A mesh that does not match what was read into the map is left as it is.
      if (vertices.size() != span.vertices || next > mVertexToNode.size() || !vertices.address() ||
          vertices.vertSize() < sizeof(Point3F))
         continue;
      for (U32 v = 0; v < span.vertices; ++v)
      {
         const S32 node = mVertexToNode[first + v];
         if (node < 0 || node >= nodes)
            continue;
         const Point3F p = toObjectSpace(mSoftShape->getNodePosition(node));
         // Only the position at the start of each record is overwritten; the rest of the record
         // keeps its values. Vertices merged into one node receive the same position, so seams
         // between them stay closed.
         std::memcpy(vertices.address() + size_t(v) * vertices.vertSize(), &p, sizeof(p));
      }
      // The buffer drawn is filled again from the moved records.
      mesh->createVBIB();
   }
}

bool SoftBody::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   return mSoftShape && mSoftShape->castRay(start, end, info);
}

//-----------------------------------------------------------------------------
// Editor

void SoftBody::onEditorEnable()
{
   Parent::onEditorEnable();
   mEditing = true;
   // Ticks fit the box to the deformed nodes, so the undeformed shape's bounds are put back along
   // with the rest transform.
   if (TSShape* shape = getShape())
      mObjBox = shape->bounds;
   SceneObject::setTransform(mRestTransform);
   setRenderTransform(mRestTransform);
   resetInterpolation(mRestTransform);
   if (!mShape.isNull() && canMoveBody())
   {
      mShape->setTransform(mRestTransform);
      mShape->resetMotion();
   }
}

void SoftBody::onEditorDisable()
{
   // The object stays where the editor left it, and ticks resume from there.
   Parent::onEditorDisable();
   mEditing = false;
}

void SoftBody::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   if (!mEditing)
      return;
   mRestTransform = mat;
   setRenderTransform(mat);
   resetInterpolation(mat);
   if (!mShape.isNull() && canMoveBody())
   {
      mShape->setTransform(mat);
      mShape->resetMotion();
   }
}

//-----------------------------------------------------------------------------
// Network

U32 SoftBody::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The flag is written in every update, the sixteen floats only in the first, and unpackUpdate
   // must read them in the same order.
   if (stream->writeFlag((mask & FirstUpdateMask) != 0))
      for (S32 i = 0; i < 16; ++i)
         stream->write(mRestTransform[i]);
   return retMask;
}

void SoftBody::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // After an error in the parent's part the read position cannot be relied on, so nothing more is
   // read.
   if (NetConnection::getLastError()[0])
      return;
   if (!stream->readFlag())
      return;
   // Read into a local first, so that a NaN or infinite element rejects the whole matrix and
   // leaves the current rest transform untouched.
   MatrixF rest;
   for (S32 i = 0; i < 16; ++i)
      stream->read(&rest[i]);
   for (S32 i = 0; i < 16; ++i)
      if (!std::isfinite(rest[i]))
      {
         connection->setLastError("Invalid packet from server.");
         return;
      }
   mRestTransform = rest;
   SceneObject::setTransform(rest);
   setRenderTransform(rest);
   // A body shared with the server is not this client's to place.
   if (!mShape.isNull() && !mSharesServerPhysics)
      mShape->setTransform(rest);
}
