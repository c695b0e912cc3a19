// GuiMenuBar: the menu bar that forms carry along their top edge. It ticks (its menus open and scroll over
// time) and takes the usual control fields; menus and their drawing come with the editors.
#pragma once

#include "gui/controls/guiTickCtrl.h"

class GuiMenuBar : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiMenuBar() = default;

   /// Draws nothing yet: a bar without menus has nothing to show.
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiMenuBar);
   DECLARE_CATEGORY("Gui Editor");
};
