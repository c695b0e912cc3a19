// The console methods of "GuiControl".
#include "gui/core/guiControl.h"

#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/core/guiTypes.h"

#include "math/mMathFn.h"

#include <string>

namespace
{
   // The buffer belongs to the console, so callers may hand the pointer straight back to script.
   // Two S32 values take at most 11 characters each, so with the space and the terminator the text
   // needs 24 of the 64 bytes.
   const char* pointText(const Point2I& point)
   {
      char* text = Con::getReturnBuffer(64);
      dSprintf(text, 64, "%d %d", point.x, point.y);
      return text;
   }

   // Callers pass argv moved on to the first coordinate. A console method's own arguments start at
   // argv[2], so resize reads its position from argv + 2 and its size from argv + 4.
   Point2I pointArgs(const char** argv)
   {
      return Point2I(dAtoi(argv[0]), dAtoi(argv[1]));
   }

   // Gives null both when nothing is found under the name and when the object found is no
   // GuiControl, so callers need just one null check.
   GuiControl* controlNamed(const char* name)
   {
      return dynamic_cast<GuiControl*>(Sim::findObject(name));
   }

   // Script sees a missing object as 0. getFirstResponder does not use this helper because it
   // reports -1 instead.
   S32 idOf(const SimObject* object)
   {
      return object ? S32(object->getId()) : 0;
   }
}

ConsoleMethod(GuiControl, findHitControl, S32, 4, 4, "(int x, int y) The control under a point of this one.")
{
   // The layer -1 switches the layer filter off. The point is relative to this control's own
   // corner, not to its parent or the canvas.
   return idOf(object->findHitControl(pointArgs(argv + 2), -1));
}

ConsoleMethod(GuiControl, findHitControls, const char*, 6, 6,
              "(int x, int y, int width, int height) The controls a rectangle of this one hits.")
{
   Vector<GuiControl*> hits;
   const RectI rect(dAtoi(argv[2]), dAtoi(argv[3]), dAtoi(argv[4]), dAtoi(argv[5]));
   // No flags are set, the layer filter is off and the depth starts at 0, which marks this control
   // as the root of the search. The rectangle is in this control's own coordinates.
   object->findHitControls(rect, hits, 0, -1, 0);
   std::string ids;
   for (GuiControl* hit : hits)
   {
      // The separator goes in only between ids, so two hits give "12 15" and no hits give an empty
      // string.
      if (!ids.empty())
         ids += ' ';
      ids += hit->getIdString();
   }
   // The local string dies on return, so its text has to move into the console's return buffer.
   return Con::getReturnBuffer(ids.c_str());
}

ConsoleMethod(GuiControl, controlIsChild, bool, 3, 3, "(control) Whether the control lies in this one's subtree.")
{
   GuiControl* control = controlNamed(argv[2]);
   // A name that finds no control gives false. The control itself counts as lying in its own
   // subtree.
   return control && object->controlIsChild(control);
}

ConsoleMethod(GuiControl, isFirstResponder, bool, 2, 2, "() Whether this control holds the canvas's key focus.")
{
   return object->isFirstResponder();
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2, "() Takes the key focus.")
{
   object->setFirstResponder();
}

ConsoleMethod(GuiControl, getFirstResponder, S32, 2, 2, "() The descendant that holds the focus here, or -1.")
{
   // This reads the responder recorded in this control, which need not be the one that the canvas
   // holds.
   GuiControl* responder = object->getFirstResponder();
   return responder ? S32(responder->getId()) : -1;
}

ConsoleMethod(GuiControl, clearFirstResponder, void, 2, 3, "([bool notify]) Gives the key focus up.")
{
   // Without the argument notify is false, and the focus goes without the onLoseFirstResponder
   // callback.
   object->clearFirstResponder(argc > 2 && stringToBool(argv[2]));
}

ConsoleMethod(GuiControl, getScriptFile, const char*, 2, 2, "() The script that made the control.")
{
   return Con::getReturnBuffer(object->getScriptFile().utf8());
}

ConsoleMethod(GuiControl, setScriptFile, void, 3, 3, "(string file)")
{
   object->setScriptFile(argv[2]);
}

ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "(bool canSave) Whether GUI files write the control.")
{
   object->setCanSave(stringToBool(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4, "(int x, int y) Whether a point of the parent lies on it.")
{
   return object->pointInControl(pointArgs(argv + 2));
}

// An argument that names no control is ignored without a message.
ConsoleMethod(GuiControl, addGuiControl, void, 3, 3, "(control) Adds a child control.")
{
   if (GuiControl* control = controlNamed(argv[2]))
      object->addObject(control);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4, "(child1, child2) Moves child1 to just before child2.")
{
   // Both arguments are read as numeric ids, whereas addGuiControl looks its argument up with
   // Sim::findObject. Unless both turn out to be controls, the order stays as it is.
   GuiControl* child1 = dynamic_cast<GuiControl*>(Sim::findObjectById(SimObjectId(dAtoi(argv[2]))));
   GuiControl* child2 = dynamic_cast<GuiControl*>(Sim::findObjectById(SimObjectId(dAtoi(argv[3]))));
   if (child1 && child2)
      object->reOrder(child1, child2);
}

ConsoleMethod(GuiControl, getRoot, S32, 2, 2, "() The canvas at the top of the control's tree, or 0.")
{
   return idOf(object->getRoot());
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "() The parent control, or 0.")
{
   return idOf(object->getParent());
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "(string value)")
{
   object->setScriptValue(argv[2]);
}

ConsoleMethod(GuiControl, getValue, const char*, 2, 2, "()")
{
   const char* value = object->getScriptValue();
   // Script gets an empty string when the control has no value, never a null pointer.
   return value ? Con::getReturnBuffer(value) : "";
}

ConsoleMethod(GuiControl, setActive, void, 3, 3, "(bool active)")
{
   object->setActive(stringToBool(argv[2]));
}

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "()")
{
   return object->isActive();
}

ConsoleMethod(GuiControl, setVisible, void, 3, 3, "(bool visible)")
{
   object->setVisible(stringToBool(argv[2]));
}

ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3, "(bool focus) Takes or gives up the key focus.")
{
   object->makeFirstResponder(stringToBool(argv[2]));
}

ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "()")
{
   return object->isVisible();
}

ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "()")
{
   return object->isAwake();
}

ConsoleMethod(GuiControl, setProfile, void, 3, 3, "(profile) Changes the control's profile.")
{
   // The cast turns away objects that are not profiles, and the control then keeps the profile it
   // has.
   if (GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject(argv[2])))
      object->setControlProfile(profile);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "(int x, int y, int width, int height)")
{
   object->resize(pointArgs(argv + 2), pointArgs(argv + 4));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "()")
{
   return pointText(object->getPosition());
}

ConsoleMethod(GuiControl, getCenter, const char*, 2, 2, "() The centre in the parent's coordinates.")
{
   const Point2I& extent = object->getExtent();
   // Halves are whole numbers, rounded down: a control at (10, 20) with extent (101, 50) has its
   // centre at (60, 45).
   return pointText(object->getPosition() + Point2I(extent.x / 2, extent.y / 2));
}

ConsoleMethod(GuiControl, setCenter, void, 4, 4, "(int x, int y) Moves the control's centre there.")
{
   const Point2I& extent = object->getExtent();
   // Uses the same halving as getCenter, so the two undo each other: centre (60, 45) with extent
   // (101, 50) puts the corner back at (10, 20).
   object->setPosition(Point2I(dAtoi(argv[2]) - extent.x / 2, dAtoi(argv[3]) - extent.y / 2));
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, "() The centre in canvas coordinates.")
{
   const Point2I& extent = object->getExtent();
   // The control's own origin (0, 0) is carried to canvas coordinates first, and half the extent
   // is added there.
   return pointText(object->localToGlobalCoord(Point2I(0, 0)) + Point2I(extent.x / 2, extent.y / 2));
}

ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "() The corner in canvas coordinates.")
{
   return pointText(object->localToGlobalCoord(Point2I(0, 0)));
}

ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4, "(int x, int y) Moves the corner to a canvas point.")
{
   // globalToLocalCoord measures from this control's own corner, while setPosition wants the
   // parent's coordinates, so the present position is added. With the parent at canvas (100, 100)
   // and the control at (10, 10), the target (150, 130) is (40, 20) locally and becomes position
   // (50, 30).
   object->setPosition(object->globalToLocalCoord(pointArgs(argv + 2)) + object->getPosition());
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4, "(int x, int y)")
{
   object->setPosition(pointArgs(argv + 2));
}

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "()")
{
   return pointText(object->getExtent());
}

ConsoleMethod(GuiControl, setExtent, void, 3, 4, "(\"x y\") or (x, y)")
{
   Point2F extent;
   // argc counts the method name and the object too, so 3 means a single string holding both
   // numbers and 4 means two separate arguments.
   if (argc == 3)
   {
      // Both numbers must parse. Otherwise the error is logged and the extent stays unchanged.
      if (dSscanf(argv[2], "%g %g", &extent.x, &extent.y) != 2)
      {
         Con::errorf("GuiControl::setExtent, not enough parameters!");
         return;
      }
   }
   else
      extent.set(F32(dAtof(argv[2])), F32(dAtof(argv[3])));
   // Fractions are cut off rather than rounded, so "100.7 50.2" gives an extent of 100 by 50.
   object->setExtent(Point2I(truncateToS32(extent.x), truncateToS32(extent.y)));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2, "()")
{
   return pointText(object->getMinExtent());
}

ConsoleMethod(GuiControl, getAspect, F32, 2, 2, "() The width divided by the height.")
{
   const Point2I& extent = object->getExtent();
   return F32(extent.x) / F32(extent.y);
}
