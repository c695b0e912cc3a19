// The creator tree's nodes, visible rows, mouse and drawing.
#include "gui/editor/creatorTree.h"

#include "core/stringTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cstring>
#include <functional>

// Keeps a tree of nodes and shows its open part as a one-column list. The root owns all nodes
// through unique_ptr children, while mVisible holds plain pointers to the rows on show, in drawing
// order. Adding a node or clicking a row changes the tree and then calls buildVisibleTree, which
// refreshes rows, depths and cell width. Mouse and drawing code work from mVisible, so code that
// changes expansion directly has to rebuild afterwards.
IMPLEMENT_CONOBJECT(CreatorTree);

// Groups that hold nothing but empty groups do not count, because the search goes down until it
// meets a node that is not a group.
bool CreatorTree::Node::containsItem() const
{
   for (const auto& child : children)
      if (!child->isGroup() || child->containsItem())
         return true;
   return false;
}

bool CreatorTree::Node::isLastChild() const
{
   // A node without a parent counts as last. The address comparison works because each node is
   // owned by exactly one entry of its parent's list.
   return !parent || parent->children.empty() || parent->children.back().get() == this;
}

CreatorTree::CreatorTree()
{
   resetTree();
}

void CreatorTree::clear()
{
   Parent::clear();
   resetTree();
}

void CreatorTree::resetTree()
{
   mNextId = 0;
   mRoot = std::make_unique<Node>();
   mRoot->flags = Node::Group | Node::Expanded | Node::Root;
   mRoot->id = mNextId++;
   // The root is never a row itself. With depth -1 its children get depth 0 and so start without
   // indent.
   mRoot->depth = -1;
   mRoot->name = StringTable::insert("");
   mRoot->value = StringTable::insert("");
   // The row pointers refer to nodes of the old tree, which went away when mRoot was replaced, so
   // they must not outlive this call.
   mVisible.clear();
   mMaxWidth = 0;
   setSize(Point2I(1, 0));
}

bool CreatorTree::onWake()
{
   if (!Parent::onWake())
      return false;
   mTabSize = 11;
   // Text measured without a font counts as width 0, so rows built before waking are measured
   // again here.
   buildVisibleTree();
   return true;
}

CreatorTree::Node* CreatorTree::newNode(Node* parent, U32 flags, const char* name, const char* value)
{
   // The parent must not be null. Nodes are allocated one by one, so their addresses stay the same
   // when a children list grows, and mVisible and parent pointers remain valid.
   auto node = std::make_unique<Node>();
   node->flags = flags;
   node->id = mNextId++;
   node->parent = parent;
   node->name = StringTable::insert(name ? name : "");
   node->value = StringTable::insert(value ? value : "");
   parent->children.push_back(std::move(node));
   return parent->children.back().get();
}

S32 CreatorTree::addGroup(S32 group, const char* name)
{
   Node* parent = findNode(group);
   if (!parent || !parent->isGroup())
      return -1;
   for (const auto& child : parent->children)
      if (dStricmp(child->name, name ? name : "") == 0)
         return child->id;
   const S32 id = newNode(parent, Node::Group, name, "")->id;
   buildVisibleTree();
   return id;
}

S32 CreatorTree::addItem(S32 group, const char* name, const char* value)
{
   Node* parent = findNode(group);
   if (!parent || !parent->isGroup())
      return -1;
   // Names are not compared here, unlike in addGroup, so adding the same item twice gives two
   // nodes with different ids.
   const S32 id = newNode(parent, 0, name, value)->id;
   buildVisibleTree();
   return id;
}

CreatorTree::Node* CreatorTree::findNode(S32 id) const
{
   // Collapsed groups are searched too, so script can reach a node that is not on show. The cost
   // grows with the size of the tree.
   std::function<Node*(Node*)> search = [&](Node* node) -> Node* {
      if (node->id == id)
         return node;
      if (!node->isGroup())
         return nullptr;
      for (const auto& child : node->children)
         if (Node* found = search(child.get()))
            return found;
      return nullptr;
   };
   return search(mRoot.get());
}

CreatorTree::Node* CreatorTree::getSelected() const
{
   std::function<Node*(Node*)> search = [&](Node* node) -> Node* {
      for (const auto& child : node->children)
      {
         if (child->isSelected())
            return child.get();
         // The contents of a collapsed group are skipped, though the group itself can still be the
         // answer.
         if (child->isGroup() && child->isExpanded())
            if (Node* found = search(child.get()))
               return found;
      }
      return nullptr;
   };
   return search(mRoot.get());
}

void CreatorTree::expandNode(Node* node)
{
   // Opens the ancestors as well, so the node itself comes into view after the next
   // buildVisibleTree. A null node does nothing.
   for (Node* walk = node; walk; walk = walk->parent)
      walk->flags |= Node::Expanded;
}

void CreatorTree::collapseNode(Node* node)
{
   if (!node || (node->flags & Node::Root))
      return;
   // Folds the whole subtree and drops any selection in it, so opening the group again shows its
   // subgroups closed. The root is refused above, since closing it makes no sense for a node that
   // has no row.
   std::function<void(Node*)> fold = [&](Node* n) {
      n->flags &= ~(Node::Expanded | Node::Selected);
      for (const auto& child : n->children)
         fold(child.get());
   };
   fold(node);
}

void CreatorTree::walkVisible(Node* node)
{
   GFont* font = mFont.isNull() ? nullptr : mFont.getPointer();
   for (const auto& child : node->children)
   {
      Node* c = child.get();
      // Each rebuild deselects the rows it lists, including one caused by adding a node. Code that
      // wants a selection has to set it after the rebuild.
      c->flags &= ~Node::Selected;
      c->depth = node->depth + 1;
      mVisible.push_back(c);
      const S32 textWidth = font ? S32(font->getStrWidth(c->name)) : 0;
      // The widest row decides the cell width. With tabs of 11 and a text offset of 5, a name 50
      // wide at depth 1 needs 50 + 2 * 11 + 5 = 77.
      mMaxWidth = std::max(mMaxWidth, textWidth + (c->depth + 1) * mTabSize + mTxtOffset);
      if (c->isGroup() && c->isExpanded())
         walkVisible(c);
   }
}

void CreatorTree::buildVisibleTree()
{
   // walkVisible only raises the width and appends rows, so both have to be reset first or old
   // rows would remain.
   mMaxWidth = 0;
   mVisible.clear();
   walkVisible(mRoot.get());
   mCellSize.set(mMaxWidth + 1, RowHeight);
   setSize(Point2I(1, S32(mVisible.size())));
}

void CreatorTree::onMouseDown(const GuiEvent& event)
{
   const Point2I pt = globalToLocalCoord(event.mousePoint);
   if (pt.x < 0 || pt.y < 0 || mCellSize.x <= 0)
      return;
   // The list has a single column, so a click beyond the cell width hits nothing. With rows 11
   // high, y = 25 falls in row 2.
   const S32 row = pt.y / RowHeight, column = pt.x / mCellSize.x;
   if (column != 0 || row >= S32(mVisible.size()))
      return;
   Node* node = mVisible[size_t(row)];
   const S32 indent = mTabSize * node->depth;
   if (pt.x < indent)
      return;
   auto toggle = [this](Node* n) {
      if (n->isExpanded())
         collapseNode(n);
      else
         expandNode(n);
   };
   // A single click toggles only on the box of a group that has children: at depth 2 with tabs of
   // 11, that is x from 22 to 32. Elsewhere on the row it takes a double click.
   if (node->isGroup() && !node->children.empty() && pt.x < indent + mTabSize)
      toggle(node);
   else if (event.mouseClickCount > 1)
      toggle(node);
   // The rebuild clears selection flags, so the clicked node is marked afterwards. Its pointer is
   // still good because rebuilding deletes no nodes, and folding a node hides only what is below
   // it.
   buildVisibleTree();
   node->flags |= Node::Selected;
}

void CreatorTree::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   VARNOK_UNUSED(selected);
   VARNOK_UNUSED(mouseOver);
   GFXDevice* device = GFXDevice::get();
   if (!device || !mProfile || cell.y < 0 || cell.y >= S32(mVisible.size()))
      return;
   GFXDrawer* drawer = device->getDrawer();
   const Node* node = mVisible[size_t(cell.y)];
   const S32 x = offset.x, y = offset.y, i = mTabSize * node->depth;
   const ColorI& fontColor = mProfile->mFontColors[0];
   if (node->isGroup())
   {
      // The box with its horizontal bar reads as a minus; a closed group gets a vertical bar too,
      // which makes it a plus.
      const RectI box(x + i + 2, y + 1, 9, 9);
      drawer->drawRectFill(box, mProfile->mFillColor);
      drawer->drawRect(box, fontColor);
      drawer->drawLine(Point2I(box.point.x + 2, y + 5), Point2I(box.point.x + 7, y + 5), fontColor);
      if (!node->isExpanded())
         drawer->drawLine(Point2I(box.point.x + 4, y + 3), Point2I(box.point.x + 4, y + 8), fontColor);
   }
   else
   {
      drawer->drawLine(Point2I(x + i + 6, y + 5), Point2I(x + i + 11, y + 5), fontColor);
      // The last child's connector stops at the middle of the row, while the others run on toward
      // the next sibling.
      if (node->isLastChild())
         drawer->drawLine(Point2I(x + i + 6, y - 1), Point2I(x + i + 6, y + 5), fontColor);
      else
         drawer->drawLine(Point2I(x + i + 6, y - 5), Point2I(x + i + 6, y + 11), fontColor);
   }
   // Draws the vertical lines of the ancestors through this row. An ancestor that is a last child
   // has no sibling further down, so its column stays empty.
   for (const Node* walk = node->parent; walk && !(walk->flags & Node::Root); walk = walk->parent)
      if (!walk->isLastChild())
         drawer->drawLine(Point2I(x + mTabSize * walk->depth + 6, y - 2),
                          Point2I(x + mTabSize * walk->depth + 6, y + 11), fontColor);

   // Selection wins over the other colours. Groups with an item somewhere below are dark red,
   // items dark blue, and groups without items keep the profile's colour.
   ColorI colour = fontColor;
   if (node->isSelected())
      colour = mProfile->mFontColors[1];
   else if (node->isGroup() && node->containsItem())
      colour = ColorI(128, 0, 0, 255);
   else if (!node->isGroup())
      colour = ColorI(0, 0, 128, 255);
   if (!mFont.isNull())
   {
      drawer->setBitmapModulation(colour);
      drawer->drawText(mFont.getPointer(), Point2I(x + (node->depth + 1) * mTabSize + mTxtOffset, y), node->name);
   }
}

bool CreatorTree::fileNameMatch(const char* world, const char* type, const char* filename)
{
   if (!world || !type || !filename || !world[0])
      return false;
   const size_t typeLength = std::strlen(type);
   // Guarantees that a first letter and the whole type fit in the name. World "desert" and type
   // "Sky" match "dSky01" and also plain "dsky", but not "Sky".
   if (std::strlen(filename) < typeLength + 1)
      return false;
   if (std::tolower(static_cast<unsigned char>(world[0])) != std::tolower(static_cast<unsigned char>(filename[0])))
      return false;
   return dStrnicmp(filename + 1, type, typeLength) == 0;
}

// --- console methods ----------------------------------------------------------------------------------------

ConsoleMethod(CreatorTree, addGroup, S32, 5, 5, "(string group, string name, string value)")
{
   return object->addGroup(dAtoi(argv[2]), argv[3]);
}

ConsoleMethod(CreatorTree, addItem, S32, 5, 5, "(Node group, string name, string value)")
{
   return object->addItem(dAtoi(argv[2]), argv[3], argv[4]);
}

ConsoleMethod(CreatorTree, fileNameMatch, bool, 5, 5, "(string world, string type, string filename)")
{
   return CreatorTree::fileNameMatch(argv[2], argv[3], argv[4]);
}

ConsoleMethod(CreatorTree, getSelected, S32, 2, 2, "Return a handle to the currently selected item.")
{
   CreatorTree::Node* node = object->getSelected();
   // Ids start at 0 for the root, so -1 cannot be mistaken for a node.
   return node ? node->id : -1;
}

ConsoleMethod(CreatorTree, isGroup, bool, 3, 3, "(Group g)")
{
   CreatorTree::Node* node = object->findNode(dAtoi(argv[2]));
   return node && node->isGroup();
}

ConsoleMethod(CreatorTree, getName, const char*, 3, 3, "(Node item)")
{
   CreatorTree::Node* node = object->findNode(dAtoi(argv[2]));
   return node && node->name ? node->name : "";
}

ConsoleMethod(CreatorTree, getValue, const char*, 3, 3, "(Node n)")
{
   CreatorTree::Node* node = object->findNode(dAtoi(argv[2]));
   return node && node->value ? node->value : "";
}

ConsoleMethod(CreatorTree, clear, void, 2, 2, "Clear the tree.")
{
   object->clear();
}

ConsoleMethod(CreatorTree, getParent, S32, 3, 3, "(Node n)")
{
   CreatorTree::Node* node = object->findNode(dAtoi(argv[2]));
   // A top-level node answers 0, the root's id; the root and unknown ids answer -1.
   return node && node->parent ? node->parent->id : -1;
}
