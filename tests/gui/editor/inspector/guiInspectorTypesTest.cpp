// The editor rows' layouts (edit column and button against the divider), the colour swatch's pixels, and
// the replay of the bit-mask and colour text fuzz corpus.
#include "../../../../fuzz/inspectorTextsTarget.h"
#include "../../controls/panelTestFixture.h"
#include "console/consoleTypes.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorDatablockField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"
#include "gui/editor/inspector/guiInspectorTypes.h"
#include "support/fuzzReplay.h"

using namespace guitest;

/// One field for each editor layout.
class InspectorEditorObject : public SimObject
{
   typedef SimObject Parent;

public:
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("tint", TypeColorI, Offset(mTint, InspectorEditorObject));
      addField("glow", TypeColorF, Offset(mGlow, InspectorEditorObject));
      addField("skin", TypeFilename, Offset(mSkin, InspectorEditorObject));
      addField("surface", TypeMaterialName, Offset(mSurface, InspectorEditorObject));
      addField("on", TypeBool, Offset(mOn, InspectorEditorObject));
      addField("picture", TypeImageFilename, Offset(mPicture, InspectorEditorObject));
   }
   // The two defaults, opaque red in bytes and opaque blue in floats, are the colours the swatch
   // test reads back first.
   ColorI mTint = ColorI(255, 0, 0, 255);
   ColorF mGlow = ColorF(0.0f, 0.0f, 1.0f, 1.0f);
   StringTableEntry mSkin = StringTable::insert("");
   String mSurface;
   bool mOn = false;
   String mPicture;
   DECLARE_CONOBJECT(InspectorEditorObject);
};
IMPLEMENT_CONOBJECT(InspectorEditorObject);

namespace
{
   class InspectorEditorTest : public PanelTest
   {
   protected:
      // The profiles text runs at the start of the same script, so those profiles exist before the
      // inspector and its rows are made. Each call replaces "Insp" and keeps "Edited" with its
      // values.
      GuiInspector* inspect(const char* profiles = "", const char* position = "10 10")
      {
         eval(std::string(profiles) + "if (isObject(Insp)) Insp.delete(); if (!isObject(Edited)) new InspectorEditorObject(Edited);"
              "new GuiInspector(Insp) { profile = Plain; position = \"" + position + "\"; extent = \"300 400\"; };"
              "Content.add(Insp); Insp.inspect(Edited);");
         frame();
         return object<GuiInspector>("Insp");
      }

      GuiInspectorField* row(GuiInspector* insp, const char* field)
      {
         // The groups are searched in order and the first match is returned, so a test need not
         // know which group a field ends up in. The result is null when no group has it.
         for (GuiInspectorGroup* group : insp->getGroups())
            if (GuiInspectorField* found = group->findField(field))
               return found;
         return nullptr;
      }

      template <class T>
      T* childOf(GuiControl* control)
      {
         for (U32 i = 0; i < control->size(); i++)
            if (auto* child = dynamic_cast<T*>(control->at(i)))
               return child;
         return nullptr;
      }
   };

   class InspectorEditorPixelTest : public InspectorEditorTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
   };
}

TEST_F(InspectorEditorTest, EditColumnsMakeRoomForTheirButtons)
{
   GuiInspector* insp = inspect();
   ASSERT_NE(insp, nullptr);
   S32 divPos = 0, margin = 0;
   insp->getDividerSize(divPos, margin);
   // The expected button is partly relative: its x is added to the row's width and its extent.y to
   // the row's height. In a row 296 wide and 18 high, RectI(-20, 2, 14, -4) is a 14 x 14 button at
   // (276, 2). An extent.x of 0 marks a row whose button is not checked.
   struct Case
   {
      const char* field;
      S32 editShrink;   ///< how much narrower than the divider column the edit control is
      S32 editHeightLess;
      RectI button;     ///< relative to the row's right end (x) and top; extent in pixels
   };
   const Case cases[] = {
      {"tint", 29, 0, RectI(-20, 2, 14, -4)},
      {"glow", 29, 0, RectI(-20, 2, 14, -4)},
      {"skin", 32, 0, RectI(-20, 2, 14, -4)},
      {"surface", 29, 0, RectI(-20, 2, 17, -1)},
      {"on", 0, 1, RectI(0, 0, 0, 0)},
   };
   for (const Case& c : cases)
   {
      GuiInspectorField* r = row(insp, c.field);
      ASSERT_NE(r, nullptr) << c.field;
      // The divider's distance is counted from the right, so it is taken off the row's own width:
      // the caption ends margin pixels before the divider and the edit column starts margin pixels
      // after it.
      const S32 w = r->getWidth();
      const S32 h = r->getExtent().y;
      EXPECT_EQ(rectText(r->getCaptionRect()), rectText(RectI(0, 0, w - divPos - margin, h))) << c.field;
      EXPECT_EQ(rectText(r->getEditRect()),
                rectText(RectI(w - divPos + margin, 1, divPos - margin - c.editShrink, h - c.editHeightLess)))
         << c.field;
      EXPECT_EQ(rectText(r->getEditControl()->getBounds()), rectText(r->getEditRect())) << c.field;
      if (c.button.extent.x == 0)
         continue;
      // The button is the row's child that is not its edit control.
      GuiControl* button = nullptr;
      for (U32 i = 0; i < r->size(); i++)
         if (r->at(i) != r->getEditControl())
            button = dynamic_cast<GuiControl*>(r->at(i));
      ASSERT_NE(button, nullptr) << c.field;
      EXPECT_EQ(rectText(button->getBounds()),
                rectText(RectI(w + c.button.point.x, c.button.point.y, c.button.extent.x, h + c.button.extent.y)))
         << c.field;
   }
}

TEST_F(InspectorEditorPixelTest, TheColourSwatchShowsTheFieldsColour)
{
   GuiInspector* insp =
      inspect("new GuiControlProfile(GuiInspectorFieldProfile) { fontType = \"Fixed Test\"; fontSize = 16; opaque = 0;"
              "   border = 0; };");
   ASSERT_NE(insp, nullptr);
   // Byte and float colours have to be shown by the same row class, so the casts are checks in
   // themselves.
   auto* tint = dynamic_cast<GuiInspectorTypeColor*>(row(insp, "tint"));
   auto* glow = dynamic_cast<GuiInspectorTypeColor*>(row(insp, "glow"));
   ASSERT_NE(tint, nullptr);
   ASSERT_NE(glow, nullptr);
   ASSERT_NE(tint->getSwatch(), nullptr);
   auto centre = [](GuiControl* c) { return c->localToGlobalCoord(c->getExtent() / 2); };
   EXPECT_EQ(probe({centre(tint->getSwatch()), centre(glow->getSwatch())}), "ff0000 0000ff");
   // The script sets the field on the object and not through the row, so refresh() is needed to
   // make the row read it again.
   eval("Edited.tint = \"0 255 0 255\"; Insp.refresh();");
   EXPECT_EQ(probe({centre(tint->getSwatch())}), "00ff00") << "a refresh repaints the swatch";
}

TEST_F(InspectorEditorPixelTest, AnImageRowsTooltipPreviewsTheImage150PixelsWide)
{
   // A 40 x 20 picture written by PIL: its preview is 150 x 75.
   const std::string picture = host("preview.png");
   const ToolResult made = runTool({pythonPath(), "-c",
                                    "import sys; from PIL import Image; Image.new('RGB', (40, 20), (255, 0, 0)).save(sys.argv[1])",
                                    picture});
   ASSERT_EQ(made.exitCode, 0) << made.output;
   // Near the right edge: the preview is pulled left to end 5 pixels before it.
   GuiInspector* insp = inspect("new GuiControlProfile(GuiInspectorTextEditRightProfile) { fontType = \"Fixed Test\";"
                                "   fontSize = 16; modal = 1; };",
                                "330 10");
   ASSERT_NE(insp, nullptr);
   eval("Edited.picture = \"" + picture + "\"; Insp.refresh();");
   GuiInspectorField* r = row(insp, "picture");
   ASSERT_NE(r, nullptr);
   const Point2I at = r->getEditControl()->localToGlobalCoord(Point2I(20, 5));
   // A preview of 150 pixels and a gap of 5 need 155 pixels right of the pointer. The expected
   // left edge, 640 - 155 = 485, only holds when that does not fit on the 640 wide canvas, so this
   // is checked first.
   ASSERT_GT(at.x + 155, 640);
   const S32 top = at.y + 20;
   const S32 left = 640 - 155;
   // Just outside the preview on either side: what was there before.
   const std::vector<Point2I> outside = {Point2I(left - 3, top + 30), Point2I(left + 75, top + 78)};
   // Read before the pointer moves, so the same points can be compared once the preview is up: x
   // 482 is left of 485, and top + 78 is below a preview 75 high.
   const std::string before = probe(outside);
   moveTo(at.x, at.y);
   // This frame sees the pointer at rest over the control. The clock moves on only afterwards, and
   // the next frame then shows the tooltip without any real waiting.
   frame();
   SteppedClock::advance(1100);
   frame();
   // The two points lie near opposite corners of the 150 x 75 preview, so its place and its scaled
   // size are both checked.
   EXPECT_EQ(probe({Point2I(left + 2, top + 2), Point2I(left + 147, top + 72)}), "ff0000 ff0000");
   EXPECT_EQ(probe(outside), before);
}

TEST_F(InspectorEditorTest, ADatablockRowOfAnUnknownClassWarnsAndListsNothing)
{
   // The capture has to exist before the field, because the constructor itself looks up the class
   // and warns. Comparing the whole list also shows that there is exactly one warning.
   ConsoleCapture capture;
   GuiInspectorDatablockField field("NoSuchDataClass");
   EXPECT_EQ(field.getDataClass(), nullptr);
   EXPECT_EQ(capture.warnings(),
             std::vector<std::string>{"GuiInspectorDatablockField::setClassName - no class 'NoSuchDataClass' found!"});
   GuiInspectorDatablockField known("simdatablock");
   ASSERT_NE(known.getDataClass(), nullptr) << "found without letter case";
   EXPECT_STREQ(known.getDataClass()->getClassName(), "SimDataBlock");
}

// A plain TEST, so no panel or script directory is set up by a fixture for the replay.
TEST(FuzzReplay, InspectorBitMaskAndColourTexts)
{
   fuzzReplay::replay("inspectortexts", fuzzInspectorTextsTarget, 10);
}
