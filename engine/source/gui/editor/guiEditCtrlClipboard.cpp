// The GUI editor's trash, new controls and clipboard files: a clipboard file is a script holding one set
// named "guiClipboard" whose members are the copied controls.
#include "gui/editor/guiEditCtrl.h"

#include "core/replaceFile.h"
#include "core/stream/stream.h"

void GuiEditCtrl::deleteSelection()
{
   callWithSelectedSet("onTrashSelection");
   if (SimGroup* trash = mTrash)
      for (GuiControl* each : Vector<GuiControl*>(mSelection))
         if (isSelected(each))
            trash->addObject(each);
   for (GuiControl* each : mSelection)
      clearNotify(each);
   mSelection.clear();
   callIfDefined("onClearSelected");
   callIfDefined("onHierarchyChanged");
}

void GuiEditCtrl::addNewCtrl(GuiControl* ctrl)
{
   if (!ctrl)
      return;
   if (!mCurrentAddSet)
      mCurrentAddSet = mContentControl;
   GuiControl* addSet = mCurrentAddSet;
   if (!addSet || ctrl == addSet || ctrl->controlIsChild(addSet))
      return;
   addSet->addObject(ctrl);
   clearSelection();
   addSelection(ctrl);
   Con::executef3(this, "onAddNewCtrl", ctrl->getIdString());
}

bool GuiEditCtrl::saveSelection(const char* fileName)
{
   if (mSelection.empty())
      return false;
   auto* clipboard = new SimSet;
   if (!clipboard->registerObject())
   {
      delete clipboard;
      return false;
   }
   Sim::getRootGroup()->addObject(clipboard);
   clipboard->assignName("guiClipboard");
   for (GuiControl* each : mSelection)
      if (!hasSelectedAncestor(each))
         clipboard->addObject(each);

   // The old file is replaced only once the new one is complete.
   const bool saved = Varnok::FS::ReplaceFile(String(fileName), [clipboard](Stream& stream) {
      clipboard->write(stream, 0, GuiControl::WriteIgnoreCanSave);
      return stream.getStatus() == Stream::Ok;
   });
   clipboard->deleteObject();
   if (!saved)
      Con::errorf("GuiEditCtrl::saveSelection() - could not write '%s'", fileName);
   return saved;
}

void GuiEditCtrl::loadSelection(const char* fileName)
{
   if (!mCurrentAddSet)
      mCurrentAddSet = mContentControl;
   const String redefine(Con::getVariable("$Con::redefineBehavior"));
   Con::setVariable("$Con::redefineBehavior", "renameNew");
   Con::executefGlobal2("exec", fileName);
   SimSet* clipboard = nullptr;
   Sim::findObject("guiClipboard", clipboard);
   Con::setVariable("$Con::redefineBehavior", redefine.utf8());
   if (!clipboard)
   {
      Con::errorf("GuiEditCtrl::loadSelection() - could not find 'guiClipboard' in '%s'", fileName);
      return;
   }

   // Script callbacks below may delete any of these: hold them weakly.
   SimObjectPtr<SimSet> set = clipboard;
   SimObjectPtr<GuiControl> addSet = mCurrentAddSet.getObject();
   if (!clipboard->empty() && addSet)
   {
      clearSelection();
      // The members leave the set (a group would give them up) as they join the add set: walk a copy.
      Vector<SimObjectPtr<SimObject>> members;
      for (U32 i = 0; set && i < set->size(); ++i)
         members.push_back(set->at(i));
      for (const SimObjectPtr<SimObject>& member : members)
      {
         auto* ctrl = dynamic_cast<GuiControl*>(member.getObject());
         // A control never goes into itself or one of its own children.
         if (!ctrl || !addSet || ctrl == addSet || ctrl->controlIsChild(addSet))
            continue;
         addSet->addObject(ctrl);
         addSelection(ctrl);
      }
      callWithSelectedSet("onAddNewCtrlSet");
      callIfDefined("onHierarchyChanged");
   }
   if (set)
      set->deleteObject();
}
