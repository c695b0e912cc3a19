// GuiPaneControl: a collapsible pane: a header line with an arrow image, the caption and a bar drawn from
// the profile's bitmap array, and one child below it that hides while the pane is collapsed.
#pragma once

#include "core/resource.h"
#include "gfx/gFont.h"
#include "gui/controls/guiCaptionBar.h"
#include "gui/core/guiControl.h"

class GuiPaneControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiPaneControl();

   static void initPersistFields();

   /// Takes the caption from the language table, by the string id the named global variable holds.
   virtual void setCaptionIDName(const char* name);
   virtual void setCaptionID(S32 id);
   void setCollapsed(bool collapsed);
   bool isCollapsed() const { return mCollapsed; }
   const Point2I& getHeaderSize() const { return mHeaderSize; }
   StringTableEntry getCaption() const { return mCaption; }

   bool onWake() override;
   void onSleep() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiPaneControl);
   DECLARE_CATEGORY("Gui Containers");

protected:
   Resource<GFont> mFont;
   bool mCollapsable = true;
   bool mCollapsed = false;
   bool mBarBehindText = true;
   Point2I mSavedExtent = Point2I(10, 10);
   StringTableEntry mCaption;
   StringTableEntry mCaptionID;
   Point2I mHeaderSize = Point2I(20, 20);
   CaptionHover mHover;

private:
   GuiControl* firstChild() const;
   bool onHeader(const GuiEvent& event) const;
};
