// What a shape learns from the world around it: drag and buoyancy from test water whose coverage comes
// from an axis-aligned box, gravity and force from physical zones, the water object it is in (forgotten
// when deleted, the mount's when riding), and dust kicked off ground whose material shows it.
#include "shapeCollisionFixture.h"

#include "../support/stubMatInstance.h"
#include "V3D/effects/particle.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/physicalZone.h"
#include "console/objects/simSet.h"
#include "materials/materialDefinition.h"
#include "math/mRandom.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <memory>

using namespace shapecollision;

namespace
{
   // Adds water and zones to the collision fixture. Both helpers append to made in creation order,
   // and the zone test depends on that order to find a particular zone.
   class ShapeEnvironmentTest : public ShapeCollisionTest
   {
   protected:
      void SetUp() override
      {
         // The base set-up has to come first, because the script line below changes a datablock
         // that must already exist. The drag of 0.4 and density of 2 reappear in the expected
         // values.
         ShapeCollisionTest::SetUp();
         // The plain shape's box: z from 0 to 1 over a unit square.
         Con::evaluate("ScPlain.drag = 0.4; ScPlain.density = 2;");
      }
      // A pool 20 units wide around the origin with its surface at z = top, so a shape standing at
      // the origin is covered from below. The default density and viscosity are the ones the drag
      // test calculates with.
      BoxWater* water(F32 top, F32 density = 3.0f, F32 viscosity = 5.0f, const char* liquid = "Water")
      {
         auto* made = new BoxWater(Box3F(-10, -10, -10, 10, 10, top), density, viscosity, liquid);
         EXPECT_TRUE(made->registerObject());
         // The local variable hides the member of the same name, hence this->.
         this->made.push_back(made);
         return made;
      }
      // The polyhedron is a corner followed by three edge vectors: from (-5, -5, -5) with edges of
      // 10 it spans -5 to 5 on each axis, which encloses a shape at the origin. The fields are set
      // before registering so the zone enters the scene complete.
      PhysicalZone* zone(F32 gravity, const char* force)
      {
         auto* made = new PhysicalZone;
         made->setDataField(StringTable::insert("polyhedron"), nullptr, "-5 -5 -5 10 0 0 0 0 10 0 10 0");
         made->setDataField(StringTable::insert("gravityMod"), nullptr, std::to_string(gravity).c_str());
         made->setDataField(StringTable::insert("appliedForce"), nullptr, force);
         EXPECT_TRUE(made->registerObject());
         this->made.push_back(made);
         return made;
      }
   };
}

TEST_F(ShapeEnvironmentTest, WaterBlendsDragAndGivesBuoyancyFromAQuarterCoveredUp)
{
   StaticShape* shape = make(1);
   const F32 drag = 0.4f, density = 2.0f, waterDensity = 3.0f, viscosity = 5.0f;
   struct Row
   {
      F32 top; ///< the surface; the shape's box stands from 0 to 1
      bool blended;
   };
   // The rows lie just under the threshold, exactly on it to show that it is inclusive, halfway
   // up, and above the top of the box.
   for (const Row& row : {Row{0.2f, false}, Row{0.25f, true}, Row{0.5f, true}, Row{1.5f, true}})
   {
      SCOPED_TRACE(row.top);
      BoxWater* pool = water(row.top);
      // The getters report what the last update found, so each change to the surroundings needs a
      // new update before it shows.
      shape->updateContainer();
      // The box is one unit high, so coverage equals the surface height until it is capped: a
      // surface at 1.5 gives 1, while the liquid height is still reported as 1.5.
      const F32 coverage = getMin(row.top, 1.0f);
      EXPECT_FLOAT_EQ(shape->getWaterCoverage(), coverage);
      EXPECT_STREQ(shape->getLiquidType().utf8(), "Water");
      EXPECT_FLOAT_EQ(shape->getLiquidHeight(), row.top);
      EXPECT_EQ(shape->getCurrentWaterObject(), pool) << "even water too shallow to matter is the object's";
      if (row.blended)
      {
         EXPECT_FLOAT_EQ(shape->getDrag(), (1.0f - coverage) * drag + coverage * viscosity);
         EXPECT_FLOAT_EQ(shape->getBuoyancy(), coverage * waterDensity / density);
      }
      else
      {
         EXPECT_EQ(shape->getDrag(), drag);
         EXPECT_EQ(shape->getBuoyancy(), 0.0f);
      }
      EXPECT_EQ(shape->getGravityModifier(), 1.0f);
      EXPECT_EQ(shape->getAppliedForce(), VectorF(0, 0, 0));
      // Removed so that the next row has only its own pool around the shape.
      pool->deleteObject();
   }

   // Out of the water everything goes back to the datablock's.
   shape->updateContainer();
   EXPECT_EQ(shape->getWaterCoverage(), 0.0f);
   EXPECT_EQ(shape->getDrag(), drag);
   EXPECT_EQ(shape->getBuoyancy(), 0.0f);
   EXPECT_EQ(shape->getCurrentWaterObject(), nullptr);
}

TEST_F(ShapeEnvironmentTest, PhysicalZonesGiveGravityAndForceAlongsideTheWater)
{
   StaticShape* shape = make(1);
   zone(0.5f, "1 0 0");
   zone(0.5f, "0 2 0");
   water(0.5f);
   shape->updateContainer();
   // Gravity modifiers multiply, 0.5 * 0.5 = 0.25, while the forces add up to (1, 2, 0). The
   // buoyancy is that of a half-covered shape, so the zones do not disturb the water.
   EXPECT_FLOAT_EQ(shape->getGravityModifier(), 0.25f);
   EXPECT_EQ(shape->getAppliedForce(), VectorF(1, 2, 0));
   EXPECT_FLOAT_EQ(shape->getBuoyancy(), 0.75f);

   // Each update starts over: a zone that went off no longer counts.
   static_cast<PhysicalZone*>(made[made.size() - 2].getObject())->deactivate();
   shape->updateContainer();
   EXPECT_FLOAT_EQ(shape->getGravityModifier(), 0.5f);
   EXPECT_EQ(shape->getAppliedForce(), VectorF(1, 0, 0));
}

// The current water object is kept between updates, so it must be let go when it is deleted, and
// only the one currently held may be cleared.
TEST_F(ShapeEnvironmentTest, ADeletedWaterObjectIsForgottenAndRidersAskTheirMount)
{
   StaticShape* shape = make(1);
   StaticShape* rider = make(1, MatrixF(true), Point3F(1, 1, 1));
   BoxWater* first = water(0.5f);
   shape->updateContainer();
   ASSERT_EQ(shape->getCurrentWaterObject(), first);
   // The two points lie on either side of the surface at 0.5.
   EXPECT_TRUE(shape->pointInWater(Point3F(0, 0, 0.4f)));
   EXPECT_FALSE(shape->pointInWater(Point3F(0, 0, 0.6f)));

   shape->mountObject(rider, 0);
   EXPECT_EQ(rider->getCurrentWaterObject(), first) << "a rider is in its mount's water";

   // A deeper pool takes over; the first one is no longer watched, the new one is.
   BoxWater* second = water(0.8f, 1.0f, 1.0f, "Lava");
   shape->updateContainer();
   ASSERT_EQ(shape->getCurrentWaterObject(), second);
   EXPECT_STREQ(shape->getLiquidType().utf8(), "Lava");
   // Deleting the pool that was replaced must leave the current one alone; a leftover watch on it
   // would clear the pointer here.
   first->deleteObject();
   EXPECT_EQ(shape->getCurrentWaterObject(), second);
   // No update is run after this, so the null results come from the deletion itself, for the rider
   // as well through its mount.
   second->deleteObject();
   EXPECT_EQ(shape->getCurrentWaterObject(), nullptr);
   EXPECT_EQ(rider->getCurrentWaterObject(), nullptr);
   EXPECT_FALSE(shape->pointInWater(Point3F(0, 0, 0.4f)));
   // Separated while both objects still exist, before the fixture takes them down.
   rider->unmount();
}

TEST_F(ShapeEnvironmentTest, DustTakesTheGroundMaterialsColoursAndOnlyWhereItShowsDust)
{
   auto* cleanup = new SimGroup;
   ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
   made.push_back(cleanup);
   // With no variance, zero theta angles and no inherited velocity, particles leave straight along
   // the emission axis, so their direction can be checked. A 10 ms period emits within the 100 ms
   // passed below, and a 5 s lifetime keeps the particles alive for inspection.
   Con::evaluate("datablock ParticleData(ScDustParticle) { lifetimeMS = 5000; inheritedVelFactor = 0; };"
                 "datablock ParticleEmitterData(ScDustEmitter) { particles = \"ScDustParticle\"; ejectionPeriodMS = 10;"
                 " ejectionVelocity = 1; velocityVariance = 0; thetaMin = 0; thetaMax = 0; ejectionOffset = 0; };"
                 "new Material(ScDusty) { showDust = true; effectColor[0] = \"0.1 0.2 0.3 0.4\";"
                 " effectColor[1] = \"0.5 0.6 0.7 0.8\"; };"
                 "new Material(ScClean) { showDust = false; effectColor[0] = \"1 0 0 1\"; };");
   for (const char* name : {"ScDustParticle", "ScDustEmitter", "ScDusty", "ScClean"})
   {
      SimObject* object = Sim::findObject(name);
      ASSERT_NE(object, nullptr) << name;
      made.push_back(object);
   }
   Material* dusty = dynamic_cast<Material*>(Sim::findObject("ScDusty"));
   Material* clean = dynamic_cast<Material*>(Sim::findObject("ScClean"));
   ASSERT_TRUE(dusty && clean);
   StubMatInstance dustyInstance(dusty), cleanInstance(clean);
   auto* data = dynamic_cast<ParticleEmitterData*>(Sim::findObject("ScDustEmitter"));
   ASSERT_NE(data, nullptr);

   MatrixF at(true);
   // The vehicle is 2 units above the ground's top face at z = 0, so a depth of 3 reaches it and
   // 1.5 does not.
   at.setPosition(Point3F(3, 4, 2));
   StaticShape* vehicle = make(1, at);
   // A sideways speed that would tilt the particles' direction if it were inherited.
   vehicle->setVelocity(VectorF(7, 0, 0));

   // Each case gets a new emitter, so particle count and last position start out clean.
   auto emitter = [&]()
   {
      auto* made = new ParticleEmitter;
      EXPECT_TRUE(made->onNewDataBlock(data));
      EXPECT_TRUE(made->registerObject());
      this->made.push_back(made);
      return made;
   };
   // Values that neither material nor the filler colour uses, so an untouched emitter can be told
   // from a recoloured one.
   const ColorF unset[4] = {ColorF(9, 9, 9, 9), ColorF(9, 9, 9, 9), ColorF(9, 9, 9, 9), ColorF(9, 9, 9, 9)};

   struct Case
   {
      const char* what;
      BaseMatInstance* material;
      F32 depth;
      // A zero axis means the ground's normal is used; any other is taken as the emission
      // direction.
      Point3F axis;
      bool emits;
   };
   const Case cases[] = {
      {"dusty ground, along the normal", &dustyInstance, 3.0f, Point3F(0, 0, 0), true},
      {"dusty ground, along the axis", &dustyInstance, 3.0f, Point3F(1, 0, 0), true},
      {"the ground beyond the depth", &dustyInstance, 1.5f, Point3F(0, 0, 0), false},
      {"a material without dust", &cleanInstance, 3.0f, Point3F(0, 0, 0), false},
      {"no material at the hit", nullptr, 3.0f, Point3F(0, 0, 0), false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      auto* ground = new StaticSlab(Box3F(-100, -100, -1, 100, 100, 0), c.material);
      ASSERT_TRUE(ground->registerObject());
      ParticleEmitter* puff = emitter();
      puff->setKeyColours(unset);
      // The same seed for each case keeps any random draws alike between them.
      globalRandom.setSeed(5);
      vehicle->emitDust(puff, c.depth, Point3F(0.5f, 0, 0.25f), 100, c.axis);
      ground->deleteObject();

      if (!c.emits)
      {
         EXPECT_EQ(puff->getParticleCount(), 0);
         // Without dust the colours are left alone too, not just the particle count.
         EXPECT_EQ(puff->getEmitterColors()[0], unset[0]);
         continue;
      }
      const ColorF* colours = puff->getEmitterColors();
      EXPECT_EQ(colours[0], dusty->mEffectColor[0]);
      EXPECT_EQ(colours[1], dusty->mEffectColor[1]);
      // The material sets two effect colours; the remaining keys become transparent white instead
      // of keeping the 9s.
      EXPECT_EQ(colours[2], ColorF(1, 1, 1, 0));
      EXPECT_EQ(colours[3], ColorF(1, 1, 1, 0));
      EXPECT_TRUE(puff->hasLastPosition());
      // Straight below the vehicle the hit is (3, 4, 0), and the offset of (0.5, 0, 0.25) makes it
      // (3.5, 4, 0.25).
      EXPECT_NEAR((puff->getLastPosition() - Point3F(3.5f, 4, 0.25f)).len(), 0.0f, 1e-5f)
         << "from the hit point plus the offset";
      ASSERT_GT(puff->getParticleCount(), 0);
      Point3F direction = puff->getFirstParticle()->vel;
      direction.normalize();
      const Point3F expected = c.axis.isZero() ? Point3F(0, 0, 1) : c.axis;
      EXPECT_NEAR((direction - expected).len(), 0.0f, 1e-4f);
   }

   // Without an emitter nothing happens at all.
   vehicle->emitDust(nullptr, 3.0f, Point3F(0, 0, 0), 100);
}
