// The character as a camera: the third-person camera pulled in by a wall against a model of the rule
// (playerCamera.py), its lag spring over frames, a ridden control object's parameters, and the control
// object's hand-over.
#include "playerFixture.h"
#include "pythonReference.h"

#include <sstream>

using playerfixture::PlayerTest;

namespace
{
   std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   void put(std::ostringstream& out, const Point3F& p) { out << ' ' << p.x << ' ' << p.y << ' ' << p.z; }

   /// A control object with camera parameters of its own.
   class Saddle : public Player
   {
   public:
      // These values differ from what the rider's own datablock yields in the test below (2, 8 and
      // 0.5 after scaling), so the numbers alone tell which object answered.
      void getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot) override
      {
         *min = 1.0f;
         *max = 7.0f;
         offset->set(0.0f, 0.0f, 2.5f);
         rot->identity();
      }
   };
}

// The wall's face is 2, 0.6 and 0.02 behind the start: the camera stops before it, passes to the start's
// far side (t' in (0, 0.456)), or stays at the eye (t' <= 0).
TEST_F(PlayerTest, TheThirdPersonCameraStopsAtWallsAsTheModelSays)
{
   makeData("PlCam", "cameraMaxDist = 3; cameraMinDist = 0; cameraOffset = 0.25;");
   struct Case
   {
      const char* name;
      F32 wall; ///< distance of the wall face behind the eye; negative: no wall
      F32 fraction;
   };
   const Case cases[] = {
      {"open", -1.0f, 1.0f}, {"far wall", 2.0f, 1.0f}, {"near wall", 0.6f, 1.0f},
      {"wall at the eye", 0.02f, 1.0f}, {"half way out", 2.0f, 0.5f},
   };
   for (const Case& c : cases)
   {
      Player* player = makePlayer(Point3F(0.0f, 0.0f, 0.0f), "PlCam");
      MatrixF eye;
      player->getRenderEyeTransform(&eye);
      const Point3F at = eye.getPosition();
      TSStatic* wall = nullptr;
      // The character has an identity rotation and looks along +y, so behind the eye means a lower
      // y. With the eye at y = 0.2 and a wall distance of 2, the face is at -1.8 and the box
      // reaches from there back to -2.8.
      if (c.wall >= 0.0f)
         wall = makeBox({-50.0f, at.y - c.wall - 1.0f, -10.0f}, {50.0f, at.y - c.wall, 10.0f});
      std::ostringstream request;
      // Nine significant digits carry a 32-bit float through text unchanged, so the model starts
      // from the engine's own eye position.
      request.precision(9);
      request << "camera";
      put(request, at);
      put(request, eye.getForwardVector());
      // The 0, 3 and 0.25 repeat cameraMinDist, cameraMaxDist and cameraOffset from the PlCam
      // datablock above; changing one place without the other makes model and engine answer
      // different questions.
      request << " 0 3 " << c.fraction << " 0 0 0.25 0 0 0 ";
      if (wall)
         request << at.y - c.wall << "\n";
      else
         request << "none\n";

      F32 fraction = c.fraction;
      MatrixF cam;
      player->getCameraTransform(&fraction, &cam);
      const std::vector<std::string> lines = reference::run("playerCamera.py", request.str());
      ASSERT_EQ(lines.size(), 1u) << c.name;
      const std::vector<double> want = numbers(lines[0]);
      EXPECT_NEAR(cam.getPosition().x, want[0], 1e-4) << c.name;
      EXPECT_NEAR(cam.getPosition().y, want[1], 1e-4) << c.name;
      EXPECT_NEAR(cam.getPosition().z, want[2], 1e-4) << c.name;
      // The camera looks the eye's way, upright.
      EXPECT_NEAR((cam.getForwardVector() - eye.getForwardVector()).len(), 0.0f, 1e-5f) << c.name;
      // The next case must not meet this case's wall, so both objects go now. Each leaves made
      // first, since TearDown deletes whatever is still in that list; wall is null in the open
      // case.
      for (SimObject* object : {static_cast<SimObject*>(player), static_cast<SimObject*>(wall)})
         if (object)
         {
            made.erase(std::find(made.begin(), made.end(), object));
            object->deleteObject();
         }
   }
   // TearDown deletes datablocks by name and does not know PlCam, so it goes here, after the last
   // character that used it.
   if (PlayerData* data = nullptr; Sim::findObject("PlCam", data))
      data->deleteObject();
}

TEST_F(PlayerTest, TheCameraLagSpringsBackOverFrames)
{
   makeData("PlLag", "cameraLag = 0.3; cameraDecay = 2.5;");
   Player* player = makePlayer(Point3F(0, 0, 0), "PlLag");
   player->mCameraOffset.set(0.5f, -0.2f, 0.1f);
   player->mVelocity.set(4.0f, 1.0f, -2.0f);
   // The request repeats the state set above: offset, velocity, then cameraDecay 2.5, cameraLag
   // 0.3, the step of 0.016 and 20 steps, answered by one line per step.
   const std::vector<std::string> lines =
      reference::run("playerCamera.py", "lag 0.5 -0.2 0.1 4 1 -2 2.5 0.3 0.016 20\n");
   ASSERT_EQ(lines.size(), 20u);
   for (const std::string& line : lines)
   {
      player->updateCameraOffset(0.016f);
      const std::vector<double> want = numbers(line);
      EXPECT_NEAR(player->mCameraOffset.x, want[0], 1e-5);
      EXPECT_NEAR(player->mCameraOffset.y, want[1], 1e-5);
      EXPECT_NEAR(player->mCameraOffset.z, want[2], 1e-5);
   }
   if (PlayerData* data = nullptr; Sim::findObject("PlLag", data))
   {
      made.erase(std::find(made.begin(), made.end(), player));
      player->deleteObject();
      data->deleteObject();
   }
}

TEST_F(PlayerTest, ARiddenControlObjectGivesTheCameraParameters)
{
   makeData("PlScaled", "cameraMaxDist = 4; cameraMinDist = 1; cameraOffset = 0.5;");
   Player* rider = makePlayer(Point3F(0, 0, 0), "PlScaled");
   // Only the y scale differs from 1: the distances double, from 1 to 2 and from 4 to 8, while the
   // height offset of 0.5 stays.
   rider->setScale(VectorF(1.0f, 2.0f, 1.0f));
   F32 min, max;
   Point3F offset;
   MatrixF rot;
   rider->getCameraParameters(&min, &max, &offset, &rot);
   EXPECT_EQ(min, 2.0f);
   EXPECT_EQ(max, 8.0f);
   EXPECT_EQ(offset, Point3F(0.0f, 0.0f, 0.5f));

   Saddle* horse = makePlayer<Saddle>(Point3F(0, 0, 0));
   rider->setControlObject(horse);
   rider->getCameraParameters(&min, &max, &offset, &rot);
   EXPECT_EQ(max, 8.0f) << "a control object it does not ride does not decide";
   // Riding means both controlling the horse and being mounted on it. From here the horse's
   // numbers come through as they are, without the rider's y scale of 2: 7, not 14.
   horse->mountObject(rider, 0);
   rider->getCameraParameters(&min, &max, &offset, &rot);
   EXPECT_EQ(min, 1.0f);
   EXPECT_EQ(max, 7.0f);
   EXPECT_EQ(offset, Point3F(0.0f, 0.0f, 2.5f));
   horse->unmountObject(rider);

   // Controlling itself clears the control object; a second character takes the horse over.
   rider->setControlObject(rider);
   EXPECT_EQ(rider->getControlObject(), nullptr);
   EXPECT_EQ(horse->getControllingObject(), nullptr);
   Player* other = makePlayer(Point3F(5, 0, 0));
   rider->setControlObject(horse);
   // An object has one controller at a time, so taking the horse must clear the link at both ends.
   other->setControlObject(horse);
   EXPECT_EQ(horse->getControllingObject(), other);
   EXPECT_EQ(rider->getControlObject(), nullptr) << "released from its former controller";
   other->setControlObject(nullptr);
   if (PlayerData* data = nullptr; Sim::findObject("PlScaled", data))
   {
      for (SimObject* object : {static_cast<SimObject*>(other), static_cast<SimObject*>(horse),
                                static_cast<SimObject*>(rider)})
      {
         made.erase(std::find(made.begin(), made.end(), object));
         object->deleteObject();
      }
      data->deleteObject();
   }
}
