// Mission markers: in the scene only while the editor is on, way points in "WayPointSet" with their team,
// spawn spheres spawning by request and once when added on the server, camera bookmarks' script events,
// and each kind's update read by a ghost.
#include "boxShapes.h"

#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "V3D/gameConnection.h"
#include "V3D/missionMarker.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "worldEditor/editManager.h"
#include "worldEditor/editTSCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Compares pointers, so a ghost and the server object it was read from count as different
   // members even when their fields agree. The set must not be null.
   bool inSet(SimSet* set, SimObject* object)
   {
      for (SimObject* member : *set)
         if (member == object)
            return true;
      return false;
   }

   // Tests build their markers with make, which registers each one with the shared datablock and
   // notes it in made, so TearDown can clean up even after a failed assertion.
   class MissionMarkers : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         write("marker.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 1}]})"));
         const std::string file = root() + ":/marker.dts";
         Con::evaluate(("datablock MissionMarkerData(MmData) { shapeFile = \"" + file + "\"; };").c_str());
         ASSERT_TRUE(Sim::findObject("MmData", data));
         String error;
         ASSERT_TRUE(data->preload(true, error)) << error.utf8();
         Con::setVariable("$mmLog", "");
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         if (gEditingMission)
            EditManager::editorDisabled();
         // Markers go before MmData, the datablock they use. The pointers in made turn null when a
         // test has deleted the object itself, so nothing is deleted twice.
         for (SimObjectPtr<SimObject>& object : made)
            if (object)
               object->deleteObject();
         // Only some tests create MissionCleanup, hence the isObject check. Deleting the group
         // also deletes its members, which removes the auto-spawned objects that no test noted in
         // made.
         Con::evaluate("if (isObject(MissionCleanup)) MissionCleanup.delete(); MmData.delete();");
         NetConnection::clearLastError();
         ScriptDirTest::TearDown();
      }
      template <class T>
      T* make(bool ghost = false, const std::vector<std::pair<const char*, const char*>>& fields = {})
      {
         auto* marker = new T;
         // The ghost mark must come before registerObject, because adding a marker differs between
         // the two sides: ghost way points join the set, and server spheres auto-spawn.
         if (ghost)
            marker->markAsGhost(1);
         // Fields are set before registration so that the add already sees them. A sphere that
         // auto-spawns would otherwise find spawnClass and autoSpawn still at their defaults.
         for (const auto& [name, value] : fields)
            marker->setDataField(StringTable::insert(name), nullptr, value);
         EXPECT_TRUE(marker->setDataBlock(data));
         EXPECT_TRUE(marker->registerObject());
         // Objects of a level live in the group tree, where the editor's switch finds them.
         Sim::getRootGroup()->addObject(marker);
         made.push_back(marker);
         return marker;
      }
      /// The server object's update for mask, read by a fresh registered ghost.
      template <class T>
      T* ghostOf(T* server, U32 mask)
      {
         std::vector<U8> buffer(4096);
         BitStream out(buffer.data(), S32(buffer.size()));
         server->packUpdate(&connection, mask, &out);
         // Made without any fields, so what the tests find in the ghost beyond its defaults can
         // only have come from the stream.
         T* ghost = make<T>(true);
         BitStream in(buffer.data(), S32(buffer.size()));
         ghost->unpackUpdate(&connection, &in);
         EXPECT_STREQ(NetConnection::getLastError(), "");
         // Equal bit positions show that the reader consumed exactly what the writer produced. One
         // flag too few could leave these fields plausible and still shift whatever follows in a
         // packet.
         EXPECT_EQ(in.getCurPos(), out.getCurPos());
         return ghost;
      }
      MissionMarkerData* data = nullptr;
      GameConnection connection;
      std::vector<SimObjectPtr<SimObject>> made;
   };
}

TEST_F(MissionMarkers, OnlyTheEditorPutsMarkersInTheScene)
{
   WayPoint* point = make<WayPoint>();
   SpawnSphere* sphere = make<SpawnSphere>();
   CameraBookmark* bookmark = make<CameraBookmark>(true);
   const std::vector<MissionMarker*> markers = {point, sphere, bookmark};
   for (MissionMarker* marker : markers)
   {
      EXPECT_FALSE(marker->isInScene());
      EXPECT_EQ(marker->getContainer(), nullptr);
   }
   EditManager::editorEnabled();
   EXPECT_TRUE(gEditingMission);
   for (MissionMarker* marker : markers)
   {
      EXPECT_TRUE(marker->isInScene());
      EXPECT_NE(marker->getContainer(), nullptr);
   }
   // Added while editing: in at once.
   WayPoint* late = make<WayPoint>();
   EXPECT_TRUE(late->isInScene());
   EditManager::editorDisabled();
   EXPECT_FALSE(gEditingMission);
   for (MissionMarker* marker : {point, late})
   {
      EXPECT_FALSE(marker->isInScene());
      EXPECT_EQ(marker->getContainer(), nullptr);
   }
   // Built by hand because make would give it the datablock. It never gets registered, so plain
   // delete releases it and not deleteObject.
   auto* plain = new MissionMarker;
   EXPECT_FALSE(plain->registerObject()) << "a marker needs a datablock";
   delete plain;
}

TEST_F(MissionMarkers, WayPointGhostsJoinTheSetAndTheTeamMarksOnlyOnTheServer)
{
   WayPoint* server = make<WayPoint>(false, {{"name", "Alpha Base"}, {"team", "3"}});
   EXPECT_EQ(server->getDirtyMask() & (WayPoint::UpdateNameMask | WayPoint::UpdateTeamMask),
             U32(WayPoint::UpdateNameMask | WayPoint::UpdateTeamMask));
   // With all bits cleared, the exact comparison below shows that writing team raises its own bit
   // and no other.
   server->clearMaskBits(~0u);
   server->setDataField(StringTable::insert("team"), nullptr, "7");
   EXPECT_EQ(server->getDirtyMask(), U32(WayPoint::UpdateTeamMask));
   EXPECT_STREQ(server->getDataField(StringTable::insert("team"), nullptr), "7");
   server->setHidden(true);

   WayPoint* ghost = ghostOf(server, WayPoint::UpdateNameMask | WayPoint::UpdateTeamMask |
                                        WayPoint::UpdateHiddenMask | ShapeBase::PositionMask);
   EXPECT_STREQ(ghost->getWayPointName(), "Alpha Base");
   EXPECT_EQ(ghost->getTeam(), 7);
   EXPECT_TRUE(ghost->isHidden());
   SimSet* set = Sim::getWayPointSet();
   ASSERT_NE(set, nullptr);
   EXPECT_TRUE(inSet(set, ghost));
   EXPECT_FALSE(inSet(set, server));

   ghost->clearMaskBits(~0u);
   // The same write as on the server object above, but on a ghost it changes the value and leaves
   // the dirty mask at 0.
   ghost->setDataField(StringTable::insert("team"), nullptr, "9");
   EXPECT_EQ(ghost->getTeam(), 9);
   EXPECT_EQ(ghost->getDirtyMask(), 0u);
   // Saved first, because ghost must not be dereferenced once deleteObject has run.
   const SimObjectId ghostId = ghost->getId();
   ghost->deleteObject();
   for (SimObject* member : *set)
      EXPECT_NE(member->getId(), ghostId);
}

TEST_F(MissionMarkers, SpawnSpheresSpawnWithTheirPropertiesAndTheGivenText)
{
   Con::evaluate("function SpawnSphere::onAdd(%this) { $mmLog = $mmLog @ \"onAdd;\"; }");
   SpawnSphere* sphere = make<SpawnSphere>(
      false, {{"spawnClass", "ScriptObject"}, {"spawnProperties", "kind = \"medkit\";"},
              {"spawnScript", "$mmLog = $mmLog @ \"script \" @ $SpawnObject.kind @ \";\";"}});
   EXPECT_EQ(std::string(Con::getVariable("$mmLog")), "onAdd;");
   Con::setVariable("$mmLog", "");
   Con::evaluate("new SimGroup(MissionCleanup);");
   // spawnObject returns the new object's id as text. Its argument is applied along with the
   // sphere's own spawnProperties: health comes from this call, kind from the sphere.
   const std::string id = Con::evaluate(("return " + std::to_string(sphere->getId()) +
                                         ".spawnObject(\"health = 5;\");")
                                           .c_str());
   SimObject* spawned = Sim::findObject(id.c_str());
   ASSERT_NE(spawned, nullptr) << id;
   made.push_back(spawned);
   EXPECT_STREQ(spawned->getDataField(StringTable::insert("health"), nullptr), "5");
   EXPECT_STREQ(spawned->getDataField(StringTable::insert("kind"), nullptr), "medkit");
   // The spawn script runs after the properties are applied, with $SpawnObject set: "script "
   // joined with the kind "medkit" and ";" gives this text.
   EXPECT_EQ(std::string(Con::getVariable("$mmLog")), "script medkit;");
   SimGroup* cleanup = nullptr;
   ASSERT_TRUE(Sim::findObject("MissionCleanup", cleanup));
   EXPECT_EQ(spawned->getGroup(), cleanup);

   SpawnSphere* empty = make<SpawnSphere>();
   ConsoleCapture capture;
   EXPECT_STREQ(Con::evaluate(("return " + std::to_string(empty->getId()) + ".spawnObject();").c_str()), "-1");
   EXPECT_EQ(capture.errors(), std::vector<std::string>{"Unable to spawn an object without a spawnClass"});
}

TEST_F(MissionMarkers, AutoSpawnRunsOnceOnTheServerAndNeverOnAClient)
{
   // The group must exist before the sphere is made, because the spawn happens inside make and is
   // counted in here.
   Con::evaluate("new SimGroup(MissionCleanup);");
   SimGroup* cleanup = nullptr;
   ASSERT_TRUE(Sim::findObject("MissionCleanup", cleanup));
   const std::vector<std::pair<const char*, const char*>> fields = {{"spawnClass", "ScriptObject"},
                                                                    {"autoSpawn", "1"}};
   SpawnSphere* server = make<SpawnSphere>(false, fields);
   EXPECT_EQ(cleanup->size(), 1u);
   // This ghost learns of autoSpawn from the update, after its registration; the ghost made at the
   // end has it set before. Neither may add a second object to cleanup.
   SpawnSphere* ghost = ghostOf(server, SpawnSphere::UpdateSphereMask);
   EXPECT_TRUE(ghost->mAutoSpawn);
   EXPECT_EQ(ghost->mSpawnClass, String("ScriptObject"));
   EXPECT_EQ(ghost->mRadius, 100.0f);
   make<SpawnSphere>(true, fields);
   EXPECT_EQ(cleanup->size(), 1u);
}

TEST_F(MissionMarkers, CameraBookmarksTellScriptOnlyWhatItDefines)
{
   {
      ConsoleCapture capture;
      CameraBookmark* silent = make<CameraBookmark>();
      silent->inspectPostApply();
      silent->deleteObject();
      // The message indexes texts only when the check fails, so there is a first entry to print.
      EXPECT_TRUE(capture.texts().empty()) << capture.texts()[0];
   }
   Con::evaluate("new SimGroup(MmGroup);"
                 "function CameraBookmark::onAdd(%this) { $mmLog = $mmLog @ \"add;\"; }"
                 "function CameraBookmark::onRemove(%this) { $mmLog = $mmLog @ \"remove;\"; }"
                 "function CameraBookmark::onGroupAdd(%this) { $mmLog = $mmLog @ \"group+;\"; }"
                 "function CameraBookmark::onGroupRemove(%this) { $mmLog = $mmLog @ \"group-;\"; }"
                 "function CameraBookmark::onInspectPostApply(%this) { $mmLog = $mmLog @ \"inspect;\"; }");
   CameraBookmark* bookmark = make<CameraBookmark>();
   SimGroup* group = nullptr;
   ASSERT_TRUE(Sim::findObject("MmGroup", group));
   group->addObject(bookmark);
   bookmark->inspectPostApply();
   CameraBookmark* ghost = ghostOf(bookmark, CameraBookmark::UpdateNameMask);
   EXPECT_STREQ(ghost->getBookmarkName(), "");
   ghost->deleteObject();
   group->removeObject(bookmark);
   bookmark->deleteObject();
   // make logs "add;" and "group+;" for the root group. Moving to MmGroup logs "group-;group+;",
   // the inspector "inspect;", and removeObject "group-;". The bookmark is then in no group, so
   // deleting it logs just "remove;". The ghost was added, grouped and deleted in between without
   // leaving an entry.
   EXPECT_EQ(std::string(Con::getVariable("$mmLog")), "add;group+;group-;group+;inspect;group-;remove;");
   Con::evaluate("MmGroup.delete();");
   AbstractClassRep* rep = AbstractClassRep::findClassRep("CameraBookmark");
   ASSERT_NE(rep, nullptr);
   EXPECT_EQ(rep->findField(StringTable::insert("nameTag")), nullptr);
   // Finding nameTag on WayPoint shows that the null above means a field CameraBookmark lacks, not
   // a misspelt name.
   EXPECT_NE(AbstractClassRep::findClassRep("WayPoint")->findField(StringTable::insert("nameTag")), nullptr);
}
