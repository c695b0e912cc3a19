// GuiFileTreeCtrl: a tree view of the directories and files below a path inside the game's directory.
// Directories are read from disk when first expanded; files are shown only when they match one of the
// blank-separated patterns. Each item's value is its path relative to the game directory.
#pragma once

#include "gui/controls/guiTreeViewCtrl.h"

class GuiFileTreeCtrl : public GuiTreeViewCtrl
{
   typedef GuiTreeViewCtrl Parent;

public:
   GuiFileTreeCtrl();

   static void initPersistFields();

   /// Empties the tree and lists the top of the shown directory again.
   void refresh();
   void addPathToTree(const char* path);
   /// Selects the items naming the path (read into the tree first when it is a directory), expanded and
   /// scrolled into view.
   void setSelectedPath(const char* path);
   const String& getSelectedPath() const { return mSelectedPath; }
   void setFileFilter(const char* filter);
   const Vector<String>& getFilters() const { return mFilters; }

   bool onWake() override;
   bool onVirtualParentExpand(Item* item) override;
   void onItemSelected(Item* item) override;

   DECLARE_CONOBJECT(GuiFileTreeCtrl);
   DECLARE_CATEGORY("Gui Lists");
   DECLARE_DESCRIPTION("A control that displays a hierarchical tree view of a path in the game file system.\nNote "
                       "that to enable expanding/collapsing of directories, the control must be\nplaced inside a "
                       "GuiScrollCtrl.");

protected:
   String mSelectedPath;
   String mFileFilter = "*.cs *.gui *.ed.cs";
   String mRootPath;
   Vector<String> mFilters;

   void updateFilters();
   bool matchesFilters(const char* path) const;
   bool isDirectory(const char* path) const;
   bool hasContents(const char* path) const;
   /// The names of the files directly in the directory, appended.
   void listFiles(const char* path, Vector<StringTableEntry>& names) const;
   /// The names of the directory's subdirectories, appended.
   void listDirectories(const char* path, Vector<StringTableEntry>& names) const;
   void insertPath(Item* parent, const char* path);

   static bool setFileFilterProt(ConsoleObject* object, const char* data);
};
