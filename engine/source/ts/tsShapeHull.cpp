// Detail hulls: the merged vertices and faces of a detail's meshes, and for each vertex the neighbourhood
// (its faces, the faces nearly coplanar with them, their corners and edges) that convex collision reads.
#include "ts/tsShape.h"

#include "console/console.h"
#include "sceneGraph/collision/convex.h"
#include "ts/tsMesh.h"
#include "ts/tsMeshTriangles.h"

#include <cstring>
#include <unordered_map>

namespace
{
   /// Exact float equality of positions as a hash key: -0 and +0 are one key; callers keep NaN out.
   struct PositionKey
   {
      F32 x, y, z;
      bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
   };
   struct PositionHash
   {
      size_t operator()(const PositionKey& k) const
      {
         U32 bits[3];
         const F32 v[3] = {k.x + 0.0f, k.y + 0.0f, k.z + 0.0f}; // -0 + 0 is +0
         std::memcpy(bits, v, sizeof(bits));
         return (size_t(bits[0]) * 73856093u) ^ (size_t(bits[1]) * 19349663u) ^ (size_t(bits[2]) * 83492791u);
      }
   };

   /// Each vertex kept once per exact position, in first-use order; vertices no face names are dropped.
   /// Face corners are renumbered into the merged list.
   void mergeVertices(ContactFeature& feature)
   {
      const U32 count = feature.vertices.size();
      Vector<bool> used;
      used.setSize(count);
      for (U32 v = 0; v < count; ++v)
         used[v] = false;
      for (const ContactFeature::Face& face : feature.faces)
         for (U32 corner : face.vertex)
            if (corner < count)
               used[corner] = true;

      Vector<U32> mergedIndex;
      mergedIndex.setSize(count);
      Vector<Point3F> merged;
      std::unordered_map<PositionKey, U32, PositionHash> seen;
      for (U32 v = 0; v < count; ++v)
      {
         if (!used[v])
            continue;
         const Point3F& p = feature.vertices[v];
         const bool hasNaN = p.x != p.x || p.y != p.y || p.z != p.z; // NaN matches nothing, not even itself
         if (!hasNaN)
         {
            const auto found = seen.find({p.x, p.y, p.z});
            if (found != seen.end())
            {
               mergedIndex[v] = found->second;
               continue;
            }
            seen.emplace(PositionKey{p.x, p.y, p.z}, merged.size());
         }
         mergedIndex[v] = merged.size();
         merged.push_back(p);
      }
      for (ContactFeature::Face& face : feature.faces)
         for (U32& corner : face.vertex)
            corner = mergedIndex[corner];
      feature.vertices = merged;
   }

   U16 positionIn(const Vector<U32>& part, U32 vertex)
   {
      for (U32 i = 0; i < part.size(); ++i)
         if (part[i] == vertex)
            return U16(i);
      return 0; // every corner of a listed face is in the part
   }

   /// The emit string of vertex v over the hull's faces.
   Vector<U16> emitString(U32 v, const ContactFeature& feature, const Vector<Vector<U32>>& facesOf)
   {
      const Vector<ContactFeature::Face>& faces = feature.faces;
      // The faces at v, then every face nearly coplanar with one already listed, in one ascending pass.
      Vector<U32> listed = facesOf[v];
      Vector<bool> isListed;
      isListed.setSize(faces.size());
      for (U32 j = 0; j < faces.size(); ++j)
         isListed[j] = false;
      for (U32 j : listed)
         isListed[j] = true;
      for (U32 j = 0; j < faces.size(); ++j)
      {
         if (isListed[j])
            continue;
         for (U32 l : listed)
            if (mDot(faces[j].normal, faces[l].normal) > 0.999f)
            {
               listed.push_back(j);
               isListed[j] = true;
               break;
            }
      }

      Vector<U32> part;
      for (U32 j : listed)
         for (U32 corner : faces[j].vertex)
            if (!part.contains(corner))
               part.push_back(corner);
      Vector<std::pair<U32, U32>> edges;
      for (U32 j : listed)
         for (U32 k = 0; k < 3; ++k)
         {
            const U32 a = faces[j].vertex[k], b = faces[j].vertex[(k + 1) % 3];
            const std::pair<U32, U32> edge(getMin(a, b), getMax(a, b));
            if (!edges.contains(edge))
               edges.push_back(edge);
         }

      Vector<U16> out;
      out.reserve(part.size() + 2 * edges.size() + 4 * listed.size() + 3);
      out.push_back(U16(part.size()));
      for (U32 vertex : part)
         out.push_back(U16(vertex));
      out.push_back(U16(edges.size()));
      for (const auto& edge : edges)
      {
         out.push_back(positionIn(part, edge.first));
         out.push_back(positionIn(part, edge.second));
      }
      out.push_back(U16(listed.size()));
      for (U32 j : listed)
      {
         out.push_back(U16(j));
         for (U32 corner : faces[j].vertex)
            out.push_back(positionIn(part, corner));
      }
      return out;
   }
}

TSShape::DetailHull* TSShape::getDetailHull(S32 detail)
{
   if (detail < 0 || U32(detail) >= details.size() || details[detail].subshape < 0)
      return nullptr;
   buildDetailHull(detail);
   return U32(detail) < detailHulls.size() ? detailHulls[detail] : nullptr;
}

void TSShape::buildDetailHull(S32 dl)
{
   if (dl < 0 || U32(dl) >= details.size())
      return;
   const S32 ss = details[dl].subshape;
   if (ss < 0 || U32(ss) >= subshapeObjectStart.size() || U32(ss) >= subshapeObjectCount.size())
      return;
   // A detail added since the last init has no entry yet.
   while (detailHulls.size() < details.size())
      detailHulls.push_back(nullptr);
   if (detailHulls[dl])
      return;

   // The detail's meshes, one per object that has one at the detail's slot.
   Vector<TSMesh*> detailMeshes;
   const S32 od = details[dl].objectDetail;
   const S64 start = subshapeObjectStart[ss];
   const S64 end = getMin<S64>(start + subshapeObjectCount[ss], objects.size());
   for (S64 o = getMax<S64>(start, 0); o < end; ++o)
   {
      const Object& object = objects[U32(o)];
      if (od < 0 || object.meshCount <= od)
         continue;
      const S64 slot = S64(object.firstMesh) + od;
      if (slot >= 0 && slot < S64(meshes.size()) && meshes[U32(slot)])
         detailMeshes.push_back(meshes[U32(slot)]);
   }

   DetailHull* hull = new DetailHull;
   detailHulls[dl] = hull;
   U32 faceCount = 0;
   for (TSMesh* mesh : detailMeshes)
      TSMeshTriangles::forEachTriangle(*mesh, true, [&](const TSMesh::Primitive&, U32, U32, U32) { ++faceCount; });
   if (faceCount > DetailHull::MaxFaces)
   {
      Con::warnf("TSShape::buildDetailHull: detail %d has %u faces, more than a hull holds (%u); it gets none",
                 dl, faceCount, DetailHull::MaxFaces);
      return;
   }

   // Gather every mesh untransformed, then merge.
   ContactFeature feature;
   U32 surfaceKey = 0;
   for (TSMesh* mesh : detailMeshes)
      mesh->collectFeatures(0, MatrixF(true), Point3F(0, 0, 1), &feature, surfaceKey);
   mergeVertices(feature);

   hull->vertexCount = S32(feature.vertices.size());
   hull->vertices = feature.vertices;
   for (const ContactFeature::Face& face : feature.faces)
      hull->faceNormals.push_back(face.normal);

   Vector<Vector<U32>> facesOf;
   facesOf.setSize(feature.vertices.size());
   for (U32 j = 0; j < feature.faces.size(); ++j)
      for (U32 k = 0; k < 3; ++k)
      {
         Vector<U32>& at = facesOf[feature.faces[j].vertex[k]];
         if (at.empty() || at.last() != j)
            at.push_back(j);
      }
   hull->emitStrings.setSize(feature.vertices.size());
   for (U32 v = 0; v < feature.vertices.size(); ++v)
      hull->emitStrings[v] = emitString(v, feature, facesOf);
}
