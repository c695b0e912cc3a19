// The dynamic-field row: its name box, value box and delete button, its apply path and renaming.
#include "gui/editor/inspector/guiInspectorDynamicField.h"

#include "console/dynamicTypes.h"
#include "console/objects/sim.h"
#include "console/objects/simFieldDictionary.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorGroup.h"
#include "gui/editor/inspector/guiInspectorDynamicGroup.h"

// Shows one dynamic field as an editable name, an editable value and a delete button, looking the
// field up by name whenever its value is needed. The constructor stores the links and the name;
// onAdd lets the base build the value box, then adds the name box and the button. Value edits
// start out going through setData to the base's writeField. renameField instead writes to the
// target itself and then points the row and its commands at the new name. The delete command
// empties the field and leaves the removal of the row to a scheduled rebuild of the group.
IMPLEMENT_CONOBJECT(GuiInspectorDynamicField);

namespace
{
   void setObjectField(SimObject* object, const char* name, const char* value)
   {
      object->setDataField(StringTable::insert(name), nullptr, value);
   }

   // Null for a null target, a null name, a target without a dictionary or an unknown field, so
   // callers need a single test.
   SimFieldDictionary::Entry* entryOf(SimObject* target, StringTableEntry name)
   {
      SimFieldDictionary* fields = target ? target->getFieldDictionary() : nullptr;
      return fields && name ? fields->findDynamicField(String(name)) : nullptr;
   }
}

GuiInspectorDynamicField::GuiInspectorDynamicField(GuiInspector* inspector, GuiInspectorGroup* group,
                                                   SimObject* target, StringTableEntry fieldName)
   : mFieldName(fieldName)
{
   // Has to happen before registration: the base onAdd refuses a row that has no target or
   // inspector.
   init(inspector, group, target);
   // The caption names the value box until the name box takes over the caption column.
   mCaption = fieldName ? fieldName : StringTable::insert("");
   setBounds(RectI(0, 0, 100, 20));
}

GuiInspectorDynamicField::~GuiInspectorDynamicField()
{
   mRenameEdit = nullptr;
}

// "_hp2" passes, "2hp" fails on its first character and "my field" fails at the space. An empty
// string fails too, its first character being the terminator.
bool GuiInspectorDynamicField::isFieldName(const char* name)
{
   if (!name || !(dIsalpha(name[0]) || name[0] == '_'))
      return false;
   for (const char* c = name + 1; *c; ++c)
      if (!dIsalnum(*c) && *c != '_')
         return false;
   return true;
}

// For target 1200, field "speed" and group 1300 the text is 1200.setFieldValue("speed",
// "");1300.schedule(1,"inspectGroup"); The rebuild is delayed because it removes this row together
// with the button whose command is still running.
String GuiInspectorDynamicField::deleteCommand() const
{
   // The name reaches the object as a quoted, escaped argument: no name can change what the command does.
   return String::ToString("%d.setFieldValue(\"", mTarget ? mTarget->getId() : 0) + Con::escapedText(mFieldName) +
          String::ToString("\", \"\");%d.schedule(1,\"inspectGroup\");", mParentGroup ? mParentGroup->getId() : 0);
}

bool GuiInspectorDynamicField::onAdd()
{
   if (!Parent::onAdd())
      return false;

   auto* rename = new GuiTextEditCtrl;
   setObjectField(rename, "profile", "GuiInspectorDynamicFieldProfile");
   if (!rename->registerObjectNamed(avar("IE_%s_%d_%s_Rename", rename->getClassName(), mTarget->getId(), mFieldName)))
   {
      delete rename;
      rename = nullptr;
   }
   if (rename)
   {
      // The same command serves both callbacks. If both run for one edit, the second finds the
      // name unchanged and renameField returns early. An emptied box is ignored here, before
      // renameField could warn about it.
      const char* command = avar("if( %d.getText() !$= \"\" ) %d.renameField(%d.getText());", rename->getId(), getId(),
                                 rename->getId());
      setObjectField(rename, "AltCommand", command);
      setObjectField(rename, "Validate", command);
      rename->setText(mFieldName);
      addObject(rename);
      mRenameEdit = rename;
   }
   // Cleared only now, since the base onAdd has just used the caption in the value box's object
   // name. An empty caption also keeps onRender from drawing text beneath the name box.
   mCaption = StringTable::insert("");

   auto* button = new GuiBitmapButtonCtrl;
   if (auto* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("InspectorDynamicFieldButton")))
      button->setControlProfile(profile);
   setObjectField(button, "Command", deleteCommand().utf8());
   button->setBitmap("tools/gui/images/iconDelete");
   setObjectField(button, "Text", "X");
   setObjectField(button, "horizSizing", "left");
   setObjectField(button, "vertSizing", "center");
   button->resize(Point2I(getWidth() - 20, 2), Point2I(16, 16));
   if (button->registerObject())
   {
      addObject(button);
      mDeleteButton = button;
   }
   else
      delete button;
   updateRects();
   return true;
}

// A dynamic field has no class field record, so the name given to the constructor stands and
// mField stays null. That is why the overrides here test mFieldName instead.
void GuiInspectorDynamicField::setField(const AbstractClassRep::Field* field, const char* caption,
                                        const char* arrayIndex)
{
   VARNOK_UNUSED(field);
   VARNOK_UNUSED(caption);
   VARNOK_UNUSED(arrayIndex);
}

// The pointer belongs to the field's entry, so a caller that goes on to write the field must copy
// the text first, as renameField does. A missing field reads as empty.
const char* GuiInspectorDynamicField::currentValue() const
{
   SimFieldDictionary::Entry* entry = entryOf(mTarget, mFieldName);
   return entry && entry->value ? entry->value : "";
}

void GuiInspectorDynamicField::updateValue()
{
   if (!mTarget || !mFieldName)
      return;
   setValue(StringTable::insert(currentValue()));
}

StringTableEntry GuiInspectorDynamicField::getFieldName()
{
   return mFieldName ? mFieldName : StringTable::insert("");
}

const char* GuiInspectorDynamicField::getData()
{
   if (!mTarget || !mFieldName)
      return "";
   return currentValue();
}

// When writeField returns false, a script has deleted the row or the target, so no member may be
// touched afterwards. On true the box is reloaded with what the target now holds.
void GuiInspectorDynamicField::setData(const char* data)
{
   if (!mTarget || !mFieldName)
      return;
   // No verification; the callback has no index argument.
   if (writeField(mFieldName, nullptr, StringTable::insert(data ? data : "", true), false))
      updateValue();
}

void GuiInspectorDynamicField::updateRects()
{
   setColumnRects(0, 1);
   const S32 w = getWidth();
   const S32 h = getExtent().y;
   // With a 300 wide row and an edit column at x 184, 116 wide, the value box is 96 wide and ends
   // at 280, where the 16 wide button begins.
   mValueRect = RectI(mEditRect.point.x, 1, mEditRect.extent.x - 20, h - 1);
   mDeleteButtonRect = RectI(w - 20, 2, 16, h - 4);
   // The base onAdd gets here before the name box exists; the call at the end of onAdd then places
   // the children.
   if (!mRenameEdit)
      return;
   mRenameEdit->resize(mCaptionRect.point, mCaptionRect.extent);
   if (mEdit)
      mEdit->resize(mValueRect.point, mValueRect.extent);
   if (mDeleteButton)
      mDeleteButton->resize(Point2I(w - 20, 2), Point2I(16, 16));
}

void GuiInspectorDynamicField::onFieldSelected()
{
   if (!mInspector || !mFieldName)
      return;
   SimFieldDictionary::Entry* entry = entryOf(mTarget, mFieldName);
   // A field without a declared type is reported to the scripts as "TypeDynamicField".
   const char* typeName = entry && entry->type ? entry->type->getTypeName() : "TypeDynamicField";
   Con::executef4(mInspector, "onFieldSelected", mFieldName, typeName);
}

void GuiInspectorDynamicField::renameField(const char* newName)
{
   if (!mTarget || !mFieldName || !entryOf(mTarget, mFieldName) || !mParentGroup || !mEdit)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - No target object or dynamic field data found!");
      return;
   }
   // Only identifiers: a field name also ends up in the object's saved script text. A refused name
   // leaves the name box showing the field's own name again.
   if (!newName || !*newName || !isFieldName(newName))
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Invalid field name specified!");
      if (mRenameEdit)
         mRenameEdit->setText(mFieldName);
      return;
   }
   // Letter case is ignored, so typing "Speed" over "speed" counts as no change.
   if (!dStricmp(newName, mFieldName))
      return;
   auto* group = dynamic_cast<GuiInspectorDynamicGroup*>(mParentGroup.getObject());
   if (!group)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!");
      return;
   }

   // The whole value, written directly on the target under each name.
   const String value(currentValue());
   const StringTableEntry name = StringTable::insert(newName);
   // Emptying the old field drops its entry and the text in it, hence the copy taken above. The
   // target is tested again before the second write because the first may have led to its
   // deletion.
   mTarget->setDataField(mFieldName, nullptr, "");
   if (mTarget)
      mTarget->setDataField(name, nullptr, value.utf8());
   SimFieldDictionary::Entry* entry = group->findDynamicFieldData(newName);
   if (!entry)
   {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to find new field!");
      return;
   }
   // Takes the spelling the dictionary stored, which the name box and the commands below then
   // share.
   mFieldName = entry->slotName;
   if (mRenameEdit)
      mRenameEdit->setText(mFieldName);

   // Later edits of the value assign the field by its new name.
   const String assign = String::ToString("%d.setFieldValue(\"", mTarget->getId()) + Con::escapedText(mFieldName) +
                         String::ToString("\", %d.getText());", mEdit->getId());
   // Replaces the apply command given to the value box when it was built, so later edits reach the
   // target without passing through setData.
   setObjectField(mEdit, "AltCommand", assign.utf8());
   setObjectField(mEdit, "Validate", assign.utf8());
   if (mDeleteButton)
   {
      // The old name is written into the button's command as text, so the command must be built
      // again.
      const String command = deleteCommand();
      setObjectField(mDeleteButton, "Command", command.utf8());
      Con::printf("%s", command.utf8());
   }
}

ConsoleMethod(GuiInspectorDynamicField, renameField, void, 3, 3, "field.renameField(newDynamicFieldName);")
{
   object->renameField(argv[2]);
}
