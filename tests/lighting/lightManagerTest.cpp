// The light manager: the registry and its console names, activation with the script callbacks and the
// ordered activate signal, the sun's slot, registration of lights per pass through the containers, and
// scoring against spheres checked against the reference's arithmetic.
#include "console/console.h"
#include "console/objects/sim.h"
#include "math/mFrustum.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "support/runTool.h"
#include "testLightManager.h"
#include "V3D/gameFrameworkHooks.h"
#include "lighting/iSceneLight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/lightReference.py";

   /// A light-emitting scene object: a small box that submits its light as a plain light, or as the sun.
   class TestLightObject : public SceneObject, public ISceneLight
   {
   public:
      // The object and its light are put at the same place. The type mask decides whether a search
      // for light objects can find it; a player's mask keeps it out, so that it can only come in
      // as the control object.
      explicit TestLightObject(const Point3F& position, U32 typeMask = LightObjectType)
      {
         mTypeMask = typeMask;
         mObjBox = Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
         MatrixF transform(true);
         transform.setPosition(position);
         setTransform(transform);
         light.reset(LightManager::createLightInfo());
         light->type = LightInfo::Point;
         light->setPosition(position);
      }

      // The manager calls this back while it collects lights. A sun goes in through the special
      // slot, which also registers it, so both branches add one entry. The counter is never reset,
      // and tests that collect more than once expect running totals.
      void submitLights(LightManager* manager, bool staticLightsOnly) override
      {
         ++submitted;
         lastStaticOnly = staticLightsOnly;
         if (isSun)
            manager->setSpecialLight(0, light.get());
         else
            manager->registerGlobalLight(light.get(), this);
      }
      LightInfo* getLight() override { return light.get(); }

      std::unique_ptr<LightInfo> light;
      bool isSun = false;
      U32 submitted = 0;
      bool lastStaticOnly = false;
   };

   // Returning a reference to the static pointer lets a test assign the control object directly.
   // The object itself belongs to the fixture.
   SceneObject*& controlObject()
   {
      static SceneObject* object = nullptr;
      return object;
   }
   // The hook takes a plain function. The pointer is read afresh on each call, so a test can
   // change the control object without setting the hook again.
   SceneObject* answerControlObject()
   {
      return controlObject();
   }

   class LightManagerTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SceneGraph::createGameSceneGraphs();
         // The pointer outlives a test and may still name an object deleted with the last one, so
         // it is cleared before the hook can hand it out.
         controlObject() = nullptr;
         GameFramework::setControlObjectHook(&answerControlObject);
      }
      void TearDown() override
      {
         // The hook goes first, so nothing can ask for a control object while the objects are
         // being deleted. Each object then leaves its container before it dies, and the scene
         // graphs go last.
         GameFramework::setControlObjectHook(nullptr);
         for (auto& object : objects)
            if (object->getContainer())
               object->getContainer()->removeObject(object.get());
         objects.clear();
         SceneGraph::destroyGameSceneGraphs();
      }

      // The vector holds owning pointers, so the returned address stays good when later objects
      // make the vector grow.
      TestLightObject* lightObject(Container& container, const Point3F& position, U32 typeMask = LightObjectType)
      {
         objects.push_back(std::make_unique<TestLightObject>(position, typeMask));
         container.addObject(objects.back().get());
         return objects.back().get();
      }

      /// A light of the manager's making.
      LightInfo* light(LightInfo::Type type)
      {
         // The fixture owns the light while managers list it by bare pointer. Managers are locals
         // of the test body, so they are gone before the fixture deletes these lights.
         lights.emplace_back(LightManager::createLightInfo());
         lights.back()->type = type;
         return lights.back().get();
      }

      /// A camera at position looking along +y, 100 units deep with a 90 degree field of view.
      static Frustum camera(const Point3F& position)
      {
         // The identity rotation is what makes the view look along +y. An object at y = 50 is in
         // view, while ones at y = 500 and y = -50 are not.
         MatrixF transform(true);
         transform.setPosition(position);
         Frustum frustum;
         frustum.set(false, 3.14159265f / 2.0f, 1.0f, 0.1f, 100.0f, transform);
         return frustum;
      }

      std::vector<std::unique_ptr<TestLightObject>> objects;
      std::vector<std::unique_ptr<LightInfo>> lights;
   };
}

// --- the registry, activation and the signal --------------------------------------------------------------

TEST_F(LightManagerTest, TheRegistryFindsManagersByNameInAnyCaseAndListsThemWithTabs)
{
   EXPECT_EQ(Con::evaluate("getLightManagerNames();"), std::string());
   {
      // The inner block ends the managers' lives before the last two checks, which need an empty
      // registry again.
      TestLightManager advanced("Advanced Lighting", "ADVLM");
      TestLightManager basic("Basic Lighting", "BLM");
      EXPECT_EQ(LightManager::findByName("Advanced Lighting"), &advanced);
      EXPECT_EQ(LightManager::findByName("basic lighting"), &basic);
      EXPECT_EQ(LightManager::findByName("BASIC LIGHTING"), &basic);
      // The whole name has to match; the start of one is not enough.
      EXPECT_EQ(LightManager::findByName("Basic"), nullptr);
      EXPECT_EQ(LightManager::findByName(""), nullptr);

      // Each name is followed by a tab, the last one included, so a script that splits the list
      // gets an empty final field.
      EXPECT_EQ(Con::evaluate("getLightManagerNames();"), std::string("Advanced Lighting\tBasic Lighting\t"));
      String names("before:");
      LightManager::getLightManagerNames(&names);
      EXPECT_EQ(std::string(names.utf8()), "before:Advanced Lighting\tBasic Lighting\t") << "names are appended";
   }
   EXPECT_EQ(LightManager::findByName("Advanced Lighting"), nullptr) << "a destroyed manager leaves the registry";
   EXPECT_EQ(Con::evaluate("getLightManagerNames();"), std::string());
}

TEST_F(LightManagerTest, ActivationCallsTheScriptsWithTheManagersName)
{
   // The script functions write to a log variable, which shows both how often they ran and which
   // name they were given.
   Con::evaluate(
      "function onLightManagerActivate(%name) { $lmTest::log = $lmTest::log @ \"on:\" @ %name @ \";\"; }"
      "function onLightManagerDeactivate(%name) { $lmTest::log = $lmTest::log @ \"off:\" @ %name @ \";\"; }");
   Con::setVariable("$lmTest::log", "");
   TestLightManager manager("Test Lighting", "TLM");
   EXPECT_FALSE(manager.isActive());

   manager.activate(gClientSceneGraph);
   EXPECT_TRUE(manager.isActive());
   EXPECT_EQ(manager.getSceneManager(), gClientSceneGraph);
   EXPECT_EQ(std::string(Con::getVariable("$lmTest::log")), "on:Test Lighting;");

   // An ordinary light and a sun are registered here just so that deactivation has something to
   // drop from both the list and the slot.
   LightInfo* registered = light(LightInfo::Point);
   manager.registerGlobalLight(registered, nullptr);
   manager.setSpecialLight(0, light(LightInfo::Vector));
   manager.deactivate();
   EXPECT_FALSE(manager.isActive());
   EXPECT_EQ(manager.getSceneManager(), nullptr);
   EXPECT_EQ(std::string(Con::getVariable("$lmTest::log")), "on:Test Lighting;off:Test Lighting;");
   EXPECT_TRUE(manager.getRegisteredLights().empty()) << "deactivation drops the pass's lights";
   EXPECT_EQ(manager.getSpecialLight(0, false), nullptr);

   // Script functions stay defined after the test, so they are replaced with empty ones to keep
   // later activations from writing to the log.
   Con::evaluate("function onLightManagerActivate(%name) {} function onLightManagerDeactivate(%name) {}");
}

TEST_F(LightManagerTest, DeactivationDuringShutdownSkipsTheScript)
{
   Con::evaluate("function onLightManagerDeactivate(%name) { $lmTest::off = %name; }");
   Con::setVariable("$lmTest::off", "");
   TestLightManager manager("Test Lighting", "TLM");
   manager.activate(gClientSceneGraph);

   // The simulation is stopped before the manager, as happens when the program closes. It is
   // started again before the checks, because the tests that follow share the process.
   Sim::shutdown();
   manager.deactivate();
   Sim::init();

   // The variable was set to an empty string before, so finding it still empty shows that the
   // function never ran. The manager has to become inactive all the same.
   EXPECT_EQ(std::string(Con::getVariable("$lmTest::off")), "");
   EXPECT_FALSE(manager.isActive());
   Con::evaluate("function onLightManagerDeactivate(%name) {}");
}

TEST_F(LightManagerTest, ActivateSignalSubscribersRunByOrder)
{
   std::vector<std::string> calls;
   // Each subscriber writes its tag, the id it was passed and the direction into one shared list,
   // for example "level:TLM:on". The id is the manager's second constructor argument, not its full
   // name.
   struct Subscriber
   {
      std::vector<std::string>* calls;
      std::string tag;
      void onActivate(const char* id, bool activating)
      {
         calls->push_back(tag + ":" + id + (activating ? ":on" : ":off"));
      }
   };
   Subscriber materials{&calls, "materials"}, plugins{&calls, "plugins"}, level{&calls, "level"},
      shaderData{&calls, "shaderData"};
   LightManager::ActivateSignal& signal = LightManager::activateSignal();
   // The subscription order differs from the expected order on purpose: 9999, 0.5, 0.01, 0.5. The
   // lowest number runs first, and the two at 0.5 keep the order in which they subscribed.
   signal.notify(&materials, &Subscriber::onActivate, 9999.0f);
   signal.notify(&plugins, &Subscriber::onActivate, 0.5f);
   signal.notify(&level, &Subscriber::onActivate, 0.01f);
   signal.notify(&shaderData, &Subscriber::onActivate, 0.5f);

   TestLightManager manager("Test Lighting", "TLM");
   manager.activate(gClientSceneGraph);
   manager.deactivate();
   // The signal is static while the subscribers are locals of this test, so each must be removed
   // or a later activation would call into dead objects.
   signal.remove(&materials, &Subscriber::onActivate);
   signal.remove(&plugins, &Subscriber::onActivate);
   signal.remove(&level, &Subscriber::onActivate);
   signal.remove(&shaderData, &Subscriber::onActivate);

   // Deactivation runs through the subscribers in the same order as activation, not in reverse.
   EXPECT_EQ(calls,
             (std::vector<std::string>{"level:TLM:on", "plugins:TLM:on", "shaderData:TLM:on", "materials:TLM:on",
                                       "level:TLM:off", "plugins:TLM:off", "shaderData:TLM:off", "materials:TLM:off"}));
}

// --- the sun and registration -----------------------------------------------------------------------------

TEST_F(LightManagerTest, TheSunIsPlacedBehindTheLastCameraAndRegistered)
{
   TestLightManager manager("Test Lighting", "TLM");
   manager.activate(gClientSceneGraph);
   const Frustum frustum = camera(Point3F(10.0f, 20.0f, 30.0f));
   // No light object is in the scene, so this pass only records the camera position, and the
   // single light counted further down is the sun.
   manager.registerGlobalLights(&frustum, false);
   EXPECT_EQ(manager.getCullPos(), Point3F(10.0f, 20.0f, 30.0f));

   LightInfo* sun = light(LightInfo::Vector);
   sun->setDirection(Point3F(0.0f, 0.6f, -0.8f));
   manager.setSpecialLight(0, sun);
   // The sun is moved 10000 units against its direction from the camera: y is 20 - 0.6 x 10000 =
   // -5980 and z is 30 + 0.8 x 10000 = 8030. Floats of that size are about 0.0005 apart, hence the
   // tolerance of 0.01.
   const Point3F position = sun->getPosition();
   EXPECT_NEAR(position.x, 10.0f, 1e-2f);
   EXPECT_NEAR(position.y, 20.0f - 6000.0f, 1e-2f);
   EXPECT_NEAR(position.z, 30.0f + 8000.0f, 1e-2f);
   EXPECT_EQ(sun->range, Point3F(2000000.0f, 2000000.0f, 2000000.0f));
   EXPECT_EQ(manager.getRegisteredLights().size(), 1u);
   EXPECT_EQ(manager.getSpecialLight(0, false), sun);
   EXPECT_EQ(manager.getDefaultLight(), sun);

   // Clearing the slot leaves the old sun in the registered list, so the count stays at 1.
   manager.setSpecialLight(0, nullptr);
   EXPECT_EQ(manager.getSpecialLight(0, false), nullptr) << "null only clears the slot";
   EXPECT_EQ(manager.getRegisteredLights().size(), 1u);
   manager.deactivate();
}

TEST_F(LightManagerTest, WithoutASunTheDefaultLightStandsInOnlyWhenAskedFor)
{
   TestLightManager manager("Test Lighting", "TLM");
   EXPECT_EQ(manager.getSpecialLight(0, false), nullptr);
   // The second argument asks for the default light when the slot is empty. It is the manager's
   // own light, made once and returned again by getDefaultLight.
   LightInfo* fallback = manager.getSpecialLight(0, true);
   ASSERT_NE(fallback, nullptr);
   EXPECT_EQ(manager.getDefaultLight(), fallback) << "made once";
   EXPECT_NE(fallback->getExtended<LightMapParams>(), nullptr) << "made through createLightInfo";
   EXPECT_EQ(manager.getSpecialLight(1, false), nullptr) << "0 is the only slot";
   // Setting a slot that does not exist is ignored altogether: the light is not registered either.
   manager.setSpecialLight(1, light(LightInfo::Vector));
   EXPECT_TRUE(manager.getRegisteredLights().empty());
}

TEST_F(LightManagerTest, UnregisteringRemovesEveryListingAndTheSunsSlot)
{
   TestLightManager manager("Test Lighting", "TLM");
   LightInfo* a = light(LightInfo::Point);
   LightInfo* b = light(LightInfo::Point);
   LightInfo* c = light(LightInfo::Spot);
   // The first light is listed three times among five entries, with others between, so a removal
   // that skipped an entry after each hit or stopped at the first would leave the wrong count.
   for (LightInfo* each : {a, b, a, c, a})
      manager.registerGlobalLight(each, nullptr);
   EXPECT_EQ(manager.getRegisteredLights().size(), 5u) << "no duplicate check";

   manager.unregisterGlobalLight(a);
   const Vector<LightInfo*>& left = manager.getRegisteredLights();
   ASSERT_EQ(left.size(), 2u);
   EXPECT_TRUE(left.contains(b));
   EXPECT_TRUE(left.contains(c));

   LightInfo* sun = light(LightInfo::Vector);
   manager.setSpecialLight(0, sun);
   // The slot has already registered the sun, so this makes a second listing. Unregistering must
   // take out both and empty the slot, bringing the count from 4 back to 2.
   manager.registerGlobalLight(sun, nullptr);
   manager.unregisterGlobalLight(sun);
   EXPECT_EQ(manager.getSpecialLight(0, false), nullptr);
   EXPECT_EQ(manager.getRegisteredLights().size(), 2u);
   manager.unregisterGlobalLight(light(LightInfo::Point));
   EXPECT_EQ(manager.getRegisteredLights().size(), 2u) << "a light never registered changes nothing";

   manager.unregisterAllLights();
   EXPECT_TRUE(manager.getRegisteredLights().empty());
}

TEST_F(LightManagerTest, AFrustumSubmitsTheLightObjectsInsideItAndTheControlObjectOnce)
{
   TestLightManager manager("Test Lighting", "TLM");
   manager.activate(gClientSceneGraph);
   TestLightObject* ahead = lightObject(gClientContainer, Point3F(0.0f, 50.0f, 0.0f));
   TestLightObject* behind = lightObject(gClientContainer, Point3F(0.0f, -50.0f, 0.0f));
   TestLightObject* beyond = lightObject(gClientContainer, Point3F(0.0f, 500.0f, 0.0f));
   // This one is well inside the view, so only its type can keep it out. The server's object below
   // it has the right type and place but sits in the other container.
   TestLightObject* notALight = lightObject(gClientContainer, Point3F(0.0f, 40.0f, 0.0f), StaticObjectType);
   TestLightObject* onServer = lightObject(gServerContainer, Point3F(0.0f, 50.0f, 0.0f));
   // The player's object, behind the camera and not itself of the light type.
   TestLightObject* player = lightObject(gClientContainer, Point3F(0.0f, -5.0f, 0.0f), PlayerObjectType);
   controlObject() = player;

   const Frustum frustum = camera(Point3F(0.0f, 0.0f, 0.0f));
   manager.registerGlobalLights(&frustum, false);
   EXPECT_EQ(ahead->submitted, 1u);
   EXPECT_FALSE(ahead->lastStaticOnly);
   EXPECT_EQ(behind->submitted, 0u);
   EXPECT_EQ(beyond->submitted, 0u);
   EXPECT_EQ(notALight->submitted, 0u);
   EXPECT_EQ(onServer->submitted, 0u) << "the client scene graph's lights come from the client container";
   EXPECT_EQ(player->submitted, 1u);
   // The two are the light ahead and the player's, which joins although it is behind the camera.
   EXPECT_EQ(manager.getRegisteredLights().size(), 2u);

   // A control object that is a light inside the view is submitted once.
   controlObject() = ahead;
   // Registering does not look for duplicates, so the list has to be emptied between passes or the
   // counts would pile up.
   manager.unregisterAllLights();
   manager.registerGlobalLights(&frustum, false);
   // The count goes from 1 to 2; submitting it both as a light in view and as the control object
   // would have made it 3.
   EXPECT_EQ(ahead->submitted, 2u);
   EXPECT_EQ(manager.getRegisteredLights().size(), 1u);

   // Without the game framework's hook there is no control object.
   GameFramework::setControlObjectHook(nullptr);
   controlObject() = player;
   manager.unregisterAllLights();
   manager.registerGlobalLights(&frustum, false);
   EXPECT_EQ(player->submitted, 1u);
   manager.deactivate();
}

TEST_F(LightManagerTest, StaticLightsOnlyOrNoFrustumSubmitsEveryLightObject)
{
   TestLightManager manager("Test Lighting", "TLM");
   manager.activate(gClientSceneGraph);
   TestLightObject* ahead = lightObject(gClientContainer, Point3F(0.0f, 50.0f, 0.0f));
   TestLightObject* behind = lightObject(gClientContainer, Point3F(0.0f, -50.0f, 0.0f));
   TestLightObject* far = lightObject(gClientContainer, Point3F(5000.0f, -3000.0f, 10.0f));
   TestLightObject* player = lightObject(gClientContainer, Point3F(0.0f, -5.0f, 0.0f), PlayerObjectType);
   controlObject() = player;
   // Making this one the sun also covers a special light that arrives through the container rather
   // than by a direct call.
   behind->isSun = true;

   // The camera stands away from the origin, so the later check of the cull position would show it
   // if this frustum had been used.
   const Frustum frustum = camera(Point3F(1.0f, 2.0f, 3.0f));
   manager.registerGlobalLights(&frustum, true);
   for (TestLightObject* object : {ahead, behind, far})
   {
      EXPECT_EQ(object->submitted, 1u);
      EXPECT_TRUE(object->lastStaticOnly);
   }
   EXPECT_EQ(player->submitted, 0u) << "the control object joins only a frustum's lights";
   EXPECT_EQ(manager.getCullPos(), Point3F(0.0f, 0.0f, 0.0f)) << "only a frustum moves the camera";
   EXPECT_EQ(manager.getSpecialLight(0, false), behind->light.get());
   // The three are the two plain lights and the sun, which the special slot registers too.
   EXPECT_EQ(manager.getRegisteredLights().size(), 3u);

   manager.unregisterAllLights();
   // A null frustum has the same reach as asking for static lights only: objects are taken
   // wherever they are. The flag is still passed on to them as given.
   manager.registerGlobalLights(nullptr, false);
   EXPECT_EQ(far->submitted, 2u);
   EXPECT_FALSE(far->lastStaticOnly);
   manager.deactivate();

   // A manager of the server scene graph reads the server container.
   TestLightObject* onServer = lightObject(gServerContainer, Point3F(0.0f, 50.0f, 0.0f));
   manager.activate(gServerSceneGraph);
   manager.registerGlobalLights(nullptr, true);
   EXPECT_EQ(onServer->submitted, 1u);
   // The far light belongs to the client container, so its count stays at 2 when the server's
   // lights are collected.
   EXPECT_EQ(far->submitted, 2u);
   manager.deactivate();
}

// --- scoring ----------------------------------------------------------------------------------------------

namespace
{
   // One row both sets up a light and becomes a line of the script's input. The last field sends
   // the light to the special slot instead of plain registration.
   struct ScoredLight
   {
      LightInfo::Type type;
      ColorF color;
      F32 brightness;
      Point3F position;
      F32 range;
      F32 priority;
      bool sun;
   };
}

TEST_F(LightManagerTest, ScoresFollowTheReferenceForEveryKindOfLight)
{
   const ScoredLight table[] = {
      {LightInfo::Point, ColorF(1.0f, 1.0f, 1.0f), 1.0f, Point3F(0, 0, 0), 10.0f, 1.0f, false},
      {LightInfo::Point, ColorF(1.0f, 0.5f, 0.25f), 2.0f, Point3F(30, 0, 0), 25.0f, 1.0f, false},
      {LightInfo::Spot, ColorF(0.2f, 0.9f, 0.4f), 1.5f, Point3F(0, 40, 5), 60.0f, 0.5f, false},
      {LightInfo::Point, ColorF(0.3f, 0.3f, 0.9f), 0.7f, Point3F(-100, 20, 0), 2000.0f, 3.0f, false},
      {LightInfo::Spot, ColorF(1.0f, 0.0f, 0.0f), 1.0f, Point3F(500, 500, 0), 5.0f, 1.0f, false},
      {LightInfo::Point, ColorF(0.0f, 0.0f, 1.0f), 4.0f, Point3F(2, -3, 1), 1.0f, 1.0f, false},
      {LightInfo::Vector, ColorF(1.0f, 1.0f, 1.0f), 1.0f, Point3F(0, 0, 0), 10.0f, 1.0f, false},
      {LightInfo::Vector, ColorF(1.0f, 0.9f, 0.8f), 1.0f, Point3F(0, 0, 0), 10.0f, 1.0f, true},
      {LightInfo::Ambient, ColorF(1.0f, 1.0f, 1.0f), 1.0f, Point3F(0, 0, 0), 10.0f, 1.0f, false},
   };
   const SphereF spheres[] = {SphereF(Point3F(0, 0, 0), 1.0f),     SphereF(Point3F(25, 5, -3), 4.0f),
                              SphereF(Point3F(0, 30, 0), 0.0f),    SphereF(Point3F(-90, 10, 2), 50.0f),
                              SphereF(Point3F(505, 505, 0), 2.5f), SphereF(Point3F(2000, 0, 0), 1.0f)};

   TestLightManager manager("Test Lighting", "TLM");
   std::ostringstream input;
   // Nine digits keep each float exact on its way through text, which the tight tolerance below
   // needs.
   input.precision(9);
   std::vector<LightInfo*> made;
   for (const ScoredLight& row : table)
   {
      LightInfo* each = light(row.type);
      each->color = row.color;
      each->brightness = row.brightness;
      each->setPosition(row.position);
      each->range.x = row.range;
      each->priority = row.priority;
      made.push_back(each);
      if (row.sun)
         manager.setSpecialLight(0, each);
      else
         manager.registerGlobalLight(each, nullptr);
      // The script reads these fields by position, so their order has to match it, with the sun
      // marked by a 1 at the end of the line.
      input << "light " << S32(row.type) << ' ' << row.color.red << ' ' << row.color.green << ' ' << row.color.blue
            << ' ' << row.brightness << ' ' << row.position.x << ' ' << row.position.y << ' ' << row.position.z << ' '
            << row.range << ' ' << row.priority << ' ' << (row.sun ? 1 : 0) << '\n';
   }
   // The sun's own range was set to 2000000 as it was registered: the reference never reads it.
   for (const SphereF& sphere : spheres)
      input << "sphere " << sphere.center.x << ' ' << sphere.center.y << ' ' << sphere.center.z << ' ' << sphere.radius
            << '\n';

   // The script answers with one number for each light at each sphere, with the lights changing
   // fastest: six spheres and nine lights make 54 numbers, read back in that order by the loops
   // below.
   const ToolResult reference = runTool({"/usr/bin/python3", Reference, "score"}, input.str());
   ASSERT_EQ(reference.exitCode, 0);
   std::istringstream answers(reference.output);
   bool sawZero = false, sawFull = false;
   for (const SphereF& sphere : spheres)
   {
      // Scoring writes the result into each light and sorts a separate list. The lights can
      // therefore be read back in table order through made, while sorted shows the ranking.
      manager.scoreLights(sphere);
      const Vector<LightInfo*>& sorted = manager.getScoredLights();
      ASSERT_EQ(sorted.size(), made.size());
      EXPECT_EQ(sorted[0]->score, FLT_MAX) << "the sun sorts first";
      for (U32 i = 1; i < sorted.size(); ++i)
         EXPECT_GE(sorted[i - 1]->score, sorted[i]->score) << "best first";
      for (size_t i = 0; i < made.size(); ++i)
      {
         double expected = 0.0;
         ASSERT_TRUE(answers >> expected);
         const double got = made[i]->score;
         // Zero and the largest float are fixed results and must match exactly; at zero the
         // relative tolerance would be zero anyway.
         if (expected == 0.0 || expected >= double(FLT_MAX))
            EXPECT_EQ(got, F32(expected)) << "light " << i << " at sphere " << sphere.center.x;
         else
            EXPECT_NEAR(got, expected, std::abs(expected) * 2e-6) << "light " << i << " at sphere " << sphere.center.x;
         // Vector and ambient lights score zero by kind, so only a point or spot light counts as
         // out of reach. The comparison relies on those two coming before the other types in the
         // enumeration.
         sawZero |= table[i].type <= LightInfo::Spot && expected == 0.0;
         // This is the full score of the fourth light, worked out by hand: the weighted colour is
         // 0.34326, and times priority 3 and brightness 0.7 it gives about 0.7208. At the sphere
         // of radius 50 the reach is 2050 squared, far over the distance squared of 204, so
         // nothing is lost to attenuation.
         const double unattenuated = 3.0 * 0.7 * (0.2125 * 0.3 + 0.7154 * 0.3 + 0.0721 * 0.9);
         sawFull |= i == 3 && sphere.radius == 50.0f && std::abs(got - unattenuated) < 1e-6;
      }
   }
   // These two checks guard the table itself: an edit that lost the out-of-reach case or the
   // full-score case would otherwise pass unnoticed.
   EXPECT_TRUE(sawZero) << "the table holds a light out of reach";
   EXPECT_TRUE(sawFull) << "the table holds a light whose reach passes the margin";
}

TEST_F(LightManagerTest, LightsOutOfReachScoreZeroAndFarInsideReachScoreFull)
{
   TestLightManager manager("Test Lighting", "TLM");
   LightInfo* point = light(LightInfo::Point);
   point->color = ColorF(1.0f, 1.0f, 1.0f);
   point->range.x = 10.0f;
   manager.registerGlobalLight(point, nullptr);

   // Reach (10 + 1)^2 = 121 against distances squared of 121 (just touching) and more.
   for (F32 x : {11.0f, 12.0f, 1000.0f})
   {
      manager.scoreLights(SphereF(Point3F(x, 0, 0), 1.0f));
      EXPECT_EQ(point->score, 0.0f) << x;
      // The array starts as null and must stay so, because the copy ends before the first light
      // that scores 0.
      LightInfo* out[4] = {};
      manager.getBestLights(out, 4);
      EXPECT_EQ(out[0], nullptr) << "a light scoring 0 is never handed out";
   }

   // Once reach^2 - d^2 >= 1000000 the attenuation is 1: the score is priority x luminance x brightness.
   point->range.x = 1001.0f;
   point->brightness = 2.0f;
   point->priority = 3.0f;
   manager.scoreLights(SphereF(Point3F(0, 0, 0), 0.0f));
   // The three luminance weights add up to 1, so white light scores 3 x 2 = 6 here. The reach
   // squared is 1001 x 1001 = 1002001, just over the margin.
   EXPECT_FLOAT_EQ(point->score, 3.0f * 2.0f * (0.2125f + 0.7154f + 0.0721f));
   const F32 full = point->score;
   manager.scoreLights(SphereF(Point3F(1, 0, 0), 0.0f));
   EXPECT_EQ(point->score, full) << "1002001 - 1 is still past the margin";
   // Half the margin left: half the score.
   manager.scoreLights(SphereF(Point3F(std::sqrt(502001.0f), 0, 0), 0.0f));
   // 1002001 - 502001 leaves 500000 of the 1000000 margin, so the score is about 3. The tolerance
   // is wider because the distance goes through a square root and is squared again in floats.
   EXPECT_NEAR(point->score, full * 0.5f, full * 1e-3f);
}

TEST_F(LightManagerTest, WithoutASunTheDefaultLightScoresHighestAndOtherVectorLightsZero)
{
   TestLightManager manager("Test Lighting", "TLM");
   LightInfo* fallback = manager.getDefaultLight();
   LightInfo* vector = light(LightInfo::Vector);
   LightInfo* point = light(LightInfo::Point);
   // New lights are black and would score 0 at any distance, so the colour has to be set for this
   // light to rank above the vector light.
   point->color = ColorF(1.0f, 1.0f, 1.0f);
   point->range.x = 5000.0f;
   // The lights are registered in a different order from the expected ranking, so the result must
   // come from the sort.
   for (LightInfo* each : {vector, point, fallback})
      manager.registerGlobalLight(each, nullptr);

   manager.scoreLights(SphereF(Point3F(0, 0, 0), 1.0f));
   const Vector<LightInfo*>& sorted = manager.getScoredLights();
   ASSERT_EQ(sorted.size(), 3u);
   EXPECT_EQ(sorted[0], fallback);
   EXPECT_EQ(fallback->score, FLT_MAX);
   EXPECT_EQ(sorted[1], point);
   EXPECT_EQ(sorted[2], vector);
   EXPECT_EQ(vector->score, 0.0f);
}

TEST_F(LightManagerTest, BestLightsAreAtMostFourAndStopAtTheFirstUnlitOne)
{
   TestLightManager manager("Test Lighting", "TLM");
   std::vector<LightInfo*> byStrength;
   for (U32 i = 0; i < 6; ++i)
   {
      LightInfo* each = light(LightInfo::Point);
      each->color = ColorF(1.0f, 1.0f, 1.0f);
      // With white light, default priority and a range far past the margin, the score equals the
      // brightness. The six lights score 6, 5, 4, 3, 2 and 1, and so byStrength is already in
      // ranked order.
      each->brightness = F32(6 - i);
      each->range.x = 5000.0f;
      byStrength.push_back(each);
      manager.registerGlobalLight(each, nullptr);
   }
   // The sentinel is never registered, so finding it in the output proves that the slot was not
   // written.
   LightInfo* sentinel = light(LightInfo::Point);
   auto fill = [&](LightInfo** out)
   {
      for (U32 i = 0; i < 8; ++i)
         out[i] = sentinel;
   };

   manager.scoreLights(SphereF(Point3F(0, 0, 0), 1.0f));
   // The sizes cover none, fewer than four, exactly four and more. The last one is larger than the
   // output array and relies on the limit of four to stay within its eight slots.
   for (U32 maxLights : {0u, 1u, 3u, 4u, 8u, 100u})
   {
      LightInfo* out[8];
      fill(out);
      manager.getBestLights(out, maxLights);
      const U32 expected = std::min(maxLights, 4u);
      for (U32 i = 0; i < 8; ++i)
         EXPECT_EQ(out[i], i < expected ? byStrength[i] : sentinel) << "max " << maxLights << " slot " << i;
   }

   // Only two lights reach the sphere: the copy stops there and leaves the rest untouched.
   for (U32 i = 2; i < 6; ++i)
      byStrength[i]->range.x = 1.0f;
   // The weak lights now reach (1 + 1) squared = 4 against a distance squared of 10000, so they
   // score 0. The first two keep their range of 5000 and their full score.
   manager.scoreLights(SphereF(Point3F(100, 0, 0), 1.0f));
   LightInfo* out[8];
   fill(out);
   manager.getBestLights(out, 4);
   EXPECT_EQ(out[0], byStrength[0]);
   EXPECT_EQ(out[1], byStrength[1]);
   for (U32 i = 2; i < 8; ++i)
      EXPECT_EQ(out[i], sentinel) << i;
}

TEST_F(LightManagerTest, SetupLightsScoresAroundThePositionAndKeepsMaxLights)
{
   TestLightManager manager("Test Lighting", "TLM");
   // Both lights sit at the origin with the same range, so colour alone decides: the grey one has
   // half the luminance and ranks second.
   LightInfo* near = light(LightInfo::Point);
   near->color = ColorF(1.0f, 1.0f, 1.0f);
   near->range.x = 10.0f;
   LightInfo* other = light(LightInfo::Point);
   other->color = ColorF(0.5f, 0.5f, 0.5f);
   other->range.x = 10.0f;
   manager.registerGlobalLight(near, nullptr);
   manager.registerGlobalLight(other, nullptr);

   // A negative radius counts as 0: the same scores as a sphere of radius 0.
   manager.setupLights(nullptr, Point3F(3, 0, 0), Point3F(0, 0, 0), -50.0f, 8);
   // The score is saved because the next call overwrites it in the light. Had -50 been used as it
   // is, the reach would be 40 squared = 1600 instead of 10 squared = 100, and the two scores
   // would differ.
   const F32 nearScore = near->score;
   manager.scoreLights(SphereF(Point3F(3, 0, 0), 0.0f));
   EXPECT_EQ(near->score, nearScore);
   EXPECT_GT(nearScore, 0.0f);

   // Both lights are in reach here, with 12 squared = 144 against 9, so it is the limit of one
   // that cuts the list down to the best.
   manager.setupLights(nullptr, Point3F(3, 0, 0), Point3F(0, 0, 0), 2.0f, 1);
   ASSERT_EQ(manager.getScoredLights().size(), 1u);
   EXPECT_EQ(manager.getScoredLights()[0], near);
   // Resetting drops only the scored list. The registered lights stay, ready to be scored for the
   // next position.
   manager.resetLights();
   EXPECT_TRUE(manager.getScoredLights().empty());
   EXPECT_EQ(manager.getRegisteredLights().size(), 2u);
}
