// The file tree: paths turned into items one component per level, directories read when expanded, the
// file patterns, the selected path and the script methods.
#include "gui/controls/guiFileTreeCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/findMatch.h"
#include "core/strings/stringFunctions.h"
#include "core/strings/stringUnit.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"

#include <cstring>
#include <string>

// Shows directories and files as tree items whose value, the path below the shown directory, ties
// each item to the disk, the filters and the selected path. refresh fills the top level through
// addPathToTree, which hands on to insertPath. Deeper levels are added by onVirtualParentExpand
// when a directory opens, or by setSelectedPath when it names a deeper directory. An item may not
// outlast a script callback, so methods that run script keep its id and look it up again.
IMPLEMENT_CONOBJECT(GuiFileTreeCtrl);

namespace
{
   /// The path without one leading "/".
   const char* withoutLeadingSlash(const char* path)
   {
      return path[0] == '/' ? path + 1 : path;
   }
}

GuiFileTreeCtrl::GuiFileTreeCtrl()
{
   setPosition(Point2I(0, 0));
   setExtent(Point2I(200, 100));
   mDestroyOnSleep = false;
   mSupportMouseDragging = false;
   mMultipleSelections = false;
   // Turns the default filter text into patterns; until then mFilters is empty and every file
   // would match.
   updateFilters();
}

void GuiFileTreeCtrl::initPersistFields()
{
   addGroup("File Tree");
   addField("rootPath", TypeRealString, Offset(mRootPath, GuiFileTreeCtrl),
            "Path in game directory that should be displayed in the control.");
   addProtectedField("fileFilter", TypeRealString, Offset(mFileFilter, GuiFileTreeCtrl), &setFileFilterProt,
                     &defaultProtectedGetFn, 1, nullptr,
                     "Vector of file patterns.  If not empty, only files matching the pattern will be shown in the "
                     "control.");
   endGroup("File Tree");
   Parent::initPersistFields();
}

bool GuiFileTreeCtrl::setFileFilterProt(ConsoleObject* object, const char* data)
{
   // Goes through setFileFilter so that the text and the patterns parsed from it change together.
   static_cast<GuiFileTreeCtrl*>(object)->setFileFilter(data);
   return false;
}

void GuiFileTreeCtrl::setFileFilter(const char* filter)
{
   mFileFilter = filter ? filter : "";
   updateFilters();
}

// --- filters and the disk ------------------------------------------------------------------------------------

void GuiFileTreeCtrl::updateFilters()
{
   mFilters.clear();
   for (U32 i = 0;; ++i)
   {
      const char* word = StringUnit::getUnit(mFileFilter.utf8(), i, " ");
      // The first empty word ends the list, so an empty filter text leaves no patterns.
      if (!word || !word[0])
         break;
      mFilters.push_back(String(word));
   }
}

bool GuiFileTreeCtrl::matchesFilters(const char* path) const
{
   // No patterns means no restriction.
   if (mFilters.empty())
      return true;
   // One match is enough. The pattern is held against the item's whole path, not just its file
   // name.
   for (const String& pattern : mFilters)
      if (FindMatch::isMatch(pattern.utf8(), path, false))
         return true;
   return false;
}

namespace
{
   /// The shown directory: the game directory, or the root path below it. Item paths count from here.
   std::string shownDirectory(const String& rootPath)
   {
      std::string base = Platform::getExecutablePath();
      if (!rootPath.isEmpty())
         base += std::string("/") + rootPath.utf8();
      return base;
   }

   std::string onDisk(const String& rootPath, const char* path)
   {
      const std::string base = shownDirectory(rootPath);
      // With root path "data", the item path "ui/a.gui" becomes the game directory plus
      // "/data/ui/a.gui"; an empty or null path names the shown directory itself.
      return path && path[0] ? base + "/" + path : base;
   }
}

bool GuiFileTreeCtrl::isDirectory(const char* path) const
{
   return Platform::isDirectory(onDisk(mRootPath, path).c_str());
}

bool GuiFileTreeCtrl::hasContents(const char* path) const
{
   const std::string directory = onDisk(mRootPath, path);
   // Only subdirectories count here: a directory that holds nothing but files answers false.
   if (Platform::hasSubDirectory(directory.c_str()))
      return true;
   Vector<StringTableEntry> names;
   Platform::dumpDirectories(directory.c_str(), names, 0, true);
   return !names.empty();
}

void GuiFileTreeCtrl::listFiles(const char* path, Vector<StringTableEntry>& names) const
{
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(onDisk(mRootPath, path).c_str(), files, 0);
   // The names are interned because the callers use them after this local list is gone.
   for (const Platform::FileInfo& file : files)
      names.push_back(StringTable::insert(file.pFileName, true));
}

void GuiFileTreeCtrl::listDirectories(const char* path, Vector<StringTableEntry>& names) const
{
   Platform::dumpDirectories(onDisk(mRootPath, path).c_str(), names, 0, true);
}

// --- paths to items ------------------------------------------------------------------------------------------

void GuiFileTreeCtrl::insertPath(Item* parent, const char* path)
{
   // Each call handles one component and passes the rest on with the item found or made as the new
   // parent. "ui/menus/main.gui" makes "ui", then "ui/menus", then "ui/menus/main.gui" as values.
   // addPathToTree passes null when nothing remains below a top item.
   if (!path)
      return;
   {
      std::string copy(path);
      if (copy.size() > 1023)
         copy.resize(1023);
      std::string component = withoutLeadingSlash(copy.c_str());
      std::string rest;
      // Tells "a/" from "a", since rest is empty for both.
      bool hasRest = false;
      if (const size_t slash = component.find('/'); slash != std::string::npos)
      {
         rest = component.substr(slash + 1);
         component.resize(slash);
         hasRest = true;
      }
      // Nothing is made for an empty component ("a//b", or a trailing "/").
      if (component.empty())
         return;
      const std::string full = parent ? std::string(parent->value ? parent->value : "") + "/" + component : component;
      // The disk decides what the component is; anything that is not a directory there is treated
      // as a file and must pass the filters.
      const bool directory = isDirectory(full.c_str());
      // Files are shown only when they match a pattern, at the top as below it.
      if (!directory && !matchesFilters(full.c_str()))
         return;

      Item* item = nullptr;
      if (parent)
      {
         // Siblings are compared by full path, ignoring case, so adding the same path twice makes
         // no second item.
         for (Item* c = parent->child; c; c = c->next)
            if (c->value && dStricmp(c->value, full.c_str()) == 0)
            {
               item = c;
               break;
            }
         // An item found again keeps its state: reading a directory must not close what is open in it.
         if (item)
         {
            if (hasRest)
               insertPath(item, rest.c_str());
            return;
         }
         item = getItem(insertItem(parent->id, component.c_str(), "", "", 0, 1));
      }
      else
         item = getItem(insertItem(0, component.c_str(), component.c_str(), "", 0, 0));
      if (!item)
         return;

      // Set before the recursion below, which builds the children's paths from this value.
      // Interning keeps the pointer valid after the local string is gone.
      item->value = StringTable::insert(full.c_str(), true);
      if (directory)
      {
         item->normalImage = 2;
         item->expandedImage = 1;
         // Marks the directory as expandable while it has no child items yet;
         // onVirtualParentExpand reads it later.
         item->setState(Item::VirtualParent, true);
      }
      else
         item->normalImage = 3;
      item->setExpanded(false);
      if (parent && directory && Platform::hasSubDirectory(onDisk(mRootPath, full.c_str()).c_str()))
         item->setState(Item::VirtualParent, true);
      if (parent && (!hasRest || rest.empty()) && hasContents(full.c_str()))
         item->setState(Item::VirtualParent, true);

      if (hasRest)
         insertPath(item, rest.c_str());
   }
}

void GuiFileTreeCtrl::addPathToTree(const char* path)
{
   if (!path)
   {
      Con::errorf("GuiFileTreeCtrl::addPathToTree - Invalid Path!");
      return;
   }
   const char* slash = std::strchr(path, '/');
   const std::string first = slash ? std::string(path, slash) : std::string(path);
   // Looks for the path's first component among the top items, so that "ui/menus" continues below
   // an existing "ui" instead of making another one.
   for (Item* root = mRoot; root; root = root->next)
      if (root->value && dStricmp(root->value, first.c_str()) == 0)
      {
         insertPath(root, slash ? slash + 1 : nullptr);
         return;
      }
   insertPath(nullptr, path);
}

void GuiFileTreeCtrl::refresh()
{
   destroyTree();
   const std::string base = shownDirectory(mRootPath);
   Vector<StringTableEntry> directories;
   Platform::dumpDirectories(base.c_str(), directories, 0, true);
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(base.c_str(), files, 0);
   // Directories are added ahead of files, so the top level receives them first.
   for (StringTableEntry directory : directories)
      addPathToTree(directory);
   for (const Platform::FileInfo& file : files)
      addPathToTree(file.pFileName);
}

bool GuiFileTreeCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mAwake)
      refresh();
   return true;
}

bool GuiFileTreeCtrl::onVirtualParentExpand(Item* item)
{
   // A null or closed item needs no reading and counts as success.
   if (!item || !item->isExpanded())
      return true;
   if (!item->value)
   {
      Con::errorf("GuiFileTreeCtrl::onVirtualParentExpand - Unable to retrieve item value!");
      return false;
   }
   Vector<StringTableEntry> names;
   listFiles(item->value, names);
   listDirectories(item->value, names);
   // The id is kept so that, after the insertions, the lookup can tell whether the item is still
   // in the tree.
   const S32 id = item->id;
   for (StringTableEntry name : names)
      insertPath(item, name);
   if (getItem(id) != item)
      return false;
   if (!names.empty())
      item->setExpanded(true);
   // The directory has been read, so the mark that asks for reading is taken off; the visible list
   // is then rebuilt to take in the new children.
   item->setState(Item::VirtualParent, false);
   buildVisibleTree(false);
   return true;
}

void GuiFileTreeCtrl::onItemSelected(Item* item)
{
   mSelectedItem = item->id;
   // Copied because the callback may destroy the item or the whole control.
   const std::string value = item->value ? item->value : "";
   const S32 id = item->id;
   SimObjectPtr<GuiFileTreeCtrl> self(this);
   Con::executef3(this, "onSelectPath", value.c_str());
   if (self.isNull())
      return;
   // Stored only after the callback: while onSelectPath runs, getSelectedPath still gives the
   // previous path, and script gets the new one as its argument.
   mSelectedPath = value.c_str();
   // Marks the directory for reading again when it has subdirectories. A repeated reading does no
   // harm to open items, as insertPath leaves those it finds untouched.
   if (getItem(id) == item && hasContents(value.c_str()))
      item->setState(Item::VirtualParent, true);
}

void GuiFileTreeCtrl::setSelectedPath(const char* path)
{
   if (!path)
      return;
   // The caller's text may not survive the script that selecting can run, so the loop compares
   // against a copy.
   const std::string wanted = path;
   // Only a directory is read in. A file is selected only if its item is already in the tree.
   if (isDirectory(path))
      addPathToTree(path);
   SimObjectPtr<GuiFileTreeCtrl> self(this);
   // Ids count from 1, and the size is read anew on each pass because callbacks may change the
   // tree.
   for (S32 id = 1; id <= S32(mItems.size()) && !self.isNull(); ++id)
   {
      Item* item = getItem(id);
      if (!item || !item->value || dStricmp(item->value, wanted.c_str()) != 0)
         continue;
      item->setExpanded(true);
      clearSelection();
      // Changing the selection can run script, so the control and the item are checked after each
      // step before the item is used again.
      if (self.isNull() || getItem(id) != item)
         return;
      addSelection(id, false);
      if (self.isNull() || getItem(id) != item)
         return;
      // An item under a closed parent is not in the visible list, so its ancestors are opened and
      // the list rebuilt before scrolling to it.
      for (Item* parent = item->parent; parent; parent = parent->parent)
         parent->setExpanded(true);
      buildVisibleTree(false);
      scrollVisible(item);
   }
}

ConsoleMethod(GuiFileTreeCtrl, getSelectedPath, const char*, 2, 2, "() - the path of the item last selected.")
{
   return Con::getReturnBuffer(object->getSelectedPath().utf8());
}

ConsoleMethod(GuiFileTreeCtrl, setSelectedPath, bool, 3, 3, "(path) - selects and shows the path's item.")
{
   object->setSelectedPath(argv[2]);
   return false;
}

ConsoleMethod(GuiFileTreeCtrl, reload, void, 2, 2, "() - reads the directories again.")
{
   object->refresh();
}
