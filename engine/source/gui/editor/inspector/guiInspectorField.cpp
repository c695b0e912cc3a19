// Inspector rows: the caption and edit columns, the apply path that writes an edited text back into the
// inspected object, the highlight, and the read-only rows the inspector fills from code.
#include "gui/editor/inspector/guiInspectorField.h"

#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

// Ties one field of an inspected object to a caption and an edit control. init and setField belong
// before registration, because onAdd builds, names and fills the control from what they store. An
// edit comes back through the console method apply to setData, which verifies it and calls
// writeField, after which updateValue reads the field into the control again. Column positions
// follow the divider the inspector reports, and a selected row informs both the inspector and the
// scripts. The custom row swaps the object's field for text it holds itself.
IMPLEMENT_CONOBJECT(GuiInspectorField);
IMPLEMENT_CONOBJECT(GuiInspectorCustomField);

namespace
{
   void setObjectField(SimObject* object, const char* name, const char* value)
   {
      object->setDataField(StringTable::insert(name), nullptr, value);
   }

   /// Field values of these types keep their letter case when interned.
   bool isCaseKeepingType(S32 type)
   {
      // Without the flag the string table may return an earlier spelling that differs only in
      // case, so "Rock" could come back as "rock".
      return type == TypeCaseString || type == TypeRealString;
   }
}

GuiInspectorField::~GuiInspectorField()
{
   mTarget = nullptr;
}

void GuiInspectorField::init(GuiInspector* inspector, GuiInspectorGroup* group, SimObject* target)
{
   mInspector = inspector;
   mParentGroup = group;
   mTarget = target;
}

void GuiInspectorField::onRemove()
{
   // The group drops its reference while the row is still registered, before the base takes the
   // row down.
   if (mParentGroup)
      mParentGroup->forgetRow(this);
   Parent::onRemove();
}

void GuiInspectorField::setField(const AbstractClassRep::Field* field, const char* caption, const char* arrayIndex)
{
   mField = field;
   // Stored ahead of the caption, which falls back to getFieldName: field "skin" with index "2" is
   // captioned "skin[2]". Passing no index leaves an earlier one in place.
   if (arrayIndex)
      mArrayIndex = StringTable::insert(arrayIndex, true);
   if (!caption || !*caption)
      mCaption = getFieldName();
   else
      mCaption = StringTable::insert(caption, true);
}

void GuiInspectorField::setInspectorProfile()
{
   if (auto* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiInspectorFieldProfile")))
      setControlProfile(profile);
}

bool GuiInspectorField::onAdd()
{
   setInspectorProfile();
   // Returning false makes the registration fail, and whoever created the row then has to delete
   // it, as GuiInspectorDynamicGroup::inspectGroup does.
   if (!Parent::onAdd() || !mTarget || !mInspector)
      return false;
   // Virtual, so a derived row supplies its own control here; a null result refuses the whole row.
   mEdit = constructEditControl();
   if (!mEdit)
      return false;
   setBounds(RectI(0, 0, 100, 18));
   addObject(mEdit);
   updateRects();
   updateValue();
   return true;
}

GuiControl* GuiInspectorField::constructEditControl()
{
   auto* edit = new GuiTextEditCtrl;
   setObjectField(edit, "profile", "GuiInspectorTextEditProfile");
   registerEditControl(edit);
   // registerEditControl reports nothing back, so the control itself is asked. This also catches a
   // missing target, for which no registration is attempted.
   if (!edit->isProperlyAdded())
   {
      delete edit;
      return nullptr;
   }
   // Reads like 1305.apply(1306.getText()); and needs the edit control's id, so it comes after
   // registration. Should both callbacks run for one edit, the second finds the same text in the
   // field and sends no modification notice.
   const char* command = avar("%d.apply(%d.getText());", getId(), edit->getId());
   setObjectField(edit, "AltCommand", command);
   setObjectField(edit, "Validate", command);
   return edit;
}

// Gives the control a name that scripts can find: a text edit for "mass" on object 1200 becomes
// IE_GuiTextEditCtrl_1200_mass_Field.
void GuiInspectorField::registerEditControl(GuiControl* control)
{
   if (!mTarget)
      return;
   control->registerObjectNamed(
      avar("IE_%s_%d_%s_Field", control->getClassName(), mTarget->getId(), mCaption));
}

StringTableEntry GuiInspectorField::getFieldName()
{
   if (!mField)
      return StringTable::insert("");
   if (mArrayIndex)
      return StringTable::insert(avar("%s[%s]", mField->pFieldname, mArrayIndex));
   return mField->pFieldname;
}

// Leaves any control that is not a text edit untouched, so a row built on another kind must
// override this.
void GuiInspectorField::setValue(const char* value)
{
   if (auto* edit = dynamic_cast<GuiTextEditCtrl*>(mEdit))
      edit->setText(value);
}

void GuiInspectorField::updateValue()
{
   if (!mTarget || !mField)
      return;
   const char* text = mTarget->getDataField(mField->pFieldname, mArrayIndex);
   setValue(StringTable::insert(text ? text : "", isCaseKeepingType(mField->type)));
}

const char* GuiInspectorField::getData()
{
   if (!mField || !mTarget)
      return "";
   const char* text = mTarget->getDataField(mField->pFieldname, mArrayIndex);
   return StringTable::insert(text ? text : "");
}

void GuiInspectorField::setData(const char* data)
{
   if (!mField || !mTarget)
      return;
   const StringTableEntry value = StringTable::insert(data ? data : "", true);
   // Refused data is not written, and updateValue below puts the field's own text back. After a
   // successful write the same call shows what the field really stored. A failed write means the
   // row or target is gone, so the function must leave without touching a member.
   if (verifyData(value) && !writeField(mField->pFieldname, mArrayIndex, value, true))
      return;
   updateValue();
}

bool GuiInspectorField::writeField(StringTableEntry name, StringTableEntry index, const char* value,
                                   bool indexArgument)
{
   if (!mTarget)
      return false;
   // This pointer turns null when the row is deleted, which the bare this cannot show. The hooks
   // and callbacks below may run script that deletes the row.
   SimObjectPtr<GuiInspectorField> self(this);
   mTarget->inspectPreApply();
   const char* current = mTarget ? mTarget->getDataField(name, index) : nullptr;
   // Both texts are copied, as the script run below may reuse or free the storage behind them.
   const String old(current ? current : "");
   const String text(value ? value : "");
   // The comparison respects letter case, so changing "Rock" to "rock" is announced.
   if (mTarget && mInspector && dStrcmp(old.utf8(), text.utf8()) != 0)
   {
      if (indexArgument)
         Con::executef7(mInspector, "onInspectorFieldModified", mTarget->getIdString(), name, index ? index : "(null)",
                        old.utf8(), text.utf8());
      else
         Con::executef6(mInspector, "onInspectorFieldModified", mTarget->getIdString(), name, old.utf8(), text.utf8());
   }
   // The script may have deleted the object or this row.
   if (self.isNull() || !mTarget)
      return false;
   // Runs for unchanged text as well: the pre-apply hook has already been called, and the
   // post-apply hook has to follow it.
   mTarget->setDataField(name, index, text.utf8());
   if (mTarget)
      mTarget->inspectPostApply();
   return !self.isNull();
}

// --- layout and highlight -----------------------------------------------------------------------------------

void GuiInspectorField::setColumnRects(S32 editShrink, S32 editHeightLoss)
{
   S32 divPos = 0;
   S32 margin = 0;
   if (mInspector)
      mInspector->getDividerSize(divPos, margin);
   const S32 w = getWidth();
   const S32 h = getExtent().y;
   // With a row 300 by 18, a divider position of 120, a margin of 4, no shrink and a height loss
   // of 1, the caption is 176 wide and the edit column starts at 184, 116 wide and 17 high. The 8
   // pixels between them are the divider's gap.
   mCaptionRect = RectI(0, 0, w - divPos - margin, h);
   mEditRect = RectI(w - divPos + margin, 1, divPos - margin - editShrink, h - editHeightLoss);
}

void GuiInspectorField::layoutColumns(S32 editShrink, S32 editHeightLoss, GuiControl* button, const RectI& buttonRect)
{
   setColumnRects(editShrink, editHeightLoss);
   if (mEdit)
      mEdit->resize(mEditRect.point, mEditRect.extent);
   if (button)
      button->resize(buttonRect.point, buttonRect.extent);
}

void GuiInspectorField::updateRects()
{
   layoutColumns(0, 1);
}

bool GuiInspectorField::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const RectI before = getBounds();
   const bool result = Parent::resize(newPosition, newExtent);
   // Compares the resulting bounds, not the arguments, since the base may settle on another size
   // than the one asked for.
   if (getBounds() != before)
      updateRects();
   return result;
}

void GuiInspectorField::setHLEnabled(bool enabled)
{
   mHighlighted = enabled;
   if (!enabled)
      return;
   // When the highlight began with the edit control gaining focus, through setFirstResponderChild,
   // the focus is not taken a second time.
   if (mEdit && !mEdit->isFirstResponder())
   {
      mEdit->setFirstResponder();
      if (auto* edit = dynamic_cast<GuiTextEditCtrl*>(mEdit))
      {
         // A press on the caption may have locked the mouse to this row; the lock passes to the
         // text box.
         mouseUnlock();
         edit->mouseLock();
         edit->setCursorPos(0);
      }
   }
   onFieldSelected();
}

void GuiInspectorField::onFieldSelected()
{
   if (!mInspector || !mField)
      return;
   ConsoleBaseType* type = ConsoleBaseType::getType(mField->type);
   const char* typeName = type ? type->getTypeName() : "";
   if (mField->pFieldDocs && *mField->pFieldDocs)
      Con::executef5(mInspector, "onFieldSelected", mField->pFieldname, typeName, mField->pFieldDocs);
   else
      Con::executef4(mInspector, "onFieldSelected", mField->pFieldname, typeName);
}

void GuiInspectorField::onMouseDown(const GuiEvent& event)
{
   // The rectangle is in row coordinates, so the global mouse point is converted first. A press on
   // the caption is used up here even when there is no control to highlight.
   if (mCaptionRect.pointInRect(globalToLocalCoord(event.mousePoint)))
   {
      if (mEdit && mInspector)
         mInspector->setHighlightField(this);
      return;
   }
   Parent::onMouseDown(event);
}

void GuiInspectorField::setFirstResponderChild(GuiControl* control)
{
   Parent::setFirstResponderChild(control);
   // Focus on another child, such as the name box of a dynamic row, does not move the highlight.
   if (mInspector && (control == this || (control && control == mEdit)))
      mInspector->setHighlightField(this);
}

// --- drawing ------------------------------------------------------------------------------------------------

void GuiInspectorField::onRender(Point2I offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile)
   {
      renderChildControls(offset, updateRect);
      return;
   }
   GFXDrawer* drawer = device->getDrawer();
   if (mProfile->mOpaque)
      drawer->drawRectFill(RectI(offset, getExtent()), mProfile->mFillColor);

   // An empty caption, as on a dynamic row, skips the highlight fill along with the text.
   if (*mCaption)
   {
      RectI clip(offset + mCaptionRect.point + mProfile->mTextOffset,
                 Point2I(mCaptionRect.extent.x - 4, mCaptionRect.extent.y + 1));
      if (clip.intersect(updateRect))
      {
         // The clip rectangle is device state, so it is restored before the child controls draw.
         const RectI oldClip = device->getClipRect();
         device->setClipRect(clip);
         if (mHighlighted)
            drawer->drawRectFill(clip, mProfile->mFillColorHL);
         String text(mCaption);
         clipText(text, U32(clip.extent.x));
         drawer->setBitmapModulation(mProfile->mFontColors[mHighlighted ? 1 : 0]);
         renderJustifiedText(offset + mProfile->mTextOffset, getExtent(), text.utf8());
         drawer->clearBitmapModulation();
         device->setClipRect(oldClip);
      }
   }

   renderChildControls(offset, updateRect);
   if (mProfile->mBorder)
      renderBorder(RectI(offset, getExtent()), mProfile);
   // Falls inside the divider gap: with the edit column at 184 and a margin of 4, the line is at
   // 179, between the caption's end at 176 and the column.
   const S32 x = offset.x + mEditRect.point.x - 5;
   const S32 y = offset.y + mEditRect.point.y;
   drawer->drawLine(Point2I(x, y), Point2I(x, y + getExtent().y), mProfile->mBorderColor);
}

// --- the read-only row --------------------------------------------------------------------------------------

void GuiInspectorCustomField::setField(const AbstractClassRep::Field* field, const char* caption,
                                       const char* arrayIndex)
{
   // No object field stands behind this row: its caption comes from setCaption and its text from
   // setData.
   VARNOK_UNUSED(field);
   VARNOK_UNUSED(caption);
   VARNOK_UNUSED(arrayIndex);
}

GuiControl* GuiInspectorCustomField::constructEditControl()
{
   auto* text = new GuiTextCtrl;
   setObjectField(text, "profile", "GuiInspectorTextEditProfile");
   if (!text->registerObject())
   {
      delete text;
      return nullptr;
   }
   return text;
}

// The base looks for a GuiTextEditCtrl, which the plain text control of this row is not, so
// without this override nothing would be shown.
void GuiInspectorCustomField::setValue(const char* value)
{
   if (auto* text = dynamic_cast<GuiTextCtrl*>(mEdit))
      text->setText(value);
}

void GuiInspectorCustomField::updateValue()
{
   setValue(mData);
}

// May be called before registration: there is no control yet, the text waits in mData, and onAdd
// displays it through updateValue.
void GuiInspectorCustomField::setData(const char* data)
{
   mData = StringTable::insert(data ? data : "", true);
   updateValue();
}

void GuiInspectorCustomField::onFieldSelected()
{
   if (mInspector)
      Con::executef5(mInspector, "onFieldSelected", mCaption, "TypeCaseString", mDoc);
}

void GuiInspectorCustomField::setToolTip(const char* text)
{
   // The control is created in onAdd, so a tooltip set before registration is dropped.
   if (!mEdit)
      return;
   setObjectField(mEdit, "tooltipprofile", "GuiToolTipProfile");
   setObjectField(mEdit, "hovertime", "1000");
   setObjectField(mEdit, "tooltip", text);
}

// --- console methods ------------------------------------------------------------------------------------------

ConsoleMethod(GuiInspectorField, apply, void, 3, 3, "apply(newValue);")
{
   // Command texts from constructEditControl arrive here. setData is virtual, so each row class
   // applies the text in its own way.
   object->setData(argv[2]);
}

ConsoleMethod(GuiInspectorField, getData, const char*, 2, 2, "getData();")
{
   return object->getData();
}
