// The free camera on the wire: its ghost update and control data read back by an outside reader
// (cameraUpdate.py) and applied to a client camera, over a linked pair of game connections whose server
// ghosts a control object to the client.
#include "cameraFixture.h"
#include "gameLink.h"
#include "pythonReference.h"

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cmath>

using namespace camerafixture;

namespace
{
   // A packed message: bits is its exact length, and bytes holds room for packing until it is cut
   // down to that length.
   struct Bits
   {
      std::vector<U8> bytes = std::vector<U8>(2048);
      U32 bits = 0;
   };

   // Messages take two routes from one packing. packUpdate() or packControl() writes a server
   // camera to Bits; decode() has the Python reader turn the same bytes into a line of items,
   // while unpackUpdate() or readControl() applies them to a ghost. An error made alike in writing
   // and reading would pass between two cameras, but shows in the reader's line. The connections
   // and their control object pair come from GameLinkTest.
   class CameraNetTest : public GameLinkTest
   {
   protected:
      void SetUp() override
      {
         GameLinkTest::SetUp();
         // Keeps the console's output, so that a datablock that fails to be created shows the
         // reason in the assertion's message.
         ConsoleCapture capture;
         Con::evaluate("datablock CameraData(CamNetData) { cameraDefaultFov = 90; };");
         ASSERT_TRUE(Sim::findObject("CamNetData", datablock)) << testing::PrintToString(capture.texts());
         // The last error is shared by connections and outlives a test. It is cleared here so that
         // the later checks for an empty error speak for their own test.
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         // Cameras go first, while their datablock and the two connections still exist.
         for (SimObjectId id : made)
            if (SimObject* object = Sim::findObject(id))
               object->deleteObject();
         Con::evaluate("CamNetData.delete();");
         NetConnection::clearLastError();
         GameLinkTest::TearDown();
      }
      Camera* make(bool ghost)
      {
         auto* camera = new Camera;
         if (ghost)
            camera->markAsGhost(1);
         EXPECT_TRUE(camera->setDataBlock(datablock));
         EXPECT_TRUE(camera->registerObject());
         made.insert(made.begin(), camera->getId());
         return camera;
      }
      Bits packUpdate(Camera* camera, U32 mask, NetConnection* over)
      {
         Bits out;
         BitStream stream(out.bytes.data(), S32(out.bytes.size()));
         // A result of 0 means that no mask bits are left over for a later update.
         EXPECT_EQ(camera->packUpdate(over, mask, &stream), 0u);
         out.bits = stream.getCurPos();
         // Rounds the bits up to whole bytes and adds one spare: 13 bits take 2 bytes, so 3 are
         // kept.
         out.bytes.resize((out.bits + 7) / 8 + 1);
         return out;
      }
      Bits packControl(Camera* camera)
      {
         Bits out;
         BitStream stream(out.bytes.data(), S32(out.bytes.size()));
         // Control data is written over the server's connection, whose ghost indices decide how an
         // orbited object is named to the client.
         camera->writePacketData(server, &stream);
         out.bits = stream.getCurPos();
         out.bytes.resize((out.bits + 7) / 8 + 1);
         return out;
      }
      static std::string decode(const char* kind, const Bits& bits)
      {
         // One request line, the kind and the bytes in hex, gives one answer line; no answer
         // becomes an empty string, which has() then finds nothing in.
         const auto lines = reference::run(
            "cameraUpdate.py", std::string(kind) + " " + reference::hex(bits.bytes.data(), bits.bytes.size()) + "\n");
         return lines.empty() ? "" : lines[0];
      }
      static bool has(const std::string& line, const std::string& item)
      {
         // The spaces around both strings make the match a whole item: mass=1 is not found in
         // mass=12, nor vel=none in angvel=none.
         return (" " + line + " ").find(" " + item + " ") != std::string::npos;
      }
      void unpackUpdate(Camera* camera, Bits& bits)
      {
         // A new stream starts at the first bit, so the same Bits can be read again by another
         // ghost.
         BitStream stream(bits.bytes.data(), S32(bits.bytes.size()));
         camera->unpackUpdate(client, &stream);
      }
      void readControl(Camera* camera, Bits& bits)
      {
         BitStream stream(bits.bytes.data(), S32(bits.bytes.size()));
         camera->readPacketData(client, &stream);
      }

      CameraData* datablock = nullptr;
      std::vector<SimObjectId> made;
   };

   // The four groups of camera state that an update can carry. Passing 0 instead leaves each of
   // them out.
   constexpr U32 AllCameraMasks =
      Camera::MoveMask | Camera::UpdateMask | Camera::NewtonCameraMask | Camera::EditOrbitMask;
}

TEST_F(CameraNetTest, GhostUpdateCarriesEachGroupAndTheClientAppliesIt)
{
   Camera* camera = make(false);
   // No tick has run, so the camera's position is the orbit point itself and not a place 2 units
   // away from it; hence pos=1,2,3 below.
   camera->setOrbit(nullptr, Point3F(1, 2, 3), Point3F(0.25f, 0, -1.5f), Point3F(0.5f, 0, 1), 1, 4, 2, false, true);
   camera->setMass(12);
   camera->setDrag(3);
   camera->setFlyForce(600);
   camera->setAngularDrag(4);
   camera->setAngularForce(50);
   camera->setSpeedMultiplier(1.5f);
   camera->setBrakeMultiplier(2.5f);
   camera->setEditOrbitPoint(Point3F(4, 5, 6));
   Bits bits = packUpdate(camera, AllCameraMasks, server);
   const std::string line = decode("update", bits);
   // The rotation has two values, pitch and yaw. The camera's y rotation isn't sent, and the ghost
   // ends with 0 there.
   for (const char* item :
        {"locked=1", "offset=0.5,0,1", "angularForce=50", "angularDrag=4", "mass=12", "drag=3", "force=600",
         "speedMultiplier=1.5", "brakeMultiplier=2.5", "editPoint=4,5,6", "pos=1,2,3",
         "rot=0.25,-1.5", "vel=none", "angvel=none"})
      EXPECT_TRUE(has(line, item)) << item << " in " << line;
   // The reader must end on the very bit where packing ended. A field of the wrong width that
   // still gave plausible values would show up here.
   EXPECT_TRUE(has(line, "bits=" + std::to_string(bits.bits))) << line;
   // This distance is computed by the camera and not set by the test, so the expected text is
   // built from the getter with nine digits, enough for an exact F32.
   char editDist[32];
   std::snprintf(editDist, sizeof(editDist), "editDist=%.9g", camera->getCurrentEditOrbitDist());
   EXPECT_TRUE(has(line, editDist)) << editDist << " in " << line;

   Camera* ghost = make(true);
   unpackUpdate(ghost, bits);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   // Exact comparisons work for these values because the numbers chosen, such as 0.25 and 1.5,
   // have no rounding in an F32.
   EXPECT_EQ(ghost->getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(ghost->getRotation(), Point3F(0.25f, 0, -1.5f));
   EXPECT_TRUE(ghost->isLocked());
   EXPECT_EQ(ghost->getOffset(), Point3F(0.5f, 0, 1));
   EXPECT_EQ(ghost->getMassValue(), 12.0f);
   EXPECT_EQ(ghost->getBrakeMultiplier(), 2.5f);
   EXPECT_EQ(ghost->getEditOrbitPoint(), Point3F(4, 5, 6));
   // Outside OrbitObject the interpolation starts over at the new state.
   EXPECT_EQ(ghost->getDelta().pos, Point3F(1, 2, 3));
   // With no step back, interpolation would keep the ghost still at the new position instead of
   // sliding it over from the old one.
   EXPECT_EQ(ghost->getDelta().posVec, Point3F(0, 0, 0));

   // Nothing marked: four clear flags after the shape's part.
   const std::string quiet = decode("update", packUpdate(camera, 0, server));
   EXPECT_TRUE(has(quiet, "nomove")) << quiet;
   EXPECT_FALSE(has(quiet, "mass=12")) << quiet;
}

// Speeds travel in steps of 1/32 up to 8191 steps, with the direction apart. A speed of 1000 would
// need 32000 steps and arrives as 255.96875.
TEST_F(CameraNetTest, VelocitiesBelowTheThresholdStayAndFastOnesAreCapped)
{
   struct Case
   {
      Point3F velocity;
      const char* sent; ///< the decoded speed, or "none"
   };
   const Case cases[] = {
      {Point3F(0.01f, 0.01f, 0), "none"},        // 0.014 is below 0.02
      {Point3F(0, 3, 4), "speed=5"},              // 160 steps of 1/32
      {Point3F(0, 1000, 0), "speed=255.96875"},   // 8191 / 32
   };
   for (const Case& c : cases)
   {
      Camera* camera = make(false);
      camera->setNewtonMode(true);
      camera->setNewtonRotation(true);
      camera->setVelocity(c.velocity);
      camera->setAngularVelocity(c.velocity);
      Bits bits = packUpdate(camera, Camera::MoveMask, server);
      const std::string line = decode("update", bits);
      const std::string sent = c.sent;
      EXPECT_EQ(line.find(sent == "none" ? "vel=none" : sent) != std::string::npos, true) << line;

      Camera* ghost = make(true);
      // A value that none of the cases send, so a velocity that was left alone can be told from
      // one that was overwritten.
      ghost->setVelocity(Point3F(7, 7, 7));
      ghost->setAngularVelocity(Point3F(7, 7, 7));
      unpackUpdate(ghost, bits);
      if (sent == "none")
      {
         EXPECT_EQ(ghost->getVelocity(), Point3F(7, 7, 7)); // kept
         // The missing angular velocity itself tells the client that Newton rotation is off.
         EXPECT_FALSE(ghost->isNewtonRotation());
      }
      else
      {
         // Skips the six characters of "speed=" and reads the number after them.
         const F32 speed = F32(std::atof(c.sent + 6));
         EXPECT_NEAR(ghost->getVelocity().len(), speed, 1e-4f);
         EXPECT_NEAR(ghost->getAngularVelocity().len(), speed, 1e-4f);
         Point3F dir = c.velocity;
         dir.normalize();
         // Dividing by the speed leaves a unit vector, so the direction is judged on its own, with
         // a wider tolerance than the speed.
         EXPECT_NEAR((ghost->getVelocity() * (1 / speed) - dir).len(), 0.0f, 0.01f);
         EXPECT_TRUE(ghost->isNewtonRotation());
      }
   }
}

// The same camera and mask give different updates depending on the connection: the controlling one
// gets a flag in place of the position, as it moves the camera itself. The initial update carries
// the position even there, since the client has no state to start from.
TEST_F(CameraNetTest, TheControllingClientGetsNoMoveExceptInTheInitialUpdate)
{
   Camera* camera = make(false);
   server->setControlObject(camera);
   ASSERT_EQ(camera->getControllingClient(), server.getObject());
   EXPECT_TRUE(has(decode("update", packUpdate(camera, Camera::MoveMask, server)), "controlling"));
   // The two masks belong to different enums, so they are converted to U32 before being combined.
   const std::string initial = decode("update", packUpdate(camera, U32(Camera::MoveMask) | U32(GameBase::InitialUpdateMask), server));
   EXPECT_TRUE(has(initial, "pos=0,0,100")) << initial;
   // The other connection doesn't control the camera, so the position goes out as usual.
   EXPECT_TRUE(has(decode("update", packUpdate(camera, Camera::MoveMask, client)), "pos=0,0,100"));
   // Hands control back to the fixture's own object before TearDown deletes the camera.
   server->setControlObject(serverObject);
}

TEST_F(CameraNetTest, ControlDataInEveryModeReachesTheClient)
{
   Camera* notGhosted = make(false);
   MatrixF away(true);
   away.setPosition(Point3F(-5, 6, -7));
   notGhosted->setTransform(away);
   // A negative index means that the connection has no ghost of the object, which is what the
   // fallback cases below rest on.
   ASSERT_LT(server->getGhostIndex(notGhosted), 0);
   const S32 ghostIndex = server->getGhostIndex(serverObject);
   ASSERT_GE(ghostIndex, 0);
   const std::string ghostItem = "ghost=" + std::to_string(ghostIndex);
   // The place the client is expected to orbit when the object itself can't be named to it.
   const Point3F centre = notGhosted->getWorldBox().getCenter();

   struct Case
   {
      const char* name;
      // The lambdas hold references to this test's locals, so they must run before it returns.
      std::function<void(Camera*)> setUp;
      std::vector<std::string> items;
      // The mode after reading can differ from the one set on the server: without a ghost,
      // OrbitObject arrives as OrbitPoint and TrackObject as Stationary, both with no object.
      Camera::CameraMode clientMode;
      GameBase* clientObject;
   };
   const std::vector<Case> cases = {
      {"fly", [](Camera* c) { c->setFlyMode(); }, {"mode=Fly", "vel=none", "validEdit=0"}, Camera::FlyMode, nullptr},
      {"orbit ghosted",
       [&](Camera* c) {
          c->setOrbit(serverObject, Point3F(), Point3F(0.1f, 0, 0.2f), Point3F(), 1, 5, 3, true, false);
       },
       {"mode=OrbitObject", "dist=1,5,3", "observing=1", ghostItem}, Camera::OrbitObjectMode, clientObject},
      {"orbit not ghosted",
       [&](Camera* c) { c->setOrbit(notGhosted, Point3F(), Point3F(), Point3F(), 1, 5, 3, true, false); },
       {"mode=OrbitPoint", "dist=1,5,3"}, Camera::OrbitPointMode, nullptr},
      {"orbit point",
       [](Camera* c) { c->setOrbit(nullptr, Point3F(1, 2, 3), Point3F(), Point3F(), 2, 6, 4, false, false); },
       {"mode=OrbitPoint", "dist=2,6,4", "orbitPos=1,2,3"}, Camera::OrbitPointMode, nullptr},
      {"track ghosted", [&](Camera* c) { c->setTrackObject(serverObject, Point3F()); },
       {"mode=TrackObject", ghostItem}, Camera::TrackObjectMode, clientObject},
      {"track not ghosted", [&](Camera* c) { c->setTrackObject(notGhosted, Point3F()); }, {"mode=Stationary"},
       Camera::StationaryMode, nullptr},
      {"edit orbit",
       [](Camera* c) {
          // The new camera stands at (0, 0, 100), 10 units from this point, which gives the
          // editDist=10 expected below.
          c->setEditOrbitPoint(Point3F(0, 10, 100));
          c->setValidEditOrbitPoint(true);
          c->setEditOrbitMode();
       },
       {"mode=EditOrbit", "validEdit=1", "editPoint=0,10,100", "editDist=10"}, Camera::EditOrbitMode, nullptr},
      {"newton",
       [](Camera* c) {
          c->setNewtonFlyMode();
          c->setVelocity(Point3F(1, 2, 3));
          c->setNewtonRotation(true);
          c->setAngularVelocity(Point3F(0.5f, 0, 0));
       },
       {"mode=Fly", "vel=1,2,3", "angvel=0.5,0,0"}, Camera::FlyMode, nullptr},
   };
   for (const Case& c : cases)
   {
      Camera* camera = make(false);
      c.setUp(camera);
      Bits bits = packControl(camera);
      const std::string line = decode("control", bits);
      for (const std::string& item : c.items)
         EXPECT_TRUE(has(line, item)) << c.name << ": " << item << " in " << line;
      EXPECT_TRUE(has(line, "bits=" + std::to_string(bits.bits))) << c.name << " " << line;

      Camera* ghost = make(true);
      ghost->setTrackObject(make(true), Point3F()); // an object the data must replace
      readControl(ghost, bits);
      EXPECT_STREQ(NetConnection::getLastError(), "") << c.name;
      EXPECT_EQ(ghost->getMode(), c.clientMode) << c.name;
      EXPECT_EQ(ghost->getOrbitObject(), c.clientObject) << c.name;
      EXPECT_EQ(ghost->getPosition(), camera->getPosition()) << c.name;
      EXPECT_EQ(ghost->getRotation(), camera->getRotation()) << c.name;
      EXPECT_EQ(ghost->isNewtonMode(), camera->isNewtonMode()) << c.name;
      EXPECT_EQ(ghost->getVelocity(), camera->getVelocity()) << c.name;
      if (std::string(c.name) == "orbit not ghosted")
      {
         // Compared within 0.01, whereas the camera's own position above must match exactly.
         EXPECT_NEAR((ghost->getOrbitPosition() - centre).len(), 0.0f, 0.01f) << c.name;
      }
      if (c.clientMode == Camera::OrbitObjectMode)
      {
         EXPECT_TRUE(ghost->isObservingClientObject());
      }
      if (c.clientMode == Camera::EditOrbitMode)
      {
         EXPECT_EQ(ghost->getEditOrbitPoint(), Point3F(0, 10, 100));
      }
   }
}

// The delta points backwards, from the new state to the old. At 0.25 the camera is drawn a quarter
// of the way back from the new position, at 1 where it stood before the tick.
TEST_F(CameraNetTest, ClientInterpolatesBetweenTheStatesOfTwoTicks)
{
   Camera* ghost = make(true);
   ghost->setPosition(Point3F(0, 0, 0), Point3F(0, 0, 0));
   const Move move = makeMove(0.5f, 1, -0.25f, 0.1f, -0.05f, 0);
   // Copied before processTick, which overwrites both.
   const Point3F savedPos = ghost->getPosition(), savedRot = ghost->getRotation();
   ghost->processTick(&move);
   const Point3F newPos = ghost->getPosition(), newRot = ghost->getRotation();
   EXPECT_EQ(ghost->getDelta().posVec, savedPos - newPos);
   EXPECT_EQ(ghost->getDelta().rotVec, savedRot - newRot);
   for (F32 dt : {0.0f, 0.25f, 1.0f})
   {
      ghost->interpolateTick(dt);
      const Point3F expected = newPos + (savedPos - newPos) * dt;
      EXPECT_NEAR((ghost->getRenderPosition() - expected).len(), 0.0f, 1e-5f) << dt;
   }
}

TEST_F(CameraNetTest, AClientControllingTheCameraFollowsItsModeThroughThePackets)
{
   Camera* camera = make(false);
   Sim::getRootGroup()->addObject(camera);
   server->setControlObject(camera);
   Camera* ghost = nullptr;
   // The camera has to be ghosted before it can become the client's control object, which may take
   // several exchanges. Twelve is the limit, so a link that never delivers fails the test instead
   // of hanging it. Until then the cast gives null.
   for (U32 i = 0; i < 12 && !ghost; ++i)
   {
      exchange();
      ghost = dynamic_cast<Camera*>(client->getControlObject());
   }
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->isGhost());

   struct Case
   {
      const char* name;
      std::function<void()> setUp;
      Camera::CameraMode mode;
   };
   const std::vector<Case> cases = {
      {"track the ghosted object", [&] { camera->setTrackObject(serverObject, Point3F()); }, Camera::TrackObjectMode},
      {"orbit a point",
       [&] { camera->setOrbit(nullptr, Point3F(1, 2, 3), Point3F(), Point3F(), 1, 5, 3, false, false); },
       Camera::OrbitPointMode},
      {"overhead", [&] { camera->setModeByName("Overhead"); }, Camera::OverheadMode},
      {"fly", [&] { camera->setFlyMode(); }, Camera::FlyMode},
   };
   // The cases run in order on one camera and one ghost, so each also checks that the mode before
   // it is left behind: the track object, for example, must give way to a point.
   for (const Case& c : cases)
   {
      c.setUp();
      // Without moves from the client there is no checksum to disagree with: handing the control object
      // over again sends its whole state, as a mismatch would.
      server->setControlObject(nullptr);
      server->setControlObject(camera);
      for (S32 i = 0; i < 4; i++)
         exchange();
      EXPECT_EQ(ghost->getMode(), c.mode) << c.name;
      if (c.mode == Camera::TrackObjectMode)
      {
         // The client must look at its own ghost of the object, not at the server's object,
         // although both live in this process.
         EXPECT_EQ(ghost->getOrbitObject(), clientObject.getObject()) << c.name;
      }
      if (c.mode == Camera::OrbitPointMode)
      {
         EXPECT_NEAR((ghost->getOrbitPosition() - Point3F(1, 2, 3)).len(), 0.0f, 0.01f) << c.name;
      }
   }
   // As in the test of the controlling client, the camera gives up control before it is deleted.
   server->setControlObject(serverObject);
}
