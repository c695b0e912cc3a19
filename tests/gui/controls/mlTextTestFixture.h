// What the rich text tests share: the fixed-metric face at 16 (advance 8, height 16, baseline 12) and a
// second face "Fixed Wide" written the same way with advance 12, height 24 and baseline 18, a PNG written
// by PIL for "bitmap:" tags, a control with its own colours, and the last layout described as text.
#pragma once

#include "../guiTestFixture.h"
#include "gui/controls/guiMLTextCtrl.h"

#include <cstdio>
#include <string>

namespace guitest
{
   class MLTextTest : public GuiTest
   {
   protected:
      void SetUp() override
      {
         GuiTest::SetUp();
         if (HasFatalFailure())
            return;
         for (const char* size : {"24", "64"})
         {
            const ToolResult made = runTool(
               {pythonPath(), sourcePath("support/fixedFont.py"), mFontDir, "Fixed Wide", size, "12", "24", "18"});
            ASSERT_EQ(made.exitCode, 0) << made.output;
         }
         mBitmap = host("pic.png");
         const ToolResult png = runTool({pythonPath(), "-c",
                                         "import sys; from PIL import Image; "
                                         "Image.new('RGBA', (40, 20), (255, 0, 0, 255)).save(sys.argv[1])",
                                         mBitmap});
         ASSERT_EQ(png.exitCode, 0) << png.output;
         eval("new GuiControlProfile(MLProfile) { fontType = \"Fixed Test\"; fontSize = 16;"
              "   fontColor = \"10 20 30 255\"; fontColorLink = \"0 0 255 255\"; fontColorLinkHL = \"255 0 255 255\"; };");
      }

      /// A registered control named ML of the given width laid out over text.
      GuiMLTextCtrl* layout(const std::string& text, S32 width = 200)
      {
         if (!mControl)
         {
            eval("new GuiMLTextCtrl(ML) { profile = MLProfile; extent = \"" + std::to_string(width) + " 16\"; };");
            mControl = object<GuiMLTextCtrl>("ML");
            if (!mControl)
               return nullptr;
         }
         mControl->setExtent(Point2I(width, mControl->getHeight()));
         mControl->setText(text.c_str());
         mControl->reflow();
         return mControl;
      }

      static std::string hex(const ColorI& c)
      {
         char out[16];
         std::snprintf(out, sizeof(out), "%02x%02x%02x%02x", c.red, c.green, c.blue, c.alpha);
         return out;
      }

      /// The lines of the last layout, one "y h:" each followed by its runs as
      /// 'text'@x,y/width #colour font-size, "~" when clipped and "->target" (with "!" when not underlined).
      std::string describe() const
      {
         std::string out;
         const StringBuffer& buffer = mControl->getTextBuffer();
         for (auto* line = mControl->getLines(); line; line = line->next)
         {
            out += std::to_string(line->y) + " " + std::to_string(line->height) + ":";
            for (auto* run = line->runs; run; run = run->next)
            {
               UTF8* text = buffer.createSubstring8(run->start, run->length);
               out += " '" + std::string(text) + "'@" + std::to_string(run->x) + "," + std::to_string(run->y) + "/" +
                      std::to_string(run->width) + " #" + hex(run->style->color) + " " +
                      std::to_string(run->style->font->size);
               delete[] text;
               if (run->clipped)
                  out += "~";
               if (run->link)
               {
                  UTF8* target = buffer.createSubstring8(run->link->targetStart, run->link->targetLength);
                  out += std::string(" ->") + target + (run->link->noUnderline ? "!" : "");
                  delete[] target;
               }
            }
            out += "\n";
         }
         return out;
      }

      /// The placed bitmaps as "x,y/wxh" separated by spaces, last placed first.
      std::string bitmaps() const
      {
         std::string out;
         for (auto* b = mControl->getBitmaps(); b; b = b->nextBitmap)
            out += (out.empty() ? "" : " ") + std::to_string(b->x) + "," + std::to_string(b->y) + "/" +
                   std::to_string(b->width) + "x" + std::to_string(b->height);
         return out;
      }

      GuiMLTextCtrl* mControl = nullptr;
      std::string mBitmap;
   };
}
