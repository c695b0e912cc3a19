// Control profiles: the copy of "GuiDefaultProfile", fonts and bitmaps loaded while referenced, the
// bitmap-array cells of sheets that PIL draws, the two console types and the failure messages.
#include "../../../fuzz/bitmapArrayTarget.h"
#include "../guiTestFixture.h"
#include "console/consoleTypes.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiTypes.h"
#include "support/fuzzReplay.h"

#include <sstream>
#include <vector>

using namespace guitest;

namespace
{
   class ProfileTest : public GuiTest
   {
   protected:
      GuiControlProfile* profile(const char* name) { return object<GuiControlProfile>(name); }

      /// Draws a sheet with bitmapSheet.py; the cells it drew, one "x y w h" each.
      std::vector<std::string> sheet(const std::string& file, const std::vector<std::string>& bands)
      {
         // The interpreter, the script and the output path come first, then the bands in the order
         // given. The path goes through host() because the tool runs outside the engine.
         std::vector<std::string> args = {pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host(file)};
         args.insert(args.end(), bands.begin(), bands.end());
         const ToolResult drawn = runTool(args);
         // A failed run is recorded but does not stop here; the caller gets whatever lines were
         // printed, possibly none.
         EXPECT_EQ(drawn.exitCode, 0);
         std::vector<std::string> cells;
         std::istringstream lines(drawn.output);
         // A newline at the end of the output adds no empty cell, so the list has one entry for
         // each printed line.
         for (std::string line; std::getline(lines, line);)
            cells.push_back(line);
         return cells;
      }

      static std::vector<std::string> cellsOf(GuiControlProfile* p)
      {
         std::vector<std::string> cells;
         // Must come before the rectangles are read: this call builds the cells and returns how
         // many there are. A count of 0 gives an empty list.
         const S32 count = p->constructBitmapArray();
         for (S32 i = 0; i < count; ++i)
         {
            const RectI r = p->getBitmapArrayRect(U32(i));
            std::ostringstream line;
            // Written in the same "x y w h" form as the drawing script's output, so the two lists
            // can be compared as text.
            line << r.point.x << " " << r.point.y << " " << r.extent.x << " " << r.extent.y;
            cells.push_back(line.str());
         }
         return cells;
      }

      /// A control of the profile, woken (the profile referenced) until it is deleted.
      GuiControl* wokenWith(const char* profileName)
      {
         // The script returns the new control's id, which object() turns into a pointer. When
         // there is no control, null is returned and nothing is woken, so callers assert the
         // result first.
         GuiControl* control = object(eval(std::string("return new GuiControl() { profile = \"") + profileName +
                                           "\"; };")
                                         .c_str());
         if (control)
            control->awaken();
         return control;
      }
   };

   // What a colour field reads when nothing has set it.
   const char* const kMagenta = "255 0 255 255";
}

TEST_F(ProfileTest, AProfileCopiesTheDefaultProfileExceptMouseOverSelected)
{
   // The order is the point here. The default profile is deleted first, so MadeBefore finds
   // nothing to copy; ChildLook exists before the new default names it; MadeAfter is made last and
   // copies. Every value set differs from the unset value in the table below.
   eval("GuiDefaultProfile.delete();"
        "new GuiControlProfile(MadeBefore);"
        "new GuiControlProfile(ChildLook);"
        "new GuiControlProfile(GuiDefaultProfile) {"
        "   tab = 1; canKeyFocus = 1; mouseOverSelected = 1; modal = 1; opaque = 1;"
        "   fillColor = \"1 2 3 4\"; fillColorHL = \"5 6 7 8\"; fillColorNA = \"9 10 11 12\"; fillColorSEL = \"13 14 15 16\";"
        "   border = -2; borderThickness = 3; borderColor = \"17 18 19 20\"; borderColorHL = \"21 22 23 24\";"
        "   borderColorNA = \"25 26 27 28\"; bevelColorHL = \"29 30 31 32\"; bevelColorLL = \"33 34 35 36\";"
        "   fontType = \"Fixed Test\"; fontSize = 24; fontCharset = GREEK;"
        "   fontColors[0] = \"40 41 42 43\"; fontColors[5] = \"50 51 52 53\"; fontColors[9] = \"60 61 62 63\";"
        "   yPositionOffset = 7; justify = center; textOffset = \"3 4\"; autoSizeWidth = 1; autoSizeHeight = 1;"
        "   returnTab = 1; numbersOnly = 1; cursorColor = \"70 71 72 73\"; bitmap = \"/no/such/sheet.png\";"
        "   hasBitmapArray = 1; profileForChildren = ChildLook; };"
        "new GuiControlProfile(MadeAfter);");
   GuiControlProfile* before = profile("MadeBefore");
   GuiControlProfile* def = profile("GuiDefaultProfile");
   GuiControlProfile* after = profile("MadeAfter");
   ASSERT_TRUE(before && def && after);

   // The index is null except for elements of fontColors. fontColor and fontColorLinkHL are not
   // set by name above, yet must differ from magenta: they read slots of fontColors that the
   // script fills.
   const struct
   {
      const char* field;
      const char* index;
      const char* unset;
   } fields[] = {
      {"tab", nullptr, "0"}, {"canKeyFocus", nullptr, "0"}, {"mouseOverSelected", nullptr, "0"},
      {"modal", nullptr, "0"}, {"opaque", nullptr, "0"}, {"fillColor", nullptr, kMagenta},
      {"fillColorHL", nullptr, kMagenta}, {"fillColorNA", nullptr, kMagenta}, {"fillColorSEL", nullptr, kMagenta},
      {"border", nullptr, "1"}, {"borderThickness", nullptr, "1"}, {"borderColor", nullptr, kMagenta},
      {"borderColorHL", nullptr, kMagenta}, {"borderColorNA", nullptr, kMagenta}, {"bevelColorHL", nullptr, kMagenta},
      {"bevelColorLL", nullptr, kMagenta}, {"fontType", nullptr, "Arial"}, {"fontSize", nullptr, "10"},
      {"fontCharset", nullptr, "ANSI"}, {"fontColors", "0", kMagenta}, {"fontColors", "5", kMagenta},
      {"fontColors", "9", kMagenta}, {"fontColor", nullptr, kMagenta}, {"fontColorLinkHL", nullptr, kMagenta},
      {"yPositionOffset", nullptr, "0"}, {"justify", nullptr, "left"}, {"textOffset", nullptr, "0 0"},
      {"autoSizeWidth", nullptr, "0"}, {"autoSizeHeight", nullptr, "0"}, {"returnTab", nullptr, "0"},
      {"numbersOnly", nullptr, "0"}, {"cursorColor", nullptr, kMagenta}, {"bitmap", nullptr, ""},
      {"hasBitmapArray", nullptr, "0"}, {"profileForChildren", nullptr, ""},
   };
   for (const auto& f : fields)
   {
      SCOPED_TRACE(std::string(f.field) + (f.index ? std::string("[") + f.index + "]" : ""));
      StringTableEntry name = StringTable::insert(f.field);
      EXPECT_STREQ(before->getDataField(name, f.index), f.unset);
      // Kept as a string of its own, because it is compared again after another getDataField()
      // call.
      const std::string set = def->getDataField(name, f.index);
      // If the default's value equalled the unset one, the comparison with MadeAfter would pass
      // even when nothing was copied.
      EXPECT_NE(set, f.unset) << "the default profile sets every field";
      // The one exception: the default profile has 1 here, and the copy still reads 0.
      if (std::string(f.field) == "mouseOverSelected")
         EXPECT_STREQ(after->getDataField(name, f.index), "0");
      else
         EXPECT_EQ(after->getDataField(name, f.index), set);
   }
   EXPECT_EQ(def->getChildrenProfile(), profile("ChildLook"));
   EXPECT_EQ(after->getChildrenProfile(), profile("ChildLook"));
   // A default profile made later does not reach back to profiles that already exist.
   EXPECT_EQ(before->getChildrenProfile(), nullptr);

   // The children's profile is let go when it is deleted.
   profile("ChildLook")->deleteObject();
   EXPECT_EQ(after->getChildrenProfile(), nullptr);
}

TEST_F(ProfileTest, TheFontIsMadeOnTheFirstReferenceAndAgainAtOnceOnlyWhileReferenced)
{
   eval("new GuiControlProfile(Measured) { fontType = \"Fixed Test\"; fontSize = 16; };");
   // Measured anew on each call, so every check sees the font that the profile holds at that
   // moment.
   auto width = [&] { return eval("return Measured.getStringWidth(\"abcd\");"); };
   EXPECT_EQ(width(), "0") << "no font before the first reference";

   GuiControl* control = wokenWith("Measured");
   ASSERT_NE(control, nullptr);
   EXPECT_EQ(profile("Measured")->getRefCount(), 1);
   // Four characters at size 16 measure 32, so 8 each. At size 24 they are 12 each, which makes
   // the 48 expected below.
   EXPECT_EQ(width(), "32");

   // Referenced: the new size is made at once.
   eval("Measured.fontSize = 24;");
   EXPECT_EQ(width(), "48");

   // Unreferenced: the font stays until the next first reference.
   control->sleep();
   EXPECT_EQ(profile("Measured")->getRefCount(), 0);
   eval("Measured.fontSize = 16;");
   // Still the width of size 24: the field already says 16, but no control is awake to have the
   // font made again. The next awaken() takes the count from 0 to 1 and brings the 32 back.
   EXPECT_EQ(width(), "48");
   control->awaken();
   EXPECT_EQ(width(), "32");

   // A face the machine does not have is reported, at the reference and at a change while referenced.
   ConsoleCapture console;
   // The control is awake again, so the change is tried at once. The size in the message is the 16
   // set while it slept.
   eval("Measured.fontType = \"No Such Face\";");
   EXPECT_EQ(console.errors(), std::vector<std::string>({"Failed to load/create profile font (No Such Face/16)"}));
   // The earlier font is not kept as a fallback when the new face fails.
   EXPECT_EQ(width(), "0");
}

TEST_F(ProfileTest, TheTextureIsKeptWhileAnyControlIsAwakeAndAHandedOverOneIsNeverLetGo)
{
   // Only the file is needed, so the list of drawn cells is dropped.
   sheet("look.png", {"00000000", "4:3=ff0000ff"});
   eval("new GuiControlProfile(Textured) { bitmap = \"" + host("look.png") + "\"; };"
        "new GuiControlProfile(HandedOver) { bitmap = \"texhandle\"; };");
   GuiControlProfile* textured = profile("Textured");
   GuiControlProfile* handed = profile("HandedOver");
   ASSERT_TRUE(textured && handed);
   EXPECT_TRUE(textured->mTextureObject.isNull()) << "nothing is loaded before the first reference";

   GuiControl* first = wokenWith("Textured");
   GuiControl* second = wokenWith("Textured");
   ASSERT_TRUE(first && second);
   // Each awake control counts once, so the texture has to outlast the first sleep and go with the
   // second.
   EXPECT_EQ(textured->getRefCount(), 2);
   ASSERT_FALSE(textured->mTextureObject.isNull());
   first->sleep();
   EXPECT_FALSE(textured->mTextureObject.isNull()) << "one awake user keeps it";
   second->sleep();
   EXPECT_TRUE(textured->mTextureObject.isNull()) << "the last sleep lets it go";

   // The true passed below hands the image over to the texture, so the test does not delete it.
   GBitmap* image = new GBitmap(4, 4, false, GFXFormatR8G8B8A8);
   handed->mTextureObject = GFXTexHandle(image, &GFXDefaultStaticDiffuseProfile, true, "handed over");
   GuiControl* user = wokenWith("HandedOver");
   ASSERT_NE(user, nullptr);
   // Two rounds of waking and sleeping bring the count down to 0 twice, the point at which
   // Textured lost its texture. The handed-over one has to survive both.
   user->sleep();
   user->awaken();
   user->sleep();
   EXPECT_FALSE(handed->mTextureObject.isNull());
}

TEST_F(ProfileTest, SheetsGiveTheirCellsInReadingOrder)
{
   // The first entry of each sheet is the separator colour, then comes one entry per band.
   // "5:4=ff0000ff,2=00ff00ff,6=0000ffff" is a band 5 high with cells 4, 2 and 6 wide; "3x2" is a
   // cell 3 wide and only 2 high. In the last case the separator differs from the cells in its
   // alpha alone.
   const struct
   {
      const char* name;
      std::vector<std::string> bands;
   } cases[] = {
      {"one band", {"ff00ffff", "5:4=ff0000ff,2=00ff00ff,6=0000ffff"}},
      {"three bands of other heights",
       {"000000ff", "3:3=ff0000ff,3=00ff00ff", "7:5=0000ffff", "2:1=ffff00ff,1=00ffffff,1=ff00ffff,9=808080ff"}},
      {"cells shorter than their band", {"ffffffff", "6:4=ff0000ff,3x2=00ff00ff,3x5=0000ffff"}},
      {"a last band reaching the bottom edge", {"00000000", "--open", "4:3=ff0000ff,4=00ff00ff", "5:2=0000ffff,3x2=ffff00ff"}},
      {"a separator only alpha tells apart", {"ff000000", "3:2=ff0000ff,2=ff0000fe"}},
   };
   // Numbers the files and the profiles, so each case loads its own sheet and no lookup by name
   // finds the profile of an earlier case.
   U32 n = 0;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      const std::string file = "sheet" + std::to_string(++n) + ".png";
      const std::vector<std::string> drawn = sheet(file, c.bands);
      // Two empty lists would compare equal, so a sheet that was not drawn has to stop the test
      // here.
      ASSERT_FALSE(drawn.empty());
      const std::string name = "Sheet" + std::to_string(n);
      eval("new GuiControlProfile(" + name + ") { bitmap = \"" + host(file) + "\"; };");
      GuiControlProfile* p = profile(name.c_str());
      ASSERT_NE(p, nullptr);
      // No control was woken, so the cells can be built for a profile that nothing references.
      EXPECT_EQ(cellsOf(p), drawn);
      // The valid indices end at size - 1. The first one past them answers with an empty rectangle
      // instead of reading beyond the list.
      const RectI past = p->getBitmapArrayRect(U32(drawn.size()));
      EXPECT_EQ(past, RectI(0, 0, 0, 0));
   }
}

TEST_F(ProfileTest, SettingTheBitmapRebuildsTheCellsThatDrawingReadsAfresh)
{
   // Three bands of three cells make nine; the other sheet has a single band of three. Going from
   // the longer list to the shorter is what makes old indices run past the end.
   sheet("nine.png", {"000000ff", "3:3=ff0000ff,3=ff0000ff,3=ff0000ff", "3:3=ff0000ff,3=ff0000ff,3=ff0000ff",
                      "3:3=ff0000ff,3=ff0000ff,3=ff0000ff"});
   sheet("three.png", {"000000ff", "3:3=ff0000ff,3=00ff00ff,3=0000ffff"});
   eval("new GuiControlProfile(Skinned) { border = -2; bitmap = \"" + host("nine.png") + "\"; };");
   GuiControlProfile* skinned = profile("Skinned");
   ASSERT_NE(skinned, nullptr);
   // Woken while the nine cells are current, so the change below happens under a control that is
   // in use.
   GuiControl* control = wokenWith("Skinned");
   ASSERT_NE(control, nullptr);
   EXPECT_EQ(skinned->constructBitmapArray(), 9);

   // A control that took the cells at wake reads them again through the profile: the shorter list is
   // never read past its end.
   eval("Skinned.bitmap = \"" + host("three.png") + "\";");
   EXPECT_EQ(skinned->constructBitmapArray(), 3);
   // Index 8 was the last of the nine cells; with three left it gives the empty rectangle.
   EXPECT_EQ(skinned->getBitmapArrayRect(8), RectI(0, 0, 0, 0));
   // Nothing is compared for these two calls: they take the drawing code, directly and through the
   // control, over the shortened list.
   renderBorder(RectI(0, 0, 40, 40), skinned);
   control->onRender(Point2I(0, 0), RectI(0, 0, 40, 40));
}

TEST_F(ProfileTest, BitmapFailuresAreReported)
{
   // Captures from before the profile is made, so the exact list below shows that creation and
   // waking together report the missing file just once.
   ConsoleCapture console;
   const std::string missing = host("missing.png");
   eval("new GuiControlProfile(Missing) { bitmap = \"" + missing + "\"; border = -1; };");
   GuiControl* control = wokenWith("Missing");
   ASSERT_NE(control, nullptr);
   EXPECT_EQ(console.errors(), std::vector<std::string>({"Failed to load profile bitmap (" + missing + ")"}));
   // A bitmap that did not load counts as having no cells, and asking for them is allowed.
   EXPECT_EQ(profile("Missing")->constructBitmapArray(), 0);

   // Set on a registered profile, the bitmap is loaded at once.
   console.clear();
   const std::string other = host("other.png");
   eval("Missing.bitmap = \"" + other + "\";");
   EXPECT_EQ(console.errors(), std::vector<std::string>({"Failed to load profile bitmap (" + other + ")"}));

   // A texture whose pixels cannot be read as colours has no separator colour.
   console.clear();
   eval("new GuiControlProfile(Unreadable) { bitmap = \"texhandle\"; };");
   GuiControlProfile* unreadable = profile("Unreadable");
   ASSERT_NE(unreadable, nullptr);
   GBitmap* image = new GBitmap(4, 4, false, GFXFormatR16G16B16A16);
   unreadable->mTextureObject = GFXTexHandle(image, &GFXDefaultPersistentProfile, true, "unreadable");
   ASSERT_FALSE(unreadable->mTextureObject.isNull());
   // Cleared once more after the texture is made, so that only what constructBitmapArray() reports
   // is compared.
   console.clear();
   EXPECT_EQ(unreadable->constructBitmapArray(), 0);
   EXPECT_EQ(console.errors(), std::vector<std::string>({"Failed to create bitmap array from texhandle for profile "
                                                         "Unreadable - couldn't ascertain seperator color!"}));
}

TEST(RectSpacingType, ReadsAndWritesTopBottomLeftRight)
{
   RectSpacingI spacing;
   EXPECT_EQ(spacing, RectSpacingI(0, 0, 0, 0));
   // One string with all four numbers is the first accepted form. It is read as top 1, bottom 2,
   // left 3, right 4, and the same order is written back.
   const char* one[] = {"1 2 3 4"};
   Con::setData(TypeRectSpacingI, &spacing, 0, 1, one);
   EXPECT_EQ(spacing.left, 3);
   EXPECT_EQ(spacing.top, 1);
   EXPECT_EQ(spacing.bottom, 2);
   EXPECT_EQ(spacing.right, 4);
   EXPECT_STREQ(Con::getData(TypeRectSpacingI, &spacing, 0), "1 2 3 4");

   // The second accepted form: four separate strings, in the same order.
   const char* four[] = {"5", "6", "7", "8"};
   Con::setData(TypeRectSpacingI, &spacing, 0, 4, four);
   EXPECT_STREQ(Con::getData(TypeRectSpacingI, &spacing, 0), "5 6 7 8");

   ConsoleCapture console;
   // Two values match neither form. The message is printed and the spacing keeps its 5 6 7 8, with
   // no part of it overwritten.
   Con::setData(TypeRectSpacingI, &spacing, 0, 2, four);
   EXPECT_TRUE(console.contains("RectSpacingI must be set as { t, b, l, r } or \"t b l r\""));
   EXPECT_STREQ(Con::getData(TypeRectSpacingI, &spacing, 0), "5 6 7 8");
}

TEST_F(ProfileTest, TheProfileTypeReadsAsTheNameOrTheIdAndIsNeverSetGenerically)
{
   // A script local cannot be read from C++, so the unnamed profile's id is passed out through a
   // global.
   eval("new GuiControlProfile(Named); %unnamed = new GuiControlProfile(); $unnamedId = %unnamed.getId();");
   GuiControlProfile* p = profile("Named");
   EXPECT_STREQ(Con::getData(TypeGuiProfile, &p, 0), "Named");
   p = profile(Con::getVariable("$unnamedId"));
   EXPECT_STREQ(Con::getData(TypeGuiProfile, &p, 0), Con::getVariable("$unnamedId"));
   p = nullptr;
   // A null profile reads as an empty string, not as an id of 0.
   EXPECT_STREQ(Con::getData(TypeGuiProfile, &p, 0), "");
   const char* name[] = {"Named"};
   // Named exists, so a setter that looked the name up would have found it. The pointer staying
   // null shows that setting through the generic console type assigns nothing.
   Con::setData(TypeGuiProfile, &p, 0, 1, name);
   EXPECT_EQ(p, nullptr);
}

TEST(FuzzReplay, BitmapArraySheets)
{
   // Puts the fuzz target for bitmap arrays through the ordinary test run, next to the
   // hand-written sheets above. It is a plain TEST because it uses none of the ProfileTest
   // helpers.
   fuzzReplay::replay("bitmaparray", fuzzBitmapArrayTarget, 3);
}
