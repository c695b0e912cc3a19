// GuiPanel: a container that paints a horizontal gradient behind its client area, from the profile's
// highlight fill colour on the left to its fill colour on the right. Forms derive from it.
#pragma once

#include "gui/controls/guiContainer.h"

class GuiPanel : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   GuiPanel();

   /// A shown or hidden panel has its siblings docked again.
   void setVisible(bool value) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   DECLARE_CONOBJECT(GuiPanel);
   DECLARE_CATEGORY("Gui Containers");
};
