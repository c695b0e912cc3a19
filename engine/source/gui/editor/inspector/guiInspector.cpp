// The inspector: which groups an object gets and in which order, the group filter, the divider drag and
// the script interface the editor scripts drive.
#include "gui/editor/inspector/guiInspector.h"

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "gui/controls/guiCursorShape.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/editor/inspector/guiInspectorDynamicGroup.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"
#include "math/mMathFn.h"
#include "windowManager/platformCursorController.h"

#include <string>

// Shows one object as a stack of groups and follows that object's lifetime. inspectObject drops
// the old groups, watches the new target for deletion and builds the groups in a fixed order;
// onDeleteNotify empties the inspector when the target dies. mGroups is kept beside the child
// list, so every path that removes a group must take it out of both. The mouse methods share two
// flags: a move sets mOverDivider, a press then sets mMovingDivider, and a drag changes
// mDividerPos and lays the rows out again. The console methods let scripts drive all this.
IMPLEMENT_CONOBJECT(GuiInspector);

GuiInspector::GuiInspector()
{
   setDataField(StringTable::insert("Padding"), nullptr, "1");
}

GuiInspector::~GuiInspector()
{
   clearGroups();
   mHighlightField = nullptr;
}

void GuiInspector::initPersistFields()
{
   addField("dividerMargin", TypeS32, Offset(mDividerMargin, GuiInspector));
   addField("groupFilters", TypeRealString, Offset(mGroupFilters, GuiInspector), 1, nullptr,
            "Specify groups that should be shown or not. Specifying 'shown' implicitly does 'not show' all other "
            "groups. Example string: +name -otherName");
   Parent::initPersistFields();
}

GuiInspectorField* GuiInspector::getHighlightField() const
{
   return mHighlightField;
}

// --- groups -------------------------------------------------------------------------------------------------

void GuiInspector::inspectObject(SimObject* object)
{
   // The same target keeps its groups and rows, and onDefineFieldTypes is not called again; only
   // the shown values are read anew.
   if (object && object == mTarget)
   {
      for (GuiInspectorGroup* group : mGroups)
         group->refreshAllFields();
      return;
   }
   // The script callback below can delete the object. This pointer turns null in that case, while
   // the raw one would dangle.
   SimObjectPtr<SimObject> held(object);
   if (object && object->isMethod("onDefineFieldTypes"))
      Con::executef2(object, "onDefineFieldTypes");
   // Runs before the checks, so inspecting null or an object that has just died leaves the
   // inspector empty.
   clearGroups();
   // The callback may have deleted the object.
   if (!held || !held->isProperlyAdded())
      return;

   // clearGroups keeps the watch on the previous object, so it is ended here, once another object
   // takes its place.
   if (mLastTarget && mLastTarget != object)
      clearNotify(mLastTarget);
   // Must be set before the rows are made: addReadOnlyRow passes mTarget to each row.
   mTarget = object;
   mLastTarget = object;
   deleteNotify(object);

   // These three groups are created before the class's own groups so that they come first in the
   // stack. Transform and General may turn out empty or filtered, and are then removed at the end.
   auto* ungrouped = new GuiInspectorGroup(object, "Ungrouped", this);
   ungrouped->setDataField(StringTable::insert("HideHeader"), nullptr, "1");
   ungrouped->setDataField(StringTable::insert("ClickCollapse"), nullptr, "0");
   addGroup(ungrouped);
   addGroup(new GuiInspectorGroup(object, "Transform", this));
   addGroup(new GuiInspectorGroup(object, "General", this));
   if (AbstractClassRep* rep = object->getClassRep())
   {
      for (const AbstractClassRep::Field& field : rep->getFieldList())
      {
         if (field.type != AbstractClassRep::StartGroupFieldType || !field.pGroupname)
            continue;
         // A group name can occur more than once in the field list, and Transform and General
         // already exist by now; findGroup keeps a second group from being made.
         if (findGroup(field.pGroupname) || isGroupFiltered(field.pGroupname))
            continue;
         addGroup(new GuiInspectorGroup(object, field.pGroupname, this));
      }
   }
   if (!isGroupFiltered("Dynamic Fields"))
      addGroup(new GuiInspectorDynamicGroup(object, "Dynamic Fields", this));

   AbstractClassRep* rep = object->getClassRep();
   std::string chain;
   // Lists the namespaces from the object's class up to the root, such as "A -> B -> C", for the
   // tooltip of the Source Class row.
   if (rep)
      for (Namespace* space = rep->getNameSpace(); space; space = space->getParent())
         chain += (chain.empty() ? "" : " -> ") + std::string(space->getName() ? space->getName() : "");
   addReadOnlyRow(ungrouped, "Id", object->getIdString(), "SimObjectId of this object. [Read Only]", nullptr);
   addReadOnlyRow(ungrouped, "Source Class", rep ? rep->getClassName() : "",
                  "Source code class of this object. [Read Only]", rep ? chain.c_str() : nullptr);

   GuiInspectorGroup* general = findGroup("General");
   // The filter is applied only now because the group had to hold its place in the order, and
   // whether it has rows is known only once it is built.
   if (general && (isGroupFiltered("General") || !general->getStack() || general->getStack()->empty()))
      removeGroup("General");
   GuiInspectorGroup* transform = findGroup("Transform");
   if (transform && (isGroupFiltered("Transform") || !transform->getStack() || transform->getStack()->empty()))
      removeGroup("Transform");
}

void GuiInspector::addGroup(GuiInspectorGroup* group)
{
   const bool registered = group->registerObject();
   // The group is listed even if its registration failed, so that clearGroups or removeGroup still
   // finds and frees it.
   mGroups.push_back(group);
   if (registered)
      addObject(group);
}

void GuiInspector::removeGroup(const char* name)
{
   for (U32 i = 0; i < mGroups.size(); i++)
   {
      if (dStricmp(mGroups[i]->getCaption(), name) != 0)
         continue;
      GuiInspectorGroup* group = mGroups[i];
      // Taken out of the list before deletion, so removeObject finds no entry left to erase. A
      // registered group is deleted through deleteObject, one that failed to register with plain
      // delete.
      mGroups.erase(i);
      if (group->isProperlyAdded())
         group->deleteObject();
      else
         delete group;
      updateStack();
      return;
   }
}

void GuiInspector::addReadOnlyRow(GuiInspectorGroup* group, const char* caption, const char* value,
                                  const char* doc, const char* tooltip)
{
   if (!group->getStack())
      return;
   auto* row = new GuiInspectorCustomField;
   row->init(this, group, mTarget);
   row->setCaption(caption);
   row->setDoc(doc);
   // An unregistered row belongs to no group yet, so it is deleted here. The value and tooltip are
   // set only after registration succeeded.
   if (!row->registerObject())
   {
      delete row;
      return;
   }
   row->setData(value);
   if (tooltip)
      row->setToolTip(tooltip);
   group->addRow(row);
}

void GuiInspector::clearGroups()
{
   mTarget = nullptr;
   // Dropped before the groups are deleted, since the highlighted row may belong to one of them.
   mHighlightField = nullptr;
   // The earlier state is restored below, so a caller that had already frozen the stack finds it
   // still frozen.
   const bool wasFrozen = isFrozen();
   freeze(true);
   // Each deleted group takes itself out of the list (removeObject).
   while (!mGroups.empty())
   {
      GuiInspectorGroup* group = mGroups[0];
      mGroups.erase(U32(0));
      if (group->isProperlyAdded())
         group->deleteObject();
      else
         delete group;
   }
   freeze(wasFrozen);
   updateStack();
}

GuiInspectorGroup* GuiInspector::findGroup(const char* name) const
{
   for (GuiInspectorGroup* group : mGroups)
      if (dStricmp(group->getCaption(), name) == 0)
         return group;
   return nullptr;
}

bool GuiInspector::isGroupFiltered(const char* name) const
{
   // These names are reported as filtered whatever the filter says. inspectObject adds Ungrouped
   // without asking, so that group still appears.
   if (!dStricmp(name, "Internal") || !dStricmp(name, "Ungrouped") || !dStricmp(name, "AdvCoordManipulation"))
      return true;
   const std::string filters = mGroupFilters.utf8();
   if (filters.find(std::string("+") + name) != std::string::npos)
      return false;
   // One "+" anywhere turns the filter into a list of what to show. With "+General -Lighting" only
   // General passes; with "-Lighting" alone everything else passes. Upper and lower case matter
   // here, unlike in findGroup.
   if (filters.find('+') == std::string::npos)
      return filters.find(std::string("-") + name) != std::string::npos;
   return true;
}

void GuiInspector::onRemove()
{
   clearGroups();
   Parent::onRemove();
}

void GuiInspector::removeObject(SimObject* object)
{
   // Finds an entry only when the group was deleted from elsewhere, such as by a script;
   // clearGroups and removeGroup have already erased theirs.
   for (U32 i = 0; i < mGroups.size(); i++)
      if (mGroups[i] == object)
      {
         mGroups.erase(i);
         break;
      }
   Parent::removeObject(object);
}

void GuiInspector::onDeleteNotify(SimObject* object)
{
   if (object && object == mLastTarget)
   {
      // Cleared first so that no later inspectObject calls clearNotify on a dead object. The
      // groups go only if the object is still the target, as it may be watched without being
      // shown.
      mLastTarget = nullptr;
      if (object == mTarget)
         clearGroups();
   }
   Parent::onDeleteNotify(object);
}

void GuiInspector::refreshField(StringTableEntry fieldName, StringTableEntry arrayIndex)
{
   // The search ends at the first group that reports having the field.
   for (GuiInspectorGroup* group : mGroups)
      if (group->refreshField(fieldName, arrayIndex))
         return;
}

void GuiInspector::relayoutFields()
{
   for (GuiInspectorGroup* group : mGroups)
      for (GuiInspectorField* row : group->getRows())
         row->updateRects();
}

void GuiInspector::setHighlightField(GuiInspectorField* field)
{
   if (field == getHighlightField())
      return;
   // The highlight is held by a SimObjectPtr, so a row deleted in the meantime reads as null and
   // is not called.
   if (GuiInspectorField* old = getHighlightField())
      old->setHLEnabled(false);
   mHighlightField = field;
   if (field)
      field->setHLEnabled(true);
}

// --- the divider ----------------------------------------------------------------------------------------------

void GuiInspector::getDividerSize(S32& divPos, S32& margin) const
{
   // mDividerPos is the edit column's share of the width, measured from the right: 0.35 of 400
   // pixels gives 140.
   divPos = S32(F32(getWidth()) * mDividerPos);
   margin = mDividerMargin;
}

bool GuiInspector::isOverDivider(const Point2I& localPoint) const
{
   const S32 w = getWidth();
   // The strip is twice the margin wide and centred on the divider. With width 400, position 0.35
   // and margin 5 it starts at 255 and its last pixel is 264.
   const S32 x0 = S32(F32(w) - F32(w) * mDividerPos - F32(mDividerMargin));
   return localPoint.x >= x0 && localPoint.x < x0 + 2 * mDividerMargin && localPoint.y >= 0 &&
          localPoint.y < getExtent().y;
}

void GuiInspector::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   VARNOK_UNUSED(cursor);
   VARNOK_UNUSED(showCursor);
   VARNOK_UNUSED(lastEvent);
   GuiCursorShape::show(this, mOverDivider ? SystemCursor::ResizeHorizontal
                                           : SystemCursor::Arrow);
}

bool GuiInspector::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   const bool result = Parent::resize(newPosition, newExtent);
   // The divider is stored as a fraction, so a new width moves it in pixels and the rows have to
   // be laid out again.
   relayoutFields();
   return result;
}

void GuiInspector::parentResized(const RectI& oldParentRect, const RectI& newParentRect)
{
   if (auto* scroll = dynamic_cast<GuiScrollCtrl*>(getParent()))
   {
      // Inside a scroll control the width follows the view, less the bar and 4 pixels: 300 with a
      // bar of 16 gives 280. The base class's handling is skipped so that it does not change the
      // size again.
      setWidth(newParentRect.extent.x - scroll->getBarThickness() - 4);
      return;
   }
   Parent::parentResized(oldParentRect, newParentRect);
}

GuiControl* GuiInspector::findHitControl(const Point2I& pt, S32 initialLayer)
{
   // The rows cover the divider, so while it is hovered or dragged the inspector claims the hit
   // itself; otherwise the press would go to a row.
   if (mOverDivider || mMovingDivider)
      return this;
   return Parent::findHitControl(pt, initialLayer);
}

void GuiInspector::onMouseUp(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   // Unlocks only if a drag had locked the mouse, since a release can arrive without one.
   if (mMovingDivider)
      mouseUnlock();
   mMovingDivider = false;
}

void GuiInspector::onMouseDown(const GuiEvent& event)
{
   VARNOK_UNUSED(event);
   if (!mOverDivider)
      return;
   // The drag keeps the mouse until the release, so that it can go past either edge and always ends.
   mMovingDivider = true;
   mouseLock();
}

void GuiInspector::onMouseMove(const GuiEvent& event)
{
   mOverDivider = isOverDivider(globalToLocalCoord(event.mousePoint));
}

void GuiInspector::onMouseDragged(const GuiEvent& event)
{
   if (!mMovingDivider)
      return;
   const S32 w = getWidth();
   if (w <= 0)
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // Clamped because the locked mouse can leave the control. At x 300 of 400 the edit column
   // becomes 100 wide and the position 0.25; beyond the right edge it becomes 0.
   const S32 d = mClamp(S32(w - local.x), 0, w);
   mDividerPos = F32(d) / F32(w);
   relayoutFields();
}

// --- console methods ------------------------------------------------------------------------------------------

ConsoleMethod(GuiInspector, inspect, void, 3, 3, "Inspect(Object)")
{
   if (SimObject* target = Sim::findObject(argv[2]))
   {
      object->inspectObject(target);
      return;
   }
   char* end = nullptr;
   const long long id = std::strtoll(argv[2], &end, 10);
   // Only a positive whole number is reported as an invalid object. An unknown name, an empty
   // argument or "0" clears the inspector without a warning, so scripts can use those to show
   // nothing.
   if (end != argv[2] && *end == '\0' && id > 0)
      Con::warnf("%s::inspect(): invalid object: %s", argv[0], argv[2]);
   object->clearGroups();
}

ConsoleMethod(GuiInspector, refresh, void, 2, 2, "Reinspect the currently selected object.")
{
   if (SimObject* target = object->getInspectObject())
      object->inspectObject(target);
}

ConsoleMethod(GuiInspector, getInspectObject, const char*, 2, 2,
              "getInspectObject() - Returns currently inspected object")
{
   SimObject* target = object->getInspectObject();
   // Gives an empty string when nothing is inspected.
   return target ? target->getIdString() : "";
}

ConsoleMethod(GuiInspector, setName, void, 3, 3, "setName(NewObjectName)")
{
   if (SimObject* target = object->getInspectObject())
      target->assignName(argv[2]);
}

ConsoleMethod(GuiInspector, apply, void, 2, 2, "apply() - Force application of inspected object's attributes")
{
   // Calls the object's own hook for applied edits; without a target nothing happens.
   if (SimObject* target = object->getInspectObject())
      target->inspectPostApply();
}
