// The datablock drop-down row: the members of "DataBlockGroup" of its class, in natural name order.
#include "gui/editor/inspector/guiInspectorDatablockField.h"

#include "console/objects/sim.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simSet.h"
#include "core/strings/stringFunctions.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

#include <algorithm>
#include <vector>

// Fills a drop-down with the named datablocks of one class and hands the chosen name to the row's
// inherited apply path. setClassName has to resolve the class before the menu is built, because
// populateMenu leaves the menu empty without one. constructEditControl creates and registers the
// menu, wires its command and then has it filled.
IMPLEMENT_CONOBJECT(GuiInspectorDatablockField);

void GuiInspectorDatablockField::setClassName(const char* className)
{
   mDataClass = AbstractClassRep::findClassRep(className);
   if (!mDataClass)
      Con::warnf("GuiInspectorDatablockField::setClassName - no class '%s' found!", className ? className : "");
}

GuiControl* GuiInspectorDatablockField::constructEditControl()
{
   auto* menu = new GuiPopUpMenuCtrl;
   menu->setDataField(StringTable::insert("profile"), nullptr, "InspectorTypeEnumProfile");
   menu->setDataField(StringTable::insert("text"), nullptr, getData());
   registerEditControl(menu);
   if (!menu->isProperlyAdded())
   {
      delete menu;
      return nullptr;
   }
   // Object ids are written into the command as text, so the menu must be registered by now. A
   // missing inspector or target is written as 0.
   menu->setDataField(StringTable::insert("Command"), nullptr,
                      avar("%d.apply(%d.getText());%d.inspect(%d);", getId(), menu->getId(),
                           mInspector ? mInspector->getId() : 0, mTarget ? mTarget->getId() : 0));
   populateMenu(menu);
   return menu;
}

void GuiInspectorDatablockField::populateMenu(GuiPopUpMenuCtrl* menu)
{
   SimSet* blocks = Sim::getDataBlockGroup();
   if (!mDataClass || !blocks)
      return;
   std::vector<const char*> names;
   for (SimObject* object : *blocks)
   {
      // The name is both the entry's text and the value applied, so an unnamed datablock cannot be
      // offered.
      if (!dynamic_cast<SimDataBlock*>(object) || !object->getName())
         continue;
      AbstractClassRep* rep = object->getClassRep();
      if (rep && rep->isClass(mDataClass))
         names.push_back(object->getName());
   }
   // Natural order compares digit runs as numbers: "rock2" comes before "rock10".
   std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return dStrnatcasecmp(a, b) < 0; });
   for (const char* name : names)
      menu->addEntry(name, 0);
}
