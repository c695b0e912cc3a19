// Meshes: construction, the interleaved vertex records, bounds and tangents.
#include "ts/tsMesh.h"

#include "gfx/gfxVertexColor.h"
#include "platform/platformMemory.h"
#include "ts/tsSkinMesh.h"

#include <cstring>

// --- copies -------------------------------------------------------------------------------------------

TSMesh* TSMesh::copyMesh(const TSMesh& source)
{
   // The result is a skinned mesh for a skinned source and a plain TSMesh for every other type.
   // The skin's own arrays are copied first, then the fields both kinds share.
   TSMesh* copy = nullptr;
   if (source.getMeshType() == TSMesh::SkinnedType)
   {
      const TSSkinMesh& skin = static_cast<const TSSkinMesh&>(source);
      TSSkinMesh* skinCopy = new TSSkinMesh;
      skinCopy->batchData.boneNodes = skin.batchData.boneNodes;
      skinCopy->batchData.boneOffsets = skin.batchData.boneOffsets;
      skinCopy->batchData.initialPositions = skin.batchData.initialPositions;
      skinCopy->batchData.initialNormals = skin.batchData.initialNormals;
      skinCopy->weights = skin.weights;
      skinCopy->boneIndices = skin.boneIndices;
      skinCopy->vertexIndices = skin.vertexIndices;
      copy = skinCopy;
   }
   else
      copy = new TSMesh;

   // The flag bits come from the source but the type bits from the copy itself, so that a source
   // of some other type, copied as a plain mesh, does not claim a type its object does not have.
   copy->typeAndFlags = (source.typeAndFlags & ~U32(TSMesh::TypeMask)) | copy->getMeshType();
   copy->frameCount = source.frameCount;
   copy->materialFrameCount = source.materialFrameCount;
   copy->verticesPerFrame = source.verticesPerFrame;
   copy->positions = source.positions;
   copy->normals = source.normals;
   copy->texCoords = source.texCoords;
   copy->tangents = source.tangents;
   copy->texCoords2 = source.texCoords2;
   copy->colors = source.colors;
   copy->primitives = source.primitives;
   copy->indices = source.indices;
   copy->hasColors = source.hasColors;
   copy->hasTexCoords2 = source.hasTexCoords2;
   copy->vertexSize = source.vertexSize;
   copy->vertexCount = source.vertexCount;
   // A prepared mesh holds its attributes only in its vertex records.
   if (source.vertexData.isReady())
   {
      const U32 count = source.vertexData.size();
      const U32 size = source.vertexData.vertSize();
      U8* data = nullptr;
      if (count && size && source.vertexData.address())
      {
         // The copy gets a buffer of its own: each vertex array frees its buffer when destroyed,
         // so a shared pointer would be freed twice.
         data = static_cast<U8*>(dAlignedMalloc(size_t(count) * size, 16));
         std::memcpy(data, source.vertexData.address(), size_t(count) * size);
      }
      // Without data the count is set to 0, yet the copy is still marked ready, so that it counts
      // as prepared just as the source does.
      copy->vertexData.set(data, size, data ? count : 0);
      copy->vertexData.setReady(true);
   }
   // Has to come last: it reads the vertex records if they are ready and the positions otherwise,
   // so both must be in place.
   copy->computeBounds();
   return copy;
}

// --- vertex records -----------------------------------------------------------------------------------

TSMesh::TSMeshVertexArray::~TSMeshVertexArray()
{
   // The array owns its buffer, so whatever is handed to set must come from dAlignedMalloc.
   dAlignedFree(mData);
}

// Takes ownership of data. The old buffer is freed unless freeOld is false, which leaves it to the
// caller, or data is the same pointer, which changes just the size and count. The ready mark is
// not touched; callers set it separately.
void TSMesh::TSMeshVertexArray::set(U8* data, U32 vertexSize, U32 count, bool freeOld)
{
   if (mData && freeOld && mData != data)
      dAlignedFree(mData);
   mData = data;
   mVertexSize = vertexSize;
   mCount = count;
}

// Nothing is checked: i must be below the count, and offset plus the size of T must stay within a
// record. Copying the bytes avoids any demand on the alignment of the field.
template <class T>
T TSMesh::TSMeshVertexArray::read(U32 i, U32 offset) const
{
   T value;
   std::memcpy(&value, mData + size_t(i) * mVertexSize + offset, sizeof(T));
   return value;
}

// The template's body is visible in this source file alone, so each type that other files read
// must be instantiated here or they will not link.
template Point3F TSMesh::TSMeshVertexArray::read<Point3F>(U32, U32) const;
template Point2F TSMesh::TSMeshVertexArray::read<Point2F>(U32, U32) const;
template F32 TSMesh::TSMeshVertexArray::read<F32>(U32, U32) const;
template U32 TSMesh::TSMeshVertexArray::read<U32>(U32, U32) const;

namespace
{
   template <class T>
   void put(U8* record, U32 offset, const T& value)
   {
      std::memcpy(record + offset, &value, sizeof(T));
   }

   template <class T>
   void release(Vector<T>& v)
   {
      v.freeMemory();
   }
}

// --- construction -------------------------------------------------------------------------------------

TSMesh::TSMesh() = default;

TSMesh::~TSMesh() = default;

// --- bounds -------------------------------------------------------------------------------------------

void TSMesh::computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut, F32* radiusOut) const
{
   // The points of the frame: from the vertex records once they exist, else from the positions. A frame
   // that reaches past the vertices gives what is there.
   const bool fromRecords = vertexData.isReady();
   const U32 total = fromRecords ? vertexCount : positions.size();
   U32 first = 0;
   U32 count = total;
   if (frame >= 0)
   {
      // The product is taken in 64 bits so that a large frame number cannot wrap round. With 100
      // vertices per frame and 250 in total, frame 2 starts at 200 and has 50 points; frame 3
      // would start at 300, is clamped to 250 and has none. A negative frame takes all the
      // vertices.
      const U64 start = U64(frame) * U64(verticesPerFrame > 0 ? verticesPerFrame : 0);
      first = start < total ? U32(start) : total;
      count = verticesPerFrame > 0 ? getMin(U32(verticesPerFrame), total - first) : 0;
   }
   // Each point is transformed before it is measured, so the box fits the transformed points
   // rather than being a transformed box.
   auto point = [&](U32 i)
   {
      Point3F p = fromRecords ? vertexData.getPosition(first + i) : positions[first + i];
      transform.mulP(p);
      return p;
   };

   if (count == 0)
   {
      box = Box3F(Point3F(0, 0, 0), Point3F(0, 0, 0));
      if (centerOut)
         *centerOut = Point3F(0, 0, 0);
      if (radiusOut)
         *radiusOut = 0.0f;
      return;
   }

   const Point3F p0 = point(0);
   box = Box3F(p0, p0);
   for (U32 i = 1; i < count; ++i)
      box.extend(point(i));
   const Point3F mid = (box.minExtents + box.maxExtents) * 0.5f;
   if (centerOut)
      *centerOut = mid;
   if (radiusOut)
   {
      // A second pass is needed because the centre is known only once the box is complete. Squared
      // lengths are compared so that one root is enough. The sphere is centred on the box, so it
      // need not be the smallest around the points.
      F32 largest = 0.0f;
      for (U32 i = 0; i < count; ++i)
         largest = getMax(largest, (point(i) - mid).lenSquared());
      *radiusOut = mSqrt(largest);
   }
}

void TSMesh::computeBounds()
{
   // Identity transform and frame -1: the stored bounds, center and radius cover the vertices of
   // all frames together.
   computeBounds(MatrixF(true), bounds, -1, &center, &radius);
}

// --- tangents -----------------------------------------------------------------------------------------

void TSMesh::createTangents(const Vector<Point3F>& P, const Vector<Point3F>& N)
{
   const U32 n = P.size();
   if (n == 0)
      return;
   // Per vertex sums of the directions in which the first and the second texture coordinate grow,
   // gathered over every triangle that uses the vertex.
   std::vector<Point3F> S(n, Point3F(0, 0, 0));
   std::vector<Point3F> T(n, Point3F(0, 0, 0));

   // Texture coordinates a record does not have count as (0, 0).
   auto uv = [&](U32 i) { return i < texCoords.size() ? texCoords[i] : Point2F(0, 0); };
   auto addTriangle = [&](U32 a, U32 b, U32 c)
   {
      if (a >= n || b >= n || c >= n)
         return;
      const Point3F x1 = P[b] - P[a];
      const Point3F x2 = P[c] - P[a];
      const Point2F ua = uv(a), ub = uv(b), uc = uv(c);
      const F32 s1 = ub.x - ua.x, t1 = ub.y - ua.y;
      const F32 s2 = uc.x - ua.x, t2 = uc.y - ua.y;
      // Twice the signed area of the triangle in texture space. Near zero the mapping gives no
      // direction and 1 / d would explode, so the triangle is skipped. With coordinates (0,0),
      // (1,0) and (0,1), d is 1, sdir is x1 and tdir is x2.
      const F32 d = s1 * t2 - s2 * t1;
      if (mFabs(d) < 0.0001f)
         return;
      const F32 r = 1.0f / d;
      const Point3F sdir = (x1 * t2 - x2 * t1) * r;
      const Point3F tdir = (x2 * s1 - x1 * s2) * r;
      for (U32 v : {a, b, c})
      {
         S[v] += sdir;
         T[v] += tdir;
      }
   };

   for (const Primitive& prim : primitives)
   {
      // A primitive whose range leaves the index list is skipped whole. The sum is made in 64 bits
      // so that it cannot wrap.
      if (prim.start < 0 || prim.count < 0 || U64(prim.start) + U64(prim.count) > indices.size())
         continue;
      const U32* e = indices.address() + prim.start;
      const S32 count = prim.count;
      switch (prim.kind())
      {
         case 0:
            // Separate triangles; one or two indices left over at the end are ignored, so 7
            // indices give 2 triangles.
            for (S32 k = 0; k + 2 < count; k += 3)
               addTriangle(e[k], e[k + 1], e[k + 2]);
            break;
         case 1:
            // A strip: each index from the third on closes a triangle with the two before it. The
            // alternating winding needs no correction, since swapping two corners negates both d
            // and the numerators. Joining triangles that repeat a vertex have d = 0 and drop out.
            for (S32 k = 2; k < count; ++k)
               addTriangle(e[k - 2], e[k - 1], e[k]);
            break;
         case 2:
            // A fan: every triangle shares the first index.
            for (S32 k = 2; k < count; ++k)
               addTriangle(e[0], e[k - 1], e[k]);
            break;
         default: break;
      }
   }

   tangents.setSize(n);
   for (U32 i = 0; i < n; ++i)
   {
      const Point3F& t = S[i];
      const Point3F nrm = i < N.size() ? N[i] : Point3F(0, 0, 0);
      // Removes the part of the summed direction that lies along the normal, then scales to unit
      // length. A vertex that no usable triangle touched has a zero sum and keeps a zero tangent,
      // without a division by zero.
      Point3F tangent = t - nrm * mDot(nrm, t);
      const F32 length = tangent.len();
      if (length > 0.0f)
         tangent *= 1.0f / length;
      // The handedness of the texture mapping, by which the second direction can be rebuilt as
      // cross(normal, tangent) * w. For normal (0,0,1) and S (1,0,0) the cross product is (0,1,0):
      // a T of (0,1,0) gives 1, a mirrored T of (0,-1,0) gives -1.
      const F32 w = mDot(mCross(nrm, t), T[i]) < 0.0f ? -1.0f : 1.0f;
      tangents[i] = Point4F(tangent.x, tangent.y, tangent.z, w);
   }
}

// --- vertex records -----------------------------------------------------------------------------------

void TSMesh::prepareVertexArray()
{
   // Done at most once: building empties the attribute lists, so a second build would find no
   // vertices.
   if (!vertexData.isReady())
      buildVertexArray(vertexData, positions, normals);
}

void TSMesh::buildVertexArray(TSMeshVertexArray& target, Vector<Point3F>& P, Vector<Point3F>& N)
{
   vertexCount = P.size();
   // Marked ready even when there are no vertices, so that an empty mesh also counts as prepared.
   target.set(nullptr, 0, 0);
   target.setReady(true);
   if (vertexCount == 0)
      return;

   // Noted before the lists are released, because refillAttributes later needs to know which of
   // them existed.
   hasColors = !colors.empty();
   hasTexCoords2 = !texCoords2.empty();
   // A size set beforehand is kept. Otherwise a record takes 48 bytes, or 64 when colours or
   // second texture coordinates need the wider layout.
   if (vertexSize == 0)
      vertexSize = hasColors || hasTexCoords2 ? 64 : 48;
   const size_t bytes = size_t(vertexCount) * vertexSize;
   U8* data = static_cast<U8*>(dAlignedMalloc(bytes, 16));
   // Attribute lists may be shorter than the vertex count; the fields they do not reach read as
   // zero.
   std::memset(data, 0, bytes);
   target.set(data, vertexSize, vertexCount);
   writeVertexRecords(data, vertexCount, P, N);

   release(P);
   release(N);
   release(tangents);
   release(texCoords);
   release(texCoords2);
   release(colors);
}

// Byte offsets in a record: position 0, tangent w 12, normal 16, tangent 28, texture coordinates
// 40, and in wide records second texture coordinates 48 and colour 56. The vertex array's getters
// must agree with them.
void TSMesh::writeVertexRecords(U8* data, U32 count, const Vector<Point3F>& P, const Vector<Point3F>& N) const
{
   for (U32 i = 0; i < count && i < P.size(); ++i)
   {
      U8* record = data + size_t(i) * vertexSize;
      put(record, 0, P[i]);
      if (i < N.size())
         put(record, 16, N[i]);
      if (i < tangents.size())
      {
         put(record, 12, tangents[i].w);
         put(record, 28, Point3F(tangents[i].x, tangents[i].y, tangents[i].z));
      }
      if (i < texCoords.size())
         put(record, 40, texCoords[i]);
      // A 48 byte record ends here, so writing these fields into it would run over the next
      // record.
      if (vertexSize >= 64)
      {
         if (i < texCoords2.size())
            put(record, 48, texCoords2[i]);
         if (i < colors.size())
            put(record, 56, packVertexColor(colors[i]));
      }
   }
}

void TSMesh::refillForWrite()
{
   refillAttributes(true);
}

// The reverse of buildVertexArray: the lists are filled again from the records, which stay in
// place. A mesh not yet prepared still has its lists, so nothing is done.
void TSMesh::refillAttributes(bool positionsToo)
{
   if (!vertexData.isReady())
      return;
   if (positionsToo)
   {
      positions.setSize(vertexCount);
      normals.setSize(vertexCount);
      for (U32 i = 0; i < vertexCount; ++i)
      {
         positions[i] = vertexData.getPosition(i);
         normals[i] = vertexData.getNormal(i);
      }
   }
   texCoords.setSize(vertexCount);
   tangents.setSize(vertexCount);
   for (U32 i = 0; i < vertexCount; ++i)
   {
      texCoords[i] = vertexData.getTexCoord(i);
      const Point3F t = vertexData.getTangent(i);
      tangents[i] = Point4F(t.x, t.y, t.z, vertexData.getTangentW(i));
   }
   // Both tests are needed: a narrow record has no room for these fields, and a wide one may carry
   // just one of the two, the other being zeros that must not turn into a list.
   const bool wide = vertexData.vertSize() >= 64;
   colors.setSize(hasColors && wide ? vertexCount : 0);
   for (U32 i = 0; i < colors.size(); ++i)
      colors[i] = unpackVertexColor(vertexData.getColor(i));
   texCoords2.setSize(hasTexCoords2 && wide ? vertexCount : 0);
   for (U32 i = 0; i < texCoords2.size(); ++i)
      texCoords2[i] = vertexData.getTexCoord2(i);
}

