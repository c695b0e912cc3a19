// The drawn buttons read back by pixel from the OpenGL back end: the text button's four bitmap faces and
// its colour fall-back, the toggle's face order, the check box's cells and text start, the border button's
// nested frames and the swatch's colour over its grid. Sheets of one-colour cells come from PIL.
#include "pixelButtonFixture.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiButtonCtrl.h"
#include "gui/controls/guiCheckBoxCtrl.h"

#include <filesystem>
#include <iterator>
#include <sstream>

using namespace guitest;

namespace
{
   // Builds button controls through script over small one-colour pictures made by python, then
   // reads pixels back and compares them with the expected "rrggbb" words. Each face, cell or
   // state picture has a colour of its own, so one pixel tells which was drawn. The look is chosen
   // by script and by moving the pointer in or out to (400, 400). Cases in a loop reuse one object
   // name, so each deletes its control before the next is made. These four colours are the faces
   // in sheet order: normal, on, mouse over, inactive.
   const char* const kFaceColours[] = {"c01010", "10c010", "1010c0", "c0c010"};

   class FacesTest : public PixelButtonTest
   {
   protected:
      /// A sheet of bands of 4 x 4 cells, each band in one colour, with the given number of cells in all.
      std::string faceSheet(const std::string& name, U32 cells)
      {
         std::vector<std::string> args = {pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host(name), "ff00ffff"};
         // A face is nine cells, so 36 cells give four full bands and 35 leave the last one with
         // eight. More than 36 would index past the four entries of kFaceColours.
         for (U32 face = 0; face * 9 < cells; ++face)
         {
            std::string band = "4:";
            for (U32 i = face * 9; i < cells && i < face * 9 + 9; ++i)
               band += std::string(i == face * 9 ? "" : ",") + "4=" + kFaceColours[face] + "ff";
            args.push_back(band);
         }
         const ToolResult made = runTool(args);
         EXPECT_EQ(made.exitCode, 0) << made.output;
         return host(name);
      }
   };
}

TEST_F(FacesTest, ATextButtonDrawsItsFaceByStateFrom36CellsElseItsColoursOrNothing)
{
   const std::string full = faceSheet("faces36.png", 36), short35 = faceSheet("faces35.png", 35);
   // The short sheet is one cell under the 36 that four faces need. Faces35 adds a border and a
   // fill for the fall-back to show, with the HL pair for the on state. Faces35NoBorder copies all
   // of it and clears only the border, and then not even the fill is drawn.
   eval("new GuiControlProfile(Faces36 : Sounding) { bitmap = \"" + full + "\"; };"
        "new GuiControlProfile(Faces35 : Sounding) { bitmap = \"" + short35 + "\"; border = 1;"
        "   borderColor = \"200 200 200 255\"; fillColor = \"50 60 70 255\";"
        "   borderColorHL = \"220 0 220 255\"; fillColorHL = \"90 80 10 255\"; };"
        "new GuiControlProfile(Faces35NoBorder : Faces35) { border = 0; };");
   // The rows also fix which state wins: the mouse-over face hides the on face, and the inactive
   // face is shown even with the pointer inside. In the fall-back rows the border's 200 is c8 and
   // the fill 50 60 70 is 323c46.
   const struct
   {
      const char* profile;
      const char* state; ///< script run on the button "Face" first
      bool pointerIn;
      const char* corner; ///< the pixel at the button's corner
      const char* centre;
   } cases[] = {
      {"Faces36", "", false, kFaceColours[0], kFaceColours[0]},
      {"Faces36", "Face.buttonType = ToggleButton; Face.setStateOn(1);", false, kFaceColours[1], kFaceColours[1]},
      {"Faces36", "Face.buttonType = ToggleButton; Face.setStateOn(1);", true, kFaceColours[2], kFaceColours[2]},
      {"Faces36", "", true, kFaceColours[2], kFaceColours[2]},
      {"Faces36", "Face.setActive(0);", true, kFaceColours[3], kFaceColours[3]},
      {"Faces35", "", false, "c8c8c8", "323c46"},
      {"Faces35", "Face.buttonType = ToggleButton; Face.setStateOn(1);", false, "dc00dc", "5a500a"},
      {"Faces35NoBorder", "", false, "000000", "000000"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.profile) + " " + c.state + (c.pointerIn ? " under the pointer" : ""));
      eval(std::string("new GuiButtonCtrl(Face) { profile = ") + c.profile +
           "; position = \"100 100\"; extent = \"100 40\"; }; Content.add(Face);" + c.state);
      moveTo(c.pointerIn ? 150 : 400, c.pointerIn ? 120 : 400);
      EXPECT_EQ(probe({{100, 100}, {150, 120}}), std::string(c.corner) + " " + c.centre);
      eval("Face.delete();");
      moveTo(400, 400);
   }

   // The toggle shows the mouse-over face under the pointer even while inactive.
   eval("new GuiToggleButtonCtrl(Face) { profile = Faces36; position = \"100 100\"; extent = \"100 40\"; };"
        "Content.add(Face); Face.setActive(0);");
   moveTo(150, 120);
   // The text button in this same state, inactive under the pointer, shows kFaceColours[3]; the
   // toggle shows that face only once the pointer has left.
   EXPECT_EQ(probe({{150, 120}}), kFaceColours[2]);
   moveTo(400, 400);
   EXPECT_EQ(probe({{150, 120}}), kFaceColours[3]);
}

TEST_F(FacesTest, ACheckBoxDrawsTheCellOfItsStateAndStartsItsTextBesideIt)
{
   // In sheet order: off, on, pressed off, pressed on and, in a six-cell sheet, inactive off and
   // inactive on. With four cells an inactive box that is on borrows cell 2.
   const char* cells[] = {"100000", "200000", "300000", "400000", "500000", "600000"};
   auto sheet = [&](const std::string& name, U32 count) {
      std::string band = "20:";
      for (U32 i = 0; i < count; ++i)
         band += std::string(i ? "," : "") + "12=" + cells[i] + "ff";
      const ToolResult made =
         runTool({pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host(name), "ff00ffff", band});
      EXPECT_EQ(made.exitCode, 0) << made.output;
      return host(name);
   };
   eval("new GuiControlProfile(Box4 : Sounding) { bitmap = \"" + sheet("box4.png", 4) +
        "\"; fontColor = \"0 250 0 255\"; fontColorHL = \"0 0 250 255\"; fontColorNA = \"250 250 0 255\"; };"
        "new GuiControlProfile(Box6 : Box4) { bitmap = \"" + sheet("box6.png", 6) + "\"; };");
   // The box at (100, 115 - 10): the 30-high control centres the 20-high cell.
   const struct
   {
      const char* profile;
      const char* state;
      bool pressed;
      const char* cell;
      const char* text;
   } cases[] = {
      {"Box4", "", false, cells[0], "00fa00"},
      {"Box4", "Box.setStateOn(1);", false, cells[1], "00fa00"},
      {"Box4", "", true, cells[2], "0000fa"},
      {"Box4", "Box.setStateOn(1);", true, cells[3], "0000fa"},
      {"Box4", "Box.setStateOn(1); Box.setActive(0);", false, cells[2], "fafa00"},
      {"Box6", "Box.setStateOn(1); Box.setActive(0);", false, cells[5], "fafa00"},
      {"Box6", "Box.setActive(0);", false, cells[4], "fafa00"},
   };
   // The first two points are opposite corners of the 12 x 20 cell, (100, 105) and (111, 124). Two
   // characters of 8 fill columns 114 to 129, so 113 and 130 must stay black on either side.
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.profile) + " " + c.state + (c.pressed ? " pressed" : ""));
      eval(std::string("new GuiCheckBoxCtrl(Box) { profile = ") + c.profile +
           "; position = \"100 100\"; extent = \"140 30\"; text = \"ab\"; }; Content.add(Box);" + c.state);
      if (c.pressed)
      {
         moveTo(120, 115);
         press(0);
      }
      // Row 115 crosses the box (x 100-111) and the text's blocks, which start at 12 + 2.
      EXPECT_EQ(probe({{100, 105}, {111, 124}, {113, 115}, {114, 115}, {129, 115}, {130, 115}}),
                std::string(c.cell) + " " + c.cell + " 000000 " + c.text + " " + c.text + " 000000");
      // Let go while the box still exists, so that no button is down when the next case starts.
      if (c.pressed)
         release(0);
      eval("Box.delete();");
      moveTo(400, 400);
      advanceVirtual(1000);
   }

   // Fewer than four cells: no box, and the text starts at the control's left edge.
   eval("new GuiControlProfile(NoBox : Box4) { bitmap = \"\"; };"
        "new GuiCheckBoxCtrl(Box) { profile = NoBox; position = \"100 100\"; extent = \"140 30\"; text = \"ab\"; };"
        "Content.add(Box);");
   EXPECT_EQ(probe({{100, 115}, {115, 115}, {116, 115}}), "00fa00 00fa00 000000");
}

TEST_F(FacesTest, ABorderButtonNestsItsFramesAndASwatchBlendsOverItsGrid)
{
   // The frame takes its colour from a different profile field in each state: borderColor when
   // off, fontColorSEL when on and fontColorHL under the pointer.
   eval("new GuiControlProfile(Frames : Sounding) { border = 1; borderThickness = 3;"
        "   borderColor = \"200 0 0 255\"; fontColorSEL = \"0 200 0 255\"; fontColorHL = \"0 0 200 255\"; };"
        "new GuiBorderButtonCtrl(Frame) { profile = Frames; position = \"100 100\"; extent = \"100 40\";"
        "   buttonType = ToggleButton; }; Content.add(Frame);");
   // On a button 100 wide, a frame 3 thick covers columns 100 to 102 and 197 to 199. The points
   // are the outer and inner edge of both sides, and 103 is the first column inside, which must
   // stay black.
   const std::vector<Point2I> across = {{100, 120}, {102, 120}, {103, 120}, {197, 120}, {199, 120}};
   EXPECT_EQ(probe(across), "c80000 c80000 000000 c80000 c80000");
   eval("Frame.setStateOn(1);");
   EXPECT_EQ(probe(across), "00c800 00c800 000000 00c800 00c800");
   // The button is still on here, so the mouse-over colour is shown to win over the on colour.
   moveTo(150, 120);
   EXPECT_EQ(probe(across), "0000c8 0000c8 000000 0000c8 0000c8");
   moveTo(400, 400);
   eval("Frame.delete();");

   // The grid: one grey picture where the swatch looks for it.
   std::filesystem::create_directories(host("core/art/gui/images"));
   const ToolResult grid = runTool({pythonPath(), "-c",
                                    "import sys\nfrom PIL import Image\n"
                                    "Image.new('RGB', (8, 8), (128, 128, 128)).save(sys.argv[1])\n",
                                    host("core/art/gui/images/transp_grid.png")});
   ASSERT_EQ(grid.exitCode, 0) << grid.output;
   eval("new GuiControlProfile(Swatches : Sounding) { borderColor = \"0 0 200 255\"; borderColorHL = \"0 200 0 255\"; };"
        "new GuiSwatchButtonCtrl(Swatch) { profile = Swatches; position = \"100 100\"; extent = \"100 40\";"
        "   color = \"1 0 0 0.5\"; }; Content.add(Swatch);");
   // Half-opaque red over grey 128 is about (192, 64, 64). The alpha 80 is 128/255, or 0.502,
   // while the swatch is given 0.5, so the two blends can round apart; hence the tolerance of one
   // further down.
   const ToolResult blend =
      runTool({pythonPath(), sourcePath("gui/controls/pixelProbe.py"), "blend", "ff000080", "808080"});
   ASSERT_EQ(blend.exitCode, 0);
   const std::string blended = blend.output.substr(0, 6);
   const std::string shown = probe({{100, 100}, {101, 101}, {150, 120}});
   std::istringstream words(shown);
   std::vector<std::string> w((std::istream_iterator<std::string>(words)), std::istream_iterator<std::string>());
   ASSERT_EQ(w.size(), 3u) << shown;
   // The frame is inset by one pixel: (100, 100) stays black and borderColor starts at (101, 101).
   EXPECT_EQ(w[0], "000000");
   EXPECT_EQ(w[1], "0000c8");
   // Within one per channel of python's blend.
   for (int ch = 0; ch < 3; ++ch)
      EXPECT_LE(std::abs(std::stoi(w[2].substr(ch * 2, 2), nullptr, 16) - std::stoi(blended.substr(ch * 2, 2), nullptr, 16)),
                1)
         << w[2] << " against " << blended;
   // Under the pointer the inset goes.
   moveTo(150, 120);
   EXPECT_EQ(probe({{100, 100}}), "00c800");
}

namespace
{
   /// One-colour pictures of 8 x 8 that PIL writes.
   void writePicture(const std::string& path, const char* rgb)
   {
      // PIL's save does not create missing directories, so they are made first.
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      const ToolResult made = runTool({pythonPath(), "-c",
                                       "import sys\nfrom PIL import Image\nc = sys.argv[2]\n"
                                       "Image.new('RGB', (8, 8), tuple(int(c[i:i + 2], 16) for i in (0, 2, 4)))"
                                       ".save(sys.argv[1])\n",
                                       path, rgb});
      EXPECT_EQ(made.exitCode, 0) << made.output;
   }

   const struct
   {
      const char* suffix;
      const char* colour;
   } kStatePictures[] = {{"", "ff0000"}, {"_n", "00ff00"}, {"_h", "0000ff"}, {"_d", "ffff00"}, {"_i", "00ffff"}};
}

TEST_F(FacesTest, ABitmapButtonFindsItsStatePicturesWithTheirFallBacks)
{
   // The rows pin the fall-backs. The plain picture is taken for the normal state before "_n".
   // Mouse over and inactive fall back to the normal picture, while on tries the mouse-over
   // picture first: with "nh" the on state shows 0000ff, the "_h" colour.
   const struct
   {
      const char* files; ///< the suffixes written, "." for the plain name
      const char* shown; ///< normal, mouse over, on, inactive
   } cases[] = {
      {"n", "00ff00 00ff00 00ff00 00ff00"},
      {".hd", "ff0000 0000ff ffff00 ff0000"},
      {".n", "ff0000 ff0000 ff0000 ff0000"},
      {"nh", "00ff00 0000ff 0000ff 00ff00"},
      {".i", "ff0000 ff0000 ff0000 00ffff"},
      {"hdi", "000000 0000ff ffff00 00ffff"}, // no normal picture: the text button's look when it is needed
   };
   eval("new GuiControlProfile(Plain : Sounding) { border = 0; };");
   // Gives each case a directory of its own, pics0, pics1 and so on, so that pictures written for
   // one case are not found by the next.
   int n = 0;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.files);
      const std::string base = host("pics" + std::to_string(n++) + "/button");
      // A row's letters are matched with the second character of a suffix, and the entry without a
      // suffix with the dot. So ".hd" writes button.png, button_h.png and button_d.png.
      for (const auto& p : kStatePictures)
         if (std::string(c.files).find(p.suffix[0] ? p.suffix[1] : '.') != std::string::npos)
            writePicture(base + p.suffix + ".png", p.colour);
      eval("new GuiBitmapButtonCtrl(Pic) { profile = Plain; position = \"100 100\"; extent = \"100 40\";"
           "   buttonType = ToggleButton; bitmap = \"" + base + "\"; }; Content.add(Pic);");
      std::string shown;
      moveTo(400, 400);
      shown += probe({{150, 120}});
      moveTo(150, 120);
      shown += " " + probe({{150, 120}});
      // Out again before the on and inactive states are read, so that the mouse-over look does not
      // get in their way.
      moveTo(400, 400);
      eval("Pic.setStateOn(1);");
      shown += " " + probe({{150, 120}});
      eval("Pic.setStateOn(0); Pic.setActive(0);");
      shown += " " + probe({{150, 120}});
      EXPECT_EQ(shown, c.shown);
      eval("Pic.delete();");
   }
}

TEST_F(FacesTest, ABitmapButtonWithoutPicturesWarnsOnceAndShowsTheStandInOrItsTextLook)
{
   eval("new GuiControlProfile(Filled : Sounding) { border = 1; fillColor = \"40 50 60 255\"; };");
   const std::string missing = host("nothing/here");
   // Leaves the button out of the content, so that the caller can look at it asleep and start
   // capturing the console before it wakes.
   auto make = [&] {
      eval("new GuiBitmapButtonCtrl(Pic) { profile = Filled; position = \"100 100\"; extent = \"100 40\";"
           "   bitmap = \"" + missing + "\"; };");
   };
   const std::string warning = "GFXTextureManager::createTexture - Unable to load Texture: " + missing + "_i";
   auto count = [](const std::string& text, const std::string& what) {
      size_t found = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
         ++found;
      return found;
   };

   // Without the stand-in either: one warning and the text button's face.
   {
      make();
      EXPECT_EQ(object<GuiBitmapButtonCtrl>("Pic")->getNormalTexture(), nullptr) << "nothing loads while asleep";
      // Started after the button is made, so that it holds only what comes from adding it on; it
      // ends with this block, before the second capture starts.
      ConsoleCapture console;
      eval("Content.add(Pic);");
      EXPECT_EQ(count(console.text(), warning), 1u) << console.text();
      EXPECT_EQ(probe({{150, 120}}), "28323c");
      eval("Pic.delete();");
   }

   writePicture(host("core/art/unavailable.png"), "ff00ff");
   make();
   ConsoleCapture console;
   eval("Content.add(Pic);");
   EXPECT_EQ(count(console.text(), warning), 1u) << console.text();
   std::string shown = probe({{150, 120}});
   moveTo(150, 120);
   shown += " " + probe({{150, 120}});
   moveTo(400, 400);
   eval("Pic.setActive(0);");
   shown += " " + probe({{150, 120}});
   EXPECT_EQ(shown, "ff00ff ff00ff ff00ff");
}

TEST_F(FacesTest, AnIconButtonPlacesItsIconAndTextAndSizesItselfToThem)
{
   // A 16 x 16 icon.
   const ToolResult made = runTool({pythonPath(), "-c",
                                    "import sys\nfrom PIL import Image\n"
                                    "Image.new('RGB', (16, 16), (255, 0, 0)).save(sys.argv[1])\n",
                                    host("icon.png")});
   ASSERT_EQ(made.exitCode, 0) << made.output;
   // Black cannot be told from the black canvas, so whatever is drawn in these two colours leaves
   // only the icon and the green text to be seen.
   eval("new GuiControlProfile(Icons : Sounding) { fillColorNA = \"0 0 0 255\"; borderColorNA = \"0 0 0 255\";"
        "   fontColor = \"0 250 0 255\"; };");
   const std::string icon = host("icon.png");

   // Auto-size: the icon and its margins, then the text (6 characters of 8) and its margins.
   const struct
   {
      const char* fields;
      // An icon of 16 with 4 on each side takes 24, and six characters with a text margin of 5
      // take 48 + 10 = 58. Side by side that is 82; with the text at the bottom the width is 58.
      // In the last row 8 + 16 + 2 * 4 = 32, with a default text margin of 4.
      Point2I extent;
   } sizes[] = {
      {"textLocation = Left; text = \"abcdef\"; textMargin = 5;", {82, 24}},
      {"textLocation = Bottom; text = \"abcdef\"; textMargin = 5;", {58, 24}},
      {"textLocation = None; text = \"abcdef\";", {24, 24}},
      {"textLocation = Right; text = \"\";", {24, 24}},
      // From the minimum extent (8 x 2), the text and its margins are added.
      {"iconLocation = None; textLocation = Right; text = \"ab\";", {32, 2}},
   };
   for (const auto& s : sizes)
   {
      SCOPED_TRACE(s.fields);
      eval("new GuiIconButtonCtrl(Icon) { profile = Icons; iconBitmap = \"" + icon + "\"; autoSize = 1; " +
           s.fields + " }; Content.add(Icon);");
      EXPECT_EQ(object("Icon")->getExtent(), s.extent);
      eval("Icon.delete();");
   }

   // Placement in a 140 x 30 button at (100, 100): the icon's columns on row 115, the text's blocks on
   // row 113 (row 120 for the bottom text).
   const struct
   {
      const char* fields;
      // Each row starts with the pixel before a span of 16 columns, its first, its last and the
      // pixel after it, which pins both place and width.
      std::vector<Point2I> points;
      // The icon starts at 100 + 4 on the left, at 240 - 4 - 16 = 220 on the right and at 100 +
      // (140 - 16) / 2 = 162 in the centre, with its top at row 100 + (30 - 16) / 2 = 107. Text
      // right of the icon starts at 120 + 4 = 124. Text centred beside a left icon starts at 170,
      // half the icon's width further right than the 162 it has alone.
      const char* colours;
   } places[] = {
      {"iconLocation = Left; textLocation = None;", {{103, 115}, {104, 115}, {119, 115}, {120, 115}, {111, 106}, {111, 107}},
       "000000 ff0000 ff0000 000000 000000 ff0000"},
      {"iconLocation = Right; textLocation = None;", {{219, 115}, {220, 115}, {235, 115}, {236, 115}},
       "000000 ff0000 ff0000 000000"},
      {"iconLocation = Center; textLocation = None;", {{161, 115}, {162, 115}, {177, 115}, {178, 115}},
       "000000 ff0000 ff0000 000000"},
      {"iconLocation = Right; textLocation = Left;", {{103, 113}, {104, 113}, {119, 113}, {120, 113}},
       "000000 00fa00 00fa00 000000"},
      {"iconLocation = Left; textLocation = Right;", {{123, 113}, {124, 113}, {139, 113}, {140, 113}},
       "000000 00fa00 00fa00 000000"},
      {"iconLocation = Left; textLocation = Center;", {{169, 113}, {170, 113}, {185, 113}, {186, 113}},
       "000000 00fa00 00fa00 000000"},
      {"iconLocation = None; textLocation = Center;", {{161, 113}, {162, 113}, {177, 113}, {178, 113}},
       "000000 00fa00 00fa00 000000"},
      {"iconLocation = None; textLocation = Bottom;", {{161, 120}, {162, 120}, {177, 120}, {178, 120}, {170, 111}},
       "000000 00fa00 00fa00 000000 000000"},
   };
   for (const auto& p : places)
   {
      SCOPED_TRACE(p.fields);
      eval("new GuiIconButtonCtrl(Icon) { profile = Icons; iconBitmap = \"" + icon +
           "\"; position = \"100 100\"; extent = \"140 30\"; text = \"ab\"; " + p.fields + " }; Content.add(Icon);");
      EXPECT_EQ(probe(p.points), p.colours);
      eval("Icon.delete();");
   }
}

TEST_F(FacesTest, AToolboxButtonCentresItsPictureOrShowsItsText)
{
   writePicture(host("tool.png"), "ff0000");
   // No extent is given, so the button keeps its own 48 x 48 and the picture starts at 100 + (48 -
   // 8) / 2 = 120. The text is set from the start but looked for only after the picture is taken
   // away.
   eval("new GuiControlProfile(Tools : Sounding) { fontColor = \"0 250 0 255\"; };"
        "new GuiToolboxButtonCtrl(Tool) { profile = Tools; position = \"100 100\"; normalBitmap = \"" +
        host("tool.png") + "\"; text = \"ab\"; };"
        "Content.add(Tool);");
   // The 8 x 8 picture in the middle of the 48 x 48 button.
   EXPECT_EQ(probe({{119, 124}, {120, 124}, {127, 124}, {128, 124}}), "000000 ff0000 ff0000 000000");
   eval("Tool.setNormalBitmap(\"\");");
   // Left-justified and centred in the height: blocks on rows 118-127.
   EXPECT_EQ(probe({{100, 122}, {115, 122}, {116, 122}}), "00fa00 00fa00 000000");
}
