// Skinning: the per-bone batches, the skinned pose of the vertex records, and the skinned draw into an
// instance's own buffers.
#include "ts/tsSkinMesh.h"

#include "console/console.h"
#include "platform/platformMemory.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cstring>

// --- the batch table --------------------------------------------------------------------------------------

TSSkinMesh::BatchData::BatchedTransform::~BatchedTransform()
{
   // The records come from dAlignedMalloc in buildBatches, so they must go back through
   // dAlignedFree and not delete.
   dAlignedFree(records);
   delete pending;
}

TSSkinMesh::BatchData::BatchedTransform* TSSkinMesh::BatchData::TransformTable::find(S32 bone) const
{
   for (const Entry* e = buckets[bucketOf(bone)]; e; e = e->next)
      if (e->bone == bone)
         return e->batch;
   return nullptr;
}

// Does not look for an existing entry. Callers call find first, because a second insert of the
// same bone would go in front of the earlier batch and hide it from find.
TSSkinMesh::BatchData::BatchedTransform* TSSkinMesh::BatchData::TransformTable::insert(S32 bone)
{
   Entry*& head = buckets[bucketOf(bone)];
   head = new Entry{new BatchedTransform, bone, head};
   return head->batch;
}

// Each head ends up null because it walks along its own chain, so the table is empty and usable
// again afterwards. The next pointer is read before its entry is deleted.
void TSSkinMesh::BatchData::TransformTable::clear()
{
   for (Entry*& head : buckets)
      while (head)
      {
         Entry* next = head->next;
         delete head->batch;
         delete head;
         head = next;
      }
}

// --- batches ----------------------------------------------------------------------------------------------

void TSSkinMesh::buildBatches()
{
   if (batchesBuilt)
      return;
   // Set before the work, so the batches are built once. Later changes to the influence lists have
   // no effect while this flag stays set.
   batchesBuilt = true;

   // The influences of one vertex, as the lists give them one after another.
   struct VertexInfluences
   {
      S32 vertex;
      S32 count;
      S32 bones[BatchData::maxBonePerVert];
      F32 weights[BatchData::maxBonePerVert];
   };
   const Vector<Point3F>& P = batchData.initialPositions;
   const Vector<Point3F>& N = batchData.initialNormals;
   const U32 bones = batchData.boneNodes.size();
   // The three lists run in parallel, and the shortest one bounds the loop if their lengths
   // differ.
   const U32 influences = getMin(weights.size(), getMin(boneIndices.size(), vertexIndices.size()));
   Vector<VertexInfluences> perVertex;
   perVertex.reserve(influences); // the vectors grow in small steps
   U32 tooMany = 0;
   for (U32 i = 0; i < influences; ++i)
   {
      const S32 v = vertexIndices[i];
      const S32 bone = boneIndices[i];
      // Lists made in memory are not checked as file data is: what names nothing is left out.
      if (v < 0 || U32(v) >= P.size() || bone < 0 || U32(bone) >= bones)
         continue;
      // Only the last record is compared, so a record covers one unbroken run of a vertex. Vertex
      // indices 5, 5, 7, 5 give three records, two of them for vertex 5, and the bone limit counts
      // within each run.
      if (perVertex.empty() || perVertex.last().vertex != v)
      {
         perVertex.increment();
         perVertex.last().vertex = v;
         perVertex.last().count = 0;
      }
      VertexInfluences& record = perVertex.last();
      if (record.count == BatchData::maxBonePerVert)
      {
         ++tooMany;
         continue;
      }
      record.bones[record.count] = bone;
      record.weights[record.count] = weights[i];
      ++record.count;
   }
   if (tooMany)
      Con::warnf("Too many bones affecting the same vertex, increase the size of "
                 "'TSMesh::BatchData::maxBonePerVert' (%u influences dropped)",
                 tooMany);

   BatchData::TransformTable& table = batchData.transformBatches;
   for (const VertexInfluences& record : perVertex)
      for (S32 k = 0; k < record.count; ++k)
      {
         const S32 bone = record.bones[k];
         BatchData::BatchedTransform* batch = table.find(bone);
         if (!batch)
         {
            batch = table.insert(bone);
            batch->pending = new Vector<BatchData::WeightedVertex>;
            batch->pending->reserve(getMax(influences / getMax(bones, 1u), 16u));
            // Keys are added only when a batch is created, so each bone appears once, in the order
            // first met. The loops below and in updateSkin reach the batches through this list.
            batchData.transformKeys.push_back(bone);
         }
         const S32 v = record.vertex;
         // A vertex with no initial normal gets a zero one, which adds nothing to the skinned
         // normal.
         batch->pending->push_back(
            {P[v], record.weights[k], U32(v) < N.size() ? N[v] : Point3F(0, 0, 0), v});
      }

   for (S32 bone : batchData.transformKeys)
   {
      BatchData::BatchedTransform* batch = table.find(bone);
      const U32 count = batch->pending->size();
      batch->recordCount = count;
      // The final block has exactly the size needed and is aligned to 16 bytes, unlike the growing
      // pending list it replaces.
      batch->records =
         static_cast<BatchData::WeightedVertex*>(dAlignedMalloc(getMax(count, 1u) * sizeof(BatchData::WeightedVertex), 16));
      if (count)
         std::memcpy(batch->records, batch->pending->address(), count * sizeof(BatchData::WeightedVertex));
      delete batch->pending;
      // Cleared because the destructor deletes pending too.
      batch->pending = nullptr;
      // A bone that met vertices 9, 2 and 4 ends with records for 2, 4 and 9, so a pass over the
      // batch moves forward through the vertex array.
      std::sort(batch->records, batch->records + count,
                [](const BatchData::WeightedVertex& a, const BatchData::WeightedVertex& b)
                { return a.vertexIndex < b.vertexIndex; });
   }
}

// --- skinning ---------------------------------------------------------------------------------------------

void TSSkinMesh::updateSkin(const Vector<MatrixF>& transforms)
{
   PROFILE_SCOPE(TSSkinMesh_UpdateSkin);
   if (!vertexData.isReady() || vertexCount == 0)
      return;
   // Process-wide scratch: skinning runs on the main thread only.
   static Vector<MatrixF> boneTransforms;
   const Vector<S32>& nodes = batchData.boneNodes;
   {
      PROFILE_SCOPE(TSSkinMesh_UpdateTransforms);
      boneTransforms.setSize(nodes.size());
      for (U32 i = 0; i < nodes.size(); ++i)
      {
         const S32 node = nodes[i];
         // One arm is a temporary, so the conditional yields a copy, and the const reference keeps
         // it alive for this iteration. A bone without an offset uses the identity.
         const MatrixF& offset = i < batchData.boneOffsets.size() ? batchData.boneOffsets[i] : MatrixF(true);
         // A node index outside the given transforms leaves the bone at its offset alone.
         if (node >= 0 && U32(node) < transforms.size())
            boneTransforms[i].mul(transforms[node], offset);
         else
            boneTransforms[i] = offset;
      }
   }

   U8* vertices = vertexData.address();
   const U32 stride = vertexData.vertSize();
   // Must come before the loop, because every batch adds its weighted share to what is already
   // there. A vertex weighted 0.75 to one bone and 0.25 to another is complete only after both
   // batches, and one without influences stays zero.
   zeroVertices(vertexCount, vertices, stride);
   for (S32 bone : batchData.transformKeys)
   {
      const BatchData::BatchedTransform* batch = batchData.transformBatches.find(bone);
      if (batch && U32(bone) < boneTransforms.size())
         accumulateVertices(boneTransforms[bone], batch->recordCount, batch->records, vertices, stride);
   }
}

// --- drawing ----------------------------------------------------------------------------------------------

void TSSkinMesh::render(TSMaterialList* materials, const TSRenderParams& params, bool skinDirty,
                        const Vector<MatrixF>& transforms, GFXVertexBufferHandleBase& vertexHandle,
                        GFXPrimitiveBufferHandle& primitiveHandle)
{
   if (vertexCount == 0)
      return;
   // updateSkin returns at once while the vertex array is not ready, so this has to come first.
   if (!vertexData.isReady())
      prepareVertexArray();
   if (!batchesBuilt)
      buildBatches();
   // The records are shared by every instance; each skins them again with its own pose just before
   // copying them into its own buffers.
   const bool refill = vertexHandle.isNull() || vertexHandle->mNumVerts != vertexCount;
   // A missing or outdated index buffer also forces skinning, even with a clean pose. createVBIB
   // copies from the shared records, which may still hold the pose of whichever instance was
   // skinned last. The null tests come first because the counts are read through the handles.
   if (refill || skinDirty || primitiveHandle.isNull() || primitiveHandle->mIndexCount != indices.size())
   {
      updateSkin(transforms);
      createVBIB(vertexHandle, primitiveHandle);
   }
   innerRender(materials, params, vertexHandle, primitiveHandle);
}

void TSSkinMesh::renderGeometry(GFXVertexBufferHandleBase& vertexHandle, GFXPrimitiveBufferHandle& primitiveHandle)
{
   // Does no skinning: the buffers must already have been filled by an earlier render of the same
   // instance.
   drawPrimitives(vertexHandle, primitiveHandle);
}
