// The bit-mask row: its rollout of check boxes, the header row, and the mask composed from and spread over
// the boxes.
#include "gui/editor/inspector/guiInspectorTypeBitMask32.h"

#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiCheckBoxCtrl.h"
#include "gui/controls/guiDynamicCtrlArrayCtrl.h"
#include "gui/controls/guiRolloutCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

// Shows one integer field as a row of check boxes with a numeric header, and keeps the two in
// step. onAdd builds a rollout, the array of boxes and the header row, then loads the current
// value. A click on a box goes through applyBit and applyEditValue to setData, which writes the
// mask composed by getEditValue and refreshes the row; setValue goes the other way and spreads a
// text over boxes and header. A box's position in the array decides its bit. Row and rollout pass
// size changes to each other, and mFollowingRollout stops that exchange from looping.
IMPLEMENT_CONOBJECT(GuiInspectorTypeBitMask32Helper);
IMPLEMENT_CONOBJECT(GuiInspectorTypeBitMask32);

namespace
{
   void setObjectField(SimObject* object, const char* name, const char* value)
   {
      object->setDataField(StringTable::insert(name), nullptr, value);
   }

   template <class T>
   T* registered(T* object)
   {
      // Takes over the object: on failure it is deleted and null comes back, so the caller must
      // not use its own pointer after a null result.
      if (object->registerObject())
         return object;
      delete object;
      return nullptr;
   }
}

// --- the header row -----------------------------------------------------------------------------------------

void GuiInspectorTypeBitMask32Helper::setParents(GuiRolloutCtrl* rollout, GuiInspectorTypeBitMask32* row)
{
   // Has to run before the header is registered, because constructEditControl writes the ids of
   // both objects into script commands and falls back to id 0 for a missing one.
   mParentRollout = rollout;
   mParentRow = row;
}

GuiControl* GuiInspectorTypeBitMask32Helper::constructEditControl()
{
   auto* edit = new GuiTextEditCtrl;
   setObjectField(edit, "profile", "GuiInspectorTextEditProfile");
   setObjectField(edit, "hexDisplay", "true");
   registerEditControl(edit);
   if (!edit->isProperlyAdded())
   {
      delete edit;
      return nullptr;
   }
   // A typed number goes through the bit-mask row, which writes it and spreads it over the boxes.
   const char* command = avar("%d.apply(%d.getText());", mParentRow ? mParentRow->getId() : 0, edit->getId());
   setObjectField(edit, "AltCommand", command);
   setObjectField(edit, "Validate", command);

   auto* button = new GuiBitmapButtonCtrl;
   setObjectField(button, "Command", avar("%d.toggleExpanded(false);", mParentRollout ? mParentRollout->getId() : 0));
   setObjectField(button, "buttonType", "ToggleButton");
   setObjectField(button, "Profile", "GuiInspectorButtonProfile");
   button->setBitmap("core/gui/images/arrowBtn");
   button->setStateOn(true);
   button->setExtent(Point2I(16, 16));
   // The header works without this button: if it cannot be registered, mExpandButton stays null
   // and the text box is still returned.
   if (registered(button))
   {
      addObject(button);
      const Point2I at = getPosition();
      button->resize(Point2I(at.x + getWidth() - 26, at.y + 2), Point2I(20, getExtent().y - 4));
      mExpandButton = button;
   }
   return edit;
}

void GuiInspectorTypeBitMask32Helper::setValue(const char* value)
{
   if (auto* edit = dynamic_cast<GuiTextEditCtrl*>(mEdit))
      edit->setText(value);
}

void GuiInspectorTypeBitMask32Helper::updateRects()
{
   // The button keeps to the right end: in a row 200 wide it starts at x 174 and ends at 190.
   layoutColumns(32, 0, mExpandButton, RectI(getWidth() - 26, 2, 16, 16));
}

// --- the bit-mask row ---------------------------------------------------------------------------------------

void GuiInspectorTypeBitMask32::consoleInit()
{
   // createFieldEditor creates the row from this string, so it must match the registered class
   // name exactly.
   if (ConsoleBaseType* type = ConsoleBaseType::getType(TypeBitMask32))
      type->setInspectorFieldType("GuiInspectorTypeBitMask32");
}

U32 GuiInspectorTypeBitMask32::maskOfText(const char* text)
{
   return parseU32AutoBase(text ? text : "");
}

bool GuiInspectorTypeBitMask32::onAdd()
{
   // Calls GuiControl's onAdd directly and so passes over GuiInspectorField's own: this row builds
   // a rollout, and the text box belongs to the header. Without the enumeration table there are no
   // labels to make boxes from, so registration fails.
   if (!GuiControl::onAdd() || !mTarget || !mInspector || !mField || !mField->table)
      return false;
   setObjectField(this, "profile", "GuiInspectorFieldProfile");
   setBounds(RectI(0, 0, 100, 18));

   auto* rollout = new GuiRolloutCtrl;
   setObjectField(rollout, "Margin", "14 0 0 0");
   setObjectField(rollout, "ClickCollapse", "false");
   if (!registered(rollout))
      return false;
   addObject(rollout);
   mRollout = rollout;

   auto* boxes = new GuiDynamicCtrlArrayControl;
   setObjectField(boxes, "profile", "GuiInspectorBitMaskArrayProfile");
   setObjectField(boxes, "autoCellSize", "true");
   setObjectField(boxes, "fillRowFirst", "true");
   setObjectField(boxes, "dynamicSize", "true");
   setObjectField(boxes, "rowSpacing", "4");
   setObjectField(boxes, "colSpacing", "1");
   // Holds back the array's layout while boxes are added; it is released after the loop and
   // followed by one refresh.
   setObjectField(boxes, "frozen", "true");
   if (!registered(boxes))
      return false;
   rollout->addObject(boxes);
   mBoxes = boxes;

   GuiCheckBoxCtrl* lastBox = nullptr;
   const EnumTable* table = mField->table;
   for (S32 i = 0; i < table->count; i++)
   {
      auto* box = new GuiCheckBoxCtrl;
      setObjectField(box, "text", table->entries[i].label);
      if (!registered(box))
         continue;
      boxes->addObject(box);
      box->autoSize();
      setObjectField(box, "Command", avar("%d.applyBit();", getId()));
      lastBox = box;
   }
   setObjectField(boxes, "frozen", "false");
   boxes->refresh();

   auto* header = new GuiInspectorTypeBitMask32Helper;
   // The header is a full field row bound to the same field and index, and all three calls must
   // precede its registration.
   header->init(mInspector, mParentGroup, mTarget);
   header->setParents(rollout, this);
   header->setField(mField, mCaption, mArrayIndex);
   if (registered(header))
   {
      // Without boxes the header keeps the extent it was registered with.
      if (lastBox)
         header->setExtent(lastBox->getExtent());
      header->setPosition(Point2I(0, 0));
      rollout->addObject(header);
      mHeaderRow = header;
   }

   // The value is loaded last, when the boxes and the header that are to show it exist.
   rollout->sizeToContents();
   rollout->instantCollapse();
   updateValue();
   return true;
}

bool GuiInspectorTypeBitMask32::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const bool changed = Parent::resize(newPosition, newExtent);
   // The header keeps the height of 18 that the row starts with, however tall the expanded section
   // grows.
   if (changed && mHeaderRow)
      mHeaderRow->resize(Point2I(0, 0), Point2I(getWidth(), 18));
   return changed;
}

void GuiInspectorTypeBitMask32::childResized(GuiControl* child)
{
   Parent::childResized(child);
   // Expanding or collapsing the section grows or shrinks the row, and with it the sheet.
   if (child != mRollout || mFollowingRollout)
      return;
   mFollowingRollout = true;
   resize(getPosition(), mRollout->getExtent());
   mFollowingRollout = false;
}

// The opposite direction to childResized: here the rollout takes the row's extent. The flag makes
// the childResized call this may cause return early, and while childResized is resizing the row,
// it makes this step skip the rollout.
void GuiInspectorTypeBitMask32::updateRects()
{
   if (mRollout && !mFollowingRollout)
   {
      mFollowingRollout = true;
      mRollout->resize(mRollout->getPosition(), getExtent());
      mFollowingRollout = false;
   }
   if (mBoxes)
      for (U32 i = 0; i < mBoxes->size(); i++)
         if (auto* row = dynamic_cast<GuiInspectorField*>(mBoxes->at(i)))
            row->updateRects();
   if (mHeaderRow)
      mHeaderRow->updateRects();
}

const char* GuiInspectorTypeBitMask32::getEditValue()
{
   if (!mRollout || !mBoxes)
      return "";
   // With boxes 0 and 3 checked the mask is 1 + 8 = 9. Box 31 alone sets the top bit and gives
   // "-2147483648", because the mask is printed as signed. The index wraps at 32, so box 32 would
   // share bit 0.
   U32 mask = 0;
   for (U32 i = 0; i < mBoxes->size(); i++)
      if (auto* box = dynamic_cast<GuiCheckBoxCtrl*>(mBoxes->at(i)); box && box->getStateOn())
         mask |= 1u << (i % 32);
   return StringTable::insert(avar("%d", S32(mask)));
}

void GuiInspectorTypeBitMask32::setValue(const char* value)
{
   // Reverses getEditValue: the text "5" checks boxes 0 and 2 and clears the others. The header
   // receives the text as it came, not a number formatted again.
   const U32 mask = maskOfText(value);
   if (mBoxes)
      for (U32 i = 0; i < mBoxes->size(); i++)
         if (auto* box = dynamic_cast<GuiCheckBoxCtrl*>(mBoxes->at(i)))
            box->setStateOn(((mask >> (i % 32)) & 1u) != 0);
   if (mHeaderRow)
      mHeaderRow->setValue(value);
}

// Null data is written as an empty string. The row is refreshed only after a successful write, so
// that boxes and header both show what the field now holds.
void GuiInspectorTypeBitMask32::setData(const char* data)
{
   // Written as given, without verification; the callback has no index argument.
   if (mField && mTarget && writeField(mField->pFieldname, mArrayIndex, data ? data : "", false))
      updateValue();
}

void GuiInspectorTypeBitMask32::applyEditValue()
{
   setData(getEditValue());
}

// Runs from the Command of each box. It takes no argument saying which box changed, since
// getEditValue reads all of them again.
ConsoleMethod(GuiInspectorTypeBitMask32, applyBit, void, 2, 2, "apply();")
{
   object->applyEditValue();
}
