// Collision tests' common ground.
#include "collisionSupport.h"

#include "support/stubMatInstance.h"
#include "ts/tsMaterialList.h"

#include <cstdio>

namespace collisiontest
{
   std::unique_ptr<TSMaterialList> materialsOf(U32 count)
   {
      auto list = std::make_unique<TSMaterialList>();
      for (U32 i = 0; i < count; ++i)
      {
         // The entry is appended before its instance is set, because setMaterialInst addresses
         // slot i. A separate stub per slot lets a test tell materials apart by pointer.
         list->push_back(String("m") + String::ToString(S32(i)), 0);
         list->setMaterialInst(new StubMatInstance, i);
      }
      return list;
   }

   // The caller owns the returned mesh. Positions hold the frames one after another, and prim
   // entries are stored as given, so they must already index the mesh's own positions.
   TSMesh* makeMesh(const std::vector<Point3F>& positions, const std::vector<Prim>& prims, S32 frames)
   {
      TSMesh* mesh = new TSMesh;
      mesh->positions.reserve(U32(positions.size())); // Vector grows 16 at a time
      mesh->normals.reserve(U32(positions.size()));
      size_t entries = 0;
      for (const Prim& prim : prims)
         entries += prim.entries.size();
      mesh->indices.reserve(U32(entries));
      for (const Point3F& p : positions)
      {
         mesh->positions.push_back(p);
         // A fixed +z, not derived from the triangles; it only keeps the normals as long as the
         // positions.
         mesh->normals.push_back(Point3F(0, 0, 1));
      }
      for (const Prim& prim : prims)
      {
         TSMesh::Primitive record;
         // Read before this prim's entries are appended, so it is the offset of the first one:
         // cubePrims' sides start at 0, 6, 12 and so on, each with count 6.
         record.start = S32(mesh->indices.size());
         record.count = S32(prim.entries.size());
         record.material = prim.word;
         mesh->primitives.push_back(record);
         for (U32 e : prim.entries)
            mesh->indices.push_back(e);
      }
      mesh->frameCount = frames;
      mesh->materialFrameCount = 1;
      // 16 positions in 2 frames give 8 per frame. The division drops a remainder, so positions
      // should be a multiple of frames; zero frames give 0 instead of dividing by zero.
      mesh->verticesPerFrame = frames > 0 ? S32(positions.size()) / frames : 0;
      mesh->computeBounds();
      return mesh;
   }

   std::vector<Point3F> cubeCorners(const Point3F& lo, const Point3F& hi)
   {
      std::vector<Point3F> out;
      // Bits 0, 1 and 2 of i choose hi over lo for x, y and z: corner 6 is (lo.x, hi.y, hi.z). The
      // table in cubePrims depends on this numbering.
      for (U32 i = 0; i < 8; ++i)
         out.push_back(Point3F(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
      return out;
   }

   std::vector<Prim> cubePrims()
   {
      // Each side's corners, clockwise seen from outside (the hull normal is (c - a) x (b - a)): -z, +z, -y,
      // +y, -x, +x.
      const U32 sides[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
      std::vector<Prim> prims;
      for (U32 s = 0; s < 6; ++s)
      {
         const U32* q = sides[s];
         // Splits the side along its q[0]-q[2] diagonal: {0, 1, 3, 2} becomes 0 1 3 and 0 3 2,
         // both keeping the side's winding.
         prims.push_back({s, {q[0], q[1], q[2], q[0], q[2], q[3]}});
      }
      return prims;
   }

   // Draws from the caller's generator and advances it, so adding or removing a draw changes every
   // later triangle for the same seed.
   Soup randomSoup(std::mt19937& rng, U32 count, S32 kind)
   {
      std::uniform_real_distribution<F32> where(-10.0f, 10.0f), size(0.05f, 3.0f), unit(-1.0f, 1.0f);
      std::uniform_int_distribution<S32> grid(-6, 6), pick(0, 5);
      Soup soup;
      // Offsets each axis on its own by up to s, so corners fall in a box around c, not a ball.
      auto near = [&](const Point3F& c, F32 s) { return c + Point3F(unit(rng), unit(rng), unit(rng)) * s; };
      for (U32 t = 0; t < count; ++t)
      {
         const U32 base = soup.points.size();
         Point3F a, b, c;
         if (kind == 3)
         {
            a.set(F32(grid(rng)), F32(grid(rng)), F32(grid(rng)));
            // pick gives 0 to 5, so each offset is -2 to 3. All three can be 0, which makes b
            // equal a.
            b = a + Point3F(F32(pick(rng) - 2), F32(pick(rng) - 2), F32(pick(rng) - 2));
            c = a + Point3F(F32(pick(rng) - 2), F32(pick(rng) - 2), F32(pick(rng) - 2));
         }
         else
         {
            const Point3F centre(where(rng), where(rng), where(rng));
            const F32 s = size(rng);
            a = near(centre, s);
            b = near(centre, s);
            c = near(centre, s);
            if (kind == 1) // a sliver: the third corner a hair off the first edge
               c = a + (b - a) * 0.37f + Point3F(unit(rng), unit(rng), unit(rng)) * 1e-4f;
            // Picks 0, 1 and 2 each spoil the triangle in their own way; 3 to 5 leave it ordinary,
            // about half of them.
            if (kind == 2)
               switch (pick(rng))
               {
                  case 0: b = a; break;
                  case 1: c = a + (b - a) * 0.5f; break;
                  case 2: b = c = a; break;
                  default: break;
               }
         }
         soup.points.push_back(a);
         soup.points.push_back(b);
         soup.points.push_back(c);
         // Repeated indices as well as repeated points.
         const bool shareIndex = kind == 2 && pick(rng) == 0;
         soup.triangles.push_back(base);
         // Only kind 2 draws here, and one time in six the triangle becomes base, base, base + 2.
         // Its second point stays in the list unused, so base still moves by three per triangle.
         soup.triangles.push_back(shareIndex ? base : base + 1);
         soup.triangles.push_back(base + 2);
      }
      return soup;
   }

   std::string number(double v)
   {
      char text[40];
      // Nine significant digits are enough to tell any two floats apart: 0.1f prints as
      // 0.100000001.
      std::snprintf(text, sizeof(text), "%.9g", v);
      return text;
   }

   std::string point(const Point3F& p) { return "[" + number(p.x) + "," + number(p.y) + "," + number(p.z) + "]"; }

   std::string pointList(const std::vector<Point3F>& points)
   {
      std::string out = "[";
      for (size_t i = 0; i < points.size(); ++i)
         out += (i ? "," : "") + point(points[i]);
      return out + "]";
   }

   std::string referenceMesh(const TSMesh& mesh, const std::string& extra)
   {
      // An empty position column selects opcodePoints, so the same call works before and after the
      // shape's init.
      const Vector<Point3F>& column = mesh.positions.empty() ? mesh.opcodePoints : mesh.positions;
      std::string out = "{\"positions\":" + pointList(std::vector<Point3F>(column.begin(), column.end())) +
                        ",\"primitives\":[";
      for (U32 i = 0; i < mesh.primitives.size(); ++i)
      {
         const TSMesh::Primitive& p = mesh.primitives[i];
         out += std::string(i ? "," : "") + "[" + std::to_string(p.start) + "," + std::to_string(p.count) + "," +
                std::to_string(p.material) + "]";
      }
      out += "],\"indices\":[";
      for (U32 i = 0; i < mesh.indices.size(); ++i)
         out += (i ? "," : "") + std::to_string(mesh.indices[i]);
      // extra lands just before the closing brace, so it must be empty or begin with a comma to
      // keep the JSON valid.
      return out + "],\"verticesPerFrame\":" + std::to_string(mesh.verticesPerFrame) +
             ",\"frameCount\":" + std::to_string(mesh.frameCount) + extra + "}";
   }

   // Equal points are not merged: each call appends, and the returned index is the point's place
   // in points, which polygonPoints later looks up.
   U32 RecordingPolyList::addPoint(const Point3F& p)
   {
      const Point3F listPoint = toListSpace(p);
      calls.push_back("point " + number(listPoint.x) + " " + number(listPoint.y) + " " + number(listPoint.z));
      points.push_back(listPoint);
      return U32(points.size() - 1);
   }

   // The plane is not kept, and every call returns the same index 0.
   U32 RecordingPolyList::addPlane(const PlaneF&)
   {
      calls.push_back("addPlane");
      return 0;
   }

   // Opens one entry in each of four parallel columns, so entry i of keys, materials,
   // polygonVertices and polygonPlanes belongs to the i-th begin. Later vertex and plane calls
   // fill the last entry.
   void RecordingPolyList::begin(BaseMatInstance* material, U32 surfaceKey)
   {
      calls.push_back("begin " + std::to_string(surfaceKey) + (material ? " material" : " none"));
      keys.push_back(surfaceKey);
      materials.push_back(material);
      polygonVertices.emplace_back();
      polygonPlanes.emplace_back();
   }

   // This form and the next are only logged; they leave the polygon's polygonPlanes entry as it
   // was.
   void RecordingPolyList::plane(U32) { calls.push_back("plane index"); }
   void RecordingPolyList::plane(const PlaneF&) { calls.push_back("plane given"); }

   void RecordingPolyList::plane(U32 v1, U32 v2, U32 v3)
   {
      calls.push_back("plane " + std::to_string(v1) + " " + std::to_string(v2) + " " + std::to_string(v3));
      // Before the first begin there is no entry to write, so the call is only logged. A second
      // call within one polygon replaces the first.
      if (!polygonPlanes.empty())
         polygonPlanes.back() = {v1, v2, v3};
   }

   void RecordingPolyList::vertex(U32 index)
   {
      calls.push_back("vertex " + std::to_string(index));
      if (!polygonVertices.empty())
         polygonVertices.back().push_back(index);
   }

   void RecordingPolyList::end()
   {
      calls.push_back("end");
      // Counts ends, not begins, so isEmpty stays true while the first polygon is still open.
      ++polygons;
   }

   std::vector<std::vector<Point3F>> RecordingPolyList::polygonPoints() const
   {
      std::vector<std::vector<Point3F>> out;
      for (const std::vector<U32>& poly : polygonVertices)
      {
         out.emplace_back();
         // Indices are not range-checked, so they must come from this list's addPoint. A polygon
         // without vertices yields an empty list, which keeps the result in step with keys.
         for (U32 v : poly)
            out.back().push_back(points[v]);
      }
      return out;
   }
}
