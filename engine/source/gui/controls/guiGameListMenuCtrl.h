// GuiGameListMenuCtrl: a console-style vertical menu of rows driven alike by mouse, keys and gamepad. One
// row is selected; up and down move the selection (wrapping, skipping disabled rows); the face buttons
// run the "CallbackOnA" … "CallbackOnY" scripts and activating a row calls its script function. Its look
// comes from a GuiGameListMenuProfile.
#pragma once

#include "core/stringTable.h"
#include "core/util/tVector.h"
#include "gui/core/guiControl.h"

class GuiGameListMenuProfile;

class GuiGameListMenuCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// One row of the menu.
   class Row
   {
   public:
      virtual ~Row() = default;

      StringTableEntry label = nullptr;
      /// A global script function, or null.
      StringTableEntry callback = nullptr;
      /// -1 for none.
      S32 iconIndex = -1;
      /// Extra pixels above the row (not above the first).
      S32 yPad = 0;
      bool useHighlightIcon = false;
      bool enabled = true;
   };

   GuiGameListMenuCtrl() = default;
   ~GuiGameListMenuCtrl() override;
   static void initPersistFields();

   bool onAdd() override;
   const Point2I& getMinExtent() const override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onGamepadAxisUp(const GuiEvent& event) override;
   bool onGamepadAxisDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   virtual S32 getHighlightedRow() const { return mHighlighted; }
   virtual S32 getSelected() const { return mSelected; }
   /// -1 clears the selection; otherwise the index (clamped to the rows) is selected when it is enabled.
   virtual void selectRow(S32 index);
   virtual bool isRowEnabled(S32 index) const;
   virtual void setRowEnabled(S32 index, bool enabled);
   virtual StringTableEntry getRowLabel(S32 index) const;
   virtual void setRowLabel(S32 index, const char* label);
   /// Fills in the row (owned from now on) and appends it.
   virtual void addRow(Row* row, const char* label, const char* callback, S32 icon, S32 yPad,
                       bool useHighlightIcon, bool enabled);
   virtual void addRow(const char* label, const char* callback, S32 icon, S32 yPad, bool useHighlightIcon,
                       bool enabled);
   /// Calls the selected row's script function when the row is enabled and the function exists.
   virtual void activateRow();
   virtual S32 getRowCount() const { return S32(mRows.size()); }
   virtual bool isValidRowIndex(S32 index) const { return index >= 0 && index < S32(mRows.size()); }
   /// "$ThisControl" becomes this control's id (before every script call but "onChange").
   virtual void setThisControl();
   virtual void onDebugRender(Point2I offset);
   /// The row whose hit area holds the canvas point, or -1.
   virtual S32 getRow(Point2I globalPoint);
   /// Whether the profile is of the class this menu needs.
   virtual bool hasValidProfile() const;
   virtual void enforceConstraints();

   /// Steps the selection by delta (wrapping) to the next enabled row, then tells "onChange".
   void changeRow(S32 delta);

   DECLARE_CONOBJECT(GuiGameListMenuCtrl);
   DECLARE_CATEGORY("Gui Game");

protected:
   /// How rows are laid out at the control's width.
   struct Geometry
   {
      F32 scale = 1.0f; ///< control width / design row width
      S32 rowHeight = 0;
   };

   /// The profile as a menu profile when it can lay out rows (right class and a row size); else null.
   GuiGameListMenuProfile* usableProfile() const;
   Geometry geometry(GuiGameListMenuProfile* profile) const;
   /// Local y of each row's top.
   S32 rowTop(S32 index, const Geometry& geo) const;
   void selectFirstEnabledRow();
   /// Runs a button's script when it is not empty.
   void runButtonScript(StringTableEntry script);

   Vector<Row*> mRows;
   S32 mSelected = -1;
   S32 mHighlighted = -1;
   bool mDebugRender = false;
   StringTableEntry mCallbackOnA = nullptr;
   StringTableEntry mCallbackOnB = nullptr;
   StringTableEntry mCallbackOnX = nullptr;
   StringTableEntry mCallbackOnY = nullptr;

private:
   /// getMinExtent's answer: the base minimum raised to the rows' height.
   mutable Point2I mMinExtentWithRows;
};
