// SphereMesh: the base solids and their subdivision onto the unit sphere.
#include "math/mSphereMesh.h"

#include "platform/platformAssert.h"

namespace
{
   // Chosen so that (a, a, a) has length 1: 3 * 0.57735026^2 = 1. Likewise p^2 + q^2 = 0.7236 +
   // 0.2764 = 1, so the corners below already lie on the unit sphere.
   constexpr F32 a = 0.57735026f;
   constexpr F32 p = 0.85065079f;
   constexpr F32 q = 0.52573111f;

   constexpr Point3F tetraVerts[4] = {Point3F(a, a, a), Point3F(-a, -a, a), Point3F(-a, a, -a), Point3F(a, -a, -a)};
   const U8 tetraTris[4][3] = {{0, 1, 2}, {0, 3, 1}, {2, 1, 3}, {3, 0, 2}};

   constexpr Point3F octaVerts[6] = {Point3F(1, 0, 0), Point3F(-1, 0, 0), Point3F(0, 1, 0),
                                 Point3F(0, -1, 0), Point3F(0, 0, 1), Point3F(0, 0, -1)};
   const U8 octaTris[8][3] = {{0, 4, 2}, {2, 4, 1}, {1, 4, 3}, {3, 4, 0},
                              {0, 2, 5}, {2, 1, 5}, {1, 3, 5}, {3, 0, 5}};

   constexpr Point3F icoVerts[12] = {Point3F(p, q, 0),  Point3F(-p, q, 0), Point3F(-p, -q, 0), Point3F(p, -q, 0),
                                 Point3F(q, 0, p),  Point3F(q, 0, -p), Point3F(-q, 0, -p), Point3F(-q, 0, p),
                                 Point3F(0, p, q),  Point3F(0, -p, q), Point3F(0, -p, -q), Point3F(0, p, -q)};
   const U8 icoTris[20][3] = {{4, 8, 7},  {4, 7, 9},  {5, 6, 11}, {5, 10, 6}, {0, 4, 3},
                              {0, 3, 5},  {2, 7, 1},  {2, 1, 6},  {8, 0, 11}, {8, 11, 1},
                              {9, 10, 3}, {9, 2, 10}, {8, 4, 0},  {11, 0, 5}, {4, 9, 3},
                              {5, 3, 10}, {7, 8, 1},  {6, 1, 11}, {7, 2, 9},  {6, 10, 2}};

   template <U32 N>
   SphereMesh::TriangleMesh* buildBase(const Point3F* verts, const U8 (&tris)[N][3])
   {
      // These statics exist once per value of N, so the solids with 4, 8 and 20 faces each get
      // their own storage. A second solid with the same face count would overwrite the first.
      static SphereMesh::Triangle triangles[N];
      static SphereMesh::TriangleMesh mesh;
      for (U32 i = 0; i < N; ++i)
         for (U32 k = 0; k < 3; ++k)
            triangles[i].pnt[k] = verts[tris[i][k]];
      mesh.numPolys = N;
      mesh.poly = triangles;
      SphereMesh::calcNormals(&mesh);
      return &mesh;
   }

   // Built once on first use and never freed.
   SphereMesh::TriangleMesh* baseMesh(U32 baseType)
   {
      switch (baseType)
      {
      case 4:
      {
         static SphereMesh::TriangleMesh* mesh = buildBase(tetraVerts, tetraTris);
         return mesh;
      }
      case 20:
      {
         static SphereMesh::TriangleMesh* mesh = buildBase(icoVerts, icoTris);
         return mesh;
      }
      // Serves 8 as well as any unsupported count, which is why the constructor only has to warn.
      default:
      {
         static SphereMesh::TriangleMesh* mesh = buildBase(octaVerts, octaTris);
         return mesh;
      }
      }
   }
}

SphereMesh::SphereMesh(U32 baseType)
{
   AssertWarn(baseType == 4 || baseType == 8 || baseType == 20,
              "SphereMesh::SphereMesh - the base must be 4, 8 or 20; using the octahedron");
   mDetails.push_back(baseMesh(baseType));
}

SphereMesh::~SphereMesh()
{
   // Starts at 1 because entry 0 points to static storage that other SphereMesh objects with the
   // same base also use.
   for (U32 i = 1; i < mDetails.size(); ++i)
   {
      delete[] mDetails[i]->poly;
      delete mDetails[i];
   }
}

const SphereMesh::TriangleMesh* SphereMesh::getMesh(U32 level)
{
   // Each level has four times the triangles of the one before: the octahedron goes from 8 to 8 *
   // 4^5 = 8192 at level 5. Missing levels are added in order, each made from the last. The vector
   // holds pointers, so a mesh returned earlier stays valid while it grows.
   if (level > MaxLevel)
      level = MaxLevel;
   while (mDetails.size() <= level)
      mDetails.push_back(subdivide(mDetails.last()));
   return mDetails[level];
}

void SphereMesh::calcNormals(TriangleMesh* mesh)
{
   for (U32 i = 0; i < mesh->numPolys; ++i)
   {
      Triangle& t = mesh->poly[i];
      // The length of this vector is twice the triangle's area, so the normals shrink with each
      // subdivision.
      t.normal = mCross(t.pnt[1] - t.pnt[0], t.pnt[2] - t.pnt[0]);
   }
}

SphereMesh::TriangleMesh* SphereMesh::subdivide(const TriangleMesh* prev)
{
   TriangleMesh* mesh = new TriangleMesh;
   mesh->numPolys = prev->numPolys * 4;
   mesh->poly = new Triangle[mesh->numPolys];
   Triangle* out = mesh->poly;
   for (U32 i = 0; i < prev->numPolys; ++i)
   {
      const Point3F& P = prev->poly[i].pnt[0];
      const Point3F& Q = prev->poly[i].pnt[1];
      const Point3F& R = prev->poly[i].pnt[2];
      // The midpoints lie inside the sphere until normalised. Neighbouring triangles average the
      // same two corners, so their shared edge gets the same new point and no crack opens. The
      // four new triangles keep the parent's winding.
      Point3F pq = (P + Q) * 0.5f, pr = (P + R) * 0.5f, qr = (Q + R) * 0.5f;
      pq.normalize();
      pr.normalize();
      qr.normalize();
      *out++ = {{P, pq, pr}, Point3F()};
      *out++ = {{pq, Q, qr}, Point3F()};
      *out++ = {{pr, pq, qr}, Point3F()};
      *out++ = {{pr, qr, R}, Point3F()};
   }
   // The triangles above were stored with placeholder normals, so this has to follow the loop.
   calcNormals(mesh);
   return mesh;
}

// Defined after the tables above so that they are in place when it is built.
SphereMesh sphereMeshOctahedron(8);
