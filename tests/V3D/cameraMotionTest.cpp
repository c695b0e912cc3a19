// The free camera's motion against a float32 model written from its description (cameraMotion.py): seeded
// move sequences in every mode, with and without the Newton model, on the server and as a client ghost with
// its interpolation; plus the limits and rules the model does not need to show: pitch, drag per tick, the
// brake, the editor's switch to flying, the edit orbit distance and riding on a mount.
#include "cameraFixture.h"
#include "pythonReference.h"

#include "worldEditor/editTSCtrl.h"

#include <cmath>
#include <sstream>

using namespace camerafixture;

namespace
{
   // Runs a camera and the Python model side by side. stateLine() writes the camera's starting
   // state, compareWithModel() appends the moves, has the model answer them in one run, and then
   // ticks the real camera against the answers. The model never sees the camera's later states, so
   // an error in one tick carries on into the following ones instead of being corrected.
   class CameraMotionTest : public CameraTest
   {
   protected:
      /// The seeded moves of one scenario.
      std::vector<Move> moves(U32 seed, S32 count, bool strafe, bool triggers)
      {
         // The multiplier spreads neighbouring seeds far apart, and the added 1 keeps seed 0 from
         // starting at state 0. U32 arithmetic wraps modulo 2^32, so a seed gives the same moves
         // on each run.
         U32 state = seed * 2654435761u + 1;
         auto next = [&state]() {
            state = state * 1664525u + 1013904223u;
            // Drops the low 8 bits and scales the upper 24 into [0, 1). An F32 holds 24
            // significant bits, so the conversion is exact and can't round up to 1; a state of
            // 0x80000000 gives 0.5.
            return F32(state >> 8) / F32(1u << 24);
         };
         std::vector<Move> out;
         for (S32 i = 0; i < count; i++)
         {
            // Each draw is a declarator of its own, which fixes the order x, y, z. As arguments of
            // one call they could be evaluated in another order and change the sequence. The axes
            // lie in [-1, 1), yaw and pitch in [-0.3, 0.3) and roll in [-0.2, 0.2).
            const F32 x = next() * 2 - 1, y = next() * 2 - 1, z = next() * 2 - 1;
            const F32 yaw = (next() - 0.5f) * 0.6f, pitch = (next() - 0.5f) * 0.6f, roll = (next() - 0.5f) * 0.4f;
            // && skips the draw when its flag is off, so the flags change how many numbers a move
            // consumes: six with both off, nine with both on. The same seed with other flags
            // therefore gives different moves from the second one on.
            const bool t0 = triggers && next() < 0.3f, t1 = triggers && next() < 0.3f;
            const bool t2 = strafe && next() < 0.5f;
            out.push_back(makeMove(x, y, z, yaw, pitch, roll, t0, t1, t2));
         }
         return out;
      }

      // Nine significant digits are enough to bring an F32 back exactly, so the model starts from
      // the same values as the camera.
      static std::string list(const Point3F& p)
      {
         std::ostringstream out;
         out.precision(9);
         out << p.x << "," << p.y << "," << p.z;
         return out.str();
      }
      // Writes the sixteen elements in the matrix's storage order.
      static std::string list(const MatrixF& m)
      {
         std::ostringstream out;
         out.precision(9);
         for (S32 i = 0; i < 16; i++)
            out << (i ? "," : "") << m[i];
         return out.str();
      }

      /// The model's state line for the camera as it is now; target is where an orbit or track object's eye
      /// sits.
      static std::string stateLine(Camera* c, const Point3F& target, bool editing)
      {
         const Camera::StateDelta& d = c->getDelta();
         std::ostringstream out;
         out.precision(9);
         // The values are key=value pairs separated by spaces, with commas inside vectors and
         // matrices. Besides the transforms, the line holds the interpolation delta and the tuning
         // values, so the model takes the camera's settings from here and not from defaults of its
         // own.
         out << "state M=" << list(c->getTransform()) << " R=" << list(c->getRenderTransform())
             << " rot=" << list(c->getRotation()) << " vel=" << list(c->getVelocity())
             << " angvel=" << list(c->getAngularVelocity()) << " orbitPos=" << list(c->getOrbitPosition())
             << " offset=" << list(c->getOffset()) << " edit=" << list(c->getEditOrbitPoint())
             << " target=" << list(target) << " dpos=" << list(d.pos) << " drot=" << list(d.rot)
             << " dposVec=" << list(d.posVec) << " drotVec=" << list(d.rotVec)
             << " mode=" << Camera::getModeName(c->getMode()) << " object=" << (c->getOrbitObject() ? 1 : 0)
             << " newton=" << c->isNewtonMode() << " newtonRot=" << c->isNewtonRotation()
             << " locked=" << c->isLocked() << " valid=" << c->isValidEditOrbitPoint() << " editing=" << editing
             << " ghost=" << c->isGhost() << " minD=" << c->getMinOrbitDist() << " maxD=" << c->getMaxOrbitDist()
             << " editDist=" << c->getCurrentEditOrbitDist() << " speed=" << Camera::smMovementSpeed
             << " mass=" << c->getMassValue() << " drag=" << c->getDragValue() << " force=" << c->getFlyForce()
             << " angularDrag=" << c->getAngularDrag() << " angularForce=" << c->getAngularForce()
             << " speedMul=" << c->getSpeedMultiplier() << " brakeMul=" << c->getBrakeMultiplier() << "\n";
         return out.str();
      }

      // Checks the leading numbers of the line, one for each entry of got. The tolerance is 1e-5
      // for values up to 1 and grows with larger ones: a wanted 100 allows 0.001. The ASSERT
      // leaves this function alone, so the caller goes on to its next step.
      static void expectNear(const std::vector<F32>& got, const std::string& line, const std::string& what)
      {
         std::istringstream in(line);
         for (size_t i = 0; i < got.size(); i++)
         {
            double want = 0;
            in >> want;
            ASSERT_FALSE(in.fail()) << what << " missing value " << i << " in '" << line << "'";
            EXPECT_NEAR(got[i], want, 1e-5 * std::max(1.0, std::fabs(want))) << what << " value " << i;
         }
      }

      /// Ticks the camera through the moves (interpolating ghosts at three points of each tick) and compares
      /// every step with the model.
      void compareWithModel(const char* name, Camera* camera, const std::vector<Move>& sequence,
                            const Point3F& target = Point3F(0, 0, 0))
      {
         // Has to be taken before the first processTick, as the model works out each later state
         // from this one.
         std::string input = stateLine(camera, target, gEditingMission);
         // The argument counts back from the end of the tick: 1 shows the state before it, 0.5 the
         // middle and 0 the new state.
         const F32 dts[] = {1.0f, 0.5f, 0.0f};
         for (const Move& m : sequence)
         {
            char line[256];
            std::snprintf(line, sizeof(line), "move %.9g %.9g %.9g %.9g %.9g %.9g %d %d %d\n", m.x, m.y, m.z, m.yaw,
                          m.pitch, m.roll, m.trigger[0], m.trigger[1], m.trigger[2]);
            input += line;
            // Server cameras get no interp lines, just as the loop below doesn't interpolate them.
            // The two loops must agree, or answers and steps drift apart.
            if (camera->isGhost())
               for (F32 dt : dts)
                  input += "interp " + std::to_string(dt) + "\n";
         }
         // One run answers the whole sequence with a line for each move or interp request. at
         // walks through them: a ghost uses four lines a tick (one move, three interpolations), a
         // server camera one.
         const std::vector<std::string> lines = reference::run("cameraMotion.py", input);
         size_t at = 0;
         for (size_t tick = 0; tick < sequence.size(); tick++)
         {
            camera->processTick(&sequence[tick]);
            const Point3F p = camera->getPosition(), r = camera->getRotation(), v = camera->getVelocity(),
                          w = camera->getAngularVelocity();
            ASSERT_LT(at, lines.size()) << name;
            expectNear({p.x, p.y, p.z, r.x, r.y, r.z, v.x, v.y, v.z, w.x, w.y, w.z}, lines[at++],
                       std::string(name) + " tick " + std::to_string(tick));
            // The limit is checked apart from the model, so the two can't pass by sharing an
            // excessive pitch.
            EXPECT_LE(std::fabs(r.x), Camera::MaxPitch) << name;
            if (!camera->isGhost())
               continue;
            for (F32 dt : dts)
            {
               camera->interpolateTick(dt);
               const MatrixF& render = camera->getRenderTransform();
               // Position and forward vector stand for the render transform; a turn about the
               // forward axis itself would not show in them.
               const Point3F rp = render.getPosition(), rf = render.getForwardVector();
               ASSERT_LT(at, lines.size()) << name;
               expectNear({rp.x, rp.y, rp.z, rf.x, rf.y, rf.z}, lines[at++],
                          std::string(name) + " tick " + std::to_string(tick) + " dt " + std::to_string(dt));
            }
         }
      }

      /// A camera standing where orbit and track objects are looked at.
      Camera* makeTarget(const Point3F& at)
      {
         Camera* target = make();
         MatrixF mat(true);
         mat.setPosition(at);
         target->setTransform(mat);
         // Both transforms are set, so a camera finds the target in the same place whether it
         // reads the tick state or the render state.
         target->setRenderTransform(mat);
         return target;
      }
   };
}

// Each case has its own camera and seed, 1 to 11 in table order. Inserting a case in the middle
// shifts the seeds, and so the moves, of the cases after it.
TEST_F(CameraMotionTest, FlightModesFollowTheModel)
{
   struct Case
   {
      const char* name;
      const char* mode;
      bool newton, newtonRotation, strafe, triggers, ghost;
   };
   const Case cases[] = {
      {"fly", "Fly", false, false, false, false, false},
      {"fly triggers", "Fly", false, false, false, true, false},
      {"fly strafe", "Fly", false, false, true, true, false},
      {"fly newton", "Fly", true, true, false, true, false},
      {"fly newton strafe", "Fly", true, false, true, true, false},
      {"fly ghost", "Fly", false, false, false, true, true},
      {"fly newton ghost", "Fly", true, true, false, true, true},
      {"overhead", "Overhead", false, false, true, true, false},
      {"overhead newton", "Overhead", true, true, false, true, false},
      {"stationary", "Stationary", false, false, false, true, false},
      {"free rotate", "FreeRotate", false, true, false, true, false},
   };
   U32 seed = 1;
   for (const Case& c : cases)
   {
      Camera* camera = make(c.ghost);
      // Starts pitched and turned, so that the camera's axes don't coincide with the world's and a
      // mix-up of the two shows in the positions.
      camera->setPosition(Point3F(3, -4, 20), Point3F(-0.4f, 0, 0.7f));
      camera->setModeByName(c.mode);
      camera->setNewtonMode(c.newton);
      camera->setNewtonRotation(c.newtonRotation);
      compareWithModel(c.name, camera, moves(seed++, 24, c.strafe, c.triggers));
   }
}

// Seeds start at 100, clear of those of the flight modes. The target's position goes to the model
// in every case, also where the mode has no object to look at.
TEST_F(CameraMotionTest, OrbitTrackAndEditModesFollowTheModel)
{
   const Point3F at(10, 5, 2);
   struct Case
   {
      const char* name;
      const char* mode; ///< OrbitPoint, OrbitObject, TrackObject, EditOrbit
      bool newton, locked, ghost, validEdit;
   };
   const Case cases[] = {
      {"orbit point", "OrbitPoint", false, false, false, false},
      {"orbit point newton", "OrbitPoint", true, false, false, false},
      {"orbit point locked", "OrbitPoint", false, true, false, false},
      {"orbit point ghost", "OrbitPoint", false, false, true, false},
      {"orbit point newton ghost", "OrbitPoint", true, false, true, false},
      {"orbit object", "OrbitObject", false, false, false, false},
      {"orbit object newton", "OrbitObject", true, false, false, false},
      {"orbit object ghost", "OrbitObject", false, false, true, false},
      {"track", "TrackObject", false, false, false, false},
      {"track ghost", "TrackObject", false, false, true, false},
      {"edit orbit", "EditOrbit", false, false, false, true},
      {"edit orbit ghost", "EditOrbit", true, false, true, true},
      {"edit orbit without point", "EditOrbit", false, false, false, false},
   };
   U32 seed = 100;
   for (const Case& c : cases)
   {
      Camera* target = makeTarget(at);
      Camera* camera = make(c.ghost);
      camera->setPosition(Point3F(-2, 1, 4), Point3F(0.3f, 0, -0.5f));
      const std::string mode = c.mode;
      // The three numbers after the offset are the least, greatest and current distance. The point
      // orbit has room to move between 1 and 6, while the object orbit is pinned at 2.
      if (mode == "OrbitPoint")
         camera->setOrbit(nullptr, Point3F(1, 2, 3), Point3F(0.2f, 0, 1), Point3F(0, 0, 0.5f), 1, 6, 3, false,
                          c.locked);
      else if (mode == "OrbitObject")
         camera->setOrbit(target, Point3F(0, 0, 0), Point3F(-0.2f, 0, 2), Point3F(0.5f, 0, 0), 2, 2, 2, false,
                          c.locked);
      else if (mode == "TrackObject")
         camera->setTrackObject(target, Point3F(0, 0, 0));
      else
      {
         camera->setEditOrbitPoint(Point3F(0, 3, 4));
         // In the case without a valid point the mode is entered all the same, so the model also
         // covers edit orbit with nothing to orbit.
         camera->setValidEditOrbitPoint(c.validEdit);
         camera->setEditOrbitMode();
      }
      camera->setNewtonMode(c.newton);
      camera->setNewtonRotation(c.newton);
      compareWithModel(c.name, camera, moves(seed++, 24, false, true), at);
   }
}

// The default drag of 2 gives a factor of 1 - 2 x 0.032 = 0.936, and the brake doubles the drag
// for 0.872. Without the brake, a speed of 10 along x becomes 9.36 and then about 8.76.
TEST_F(CameraMotionTest, NewtonVelocityDecaysByTheDragEachTick)
{
   struct Case
   {
      bool brake;
      F32 factor; ///< 1 - drag x 0.032, the brake multiplying the drag
   };
   for (const Case& c : {Case{false, 0.936f}, Case{true, 1 - 2 * 2 * 0.032f}})
   {
      Camera* camera = make();
      camera->setNewtonMode(true);
      camera->setVelocity(Point3F(10, -5, 2));
      // The brake is the second trigger. With no other input, drag is the one thing that can
      // change the velocity.
      const Move idle = makeMove(0, 0, 0, 0, 0, 0, false, c.brake);
      Point3F expected(10, -5, 2);
      for (S32 tick = 0; tick < 5; tick++)
      {
         const Point3F before = camera->getPosition();
         camera->processTick(&idle);
         expected *= c.factor;
         EXPECT_NEAR((camera->getVelocity() - expected).len(), 0.0f, 1e-4f) << c.brake << " tick " << tick;
         // The position advances by the velocity after drag, not before it: 9.36 x 0.032, about
         // 0.2995 along x, in the first tick without the brake.
         EXPECT_NEAR((camera->getPosition() - before - expected * 0.032f).len(), 0.0f, 1e-4f) << c.brake;
      }
      EXPECT_TRUE(camera->getDirtyMask() & Camera::MoveMask);
   }
}

// Summing the pitches from level and clamping after each one gives 1, 1.5706, 1.5706, 0.5706,
// -0.4294, -1.4294, -1.5706, -1.5706, so the run meets both limits. 1.5706 lies just short of a
// quarter turn.
TEST_F(CameraMotionTest, PitchStaysWithinItsLimit)
{
   for (bool newton : {false, true})
   {
      Camera* camera = make();
      camera->setNewtonRotation(newton);
      // With Newton rotation a large spin drives the pitch down, so the clamp has to hold against
      // angular velocity as well as against the move.
      camera->setAngularVelocity(Point3F(newton ? -400.0f : 0.0f, 0, 0));
      for (F32 pitch : {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f})
      {
         const Move move = makeMove(0, 0, 0, 0, pitch, 0);
         camera->processTick(&move);
         EXPECT_LE(std::fabs(camera->getRotation().x), 1.5706f) << newton;
      }
      EXPECT_FLOAT_EQ(camera->getRotation().x, -1.5706f) << newton;
   }
}

TEST_F(CameraMotionTest, EditingSwitchesOverheadAndOrbitsToFlyOnTheirNextMove)
{
   for (const char* mode : {"Overhead", "OrbitPoint", "EditOrbit", "Fly"})
   {
      Camera* camera = make();
      // compare() returns 0 for equal strings, hence the negation. OrbitPoint goes through
      // setOrbit() because it needs a point and distances as well as a mode.
      if (!std::string(mode).compare("OrbitPoint"))
         camera->setOrbit(nullptr, Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), 1, 2, 1, false, false);
      else
         camera->setModeByName(mode);
      // Raised after the mode is set and dropped again at the end of each round, so that each
      // camera is set up with editing off.
      gEditingMission = true;
      camera->processTick(nullptr);
      EXPECT_STREQ(Camera::getModeName(camera->getMode()), mode) << "no move, no switch";
      const Move move = makeMove(0, 0, 0, 0, 0, 0);
      camera->processTick(&move);
      const bool stays = !std::string(mode).compare("EditOrbit") || !std::string(mode).compare("Fly");
      EXPECT_STREQ(Camera::getModeName(camera->getMode()), stays ? mode : "Fly") << mode;
      gEditingMission = false;
   }
}

// A new camera stands at (0, 0, 100), so the point lies 3 units ahead along y. Five forward moves
// with the first trigger held would carry it past the point; the distance must stop at exactly 0.
TEST_F(CameraMotionTest, EditOrbitDistanceNeverGoesBelowZero)
{
   Camera* camera = make();
   camera->setEditOrbitPoint(Point3F(0, 3, 100));
   camera->setValidEditOrbitPoint(true);
   camera->setEditOrbitMode();
   const Move forward = makeMove(0, 1, 0, 0, 0, 1, true);
   for (S32 tick = 0; tick < 5; tick++)
   {
      camera->processTick(&forward);
      EXPECT_GE(camera->getCurrentEditOrbitDist(), 0.0f);
   }
   EXPECT_EQ(camera->getCurrentEditOrbitDist(), 0.0f);
}

TEST_F(CameraMotionTest, MountedCameraTakesItsMountsTransform)
{
   Camera* mount = make();
   Camera* camera = make(true);
   // This constructor takes rotation angles, and the position is set separately.
   MatrixF at(Point3F(0.2f, 0, 1.1f));
   at.setPosition(Point3F(7, 8, 9));
   mount->setTransform(at);
   mount->mountObject(camera, 0);
   ASSERT_EQ(camera->getObjectMount(), mount);
   const Point3F before = camera->getPosition();
   // The move pushes and turns on purpose: the result must still be the mount's transform, with
   // nothing of the move added.
   const Move move = makeMove(1, 1, 1, 0.3f, 0.3f, 0);
   camera->processTick(&move);
   MatrixF expected;
   mount->getMountTransform(0, &expected);
   EXPECT_NEAR((camera->getPosition() - expected.getPosition()).len(), 0.0f, 1e-5f);
   EXPECT_NEAR((camera->getTransform().getForwardVector() - expected.getForwardVector()).len(), 0.0f, 1e-5f);
   // The ghost's step back leads to where it was before the tick.
   EXPECT_NEAR((camera->getDelta().pos + camera->getDelta().posVec - before).len(), 0.0f, 1e-5f);
   mount->unmountObject(camera);
}
