// The path camera: its start, its speed along the path (against the spline model's advance,
// cameraSpline.py), the knot window, targets, states, reset, "onNode", and its ghost update with the
// malformed windows a server could send.
#include "cameraFixture.h"
#include "pythonReference.h"

#include "V3D/gameConnection.h"
#include "V3D/pathCamera.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cmath>
#include <sstream>

using namespace camerafixture;

namespace
{
   using Knot = CameraSpline::Knot;

   /// Writes ghost updates by hand after the shape's part.
   class PathProbe : public PathCamera
   {
   public:
      // Calls the base class version by name, which bypasses PathCamera's own packUpdate. The
      // stream then holds just the shape's bits, for a mask of 0, and a test can append the path
      // camera's part bit by bit. unpackUpdate reads the shape's part first, so this has to be
      // written before anything else.
      void writeShapePart(NetConnection* connection, BitStream* stream) { ShapeBase::packUpdate(connection, 0, stream); }
   };

   // Supplies the datablock, a script log of onNode calls and a connection to pack for. The log
   // and the last network error are global state that outlives a test, so SetUp resets both.
   class PathCameraTest : public CameraTest
   {
   protected:
      void SetUp() override
      {
         CameraTest::SetUp();
         // SPC puts a space before each node, the first one included, so nodes 1, 2 and 3 are
         // logged as " 1 2 3".
         Con::evaluate("datablock PathCameraData(PathTestData) { cameraDefaultFov = 90; };"
                       "function PathTestData::onNode(%this, %camera, %node) { $pathNodes = $pathNodes SPC %node; }");
         ASSERT_TRUE(Sim::findObject("PathTestData", pathData));
         Con::setVariable("$pathNodes", "");
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         NetConnection::clearLastError();
         CameraTest::TearDown();
         // The datablock goes last, once the base fixture has finished its own teardown.
         Con::evaluate("PathTestData.delete();");
      }
      // The object is really a PathProbe, and the static_cast in the malformed window test relies
      // on that.
      PathCamera* makePath(bool ghost = false) { return make<PathProbe>(ghost, pathData); }
      // The knot has no rotation and sits on the x axis. Nothing here deletes it: callers hand it
      // straight to pushBack or pushFront.
      static Knot* knot(F32 x, F32 speed = 10, Knot::Path path = Knot::LINEAR)
      {
         return new Knot(Point3F(x, 0, 0), QuatF(0, 0, 0, 1), speed, Knot::NORMAL, path);
      }
      /// A window of count knots 10 apart along x, replacing the start knot.
      PathCamera* straightPath(S32 count, F32 speed = 10)
      {
         PathCamera* camera = makePath();
         // The push has to come before the pop, because popFront leaves the last remaining knot in
         // place. In the other order the start knot at height 700 would stay at the front of the
         // window.
         camera->pushBack(knot(0, speed));
         camera->popFront();
         // Knot 0 is already there, so the loop starts at 1: a count of 4 gives x = 0, 10, 20 and
         // 30, at node positions 0 to 3.
         for (S32 i = 1; i < count; i++)
            camera->pushBack(knot(F32(i) * 10, speed));
         return camera;
      }
      static std::string nodes() { return Con::getVariable("$pathNodes"); }

      PathCameraData* pathData = nullptr;
      GameConnection connection;
   };
}

TEST_F(PathCameraTest, ANewPathCameraHasOneKnotAt700)
{
   PathCamera* camera = makePath();
   EXPECT_EQ(camera->getNodeCount(), 1);
   EXPECT_EQ(camera->getSpline().size(), 1);
   EXPECT_EQ(camera->getSpline().front()->mPosition, Point3F(0, 0, 700));
   EXPECT_EQ(camera->getPathPosition(), 0.0f);
   EXPECT_FALSE(camera->isGhostable()); // no shape
   // A null move is enough, since the path drives the camera and not a player. With a single knot
   // there is nowhere to advance to.
   camera->processTick(nullptr);
   EXPECT_EQ(camera->getPosition(), Point3F(0, 0, 700));
}

// Each tick is checked as a separate step against the Python model, so a small rounding difference
// in one tick does not build up over the following ones.
TEST_F(PathCameraTest, EachSegmentIsCoveredAtItsInterpolatedSpeed)
{
   PathCamera* camera = makePath();
   camera->pushBack(new Knot(Point3F(0, 0, 0), QuatF(0, 0, 0, 1), 4, Knot::NORMAL, Knot::SPLINE));
   camera->pushBack(new Knot(Point3F(10, 0, 0), QuatF(0, 0, 0, 1), 12, Knot::NORMAL, Knot::SPLINE));
   camera->pushBack(new Knot(Point3F(10, 15, 2), QuatF(0, 0, 0, 1), 6, Knot::NORMAL, Knot::LINEAR));
   camera->pushBack(new Knot(Point3F(0, 15, 0), QuatF(0, 0, 0, 1), 8, Knot::NORMAL, Knot::SPLINE));
   // Drops the start knot now that others exist; the four pushed knots become positions 0 to 3.
   camera->popFront();
   ASSERT_EQ(camera->getNodeCount(), 4);
   std::ostringstream knots;
   // Nine significant digits bring a 32-bit float back unchanged, so the model starts from the
   // same values as the camera.
   knots.precision(9);
   for (S32 i = 0; i < 4; i++)
   {
      const Knot* k = camera->getSpline().getKnot(i);
      knots << "knot " << k->mPosition.x << " " << k->mPosition.y << " " << k->mPosition.z << " 0 0 0 1 "
            << k->mSpeed << " " << k->mType << " " << k->mPath << "\n";
   }
   // Each tick: the model's advance from where the camera was, limited to the last knot.
   std::vector<F32> positions = {camera->getPathPosition()};
   // At 32 ms a tick this is 8.32 seconds, long enough to reach the last knot and then rest there,
   // which the checks at the end rely on.
   for (S32 tick = 0; tick < 260; tick++)
   {
      camera->processTick(nullptr);
      positions.push_back(camera->getPathPosition());
   }
   std::ostringstream input;
   input.precision(9);
   input << knots.str();
   // Each request starts from the position the camera really had before that tick. The 261
   // recorded positions give 260 requests.
   for (size_t i = 0; i + 1 < positions.size(); i++)
      input << "advance " << positions[i] << " 32\n";
   const std::vector<std::string> lines = reference::run("cameraSpline.py", input.str());
   ASSERT_EQ(lines.size(), positions.size() - 1);
   // The model may run past the end of the path, so its answer is cut at 3, the position of the
   // last of four knots.
   for (size_t i = 0; i + 1 < positions.size(); i++)
      EXPECT_NEAR(positions[i + 1], std::min(std::stod(lines[i]), 3.0), 2e-5) << "tick " << i;
   EXPECT_EQ(positions.back(), 3.0f); // stays at the end, still going forward
   EXPECT_EQ(camera->getState(), PathCamera::Forward);
}

TEST_F(PathCameraTest, TheWindowSlidesAtBothEnds)
{
   // Fills the window to its limit: x runs from 0 to 1270 and the base is 0, so the next push has
   // to drop a knot.
   PathCamera* camera = straightPath(128);
   ASSERT_EQ(camera->getNodeCount(), 128);
   ASSERT_EQ(camera->getNodeBase(), 0);
   camera->pushBack(knot(1280));
   EXPECT_EQ(camera->getNodeCount(), 128);
   EXPECT_EQ(camera->getNodeBase(), 1);
   EXPECT_EQ(camera->getSpline().front()->mPosition.x, 10.0f); // the oldest went
   EXPECT_EQ(camera->getPathPosition(), 1.0f);                 // pulled up to the base

   // A push at the front of a full window drops the knot at the back and lowers the base by one,
   // the mirror image of pushBack.
   camera->pushFront(knot(0));
   EXPECT_EQ(camera->getNodeCount(), 128);
   EXPECT_EQ(camera->getNodeBase(), 0);
   EXPECT_EQ(camera->getSpline().front()->mPosition.x, 0.0f);
   EXPECT_EQ(camera->getSpline().back()->mPosition.x, 1270.0f); // the last went

   // With the base at 0 and 128 knots, the last valid position is 0 + 127.
   camera->setPosition(200.0f);
   EXPECT_EQ(camera->getPathPosition(), 127.0f); // limited to the window
   // The base falls to -1, so the last position becomes -1 + 127 = 126, and the camera at 127 is
   // pulled down with it.
   camera->pushFront(knot(-10));
   EXPECT_EQ(camera->getNodeBase(), -1);
   EXPECT_EQ(camera->getPathPosition(), 126.0f); // base + 127
}

// Unlike a push into a full window, popFront leaves the base alone and renumbers the knots, so the
// camera's position drops by one to stay at the same place on the path.
TEST_F(PathCameraTest, PopFrontKeepsOneKnotMarksTheWindowAndNeverGoesBelowTheStart)
{
   struct Case
   {
      F32 position, after;
   };
   // 2.5 becomes 1.5. 0.5 would become -0.5 and is limited to 0, and 0 stays where it is.
   for (const Case& c : {Case{2.5f, 1.5f}, Case{0.5f, 0.0f}, Case{0.0f, 0.0f}})
   {
      PathCamera* camera = straightPath(4);
      camera->setPosition(c.position);
      // The pushes and setPosition may have left dirty bits of their own. Once they are cleared, a
      // set WindowMask has to come from popFront.
      camera->clearMaskBits(~0u);
      camera->popFront();
      EXPECT_EQ(camera->getNodeCount(), 3) << c.position;
      EXPECT_EQ(camera->getPathPosition(), c.after) << c.position;
      EXPECT_TRUE(camera->getDirtyMask() & PathCamera::WindowMask) << c.position;
   }
   // The start knot is the sole one here, so the pop must leave it.
   PathCamera* camera = makePath();
   camera->popFront();
   EXPECT_EQ(camera->getNodeCount(), 1);
   EXPECT_EQ(camera->getSpline().size(), 1);
}

TEST_F(PathCameraTest, TargetsStopTheCameraAndClearThemselves)
{
   PathCamera* camera = straightPath(4);
   // The target lies ahead of position 0, so the camera is sent forward.
   call(camera, {"setTarget", "1.5"});
   EXPECT_EQ(camera->getState(), PathCamera::Forward);
   // At speed 10 a tick covers 0.32 units, so the 15 units to the target take about 47 ticks. The
   // limit of 200 ends the loop if the camera never stops.
   for (S32 tick = 0; tick < 200 && camera->getState() != PathCamera::Stop; tick++)
      camera->processTick(nullptr);
   EXPECT_EQ(camera->getPathPosition(), 1.5f);
   EXPECT_FALSE(camera->isTargetSet());
   EXPECT_EQ(camera->getState(), PathCamera::Stop);

   // 0.5 lies behind the camera at 1.5, so the same call now picks the backward direction.
   call(camera, {"setTarget", "0.5"});
   EXPECT_EQ(camera->getState(), PathCamera::Backward);
   for (S32 tick = 0; tick < 200 && camera->getState() != PathCamera::Stop; tick++)
      camera->processTick(nullptr);
   EXPECT_EQ(camera->getPathPosition(), 0.5f);

   // A target equal to the current position stops the camera at once and leaves no target set.
   call(camera, {"setTarget", "0.5"});
   EXPECT_EQ(camera->getState(), PathCamera::Stop);
   EXPECT_FALSE(camera->isTargetSet());
}

// Names are matched without regard to case, and an unknown name such as "sideways" means stop.
TEST_F(PathCameraTest, StateNames)
{
   const std::pair<const char*, PathCamera::State> cases[] = {
      {"forward", PathCamera::Forward}, {"BACKWARD", PathCamera::Backward}, {"BackWard", PathCamera::Backward},
      {"Forward", PathCamera::Forward}, {"stop", PathCamera::Stop},         {"sideways", PathCamera::Stop},
   };
   PathCamera* camera = straightPath(3);
   for (const auto& [name, state] : cases)
   {
      // Starting from Forward makes each stop or backward case a real change, not a state left
      // over from the case before.
      call(camera, {"setState", "forward"});
      call(camera, {"setState", name});
      EXPECT_EQ(camera->getState(), state) << name;
   }
   // From position 0 there would be no room to move backward, so the camera is first put at 1.
   call(camera, {"setPosition", "1"});
   call(camera, {"setState", "Backward"});
   camera->processTick(nullptr);
   EXPECT_LT(camera->getPathPosition(), 1.0f);
}

TEST_F(PathCameraTest, ResetLeavesOneKnotWithSpeedOneOrTheInterpolatedSpeed)
{
   // The empty string stands for a call without the argument, "0" asks for the speed interpolated
   // at the current position, and another number is taken as it is.
   for (const char* speed : {"", "0", "7"})
   {
      PathCamera* camera = makePath();
      camera->pushBack(knot(0, 4));
      camera->pushBack(knot(10, 8));
      camera->popFront();
      camera->setPosition(0.5f);
      // Read before the reset, which replaces the knots it is computed from. Position 0.5 lies
      // halfway between the knots with speeds 4 and 8.
      Knot expected;
      camera->getSpline().value(0.5f, &expected);
      if (speed[0])
         call(camera, {"reset", speed});
      else
         call(camera, {"reset"});
      EXPECT_EQ(camera->getNodeCount(), 1) << speed;
      EXPECT_EQ(camera->getNodeBase(), 0);
      EXPECT_EQ(camera->getPathPosition(), 0.0f);
      EXPECT_EQ(camera->getState(), PathCamera::Forward);
      // The first character tells the cases apart: none gives 1, '0' gives the interpolated speed
      // and '7' gives 7.
      const F32 want = !speed[0] ? 1.0f : (speed[0] == '0' ? expected.mSpeed : 7.0f);
      EXPECT_FLOAT_EQ(camera->getSpline().front()->mSpeed, want) << speed;
      EXPECT_EQ(camera->getSpline().front()->mPosition, expected.mPosition) << speed;
   }
}

TEST_F(PathCameraTest, OnNodeFiresOnTheServerOnceForEachNewWholePosition)
{
   PathCamera* camera = straightPath(4, 200); // 6.4 units a tick over knots 10 apart
   // The camera's x goes 6.4, 12.8, 19.2, 25.6 and then 30, so node 1 is passed in the second
   // tick, node 2 in the fourth and node 3 in the fifth. The five ticks spent at the end must not
   // log node 3 again, and node 0, where it starts, is not logged.
   for (S32 tick = 0; tick < 10; tick++)
      camera->processTick(nullptr);
   EXPECT_EQ(nodes(), " 1 2 3");

   PathCamera* ghost = makePath(true);
   ghost->pushBack(knot(0, 200));
   ghost->pushBack(knot(10, 200));
   ghost->popFront();
   // Wipes the server camera's entries, so that an empty log at the end speaks for the ghost
   // alone.
   Con::setVariable("$pathNodes", "");
   for (S32 tick = 0; tick < 10; tick++)
      ghost->processTick(nullptr);
   // Shows that the ghost did pass a node; otherwise the empty log would prove nothing.
   EXPECT_EQ(ghost->getPathPosition(), 1.0f);
   EXPECT_EQ(nodes(), "");
}

TEST_F(PathCameraTest, ScriptKnotsParseTransformSpeedTypeAndPath)
{
   PathCamera* camera = makePath();
   // The transform is a position, an axis and an angle in radians: here a quarter turn about z.
   call(camera, {"pushBack", "1 2 3 0 0 1 1.5707963", "5", "position only", "LINEAR"});
   call(camera, {"pushFront", "4 5 6 1 0 0 0", "2", "KINK", "spline"});
   // Neither "other" nor "curve" is a known name, so this knot falls back to NORMAL and SPLINE.
   call(camera, {"pushBack", "7 8 9 0 0 1 0", "3", "other", "curve"});
   ASSERT_EQ(camera->getNodeCount(), 4);
   // The order is now the knot pushed to the front, the start knot, then the two pushed to the
   // back, which puts the turned knot at index 2.
   const Knot* front = camera->getSpline().getKnot(0);
   EXPECT_EQ(front->mPosition, Point3F(4, 5, 6));
   EXPECT_EQ(front->mType, Knot::KINK);
   EXPECT_EQ(front->mPath, Knot::SPLINE);
   const Knot* turned = camera->getSpline().getKnot(2);
   EXPECT_EQ(turned->mType, Knot::POSITION_ONLY);
   EXPECT_EQ(turned->mPath, Knot::LINEAR);
   EXPECT_EQ(turned->mSpeed, 5.0f);
   // A quaternion holds half the angle, 0.7853982 for a quarter turn. The absolute values accept
   // either sign, since q and -q are the same rotation.
   EXPECT_NEAR(std::fabs(turned->mRotation.z), std::sin(0.7853982f), 1e-6f);
   EXPECT_NEAR(std::fabs(turned->mRotation.w), std::cos(0.7853982f), 1e-6f);
   const Knot* last = camera->getSpline().getKnot(3);
   EXPECT_EQ(last->mType, Knot::NORMAL);
   EXPECT_EQ(last->mPath, Knot::SPLINE);
   // One pushFront lowers the base by one even though the window is far from full.
   EXPECT_EQ(camera->getNodeBase(), -1);
}

TEST_F(PathCameraTest, WindowStatePositionAndTargetReachClients)
{
   PathCamera* camera = straightPath(5);
   camera->setPosition(2.25f);
   camera->setTarget(3.5f);
   std::vector<U8> bytes(8192);
   BitStream out(bytes.data(), S32(bytes.size()));
   // A result of 0 means that no mask bits are left over for a later update.
   EXPECT_EQ(camera->packUpdate(&connection, PathCamera::WindowMask, &out), 0u);
   PathCamera* ghost = makePath(true);
   BitStream in(bytes.data(), S32(bytes.size()));
   ghost->unpackUpdate(&connection, &in);
   EXPECT_STREQ(NetConnection::getLastError(), "");
   // The reader has to use exactly the bits that were written; a difference would shift whatever
   // follows in a real packet.
   EXPECT_EQ(in.getCurPos(), out.getCurPos());
   EXPECT_EQ(ghost->getNodeCount(), 5);
   EXPECT_EQ(ghost->getNodeBase(), 0);
   EXPECT_EQ(ghost->getPathPosition(), 2.25f);
   EXPECT_TRUE(ghost->isTargetSet());
   EXPECT_EQ(ghost->getTarget(), 3.5f);
   // Follows from the target, 3.5, lying ahead of 2.25.
   EXPECT_EQ(ghost->getState(), PathCamera::Forward);
   for (S32 i = 0; i < 5; i++)
      EXPECT_EQ(ghost->getSpline().getKnot(i)->mPosition, camera->getSpline().getKnot(i)->mPosition) << i;
   // Between ticks the ghost's render transform stays at the sent position.
   ghost->interpolateTick(0.5f);
   // Position 2.25 on knots 10 apart is x = 22.5.
   EXPECT_NEAR(ghost->getRenderPosition().x, 22.5f, 1e-4f);
}

TEST_F(PathCameraTest, MalformedWindowsAreRefusedAndOddValuesRead)
{
   struct Case
   {
      const char* name;
      S32 count;
      S32 state;
      S32 type;
      const char* error;
   };
   // 129 is one more than the window holds. The last two cases use values that fit their bit
   // fields but name no state or knot type; they are read with a fallback and not refused.
   const Case cases[] = {
      {"no knots", 0, 0, 0, "Invalid packet from server."},
      {"129 knots", 129, 0, 0, "Invalid packet from server."},
      {"negative count", -5, 0, 0, "Invalid packet from server."},
      {"state 5 stops", 2, 5, 0, ""},
      {"knot type 3 is normal", 2, 1, 3, ""},
   };
   for (const Case& c : cases)
   {
      NetConnection::clearLastError();
      auto* writer = static_cast<PathProbe*>(makePath());
      std::vector<U8> bytes(8192);
      BitStream out(bytes.data(), S32(bytes.size()));
      writer->writeShapePart(&connection, &out);
      // The order and widths here have to follow what PathCamera::unpackUpdate reads: a set flag
      // with the state in 3 bits, two clear flags for groups left out, then a set flag that opens
      // the window.
      out.writeFlag(true);
      out.writeInt(c.state, 3);
      out.writeFlag(false);
      out.writeFlag(false);
      out.writeFlag(true);
      out.write(S32(0));
      out.write(c.count);
      // At most two knots are written, and none for a negative count, so the bad counts must be
      // refused on the number itself.
      for (S32 i = 0; i < std::min(c.count, 2); i++)
      {
         // Position (i, 0, 0), the identity rotation 0 0 0 1, then speed 3.
         for (F32 v : {F32(i), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 3.0f})
            out.write(v);
         out.writeInt(c.type, 2);
         out.writeInt(1, 1);
      }
      out.writeFlag(false);
      PathCamera* ghost = makePath(true);
      BitStream in(bytes.data(), S32(bytes.size()));
      ghost->unpackUpdate(&connection, &in);
      EXPECT_STREQ(NetConnection::getLastError(), c.error) << c.name;
      if (c.error[0])
      {
         EXPECT_EQ(ghost->getNodeCount(), 1) << c.name; // the window as it was
         continue;
      }
      EXPECT_EQ(ghost->getNodeCount(), 2) << c.name;
      // 3 bits can carry up to 7 but the states end at 2, so state 5 has to arrive as Stop, while
      // 1 is kept.
      EXPECT_EQ(ghost->getState(), c.state > 2 ? PathCamera::Stop : PathCamera::State(c.state)) << c.name;
      EXPECT_EQ(ghost->getSpline().getKnot(1)->mType, c.type > 2 ? Knot::NORMAL : Knot::Type(c.type)) << c.name;
   }
}
