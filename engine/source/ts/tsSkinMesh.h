// TSSkinMesh: a mesh whose vertices follow bones (shape nodes): each vertex is the weighted sum of its
// bind-pose position moved by the bones that influence it. This holds the skin data and its stored form;
// skinning itself belongs to drawing.
#pragma once

#include "ts/tsMesh.h"

class TSSkinMesh : public TSMesh
{
   typedef TSMesh Parent;

public:
   /// The bones and bind pose the influences refer to.
   struct BatchData
   {
      static constexpr S32 maxBonePerVert = 16;

      Vector<S32> boneNodes;       ///< per bone, the shape node that drives it
      Vector<MatrixF> boneOffsets; ///< per bone, bind pose into the bone's space
      Vector<Point3F> initialPositions;
      Vector<Point3F> initialNormals;
   };

   TSSkinMesh();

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
