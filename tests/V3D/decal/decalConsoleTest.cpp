// The decal manager's script functions: adding and removing decals by id, saving beside the mission
// file, the changed flag, loading and clearing.
#include "../../console/scriptDirFixture.h"
#include "V3D/decal/decalManager.h"
#include "console/consoleCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
   // Each test gets its own manager, so ids start again at 0. It is installed as the global one
   // because the script functions name no manager.
   class DecalConsoleTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         // decalManagerSave without an argument derives its file name from this variable.
         Con::setVariable("$Client::MissionFile", "levels/first.mis");
         DecalManager::set(&manager);
         data = new DecalData;
         ASSERT_TRUE(data->registerObjectNamed("DcScorch"));
         // Set apart from the object name: this is the name that goes into a saved decal file.
         data->lookupName = "DcScorch";
      }
      void TearDown() override
      {
         // Decals go first, since they point at the datablock deleted below. The global pointer is
         // reset before the member manager is destroyed.
         manager.clearDecals();
         DecalManager::set(nullptr);
         data->deleteObject();
         Con::setVariable("$Client::MissionFile", "");
         ScriptDirTest::TearDown();
      }
      // Returns a copy, so a result does not depend on what later evaluations do with the
      // console's own string.
      static std::string eval(const std::string& code) { return Con::evaluate(code.c_str()); }

      DecalManager manager;
      DecalData* data = nullptr;
   };
}

TEST_F(DecalConsoleTest, AddedDecalsGetIdsAndRemoveOnce)
{
   // The arguments are position, normal, rotation, scale and datablock. The scale multiplies the
   // datablock's size, so 2 gives twice data->size.
   EXPECT_EQ(eval("return decalManagerAddDecal(\"1 2 3\", \"0 0 1\", 0.5, 2, DcScorch);"), "0");
   EXPECT_EQ(eval("return decalManagerAddDecal(\"4 5 6\", \"0 0 1\", 0, 1, DcScorch, 1);"), "1");
   // The datablock may be given by object id as well as by name, and an explicit false equals
   // leaving out the immortal argument.
   EXPECT_EQ(eval("return decalManagerAddDecal(\"4 5 6\", \"0 0 1\", 0, 1, " + std::to_string(data->getId()) +
                  ", false);"),
             "2");
   // A reference, so the removals further down show up in it.
   const Vector<DecalInstance*>& table = manager.getDecalTable();
   ASSERT_EQ(table.size(), 3u);
   EXPECT_EQ(table[0]->position, Point3F(1, 2, 3));
   EXPECT_EQ(table[0]->size, 2.0f * data->size);
   EXPECT_EQ(table[0]->flags, DecalInstance::ClipDecal) << "script decals are never saved";
   EXPECT_EQ(table[1]->flags, DecalInstance::PermanentDecal | DecalInstance::ClipDecal) << "immortal";
   EXPECT_EQ(table[2]->flags, DecalInstance::ClipDecal);
   EXPECT_EQ(table[1]->id, 1);

   {
      ConsoleCapture console;
      EXPECT_EQ(eval("return decalManagerAddDecal(\"0 0 0\", \"0 0 1\", 0, 1, NoSuchDecal);"), "-1");
      EXPECT_TRUE(console.contains("Invalid Decal dataBlock: NoSuchDecal"));
      // RootGroup is a real object but no decal datablock, and is turned down just like an unknown
      // name.
      EXPECT_EQ(eval("return decalManagerAddDecal(\"0 0 0\", \"0 0 1\", 0, 1, RootGroup);"), "-1");
   }

   EXPECT_EQ(eval("return decalManagerRemoveDecal(1);"), "1");
   // Removing empties the slot and keeps the table's length, so the ids of other decals still
   // index their own slots.
   EXPECT_EQ(table[1], nullptr);
   EXPECT_EQ(eval("return decalManagerRemoveDecal(1);"), "0");
   EXPECT_EQ(eval("return decalManagerRemoveDecal(-1);"), "0");
   // Ids 0 to 2 were handed out, so 3 is the first one past the end.
   EXPECT_EQ(eval("return decalManagerRemoveDecal(3);"), "0");
   EXPECT_EQ(eval("return decalManagerAddDecal(\"0 0 0\", \"0 0 1\", 0, 1, DcScorch);"), "3") << "ids not reused";
}

TEST_F(DecalConsoleTest, SavingWritesBesideTheMissionAndClearsTheChangedFlagOnlyOnSuccess)
{
   // A saved decal from an editor marks the level changed.
   DecalInstance* saved = manager.addDecal(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f, 0,
                                           DecalInstance::SaveDecal);
   ASSERT_NE(saved, nullptr);
   EXPECT_EQ(eval("return decalManagerDirty();"), "1");

   struct Case
   {
      const char* mission;
      const char* written;
   };
   // The name is cut at its first dot and gets .mis.decals: third.mission.cs loses both endings,
   // and second gains the .mis it lacked.
   const Case cases[] = {{"levels/first.mis", "levels/first.mis.decals"},
                         {"levels/second", "levels/second.mis.decals"},
                         {"levels/third.mission.cs", "levels/third.mis.decals"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.mission);
      Con::setVariable("$Client::MissionFile", c.mission);
      // The previous round's save reset the flag, so it is raised again to show that this save
      // clears it.
      manager.setDirty(true);
      // A file left over from an earlier run of the loop could otherwise pass for this one.
      std::filesystem::remove(host(c.written));
      EXPECT_EQ(eval("return decalManagerSave();"), "1");
      // 68 bytes: 13 fixed ones, a length byte, the 8 letters of DcScorch and one record of 46.
      EXPECT_EQ(read(c.written).size(), 13u + 1u + 8u + 46u); // one name of 8 letters and one decal
      EXPECT_EQ(eval("return decalManagerDirty();"), "0");
   }

   // A named file is taken as it stands.
   manager.setDirty(true);
   EXPECT_EQ(eval("return decalManagerSave(\"" + host("other/place.decals") + "\");"), "1");
   EXPECT_EQ(read("other/place.decals").size(), 68u);

   // A save that cannot be written leaves the level changed.
   write("blocked", "a file where a directory should be");
   manager.setDirty(true);
   {
      ConsoleCapture console;
      EXPECT_EQ(eval("return decalManagerSave(\"" + host("blocked/level.mis.decals") + "\");"), "0");
      EXPECT_TRUE(console.contains("DecalDataFile::write() - Failed opening stream!"));
   }
   // The flag is reset only after a successful write, so the unsaved change is not forgotten.
   EXPECT_EQ(eval("return decalManagerDirty();"), "1");
}

TEST_F(DecalConsoleTest, LoadingAndClearing)
{
   manager.addDecal(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f, 0,
                    DecalInstance::SaveDecal | DecalInstance::PermanentDecal);
   ASSERT_EQ(eval("return decalManagerSave(\"" + host("saved.mis.decals") + "\");"), "1");

   struct Listener
   {
      // The manager comes first so that the braces below can set it and leave hadData at false.
      DecalManager* manager;
      bool hadData = false;
      void cleared() { hadData = manager->getDecalDataFile() != nullptr; }
   } listener{&manager};
   manager.getClearSignal().notify(&listener, &Listener::cleared, 0.5f);
   eval("decalManagerClear();");
   EXPECT_TRUE(listener.hadData) << "the clear signal fires first";
   EXPECT_EQ(manager.getDecalDataFile(), nullptr);
   // The signal holds the address of a local object, so it must be let go before the test returns.
   manager.getClearSignal().remove(&listener, &Listener::cleared);

   EXPECT_EQ(eval("return decalManagerLoad(\"" + host("saved.mis.decals") + "\");"), "1");
   ASSERT_EQ(manager.getDecalTable().size(), 1u);
   // The decal was added without ClipDecal, yet comes back with it: the flags are not stored, and
   // each decal read gets 7.
   EXPECT_EQ(manager.getDecalTable()[0]->flags, 7);
   EXPECT_EQ(eval("return decalManagerDirty();"), "0");
   {
      ConsoleCapture console;
      EXPECT_EQ(eval("return decalManagerLoad(\"" + host("missing.mis.decals") + "\");"), "0");
   }
   // The failed load has still dropped the decal that was there before.
   EXPECT_TRUE(manager.getDecalTable().empty());
}
