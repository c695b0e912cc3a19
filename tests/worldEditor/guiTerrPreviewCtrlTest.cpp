// The terrain preview: root and origin texts with y negated, the wrap, world sizes and what a frame draws.
#include "editorTestFixture.h"

#include "gfx/gfxVertexColor.h"
#include "terrain/terrData.h"
#include "worldEditor/guiTerrPreviewCtrl.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace
{
   // A terrain block that needs no terrain file: the test gives the number of squares, their size
   // and the position. Its world size is squares times square size, so 512 squares of 2 make 1024.
   class SizedTerrain : public TerrainBlock
   {
   public:
      SizedTerrain(U32 squares, const char* squareSize, const Point3F& position) : mSquares(squares)
      {
         setDataField(StringTable::insert("squareSize"), nullptr, squareSize);
         MatrixF transform(true);
         transform.setPosition(position);
         setTransform(transform);
      }
      U32 getFileGridSize() const override { return mSquares; }

   private:
      U32 mSquares;
   };

   /// A preview whose editor's active terrain the test gives.
   class TestPreview : public GuiTerrPreviewCtrl
   {
   public:
      // Null until a test sets it, which is the case of no active terrain. The caller keeps
      // ownership.
      TerrainBlock* terrain = nullptr;

   protected:
      TerrainBlock* getActiveTerrain() const override { return terrain; }
   };
}

class GuiTerrPreviewCtrlTest : public EditorTest
{
protected:
   void SetUp() override
   {
      EditorTest::SetUp();
      if (HasFatalFailure())
         return;
      // The terrain editor has to exist before the preview is made, since the preview can't be
      // added without it.
      eval("new GuiCursor(EditorArrowCursor);"
           "new TerrainEditor(ETerrainEditor) { profile = EditorViewProfile; gizmoProfile = TestGizmoProfile; };");
      ASSERT_NE(Sim::findObject("ETerrainEditor"), nullptr);
      eval("new GuiTerrPreviewCtrl(Preview) { profile = EditorViewProfile; extent = \"256 256\"; };");
      ASSERT_NE(Sim::findObject("Preview"), nullptr);
   }
   void TearDown() override
   {
      // Guarded because one test deletes the terrain editor itself.
      eval("if (isObject(ETerrainEditor)) ETerrainEditor.delete();");
      EditorTest::TearDown();
   }
};

TEST_F(GuiTerrPreviewCtrlTest, RootAndOriginReadBackWithYNegated)
{
   const struct
   {
      const char* script;
      const char* expected;
   } cases[] = {
      {"Preview.setOrigin(10, 20); return Preview.getOrigin();", "10 20"},
      {"Preview.reset(); return Preview.getRoot();", "0 -0"},
      {"Preview.reset(); Preview.setOrigin(10, 20); return Preview.getValue();", "0 -0 10 20"},
      {"Preview.reset(); Preview.setOrigin(10, 20); Preview.setRoot(); return Preview.getValue();", "10 20 0 -0"},
      {"Preview.setValue(\"1.5 -2 3e+07 4\"); return Preview.getValue();", "1.5 -2 3e+07 4"},
      {"Preview.setValue(Preview.getValue()); return Preview.getValue();", "1.5 -2 3e+07 4"},
   };
   // All rows run on the same preview, and the last one relies on the value set by the row before
   // it. An expected "-0" is a zero y after negation: a float keeps the sign and prints it.
   for (const auto& c : cases)
      EXPECT_EQ(eval(c.script), c.expected) << c.script;
}

TEST_F(GuiTerrPreviewCtrlTest, WithoutTheTerrainEditorTheAddFails)
{
   eval("ETerrainEditor.delete();");
   ConsoleCapture capture;
   eval("new GuiTerrPreviewCtrl(Lonely) { profile = EditorViewProfile; };");
   EXPECT_EQ(Sim::findObject("Lonely"), nullptr);
   EXPECT_TRUE(capture.contains("TerrainEditor::onAdd: failed to load Terrain Editor"));
}

TEST_F(GuiTerrPreviewCtrlTest, WrapKeepsTheWorldSizeAndWorldSizesFollowTheTerrain)
{
   const struct
   {
      // A value equal to the size stays as it is, so 2048 gives 2048 and 4096 gives 2048, yet
      // -2048 gives 0. The last row takes 488281 whole sizes off 1e9 and leaves 512.
      F32 in, out;
   } cases[] = {{-1.0f, 2047.0f}, {0.0f, 0.0f}, {2048.0f, 2048.0f}, {2049.0f, 1.0f},
                {4096.0f, 2048.0f}, {-2048.0f, 0.0f}, {-4097.0f, 2047.0f}, {1e9f, 1e9f - 488281.0f * 2048.0f}};
   for (const auto& c : cases)
   {
      const Point2F w = GuiTerrPreviewCtrl::wrap(Point2F(c.in, c.in), 2048.0f);
      EXPECT_FLOAT_EQ(w.x, c.out) << c.in;
      EXPECT_FLOAT_EQ(w.y, c.out) << c.in;
   }
   SizedTerrain large(256, "8", Point3F(0, 0, 0)), small(512, "2", Point3F(0, 0, 0));
   EXPECT_FLOAT_EQ(GuiTerrPreviewCtrl::worldSizeOf(&large), 2048.0f);
   EXPECT_FLOAT_EQ(GuiTerrPreviewCtrl::worldSizeOf(&small), 1024.0f);
}

TEST_F(GuiTerrPreviewCtrlTest, FrameDrawsOutlineMarksAndHeading)
{
   // With a world size of 1024, a corner at (-512, -512) puts the terrain's centre at (0, 0).
   SizedTerrain terrain(512, "2", Point3F(-512, -512, 0));
   TestPreview preview;
   preview.terrain = &terrain;
   // The preview is built in C++ and not by script, so its fields are set by hand before it is
   // registered.
   preview.setDataField(StringTable::insert("profile"), nullptr, "EditorViewProfile");
   preview.setDataField(StringTable::insert("extent"), nullptr, "256 256");
   ASSERT_TRUE(preview.registerObject());
   // The camera at (100, 50) looking along +y: heading (0, 1).
   controlCamera() = MatrixF(true);
   controlCamera().setPosition(Point3F(100, 50, 0));
   device->draws.clear();
   preview.onRender(Point2I(0, 0), RectI(0, 0, 256, 256));
   EXPECT_FLOAT_EQ(preview.getWorldSize(), 1024.0f);

   size_t plus = 0, crosses = 0, wedges = 0;
   std::vector<Point3F> firstPlus, wedge;
   for (const Draw& d : device->draws)
   {
      // Shapes are told apart by type, point count and colour: a white four-point line list is a
      // plus, and a three-point strip is a cross if the red and blue bytes of its middle point are
      // full, otherwise the wedge.
      if (d.type == GFXLineList && d.points.size() == 4 && d.colours[0] == packVertexColor(ColorI(255, 255, 255, 255)))
      {
         // The count is still zero only for the first plus, so its points are the ones kept.
         if (!plus++)
            firstPlus = d.points;
      }
      else if (d.type == GFXLineStrip && d.points.size() == 3 && (d.colours[1] >> 16 & 0xff) == 255 &&
               (d.colours[1] & 0xff) == 255)
         ++crosses;
      else if (d.type == GFXLineStrip && d.points.size() == 3)
      {
         ++wedges;
         wedge = d.points;
      }
   }
   EXPECT_EQ(plus, 9u);
   EXPECT_EQ(crosses, 18u);
   ASSERT_EQ(wedges, 1u);
   // The first plus sits at the wrapped terrain centre (0, 0) relative to the camera (100, -50) and the centre
   // offset, at a quarter scale, moved 256 pixels up and left.
   const Point2F k = GuiTerrPreviewCtrl::wrap(Point2F(0 - 100 - 1024, 0 + 50 - 1024), 1024.0f);
   ASSERT_EQ(firstPlus.size(), 4u);
   EXPECT_NEAR(firstPlus[0].x, k.x * 0.25f - 256.0f, 1e-3);
   EXPECT_NEAR(firstPlus[0].y, k.y * 0.25f - 256.0f - 5.0f, 1e-3);
   // The wedge opens backwards from the centre (128, 128): d = (0, -40), p = (40, 0), tan 0.5 = 0.5463.
   EXPECT_EQ(wedge[1], Point3F(128, 128, 0));
   // The half width is 40 x 0.5463 = 21.85, so the ends lie at x = 149.85 and 106.15, which are
   // cut to 149 and 106; y is 128 - 40 = 88.
   EXPECT_EQ(wedge[0], Point3F(149, 88, 0));
   EXPECT_EQ(wedge[2], Point3F(106, 88, 0));

   preview.terrain = nullptr;
   device->draws.clear();
   preview.onRender(Point2I(0, 0), RectI(0, 0, 256, 256));
   EXPECT_TRUE(device->draws.empty());
   // The preview lives on the stack, so it is unregistered here and not deleted.
   preview.unregisterObject();
}
