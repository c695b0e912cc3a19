// The free camera's modes and script setters: the controlMode rule, the orbit and track setters' optional
// arguments, the orbit object's lifetime, the view forwarded to a shape looked through, lookAt and
// autoFitRadius, and the orbit eye pulled in from a wall.
#include "cameraFixture.h"
#include "debrisFixture.h"

#include "V3D/fx/cameraFXMgr.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"

#include <cmath>

using namespace camerafixture;

namespace
{
   class CameraModeTest : public CameraTest
   {
   };

   bool nearPoint(const Point3F& a, const Point3F& b, F32 tolerance = 1e-5f)
   {
      return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
             std::fabs(a.z - b.z) <= tolerance;
   }
}

TEST_F(CameraModeTest, NewCameraFliesAtItsStartAndIsNotGhostable)
{
   Camera* camera = make();
   EXPECT_EQ(call(camera, {"getMode"}), "Fly");
   EXPECT_EQ(call(camera, {"getPosition"}), "0 0 100");
   EXPECT_EQ(call(camera, {"getRotation"}), "0 0 0");
   EXPECT_TRUE(camera->getTypeMask() & CameraObjectType);
   EXPECT_FALSE(camera->isGhostable());
   EXPECT_EQ(camera->getContainer(), &gServerContainer);
}

TEST_F(CameraModeTest, ControlModeLabels)
{
   struct Case
   {
      const char* start; ///< a mode set first with its setter, or "" for a new camera
      const char* label;
      const char* mode;
      const char* warning;
   };
   const Case cases[] = {
      {"Overhead", "fLy", "Fly", ""},
      {"", "editorbit", "EditOrbit", ""},
      {"", "Overhead", "Overhead", ""},
      {"", "stationary", "Stationary", ""},
      {"", "TrackObject", "Fly",
       "Couldn't change Camera mode to TrackObject: required information missing.  Use camera.setTrackObject()."},
      {"", "orbitObject", "Fly",
       "Couldn't change Camera mode to orbitObject: required information missing.  Use camera.setorbitObject()."},
      {"", "OrbitPoint", "Fly",
       "Couldn't change Camera mode to OrbitPoint: required information missing.  Use camera.setOrbitPoint()."},
      {"OrbitPoint", "OrbitPoint", "OrbitPoint", ""},
      {"", "Sideways", "Fly", "Unsupported camera mode: Sideways"},
   };
   for (const Case& c : cases)
   {
      Camera* camera = make();
      if (!std::string(c.start).compare("OrbitPoint"))
         call(camera, {"setOrbitPoint", "1 2 3 0 0 0", "1", "5"});
      else if (c.start[0])
         camera->setDataField(StringTable::insert("controlMode"), nullptr, c.start);
      ConsoleCapture capture;
      camera->setDataField(StringTable::insert("controlMode"), nullptr, c.label);
      EXPECT_EQ(call(camera, {"getMode"}), c.mode) << c.label;
      EXPECT_STREQ(camera->getDataField(StringTable::insert("controlMode"), nullptr), c.mode) << c.label;
      const std::vector<std::string> texts = capture.texts();
      if (c.warning[0])
         EXPECT_EQ(texts, std::vector<std::string>{c.warning}) << c.label;
      else
         EXPECT_TRUE(texts.empty()) << c.label;
   }
}

TEST_F(CameraModeTest, OrbitAndTrackSetterArguments)
{
   Camera* target = make();
   target->setTransform(MatrixF(true));
   const std::string id = std::to_string(target->getId());
   const char* targetId = id.c_str();
   struct Case
   {
      std::vector<const char*> argv;
      const char* result;
      const char* mode;
      bool ownClientObject;
      const char* offset;
      bool locked;
      F32 cur;
   };
   const Case cases[] = {
      {{"setOrbitMode", "0", "4 5 6 0.5 0 1", "1", "9", "3"}, "", "OrbitPoint", false, "0 0 0", false, 3},
      {{"setOrbitMode", "NULL", "4 5 6 0 0 0", "1", "9", "3", "1"}, "", "OrbitPoint", true, "0 0 0", false, 3},
      {{"setOrbitMode", "0", "4 5 6 0 0 0", "1", "9", "3", "0", "1 2 3"}, "", "OrbitPoint", false, "1 2 3", false, 3},
      {{"setOrbitMode", "0", "4 5 6 0 0 0", "1", "9", "3", "true", "1 2 3", "1"},
       "", "OrbitPoint", true, "1 2 3", true, 3},
      {{"setOrbitMode", targetId, "4 5 6 0 0 0", "1", "9", "3"}, "", "OrbitObject", false, "0 0 0", false, 3},
      {{"setOrbitObject", targetId, "0 0 0.5", "1", "9"}, "1", "OrbitObject", false, "0 0 0", false, 9},
      {{"setOrbitObject", targetId, "0 0 0", "1", "9", "4", "1", "0 0 2", "TRUE"},
       "1", "OrbitObject", true, "0 0 2", true, 4},
      {{"setOrbitPoint", "4 5 6 0 0 0", "1", "9"}, "", "OrbitPoint", false, "0 0 0", false, 9},
      {{"setOrbitPoint", "4 5 6 0 0 0", "1", "9", "2", "0 1 0", "1"}, "", "OrbitPoint", false, "0 1 0", true, 2},
      {{"setTrackObject", targetId}, "1", "TrackObject", false, "0 0 0", false, 0},
      {{"setTrackObject", targetId, "3 3 3"}, "1", "TrackObject", false, "3 3 3", false, 0},
   };
   for (const Case& c : cases)
   {
      Camera* camera = make();
      EXPECT_EQ(call(camera, c.argv), c.result) << c.argv[0] << " " << c.argv.size();
      EXPECT_EQ(call(camera, {"getMode"}), c.mode) << c.argv[0] << " " << c.argv.size();
      EXPECT_EQ(camera->isObservingClientObject(), c.ownClientObject) << c.argv[0] << " " << c.argv.size();
      EXPECT_EQ(call(camera, {"getOffset"}), c.offset) << c.argv[0] << " " << c.argv.size();
      EXPECT_EQ(camera->isLocked(), c.locked) << c.argv[0] << " " << c.argv.size();
      if (std::string(c.mode) != "TrackObject")
      {
         EXPECT_EQ(camera->getCurOrbitDist(), c.cur) << c.argv[0] << " " << c.argv.size();
      }
   }
}

TEST_F(CameraModeTest, OrbitPointSitsOnThePointWithTheGivenRotation)
{
   Camera* camera = make();
   call(camera, {"setOrbitMode", "0", "4 5 6 0.5 0 1", "1", "9", "3"});
   EXPECT_EQ(call(camera, {"getPosition"}), "4 5 6");
   EXPECT_EQ(call(camera, {"getRotation"}), "0.5 0 1");
   EXPECT_TRUE(nearPoint(camera->getOrbitPosition(), Point3F(4, 5, 6)));
}

TEST_F(CameraModeTest, MissingObjectsFlyAndWarn)
{
   struct Case
   {
      std::vector<const char*> argv;
      const char* result;
      const char* warning;
   };
   const Case cases[] = {
      {{"setOrbitMode", "NoSuchThing", "0 0 0 0 0 0", "1", "2", "1"}, "", "Cannot orbit non-existing object."},
      {{"setOrbitObject", "NoSuchThing", "0 0 0", "1", "2"}, "0", "Cannot orbit non-existing object."},
      {{"setTrackObject", "NoSuchThing"}, "0", "Cannot track non-existing object."},
   };
   for (const Case& c : cases)
   {
      Camera* camera = make();
      Camera* target = make();
      camera->setTrackObject(target, Point3F(0, 0, 0));
      ASSERT_EQ(camera->getProcessAfter(), target);
      ConsoleCapture capture;
      EXPECT_EQ(call(camera, c.argv), c.result) << c.argv[0];
      EXPECT_EQ(capture.texts(), std::vector<std::string>{c.warning}) << c.argv[0];
      EXPECT_EQ(camera->getMode(), Camera::FlyMode) << c.argv[0];
      EXPECT_EQ(camera->getOrbitObject(), nullptr) << c.argv[0];
      EXPECT_EQ(camera->getProcessAfter(), nullptr) << c.argv[0];
   }
}

TEST_F(CameraModeTest, OffsetAndLockMarkTheUpdateBitOnlyWhenTheyChange)
{
   Camera* camera = make();
   camera->clearMaskBits(~0u);
   camera->setOrbit(nullptr, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 1, 2, 1, false, false);
   EXPECT_FALSE(camera->getDirtyMask() & Camera::UpdateMask);
   camera->setOrbit(nullptr, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 1), 1, 2, 1, false, false);
   EXPECT_TRUE(camera->getDirtyMask() & Camera::UpdateMask);
   camera->clearMaskBits(~0u);
   camera->setOrbit(nullptr, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 1), 1, 2, 1, false, true);
   EXPECT_TRUE(camera->getDirtyMask() & Camera::UpdateMask);
   camera->clearMaskBits(~0u);
   camera->setTrackObject(camera, Point3F(0, 0, 1));
   EXPECT_FALSE(camera->getDirtyMask() & Camera::UpdateMask);
}

TEST_F(CameraModeTest, OrbitingTicksAfterTheObjectAndDeletingItLeavesAnOrbitPoint)
{
   Camera* camera = make();
   Camera* target = make();
   MatrixF at(true);
   at.setPosition(Point3F(10, 20, 30));
   target->setTransform(at);
   call(camera, {"setOrbitObject", target->getIdString(), "0 0 0", "1", "5"});
   EXPECT_EQ(camera->getProcessAfter(), target);
   const Point3F before = camera->getPosition();
   const Point3F orbit = camera->getOrbitPosition();
   target->deleteObject();
   EXPECT_EQ(call(camera, {"getMode"}), "OrbitPoint");
   EXPECT_EQ(camera->getOrbitObject(), nullptr);
   EXPECT_EQ(camera->getProcessAfter(), nullptr);
   EXPECT_EQ(camera->getPosition(), before);
   EXPECT_EQ(camera->getOrbitPosition(), orbit);
}

TEST_F(CameraModeTest, EditorSwitchMakesCamerasGhostable)
{
   Camera* camera = make();
   camera->onEditorEnable();
   EXPECT_TRUE(camera->isGhostable());
   camera->onEditorDisable();
   EXPECT_FALSE(camera->isGhostable());
}

TEST_F(CameraModeTest, ObservedShapeAnswersTheView)
{
   Con::evaluate("datablock CameraData(CamObservedData) { observeThroughObject = true; cameraDefaultFov = 70;"
                 " cameraMinFov = 20; cameraMaxFov = 100; };");
   CameraData* observed = nullptr;
   ASSERT_TRUE(Sim::findObject("CamObservedData", observed));
   Camera* shape = make<Camera>(false, observed);
   MatrixF eye(Point3F(0.3f, 0, 1.2f));
   eye.setPosition(Point3F(5, 6, 7));
   shape->setRenderTransform(eye);
   shape->setCameraFov(60);
   shape->setDamageFlash(0.25f);
   shape->setWhiteOut(0.5f);

   Camera* camera = make();
   camera->setCameraFov(45);
   camera->setOrbit(shape, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 1, 2, 1, false, false);
   EXPECT_EQ(camera->getDefaultCameraFov(), 70.0f);
   EXPECT_EQ(camera->getCameraFov(), 60.0f);
   EXPECT_FALSE(camera->isValidCameraFov(110));
   camera->setCameraFov(150);
   EXPECT_EQ(shape->getCameraFov(), 100.0f); // clamped by the shape's limits
   F32 pos = 0;
   MatrixF seen, expected;
   camera->getCameraTransform(&pos, &seen);
   shape->getCameraTransform(&pos, &expected);
   for (S32 i = 0; i < 16; i++)
      EXPECT_FLOAT_EQ(seen[i], expected[i]) << i;
   EXPECT_EQ(camera->getDamageFlash(), 0.25f);
   EXPECT_EQ(camera->getWhiteOut(), 0.5f);

   // Without the datablock flag the camera answers for itself; off orbit the flash is its own.
   camera->setFlyMode();
   EXPECT_EQ(camera->getDefaultCameraFov(), 90.0f);
   EXPECT_EQ(camera->getCameraFov(), 45.0f);
   EXPECT_EQ(camera->getDamageFlash(), 0.0f);
   camera->getCameraTransform(&pos, &seen);
   MatrixF own = camera->getRenderTransform();
   own.mul(getCameraFXManager().getTrans());
   for (S32 i = 0; i < 16; i++)
      EXPECT_FLOAT_EQ(seen[i], own[i]) << i;
   Con::evaluate("CamObservedData.delete();");
}

namespace
{
   /// A camera effect that holds one matrix for as long as it runs.
   class FixedShake : public CameraFX
   {
   public:
      explicit FixedShake(const MatrixF& fixed)
      {
         held = fixed;
         duration = 1.0e6f;
      }
      void update(F32 dt) override
      {
         elapsedTime += dt;
         transform = held;
      }
      MatrixF held;
   };

   /// Runs a FixedShake on the client's manager for the life of the scope.
   struct ShakeInstalled
   {
      explicit ShakeInstalled(const MatrixF& fixed)
      {
         getCameraFXManager().clear();
         getCameraFXManager().addFX(new FixedShake(fixed));
         getCameraFXManager().update(0.032f);
      }
      ~ShakeInstalled()
      {
         getCameraFXManager().clear();
         getCameraFXManager().update(0.0f);
      }
   };
}

TEST_F(CameraModeTest, TheCameraShakeIsMultipliedInOnce)
{
   // A quarter turn about z that also moves the eye by (1, 2, 3) in its own frame.
   MatrixF shake(Point3F(0, 0, 1.5707963f));
   shake.setPosition(Point3F(1, 2, 3));
   ShakeInstalled installed(shake);

   Con::evaluate("datablock ShapeBaseData(CamSeenData) { observeThroughObject = true; };");
   ShapeBaseData* seenData = nullptr;
   ASSERT_TRUE(Sim::findObject("CamSeenData", seenData));
   ShapeBase* seen = make<ShapeBase>(false, seenData);
   Camera* looking = make();
   Camera* flying = make();
   // Both eyes unturned at (5, 6, 7): shaken once, after the eye, they sit at (6, 8, 10) with the shake's
   // quarter turn. Shaken twice they would be turned by a half and sit at z 13; shaken before the eye, the
   // eye's position would be turned too.
   MatrixF eye(true);
   eye.setPosition(Point3F(5, 6, 7));
   seen->setRenderTransform(eye);
   flying->setRenderTransform(eye);
   looking->setOrbit(seen, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 1, 2, 1, false, false);

   for (Camera* camera : {flying, looking})
   {
      F32 pos = 0;
      MatrixF out;
      camera->getCameraTransform(&pos, &out);
      const char* which = camera == flying ? "flying" : "looking through the shape";
      EXPECT_TRUE(nearPoint(out.getPosition(), Point3F(6, 8, 10))) << which << ": " << text(out.getPosition());
      for (S32 column = 0; column < 3; column++)
         EXPECT_TRUE(nearPoint(out.getColumn3F(column), shake.getColumn3F(column))) << which << " column " << column;
   }
   Con::evaluate("CamSeenData.delete();");
}

TEST_F(CameraModeTest, LookAtTurnsTowardThePoint)
{
   struct Case
   {
      Point3F point;
      Point3F rot; ///< pitch (x, negated) and yaw (z) of the direction, worked out by hand
   };
   const Case cases[] = {
      {Point3F(0, 10, 100), Point3F(0, 0, 0)},
      {Point3F(10, 0, 90), Point3F(M_PI_F / 4, 0, M_PI_F / 2)},
      {Point3F(-3, -3, 100), Point3F(0, 0, 5 * M_PI_F / 4)},
      {Point3F(0, 4, 103), Point3F(-std::atan2(3.0f, 4.0f), 0, 0)},
   };
   for (const Case& c : cases)
   {
      Camera* camera = make();
      call(camera, {"lookAt", text(c.point).c_str()});
      EXPECT_TRUE(nearPoint(camera->getRotation(), c.rot)) << text(c.point) << " got " << text(camera->getRotation());
      EXPECT_EQ(camera->getPosition(), Point3F(0, 0, 100));
      // The forward column points at the target.
      Point3F dir = c.point - Point3F(0, 0, 100);
      dir.normalize();
      EXPECT_TRUE(nearPoint(camera->getTransform().getForwardVector(), dir)) << text(c.point);
   }
}

TEST_F(CameraModeTest, AutoFitRadiusBacksOffByTheFieldOfViewInDegrees)
{
   struct Case
   {
      F32 fov, radius, distance;
   };
   // 2 r / tan(fov / 2), at most 16000.
   const Case cases[] = {{90, 3, 6}, {60, 1, 2 / std::tan(M_PI_F / 6)}, {90, 9000, 16000}, {5, 1000, 16000}};
   for (const Case& c : cases)
   {
      Camera* camera = make();
      camera->setCameraFov(c.fov);
      call(camera, {"setEditOrbitPoint", "0 10 100"});
      call(camera, {"setValidEditOrbitPoint", "1"});
      call(camera, {"autoFitRadius", std::to_string(c.radius).c_str()});
      EXPECT_NEAR(camera->getCurrentEditOrbitDist(), c.distance, c.distance * 1e-5f) << c.fov << " " << c.radius;
      // Outside the edit orbit the camera turns toward the point and sits on its sphere.
      EXPECT_NEAR(camera->getRotation().z, 0.0f, 1e-6f);
      EXPECT_NEAR((camera->getPosition() - Point3F(0, 10, 100)).len(), c.distance, c.distance * 1e-5f);
   }
   Camera* editing = make();
   call(editing, {"setEditOrbitMode"});
   call(editing, {"autoFitRadius", "3"});
   EXPECT_EQ(editing->getCurrentEditOrbitDist(), 2.0f); // no valid point: unchanged
}

namespace
{
   /// A static box that notes whether the watched objects could collide while a ray was cast at it.
   class WatchingWall : public debrisfixture::BoxObstacle
   {
   public:
      using BoxObstacle::BoxObstacle;
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         for (SceneObject* object : watched)
            collidedDuringCast |= object->isCollisionEnabled();
         ++casts;
         return BoxObstacle::castRay(start, end, info);
      }
      std::vector<SceneObject*> watched;
      bool collidedDuringCast = false;
      S32 casts = 0;
   };
}

TEST_F(CameraModeTest, OrbitEyeStopsShortOfAWall)
{
   // Looking along +y from the orbit point at the origin, the eye backs off toward -y, where a static box's
   // face at y = -3 faces back toward the point; a trigger in front of it is not a wall.
   WatchingWall wall(StaticShapeObjectType, Box3F(-5000, -4, -50, 5000, -3, 50));
   debrisfixture::BoxObstacle ignored(TriggerObjectType, Box3F(-50, -2, -50, 50, -1, 50));
   gServerContainer.addObject(&wall);
   gServerContainer.addObject(&ignored);
   struct Case
   {
      F32 yaw;      ///< turns the view, and so the angle at which the ray meets the face
      F32 maxDist;  ///< with min 0: the wanted distance
      F32 expected; ///< distance of the eye from the point
   };
   const F32 cos30 = std::cos(M_PI_F / 6);
   const Case cases[] = {
      {0, 10, 3 - 0.05f},                        // straight on: hit distance minus the eye radius
      {M_PI_F / 6, 10, (3 - 0.05f) / cos30},     // slanted: both over the cosine
      {0, 2, 2},                                 // the wall is farther than the wanted distance
      {std::acos(0.005f), 1000, 1000},           // grazing hit (dot below 0.01): the full distance
      {M_PI_F, 10, 10},                          // looking at the wall, the eye backs away from it
   };
   Camera* target = make();
   for (const Case& c : cases)
   {
      Camera* camera = make();
      camera->setOrbit(target, Point3F(0, 0, 0), Point3F(0, 0, c.yaw), Point3F(0, 0, 0), 0, c.maxDist, c.maxDist,
                       false, false);
      camera->setPosition(Point3F(0, 0, 0), Point3F(0, 0, c.yaw));
      wall.watched = {camera, target};
      wall.collidedDuringCast = false;
      const S32 casts = wall.casts;
      MatrixF eye = camera->getTransform();
      camera->validateEyePoint(1.0f, &eye);
      EXPECT_NEAR((eye.getPosition() - Point3F(0, 0, 0)).len(), c.expected, 1e-4f) << c.yaw << " " << c.maxDist;
      if (wall.casts > casts)
      {
         EXPECT_FALSE(wall.collidedDuringCast) << c.yaw;
      }
      EXPECT_TRUE(camera->isCollisionEnabled());
      EXPECT_TRUE(target->isCollisionEnabled());
   }
   EXPECT_GT(wall.casts, 0);
   // Closer to the face than the eye radius: the eye stays on the point, never behind it.
   Camera* close = make();
   close->setOrbit(nullptr, Point3F(0, -2.98f, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 0, 10, 10, false, false);
   MatrixF eye = close->getTransform();
   close->validateEyePoint(1.0f, &eye);
   EXPECT_NEAR(eye.getPosition().y, -2.98f, 1e-5f);
   gServerContainer.removeObject(&wall);
   gServerContainer.removeObject(&ignored);
}
