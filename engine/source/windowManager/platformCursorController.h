// PlatformCursorController: a window's mouse cursor. It keeps a stack of cursor shapes (system shapes by
// id, or cursor files) whose top is the one shown; the bottom entry, the arrow, is never removed.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "math/mPoint2.h"

class PlatformWindow;

/// The system cursor shapes by id.
namespace SystemCursor
{
   enum : S32
   {
      Arrow = 0,
      Wait = 1,
      Cross = 2,
      ResizeHorizontal = 3,
      ResizeVertical = 4,
      ResizeAll = 5,
      TextBeam = 6,
      ResizeNESW = 7,
      ResizeNWSE = 8,
      Hand = 9,
      Count = 10,
   };
}

class PlatformCursorController
{
public:
   struct CursorEntry
   {
      enum Kind : U32
      {
         SystemShape = 0,
         CursorFile = 1,
      };
      Kind kind = SystemShape;
      S32 shapeId = 0;
      String fileName;
   };

   explicit PlatformCursorController(PlatformWindow* owner) : mOwner(owner) {}
   virtual ~PlatformCursorController() = default;

   /// Moves the system cursor (screen coordinates).
   virtual void setCursorPosition(S32 x, S32 y) = 0;
   virtual void getCursorPosition(Point2I& point) = 0;
   virtual void setCursorVisible(bool visible) = 0;
   virtual bool isCursorVisible() = 0;
   /// Shows the cursor of a cursor file, read again when reload is set.
   virtual void setCursorShape(const UTF8* fileName, bool reload) = 0;
   /// Shows a system shape (CursorShape); other ids do nothing.
   virtual void setCursorShape(U32 shapeId) = 0;

   virtual void applyCursorEntry(const CursorEntry& entry, bool reload);
   virtual void pushCursor(const UTF8* fileName);
   virtual void pushCursor(S32 shapeId);
   /// Drops the top entry and shows the new top; nothing when only the bottom entry is left.
   virtual void popCursor();
   /// Shows the top entry again.
   virtual void refreshCursor();

   virtual U32 getDoubleClickTime() = 0;
   virtual S32 getDoubleClickWidth() = 0;
   virtual S32 getDoubleClickHeight() = 0;

   U32 getStackDepth() const { return mCursors.size(); }
   const CursorEntry* getTop() const { return mCursors.empty() ? nullptr : &mCursors.last(); }

protected:
   PlatformWindow* mOwner;
   Vector<CursorEntry> mCursors;
};
