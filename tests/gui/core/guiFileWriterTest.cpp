// GUI files: a saved control tree equals, byte for byte, the texts in golden/ written by hand from the
// format's rules (CR LF, three spaces a level, the two header forms, the write flags), and a fresh engine
// that runs a saved file writes the same bytes again and puts the controls in the same groups.
#include "../guiTestFixture.h"
#include "core/stream/memStream.h"
#include "support/launcherScript.h"
#include "support/tempDir.h"

#include <fstream>
#include <iterator>

using namespace guitest;

namespace
{
   std::string golden(const std::string& name)
   {
      std::ifstream in(sourcePath("gui/core/golden/" + name), std::ios::binary);
      EXPECT_TRUE(in.good()) << name;
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   /// The profiles a saved tree names, and the tree.
   const char* const kProfiles = "new GuiControlProfile(SaveLook);";
   const char* const kTree =
      "new GuiControl(SaveRoot, SaveGroup) {"
      "   profile = SaveLook; position = \"1 2\"; extent = \"300 200\"; command = \"echo(\\\"hi\\\\n\\\");\";"
      "   new GuiControl(Plain) { tooltip = \"tab\\there\"; horizSizing = relative; };"
      "   new GuiScriptNotifyCtrl() { onResize = 1; minExtent = \"1 1\"; };"
      "   new GuiControl(Locked) { canSave = 0; new GuiControl(InsideLocked); };"
      "};";

   class GuiFileTest : public GuiTest
   {
   protected:
      void SetUp() override
      {
         GuiTest::SetUp();
         eval(kProfiles);
         eval(kTree);
      }

      static std::string written(const char* name, U32 flags)
      {
         MemStream stream(4096);
         object(name)->write(stream, 0, flags);
         return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
      }
   };
}

TEST_F(GuiFileTest, SavedTreesEqualTheGoldenTexts)
{
   const struct
   {
      const char* name;
      const char* control;
      U32 flags;
      const char* file; // null: nothing is written
   } cases[] = {
      {"the whole tree", "SaveRoot", 0, "tree.gui"},
      {"written whatever canSave says", "SaveRoot", GuiControl::WriteIgnoreCanSave, "everything.gui"},
      {"a control that may not be saved", "Locked", 0, nullptr},
      {"... with its own canSave deciding", "Locked", GuiControl::WriteOwnCanSave, nullptr},
      {"... whatever canSave says", "Locked", GuiControl::WriteIgnoreCanSave, "locked.gui"},
      {"inside one that may not be saved", "InsideLocked", 0, nullptr},
      {"... with its own canSave deciding", "InsideLocked", GuiControl::WriteOwnCanSave, "insideLocked.gui"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(written(c.control, c.flags), c.file ? golden(c.file) : "");
   }
}

TEST_F(GuiFileTest, SelectedControlsOfAnUnselectedContainerAreWrittenAtItsLevel)
{
   object("Plain")->setSelected(true);
   object("InsideLocked")->setSelected(true);
   EXPECT_EQ(written("SaveRoot", SimObject::SelectedOnly), golden("selected.gui"));
   EXPECT_EQ(written("SaveRoot", SimObject::SelectedOnly | GuiControl::WriteIgnoreCanSave),
             golden("selectedEverything.gui"));
}

TEST_F(GuiFileTest, ALongNameAndGroupAreWrittenWhole)
{
   const std::string name(700, 'n'), group(700, 'g');
   eval("new GuiControl(" + name + ", " + group + ");");
   const std::string text = written(name.c_str(), 0);
   EXPECT_EQ(text.substr(0, text.find("\r\n")), "new GuiControl(" + name + "," + group + ") {");
}

TEST(GuiFileRoundTrip, AFreshEngineWritesTheSameBytesAndTheSameGroups)
{
   // The golden file run in a new engine, then saved with the object model's save around its block.
   TempDir out("guifile");
   ASSERT_TRUE(out.made());
   const std::string body =
      std::string("new GuiControlProfile(GuiDefaultProfile); new GuiControlProfile(GuiTooltipProfile);") + kProfiles +
      "exec(\"" + sourcePath("gui/core/golden/tree.gui") +
      "\");"
      "echo(\"group \" @ SaveRoot.getGroup().internalName @ \" \" @ (SaveRoot.getGroup().getGroup() == GuiGroup.getId()));"
      "%n = 0; for (%i = 0; %i < GuiGroup.getCount(); %i++)"
      "   if (GuiGroup.getObject(%i).internalName $= \"SaveGroup\") %n++;"
      "echo(\"groups \" @ %n @ \", children \" @ SaveRoot.getCount());"
      "echo(\"saved \" @ SaveRoot.save(\"" + (out / "again.gui") + "\"));";
   const launchertest::ScriptRun run = launchertest::runScript(body);
   ASSERT_EQ(run.exitCode, 0) << run.output;
   EXPECT_NE(run.output.find("group SaveGroup 1\ngroups 1, children 2\nsaved 1\n"), std::string::npos) << run.output;

   std::ifstream in(out / "again.gui", std::ios::binary);
   const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   EXPECT_EQ(saved, "//--- OBJECT WRITE BEGIN ---\r\n" + golden("tree.gui") + "//--- OBJECT WRITE END ---\r\n");
}
