// Inspector groups: which fields of the target become rows, array blocks and fixed arrays as sub-rollouts,
// and the editor class each field's console type names.
#include "gui/editor/inspector/guiInspectorGroup.h"

#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "console/objects/sim.h"
#include "gui/controls/guiStackCtrl.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorDatablockField.h"
#include "gui/editor/inspector/guiInspectorField.h"

// Builds one section of the inspector by walking the field list of the target's class and turning
// the fields of its group into editor rows. onAdd makes the column with createContent and then
// runs inspectGroup, which empties the column and refills it through makeRow, createFieldEditor
// and makeSubRollout. mRows lists the rows at whatever depth they sit, so refreshes and lookups
// need no walk of the control tree. Its entries are plain pointers to controls held by that tree,
// so list and column must change together.
IMPLEMENT_CONOBJECT(GuiInspectorGroup);

namespace
{
   void setObjectField(SimObject* object, const char* name, const char* value)
   {
      object->setDataField(StringTable::insert(name), nullptr, value);
   }
}

GuiInspectorGroup::GuiInspectorGroup()
{
   setBounds(RectI(0, 0, 200, 20));
   setCanSave(false);
   mMargin = RectI(0, 0, 5, 0);
}

// The caption doubles as the filter: inspectGroup compares it, ignoring case, with the group names
// in the field list, while "General" selects the fields outside any group. A null name becomes an
// empty caption.
GuiInspectorGroup::GuiInspectorGroup(SimObject* target, const char* groupName, GuiInspector* inspector)
   : mTarget(target), mParentInspector(inspector)
{
   setBounds(RectI(0, 0, 200, 20));
   mCaption = StringTable::insert(groupName ? groupName : "", true);
   setCanSave(false);
   mMargin = RectI(0, 0, 4, 0);
}

// The lists hold plain pointers to child controls, so they are emptied here without deleting
// anything through them.
GuiInspectorGroup::~GuiInspectorGroup()
{
   mRows.clear();
   mArrayRollouts.clear();
   mTarget = nullptr;
   mParentInspector = nullptr;
}

void GuiInspectorGroup::initPersistFields()
{
   addField("Caption", TypeString, Offset(mCaption, GuiInspectorGroup));
   Parent::initPersistFields();
}

// The profile must be set before the parent's onAdd, and the column must exist before
// inspectGroup, which gives up without one. The result of inspectGroup is ignored, so a group
// without a target still registers, just without rows.
bool GuiInspectorGroup::onAdd()
{
   setObjectField(this, "profile", "GuiInspectorGroupProfile");
   if (!Parent::onAdd() || !createContent())
      return false;
   inspectGroup();
   return true;
}

bool GuiInspectorGroup::createContent()
{
   auto* stack = new GuiStackControl;
   setObjectField(stack, "profile", "GuiInspectorStackProfile");
   if (!stack->registerObject())
   {
      delete stack;
      return false;
   }
   addObject(stack);
   setObjectField(stack, "padding", "0");
   mStack = stack;
   return true;
}

void GuiInspectorGroup::clearFields()
{
   // The controls go first, so that a row calling forgetRow while it is deleted still finds a
   // valid list. Both lists are emptied afterwards because their pointers no longer lead to live
   // controls.
   if (mStack)
      mStack->deleteAllObjects();
   mArrayRollouts.clear();
   mRows.clear();
}

void GuiInspectorGroup::addRow(GuiInspectorField* row)
{
   mRows.push_back(row);
   mStack->addObject(row);
}

// Only the list entry goes: the row is neither deleted nor taken out of the column. A row that is
// not listed changes nothing.
void GuiInspectorGroup::forgetRow(GuiInspectorField* row)
{
   for (U32 i = 0; i < mRows.size(); i++)
      if (mRows[i] == row)
      {
         mRows.erase(i);
         return;
      }
}

// --- rows ---------------------------------------------------------------------------------------------------

GuiInspectorField* GuiInspectorGroup::createFieldEditor(S32 typeId)
{
   ConsoleBaseType* type = ConsoleBaseType::getType(typeId);
   if (!type)
      return nullptr;
   if (type->isDatablock())
   {
      // A field of the general game datablock lists only the target's own data class when it has one.
      const char* className = type->getTypeClassName();
      // For a target of class Item the lookup asks for ItemData. If no class of that name is
      // registered, the list stays with GameBaseData.
      if (mTarget && !dStricmp(className, "GameBaseData"))
         if (AbstractClassRep* own = AbstractClassRep::findClassRep(avar("%sData", mTarget->getClassName())))
            className = own->getClassName();
      return new GuiInspectorDatablockField(className);
   }
   if (!type->getInspectorFieldType())
      return nullptr;
   // The class is created by name, so the result can be null or something other than a field row;
   // only a field row is handed out, and anything else is deleted.
   ConsoleObject* made = ConsoleObject::create(type->getInspectorFieldType());
   if (auto* field = dynamic_cast<GuiInspectorField*>(made))
      return field;
   delete made;
   return nullptr;
}

GuiInspectorField* GuiInspectorGroup::makeRow(const AbstractClassRep::Field& field, const char* caption,
                                              const char* index)
{
   GuiInspectorField* row = createFieldEditor(field.type);
   if (!row)
      row = new GuiInspectorField;
   // Target, group and field are bound before registration because a row's onAdd may need them:
   // the bit-mask row refuses to register without a target or field. A row enters mRows only once
   // it is registered, so the list never receives one deleted here.
   row->init(mParentInspector, this, mTarget);
   row->setField(&field, caption, index);
   if (!row->registerObject())
   {
      delete row;
      return nullptr;
   }
   mRows.push_back(row);
   return row;
}

GuiRolloutCtrl* GuiInspectorGroup::makeSubRollout(const char* caption, const char* stackProfile,
                                                  GuiStackControl*& stack)
{
   // The caller has to test both results: a null return means no rollout, while a rollout with a
   // null stack means only the inner stack failed. A stack that is returned is still frozen, and
   // the caller unfreezes it after filling it.
   stack = nullptr;
   auto* rollout = new GuiRolloutCtrl;
   setObjectField(rollout, "profile", "GuiInspectorRolloutProfile0");
   setObjectField(rollout, "Caption", caption);
   setObjectField(rollout, "Margin", "14 0 0 0");
   if (!rollout->registerObject())
   {
      delete rollout;
      return nullptr;
   }
   auto* inner = new GuiStackControl;
   if (stackProfile)
      setObjectField(inner, "profile", stackProfile);
   if (!inner->registerObject())
   {
      delete inner;
      return rollout;
   }
   inner->freeze(true);
   rollout->addObject(inner);
   stack = inner;
   return rollout;
}

GuiInspectorField* GuiInspectorGroup::findField(const char* name)
{
   for (GuiInspectorField* row : mRows)
      if (!dStricmp(row->getFieldName(), name))
         return row;
   return nullptr;
}

bool GuiInspectorGroup::inspectGroup()
{
   if (!mTarget || !mStack)
      return false;
   // Keeps the column from being laid out again for each row added; the matching unfreeze and
   // single updateStack follow the loop.
   mStack->freeze(true);
   clearFields();

   const bool isGeneral = !dStricmp(mCaption, "General");
   bool inGroup = false;
   bool madeRows = false;
   bool inArray = false;
   GuiStackControl* arrayStack = nullptr;
   AbstractClassRep* rep = mTarget->getClassRep();
   const AbstractClassRep::FieldList empty;
   const AbstractClassRep::FieldList& fields = rep ? rep->getFieldList() : empty;
   // Bound by reference because makeRow passes the field's address on to the row; a copy would
   // give it the address of a loop variable.
   for (const AbstractClassRep::Field& field : fields)
   {
      const bool ownGroup = field.pGroupname && !dStricmp(field.pGroupname, mCaption);
      if (field.type == AbstractClassRep::StartGroupFieldType)
      {
         if (isGeneral || ownGroup)
            inGroup = true;
         continue;
      }
      if (field.type == AbstractClassRep::EndGroupFieldType)
      {
         if (isGeneral || ownGroup)
            inGroup = false;
         continue;
      }
      // One test serves both kinds of group. General skips while inGroup is true, so it keeps what
      // lies outside the group markers; a named group skips while inGroup is false, so it keeps
      // what lies between its own.
      if (inGroup == isGeneral || field.type == AbstractClassRep::DeprecatedFieldType)
         continue;

      if (field.type == AbstractClassRep::StartArrayFieldType)
      {
         GuiStackControl* blockStack = nullptr;
         GuiRolloutCtrl* block = makeSubRollout(field.pGroupname ? field.pGroupname : "", nullptr, blockStack);
         if (!block)
            continue;
         if (blockStack)
         {
            for (S32 i = 0; i < field.elementCount; i++)
            {
               GuiStackControl* elementStack = nullptr;
               GuiRolloutCtrl* element = makeSubRollout(avar("  [%i]", i), nullptr, elementStack);
               if (!element)
                  continue;
               if (elementStack)
                  elementStack->freeze(false);
               element->instantCollapse();
               blockStack->addObject(element);
            }
            blockStack->freeze(false);
         }
         block->instantCollapse();
         mStack->addObject(block);
         // Stays null when the block has no inner stack. inArray is set all the same, so the
         // block's fields are skipped instead of landing in the main column.
         arrayStack = blockStack;
         inArray = true;
         continue;
      }
      if (field.type == AbstractClassRep::EndArrayFieldType)
      {
         inArray = false;
         continue;
      }

      if (inArray)
      {
         if (!arrayStack)
            continue;
         // Each field of the block gives one row per element: with 3 elements, a field adds a row
         // with index "0", "1" and "2" to the first, second and third sub-rollout. The stack is
         // child 0 because makeSubRollout adds nothing else to the rollout.
         for (U32 i = 0; i < arrayStack->size(); i++)
         {
            auto* element = dynamic_cast<GuiRolloutCtrl*>(arrayStack->at(i));
            auto* elementStack = element && !element->empty() ? dynamic_cast<GuiStackControl*>(element->at(0)) : nullptr;
            if (!elementStack)
               continue;
            if (GuiInspectorField* row = makeRow(field, field.pFieldname, avar("%d", S32(i))))
               elementStack->addObject(row);
         }
         continue;
      }

      if (field.elementCount <= 1)
      {
         // mRows was emptied above, so a hit is a row made earlier in this same pass. It is
         // refreshed and no second row of that name is added.
         if (GuiInspectorField* existing = findField(field.pFieldname))
         {
            existing->updateValue();
            continue;
         }
         madeRows = true;
         if (GuiInspectorField* row = makeRow(field, nullptr, nullptr))
            mStack->addObject(row);
         continue;
      }

      GuiStackControl* elements = nullptr;
      GuiRolloutCtrl* rollout =
         makeSubRollout(avar("%s (%i)", field.pFieldname, field.elementCount), "GuiInspectorStackProfile", elements);
      if (!rollout)
         continue;
      mArrayRollouts.push_back(rollout);
      mStack->addObject(rollout);
      if (elements)
      {
         for (S32 i = 0; i < field.elementCount; i++)
         {
            // Interned because getArrayIndex is compared by pointer here and in refreshField, not
            // by characters.
            const StringTableEntry index = StringTable::insert(avar("%d", i));
            GuiInspectorField* existing = nullptr;
            for (GuiInspectorField* row : mRows)
               if (row->getField() && row->getField()->pFieldname == field.pFieldname && row->getArrayIndex() == index)
                  existing = row;
            if (existing)
            {
               existing->updateValue();
               continue;
            }
            madeRows = true;
            if (GuiInspectorField* row = makeRow(field, avar("   [%i]", i), index))
               elements->addObject(row);
         }
         elements->freeze(false);
         elements->updateStack();
      }
      rollout->instantCollapse();
   }

   mStack->freeze(false);
   mStack->updateStack();
   // The second condition covers a group left without rows, which must still give up the height of
   // its former ones.
   if (madeRows || mRows.empty())
   {
      sizeToContents();
      setUpdate();
   }
   return true;
}

void GuiInspectorGroup::expandToContents()
{
   // The heights are worked out first because the animation's target is read from them; a group
   // without children ends at its header height.
   calculateHeights();
   startAnimation(empty() ? mHeaderRect.extent.y : mExpandedRect.extent.y);
}

// Both arguments must be interned strings, since only pointers are compared. A null index matches
// only rows that have no index.
bool GuiInspectorGroup::refreshField(StringTableEntry fieldName, StringTableEntry arrayIndex)
{
   for (GuiInspectorField* row : mRows)
   {
      if (row->getField() && row->getField()->pFieldname == fieldName && row->getArrayIndex() == arrayIndex)
      {
         row->updateValue();
         return true;
      }
   }
   return false;
}

void GuiInspectorGroup::refreshAllFields()
{
   for (GuiInspectorField* row : mRows)
      row->updateValue();
}
