// GuiTabPageCtrl: one page of a tab book. Its text is the caption of its tab (the page itself shows no
// text); it can take the book's page area when it joins, and Tab wraps around inside it.
#pragma once

#include "gui/controls/guiTextCtrl.h"

class GuiTabPageCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiTabPageCtrl();

   static void initPersistFields();

   bool getFitBook() const { return mFitBook; }

   /// The book measures its tabs again when a caption changes.
   void setText(const char* text) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;
   GuiControl* findNextTabable(GuiControl* curResponder, bool firstCall = true) override;
   GuiControl* findPrevTabable(GuiControl* curResponder, bool firstCall = true) override;

   DECLARE_CONOBJECT(GuiTabPageCtrl);
   DECLARE_CATEGORY("Gui Containers");

protected:
   bool mFitBook = false;
};
