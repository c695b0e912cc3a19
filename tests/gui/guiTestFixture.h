// What the GUI tests share: a fresh script directory with the fixed-metric test font ("Fixed Test" at 16
// with advance 8 and at 24 with advance 12, written by python into "$GUI::fontCacheDirectory"), a null
// device unless the test brings its own, and the two profiles every control needs. Everything the test
// made under "GuiGroup" and "GuiDataGroup" is deleted afterwards.
#pragma once

#include "../console/consoleCapture.h"
#include "../console/scriptDirFixture.h"
#include "console/objects/simSet.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiControlProfile.h"
#include "support/runTool.h"
#include "util/langTable.h"

#include <filesystem>
#include <string>

namespace guitest
{
   inline const std::string& pythonPath()
   {
      static const std::string path = "/usr/bin/python3";
      return path;
   }

   inline std::string sourcePath(const std::string& relative)
   {
      return std::string(SKELMORE_TEST_SOURCE_DIR) + "/" + relative;
   }

   /// A rectangle as "x y width height".
   inline std::string rectText(const RectI& r)
   {
      return std::to_string(r.point.x) + " " + std::to_string(r.point.y) + " " + std::to_string(r.extent.x) + " " +
             std::to_string(r.extent.y);
   }

   /// The object a script expression names, as T; null when it names none of that class.
   template <class T = GuiControl>
   T* object(const char* name)
   {
      return dynamic_cast<T*>(Sim::findObject(name));
   }

   /// A registered language table holding one English string per entry, named for controls by module
   /// (their "langTableMod"); the test deletes it.
   inline LangTable* makeLangTable(const char* module, std::initializer_list<const char*> strings)
   {
      auto* table = new LangTable;
      if (!table->registerObject())
      {
         delete table;
         return nullptr;
      }
      auto* english = new LangFile("english");
      for (const char* text : strings)
         english->addString(text);
      table->addLanguage(english);
      char variable[64];
      if (makeLangTableVarName(module, variable, sizeof(variable)))
         Con::setIntVariable(variable, S32(table->getId()));
      return table;
   }

   class GuiTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         if (HasFatalFailure())
            return;
         mFontDir = host("fonts");
         std::filesystem::create_directories(mFontDir);
         for (const char* size : {"16", "24"})
         {
            const ToolResult made = runTool({pythonPath(), sourcePath("support/fixedFont.py"), mFontDir, "Fixed Test",
                                             size, size[0] == '1' ? "8" : "12", "16"});
            ASSERT_EQ(made.exitCode, 0) << made.output;
         }
         Con::setVariable("$GUI::fontCacheDirectory", mFontDir.c_str());
         if (!GFXDevice::get() && wantsNullDevice())
            mDevice = new GFXNullDevice;
         Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Fixed Test\"; fontSize = 16;"
                       "   fillColor = \"10 20 30 255\"; };"
                       "new GuiControlProfile(GuiTooltipProfile) { fontType = \"Fixed Test\"; fontSize = 16; };");
      }

      void TearDown() override
      {
         if (SimGroup* group = Sim::getGuiGroup())
            group->deleteAllObjects();
         if (SimGroup* group = Sim::getGuiDataGroup())
            group->deleteAllObjects();
         if (mDevice)
            GFXDevice::destroy();
         mDevice = nullptr;
         ScriptDirTest::TearDown();
      }

      /// Tests that make a device of their own say so.
      virtual bool wantsNullDevice() const { return true; }

      /// Evaluates script text and returns its result.
      std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }

      std::string mFontDir;
      GFXNullDevice* mDevice = nullptr;
   };
}
