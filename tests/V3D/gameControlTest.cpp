// Control and camera objects over two connections, the view through them (the camera object rule, the
// first-person blend, the chase ring), the black-out on a stepped clock, the positioned sound's reach and
// the console's way to the server connection.
#include "gameLink.h"

#include "V3D/gameFrameworkHooks.h"
#include "V3D/gameFunctions.h"
#include "console/consoleCapture.h"
#include "gui/3d/cameraQuery.h"
#include "math/mConstants.h"
#include "sceneGraph/sceneGraph.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
   /// A control object whose camera transform counts the calls: its position's x is the call's number.
   class CountingCamera : public TestControlObject
   {
   public:
      void getCameraTransform(F32*, MatrixF* mat) override
      {
         mat->identity();
         mat->setPosition(Point3F(F32(++calls), 0.0f, 0.0f));
      }
      U32 calls = 0;
   };

   GameConnection* makeConnection()
   {
      auto* connection = new GameConnection;
      EXPECT_TRUE(connection->registerObject());
      return connection;
   }

   TestControlObject* makeObject()
   {
      auto* object = new TestControlObject;
      EXPECT_TRUE(object->registerObject());
      return object;
   }

   class GameControlTest : public ::testing::Test
   {
   protected:
      void TearDown() override
      {
         for (SimObjectPtr<SimObject>& object : mOwned)
            if (object)
               object->deleteObject();
         GameConnection::setChaseCamSize(0);
      }
      template <class T>
      T* own(T* object)
      {
         mOwned.emplace_back(object);
         return object;
      }
      std::vector<SimObjectPtr<SimObject>> mOwned;
   };
}

TEST_F(GameControlTest, AnObjectFollowsOneConnectionAndTheCameraRuleChoosesTheView)
{
   GameConnection* a = own(makeConnection());
   GameConnection* b = own(makeConnection());
   TestControlObject* first = own(makeObject());
   TestControlObject* second = own(makeObject());

   a->setControlObject(first);
   EXPECT_EQ(first->getControllingClient(), a);
   EXPECT_EQ(a->getScopeObject(), first);
   EXPECT_EQ(a->getCameraObject(), first); // no camera object: the control object

   // Another connection takes it: the first lets it go.
   b->setControlObject(first);
   EXPECT_EQ(a->getControlObject(), nullptr);
   EXPECT_EQ(first->getControllingClient(), b);

   // As a camera object it is taken again: a connection that drove it loses it as its control object.
   a->setControlObject(second);
   a->setCameraObject(first);
   EXPECT_EQ(b->getControlObject(), nullptr);
   EXPECT_EQ(first->getControllingClient(), a);
   EXPECT_EQ(a->getScopeObject(), first);
   EXPECT_EQ(a->getCameraObject(), first); // a camera object and first person off
   a->setFirstPerson(true);
   EXPECT_EQ(a->getCameraObject(), second); // first person looks through the control object
   a->setFirstPerson(false);

   // Taking the camera object as the control object of the other connection clears it on this one.
   b->setControlObject(first);
   EXPECT_EQ(a->getCameraObjectField(), nullptr);
   EXPECT_EQ(a->getScopeObject(), second);
   EXPECT_EQ(a->getCameraObject(), second);

   // A new control object: the old one, not viewed through, has no controlling client any more.
   a->setCameraObject(second);
   TestControlObject* third = own(makeObject());
   a->setControlObject(third);
   EXPECT_EQ(second->getControllingClient(), a); // still the camera object
   a->setControlObject(nullptr);
   EXPECT_EQ(third->getControllingClient(), nullptr);
   EXPECT_EQ(a->getCameraObject(), second); // no control object: the camera object

   // A deleted object leaves nothing behind.
   second->deleteObject();
   EXPECT_EQ(a->getCameraObject(), nullptr);
   EXPECT_FALSE(a->getControlCameraTransform(0.032f, nullptr));
}

TEST_F(GameControlTest, ScriptNamesTheObjectsAndUnknownOnesAreRefused)
{
   GameConnection* a = own(makeConnection());
   TestControlObject* object = own(makeObject());
   object->assignName("ControlTestObject");
   a->assignName("ControlTestConnection");
   auto* plain = own(new NetObject);
   ASSERT_TRUE(plain->registerObject());
   plain->assignName("ControlTestPlain");

   struct Case
   {
      const char* script;
      const char* result;
   };
   const Case cases[] = {
      {"ControlTestConnection.setControlObject(NoSuchThing)", "0"},
      {"ControlTestConnection.setControlObject(ControlTestPlain)", "0"},
      {"ControlTestConnection.setControlObject(ControlTestObject)", "1"},
      {"ControlTestConnection.getControlObject() == ControlTestObject.getId()", "1"},
      {"ControlTestConnection.setCameraObject(NoSuchThing)", "0"},
      {"ControlTestConnection.setCameraObject(ControlTestPlain)", "1"}, // a net object, but no game object
      {"ControlTestConnection.getCameraObject() == ControlTestObject.getId()", "1"},
      {"ControlTestConnection.isControlObjectRotDampedCamera()", "0"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.script);
      EXPECT_STREQ(Con::evaluate((std::string("return ") + c.script + ";").c_str()), c.result);
   }
   EXPECT_EQ(a->getCameraObjectField(), nullptr);
}

TEST_F(GameControlTest, TheChaseRingIsMadeOnceAndLagsByOneCallLessThanItsSize)
{
   GameConnection* a = own(makeConnection());
   a->assignName("ChaseConnection");
   EXPECT_STREQ(Con::evaluate("return ChaseConnection.chaseCam(4);"), "1");
   EXPECT_STREQ(Con::evaluate("return ChaseConnection.chaseCam(4);"), "0");
   EXPECT_STREQ(Con::evaluate("return ChaseConnection.chaseCam(0);"), "0");
   ASSERT_TRUE(GameConnection::setChaseCamSize(4));

   auto* camera = own(new CountingCamera);
   ASSERT_TRUE(camera->registerObject());
   a->setControlObject(camera);
   std::vector<F32> seen;
   for (int call = 0; call < 8; ++call)
   {
      MatrixF view;
      ASSERT_TRUE(a->getControlCameraTransform(0.032f, &view));
      seen.push_back(view.getPosition().x);
   }
   // Until the ring is full the oldest view stays; then each call gives the one three calls back.
   EXPECT_EQ(seen, (std::vector<F32>{1, 1, 1, 1, 2, 3, 4, 5}));

   // First person looks at once, ring or no ring.
   a->setFirstPerson(true);
   MatrixF view;
   ASSERT_TRUE(a->getControlCameraTransform(0.032f, &view));
   EXPECT_EQ(view.getPosition().x, F32(camera->calls));

   // Off again: the view is the object's own.
   EXPECT_FALSE(GameConnection::setChaseCamSize(0));
   a->setFirstPerson(false);
   ASSERT_TRUE(a->getControlCameraTransform(0.032f, &view));
   EXPECT_EQ(view.getPosition().x, F32(camera->calls));
}

TEST_F(GameControlTest, FirstPersonIsTheBlendAtExactlyZero)
{
   GameConnection* a = own(makeConnection());
   TestControlObject* object = own(makeObject());
   a->setControlObject(object);
   MatrixF view;
   EXPECT_TRUE(a->isFirstPerson()); // a new connection's blend is 0
   // Third person: the blend rises 10 a second.
   a->setFirstPerson(false);
   ASSERT_TRUE(a->getControlCameraTransform(0.05f, &view));
   EXPECT_FLOAT_EQ(a->getCameraBlend(), 0.5f);
   EXPECT_FALSE(a->isFirstPerson());
   ASSERT_TRUE(a->getControlCameraTransform(0.2f, &view));
   EXPECT_EQ(a->getCameraBlend(), 1.0f);
   // Back to first person: asked for, but not there until the blend has come down all the way.
   a->setFirstPerson(true);
   EXPECT_FALSE(a->isFirstPerson());
   ASSERT_TRUE(a->getControlCameraTransform(0.05f, &view));
   EXPECT_FALSE(a->isFirstPerson());
   ASSERT_TRUE(a->getControlCameraTransform(0.0f, &view)); // no time: no change
   EXPECT_FALSE(a->isFirstPerson());
   ASSERT_TRUE(a->getControlCameraTransform(0.06f, &view));
   EXPECT_TRUE(a->isFirstPerson());
   EXPECT_STREQ(Con::evaluate(("return " + std::to_string(a->getId()) + ".isFirstPerson();").c_str()), "1");
}

TEST_F(GameControlTest, TheBlackOutFadesOnTheSimulationClock)
{
   GameConnection* a = own(makeConnection());
   struct Step
   {
      U32 ms;
      F32 fadeIn;
   };
   const Step steps[] = {{0, 0.0f}, {250, 0.25f}, {500, 0.5f}, {999, 0.999f}, {1000, 1.0f}, {4000, 1.0f}};
   for (bool toBlack : {true, false})
   {
      SCOPED_TRACE(toBlack);
      a->setBlackOut(toBlack, 1000);
      U32 elapsed = 0;
      for (const Step& step : steps)
      {
         Sim::advanceTime(step.ms - elapsed);
         elapsed = step.ms;
         EXPECT_NEAR(a->getBlackOut(), toBlack ? step.fadeIn : 1.0f - step.fadeIn, 1e-5f) << step.ms;
      }
   }
   // No time at all: at once.
   a->setBlackOut(true, 0);
   EXPECT_EQ(a->getBlackOut(), 1.0f);
   a->setBlackOut(false, -5);
   EXPECT_EQ(a->getBlackOut(), 0.0f);
}

namespace
{
   class GameSoundTest : public GameLinkTest
   {
   protected:
      void SetUp() override
      {
         GameLinkTest::SetUp();
         description = new SFXDescription;
         description->mMaxDistance = 50.0f;
         ASSERT_TRUE(description->assignId());
         ASSERT_TRUE(description->registerObject());
         profile = new SFXProfile(description, "sound/beep.wav", false);
         ASSERT_TRUE(profile->assignId());
         ASSERT_TRUE(profile->registerObject());
      }
      void TearDown() override
      {
         profile->deleteObject();
         description->deleteObject();
         GameLinkTest::TearDown();
      }
      SFXDescription* description = nullptr;
      SFXProfile* profile = nullptr;
   };
}

TEST_F(GameSoundTest, APositionedSoundOutOfTheControlObjectsReachIsNotSent)
{
   struct Case
   {
      F32 distance;
      bool sent;
   };
   const Case cases[] = {{10.0f, true}, {49.9f, true}, {50.0f, false}, {60.0f, false}};
   serverObject->x = 5.0f;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.distance);
      MatrixF at(true);
      at.setPosition(Point3F(5.0f, c.distance, 0.0f));
      ASSERT_FALSE(server->hasQueuedEvents());
      server->play3D(profile, &at);
      EXPECT_EQ(server->hasQueuedEvents(), c.sent);
      exchange();
   }
   // Without a control object every positioned sound goes, and without a position it is a 2D one.
   server->setControlObject(nullptr);
   MatrixF far(true);
   far.setPosition(Point3F(0.0f, 1000.0f, 0.0f));
   server->play3D(profile, &far);
   EXPECT_TRUE(server->hasQueuedEvents());
   exchange();
   server->play3D(profile, nullptr);
   EXPECT_TRUE(server->hasQueuedEvents());
   exchange();
   // A profile outside the datablock ids cannot be named to a client.
   auto* local = new SFXProfile(description, "sound/beep.wav", false);
   ASSERT_TRUE(local->registerObject());
   server->play2D(local);
   EXPECT_FALSE(server->hasQueuedEvents());
   local->deleteObject();
}

TEST(GameServerConnection, WithoutOneTheConsoleSaysSoAndAnswersMinusOne)
{
   ConsoleCapture capture;
   EXPECT_STREQ(Con::evaluate("return GameConnection::getServerConnection();"), "-1");
   EXPECT_EQ(capture.errors(),
             std::vector<std::string>{"GameConnection::getServerConnection - no connection available."});
}

namespace
{
   class GameCameraQueryTest : public GameLinkTest
   {
   protected:
      void SetUp() override
      {
         GameStartup::startup();
         GameLinkTest::SetUp();
      }
      void TearDown() override
      {
         GameLinkTest::TearDown();
         Con::setVariable("$pref::visibleDistanceMod", "1");
         GameStartup::shutdown();
      }
   };
}

TEST_F(GameCameraQueryTest, TheViewsCameraComesFromTheClientsConnectionWithTheSceneClipDistances)
{
   gClientSceneGraph->setNearClip(0.25f);
   gClientSceneGraph->setVisibleDistance(800.0f);
   ASSERT_TRUE(client->setControlCameraFov(60.0f));
   struct Case
   {
      const char* modifier;
      F32 far;
      const char* stored;
   };
   const Case cases[] = {{"1", 800.0f, "1"}, {"0.5", 400.0f, "0.5"}, {"5", 800.0f, "1"}, {"0", 8.0f, "0.01"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.modifier);
      Con::setVariable("$pref::visibleDistanceMod", c.modifier);
      CameraQuery query;
      ASSERT_TRUE(processGameCameraQuery(&query));
      EXPECT_EQ(query.owner, nullptr); // a control object that is no shape
      EXPECT_FLOAT_EQ(query.nearPlane, 0.25f);
      EXPECT_FLOAT_EQ(query.farPlane, c.far);
      EXPECT_FLOAT_EQ(query.fov, 60.0f * M_PI_F / 180.0f);
      EXPECT_FLOAT_EQ(Con::getFloatVariable("$pref::visibleDistanceMod"), F32(dAtof(c.stored)));
   }
   MatrixF transform;
   Point3F velocity(1, 2, 3);
   EXPECT_TRUE(getGameCameraTransform(&transform, &velocity));
   EXPECT_EQ(velocity, Point3F(0, 0, 0));
   // The sound listener's hook answers the same.
   EXPECT_TRUE(GameFramework::getControlCamera(transform, velocity));

   // Without a connection to a server there is no camera.
   client->deleteObject();
   CameraQuery query;
   EXPECT_FALSE(processGameCameraQuery(&query));
   EXPECT_FALSE(getGameCameraTransform(&transform, &velocity));
}
