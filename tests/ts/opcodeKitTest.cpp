// The triangle-tree kit against brute force: seeded soups of 10 to 5,000 triangles (ordinary, slivers,
// degenerate, whole-number corners that touch boxes exactly), box queries against a numpy separating-axis
// loop and ray queries against a numpy plane-crossing loop with the front-face rule.
#include "collisionSupport.h"
#include "shapeTestSupport.h"

#include "ts/opcode/opcodeColliders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace collisiontest;

namespace
{
   // Checks the triangle tree's box and ray queries against answers from a Python script, then
   // probes single triangles and bad input directly. build() fills one Built per Case with a
   // random soup, its tree, 60 boxes and 60 rays; referenceInput() writes them all as JSON for a
   // single run of the script. Each answer line names the kind of query and the mesh but not the
   // query itself, so answers are matched by their order within each mesh. The remaining tests use
   // hand-worked numbers and need no script.
   struct Case
   {
      U32 triangles;
      S32 kind;
      U32 seed;
   };

   // The mesh gets raw addresses of the records and the soup's points, so neither vector may grow
   // once build() has set the pointers.
   struct Built
   {
      Soup soup;
      Vector<Opcode::IndexedTriangle> records;
      Opcode::MeshInterface mesh;
      Opcode::Model model;
      std::vector<Opcode::CollisionAABB> boxes;
      std::vector<std::pair<Point3F, Point3F>> rays; ///< origin, unit direction
      std::vector<F32> maxDistances;
   };

   // Gtest's fatal assertions return from the function they stand in, so this returns void and
   // hands its results back through b.
   void build(Built& b, const Case& c)
   {
      // One generator feeds the soup, the boxes and the rays in turn, so an extra draw anywhere
      // changes what is drawn after it, and with it the totals checked at the end of the test.
      std::mt19937 rng(c.seed);
      b.soup = randomSoup(rng, c.triangles, c.kind);
      // Three indices make a triangle, and its id is its place in the soup: t = 6 gives id 2, the
      // number the reference answers with as well.
      for (size_t t = 0; t < b.soup.triangles.size(); t += 3)
         b.records.push_back({{b.soup.triangles[t], b.soup.triangles[t + 1], b.soup.triangles[t + 2]}, U32(t / 3)});
      b.mesh.setCounts(b.records.size(), U32(b.soup.points.size()));
      b.mesh.setPointers(b.records.address(), b.soup.points.data());
      ASSERT_TRUE(b.model.build(b.mesh));

      std::uniform_real_distribution<F32> where(-10.0f, 10.0f), half(0.0f, 3.0f), unit(-1.0f, 1.0f);
      std::uniform_int_distribution<S32> grid(-6, 6), span(0, 3);
      for (U32 i = 0; i < 60; ++i)
      {
         // Centres sit on whole or half steps and half-sizes are multiples of 0.5 from 0 to 1.5:
         // centre 2.5 with half-size 0.5 spans exactly 2 to 3, and half-size 0 makes a flat box.
         if (c.kind == 3) // whole-number boxes: faces, edges and corners meet the corners exactly
            b.boxes.push_back({Point3F(F32(grid(rng)), F32(grid(rng)), F32(grid(rng))) + Point3F(0.5f) * F32(span(rng) & 1),
                               Point3F(F32(span(rng)) * 0.5f, F32(span(rng)) * 0.5f, F32(span(rng)) * 0.5f)});
         else
            b.boxes.push_back({Point3F(where(rng), where(rng), where(rng)), Point3F(half(rng), half(rng), half(rng))});
      }
      // Rays aimed through triangles from either side, and some at random.
      std::uniform_int_distribution<U32> anyTriangle(0, c.triangles - 1);
      for (U32 i = 0; i < 60; ++i)
      {
         const U32 t = anyTriangle(rng);
         const Point3F& p0 = b.soup.points[b.soup.triangles[3 * t]];
         const Point3F& p1 = b.soup.points[b.soup.triangles[3 * t + 1]];
         const Point3F& p2 = b.soup.points[b.soup.triangles[3 * t + 2]];
         const Point3F target = i % 4 == 3 ? Point3F(where(rng), where(rng), where(rng)) : (p0 + p1 + p2) * (1.0f / 3.0f);
         const Point3F origin(where(rng) * 2.0f, where(rng) * 2.0f, where(rng) * 2.0f);
         Point3F dir = target - origin;
         const F32 length = dir.len();
         dir *= 1.0f / length;
         b.rays.push_back({origin, dir});
         // Every third ray stops short of its target: at length 10 the limit is 8, so the point
         // aimed at is out of reach; the others may run on to 15.
         b.maxDistances.push_back(length * (i % 3 == 0 ? 0.8f : 1.5f));
      }
   }

   // Arrays keep the order of the vectors, since the answers are matched by position. A box
   // becomes six numbers, centre then half-sizes; a ray becomes seven, with its distance limit
   // last.
   std::string referenceInput(const std::vector<Built*>& all)
   {
      std::string out = "{\"meshes\":[";
      for (size_t m = 0; m < all.size(); ++m)
      {
         const Built& b = *all[m];
         out += m ? ",{" : "{";
         out += "\"points\":" + pointList(b.soup.points) + ",\"triangles\":[";
         for (size_t t = 0; t < b.soup.triangles.size(); t += 3)
            out += (t ? ",[" : "[") + std::to_string(b.soup.triangles[t]) + "," + std::to_string(b.soup.triangles[t + 1]) +
                   "," + std::to_string(b.soup.triangles[t + 2]) + "]";
         out += "],\"boxes\":[";
         for (size_t i = 0; i < b.boxes.size(); ++i)
         {
            const Opcode::CollisionAABB& box = b.boxes[i];
            out += std::string(i ? "," : "") + "[" + number(box.center.x) + "," + number(box.center.y) + "," +
                   number(box.center.z) + "," + number(box.extents.x) + "," + number(box.extents.y) + "," +
                   number(box.extents.z) + "]";
         }
         out += "],\"rays\":[";
         for (size_t i = 0; i < b.rays.size(); ++i)
         {
            const Point3F &o = b.rays[i].first, &d = b.rays[i].second;
            out += std::string(i ? "," : "") + "[" + number(o.x) + "," + number(o.y) + "," + number(o.z) + "," +
                   number(d.x) + "," + number(d.y) + "," + number(d.z) + "," + number(b.maxDistances[i]) + "]";
         }
         out += "]}";
      }
      return out + "]}";
   }
}

TEST(OpcodeKit, QueriesAgreeWithBruteForceOverRandomSoups)
{
   const Case cases[] = {
      {10, 0, 1},   {100, 0, 2},   {1000, 0, 3}, {5000, 0, 4}, {300, 1, 5}, {2000, 1, 6},
      {500, 2, 7},  {3000, 2, 8},  {200, 3, 9},  {2500, 3, 10},
   };
   std::vector<std::unique_ptr<Built>> built;
   std::vector<Built*> all;
   for (const Case& c : cases)
   {
      built.push_back(std::make_unique<Built>());
      build(*built.back(), c);
      all.push_back(built.back().get());
   }
   std::istringstream reference(shapetest::python("opcodeReference.py", {}, referenceInput(all)));

   U32 touchedTotal = 0, hits = 0, touchingBoxes = 0;
   std::string line;
   std::vector<size_t> boxIndex(all.size(), 0), rayIndex(all.size(), 0);
   while (std::getline(reference, line))
   {
      std::istringstream in(line);
      std::string what;
      size_t m;
      in >> what >> m;
      ASSERT_LT(m, all.size());
      Built& b = *all[m];
      if (what == "box")
      {
         const size_t i = boxIndex[m]++;
         std::vector<U32> expected;
         // Reads ids to the end of the line; a line without any means the box touches nothing.
         for (U32 t; in >> t;)
            expected.push_back(t);
         Opcode::AABBCache cache;
         ASSERT_TRUE(Opcode::AABBCollider().collide(cache, b.boxes[i], b.model));
         const std::vector<U32> got(cache.touched.begin(), cache.touched.end());
         // Vectors compare element by element, so the order of the ids counts as well as the set.
         EXPECT_EQ(got, expected) << "mesh " << m << " box " << i;
         // The same answer, in the same order, from a second query.
         Opcode::AABBCache again;
         Opcode::AABBCollider().collide(again, b.boxes[i], b.model);
         EXPECT_TRUE(std::equal(again.touched.begin(), again.touched.end(), got.begin(), got.end()));
         touchedTotal += got.size();
         touchingBoxes += cases[m].kind == 3 && !got.empty();
      }
      else
      {
         const size_t i = rayIndex[m]++;
         S64 triangle;
         double distance;
         in >> triangle >> distance;
         Opcode::RayCollider collider;
         collider.setMaxDistance(b.maxDistances[i]);
         Vector<Opcode::CollisionFace> faces;
         ASSERT_TRUE(collider.collide(b.rays[i].first, b.rays[i].second, b.model, faces));
         if (triangle < 0)
         {
            // The message is evaluated only when the check fails, so faces[0] is not read on an
            // empty list.
            EXPECT_TRUE(faces.empty()) << "mesh " << m << " ray " << i << " met " << faces[0].faceIndex;
            continue;
         }
         ASSERT_EQ(faces.size(), 1u) << "mesh " << m << " ray " << i << " should meet " << triangle;
         EXPECT_EQ(S64(faces[0].faceIndex), triangle) << "mesh " << m << " ray " << i;
         // The tolerance is 1e-5 up to distance 1 and grows in proportion beyond it: 2e-4 at 20.
         EXPECT_NEAR(faces[0].distance, distance, 1e-5 * getMax(1.0, distance)) << "mesh " << m << " ray " << i;
         ++hits;
      }
   }
   // Without this, output that ended early would pass, as the loop above only checks the lines it
   // gets.
   for (size_t m = 0; m < all.size(); ++m)
   {
      EXPECT_EQ(boxIndex[m], all[m]->boxes.size());
      EXPECT_EQ(rayIndex[m], all[m]->rays.size());
   }
   // The cases exercise something: boxes that touch triangles and rays that hit and miss.
   EXPECT_GT(touchedTotal, 1000u);
   EXPECT_GT(touchingBoxes, 30u);
   // Ten meshes with 60 rays each give 600, so both hits and misses must be well represented.
   EXPECT_GT(hits, 150u);
   EXPECT_LT(hits, 560u);
}

TEST(OpcodeKit, TouchingCountsAndNaNNeverMeets)
{
   // One triangle in the plane z = 0 with corners (0,0), (2,0), (0,2).
   const Point3F a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
   struct BoxCase
   {
      Point3F center, extents;
      bool meets;
   };
   const F32 nan = std::nanf("");
   // The long edge is x + y = 2: the third box has its corner at 1.5 - 0.5 = 1 on both axes, sum
   // 2, and touches; the fourth has 1.1, sum 2.2, and misses.
   const BoxCase cases[] = {
      {{0, 0, 1}, {1, 1, 1}, true},          // the box's bottom face holds a corner
      {{0, 0, 1.0001f}, {1, 1, 1}, false},    // just above it
      {{1.5f, 1.5f, 0}, {0.5f, 0.5f, 0}, true}, // a flat box whose corner lies on the long edge
      {{1.6f, 1.6f, 0}, {0.5f, 0.5f, 0.5f}, false},
      {{-1, -1, 0}, {1, 1, 1}, true},         // corner against corner
      {{nan, 0, 0}, {1, 1, 1}, false},
      {{0, 0, 0}, {nan, 1, 1}, false},
   };
   for (const BoxCase& bc : cases)
      EXPECT_EQ(Opcode::triangleMeetsBox(a, b, c, bc.center, bc.extents), bc.meets)
         << bc.center.x << " " << bc.center.y << " " << bc.center.z;
   EXPECT_FALSE(Opcode::triangleMeetsBox(Point3F(nan, 0, 0), b, c, Point3F(0, 0, 0), Point3F(5, 5, 5)));

   // The front is the side (b - a) x (c - a) = +z faces: a ray going down meets it, one going up does not.
   F64 t, u, v;
   // The point (0.5, 0.5) lies inside, as its sum 1 is below 2, and from height 3 the hit comes at
   // t = 3; the limit of 2.9 further down therefore misses.
   EXPECT_TRUE(Opcode::rayMeetsTriangle(Point3F(0.5f, 0.5f, 3), Point3F(0, 0, -1), a, b, c, 10.0, t, u, v));
   EXPECT_DOUBLE_EQ(t, 3.0);
   EXPECT_FALSE(Opcode::rayMeetsTriangle(Point3F(0.5f, 0.5f, -3), Point3F(0, 0, 1), a, b, c, 10.0, t, u, v));
   EXPECT_FALSE(Opcode::rayMeetsTriangle(Point3F(0.5f, 0.5f, 3), Point3F(0, 0, -1), a, b, c, 2.9, t, u, v));
   EXPECT_FALSE(Opcode::rayMeetsTriangle(Point3F(nan, 0.5f, 3), Point3F(0, 0, -1), a, b, c, 10.0, t, u, v));
}

TEST(OpcodeKit, EmptyMeshesAndBadRecords)
{
   Opcode::MeshInterface empty;
   Opcode::Model model;
   EXPECT_TRUE(model.build(empty));
   Opcode::AABBCache cache;
   EXPECT_TRUE(Opcode::AABBCollider().collide(cache, {Point3F(0, 0, 0), Point3F(1, 1, 1)}, model));
   EXPECT_TRUE(cache.touched.empty());
   // A box turned inside out cannot be asked about, nor can a model that was never built.
   EXPECT_FALSE(Opcode::AABBCollider().collide(cache, {Point3F(0, 0, 0), Point3F(-1, 1, 1)}, model));
   EXPECT_FALSE(Opcode::AABBCollider().collide(cache, {Point3F(0, 0, 0), Point3F(1, 1, 1)}, Opcode::Model()));

   // A record naming a point the mesh lacks gives no tree at all.
   const Point3F points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
   const Opcode::IndexedTriangle bad[1] = {{{0, 1, 3}, 0}};
   Opcode::MeshInterface mesh;
   mesh.setCounts(1, 3);
   mesh.setPointers(bad, points);
   EXPECT_FALSE(model.build(mesh));
   // This model was built from the empty mesh above, so the failed build must also drop the
   // earlier tree.
   EXPECT_FALSE(model.isBuilt());
   Vector<Opcode::CollisionFace> faces;
   // False means the query could not be made; a ray that merely misses returns true with no faces.
   EXPECT_FALSE(Opcode::RayCollider().collide(Point3F(0, 0, 1), Point3F(0, 0, -1), model, faces));
}
