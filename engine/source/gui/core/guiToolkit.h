// GuiToolkit: the few GUI operations that code outside the GUI framework uses to build small tool windows
// (a plain control, a window, a bitmap control; positions, extents, bitmaps, children, the awake flag and
// the dialog layers of a canvas). The framework installs its implementation at start-up; until one is
// installed there is none, so no control can be made and no object counts as a canvas.
//
// Controls are SimObjects (groups of their children): callers register them, set their fields with
// setDataField and delete them as any other object. Main thread only.
#pragma once

#include "math/mPoint2.h"

class GFXTextureObject;
class SimObject;

class GuiToolkit
{
public:
   /// The control classes callers make or test for.
   enum Kind
   {
      Canvas,  ///< GuiCanvas
      Control, ///< GuiControl, or any class derived from it
      Window,  ///< GuiWindowCtrl
      Bitmap,  ///< GuiBitmapCtrl
   };

   virtual ~GuiToolkit() = default;

   /// The installed toolkit; null while there is none.
   static GuiToolkit* get() { return smToolkit; }
   /// Installs a toolkit (null removes it) and answers the one it replaces. The caller keeps ownership.
   static GuiToolkit* install(GuiToolkit* toolkit);

   /// A new, unregistered control of a kind other than Canvas; null when it cannot be made.
   virtual SimObject* newControl(Kind kind) = 0;
   /// Whether the object is of the kind (or derived from it).
   virtual bool isKind(SimObject* object, Kind kind) const = 0;

   virtual void setPosition(SimObject* control, const Point2I& position) = 0;
   virtual void setExtent(SimObject* control, const Point2I& extent) = 0;
   virtual void setMinExtent(SimObject* control, const Point2I& extent) = 0;
   virtual void setVisible(SimObject* control, bool visible) = 0;
   virtual void addObject(SimObject* parent, SimObject* child) = 0;
   /// Whether the control is part of a canvas that is drawing it.
   virtual bool isAwake(SimObject* control) const = 0;

   /// A bitmap control's image from a file path; an empty path clears it.
   virtual void setBitmap(SimObject* bitmap, const char* path) = 0;
   /// A bitmap control's image from a texture; null clears it.
   virtual void setBitmapTexture(SimObject* bitmap, GFXTextureObject* texture) = 0;

   virtual void pushDialog(SimObject* canvas, SimObject* control, S32 layer) = 0;
   virtual void popDialog(SimObject* canvas, SimObject* control) = 0;

   /// The object named "Canvas" when it is a canvas of the installed toolkit; null otherwise.
   static SimObject* findCanvas();

private:
   static GuiToolkit* smToolkit;
};
