// The rigid body state against a float32 model (rigidBody.py) over random bodies and operations, the
// invariants after each operation, and the collision response's cases.
#include "pythonReference.h"

#include "V3D/rigid.h"

#include <cmath>
#include <random>
#include <sstream>

namespace
{
   // A start state drawn once and used twice: makeBody turns it into a Rigid and stateText writes
   // it out for the model, so both sides begin from the same numbers. com is in body space, while
   // pos is the world position of the body's origin; the world centre of mass is com turned by rot
   // plus pos.
   struct BodyStart
   {
      F32 mass;
      Point3F box, com, pos;
      QuatF rot;
      Point3F linMom, angMom, force, angForce;
      F32 restitution, friction;
   };

   // Fills the fields directly, so the order matters. The mass goes in before setObjectInertia,
   // which scales the tensor by it, and oneOverMass and the momenta go in before updateVelocity,
   // which derives the velocities from them. The orientation and position are set before the
   // centre of mass, whose world place depends on both.
   Rigid makeBody(const BodyStart& s)
   {
      Rigid body;
      body.mass = s.mass;
      body.oneOverMass = 1.0f / s.mass;
      body.angPosition = s.rot;
      body.linPosition = s.pos;
      body.setObjectInertia(s.box);
      body.linMomentum = s.linMom;
      body.angMomentum = s.angMom;
      body.updateVelocity();
      body.setCenterOfMass(s.com);
      body.force = s.force;
      body.angularForce = s.angForce;
      body.restitution = s.restitution;
      body.friction = s.friction;
      return body;
   }

   // Writes a space before each number, so it can follow text already in the stream. The digits
   // come from the stream's own precision, which callers set to 9 beforehand.
   void put(std::ostringstream& out, const Point3F& p) { out << ' ' << p.x << ' ' << p.y << ' ' << p.z; }

   // The model reads these 28 numbers by position, so their order is a contract with rigidBody.py.
   // Nine significant digits are enough to bring a float32 back from text unchanged, so the model
   // starts from exactly our values.
   std::string stateText(const BodyStart& s)
   {
      std::ostringstream out;
      out.precision(9);
      out << s.mass;
      put(out, s.box);
      put(out, s.com);
      put(out, s.pos);
      out << ' ' << s.rot.x << ' ' << s.rot.y << ' ' << s.rot.z << ' ' << s.rot.w;
      put(out, s.linMom);
      put(out, s.angMom);
      put(out, s.force);
      put(out, s.angForce);
      out << ' ' << s.restitution << ' ' << s.friction;
      return out.str();
   }

   // A fixed seed makes a run repeatable on one build. The standard fixes the engine's sequence
   // but not uniform_real_distribution's results, nor the order in which point's three arguments
   // are drawn, so the bodies can differ between toolchains and no test should count on a
   // particular value.
   class Random
   {
   public:
      explicit Random(U32 seed) : mEngine(seed) {}
      F32 in(F32 lo, F32 hi) { return std::uniform_real_distribution<F32>(lo, hi)(mEngine); }
      Point3F point(F32 lo, F32 hi) { return Point3F(in(lo, hi), in(lo, hi), in(lo, hi)); }
      // Draws again while the length is below 0.1 (its square below 0.01), so normalize does not
      // divide by a length near zero.
      Point3F unit()
      {
         Point3F p = point(-1.0f, 1.0f);
         while (p.lenSquared() < 0.01f)
            p = point(-1.0f, 1.0f);
         p.normalize();
         return p;
      }
      BodyStart body()
      {
         BodyStart s;
         s.mass = in(0.5f, 5.0f);
         s.box = point(0.5f, 3.0f);
         s.com = point(-0.5f, 0.5f);
         s.pos = point(-10.0f, 10.0f);
         s.rot = QuatF(in(-1, 1), in(-1, 1), in(-1, 1), in(-1, 1));
         s.rot.normalize();
         s.linMom = point(-5.0f, 5.0f);
         s.angMom = point(-3.0f, 3.0f);
         s.force = point(-20.0f, 20.0f);
         s.angForce = point(-5.0f, 5.0f);
         s.restitution = in(0.0f, 1.0f);
         s.friction = in(0.0f, 1.0f);
         return s;
      }

   private:
      std::mt19937 mEngine;
   };

   // The 23 values are compared with the model's line by index, so this order must match the
   // script's output. Value 0 in a failure message is the operation's result, 1 to 3 the position,
   // 4 to 7 the orientation, 8 to 13 the momenta, 14 to 19 the velocities and 20 to 22 the world
   // centre of mass.
   std::vector<double> observed(const Rigid& b, F32 result)
   {
      return {result,
              b.linPosition.x, b.linPosition.y, b.linPosition.z,
              b.angPosition.x, b.angPosition.y, b.angPosition.z, b.angPosition.w,
              b.linMomentum.x, b.linMomentum.y, b.linMomentum.z,
              b.angMomentum.x, b.angMomentum.y, b.angMomentum.z,
              b.linVelocity.x, b.linVelocity.y, b.linVelocity.z,
              b.angVelocity.x, b.angVelocity.y, b.angVelocity.z,
              b.worldCenterOfMass.x, b.worldCenterOfMass.y, b.worldCenterOfMass.z};
   }

   // Stops at the first token that is not a number, so an error text in place of an answer gives a
   // short or empty list.
   std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   // The tolerance is absolute for expected values up to 1 and relative above that: with tol 1e-5
   // an expected 50 may be off by 5e-4. The scale comes from b, so the expected value belongs
   // there.
   void expectClose(const Point3F& a, const Point3F& b, F32 tol, const char* what)
   {
      for (S32 i = 0; i < 3; ++i)
         EXPECT_NEAR(a[i], b[i], tol * std::max(1.0f, std::fabs(b[i]))) << what << " axis " << i;
   }

   /// The three invariants the operations keep, and the world tensor from the orientation.
   void expectInvariants(const Rigid& b, const char* what)
   {
      expectClose(b.linVelocity, b.linMomentum * b.oneOverMass, 1e-5f, what);
      Point3F w;
      b.invWorldInertia.mulV(b.angMomentum, &w);
      expectClose(b.angVelocity, w, 1e-5f, what);
      Point3F com;
      b.angPosition.mulP(b.centerOfMass, &com);
      expectClose(b.worldCenterOfMass, com + b.linPosition, 1e-5f, what);
      // Rebuilds the world tensor as R * inverse object tensor * R transposed, where the transpose
      // undoes the rotation. An operation that turned the body without refreshing invWorldInertia
      // would fail here even if its velocities agreed with the stale tensor.
      MatrixF r, rt, world;
      b.angPosition.setMatrix(&r);
      rt = r;
      rt.transpose();
      world.mul(r, b.invObjectInertia);
      world.mul(rt);
      for (S32 i = 0; i < 16; ++i)
         EXPECT_NEAR(b.invWorldInertia.m[i], world.m[i], 1e-4f * std::max(1.0f, std::fabs(world.m[i])))
            << what << " tensor " << i;
   }
}

TEST(Rigid, NewBodyDefaults)
{
   // Other tests below start from these defaults without setting a mass or inertia. With unit
   // mass, a linear momentum of 2 is also a velocity of 2, which their expected numbers use.
   const Rigid b;
   EXPECT_EQ(b.mass, 1.0f);
   EXPECT_EQ(b.oneOverMass, 1.0f);
   EXPECT_TRUE(b.angPosition.isIdentity());
   EXPECT_EQ(b.restitution, 0.3f);
   EXPECT_EQ(b.friction, 0.5f);
   EXPECT_FALSE(b.atRest);
   EXPECT_TRUE(b.invObjectInertia.isIdentity());
   EXPECT_TRUE(b.invWorldInertia.isIdentity());
   EXPECT_EQ(b.linPosition, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(b.linMomentum, Point3F(0.0f, 0.0f, 0.0f));
}

// Every operation over random bodies beside the model; the model's answers are the whole state after it.
TEST(Rigid, OperationsMatchModel)
{
   Random random(81);
   std::vector<std::string> ops;
   std::string input;
   std::vector<std::vector<double>> ours;
   for (S32 i = 0; i < 60; ++i)
   {
      const BodyStart start = random.body();
      Rigid body = makeBody(start);
      std::ostringstream op;
      op.precision(9);
      F32 result = 0.0f;
      // Sixty rounds over five operations give each one 12 bodies.
      switch (i % 5)
      {
      case 0:
      {
         const F32 dt = random.in(0.004f, 0.032f);
         op << "integrate " << dt;
         body.integrate(dt);
         break;
      }
      case 1:
      {
         const Point3F r = random.point(-2.0f, 2.0f), j = random.point(-10.0f, 10.0f);
         op << "impulse";
         put(op, r);
         put(op, j);
         body.applyImpulse(r, j);
         break;
      }
      case 2:
      {
         // Contacts on the body's surface, about half of them approaching.
         const Point3F n = random.unit();
         // The point lies 0.3 to 1.5 from the centre of mass against the normal, shifted by up to
         // 0.5 on each axis, so n points roughly from the contact towards the body. The random
         // momenta decide whether the two approach.
         const Point3F p = body.worldCenterOfMass - n * random.in(0.3f, 1.5f) + random.point(-0.5f, 0.5f);
         op << "resolve";
         put(op, p);
         put(op, n);
         // The yes or no answer shares the result slot with the impulse and energy values, as 1 or
         // 0.
         result = body.resolveCollision(p, n) ? 1.0f : 0.0f;
         break;
      }
      case 3:
      {
         const Point3F r = random.point(-2.0f, 2.0f), n = random.unit();
         op << "zero";
         put(op, r);
         put(op, n);
         result = body.getZeroImpulse(r, n);
         break;
      }
      default:
         op << "energy";
         result = body.getKineticEnergy();
      }
      // Checks our side alone, before the model has run, so a broken invariant shows up even if
      // the model were to agree with it.
      expectInvariants(body, op.str().c_str());
      ops.push_back(op.str());
      // Sends the start and not the body, which the operation has already changed; the model has
      // to apply the operation itself.
      input += op.str() + " | " + stateText(start) + "\n";
      ours.push_back(observed(body, result));
   }
   // One run of the script answers all rounds, and the answers are matched to ours by line. The
   // size check comes first because the loop below indexes ours by the script's line count.
   const std::vector<std::string> lines = reference::run("rigidBody.py", input);
   ASSERT_EQ(lines.size(), ours.size());
   S32 resolved = 0;
   for (size_t i = 0; i < lines.size(); ++i)
   {
      const std::vector<double> want = numbers(lines[i]);
      ASSERT_EQ(want.size(), ours[i].size()) << ops[i];
      for (size_t k = 0; k < want.size(); ++k)
         EXPECT_NEAR(ours[i][k], want[k], 2e-4 * std::max(1.0, std::fabs(want[k]))) << ops[i] << " value " << k;
      // Rounds with i % 5 == 2 are the 12 collisions, and want[0] is the model's answer to whether
      // one was resolved. The bounds below therefore ask for at least 3 resolved and at least 1
      // separating.
      if (i % 5 == 2)
         resolved += want[0] != 0.0;
   }
   // The table holds both separating and approaching contacts.
   EXPECT_GT(resolved, 2);
   EXPECT_LT(resolved, 12);
}

// Several steps in a row keep the state on the model's path: the orientation and the swing of the
// origin about an off-centre mass build up step by step.
TEST(Rigid, IntegrationSequenceMatchesModel)
{
   Random random(7);
   BodyStart start = random.body();
   // Replaces the random values so that the body surely spins about a point away from its origin;
   // otherwise the origin would have no swing to check.
   start.com = Point3F(0.4f, -0.3f, 0.2f);
   start.angMom = Point3F(2.0f, -1.0f, 1.5f);
   Rigid body = makeBody(start);
   std::string input;
   std::vector<std::vector<double>> ours;
   for (S32 step = 0; step < 20; ++step)
   {
      // The model gets our state as it stands before each step, so each comparison covers a single
      // step and rounding differences do not pile up over the twenty. The copy must be taken
      // before integrate changes the body.
      BodyStart now = start;
      now.pos = body.linPosition;
      now.rot = body.angPosition;
      now.linMom = body.linMomentum;
      now.angMom = body.angMomentum;
      std::ostringstream op;
      op.precision(9);
      op << "integrate 0.016";
      input += op.str() + " | " + stateText(now) + "\n";
      body.integrate(0.016f);
      ours.push_back(observed(body, 0.0f));
   }
   const std::vector<std::string> lines = reference::run("rigidBody.py", input);
   ASSERT_EQ(lines.size(), ours.size());
   for (size_t i = 0; i < lines.size(); ++i)
   {
      const std::vector<double> want = numbers(lines[i]);
      for (size_t k = 0; k < want.size(); ++k)
         EXPECT_NEAR(ours[i][k], want[k], 2e-4 * std::max(1.0, std::fabs(want[k]))) << "step " << i << " value " << k;
   }
   // The body really turned: the orientation moved off its start.
   EXPECT_LT(std::fabs(body.angPosition.dot(start.rot)), 0.999f);
}

TEST(Rigid, IntegrateWithoutSpinKeepsOrientation)
{
   Rigid body;
   body.angPosition = QuatF(Point3F(0.0f, 0.0f, 1.0f), 0.7f);
   body.setCenterOfMass(Point3F(0.5f, 0.0f, 0.0f));
   body.linMomentum.set(1.0f, 2.0f, 3.0f);
   // Writing a momentum field does not touch the velocities, so they have to be derived again
   // before the step uses them.
   body.updateVelocity();
   const QuatF before = body.angPosition;
   body.integrate(0.5f);
   // Compared exactly: without spin the step must leave the quaternion's bits alone, not just
   // nearly the same after a renormalisation.
   EXPECT_EQ(body.angPosition, before);
   // With unit mass the velocity is (1, 2, 3), and half a second of it gives (0.5, 1, 1.5). The
   // off-centre mass adds nothing because nothing turns.
   expectClose(body.linPosition, Point3F(0.5f, 1.0f, 1.5f), 1e-6f, "moved by the old velocity");
}

TEST(Rigid, SeparatingContactChangesNothing)
{
   Rigid body;
   body.linMomentum.set(0.0f, 0.0f, 2.0f);
   body.updateVelocity();
   // Set by hand to show that even a contact that is turned down wakes the body, although its
   // momenta stay as they were.
   body.atRest = true;
   const Rigid before = body;
   // The contact is below the centre with the normal pointing up, and the body rises at 2, so the
   // speed along the normal is positive and no impulse is due.
   EXPECT_FALSE(body.resolveCollision(Point3F(0.0f, 0.0f, -0.5f), Point3F(0.0f, 0.0f, 1.0f)));
   EXPECT_EQ(body.linMomentum, before.linMomentum);
   EXPECT_EQ(body.angMomentum, before.angMomentum);
   EXPECT_FALSE(body.atRest);
}

TEST(Rigid, RestingContactGetsNoNormalImpulse)
{
   Rigid body;
   body.linMomentum.set(1.0f, 0.0f, 0.0f); // sliding along the floor, not into it
   body.updateVelocity();
   body.friction = 0.0f;
   // A normal speed of exactly zero counts as contact and not as separating, so the call returns
   // true although the impulse comes out as zero. With friction off the slide of 1 survives.
   EXPECT_TRUE(body.resolveCollision(Point3F(0.0f, 0.0f, -0.5f), Point3F(0.0f, 0.0f, 1.0f)));
   expectClose(body.linMomentum, Point3F(1.0f, 0.0f, 0.0f), 1e-6f, "resting");
   expectClose(body.angMomentum, Point3F(0.0f, 0.0f, 0.0f), 1e-6f, "resting");
}

// Without friction the impulse lies along the normal and bounces the contact point's normal speed; with friction the
// sliding impulse stops at friction times the normal impulse.
TEST(Rigid, FrictionOnlyActsAlongTheSurfaceUpToItsLimit)
{
   const Point3F n(0.0f, 0.0f, 1.0f), point(0.2f, -0.1f, -0.5f);
   // Makes a fresh body per call so that the friction values do not affect one another. It hands
   // back the contact point's velocity before and after, and splits the impulse into its normal
   // and sliding parts.
   auto hit = [&](F32 friction, Point3F* normalImpulse, Point3F* slideImpulse) {
      Rigid body;
      body.setObjectInertia(Point3F(1.0f, 1.0f, 1.0f));
      body.linMomentum.set(3.0f, 0.0f, -4.0f);
      body.updateVelocity();
      body.friction = friction;
      body.restitution = 0.5f;
      Point3F r, vBefore, vAfter;
      // The same r serves both velocity readings, so they describe the same point of the body.
      body.getOriginVector(point, &r);
      body.getVelocity(r, &vBefore);
      EXPECT_TRUE(body.resolveCollision(point, n));
      body.getVelocity(r, &vAfter);
      // The change in linear momentum is the whole impulse. Its projection on n is the normal part
      // and the remainder is friction's part.
      const Point3F j = body.linMomentum - Point3F(3.0f, 0.0f, -4.0f);
      *normalImpulse = n * mDot(j, n);
      *slideImpulse = j - *normalImpulse;
      return std::make_pair(vBefore, vAfter);
   };
   Point3F jn, jt;
   const auto [before, after] = hit(0.0f, &jn, &jt);
   // The linear velocity keeps its slide (the point's own tangential speed changes only through the
   // spin the off-centre impulse gives).
   EXPECT_NEAR(jt.len(), 0.0f, 1e-6f);
   // The body starts without spin, so the point falls at 4 like the centre; restitution 0.5 sends
   // it back up at 2.
   EXPECT_NEAR(after.z, -0.5f * before.z, 1e-4f); // restitution 0.5 at the contact point

   hit(0.1f, &jn, &jt);
   EXPECT_NEAR(jt.len(), 0.1f * jn.len(), 1e-4f); // the limit binds
   // Friction this high allows far more impulse than the slide needs, so the sliding part must end
   // well below the limit instead of pushing the point backwards.
   hit(5.0f, &jn, &jt);
   EXPECT_LT(jt.len(), 5.0f * jn.len() - 0.1f); // stops the slide before the limit
}

TEST(Rigid, InertiaOfBoxAndSphere)
{
   Rigid body;
   body.mass = 6.0f;
   body.setObjectInertia(Point3F(1.0f, 2.0f, 3.0f));
   // Each diagonal entry is mass / 12 times the squares of the other two sides: 6 / 12 * (4 + 9) =
   // 6.5 about x, 5 about y and 2.5 about z. The indices 0, 5 and 10 are the diagonal of the 4x4
   // matrix.
   EXPECT_FLOAT_EQ(body.objectInertia.m[0], 0.5f * 13.0f);
   EXPECT_FLOAT_EQ(body.objectInertia.m[5], 0.5f * 10.0f);
   EXPECT_FLOAT_EQ(body.objectInertia.m[10], 0.5f * 5.0f);
   EXPECT_FLOAT_EQ(body.invObjectInertia.m[0], 2.0f / 13.0f);
   EXPECT_FLOAT_EQ(body.invObjectInertia.m[10], 0.4f);
   // Without a box the tensor is that of a solid sphere of radius 1, 2/5 of the mass on each axis:
   // 0.4 * 6 = 2.4.
   body.setObjectInertia();
   for (S32 i : {0, 5, 10})
   {
      EXPECT_FLOAT_EQ(body.objectInertia.m[i], 2.4f);
      EXPECT_FLOAT_EQ(body.invObjectInertia.m[i], 1.0f / 2.4f);
   }
   // A light small box still gets its inverse (its determinant is tiny).
   Rigid light;
   light.mass = 0.1f;
   // Each entry is 0.1 / 12 * 0.02, about 1.7e-4, and their product is about 4.6e-12, so a fixed
   // cut-off for singular matrices could wrongly refuse the inverse.
   light.setObjectInertia(Point3F(0.1f, 0.1f, 0.1f));
   EXPECT_NEAR(light.invObjectInertia.m[0] * light.objectInertia.m[0], 1.0f, 1e-5f);
}

TEST(Rigid, AtRestStopsTheBodyAndImpulsesWakeIt)
{
   Rigid body;
   body.linMomentum.set(1.0f, 2.0f, 3.0f);
   body.angMomentum.set(1.0f, 0.0f, 0.0f);
   body.updateVelocity();
   body.setAtRest();
   EXPECT_TRUE(body.atRest);
   EXPECT_EQ(body.linVelocity, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(body.angVelocity, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(body.getKineticEnergy(), 0.0f);
   body.applyImpulse(Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 2.0f));
   EXPECT_FALSE(body.atRest);
   // An impulse of 2 on unit mass gives 0.5 * 2 * 2 = 2. Had setAtRest cleared the velocities but
   // kept the old momentum (1, 2, 3), the linear part alone would be 0.5 * (1 + 4 + 25) = 15.
   EXPECT_FLOAT_EQ(body.getKineticEnergy(), 2.0f);
}

TEST(Rigid, TransformRoundTrip)
{
   Rigid body;
   // Set before the transform, so that setTransform has an offset to carry into the world centre
   // of mass.
   body.setCenterOfMass(Point3F(0.0f, 1.0f, 0.0f));
   MatrixF mat(Point3F(0.3f, -0.2f, 1.1f), Point3F(4.0f, 5.0f, 6.0f));
   body.setTransform(mat);
   MatrixF back;
   body.getTransform(&back);
   for (S32 i = 0; i < 16; ++i)
      EXPECT_NEAR(back.m[i], mat.m[i], 1e-5f) << i;
   // Works out the expected place from the matrix alone, without going through the body's
   // quaternion.
   Point3F com(0.0f, 1.0f, 0.0f);
   mat.mulP(com);
   expectClose(body.worldCenterOfMass, com, 1e-5f, "centre of mass placed by the transform");
}
