// Reflectors rendering on the Direct3D 9 device's recording back end: what a plane and a cube reflector
// draw, into which textures, with which view, and what they give back; the refraction copy.
#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "../traversalTestObjects.h"
#include "V3D/gameFrameworkHooks.h"
#include "reflectionTestSupport.h"
#include "sceneGraph/cubeReflector.h"
#include "sceneGraph/planeReflector.h"
#include "sceneGraph/sceneGraph.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

using namespace pcD3D9Test;
using namespace reflectionTest;

namespace
{
   /// A box ghost that records, each time a pass asks it for render instances, the pass and the view.
   class WitnessObject : public TestSceneObject
   {
   public:
      // A snapshot taken while the pass is running. The device matrix, detail adjust and visible
      // distance are shared state that the reflector puts back afterwards, so reading them once
      // the update is over would show the wrong values.
      struct Visit
      {
         S32 passType;
         MatrixF deviceWorld;      ///< world to camera as the device has it
         MatrixF stateCamera;      ///< the state's camera transform
         F32 detailAdjust;
         F32 visibleDistance;
      };

      WitnessObject(U32 mask, const Box3F& box) : TestSceneObject(mask, box) {}
      bool prepRenderImage(SceneState* state, U32, U32, bool) override
      {
         // The initialiser follows the field order of Visit, so a field added or moved there has
         // to be added or moved here too.
         visits.push_back({state->getScenePassType(), GFX->getWorldMatrix(), state->getCameraTransform(),
                           TSShapeInstance::smDetailAdjust, gClientSceneGraph->getVisibleDistance()});
         // No render instance is submitted: being asked is all the tests need, and the witness
         // adds no draws to the recorded calls.
         return false;
      }

      std::vector<Visit> visits;
   };

   // Holds one frame's worth of scene: witnesses stand in for geometry, a reflector is registered
   // against one of them, and updateFrom() runs the manager. A test then reads the witnesses'
   // visits, the reflector's texture and the device's call log.
   class ReflectorRenderTest : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         // A skip in the base SetUp does not stop this function by itself, so it has to return
         // before touching a device that was not set up.
         if (IsSkipped())
            return;
         SceneGraph::createGameSceneGraphs();
         makeDevice(320, 240);
         timer = new ManualTimer;
         REFLECTMGR->setTimer(timer);
         base = Platform::getVirtualMilliseconds();
      }
      void TearDown() override
      {
         // Mirrors the early return in SetUp: a skipped test made no scene graphs, so there are
         // none to destroy.
         if (!IsSkipped())
         {
            // Reflectors go first because they were registered with a witness as their owner. The
            // witnesses then leave the scene, newest first, while the scene graphs still exist,
            // and only after that are they deleted.
            plane.reset();
            cube.reset();
            for (auto it = objects.rbegin(); it != objects.rend(); ++it)
               (*it)->removeFromScene();
            objects.clear();
            SceneGraph::destroyGameSceneGraphs();
            REFLECTMGR->setTimer(nullptr);
            // The manager is shared between tests and one of them switches it to a 16-bit float
            // format; the others expect textures of this one.
            REFLECTMGR->setReflectFormat(GFXFormatR8G8B8A8);
         }
         PCD3D9DeviceTest::TearDown();
      }

      // Makes a unit box whose lowest corner is at the given point. A corner of (-0.5, 20, -0.5)
      // therefore spans -0.5 to 0.5 in x and z, centred on the camera's axis and straddling z = 0.
      // The fixture owns the object; the returned pointer is valid until TearDown.
      WitnessObject* witness(U32 mask, const Point3F& corner)
      {
         objects.emplace_back(new WitnessObject(mask, Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1))));
         WitnessObject* object = objects.back().get();
         MatrixF at(true);
         at.setPosition(corner);
         object->setTransform(at);
         // The object is already in the list, so ghost ids start at 1 and no two witnesses in a
         // test share one.
         object->markAsGhost(U32(objects.size()));
         object->addToScene();
         return object;
      }

      /// One frame's reflection update for a camera at the position looking along +y, time moving on by a
      /// second first so that every reflector is due.
      void updateFrom(const Point3F& position)
      {
         Platform::advanceTime(1000);
         camera = cameraAt(position);
         // The primary target is made active first so that a test can check the reflector hands
         // that same target back.
         device->setActiveRenderTarget(primary());
         // A failed assertion returns from this helper only. The calling test carries on without
         // an update having run.
         ASSERT_TRUE(device->beginScene());
         REFLECTMGR->update(1.0f, Point2I(320, 240), camera);
         device->endScene();
      }

      ManualTimer* timer = nullptr;
      U32 base = 0;
      // The view of the last update, kept so that a test can compare it with what the witnesses
      // saw.
      CameraQuery camera;
      // Reflectors go on using this object after registration: tests change its priority or size
      // later and expect the next score or update to follow, and the size actually used is written
      // back into it.
      ReflectorDesc desc;
      std::vector<std::unique_ptr<WitnessObject>> objects;
      std::unique_ptr<PlaneReflector> plane;
      std::unique_ptr<CubeReflector> cube;
   };

   GFXD3D9TextureObject* d3dOf(GFXTextureObject* texture)
   {
      return static_cast<GFXD3D9TextureObject*>(texture);
   }
}

TEST_F(ReflectorRenderTest, APlaneReflectorDrawsTheMirroredViewIntoItsTextureAndGivesTheDeviceBack)
{
   WitnessObject* surface = witness(StaticObjectType, Point3F(-0.5f, 20, -0.5f));
   WitnessObject* above = witness(StaticObjectType, Point3F(0, 10, 3));
   plane = std::make_unique<PlaneReflector>();
   desc.detailAdjust = 0.5f;
   plane->registerReflector(surface, &desc);
   // An unusual colour, so that the clear can be recognised in the log: 10, 20, 30 with alpha 255
   // reads 0xff0a141e there.
   GameFramework::setCanvasClearColor(ColorI(10, 20, 30, 255));

   const MatrixF world = device->getWorldMatrix();
   const MatrixF projection = device->getProjectionMatrix();
   TSShapeInstance::smDetailAdjust = 0.8f;
   // Empties the log, so that what follows holds the calls of the update alone.
   session().takeCalls();
   updateFrom(Point3F(0, 0, 5));
   const std::vector<std::string> calls = session().takeCalls();
   GameFramework::setCanvasClearColor(ColorI(255, 0, 255, 255));

   EXPECT_EQ(Con::getIntVariable("$Reflect::numUpdated"), 1);
   ASSERT_FALSE(plane->reflectTex.isNull());
   EXPECT_EQ(plane->reflectTex.getWidth(), 256u);
   EXPECT_EQ(plane->reflectTex.getHeight(), 256u);
   EXPECT_EQ(plane->reflectTex.getFormat(), GFXFormatR8G8B8A8);
   EXPECT_NE(findCall(calls, "Clear(0, TARGET|ZBUFFER|STENCIL, 0xff0a141e, 1, 0)"), std::string::npos)
      << "cleared to the canvas colour";

   // The object above the mirror was asked once, in a reflection pass seen from below the mirror.
   ASSERT_EQ(above->visits.size(), 1u);
   const WitnessObject::Visit& visit = above->visits[0];
   EXPECT_EQ(visit.passType, S32(SceneState::ReflectPass));
   // The device matrix takes world to camera; its inverse places the camera in the world, so its
   // position and axes can be read directly.
   MatrixF mirrored = visit.deviceWorld;
   mirrored.inverse();
   EXPECT_NEAR(mirrored.getPosition().z, -5.0f, 1e-4) << "the camera mirrored in z = 0";
   EXPECT_NEAR(mirrored.getUpVector().z, -1.0f, 1e-4);
   EXPECT_EQ(visit.stateCamera, camera.cameraMatrix) << "level of detail sees the real camera";
   // The datablock's factor multiplies the global one during the pass: 0.8 * 0.5 = 0.4. The global
   // must read 0.8 again afterwards.
   EXPECT_FLOAT_EQ(visit.detailAdjust, 0.4f);

   EXPECT_FLOAT_EQ(TSShapeInstance::smDetailAdjust, 0.8f);
   TSShapeInstance::smDetailAdjust = 1.0f;
   EXPECT_EQ(device->getWorldMatrix(), world);
   EXPECT_EQ(device->getProjectionMatrix(), projection);
   EXPECT_EQ(device->getActiveRenderTarget(), primary());
   EXPECT_EQ(gClientSceneGraph->getCameraPosition(), Point3F(0, 0, 5));
   EXPECT_EQ(plane->getLastPos(), Point3F(0, 0, 5));
   EXPECT_EQ(plane->getLastDir(), Point3F(0, 1, 0));
}

TEST_F(ReflectorRenderTest, APlaneReflectorsScoreAddsTurningAndMovingToTheBaseScore)
{
   WitnessObject* surface = witness(StaticObjectType, Point3F(-0.5f, 20, -0.5f));
   plane = std::make_unique<PlaneReflector>();
   plane->registerReflector(surface, &desc);
   plane->registerReflector(surface, &desc);
   EXPECT_EQ(REFLECTMGR->getReflectors().size(), 1u) << "a second registration adds no entry";
   desc.priority = 2.0f;
   // This update fixes the position and direction that the cases below are measured against.
   updateFrom(Point3F(0, 0, 5));

   struct Case
   {
      const char* what;
      Point3F position;
      F32 turn; ///< radians about z
      F32 extra; ///< over the base score, before the priority
   };
   // Moving counts by squared distance, so 3 units add 9 and the score is 2 * (2 + 9) = 22.
   // Turning counts by 1000 times one minus the cosine: 30 degrees adds about 134, giving about
   // 272.
   const Case cases[] = {
      {"standing still", Point3F(0, 0, 5), 0.0f, 0.0f},
      {"moved 3 along x", Point3F(3, 0, 5), 0.0f, 9.0f},
      {"turned 30 degrees", Point3F(0, 0, 5), M_PI_F / 6.0f, 1000.0f * (1.0f - std::cos(M_PI_F / 6.0f))},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      const CameraQuery query = cameraAt(c.position, MatrixF(Point3F(0, 0, c.turn)));
      ReflectUpdateParams params;
      params.query = &query;
      params.culler.set(false, query.fov, 1.0f, query.nearPlane, query.farPlane, query.cameraMatrix);
      // With 45 ms gone since the last update the expected base score is 2; with 10 ms it is 0,
      // and then even the moved and turned cases stay at 0.
      params.startOfUpdateMs = plane->lastUpdateMs + 45;
      EXPECT_NEAR(plane->calcScore(params), 2.0f * (2.0f + c.extra), 1e-2);
      // Just updated: nothing is added to a score of 0.
      params.startOfUpdateMs = plane->lastUpdateMs + 10;
      EXPECT_EQ(plane->calcScore(params), 0.0f);
   }
}

TEST_F(ReflectorRenderTest, ReflectionTexturesAreRemadeOnlyForANewSizeOrFormat)
{
   WitnessObject* surface = witness(StaticObjectType, Point3F(-0.5f, 20, -0.5f));
   plane = std::make_unique<PlaneReflector>();
   plane->registerReflector(surface, &desc);
   updateFrom(Point3F(0, 0, 5));
   // A plain pointer holds no reference; it serves only to tell whether the texture is still the
   // same one.
   GFXTextureObject* first = plane->reflectTex;
   updateFrom(Point3F(0, 0, 5));
   EXPECT_EQ(plane->reflectTex.getPointer(), first) << "kept while nothing changed";

   Con::evaluate("setReflectFormat(\"GFXFormatR16G16B16A16F\");");
   EXPECT_EQ(plane->reflectTex.getPointer(), first) << "nothing is made before the next update";
   updateFrom(Point3F(0, 0, 5));
   EXPECT_EQ(plane->reflectTex.getFormat(), GFXFormatR16G16B16A16F);

   const struct
   {
      // Sizes are held between 12 and 4096: 0 and -64 both become 12, and 100000 becomes 4096.
      S32 texSize;
      U32 made;
   } sizes[] = {{128, 128}, {0, 12}, {-64, 12}, {100000, 4096}};
   for (const auto& s : sizes)
   {
      SCOPED_TRACE(s.texSize);
      desc.texSize = s.texSize;
      updateFrom(Point3F(0, 0, 5));
      EXPECT_EQ(plane->reflectTex.getWidth(), s.made);
      EXPECT_EQ(plane->reflectTex.getHeight(), s.made);
      EXPECT_EQ(desc.texSize, S32(s.made)) << "the datablock holds the size used";
   }
}

TEST_F(ReflectorRenderTest, ACubeReflectorDrawsItsSixFacesFromTheOwnerWithinItsReach)
{
   WitnessObject* owner = witness(StaticObjectType, Point3F(0, 0, 0));
   WitnessObject* near = witness(StaticObjectType, Point3F(3, 0, 0));
   WitnessObject* excluded = witness(PlayerObjectType, Point3F(0, 3, 0));
   cube = std::make_unique<CubeReflector>();
   desc.texSize = 64;
   desc.nearDist = 0.25f;
   desc.farDist = 40.0f;
   desc.objectTypeMask = S32(StaticObjectType);
   cube->registerReflector(owner, &desc);
   cube->registerReflector(owner, &desc);
   EXPECT_EQ(REFLECTMGR->getReflectors().size(), 1u) << "a second registration is ignored";
   // Differs from the datablock's farDist of 40, so the test can tell the reach used while drawing
   // faces from the one restored afterwards.
   gClientSceneGraph->setVisibleDistance(700.0f);

   session().takeCalls();
   updateFrom(Point3F(0, -10, 0));
   const std::vector<std::string> calls = session().takeCalls();

   ASSERT_NE(cube->getCubemap(), nullptr);
   EXPECT_EQ(cube->getCubemap()->getSize(), 64u);
   EXPECT_EQ(cube->getCubemap()->getFormat(), GFXFormatR8G8B8A8);
   EXPECT_EQ(callsWith(calls, "Clear(").size(), 6u) << "each face cleared";
   EXPECT_TRUE(excluded->visits.empty()) << "types outside the datablock's mask are not drawn";
   EXPECT_FLOAT_EQ(gClientSceneGraph->getVisibleDistance(), 700.0f) << "the view's reach comes back";

   // The neighbour on +x is asked by every face whose frustum reaches it; each face looks along its axis
   // from the owner's position, within the cube's reach.
   const Point3F ownerPosition = owner->getPosition();
   ASSERT_FALSE(near->visits.empty());
   std::vector<U32> facesSeen;
   for (const WitnessObject::Visit& visit : near->visits)
   {
      MatrixF faceCamera = visit.deviceWorld;
      faceCamera.inverse();
      EXPECT_EQ(visit.passType, S32(SceneState::ReflectPass));
      EXPECT_FLOAT_EQ(visit.visibleDistance, 40.0f);
      EXPECT_LT((faceCamera.getPosition() - ownerPosition).len(), 1e-4f);
      // Names the face by its viewing axis: two unit vectors less than 1e-4 apart are taken as the
      // same direction.
      for (U32 face = 0; face < 6; ++face)
         if ((faceCamera.getForwardVector() - GFXCubemap::faceDirection(face)).len() < 1e-4f)
            facesSeen.push_back(face);
   }
   EXPECT_EQ(facesSeen.front(), 0u) << "the +x face sees the neighbour on +x";
   EXPECT_EQ(std::count(facesSeen.begin(), facesSeen.end(), 1u), 0) << "the -x face looks away from it";
}

TEST_F(ReflectorRenderTest, TheRefractionCopyIsHalfTheTargetAndTakenOncePerFrame)
{
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   session().takeCalls();
   GFXTexHandle copy = REFLECTMGR->getRefractTex();
   ASSERT_FALSE(copy.isNull());
   // Half of the 320 x 240 primary target in each direction.
   EXPECT_EQ(copy.getWidth(), 160u);
   EXPECT_EQ(copy.getHeight(), 120u);
   EXPECT_EQ(copy.getFormat(), primary()->getFormat());
   EXPECT_EQ(REFLECTMGR->getRefractTex().getPointer(), copy.getPointer());
   EXPECT_EQ(callsWith(session().takeCalls(), "StretchRect(").size(), 1u) << "one copy in the frame";
   device->endScene();

   ASSERT_TRUE(device->beginScene());
   REFLECTMGR->getRefractTex();
   EXPECT_EQ(callsWith(session().takeCalls(), "StretchRect(").size(), 1u) << "a fresh copy in the next frame";
   device->endScene();
   // Drops the test's own reference before the device goes, so that it does not keep the texture
   // alive.
   copy = nullptr;

   destroyAll();
   EXPECT_TRUE(REFLECTMGR->getRefractTex().isNull()) << "released with the device";
}

TEST_F(ReflectorRenderTest, AMirrorPlaneInTheOwnersSpaceMovesAndTurnsWithTheOwner)
{
   // The owner stands 3 up and is turned a quarter about x, so its object-space y = 0 plane is the world's
   // z = 3 plane.
   WitnessObject* surface = witness(StaticObjectType, Point3F(-0.5f, 20, -0.5f));
   MatrixF placed(Point3F(M_HALFPI_F, 0, 0));
   placed.setPosition(Point3F(-0.5f, 20, 3));
   surface->setTransform(placed);
   WitnessObject* above = witness(StaticObjectType, Point3F(0, 10, 4));
   plane = std::make_unique<PlaneReflector>();
   // The plane and its space are set before registration, so the first update already uses them.
   plane->refplane = PlaneF(0, 1, 0, 0);
   plane->objectSpace = true;
   plane->registerReflector(surface, &desc);
   Point3F worldNormal;
   placed.mulV(Point3F(0, 1, 0), &worldNormal);
   // Either sign will do, since a plane mirrors the same way whichever side its normal points to.
   ASSERT_NEAR(std::abs(worldNormal.z), 1.0f, 1e-5);

   updateFrom(Point3F(0, 0, 5));
   ASSERT_EQ(above->visits.size(), 1u);
   MatrixF mirrored = above->visits[0].deviceWorld;
   mirrored.inverse();
   EXPECT_NEAR(mirrored.getPosition().x, 0.0f, 1e-4);
   EXPECT_NEAR(mirrored.getPosition().y, 0.0f, 1e-4);
   // Reflecting a height h in z = 3 gives 2 * 3 - h, so 5 becomes 1. Had the owner's position been
   // ignored, the result would be -5.
   EXPECT_NEAR(mirrored.getPosition().z, 1.0f, 1e-4) << "5 mirrored in z = 3";
   EXPECT_NEAR(mirrored.getUpVector().z, -1.0f, 1e-4);
   EXPECT_NEAR(mirrored.getForwardVector().y, 1.0f, 1e-4);
}
