// Skinned meshes: construction, the bind-pose vertex records and the skinned record.
#include "ts/tsSkinMesh.h"

#include "console/console.h"
#include "ts/tsMeshColumns.h"
#include "ts/tsShapeBuffer.h"

TSSkinMesh::TSSkinMesh()
{
   // readRecord tests this type before it casts a share source to TSSkinMesh.
   typeAndFlags = SkinnedType;
   // The vertex records change with the pose, unlike those of a rigid mesh.
   dynamicBuffer = true;
}

void TSSkinMesh::prepareVertexArray()
{
   // Records that already exist are left alone, so a later call does not put a skinned pose back
   // to the bind pose.
   if (vertexData.isReady())
      return;
   // The bind pose stays: skinning and the writer read it after the records exist.
   Vector<Point3F> bindPositions = batchData.initialPositions;
   // Local copies are handed to the build, so nothing it does to its arguments can reach
   // batchData.
   Vector<Point3F> bindNormals = batchData.initialNormals;
   buildVertexArray(vertexData, bindPositions, bindNormals);
}

// Finds the box first, then the radius from the box's centre to the farthest point, which can be
// tighter than half the diagonal. Points (0,1,0), (4,1,0), (2,0,0) and (2,2,0) give centre (2,1,0)
// and radius 2, where half the diagonal is about 2.24.
void TSSkinMesh::computeBounds(const MatrixF& transform, Box3F& box, S32, Point3F* centerOut, F32* radiusOut) const
{
   const Vector<Point3F>& points = batchData.initialPositions;
   if (points.empty())
   {
      // With no first point to start from, the results are zeros at the origin and the transform
      // is not applied.
      box = Box3F(Point3F(0, 0, 0), Point3F(0, 0, 0));
      if (centerOut)
         *centerOut = Point3F(0, 0, 0);
      if (radiusOut)
         *radiusOut = 0.0f;
      return;
   }
   Point3F p;
   transform.mulP(points[0], &p);
   // Starting at the first point, not at zero, keeps the origin out of the box unless the mesh
   // reaches it.
   box = Box3F(p, p);
   for (U32 i = 1; i < points.size(); ++i)
   {
      transform.mulP(points[i], &p);
      box.extend(p);
   }
   const Point3F mid = (box.minExtents + box.maxExtents) * 0.5f;
   if (centerOut)
      *centerOut = mid;
   if (radiusOut)
   {
      // This needs a second pass, since the centre is known only when the box is complete. Squared
      // lengths are compared so that one root is enough.
      F32 largest = 0.0f;
      for (const Point3F& point : points)
      {
         transform.mulP(point, &p);
         largest = getMax(largest, (p - mid).lenSquared());
      }
      *radiusOut = mSqrt(largest);
   }
}

// Reads the columns in the order writeRecord stores them and stops at the first failure, leaving
// later columns unread. The cleanup at the end runs only on a complete record.
void TSSkinMesh::readRecord(const ReadContext& context)
{
   ShapeBuffer& buffer = context.buffer;
   readRigidRecord(context);
   if (buffer.failed())
      return;
   // Positions and normals can come from a source of any mesh type through its virtual columns,
   // but the bone and influence lists need a skinned one. For a rigid source skinSource is null
   // and the empty lists below stand in.
   const TSMesh* source = MeshColumns::shareSource(context, shareIndex);
   const TSSkinMesh* skinSource =
      source && source->getMeshType() == SkinnedType ? static_cast<const TSSkinMesh*>(source) : nullptr;
   // A shared record whose source has no skin columns has nothing to take its skin arrays from.
   static const Vector<MatrixF> noOffsets;
   static const Vector<S32> noWords;
   static const Vector<F32> noWeights;
   const bool shared = source != nullptr;

   // The counts are stored even in a shared record; only the arrays are left out.
   const U32 n = buffer.read32();
   if (!MeshColumns::read(buffer, batchData.initialPositions, n, shared ? &source->positionsColumn() : nullptr) ||
       !MeshColumns::read(buffer, batchData.initialNormals, n, shared ? &source->normalsColumn() : nullptr))
      return;
   // From version 22 an unshared record also has one encoded normal byte per vertex. The full
   // normals were just read, so the bytes are only stepped over to keep the 8-bit data in place.
   if (context.version >= 22 && !shared && !buffer.skip8(n))
      return;
   const U32 b = buffer.read32();
   if (!MeshColumns::read(buffer, batchData.boneOffsets, b,
                          shared ? (skinSource ? &skinSource->batchData.boneOffsets : &noOffsets) : nullptr))
      return;
   // One count serves all three influence lists, which is what lets dropBadInfluences walk them
   // with a single index.
   const U32 k = buffer.read32();
   if (!MeshColumns::read(buffer, vertexIndices, k,
                          shared ? (skinSource ? &skinSource->vertexIndices : &noWords) : nullptr) ||
       !MeshColumns::read(buffer, boneIndices, k,
                          shared ? (skinSource ? &skinSource->boneIndices : &noWords) : nullptr) ||
       !MeshColumns::read(buffer, weights, k, shared ? (skinSource ? &skinSource->weights : &noWeights) : nullptr))
      return;
   const U32 j = buffer.read32();
   if (!MeshColumns::read(buffer, batchData.boneNodes, j,
                          shared ? (skinSource ? &skinSource->batchData.boneNodes : &noWords) : nullptr))
      return;
   buffer.readCheckpoint();
   if (buffer.failed())
      return;

   checkIndices(context);
   if (buffer.failed())
      return;
   // Runs once every column is in, because an influence is judged against the vertex, bone and
   // node counts together.
   dropBadInfluences(context);
   createTangents(batchData.initialPositions, batchData.initialNormals);
}

// Works in three steps that depend on each other: even out the bone lists, flag bones with a bad
// node, then remove influences. Afterwards each remaining influence names an existing vertex and a
// bone whose stored node was in range.
void TSSkinMesh::dropBadInfluences(const ReadContext& context)
{
   Vector<S32>& nodes = batchData.boneNodes;
   Vector<MatrixF>& offsets = batchData.boneOffsets;
   U32 dropped = 0;

   // Every bone has a node and an offset: extra entries of either list have no partner to pair with.
   if (nodes.size() != offsets.size())
   {
      // 5 nodes and 3 offsets leave bones 0 to 2; influences on bones 3 and 4 then fail the range
      // test in the last loop.
      const U32 bones = getMin(nodes.size(), offsets.size());
      Con::warnf("TSSkinMesh: %u bone nodes and %u bone offsets; keeping the first %u bones", nodes.size(),
                 offsets.size(), bones);
      nodes.setSize(bones);
      offsets.setSize(bones);
   }
   // A bone that names no node of the shape moves nothing: it loses its influences and is pointed at node
   // 0 so that every bone still names a real node.
   Vector<bool> badBone;
   badBone.setSize(nodes.size());
   U32 badNodes = 0;
   for (U32 i = 0; i < nodes.size(); ++i)
      if (nodes[i] < 0 || nodes[i] >= context.nodeCount)
      {
         // The flag has to be kept, since once the node is set to 0 the bone looks like any other.
         badBone[i] = true;
         nodes[i] = 0;
         ++badNodes;
      }

   const U32 vertices = batchData.initialPositions.size();
   // Compacts the three lists in place, keeping their order. kept never passes i, so only entries
   // already read are overwritten: if the second of four is bad, entries 0, 2 and 3 end up at 0, 1
   // and 2.
   U32 kept = 0;
   for (U32 i = 0; i < weights.size(); ++i)
   {
      const S32 v = vertexIndices[i];
      const S32 bone = boneIndices[i];
      // badBone is indexed last, after the bone number has passed its range test.
      if (v < 0 || U32(v) >= vertices || bone < 0 || U32(bone) >= nodes.size() || badBone[bone])
      {
         ++dropped;
         continue;
      }
      vertexIndices[kept] = v;
      boneIndices[kept] = bone;
      weights[kept] = weights[i];
      ++kept;
   }
   vertexIndices.setSize(kept);
   boneIndices.setSize(kept);
   weights.setSize(kept);
   if (badNodes)
      Con::warnf("TSSkinMesh: %u bones name a node the shape does not have", badNodes);
   if (dropped)
      Con::warnf("TSSkinMesh: dropped %u influences that name a vertex or bone the mesh does not have", dropped);
}

bool TSSkinMesh::canShareWith(const TSMesh& source) const
{
   if (!Parent::canShareWith(source))
      return false;
   const TSSkinMesh& skin = static_cast<const TSSkinMesh&>(source);
   // Compares each list that readRecord would take from the source. A new shared column must be
   // added here too, or a mesh could read back with another mesh's data.
   return MeshColumns::equal(batchData.boneOffsets, skin.batchData.boneOffsets) &&
          MeshColumns::equal(vertexIndices, skin.vertexIndices) && MeshColumns::equal(boneIndices, skin.boneIndices) &&
          MeshColumns::equal(weights, skin.weights) &&
          MeshColumns::equal(batchData.boneNodes, skin.batchData.boneNodes) &&
          MeshColumns::equal(batchData.initialPositions, skin.batchData.initialPositions) &&
          MeshColumns::equal(batchData.initialNormals, skin.batchData.initialNormals);
}

void TSSkinMesh::refillForWrite()
{
   // Positions and normals of the rigid part were never released: the records came from the bind pose.
   refillAttributes(false);
}

// Mirrors readRecord step for step. A shared record keeps its counts and leaves out the arrays, so
// both sides must agree on what is omitted.
void TSSkinMesh::writeRecord(ShapeBuffer& buffer, bool shared)
{
   Parent::writeRecord(buffer, shared);
   const Vector<Point3F>& P = batchData.initialPositions;
   const U32 n = P.size();
   buffer.write32(n);
   if (!shared)
   {
      MeshColumns::write(buffer, P, n);
      MeshColumns::write(buffer, batchData.initialNormals, n);
      // One byte per position, even where normals run short: with 4 positions and 3 normals the
      // fourth byte encodes a zero vector. The reader skips exactly n bytes.
      for (U32 i = 0; i < n; ++i)
         buffer.write8(
            encodeNormal(i < batchData.initialNormals.size() ? batchData.initialNormals[i] : Point3F(0, 0, 0)));
   }
   buffer.write32(batchData.boneOffsets.size());
   if (!shared)
      MeshColumns::write(buffer, batchData.boneOffsets, batchData.boneOffsets.size());
   // The three influence lists are parallel; a shorter one is padded so that readers find k of each.
   const U32 k = vertexIndices.size();
   buffer.write32(k);
   if (!shared)
   {
      MeshColumns::write(buffer, vertexIndices, k);
      MeshColumns::write(buffer, boneIndices, k);
      MeshColumns::write(buffer, weights, k);
   }
   // Bone nodes carry their own count, separate from the offsets; dropBadInfluences settles a
   // mismatch on reading.
   buffer.write32(batchData.boneNodes.size());
   if (!shared)
      MeshColumns::write(buffer, batchData.boneNodes, batchData.boneNodes.size());
   buffer.writeCheckpoint();
}
