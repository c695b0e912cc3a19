// TSSkinMesh: a mesh whose vertices follow bones (shape nodes): each vertex is the weighted sum of its
// bind-pose position moved by the bones that influence it. It holds the skin data and its stored form, and
// skins its vertex records on the CPU just before an instance copies them into that instance's buffers.
//
// For speed the influences are regrouped once into one batch per bone, so that each bone matrix is made
// once a frame and applied to a contiguous, sorted array of weighted bind-pose vertices.
#pragma once

#include "ts/tsMesh.h"

#include <array>

class TSSkinMesh : public TSMesh
{
   typedef TSMesh Parent;

public:
   /// The bones and bind pose the influences refer to, and the per-bone batches made from them.
   struct BatchData
   {
      static constexpr S32 maxBonePerVert = 16;

      /// One influence as the skinning kernels read it: two 16-byte halves.
      struct WeightedVertex
      {
         Point3F vert; ///< bind-pose position
         F32 weight;
         Point3F normal; ///< bind-pose normal
         S32 vertexIndex;
      };

      /// The influences of one bone, sorted by vertex.
      class BatchedTransform
      {
      public:
         BatchedTransform() = default;
         BatchedTransform(const BatchedTransform&) = delete;
         BatchedTransform& operator=(const BatchedTransform&) = delete;
         virtual ~BatchedTransform();

         WeightedVertex* records = nullptr; ///< 16-byte aligned, owned
         U32 recordCount = 0;
         /// The records while the batches are being built; null afterwards.
         Vector<WeightedVertex>* pending = nullptr;
      };

      /// Bone index to its batch (owned): 64 chained buckets by bone index modulo 64, new entries first.
      class TransformTable
      {
      public:
         static constexpr U32 BucketCount = 64;

         TransformTable() { buckets.fill(nullptr); }
         TransformTable(const TransformTable&) = delete;
         TransformTable& operator=(const TransformTable&) = delete;
         ~TransformTable() { clear(); }

         BatchedTransform* find(S32 bone) const;
         /// A new, empty batch for a bone that has none.
         BatchedTransform* insert(S32 bone);
         void clear();

      private:
         struct Entry
         {
            BatchedTransform* batch;
            S32 bone;
            Entry* next;
         };
         static U32 bucketOf(S32 bone) { return U32(bone) % BucketCount; }
         std::array<Entry*, BucketCount> buckets;
      };

      TransformTable transformBatches;
      /// The bones that have a batch, in the order their batches were made.
      Vector<S32> transformKeys;

      Vector<S32> boneNodes;       ///< per bone, the shape node that drives it
      Vector<MatrixF> boneOffsets; ///< per bone, bind pose into the bone's space
      Vector<Point3F> initialPositions;
      Vector<Point3F> initialNormals;
   };

   TSSkinMesh();

   // --- skinning kernels: portable ones at first, the SSE ones once the processor reports SSE
   /// Zeroes the position and normal of count records of the stride, leaving every other byte.
   typedef void (*ZeroVerticesFunc)(U32 count, U8* vertices, U32 stride);
   /// Adds, for each batch record, weight x (bone x bind position) to its vertex's position and weight x
   /// (bone's rotation x bind normal) to its normal.
   typedef void (*AccumulateVerticesFunc)(const MatrixF& bone, U32 count, const BatchData::WeightedVertex* records,
                                          U8* vertices, U32 stride);
   static ZeroVerticesFunc zeroVertices;
   static AccumulateVerticesFunc accumulateVertices;
   static void zeroVerticesC(U32 count, U8* vertices, U32 stride);
   static void accumulateVerticesC(const MatrixF& bone, U32 count, const BatchData::WeightedVertex* records,
                                   U8* vertices, U32 stride);
   /// Null where the build has no SSE kernels.
   static const ZeroVerticesFunc zeroVerticesSSE;
   static const AccumulateVerticesFunc accumulateVerticesSSE;

   // --- drawing
   /// Skins the vertex records into the given buffers when they are missing, stale or the skin is dirty,
   /// then submits them.
   void render(TSMaterialList* materials, const TSRenderParams& params, bool skinDirty,
               const Vector<MatrixF>& transforms, GFXVertexBufferHandleBase& vertexHandle,
               GFXPrimitiveBufferHandle& primitiveHandle) override;
   void renderGeometry(GFXVertexBufferHandleBase& vertexHandle, GFXPrimitiveBufferHandle& primitiveHandle) override;
   /// The vertex records become the pose of the node transforms (bind-pose tangents, texture
   /// coordinates and colours stay).
   void updateSkin(const Vector<MatrixF>& transforms);
   /// Regroups the influences into per-bone batches, once. A vertex keeps at most maxBonePerVert
   /// influences: more are dropped with a warning.
   void buildBatches();

   void readRecord(const ReadContext& context) override;
   void writeRecord(ShapeBuffer& buffer, bool shared) override;
   void refillForWrite() override;
   bool canShareWith(const TSMesh& source) const override;
   const Vector<Point3F>& positionsColumn() const override { return batchData.initialPositions; }
   const Vector<Point3F>& normalsColumn() const override { return batchData.initialNormals; }
   void prepareVertexArray() override;
   using TSMesh::computeBounds;
   /// Bounds of the bind pose, whatever the frame.
   void computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* center, F32* radius) const override;
   // These meshes add no polygons and have no hull planes; their triangles still answer the other queries.
   bool buildPolyList(S32 frame, AbstractPolyList* list, U32& surfaceKey, TSMaterialList* materials) override;
   bool castRayHull(S32 frame, const Point3F& start, const Point3F& end, RayInfo* info,
                    TSMaterialList* materials) override;
   bool buildHullPlanes() override;

   BatchData batchData;
   bool batchesBuilt = false;
   /// Parallel influence lists: bone boneIndices[i] moves vertex vertexIndices[i] with weights[i].
   Vector<F32> weights;
   Vector<S32> boneIndices;
   Vector<S32> vertexIndices;

protected:
   U32 indexedVertexCount() const override { return batchData.initialPositions.size(); }

private:
   /// Drops, with a warning, influences that name a vertex, bone or node that is not there.
   void dropBadInfluences(const ReadContext& context);
};
