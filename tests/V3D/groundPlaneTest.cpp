// The ground plane: the view's footprint and the grid mesh against a python reference, rebuilding only
// across a square border, the 255-square cap, ray casts and collision boxes, the square-size rule, the
// drawn instance, and the update (decoded by python) carrying a material change to a client.
#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/groundPlane.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/textureTestDevice.h"
#include "math/mFrustum.h"
#include "pythonReference.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

namespace
{
   /// Keeps every mesh instance offered to it.
   class MeshBin : public RenderBinManager
   {
   public:
      MeshBin() : RenderBinManager(RenderPassManager::RIT_Mesh, 1.0f, 1.0f) {}
      // Copies the instance, so its fields can be read after the call that offered it, though the
      // pointers inside still lead to the plane's own buffers. NotTaken leaves the instance open
      // to other bins.
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == RenderInstKind::Mesh)
            taken.push_back(*static_cast<MeshRenderInst*>(inst));
         return NotTaken;
      }
      std::vector<MeshRenderInst> taken;
   };

   /// A camera at eye looking straight down, `half` wide each way at distance 1.
   Frustum downView(const Point3F& eye, F32 half = 1.0f, F32 farDist = 100.0f)
   {
      // Column 1 is the viewing direction and column 2 is up; column 0 stays the x axis, which
      // keeps the matrix a plain rotation. With the near plane at 1, the view reaches `half` times
      // the distance each way: 0.5 at distance 12 covers 6 units to each side.
      MatrixF camera(true);
      camera.setColumn(1, Point3F(0, 0, -1));
      camera.setColumn(2, Point3F(0, 1, 0));
      camera.setPosition(eye);
      return Frustum(false, -half, half, half, -half, 1.0f, farDist, camera);
   }

   // Nine significant digits carry an F32 through text without loss, which the exact comparisons
   // with the reference depend on.
   std::string numbers(const F32* values, U32 count)
   {
      std::ostringstream out;
      out.precision(9);
      for (U32 i = 0; i < count; ++i)
         out << (i ? " " : "") << values[i];
      return out.str();
   }

   // Reading stops at the first item that is not a number, without an error, so the tests check
   // the count they get back.
   std::vector<F32> parse(const std::string& text)
   {
      std::istringstream in(text);
      std::vector<F32> out;
      for (F32 v; in >> v;)
         out.push_back(v);
      return out;
   }

   class GroundPlaneTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         // The session's record is emptied before the device is made, so nothing from an earlier
         // test is in it.
         RecordingSession::get().reset();
         device = D3D9TestDevice::createRecording<TextureTestDevice>();
         ASSERT_NE(device, nullptr);
         for (const char* name : {"GpGrass", "GpRock"})
         {
            auto* material = new Material;
            ASSERT_TRUE(material->registerObjectNamed(name));
            materials.push_back(material);
         }
      }
      void TearDown() override
      {
         // Planes go first, since they hold material instances and buffers; then the materials,
         // and the device last, once nothing made on it is in use by them.
         for (GroundPlane* plane : planes)
            plane->deleteObject();
         for (Material* material : materials)
            material->deleteObject();
         if (device)
            GFXDevice::destroy();
         // The last error is shared by the whole process, so an error provoked by one test must
         // not reach the next.
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }

      /// A plane added as a server object, or as a client ghost when `ghost`.
      GroundPlane* plane(const char* material, F32 squareSize = 16.0f, bool ghost = true)
      {
         // The ghost mark and the fields have to be in place before registerObject, because adding
         // the object is where it acts on them. The plane is kept in `planes`, which TearDown
         // deletes, so a test must not delete it itself.
         auto* made = new GroundPlane;
         if (ghost)
            made->markAsGhost(1);
         made->setDataField(StringTable::insert("material"), nullptr, material);
         made->setDataField(StringTable::insert("squareSize"), nullptr, std::to_string(squareSize).c_str());
         made->setTransform(MatrixF(true));
         EXPECT_TRUE(made->registerObject());
         planes.push_back(made);
         return made;
      }

      // Packs with no connection, so the plane's packUpdate must not need one for the masks used
      // here. The result is cut to the bytes written, and the update has to fit in 1024 bytes.
      std::vector<U8> packed(GroundPlane* from, U32 mask)
      {
         U8 buffer[1024];
         BitStream out(buffer, sizeof(buffer));
         from->packUpdate(nullptr, mask, &out);
         return std::vector<U8>(buffer, buffer + out.getPosition());
      }

      // Goes through the wrapper down to the recording buffer and copies its stored bytes. The
      // plane must already have a vertex buffer, since the wrapper is dereferenced unchecked; a
      // buffer that is not a recording one gives an empty list. The result covers the whole
      // buffer, which can be longer than the part the primitive uses.
      static std::vector<GFXVertexPNTBT> vertices(const GroundPlane& plane)
      {
         auto* vb = dynamic_cast<RecordingVertexBuffer*>(
            static_cast<GFXD3D9VertexBuffer*>(plane.getVertexBuffer().getPointer())->vb);
         std::vector<GFXVertexPNTBT> out(vb ? vb->store.bytes.size() / sizeof(GFXVertexPNTBT) : 0);
         if (!out.empty())
            std::memcpy(out.data(), vb->store.bytes.data(), out.size() * sizeof(GFXVertexPNTBT));
         return out;
      }

      // The same for the indices, two bytes each. As with the vertices, createGeometry must have
      // run first.
      static std::vector<U16> indices(const GroundPlane& plane)
      {
         auto* ib = dynamic_cast<RecordingIndexBuffer*>(
            static_cast<GFXD3D9PrimitiveBuffer*>(plane.getPrimitiveBuffer().getPointer())->ib);
         std::vector<U16> out(ib ? ib->store.bytes.size() / 2 : 0);
         if (!out.empty())
            std::memcpy(out.data(), ib->store.bytes.data(), out.size() * 2);
         return out;
      }

      GFXDevice* device = nullptr;
      std::vector<Material*> materials;
      std::vector<GroundPlane*> planes;
   };
}

TEST_F(GroundPlaneTest, FootprintsOfViewsEqualThePythonReference)
{
   struct Case
   {
      const char* what;
      Frustum frustum;
      Point3F planeAt;
      F32 squareSize;
   };
   // The first view spans x from -330 to -270 at its far end. The second puts the plane off the
   // origin, so world and plane coordinates differ. The third is 18000 wide, where 255 squares of
   // 16 span 4080.
   const Case cases[] = {
      {"a view wholly at negative x", downView(Point3F(-300, 40, 50), 0.5f, 60.0f), Point3F(0, 0, 0), 16.0f},
      {"a plane moved under the view", downView(Point3F(10, 10, 30)), Point3F(-5, 7, -2), 32.0f},
      {"a view wider than the cap", downView(Point3F(0, 0, 100), 1.0f, 9000.0f), Point3F(0, 0, 0), 16.0f},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      MatrixF toWorld(true);
      toWorld.setPosition(c.planeAt);
      // The frustum is given in world space but the footprint is wanted in the plane's own space,
      // hence the inverse.
      MatrixF toObject = toWorld;
      toObject.inverse();
      Point2F lo, hi;
      GroundPlane::computeFootprint(c.frustum, toObject, c.squareSize, lo, hi);
      // The request holds the square size, the 16 matrix elements and then x, y and z of each
      // frustum corner. The corner loop relies on the enum running without gaps from NearLeftTop
      // to FarRightBottom and on the three coordinates lying next to each other.
      std::string request = "footprint " + numbers(&c.squareSize, 1) + " " + numbers(toObject, 16);
      for (U32 i = Frustum::NearLeftTop; i <= Frustum::FarRightBottom; ++i)
         request += " " + numbers(&c.frustum.getPoint(i).x, 3);
      const std::vector<std::string> answer = reference::run("groundPlane.py", request + "\n");
      ASSERT_EQ(answer.size(), 1u);
      const std::vector<F32> expected = parse(answer[0]);
      ASSERT_EQ(expected.size(), 4u);
      // Compared exactly: a border that is off by the smallest step would already move the grid's
      // vertices.
      EXPECT_EQ(lo.x, expected[0]);
      EXPECT_EQ(lo.y, expected[1]);
      EXPECT_EQ(hi.x, expected[2]);
      EXPECT_EQ(hi.y, expected[3]);
      // Holds for the first case alone, the other two having a moved plane or an eye at x = 0. Its
      // view ends at x = -270, so the footprint has room to reach past the view and still stay
      // below 0.
      if (c.planeAt.x == 0 && c.frustum.getPosition().x < 0)
      {
         EXPECT_LT(hi.x, 0.0f) << "a view at negative x covers only its own squares";
      }
   }
}

TEST_F(GroundPlaneTest, ASmallGridEqualsThePythonMesh)
{
   GroundPlane* ground = plane("GpGrass", 16.0f);
   // The two scales differ from each other and from 1, so swapping u and v or leaving one out
   // changes the texture coordinates.
   ground->setDataField(StringTable::insert("scaleU"), nullptr, "0.5");
   ground->setDataField(StringTable::insert("scaleV"), nullptr, "2");
   // At its far end the view covers x from -26 to -14 and y from -1 to 11, so it crosses the
   // square borders at x = -16 and y = 0 and the grid has inner vertices to check.
   ground->createGeometry(downView(Point3F(-20, 5, 10), 0.5f, 12.0f));
   const Point2F lo = ground->getFootprintMin();
   const Point2F hi = ground->getFootprintMax();
   const F32 request[] = {16.0f, 0.5f, 2.0f, lo.x, lo.y, hi.x, hi.y};
   const std::vector<std::string> answer =
      reference::run("groundPlane.py", "grid " + numbers(request, 7) + "\n");
   ASSERT_EQ(answer.size(), 1u);
   // The answer has three parts between bars: square size with the number of squares in x and y,
   // then x, y, u and v for each vertex, then the indices.
   const size_t bar1 = answer[0].find('|'), bar2 = answer[0].rfind('|');
   const std::vector<F32> head = parse(answer[0].substr(0, bar1));
   const std::vector<F32> verts = parse(answer[0].substr(bar1 + 1, bar2 - bar1 - 1));
   const std::vector<F32> idx = parse(answer[0].substr(bar2 + 1));
   ASSERT_EQ(head.size(), 3u);
   // A row of n squares has n + 1 vertices, and the same goes for the columns.
   const U32 count = U32((head[1] + 1) * (head[2] + 1));
   ASSERT_LT(count, 100u) << "the case is meant to be small";

   const std::vector<GFXVertexPNTBT> got = vertices(*ground);
   const std::vector<U16> gotIndices = indices(*ground);
   ASSERT_EQ(got.size(), count);
   ASSERT_EQ(verts.size(), 4 * count);
   for (U32 k = 0; k < count; ++k)
   {
      SCOPED_TRACE(k);
      EXPECT_EQ(got[k].point, Point3F(verts[4 * k], verts[4 * k + 1], 0.0f));
      EXPECT_EQ(got[k].texCoord.x, verts[4 * k + 2]);
      EXPECT_EQ(got[k].texCoord.y, verts[4 * k + 3]);
      EXPECT_EQ(got[k].normal, Point3F(0, 0, 1));
      EXPECT_EQ(got[k].T, Point3F(1, 0, 0));
      EXPECT_EQ(got[k].B, Point3F(0, 1, 0));
   }
   ASSERT_EQ(gotIndices.size(), idx.size());
   for (U32 k = 0; k < idx.size(); ++k)
      EXPECT_EQ(gotIndices[k], U16(idx[k])) << k;
   EXPECT_EQ(ground->getPrimitive().numPrimitives, idx.size() / 3);
   EXPECT_EQ(ground->getPrimitive().numVertices, count);
}

TEST_F(GroundPlaneTest, TheGridIsRebuiltOnlyWhenTheViewCrossesASquareBorder)
{
   GroundPlane* ground = plane("GpGrass", 16.0f);
   // The view covers 0 to 6 on both axes at its far end.
   ground->createGeometry(downView(Point3F(3, 3, 5), 0.5f, 6.0f));
   ASSERT_FALSE(ground->getVertexBuffer().isNull());
   const Point2F first = ground->getFootprintMin();
   const std::vector<GFXVertexPNTBT> before = vertices(*ground);

   // Now 2 to 8 in x and 1 to 7 in y, still inside the same square of 16.
   ground->createGeometry(downView(Point3F(5, 4, 5), 0.5f, 6.0f));
   EXPECT_EQ(ground->getFootprintMin(), first);
   const std::vector<GFXVertexPNTBT> same = vertices(*ground);
   ASSERT_EQ(same.size(), before.size());
   EXPECT_EQ(std::memcmp(same.data(), before.data(), same.size() * sizeof(GFXVertexPNTBT)), 0);

   // Exactly one square further in x than the first view, so the footprint has to move by 16 and
   // by nothing else.
   ground->createGeometry(downView(Point3F(3 + 16, 3, 5), 0.5f, 6.0f));
   EXPECT_EQ(ground->getFootprintMin().x, first.x + 16.0f);
   // Vertex positions are absolute in the plane's space and not relative to the footprint, so a
   // moved footprint shows in the first vertex.
   EXPECT_EQ(vertices(*ground)[0].point.x, first.x + 16.0f) << "the mesh moved with the footprint";
}

TEST_F(GroundPlaneTest, AViewWiderThanTheCapRaisesTheSquareSizeAndKeepsIndicesInRange)
{
   GroundPlane* ground = plane("GpGrass", 16.0f);
   ground->createGeometry(downView(Point3F(0, 0, 100), 1.0f, 9000.0f));
   const Point2F lo = ground->getFootprintMin();
   const Point2F hi = ground->getFootprintMax();
   // The reference is handed the size asked for, 16, together with the footprint, and applies the
   // cap itself. Spreading 255 squares over the 18000 units of this view takes squares of more
   // than 70.
   const F32 request[] = {16.0f, 1.0f, 1.0f, lo.x, lo.y, hi.x, hi.y};
   const std::vector<std::string> answer = reference::run("groundPlane.py", "grid " + numbers(request, 7) + "\n");
   ASSERT_EQ(answer.size(), 1u);
   const std::vector<F32> head = parse(answer[0].substr(0, answer[0].find('|')));
   ASSERT_EQ(head.size(), 3u);
   EXPECT_EQ(ground->getSquareSize(), head[0]);
   EXPECT_GT(ground->getSquareSize(), 16.0f);
   EXPECT_EQ(head[1], 255.0f);
   // 255 squares a side need 256 vertices a side, 65536 in all. The highest index is then 65535,
   // the largest a U16 holds; one more row or column would make indices wrap round to the start of
   // the grid.
   EXPECT_EQ(ground->getPrimitive().numVertices, 256u * 256u);
   EXPECT_EQ(ground->getPrimitive().numPrimitives, 2u * 255u * 255u);
   const std::vector<U16> got = indices(*ground);
   ASSERT_EQ(got.size(), 6u * 255u * 255u);
   EXPECT_EQ(*std::max_element(got.begin(), got.end()), 65535u) << "the last vertex is reached, none beyond";
}

TEST_F(GroundPlaneTest, ASquarerGridAfterATallOneGetsBuffersLongEnoughForItsIndices)
{
   // 3 x 40 squares (164 vertices, 720 indices), then 11 x 11 (144 vertices, 726 indices).
   GroundPlane* ground = plane("GpGrass", 16.0f);
   // An orthographic view from straight above, 0.2 wide in x and 600 long in y, gives the long
   // narrow grid.
   MatrixF camera(true);
   camera.setColumn(1, Point3F(0, 0, -1));
   camera.setColumn(2, Point3F(0, 1, 0));
   camera.setPosition(Point3F(8, 300, 1));
   ground->createGeometry(Frustum(true, -0.1f, 0.1f, 300.0f, -300.0f, 0.5f, 1.0f, camera));
   ASSERT_EQ(ground->getPrimitive().numVertices, 164u);
   // Reaches 72 each way. The new grid has fewer vertices than the last but 6 more indices, so
   // whether old buffers can be kept has to be decided for each of the two counts and not from the
   // vertices alone.
   ground->createGeometry(downView(Point3F(0, 0, 73), 1.0f, 72.0f));
   ASSERT_EQ(ground->getPrimitive().numVertices, 144u);
   ASSERT_EQ(ground->getPrimitive().numPrimitives, 242u);
   const std::vector<U16> got = indices(*ground);
   // At least 726, since a buffer kept from an earlier grid may be longer than this one needs.
   ASSERT_GE(got.size(), 726u);
   // With 12 vertices to a row, 142 and 143 are the last two of the top row (11 * 12 + 10 and +
   // 11) and 131 is the last of the row below (10 * 12 + 11).
   EXPECT_EQ(std::vector<U16>(got.begin() + 723, got.begin() + 726), (std::vector<U16>{142, 143, 131}))
      << "the last triangle of the square grid is whole";
}

TEST_F(GroundPlaneTest, RaysHitThePlaneAtHeightZero)
{
   GroundPlane* ground = plane("GpGrass");
   struct Case
   {
      Point3F start, end;
      bool hit;
      F32 t;
   };
   // t is the fraction of the way from start to end: from z = -2 to z = 6 the plane is met after 2
   // of 8 units, 0.25. Rays with no change in z have no such fraction and must come out as misses,
   // even the one lying in the plane.
   const Case cases[] = {
      {Point3F(1, 2, 10), Point3F(1, 2, -10), true, 0.5f},
      {Point3F(0, 0, 4), Point3F(8, 0, -4), true, 0.5f},
      {Point3F(0, 0, 10), Point3F(0, 0, 1), false, 0},   // ends above
      {Point3F(0, 0, 1), Point3F(100, 0, 1), false, 0},  // along the plane
      {Point3F(0, 0, 0), Point3F(0, 0, 0), false, 0},    // no length at all
      {Point3F(0, 0, -2), Point3F(0, 0, 6), true, 0.25f}, // from below
   };
   for (const Case& c : cases)
   {
      RayInfo info;
      ASSERT_EQ(ground->castRay(c.start, c.end, &info), c.hit) << c.start.z << " to " << c.end.z;
      if (!c.hit)
         continue;
      EXPECT_FLOAT_EQ(info.t, c.t);
      EXPECT_FLOAT_EQ(info.point.z, 0.0f);
      // The normal points up whichever side the ray came from.
      EXPECT_EQ(info.normal, Point3F(0, 0, 1));
      EXPECT_EQ(info.object, ground);
      EXPECT_EQ(info.material, ground->getMaterialInstance());
   }
}

TEST_F(GroundPlaneTest, CollisionSeesABoxWhoseTopIsThePlane)
{
   // A server object here, so collision is shown to work without the ghost's drawing side.
   GroundPlane* ground = plane("GpGrass", 16.0f, false);
   MatrixF at(true);
   at.setPosition(Point3F(0, 0, 5));
   ground->setTransform(at);
   // The slab hangs below the surface: with the plane at height 5 it runs from z = 3 to z = 5, so
   // what rests on the top is at the plane's height.
   EXPECT_EQ(ground->getPlaneBox().maxExtents, Point3F(16000, 16000, 5));
   EXPECT_EQ(ground->getPlaneBox().minExtents, Point3F(-16000, -16000, 3));
   MatrixF tilted(Point3F(0.3f, 0, 0));
   ground->setTransform(tilted);
   // A slab 2 units thick cannot hold a tilted plane that reaches 16000 each way, so the bottom
   // drops to -16001.
   EXPECT_EQ(ground->getPlaneBox().minExtents.z, -16001.0f) << "a tilted plane gets a tall box";
   // Level and back at height 0, which the rest of the test counts on.
   ground->setTransform(MatrixF(true));

   ConcretePolyList list;
   EXPECT_TRUE(ground->buildPolyList(&list, Box3F(-1, -1, -1, 1, 1, 1), SphereF()));
   // The eight corners of a box, which stands in for the endless plane. The highest of them must
   // lie on the surface.
   ASSERT_EQ(list.mPoints.size(), 8u);
   F32 top = -1e9f;
   for (const Point3F& p : list.mPoints)
      top = getMax(top, p.z);
   EXPECT_EQ(top, 0.0f);

   Convex working;
   const Box3F query(2, 4, -3, 6, 10, 1);
   // Asked twice with the same box on purpose: a query repeated every tick must not pile up pieces
   // in the working list.
   ground->buildConvex(query, &working);
   ground->buildConvex(query, &working);
   U32 pieces = 0;
   BoxConvex* box = nullptr;
   // The list is a ring whose head is the working list itself, so the walk ends on coming back to
   // the head, and an empty list is one whose head points to itself.
   for (ConvexWorkLink* link = working.getWorkingList().workNext; link != &working.getWorkingList();
        link = link->workNext, ++pieces)
      box = static_cast<BoxConvex*>(link->convex);
   ASSERT_EQ(pieces, 1u) << "the second query reuses the first piece";
   EXPECT_EQ(box->getObject(), ground);
   // The piece is centred on the query in x and y, with half sizes equal to the query's full
   // lengths, 4 and 6. It therefore covers x from 0 to 8 and y from 1 to 13, wider than the query,
   // while in z it runs from -2 up to the surface at 0.
   EXPECT_EQ(box->mCenter, Point3F(4, 7, -1));
   EXPECT_EQ(box->mHalfSize, Point3F(4, 6, 1));

   Convex far;
   ground->buildConvex(Box3F(0, 0, 100, 1, 1, 101), &far);
   EXPECT_EQ(far.getWorkingList().workNext, &far.getWorkingList()) << "a box above the plane box gets nothing";
}

TEST_F(GroundPlaneTest, APlanePlacedByItsFieldsCollidesAtItsHeight)
{
   // As a level file makes it: the position field, then the add, with no setTransform between.
   ASSERT_EQ(Con::evaluate("$gp = new GroundPlane() { position = \"0 0 7\"; material = \"GpRock\"; };"
                           "return isObject($gp);"),
             std::string("1"));
   // $gp holds the object's id as text, which findObject resolves like a name.
   auto* placed = dynamic_cast<GroundPlane*>(Sim::findObject(Con::getVariable("$gp")));
   ASSERT_NE(placed, nullptr);
   EXPECT_EQ(placed->getPlaneBox().maxExtents.z, 7.0f);
   Convex working;
   // The query runs from z = 6 to z = 8, across the plane at 7. A box left at height 0 would miss
   // it.
   placed->buildConvex(Box3F(0, 0, 6, 1, 1, 8), &working);
   EXPECT_NE(working.getWorkingList().workNext, &working.getWorkingList()) << "a box at the plane touches it";
   // Made by script and so not in `planes`; TearDown would leave it behind.
   Con::evaluate("$gp.delete();");
}

TEST_F(GroundPlaneTest, ASmallSquareSizeIsRaisedWithTheThresholdLine)
{
   // Has to exist before the plane, because the line is printed while the plane is being made.
   ConsoleCapture capture;
   GroundPlane* ground = plane("GpGrass", 4.0f);
   EXPECT_EQ(ground->getSquareSize(), 16.0f);
   const std::vector<std::string> errors = capture.errors();
   EXPECT_NE(std::find(errors.begin(), errors.end(), "GroundPlane - squareSize below threshold; re-setting to 16.00"),
             errors.end());
   ground->createGeometry(downView(Point3F(0, 0, 10), 0.5f, 11.0f));
   const std::vector<GFXVertexPNTBT> got = vertices(*ground);
   ASSERT_GE(got.size(), 2u);
   // Vertices run along x first, so the first two are one square apart. This shows the mesh uses
   // the raised size too, not just the getter.
   EXPECT_EQ(got[1].point.x - got[0].point.x, 16.0f) << "drawn with squares of 16";

   // The rule holds again after an edit: 3 is written over the raised value, and postApply brings
   // it back to 16.
   EXPECT_EQ(Con::evaluate("$gp = new GroundPlane() { squareSize = 2; material = \"GpRock\"; };"
                           "$gp.squareSize = 3; $gp.postApply(); return $gp.squareSize;"),
             std::string("16"));
   Con::evaluate("$gp.delete();");
}

TEST_F(GroundPlaneTest, DrawnAsOneMeshWithItsMaterialAndNotDrawnWithoutOne)
{
   auto* pass = new RenderPassManager;
   auto* bin = new MeshBin;
   pass->addManager(bin);
   auto graph = std::make_unique<SceneGraph>(true);
   graph->pushRenderPass(pass);
   GroundPlane* ground = plane("GpGrass");
   // Started after the good plane is made, so the last error is the one about the missing
   // material.
   ConsoleCapture capture;
   GroundPlane* bare = plane("NoSuchGround");
   EXPECT_EQ(bare->getMaterialInstance(), nullptr);
   EXPECT_EQ(capture.errors().back(), "GroundPlane::_updateMaterial - no material called 'NoSuchGround'");

   SceneState state(nullptr, graph.get(), SceneState::DiffusePass, 0, downView(Point3F(0, 0, 10)),
                    RectI(0, 0, 640, 480), true, false);
   state.setRenderEverything(true);
   // Both calls on this plane pass the same state and key, so the second adds nothing and the bin
   // ends up with one instance. The plane without a material adds none either.
   EXPECT_TRUE(ground->prepRenderImage(&state, 1, 0, false));
   EXPECT_FALSE(ground->prepRenderImage(&state, 1, 0, false)) << "once per state";
   EXPECT_FALSE(bare->prepRenderImage(&state, 1, 0, false));
   ASSERT_EQ(bin->taken.size(), 1u);
   const MeshRenderInst& ri = bin->taken[0];
   EXPECT_EQ(ri.type, RenderPassManager::RIT_Mesh.getHashCaseInsensitive());
   EXPECT_EQ(ri.matInst, ground->getMaterialInstance());
   // The instance points to the plane's buffer handle, so the buffers behind the two handles are
   // compared.
   EXPECT_EQ(ri.vertexBuffer->getPointer(), ground->getVertexBuffer().getPointer());
   ASSERT_NE(ri.primitive, nullptr);
   EXPECT_EQ(ri.primitive->numVertices, ground->getPrimitive().numVertices);
   EXPECT_EQ(ri.visibility, 1.0f);
   // The graph lives to the end of the test, longer than the pass, so it has to let go of the pass
   // before that is deleted.
   graph->popRenderPass();
   pass->deleteObject();
}

TEST_F(GroundPlaneTest, TheUpdateDecodesInPythonAndCarriesAMaterialChangeToAClient)
{
   GroundPlane* server = plane("GpGrass", 32.0f, false);
   MatrixF at(true);
   at.setPosition(Point3F(1, 2, 3));
   server->setTransform(at);
   server->setDataField(StringTable::insert("scaleU"), nullptr, "0.25");
   // The sizes and the material go out with either mask; the transform follows only when its bit
   // is set.
   for (U32 mask : {0u, U32(GroundPlane::TransformMask)})
   {
      const std::vector<U8> bytes = packed(server, mask);
      std::string expected = "square=32 u=0.25 v=1 material=GpGrass";
      // Rows of the matrix one after another, so the position 1 2 3 sits at the end of the first
      // three.
      if (mask)
         expected += " transform=1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1";
      const std::vector<std::string> answer =
         reference::run("groundPlane.py", "update " + reference::hex(bytes.data(), bytes.size()) + "\n");
      ASSERT_EQ(answer.size(), 1u);
      // The length in bits that the reference adds at the end is cut off before comparing.
      EXPECT_EQ(answer[0].substr(0, answer[0].find(" bits=")), expected);
   }

   GroundPlane* client = plane("GpGrass", 16.0f);
   // Builds a mesh with the old square size, so that the update has something to throw away.
   client->createGeometry(downView(Point3F(0, 0, 10)));
   ASSERT_FALSE(client->getVertexBuffer().isNull());
   BaseMatInstance* before = client->getMaterialInstance();
   ASSERT_NE(before, nullptr);
   server->setDataField(StringTable::insert("material"), nullptr, "GpRock");
   // Packed again after the material change, because the bytes from the loop above still name
   // GpGrass. The test carries them across itself, with no connection on either side.
   std::vector<U8> bytes = packed(server, GroundPlane::TransformMask);
   BitStream in(bytes.data(), S32(bytes.size()));
   client->unpackUpdate(nullptr, &in);
   ASSERT_NE(client->getMaterialInstance(), nullptr);
   EXPECT_STREQ(client->getMaterialInstance()->getMaterial()->getName(), "GpRock");
   EXPECT_TRUE(client->getVertexBuffer().isNull()) << "the mesh is made again on the next draw";
   EXPECT_EQ(client->getSquareSize(), 32.0f);
   EXPECT_EQ(client->getScaleU(), 0.25f);
   EXPECT_EQ(client->getTransform().getPosition(), Point3F(1, 2, 3));
}

TEST_F(GroundPlaneTest, ReceivedSquareSizesFollowTheRuleAndNonFiniteOnesArePacketErrors)
{
   struct Case
   {
      F32 sent;
      bool error;
      F32 kept;
   };
   // A size that is merely too small, even a negative one, is raised to 16 as in a level file. NaN
   // and infinity count as a broken packet.
   const Case cases[] = {{4.0f, false, 16.0f}, {-1.0f, false, 16.0f}, {64.0f, false, 64.0f},
                         {NAN, true, 0}, {INFINITY, true, 0}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.sent);
      U8 buffer[64];
      BitStream out(buffer, sizeof(buffer));
      // Written by hand in the order unpackUpdate reads: square size, both scales, material name,
      // transform flag. A registered plane could not send a 4, having raised it to 16 itself.
      out.write(c.sent);
      out.write(1.0f);
      out.write(1.0f);
      out.write(String("GpGrass"));
      out.writeFlag(false);
      BitStream in(buffer, S32(out.getPosition()));
      // Not registered, so the rule has to be applied by unpackUpdate without help from the add.
      GroundPlane ghost;
      ghost.markAsGhost(1);
      // Cleared for each case, otherwise the error from NaN would also count for the case after
      // it.
      NetConnection::clearLastError();
      ghost.unpackUpdate(nullptr, &in);
      // An empty message means no error. After an error the size kept is left unchecked.
      EXPECT_EQ(NetConnection::getLastError()[0] != 0, c.error);
      if (!c.error)
      {
         EXPECT_EQ(ghost.getSquareSize(), c.kept);
      }
   }
   NetConnection::clearLastError();
}
