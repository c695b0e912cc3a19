// The cursor stack every cursor controller shares.
#include "windowManager/platformCursorController.h"

// Pushes, pops and refreshes end in applyCursorEntry, which hands an entry to the setCursorShape
// overload for its kind. A file entry is applied with reload on a push or a pop, and without it on
// a refresh.
void PlatformCursorController::applyCursorEntry(const CursorEntry& entry, bool reload)
{
   if (entry.kind == CursorEntry::SystemShape)
      setCursorShape(U32(entry.shapeId));
   else
      setCursorShape(entry.fileName.utf8(), reload);
}

void PlatformCursorController::pushCursor(const UTF8* fileName)
{
   CursorEntry entry;
   entry.kind = CursorEntry::CursorFile;
   entry.fileName = fileName ? fileName : "";
   mCursors.push_back(entry);
   applyCursorEntry(entry, true);
}

void PlatformCursorController::pushCursor(S32 shapeId)
{
   CursorEntry entry;
   entry.kind = CursorEntry::SystemShape;
   entry.shapeId = shapeId;
   mCursors.push_back(entry);
   applyCursorEntry(entry, false);
}

void PlatformCursorController::popCursor()
{
   if (mCursors.size() < 2)
      return;
   mCursors.pop_back();
   // A controller may hold a single file cursor, so the uncovered file is read again, not taken
   // from what the popped entry left.
   applyCursorEntry(mCursors.last(), true);
}

void PlatformCursorController::refreshCursor()
{
   if (!mCursors.empty())
      applyCursorEntry(mCursors.last(), false);
}
