// GuiDirectoryFileListCtrl: a list box of the files in one directory below the game's directory,
// optionally only those matching tab-separated wildcard patterns.
#pragma once

#include "gui/controls/guiListBoxCtrl.h"

class GuiDirectoryFileListCtrl : public GuiListBoxCtrl
{
   typedef GuiListBoxCtrl Parent;

public:
   GuiDirectoryFileListCtrl();

   static void initPersistFields();

   /// Lists the directory's files afresh (no subdirectories), in listing order.
   void update();
   /// One trailing "/" is dropped; a given filter replaces the current one. False for a null path.
   bool setPath(const char* path, const char* filter = nullptr);
   void setFilter(const char* filter);
   StringTableEntry getFilePath() const { return mFilePath; }

   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiDirectoryFileListCtrl);
   DECLARE_CATEGORY("Gui Lists");
   DECLARE_DESCRIPTION("A control that displays a list of files from within a single\ndirectory in the game file "
                       "system.");

protected:
   StringTableEntry mFilePath;
   StringTableEntry mFilter;

private:
   static bool setFilePathProt(ConsoleObject* object, const char* data);
   static bool setFilterProt(ConsoleObject* object, const char* data);
};
