// The character's eye and aim against numpy matrices (playerAim.py): the eye turned by the head and scaled,
// the muzzle stopped by a wall and aimed by the pitch unless a script action plays, the first-person
// weapon's pull-back fraction and image transform; and the scope query handed to the control object.
#include "playerFixture.h"
#include "pythonReference.h"

#include "V3D/gameConnection.h"
#include "V3D/shapeBaseImage.h"
#include "sim/netObject.h"

#include <sstream>

using playerfixture::PlayerTest;

namespace
{
   // Writes all 16 elements in storage order, with nine digits so that the model gets the same
   // floats.
   std::string json(const MatrixF& m)
   {
      std::ostringstream out;
      out.precision(9);
      out << '[';
      for (int i = 0; i < 16; ++i)
         out << (i ? "," : "") << m[i];
      return out.str() + ']';
   }

   std::string json(const Point3F& p)
   {
      std::ostringstream out;
      out.precision(9);
      out << '[' << p.x << ',' << p.y << ',' << p.z << ']';
      return out.str();
   }

   // Reading stops at the first thing that is not a number, so an error message from the model
   // gives too few values and matches reports the line.
   std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   /// The 3 x 4 part of the matrix agrees with the model's 12 numbers.
   ::testing::AssertionResult matches(const MatrixF& m, const std::string& line, double tol = 1e-4)
   {
      const std::vector<double> want = numbers(line);
      if (want.size() != 12)
         return ::testing::AssertionFailure() << "model said: " << line;
      // The first 12 elements are the three upper rows; the bottom row of a rigid transform is
      // constant and is left out.
      for (int i = 0; i < 12; ++i)
         if (std::fabs(m[i] - want[i]) > tol)
            return ::testing::AssertionFailure() << "element " << i << ": " << m[i] << " vs " << want[i] << " (" << line << ")";
      return ::testing::AssertionSuccess();
   }

   /// A control object that notes the scope queries it is asked.
   class Lens : public Player
   {
   public:
      // Replaces Player's handling entirely, so the count and the camera show whether the query
      // was passed on to this object.
      void onCameraScopeQuery(NetConnection*, CameraScopeQuery* query) override
      {
         asked++;
         query->camera = this;
      }
      int asked = 0;
   };

   // These repeat the numbers written as text in SetUp's shapes and datablocks. They go to the
   // model while the engine reads the text, so both have to be changed together.
   const Point3F GunOffset(0.3f, 0.2f, 1.4f);
   const Point3F MuzzleNode(0.0f, 0.8f, 0.1f);
   const Point3F RetractNode(0.0f, -0.6f, 0.1f);
   const Point3F EyeOffset(0.2f, 0.5f, -0.3f);
   const Point3F EyeNode(0.0f, 0.2f, 2.0f); // the fixture character's "eye"

   // Adds a character with one extra sequence and two images of the same gun, one of them with an
   // eye offset, to the base fixture.
   class PlayerAimTest : public PlayerTest
   {
   protected:
      void SetUp() override
      {
         PlayerTest::SetUp();
         // "wave" is an extra sequence outside the table of standard actions; the muzzle test
         // plays it as its script action.
         write("wave.dts", boxshapes::write(R"({"details":[{"name":"Collision-1","box":[-0.5,-0.5,0,0.5,0.5,2.3]}],)"
                                            R"("nodes":[{"name":"eye","at":[0,0.2,2]}],)"
                                            R"("sequences":[)" +
                                            playerfixture::characterSequences(R"({"name":"wave"})") + "]}"));
         write("gun.dts", boxshapes::write(R"({"details":[{"name":"detail2","size":2}],"nodes":[)"
                                           R"({"name":"muzzlePoint","at":[0,0.8,0.1]},)"
                                           R"({"name":"retractionPoint","at":[0,-0.6,0.1]}]})"));
         ASSERT_NE(makeData("PlAimer", "", "wave.dts"), nullptr);
         // The images share shape and mount offset and differ in eyeOffset alone, which makes the
         // second one hang from the eye in first person.
         gun = makeImage("PlGun", "offset = \"0.3 0.2 1.4\";");
         eyeGun = makeImage("PlEyeGun", "offset = \"0.3 0.2 1.4\"; eyeOffset = \"0.2 0.5 -0.3\";");
         ASSERT_NE(gun, nullptr);
         ASSERT_NE(eyeGun, nullptr);
      }
      void TearDown() override
      {
         // The base fixture is torn down before the datablocks that its characters and their
         // images use.
         PlayerTest::TearDown();
         Con::evaluate("PlGun.delete(); PlEyeGun.delete(); PlAimer.delete();");
      }
      ShapeBaseImageData* makeImage(const char* name, const std::string& fields)
      {
         Con::evaluate((std::string("datablock ShapeBaseImageData(") + name + ") { shapeFile = \"" + root() +
                        ":/gun.dts\"; " + fields + " };")
                          .c_str());
         ShapeBaseImageData* data = nullptr;
         // If the datablock was not made, data stays null; the check below then fails without
         // using it, and SetUp stops on the null result.
         EXPECT_TRUE(Sim::findObject(name, data));
         String error;
         EXPECT_TRUE(data && data->preload(true, error)) << error.utf8();
         return data;
      }
      /// A character standing at (1, 2, 0) turned by the yaw, with its head turned and the gun in slot 0.
      Player* armed(F32 yaw, ShapeBaseImageData* image)
      {
         Player* player = makePlayer(Point3F(1.0f, 2.0f, 0.0f), "PlAimer");
         player->setTransform(MatrixF(Point3F(0.0f, 0.0f, yaw), Point3F(1.0f, 2.0f, 0.0f)));
         // The render transform is stored separately, so it is copied here to let render queries
         // be compared with the same model input as tick queries.
         player->setRenderTransform(player->getTransform());
         // x is the pitch and z the yaw. The requests repeat the pitch of 0.3 as a literal, so a
         // change here has to be made there too.
         player->mHead.set(0.3f, 0.0f, 0.2f);
         // Keeps the second copy of the head's turn equal to the first, so that tick and render
         // results agree.
         player->mDelta.head = player->mHead;
         EXPECT_TRUE(player->mountImage(image, 0));
         return player;
      }

      ShapeBaseImageData* gun = nullptr;
      ShapeBaseImageData* eyeGun = nullptr;
   };
} // namespace

TEST_F(PlayerAimTest, TheEyeIsTheHeadsTurnAtTheScaledEyeNode)
{
   // The uneven scale shows that each axis is scaled by its own factor: the eye node (0, 0.2, 2)
   // moves to (0, 0.3, 1).
   for (const Point3F& scale : {Point3F(1, 1, 1), Point3F(1.0f, 1.5f, 0.5f)})
   {
      Player* player = makePlayer(Point3F(0, 0, 0), "PlAimer");
      player->setScale(scale);
      player->setTransform(MatrixF(Point3F(0.0f, 0.0f, -0.7f), Point3F(4.0f, -3.0f, 1.0f)));
      player->mHead.set(-0.4f, 0.0f, 0.35f);
      MatrixF eye;
      player->getEyeTransform(&eye);
      // The head is sent as pitch and yaw, the x and z given to mHead above, typed again here.
      const std::string request = R"({"kind":"eye","T":)" + json(player->getTransform()) + R"(,"head":[-0.4,0.35],"eye":)" +
                                  json(EyeNode) + R"(,"scale":)" + json(scale) + "}\n";
      const std::vector<std::string> lines = reference::run("playerAim.py", request);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_TRUE(matches(eye, lines[0])) << scale.y;
   }
}

TEST_F(PlayerAimTest, TheMuzzleStopsAtAWallAndAimsByThePitchUnlessAScriptActionPlays)
{
   struct Case
   {
      const char* name;
      F32 yaw;
      bool script;
      bool enabled;
      bool wall; ///< a wall between the image and its retraction point
   };
   // The wall cases have no yaw, so the weapon points along y, straight at the wall's flat face.
   // The open cases turn by 0.6 to bring the character's rotation into the result.
   const Case cases[] = {
      {"table action, open", 0.6f, false, true, false},
      {"script action, open", 0.6f, true, true, false},
      {"table action, wall", 0.0f, false, true, true},
      {"script action, wall", 0.0f, true, true, true},
      {"disabled, wall ignored", 0.0f, false, false, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Player* player = armed(c.yaw, gun);
      if (c.script)
      {
         PlayerData* data = player->getPlayerData();
         // The last action is the extra sequence from the shape; the check after it makes sure
         // that the index really lies beyond the table.
         player->setActionThread(U32(data->actionCount - 1), true, true);
         ASSERT_GE(player->getActionAnim(), U32(PlayerData::NumTableActions));
      }
      // A disabled character skips the wall test, so the model is told of the wall as well and has
      // to ignore it too.
      if (!c.enabled)
         player->setDamageState(ShapeBase::Disabled);
      // The image sits at y 2.2 and its retraction point at y 1.6: the wall's face at y 1.95.
      TSStatic* wall = c.wall ? makeBox({-5.0f, 1.85f, 0.0f}, {5.0f, 1.95f, 3.0f}) : nullptr;
      MatrixF muzzle;
      player->getMuzzleTransform(0, &muzzle);
      std::ostringstream request;
      // The model gets the parts and not the engine's result: transform, pitch, the node positions
      // and the wall's face, with null for no wall.
      request << R"({"kind":"muzzle","T":)" << json(player->getTransform()) << R"(,"pitch":0.3,"offset":)"
              << json(GunOffset) << R"(,"muzzle":)" << json(MuzzleNode) << R"(,"retract":)" << json(RetractNode)
              << R"(,"script":)" << (c.script ? "true" : "false") << R"(,"enabled":)"
              << (c.enabled ? "true" : "false") << R"(,"wallY":)" << (c.wall ? "1.95" : "null") << "}\n";
      const std::vector<std::string> lines = reference::run("playerAim.py", request.str());
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_TRUE(matches(muzzle, lines[0]));
      // The render transforms agree with the tick's here, and so does the render muzzle.
      MatrixF rendered;
      player->getRenderMuzzleTransform(0, &rendered);
      EXPECT_TRUE(matches(rendered, lines[0]));
      if (wall)
      {
         // Removed from the fixture's list first, so that the list does not keep an entry for a
         // deleted object. The wall has to go now, or it would still stand in the next case.
         made.erase(std::find(made.begin(), made.end(), wall));
         wall->deleteObject();
      }
      // Each case puts its character at the same spot, so this one has to leave before the next
      // arrives.
      made.erase(std::find(made.begin(), made.end(), player));
      player->deleteObject();
   }
}

// The segment from the retraction point (y 1.6) to the muzzle (y 3.0) meets a wall's face at 2.6, 1.8 or
// not at all; water never pulls the weapon back.
TEST_F(PlayerAimTest, TheWeaponIsPulledBackByTheShareOfItsBarrelInsideAWall)
{
   struct Case
   {
      const char* name;
      F32 face; ///< negative: no wall
   };
   // The barrel is 3.0 - 1.6 = 1.4 long. A face at 2.6 leaves 0.4 of it inside, a share of about
   // 0.29; a face at 1.8 leaves 1.2, about 0.86.
   for (const Case& c : {Case{"near the muzzle", 2.6f}, Case{"near the grip", 1.8f}, Case{"open", -1.0f}})
   {
      SCOPED_TRACE(c.name);
      Player* player = armed(0.0f, gun);
      TSStatic* wall = c.face > 0.0f ? makeBox({-5.0f, c.face, 0.0f}, {5.0f, c.face + 0.5f, 3.0f}) : nullptr;
      // A leftover value that none of the cases expects: onRenderSubmitted has to replace it, also
      // when there is no wall.
      player->mWeaponBackFraction = 0.5f;
      player->onRenderSubmitted();
      std::ostringstream request;
      request << R"({"kind":"pullback","T":)" << json(player->getTransform()) << R"(,"offset":)" << json(GunOffset)
              << R"(,"muzzle":)" << json(MuzzleNode) << R"(,"retract":)" << json(RetractNode) << R"(,"wallY":)";
      if (wall)
         request << c.face << "}\n";
      else
         request << "null}\n";
      const std::vector<std::string> lines = reference::run("playerAim.py", request.str());
      ASSERT_EQ(lines.size(), 1u);
      // The fraction is computed afresh and not eased from the old 0.5, so one call is enough to
      // reach the model's value.
      EXPECT_NEAR(player->mWeaponBackFraction, std::stod(lines[0]), 1e-4);
      if (wall)
      {
         EXPECT_GT(player->mWeaponBackFraction, 0.0f);
         made.erase(std::find(made.begin(), made.end(), wall));
         wall->deleteObject();
      }
      made.erase(std::find(made.begin(), made.end(), player));
      player->deleteObject();
   }

   // Without an image there is nothing to pull back.
   Player* bare = makePlayer(Point3F(0, 0, 0), "PlAimer");
   // Starts away from 0, so the check shows that the call resets the fraction and does not merely
   // leave it.
   bare->mWeaponBackFraction = 0.5f;
   bare->onRenderSubmitted();
   EXPECT_EQ(bare->mWeaponBackFraction, 0.0f);
}

TEST_F(PlayerAimTest, TheFirstPersonImageHangsFromTheEyeAndSlidesByThePullBack)
{
   Player* player = armed(0.6f, eyeGun);
   // The same image in a second slot lets one character show both the sliding and the fixed case.
   ASSERT_TRUE(player->mountImage(eyeGun, 1));
   // Set by hand, so the test does not depend on a wall or on how the fraction is found.
   player->mWeaponBackFraction = 0.25f;
   MatrixF eye;
   // The engine's own eye goes into the request. An error in the eye therefore does not show here;
   // the eye test covers that.
   player->getRenderEyeTransform(&eye);
   std::ostringstream request;
   for (F32 fraction : {0.25f, 0.0f})
      request << R"({"kind":"firstPerson","E":)" << json(eye) << R"(,"eyeOffset":)" << json(EyeOffset)
              << R"(,"muzzle":)" << json(MuzzleNode) << R"(,"fraction":)" << fraction << "}\n";
   const std::vector<std::string> lines = reference::run("playerAim.py", request.str());
   ASSERT_EQ(lines.size(), 2u);

   MatrixF slot0, slot1, mounted;
   player->getRenderImageTransform(0, &slot0, false);
   EXPECT_TRUE(matches(slot0, lines[0])) << "slot 0 slides";
   player->getRenderImageTransform(1, &slot1, false);
   EXPECT_TRUE(matches(slot1, lines[1])) << "other slots do not";

   // Asked without the eye offset (the shadow pass), the image hangs from its mount point.
   player->getRenderImageTransform(0, &mounted, true);
   // The mount position is the render transform times the image's mount transform. The pull-back
   // of 0.25 is still set and must not appear in it.
   MatrixF expected = player->getRenderTransform();
   expected.mul(eyeGun->mountTransform);
   for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(mounted[i], expected[i], 1e-5) << i;
}

TEST_F(PlayerAimTest, TheScopeQueryGoesToAControlObjectThatIsNotTheMount)
{
   GameConnection connection;
   Player* rider = makePlayer(Point3F(0, 0, 0), "PlAimer");
   Lens* lens = makePlayer<Lens>(Point3F(10, 0, 0), "PlAimer");

   CameraScopeQuery alone;
   rider->onCameraScopeQuery(&connection, &alone);
   EXPECT_EQ(alone.camera, rider) << "without a control object the character is the camera";

   // From here on the rider hands its scope query to the lens.
   rider->setControlObject(lens);
   CameraScopeQuery relayed;
   rider->onCameraScopeQuery(&connection, &relayed);
   // The count shows that the query was passed on once, and the camera that the rider did not
   // overwrite the answer afterwards.
   EXPECT_EQ(lens->asked, 1);
   EXPECT_EQ(relayed.camera, lens);

   // Riding the control object: the character's own query, which the mount's scope follows.
   lens->mountObject(rider, 0);
   // Without this the next query would be relayed as before, and the test would fail for a reason
   // that is hard to see.
   ASSERT_EQ(rider->getObjectMount(), lens);
   CameraScopeQuery riding;
   rider->onCameraScopeQuery(&connection, &riding);
   // Still 1 from the earlier query: the mounted rider answered for itself although the lens is
   // still its control object.
   EXPECT_EQ(lens->asked, 1);
   EXPECT_EQ(riding.camera, rider);
   // Undoes both links between the two characters before the fixture deletes them.
   lens->unmountObject(rider);
   rider->setControlObject(nullptr);
}
