// The GUI editor's console methods.
#include "gui/editor/guiEditCtrl.h"

namespace
{
   // The result of findObject is not used. The pointer starts as null, and the callers test the
   // pointer to learn whether the lookup worked.
   GuiControl* controlNamed(const char* text)
   {
      GuiControl* ctrl = nullptr;
      Sim::findObject(text, ctrl);
      return ctrl;
   }

   /// Only a numeric id names a control here.
   GuiControl* controlById(const char* text)
   {
      // dAtoi gives 0 for text that does not start with a number, so a name such as "okButton" is
      // looked up as id 0 and not by its name.
      GuiControl* ctrl = nullptr;
      Sim::findObject(SimObjectId(dAtoi(text)), ctrl);
      return ctrl;
   }

   /// The axis argument: 0 or 1, else -1.
   S32 axisArgument(const char* text)
   {
      // Out-of-range numbers must be stopped here: the editor's guide code masks the axis with &
      // 1, so a 2 that got through would act on axis 0. As it is, "2" becomes -1 and the callers
      // report it.
      const S32 axis = dAtoi(text);
      return axis == 0 || axis == 1 ? axis : -1;
   }
}

ConsoleMethod(GuiEditCtrl, getContentControl, S32, 2, 2,
              "() - Return the toplevel control edited inside the GUI editor.")
{
   GuiControl* ctrl = object->getContentControl();
   // Script gets an id and not a pointer, with 0 standing for no control. The other getters here
   // follow the same rule.
   return ctrl ? S32(ctrl->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, setContentControl, void, 3, 3,
              "( GuiControl ctrl ) - Set the toplevel control to edit in the GUI editor.")
{
   if (GuiControl* ctrl = controlNamed(argv[2]))
      object->setContentControl(ctrl);
}

ConsoleMethod(GuiEditCtrl, addNewCtrl, void, 3, 3, "(GuiControl ctrl)")
{
   if (GuiControl* ctrl = controlNamed(argv[2]))
      object->addNewCtrl(ctrl);
}

ConsoleMethod(GuiEditCtrl, addSelection, void, 3, 3, "selects a control.")
{
   // Selecting and deselecting go through a numeric id, while select and addNewCtrl look the
   // control up from the text as given.
   if (GuiControl* ctrl = controlById(argv[2]))
      object->addSelection(ctrl);
}

ConsoleMethod(GuiEditCtrl, removeSelection, void, 3, 3, "deselects a control.")
{
   if (GuiControl* ctrl = controlById(argv[2]))
      object->removeSelection(ctrl);
}

ConsoleMethod(GuiEditCtrl, clearSelection, void, 2, 2, "Clear selected controls list.")
{
   object->clearSelection();
}

ConsoleMethod(GuiEditCtrl, select, void, 3, 3, "(GuiControl ctrl)")
{
   if (GuiControl* ctrl = controlNamed(argv[2]))
      object->select(ctrl, false);
}

ConsoleMethod(GuiEditCtrl, setCurrentAddSet, void, 3, 3, "(GuiControl ctrl)")
{
   GuiControl* ctrl = controlNamed(argv[2]);
   if (!ctrl)
   {
      // A failed lookup leaves the current add set as it was; argv[0] supplies the method name for
      // the message.
      Con::printf("%s(): Invalid control: %s", argv[0], argv[2]);
      return;
   }
   object->setCurrentAddSet(ctrl, true);
}

ConsoleMethod(GuiEditCtrl, getCurrentAddSet, S32, 2, 2, "Returns the set to which new controls will be added")
{
   GuiControl* ctrl = object->getCurrentAddSet();
   return ctrl ? S32(ctrl->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, toggle, void, 2, 2, "Toggle activation.")
{
   object->setEditMode(!object->isActive());
}

ConsoleMethod(GuiEditCtrl, justify, void, 3, 3, "(int mode)")
{
   object->justify(dAtoi(argv[2]));
}

ConsoleMethod(GuiEditCtrl, bringToFront, void, 2, 2, "")
{
   object->bringToFront();
}

ConsoleMethod(GuiEditCtrl, pushToBack, void, 2, 2, "")
{
   object->pushToBack();
}

ConsoleMethod(GuiEditCtrl, deleteSelection, void, 2, 2, "Delete the selected text.")
{
   // Works on controls: those still selected after the onTrashSelection callback go to the trash
   // group if there is one, and the selection is then emptied.
   object->deleteSelection();
}

ConsoleMethod(GuiEditCtrl, moveSelection, void, 4, 4, "(int deltax, int deltay)")
{
   object->nudgeSelection(Point2I(dAtoi(argv[2]), dAtoi(argv[3])));
}

ConsoleMethod(GuiEditCtrl, saveSelection, void, 3, 3, "(string fileName)")
{
   // The bool result is dropped here. A failed write still shows as a console error, but an empty
   // selection returns without any message.
   object->saveSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, loadSelection, void, 3, 3, "(string fileName)")
{
   // The file is executed as a script, and the controls it creates join the current add set, or
   // the content control if no add set is chosen.
   object->loadSelection(argv[2]);
}

ConsoleMethod(GuiEditCtrl, selectAll, void, 2, 2, "()")
{
   object->selectAll();
}

ConsoleMethod(GuiEditCtrl, getSelected, S32, 2, 2, "() - Gets the GUI control(s) the editor is currently selecting")
{
   // The id returned is that of a set, even when just one control is selected.
   SimSet* set = object->updateSelectedSet();
   return set ? S32(set->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, getSelectionGlobalBounds, const char*, 2, 2,
              "() - Returns global bounds of current selection as vector 'x y width height'.")
{
   const RectI r = object->getSelectionGlobalBounds();
   // The text has to outlive this call, so it goes into the console's return buffer. 64 bytes are
   // enough: four numbers of up to 11 characters, three spaces and the terminator make 48.
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%i %i %i %i", r.point.x, r.point.y, r.extent.x, r.extent.y);
   return buffer;
}

ConsoleMethod(GuiEditCtrl, getTrash, S32, 2, 2, "() - Gets the GUI controls(s) that are currently in the trash.")
{
   SimGroup* trash = object->getTrash();
   return trash ? S32(trash->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, getUndoManager, S32, 2, 2, "() - Gets the Gui Editor's UndoManager object")
{
   UndoManager* undo = object->getUndoManager();
   return undo ? S32(undo->getId()) : 0;
}

ConsoleMethod(GuiEditCtrl, setSnapToGrid, void, 3, 3, "GuiEditCtrl.setSnapToGrid(gridsize)")
{
   object->setSnapToGrid(dAtoi(argv[2]));
}

ConsoleMethod(GuiEditCtrl, readGuides, void, 3, 4,
              "( GuiControl ctrl [, int axis ] ) - Read the guides from the given control.")
{
   GuiControl* ctrl = controlNamed(argv[2]);
   if (!ctrl)
   {
      Con::errorf("GuiEditCtrl::readGuides - no control '%s'", argv[2]);
      return;
   }
   // argv[2] is the first script argument, so fewer than 4 entries means the axis was left out and
   // both are read. Reading appends to the guides already held; call clearGuides first to replace
   // them.
   if (argc < 4)
   {
      object->readGuides(ctrl, 1);
      object->readGuides(ctrl, 0);
      return;
   }
   const S32 axis = axisArgument(argv[3]);
   if (axis < 0)
      Con::errorf("GuiEditCtrl::readGuides - invalid axis '%s'", argv[3]);
   else
      object->readGuides(ctrl, axis);
}

ConsoleMethod(GuiEditCtrl, writeGuides, void, 3, 4,
              "( GuiControl ctrl [, int axis ] ) - Write the guides to the given control.")
{
   GuiControl* ctrl = controlNamed(argv[2]);
   if (!ctrl)
   {
      Con::errorf("GuiEditCtrl::writeGuides - no control '%i'", dAtoi(argv[2]));
      return;
   }
   // Without an axis both fields are rewritten. An axis with no guides is stored as empty text,
   // which readGuides takes as nothing to add.
   if (argc < 4)
   {
      object->writeGuides(ctrl, 1);
      object->writeGuides(ctrl, 0);
      return;
   }
   const S32 axis = axisArgument(argv[3]);
   if (axis < 0)
      Con::errorf("GuiEditCtrl::writeGuides - invalid axis '%s'", argv[3]);
   else
      object->writeGuides(ctrl, axis);
}

ConsoleMethod(GuiEditCtrl, clearGuides, void, 2, 3, "( [ int axis ] ) - Clear all currently set guide lines.")
{
   // There is no control argument here, so the axis sits in argv[2] and the limit is 3, not 4.
   // Clearing an axis also ends a guide drag on it.
   if (argc < 3)
   {
      object->clearGuides(0);
      object->clearGuides(1);
      return;
   }
   const S32 axis = axisArgument(argv[2]);
   if (axis < 0)
      Con::errorf("GuiEditCtrl::clearGuides - invalid axis '%i'", dAtoi(argv[2]));
   else
      object->clearGuides(axis);
}
