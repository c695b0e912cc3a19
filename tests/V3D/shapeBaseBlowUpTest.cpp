// A shape blowing up on a client when its ghost turns Destroyed: the explosion (the underwater one under
// test water), one debris piece per part of the debris shape thrown within 50 degrees of the damage
// direction, the pieces sharing one broken instance, the default debris datablock, and the failure line.
#include "debrisFixture.h"
#include "gameLink.h"
#include "shapeBaseFixture.h"

#include "V3D/debris.h"
#include "V3D/effects/explosion.h"
#include "environment/waterObject.h"
#include "math/mathUtils.h"
#include "ts/shapePart.h"
#include "ts/tsShapeInstance.h"

#include <cmath>
#include <memory>

using namespace shapefixture;

namespace
{
   /// Water up to a level over a box.
   class LevelWater : public WaterObject
   {
   public:
      // The box bounds where the water is found, while the level alone decides what lies under it.
      // The world box is derived from mObjBox, so it is reset after that is set.
      LevelWater(const Box3F& box, F32 level) : mLevel(level)
      {
         mObjBox = box;
         resetWorldBox();
      }
      // The comparison is strict: a point exactly at the level counts as above water.
      bool isUnderwater(const Point3F& point) const override { return point.z < mLevel; }

   private:
      F32 mLevel;
   };

   // Returns borrowed pointers in the order of the group. Since they are copied out first, callers
   // can delete the pieces in a loop even though each deletion changes the group.
   std::vector<Debris*> piecesIn(SimGroup* group)
   {
      std::vector<Debris*> out;
      for (SimObject* object : *group)
         if (auto* piece = dynamic_cast<Debris*>(object))
            out.push_back(piece);
      return out;
   }

   // Works like piecesIn. Explosions of earlier rounds stay in the list as long as they exist, so
   // tests that blow up twice have to count them too.
   std::vector<Explosion*> explosionsIn(SimGroup* group)
   {
      std::vector<Explosion*> out;
      for (SimObject* object : *group)
         if (auto* explosion = dynamic_cast<Explosion*>(object))
            out.push_back(explosion);
      return out;
   }
}

// Drives a blow-up from the server's side: makePair builds a server shape and its client copy,
// sendState changes the server's damage state and applies the packed update to the client, and the
// effects are then looked for in the group owner() returns. SetUp provides one datablock with
// explosions and debris and one with neither.
class ShapeBlowUp : public ShapeBaseTest
{
protected:
   void SetUp() override
   {
      ShapeBaseTest::SetUp();
      // The box reaches from z = 0 to z = 2, so its centre lies 1 above the shape's position. The
      // expected explosion and debris positions rest on this.
      writeShape("hulk.dts", R"({"details": [{"name": "detail2", "size": 2, "box": [-1, -1, 0, 1, 1, 2]}]})");
      // Two objects give the debris shape more than one part to break into.
      writeShape("bits.dts", R"({"details": [{"name": "detail2", "size": 2}], "objects": ["lid", "side"]})");
      cleanup = new SimGroup;
      ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
      // Explosions and debris live on the client, in its connection to the server.
      link = new GameLink;
      linkServer = new GameLink;
      ASSERT_TRUE(link->registerObject() && linkServer->registerObject());
      linkPair(link, linkServer);
      ConsoleCapture quiet;
      // Explosions and debris are declared before BuHulk, which names them. BuPlain leaves them
      // out and so takes the path with the default debris.
      Con::evaluate(("datablock ExplosionData(BuBoom) { category = \"fx\"; };"
                     "datablock ExplosionData(BuFizz) { category = \"fx\"; };"
                     "datablock DebrisData(BuBits) { lifetime = 7; };"
                     "datablock ShapeBaseData(BuHulk) { shapeFile = \"" + root() + ":/hulk.dts\"; debrisShapeName = \"" +
                     root() + ":/bits.dts\"; explosion = BuBoom; underwaterExplosion = BuFizz; debris = BuBits; };"
                     "datablock ShapeBaseData(BuPlain) { shapeFile = \"" + root() + ":/hulk.dts\"; debrisShapeName = \"" +
                     root() + ":/bits.dts\"; };")
                       .c_str());
      for (const char* name : {"BuHulk", "BuPlain"})
      {
         ShapeBaseData* data = nullptr;
         ASSERT_TRUE(Sim::findObject(name, data));
         String error;
         // Preloading turns debrisShapeName into the debrisShape resource, which partCount and the
         // break-up need.
         ASSERT_TRUE(data->preload(false, error)) << error.utf8();
         ASSERT_TRUE(data->debrisShape.isValid());
      }
   }
   void TearDown() override
   {
      // The pieces go first, while owner() still names the group they were put in. If a test has
      // deleted the link, that is the root group, which nobody else would empty of them.
      for (Debris* piece : piecesIn(owner()))
         piece->deleteObject();
      // The pointers clear themselves when their object is deleted, so a link that a test has
      // already removed is skipped.
      for (SimObjectPtr<GameLink>* connection : {&link, &linkServer})
         if (*connection)
            (*connection)->deleteObject();
      // The water was never registered with the simulation, so it is deleted directly. It leaves
      // the container first, which would otherwise keep a dangling pointer.
      if (water)
      {
         gClientContainer.removeObject(water);
         delete water;
      }
      // makePair adds the client shape to the container by hand, so it is taken out by hand before
      // the base class cleans up. The server shape has no container and is passed over.
      for (SimObject* object : made)
         if (auto* shape = dynamic_cast<SceneObject*>(object); shape && shape->getContainer())
            shape->getContainer()->removeObject(shape);
      if (cleanup)
         cleanup->deleteObject();
      ShapeBaseTest::TearDown();
      Con::evaluate("BuHulk.delete(); BuPlain.delete(); BuBits.delete(); BuBoom.delete(); BuFizz.delete();");
   }

   /// A server shape and its client copy on the datablock, the client one placed at `at` in the client
   /// container.
   void makePair(const char* datablockName, const Point3F& at)
   {
      ShapeBaseData* data = nullptr;
      ASSERT_TRUE(Sim::findObject(datablockName, data));
      server = new Probe;
      client = new Probe;
      // The shape is marked as a ghost before it is registered, so that it is a client object from
      // the start.
      client->markAsGhost(1);
      for (Probe* shape : {server, client})
      {
         ASSERT_TRUE(shape->setDataBlock(data));
         ASSERT_TRUE(shape->registerObject());
         made.insert(made.begin(), shape);
      }
      server->setInvincible(false);
      MatrixF place(true);
      place.setPosition(at);
      client->setTransform(place);
      gClientContainer.addObject(client);
   }
   /// The server's state and damage direction reach the client.
   void sendState(ShapeBase::DamageState state, const Point3F& direction = Point3F(0, 0, 1))
   {
      // The direction is set before the state because the one damage update carries both, and the
      // client blows up while applying it.
      server->setDamageDirection(direction);
      server->setDamageState(state);
      Update update = pack(server, ShapeBase::DamageMask);
      apply(update, client);
   }
   /// The number of parts the debris shape breaks into.
   static U32 partCount(ShapeBaseData* data)
   {
      // Breaks a throwaway instance the way a blow-up would and counts the result. The parts refer
      // to the instance, so they are deleted before it goes out of scope.
      TSShapeInstance instance(data->debrisShape, false);
      instance.animate();
      Vector<ShapePart*> parts;
      ShapePart::breakShape(&instance, 0, parts, nullptr, nullptr, 0);
      const U32 count = parts.size();
      for (ShapePart* part : parts)
         delete part;
      return count;
   }

   /// Where the client's effects go: its connection to the server, or the root group without one.
   SimGroup* owner() { return link ? static_cast<SimGroup*>(link.getObject()) : Sim::getRootGroup(); }

   SimGroup* cleanup = nullptr;
   // These are object pointers that turn null on deletion; owner() and TearDown depend on that to
   // notice a lost connection.
   SimObjectPtr<GameLink> link;
   SimObjectPtr<GameLink> linkServer;
   // Owned by the fixture, and null in tests without water.
   LevelWater* water = nullptr;
   Probe* server = nullptr;
   Probe* client = nullptr;
};

TEST_F(ShapeBlowUp, TheExplosionGoesOffAtTheCentreFacingTheDamageDirection)
{
   // The object box's centre is (0, 0, 1), which placed at (4, 5, 6) gives (4, 5, 7).
   makePair("BuHulk", Point3F(4, 5, 6));
   sendState(ShapeBase::Destroyed, Point3F(1, 0, 0));
   const std::vector<Explosion*> explosions = explosionsIn(owner());
   ASSERT_EQ(explosions.size(), 1u);
   const Explosion* explosion = explosions[0];
   EXPECT_EQ(explosion->getExplosionData()->getName(), StringTable::insert("BuBoom"));
   EXPECT_EQ(explosion->getInitialPosition(), Point3F(4, 5, 7)) << "the object box's centre";
   EXPECT_EQ(explosion->getPosition(), Point3F(4, 5, 7));
   // The direction has been through a packed update, so it is compared with some tolerance instead
   // of exactly.
   EXPECT_NEAR(explosion->getInitialNormal().x, 1.0f, 0.02f);
   EXPECT_EQ(explosion->getFade(), 1.0f);
   EXPECT_EQ(client->getDamageDirection(), Point3F(0, 0, 1)) << "the direction is used up";
   EXPECT_TRUE(explosionsIn(Sim::getRootGroup()).empty());

   // Only the change into Destroyed blows up, once.
   sendState(ShapeBase::Destroyed);
   EXPECT_EQ(explosionsIn(owner()).size(), 1u);
}

TEST_F(ShapeBlowUp, UnderWaterTheUnderwaterExplosionGoesOff)
{
   makePair("BuHulk", Point3F(0, 0, 0));
   // The surface lies at 1.5 and the shape's centre at 0 + 1 = 1, so the centre is under water.
   water = new LevelWater(Box3F(Point3F(-10, -10, -10), Point3F(10, 10, 1.5f)), 1.5f);
   gClientContainer.addObject(water);
   sendState(ShapeBase::Destroyed);
   ASSERT_EQ(explosionsIn(owner()).size(), 1u);
   EXPECT_EQ(explosionsIn(owner())[0]->getExplosionData()->getName(), StringTable::insert("BuFizz"))
      << "the centre at 1 lies under the surface at 1.5";

   // Above the surface the ordinary explosion goes off.
   MatrixF higher(true);
   // Raised by 1, the centre lies at 2 and clears the surface at 1.5. Moving the client alone is
   // enough, since the damage update does not carry a position.
   higher.setPosition(Point3F(0, 0, 1));
   client->setTransform(higher);
   // Only a change into Destroyed sets off an explosion, so the shape has to leave that state
   // before it can blow up again.
   sendState(ShapeBase::Enabled);
   sendState(ShapeBase::Destroyed);
   // The first explosion is still in the group, hence two; the loop below finds the ordinary one
   // in either place.
   ASSERT_EQ(explosionsIn(owner()).size(), 2u);
   bool ordinary = false;
   for (Explosion* explosion : explosionsIn(owner()))
      ordinary = ordinary || explosion->getExplosionData()->getName() == StringTable::insert("BuBoom");
   EXPECT_TRUE(ordinary);
}

TEST_F(ShapeBlowUp, OnePiecePerPartWithinFiftyDegreesSharingOneInstance)
{
   makePair("BuHulk", Point3F(0, 0, 0));
   ShapeBaseData* data = client->getShapeData();
   const U32 parts = partCount(data);
   ASSERT_GE(parts, 2u);
   const F32 cos50 = std::cos(mDegToRad(50.0f));
   for (const Point3F& aim : {Point3F(0, 0, 1), Point3F(1, 0, 0), Point3F(0.6f, -0.8f, 0)})
      for (S32 seed : {1, 99, S32(0xDEADBEEF)})
      {
         // Seeding the shared generator makes every round repeatable, and a failure names the seed
         // that caused it.
         MathUtils::getRandomDirGenerator().setSeed(seed);
         sendState(ShapeBase::Destroyed, aim);
         // The cone is measured from the direction the client received, not from aim, which may
         // have lost precision in the update. Explosions pile up over the rounds, so the newest is
         // the last.
         const Point3F sent = explosionsIn(owner()).back()->getInitialNormal();
         std::vector<Debris*> pieces = piecesIn(owner());
         ASSERT_EQ(pieces.size(), parts);
         // A weak pointer watches the shared instance without keeping it alive, which is what lets
         // the test see when the last piece releases it.
         std::weak_ptr<TSShapeInstance> shared = pieces[0]->getPartSource();
         for (Debris* piece : pieces)
         {
            EXPECT_EQ(piece->getDebrisData()->getName(), StringTable::insert("BuBits"));
            EXPECT_EQ(piece->getLifetime(), 7.0f);
            Point3F direction = piece->getVelocity();
            EXPECT_NEAR(direction.len(), 1.0f, 1e-5f);
            direction.normalize();
            // For unit vectors the dot product is the cosine of the angle, and a smaller angle has
            // a larger cosine. Being within 50 degrees therefore means at least about 0.643.
            EXPECT_GE(mDot(direction, sent), cos50 - 1e-5f) << "seed " << seed;
            EXPECT_EQ(piece->getPosition(), Point3F(0, 0, 1));
            ASSERT_NE(piece->getPart(), nullptr);
            EXPECT_EQ(piece->getPart()->source, shared.lock().get());
         }
         // The instance goes with the last piece, not before.
         for (size_t i = 0; i < pieces.size(); ++i)
         {
            // Checked before each deletion, so at the last index a single piece is left holding
            // the instance.
            EXPECT_FALSE(shared.expired());
            // A frame runs with the earlier pieces already gone, so a piece must not depend on its
            // neighbours.
            pieces[i]->advanceTime(0.032f);
            pieces[i]->deleteObject();
         }
         EXPECT_TRUE(shared.expired());
         // Back to Enabled, or the next round's Destroyed would be no change and throw nothing.
         sendState(ShapeBase::Enabled);
      }
}

TEST_F(ShapeBlowUp, WithoutADebrisDatablockThePiecesGetADefaultOne)
{
   makePair("BuPlain", Point3F(0, 0, 0));
   ShapeBaseData* data = client->getShapeData();
   // There is no debris datablock until the first blow-up, which makes one and stores it in the
   // shape's datablock; the pieces then all point to that one.
   EXPECT_EQ(data->debris, nullptr);
   sendState(ShapeBase::Destroyed);
   ASSERT_NE(data->debris, nullptr);
   EXPECT_TRUE(explosionsIn(owner()).empty()) << "no explosion is set";
   const std::vector<Debris*> pieces = piecesIn(owner());
   ASSERT_FALSE(pieces.empty());
   for (Debris* piece : pieces)
   {
      EXPECT_EQ(piece->getDebrisData(), data->debris);
      EXPECT_EQ(piece->getDebrisData()->lifetime, 3.0f);
      EXPECT_EQ(piece->getDebrisData()->elasticity, 0.3f);
   }
}

TEST_F(ShapeBlowUp, AnExplosionThatCannotRegisterIsReportedAndThePiecesStillFly)
{
   makePair("BuHulk", Point3F(0, 0, 0));
   // This also clears link, so owner() returns the root group from here on and the pieces are
   // looked for there.
   link->deleteObject(); // explosions need a connection to a server
   ConsoleCapture capture;
   sendState(ShapeBase::Destroyed);
   EXPECT_TRUE(capture.contains("ShapeBase(BuHulk)::explode: couldn't register explosion")) << capture.text();
   EXPECT_FALSE(piecesIn(owner()).empty());
}
