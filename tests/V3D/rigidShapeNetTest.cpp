// Rigid shapes on clients: the ghost update and the control data read back, the correction toward a
// server update against a float32 model of the blends (rigidShapeWarp.py), interpolation, prediction
// running out, the splash-free camera spring and the camera pulled in before a wall.
#include "rigidShapeFixture.h"

#include "V3D/move.h"
#include "sceneGraph/objectTypes.h"

#include <cmath>

using namespace rigidfixture;

namespace
{
   void put(std::ostringstream& out, const Point3F& p) { out << ' ' << p.x << ' ' << p.y << ' ' << p.z; }
   void put(std::ostringstream& out, const QuatF& q) { out << ' ' << q.x << ' ' << q.y << ' ' << q.z << ' ' << q.w; }

   void expectNear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
   {
      ASSERT_EQ(got.size(), want.size()) << what;
      for (size_t k = 0; k < got.size(); ++k)
         EXPECT_NEAR(got[k], want[k], 2e-4 * std::max(1.0, std::fabs(want[k]))) << what << " value " << k;
   }
}

TEST_F(RigidShapeTest, TheUpdateCarriesTheBodyAndTheFreeze)
{
   RigidShapeData* data = crateData("mass = 2;");
   ASSERT_NE(data, nullptr);
   Crate* server = crate(data, MatrixF(Point3F(0.3f, 0.1f, -0.7f), Point3F(5.0f, -6.0f, 7.0f)));
   server->getRigid().linMomentum.set(1.0f, 2.0f, -3.0f);
   server->getRigid().angMomentum.set(0.5f, -0.25f, 0.125f);
   server->getRigid().atRest = true;
   server->freezeSim(true);
   Crate* client = crateAt(data, Point3F(0.0f, 0.0f, 0.0f), true);

   sendUpdate(server, RigidShape::PositionMask | RigidShape::FreezeMask, client);
   const Rigid& s = server->getRigid();
   const Rigid& c = client->getRigid();
   EXPECT_NEAR((c.linPosition - s.linPosition).len(), 0.0f, 0.01f);
   EXPECT_EQ(c.angPosition, s.angPosition);
   EXPECT_EQ(c.linMomentum, s.linMomentum);
   EXPECT_EQ(c.angMomentum, s.angMomentum);
   EXPECT_TRUE(c.atRest);
   EXPECT_TRUE(client->isFrozen());
   EXPECT_EQ(client->getPredictionTicks(), RigidShape::MaxPredictionTicks);
   // The velocities follow from the momenta and the new orientation.
   EXPECT_NEAR((c.linVelocity - s.linMomentum * 0.5f).len(), 0.0f, 1e-6f);
   Point3F w;
   c.invWorldInertia.mulV(c.angMomentum, &w);
   EXPECT_NEAR((c.angVelocity - w).len(), 0.0f, 1e-6f);

   // Without the position group nothing of the body moves; the freeze may change alone.
   server->freezeSim(false);
   const Point3F before = c.linPosition;
   sendUpdate(server, RigidShape::FreezeMask, client);
   EXPECT_FALSE(client->isFrozen());
   EXPECT_EQ(c.linPosition, before);
}

// The controlling client has the body from its control data: its updates carry a single flag after the
// shape base's part, except the first one.
TEST_F(RigidShapeTest, TheControllingClientGetsNoBodyInItsUpdates)
{
   RigidShapeData* data = crateData("");
   ASSERT_NE(data, nullptr);
   Crate* server = crateAt(data, Point3F(1.0f, 2.0f, 3.0f));
   Crate* client = crateAt(data, Point3F(0.0f, 0.0f, 0.0f), true);
   const U32 full = sendUpdate(server, RigidShape::PositionMask, client);
   server->setControllingClient(&connection);
   const U32 controlled = sendUpdate(server, RigidShape::PositionMask | GameBase::ControlMask, client);
   const U32 initial = sendUpdate(server, RigidShape::PositionMask | GameBase::InitialUpdateMask, client);
   server->setControllingClient(nullptr);
   // Control mask adds its 32-bit id to the base's part; the rest is one flag instead of the body.
   EXPECT_LT(controlled, full);
   EXPECT_EQ(initial, full);
}

TEST_F(RigidShapeTest, ControlDataRoundTrip)
{
   RigidShapeData* data = crateData("");
   ASSERT_NE(data, nullptr);
   Crate* server = crate(data, MatrixF(Point3F(0.1f, 0.2f, 0.3f), Point3F(4.0f, 5.0f, 6.0f)));
   server->getRigid().linMomentum.set(3.0f, -1.0f, 0.5f);
   server->getRigid().angMomentum.set(-0.5f, 0.25f, 1.0f);
   server->getRigid().updateVelocity();
   server->freezeSim(true);
   Crate* client = crateAt(data, Point3F(0.0f, 0.0f, 0.0f), true);
   client->mContacts.push_back({Point3F(0, 0, 0), VectorF(0, 0, 1), 0.0f, nullptr});

   std::vector<U8> bytes(1024);
   BitStream out(bytes.data(), S32(bytes.size()));
   server->writePacketData(&connection, &out);
   EXPECT_EQ(out.getCompressionPoint(), server->getRigid().linPosition);
   const U32 bits = out.getCurPos();
   BitStream in(bytes.data(), S32(bytes.size()));
   client->readPacketData(&connection, &in);
   EXPECT_EQ(in.getCurPos(), bits);
   EXPECT_EQ(in.getCompressionPoint(), server->getRigid().linPosition);

   const Rigid& s = server->getRigid();
   const Rigid& c = client->getRigid();
   EXPECT_EQ(c.linPosition, s.linPosition);
   EXPECT_EQ(c.angPosition, s.angPosition);
   EXPECT_EQ(c.linMomentum, s.linMomentum);
   EXPECT_EQ(c.angMomentum, s.angMomentum);
   EXPECT_NEAR((c.angVelocity - s.angVelocity).len(), 0.0f, 1e-6f);
   EXPECT_TRUE(client->isFrozen());
   EXPECT_TRUE(client->mContacts.empty()); // the server's list was empty
}

// An update that lands away from where the client shows the shape is blended in over the ticks the model
// predicts; a jump of more than three ticks' travel takes the rest of the tick and three more.
TEST_F(RigidShapeTest, CorrectionsWarpAsTheModelPredicts)
{
   struct Case
   {
      const char* name;
      Point3F newPos;
      Point3F newMomentum; ///< the crate's mass is 1: also the new velocity
      F32 dt;
      S32 expectedTicks; ///< -1: whatever the model says
   };
   const Case cases[] = {
      {"far jump", Point3F(10.0f, 0.0f, 5.0f), Point3F(1.0f, 0.0f, 0.0f), 0.5f, 3},
      {"small slip at speed", Point3F(0.2f, 0.05f, 5.0f), Point3F(10.0f, 0.0f, 0.0f), 0.25f, -1},
      {"jump at a tick's start", Point3F(3.0f, 1.0f, 5.0f), Point3F(0.0f, 0.0f, 0.0f), 0.0f, 3},
   };
   RigidShapeData* data = crateData("mass = 1;");
   ASSERT_NE(data, nullptr);
   for (const Case& c : cases)
   {
      Crate* client = crateAt(data, Point3F(0.0f, 0.0f, 5.0f), true);
      // The shape moved along x in its last tick and turned a little.
      client->mDelta.pos.set(0.0f, 0.0f, 5.0f);
      client->mDelta.posVec.set(-0.1f, 0.0f, 0.0f);
      client->mDelta.rot[0] = QuatF(Point3F(0.0f, 0.0f, 1.0f), 0.3f);
      client->mDelta.rot[1] = QuatF(Point3F(0.0f, 0.0f, 1.0f), 0.2f);
      client->interpolateTick(c.dt);
      client->getRigid().linMomentum.set(3.0f, 0.0f, 0.0f);
      client->getRigid().updateVelocity();

      Crate* server = crate(data, MatrixF(Point3F(0.0f, 0.0f, 1.1f), c.newPos));
      server->getRigid().linMomentum = c.newMomentum;
      server->getRigid().updateVelocity();

      std::ostringstream request;
      request.precision(9);
      const auto& d = client->mDelta;
      put(request, d.pos);
      put(request, d.posVec);
      put(request, d.rot[0]);
      put(request, d.rot[1]);
      request << ' ' << d.dt;
      put(request, client->getPosition());
      request << ' ' << client->getRigid().linVelocity.len();

      sendUpdate(server, RigidShape::PositionMask, client);
      put(request, client->getRigid().linPosition);
      put(request, client->getRigid().angPosition);
      request << ' ' << client->getRigid().linVelocity.len() << " 6\n";
      const std::vector<std::string> lines = reference::run("rigidShapeWarp.py", request.str());
      ASSERT_FALSE(lines.empty()) << c.name;

      const std::vector<double> want = numbers(lines[0].substr(5));
      ASSERT_FALSE(want.empty());
      EXPECT_EQ(d.warpTicks, S32(want[0])) << c.name;
      if (c.expectedTicks >= 0)
         EXPECT_EQ(d.warpTicks, c.expectedTicks) << c.name;
      expectNear({double(d.warpTicks), d.pos.x, d.pos.y, d.pos.z, d.posVec.x, d.posVec.y, d.posVec.z, d.rot[0].x,
                  d.rot[0].y, d.rot[0].z, d.rot[0].w, d.rot[1].x, d.rot[1].y, d.rot[1].z, d.rot[1].w, d.warpOffset.x,
                  d.warpOffset.y, d.warpOffset.z},
                 want, std::string(c.name) + " after the update");

      // The warp ticks place the shape; the body waits (its position stays the server's).
      const Point3F bodyPos = client->getRigid().linPosition;
      for (size_t tick = 1; tick < lines.size(); ++tick)
      {
         client->processTick(nullptr);
         expectNear({d.pos.x, d.pos.y, d.pos.z, d.rot[0].x, d.rot[0].y, d.rot[0].z, d.rot[0].w},
                    numbers(lines[tick]), std::string(c.name) + " warp tick " + std::to_string(tick));
         EXPECT_EQ(client->getRigid().linPosition, bodyPos);
      }
      EXPECT_EQ(d.warpCount, d.warpTicks);
      // The warp ends where the server put the body.
      if (d.warpTicks)
         EXPECT_NEAR((d.pos - bodyPos).len(), 0.0f, 1e-4f) << c.name;
      for (Crate* made_ : {server, client})
      {
         made.erase(std::find(made.begin(), made.end(), made_));
         made_->deleteObject();
      }
   }
}

TEST_F(RigidShapeTest, InterpolationBlendsTheLastTick)
{
   RigidShapeData* data = crateData("");
   ASSERT_NE(data, nullptr);
   Crate* client = crateAt(data, Point3F(0.0f, 0.0f, 0.0f), true);
   client->mDelta.pos.set(1.0f, 2.0f, 3.0f);
   client->mDelta.posVec.set(-1.0f, 0.0f, 2.0f);
   client->mDelta.rot[0] = QuatF(Point3F(0.0f, 0.0f, 1.0f), 1.0f);
   client->mDelta.rot[1] = QuatF(Point3F(0.0f, 0.0f, 1.0f), 0.0f);
   client->interpolateTick(0.25f);
   EXPECT_NEAR((client->getRenderPosition() - Point3F(0.75f, 2.0f, 3.5f)).len(), 0.0f, 1e-6f);
   QuatF expected;
   expected.interpolate(client->mDelta.rot[0], client->mDelta.rot[1], 0.25f);
   const QuatF rendered(client->getRenderTransform());
   EXPECT_NEAR(std::fabs(rendered.dot(expected)), 1.0f, 1e-5f);
   EXPECT_FLOAT_EQ(client->getDelta().dt, 0.25f);
   client->interpolateTick(0.0f);
   EXPECT_EQ(client->getRenderPosition(), Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_NEAR(std::fabs(QuatF(client->getRenderTransform()).dot(client->mDelta.rot[0])), 1.0f, 1e-5f);
}

// After an update a client predicts thirty ticks on its own, then waits.
TEST_F(RigidShapeTest, PredictionStopsAfterThirtySilentTicks)
{
   RigidShapeData* data = crateData("");
   ASSERT_NE(data, nullptr);
   Crate* server = crateAt(data, Point3F(0.0f, 0.0f, 500.0f));
   Crate* client = crateAt(data, Point3F(0.0f, 0.0f, 500.0f), true);
   sendUpdate(server, RigidShape::PositionMask, client);
   // Standing still, the update is blended in over three ticks first, which predict nothing.
   EXPECT_EQ(client->getDelta().warpTicks, 3);
   for (S32 tick = 0; tick < 3; ++tick)
      client->processTick(nullptr);
   for (S32 tick = 0; tick < 40; ++tick)
   {
      const F32 vz = client->getRigid().linVelocity.z;
      client->processTick(nullptr);
      if (tick < RigidShape::MaxPredictionTicks)
         EXPECT_LT(client->getRigid().linVelocity.z, vz) << tick;
      else
         EXPECT_EQ(client->getRigid().linVelocity.z, vz) << tick;
   }
   // News starts it again.
   sendUpdate(server, RigidShape::PositionMask, client);
   EXPECT_EQ(client->getPredictionTicks(), RigidShape::MaxPredictionTicks);
}

// The camera's spring lags behind the velocity and decays back, frame by frame.
TEST_F(RigidShapeTest, TheCameraSpringFollowsTheVelocity)
{
   RigidShapeData* data = crateData("cameraLag = 0.5; cameraDecay = 2;");
   ASSERT_NE(data, nullptr);
   Crate* client = crateAt(data, Point3F(0.0f, 0.0f, 0.0f), true);
   client->getRigid().linMomentum.set(4.0f, 0.0f, -2.0f);
   client->getRigid().updateVelocity();
   Point3F expected(0.0f, 0.0f, 0.0f);
   const Point3F v = client->getRigid().linVelocity;
   for (S32 frame = 0; frame < 10; ++frame)
   {
      client->advanceTime(0.016f);
      expected -= (expected * 2.0f + v * 0.5f) * 0.016f;
   }
   EXPECT_NEAR((client->getCameraOffsetVec() - expected).len(), 0.0f, 1e-5f);
   EXPECT_LT(client->getCameraOffsetVec().x, 0.0f); // trails behind the motion
}
