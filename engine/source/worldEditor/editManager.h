// EditManager: the switch between playing a mission and editing it, and ten camera bookmarks for the
// control object. Turning the editor on tells every object (markers, volumes and the like show what only
// editors see) and sets gEditingMission; turning it off tells them again and clears the flag.
#pragma once

#include "gui/core/guiControl.h"
#include "math/mMatrix.h"

class EditManager : public GuiControl
{
   typedef GuiControl Parent;

public:
   static constexpr S32 BookmarkCount = 10;

   /// Calls onEditorEnable on every object, then sets gEditingMission.
   static void editorEnabled();
   /// Calls onEditorDisable on every object, then clears gEditingMission.
   static void editorDisabled();

   /// The control object's transform into a slot; slots outside 0 to 9 are ignored.
   void setBookmark(S32 slot);
   /// The control object to a slot's transform (identity for a slot never set).
   void gotoBookmark(S32 slot);

   DECLARE_CONOBJECT(EditManager);
   DECLARE_CATEGORY("Gui Editor");

private:
   MatrixF mBookmarks[BookmarkCount];
};
