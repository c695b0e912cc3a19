// GuiGameListOptionsCtrl: a game list menu whose rows each hold a list of options with one current, like a
// settings screen. Left and right (keys, gamepad or clicks on the arrows) step through the selected row's
// options, and the row's script function hears "LEFT" or "RIGHT". Its look comes from a
// GuiGameListOptionsProfile.
#pragma once

#include "gui/controls/guiGameListMenuCtrl.h"

class GuiGameListOptionsProfile;

class GuiGameListOptionsCtrl : public GuiGameListMenuCtrl
{
   typedef GuiGameListMenuCtrl Parent;

public:
   class Row : public GuiGameListMenuCtrl::Row
   {
   public:
      Vector<StringTableEntry> options;
      /// -1 when there are none.
      S32 selectedOption = -1;
      bool wrapOptions = false;
   };

   /// A row of the tab-separated options; it is enabled only when asked and when it has options.
   void addRow(const char* label, const char* options, bool wrapOptions, const char* callback, S32 icon, S32 yPad,
               bool enabled);
   using GuiGameListMenuCtrl::addRow;

   /// Steps the row's current option (clamped, or wrapped), then calls its function with the direction.
   void changeOption(S32 row, S32 step);
   /// The current option's text; "" for an invalid row or one without options.
   StringTableEntry getCurrentOption(S32 row) const;
   /// Makes the first option equal to the text (exactly) current; false when there is none.
   bool selectOption(S32 row, const char* option);
   /// Replaces a valid row's options; a current index past the new end becomes the last.
   void setOptions(S32 row, const char* options);

   void onMouseUp(const GuiEvent& event) override;
   bool onGamepadAxisLeft(const GuiEvent& event) override;
   bool onGamepadAxisRight(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onDebugRender(Point2I offset) override;
   bool hasValidProfile() const override;

   DECLARE_CONOBJECT(GuiGameListOptionsCtrl);
   DECLARE_CATEGORY("Gui Game");

private:
   Row* optionsRow(S32 index) const;
   GuiGameListOptionsProfile* optionsProfile() const;
};
