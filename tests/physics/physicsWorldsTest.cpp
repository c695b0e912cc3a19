// The two worlds and their settings: the back end chosen by $QEL::Physics::Lib, gravity, the draw switch,
// the shape and joint constants, settings read once (the mesh friction for every new world), the client
// without a world while the in-process pair exists, the server's red lines, and the console functions.
#include "../../fuzz/connectionPair.h"
#include "console/consoleCapture.h"
#include "console/consoleInternal.h"
#include "physicsTestSupport.h"

#include "physics/physicsDummy.h"

#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

// Sets script variables, then asks Physics for a world and compares what the static getters, the
// world and Bullet's own objects report. The order matters: library, gravity and draw switch are
// taken up when the first world after a reset is made, so a case has to call resetWorlds, set its
// variables and only then request a world. Where a test needs Bullet's view, it casts the world to
// PhysicsBullet, which fails for the dummy back end. The last tests go through script text
// instead, checking what the console functions return and print.
IMPLEMENT_CONNECTION_PAIR_CLASSES;

using namespace physicsTest;

namespace
{
   // Adds nothing to PhysicsTest but a suite name of its own; the reset before and after each test
   // and serverWorld() are inherited.
   class PhysicsWorlds : public PhysicsTest
   {
   };
}

// An empty setting means Bullet, letter case is ignored, and an unknown name such as "foo" falls
// back to Dummy. ODE and PhysX keep their own value in getLibrary(), yet the world made for them
// is a PhysicsDummy, so the reported library does not tell which class is running.
TEST_F(PhysicsWorlds, TheLibrarySettingChoosesTheBackEnd)
{
   const struct
   {
      const char* setting;
      PhysicsLibrary library;
      bool bullet;
   } cases[] = {
      {"", PhysicsLibrary::Bullet, true},       {"bullet", PhysicsLibrary::Bullet, true},
      {"BULLET", PhysicsLibrary::Bullet, true}, {"ODE", PhysicsLibrary::ODE, false},
      {"physx", PhysicsLibrary::PhysX, false},  {"Dummy", PhysicsLibrary::Dummy, false},
      {"foo", PhysicsLibrary::Dummy, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.setting);
      // Without this, every case after the first would still see the library chosen for the first
      // world.
      Physics::resetWorlds();
      Con::setVariable("$QEL::Physics::Lib", c.setting);
      Physics* world = Physics::getPhysicsWorld(true);
      EXPECT_EQ(Physics::getLibrary(), c.library);
      EXPECT_EQ(dynamic_cast<PhysicsBullet*>(world) != nullptr, c.bullet);
      EXPECT_EQ(dynamic_cast<PhysicsDummy*>(world) != nullptr, !c.bullet);
   }
   // The numeric values are pinned as well, so reordering the enumerators fails here.
   EXPECT_EQ(S32(PhysicsLibrary::ODE), 1);
   EXPECT_EQ(S32(PhysicsLibrary::PhysX), 3);
}

// Empty and "0" differ for gravity: empty gives the default 9.81, "0" gives none. For drawing, "1"
// and "TRUE" switch it on, while "yes" counts as off.
TEST_F(PhysicsWorlds, GravityAndDrawingComeFromTheSettings)
{
   const struct
   {
      const char* gravity;
      const char* draw;
      F32 expectedGravity;
      bool expectedDraw;
   } cases[] = {
      {"", "", 9.81f, false},   {"0", "1", 0.0f, true},      {"20.5", "TRUE", 20.5f, true},
      {"", "yes", 9.81f, false}, {"-3", "0", -3.0f, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.gravity) + " / " + c.draw);
      Physics::resetWorlds();
      Con::setVariable("$QEL::Physics::Gravity", c.gravity);
      Con::setVariable("$QEL::Physics::draw", c.draw);
      PhysicsBullet* world = serverWorld();
      EXPECT_EQ(Physics::getGravity(), c.expectedGravity);
      EXPECT_EQ(Physics::isDrawing(), c.expectedDraw);
      const btVector3 down = world->getWorld()->getGravity();
      // The engine's Z is Bullet's Y, and the setting is a downward pull, so it arrives negated on
      // Y: "20.5" becomes (0, -20.5, 0), and "-3" becomes (0, 3, 0), which pulls upwards.
      EXPECT_EQ(down, btVector3(0.0f, -c.expectedGravity, 0.0f));
      // The soft-body info holds a gravity value of its own, which has to match the world's or
      // cloth and rigid bodies would fall differently.
      EXPECT_EQ(world->getSoftBodyWorldInfo().m_gravity, down);
   }
}

TEST_F(PhysicsWorlds, ThePhysicsDrawFunctionSwitchesDrawing)
{
   // Arguments are script source, so the inner quotes make a string and the bare ones a number.
   // 0.5 must count as on, which rules out truncating it to an integer first.
   const struct
   {
      const char* argument;
      bool on;
   } cases[] = {{"\"TRUE\"", true}, {"2", true}, {"\"true\"", true}, {"0", false}, {"\"yes\"", false},
                {"\"\"", false}, {"0.5", true}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.argument);
      // Starts from the opposite state, so a call that does nothing cannot pass.
      Physics::setDrawing(!c.on);
      Con::evaluate((std::string("physicsDraw(") + c.argument + ");").c_str());
      EXPECT_EQ(Physics::isDrawing(), c.on);
   }
}

TEST_F(PhysicsWorlds, TheFirstWorldDefinesTheShapeAndJointConstants)
{
   const std::pair<const char*, const char*> constants[] = {
      {"$ShapeType::Box", "0"},        {"$ShapeType::Sphere", "1"},   {"$ShapeType::Capsule", "2"},
      {"$ShapeType::Cylinder", "3"},   {"$ShapeType::SoftMesh", "4"}, {"$ShapeType::Mesh", "5"},
      {"$JointType::ConeTwist", "0"},  {"$JointType::Hinge", "1"},    {"$JointType::Dof6", "2"},
      {"$JointType::BallSocket", "3"},
   };
   // Cleared first, because values left by a world of an earlier test would otherwise satisfy the
   // check.
   for (const auto& [name, value] : constants)
      Con::setVariable(name, "");
   Physics::getPhysicsWorld(true);
   for (const auto& [name, value] : constants)
      EXPECT_STREQ(Con::getVariable(name), value) << name;
}

TEST_F(PhysicsWorlds, SettingsAreReadOnceButEveryNewWorldReadsTheMeshFriction)
{
   Con::setVariable("$QEL::Physics::Bullet::friction", "2");
   PhysicsBullet* server = serverWorld();
   EXPECT_EQ(server->getMeshFriction(), 2.0f);

   // Too late for the library and gravity; not for the friction of the client's new world.
   Con::setVariable("$QEL::Physics::Lib", "Dummy");
   Con::setVariable("$QEL::Physics::Gravity", "1");
   Con::setVariable("$QEL::Physics::Bullet::friction", "3");
   // The cast succeeds only if the client's world is still Bullet although the setting now says
   // Dummy.
   PhysicsBullet* client = dynamic_cast<PhysicsBullet*>(Physics::getPhysicsWorld(false));
   ASSERT_NE(client, nullptr);
   EXPECT_EQ(client->getMeshFriction(), 3.0f);
   EXPECT_EQ(server->getMeshFriction(), 2.0f);
   EXPECT_EQ(Physics::getGravity(), 9.81f);
   EXPECT_EQ(client->getWorld()->getGravity(), btVector3(0.0f, -9.81f, 0.0f));

   // A mesh's body takes its world's friction and the restitution 1.
   const Ground g = ground(1, 1.0f);
   // ground(1, 1.0f) is a single cell: (1 + 1) x (1 + 1) = 4 vertices and two triangles, hence 6
   // indices.
   StrongRefPtr<PhysShape> mesh =
      client->createMeshShape(g.vertices.data(), 4, 12, g.indices.data(), U32(g.indices.size()), 12);
   const btRigidBody* body = static_cast<PhysShapeBullet*>(mesh.getPointer())->getBody();
   EXPECT_EQ(body->getFriction(), 3.0f);
   EXPECT_EQ(body->getRestitution(), 1.0f);
}

// An empty variable does not bring back the default while worlds exist: the client's world gets
// 0.7 from the server's earlier read. Only resetWorlds drops the remembered value, after which the
// same empty variable yields DefaultMeshFriction.
TEST_F(PhysicsWorlds, AnEmptyFrictionKeepsTheOneLastRead)
{
   Con::setVariable("$QEL::Physics::Bullet::friction", "0.7");
   EXPECT_EQ(serverWorld()->getMeshFriction(), 0.7f);
   Con::setVariable("$QEL::Physics::Bullet::friction", "");
   PhysicsBullet* client = dynamic_cast<PhysicsBullet*>(Physics::getPhysicsWorld(false));
   ASSERT_NE(client, nullptr);
   EXPECT_EQ(client->getMeshFriction(), 0.7f);
   Physics::resetWorlds();
   EXPECT_EQ(serverWorld()->getMeshFriction(), PhysicsBullet::DefaultMeshFriction);
}

TEST_F(PhysicsWorlds, TheClientHasNoWorldWhileTheInProcessPairExists)
{
   PairConnection *client = nullptr, *server = nullptr;
   ASSERT_TRUE(makeLocalPair(&client, &server));
   EXPECT_EQ(Physics::getPhysicsWorld(false), nullptr);
   EXPECT_NE(Physics::getPhysicsWorld(true), nullptr);
   // Both ends have to be gone before the next request, since the client is refused a world for as
   // long as the pair exists.
   server->deleteObject();
   client->deleteObject();

   Physics* own = Physics::getPhysicsWorld(false);
   ASSERT_NE(own, nullptr);
   EXPECT_NE(own, Physics::getPhysicsWorld(true));
   // A second request returns the same world rather than making another.
   EXPECT_EQ(Physics::getPhysicsWorld(false), own);
}

TEST_F(PhysicsWorlds, TheServerWorldIsRedOnEveryRequestTheClientStaysWhite)
{
   PhysicsBullet* server = serverWorld();
   PhysicsBullet* client = dynamic_cast<PhysicsBullet*>(Physics::getPhysicsWorld(false));
   ASSERT_NE(client, nullptr);
   EXPECT_EQ(server->getDrawer().getColor(), ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   EXPECT_EQ(client->getDrawer().getColor(), ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   server->setDebugColor(ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   // This request is what restores the red after the green set above, so it has to come before the
   // colour is read again.
   EXPECT_EQ(Physics::getPhysicsWorld(true), server);
   EXPECT_EQ(server->getDrawer().getColor(), ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   EXPECT_EQ(server->getDrawer().getDebugMode(), 6145);
}

TEST_F(PhysicsWorlds, TheInertConsoleFunctionsAnswerNothingAndKeepTheirUsage)
{
   const struct
   {
      const char* name;
      const char* arguments;
      const char* result;
      const char* usage;
   } functions[] = {
      {"physicsDraw", "1", "", "(bool isOn)"},
      {"physicsPluginPresent", "", "0", "bool ret = physicsPluginPresent()"},
      {"physicsInit", "", "0", "physicsInit()"},
      {"physicsDestroy", "", "0", "physicsDestroy()"},
      {"physicsInitWorld", "\"server\"", "0", "physicsInitWorld( String worldName )"},
      {"physicsDestroyWorld", "\"server\"", "", "physicsDestroyWorld( String worldName )"},
      {"physicsStartSimulation", "\"client\"", "", "physicsStartSimulation( String worldName )"},
      {"physicsStopSimulation", "\"client\"", "", "physicsStopSimulation( String worldName )"},
      {"physicsSimulationEnabled", "", "0", "physicsSimulationEnabled()"},
      {"physicsSetTimeScale", "2", "", "physicsSetTimeScale( F32 scale )"},
      {"physicsGetTimeScale", "", "0", "physicsGetTimeScale()"},
      {"physicsStoreState", "", "", "physicsStoreState()"},
      {"physicsRestoreState", "", "", "physicsRestoreState()"},
   };
   for (const auto& f : functions)
   {
      SCOPED_TRACE(f.name);
      // The name is interned through the string table before the lookup in the global namespace.
      Namespace::Entry* entry = Namespace::global()->lookup(StringTable::insert(f.name));
      ASSERT_NE(entry, nullptr);
      EXPECT_STREQ(entry->mUsage, f.usage);

      ConsoleCapture capture;
      EXPECT_STREQ(Con::evaluatef("return %s(%s);", f.name, f.arguments), f.result);
      // Checked before the refused call below, so only the valid call can have caused an error
      // here.
      EXPECT_TRUE(capture.errors().empty());
      // One argument more than it takes is refused with the usage.
      const std::string extra = std::string(f.arguments) + (f.arguments[0] ? ", 1" : "1");
      // An empty answer even from functions that normally return "0" shows that the call was
      // turned away.
      EXPECT_STREQ(Con::evaluatef("return %s(%s);", f.name, extra.c_str()), "");
      bool usageShown = false;
      for (const std::string& line : capture.texts())
         usageShown = usageShown || line.find(std::string("usage: ") + f.usage) != std::string::npos;
      EXPECT_TRUE(usageShown);
   }
   // physicsInitWorld refuses every world name alike.
   EXPECT_STREQ(Con::evaluate("return physicsInitWorld(\"\");"), "0");
}
