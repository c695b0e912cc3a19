// InteriorStaticMesh: a piece of ordinary textured geometry inside an interior detail level (files of
// record version 10 on): stored triangle strips with their own shape-style material list, turned at load
// into one vertex buffer and one primitive buffer of triangle lists batched by material and lightmap.
#pragma once

#include "core/util/tVector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "interior/interiorVertex.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"

class Stream;
class TSMaterialList;

class InteriorStaticMesh
{
public:
   struct Primitive
   {
      bool alpha = false;
      U32 extraA = 0;
      U32 extraB = 0;
      U32 materialIndex = 0; ///< into materialList
      U32 lightMapIndex = 0;
      /// Stored: a range of indices forming one triangle strip. Built: a range of renderIndices forming a
      /// triangle list.
      U32 start = 0;
      U32 count = 0;
      PlaneF lmTexGenS;
      PlaneF lmTexGenT;
      U32 lmOffset[2] = {0, 0};
      U32 lmSize[2] = {0, 0};
   };

   /// The built vertex.
   typedef InteriorVertex Vertex;

   InteriorStaticMesh();
   ~InteriorStaticMesh();
   InteriorStaticMesh(const InteriorStaticMesh&) = delete;
   InteriorStaticMesh& operator=(const InteriorStaticMesh&) = delete;

   /// Reads the stored form, then computes the bounds and builds the buffers; false when the stream runs
   /// out or a range, index or list size does not fit the mesh.
   bool read(Stream& stream);
   /// The box around the vertices (inverted for a mesh without any).
   void computeBounds();
   /// Batches the strips into renderIndices and renderPrimitives and makes both buffers (when there is a
   /// device to make them on).
   void buildBuffers();
   /// Maps the materials and readies their instances for the vertex layout; the directory is not used.
   bool prepareMaterials(const char* textureDirectory);
   /// Back to a new mesh's state; a full clear also deletes the material list.
   void clear(bool full = true);

   Vector<U16> renderIndices;
   Vector<Primitive> renderPrimitives;
   GFXVertexBufferHandleBase vertexBuffer;
   GFXPrimitiveBufferHandle primitiveBuffer;
   bool storedFlagA = false;
   bool storedFlagB = false;
   Box3F bounds;
   MatrixF transform;
   Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
   Vector<Primitive> primitives;
   Vector<U16> indices;
   Vector<Point3F> vertices;
   Vector<Point3F> normals;
   Vector<Point2F> texCoords;
   Vector<Point2F> lightMapCoords;
   TSMaterialList* materialList = nullptr; ///< owned; null when the file has none

private:
   /// The placement with its columns scaled.
   MatrixF placement() const;
   bool isMirrored() const;
   void addStripTriangles(const Primitive& strip, Primitive& batch, bool flip, Vector<Point3F>& tangents,
                          Vector<Point3F>& binormals);
   void accumulateTangents(U16 a, U16 b, U16 c, Vector<Point3F>& tangents, Vector<Point3F>& binormals) const;
   void fillBuffers(const Vector<Point3F>& tangents, const Vector<Point3F>& binormals);
   /// Whether every range, index and per-vertex list fits.
   bool checkReferences() const;
};
