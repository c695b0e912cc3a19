// Static shapes: the details each collision type chooses, rays, polygon lists and the physics world's
// triangles against a brute-force python reference, box collision, convex pieces, the old "usePolysoup"
// field, shape errors, reloading a changed file, material changes, the ambient sequence, drawing, and the
// update (decoded by python) with its refusals.
#include "boxShapes.h"
#include "pythonReference.h"

#include "../../fuzz/tsStaticUpdateTarget.h"
#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/tsStatic.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "materials/textureTestDevice.h"
#include "math/mFrustum.h"
#include "physics/physicsDummy.h"
#include "core/util/journal/process.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"
#include "support/fuzzReplay.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <sstream>
#include <thread>

namespace
{
   /// What a physics world was handed for one static mesh.
   struct GivenMesh
   {
      // Positions in the order they were handed over; the indices below count into this list,
      // starting from zero for each mesh.
      std::vector<Point3F> points;
      std::vector<S32> indices;
   };
   // Shared by both worlds the fixture installs, so its length counts the meshes made on either
   // side. SetUp empties it, and a test that measures one static empties it again just before
   // making that static.
   std::vector<GivenMesh> gGivenMeshes;

   /// A world that keeps copies of the static meshes it is given.
   class RecordingWorld : public PhysicsDummy
   {
   public:
      // Records the mesh, then lets the dummy world answer, so the static carries on with the same
      // result it would get from a plain PhysicsDummy. The copies are needed because the test
      // reads them long after the caller's raw pointers were lent for this call.
      StrongRefPtr<PhysShape> createMeshShape(const F32* vertices, U32 vertexCount, U32 vertexStride,
                                              const S32* indices, U32 indexCount, U32 indexStride) override
      {
         GivenMesh mesh;
         for (U32 i = 0; i < vertexCount; ++i)
         {
            // The stride is in bytes, hence the step through a U8 pointer. Only the first three
            // floats of a vertex are read, so vertices with further data after the position work
            // too.
            const F32* v = reinterpret_cast<const F32*>(reinterpret_cast<const U8*>(vertices) + i * vertexStride);
            mesh.points.push_back(Point3F(v[0], v[1], v[2]));
         }
         // The index stride spans a whole triangle and not one index: triangle t starts t *
         // indexStride bytes in and its three indices lie together. For 36 indices the loop runs
         // twelve times.
         for (U32 t = 0; t < indexCount / 3; ++t)
         {
            const S32* tri = reinterpret_cast<const S32*>(reinterpret_cast<const U8*>(indices) + t * indexStride);
            mesh.indices.insert(mesh.indices.end(), tri, tri + 3);
         }
         gGivenMeshes.push_back(mesh);
         return PhysicsDummy::createMeshShape(vertices, vertexCount, vertexStride, indices, indexCount, indexStride);
      }
   };

   // Nine significant digits are enough for any F32 to come back as the same value when it is
   // parsed, so the reference works on exactly the numbers the engine had.
   std::string num(F32 v)
   {
      std::ostringstream out;
      out.precision(9);
      out << v;
      return out.str();
   }

   // Reads n floats that lie one after another. Callers pass the address of a point's x with n =
   // 3, which relies on x, y and z being adjacent; (1, 2, 3) becomes "[1,2,3]".
   std::string list(const F32* v, U32 n)
   {
      std::string out = "[";
      for (U32 i = 0; i < n; ++i)
         out += (i ? "," : "") + num(v[i]);
      return out + "]";
   }

   /// Triangles as the shape writer and the python reference take them: nine numbers each.
   typedef std::vector<std::array<F32, 9>> Triangles;

   // One inner list of nine numbers per triangle; no triangles give "[]", which is still valid
   // JSON.
   std::string trianglesJson(const Triangles& triangles)
   {
      std::string out = "[";
      for (size_t i = 0; i < triangles.size(); ++i)
         out += (i ? "," : "") + list(triangles[i].data(), 9);
      return out + "]";
   }

   // Small triangles scattered in a cube: the first corner lies within extent on each axis and the
   // other two within 0.8 of it. With extent 2 no coordinate passes 2.8. C++ leaves the order of
   // the draws inside one argument list open, so a seed need not give the same soup under another
   // compiler; compare results with the reference and not with fixed numbers.
   Triangles randomSoup(std::mt19937& rng, U32 count, F32 extent)
   {
      std::uniform_real_distribution<F32> at(-extent, extent);
      std::uniform_real_distribution<F32> step(-0.8f, 0.8f);
      Triangles out;
      for (U32 i = 0; i < count; ++i)
      {
         const Point3F a(at(rng), at(rng), at(rng));
         std::array<F32, 9> t;
         for (U32 k = 0; k < 3; ++k)
         {
            // Both other corners step from the first one and not from each other, which bounds the
            // size of the triangle.
            const Point3F p = k == 0 ? a : a + Point3F(step(rng), step(rng), step(rng));
            t[3 * k] = p.x;
            t[3 * k + 1] = p.y;
            t[3 * k + 2] = p.z;
         }
         out.push_back(t);
      }
      return out;
   }

   /// The twelve outward triangles of a box, as the shape writer's box meshes have them.
   Triangles boxTriangles(const Box3F& box)
   {
      // The bits of c choose the sides: bit 0 for x, bit 1 for y, bit 2 for z, a set bit meaning
      // the maximum. Corner 5 (binary 101) is max x, min y, max z.
      auto corner = [&](U32 c)
      {
         return Point3F(c & 1 ? box.maxExtents.x : box.minExtents.x, c & 2 ? box.maxExtents.y : box.minExtents.y,
                        c & 4 ? box.maxExtents.z : box.minExtents.z);
      };
      // Corners of the six sides in the order -z, +z, -y, +y, -x, +x. Each runs so that the cross
      // product of its first two edges points outward: for 0, 2, 3 the edges from corner 0 are +y
      // and +x+y, whose product points to -z. Reordering a row would turn that side inward.
      static const U32 faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
      Triangles out;
      for (const auto& f : faces)
      {
         // The side is cut along the diagonal from its first to its third corner, and both halves
         // keep its turn: {0, 2, 3, 1} gives 0, 2, 3 and 0, 3, 1.
         const U32 tris[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
         for (const auto& t : tris)
         {
            std::array<F32, 9> v;
            for (U32 k = 0; k < 3; ++k)
            {
               const Point3F p = corner(t[k]);
               v[3 * k] = p.x;
               v[3 * k + 1] = p.y;
               v[3 * k + 2] = p.z;
            }
            out.push_back(v);
         }
      }
      return out;
   }

   /// A placement that carries axis-aligned boxes onto axis-aligned boxes: a quarter turn about z and a move.
   MatrixF quarterTurnAt(const Point3F& position)
   {
      // The columns are the images of the axes: x goes to +y and y to -x. Object point (1, 2, 3)
      // therefore lands at (-2, 1, 3) plus the position. Extents in x and y change places, so a
      // test that forgot the rotation would not pass by symmetry.
      MatrixF m(true);
      m.setColumn(0, Point3F(0, 1, 0));
      m.setColumn(1, Point3F(-1, 0, 0));
      m.setColumn(2, Point3F(0, 0, 1));
      m.setPosition(position);
      return m;
   }

   // Goes through the (row, column) accessor, so the order of the output does not depend on how
   // the matrix is stored. The position ends up in entries 3, 7 and 11.
   std::string rowMajor(const MatrixF& m)
   {
      F32 v[16];
      for (U32 r = 0; r < 4; ++r)
         for (U32 c = 0; c < 4; ++c)
            v[r * 4 + c] = m(r, c);
      return list(v, 16);
   }

   // Gives each test recording physics worlds and a clean network error, and owns the statics that
   // make() registers. A test that deletes such a static itself must also empty the list of made
   // ones before it ends.
   class TSStaticTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         // The base comes up first and goes down last, so the directory that shape() writes to is
         // there for as long as the statics are.
         ScriptDirTest::SetUp();
         gGivenMeshes.clear();
         // Both sides record into the same list, so a mesh is caught whether its static is a
         // server object or a ghost.
         Physics::setPhysicsWorld(true, new RecordingWorld);
         Physics::setPhysicsWorld(false, new RecordingWorld);
         // The last error is global state. Tests below require it to be empty after a good update,
         // so nothing may carry over from an earlier test.
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         // The statics go before the worlds, because the bodies they hold were made in those
         // worlds.
         for (TSStatic* object : made)
            object->deleteObject();
         made.clear();
         Physics::resetWorlds();
         NetConnection::clearLastError();
         // Reset here as well as in the test that sets it, so that a test which stops early cannot
         // change how later ghosts are added.
         NetConnection::smFilesWereDownloaded = false;
         ScriptDirTest::TearDown();
      }

      /// Writes a shape file of the description; returns its full name.
      std::string shape(const std::string& name, const std::string& description)
      {
         // Writing a name again replaces the file's contents, which the reload test depends on.
         // The returned name is prefixed with the mount, the form the shapeName field is given.
         write(name, boxshapes::write(description));
         return root() + ":/" + name;
      }

      /// A static of the file added on the server (or as a client ghost); null when the add fails.
      TSStatic* make(const std::string& file, S32 type = TSStatic::CollisionMesh, bool ghost = false,
                     const MatrixF& at = MatrixF(true), const Point3F& scale = Point3F(1, 1, 1))
      {
         // Everything is set before registerObject, because the add is what loads the shape, picks
         // the details and hands over the physics mesh. A placement set later would not be in the
         // mesh that was recorded during the add.
         auto* object = new TSStatic;
         // The object must know its side before it is added: ghosts load materials during the add
         // and server objects do not.
         if (ghost)
            object->markAsGhost(1);
         object->setDataField(StringTable::insert("shapeName"), nullptr, file.c_str());
         // The type is used as an index, so the names must stand in the order of the enum and type
         // must be within 0 to 3. Going through the field's text also covers the parsing a script
         // would use.
         object->setDataField(StringTable::insert("collisionType"), nullptr,
                              (const char*[]){"None", "Bounds", "Collision Mesh", "Visible Mesh"}[type]);
         object->setScale(scale);
         object->setTransform(at);
         // An object whose add failed is not registered, so it is freed with a plain delete and
         // not with deleteObject(). It never enters the list below, which keeps TearDown from
         // touching it.
         if (!object->registerObject())
         {
            delete object;
            return nullptr;
         }
         made.push_back(object);
         return object;
      }

      // Holds registered statics that TearDown will delete. Pointers to statics already deleted
      // must not stay in here.
      std::vector<TSStatic*> made;
   };

   // A copy in a standard container, so that results can be compared with the brace lists in the
   // tests and are printed on failure.
   std::vector<S32> toStd(const Vector<S32>& v)
   {
      return std::vector<S32>(v.begin(), v.end());
   }
} // namespace

// --- details ------------------------------------------------------------------------------------------------

TEST_F(TSStaticTest, EachCollisionTypeChoosesItsDetails)
{
   // The expected numbers are positions in the details list as written in the JSON, counted from
   // 0, and their order matters. In the first case Collision-1 is 1, LOS-9 is 2 and LOS-10 is 3,
   // so the sight list reads {3, 2}: the paired detail first, the extra one after it.
   struct Case
   {
      const char* details;
      S32 type;
      std::vector<S32> collision, los;
   } cases[] = {
      // Collision-1 pairs with LOS-10; LOS-9 joins the sight list after it.
      {R"([{"name":"detail2","size":2},{"name":"Collision-1"},{"name":"LOS-9"},{"name":"LOS-10"}])",
       TSStatic::CollisionMesh, {1}, {3, 2}},
      // Without LOS-10 the collision detail serves for rays itself.
      {R"([{"name":"Collision-1"},{"name":"LOS-9"}])", TSStatic::CollisionMesh, {0}, {0, 1}},
      {R"([{"name":"collision-2"},{"name":"Collision_3"},{"name":"los-11"},{"name":"LOS-12"}])",
       TSStatic::CollisionMesh, {0, 1}, {2, 3}},
      {R"([{"name":"detail2","size":2}])", TSStatic::CollisionMesh, {}, {}},
      // The largest plain detail with a size; collision and sight details are never chosen.
      {R"([{"name":"detail2","size":2},{"name":"detail64","size":64},{"name":"Collision-1","size":128},
          {"name":"LOS-9","size":256},{"name":"hidden","size":-1},{"name":"detail8","size":8}])",
       TSStatic::VisibleMesh, {1}, {1}},
      {R"([{"name":"Collision-1","size":-1},{"name":"hidden","size":-1}])", TSStatic::VisibleMesh, {0}, {0}},
      {R"([{"name":"Collision-1"},{"name":"LOS-10"}])", TSStatic::Bounds, {}, {}},
      {R"([{"name":"Collision-1"},{"name":"LOS-10"}])", TSStatic::None, {}, {}},
   };
   // Numbers the files, so no case overwrites the shape of an earlier static, which lives on until
   // TearDown.
   U32 n = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.details);
      const std::string file = shape("details" + std::to_string(n++) + ".dts", std::string("{\"details\":") + c.details + "}");
      TSStatic* object = make(file, c.type);
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(toStd(object->getCollisionDetails()), c.collision);
      EXPECT_EQ(toStd(object->getLOSDetails()), c.los);
   }
}

// --- rays, polygon lists and the physics world against brute force ------------------------------------------

TEST_F(TSStaticTest, RaysPolygonListsAndPhysicsTrianglesMatchBruteForce)
{
   // A fixed seed keeps runs of one build repeatable.
   std::mt19937 rng(72);
   // Collision and sight get different soups on purpose: a ray that was tested against the
   // collision detail, or a list built from the sight detail, would disagree with the reference.
   const Triangles collision = randomSoup(rng, 40, 2.0f);
   const Triangles sight = randomSoup(rng, 40, 2.0f);
   const Box3F visibleBox(Point3F(-1.5f, -1, -0.5f), Point3F(1.5f, 1, 2));
   const Triangles visible = boxTriangles(visibleBox);
   // The declared bounds of 3 on each side hold both soups, whose corners reach 2.8 at most, so
   // culling by the bounds cannot drop a triangle.
   const std::string file =
      shape("soup.dts", "{\"bounds\":[-3,-3,-3,3,3,3],\"details\":[{\"name\":\"detail8\",\"size\":8,\"box\":[-1.5,-1,-0.5,1.5,1,2]},"
                        "{\"name\":\"Collision-1\",\"triangles\":" + trianglesJson(collision) +
                           "},{\"name\":\"LOS-10\",\"triangles\":" + trianglesJson(sight) + "}]}");
   const MatrixF at = quarterTurnAt(Point3F(300, -40, 7));
   // A different factor on each axis, so that applying the scale after the rotation, or to the
   // wrong axis, moves the results.
   const Point3F scale(2.0f, 1.0f, 0.5f);

   std::uniform_real_distribution<F32> around(-5.0f, 5.0f);
   std::vector<std::array<Point3F, 2>> rays;
   for (U32 i = 0; i < 200; ++i)
   {
      const Point3F a = Point3F(around(rng), around(rng), around(rng)) + at.getPosition();
      // Every other segment aims through the middle so that many hit.
      const Point3F b = i % 2 ? Point3F(around(rng), around(rng), around(rng)) * 0.2f + at.getPosition()
                              : Point3F(around(rng), around(rng), around(rng)) + at.getPosition();
      // The segment is doubled past its aim point. A ray aimed at the middle passes it at t = 0.5
      // and leaves on the other side, where it would otherwise stop inside the soup.
      rays.push_back({a, a + (b - a) * 2.0f});
   }
   std::vector<Box3F> boxes;
   for (U32 i = 0; i < 40; ++i)
   {
      // Centres stay within 3 units of the static on each axis.
      const Point3F c = Point3F(around(rng), around(rng), around(rng)) * 0.6f + at.getPosition();
      // Half sizes run from 0.2 to 1.2 in x and y and are 0.3 in z: small enough that a box takes
      // in part of the soup and the choice of triangles is put to the test.
      const Point3F h(0.2f + std::fabs(around(rng)) * 0.2f, 0.2f + std::fabs(around(rng)) * 0.2f, 0.3f);
      boxes.push_back(Box3F(c - h, c + h));
   }

   // Names the triangles each query should see. With CollisionMesh, rays use LOS-10 while lists
   // and physics use Collision-1; with VisibleMesh the box of detail8 serves for both.
   struct Kind
   {
      S32 type;
      const Triangles* rayTriangles;
      const Triangles* listTriangles;
   } kinds[] = {{TSStatic::CollisionMesh, &sight, &collision}, {TSStatic::VisibleMesh, &visible, &visible}};
   for (const Kind& kind : kinds)
   {
      SCOPED_TRACE(kind.type);
      // Emptied per kind, so that entry 0 below is the mesh of the static made next.
      gGivenMeshes.clear();
      TSStatic* object = make(file, kind.type, false, at, scale);
      ASSERT_NE(object, nullptr);
      ASSERT_EQ(gGivenMeshes.size(), 1u);

      // The reference gets the triangles in shape space along with the matrix and scale, and does
      // the placing itself. A ray is one flat list of six numbers: the closing bracket of the
      // start and the opening bracket of the end are cut, so "[1,2,3]" and "[4,5,6]" join to
      // "[1,2,3,4,5,6]".
      std::string request = "{\"matrix\":" + rowMajor(at) + ",\"scale\":" + list(&scale.x, 3) + ",\"rays\":[";
      for (size_t i = 0; i < rays.size(); ++i)
         request += (i ? "," : "") + list(&rays[i][0].x, 3).substr(0, list(&rays[i][0].x, 3).size() - 1) + "," +
                    list(&rays[i][1].x, 3).substr(1);
      request += "],\"triangles\":" + trianglesJson(*kind.rayTriangles) + "}";
      const std::vector<std::string> rayAnswers = reference::run("tsStatic.py", request);
      // One answer per ray, in order; the loop below indexes the answers by ray, so a short reply
      // has to stop the test here.
      ASSERT_EQ(rayAnswers.size(), rays.size());
      U32 hits = 0;
      for (size_t i = 0; i < rays.size(); ++i)
      {
         RayInfo info;
         // Asks the container and not the static, so the choice of candidates and the move of the
         // segment into object space are covered as well.
         const bool hit = gServerContainer.castRay(rays[i][0], rays[i][1], StaticTSObjectType, &info);
         if (rayAnswers[i] == "miss")
         {
            // On a miss, another object in the container may still be hit; what must not happen is
            // a hit on this static.
            EXPECT_FALSE(hit && info.object == object) << "ray " << i << " t " << info.t;
            continue;
         }
         ++hits;
         // Stops the test, because without a hit the info below holds nothing to compare.
         ASSERT_TRUE(hit) << "ray " << i << ": " << rayAnswers[i];
         EXPECT_EQ(info.object, object);
         // The answer has four characters before the number, which substr(4) skips. The number is
         // the fraction along the segment, 0 at the start and 1 at the end.
         EXPECT_NEAR(info.t, std::stof(rayAnswers[i].substr(4)), 1e-4f) << "ray " << i;
      }
      // Keeps the comparison from passing on misses alone: of the 200 rays more than 20 must have
      // hit.
      EXPECT_GT(hits, 20u);

      // Polygon lists: the triangles that meet each box, in world space.
      std::string boxRequest = "{\"matrix\":" + rowMajor(at) + ",\"scale\":" + list(&scale.x, 3) + ",\"boxes\":[";
      // The same joining of two lists as for the rays: minimum, then maximum, in six numbers.
      for (size_t i = 0; i < boxes.size(); ++i)
         boxRequest += (i ? "," : "") + list(&boxes[i].minExtents.x, 3).substr(0, list(&boxes[i].minExtents.x, 3).size() - 1) +
                       "," + list(&boxes[i].maxExtents.x, 3).substr(1);
      boxRequest += "],\"triangles\":" + trianglesJson(*kind.listTriangles) + "}";
      const std::vector<std::string> boxAnswers = reference::run("tsStatic.py", boxRequest);
      ASSERT_EQ(boxAnswers.size(), boxes.size());
      U32 met = 0;
      for (size_t i = 0; i < boxes.size(); ++i)
      {
         ConcretePolyList polys;
         // The result is expected to be true even for a box that meets no triangle; for a mesh
         // type it does not tell whether anything was added. The count further down does.
         EXPECT_TRUE(object->buildPolyList(&polys, boxes[i], SphereF()));
         // After four characters comes the number of triangles, then nine coordinates for each,
         // read in that order into wanted.
         std::istringstream answer(boxAnswers[i].substr(4));
         size_t expected = 0;
         answer >> expected;
         std::vector<std::array<Point3F, 3>> wanted(expected);
         for (auto& t : wanted)
            for (Point3F& p : t)
               answer >> p.x >> p.y >> p.z;
         EXPECT_EQ(polys.mPolygons.size(), expected) << "box " << i;
         met += U32(expected);
         // Each polygon is one of python's triangles (its corners in any order).
         for (const ConcretePolyList::Polygon& p : polys.mPolygons)
         {
            EXPECT_EQ(p.object, object);
            ASSERT_EQ(p.vertexCount, 3u);
            // True when each of the polygon's three corners lies within 1e-4 of some corner of t.
            // Positions are compared with a tolerance because engine and reference place the
            // corners with separate arithmetic.
            auto same = [&](const std::array<Point3F, 3>& t)
            {
               for (U32 k = 0; k < 3; ++k)
               {
                  const Point3F& q = polys.mPoints[polys.mIndices[p.vertexStart + k]];
                  if ((q - t[0]).len() > 1e-4f && (q - t[1]).len() > 1e-4f && (q - t[2]).len() > 1e-4f)
                     return false;
               }
               return true;
            };
            EXPECT_TRUE(std::any_of(wanted.begin(), wanted.end(), same)) << "box " << i;
         }
      }
      // As with the rays, makes sure the boxes met some triangles, so that equal counts of zero
      // cannot carry the test.
      EXPECT_GT(met, 5u);

      // The physics world holds the collision triangles in world space, in the turn its front faces take.
      const GivenMesh& given = gGivenMeshes[0];
      // Sends the source triangles together with the recorded points and index triples. The
      // comparison is made on the python side, which answers with a single line.
      std::string world = "{\"matrix\":" + rowMajor(at) + ",\"scale\":" + list(&scale.x, 3) +
                          ",\"triangles\":" + trianglesJson(*kind.listTriangles) + ",\"world\":{\"points\":[";
      for (size_t i = 0; i < given.points.size(); ++i)
         world += (i ? "," : "") + list(&given.points[i].x, 3);
      world += "],\"triangles\":[";
      // Puts the flat index list back into triples: indices 3t, 3t + 1 and 3t + 2 form triangle t.
      for (size_t t = 0; t < given.indices.size() / 3; ++t)
         world += (t ? ",[" : "[") + std::to_string(given.indices[3 * t]) + "," + std::to_string(given.indices[3 * t + 1]) +
                  "," + std::to_string(given.indices[3 * t + 2]) + "]";
      world += "]}}";
      EXPECT_EQ(reference::run("tsStatic.py", world), std::vector<std::string>{"world ok"});

      // The next kind is placed at the same spot, so this static must be gone or its triangles
      // would catch the rays meant for the next one. The list is emptied too, or TearDown would
      // delete the object a second time.
      object->deleteObject();
      made.clear();
   }
}

TEST_F(TSStaticTest, BoundsCollideAsTheObjectBoxAndNoneNeverCollides)
{
   // The Collision-1 box is smaller than the visible one, so that using the wrong box shows. The
   // first ray below enters x = -1 at 2/6 = 0.333 of its way, but would enter the smaller box at
   // 2.5/6 = 0.417.
   const std::string file = shape("crate.dts", R"({"details":[{"name":"detail8","size":8,"box":[-1,-2,0,1,2,3]},
      {"name":"Collision-1","box":[-0.5,-0.5,0,0.5,0.5,1]}]})");
   const MatrixF at = quarterTurnAt(Point3F(-500, 60, 0));
   TSStatic* box = make(file, TSStatic::Bounds, false, at);
   ASSERT_NE(box, nullptr);

   // Object space: x in [-1, 1], y in [-2, 2], z in [0, 3].
   struct Ray
   {
      // These go straight to the static's own castRay, which takes object space, unlike the
      // container, which takes world space. In the edge case the ray crosses y = -2 at 1/6 and x =
      // -1 at 1/3; the later crossing is the entry.
      Point3F start, end;
      bool hit;
      F32 t;
   } rays[] = {
      {{-3, 0, 1}, {3, 0, 1}, true, 1.0f / 3.0f},  // enters x = -1 a third of the way
      {{0, 6, 2}, {0, -2, 2}, true, 0.5f},         // moving down y enters at y = 2
      {{0, 0, 1}, {5, 0, 1}, true, 0.0f},          // starts inside
      {{0.5f, 1, 4}, {0.5f, 1, 3.5f}, false, 0},   // ends above the top
      {{-3, 3, 1}, {3, 3, 1}, false, 0},           // passes beside it
      {{-3, -3, 1}, {3, 3, 1}, true, 1.0f / 3.0f}, // through an edge region: both slabs narrow
      {{2, 0, 1}, {-3, 0, 1}, true, 0.2f},         // from the far side
   };
   for (const Ray& r : rays)
   {
      SCOPED_TRACE(::testing::Message() << r.start.x << " " << r.start.y << " " << r.start.z);
      RayInfo info;
      const bool hit = box->castRay(r.start, r.end, &info);
      ASSERT_EQ(hit, r.hit);
      if (!hit)
         continue;
      EXPECT_NEAR(info.t, r.t, 1e-6f);
      EXPECT_EQ(info.object, box);
      // The normal of a hit on the bounds is the reversed ray direction in world space, not the
      // normal of the side that was hit. The first ray runs along +x, so its reverse is (-1, 0,
      // 0), which the quarter turn makes (0, -1, 0).
      Point3F back = r.start - r.end;
      back.normalize();
      Point3F world;
      at.mulV(back, &world);
      EXPECT_LT((info.normal - world).len(), 1e-6f);
   }

   // The polygon list is the box; the physics world gets its twelve triangles facing out.
   ConcretePolyList polys;
   // Six polygons are expected, one per side, while the physics mesh below has the same box in
   // triangles.
   EXPECT_TRUE(box->buildPolyList(&polys, box->getWorldBox(), SphereF()));
   EXPECT_EQ(polys.mPolygons.size(), 6u);
   ASSERT_EQ(gGivenMeshes.size(), 1u);
   const GivenMesh& given = gGivenMeshes[0];
   ASSERT_EQ(given.indices.size(), 36u);
   const Point3F centre = box->getWorldBox().getCenter();
   F32 area = 0.0f;
   for (size_t t = 0; t < 12; ++t)
   {
      // The cross product of two edges gives a normal of twice the triangle's area, and its
      // direction follows the winding. A positive dot product with the way from the box centre to
      // the triangle's centroid means that it faces out.
      const Point3F a = given.points[given.indices[3 * t]], b = given.points[given.indices[3 * t + 1]],
                    c = given.points[given.indices[3 * t + 2]];
      const Point3F n = mCross(b - a, c - a);
      area += n.len() * 0.5f;
      EXPECT_GT(mDot(n, (a + b + c) / 3.0f - centre), 0.0f) << "triangle " << t << " faces in";
   }
   // The box is 2 by 4 by 3, so its surface is 2 * (8 + 6 + 12) = 52. The sum catches a missing
   // side, which the facing test alone would let through.
   EXPECT_NEAR(area, 2 * (2 * 4 + 2 * 3 + 4 * 3), 1e-3f);

   // Box pieces: one, kept across queries.
   Convex working;
   // The second call with the same working list must find the piece from the first one, so a
   // single link is expected.
   box->buildConvex(box->getWorldBox(), &working);
   box->buildConvex(box->getWorldBox(), &working);
   U32 pieces = 0;
   // The working list is a ring: the list head is itself a link, and the walk ends when it comes
   // back to the head.
   for (ConvexWorkLink* link = working.getWorkingList().workNext; link != &working.getWorkingList(); link = link->workNext)
   {
      ++pieces;
      // Has to hold before the cast below, which does not check the type; hence the assertion that
      // stops the test.
      ASSERT_EQ(link->convex->getType(), BoxConvexType);
      const auto* piece = static_cast<BoxConvex*>(link->convex);
      // Centre and half size are in object space: the box from (-1, -2, 0) to (1, 2, 3) has its
      // centre at (0, 0, 1.5) and half sizes 1, 2 and 1.5. The placement of the static must not
      // appear in them.
      EXPECT_EQ(piece->mCenter, Point3F(0, 0, 1.5f));
      EXPECT_EQ(piece->mHalfSize, Point3F(1, 2, 1.5f));
   }
   EXPECT_EQ(pieces, 1u);

   // "None" is never hit, lists nothing, gives no pieces and no physics body.
   gGivenMeshes.clear();
   // Placed away from the first crate, so the container ray below runs through this static and not
   // through the other.
   TSStatic* ghostly = make(file, TSStatic::None, false, quarterTurnAt(Point3F(-600, 60, 0)));
   ASSERT_NE(ghostly, nullptr);
   RayInfo info;
   EXPECT_FALSE(ghostly->castRay(Point3F(-3, 0, 1), Point3F(3, 0, 1), &info));
   EXPECT_FALSE(gServerContainer.castRay(Point3F(-600, 57, 1), Point3F(-600, 63, 1), StaticTSObjectType, &info));
   ConcretePolyList none;
   // Here the result is false, unlike the mesh types, which report true even when the list stays
   // empty.
   EXPECT_FALSE(ghostly->buildPolyList(&none, ghostly->getWorldBox(), SphereF()));
   EXPECT_TRUE(none.isEmpty());
   Convex nothing;
   ghostly->buildConvex(ghostly->getWorldBox(), &nothing);
   // An empty ring is a head whose next link is the head itself.
   EXPECT_EQ(nothing.getWorkingList().workNext, &nothing.getWorkingList());
   EXPECT_TRUE(gGivenMeshes.empty());
   EXPECT_EQ(ghostly->getPhysicsRep(), nullptr);
}

TEST_F(TSStaticTest, MeshPiecesBelongToTheStaticWithTheirApexBehindTheFace)
{
   // A box off the origin with a different scale per axis. The shape's bounds are not symmetrical,
   // so a wrong order of scale and rotation shows in the world boxes.
   const std::string file = shape("block.dts", R"({"details":[{"name":"detail8","size":8,"box":[0,0,0,2,1,1]}]})");
   const Point3F scale(1, 2, 3);
   TSStatic* block = make(file, TSStatic::VisibleMesh, false, quarterTurnAt(Point3F(40, 400, 0)), scale);
   ASSERT_NE(block, nullptr);
   Convex working;
   block->buildConvex(block->getWorldBox(), &working);
   U32 pieces = 0;
   for (ConvexWorkLink* link = working.getWorkingList().workNext; link != &working.getWorkingList(); link = link->workNext)
   {
      ASSERT_EQ(link->convex->getType(), PolysoupConvexType);
      const auto* piece = static_cast<TSStaticPolysoupConvex*>(link->convex);
      ++pieces;
      EXPECT_EQ(piece->getObject(), block);
      const Point3F normal = piece->plane.getNormal();
      const Point3F centroid = (piece->points[0] + piece->points[1] + piece->points[2]) / 3.0f;
      // Asking for the farthest point against the normal must give the apex, which sits
      // PolysoupDepth behind the centroid. The depth is measured in shape space, before the
      // static's scale.
      const Point3F apex = piece->support(-normal);
      EXPECT_LT((apex - (centroid - normal * TSStatic::PolysoupDepth)).len(), 1e-5f);
      // The pieces are in shape space; their world box is placed by the static's scale and transform.
      const Box3F world = piece->getBoundingBox();
      for (U32 k = 0; k < 3; ++k)
      {
         // Scale first, then the transform, the order in which the static places its mesh. Corner
         // (2, 1, 1) scales to (2, 2, 3), turns to (-2, 2, 3) and ends at (38, 402, 3).
         Point3F p = piece->points[k];
         p.convolve(scale);
         block->getTransform().mulP(p);
         // The corners lie on the boundary of the box, where rounding can push one just outside;
         // one within 1e-4 of the box's lowest or highest corner is accepted too.
         EXPECT_TRUE(world.isContained(p) || (world.minExtents - p).len() < 1e-4f || (world.maxExtents - p).len() < 1e-4f);
      }
   }
   // One piece for each triangle of the box: six sides of two triangles.
   EXPECT_EQ(pieces, 12u);
   // A second query over the same box adds nothing new.
   block->buildConvex(block->getWorldBox(), &working);
   U32 again = 0;
   for (ConvexWorkLink* link = working.getWorkingList().workNext; link != &working.getWorkingList(); link = link->workNext)
      ++again;
   EXPECT_EQ(again, 12u);
}

// --- life ---------------------------------------------------------------------------------------------------

TEST_F(TSStaticTest, ALevelsUsePolysoupLoadsAsVisibleMeshAndIsNotSavedAgain)
{
   const std::string file = shape("rock.dts", R"({"details":[{"name":"detail8","size":8}]})");
   // Created from script, as a level file would do it. The two objects bypass make(), so this test
   // has to delete them itself.
   Con::evaluate(("new TSStatic(TsPolyRock) { shapeName = \"" + file + "\"; usePolysoup = \"1\"; };"
                  "new TSStatic(TsPlainRock) { shapeName = \"" + file + "\"; usePolysoup = \"0\"; };")
                    .c_str());
   TSStatic* rock = nullptr;
   TSStatic* plain = nullptr;
   ASSERT_TRUE(Sim::findObject("TsPolyRock", rock));
   ASSERT_TRUE(Sim::findObject("TsPlainRock", plain));
   EXPECT_EQ(rock->getCollisionType(), TSStatic::VisibleMesh);
   EXPECT_EQ(plain->getCollisionType(), TSStatic::CollisionMesh);
   EXPECT_EQ(Con::evaluate("return TsPolyRock.collisionType;"), std::string("Visible Mesh"));
   // The old field sets the collision type when written and keeps no value of its own, so reading
   // it back gives empty text.
   EXPECT_EQ(Con::evaluate("return TsPolyRock.usePolysoup;"), std::string(""));

   // Reads the saved text to see that the old setting has moved: written once as usePolysoup, it
   // comes out as a collision type.
   ASSERT_TRUE(rock->save("rock.cs"));
   const std::string saved = read("rock.cs");
   EXPECT_EQ(saved.find("usePolysoup"), std::string::npos) << saved;
   EXPECT_NE(saved.find("collisionType = \"Visible Mesh\";"), std::string::npos) << saved;
   rock->deleteObject();
   plain->deleteObject();
}

TEST_F(TSStaticTest, ShapeErrorsStopTheAdd)
{
   // This file exists but cannot be parsed, while missing.dts does not exist; both must end in the
   // same kind of message.
   write("broken.dts", "not a shape at all");
   struct Case
   {
      std::string name;
      std::string error;
   } cases[] = {
      {"", "TSStatic::_createShape() - No shape name!"},
      {root() + ":/missing.dts", "TSStatic::_createShape() - Unable to load shape: " + root() + ":/missing.dts"},
      {root() + ":/broken.dts", "TSStatic::_createShape() - Unable to load shape: " + root() + ":/broken.dts"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      ConsoleCapture capture;
      EXPECT_EQ(make(c.name), nullptr);
      const std::vector<std::string> errors = capture.errors();
      // Loading may log errors of its own first, so the last two are checked, counted from the
      // end: the reason, then the failed add.
      ASSERT_GE(errors.size(), 2u);
      EXPECT_EQ(errors[errors.size() - 2], c.error);
      EXPECT_EQ(errors.back(), "TSStatic::onAdd() - Shape creation failed!");
   }
}

TEST_F(TSStaticTest, ReplacingTheFileRecreatesEveryStaticOfIt)
{
   const std::string file = shape("live.dts", R"({"details":[{"name":"detail8","size":8,"box":[0,0,0,1,1,1]}]})");
   const std::string other = shape("still.dts", R"({"details":[{"name":"detail8","size":8,"box":[0,0,0,1,1,1]}]})");
   TSStatic* first = make(file);
   TSStatic* second = make(file, TSStatic::VisibleMesh);
   TSStatic* third = make(other);
   ASSERT_TRUE(first && second && third);
   // Kept to show by its address that a static of another file is left alone and not rebuilt with
   // an equal shape.
   const TSShapeInstance* thirdInstance = third->getShapeInstance();

   Varnok::FS::FileSystemRef fs = Varnok::FS::GetFileSystem(Varnok::Path(file.c_str()));
   ASSERT_TRUE(fs && fs->getChangeNotifier());
   // Started before the file is rewritten, so the change falls within the time the notifier is
   // watching.
   fs->getChangeNotifier()->startNotifier();
   shape("live.dts", R"({"details":[{"name":"detail8","size":8,"box":[0,0,0,4,2,1]}]})");
   // The change arrives through event processing, so the loop keeps events and simulated time
   // moving. It ends as soon as the first static has the new width, and gives up after 200 rounds
   // of at least 5 ms, about a second; the checks below then fail.
   for (U32 i = 0; i < 200 && first->getObjBox().maxExtents.x != 4.0f; ++i)
   {
      Process::processEvents();
      Sim::advanceTime(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   fs->getChangeNotifier()->stopNotifier();
   EXPECT_EQ(first->getObjBox().maxExtents, Point3F(4, 2, 1));
   // The loop waited for the first static alone; this one has to have been rebuilt by the same
   // notification.
   EXPECT_EQ(second->getObjBox().maxExtents, Point3F(4, 2, 1));
   EXPECT_EQ(second->getCollisionDetails().size(), 1u);
   EXPECT_EQ(third->getObjBox().maxExtents, Point3F(1, 1, 1));
   EXPECT_EQ(third->getShapeInstance(), thirdInstance);
   RayInfo info;
   // At x = 3.5 the ray passes beside the old box, which ended at 1, so a hit is possible only
   // with the new triangles.
   EXPECT_TRUE(second->castRay(Point3F(3.5f, 1, 5), Point3F(3.5f, 1, -5), &info)) << "rays see the new shape";
}

TEST_F(TSStaticTest, TheAmbientSequencePlaysOnServerTicksAndFrames)
{
   // With a duration of 10 seconds, a position is the elapsed time divided by 10, which gives the
   // figures below.
   const std::string file =
      shape("fan.dts", R"({"details":[{"name":"detail8","size":8}],"sequences":[{"name":"ambient","cyclic":true,"duration":10}]})");
   const std::string still = shape("still.dts", R"({"details":[{"name":"detail8","size":8}]})");
   TSStatic* server = make(file);
   TSStatic* client = make(file, TSStatic::CollisionMesh, true);
   TSStatic* none = make(still);
   ASSERT_TRUE(server && client && none);
   EXPECT_EQ(none->getAmbientThread(), nullptr);
   ASSERT_NE(server->getAmbientThread(), nullptr);
   ASSERT_NE(client->getAmbientThread(), nullptr);
   EXPECT_EQ(server->getAmbientThread()->getPos(), 0.0f);

   server->processTick();
   client->processTick();
   // One tick is 32 ms: 0.032 / 10 = 0.0032.
   EXPECT_NEAR(server->getAmbientThread()->getPos(), 0.0032f, 1e-6f);
   EXPECT_EQ(client->getAmbientThread()->getPos(), 0.0f) << "clients do not tick the sequence";
   client->advanceTime(0.5f);
   server->advanceTime(0.5f);
   EXPECT_NEAR(client->getAmbientThread()->getPos(), 0.05f, 1e-6f);
   // The server moves on frames as well as ticks: 0.0032 from the tick plus 0.5 / 10 = 0.05 gives
   // 0.0532.
   EXPECT_NEAR(server->getAmbientThread()->getPos(), 0.0532f, 1e-6f);

   // Switching the field off holds the thread where it is, for ticks and frames alike, and does
   // not rewind it.
   server->setDataField(StringTable::insert("playAmbient"), nullptr, "0");
   server->processTick();
   server->advanceTime(1.0f);
   EXPECT_NEAR(server->getAmbientThread()->getPos(), 0.0532f, 1e-6f);
}

// --- materials ----------------------------------------------------------------------------------------------

TEST_F(TSStaticTest, ChangeMaterialMapsTheNameAndRedrawsOnlyAMatchingEntry)
{
   RecordingSession::get().reset();
   // The device has to exist before the ghost is added, since that is when its materials are set
   // up.
   ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
   std::vector<Material*> materials;
   for (const char* name : {"TsOldPaint", "TsNewPaint"})
   {
      auto* material = new Material;
      // Both materials claim the same name, so which one the map holds at first is read below and
      // not assumed.
      material->mMapTo = "crate_skin";
      ASSERT_TRUE(material->registerObjectNamed(name));
      materials.push_back(material);
   }
   const std::string file = shape("painted.dts", R"({"details":[{"name":"detail8","size":8}],"material":"crate_skin"})");
   TSStatic* crate = make(file, TSStatic::CollisionMesh, true);
   ASSERT_NE(crate, nullptr);
   // The list belongs to the shape resource and not to this one static, so it outlives the crate.
   TSMaterialList* list = crate->getShapeResource()->materialList;
   ASSERT_NE(list, nullptr);
   ASSERT_EQ(list->size(), 1u);
   EXPECT_EQ(callMethod(crate, {"getTargetCount"}), "1");
   EXPECT_EQ(callMethod(crate, {"getTargetName", "0"}), "crate_skin");
   EXPECT_EQ(callMethod(crate, {"getModelFile"}), file);
   // The later checks compare addresses: an unchanged entry must keep this very instance and not
   // get an equal new one.
   BaseMatInstance* before = list->getMaterialInst(0);
   const String mappedBefore = MaterialManager::get()->getMapEntry("crate_skin");

   // An unknown target changes nothing.
   callMethod(crate, {"changeMaterial", "crate_skin", "TsOldPaint", "NoSuchPaint"});
   EXPECT_EQ(materials[0]->mMapTo, String("crate_skin"));
   EXPECT_EQ(list->getMaterialInst(0), before);
   EXPECT_EQ(MaterialManager::get()->getMapEntry("crate_skin"), mappedBefore);

   // An unknown name: only the mappings change.
   callMethod(crate, {"changeMaterial", "no_such_skin", "TsOldPaint", "TsNewPaint"});
   // The arguments are the mapped name, the old material and the new one. The old material is
   // unmapped even though no entry of the shape bears the name, and the new one takes the name
   // over.
   EXPECT_EQ(materials[0]->mMapTo, String("unmapped_mat"));
   EXPECT_EQ(materials[1]->mMapTo, String("no_such_skin"));
   EXPECT_EQ(MaterialManager::get()->getMapEntry("no_such_skin"), String("TsNewPaint"));
   EXPECT_EQ(list->getMaterialInst(0), before);

   // The entry's name: it draws with the new material.
   callMethod(crate, {"changeMaterial", "crate_skin", "TsOldPaint", "TsNewPaint"});
   EXPECT_EQ(MaterialManager::get()->getMapEntry("crate_skin"), String("TsNewPaint"));
   // The entry now holds an instance of the new material, prepared for the shape's vertex layout;
   // a different layout here would not fit the mesh it draws.
   BaseMatInstance* after = list->getMaterialInst(0);
   ASSERT_NE(after, nullptr);
   EXPECT_EQ(after->getMaterial(), materials[1]);
   EXPECT_EQ(after->getVertexFormat(), getVertexLayoutPNTBT2());

   // Order matters: the static first, then the materials, and the device last, because the others
   // may still refer to it.
   crate->deleteObject();
   made.clear();
   ResourceManager::get(); // the shape stays loaded with its list; the materials go first
   for (Material* material : materials)
      material->deleteObject();
   GFXDevice::destroy();
}

// --- drawing ------------------------------------------------------------------------------------------------

namespace
{
   /// Keeps every instance offered to it.
   class KeepingBin : public RenderBinManager
   {
   public:
      KeepingBin() : RenderBinManager(RenderPassManager::RIT_Mesh, 1.0f, 1.0f) {}
      // Records the kind and declines the instance. It copies the kind and not the pointer, so it
      // does not depend on how long the instance lives.
      S32 addElement(RenderInst* inst) override
      {
         kinds.push_back(inst->kind);
         return NotTaken;
      }
      std::vector<RenderInstKind> kinds;
   };
}

TEST_F(TSStaticTest, DrawsOncePerStateAndAddsItsNormalsOnRequest)
{
   RecordingSession::get().reset();
   ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
   auto* pass = new RenderPassManager;
   auto* bin = new KeepingBin;
   pass->addManager(bin);
   auto graph = std::make_unique<SceneGraph>(true);
   // The pass must be on the graph before the static is asked to draw, and it is popped again
   // before it is deleted.
   graph->pushRenderPass(pass);
   const std::string file = shape("drawn.dts", R"({"details":[{"name":"detail8","size":8}]})");
   TSStatic* drawn = make(file, TSStatic::CollisionMesh, true);
   ASSERT_NE(drawn, nullptr);

   MatrixF camera(true);
   camera.setPosition(Point3F(0, -10, 0.5f));
   SceneState state(nullptr, graph.get(), SceneState::DiffusePass, 0,
                    Frustum(false, -1, 1, 1, -1, 1, 100, camera), RectI(0, 0, 640, 480), true, false);
   state.setRenderEverything(true);
   // The return value is false although instances were submitted, so it cannot be used to tell
   // whether something was drawn.
   EXPECT_FALSE(drawn->prepRenderImage(&state, 1, 0, false));
   const size_t meshes = bin->kinds.size();
   EXPECT_GT(meshes, 0u);
   for (RenderInstKind kind : bin->kinds)
      EXPECT_EQ(kind, RenderInstKind::Mesh);
   drawn->prepRenderImage(&state, 1, 0, false);
   EXPECT_EQ(bin->kinds.size(), meshes) << "once per state and key";

   drawn->setDataField(StringTable::insert("renderNormals"), nullptr, "0.5");
   // A new state key lets the static submit again: its meshes a second time, then one more
   // instance for the normals, hence 2 * meshes + 1 with the Object kind last.
   drawn->prepRenderImage(&state, 2, 0, false);
   ASSERT_EQ(bin->kinds.size(), 2 * meshes + 1);
   EXPECT_EQ(bin->kinds.back(), RenderInstKind::Object);

   drawn->deleteObject();
   made.clear();
   graph->popRenderPass();
   pass->deleteObject();
   GFXDevice::destroy();
}

// --- networking ---------------------------------------------------------------------------------------------

namespace
{
   // Packs without a connection and returns the bytes used. The buffer starts at zero, so the
   // unused bits of the last byte are the same on each run.
   std::vector<U8> packed(TSStatic* from, U32 mask)
   {
      U8 buffer[2048] = {};
      BitStream out(buffer, sizeof(buffer));
      from->packUpdate(nullptr, mask, &out);
      return std::vector<U8>(buffer, buffer + out.getPosition());
   }
}

TEST_F(TSStaticTest, TheUpdateDecodesInPythonAndMakesTheGhost)
{
   const std::string file = shape("sent.dts", R"({"details":[{"name":"detail8","size":8},{"name":"Collision-1"}]})");
   MatrixF at = quarterTurnAt(Point3F(1, 2, 3));
   TSStatic* server = make(file, TSStatic::Bounds, false, at, Point3F(1, 2, 0.5f));
   ASSERT_NE(server, nullptr);
   server->setDataField(StringTable::insert("allowPlayerStep"), nullptr, "0");
   server->setDataField(StringTable::insert("renderNormals"), nullptr, "0.25");

   // The outside reader has no Huffman table: a copy with a name that does not compress is decoded.
   TSStatic plain;
   const char* const name = "Q:/ZX}{~.DTS";
   plain.setDataField(StringTable::insert("shapeName"), nullptr, name);
   plain.setDataField(StringTable::insert("collisionType"), nullptr, "Bounds");
   plain.setDataField(StringTable::insert("allowPlayerStep"), nullptr, "0");
   plain.setDataField(StringTable::insert("renderNormals"), nullptr, "0.25");
   plain.setScale(Point3F(1, 2, 0.5f));
   plain.setTransform(at);
   // Mask 0 still sends the placement, name, step, normals and ambient fields; the collision type
   // joins them only when its bit is set. Bounds travels as 1.
   for (U32 mask : {0u, U32(TSStatic::UpdateCollisionMask)})
   {
      std::vector<U8> bytes = packed(&plain, mask);
      const std::vector<std::string> answer =
         reference::run("tsStaticUpdate.py", reference::hex(bytes.data(), bytes.size()) + "\n");
      ASSERT_EQ(answer.size(), 1u);
      std::string expected = std::string("transform=0 -1 0 1 1 0 0 2 0 0 1 3 0 0 0 1 scale=1 2 0.5 shape=") + name;
      if (mask)
         expected += " collision=1";
      expected += " step=0 normals=0.25 ambient=1";
      // The text from " bits=" onward is cut off before comparing, so the test checks the decoded
      // fields and not that last figure.
      EXPECT_EQ(answer[0].substr(0, answer[0].find(" bits=")), expected);
   }

   std::vector<U8> bytes = packed(server, ~0u);
   // Spare zero bytes, so that a reader which looks a little past the last written bit stays
   // within the buffer.
   bytes.resize(bytes.size() + 8);
   BitStream in(bytes.data(), S32(bytes.size()));
   auto* ghost = new TSStatic;
   ghost->markAsGhost(1);
   // Unpacked before it is registered, so the add that follows finds the shape name, type and
   // placement in place.
   ghost->unpackUpdate(nullptr, &in);
   ASSERT_EQ(NetConnection::getLastError()[0], 0);
   ASSERT_TRUE(ghost->registerObject());
   made.push_back(ghost);
   EXPECT_EQ(ghost->getShapeName(), StringTable::insert(file.c_str()));
   EXPECT_EQ(ghost->getCollisionType(), TSStatic::Bounds);
   EXPECT_FALSE(ghost->getAllowPlayerStep());
   EXPECT_EQ(ghost->getRenderNormals(), 0.25f);
   EXPECT_EQ(ghost->getScale(), Point3F(1, 2, 0.5f));
   EXPECT_EQ(ghost->getRenderTransform().getPosition(), Point3F(1, 2, 3));

   // A changed collision type reaches the added ghost and chooses its details again.
   server->setDataField(StringTable::insert("collisionType"), nullptr, "Collision Mesh");
   server->inspectPostApply();
   // Sent with the collision bit alone to a ghost that is already added, so the ghost has to
   // choose its details again without another add. Collision-1 is entry 1 of the file.
   bytes = packed(server, TSStatic::UpdateCollisionMask);
   bytes.resize(bytes.size() + 8);
   BitStream again(bytes.data(), S32(bytes.size()));
   ghost->unpackUpdate(nullptr, &again);
   EXPECT_EQ(ghost->getCollisionType(), TSStatic::CollisionMesh);
   EXPECT_EQ(toStd(ghost->getCollisionDetails()), std::vector<S32>{1});
}

TEST_F(TSStaticTest, BadUpdatesAreRefused)
{
   const std::string file = shape("sent.dts", R"({"details":[{"name":"detail8","size":8}]})");
   TSStatic* server = make(file);
   ASSERT_NE(server, nullptr);
   {
      // An update written by hand with a collision type past the four.
      std::vector<U8> bytes(1024);
      // Follows the layout the update has above: sixteen matrix values, three of scale, the name,
      // a flag with the collision type, the step flag, the normals and the ambient flag. A change
      // to packUpdate's order has to be made here too.
      BitStream out(bytes.data(), S32(bytes.size()));
      const MatrixF identity(true);
      for (U32 i = 0; i < 16; ++i)
         out.write(identity[i]);
      for (U32 i = 0; i < 3; ++i)
         out.write(1.0f);
      out.writeString(file.c_str());
      out.writeFlag(true);
      out.write(S32(18));
      out.writeFlag(true);
      out.write(0.0f);
      out.writeFlag(true);
      BitStream in(bytes.data(), S32(bytes.size()));
      TSStatic ghost;
      ghost.markAsGhost(1);
      ghost.unpackUpdate(nullptr, &in);
      EXPECT_EQ(std::string(NetConnection::getLastError()), "Invalid packet. (TSStatic collisionType 18)");
      // The name comes before the bad type in the stream, yet the ghost keeps the name and type it
      // was made with: a refused update leaves no part of itself in these fields.
      EXPECT_EQ(ghost.getShapeName(), StringTable::insert(""));
      EXPECT_EQ(ghost.getCollisionType(), TSStatic::CollisionMesh);
      // Cleared so that the next block reads its own message.
      NetConnection::clearLastError();
   }
   {
      // A name outside the game's mounts from a server.
      auto* outside = new TSStatic;
      outside->setDataField(StringTable::insert("shapeName"), nullptr, "/etc/passwd");
      std::vector<U8> bytes = packed(outside, ~0u);
      delete outside;
      bytes.resize(bytes.size() + 8);
      // Has to be in force while the update is unpacked; it ends with the block. The packing above
      // is done before it begins.
      GameFramework::ServerDataScope reading;
      BitStream in(bytes.data(), S32(bytes.size()));
      TSStatic ghost;
      ghost.markAsGhost(1);
      ghost.unpackUpdate(nullptr, &in);
      EXPECT_EQ(std::string(NetConnection::getLastError()), "Invalid packet. (shape file outside the game: /etc/passwd)");
      EXPECT_EQ(ghost.getShapeName(), StringTable::insert(""));
      NetConnection::clearLastError();
   }
}

TEST_F(TSStaticTest, AGhostWhoseDownloadsLackItsMaterialsFailsToAdd)
{
   const std::string file =
      shape("bare.dts", R"({"details":[{"name":"detail8","size":8}],"material":"nowhere_to_be_found.png"})");
   // Set by hand in place of a real download. The same file is then added three times, and only
   // the combination of a ghost and this flag is to fail.
   NetConnection::smFilesWereDownloaded = true;
   EXPECT_EQ(make(file, TSStatic::CollisionMesh, true), nullptr);
   EXPECT_NE(make(file, TSStatic::CollisionMesh, false), nullptr) << "servers load no materials";
   NetConnection::smFilesWereDownloaded = false;
   EXPECT_NE(make(file, TSStatic::CollisionMesh, true), nullptr) << "nothing was to be downloaded";
}

// A plain test without the fixture, so the recording worlds and the shape directory are not set up
// for it.
TEST(TSStaticFuzzReplay, NetworkUpdatesOfAStaticShape)
{
   fuzzReplay::replay("tsstaticupdate", fuzzTSStaticUpdateTarget, 5);
}
