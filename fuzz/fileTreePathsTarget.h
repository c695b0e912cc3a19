// Fuzz entry point for the file tree's path splitting: the bytes are paths, one a line, as directory
// listings and scripts hand them to the tree. Each is added to a file tree (made on first use, matching
// every file, below a directory that is not there so that nothing is read from disk) and then asked for
// as the selected path.
//
// Besides not crashing, the tree must stay well linked (each child names its parent, siblings point at
// each other both ways, the live items are as many as the count says) and every item must name one path
// component: a text without "/", not empty, whose value is its parent's value, "/" and the text.
#pragma once

#include "console/console.h"
#include "console/objects/sim.h"
#include "gui/controls/guiFileTreeCtrl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace filetreefuzz
{
   typedef GuiTreeViewCtrl::Item Item;

   /// Whether the sibling list from first (under parent) and everything below it keeps the promises;
   /// counts the items met.
   inline bool wellFormed(const Item* first, const Item* parent, S32& count)
   {
      std::vector<std::pair<const Item*, const Item*>> pending = {{first, parent}};
      while (!pending.empty())
      {
         auto [walk, above] = pending.back();
         pending.pop_back();
         for (const Item* previous = nullptr; walk; previous = walk, walk = walk->next)
         {
            if (walk->parent != above || walk->previous != previous || ++count > 1 << 20)
               return false;
            const char* text = walk->text ? walk->text : "";
            if (!text[0] || std::strchr(text, '/') || !walk->value)
               return false;
            const std::string expected = above ? std::string(above->value ? above->value : "") + "/" + text : text;
            if (expected != walk->value)
               return false;
            if (walk->child)
               pending.push_back({walk->child, walk});
         }
      }
      return true;
   }
}

/// Returns 0, or 1 when the tree broke one of its promises.
inline int fuzzFileTreePathsTarget(const uint8_t* data, size_t size)
{
   using namespace filetreefuzz;
   if (size > (1u << 14))
      return 0;
   auto* tree = dynamic_cast<GuiFileTreeCtrl*>(Sim::findObject("FuzzFileTree"));
   if (!tree)
   {
      // A control needs the two standard profiles to be made.
      Con::evaluate("if (!isObject(GuiDefaultProfile)) new GuiControlProfile(GuiDefaultProfile);"
                    "if (!isObject(GuiTooltipProfile)) new GuiControlProfile(GuiTooltipProfile);"
                    "new GuiFileTreeCtrl(FuzzFileTree) { fileFilter = \"\"; rootPath = \"fuzz-file-tree-none\"; };");
      tree = dynamic_cast<GuiFileTreeCtrl*>(Sim::findObject("FuzzFileTree"));
      if (!tree)
         return 0;
   }
   tree->destroyTree();
   const std::string text(reinterpret_cast<const char*>(data), size);
   std::vector<std::string> paths;
   for (size_t at = 0; at <= text.size();)
   {
      const size_t end = std::min(text.find('\n', at), text.size());
      paths.push_back(text.substr(at, end - at));
      at = end + 1;
   }
   for (const std::string& path : paths)
      tree->addPathToTree(path.c_str());
   for (const std::string& path : paths)
      tree->setSelectedPath(path.c_str());
   S32 count = 0;
   if (!wellFormed(tree->getRootItem(), nullptr, count) || count != tree->getItemCount())
      return 1;
   return 0;
}
