// Win32CursorController: the cursor of an engine window on this host. System shapes are the X server's
// standard cursors, cursor files are read by our own reader, and the cursor's visibility is a display
// count shared by the whole process, as the system keeps it: showing adds one, hiding takes it below
// zero, and the cursor shows while the count is zero or more.
#pragma once

#include "windowManager/platformCursorController.h"

class Win32CursorController : public PlatformCursorController
{
public:
   /// Pushes the arrow.
   explicit Win32CursorController(PlatformWindow* owner);
   ~Win32CursorController() override;

   void setCursorPosition(S32 x, S32 y) override;
   void getCursorPosition(Point2I& point) override;
   void setCursorVisible(bool visible) override;
   bool isCursorVisible() override;
   void setCursorShape(const UTF8* fileName, bool reload) override;
   void setCursorShape(U32 shapeId) override;
   U32 getDoubleClickTime() override;
   S32 getDoubleClickWidth() override;
   S32 getDoubleClickHeight() override;

   /// The process's cursor display count.
   static S32 getDisplayCount();

private:
   void defineCursor(unsigned long cursor);

   /// The one cursor made from a file (one cache for all files).
   unsigned long mFileCursor = 0;
};
