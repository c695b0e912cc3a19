// What the window tests share: a 23-cell frame sheet drawn by PIL (buttons 14 × 14, so the title zone is
// 18 high; title parts 10 × 20; sides 6 × 10; corners 8 × 8; bottom edge 10 × 6), the profile that uses
// it, and windows made in the content control.
#pragma once

#include "panelTestFixture.h"
#include "gui/controls/guiWindowCtrl.h"

#include <string>

namespace guitest
{
   class WindowTest : public PanelTest
   {
   protected:
      /// The cells' sizes in index order.
      static constexpr const char* kCellSizes[GuiWindowCtrl::BitmapCount] = {
         "14x14", "14x14", "14x14", "14x14", "14x14", "14x14", "14x14", "14x14", "14x14", "14x14", "14x14", "14x14",
         "10x20", "10x20", "10x20", "10x20", "10x20", "10x20", "6x10",  "6x10",  "8x8",   "10x6",  "8x8"};

      static std::string cellColour(S32 i)
      {
         char fill[8];
         std::snprintf(fill, sizeof(fill), "%02x%02x%02x", 10 + 7 * i, 200 - 5 * i, 40 + 3 * i);
         return fill;
      }

      void SetUp() override
      {
         PanelTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         makeSheet("frame.png", GuiWindowCtrl::BitmapCount);
         makeSheet("short.png", GuiWindowCtrl::BitmapCount - 1);
         eval("new GuiControlProfile(Win : Plain) { bitmap = \"" + host("frame.png") +
              "\"; opaque = 1; fillColor = \"30 60 90 255\"; };"
              "new GuiControlProfile(ShortWin : Win) { bitmap = \"" +
              host("short.png") + "\"; };");
      }

      /// A sheet of the first count cells, in three bands (buttons, title parts, frame edges).
      void makeSheet(const std::string& file, S32 count)
      {
         std::string bands[3];
         for (S32 i = 0; i < count; ++i)
         {
            const S32 band = i < 12 ? 0 : i < 18 ? 1 : 2;
            std::string& b = bands[band];
            b += std::string(b.empty() ? (band == 0   ? "14:"
                                          : band == 1 ? "20:"
                                                      : "10:")
                                       : ",") +
                 kCellSizes[i] + "=" + cellColour(i) + "ff";
         }
         std::vector<std::string> args = {pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host(file), "000000ff"};
         for (const std::string& b : bands)
            if (!b.empty())
               args.push_back(b);
         const ToolResult sheet = runTool(args);
         ASSERT_EQ(sheet.exitCode, 0) << sheet.output;
      }

      /// A window (fields as script) in a parent, at its bounds.
      GuiWindowCtrl* makeWindow(const std::string& name, const RectI& bounds, const std::string& fields = "",
                                const std::string& parent = "Content")
      {
         eval("new GuiWindowCtrl(" + name + ") { profile = Win; text = \"\"; minExtent = \"20 10\"; " + fields +
              " }; " + parent + ".add(" + name + ");");
         GuiWindowCtrl* w = object<GuiWindowCtrl>(name.c_str());
         if (w)
            w->resize(bounds.point, bounds.extent);
         return w;
      }
   };
}
