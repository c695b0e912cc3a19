// GuiFormCtrl: a panel with a caption bar drawn from the profile's bitmap array, exactly one content child
// and an optional menu bar along its top. A caption too wide for the bar is shortened with "...".
#pragma once

#include "core/resource.h"
#include "gfx/gFont.h"
#include "gui/controls/guiCaptionBar.h"
#include "gui/controls/guiPanel.h"

class GuiMenuBar;

class GuiFormCtrl : public GuiPanel
{
   typedef GuiPanel Parent;

public:
   GuiFormCtrl();

   static void initPersistFields();

   void setCaption(const char* caption);
   StringTableEntry getCaption() const { return mCaption; }
   /// The caption as drawn: the shortened one when the full one does not fit.
   const char* getShownCaption() const { return mUseSmallCaption ? mSmallCaption : mCaption; }
   GuiMenuBar* getMenuBar() const { return mMenuBar; }
   const Point2I& getHeaderSize() const { return mHeaderSize; }

   /// Makes the menu bar when "HasMenu" asks for one and its profile exists.
   bool onAdd() override;
   bool onWake() override;
   void onSleep() override;
   /// Takes one content child; a second one goes to the form's parent.
   void addObject(SimObject* object) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiFormCtrl);
   DECLARE_CATEGORY("Gui Containers");

protected:
   Resource<GFont> mFont;
   StringTableEntry mCaption;
   bool mMovable = false;
   bool mUseSmallCaption = false;
   StringTableEntry mSmallCaption;
   StringTableEntry mContentLibrary;
   StringTableEntry mContent;
   Point2I mHeaderSize = Point2I(20, 20);
   bool mHasMenu = false;
   SimObjectPtr<GuiMenuBar> mMenuBar;
   bool mMouseMovingWin = false;
   Point2I mMouseDownPosition = Point2I(0, 0);
   RectI mOrigBounds = RectI(0, 0, 0, 0);
   CaptionHover mHover;

private:
   /// Shortens the caption to what fits the bar of a form that wide.
   void fitCaption(S32 width);
   bool onCaptionBar(const GuiEvent& event) const;
};
