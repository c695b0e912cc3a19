// Mirrors bound to a placed interior: the reflection about the mirror's world plane (against numpy for a
// scaled, turned owner), the portal plane a reversed surface turns, the copy clone makes, a mirror that
// names a surface its owner lacks, and a scene pass through a loaded building's mirror.
#include "placedInteriorFixture.h"

#include "interior/interiorInstance.h"
#include "interior/mirrorSubObject.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

using namespace interiortest;

namespace
{
   /// A detail level of one square surface on the plane through z = 5, stored as given (flip: the file's
   /// plane is reversed and the reference turns it back).
   Interior* mirrorDetail(const PlaneF& stored, bool flip)
   {
      auto* detail = new Interior;
      detail->zones.push_back(Interior::Zone());
      detail->planes.push_back(stored);
      Interior::Surface surface;
      surface.planeIndex = U16(0 | (flip ? Interior::PlaneFlipBit : 0));
      surface.windingCount = 0;
      detail->surfaces.push_back(surface);
      return detail;
   }

   struct Owner
   {
      InteriorResource resource;
      std::unique_ptr<InteriorInstance> instance = std::make_unique<InteriorInstance>();

      Owner(const PlaneF& stored, bool flip, const MatrixF& transform = MatrixF(true),
            const Point3F& scale = Point3F(1, 1, 1))
      {
         resource.addDetailLevel(mirrorDetail(stored, flip));
         instance->setResource(&resource);
         instance->setScale(scale);
         instance->setTransform(transform);
      }

      std::unique_ptr<MirrorSubObject> mirror(U32 surfaceStart = 0, U32 detailLevel = 0)
      {
         MirrorSubObject stored;
         stored.surfaceStart = surfaceStart;
         stored.detailLevel = detailLevel;
         stored.surfaceCount = 1;
         std::unique_ptr<MirrorSubObject> bound(static_cast<MirrorSubObject*>(stored.clone(instance.get())));
         bound->noteTransformChange();
         return bound;
      }
   };

   Point3F reflected(MirrorSubObject& mirror, Point3F p)
   {
      mirror.transformPosition(0, p);
      return p;
   }

   void expectNear(const Point3F& a, const Point3F& b, F32 tolerance = 1e-4f)
   {
      EXPECT_NEAR(a.x, b.x, tolerance);
      EXPECT_NEAR(a.y, b.y, tolerance);
      EXPECT_NEAR(a.z, b.z, tolerance);
   }

   PlaneF portalPlane(MirrorSubObject& mirror)
   {
      PlaneF plane;
      mirror.getPortalPlane(0, &plane);
      return plane;
   }
}

TEST(MirrorScene, APlaneAtZFiveReflectsPointsAcrossIt)
{
   Owner owner(PlaneF(0, 0, 1, -5), false);
   auto mirror = owner.mirror();
   EXPECT_TRUE(mirror->transformsSet);
   expectNear(reflected(*mirror, Point3F(1, 2, 7)), Point3F(1, 2, 3));
   expectNear(reflected(*mirror, Point3F(-4, 0, 5)), Point3F(-4, 0, 5)); // on the plane: stays

   // The model-view goes through the reflection, and the mirror opens no view of its own.
   MatrixF view(true);
   view.setPosition(Point3F(0, 0, -10));
   MatrixF turned;
   mirror->transformModelview(0, view, &turned);
   Point3F p(1, 2, 7), expected(1, 2, 3);
   turned.mulP(p);
   view.mulP(expected);
   expectNear(p, expected);
   F64 frustum[6] = {};
   RectI viewport(0, 0, 10, 10);
   EXPECT_FALSE(mirror->computeNewFrustum(0, Frustum(), 0.1, 100.0, viewport, frustum, viewport, false));

   const PlaneF plane = portalPlane(*mirror);
   expectNear(Point3F(plane.x, plane.y, plane.z), Point3F(0, 0, 1));
   EXPECT_NEAR(plane.d, -5.0f, 1e-5f);
}

TEST(MirrorScene, AReversedSurfaceReflectsAlikeAndTurnsThePortalPlane)
{
   // Stored as the plane facing down with the flip bit: the surface faces up, as in the first test.
   Owner upward(PlaneF(0, 0, -1, 5), true);
   Owner downward(PlaneF(0, 0, 1, -5), true);
   for (Owner* owner : {&upward, &downward})
   {
      auto mirror = owner->mirror();
      expectNear(reflected(*mirror, Point3F(1, 2, 7)), Point3F(1, 2, 3));
   }
   const PlaneF up = portalPlane(*upward.mirror());
   const PlaneF down = portalPlane(*downward.mirror());
   expectNear(Point3F(up.x, up.y, up.z), Point3F(0, 0, 1));
   expectNear(Point3F(down.x, down.y, down.z), Point3F(0, 0, -1));
   EXPECT_NEAR(up.d, -5.0f, 1e-5f);
   EXPECT_NEAR(down.d, 5.0f, 1e-5f);
}

TEST(MirrorScene, AScaledTurnedOwnerReflectsAsNumpyDoes)
{
   // A tilted plane on an owner turned about z, moved and scaled (uniformly and not): the reflection of
   // world points about the plane the owner's placement makes of it.
   MatrixF transform(Point3F(0.0f, 0.0f, 0.6f));
   transform.setPosition(Point3F(3, -2, 1));
   const PlaneF stored(Point3F(0, 0, 5), Point3F(0.6f, 0.0f, 0.8f));
   for (const Point3F& scale : {Point3F(2, 2, 2), Point3F(2, 1, 0.5f)})
   {
      SCOPED_TRACE(scale.y);
      Owner owner(stored, false, transform, scale);
      auto mirror = owner.mirror();
      const std::vector<Point3F> points = {{1, 2, 7}, {-3, 4, 0}, {10, 0, -2}};

      std::ostringstream script;
      script.precision(9);
      script << "import numpy as np\n"
                "M = np.array(["
             << matrixJson(transform) << "]).reshape(4, 4)\n"
             << "S = np.diag([" << scale.x << ", " << scale.y << ", " << scale.z << ", 1.0])\n"
             << "A = M @ S\n"
                "n = np.array([0.6, 0.0, 0.8]); p = n * 5 * 0.8\n"
                "pw = (A @ np.append(p, 1.0))[:3]\n"
                "nw = np.linalg.inv(A[:3, :3]).T @ n; nw /= np.linalg.norm(nw)\n"
                "for q in [";
      for (const Point3F& q : points)
         script << "[" << q.x << ", " << q.y << ", " << q.z << "], ";
      script << "]:\n"
                "    q = np.array(q, dtype=float)\n"
                "    r = q - 2 * np.dot(q - pw, nw) * nw\n"
                "    print(' '.join('%.9g' % v for v in r))\n";
      ToolResult result = runTool({"/usr/bin/python3", "-c", script.str()});
      ASSERT_EQ(result.exitCode, 0);
      const std::vector<double> expected = numbersIn(result.output);
      ASSERT_EQ(expected.size(), 3 * points.size());
      for (size_t i = 0; i < points.size(); ++i)
         expectNear(reflected(*mirror, points[i]),
                    Point3F(F32(expected[3 * i]), F32(expected[3 * i + 1]), F32(expected[3 * i + 2])), 2e-4f);
   }
}

TEST(MirrorScene, CloneCopiesTheStoredFieldsAndNoTransforms)
{
   MirrorSubObject stored;
   stored.detailLevel = 2;
   stored.zone = 3;
   stored.alphaLevel = 0.25f;
   stored.centroid.set(1, 2, 3);
   stored.surfaceCount = 4;
   stored.surfaceStart = 5;
   stored.transformsSet = true;
   InteriorInstance owner;
   std::unique_ptr<MirrorSubObject> copy(static_cast<MirrorSubObject*>(stored.clone(&owner)));
   EXPECT_EQ(copy->owner, &owner);
   EXPECT_EQ(copy->detailLevel, 2u);
   EXPECT_EQ(copy->getZone(), 3u);
   EXPECT_EQ(copy->alphaLevel, 0.25f);
   EXPECT_EQ(copy->centroid, Point3F(1, 2, 3));
   EXPECT_EQ(copy->surfaceCount, 4u);
   EXPECT_EQ(copy->surfaceStart, 5u);
   EXPECT_FALSE(copy->transformsSet);
   EXPECT_TRUE(copy->whiteTexture.isNull());
   EXPECT_TRUE(copy->reflection.isIdentity());
}

namespace
{
   class MirrorTextureTest : public PlacedInteriorTest
   {
   protected:
      void TearDown() override
      {
         Varnok::FS::SetCwd(savedCwd);
         PlacedInteriorTest::TearDown();
      }
      Varnok::Path savedCwd = Varnok::FS::GetCwd();
   };
}

TEST_F(MirrorTextureTest, AClientMirrorLooksForItsWhiteTextureOnce)
{
   ASSERT_TRUE(Varnok::FS::SetCwd(Varnok::Path(game("").c_str())));
   Owner owner(PlaneF(0, 0, 1, -5), false);
   owner.instance->markAsGhost(7);

   // Without the file: not found, and not looked for again on later moves, even once it is there.
   std::unique_ptr<MirrorSubObject> early = owner.mirror();
   EXPECT_TRUE(early->whiteTexture.isNull());
   std::filesystem::create_directories(dir / "special");
   const ToolResult png = runTool({"/usr/bin/python3", "-c",
                                   "import sys\nfrom PIL import Image\n"
                                   "Image.new('RGBA', (4, 4), (255, 255, 255, 0)).save(sys.argv[1])\n",
                                   dir / "special/whiteAlpha0.png"});
   ASSERT_EQ(png.exitCode, 0) << png.output;
   for (int move = 0; move < 3; ++move)
      early->noteTransformChange();
   EXPECT_TRUE(early->whiteTexture.isNull());

   // A mirror bound now finds it; one of a server object never looks.
   std::unique_ptr<MirrorSubObject> late = owner.mirror();
   ASSERT_FALSE(late->whiteTexture.isNull());
   EXPECT_NE(std::string(late->whiteTexture->mPath.utf8()).find("special/whiteAlpha0.png"), std::string::npos)
      << late->whiteTexture->mPath.utf8();
   Owner serverOwner(PlaneF(0, 0, 1, -5), false);
   EXPECT_TRUE(serverOwner.mirror()->whiteTexture.isNull());
}

TEST(MirrorScene, AMirrorNamingWhatItsOwnerLacksHasNoPlane)
{
   struct Case
   {
      const char* what;
      U32 surfaceStart, detailLevel;
   };
   for (const Case& c : {Case{"surface past the level's", 1, 0}, Case{"level past the owner's", 0, 3}})
   {
      SCOPED_TRACE(c.what);
      Owner owner(PlaneF(0, 0, 1, -5), false);
      auto mirror = owner.mirror(c.surfaceStart, c.detailLevel);
      PlaneF plane;
      EXPECT_FALSE(mirror->getWorldPlane(plane));
      expectNear(reflected(*mirror, Point3F(1, 2, 7)), Point3F(1, 2, 7));
      const PlaneF portal = portalPlane(*mirror);
      EXPECT_EQ(Point3F(portal.x, portal.y, portal.z), Point3F(0, 0, 0));
   }
   // An unbound copy (no owner) has none either.
   MirrorSubObject unbound;
   PlaneF plane;
   EXPECT_FALSE(unbound.getWorldPlane(plane));
}

namespace
{
   /// What the traversal asked of a mirror and what the mirror answered.
   struct PortalCall
   {
      MatrixF source, result;
      bool newFrustum;
   };
   std::vector<PortalCall>& portalCalls()
   {
      static std::vector<PortalCall> calls;
      return calls;
   }

   /// A mirror that notes the traversal's calls; its bound copies are of the same kind.
   class NotingMirror : public MirrorSubObject
   {
   public:
      /// A noting mirror of the stored fields of another.
      static NotingMirror* like(const MirrorSubObject& other, InteriorInstance* newOwner)
      {
         auto* copy = new NotingMirror;
         copy->owner = newOwner;
         copy->detailLevel = other.detailLevel;
         copy->zone = other.zone;
         copy->alphaLevel = other.alphaLevel;
         copy->centroid = other.centroid;
         copy->surfaceCount = other.surfaceCount;
         copy->surfaceStart = other.surfaceStart;
         return copy;
      }
      InteriorSubObject* clone(InteriorInstance* newOwner) const override { return like(*this, newOwner); }
      void transformModelview(U32 portalIndex, const MatrixF& oldMV, MatrixF* newMV) override
      {
         MirrorSubObject::transformModelview(portalIndex, oldMV, newMV);
         portalCalls().push_back({oldMV, *newMV, false});
      }
      bool computeNewFrustum(U32 portalIndex, const Frustum& oldFrustum, F64 nearPlane, F64 farPlane,
                             const RectI& oldViewport, F64* newFrustum, RectI& newViewport, bool flipped) override
      {
         const bool opened = MirrorSubObject::computeNewFrustum(portalIndex, oldFrustum, nearPlane, farPlane,
                                                                oldViewport, newFrustum, newViewport, flipped);
         if (!portalCalls().empty())
            portalCalls().back().newFrustum = opened;
         return opened;
      }
   };

   /// The portal records and child states of the pass's top state, as the pass ends.
   struct PassEnd
   {
      std::vector<SceneState::PortalRecord> records;
      size_t childStates = 0;
   };
   PassEnd& passEnd()
   {
      static PassEnd end;
      return end;
   }
   void notePassEnd(SceneGraph*, const SceneState* state)
   {
      passEnd().records.assign(state->getPortalRecords().begin(), state->getPortalRecords().end());
      passEnd().childStates = state->getChildStates().size();
   }

   class MirrorPassTest : public interiortest::PlacedInteriorTest
   {
   protected:
      void SetUp() override
      {
         PlacedInteriorTest::SetUp();
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObject());
         gClientSceneGraph->pushRenderPass(pass);
         SceneGraph::getPostRenderSignal().notify(notePassEnd);
         portalCalls().clear();
         passEnd() = PassEnd();
      }
      void TearDown() override
      {
         SceneGraph::getPostRenderSignal().remove(notePassEnd);
         if (gClientSceneGraph)
            gClientSceneGraph->popRenderPass();
         if (pass)
            pass->deleteObject();
         PlacedInteriorTest::TearDown();
      }

      /// One diffuse pass from a camera at the building's local point, turned about z by yaw in the
      /// building's frame.
      void renderFrom(InteriorInstance* ghost, const Point3F& local, F32 yaw)
      {
         Point3F scaled = local;
         scaled.convolve(ghost->getScale());
         MatrixF camera = ghost->getTransform() * MatrixF(Point3F(0.0f, 0.0f, yaw));
         Point3F at = scaled;
         ghost->getTransform().mulP(at);
         camera.setPosition(at);
         view = camera;
         view.affineInverse();
         cameraPosition = at;
         GFX->setWorldMatrix(view);
         GFX->setFrustum(-0.1f, 0.1f, -0.075f, 0.075f, 0.1f, 500.0f);
         gClientSceneGraph->renderScene(SceneState::DiffusePass);
      }

      SimObjectPtr<RenderPassManager> pass;
      MatrixF view;
      Point3F cameraPosition;
   };
}

TEST_F(MirrorPassTest, TheTraversalReachesALoadedBuildingsMirrorAndOpensNoView)
{
   // A turned, moved and scaled building whose first level's mirror is a wall of room 1 (zone 1).
   MatrixF placement(Point3F(0.0f, 0.0f, 0.5f));
   placement.setPosition(Point3F(10, -4, 2));
   const Point3F scale(1.5f, 1.5f, 1.5f);
   const Point3F inRoom1(2.3f, 2.6f, 1.7f), inRoom3(11.3f, 2.6f, 1.7f);

   // The wall the oracle picks (its later answers are for the camera of the pass).
   std::string question = "{\"zone\": 1, \"placement\": " + matrixJson(placement) + ", \"scale\": [1.5, 1.5, 1.5], " +
                          "\"camera\": [0, 0, 0], \"view\": " + matrixJson(MatrixF(true)) + "}";
   const U32 wall = U32(numbersIn(oracle("mirror", question)).at(0));
   const std::string file =
      writeBuilding("mirrored.dif", "{\"levels.0.subObjects\": [{\"key\": 1, \"body\": [0, 1, 0.5, 1, " +
                                       std::to_string(wall) + ", 0.5, 2.5, 1.5]}]}");
   InteriorInstance* server = serverInstance(file);
   ASSERT_NE(server, nullptr);
   server->setScale(scale);
   server->setTransform(placement);

   // The stored mirror noted: the ghost's bound copy is then one that notes what the traversal asks.
   Interior& level = *server->getDetailLevel(0);
   ASSERT_EQ(level.subObjects.size(), 1u);
   auto* stored = dynamic_cast<MirrorSubObject*>(level.subObjects[0]);
   ASSERT_NE(stored, nullptr);
   EXPECT_EQ(stored->surfaceStart, wall);
   level.subObjects[0] = NotingMirror::like(*stored, nullptr);
   delete stored;

   InteriorInstance* ghost = ghostFrom(pack(server, 0xFFFFFFFF));
   ASSERT_NE(ghost, nullptr);
   ASSERT_EQ(ghost->getResource(), server->getResource()) << "the pair shares one loaded file";
   // Both levels carry a mirror; only the drawn level's is offered.
   ASSERT_EQ(ghost->getSubObjectCount(), 2u);
   ASSERT_EQ(ghost->getDetailLevel(0)->getZoneForPoint(inRoom1), 1);
   ASSERT_EQ(ghost->getDetailLevel(0)->getZoneForPoint(inRoom3), 3);

   renderFrom(ghost, inRoom1, 0.0f);
   question = "{\"zone\": 1, \"placement\": " + matrixJson(placement) + ", \"scale\": [1.5, 1.5, 1.5], " +
              "\"camera\": " + pointJson(cameraPosition) + ", \"view\": " + matrixJson(view) + "}";
   const std::vector<double> answer = numbersIn(oracle("mirror", question));
   ASSERT_EQ(answer.size(), 24u);
   const Point3F reflectedCamera{F32(answer[5]), F32(answer[6]), F32(answer[7])};

   ASSERT_EQ(passEnd().records.size(), 1u);
   const SceneState::PortalRecord& record = passEnd().records[0];
   EXPECT_EQ(record.owner, ghost->getSubObject(0));
   EXPECT_EQ(record.portalIndex, 0u);
   EXPECT_EQ(record.zone, U32(ghost->getZoneRangeStart())) << "seen in room 1";
   expectNear(record.point, reflectedCamera, 2e-4f);
   EXPECT_TRUE(record.flip);

   ASSERT_EQ(portalCalls().size(), 1u);
   const PortalCall& call = portalCalls()[0];
   EXPECT_EQ(call.source, view) << "the device's world matrix as the traversal found it";
   for (U32 i = 0; i < 16; ++i)
      EXPECT_NEAR(call.result[i], F32(answer[8 + i]), 2e-4f) << "source x reflection, entry " << i;
   EXPECT_FALSE(call.newFrustum);
   EXPECT_EQ(passEnd().childStates, 0u) << "the mirror opens no view";

   // From the last room looking on down the corridor, room 1 is out of sight: nothing to look through.
   portalCalls().clear();
   renderFrom(ghost, inRoom3, -M_PI_F / 2.0f);
   EXPECT_TRUE(passEnd().records.empty());
   EXPECT_TRUE(portalCalls().empty());
}
