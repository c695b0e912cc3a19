// The tree view's script methods. Every id is checked against the item table; bad ids print their message
// and answer 0, false or "".
#include "gui/controls/guiTreeViewCtrl.h"

#include "console/console.h"
#include "core/strings/stringFunctions.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
   typedef GuiTreeViewCtrl::Item Item;

   // The string passed in may be a temporary that ends with the caller's return, so the answer is
   // taken from the console's return buffer and not from the string's own storage.
   const char* returnText(const std::string& text)
   {
      return Con::getReturnBuffer(text.c_str());
   }

   // Script arguments start at argv[2]. For selectItem called with just an id, argc is 3, so index
   // 3 is absent and the default is used.
   bool optionalBool(S32 argc, const char** argv, S32 index, bool otherwise)
   {
      return argc > index ? stringToBool(argv[index]) : otherwise;
   }

   /// The first sibling from first whose script value equals the value ignoring case.
   Item* childWithValue(Item* first, const char* value)
   {
      for (Item* walk = first; walk; walk = walk->next)
      {
         // Items that show an object answer null here, so they are passed over and only script
         // items can match.
         StringTableEntry itemValue = walk->getValue();
         if (itemValue && dStricmp(itemValue, value) == 0)
            return walk;
      }
      return nullptr;
   }
}

ConsoleMethod(GuiTreeViewCtrl, findItemByName, S32, 3, 3, "(name) - the first item with that text.")
{
   // This comparison respects case, unlike findChildItemByName, and goes through the items in id
   // order, so "first" means the lowest id and not the topmost row.
   return object->findItemByText(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, findChildItemByName, S32, 4, 4, "(parentId, name) - the child with that text.")
{
   const S32 parentId = dAtoi(argv[2]);
   // Parent id 0 searches the root items. Only one level is walked; grandchildren are not looked
   // at.
   Item* first = object->getRootItem();
   if (parentId != 0)
   {
      Item* parent = object->getItem(parentId);
      if (!parent)
      {
         Con::errorf("GuiTreeViewCtrl.findChildItemByName - invalid parent ID '%i'", parentId);
         return 0;
      }
      first = parent->child;
   }
   for (Item* walk = first; walk; walk = walk->next)
   {
      StringTableEntry text = walk->getText();
      if (text && dStricmp(text, argv[3]) == 0)
         return walk->id;
   }
   return 0;
}

ConsoleMethod(GuiTreeViewCtrl, insertItem, S32, 4, 8,
              "(parentId, text, [value], [icon], [normalImage], [expandedImage]) - a new item's id, 0 on failure.")
{
   // With just a parent and a text argc is 4, so value and icon become empty strings and both
   // image indexes become 0.
   return object->insertItem(dAtoi(argv[2]), argv[3], argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "",
                             argc > 6 ? dAtoi(argv[6]) : 0, argc > 7 ? dAtoi(argv[7]) : 0);
}

ConsoleMethod(GuiTreeViewCtrl, lockSelection, void, 2, 3, "([lock]) - locks the selected objects.")
{
   object->lockSelection(optionalBool(argc, argv, 2, true));
}

ConsoleMethod(GuiTreeViewCtrl, hideSelection, void, 2, 3, "([hide]) - hides the selected objects.")
{
   object->hideSelection(optionalBool(argc, argv, 2, true));
}

ConsoleMethod(GuiTreeViewCtrl, clearSelection, void, 2, 2, "() - empties the selection.")
{
   object->clearSelection();
}

ConsoleMethod(GuiTreeViewCtrl, deleteSelection, void, 2, 2, "() - deletes the selected items and their objects.")
{
   object->deleteSelection();
}

ConsoleMethod(GuiTreeViewCtrl, addSelection, void, 3, 3, "(id) - adds an item (or an object's item) to the selection.")
{
   object->addSelection(dAtoi(argv[2]), true);
}

ConsoleMethod(GuiTreeViewCtrl, addChildSelectionByValue, void, 4, 4, "(parentId, value) - selects the child with that value.")
{
   // An unknown parent is ignored without a message. Id 0 also ends here, since ids start at 1, so
   // root items cannot be reached this way.
   Item* parent = object->getItem(dAtoi(argv[2]));
   if (!parent)
      return;
   if (Item* child = childWithValue(parent->child, argv[3]))
      object->addSelection(child->id, true);
}

ConsoleMethod(GuiTreeViewCtrl, removeSelection, void, 3, 3, "(id) - takes an item out of the selection.")
{
   object->removeSelection(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeChildSelectionByValue, void, 4, 4,
              "(parentId, value) - deselects the child with that value.")
{
   // As in addChildSelectionByValue, an unknown parent or a value without a match leaves the
   // selection as it is and prints nothing.
   Item* parent = object->getItem(dAtoi(argv[2]));
   if (!parent)
      return;
   if (Item* child = childWithValue(parent->child, argv[3]))
      object->removeSelection(child->id);
}

ConsoleMethod(GuiTreeViewCtrl, selectItem, bool, 3, 4, "(id, [select]) - selects or deselects an item.")
{
   return object->setItemSelected(dAtoi(argv[2]), optionalBool(argc, argv, 3, true));
}

ConsoleMethod(GuiTreeViewCtrl, expandItem, bool, 3, 4, "(id, [expand]) - expands (with its ancestors) or collapses an item.")
{
   // An item that is already in the wanted state also answers true; false means the id is unknown.
   return object->setItemExpanded(dAtoi(argv[2]), optionalBool(argc, argv, 3, true));
}

ConsoleMethod(GuiTreeViewCtrl, markItem, bool, 3, 4, "(id, [mark]) - marks or unmarks an item.")
{
   return object->markItem(dAtoi(argv[2]), optionalBool(argc, argv, 3, true));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisible, void, 3, 3, "(id) - scrolls the item into view.")
{
   // An unknown id is skipped silently, so scrollVisible gets an existing item.
   if (Item* item = object->getItem(dAtoi(argv[2])))
      object->scrollVisible(item);
}

ConsoleMethod(GuiTreeViewCtrl, buildIconTable, bool, 3, 3, "(icons) - loads the icon table from ':'-separated paths.")
{
   return object->buildIconTable(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, open, void, 3, 4, "(set, [okToEdit]) - shows the hierarchy of a set.")
{
   object->open(argv[2], optionalBool(argc, argv, 3, true));
}

ConsoleMethod(GuiTreeViewCtrl, setItemTooltip, void, 4, 4, "(id, text) - an item's tooltip.")
{
   const S32 id = dAtoi(argv[2]);
   Item* item = object->getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::setTooltip() - invalid item id '%i'", id);
      return;
   }
   // There is no check for object items here: a tooltip can be set on them as well as on script
   // items.
   item->tooltip = argv[3];
}

ConsoleMethod(GuiTreeViewCtrl, setItemImages, void, 5, 5, "(id, normalImage, expandedImage) - a script item's icons.")
{
   const S32 id = dAtoi(argv[2]);
   Item* item = object->getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::setItemImages() - invalid item id '%i'", id);
      return;
   }
   // Both setters refuse an item that shows an object, each printing its own message, so such an
   // item keeps its images.
   item->setNormalImage(dAtoi(argv[3]));
   item->setExpandedImage(dAtoi(argv[4]));
}

ConsoleMethod(GuiTreeViewCtrl, isParentItem, bool, 3, 3, "(id) - whether the item has children (0: whether there are items).")
{
   const S32 id = dAtoi(argv[2]);
   // Id 0 stands for the tree as a whole. With no items it falls through to the lookup, which
   // finds nothing, so the error is printed and the answer is false.
   if (id == 0 && object->getItemCount() > 0)
      return true;
   Item* item = object->getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::isParentItem - invalid item id '%i'", id);
      return false;
   }
   return item->hasChildren();
}

ConsoleMethod(GuiTreeViewCtrl, getItemText, const char*, 3, 3, "(id) - a script item's text.")
{
   Item* item = object->getItem(dAtoi(argv[2]));
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getItemText: invalid item id!");
      return "";
   }
   // getText gives null for an item that shows an object; script then receives an empty string.
   StringTableEntry text = item->getText();
   return text ? text : "";
}

ConsoleMethod(GuiTreeViewCtrl, getItemValue, const char*, 3, 3, "(id) - a script item's value, or an object item's object id.")
{
   Item* item = object->getItem(dAtoi(argv[2]));
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getItemValue: invalid item id!");
      return "";
   }
   // An object item has no value of its own, so its object's id is returned as text, or "" once
   // the object pointer is null.
   if (item->isInspectorData())
      return item->object ? returnText(item->object->getIdString()) : "";
   return item->value ? item->value : "";
}

ConsoleMethod(GuiTreeViewCtrl, editItem, bool, 5, 5, "(id, text, value) - changes a script item.")
{
   const S32 id = dAtoi(argv[2]);
   Item* item = object->getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::editItem: invalid item id: %d!", id);
      return false;
   }
   // Tested before either setter runs, so a refused edit changes nothing and prints one message
   // instead of two.
   if (item->isInspectorData())
   {
      Con::errorf("GuiTreeViewCtrl::editItem: item %d is inspector data and may not be modified!", id);
      return false;
   }
   // The item stores bare string pointers, so the text is interned first; the argument strings
   // need not outlive this call.
   item->setText(StringTable::insert(argv[3], true));
   item->setValue(StringTable::insert(argv[4], true));
   object->requestRebuild();
   return true;
}

ConsoleMethod(GuiTreeViewCtrl, removeItem, bool, 3, 3, "(id) - removes an item and its children (0: every item).")
{
   return object->removeItem(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeAllChildren, void, 3, 3, "(parentId) - removes the item's children.")
{
   // The subtree walk starts at the first child, so the parent itself stays in the tree. Id 0
   // finds no item and does nothing, whereas removeItem with 0 empties the tree.
   if (Item* parent = object->getItem(dAtoi(argv[2])))
      object->deleteSubtree(parent->child, parent);
}

ConsoleMethod(GuiTreeViewCtrl, clear, void, 2, 2, "() - removes every item.")
{
   object->destroyTree();
}

ConsoleMethod(GuiTreeViewCtrl, getFirstRootItem, S32, 2, 2, "() - the first root item's id, or 0.")
{
   return object->getRootItem() ? object->getRootItem()->id : 0;
}

namespace
{
   // Serves the four navigation methods; the member pointer chooses which link to follow, for
   // example &Item::child for getChild. An unknown id and a missing link both answer 0, but only
   // the unknown id prints an error.
   S32 linkedId(GuiTreeViewCtrl* tree, const char* idText, const char* method, Item* Item::*link)
   {
      Item* item = tree->getItem(dAtoi(idText));
      if (!item)
      {
         Con::errorf("GuiTreeViewCtrl::%s: invalid item id!", method);
         return 0;
      }
      Item* linked = item->*link;
      return linked ? linked->id : 0;
   }
}

ConsoleMethod(GuiTreeViewCtrl, getChild, S32, 3, 3, "(id) - the first child's id, or 0.")
{
   return linkedId(object, argv[2], "getChild", &Item::child);
}

ConsoleMethod(GuiTreeViewCtrl, getParent, S32, 3, 3, "(id) - the parent's id, or 0.")
{
   return linkedId(object, argv[2], "getParent", &Item::parent);
}

ConsoleMethod(GuiTreeViewCtrl, getNextSibling, S32, 3, 3, "(id) - the next sibling's id, or 0.")
{
   return linkedId(object, argv[2], "getNextSibling", &Item::next);
}

ConsoleMethod(GuiTreeViewCtrl, getPrevSibling, S32, 3, 3, "(id) - the previous sibling's id, or 0.")
{
   return linkedId(object, argv[2], "getPrevSibling", &Item::previous);
}

ConsoleMethod(GuiTreeViewCtrl, buildVisibleTree, void, 2, 3, "([force]) - rebuilds the rows.")
{
   // Without an argument force is false.
   object->buildVisibleTree(optionalBool(argc, argv, 2, false));
}

ConsoleMethod(GuiTreeViewCtrl, getItemCount, S32, 2, 2, "() - the number of items.")
{
   return object->getItemCount();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItem, S32, 2, 2, "() - the id of the item last selected, or 0.")
{
   return object->getSelectedItemId();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedObject, S32, 2, 2, "() - the object of the item last selected, or -1.")
{
   Item* item = object->getItem(object->getSelectedItemId());
   // The answer is -1 in three cases: no item is selected, the selected one is a script item, or
   // its object pointer is null.
   return item && item->isInspectorData() && item->object ? S32(item->object->getId()) : -1;
}

ConsoleMethod(GuiTreeViewCtrl, moveItemUp, void, 3, 3, "(id) - swaps the item with its previous sibling.")
{
   object->moveItemUp(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, moveItemDown, void, 3, 3, "(id) - swaps the item with its next sibling.")
{
   object->moveItemDown(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemsCount, S32, 2, 2, "() - the number of selected rows.")
{
   return S32(object->getSelectedItems().size());
}

ConsoleMethod(GuiTreeViewCtrl, getTextToRoot, const char*, 2, 4, "(id, delimiter) - the texts from the root down to the item.")
{
   // The method is registered with a minimum of two arguments, so a short call reaches this point
   // and must be caught before argv[2] and argv[3] are read.
   if (argc < 4)
   {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot - Invalid number of arguments!");
      return "";
   }
   Item* item = object->getItem(dAtoi(argv[2]));
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: invalid start item id!");
      return "";
   }
   if (item->isInspectorData())
   {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items");
      return "";
   }
   // getTextToRoot returns a temporary string; interning the text gives script a pointer that
   // remains valid after it is gone.
   return StringTable::insert(object->getTextToRoot(item, argv[3]).c_str(), true);
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemList, const char*, 2, 2, "() - the selected ids, each followed by a blank.")
{
   // The list must fit in 1024 bytes with its terminator. Ids that no longer fit are left out
   // whole, so the result never ends in a partial number.
   const U32 size = 1024;
   char* result = Con::getReturnBuffer(size);
   result[0] = 0;
   U32 used = 0;
   for (S32 id : object->getSelectedIds())
   {
      char entry[16];
      // Id 12 becomes "12 ", a length of 3. The longest 32-bit value takes 12 characters, which
      // fits the 16-byte entry.
      const U32 length = U32(std::snprintf(entry, sizeof(entry), "%d ", id));
      // Using >= keeps one byte free: after the last accepted entry used is at most 1023, which
      // leaves room for the zero.
      if (used + length >= size)
      {
         Con::errorf("GuiTreeViewCtrl::getSelectedItemList - Not enough room to return our object list");
         break;
      }
      // The extra byte copies the terminator, so the result is a complete string after each entry;
      // the next entry overwrites that zero.
      std::memcpy(result + used, entry, length + 1);
      used += length;
   }
   return result;
}

ConsoleMethod(GuiTreeViewCtrl, findItemByObjectId, S32, 3, 3, "(objectId) - the id of the object's item, or -1.")
{
   // A miss is -1 here, while the text searches answer 0.
   return object->findItemByObjectIdNoted(dAtoi(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisibleByObjectId, S32, 3, 3, "(objectId) - shows the object's item; 1 on success.")
{
   return object->scrollVisibleByObjectId(dAtoi(argv[2])) ? 1 : 0;
}

ConsoleMethod(GuiTreeViewCtrl, sort, void, 2, 6,
              "([parentId], [traverseHierarchy], [parentsFirst], [caseSensitive]) - sorts the children by text.")
{
   // Called without arguments, this sorts the root items only, with parents and leaves mixed and
   // case respected.
   object->sortChildren(argc > 2 ? dAtoi(argv[2]) : 0, optionalBool(argc, argv, 3, false),
                        optionalBool(argc, argv, 4, false), optionalBool(argc, argv, 5, true));
}
