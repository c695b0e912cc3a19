// The directory file list: the listing, the path and filter, the selected names and the double click.
#include "gui/controls/guiDirectoryFileListCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/findMatch.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformPaths.h"

#include <string>

// Shows the names found in one directory, relative to the executable's path, that pass the filter.
// Fields and script methods both go through setPath or setFilter, which store interned strings and
// call update to rebuild the whole list. Waking lists the directory again too; in between, changes
// on disk stay unseen until update runs.
IMPLEMENT_CONOBJECT(GuiDirectoryFileListCtrl);

// Neither string may be null, since update reads the first character of both without a test.
GuiDirectoryFileListCtrl::GuiDirectoryFileListCtrl()
   : mFilePath(StringTable::insert("", true)), mFilter(StringTable::insert("*.*", true))
{
}

void GuiDirectoryFileListCtrl::initPersistFields()
{
   addProtectedField("filePath", TypeString, Offset(mFilePath, GuiDirectoryFileListCtrl), &setFilePathProt,
                     &defaultProtectedGetFn, 1, nullptr, "Path in game directory from which to list files.");
   addProtectedField("fileFilter", TypeString, Offset(mFilter, GuiDirectoryFileListCtrl), &setFilterProt,
                     &defaultProtectedGetFn, 1, nullptr,
                     "Tab-delimited list of file name patterns. Only matched files will be displayed.");
   Parent::initPersistFields();
}

bool GuiDirectoryFileListCtrl::setFilePathProt(ConsoleObject* object, const char* data)
{
   auto* list = static_cast<GuiDirectoryFileListCtrl*>(object);
   list->setPath(data, list->mFilter);
   // Returning false keeps the field system from storing the raw data over the interned string
   // that setPath has just set.
   return false;
}

bool GuiDirectoryFileListCtrl::setFilterProt(ConsoleObject* object, const char* data)
{
   static_cast<GuiDirectoryFileListCtrl*>(object)->setFilter(data);
   return false;
}

void GuiDirectoryFileListCtrl::update()
{
   const char* game = Platform::getExecutablePath();
   // With the executable path "/game", a file path of "data/ui" lists "/game/data/ui", and an
   // empty one lists "/game" itself.
   const std::string directory = mFilePath[0] ? std::string(game) + "/" + mFilePath : std::string(game);
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(directory.c_str(), files, 0);
   clearItems();
   // An empty filter skips the matching and lets every name through.
   for (const Platform::FileInfo& file : files)
      if (!mFilter[0] || FindMatch::isMatchMultipleExprs(mFilter, file.pFileName, false))
         addItem(file.pFileName);
}

bool GuiDirectoryFileListCtrl::setPath(const char* path, const char* filter)
{
   if (!path)
      return false;
   // One trailing slash is dropped, so "data/ui/" is stored as "data/ui". A lone "/" becomes empty
   // and therefore means the executable's directory.
   std::string trimmed(path);
   if (!trimmed.empty() && trimmed.back() == '/')
      trimmed.pop_back();
   mFilePath = StringTable::insert(trimmed.c_str(), true);
   // A null filter keeps the current one, while an empty string replaces it and shows everything.
   if (filter)
      mFilter = StringTable::insert(filter, true);
   update();
   return true;
}

void GuiDirectoryFileListCtrl::setFilter(const char* filter)
{
   mFilter = StringTable::insert(filter ? filter : "", true);
   update();
}

bool GuiDirectoryFileListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   update();
   return true;
}

void GuiDirectoryFileListCtrl::onMouseDown(const GuiEvent& event)
{
   // Script run by the parent's handler may delete this list, so the weak pointer is tested before
   // any member is used again.
   SimObjectPtr<GuiDirectoryFileListCtrl> self(this);
   Parent::onMouseDown(event);
   // The list box's own double-click callback may have run already: both are made, as scripts expect.
   if (!self.isNull() && event.mouseClickCount == 2 && isMethod("onDoubleClick"))
      Con::executef2(this, "onDoubleClick");
}

// --- script --------------------------------------------------------------------------------------------------

ConsoleMethod(GuiDirectoryFileListCtrl, setFilter, void, 2, 3, "([filter]) - the file name patterns, tab-separated.")
{
   // argv[2] is the first script argument; calling without one clears the filter.
   object->setFilter(argc == 3 ? argv[2] : "");
}

ConsoleMethod(GuiDirectoryFileListCtrl, reload, void, 2, 2, "() - lists the directory afresh.")
{
   object->update();
}

ConsoleMethod(GuiDirectoryFileListCtrl, setPath, bool, 3, 4, "(path, [filter]) - lists another directory.")
{
   // Unlike setFilter, leaving out the filter passes null and so keeps the one in force.
   return object->setPath(argv[2], argc == 4 ? argv[3] : nullptr);
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFiles, const char*, 2, 2,
              "() - the selected files' names, separated by blanks.")
{
   Vector<S32> indices;
   object->getSelectedItems(indices);
   std::string names;
   for (S32 index : indices)
   {
      if (!names.empty())
         names += " ";
      names += object->getItem(index)->itemText;
   }
   // The names go into the console's return buffer because the local string is gone once the
   // method returns.
   return Con::getReturnBuffer(names.c_str());
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFile, const char*, 2, 2, "() - the selected file's name.")
{
   const S32 index = object->getSelectedItem();
   // -1 means that nothing is selected and must be caught before getItem; script then gets an
   // empty string.
   return index == -1 ? "" : object->getItem(index)->itemText;
}
