// The game list menus driven by tables of keys, clicks and gamepad events through the canvas, their
// profiles' row geometry, and their rows, icons and arrows read back by pixel.
#include "core/stringTable.h"
#include "gui/controls/guiGameListMenuProfile.h"
#include "gui/controls/guiGameListOptionsCtrl.h"
#include "pixelButtonFixture.h"

#include <sstream>

using namespace guitest;

namespace
{
   // The sheet's cells: row backgrounds 40 x 20 (normal, selected, highlighted, disabled), arrows 6 x 6
   // (left, left lit, right, right lit) and icons 4 x 4.
   const char* const kNormal = "404040";
   const char* const kSelected = "0000c0";
   const char* const kHighlighted = "00c000";
   const char* const kDisabled = "800000";
   const char* const kLeft = "ffff00";
   const char* const kLeftLit = "c000c0";
   const char* const kRight = "00ffff";
   const char* const kRightLit = "ffffff";
   const char* const kIcon0 = "ff8000";
   const char* const kIcon1 = "8000ff";

   class GameListTest : public PixelButtonTest
   {
   protected:
      void SetUp() override
      {
         PixelButtonTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         const std::string script = sourcePath("gui/core/bitmapSheet.py");
         auto cell = [](const char* colour) { return std::string(colour) + "ff"; };
         const std::string rows = "20:40=" + cell(kNormal) + ",40=" + cell(kSelected) + ",40=" + cell(kHighlighted) +
                                  ",40=" + cell(kDisabled);
         const std::string arrows =
            "6:6=" + cell(kLeft) + ",6=" + cell(kLeftLit) + ",6=" + cell(kRight) + ",6=" + cell(kRightLit);
         const std::string icons = "4:4=" + cell(kIcon0) + ",4=" + cell(kIcon1);
         mSheet = host("menu.png");
         mBare = host("rows.png");
         ASSERT_EQ(runTool({pythonPath(), script, mSheet, "ff00ffff", rows, arrows, icons}).exitCode, 0);
         ASSERT_EQ(runTool({pythonPath(), script, mBare, "ff00ffff", rows}).exitCode, 0);
         // Menu profiles have no "modal" field of their own: they take it from the default profile, as
         // a game's profiles do. Rows 200 wide over a 40-pixel design: horizontal scale 5.
         const std::string look = "fontType = \"Fixed Test\"; fontSize = 16; HitAreaUpperLeft = \"0 0\";"
                                  "HitAreaLowerRight = \"40 20\"; IconOffset = \"2 0\"; textOffset = \"6 0\";"
                                  "canKeyFocus = 1;";
         eval("GuiDefaultProfile.modal = 1;"
              "new GuiGameListMenuProfile(MenuLook) { bitmap = \"" + mSheet + "\";" + look + "};"
              "new GuiGameListOptionsProfile(OptionsLook) { bitmap = \"" + mSheet + "\";" + look +
              "   ColumnSplit = 20; RightPad = 2; };"
              "new GuiGameListOptionsProfile(NoArrowsLook) { bitmap = \"" + mBare + "\";" + look +
              "   ColumnSplit = 20; RightPad = 2; };"
              "function Menu::onChange(%this) { $log = $log @ \"change\" @ %this.getSelectedRow() @ \" \"; }"
              "function pick() { $log = $log @ \"pick:\" @ ($ThisControl == Menu.getId()) @ \" \"; }"
              "function turn(%way) { $log = $log @ %way @ \":\" @ Menu.getCurrentOption(Menu.getSelectedRow()) @ \" \"; }");
      }

      /// A menu at 100 100, 200 wide, of three rows: 0 and 2 enabled, row 2 five pixels further down.
      void makeMenu(const std::string& fields = "")
      {
         eval("new GuiGameListMenuCtrl(Menu) { profile = MenuLook; position = \"100 100\"; extent = \"200 5\";"
              "   CallbackOnA = \"$log = $log @ \\\"A \\\";\"; CallbackOnB = \"$log = $log @ \\\"B \\\";\";"
              "   CallbackOnX = \"$log = $log @ \\\"X \\\";\"; CallbackOnY = \"$log = $log @ \\\"Y \\\";\";" +
              fields + "};"
                       "Menu.addRow(\"Zero\", \"pick\", 0);"
                       "Menu.addRow(\"One\", \"pick\", -5, 0, true, false);"
                       "Menu.addRow(\"Two\", \"pick\", -5, 5);"
                       "Content.add(Menu);");
         ASSERT_NE(menu(), nullptr);
         takeLog();
      }

      GuiGameListMenuCtrl* menu() { return object<GuiGameListMenuCtrl>("Menu"); }

      bool pad(U32 code, U32 action = InputAction::Make)
      {
         return send(event(InputDeviceType::Gamepad, InputObjectType::Button, code, action, 1.0f));
      }

      std::string mSheet, mBare;
   };
}

TEST_F(GameListTest, UpAndDownWrapPastDisabledRowsByKeyAndGamepad)
{
   makeMenu();
   EXPECT_EQ(menu()->getSelected(), 0);
   EXPECT_EQ(menu()->getHeight(), 65); // 20 + 20 + 5 + 20
   const struct
   {
      bool gamepad;
      U32 code;
      S32 selected;
   } steps[] = {{false, EngineKey::Down, 2}, {false, EngineKey::Down, 0}, {false, EngineKey::Up, 2},
                {true, InputObjectCode::DPov, 0}, {true, InputObjectCode::UPov, 2}, {true, InputObjectCode::UPov, 0}};
   for (const auto& s : steps)
   {
      EXPECT_TRUE(s.gamepad ? pad(s.code) : key(s.code)) << s.code;
      EXPECT_EQ(menu()->getSelected(), s.selected) << s.code;
      EXPECT_EQ(takeLog(), "change" + std::to_string(s.selected) + " ") << s.code;
   }

   // Every row disabled: nothing moves, "onChange" still runs and the keys are taken.
   eval("Menu.setRowEnabled(0, false); Menu.setRowEnabled(2, false);");
   EXPECT_EQ(menu()->getSelected(), -1);
   EXPECT_TRUE(key(EngineKey::Down));
   EXPECT_TRUE(key(EngineKey::Up));
   EXPECT_TRUE(pad(InputObjectCode::DPov));
   EXPECT_EQ(menu()->getSelected(), -1);
   EXPECT_EQ(takeLog(), "change-1 change-1 change-1 ");
}

TEST_F(GameListTest, TheFaceButtonsRunTheirScriptsAndNotTheRowsFunction)
{
   makeMenu();
   const struct
   {
      bool gamepad;
      U32 code;
      const char* ran;
   } cases[] = {
      {false, EngineKey::Return, "A "},          {false, EngineKey::Space, "A "},
      {false, EngineKey::A, "A "},               {false, EngineKey::NumpadEnter, "A "},
      {true, InputObjectCode::ButtonStart, "A "}, {true, InputObjectCode::ButtonA, "A "},
      {false, EngineKey::Backspace, "B "},       {false, EngineKey::Escape, "B "},
      {false, EngineKey::Delete, "B "},          {false, EngineKey::A + 1, "B "},
      {true, InputObjectCode::ButtonBack, "B "}, {true, InputObjectCode::ButtonB, "B "},
      {false, EngineKey::A + 23, "X "},          {true, InputObjectCode::ButtonX, "X "},
      {false, EngineKey::A + 24, "Y "},          {true, InputObjectCode::ButtonY, "Y "},
   };
   for (const auto& c : cases)
   {
      EXPECT_TRUE(c.gamepad ? pad(c.code) : key(c.code)) << c.code;
      EXPECT_EQ(takeLog(), c.ran) << c.code;
   }
   EXPECT_EQ(eval("return $ThisControl == Menu.getId();"), "1");

   // An empty script: the key is still taken. Other keys go on to the parent.
   eval("Menu.CallbackOnA = \"\";");
   EXPECT_TRUE(key(EngineKey::Return));
   EXPECT_FALSE(key(EngineKey::F1));
   EXPECT_EQ(takeLog(), "");
   eval("Menu.activateRow();");
   EXPECT_EQ(takeLog(), "pick:1 ");
}

TEST_F(GameListTest, APressSelectsARowAndAReleaseOverTheSelectedRowCallsIt)
{
   makeMenu();
   moveTo(250, 155); // row 2 (45 to 64)
   press(0);
   EXPECT_EQ(menu()->getSelected(), 2);
   EXPECT_EQ(takeLog(), "change2 ");
   release(0);
   EXPECT_EQ(takeLog(), "pick:1 ");

   moveTo(250, 110); // row 0
   press(0);
   EXPECT_EQ(takeLog(), "change0 ");
   moveTo(250, 300); // off the menu before the release (a drag over the rows selects as a press does)
   release(0);
   EXPECT_EQ(takeLog().find("pick"), std::string::npos);

   moveTo(250, 130); // the disabled row 1: the press steps on past it
   press(0);
   release(0);
   EXPECT_EQ(menu()->getSelected(), 2);
   EXPECT_EQ(takeLog(), "change2 ");
   moveTo(250, 110);
   EXPECT_EQ(menu()->getHighlightedRow(), 0);
   moveTo(500, 400);
   EXPECT_EQ(menu()->getHighlightedRow(), -1);
}

TEST_F(GameListTest, RowsDrawTheirStateAndIconFromTheSheet)
{
   makeMenu();
   // Rows at 0, 20, 45, 65 and 85; row 3 lit by the mouse, row 4 plain with an icon.
   eval("Menu.addRow(\"Three\", \"pick\", 0); Menu.addRow(\"Four\", \"pick\", 0, 0, false);");
   moveTo(250, 175);
   const S32 tops[] = {0, 20, 45, 65, 85};
   std::vector<Point2I> points;
   for (S32 top : tops)
      points.push_back(Point2I(250, 100 + top + 10)); // the background
   for (S32 top : tops)
      points.push_back(Point2I(111, 100 + top + 9)); // the icon: x 110..113, y 8..11 of the row
   std::ostringstream expected;
   // Selected row 0 and lit row 3 show the icon after theirs; row 1's icon -5 is none.
   expected << kSelected << " " << kDisabled << " " << kNormal << " " << kHighlighted << " " << kNormal << " "
            << kIcon1 << " " << kDisabled << " " << kNormal << " " << kIcon1 << " " << kIcon0;
   EXPECT_EQ(probe(points), expected.str());
}

TEST_F(GameListTest, RowSizeZeroTakesTheFirstRectanglesSizeAndOtherSizesScale)
{
   const struct
   {
      const char* rowSize;
      S32 height;       // of three rows, no pads
      Point2I rowProbe; // a point inside row 1's background, from the menu's corner
      Point2I iconProbe; // inside row 0's (selected) icon
   } cases[] = {
      {"0 0", 60, {150, 25}, {11, 9}},
      // 80 x 40: horizontal scale 200 / 80, rows 40 high, icons 4 x 4 times 2.
      {"80 40", 120, {150, 50}, {5 + 6, 16 + 6}},
   };
   for (const auto& c : cases)
   {
      eval(std::string("if (isObject(Menu)) Menu.delete(); MenuLook.RowSize = \"") + c.rowSize + "\";"
           "new GuiGameListMenuCtrl(Menu) { profile = MenuLook; position = \"100 100\"; extent = \"200 5\"; };"
           "Menu.addRow(\"Zero\", \"\", 0); Menu.addRow(\"One\", \"\"); Menu.addRow(\"Two\", \"\");"
           "Content.add(Menu);");
      ASSERT_NE(menu(), nullptr) << c.rowSize;
      EXPECT_EQ(menu()->getHeight(), c.height) << c.rowSize;
      EXPECT_EQ(probe({{100 + c.rowProbe.x, 100 + c.rowProbe.y}, {100 + c.iconProbe.x, 100 + c.iconProbe.y}}),
                std::string(kNormal) + " " + kIcon1)
         << c.rowSize;
   }
}

TEST_F(GameListTest, AProfileThatCannotLayOutRowsRefusesTheMenu)
{
   ConsoleCapture console;
   // Of another class: the menu is not even made.
   eval("new GuiGameListMenuCtrl(Plain) { profile = GuiDefaultProfile; };"
        "new GuiGameListOptionsCtrl(Wrong) { profile = MenuLook; };");
   EXPECT_EQ(eval("return isObject(Plain) @ isObject(Wrong);"), "00");

   // Without rectangle 0 and with "RowSize" 0 the rows have no size: the menu does not wake.
   eval("new GuiGameListMenuProfile(NoSheet) { fontType = \"Fixed Test\"; fontSize = 16; };"
        "new GuiGameListMenuCtrl(Sizeless) { profile = NoSheet; }; Sizeless.addRow(\"Zero\", \"\");"
        "Content.add(Sizeless);");
   EXPECT_EQ(eval("return isObject(Sizeless);"), "0");
   EXPECT_TRUE(console.mentions("failed onWake")) << console.text();
   // Nor does an empty one.
   eval("new GuiGameListMenuCtrl(Empty) { profile = MenuLook; }; Content.add(Empty);");
   EXPECT_EQ(eval("return isObject(Empty);"), "0");
   // A row size alone is enough.
   eval("NoSheet.RowSize = \"100 20\";"
        "new GuiGameListMenuCtrl(Sized) { profile = NoSheet; extent = \"200 5\"; }; Sized.addRow(\"Zero\", \"\");"
        "Sized.addRow(\"One\", \"\"); Content.add(Sized);");
   ASSERT_EQ(eval("return isObject(Sized);"), "1");
   EXPECT_EQ(object<GuiGameListMenuCtrl>("Sized")->getHeight(), 40);
   frame();

   // The getters and setters ignore rows that are not there.
   EXPECT_EQ(eval("return Sized.getRowLabel(7) @ \"|\" @ Sized.isRowEnabled(-1) @ \"|\" @ Sized.getRowCount();"),
             "|0|2");
   eval("Sized.setRowLabel(9, \"x\"); Sized.setRowEnabled(9, 0); Sized.setSelected(1);");
   EXPECT_EQ(eval("return Sized.getSelectedRow() @ Sized.getRowLabel(1);"), "1One");
}

namespace
{
   class GameListOptionsTest : public GameListTest
   {
   protected:
      /// An options menu at 100 100, 200 wide (scale 5): "Quality" without wrapping, "Sound" wrapping,
      /// "Empty" with no options.
      void makeOptions(const char* profile = "OptionsLook")
      {
         eval(std::string("new GuiGameListOptionsCtrl(Menu) { profile = ") + profile +
              "; position = \"100 100\"; extent = \"200 5\"; };"
              "Menu.addRow(\"Quality\", \"Low\\tMedium\\tHigh\", false, \"turn\");"
              "Menu.addRow(\"Sound\", \"Off\\tOn\", true, \"turn\");"
              "Menu.addRow(\"Empty\", \"\", false, \"turn\");"
              "Content.add(Menu);"
              "function Menu::onChange(%this) {}"); // only the options' function is heard here
         ASSERT_NE(menu(), nullptr);
         takeLog();
      }
      GuiGameListOptionsCtrl* options() { return object<GuiGameListOptionsCtrl>("Menu"); }
   };
}

TEST_F(GameListOptionsTest, LeftAndRightStepTheOptionsClampedOrWrapped)
{
   // Another spelling interned first must not change what the row shows.
   StringTable::insert("on");
   makeOptions();
   EXPECT_FALSE(options()->isRowEnabled(2));
   EXPECT_EQ(eval("return Menu.getCurrentOption(2) @ \"|\" @ Menu.getCurrentOption(5);"), "|");
   const struct
   {
      S32 row;
      bool gamepad;
      U32 code;
      const char* heard;
   } steps[] = {
      {0, false, EngineKey::Right, "RIGHT:Medium "},  {0, true, InputObjectCode::RPov, "RIGHT:High "},
      {0, false, EngineKey::Right, "RIGHT:High "},    {0, false, EngineKey::Left, "LEFT:Medium "},
      {0, true, InputObjectCode::LPov, "LEFT:Low "},  {0, false, EngineKey::Left, "LEFT:Low "},
      {1, false, EngineKey::Right, "RIGHT:On "},      {1, false, EngineKey::Right, "RIGHT:Off "},
      {1, true, InputObjectCode::LPov, "LEFT:On "},
   };
   for (const auto& s : steps)
   {
      options()->selectRow(s.row);
      EXPECT_TRUE(s.gamepad ? pad(s.code) : key(s.code)) << s.row << " " << s.code;
      EXPECT_EQ(takeLog(), s.heard) << s.row << " " << s.code;
   }
   // Without a selection the keys are still taken and nothing changes.
   options()->selectRow(-1);
   EXPECT_TRUE(key(EngineKey::Right));
   EXPECT_EQ(takeLog(), "");

   EXPECT_EQ(eval("return Menu.selectOption(0, \"high\") @ Menu.getCurrentOption(0);"), "0Low");
   EXPECT_EQ(eval("return Menu.selectOption(0, \"High\") @ Menu.getCurrentOption(0);"), "1High");
   eval("Menu.setOptions(0, \"Low\\tMedium\");");
   EXPECT_EQ(eval("return Menu.getCurrentOption(0);"), "Medium");
   eval("Menu.setOptions(0, \"\");");
   EXPECT_EQ(eval("return Menu.getCurrentOption(0);"), "");
   EXPECT_EQ(eval("return Menu.selectOption(9, \"Low\");"), "0");
}

TEST_F(GameListOptionsTest, ArrowClicksLandWherePythonPutsTheArrows)
{
   makeOptions();
   // Local x of clicks on row 0 (y 10): around both arrows' ends. Left arrow 100..106, right 184..190.
   const std::vector<int> xs = {99, 100, 106, 107, 150, 183, 184, 190, 191};
   std::vector<std::string> args = {"20", "40", "2", "6", "5"};
   for (int x : xs)
      args.push_back(std::to_string(x));
   std::istringstream expected(runTestPython("gui/controls/gameListArrows.py", args));
   for (int x : xs)
   {
      std::string arrow;
      expected >> arrow;
      eval("Menu.selectOption(0, \"Medium\");");
      moveTo(100 + x, 110);
      click();
      const std::string heard = takeLog();
      const std::string want = arrow == "left" ? "LEFT:Low " : arrow == "right" ? "RIGHT:High " : "";
      EXPECT_EQ(heard, want) << "x " << x << " (" << arrow << ")";
   }
   // On a row that is not selected the press selects it, and the release then steps it.
   moveTo(100 + 103, 130);
   click();
   EXPECT_EQ(options()->getSelected(), 1);
   EXPECT_EQ(takeLog(), "LEFT:On ");
}

TEST_F(GameListOptionsTest, WithoutArrowsClicksDoNothingButKeysStillTurn)
{
   makeOptions("NoArrowsLook");
   moveTo(100 + 103, 110);
   click();
   moveTo(100 + 187, 110);
   click();
   EXPECT_EQ(takeLog(), "");
   EXPECT_TRUE(key(EngineKey::Right));
   EXPECT_EQ(takeLog(), "RIGHT:Medium ");
   // No arrow is drawn where they would be.
   EXPECT_EQ(probe({{100 + 103, 110}, {100 + 187, 110}}), std::string(kSelected) + " " + kSelected);
}

TEST_F(GameListOptionsTest, ArrowsLightWhileTheRowCanStillMove)
{
   makeOptions();
   // Row 0 selected at its first option: left dark, right lit. Row 1 neither selected nor lit: both dark.
   const std::vector<Point2I> arrows = {{100 + 103, 110}, {100 + 187, 110}, {100 + 103, 130}, {100 + 187, 130}};
   EXPECT_EQ(probe(arrows), std::string(kLeft) + " " + kRightLit + " " + kLeft + " " + kRight);
   eval("Menu.selectOption(0, \"High\");");
   moveTo(250, 130); // highlights row 1, which wraps: both lit
   EXPECT_EQ(probe(arrows), std::string(kLeftLit) + " " + kRight + " " + kLeftLit + " " + kRightLit);
}
