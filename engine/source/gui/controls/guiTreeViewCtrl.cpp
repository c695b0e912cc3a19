// The tree view's items: the item record and its accessors, the item table with its free list, insertion,
// removal, expansion, sorting and the text to the root; the persistent fields and the life cycle.
#include "gui/controls/guiTreeViewCtrl.h"

#include "console/consoleTypes.h"
#include "core/strings/stringFunctions.h"
#include "gui/core/guiControlProfile.h"
#include "math/mMathFn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Keeps the tree as linked item records that are also reachable by id through a table. insertItem
// creates a record, links it behind its last sibling and returns its id; removal unlinks records
// and puts them on a free list, from which createItem takes them again. An item is either a script
// item with text and value or an inspector item that shows an object, and the accessors check
// which one it is. Structural changes set RebuildVisible in mFlags so that the rows are built
// anew. Deleting an object can run script, so removal looks items up again before touching them.
IMPLEMENT_CONOBJECT(GuiTreeViewCtrl);

namespace
{
   // Null becomes the empty string, so an item made by insertItem has non-null text and value.
   StringTableEntry intern(const char* text)
   {
      return StringTable::insert(text ? text : "", true);
   }
}

// --- the item record -----------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::Item::isExpanded() const
{
   // An object item keeps no expansion state of its own; the object holds it, so all items showing
   // that object agree. A null object reads as collapsed.
   if (isInspectorData())
      return object && object->isExpanded();
   return isSet(Expanded);
}

void GuiTreeViewCtrl::Item::setExpanded(bool expand)
{
   // The state goes to the same place from which isExpanded reads it; with a null object the
   // request is dropped.
   if (isInspectorData())
   {
      if (object)
         object->setExpanded(expand);
      return;
   }
   setState(Expanded, expand);
}

SimSet* GuiTreeViewCtrl::Item::objectSet() const
{
   // Null covers three cases: a script item, a null object, and an object that is not a SimSet.
   return isInspectorData() ? dynamic_cast<SimSet*>(object.getObject()) : nullptr;
}

bool GuiTreeViewCtrl::Item::hasChildren() const
{
   // A virtual parent can report children before any child items exist. A script one always does
   // so; an object one does when its set has members. Otherwise the child link decides.
   if (isSet(VirtualParent))
   {
      if (!isInspectorData())
         return true;
      if (SimSet* set = objectSet(); set && !set->empty())
         return true;
   }
   return child != nullptr;
}

void GuiTreeViewCtrl::Item::setText(StringTableEntry newText)
{
   if (isInspectorData())
   {
      Con::errorf("Tried to set text for item %d, which is InspectorData!", id);
      return;
   }
   // Only the pointer is stored, so the string must outlive the item, as interned strings do. The
   // cached width is measured again because it depends on the text.
   text = newText;
   updateTextWidth();
}

void GuiTreeViewCtrl::Item::setValue(StringTableEntry newValue)
{
   if (isInspectorData())
   {
      Con::errorf("Tried to set value for item %d, which is InspectorData!", id);
      return;
   }
   value = newValue;
   updateTextWidth();
}

void GuiTreeViewCtrl::Item::setNormalImage(S32 image)
{
   if (isInspectorData())
   {
      Con::errorf("Tried to set normal image %d for item %d, which is InspectorData!", image, id);
      return;
   }
   normalImage = image;
}

void GuiTreeViewCtrl::Item::setExpandedImage(S32 image)
{
   if (isInspectorData())
   {
      Con::errorf("Tried to set expanded image %d for item %d, which is InspectorData!", image, id);
      return;
   }
   expandedImage = image;
}

void GuiTreeViewCtrl::Item::setObject(SimObject* newObject)
{
   // The mirror image of the text setters: only inspector items take an object, and since their
   // label is derived from it, the width is measured again.
   if (!isInspectorData())
   {
      Con::errorf("Tried to set the object for item %d, which is not InspectorData!", id);
      return;
   }
   object = newObject;
   updateTextWidth();
}

StringTableEntry GuiTreeViewCtrl::Item::getText() const
{
   // Callers that walk mixed trees must expect null here, together with an error in the console.
   if (isInspectorData())
   {
      Con::errorf("Tried to get the text for item %d, which is InspectorData!", id);
      return nullptr;
   }
   return text;
}

StringTableEntry GuiTreeViewCtrl::Item::getValue() const
{
   if (isInspectorData())
   {
      Con::errorf("Tried to get the value for item %d, which is InspectorData!", id);
      return nullptr;
   }
   return value;
}

S32 GuiTreeViewCtrl::Item::getNormalImage() const
{
   // The 0 returned for an object item cannot be told from a stored image index of 0.
   if (isInspectorData())
   {
      Con::errorf("Tried to get the normal image for item %d, which is InspectorData!", id);
      return 0;
   }
   return normalImage;
}

S32 GuiTreeViewCtrl::Item::getExpandedImage() const
{
   if (isInspectorData())
   {
      Con::errorf("Tried to get the expanded image for item %d, which is InspectorData!", id);
      return 0;
   }
   return expandedImage;
}

SimObject* GuiTreeViewCtrl::Item::getObject() const
{
   if (!isInspectorData())
   {
      Con::errorf("Tried to get the object for item %d, which is not InspectorData!", id);
      return nullptr;
   }
   return object;
}

std::string GuiTreeViewCtrl::Item::getDisplayText() const
{
   if (!isInspectorData())
      return text ? text : "";
   SimObject* shown = object;
   if (!shown)
      return "";
   // Missing names are turned into empty strings, so the tests and joins below need no null
   // checks.
   const char* internalName = shown->getInternalName() ? shown->getInternalName() : "";
   const char* name = shown->getName() ? shown->getName() : "";
   // The internal-name flag wins if both flags are set. Either one returns just that name, which
   // may be empty.
   if (isSet(InternalNameOnly))
      return internalName;
   if (isSet(ObjectNameOnly))
      return name;
   // Object 42 of class SimSet named Lights reads "42: SimSet - Lights". With only the internal
   // name lamp it reads "42: SimSet [lamp]", and with neither name "42: SimSet".
   const std::string head = std::to_string(S32(shown->getId())) + ": " + shown->getClassName();
   if (name[0])
      return head + " - " + name;
   if (internalName[0])
      return head + " [" + internalName + "]";
   return head;
}

void GuiTreeViewCtrl::Item::updateTextWidth()
{
   // The width is measured by the owning tree, so tree must be set first; without an owner the
   // width is 0.
   GuiTreeViewCtrl* owner = tree;
   textWidth = owner ? owner->getDisplayTextWidth(this) : 0;
}

// --- construction and fields ---------------------------------------------------------------------------------

GuiTreeViewCtrl::GuiTreeViewCtrl()
{
   mSize.set(1, 0);
   mActive = true;
   mTooltipRenderer.bind(this, &GuiTreeViewCtrl::renderItemTooltip);
}

GuiTreeViewCtrl::~GuiTreeViewCtrl()
{
   // The items are raw pointers owned by this control, so they have to be deleted explicitly.
   destroyTree();
}

void GuiTreeViewCtrl::initPersistFields()
{
   addGroup("TreeView");
   addField("tabSize", TypeS32, Offset(mTabSize, GuiTreeViewCtrl));
   addField("textOffset", TypeS32, Offset(mTextOffset, GuiTreeViewCtrl));
   addField("fullRowSelect", TypeBool, Offset(mFullRowSelect, GuiTreeViewCtrl));
   addField("itemHeight", TypeS32, Offset(mItemHeight, GuiTreeViewCtrl));
   addField("destroyTreeOnSleep", TypeBool, Offset(mDestroyOnSleep, GuiTreeViewCtrl));
   addField("MouseDragging", TypeBool, Offset(mSupportMouseDragging, GuiTreeViewCtrl));
   addField("MultipleSelections", TypeBool, Offset(mMultipleSelections, GuiTreeViewCtrl));
   addField("DeleteObjectAllowed", TypeBool, Offset(mDeleteObjectAllowed, GuiTreeViewCtrl));
   addField("DragToItemAllowed", TypeBool, Offset(mDragToItemAllowed, GuiTreeViewCtrl));
   addField("ClearAllOnSingleSelection", TypeBool, Offset(mClearAllOnSingleSelection, GuiTreeViewCtrl));
   addField("showRoot", TypeBool, Offset(mShowRoot, GuiTreeViewCtrl));
   addField("internalNamesOnly", TypeBool, Offset(mInternalNamesOnly, GuiTreeViewCtrl));
   addField("objectNamesOnly", TypeBool, Offset(mObjectNamesOnly, GuiTreeViewCtrl));
   addField("useInspectorTooltips", TypeBool, Offset(mUseInspectorTooltips, GuiTreeViewCtrl));
   addField("tooltipOnWidthOnly", TypeBool, Offset(mTooltipOnWidthOnly, GuiTreeViewCtrl));
   addField("compareToObjectID", TypeBool, Offset(mCompareToObjectID, GuiTreeViewCtrl));
   endGroup("TreeView");
   Parent::initPersistFields();
}

// --- the item table ------------------------------------------------------------------------------------------

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::getItem(S32 id) const
{
   // Ids start at 1, so id 3 is mItems[2]. A freed slot holds null, which makes a removed id
   // answer the same as one out of range.
   return id >= 1 && id <= S32(mItems.size()) ? mItems[size_t(id - 1)] : nullptr;
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::createItem(S32 icon)
{
   Item* item;
   if (mItemFreeList)
   {
      // A recycled record keeps its id and returns to its old slot: after item 4 is removed, the
      // next item created may be number 4 again. An id remembered across a removal can therefore
      // name a different item.
      item = mItemFreeList;
      mItemFreeList = item->next;
      mItems[size_t(item->id - 1)] = item;
   }
   else
   {
      item = new Item;
      mItems.push_back(item);
      item->id = S32(mItems.size());
   }
   item->tree = this;
   item->icon = icon == 0 ? 8 : icon;
   // Everything below is reset because a recycled record still carries old data. The object
   // pointer is not among these fields; destroyItem has already cleared it.
   item->state = 0;
   item->tabLevel = 0;
   item->parent = item->child = item->next = item->previous = nullptr;
   item->text = item->value = nullptr;
   item->tooltip = String();
   item->textWidth = 0;
   item->normalImage = 7;
   item->expandedImage = 3;
   ++mItemCount;
   return item;
}

bool GuiTreeViewCtrl::deleteObjectAsked(SimObject* object)
{
   if (!object || !object->isProperlyAdded() || object->isRemoved())
      return false;
   if (isMethod("onDeleteObject"))
   {
      // The script callback may delete the object itself. The held pointer then becomes null, and
      // the raw pointer must not be used again. A true answer from script means that the object is
      // to be kept.
      SimObjectPtr<SimObject> held(object);
      const char* kept = Con::executef3(this, "onDeleteObject", object->getIdString());
      if (stringToBool(kept) || held.isNull())
         return false;
   }
   object->deleteObject();
   return true;
}

void GuiTreeViewCtrl::destroyItem(Item* item, bool deleteObject)
{
   if (!item)
      return;
   // Done while the item is still linked and in the table; the object pointer is cleared only
   // afterwards. The item's own children are not visited, so callers free them first.
   if (item->isInspectorData() && deleteObject)
      deleteObjectAsked(item->object);
   item->object = nullptr;
   if (mSelectedItem == item->id)
      mSelectedItem = 0;
   // The selection must let go of the item as the rows do, because the record will be reused for
   // another item.
   eraseSelectedItem(item);
   // A row must never name a freed item until the next build.
   if (auto it = std::find(mVisibleItems.begin(), mVisibleItems.end(), item); it != mVisibleItems.end())
      mVisibleItems.erase(it);
   item->state = 0;
   // Closes the gap in the sibling list. For A, B, C, removing B links A to C; removing A, which
   // has no previous sibling, makes B the parent's first child.
   if (item->previous)
      item->previous->next = item->next;
   else if (item->parent && item->parent->child == item)
      item->parent->child = item->next;
   if (item->next)
      item->next->previous = item->previous;
   if (mRoot == item)
      mRoot = item->next;
   item->parent = item->child = item->previous = nullptr;
   mItems[size_t(item->id - 1)] = nullptr;
   // next now serves as the free-list link, so the sibling links above had to be repaired before
   // this. The record keeps its id for reuse.
   item->next = mItemFreeList;
   mItemFreeList = item;
   --mItemCount;
}

void GuiTreeViewCtrl::deleteSubtree(Item* item, Item* stop, bool deleteObjects)
{
   // The siblings are walked in a loop (a long list would otherwise nest as deep as it is long); the
   // children of each go first, then the siblings are freed from the last back to the first.
   std::vector<Item*> siblings;
   // Collects item and the siblings after it up to stop. Comparing the table entry with the
   // pointer confirms that the record is still in use.
   for (Item* walk = item; walk && walk != stop && getItem(walk->id) == walk; walk = walk->next)
      siblings.push_back(walk);
   // Deleting an object may run script that removes other items, so every sibling is checked
   // against the table again. A record removed by destroyItem stays allocated on the free list, so
   // its id can still be read.
   for (Item* sibling : siblings)
      if (getItem(sibling->id) == sibling && sibling->child)
         deleteSubtree(sibling->child, stop, deleteObjects);
   for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
      if (getItem((*it)->id) == *it)
         destroyItem(*it, deleteObjects);
}

void GuiTreeViewCtrl::destroyTree()
{
   // Live records are in the table and freed ones on the free list; destroyItem empties the slot
   // when it moves a record, so none is deleted twice. The objects shown by the items are left
   // alone.
   for (Item* item : mItems)
      delete item;
   for (Item* item = mItemFreeList; item;)
   {
      Item* next = item->next;
      delete item;
      item = next;
   }
   mItems.clear();
   mVisibleItems.clear();
   mSelectedItems.clear();
   mRoot = nullptr;
   mItemFreeList = nullptr;
   mItemCount = 0;
   mSelectedItem = 0;
   mFlags |= RebuildVisible;
}

S32 GuiTreeViewCtrl::insertItem(S32 parentId, const char* text, const char* value, const char* icon, S32 normalImage,
                                S32 expandedImage)
{
   VARNOK_UNUSED(icon);
   // Id 0 means a new root item. This range test comes before the direct table access below, and a
   // slot that has been freed is caught separately.
   if (parentId < 0 || parentId > S32(mItems.size()))
   {
      Con::errorf("GuiTreeViewCtrl::insertItem: invalid parent id!");
      return 0;
   }
   Item* parent = nullptr;
   if (parentId != 0)
   {
      parent = mItems[size_t(parentId - 1)];
      if (!parent)
      {
         Con::errorf("GuiTreeViewCtrl::insertItem: parent item invalid!");
         return 0;
      }
   }
   // Created only after the parent has been verified, so a failed call leaves no unlinked item in
   // the table.
   Item* item = createItem(-1);
   item->text = intern(text);
   item->value = intern(value);
   item->normalImage = normalImage;
   item->expandedImage = expandedImage;
   item->updateTextWidth();

   if (!parent)
   {
      if (!mRoot)
         mRoot = item;
      else
      {
         // Root items have no parent record to hold their list, so the new one is appended by
         // walking from mRoot. The walk grows with the number of siblings.
         Item* last = mRoot;
         while (last->next)
            last = last->next;
         last->next = item;
         item->previous = last;
      }
      mFlags |= RebuildVisible;
   }
   else
   {
      linkLastChild(parent, item);
      // The children of a collapsed parent have no rows, so the row list stays valid without a
      // rebuild.
      if (parent->isExpanded())
         mFlags |= RebuildVisible;
   }
   return item->id;
}

bool GuiTreeViewCtrl::removeItem(S32 id, bool deleteObjects)
{
   if (id == 0)
   {
      // Id 0 empties the whole tree; deleteObjects plays no part in this branch.
      destroyTree();
      return true;
   }
   Item* item = getItem(id);
   if (!item)
      return false;
   if (item == mRoot)
      mRoot = item->next;
   // The children go first, because destroyItem drops the item's child link and they could no
   // longer be reached.
   deleteSubtree(item->child, nullptr, deleteObjects);
   // Callbacks run while the objects went may have freed the item.
   if (getItem(id) == item)
      destroyItem(item, deleteObjects);
   mFlags |= RebuildVisible;
   return true;
}

bool GuiTreeViewCtrl::setItemExpanded(S32 id, bool expand)
{
   Item* item = getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::setItemExpanded: invalid item id!");
      return false;
   }
   // Already being in the wanted state counts as success, and the virtual-parent callbacks are not
   // run again.
   if (item->isExpanded() == expand)
      return true;
   if (expand)
   {
      // Expanding opens the item and all its ancestors, since a row shows only if every level
      // above it is open. Virtual parents are notified before their state changes.
      for (Item* walk = item; walk; walk = walk->parent)
      {
         if (walk->isSet(Item::VirtualParent))
            onVirtualParentExpand(walk);
         walk->setExpanded(true);
      }
   }
   else
   {
      // Collapsing touches this item alone; its descendants keep their own state for the next
      // expansion.
      if (item->isSet(Item::VirtualParent))
         onVirtualParentCollapse(item);
      item->setExpanded(false);
   }
   return true;
}

bool GuiTreeViewCtrl::markItem(S32 id, bool mark)
{
   Item* item = getItem(id);
   if (!item)
   {
      Con::errorf("GuiTreeViewCtrl::markItem: invalid item id: %d!", id);
      return false;
   }
   item->setState(Item::Marked, mark);
   // A mark changes how the item looks but not which rows exist, so a redraw is enough.
   setUpdate();
   return true;
}

void GuiTreeViewCtrl::linkLastChild(Item* parent, Item* item)
{
   // The item's old links are overwritten without mending its former neighbours, so it must not be
   // part of another list when it is passed in.
   item->parent = parent;
   item->next = nullptr;
   item->previous = nullptr;
   if (!parent->child)
   {
      parent->child = item;
      return;
   }
   Item* last = parent->child;
   while (last->next)
      last = last->next;
   last->next = item;
   item->previous = last;
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::findItemByObject(SimObject* object) const
{
   if (!object)
      return nullptr;
   // The table is searched in id order, so if several items show the object, the one with the
   // lowest id is returned.
   for (Item* item : mItems)
      if (item && item->isInspectorData() && item->object == object)
         return item;
   return nullptr;
}

S32 GuiTreeViewCtrl::findItemByText(const char* text) const
{
   for (Item* item : mItems)
   {
      if (!item)
         continue;
      StringTableEntry itemText = item->getText();
      // The match is exact and respects case. Object items have null text and are passed over.
      if (itemText && text && std::strcmp(itemText, text) == 0)
         return item->id;
   }
   return 0;
}

S32 GuiTreeViewCtrl::findItemByObjectIdNoted(S32 objectId) const
{
   for (Item* item : mItems)
   {
      if (!item)
         continue;
      SimObject* shown = item->getObject();
      // Script items give a null object here, so they cannot match.
      if (shown && S32(shown->getId()) == objectId)
         return item->id;
   }
   return -1;
}

// --- sorting -------------------------------------------------------------------------------------------------

void GuiTreeViewCtrl::sortList(Item* parent, bool caseSensitive, bool traverseHierarchy, bool parentsFirst)
{
   // A null parent means the root list, whose head is mRoot.
   Item* first = parent ? parent->child : mRoot;
   std::vector<std::pair<std::string, Item*>> parents, leaves;
   for (Item* walk = first; walk; walk = walk->next)
   {
      // The key is the displayed text, so script and object items can be sorted together; it is
      // built once per item and cut at 1023 characters.
      std::string key = walk->getDisplayText();
      if (key.size() > 1023)
         key.resize(1023);
      (parentsFirst && walk->hasChildren() ? parents : leaves).emplace_back(std::move(key), walk);
   }
   // A stable sort over precomputed keys: natural order is not a strict order for texts with leading
   // zeros, and an unstable sort could then read outside the list.
   auto byText = [caseSensitive](const auto& a, const auto& b) {
      // Natural order compares digit runs as numbers, so "item2" comes before "item10".
      return (caseSensitive ? dStrnatcmp(a.first.c_str(), b.first.c_str())
                            : dStrnatcasecmp(a.first.c_str(), b.first.c_str())) < 0;
   };
   std::stable_sort(parents.begin(), parents.end(), byText);
   std::stable_sort(leaves.begin(), leaves.end(), byText);

   // Parents come first, then leaves, each group already sorted. Without parentsFirst all items
   // are in leaves, which gives one mixed list.
   std::vector<Item*> order;
   order.reserve(parents.size() + leaves.size());
   for (auto& entry : parents)
      order.push_back(entry.second);
   for (auto& entry : leaves)
      order.push_back(entry.second);
   // Both links of each item are rewritten, including null at the two ends; a leftover next from
   // the old order could otherwise form a loop.
   for (size_t i = 0; i < order.size(); ++i)
   {
      order[i]->previous = i ? order[i - 1] : nullptr;
      order[i]->next = i + 1 < order.size() ? order[i + 1] : nullptr;
   }
   Item* head = order.empty() ? nullptr : order.front();
   if (parent)
      parent->child = head;
   else
      mRoot = head;

   // Runs after relinking and walks the order vector. A virtual parent whose child items do not
   // exist yet simply sorts an empty list.
   if (traverseHierarchy)
      for (Item* item : order)
         if (item->hasChildren())
            sortList(item, caseSensitive, true, parentsFirst);
}

bool GuiTreeViewCtrl::sortChildren(S32 parentId, bool traverseHierarchy, bool parentsFirst, bool caseSensitive)
{
   Item* parent = nullptr;
   if (parentId != 0)
   {
      parent = getItem(parentId);
      if (!parent)
      {
         Con::errorf("GuiTreeViewCtrl::sort - no item '%i' in tree", parentId);
         return false;
      }
   }
   // A null parent, from id 0, sorts the root items.
   sortList(parent, caseSensitive, traverseHierarchy, parentsFirst);
   return true;
}

std::string GuiTreeViewCtrl::getTextToRoot(Item* item, const char* delimiter) const
{
   // An object item met on the way up contributes its display text.
   auto textOf = [](const Item* of) { return of->isInspectorData() ? of->getDisplayText() : std::string(of->text ? of->text : ""); };
   std::string result = textOf(item);
   if (result.size() > 1023)
      result.resize(1023);
   // Each ancestor is put in front: item c under b under a with delimiter "/" grows from "c" to
   // "b/c" to "a/b/c". An ancestor adds at most 127 characters, and trimming to 1023 cuts the
   // tail, so the deepest texts are lost first.
   for (Item* parent = item->parent; parent; parent = parent->parent)
   {
      std::string head = textOf(parent);
      if (head.size() > 127)
         head.resize(127);
      result = head + (delimiter ? delimiter : "") + result;
      if (result.size() > 1023)
         result.resize(1023);
   }
   return result;
}

// --- life cycle ----------------------------------------------------------------------------------------------

bool GuiTreeViewCtrl::onWake()
{
   // Emptied before the control's wake runs the script's "onWake", which refills the tree.
   if (mDestroyOnSleep)
      destroyTree();
   if (!Parent::onWake())
      return false;
   if (mProfile->constructBitmapArray() < 1)
   {
      // The tree is kept, asleep, rather than deleted with its items.
      Con::errorf("GuiTreeViewCtrl::onWake - %s: the profile has no bitmap array", getName() ? getName() : getIdString());
      sleep();
      return true;
   }
   // The icons are requested from script on each wake of a tree that is emptied on sleep.
   if (mDestroyOnSleep)
      Con::executef2(this, "onDefineIcons");
   if (mProfile->mAutoSizeHeight)
   {
      // A row must hold both picture and text: a first bitmap 16 high and a font 18 high give a
      // height of 18. A missing font counts as 0.
      const S32 fontHeight = mFont.isNull() ? 0 : S32(mFont->getHeight());
      mItemHeight = getMax(mProfile->getBitmapArrayRect(0).extent.y, fontHeight);
   }
   // Widths measured while asleep had no font.
   for (Item* item : mItems)
      if (item)
         item->updateTextWidth();
   mFlags |= RebuildVisible;
   return true;
}

void GuiTreeViewCtrl::onSleep()
{
   // The parent's sleep runs while the items are still there; the tree is emptied afterwards.
   Parent::onSleep();
   if (mDestroyOnSleep)
      destroyTree();
}
