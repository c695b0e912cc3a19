// GuiConsole: the console log on screen, one line per cell in the log level's colour; inside a scroll
// control it follows new lines while the view is at the bottom.
#pragma once

#include "gui/controls/guiArrayCtrl.h"

class GuiConsole : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   GuiConsole();

   bool onWake() override;
   void preRender() override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   DECLARE_CONOBJECT(GuiConsole);
   DECLARE_CATEGORY("Gui Editor");
   DECLARE_DESCRIPTION("Control that displays the console log text.");

private:
   /// The widest of the log lines start ... end in the font; 0 for an empty or invalid range.
   S32 widestLine(const ConsoleLogEntry* log, U32 size, S32 start, S32 end);
};
