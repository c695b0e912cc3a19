// The node edits the river and the mesh road share: a change of one node that exists, a deletion, and
// the rebuild that follows an added node. Each ends with the object rebuilt and the given bits marked
// for the clients; an index past the last node changes nothing.
#pragma once

#include "core/util/tVector.h"

namespace SplineNodeEdit
{
   template <class Object, class Node, class Change>
   void change(Object& object, Vector<Node>& nodes, U32 idx, U32 mask, Change&& changeNode)
   {
      if (idx >= nodes.size())
         return;
      changeNode(nodes[idx]);
      object.regenerate();
      object.setMaskBits(mask);
   }

   template <class Object, class Node>
   void erase(Object& object, Vector<Node>& nodes, U32 idx, U32 mask)
   {
      if (idx >= nodes.size())
         return;
      nodes.erase(idx);
      object.regenerate();
      object.setMaskBits(mask);
   }

   /// Passes `idx` through; a node was added when it is not negative.
   template <class Object>
   S32 rebuildIfAdded(Object& object, S32 idx, U32 mask)
   {
      if (idx < 0)
         return idx;
      object.regenerate();
      object.setMaskBits(mask);
      return idx;
   }
}
