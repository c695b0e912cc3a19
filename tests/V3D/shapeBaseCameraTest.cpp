// The camera that follows a shape and the script queries of its eye: the third-person camera against
// walls (python's model), equal camera distances, the FOV limits, first person, the look-at ray in both
// answer forms, mount-point positions and the client's neutral answers.
#include "shapeCollisionFixture.h"

#include "../support/stubMatInstance.h"
#include "V3D/gameConnection.h"
#include "materials/materialDefinition.h"
#include "sceneGraph/sceneContainer.h"

#include <cmath>
#include <cstdio>

using namespace shapecollision;

namespace
{
   // The camera backs off from its node by pos * (MaxDist - MinDist). With these values that is 8
   // at pos 1 and 4 at pos 0.5, and the shape's scale does not stretch it.
   constexpr F32 MinDist = 0.5f, MaxDist = 8.5f;
   // Positions of the eye and camera nodes in the shape's own space, before scale and transform.
   // They are handed to python, so they have to agree with the nodes in the shape file.
   const Point3F kEye(0, 0.5f, 1.8f), kCam(0, -0.5f, 1.6f);

   // Reads numbers up to the first word that is not one, so an empty answer gives an empty list.
   // Callers check the size before they index it.
   std::vector<F32> floats(const std::string& text)
   {
      std::vector<F32> out;
      std::istringstream in(text);
      for (F32 x; in >> x;)
         out.push_back(x);
      return out;
   }

   // Adds walls and the reference requests to the collision fixture. A test builds the same scene
   // twice, once from slabs and once as a request line, and compares the two camera positions.
   class ShapeCameraTest : public ShapeCollisionTest
   {
   protected:
      void SetUp() override
      {
         ShapeCollisionTest::SetUp();
         // Sets the distances on the datablock itself, so they hold for every shape a test makes
         // from it.
         Con::evaluate(("ScHulls.cameraMinDist = " + std::to_string(MinDist) +
                        "; ScHulls.cameraMaxDist = " + std::to_string(MaxDist) + ";")
                          .c_str());
      }
      // The slab joins the fixture's list. The local variable hides that list, hence this->made.
      StaticSlab* wall(const Box3F& box, BaseMatInstance* material = nullptr)
      {
         auto* made = new StaticSlab(box, material);
         EXPECT_TRUE(made->registerObject());
         this->made.push_back(made);
         return made;
      }
      // Builds one request as a single line of JSON, each wall as its minimum corner followed by
      // its maximum corner. The newline at the end lets several requests be joined and answered in
      // one run.
      std::string cameraRequest(const MatrixF& at, const Point3F& scale, F32 min, F32 max, F32 pos,
                                const std::vector<Box3F>& walls)
      {
         std::ostringstream out;
         // Nine significant digits are enough to bring a 32-bit float back unchanged, so rounding
         // in the text adds no error.
         out.precision(9);
         out << "{\"matrix\":" << rowMajor(at) << ",\"scale\":" << jsonPoint(scale) << ",\"eye\":" << jsonPoint(kEye)
             << ",\"cam\":" << jsonPoint(kCam) << ",\"min\":" << min << ",\"max\":" << max << ",\"pos\":" << pos
             << ",\"walls\":[";
         for (size_t i = 0; i < walls.size(); ++i)
            out << (i ? "," : "") << "[" << walls[i].minExtents.x << "," << walls[i].minExtents.y << ","
                << walls[i].minExtents.z << "," << walls[i].maxExtents.x << "," << walls[i].maxExtents.y << ","
                << walls[i].maxExtents.z << "]";
         out << "]}\n";
         return out.str();
      }
   };
}

TEST_F(ShapeCameraTest, TheThirdPersonCameraStopsShortOfWallsAsPythonPlacesIt)
{
   // Turned a quarter about z the shape looks along +x; walls stand behind it (at smaller x). The camera
   // node is at x = 19.4 and the camera backs off to 11.4.
   MatrixF at(Point3F(0, 0, 1.5707964f));
   at.setPosition(Point3F(20, 10, 0));
   const Point3F scale(1.2f, 1.2f, 1.2f);
   StaticShape* shape = make(0, at, scale);
   // The reference gets the render transform because the camera is worked out from what is drawn,
   // not from the last tick's transform.
   const MatrixF placed = shape->getRenderTransform();

   struct Case
   {
      const char* what;
      F32 pos;
      std::vector<Box3F> walls;
   };
   // From the node at 19.4, pos 0.5 ends at 15.4. Pos 0.4 backs off by 3.2 to 16.2 and so just
   // misses the wall whose near face is at 16. With two walls, the face at 17 has to win over the
   // one at 14. The wall ending at 19.39 leaves 0.01 of room behind the node.
   const std::vector<Case> cases = {
      {"first person", 0.0f, {}},
      {"all the way back, nothing behind", 1.0f, {}},
      {"halfway back, nothing behind", 0.5f, {}},
      {"a wall behind", 1.0f, {Box3F(15, 0, -5, 16, 20, 5)}},
      {"a wall further than the camera goes", 0.4f, {Box3F(15, 0, -5, 16, 20, 5)}},
      {"the nearer of two walls", 1.0f, {Box3F(13, 0, -5, 14, 20, 5), Box3F(16.5f, 0, -5, 17, 20, 5)}},
      {"a wall just behind the start: the eye", 1.0f, {Box3F(18, 0, -5, 19.39f, 20, 5)}},
      {"starting inside a wall: the eye", 1.0f, {Box3F(19, 0, -5, 20, 20, 5)}},
   };
   std::string requests;
   for (const Case& c : cases)
      requests += cameraRequest(placed, scale, MinDist, MaxDist, c.pos, c.walls);
   // One python run answers all cases, one line each, so answers are matched to cases by position.
   const std::vector<std::string> answers = reference::run("shapeCamera.py", requests);
   ASSERT_EQ(answers.size(), cases.size());

   MatrixF eye;
   // Read once for all cases, because the shape does not move between them.
   shape->getRenderEyeTransform(&eye);
   for (size_t i = 0; i < cases.size(); ++i)
   {
      SCOPED_TRACE(cases[i].what);
      std::vector<StaticSlab*> walls;
      for (const Box3F& box : cases[i].walls)
         walls.push_back(wall(box));
      // The position is passed by pointer, so the call gets a copy and the case itself stays as
      // written.
      F32 pos = cases[i].pos;
      MatrixF camera;
      shape->getCameraTransform(&pos, &camera);
      // The three coordinates follow the first seven characters of the answer.
      const std::vector<F32> expected = floats(answers[i].substr(7));
      ASSERT_EQ(expected.size(), 3u);
      const Point3F where = camera.getPosition();
      EXPECT_NEAR(where.x, expected[0], 1e-4f);
      EXPECT_NEAR(where.y, expected[1], 1e-4f);
      EXPECT_NEAR(where.z, expected[2], 1e-4f);
      // It looks the way the eye does.
      for (U32 k = 0; k < 3; ++k)
         EXPECT_NEAR((camera.getColumn3F(k) - eye.getColumn3F(k)).len(), 0.0f, 1e-6f);
      // The walls go before the next case, whose ray would otherwise meet them too.
      for (StaticSlab* w : walls)
         w->deleteObject();
      // A shape has to leave its own geometry out of the camera ray. Each disabling must be undone
      // by the time the call returns, or the count would grow from case to case.
      EXPECT_EQ(shape->getCollisionDisableCount(), 0u) << "collision is on again";
   }
}

TEST_F(ShapeCameraTest, EqualCameraDistancesMakeNoCorrection)
{
   // With both distances at 3 the range is 0, so the camera has no way to back off, whatever the
   // position.
   Con::evaluate("ScHulls.cameraMinDist = 3; ScHulls.cameraMaxDist = 3;");
   StaticShape* shape = make();
   // The camera node sits inside the wall: the ray of no length hits it at once.
   wall(Box3F(-5, -5, 1, 5, 5, 2));
   F32 pos = 1.0f;
   MatrixF camera;
   shape->getCameraTransform(&pos, &camera);
   const Point3F where = camera.getPosition();
   // A correction divided by the length of the ray would divide by zero here and show up as an
   // infinite or undefined coordinate.
   EXPECT_TRUE(std::isfinite(where.x) && std::isfinite(where.y) && std::isfinite(where.z));
   const std::vector<std::string> answer =
      reference::run("shapeCamera.py", cameraRequest(MatrixF(true), Point3F(1, 1, 1), 3, 3, 1, {Box3F(-5, -5, 1, 5, 5, 2)}));
   ASSERT_EQ(answer.size(), 1u);
   const std::vector<F32> expected = floats(answer[0].substr(7));
   EXPECT_NEAR((where - Point3F(expected[0], expected[1], expected[2])).len(), 0.0f, 1e-5f);
   EXPECT_NEAR((where - kEye).len(), 0.0f, 1e-5f) << "a hit at the start puts it at the eye";
}

TEST_F(ShapeCameraTest, TheFieldOfViewKeepsToTheDatablocksLimits)
{
   StaticShape* shape = make();
   EXPECT_EQ(shape->getCameraFov(), 90.0f);
   EXPECT_EQ(shape->getDefaultCameraFov(), 90.0f);
   struct Case
   {
      F32 fov, stored;
      bool valid;
   };
   // The limits are 5 and 120, and both ends are valid. Anything outside is stored as the nearer
   // limit: 200 becomes 120, and both 1 and -30 become 5. The validity check looks at the value
   // asked for, not at the stored one.
   for (const Case& c : {Case{200, 120, false}, Case{120, 120, true}, Case{60, 60, true}, Case{5, 5, true},
                         Case{1, 5, false}, Case{-30, 5, false}})
   {
      SCOPED_TRACE(c.fov);
      shape->setCameraFov(c.fov);
      EXPECT_EQ(shape->getCameraFov(), c.stored);
      EXPECT_EQ(shape->isValidCameraFov(c.fov), c.valid);
   }
   EXPECT_EQ(call(shape, {"setCameraFov", "200"}), "");
   EXPECT_EQ(call(shape, {"getCameraFov"}), "120");

   // A client answers 0 and takes no FOV from script.
   StaticShape* ghost = make(0, MatrixF(true), Point3F(1, 1, 1), true);
   // The C++ setter does work on a client and stores 70. The script setter then leaves it at 70,
   // and the script getter answers 0 in spite of it.
   ghost->setCameraFov(70);
   call(ghost, {"setCameraFov", "30"});
   EXPECT_EQ(ghost->getCameraFov(), 70.0f);
   EXPECT_EQ(call(ghost, {"getCameraFov"}), "0");

   // A new datablock starts from its default; the flags are the datablock's.
   Con::evaluate("ScPlain.cameraDefaultFov = 75; ScPlain.useEyePoint = true; ScPlain.firstPersonOnly = true;");
   // The shape still holds 120 from the script call above, so the 75 can only come from the new
   // datablock.
   ASSERT_TRUE(shape->setDataBlock(datablocks[1]));
   EXPECT_EQ(shape->getCameraFov(), 75.0f);
   EXPECT_EQ(shape->getDefaultCameraFov(), 75.0f);
   EXPECT_TRUE(shape->usesEyePoint());
   EXPECT_TRUE(shape->isFirstPersonOnly());
   // The ghost still uses the other datablock, whose flags were not touched.
   EXPECT_FALSE(ghost->usesEyePoint());
}

TEST_F(ShapeCameraTest, FirstPersonOnAClientOnlyThroughItsConnectionsEye)
{
   StaticShape* server = make();
   // A server shape answers yes even without a connection.
   EXPECT_TRUE(server->isFirstPerson());

   StaticShape* ghost = make(0, MatrixF(true), Point3F(1, 1, 1), true);
   StaticShape* other = make(0, MatrixF(true), Point3F(1, 1, 1), true);
   EXPECT_FALSE(ghost->isFirstPerson()) << "no controlling client";
   GameConnection connection;
   connection.setControlObject(ghost);
   EXPECT_TRUE(ghost->isFirstPerson());
   EXPECT_FALSE(other->isFirstPerson());
   connection.setFirstPerson(false);
   MatrixF view;
   // The blend moves a step with each camera query. The limit of 20 makes a blend that never moves
   // fail the check below instead of looping forever.
   for (U32 i = 0; i < 20 && connection.getCameraBlend() < 1.0f; ++i)
      connection.getControlCameraTransform(1.0f, &view);
   ASSERT_GT(connection.getCameraBlend(), 0.0f);
   EXPECT_FALSE(ghost->isFirstPerson());
   // The connection lets go of the ghost before it goes out of scope, while the ghost lives on in
   // the fixture.
   connection.setControlObject(nullptr);
}

TEST_F(ShapeCameraTest, TheLookAtRayReachesTwoThousandAheadAgainstEveryType)
{
   // Turned a quarter about z: the eye looks along +x from (10 + 0.5, 0, 1.8).
   MatrixF at(Point3F(0, 0, 1.5707964f));
   at.setPosition(Point3F(10, 0, 0));
   StaticShape* shape = make(0, at);
   EXPECT_EQ(call(shape, {"getLookAtPoint"}), "");

   Material* material = new Material;
   ASSERT_TRUE(material->registerObject());
   made.push_back(material);
   // Only the near slab gets a material, so both answer forms occur: five words for it and four
   // for the far one.
   StubMatInstance instance(material);
   // The eye is at x = 10.5, so a reach of 2000 ends at 2010.5. That is past the near wall at 1400
   // but short of the far one at 2500.
   StaticSlab* near = wall(Box3F(1400, -5, -5, 1500, 5, 5), &instance);
   StaticSlab* far = wall(Box3F(2500, -5, -5, 2600, 5, 5));

   // "id x y z [material id]", the point in six decimals.
   auto expectHit = [](const std::string& text, SimObject* hit, const Point3F& at, SimObject* material)
   {
      std::istringstream in(text);
      std::vector<std::string> words;
      for (std::string w; in >> w;)
         words.push_back(w);
      ASSERT_EQ(words.size(), material ? 5u : 4u) << text;
      EXPECT_EQ(words[0], std::to_string(hit->getId()));
      for (U32 k = 0; k < 3; ++k)
      {
         // Around 1400 neighbouring 32-bit floats are about 0.00012 apart, which a tolerance of
         // 0.001 allows for.
         EXPECT_NEAR(std::stof(words[1 + k]), at[k], 1e-3f) << text;
         // From the decimal point to the end there must be seven characters, the point and six
         // digits, as in 1400.000000.
         EXPECT_EQ(words[1 + k].size() - words[1 + k].find('.'), 7u) << text;
      }
      if (material)
         EXPECT_EQ(words[4], std::to_string(material->getId()));
   };
   expectHit(call(shape, {"getLookAtPoint"}), near, Point3F(1400, 0, 1.8f), material);
   // A mask without the static type passes both walls.
   EXPECT_EQ(call(shape, {"getLookAtPoint", "3000", std::to_string(ShapeBaseObjectType).c_str()}), "");
   near->deleteObject();
   EXPECT_EQ(call(shape, {"getLookAtPoint"}), "") << "2000 ahead falls short of the far wall";
   // A reach of 3000 ends at 3010.5, beyond the far wall.
   expectHit(call(shape, {"getLookAtPoint", "3000"}), far, Point3F(2500, 0, 1.8f), nullptr);
   expectHit(call(shape, {"getLookAtPoint", "3000", std::to_string(StaticObjectType).c_str()}), far,
             Point3F(2500, 0, 1.8f), nullptr);
}

TEST_F(ShapeCameraTest, EyeAndMountPointQueries)
{
   write("repair.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
      "nodes": [{"name": "AIRepairNode", "at": [1, 2, 3]}, {"name": "mount0", "at": [0, 1, 0]}]})"));
   Con::evaluate(("datablock StaticShapeData(ScRepair) { shapeFile = \"" + root() + ":/repair.dts\"; };").c_str());
   StaticShapeData* repair = nullptr;
   ASSERT_TRUE(Sim::findObject("ScRepair", repair));
   // The datablock lands behind the fixture's two, which gives it the index 2 that make is called
   // with below. It has to be added before that call.
   datablocks.push_back(repair);
   String error;
   ASSERT_TRUE(repair->preload(true, error)) << error.utf8();

   MatrixF at(Point3F(0, 0, 1.5707964f));
   at.setPosition(Point3F(10, 0, 0));
   StaticShape* shape = make(0, at);
   // The size is compared first, so an empty answer fails instead of passing a loop that never
   // runs.
   auto near = [](const std::string& text, std::vector<F32> expected)
   {
      const std::vector<F32> got = floats(text);
      ASSERT_EQ(got.size(), expected.size()) << text;
      for (size_t i = 0; i < got.size(); ++i)
         EXPECT_NEAR(got[i], expected[i], 1e-5f) << text;
   };
   near(call(shape, {"getEyePoint"}), {10.5f, 0, 1.8f});
   near(call(shape, {"getEyeVector"}), {1, 0, 0});
   // A transform is written as position, then axis, then angle: here a quarter turn about z.
   near(call(shape, {"getEyeTransform"}), {10.5f, 0, 1.8f, 0, 0, 1, 1.5707964f});
   EXPECT_EQ(call(shape, {"getAIRepairPoint"}), "0 0 0") << "mount31 is not the repair node";
   // The shape has nothing at this slot, so the answer is the identity: the origin, and an angle
   // of 0 about x.
   near(call(shape, {"getSlotTransform", "7"}), {0, 0, 0, 1, 0, 0, 0});

   StaticShape* station = make(2, at, Point3F(2, 2, 2));
   // The nodes' positions scale with the shape: (1, 2, 3) x 2 and (0, 1, 0) x 2, turned and moved.
   near(call(station, {"getAIRepairPoint"}), {10 + 4, -2, 6});
   // The node (0, 1, 0) becomes (0, 2, 0), turns to (2, 0, 0) and moves to (12, 0, 0). The scale
   // acts on the position alone, so the rotation reads the same as the shape's.
   near(call(station, {"getSlotTransform", "0"}), {10 + 2, 0, 0, 0, 0, 1, 1.5707964f});

   EXPECT_EQ(call(station, {"setVelocity", "1 2 3"}), "1");
   EXPECT_EQ(call(station, {"getControllingClient"}), "0");
   EXPECT_EQ(call(station, {"getControllingObject"}), "0");
   // The shape goes before the datablock it uses.
   station->deleteObject();
   repair->deleteObject();
}
