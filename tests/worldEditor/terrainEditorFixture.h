// What the terrain editor tests share: the editor view "ETerrainEditor" with its cursor and an
// "EUndoManager", small terrains written from explicit heights, and the numpy reference of the editor.
#pragma once

#include "../console/consoleCapture.h"
#include "../terrain/terrainFixture.h"
#include "editorTestFixture.h"
#include "gui/core/guiCanvas.h"
#include "support/numpyReference.h"
#include "terrain/terrData.h"
#include "util/undo.h"
#include "worldEditor/terrainActions.h"
#include "worldEditor/terrainEditor.h"
#include "worldEditor/terrainUndo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terrainEditorTest
{
   /// The reference's output for a command, with input on standard input.
   inline std::string reference(const std::vector<std::string>& args, const std::string& input = "")
   {
      std::vector<std::string> all = {terrainTest::Python, guitest::sourcePath("worldEditor/terrainEditorReference.py")};
      all.insert(all.end(), args.begin(), args.end());
      ToolOptions options;
      options.captureErrors = true;
      const ToolResult result = runTool(all, input, options);
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      return result.output;
   }

   /// A canvas without a window: the root the editor's mouse capture goes through.
   class WindowlessCanvas : public GuiCanvas
   {
   public:
      bool onAdd() override { return GuiControl::onAdd(); }
      void onRemove() override { GuiControl::onRemove(); }
   };

   class TerrainEditorTest : public editortest::EditorTest, public terrainTest::TerrainWorld
   {
   protected:
      void SetUp() override
      {
         EditorTest::SetUp();
         if (HasFatalFailure())
            return;
         setUpWorld();
         eval("new GuiCursor(EditorArrowCursor) { hotSpot = \"1 1\"; };"
              "new UndoManager(EUndoManager) {};");
         editor = makeView<TerrainEditor>("TerrainEditor", "ETerrainEditor");
         ASSERT_NE(editor, nullptr);
         canvas = new WindowlessCanvas;
         ASSERT_TRUE(canvas->registerObject());
         canvas->addObject(editor);
         undo = dynamic_cast<UndoManager*>(Sim::findObject("EUndoManager"));
         ASSERT_NE(undo, nullptr);
      }

      void TearDown() override
      {
         if (undo)
            undo->deleteObject();
         deleteBlocks();
         if (editor)
            editor->deleteObject();
         if (canvas)
            canvas->deleteObject();
         tearDownWorld();
         EditorTest::TearDown();
      }

      /// A size x size terrain whose height at (x, y) is height(x, y) (world units), every layer 0.
      template <class F>
      TerrainBlock* terrain(const std::string& name, U32 size, F height, const char* squareSize = "1",
                            const Point3F& position = Point3F(0, 0, 0))
      {
         std::vector<U32> heights, layers(size * size, 0);
         for (U32 y = 0; y < size; ++y)
            for (U32 x = 0; x < size; ++x)
               heights.push_back(U32(height(S32(x), S32(y)) * 32.0f));
         TerrainBlock* block = makeBlock(writeRaw(name + ".ter", size, heights, layers), squareSize, false, position);
         EXPECT_NE(block->getFile(), nullptr);
         return block;
      }

      /// A flat terrain of the height.
      TerrainBlock* flat(const std::string& name, U32 size, F32 height, const char* squareSize = "1",
                         const Point3F& position = Point3F(0, 0, 0))
      {
         return terrain(name, size, [height](S32, S32) { return height; }, squareSize, position);
      }

      static GridPoint at(TerrainBlock* block, S32 x, S32 y)
      {
         GridPoint p;
         p.gridPos.set(x, y);
         p.terrain = block;
         return p;
      }

      /// A straight-down mouse event over the world point (x, y).
      static MouseEvent3D downAt(F32 x, F32 y, U8 modifier = 0)
      {
         MouseEvent3D event;
         event.pos.set(x, y, 500.0f);
         event.vec.set(0.0f, 0.0f, -1.0f);
         event.modifier = modifier;
         return event;
      }

      TerrainEditor* editor = nullptr;
      GuiCanvas* canvas = nullptr;
      UndoManager* undo = nullptr;
   };
}
