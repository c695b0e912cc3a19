// CreatorTree: the editor's list of things to create, as a tree of named groups and items built from
// script. The user expands and collapses groups and selects an item; script asks for the selection and
// the item's value (the class or file to create). Node ids stay valid until clear.
#pragma once

#include "gui/controls/guiArrayCtrl.h"

#include <memory>
#include <vector>

class CreatorTree : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct Node
   {
      enum Flags : U32
      {
         Group = 1 << 0,
         Expanded = 1 << 1,
         Selected = 1 << 2,
         Root = 1 << 3,
      };
      U32 flags = 0;
      S32 id = 0;
      S32 depth = 0;
      Node* parent = nullptr;
      std::vector<std::unique_ptr<Node>> children;
      StringTableEntry name = nullptr;
      StringTableEntry value = nullptr;

      bool isGroup() const { return flags & Group; }
      bool isExpanded() const { return flags & Expanded; }
      bool isSelected() const { return flags & Selected; }
      /// Whether an item lies anywhere below this node.
      bool containsItem() const;
      bool isLastChild() const;
   };

   static constexpr S32 RowHeight = 11;

   CreatorTree();

   /// Empties the tree: a new root (id 0), ids restart.
   void clear() override;
   bool onWake() override;
   void onMouseDown(const GuiEvent& event) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   /// The id of the child of group named name (ignoring case), else of a new group; -1 without a group.
   S32 addGroup(S32 group, const char* name);
   /// The id of a new item under group; -1 without a group.
   S32 addItem(S32 group, const char* name, const char* value);
   /// The node of an id, searching depth-first through the groups; null for none.
   Node* findNode(S32 id) const;
   /// The first selected node through expanded groups, or null.
   Node* getSelected() const;
   void expandNode(Node* node);
   void collapseNode(Node* node);
   void buildVisibleTree();
   const std::vector<Node*>& getVisible() const { return mVisible; }

   /// Whether filename starts with world's first letter followed by type (ignoring case) and more.
   static bool fileNameMatch(const char* world, const char* type, const char* filename);

   DECLARE_CONOBJECT(CreatorTree);
   DECLARE_CATEGORY("Gui Editor");

private:
   std::unique_ptr<Node> mRoot;
   S32 mNextId = 0;
   std::vector<Node*> mVisible;
   S32 mTabSize = 11;
   S32 mMaxWidth = 0;
   S32 mTxtOffset = 5;

   void resetTree();
   Node* newNode(Node* parent, U32 flags, const char* name, const char* value);
   void walkVisible(Node* node);
};
