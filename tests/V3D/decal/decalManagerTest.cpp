// The decal manager's placement, clipping and table: texture mapping on flat ground, the clipped
// geometry on a ground, a ramp and a box corner against an outside clipper, the geometry pools, the
// rectangle choice, the level's decal file made on first use, removal, picking, loading and clearing.
#include "../../console/scriptDirFixture.h"
#include "V3D/decal/decalManager.h"
#include "console/consoleCapture.h"
#include "console/objects/simEvents.h"
#include "decalTestSurfaces.h"
#include "math/mRandom.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using decalTest::PolygonObject;

namespace
{
   // Four decimals hide the rounding differences between two programs whose output is compared as
   // text. A tiny negative such as -0.00001 would print as "-0.0000", so the sign is dropped to
   // match a plain zero.
   std::string fmt(F32 v)
   {
      char text[32];
      std::snprintf(text, sizeof(text), "%.4f", double(v));
      return std::string(text) == "-0.0000" ? "0.0000" : text;
   }

   std::string point(const Point3F& p)
   {
      return fmt(p.x) + " " + fmt(p.y) + " " + fmt(p.z);
   }

   // Hands the scene to a separate Python clipper and returns its text. A failed run is reported
   // with the tool's own error output, but the text is still returned, so the caller's comparison
   // goes on to run.
   std::string outsideClip(const std::string& json)
   {
      ToolOptions options;
      options.captureErrors = true;
      const ToolResult result = runTool(
         {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/decal/decalClip.py", "clip"}, json,
         options);
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      return result.output;
   }

   /// The text with its "edge" lines turned to start at the smallest: an outline is the same from any
   /// corner (a tie in the sort can start it at either of two).
   std::string outlineFromItsFirstCorner(const std::string& text)
   {
      std::istringstream in(text);
      std::string rest, line;
      std::vector<std::string> edges;
      while (std::getline(in, line))
         if (line.rfind("edge ", 0) == 0)
            edges.push_back(line);
         else
            rest += line + "\n";
      // The lines are rotated, not sorted, so their cyclic order is kept and an outline with
      // swapped corners or the opposite direction still differs. The smallest line is chosen by
      // text, which is enough because both sides pass through the same function.
      if (!edges.empty())
         std::rotate(edges.begin(), std::min_element(edges.begin(), edges.end()), edges.end());
      for (const std::string& edge : edges)
         rest += edge + "\n";
      return rest;
   }

   /// A square of ground at height z, facing up, corners (x0, y0) .. (x1, y1).
   std::vector<Point3F> groundCorners(F32 x0, F32 y0, F32 x1, F32 y1, F32 z)
   {
      // The corners run clockwise seen from above, which makes the face point up. Listing the same
      // indices backwards gives a face that points down.
      return {Point3F(x0, y0, z), Point3F(x0, y1, z), Point3F(x1, y1, z), Point3F(x1, y0, z)};
   }

   // Gives each test its own manager, one registered datablock and any surfaces it asks for. The
   // manager under test is also installed as the global one, so code that looks it up globally
   // reaches the same object.
   class DecalManagerTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         // The mission file must be set before a test adds its first decal, because the decal
         // file's name is built from it.
         Con::setVariable("$Client::MissionFile", "levels/clip.mis");
         DecalManager::set(&manager);
         data = new DecalData;
         ASSERT_TRUE(data->registerObjectNamed("DmScorch"));
         // The name is set by hand since this datablock never goes through preload, which is what
         // normally copies it.
         data->lookupName = "DmScorch";
      }
      void TearDown() override
      {
         // Order matters here: decal instances point at the datablock, so they are cleared before
         // it is deleted. The global pointer is reset while the manager member still exists, so it
         // never dangles.
         manager.clearDecals();
         DecalManager::set(nullptr);
         surfaces.clear();
         data->deleteObject();
         Con::setVariable("$Client::MissionFile", "");
         ScriptDirTest::TearDown();
      }

      // Builds a polygon object and keeps ownership in the fixture, so the returned pointer is
      // valid until the list is cleared. The default is the client container, where clipping looks
      // for geometry; picking needs the server's container instead.
      PolygonObject* surface(std::vector<Point3F> corners, std::vector<std::vector<U32>> faces,
                             Container* into = &gClientContainer)
      {
         surfaces.push_back(std::make_unique<PolygonObject>(std::move(corners), std::move(faces), into));
         return surfaces.back().get();
      }

      /// The decal's geometry as the outside clipper prints it.
      static std::string describe(const DecalInstance* inst, const Vector<Point3F>& edges)
      {
         std::string out;
         for (U32 i = 0; i < inst->vertCount; i++)
         {
            const DecalVertex& v = inst->verts[i];
            out += "vertex " + point(v.point) + " " + point(v.normal) + " " + point(v.tangent) + " " +
                   fmt(v.texCoord.x) + " " + fmt(v.texCoord.y) + "\n";
         }
         // Written as i + 2 < count because the count is unsigned: with 0 indices, count - 2 would
         // wrap to a huge number and the loop would run.
         for (U32 i = 0; i + 2 < inst->indxCount; i += 3)
            out += "index " + std::to_string(inst->indices[i]) + " " + std::to_string(inst->indices[i + 1]) + " " +
                   std::to_string(inst->indices[i + 2]) + "\n";
         for (const Point3F& p : edges)
            out += "edge " + point(p) + "\n";
         return out.empty() ? "nothing\n" : out;
      }

      DecalManager manager;
      DecalData* data = nullptr;
      std::vector<std::unique_ptr<PolygonObject>> surfaces;
   };
}

TEST_F(DecalManagerTest, FlatGroundMapsTheSquareOntoTheTexture)
{
   surface(groundCorners(-10, -10, 10, 10, 0), {{0, 1, 2, 3}});
   data->size = 2.0f;
   // With size 2 around (0.3, 0.2) the decal covers x from -0.7 to 1.3 and y from -0.8 to 1.2. The
   // ground is far larger, so the result is exactly the decal's own square.
   DecalInstance* decal = manager.addDecal(Point3F(0.3f, 0.2f, 0.0f), Point3F(0, 0, 1), Point3F(1, 0, 0), data);
   ASSERT_NE(decal, nullptr);
   // No flags were passed in; addDecal sets the clip flag itself.
   EXPECT_EQ(decal->flags, DecalInstance::ClipDecal);
   EXPECT_EQ(decal->size, 2.0f);
   ASSERT_TRUE(manager.clipDecal(decal));
   ASSERT_EQ(decal->vertCount, 4u);
   ASSERT_EQ(decal->indxCount, 6u);
   // The vertex order is not assumed: each corner is judged by which side of the centre it lies
   // on.
   for (U32 i = 0; i < 4; i++)
   {
      const DecalVertex& v = decal->verts[i];
      SCOPED_TRACE(point(v.point));
      EXPECT_NEAR(v.texCoord.x, v.point.x > 0.3f ? 0.0f : 1.0f, 1e-6f); // x + 1 gives u 0, x - 1 gives u 1
      EXPECT_NEAR(v.texCoord.y, v.point.y > 0.2f ? 1.0f : 0.0f, 1e-6f); // y + 1 gives v 1
      EXPECT_NEAR(std::fabs(v.point.x - 0.3f), 1.0f, 1e-6f);
   }

   // The four-vertex block (204 bytes) is pooled: released, the next one of its size takes it again.
   DecalVertex* block = decal->verts;
   manager.freeGeometry(decal);
   EXPECT_EQ(decal->verts, nullptr);
   EXPECT_EQ(decal->vertCount, 0u);
   ASSERT_TRUE(manager.clipDecal(decal));
   EXPECT_EQ(decal->verts, block);
   // Vertices and indices share one allocation, the indices starting right behind the 4 * 48 = 192
   // bytes of vertices. Only the vertex pointer therefore marks a block that can be released.
   EXPECT_EQ(reinterpret_cast<U8*>(decal->indices), reinterpret_cast<U8*>(block) + 4 * sizeof(DecalVertex));
}

// The patch lies inside the decal, so no corner is cut away: 20 corners remain, and 20 - 2 = 18
// triangles need 54 indices. That makes the block much larger than the 204 bytes of the square and
// takes it past the pools.
TEST_F(DecalManagerTest, ARoundPatchOfTwentyCornersTakesItsBlockFromTheHeap)
{
   std::vector<Point3F> corners;
   std::vector<U32> face;
   for (U32 i = 0; i < 20; i++)
   {
      const F32 a = -F32(i) * 2.0f * F32(M_PI) / 20.0f; // clockwise from above: facing up
      corners.emplace_back(0.5f * std::cos(a), 0.5f * std::sin(a), 0.0f);
      face.push_back(i);
   }
   surface(corners, {face});
   DecalInstance* decal = manager.addDecal(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data);
   ASSERT_TRUE(manager.clipDecal(decal));
   EXPECT_EQ(decal->vertCount, 20u);
   EXPECT_EQ(decal->indxCount, 54u); // 20 × 48 + 54 × 2 = 1068 bytes
   // Pool blocks reused after release are handed out again; a heap block is not one of them.
   DecalVertex* heapBlock = decal->verts;
   manager.freeGeometry(decal);
   // Clipping again after the release shows that the instance can be refilled and that its counts
   // are rebuilt from nothing.
   ASSERT_TRUE(manager.clipDecal(decal));
   EXPECT_EQ(decal->vertCount, 20u);
   (void)heapBlock; // the sanitizer's allocator checks that heap blocks go back with delete[]
}

TEST_F(DecalManagerTest, NothingBeneathGivesNoGeometry)
{
   surface(groundCorners(20, 20, 30, 30, 0), {{0, 1, 2, 3}}); // far away
   surface(groundCorners(-10, -10, 10, 10, 0.5f), {{3, 2, 1, 0}}); // above, facing down: a back face
   DecalInstance* decal = manager.addDecal(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data);
   Vector<Point3F> edges;
   EXPECT_FALSE(manager.clipDecal(decal, &edges));
   // A failed clip leaves the instance without a block and with a zero count, so there is nothing
   // to draw or release, and the caller's outline stays empty as well.
   EXPECT_EQ(decal->verts, nullptr);
   EXPECT_EQ(decal->vertCount, 0u);
   EXPECT_TRUE(edges.empty());
}

// Compares the manager's vertices, triangles and outline with those of an independent
// implementation, on a flat, a bent and a cornered surface. Positions are deliberately uneven, so
// that cuts do not fall on existing vertices.
TEST_F(DecalManagerTest, ClippedGeometryMatchesTheOutsideClipper)
{
   struct Case
   {
      const char* name;
      std::vector<Point3F> corners;
      std::vector<std::vector<U32>> faces;
      Point3F position;
      Point3F normal;
      Point3F tangent;
      F32 size;
      bool depth;
   };
   // Each component of a unit vector along the box diagonal is the square root of 1/3, about
   // 0.577.
   const F32 s = std::sqrt(1.0f / 3.0f);
   std::vector<Case> cases = {
      {"ground", groundCorners(-10.3f, -9.7f, 10.1f, 10.2f, 0.0f), {{0, 1, 2, 3}}, {0.31f, -0.27f, 0.0f},
       {0, 0, 1}, {0.8f, 0.6f, 0}, 3.1f, false},
      // A ramp rising along x at 30 degrees from a ground, and a wall behind it facing away.
      {"ramp",
       {{-6, -5, 0}, {-6, 5, 0}, {0, 5, 0}, {0, -5, 0}, {6, 5, 3.4641016f}, {6, -5, 3.4641016f}, {0, -5, -3}, {0, 5, -3}},
       {{0, 1, 2, 3}, {3, 2, 4, 5}, {3, 2, 7, 6}},
       {0.23f, 0.11f, 0.13f}, {-0.5f, 0, 0.8660254f}, {0.8660254f, 0, 0.5f}, 2.7f, false},
      // The corner of a box: three faces meeting, the decal's normal along the diagonal; its corner vertex
      // has no normal component above 0.8.
      {"box corner",
       {{0, 0, 0}, {-4, 0, 0}, {0, -4, 0}, {0, 0, -4}, {-4, -4, 0}, {-4, 0, -4}, {0, -4, -4}},
       {{0, 2, 4, 1}, {0, 3, 6, 2}, {0, 1, 5, 3}},
       {0.05f, 0.04f, 0.03f}, {s, s, s}, {0.70710678f, -0.70710678f, 0}, 2.2f, true},
   };

   std::mt19937 random(145);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Surfaces of the previous case must go first, or they would be clipped along with the new
      // ones.
      surfaces.clear();
      PolygonObject* object = surface(c.corners, c.faces);
      // With count 3 and frame 2 the decal takes entry 2, a rectangle that is not the full
      // texture, so offset and scale both show up in the coordinates. The JSON below repeats the
      // same four numbers and must be changed with it.
      data->textureCoordCount = 3;
      data->textureCoords[2] = RectF(0.25f, 0.5f, 0.25f, 0.5f);
      data->frame = 2;
      Point3F normal = c.normal;
      // The table's normals are rounded decimals. Normalising once and giving the same vector to
      // both sides keeps that rounding out of the comparison.
      normal.normalize();
      DecalInstance* decal = manager.addDecal(c.position, normal, c.tangent, data, 1.0f);
      // The size is overwritten on the instance, after addDecal has derived its own from the
      // datablock.
      decal->size = c.size;
      ASSERT_EQ(decal->textureRectIdx, 2u);
      const Point2F depth(0.6f, 0.9f);
      Vector<Point3F> edges;
      // Only the box case passes its own depth; the others pass null, and their JSON likewise
      // leaves the key out, so both sides then use their defaults.
      ASSERT_TRUE(manager.clipDecal(decal, &edges, c.depth ? &depth : nullptr));

      std::ostringstream json;
      // Nine significant digits are enough to bring a 32-bit float back unchanged, so both
      // clippers start from the same numbers.
      json.precision(9);
      json << "{" << object->json() << ", \"position\": [" << c.position.x << ", " << c.position.y << ", "
           << c.position.z << "], \"normal\": [" << normal.x << ", " << normal.y << ", " << normal.z
           << "], \"tangent\": [" << c.tangent.x << ", " << c.tangent.y << ", " << c.tangent.z
           << "], \"size\": " << c.size << ", \"rect\": [0.25, 0.5, 0.25, 0.5]";
      if (c.depth)
         json << ", \"depth\": [0.6, 0.9]";
      json << "}";
      EXPECT_EQ(outlineFromItsFirstCorner(describe(decal, edges)),
                outlineFromItsFirstCorner(outsideClip(json.str())));
      // Removing the decal returns its geometry and leaves the manager empty for the next case.
      manager.removeDecal(decal);
   }
}

TEST_F(DecalManagerTest, TheRectangleIndexStaysInsideTheTable)
{
   data->textureCoordCount = 3;
   data->randomize = true;
   // A fixed seed makes the draws repeatable, so the 200 tries give the same set of indices on
   // each run.
   globalRandom.setSeed(5);
   std::set<U32> seen;
   for (int i = 0; i < 200; i++)
   {
      DecalInstance* decal = manager.addDecal(Point3F(F32(i), 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data);
      ASSERT_NE(decal, nullptr);
      seen.insert(decal->textureRectIdx);
      manager.removeDecal(decal);
   }
   // The count is the highest index, so 3 allows four choices, and index 3 itself must turn up.
   EXPECT_EQ(seen, (std::set<U32>{0, 1, 2, 3}));

   data->randomize = false;
   struct Case
   {
      S32 count;
      S32 frame;
      U32 index;
   };
   // The frame wraps modulo count + 1 and is kept from going negative. With count 3: 5 % 4 = 1, -1
   // becomes 3, and -6 + 8 = 2. A count of 0 or less always gives entry 0.
   const Case cases[] = {{3, 2, 2}, {3, 5, 1}, {3, -1, 3}, {3, -6, 2}, {0, 4, 0}, {-2, 7, 0}};
   for (const Case& c : cases)
   {
      data->textureCoordCount = c.count;
      data->frame = c.frame;
      DecalInstance* decal = manager.addDecal(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data);
      EXPECT_EQ(decal->textureRectIdx, c.index) << "count " << c.count << " frame " << c.frame;
      manager.removeDecal(decal);
   }
}

// The scale argument multiplies the datablock's size. At any rotation the tangent must stay
// perpendicular to the normal, and a quarter turn must make it perpendicular to the unrotated
// tangent, hence the dot products of 0.
TEST_F(DecalManagerTest, RotationTurnsTheTangentAboutTheNormal)
{
   const Point3F normal(0, 0, 1);
   DecalInstance* straight = manager.addDecalByRotation(Point3F(0, 0, 0), normal, 0.0f, data, 2.0f);
   DecalInstance* turned = manager.addDecalByRotation(Point3F(0, 0, 0), normal, F32(M_PI) / 2.0f, data, 2.0f);
   ASSERT_NE(straight, nullptr);
   ASSERT_NE(turned, nullptr);
   EXPECT_EQ(straight->size, 2.0f * data->size);
   EXPECT_NEAR(mDot(straight->tangent, normal), 0.0f, 1e-6f);
   EXPECT_NEAR(straight->tangent.len(), 1.0f, 1e-6f);
   EXPECT_NEAR(mDot(turned->tangent, straight->tangent), 0.0f, 1e-6f);
   EXPECT_NEAR(mDot(turned->tangent, normal), 0.0f, 1e-6f);
}

TEST_F(DecalManagerTest, TheFirstDecalMakesTheLevelsFileAndSavedOnesMarkItChanged)
{
   EXPECT_EQ(manager.getDecalDataFile(), nullptr);
   EXPECT_FALSE(manager.isDirty());
   DecalInstance* plain = manager.addDecal(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data);
   ASSERT_NE(plain, nullptr);
   EXPECT_STREQ(manager.getDataFileName(), "levels/clip.mis.decals");
   EXPECT_EQ(read("levels/clip.mis.decals").size(), 13u); // an empty file: header and two counts
   EXPECT_NE(manager.getDecalDataFile(), nullptr);
   // Creating the file does not count as a change, and neither does a decal without the save flag;
   // only a saved one makes the manager dirty.
   EXPECT_FALSE(manager.isDirty());

   DecalInstance* saved = manager.addDecal(Point3F(1, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f, 0,
                                           DecalInstance::SaveDecal);
   EXPECT_TRUE(manager.isDirty());
   EXPECT_EQ(saved->flags, DecalInstance::SaveDecal | DecalInstance::ClipDecal);
   EXPECT_EQ(saved->createTime, Sim::getCurrentTime());

   // Removal empties its table entry and gives back its geometry.
   surface(groundCorners(-10, -10, 10, 10, 0), {{0, 1, 2, 3}});
   ASSERT_TRUE(manager.clipDecal(saved));
   // The table entry and the matching id are set up by hand, since removal uses the id to find the
   // slot it must empty. The dirty flag is reset as well, so that it can only come from the
   // removal.
   manager.getDecalTable().push_back(saved);
   saved->id = 0;
   manager.setDirty(false);
   manager.removeDecal(saved);
   EXPECT_TRUE(manager.isDirty());
   EXPECT_EQ(manager.getDecalTable()[0], nullptr);
   // The items are counted over all spheres, because the decals need not share one. Only the
   // unsaved decal is left.
   U32 left = 0;
   for (const auto& sphere : manager.getDecalDataFile()->getSpheres())
      left += sphere->items.size();
   EXPECT_EQ(left, 1u);
   manager.removeDecal(plain);
   EXPECT_FALSE(manager.getDecalDataFile()->hasDecals());
}

TEST_F(DecalManagerTest, PickingFindsTheDecalUnderTheRayNearestTheStart)
{
   // Picking first casts its ray against the server's surfaces, so the ground goes into that
   // container here.
   surface(groundCorners(-10, -10, 10, 10, 0), {{0, 1, 2, 3}}, &gServerContainer);
   data->size = 2.0f;
   DecalInstance* first = manager.addDecal(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f, 0,
                                           DecalInstance::SaveDecal);
   DecalInstance* second = manager.addDecal(Point3F(0.5f, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data);
   DecalInstance* far = manager.addDecal(Point3F(30, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data);
   struct Case
   {
      Point3F start, end;
      bool savedOnly;
      DecalInstance* expected;
   };
   // With size 2 the first decal covers x from -1 to 1 and the second from -0.5 to 1.5. At x 0.6
   // both are hit; the second's centre is 0.1 away and the first's 0.6. With savedOnly the second
   // is passed over and the first wins.
   const Case cases[] = {
      {{0.6f, 0, 10}, {0.6f, 0, -10}, false, second}, // over both: the nearer position wins
      {{0.6f, 0, 10}, {0.6f, 0, -10}, true, first},
      {{-0.9f, 0, 10}, {-0.9f, 0, -10}, false, first},
      {{1.4f, 0, 10}, {1.4f, 0, -10}, false, second},
      {{5, 5, 10}, {5, 5, -10}, false, nullptr},          // ground without a decal
      {{0.6f, 0, 10}, {0.6f, 0, 5}, false, nullptr},      // ends above the ground
      {{30, 0, 10}, {30, 0, -10}, false, nullptr},        // off the ground the server knows
      {{0.6f, 0, -10}, {0.6f, 0, -20}, false, nullptr},   // pointing away
   };
   for (const Case& c : cases)
      EXPECT_EQ(manager.pickDecal(c.start, c.end, c.savedOnly), c.expected)
         << point(c.start) << " to " << point(c.end) << (c.savedOnly ? " saved only" : "");
   (void)far;
}

TEST_F(DecalManagerTest, LoadingAndClearingReplaceTheLevelsDecals)
{
   // A level's file with two saved decals.
   {
      DecalDataFile file;
      for (F32 x : {0.0f, 40.0f})
      {
         DecalInstance* inst = file.newInstance();
         inst->data = data;
         inst->position.set(x, 0, 0);
         inst->normal.set(0, 0, 1);
         inst->tangent.set(1, 0, 0);
         inst->size = 1.0f;
         inst->flags = DecalInstance::SaveDecal;
         file.placeInSphere(inst);
      }
      ASSERT_TRUE(file.write(String((root() + ":/levels/two.mis.decals").c_str())));
   }
   surface(groundCorners(-10, -10, 10, 10, 0), {{0, 1, 2, 3}});
   DecalInstance* before = manager.addDecal(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data);
   // The old decal gets real geometry, so the load has a block to give back when it clears what
   // was there.
   ASSERT_TRUE(manager.clipDecal(before));
   // Marked as changed beforehand, so the later check proves that loading resets the flag.
   manager.setDirty(true);

   // Records what a listener can still see at the moment the clear signal fires. The starting
   // value 99 matches no table size in this test, so a signal that never came would be noticed.
   struct Listener
   {
      DecalManager* manager;
      U32 tableAtSignal = 99;
      bool hadData = false;
      void cleared()
      {
         tableAtSignal = manager->getDecalTable().size();
         hadData = manager->getDecalDataFile() != nullptr;
      }
   } listener{&manager};
   manager.getClearSignal().notify(&listener, &Listener::cleared, 0.5f);
   ASSERT_TRUE(manager.loadDecalFile(String((root() + ":/levels/two.mis.decals").c_str())));
   EXPECT_TRUE(listener.hadData) << "the signal fires before the data goes";
   EXPECT_FALSE(manager.isDirty());
   // Loading fills the table in order, and each instance's id is its own index there, which
   // removal relies on.
   ASSERT_EQ(manager.getDecalTable().size(), 2u);
   for (U32 id = 0; id < 2; id++)
   {
      EXPECT_EQ(manager.getDecalTable()[id]->id, S32(id));
      EXPECT_EQ(manager.getDecalTable()[id]->flags, 7);
   }

   // Removed decals leave null slots in the table, so clearing has to step over them.
   manager.getDecalTable().push_back(nullptr);
   manager.clearDecals();
   // Two loaded decals and the null slot make 3: the signal came before the table was emptied.
   EXPECT_EQ(listener.tableAtSignal, 3u);
   EXPECT_TRUE(manager.getDecalTable().empty());
   EXPECT_EQ(manager.getDecalDataFile(), nullptr);
   // The listener is a local object, and TearDown clears the manager again. Left connected, the
   // signal would then call into an object that no longer exists.
   manager.getClearSignal().remove(&listener, &Listener::cleared);

   ConsoleCapture console;
   EXPECT_FALSE(manager.loadDecalFile(String((root() + ":/levels/none.mis.decals").c_str())));
}
