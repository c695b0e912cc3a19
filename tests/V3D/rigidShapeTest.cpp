// Rigid shapes simulated on a server: free flight against a float32 model (rigidShapeFlight.py) with drag,
// vertical drag and substeps; a crate dropped on a floor comes to rest and answers an impulse at once;
// freezing and resetting; the centre of mass; the impact callback; a shape without a collision detail.
#include "rigidShapeFixture.h"

#include "V3D/move.h"
#include "sceneGraph/objectTypes.h"

#include <cmath>

using namespace rigidfixture;

namespace
{
   struct Flight
   {
      const char* fields;
      F32 mass, drag, dragForce, vertFactor;
      S32 integration;
      Point3F linMomentum, angMomentum;
   };
}

// Tick by tick beside the model, away from anything to touch.
TEST_F(RigidShapeTest, FreeFlightMatchesTheModel)
{
   const Flight flights[] = {
      {"mass = 2; dragForce = 0.5; vertFactor = 0.25;", 2.0f, 0.7f, 0.5f, 0.25f, 1, Point3F(4, -2, 10), Point3F(1, 2, -1)},
      {"mass = 3; drag = 0.1; dragForce = 1.5; vertFactor = 1; integration = 4;", 3.0f, 0.1f, 1.5f, 1.0f, 4,
       Point3F(-6, 3, 20), Point3F(0, -3, 2)},
      // The preload's corrections: dragForce 0.01, vertFactor 0.
      {"mass = 1; drag = 0; vertFactor = -3; integration = 2;", 1.0f, 0.0f, 0.01f, 0.0f, 2, Point3F(1, 0, 0),
       Point3F(0, 0, 0.5f)},
   };
   for (const Flight& f : flights)
   {
      RigidShapeData* data = crateData(f.fields);
      ASSERT_NE(data, nullptr);
      const MatrixF start(Point3F(0.2f, -0.4f, 0.9f), Point3F(1.0f, 2.0f, 100.0f));
      Crate* shape = crate(data, start);
      shape->getRigid().linMomentum = f.linMomentum;
      shape->getRigid().angMomentum = f.angMomentum;
      shape->getRigid().updateVelocity();
      const Rigid& r = shape->getRigid();

      std::ostringstream request;
      request.precision(9);
      request << f.mass << ' ' << f.drag << ' ' << f.dragForce << ' ' << f.vertFactor << " 0 1 " << f.integration
              << " 25 " << r.linPosition.x << ' ' << r.linPosition.y << ' ' << r.linPosition.z << ' '
              << r.angPosition.x << ' ' << r.angPosition.y << ' ' << r.angPosition.z << ' ' << r.angPosition.w << ' '
              << f.linMomentum.x << ' ' << f.linMomentum.y << ' ' << f.linMomentum.z << ' ' << f.angMomentum.x << ' '
              << f.angMomentum.y << ' ' << f.angMomentum.z << "\n";
      const std::vector<std::string> lines = reference::run("rigidShapeFlight.py", request.str());
      ASSERT_EQ(lines.size(), 25u) << f.fields;
      for (size_t tick = 0; tick < lines.size(); ++tick)
      {
         shape->processTick(nullptr);
         const std::vector<double> want = numbers(lines[tick]);
         const std::vector<double> got = {r.linPosition.x, r.linPosition.y, r.linPosition.z, r.angPosition.x,
                                          r.angPosition.y, r.angPosition.z, r.angPosition.w, r.linVelocity.x,
                                          r.linVelocity.y, r.linVelocity.z, r.angVelocity.x, r.angVelocity.y,
                                          r.angVelocity.z};
         ASSERT_EQ(want.size(), got.size());
         for (size_t k = 0; k < got.size(); ++k)
            ASSERT_NEAR(got[k], want[k], 2e-4 * std::max(1.0, std::fabs(want[k])))
               << f.fields << " tick " << tick << " value " << k;
      }
      // The scene transform follows the body.
      EXPECT_NEAR((shape->getPosition() - r.linPosition).len(), 0.0f, 1e-5f);
      EXPECT_TRUE(shape->getCollisionList().empty());
      made.front()->deleteObject();
      made.erase(made.begin());
      data->deleteObject();
   }
}

// A dropped crate bounces, settles and is put at rest once more than ten low-energy substeps touched the
// floor; every substep checks it again, so a push moves it at once.
TEST_F(RigidShapeTest, ADroppedCrateComesToRestAndAnswersAnImpulse)
{
   floor();
   RigidShapeData* data = crateData("mass = 2; bodyRestitution = 0.2; bodyFriction = 0.5; integration = 4;");
   ASSERT_NE(data, nullptr);
   Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 2.0f));
   ASSERT_TRUE(shape->hasConvex());

   S32 restedAt = -1;
   bool touched = false;
   for (S32 tick = 0; tick < 400 && restedAt < 0; ++tick)
   {
      shape->processTick(nullptr);
      touched = touched || !shape->getCollisionList().empty();
      if (shape->getRigid().atRest)
         restedAt = tick;
   }
   ASSERT_TRUE(touched);
   ASSERT_GE(restedAt, 0) << "the crate never came to rest";
   EXPECT_GT(shape->getRestCount(), 10);
   // It lies on the floor: its centre half a unit up, held off by up to the contact tolerance.
   EXPECT_GT(shape->getRigid().linPosition.z, 0.45f);
   EXPECT_LT(shape->getRigid().linPosition.z, 0.62f);
   const Point3F rested = shape->getRigid().linPosition;

   // Still at rest tick after tick, and it stays where it lies.
   for (S32 tick = 0; tick < 20; ++tick)
   {
      shape->processTick(nullptr);
      EXPECT_TRUE(shape->getRigid().atRest);
      EXPECT_EQ(shape->getRigid().linVelocity, Point3F(0.0f, 0.0f, 0.0f));
   }
   EXPECT_NEAR((shape->getRigid().linPosition - rested).len(), 0.0f, 1e-4f);

   // A sideways push at the centre: the crate slides in the very next tick.
   shape->applyImpulse(shape->getRigid().worldCenterOfMass, VectorF(20.0f, 0.0f, 0.0f));
   EXPECT_FALSE(shape->getRigid().atRest);
   shape->processTick(nullptr);
   EXPECT_FALSE(shape->getRigid().atRest);
   EXPECT_GT(shape->getRigid().linPosition.x, rested.x + 0.05f);
}

// Frozen, the crate neither falls nor turns but still ticks (its position goes out each tick); reset
// stops it.
TEST_F(RigidShapeTest, FreezeStopsTheBodyAndResetZeroesIt)
{
   RigidShapeData* data = crateData("mass = 2;");
   ASSERT_NE(data, nullptr);
   Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 50.0f));
   shape->getRigid().linMomentum.set(2.0f, 0.0f, 0.0f);
   shape->getRigid().updateVelocity();
   Con::evaluate((std::string(shape->getIdString()) + ".freezeSim(1);").c_str());
   EXPECT_TRUE(shape->isFrozen());
   for (S32 i = 0; i < 10; ++i)
   {
      shape->clearMaskBits(~0u);
      shape->processTick(nullptr);
      EXPECT_TRUE(shape->getDirtyMask() & RigidShape::PositionMask);
   }
   EXPECT_EQ(shape->getRigid().linPosition, Point3F(0.0f, 0.0f, 50.0f));

   Con::evaluate((std::string(shape->getIdString()) + ".freezeSim(\"false\");").c_str());
   EXPECT_FALSE(shape->isFrozen());
   Con::evaluate((std::string(shape->getIdString()) + ".freezeSim(\"true\");").c_str());
   EXPECT_TRUE(shape->isFrozen());
   Con::evaluate((std::string(shape->getIdString()) + ".freezeSim(0);").c_str());
   shape->processTick(nullptr);
   EXPECT_GT(shape->getRigid().linPosition.x, 0.0f);

   Con::evaluate((std::string(shape->getIdString()) + ".reset();").c_str());
   const Rigid& r = shape->getRigid();
   EXPECT_EQ(r.linMomentum, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(r.angMomentum, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(r.linVelocity, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(r.force, Point3F(0.0f, 0.0f, 0.0f));
}

TEST_F(RigidShapeTest, TheBodyTakesTheDatablockAndTurnsAboutTheOrigin)
{
   RigidShapeData* data = crateData("mass = 5; bodyFriction = 0.4; bodyRestitution = 0.25; massCenter = \"1 2 3\";");
   ASSERT_NE(data, nullptr);
   Crate* shape = crateAt(data, Point3F(3.0f, 4.0f, 5.0f));
   const Rigid& r = shape->getRigid();
   EXPECT_FLOAT_EQ(r.mass, 5.0f);
   EXPECT_FLOAT_EQ(r.oneOverMass, 0.2f);
   EXPECT_FLOAT_EQ(r.friction, 0.4f);
   EXPECT_FLOAT_EQ(r.restitution, 0.25f);
   EXPECT_EQ(r.centerOfMass, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(r.worldCenterOfMass, Point3F(3.0f, 4.0f, 5.0f));
   for (S32 i : {0, 5, 10})
      EXPECT_FLOAT_EQ(r.objectInertia.m[i], 2.0f);
   EXPECT_TRUE(shape->getTypeMask() & VehicleObjectType);
}

// "onImpact" only for a hit whose velocity change passes minImpactSpeed.
TEST_F(RigidShapeTest, HardHitsReachScript)
{
   floor();
   Con::evaluate("$rsImpacts = \"\"; function RsCrateData::onImpact(%db, %obj, %other, %vec, %len) {"
                 " $rsImpacts = $rsImpacts @ %len @ \";\"; }");
   struct Case
   {
      F32 speed, minImpactSpeed;
      bool heard;
   };
   for (const Case c : {Case{15.0f, 5.0f, true}, Case{15.0f, 40.0f, false}})
   {
      RigidShapeData* data =
         crateData("mass = 1; bodyRestitution = 0.5; minImpactSpeed = " + std::to_string(c.minImpactSpeed) + ";");
      ASSERT_NE(data, nullptr);
      Con::evaluate("$rsImpacts = \"\";");
      Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 1.0f));
      shape->getRigid().linMomentum.set(0.0f, 0.0f, -c.speed);
      shape->getRigid().updateVelocity();
      for (S32 tick = 0; tick < 10; ++tick)
         shape->processTick(nullptr);
      const std::string heard = Con::getVariable("$rsImpacts");
      EXPECT_EQ(!heard.empty(), c.heard) << c.minImpactSpeed << " " << heard;
      if (c.heard)
         EXPECT_GT(std::stof(heard), c.minImpactSpeed) << heard;
      made.front()->deleteObject();
      made.erase(made.begin());
      data->deleteObject();
   }
}

// A shape without a collision detail is told of with a warning and falls through everything.
TEST_F(RigidShapeTest, AShapeWithoutACollisionDetailCollidesWithNothing)
{
   floor();
   ConsoleCapture capture;
   Con::evaluate(("datablock RigidShapeData(RsGhostData) { shapeFile = \"" + file("ghost.dts") + "\"; };").c_str());
   RigidShapeData* data = nullptr;
   ASSERT_TRUE(Sim::findObject("RsGhostData", data));
   Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 1.0f));
   EXPECT_FALSE(shape->hasConvex());
   EXPECT_NE(capture.text().find("RsGhostData has no collision detail"), std::string::npos) << capture.text();
   for (S32 tick = 0; tick < 30; ++tick)
      shape->processTick(nullptr);
   EXPECT_LT(shape->getRigid().linPosition.z, -1.0f);
}

// A crate wedged between two walls with full restitution bounces from one to the other in every resolve
// pass; the passes stop at their bound and the tick ends.
TEST_F(RigidShapeTest, AWedgedCrateStillFinishesItsTick)
{
   using shapecollision::boxTriangles;
   const std::string left = boxTriangles(Point3F(-2.0f, -2.0f, -2.0f), Point3F(-0.52f, 2.0f, 2.0f));
   const std::string right = boxTriangles(Point3F(0.52f, -2.0f, -2.0f), Point3F(2.0f, 2.0f, 2.0f));
   write("vise.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "triangles": )" + left +
                                      R"(}, {"name": "Collision-1", "size": -1, "triangles": )" + left +
                                      R"(}, {"name": "Collision-2", "size": -1, "triangles": )" + right + "}]}"));
   Con::evaluate(("datablock StaticShapeData(RsViseData) { shapeFile = \"" + file("vise.dts") + "\"; };").c_str());
   StaticShapeData* viseData = nullptr;
   ASSERT_TRUE(Sim::findObject("RsViseData", viseData));
   auto* vise = new StaticShape;
   ASSERT_TRUE(vise->setDataBlock(viseData));
   ASSERT_TRUE(vise->registerObject());
   made.push_back(vise);

   RigidShapeData* data = crateData("bodyRestitution = 1; bodyFriction = 0;");
   ASSERT_NE(data, nullptr);
   Crate* shape = crateAt(data, Point3F(0.0f, 0.0f, 0.0f));
   shape->getRigid().linMomentum.set(5.0f, 0.0f, 0.0f);
   shape->getRigid().updateVelocity();
   shape->processTick(nullptr);
   EXPECT_EQ(shape->getCollisionList().size() >= 2, true);
   EXPECT_LT(std::fabs(shape->getRigid().linPosition.x), 0.2f);
   EXPECT_TRUE(std::isfinite(shape->getRigid().linVelocity.x));
   made.erase(std::find(made.begin(), made.end(), vise));
   vise->deleteObject();
   viseData->deleteObject();
}
