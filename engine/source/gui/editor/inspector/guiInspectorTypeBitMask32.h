// GuiInspectorTypeBitMask32: the inspector row of a bit-mask field, a collapsible section whose header
// row shows the caption, the mask as a number and an expand button, and whose body holds one check box
// per entry of the field's enumeration table (bit i for entry i). A box toggled rewrites the whole mask.
#pragma once

#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiDynamicCtrlArrayCtrl.h"
#include "gui/controls/guiRolloutCtrl.h"
#include "gui/editor/inspector/guiInspectorField.h"

class GuiInspectorTypeBitMask32;

/// The header line of a bit-mask row: caption, the mask's text box (applying through the bit-mask row)
/// and the button that expands the boxes.
class GuiInspectorTypeBitMask32Helper : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   void setParents(GuiRolloutCtrl* rollout, GuiInspectorTypeBitMask32* row);

   GuiControl* constructEditControl() override;
   void setValue(const char* value) override;
   void updateRects() override;

   DECLARE_CONOBJECT(GuiInspectorTypeBitMask32Helper);
   DECLARE_CATEGORY("Gui Editor");

private:
   SimObjectPtr<GuiBitmapButtonCtrl> mExpandButton;
   SimObjectPtr<GuiRolloutCtrl> mParentRollout;
   SimObjectPtr<GuiInspectorTypeBitMask32> mParentRow;
};

class GuiInspectorTypeBitMask32 : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   static void consoleInit();
   /// The mask a field text stands for, read in C notation (decimal, "0x" hexadecimal, leading-0 octal).
   static U32 maskOfText(const char* text);

   bool onAdd() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void setValue(const char* value) override;
   /// The mask the boxes compose, as a signed decimal.
   const char* getEditValue() override;
   void setData(const char* data) override;
   void applyEditValue() override;
   void updateRects() override;

   GuiInspectorTypeBitMask32Helper* getHeaderRow() const { return mHeaderRow; }
   GuiRolloutCtrl* getRollout() const { return mRollout; }
   GuiDynamicCtrlArrayControl* getBoxes() const { return mBoxes; }

   DECLARE_CONOBJECT(GuiInspectorTypeBitMask32);
   DECLARE_CATEGORY("Gui Editor");

private:
   SimObjectPtr<GuiInspectorTypeBitMask32Helper> mHeaderRow;
   SimObjectPtr<GuiRolloutCtrl> mRollout;
   SimObjectPtr<GuiDynamicCtrlArrayControl> mBoxes;
   /// Set while the row follows its rollout's size, so that the row's own layout does not start again.
   bool mFollowingRollout = false;
};
