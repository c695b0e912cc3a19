// The offline relight end to end: a test lighting system lights box objects of the client container with
// the lights of a test light manager, a manual tick counter times the object steps, and the cache file
// the relight writes is read by an independent python reader (and python-written files are loaded).
#include "../../fuzz/lightingCacheTarget.h"
#include "V3D/gameFrameworkHooks.h"
#include "console/consoleCapture.h"
#include "console/objects/simSet.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/sceneLighting.h"
#include "lighting/sceneLightingInterface.h"
#include "platform/platformVolume.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "support/fuzzReplay.h"
#include "support/runTool.h"
#include "support/tempDir.h"
#include "relightLightManager.h"
#include "testLightmapChunk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   const char* const Python = "/usr/bin/python3";
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/lightingCacheReference.py";

   // The clock the relight reads through tickCounter(). LitBoxProxy::light() moves it forward by
   // the box's lightCost and SetUp sets it back to 0, so the times printed and the slices cut
   // don't depend on how fast the machine runs.
   U32 sTicks = 0;
   U32 tickCounter() { return sTicks; }

   // The group a relight is added to, made in SetUp and deleted in TearDown. A test that deletes
   // it early must also set this to nullptr, or TearDown deletes it a second time and
   // connectionHook() keeps handing out a dead pointer.
   SimGroup* sConnection = nullptr;
   // Goes into the cache file twice: as an input of the file name (see pythonName) and, combined
   // with the version, as the CRC of the mission chunk, which is 17 ^ sMissionCRC.
   U32 sMissionCRC = 0x1234abcd;
   // Stands in for the game's connection lookup. With no connection it returns false, and that is
   // what drives the "no GameConnection" failure in WithoutAConnectionNothingIsLeftBehind.
   bool connectionHook(SimGroup*& connection, U32& missionCRC)
   {
      connection = sConnection;
      missionCRC = sMissionCRC;
      return sConnection != nullptr;
   }

   int sCallbackRuns = 0;
   void onRelightDone(SimObject*, S32, const char**) { ++sCallbackRuns; }

   /// A box the test system lights: its lightmap is one image per detail level entry.
   class LitBox : public SceneObject
   {
   public:
      // The box's share of the cache name and the CRC of its chunk. A value of 0 makes the relight
      // skip the box as having no validation info.
      U32 resourceCRC = 1;
      U32 lightCost = 1;    ///< ticks one light takes
      U32 imageSize = 4;    ///< lightmap width and height
      // The number of images for each detail level, so the lightmap holds the sum of the entries:
      // {2, 1} means two detail levels and three images.
      std::vector<U32> details{1};
      bool loadsResources = true;
      std::vector<U32> litAt; ///< the sim time of every light step
      std::vector<U8> fillFromCache; ///< red of the first lightmap a cache gave it, if any

      // Must overlap the mask from LitBoxSystem::getObjectTypeMask(), since that mask tells the
      // relight which object types this system lights.
      LitBox() { mTypeMask = InteriorObjectType; }
   };

   class LitBoxProxy : public SceneLighting::ObjectProxy
   {
   public:
      explicit LitBoxProxy(LitBox* box) : ObjectProxy(box), mBox(box) {}

      // Asks the base class for the object instead of using mBox, a plain pointer that nothing
      // clears when a test deletes the box in the middle of a relight.
      LitBox* box() const { return static_cast<LitBox*>(getObject()); }
      bool loadResources() override { return mBox->loadsResources; }
      // True for vector lights alone, which is what keeps a point light out of the vector pass. It
      // leaves sTicks as it is, so objects in that pass are reported as taking 0.000 seconds.
      bool preLight(LightInfo* light) override { return light->type == LightInfo::Vector; }
      // One light of the object pass. The sim time is noted so that a test can tell which lights
      // shared a step, and raising sTicks is what uses up the step's time slice.
      void light(LightInfo*) override
      {
         box()->litAt.push_back(Sim::getCurrentTime());
         sTicks += box()->lightCost;
         ++mLights;
      }
      U32 getResourceCRC() override { return mBox->resourceCRC; }
      // Decides whether a cached chunk still fits the box. The kind of chunk, the detail counts
      // and the size of each image are checked before anything is recorded; a false here makes the
      // relight reject the cache file and light the scene again.
      bool setPersistInfo(PersistInfo::PersistChunk* chunk) override
      {
         auto* lightmap = dynamic_cast<TestLightmapChunk*>(chunk);
         if (!lightmap || lightmap->detailCounts != box()->details)
            return false;
         for (auto& image : lightmap->images)
            if (image->getWidth() != box()->imageSize || image->getHeight() != box()->imageSize)
               return false;
         // The first byte of the first image identifies who wrote the cache: 77 comes from the
         // python-written files, a multiple of 100 from makeChunk(). A lightmap without images has
         // no byte to read, hence the test.
         if (!lightmap->images.empty())
            box()->fillFromCache.push_back(lightmap->images[0]->getBits()[0]);
         return ObjectProxy::setPersistInfo(chunk);
      }
      /// What the saved lightmap holds: the number of lights in red.
      TestLightmapChunk* makeChunk()
      {
         auto* chunk = new TestLightmapChunk;
         chunk->detailCounts = box()->details;
         // Adds up the images over the detail levels; {2, 1} gives 3, with indices 0, 1 and 2.
         U32 images = 0;
         for (U32 count : box()->details)
            images += count;
         for (U32 i = 0; i < images; ++i)
         {
            chunk->indices.push_back(i);
            auto image = std::make_unique<GBitmap>(box()->imageSize, box()->imageSize);
            for (U32 p = 0; p < box()->imageSize * box()->imageSize; ++p)
            {
               // Three bytes a pixel with the rows back to back. Red tells how many lights ran
               // (two lights give 200), green is the pixel's index and blue the image's index, so
               // a shifted or swapped image shows up. Red is kept in a U8, so a third light would
               // wrap it to 44.
               U8* pixel = image->getWritableBits() + p * 3;
               pixel[0] = U8(mLights * 100);
               pixel[1] = U8(p);
               pixel[2] = U8(i);
            }
            chunk->images.push_back(std::move(image));
         }
         return chunk;
      }

   private:
      LitBox* mBox; ///< for the checks made before the relight begins
      // Counted in the proxy and not in the box, so it starts from 0 with the new proxy that
      // createObjectProxy() makes for each relight.
      U32 mLights = 0;
   };

   class LitBoxSystem : public TestChunkReader
   {
   public:
      int begins = 0;
      std::vector<bool> completions;

      // Makes a proxy for a LitBox and answers nullptr for another kind of object, so this system
      // takes no part in lighting it. The new proxy is handed to the caller.
      SceneLighting::ObjectProxy* createObjectProxy(SceneObject* object, SceneLighting::ObjectProxyList*) override
      {
         LitBox* box = dynamic_cast<LitBox*>(object);
         return box ? new LitBoxProxy(box) : nullptr;
      }
      // Turns a lit proxy into the chunk that gets saved. A proxy of another class is refused with
      // false and leaves *chunk untouched; otherwise the caller receives a newly allocated chunk.
      bool createPersistChunkFromProxy(SceneLighting::ObjectProxy* proxy, PersistInfo::PersistChunk** chunk) override
      {
         auto* mine = dynamic_cast<LitBoxProxy*>(proxy);
         if (!mine)
            return false;
         *chunk = mine->makeChunk();
         return true;
      }
      U32 getObjectTypeMask() override { return InteriorObjectType; }
      void processLightingBegin() override { ++begins; }
      // One entry for each relight that reports its end, so comparing the vector with {true}
      // checks both the result and that it was reported exactly once.
      void processLightingCompleted(bool success) override { completions.push_back(success); }
   };

   std::string readText(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
   }

   // Takes off trailing line ends, CR as well as LF, so the file name a python script prints can
   // be compared with the one the relight prints.
   std::string trim(std::string text)
   {
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
         text.pop_back();
      return text;
   }

   class SceneLightingTest : public ::testing::Test
   {
   protected:
      // The order matters: the scene graphs must exist before the manager is set on
      // gClientSceneGraph, and the connection must be a registered object before a relight can
      // join its group. The hooks, tick counter and purge root are process-wide, which is why
      // TearDown clears each of them.
      void SetUp() override
      {
         ASSERT_TRUE(dir.made());
         Platform::mountLogicalDrives();
         SceneGraph::createGameSceneGraphs();
         ASSERT_TRUE(gClientSceneGraph->setLightManager(&manager));
         manager.getSceneLightingInterface()->registerSystem(&system);

         sConnection = new SimGroup;
         ASSERT_TRUE(sConnection->registerObject());
         GameFramework::setClientConnectionHook(connectionHook);
         SceneLighting::setTickCounter(tickCounter);
         SceneLighting::setPurgeRoot(dir.path().c_str());
         sTicks = 0;
         sCallbackRuns = 0;
         Con::addCommandVoidCallback(nullptr, "onRelightDone", onRelightDone, "", 1, 1);
         // The mission file itself is not created. Its path is needed for the cache files, which
         // are named after the mission and put beside it.
         setMission(dir / "mission.mis");
         Con::setBoolVariable("$pref::sceneLighting::cacheLighting", true);
         // The purge tests that need a size limit set their own; the rest run with this value,
         // under which OldVersionsGoOtherFilesAreNeverTouched still keeps its files of the current
         // version.
         Con::setIntVariable("$pref::sceneLighting::cacheSize", -1);
         Con::setVariable("$pref::sceneLighting::purgeMethod", "");
      }

      // Undoes SetUp while the fixture's members are still alive. The scene graphs go last and
      // before the members are destroyed, because destroying them deactivates the manager, which
      // therefore has to exist still.
      void TearDown() override
      {
         for (LitBox* box : boxes)
         {
            gClientContainer.removeObject(box);
            box->deleteObject();
         }
         boxes.clear();
         if (sConnection)
            sConnection->deleteObject();
         sConnection = nullptr;
         GameFramework::setClientConnectionHook(nullptr);
         SceneLighting::setTickCounter(nullptr);
         SceneLighting::setPurgeRoot(nullptr);
         SceneGraph::destroyGameSceneGraphs(); // deactivates the manager
      }

      void setMission(const std::string& path)
      {
         mission = path;
         Con::setVariable("$Client::MissionFile", path.c_str());
      }

      // Registers the box and puts it into the client container, where the relight finds it. The
      // fixture deletes the boxes it holds in TearDown, so a test that wants one gone earlier
      // calls removeBox() and not deleteObject().
      LitBox* addBox(U32 crc, const char* name = nullptr)
      {
         auto* box = new LitBox;
         box->resourceCRC = crc;
         EXPECT_TRUE(name ? box->registerObjectNamed(name) : box->registerObject());
         gClientContainer.addObject(box);
         boxes.push_back(box);
         return box;
      }
      void removeBox(LitBox* box)
      {
         gClientContainer.removeObject(box);
         box->deleteObject();
         // The box must have come from addBox() and still be in the list, because erase() needs a
         // valid element. Taking it out here keeps TearDown from deleting it again. A caller that
         // loops over boxes has to loop over a copy.
         boxes.erase(std::find(boxes.begin(), boxes.end(), box));
      }

      /// Starts a relight with the callback onRelightDone.
      bool start(const char* mode = "") { return manager.lightScene("onRelightDone", mode); }

      /// Advances sim time until the relight is over; the progress seen after every step.
      std::vector<F32> runToEnd()
      {
         // Steps one millisecond at a time so that progress is seen between the queued steps. The
         // bound of 100000 turns a relight that doesn't end into a failed check instead of a hang.
         // With no relight running the loop body is skipped and the result is empty.
         std::vector<F32> progress;
         for (int i = 0; i < 100000 && SceneLighting::getRelightInProgress(); ++i)
         {
            Sim::advanceTime(1);
            // Read after the step, so the last sample is taken when the relight is already gone
            // and is 0 instead of 1.
            progress.push_back(SceneLighting::getProgress());
         }
         EXPECT_EQ(SceneLighting::getRelightInProgress(), nullptr);
         return progress;
      }

      /// The cache file the relight named in its console lines, or "".
      static std::string cacheNameIn(const ConsoleCapture& console)
      {
         // rfind(lead, 0) == 0 asks whether the line starts with the lead. What is cut out is the
         // path between the lead and the closing quote: a lead of 43 characters and the path
         // "a.ml" make a line of 48, and 48 - 43 - 1 leaves the 4 characters of the path. The
         // first matching line wins.
         for (const std::string& line : console.texts())
            for (const char* lead : {"Successfully saved mission lighting file: '",
                                     " Successfully loaded mission lighting file: '"})
               if (line.rfind(lead, 0) == 0)
                  return line.substr(strlen(lead), line.size() - strlen(lead) - 1);
         return "";
      }

      // Computes the expected cache file name outside the engine from the mission path without its
      // extension, the mission CRC and the object CRCs, so a mistake in the engine's own naming
      // can't hide in the expectation.
      std::string pythonName(const std::vector<U32>& crcs)
      {
         std::vector<std::string> argv{Python, Reference, "name", (dir / "mission"),
                                       std::to_string(sMissionCRC)};
         for (U32 crc : crcs)
            argv.push_back(std::to_string(crc));
         const ToolResult result = runTool(argv);
         EXPECT_EQ(result.exitCode, 0);
         return trim(result.output);
      }

      /// Lights the scene once and returns the cache file's path.
      std::string relightOnce()
      {
         // The capture has to exist before the start, since the path is taken from the console
         // lines. "forceAlways" makes the relight run and write its file even when a valid cache
         // is present; without a saved or loaded line the result is "".
         ConsoleCapture console;
         EXPECT_TRUE(start("forceAlways"));
         runToEnd();
         return cacheNameIn(console);
      }

      TempDir dir{"scenelighting"};
      RelightLightManager manager;
      LitBoxSystem system;
      std::vector<LitBox*> boxes;
      std::string mission;
   };

   // Runs a full relight of two vector lights over three boxes and checks what can be seen from
   // outside: progress, console lines, light steps, callback, completion and the cache file.
   TEST_F(SceneLightingTest, TwoLightsOverThreeObjectsRunTheWholeChain)
   {
      manager.addLight(LightInfo::Vector);
      manager.addLight(LightInfo::Vector);
      addBox(11, "boxA");
      addBox(22);
      addBox(33);

      ConsoleCapture console;
      ASSERT_TRUE(start());
      // Starting has only queued the work; nothing advances until sim time does.
      EXPECT_EQ(SceneLighting::getProgress(), 0.0f);
      ASSERT_NE(SceneLighting::getRelightInProgress(), nullptr);
      // Belonging to the connection's group ties the relight's life to the connection, which
      // TheConnectionGoingAwayEndsTheRelight relies on.
      EXPECT_EQ(SceneLighting::getRelightInProgress()->getGroup(), sConnection);
      const std::vector<F32> progress = runToEnd();

      // 0 to 0.5 through the vector pass, to 1 through the object pass, never backwards; 0 once gone.
      ASSERT_FALSE(progress.empty());
      F32 highest = 0.0f;
      bool sawHalf = false, sawOne = false;
      // Stops before the last sample, which is the 0 read after the relight ended and would fail
      // the check that progress doesn't fall. Comparing with 0.5f and 1.0f exactly works because
      // both have exact float values.
      for (size_t i = 0; i + 1 < progress.size(); ++i)
      {
         EXPECT_GE(progress[i], highest) << i;
         highest = std::max(highest, progress[i]);
         sawHalf = sawHalf || progress[i] == 0.5f;
         sawOne = sawOne || progress[i] == 1.0f;
      }
      EXPECT_TRUE(sawHalf);
      EXPECT_TRUE(sawOne);
      EXPECT_EQ(progress.back(), 0.0f);

      const std::vector<std::string> expected = {
         "",
         "Starting scene lighting...",
         "  Starting Ruv based scene lighting...",
         "    Lighting with light #1 (Ruv vector light)...",
         "      Lighting object 1 of 3...",
         "      Object lighting complete (0.000 seconds)",
         "      Lighting object 2 of 3...",
         "      Object lighting complete (0.000 seconds)",
         "      Lighting object 3 of 3...",
         "      Object lighting complete (0.000 seconds)",
         "    Lighting with light #2 (Ruv vector light)...",
         "      Lighting object 1 of 3...",
         "      Object lighting complete (0.000 seconds)",
         "      Lighting object 2 of 3...",
         "      Object lighting complete (0.000 seconds)",
         "      Lighting object 3 of 3...",
         "      Object lighting complete (0.000 seconds)",
         "  Ruv based scene lighting complete (0.000 seconds)",
      };
      std::vector<std::string> lines = console.texts();
      ASSERT_GE(lines.size(), expected.size());
      EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
      // Each object: its banner, two light steps of 1 tick each, its completion.
      ASSERT_GE(lines.size(), expected.size() + 6);
      const std::vector<std::string> objectLines(lines.begin() + expected.size(), lines.begin() + expected.size() + 6);
      for (int i = 0; i < 3; ++i)
      {
         // Compared up to "SceneObject: " only, as the text after it differs from object to
         // object. Two lights of 1 tick make the 0.002 seconds of each object, and three objects
         // make the 0.006 of the whole scene below.
         const std::string banner = "    Lighting object " + std::to_string(i + 1) + " of 3... SceneObject: ";
         EXPECT_EQ(objectLines[2 * i].substr(0, banner.size()), banner);
         EXPECT_EQ(objectLines[2 * i + 1], "    Object lighting complete (0.002 seconds)");
      }
      // The named box may stand at any place in the container's order, so its banner is counted
      // over the whole output instead of being expected at a fixed line.
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [](const std::string& line) { return line.find("... SceneObject: boxA") != std::string::npos; }),
                1);
      EXPECT_TRUE(console.contains("Scene lighting complete (0.006 seconds)"));
      EXPECT_TRUE(console.contains("//-----------------------------------------------"));
      EXPECT_EQ(console.errors(), std::vector<std::string>{});

      for (LitBox* box : boxes)
         EXPECT_EQ(box->litAt.size(), 2u);
      EXPECT_EQ(sCallbackRuns, 1);
      EXPECT_EQ(system.begins, 1);
      EXPECT_EQ(system.completions, std::vector<bool>{true});
      EXPECT_TRUE(std::filesystem::exists(cacheNameIn(console)));
   }

   // Checks how many lights fit into one object step. The time is tested after a light, so a step
   // does at least one light even when that light costs more than the whole slice.
   TEST_F(SceneLightingTest, AnObjectStepLightsUntilTheSliceIsUsedAndAlwaysOneLight)
   {
      struct Case
      {
         U32 cost;
         // The lights done in each successive step, four in total. At a cost of 200 the ticks
         // reach 200, 400 and 600, so the step ends after three lights and the next does the last
         // one. At 499 one light is still below 500, so a second follows; at 500 the first already
         // ends the step.
         std::vector<U32> lightsPerStep;
      };
      // The slice ends once 500 ticks have passed since the step began.
      const Case cases[] = {{1, {4}}, {200, {3, 1}}, {250, {2, 2}}, {499, {2, 2}}, {500, {1, 1, 1, 1}},
                            {5000, {1, 1, 1, 1}}};
      for (int i = 0; i < 4; ++i)
         manager.addLight(LightInfo::Vector);
      LitBox* box = addBox(5);
      for (const Case& c : cases)
      {
         // The same box serves each case, so its record is cleared. The cache written by the case
         // before is valid, and "forceAlways" is needed to light the scene again in spite of it.
         box->lightCost = c.cost;
         box->litAt.clear();
         ConsoleCapture quiet;
         ASSERT_TRUE(start("forceAlways")) << c.cost;
         runToEnd();
         std::vector<U32> steps;
         // Rebuilds the steps from the sim times: lights with the same time ran in one step, and a
         // new time opens the next. Times 7, 7, 7, 8 give {3, 1}.
         for (size_t j = 0; j < box->litAt.size(); ++j)
            if (j == 0 || box->litAt[j] != box->litAt[j - 1])
               steps.push_back(1);
            else
               ++steps.back();
         EXPECT_EQ(steps, c.lightsPerStep) << c.cost;
      }
   }

   // Lights are numbered by their place among all lights, so with a point light first the vector
   // light is announced as #2 and #1 isn't announced at all.
   TEST_F(SceneLightingTest, OnlyVectorLightsMakeAVectorPass)
   {
      manager.addLight(LightInfo::Point);
      manager.addLight(LightInfo::Vector);
      addBox(5);
      ConsoleCapture console;
      ASSERT_TRUE(start());
      runToEnd();
      EXPECT_FALSE(console.contains("    Lighting with light #1 (Ruv vector light)..."));
      EXPECT_TRUE(console.contains("    Lighting with light #2 (Ruv vector light)..."));
      // The object pass steps through every light; the proxy decides what each one does.
      EXPECT_EQ(boxes[0]->litAt.size(), 2u);
   }

   TEST_F(SceneLightingTest, AProxyWhoseObjectWasDeletedIsReportedAndSkipped)
   {
      manager.addLight(LightInfo::Vector);
      LitBox* kept = addBox(5);
      LitBox* gone = addBox(6);
      ConsoleCapture console;
      ASSERT_TRUE(start("forceAlways"));
      // The proxies were made by start(), but no step has run yet, so the relight meets the
      // missing object in both passes. A scene with a missing object isn't saved either, which
      // accounts for the last of the four errors; the callback still runs.
      removeBox(gone);
      runToEnd();
      EXPECT_EQ(console.errors(), std::vector<std::string>({"   SceneLighting:: missing sceneobject on light start",
                                                            "      SceneLighting:: missing sceneobject on light start",
                                                            "   SceneLighting:: missing sceneobject on light start",
                                                            "SceneLighting::light: unable to persist lighting!"}));
      EXPECT_EQ(kept->litAt.size(), 1u);
      EXPECT_EQ(sCallbackRuns, 1);
   }

   TEST_F(SceneLightingTest, AnObjectDeletedDuringTheObjectPassIsSkipped)
   {
      manager.addLight(LightInfo::Vector);
      manager.addLight(LightInfo::Vector);
      LitBox* first = addBox(5);
      LitBox* second = addBox(6);
      first->lightCost = 600; // one light per step, so the chain stops between the two lights
      ConsoleCapture console;
      ASSERT_TRUE(start("forceAlways"));
      // Waits for this box itself to get its first light, so the test holds whichever of the two
      // boxes the container lists first. The other box must end with both lights in either case.
      for (int i = 0; i < 1000 && first->litAt.empty(); ++i)
         Sim::advanceTime(1);
      ASSERT_EQ(first->litAt.size(), 1u);
      LitBox* victim = first;
      removeBox(victim);
      runToEnd();
      EXPECT_EQ(second->litAt.size(), 2u);
      EXPECT_TRUE(console.contains("   SceneLighting:: missing sceneobject on light start"));
   }

   // A refused start must leave the running relight as it was: the same object, the same progress,
   // and a callback run once for the first start and not at all for the second.
   TEST_F(SceneLightingTest, ASecondStartWhileOneRunsChangesNothing)
   {
      manager.addLight(LightInfo::Vector);
      addBox(5);
      ASSERT_TRUE(start("forceAlways"));
      SceneLighting* running = SceneLighting::getRelightInProgress();
      // Far enough for steps to have run but not for the relight to be over, otherwise the
      // comparison with the running object below would fail.
      Sim::advanceTime(3);
      const F32 progress = SceneLighting::getProgress();
      {
         // The inner scope limits the capture to the refused start, so the error list holds that
         // one message.
         ConsoleCapture console;
         EXPECT_FALSE(manager.lightScene("", "forceAlways"));
         EXPECT_EQ(console.errors(), std::vector<std::string>{"Lighting is already in progress!"});
      }
      EXPECT_EQ(SceneLighting::getRelightInProgress(), running);
      EXPECT_EQ(SceneLighting::getProgress(), progress);
      runToEnd();
      EXPECT_EQ(sCallbackRuns, 1);
      EXPECT_EQ(boxes[0]->litAt.size(), 1u);
   }

   TEST_F(SceneLightingTest, TheConnectionGoingAwayEndsTheRelight)
   {
      manager.addLight(LightInfo::Vector);
      LitBox* box = addBox(5);
      // A cost of 600 exceeds the slice, so after the first light a step for the second one is
      // still queued when the connection is deleted. That leftover step is what the test is about.
      box->lightCost = 600;
      manager.addLight(LightInfo::Vector);
      ASSERT_TRUE(start("forceAlways"));
      for (int i = 0; i < 1000 && box->litAt.empty(); ++i)
         Sim::advanceTime(1);
      ASSERT_EQ(box->litAt.size(), 1u);
      EXPECT_EQ(SceneLighting::getProgress(), 0.5f); // the object pass has begun

      sConnection->deleteObject(); // it owns the relight
      // Cleared for TearDown, which would otherwise delete the group again.
      sConnection = nullptr;
      EXPECT_EQ(SceneLighting::getRelightInProgress(), nullptr);
      EXPECT_EQ(SceneLighting::getProgress(), 0.0f);
      Sim::advanceTime(100); // the steps still queued went with the object
      EXPECT_EQ(box->litAt.size(), 1u);
      EXPECT_EQ(sCallbackRuns, 0);
   }

   // The script function lightScene() uses whatever manager the client scene graph has. It is
   // tried with no manager, with one, and with a cache that is already valid.
   TEST_F(SceneLightingTest, ScriptsRelightWithTheClientSceneGraphsManager)
   {
      manager.addLight(LightInfo::Vector);
      LitBox* box = addBox(5);
      // Gives a new client scene graph that has no light manager yet. The box stays in the client
      // container across the change and is lit further down.
      SceneGraph::destroyGameSceneGraphs();
      SceneGraph::createGameSceneGraphs();
      {
         ConsoleCapture quiet;
         Con::evaluate("$relightStarted = lightScene(\"onRelightDone\", \"forceAlways\");");
      }
      EXPECT_STREQ(Con::getVariable("$relightStarted"), "0"); // no manager yet
      EXPECT_EQ(sCallbackRuns, 0);

      ASSERT_TRUE(gClientSceneGraph->setLightManager(&manager));
      {
         ConsoleCapture quiet;
         Con::evaluate("$relightStarted = lightScene(\"onRelightDone\", \"forceAlways\");");
         runToEnd();
      }
      EXPECT_STREQ(Con::getVariable("$relightStarted"), "1");
      EXPECT_EQ(box->litAt.size(), 1u);
      EXPECT_EQ(sCallbackRuns, 1);
      {
         ConsoleCapture quiet;
         Con::evaluate("$relightStarted = lightScene();"); // no callback, no mode: the cache just written loads
      }
      // "0" here means that nothing had to be lit, not that something failed: the cache loaded,
      // the box got no further light, and the callback count stays at 1 because no callback was
      // named.
      EXPECT_STREQ(Con::getVariable("$relightStarted"), "0");
      EXPECT_EQ(box->litAt.size(), 1u);
      EXPECT_EQ(sCallbackRuns, 1);
   }

   // A refused switch keeps the active manager, a successful one deactivates the old manager and
   // activates the new one. Names are matched without regard to case, as the lower-case spellings
   // show.
   TEST_F(SceneLightingTest, TheSceneGraphSwitchesOnlyToCompatibleManagers)
   {
      RelightLightManager other("Other Test Lighting");
      other.compatible = false;
      ConsoleCapture quiet;
      EXPECT_FALSE(gClientSceneGraph->setLightManager(&other));
      EXPECT_EQ(gClientSceneGraph->getLightManager(), &manager);
      EXPECT_TRUE(manager.isActive());

      other.compatible = true;
      EXPECT_TRUE(gClientSceneGraph->setLightManagerByName("relight test lighting")); // active already
      EXPECT_TRUE(manager.isActive());
      EXPECT_TRUE(gClientSceneGraph->setLightManagerByName("other test lighting"));
      EXPECT_FALSE(manager.isActive());
      EXPECT_TRUE(other.isActive());
      EXPECT_EQ(other.getSceneManager(), gClientSceneGraph);
      EXPECT_FALSE(gClientSceneGraph->setLightManagerByName("no such lighting"));
      // Switching back deactivates the local manager before it goes out of scope, so the scene
      // graph isn't left pointing at a destroyed object.
      EXPECT_TRUE(gClientSceneGraph->setLightManager(&manager));
      EXPECT_FALSE(other.isActive());
   }

   TEST_F(SceneLightingTest, WithoutAConnectionNothingIsLeftBehind)
   {
      manager.addLight(LightInfo::Vector);
      addBox(5);
      sConnection->deleteObject();
      sConnection = nullptr;
      // Taken before start(), because once the failed relight has been removed there is no object
      // left to ask for its id.
      const SimObjectId relightId = Sim::getNextObjectId() + 1;
      ConsoleCapture console;
      EXPECT_FALSE(start());
      EXPECT_EQ(console.errors(), std::vector<std::string>{"SceneLighting:: no GameConnection"});
      EXPECT_EQ(SceneLighting::getRelightInProgress(), nullptr);
      // The object was registered before the connection was looked for; it must be gone again.
      EXPECT_EQ(Sim::findObject(relightId), nullptr);
      EXPECT_EQ(sCallbackRuns, 0);
      // Gives any step that had been queued in spite of the failure the chance to run and show up
      // in litAt.
      Sim::advanceTime(10);
      EXPECT_EQ(boxes[0]->litAt.size(), 0u);
   }

   // With no light or no object start() returns false, yet the callback runs and completion is
   // reported as a success. A caller can't take false to mean failure.
   TEST_F(SceneLightingTest, NothingToLightFinishesAtOnceAndWritesNoFile)
   {
      struct Case
      {
         const char* name;
         bool light;
         bool box;
      };
      for (const Case c : {Case{"no light", false, true}, Case{"no object", true, false},
                           Case{"only a point light", false, true}})
      {
         SCOPED_TRACE(c.name);
         // Loops over a copy, as removeBox() erases from boxes.
         for (LitBox* box : std::vector<LitBox*>(boxes))
            removeBox(box);
         for (LightInfo* light : manager.lights)
            delete light;
         // The lights were just deleted, and the manager's destructor deletes whatever is still in
         // this list, so it must be emptied.
         manager.lights.clear();
         system.completions.clear();
         sCallbackRuns = 0;
         if (c.light)
            manager.addLight(LightInfo::Vector);
         if (c.box)
            addBox(5);
         ConsoleCapture console;
         // A mission with only a point light still has a light: it relights, and lights nothing in
         // the vector pass.
         const bool pointOnly = std::string(c.name) == "only a point light";
         // This case has its light flag off so that no vector light is added above; the point
         // light is added here in its place.
         if (pointOnly)
            manager.addLight(LightInfo::Point);
         const bool started = start();
         runToEnd();
         EXPECT_EQ(started, pointOnly);
         EXPECT_EQ(sCallbackRuns, 1);
         EXPECT_EQ(system.completions, std::vector<bool>{true});
         if (!pointOnly)
         {
            EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
            EXPECT_EQ(console.errors(), std::vector<std::string>{});
         }
      }
   }

   // A box with a CRC of 0 and one whose resources don't load are each reported and left out,
   // without stopping the relight for the good one.
   TEST_F(SceneLightingTest, ProxiesWithoutValidationOrResourcesAreSkipped)
   {
      manager.addLight(LightInfo::Vector);
      LitBox* noCRC = addBox(0);
      LitBox* noResources = addBox(7);
      noResources->loadsResources = false;
      LitBox* good = addBox(8);
      ConsoleCapture console;
      ASSERT_TRUE(start());
      runToEnd();
      std::vector<std::string> errors = console.errors();
      std::sort(errors.begin(), errors.end()); // in the container's order
      EXPECT_EQ(errors, std::vector<std::string>({"Failed to calculate validation info for object.  Skipped.",
                                                  "Failed to load resources for object.  Skipped."}));
      EXPECT_TRUE(noCRC->litAt.empty());
      EXPECT_TRUE(noResources->litAt.empty());
      EXPECT_EQ(good->litAt.size(), 1u);
      // The name is built from the CRC 8 alone, so the skipped boxes have no part in the cache
      // name.
      EXPECT_EQ(cacheNameIn(console), pythonName({8}));
   }

   TEST_F(SceneLightingTest, TheCacheNameCarriesTheCRCOfTheSortedValues)
   {
      manager.addLight(LightInfo::Vector);
      // Values whose differences wrap as 32-bit numbers: a subtraction order would not sort them.
      const std::vector<std::vector<U32>> tables = {
         {1},
         {0x7FFFFFFF, 0x80000000, 1, 0xFFFFFFFF},
         {0x80000001, 0x00000002, 0x7FFFFFFE, 0xC0000000, 0x40000000},
         {5, 5, 3},
      };
      // In the second table 0xFFFFFFFF - 1 is 0xFFFFFFFE, which is -2 as a signed number, so
      // ordering by difference would put 0xFFFFFFFF before 1. The last table holds 5 twice, and
      // both copies are passed to the reference as well.
      for (const std::vector<U32>& crcs : tables)
      {
         for (LitBox* box : std::vector<LitBox*>(boxes))
            removeBox(box);
         for (U32 crc : crcs)
            addBox(crc);
         const std::string name = relightOnce();
         EXPECT_EQ(name, pythonName(crcs));
         EXPECT_TRUE(std::filesystem::exists(name)) << name;
      }
   }

   // Reads a written cache with the python reader and compares it field by field. The two boxes
   // differ in detail levels, image count and image size, so mixing up their chunks would show.
   TEST_F(SceneLightingTest, TheFileWeWriteReadsInPython)
   {
      manager.addLight(LightInfo::Vector);
      manager.addLight(LightInfo::Vector);
      LitBox* a = addBox(0x0badf00d);
      a->details = {2, 1};
      a->imageSize = 8;
      LitBox* b = addBox(0x600d);
      const std::string name = relightOnce();
      ASSERT_FALSE(name.empty());

      // The first argument is the folder put on python's module path, the second the cache file.
      // The script prints one line for the header and the mission chunk and one for each further
      // chunk, in exactly the layout built below.
      const ToolResult result = runTool({Python, "-c",
                                         "import json,sys; sys.path.insert(0, sys.argv[1]); import lightingCacheReference as r\n"
                                         "d = r.read_file(open(sys.argv[2], 'rb').read())\n"
                                         "print(d['version'], d['trailing'], [c['type'] for c in d['chunks']], d['chunks'][0]['crc'])\n"
                                         "for c in d['chunks'][1:]:\n"
                                         "  print(c['crc'], c['blockSize'] == c['blockMeasured'], c['details'], c['indices'], c['extra'],\n"
                                         "        [(i['width'], i['height'], i['pixels'][0], i['pixels'][-1]) for i in c['images']])\n",
                                         SKELMORE_TEST_SOURCE_DIR "/lighting", name});
      ASSERT_EQ(result.exitCode, 0);
      std::ostringstream expected;
      // Version 17, no bytes left over, a chunk of type 0 followed by two of type 7, and the
      // mission chunk's CRC: 0x1234abcd ^ 17 is 0x1234abdc.
      expected << "17 0 [0, 7, 7] " << (17u ^ sMissionCRC) << "\n";
      // Builds the line python prints for one box. Red is 200 from two lights. The last pixel's
      // green is its index: 63 for an 8 by 8 image and 15 for a 4 by 4 one, which is why it is
      // passed in as last.
      const auto line = [](LitBox* box, U32 images, U32 last) {
         std::ostringstream out;
         out << box->resourceCRC << " True [";
         for (size_t i = 0; i < box->details.size(); ++i)
            out << (i ? ", " : "") << box->details[i];
         out << "] [";
         for (U32 i = 0; i < images; ++i)
            out << (i ? ", " : "") << i;
         out << "] 0 [";
         for (U32 i = 0; i < images; ++i)
            out << (i ? ", " : "") << "(" << box->imageSize << ", " << box->imageSize << ", [200, 0, " << i
                << "], [200, " << last << ", " << i << "])";
         out << "]\n";
         return out.str();
      };
      // Chunks stand in the order of the proxies, which is the container's.
      std::string chunks = line(a, 3, 63) + line(b, 1, 15);
      // The container's order isn't fixed by the test, so both orders of the chunks are accepted.
      std::string swapped = line(b, 1, 15) + line(a, 3, 63);
      EXPECT_TRUE(result.output == expected.str() + chunks || result.output == expected.str() + swapped)
         << result.output;
   }

   // Goes through the three modes with a valid, a damaged and an unwritable cache file. Without a
   // mode a valid file is loaded; "forceAlways" relights even if the result can't be saved;
   // "forceWritable" relights but refuses when the file can't be written.
   TEST_F(SceneLightingTest, CacheModesAgainstValidCorruptAndUnwritableFiles)
   {
      manager.addLight(LightInfo::Vector);
      enum State
      {
         Valid,
         Corrupt,
         Unwritable,
      };
      struct Case
      {
         const char* mode;
         State state;
         bool relights;
         bool started;
         // A printf format in which %s becomes the cache path, or nullptr when no error is
         // expected.
         const char* error;
      };
      const Case cases[] = {
         {"", Valid, false, false, nullptr},
         {"", Corrupt, true, true, nullptr},
         {"", Unwritable, false, false, "SceneLighting::Light: Failed to light mission.  File '%s' cannot be written to."},
         {"forceAlways", Valid, true, true, nullptr},
         {"FORCEALWAYS", Corrupt, true, true, nullptr},
         {"forceAlways", Unwritable, true, true, "SceneLighting::light: unable to persist lighting!"},
         {"forceWritable", Valid, true, true, nullptr},
         {"forceWritable", Corrupt, true, true, nullptr},
         {"forceWritable", Unwritable, false, false, "SceneLighting::Light: Failed to light mission.  File '%s' cannot be written to."},
      };
      LitBox* box = addBox(42);
      // A regular file where the mission's directory should be: nothing can be created below it.
      std::ofstream(dir / "blocked") << "x";

      for (const Case& c : cases)
      {
         SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.state));
         setMission(dir / "mission.mis");
         // Writes a fresh valid file at the normal path before each case, because the case before
         // may have damaged or replaced it.
         const std::string name = relightOnce();
         ASSERT_FALSE(name.empty());
         if (c.state == Corrupt)
         {
            std::string bytes = readText(name);
            bytes.resize(bytes.size() - 3); // into the last chunk's final word
            std::ofstream(name, std::ios::binary) << bytes;
         }
         std::string path = name;
         if (c.state == Unwritable)
         {
            // Points the mission below a regular file, so the cache file can't be created there.
            setMission(dir / "blocked/mission.mis");
            path = pythonName({42});
            // pythonName() starts its answer with the normal mission path. Exchanging that leading
            // part keeps the CRC and extension and gives the path the error message will name.
            path.replace(0, (dir / "mission").size(), dir / "blocked/mission");
         }

         box->litAt.clear();
         sCallbackRuns = 0;
         ConsoleCapture console;
         const bool started = start(c.mode);
         runToEnd();
         EXPECT_EQ(started, c.started);
         EXPECT_EQ(!box->litAt.empty(), c.relights);
         // The callback runs once in each of the nine cases: after a relight, after a loaded cache
         // and after a refusal.
         EXPECT_EQ(sCallbackRuns, 1);
         std::vector<std::string> errors;
         if (c.error)
         {
            char text[2048];
            // A format without %s simply ignores the extra argument, so one call serves both kinds
            // of message.
            std::snprintf(text, sizeof(text), c.error, path.c_str());
            errors.push_back(text);
         }
         EXPECT_EQ(console.errors(), errors);
         if (c.state != Unwritable)
            EXPECT_EQ(console.contains(" Successfully loaded mission lighting file: '" + name + "'"), !c.relights);
      }
   }

   // Writes cache files with python, one correct and the others each wrong in a single respect. A
   // wrong file must lead to a full relight without an error message, and the relight must put a
   // good file in its place.
   TEST_F(SceneLightingTest, FilesPythonWritesLoadAndBadOnesAreRelit)
   {
      manager.addLight(LightInfo::Vector);
      LitBox* a = addBox(0x101);
      LitBox* b = addBox(0x202);
      b->details = {1, 1};
      const std::string name = pythonName({0x101, 0x202});
      const U32 missionChunkCRC = 17u ^ sMissionCRC;
      // The chunks in proxy order: the container's order, as the relight saw it.
      std::vector<LitBox*> order;
      {
         // A first relight is done just to learn the order of the chunks, since a file in another
         // order would not match the proxies. The reader prints CRCs in decimal: 257 is 0x101 and
         // 514 is 0x202.
         const std::string written = relightOnce();
         const ToolResult read = runTool({Python, Reference, "read", written});
         ASSERT_EQ(read.exitCode, 0);
         const bool aFirst = read.output.find("\"crc\": 257") < read.output.find("\"crc\": 514");
         order = aFirst ? std::vector<LitBox*>{a, b} : std::vector<LitBox*>{b, a};
      }
      // Fills the images with red 77. A relight with the one light here would write 100, so
      // finding 77 in fillFromCache proves that the data came from python's file.
      const auto chunkOf = [](U32 crc, U32 size, const std::string& details) {
         std::string images;
         for (int i = 0; i < (details == "[1, 1]" ? 2 : 1); ++i)
            images += std::string(i ? ", " : "") + "{\"width\": " + std::to_string(size) + ", \"height\": " +
                      std::to_string(size) + ", \"fill\": [77, 0, 0]}";
         return "{\"type\": 7, \"crc\": " + std::to_string(crc) + ", \"details\": " + details +
                ", \"indices\": [0], \"images\": [" + images + "]}";
      };
      const auto detailsOf = [](LitBox* box) { return box->details.size() == 2 ? std::string("[1, 1]") : "[1]"; };
      // Builds the JSON for a whole file: the mission chunk, then one chunk for each box in proxy
      // order. The changes for the object chunks apply to the second one, so the fault comes after
      // a first object chunk that is right. An empty count leaves that key out.
      const auto fileLayout = [&](const std::string& version, const std::string& count, U32 missionType, U32 missionCRC,
                            U32 secondType, U32 secondCRC, U32 size, bool secondOther, bool dropLast) {
         std::string text = "{\"version\": " + version + (count.empty() ? "" : ", \"count\": " + count) +
                            ", \"chunks\": [{\"type\": " + std::to_string(missionType) + ", \"crc\": " +
                            std::to_string(missionCRC) + "}";
         for (size_t i = 0; i < order.size(); ++i)
         {
            if (dropLast && i + 1 == order.size())
               break;
            LitBox* box = order[i];
            std::string details = detailsOf(box);
            // Swaps one detail level for two or the reverse. The chunk stays readable, and it is
            // the comparison with details in setPersistInfo() that must refuse it.
            if (secondOther && i == 1)
               details = details == "[1]" ? "[1, 1]" : "[1]";
            std::string chunk = chunkOf(i == 1 ? secondCRC : box->resourceCRC, i == 1 ? size : 4, details);
            // For another type the chunk is written with nothing but its type and CRC, without the
            // lightmap data.
            if (i == 1 && secondType != 7)
               chunk = "{\"type\": " + std::to_string(secondType) + ", \"crc\": " + std::to_string(secondCRC) + "}";
            text += ", " + chunk;
         }
         return text + "]}";
      };
      const U32 second = order[1]->resourceCRC;
      struct Case
      {
         const char* name;
         std::string json;
         bool loads;
      };
      const Case cases[] = {
         {"valid", fileLayout("17", "", 0, missionChunkCRC, 7, second, 4, false, false), true},
         {"version 16", fileLayout("16", "", 0, missionChunkCRC, 7, second, 4, false, false), false},
         {"first chunk of type 7", fileLayout("17", "", 7, missionChunkCRC, 7, second, 4, false, false), false},
         {"later chunk of type 0", fileLayout("17", "", 0, missionChunkCRC, 0, second, 4, false, false), false},
         {"unknown type", fileLayout("17", "", 0, missionChunkCRC, 9, second, 4, false, false), false},
         {"one chunk short", fileLayout("17", "", 0, missionChunkCRC, 7, second, 4, false, true), false},
         {"count above the chunks", fileLayout("17", "3000000", 0, missionChunkCRC, 7, second, 4, false, false), false},
         {"object CRC mismatch", fileLayout("17", "", 0, missionChunkCRC, 7, second + 1, 4, false, false), false},
         {"mission CRC mismatch", fileLayout("17", "", 0, missionChunkCRC ^ 1, 7, second, 4, false, false), false},
         {"image of another size", fileLayout("17", "", 0, missionChunkCRC, 7, second, 8, false, false), false},
         {"another detail count", fileLayout("17", "", 0, missionChunkCRC, 7, second, 4, true, false), false},
      };
      for (const Case& c : cases)
      {
         SCOPED_TRACE(c.name);
         // Written again for each case, as a rejected file has been replaced by the relight that
         // followed it.
         ASSERT_EQ(runTool({Python, Reference, "write", name}, c.json).exitCode, 0) << c.json;
         for (LitBox* box : boxes)
         {
            box->litAt.clear();
            box->fillFromCache.clear();
         }
         ConsoleCapture console;
         const bool started = start();
         runToEnd();
         EXPECT_EQ(started, !c.loads);
         EXPECT_EQ(console.errors(), std::vector<std::string>{});
         for (LitBox* box : boxes)
         {
            // It is one or the other for the whole scene: a single bad chunk makes both boxes be
            // lit again, including the one whose own chunk was right.
            EXPECT_EQ(box->litAt.empty(), c.loads);
            if (c.loads)
               EXPECT_EQ(box->fillFromCache, std::vector<U8>{77});
         }
         if (!c.loads)
         {
            // The relight replaced the bad file with one that loads.
            EXPECT_TRUE(console.contains("Successfully saved mission lighting file: '" + name + "'"));
            EXPECT_EQ(runTool({Python, Reference, "read", name}).exitCode, 0);
         }
      }
   }

   TEST_F(SceneLightingTest, CountsAreBoundedByTheBytesLeft)
   {
      // Headers that promise far more than the bytes that follow fail before anything is allocated.
      const auto words = [](std::vector<U32> values) {
         // Writes each value as four bytes, lowest first, so 17 becomes 11 00 00 00 in
         // hexadecimal.
         std::string bytes;
         for (U32 v : values)
            for (int i = 0; i < 4; ++i)
               bytes.push_back(char(v >> (8 * i)));
         return bytes;
      };
      // Each row puts an oversized number one or more fields later than the row before, after
      // values that are acceptable so far. As elements of four bytes, 0x40000000 would come to
      // 2^32 bytes, which is 0 in 32 bits, so a check that multiplies could be fooled.
      const std::string cases[] = {
         words({17, 0xFFFFFFFF, 0, 1}),
         words({17, 2, 0, 1, 7, 5, 0, 0x40000000, 1}),
         words({17, 2, 0, 1, 7, 5, 0, 0, 0x40000000}),
         words({17, 2, 0, 1, 7, 5, 0, 0, 0, 0x10000000}),
         words({17, 2, 0, 1, 7, 5, 0, 0, 0, 0, 0xFFFFFFF0}),
      };
      TestChunkReader reader;
      SceneLightingInterfaces interfaces;
      interfaces.registerSystem(&reader);
      for (const std::string& bytes : cases)
      {
         MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
         // A new object for each row, so chunks read before one failure can't affect the next
         // result.
         PersistInfo info;
         EXPECT_FALSE(info.read(stream, &interfaces));
      }
      // The smallest file: one mission chunk.
      const std::string minimal = words({17, 1, 0, 99});
      MemStream stream(U32(minimal.size()), const_cast<char*>(minimal.data()), true, false);
      PersistInfo info;
      ASSERT_TRUE(info.read(stream, &interfaces));
      ASSERT_EQ(info.mChunks.size(), 1u);
      EXPECT_EQ(info.mChunks[0]->mChunkCRC, 99u);
   }

   TEST(LightingCacheFuzzReplay, SavedInputsKeepTheirPromises)
   {
      fuzzReplay::replay("lightingcache", fuzzLightingCacheTarget);
   }

   //--------------------------------------------------------------------------------------------------------
   // The purge

   class LightingCachePurge : public SceneLightingTest
   {
   protected:
      // Makes a file that looks like a cache to the purge: the first word is the version and the
      // rest is filler. The default of 17 is the current version, so such a file can go for its
      // size but not for its age. Fewer than four bytes leave the word incomplete, and 0 makes an
      // empty file.
      void writeFile(const std::string& relative, U32 bytes, U32 firstWord = 17)
      {
         const std::string path = dir / relative;
         std::filesystem::create_directories(std::filesystem::path(path).parent_path());
         std::string data(bytes, 'x');
         for (int i = 0; i < 4 && i < int(bytes); ++i)
            data[i] = char(firstWord >> (8 * i));
         std::ofstream(path, std::ios::binary) << data;
      }
      /// A valid cache for one box, padded to at least bytes, that the next relight loads.
      std::string writeCurrent(U32 bytes)
      {
         // The light and the box stay in the scene, so the next start() looks for the same file
         // and loads it. A second call in one test would add another box and with it change the
         // cache name.
         manager.addLight(LightInfo::Vector);
         addBox(0x77);
         const std::string name = relightOnce();
         std::string data = readText(name);
         // The larger of the two sizes is used, so a small value of bytes can't cut the file
         // short.
         data.resize(std::max<size_t>(data.size(), bytes), '\0'); // a reader stops after the last chunk
         std::ofstream(name, std::ios::binary) << data;
         return name;
      }
      std::set<std::string> filesLeft()
      {
         // Paths relative to the test directory, in a set so that the order in which the directory
         // is read doesn't matter. Directories are left out, as emptied ones may remain.
         std::set<std::string> out;
         for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file())
               out.insert(std::filesystem::relative(entry.path(), dir.path()).string());
         return out;
      }
      // The current file lies directly in the test directory, so its bare file name is also the
      // relative path that filesLeft() reports.
      std::string currentName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
   };

   // The 120 KB are over the limit of 100 KB. Removing either of the two files brings the total to
   // 70 or 60 KB, so the purge must stop after one, and the method decides which.
   TEST_F(LightingCachePurge, OverTheCacheSizeFilesGoInTheMethodsOrder)
   {
      struct Case
      {
         const char* method;
         const char* kept;
      };
      // Sizes 60 KB ("sixty", created first and modified last) and 50 KB ("fifty") beside the current
      // 10 KB: 120 KB against a cache of 100 KB, so one of the two goes.
      const Case cases[] = {{"minSize", "levels/sixty_1a.ml"},
                            {"maxSize", "levels/fifty_2b.ml"},
                            {"lastCreated", "levels/fifty_2b.ml"},
                            {"", "levels/sixty_1a.ml"},
                            {"anythingElse", "levels/sixty_1a.ml"}};
      const std::string current = writeCurrent(10 * 1024);
      Con::setIntVariable("$pref::sceneLighting::cacheSize", 100);
      for (const Case& c : cases)
      {
         SCOPED_TRACE(c.method);
         writeFile("levels/sixty_1a.ml", 60 * 1024);
         // Keeps the creation times apart, so "lastCreated" has a definite order to go by.
         Platform::sleep(20);
         writeFile("levels/fifty_2b.ml", 50 * 1024);
         const auto now = std::filesystem::file_time_type::clock::now();
         // The modification times are set against the creation order: the 60 KB file was created
         // first but modified last. A purge that looked at modification times would remove the
         // other file and fail the "lastCreated" case.
         std::filesystem::last_write_time(dir / "levels/fifty_2b.ml", now - std::chrono::hours(2));
         std::filesystem::last_write_time(dir / "levels/sixty_1a.ml", now - std::chrono::hours(1));
         Con::setVariable("$pref::sceneLighting::purgeMethod", c.method);

         ConsoleCapture console;
         EXPECT_FALSE(start()); // the cache loads: nothing to relight, the purge runs all the same
         const std::string removed = std::string(c.kept) == "levels/sixty_1a.ml" ? "levels/fifty_2b.ml"
                                                                                   : "levels/sixty_1a.ml";
         // The current file survives under "minSize" too, although at 10 KB it is the smallest of
         // the three. The cache in use is not up for removal.
         EXPECT_EQ(filesLeft(), std::set<std::string>({currentName(current), c.kept}));
         std::vector<std::string> warnings;
         for (const auto& line : console.all())
            if (line.level == U32(ConsoleLogEntry::Warning))
               warnings.push_back(line.text);
         ASSERT_EQ(warnings.size(), 1u);
         EXPECT_EQ(warnings[0].rfind("Removing lighting file '", 0), 0u);
         EXPECT_NE(warnings[0].find(removed), std::string::npos) << warnings[0];
         // Removes the survivor so that the next case starts again from the current file alone.
         std::filesystem::remove(dir / c.kept);
      }
   }

   // Files of an older version go whatever the total size is, including those in nested
   // directories. To be considered at all, a name needs a mission part, an underscore and a
   // hexadecimal CRC of at most eight digits.
   TEST_F(LightingCachePurge, OldVersionsGoOtherFilesAreNeverTouched)
   {
      const std::string current = writeCurrent(100);
      writeFile("old_abc.ml", 100, 16);
      writeFile("deep/down/older_ff.ml", 100, 0);
      writeFile("kept_12345678.ml", 100, 17);
      writeFile("notes.ml", 100, 16);           // no CRC in the name
      writeFile("map_XYZ.ml", 100, 16);         // not hexadecimal
      writeFile("odd_abcdefabc.ml", 100, 16);   // nine digits: no 32-bit CRC
      writeFile("_12.ml", 100, 16);             // no mission name
      writeFile("empty_1.ml", 0, 0);            // no first word to read
      ConsoleCapture console;
      EXPECT_FALSE(start());
      // empty_1.ml is not in this set: a file without a full first word is removed like one of an
      // old version.
      EXPECT_EQ(filesLeft(), std::set<std::string>({currentName(current), "kept_12345678.ml", "notes.ml", "map_XYZ.ml",
                                                    "odd_abcdefabc.ml", "_12.ml"}));
   }

   TEST_F(LightingCachePurge, PathsThatClimbAreCountedButNeverDeleted)
   {
      const std::string current = writeCurrent(100);
      // Creates the directory sub, without which the path "sub/.." used as the purge root could
      // not be resolved.
      writeFile("sub/x", 1);
      writeFile("big_1.ml", 300 * 1024);
      writeFile("old_2.ml", 100, 3);
      Con::setIntVariable("$pref::sceneLighting::cacheSize", 1);
      // The same directory as before, but reached through "..", so the paths the purge builds from
      // it contain a climbing part. One file is over the limit of 1 KB and another has an old
      // version, so both reasons to delete are present and neither may take effect.
      SceneLighting::setPurgeRoot((dir / "sub/..").c_str());
      ConsoleCapture console;
      EXPECT_FALSE(start());
      EXPECT_EQ(filesLeft(), std::set<std::string>({currentName(current), "sub/x", "big_1.ml", "old_2.ml"}));
      // They still count against the cache size, and the size loop ends without removing them.
      for (const auto& line : console.all())
         EXPECT_EQ(line.text.find("Removing "), std::string::npos) << line.text;
   }

   TEST_F(LightingCachePurge, NothingIsRemovedBeforeACacheNameExists)
   {
      writeFile("old_abc.ml", 100, 16);
      writeFile("big_1.ml", 300 * 1024);
      // With a cache size of 0 any file would be over the limit, and old_abc.ml has an old version
      // besides. Both stay because the purge isn't reached when the relight ends this early,
      // although the callback still runs.
      Con::setIntVariable("$pref::sceneLighting::cacheSize", 0);
      addBox(5); // but no light: the relight ends before it names a cache file
      EXPECT_FALSE(start());
      EXPECT_EQ(sCallbackRuns, 1);
      EXPECT_EQ(filesLeft(), std::set<std::string>({"old_abc.ml", "big_1.ml"}));
   }
}
