// Interior static meshes: the stored form, and the batched triangle-list buffers made from it at load.
#include "interior/interiorStaticMesh.h"

#include "gfx/gfxVertexTypes.h"
#include "console/console.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "interior/interiorStream.h"
#include "materials/materialManager.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

#include <memory>

using namespace InteriorStream;

namespace
{
   /// Smallest stored primitive: a bool, six words, two planes, four words.
   constexpr U32 StoredPrimitiveBytes = 1 + 6 * 4 + 8 * 4 + 4 * 4;

   // The reads follow the stored layout, which is 73 bytes: 1 for the flag, 24 for the six words,
   // 32 for the two planes and 16 for the lightmap offset and size.
   bool readPrimitive(Stream& s, InteriorStaticMesh::Primitive& p)
   {
      return s.read(&p.alpha) && s.read(&p.extraA) && s.read(&p.extraB) && s.read(&p.materialIndex) &&
             s.read(&p.lightMapIndex) && s.read(&p.start) && s.read(&p.count) && readPlane(s, p.lmTexGenS) &&
             readPlane(s, p.lmTexGenT) && s.read(&p.lmOffset[0]) && s.read(&p.lmOffset[1]) && s.read(&p.lmSize[0]) &&
             s.read(&p.lmSize[1]);
   }

   bool readPoint2(Stream& s, Point2F& p)
   {
      return s.read(&p.x) && s.read(&p.y);
   }

   // Only these three values keep primitives apart. The extra words and the lightmap planes,
   // offset and size are not compared, and buildBuffers does not carry them into a batch.
   bool sameBatch(const InteriorStaticMesh::Primitive& a, const InteriorStaticMesh::Primitive& b)
   {
      return a.alpha == b.alpha && a.materialIndex == b.materialIndex && a.lightMapIndex == b.lightMapIndex;
   }
}

InteriorStaticMesh::InteriorStaticMesh()
{
   clear();
}

InteriorStaticMesh::~InteriorStaticMesh()
{
   delete materialList;
}

// Returns the mesh to an empty state with a box from -1 to 1, no movement and unit scale. Passing
// false keeps the material list, which the mesh owns.
void InteriorStaticMesh::clear(bool full)
{
   vertexBuffer = nullptr;
   primitiveBuffer = nullptr;
   renderIndices.clear();
   renderPrimitives.clear();
   primitives.clear();
   indices.clear();
   vertices.clear();
   normals.clear();
   texCoords.clear();
   lightMapCoords.clear();
   storedFlagA = storedFlagB = false;
   bounds.set(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   transform.identity();
   scale.set(1.0f, 1.0f, 1.0f);
   if (full)
   {
      delete materialList;
      materialList = nullptr;
   }
}

bool InteriorStaticMesh::read(Stream& stream)
{
   if (!readRecords(stream, StoredPrimitiveBytes, primitives, readPrimitive) || !readValueList(stream, indices) ||
       !readPoints(stream, vertices) || !readPoints(stream, normals) ||
       !readRecords(stream, 8, texCoords, readPoint2) || !readRecords(stream, 8, lightMapCoords, readPoint2))
      return false;

   bool hasMaterials = false;
   if (!stream.read(&hasMaterials))
      return false;
   // Frees the list of an earlier read, and leaves null for a mesh stored without materials.
   // checkReferences and prepareMaterials both take null to mean that there is no list.
   delete materialList;
   materialList = nullptr;
   if (hasMaterials)
   {
      // The list is stored in the shape file layout of version 25.
      TSShape::readingVersion = 25;
      materialList = new TSMaterialList;
      if (!materialList->read(stream))
         return false;
   }

   U32 pictures = 0;
   // Each picture takes at least one byte, its presence flag.
   if (!readCount(stream, 1, pictures))
      return false;
   for (U32 i = 0; i < pictures; ++i)
   {
      bool present = false;
      if (!stream.read(&present))
         return false;
      // Stored pictures are decoded only to step over them; none is kept.
      GBitmap scratch;
      if (present && !readPicture(stream, &scratch))
         return false;
   }

   if (!stream.read(&storedFlagA) || !stream.read(&storedFlagB) || !readBox(stream, bounds))
      return false;
   for (F32& e : transform.m)
      if (!stream.read(&e))
         return false;
   if (!readPoint(stream, scale))
      return false;
   // This has to pass before the two calls below, which index the vertex and index lists without
   // checks of their own.
   if (!checkReferences())
   {
      Con::errorf("InteriorStaticMesh::read: a strip, index, material or vertex list does not fit the mesh.");
      return false;
   }

   // Replaces the box just read from the stream with one made from the vertices.
   computeBounds();
   buildBuffers();
   return true;
}

bool InteriorStaticMesh::checkReferences() const
{
   const U32 vertexCount = vertices.size();
   // One index selects the position, normal and both coordinate pairs of a vertex, so the four
   // lists must have equal length.
   if (normals.size() != vertexCount || texCoords.size() != vertexCount || lightMapCoords.size() != vertexCount)
      return false;
   for (U16 index : indices)
      if (index >= vertexCount)
         return false;
   for (const Primitive& p : primitives)
   {
      // The sum is taken in 64 bits because it could wrap in 32: a start of 4294967295 with a
      // count of 2 would become 1 and pass.
      if (U64(p.start) + p.count > indices.size())
         return false;
      if (materialList && p.materialIndex >= materialList->size())
         return false;
   }
   return true;
}

void InteriorStaticMesh::computeBounds()
{
   // Starting with the corners inverted lets the first vertex set both of them. The box is in the
   // mesh's own space, before placement() is applied.
   bounds.set(Point3F(3.4028235e38f, 3.4028235e38f, 3.4028235e38f),
              Point3F(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f));
   for (const Point3F& v : vertices)
      bounds.extend(v);
}

MatrixF InteriorStaticMesh::placement() const
{
   MatrixF m = transform;
   m.scale(scale);
   return m;
}

// A negative determinant means the placement turns triangles inside out. Apart from any rotation,
// a scale of (-1, 1, 1) does so, while (-1, -1, 1) does not, because the two flips cancel.
bool InteriorStaticMesh::isMirrored() const
{
   return placement().determinant() < 0.0f;
}

// Solves the two triangle edges for the directions in which the texture x and y grow, and adds
// them to all three corners. With edges (2, 0, 0) and (0, 2, 0) and texture steps (1, 0) and (0,
// 1), d is 1, the tangent (2, 0, 0) and the binormal (0, 2, 0).
void InteriorStaticMesh::accumulateTangents(U16 a, U16 b, U16 c, Vector<Point3F>& tangents,
                                            Vector<Point3F>& binormals) const
{
   const Point3F x1 = vertices[b] - vertices[a];
   const Point3F x2 = vertices[c] - vertices[a];
   const F32 s1 = texCoords[b].x - texCoords[a].x, t1 = texCoords[b].y - texCoords[a].y;
   const F32 s2 = texCoords[c].x - texCoords[a].x, t2 = texCoords[c].y - texCoords[a].y;
   const F32 d = s1 * t2 - s2 * t1;
   // Skips triangles with almost no texture area, where the division would blow up. Triangles that
   // repeat an index have d = 0 and end here too.
   if (mFabs(d) < 0.0001f)
      return;
   const F32 r = 1.0f / d;
   const Point3F tangent = (x1 * t2 - x2 * t1) * r;
   const Point3F binormal = (x2 * s1 - x1 * s2) * r;
   for (U16 v : {a, b, c})
   {
      tangents[v] += tangent;
      binormals[v] += binormal;
   }
}

// Unrolls a strip into separate triangles at the end of renderIndices. The strip 0, 1, 2, 3 gives
// (0, 1, 2) and (2, 1, 3), or (1, 0, 2) and (1, 2, 3) when flipped. A strip of fewer than three
// indices adds nothing.
void InteriorStaticMesh::addStripTriangles(const Primitive& strip, Primitive& batch, bool flip,
                                           Vector<Point3F>& tangents, Vector<Point3F>& binormals)
{
   const U16* p = indices.address() + strip.start;
   for (U32 k = 2; k < strip.count; ++k)
   {
      // Every other triangle of a strip turns the other way; a mirroring placement turns them all.
      const bool swap = (k & 1) != U32(flip);
      const U16 a = swap ? p[k - 1] : p[k - 2];
      const U16 b = swap ? p[k - 2] : p[k - 1];
      const U16 c = p[k];
      renderIndices.push_back(a);
      renderIndices.push_back(b);
      renderIndices.push_back(c);
      batch.count += 3;
      accumulateTangents(a, b, c, tangents, binormals);
   }
}

void InteriorStaticMesh::buildBuffers()
{
   const bool flip = isMirrored();
   renderIndices.clear();
   renderPrimitives.clear();
   // This is only a starting capacity: a strip of 10 indices unrolls to 24, more than the 20
   // reserved for it, and the list then grows.
   renderIndices.reserve(indices.size() * 2);
   renderPrimitives.reserve(primitives.size());
   Vector<bool> used;
   used.setSize(primitives.size());
   for (U32 i = 0; i < used.size(); ++i)
      used[i] = false;
   Vector<Point3F> tangents, binormals;
   tangents.setSize(vertices.size());
   binormals.setSize(vertices.size());

   // Batches keep the order of their first primitive; a primitive joins the first batch it matches.
   for (U32 i = 0; i < primitives.size(); ++i)
   {
      if (used[i])
         continue;
      used[i] = true;
      Primitive batch;
      // A batch is described by a start and a count alone, so all its strips must be appended
      // before the next batch begins. Primitives with materials 5, 7, 5 that are otherwise alike
      // give two batches: the first and third primitive, then the second.
      batch.start = renderIndices.size();
      batch.alpha = primitives[i].alpha;
      batch.materialIndex = primitives[i].materialIndex;
      batch.lightMapIndex = primitives[i].lightMapIndex;
      addStripTriangles(primitives[i], batch, flip, tangents, binormals);
      for (U32 j = i + 1; j < primitives.size(); ++j)
         if (!used[j] && sameBatch(primitives[j], batch))
         {
            used[j] = true;
            addStripTriangles(primitives[j], batch, flip, tangents, binormals);
         }
      renderPrimitives.push_back(batch);
   }
   // The sums of all triangles around a vertex become unit directions, which fillBuffers expects
   // as its input.
   for (U32 v = 0; v < vertices.size(); ++v)
   {
      tangents[v].normalize();
      binormals[v].normalize();
   }

   // A process without a graphics device (a dedicated server) draws nothing: the batches are kept for
   // whoever asks, the buffers are not made.
   vertexBuffer = nullptr;
   primitiveBuffer = nullptr;
   if (GFXDevice::devicePresent() && !vertices.empty() && !renderIndices.empty())
      fillBuffers(tangents, binormals);
}

// The placement is applied to the vertices here, so the buffer already holds placed geometry and a
// change of transform or scale needs a rebuild.
void InteriorStaticMesh::fillBuffers(const Vector<Point3F>& tangents, const Vector<Point3F>& binormals)
{
   GFXDevice* device = GFXDevice::get();
   const MatrixF m = placement();
   vertexBuffer.set(device, vertices.size(), getVertexLayoutPNTBT2(), sizeof(Vertex), GFXBufferTypeStatic);
   Vertex* out = vertexBuffer.isNull() ? nullptr : static_cast<Vertex*>(vertexBuffer->lock(0, vertices.size()));
   if (!out)
   {
      vertexBuffer = nullptr;
      return;
   }
   for (U32 v = 0; v < vertices.size(); ++v)
   {
      Vertex& vertex = out[v];
      // Positions go through mulP, which includes the translation; directions go through mulV,
      // which leaves it out.
      m.mulP(vertices[v], &vertex.position);
      m.mulV(normals[v], &vertex.normal);
      m.mulV(tangents[v], &vertex.tangent);
      m.mulV(binormals[v], &vertex.binormal);
      const Point3F& n = vertex.normal;
      // Takes the part along the normal out of the tangent. For the normal (0, 0, 1), a tangent of
      // (0.6, 0, 0.8) becomes (0.6, 0, 0) and then (1, 0, 0).
      vertex.tangent -= n * mDot(n, vertex.tangent);
      vertex.tangent.normalize();
      const Point3F cross = mCross(n, vertex.tangent);
      // The binormal is rebuilt from the cross product, and the accumulated one only chooses its
      // sign, so mirrored texture mapping keeps its handedness.
      vertex.binormal = cross * (mDot(cross, vertex.binormal) < 0.0f ? -1.0f : 1.0f);
      vertex.texCoord = texCoords[v];
      vertex.lmTexCoord = lightMapCoords[v];
   }
   vertexBuffer->unlock();

   primitiveBuffer.set(device, renderIndices.size(), renderPrimitives.size(), GFXBufferTypeStatic);
   U16* indexOut = primitiveBuffer.isNull() ? nullptr : primitiveBuffer->lock(0, renderIndices.size());
   if (!indexOut)
   {
      // The vertex buffer stays set in this case, so having one does not imply having the other.
      primitiveBuffer = nullptr;
      return;
   }
   dMemcpy(indexOut, renderIndices.address(), renderIndices.size() * sizeof(U16));
   for (U32 b = 0; b < renderPrimitives.size(); ++b)
   {
      const Primitive& batch = renderPrimitives[b];
      // Records have the same order as renderPrimitives, so one batch index serves for both.
      GFXPrimitive& record = primitiveBuffer->mPrimitiveArray[b];
      record = GFXPrimitive();
      record.type = GFXTriangleList;
      record.startIndex = batch.start;
      record.numPrimitives = batch.count / 3;
      if (batch.count == 0)
         continue; // a batch of strips too short for a triangle draws nothing
      // Finds the span of vertices the batch touches. Indices 4, 5, 9 give a minimum of 4 and 6
      // vertices, counting the unused ones between. The subtraction is done in U32 because a span
      // from 0 to 65535 has 65536 vertices, too many for U16.
      U16 lowest = renderIndices[batch.start], highest = lowest;
      for (U32 k = batch.start; k < batch.start + batch.count; ++k)
      {
         lowest = getMin(lowest, renderIndices[k]);
         highest = getMax(highest, renderIndices[k]);
      }
      record.minIndex = lowest;
      record.numVertices = U32(highest) - lowest + 1;
   }
   primitiveBuffer->unlock();
}

bool InteriorStaticMesh::prepareMaterials(const char*)
{
   if (!materialList)
      return true;
   materialList->mapAllMaterials();
   // The material instances are made for the same vertex layout that fillBuffers gives the vertex
   // buffer, so the two must change together. Without a manager the materials are mapped but get
   // no instances, and the result is still true.
   if (MaterialManager* manager = MaterialManager::get())
      materialList->initMatInstances(manager->getDefaultFeatures(), getVertexLayoutPNTBT2());
   return true;
}
