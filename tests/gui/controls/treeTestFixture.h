// What the tree view tests share: the list tests' canvas, a 13-cell sheet drawn by PIL (cells 16 x 20,
// cell i coloured 10 + 7i, 200 - 5i, 40 + 3i), a profile using it, a tree made in a scroll control at
// (100, 50) (its rows start inside the scroll control's border, at (101, 51)), callbacks that append to "$log", and clicks at a row through the canvas.
#pragma once

#include "listTestFixture.h"
#include "../../console/consoleCapture.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "platform/event.h"

#include <cstdio>
#include <string>
#include <vector>

namespace guitest
{
   inline std::string treeCellColour(S32 i)
   {
      char fill[8];
      std::snprintf(fill, sizeof(fill), "%02x%02x%02x", 10 + 7 * i, 200 - 5 * i, 40 + 3 * i);
      return fill;
   }

   /// Script callbacks of the tree "Tree" that append "name args;" to "$log".
   inline const char* treeCallbacks()
   {
      return "function Tree::onSelect(%this, %a) { $log = $log @ \"select \" @ %a @ \";\"; }"
             "function Tree::onInspect(%this, %a) { $log = $log @ \"inspect \" @ %a @ \";\"; }"
             "function Tree::onAddSelection(%this, %a) { $log = $log @ \"add \" @ %a @ \";\"; }"
             "function Tree::onRemoveSelection(%this, %a) { $log = $log @ \"remove \" @ %a @ \";\"; }"
             "function Tree::onUnSelect(%this, %a) { $log = $log @ \"unselect \" @ %a @ \";\"; }"
             "function Tree::onClearSelection(%this) { $log = $log @ \"clear;\"; }"
             "function Tree::onAddMultipleSelectionBegin(%this) { $log = $log @ \"begin;\"; }"
             "function Tree::onAddMultipleSelectionEnd(%this) { $log = $log @ \"end;\"; }"
             "function Tree::onDragDropped(%this) { $log = $log @ \"dropped;\"; }"
             "function Tree::onDeleteSelection(%this) { $log = $log @ \"deleting;\"; }"
             "function Tree::onObjectDeleteCompleted(%this) { $log = $log @ \"deleted;\"; }";
   }

   class TreeTest : public ListTest
   {
   protected:
      /// Where the tree's rows start on the canvas, and their height.
      static constexpr S32 kLeft = 101, kTop = 51, kRow = 20;

      void SetUp() override
      {
         ListTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         std::string band = "20:";
         for (S32 i = 0; i < 13; ++i)
            band += std::string(i ? "," : "") + "16x20=" + treeCellColour(i) + "ff";
         const ToolResult sheet =
            runTool({pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host("tree.png"), "000000ff", band});
         ASSERT_EQ(sheet.exitCode, 0) << sheet.output;
         // The canvas hands the mouse to controls of modal profiles only.
         eval("ListPlain.modal = 1;");
         eval("new GuiControlProfile(TreeProfile : ListPlain) { bitmap = \"" + host("tree.png") +
              "\"; hasBitmapArray = 1; canKeyFocus = 1; fontColorSEL = \"255 255 255 255\";"
              " fillColorSEL = \"160 0 0 255\"; };");
      }

      /// A one-colour picture made by python; its path.
      std::string icon(const std::string& file, S32 w, S32 h, const std::string& rrggbb)
      {
         const ToolResult made = runTool({pythonPath(), sourcePath("gui/controls/treeReference.py"), "icon", host(file),
                                          std::to_string(w), std::to_string(h), rrggbb});
         EXPECT_EQ(made.exitCode, 0) << made.output;
         return host(file);
      }

      /// The tree "Tree" (of the class, with the fields as script) in a 300 x 300 scroll control at
      /// (100, 50), with the logging callbacks.
      template <class T = GuiTreeViewCtrl>
      T* tree(const std::string& fields = "", const char* className = "GuiTreeViewCtrl", const char* bars = "alwaysOff")
      {
         eval(treeCallbacks());
         T* made = inScroll<T>(RectI(kLeft - 1, kTop - 1, 300, 300),
                               std::string("new ") + className + "(Tree) { profile = TreeProfile; " + fields + " }", bars);
         frame();
         takeLog();
         if (made)
            EXPECT_EQ(made->localToGlobalCoord(Point2I(0, 0)), Point2I(kLeft, kTop));
         return made;
      }

      /// The canvas point at x pixels into the given row of the tree (by default on the text of a row with a
      /// short text: the rows are only as wide as the widest).
      static Point2I rowPoint(S32 row, S32 x = 24, S32 dy = kRow / 2)
      {
         return Point2I(kLeft + x, kTop + row * kRow + dy);
      }

      /// A click through the canvas (far enough in time from the last one not to count double).
      void clickRow(S32 row, S32 x = 24, U32 modifiers = 0)
      {
         advanceVirtual(1000);
         const Point2I p = rowPoint(row, x);
         moveTo(p.x, p.y);
         press(0, modifiers);
         send(event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0, InputAction::Break, 0.0f,
                    modifiers));
         frame();
      }

      /// A drag through the canvas from one point to another in a few steps, released there.
      void dragTo(const Point2I& from, const Point2I& to)
      {
         advanceVirtual(1000);
         moveTo(from.x, from.y);
         press(0);
         for (S32 step = 1; step <= 4; ++step)
            moveTo(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
         release(0);
         frame();
      }

      /// The texts of the visible rows, joined by "|".
      static std::string rows(GuiTreeViewCtrl* t)
      {
         std::string out;
         bool first = true;
         for (GuiTreeViewCtrl::Item* item : t->getVisibleItems())
         {
            out += (first ? "" : "|") + std::string(item->tabLevel, '.') + item->getDisplayText();
            first = false;
         }
         return out;
      }

      /// The names of a set's members in order, joined by blanks.
      std::string members(const std::string& set)
      {
         return eval("%s = " + set + "; %o = \"\"; for (%i = 0; %i < %s.getCount(); %i++) %o = %o SPC "
                     "%s.getObject(%i).getName(); return trim(%o);");
      }
   };

   class TreePixelTest : public TreeTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
      void SetUp() override
      {
         mOldClear = GameFramework::getCanvasClearColor();
         GameFramework::setCanvasClearColor(ColorI(0, 0, 0, 255));
         TreeTest::SetUp();
      }
      void TearDown() override
      {
         TreeTest::TearDown();
         GameFramework::setCanvasClearColor(mOldClear);
      }
      std::string probe(const std::vector<Point2I>& points)
      {
         return probeCanvasPixels(host("shot.png"), points, [this] { frame(); });
      }
      ColorI mOldClear;
   };
}
