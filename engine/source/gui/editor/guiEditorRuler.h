// GuiEditorRuler: the ruler beside the GUI editor. It draws pixel ticks that follow a scroll control's
// scrolling, and a press on it starts dragging a new guide line into the editor (a horizontal ruler makes
// horizontal guides, a vertical one vertical guides).
#pragma once

#include "gui/core/guiControl.h"

class GuiEditCtrl;
class GuiScrollCtrl;

class GuiEditorRuler : public GuiControl
{
   typedef GuiControl Parent;

public:
   static void initPersistFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void preRender() override;
   void onMouseDown(const GuiEvent& event) override;

   /// Wider than tall.
   bool isHorizontal() const { return getWidth() > getHeight(); }
   /// The tick length at a ruler coordinate (9 every 100, 6 every 20, 4 every 10), 0 between ticks.
   static S32 tickLength(S32 coordinate);

   DECLARE_CONOBJECT(GuiEditorRuler);
   DECLARE_CATEGORY("Gui Editor");

private:
   String mRefCtrlName;
   String mEditCtrlName;
   /// Found on wake; cleared when they are deleted.
   SimObjectPtr<GuiScrollCtrl> mRefCtrl;
   SimObjectPtr<GuiEditCtrl> mEditCtrl;
};
