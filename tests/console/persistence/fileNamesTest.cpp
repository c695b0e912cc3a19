// The persistence manager knows a file under each of its names: the name it was run by and the name it is
// given now may differ (relative to the working directory, under the directory's own root, a full path).
#include "console/persistence/persistenceManager.h"
#include "console/consoleCapture.h"
#include "console/scriptDirFixture.h"

#include <gtest/gtest.h>

#include <string>

class PersistenceFileNames : public ScriptDirTest
{
};

TEST_F(PersistenceFileNames, DeleteObjectsFromFileDeletesWhatTheFileDeclaredUnderAnyName)
{
   write("level.cs", "new ScriptObject(LevelCrate) { mass = 10; };\n"
                     "new SimGroup(LevelGroup) {\n"
                     "   new ScriptObject(LevelBarrel) { mass = 5; };\n"
                     "};\n"
                     "$Test::unnamed = new ScriptObject() { mass = 1; };\n");
   const std::string names[] = {"level.cs", root() + ":/level.cs", host("level.cs"), "host:" + host("level.cs")};
   SimObject* stranger = new SimObject;
   ASSERT_TRUE(stranger->registerObject());
   stranger->assignName("LevelStranger");

   for (const std::string& declaredAs : names)
      for (const std::string& deletedAs : names)
      {
         SCOPED_TRACE("run as " + declaredAs + ", deleted as " + deletedAs);
         {
            ConsoleCapture quiet;
            Con::executefGlobal2("exec", declaredAs.c_str());
         }
         const char* unnamed = Con::getVariable("$Test::unnamed");
         ASSERT_NE(Sim::findObject("LevelCrate"), nullptr);
         ASSERT_NE(Sim::findObject(unnamed), nullptr);

         PersistenceManager* manager = new PersistenceManager;
         ASSERT_TRUE(manager->registerObject());
         manager->deleteObjectsFromFile(deletedAs.c_str());
         manager->deleteObject();

         for (const char* name : {"LevelCrate", "LevelGroup", "LevelBarrel"})
            EXPECT_EQ(Sim::findObject(name), nullptr) << name;
         EXPECT_EQ(Sim::findObject(unnamed), nullptr);
         EXPECT_EQ(Sim::findObject("LevelStranger"), stranger); // not the file's to delete
         // Whatever is left would make the next round's declarations fail.
         for (const char* name : {"LevelCrate", "LevelGroup", "LevelBarrel"})
            if (SimObject* left = Sim::findObject(name))
               left->deleteObject();
         if (SimObject* left = Sim::findObject(unnamed))
            left->deleteObject();
      }
   stranger->deleteObject();
}

TEST_F(PersistenceFileNames, SavingUnderAnotherNameOfTheFileEditsTheDeclarationInPlace)
{
   // Unnamed, so that only the file and line it was declared at tie it to its declaration.
   write("crate.cs", "$Test::crate = new ScriptObject() {\n   mass = 10;\n};\n");
   {
      ConsoleCapture quiet;
      Con::executefGlobal2("exec", "crate.cs");
   }
   SimObject* crate = Sim::findObject(Con::getVariable("$Test::crate"));
   ASSERT_NE(crate, nullptr);
   crate->setDataField(StringTable::insert("mass"), nullptr, "11");

   PersistenceManager* manager = new PersistenceManager;
   ASSERT_TRUE(manager->registerObject());
   EXPECT_TRUE(manager->setDirty(crate, host("crate.cs").c_str()));
   EXPECT_TRUE(manager->saveDirty());
   manager->deleteObject();
   crate->deleteObject();
   EXPECT_EQ(read("crate.cs"), "$Test::crate = new ScriptObject() {\r\n   mass = 11;\r\n};\r\n");
}
