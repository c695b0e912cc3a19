// Editing the node hierarchy: adding, removing and re-parenting nodes and setting their default transforms,
// with every node index held elsewhere (parents, objects, skin bones, sequences' node sets and their
// keyframe blocks) kept pointing at the same node.
#include "ts/tsShape.h"

#include "console/console.h"
#include "ts/tsSkinMesh.h"

#include <unordered_set>

template <class Fn>
void TSShape::forEachSkin(Fn fn)
{
   // One mesh can fill two slots of an edited shape: each is visited once.
   std::unordered_set<TSMesh*> seen;
   // Callers renumber bones in place, so a second visit to a shared mesh would shift them twice:
   // bone 5 would become 7 instead of 6. Empty slots are skipped.
   for (TSMesh* mesh : meshes)
      if (mesh && mesh->getMeshType() == TSMesh::SkinnedType && seen.insert(mesh).second)
         fn(static_cast<TSSkinMesh*>(mesh));
}

// Returns whether the subshape can be used. Only subshape 0 can be created, and only while there
// are none; a negative index, as for a parent outside the subshapes, is refused.
bool TSShape::ensureSubshape(S32 subshape)
{
   if (subshape >= 0 && U32(subshape) < subshapeNodeStart.size())
      return true;
   if (subshape != 0 || !subshapeNodeStart.empty())
      return false;
   // A shape built from nothing gets its first subshape on the first node or object.
   subshapeNodeStart.push_back(0);
   // Nodes and objects already in the arrays are counted into the new subshape.
   subshapeNodeCount.push_back(S32(nodes.size()));
   subshapeObjectStart.push_back(0);
   subshapeObjectCount.push_back(S32(objects.size()));
   return true;
}

// The node goes at the end of its parent's subshape, or of subshape 0 without a parent, because a
// subshape's nodes form one contiguous range. Stored indices from that place on then move up by
// one. All refusals come before any node index changes.
bool TSShape::addNode(const String& name, const String& parentName, const Point3F& translation,
                      const QuatF& rotation)
{
   // Scripts find nodes by name: a nameless one could not be found again.
   if (name.isEmpty())
   {
      Con::errorf("TSShape::addNode: A node needs a name");
      return false;
   }
   if (findNode(name) >= 0)
   {
      Con::errorf("TSShape::addNode: %s already exists!", name.utf8());
      return false;
   }
   S32 parent = -1;
   S32 subshape = 0;
   if (!parentName.isEmpty())
   {
      parent = findNode(parentName);
      if (parent < 0)
      {
         Con::errorf("TSShape::addNode: Could not find parent node '%s'", parentName.utf8());
         return false;
      }
      subshape = getSubshapeForNode(parent);
   }
   if (nodes.size() >= U32(maxIndexed))
   {
      Con::errorf("TSShape::addNode: %s cannot be added (a shape has at most %d nodes)", name.utf8(), maxIndexed);
      return false;
   }
   if (!ensureSubshape(subshape))
   {
      Con::errorf("TSShape::addNode: %s cannot be added (the parent lies in no subshape)", name.utf8());
      return false;
   }

   // With starts {0, 5} and counts {5, 3}, a node added to subshape 0 gets index 5. The counts
   // become {6, 3} and the starts {0, 6}, and the old node 5 becomes 6.
   const S32 n = subshapeNodeStart[subshape] + subshapeNodeCount[subshape];
   subshapeNodeCount[subshape]++;
   for (U32 s = U32(subshape) + 1; s < subshapeNodeStart.size(); ++s)
      subshapeNodeStart[s]++;

   // The new node animates in no sequence; members at n and above move up, so no keyframe block moves.
   for (Sequence& seq : sequences)
   {
      seq.rotationNodes.insertAt(n, false);
      seq.translationNodes.insertAt(n, false);
      seq.scaleNodes.insertAt(n, false);
   }

   // The new node's parent lies in the same subshape, hence below n, so the parent index found
   // earlier stays right.
   for (Node& node : nodes)
      if (node.parentIndex >= n)
         node.parentIndex++;
   for (Object& object : objects)
      if (object.nodeIndex >= n)
         object.nodeIndex++;
   forEachSkin([n](TSSkinMesh* skin) {
      for (S32& bone : skin->batchData.boneNodes)
         if (bone >= n)
            bone++;
   });

   // Nodes, default translations and default rotations are parallel arrays and must take the
   // insertion at the same index.
   nodes.insert(U32(n), Node{addName(name), parent, -1, -1, -1});
   defaultTranslations.insert(U32(n), translation);
   defaultRotations.insert(U32(n), PackedQuat(rotation));

   init();
   return true;
}

// Keyframe blocks go first, then set members, then the node itself, and last the indices that
// refer to it. Attached objects and skin bones pass to the parent, while child nodes become roots.
bool TSShape::removeNode(const String& name)
{
   const S32 node = findNode(name);
   if (node < 0)
   {
      Con::errorf("TSShape::removeNode: Could not find node '%s'", name.utf8());
      return false;
   }
   // This index is later handed out without renumbering, which relies on a parent coming before
   // its children in the array, the order setNodeParent builds.
   const S32 parent = nodes[node].parentIndex;
   bool isBone = false;
   forEachSkin([&](TSSkinMesh* skin) {
      for (S32 bone : skin->batchData.boneNodes)
         isBone = isBone || bone == node;
   });
   // The bones of a removed node pass to its parent; a root has none to take them.
   if (isBone && parent < 0)
   {
      Con::errorf("TSShape::removeNode: Node '%s' moves a skinned mesh and has no parent to take its place",
                  name.utf8());
      return false;
   }

   // The list serves only the warning; the objects are reassigned below with the other indices.
   Vector<S32> attached;
   getNodeObjects(node, attached);
   if (!attached.empty())
      Con::warnf("TSShape::removeNode: Node '%s' has %d objects attached, these will be reassigned to the node's "
                 "parent ('%s')",
                 name.utf8(), S32(attached.size()), parent >= 0 ? getNodeName(parent).utf8() : "null");

   // The node's keyframe blocks leave the arrays; every block after them moves down.
   for (U32 i = 0; i < sequences.size(); ++i)
   {
      Sequence& seq = sequences[i];
      const S32 kf = seq.keyframeCount;
      // Erases the node's block from one keyframe array and pulls back the sequences stored behind
      // it. The member pointer picks which first index to correct, and selectsArray limits this to
      // sequences that use the same array.
      auto eraseBlock = [&](auto& data, const IndexSet& set, S32 first, S32 Sequence::*firstOf, auto selectsArray) {
         if (!set.test(node))
            return;
         // A sequence's blocks lie in increasing node order. With first index 100, ten keyframes
         // and three animated nodes below this one, the block is 130 to 139; another sequence
         // starting at 140 or later moves down by 10.
         const S32 start = first + set.countBelow(node) * kf;
         const S32 erased = eraseAnimData(data, set, first, kf, node);
         if (erased <= 0)
            return;
         for (U32 j = 0; j < sequences.size(); ++j)
         {
            // The sequence's own first index stays, because its block range still begins at the
            // same place.
            S32& other = sequences[j].*firstOf;
            if (j != i && selectsArray(sequences[j]) && other >= start + erased)
               other -= erased;
         }
      };
      auto any = [](const Sequence&) { return true; };
      eraseBlock(animRotations, seq.rotationNodes, seq.firstRotation, &Sequence::firstRotation, any);
      eraseBlock(animTranslations, seq.translationNodes, seq.firstTranslation, &Sequence::firstTranslation, any);
      // Scale keyframes live in different arrays depending on their kind, all indexed by
      // firstScale. Correcting a sequence of another kind would make it read the wrong keyframes.
      const U32 kind = seq.scaleKind();
      auto sameKind = [kind](const Sequence& other) {
         auto arrayOf = [](U32 k) { return k == ScaleArbitrary ? 2 : (k == ScaleAligned ? 1 : 0); };
         return arrayOf(other.scaleKind()) == arrayOf(kind);
      };
      if (kind == ScaleArbitrary)
      {
         // Two parallel arrays under one first index: the second is erased without moving it again.
         eraseAnimData(animArbitraryScaleFactors, seq.scaleNodes, seq.firstScale, kf, node);
         eraseBlock(animArbitraryScaleRotations, seq.scaleNodes, seq.firstScale, &Sequence::firstScale, sameKind);
      }
      else if (kind == ScaleAligned)
         eraseBlock(animAlignedScales, seq.scaleNodes, seq.firstScale, &Sequence::firstScale, sameKind);
      else
         eraseBlock(animUniformScales, seq.scaleNodes, seq.firstScale, &Sequence::firstScale, sameKind);
   }
   // The node leaves the sets only now, because the block offsets above were computed from them. A
   // set may have lost its last member, so the dirty flags are worked out again.
   for (Sequence& seq : sequences)
   {
      seq.rotationNodes.removeAt(node);
      seq.translationNodes.removeAt(node);
      seq.scaleNodes.removeAt(node);
      seq.updateDirtyFlags();
   }

   nodes.erase(U32(node));
   defaultTranslations.erase(U32(node));
   defaultRotations.erase(U32(node));
   // The subshape is looked up while the ranges still have their old starts and counts; only then
   // do they shrink.
   const S32 subshape = getSubshapeForNode(node);
   if (subshape >= 0)
   {
      subshapeNodeCount[subshape]--;
      for (U32 s = U32(subshape) + 1; s < subshapeNodeStart.size(); ++s)
         subshapeNodeStart[s]--;
   }

   // If node 3 goes, a child with parent 3 becomes a root, and a parent index of 5 becomes 4.
   for (Node& other : nodes)
   {
      if (other.parentIndex == node)
         other.parentIndex = -1;
      else if (other.parentIndex > node)
         other.parentIndex--;
   }
   // Objects of a removed root end up with node -1. Bones cannot, since a root that moves a skin
   // was refused above.
   auto renumber = [node, parent](S32& index) {
      if (index == node)
         index = parent;
      else if (index > node)
         index--;
   };
   for (Object& object : objects)
      renumber(object.nodeIndex);
   forEachSkin([&](TSSkinMesh* skin) {
      for (S32& bone : skin->batchData.boneNodes)
         renumber(bone);
   });

   // The name entry goes only if nothing else uses it, so the node has to be out of the array
   // first.
   removeName(name);
   init();
   return true;
}

bool TSShape::setNodeTransform(const String& name, const Point3F& translation, const QuatF& rotation)
{
   const S32 node = findNode(name);
   if (node < 0)
   {
      Con::errorf("TSShape::setNodeTransform: Could not find node '%s'", name.utf8());
      return false;
   }
   // Only the default pose changes. Keyframes stay as they are, and no index moves.
   defaultTranslations[node] = translation;
   defaultRotations[node] = PackedQuat(rotation);
   return true;
}

// --- re-parenting -------------------------------------------------------------------------------------

namespace
{
   /// Reorders a sequence's keyframe blocks of one node set after the nodes were renumbered: block k lies
   /// at first + k * keyframes for the k-th member in increasing order.
   template <class T>
   void reorderBlocks(Vector<T>& data, S32 first, S32 keyframes, const IndexSet& oldSet, const IndexSet& newSet,
                      const Vector<S32>& newIndexOf)
   {
      // The product is taken in 64 bits so that large counts cannot overflow. An empty or
      // out-of-range span leaves the data untouched.
      const S64 span = S64(oldSet.count()) * keyframes;
      if (keyframes <= 0 || span == 0 || first < 0 || S64(first) + span > S64(data.size()))
         return;
      // The blocks are gathered in a separate buffer, since writing in place could overwrite one
      // that has yet to be read.
      Vector<T> blocks;
      blocks.setSize(U32(span));
      for (S32 m = oldSet.first(); m < S32(newIndexOf.size()); oldSet.next(m))
      {
         // Take members 2 and 5 with ten keyframes, renumbered to 6 and 3. Node 2's block was
         // first, but 6 is the second member of the new set, so its keyframes go to offset 10 and
         // those of node 5 to offset 0.
         const S64 from = S64(first) + S64(oldSet.countBelow(m)) * keyframes;
         const S64 to = S64(newSet.countBelow(newIndexOf[m])) * keyframes;
         for (S32 k = 0; k < keyframes; ++k)
            blocks[U32(to + k)] = data[U32(from + k)];
      }
      for (U32 k = 0; k < blocks.size(); ++k)
         data[U32(first) + k] = blocks[k];
   }

   IndexSet mapNodeSet(const IndexSet& set, const Vector<S32>& newIndexOf)
   {
      IndexSet mapped;
      mapped.clear();
      // The renumbering maps each node to a different index, so the new set has as many members as
      // the old and the blocks fill the same span.
      for (S32 m = set.first(); m < S32(newIndexOf.size()); set.next(m))
         mapped.add(newIndexOf[m]);
      return mapped;
   }
}

// The order gives, for each new place, the old index of the node that goes there, and must list
// each node exactly once. Subshape ranges are not touched here: the caller sets them to match.
void TSShape::reorderNodes(const Vector<S32>& order)
{
   Vector<S32> newIndexOf;
   newIndexOf.setSize(order.size());
   // This inverts the order: {2, 0, 1} says that old node 2 comes first, so newIndexOf becomes {1,
   // 2, 0}.
   for (U32 i = 0; i < order.size(); ++i)
      newIndexOf[order[i]] = S32(i);
   // An index of -1, meaning no parent or node, passes through unchanged.
   auto renumber = [&](S32 index) { return index >= 0 && U32(index) < newIndexOf.size() ? newIndexOf[index] : index; };

   // Reading from copies is needed because places are overwritten while their old contents may
   // still be wanted further on.
   Vector<Node> oldNodes = nodes;
   Vector<Point3F> oldTranslations = defaultTranslations;
   Vector<PackedQuat> oldRotations = defaultRotations;
   for (U32 i = 0; i < order.size(); ++i)
   {
      nodes[i] = oldNodes[order[i]];
      nodes[i].parentIndex = renumber(nodes[i].parentIndex);
      defaultTranslations[i] = oldTranslations[order[i]];
      defaultRotations[i] = oldRotations[order[i]];
   }
   for (Object& object : objects)
      object.nodeIndex = renumber(object.nodeIndex);
   forEachSkin([&](TSSkinMesh* skin) {
      for (S32& bone : skin->batchData.boneNodes)
         bone = renumber(bone);
   });

   for (Sequence& seq : sequences)
   {
      const S32 kf = seq.keyframeCount;
      // The old and new sets are both needed to move the blocks, so the sequence's own sets are
      // replaced only at the end of the pass.
      const IndexSet rotations = mapNodeSet(seq.rotationNodes, newIndexOf);
      const IndexSet translations = mapNodeSet(seq.translationNodes, newIndexOf);
      const IndexSet scales = mapNodeSet(seq.scaleNodes, newIndexOf);
      reorderBlocks(animRotations, seq.firstRotation, kf, seq.rotationNodes, rotations, newIndexOf);
      reorderBlocks(animTranslations, seq.firstTranslation, kf, seq.translationNodes, translations, newIndexOf);
      switch (seq.scaleKind())
      {
         case ScaleArbitrary:
            // Rotations and factors share one first index, so both have to be reordered in the
            // same way.
            reorderBlocks(animArbitraryScaleRotations, seq.firstScale, kf, seq.scaleNodes, scales, newIndexOf);
            reorderBlocks(animArbitraryScaleFactors, seq.firstScale, kf, seq.scaleNodes, scales, newIndexOf);
            break;
         case ScaleAligned:
            reorderBlocks(animAlignedScales, seq.firstScale, kf, seq.scaleNodes, scales, newIndexOf);
            break;
         default: reorderBlocks(animUniformScales, seq.firstScale, kf, seq.scaleNodes, scales, newIndexOf); break;
      }
      seq.rotationNodes = rotations;
      seq.translationNodes = translations;
      seq.scaleNodes = scales;
   }
}

// A parent of -1 makes the node a root. The nodes are then reordered so that subshapes stay
// contiguous and parents precede their children; the default transforms travel with their nodes
// unchanged.
bool TSShape::setNodeParent(S32 node, S32 parent)
{
   if (node < 0 || U32(node) >= nodes.size() || parent < -1 || parent >= S32(nodes.size()))
      return false;
   // Climbing from the new parent to its root must not meet the node, or the hierarchy would form
   // a loop.
   for (S32 a = parent; a >= 0; a = nodes[a].parentIndex)
      if (a == node)
      {
         Con::errorf("TSShape::setNodeParent: '%s' cannot hang under '%s' (it is the node itself or one of its "
                     "descendants)",
                     getNodeName(node).utf8(), getNodeName(parent).utf8());
         return false;
      }

   // A node belongs to the subshape of its topmost ancestor: the moved subtree joins its new parent's.
   const U32 subshapes = subshapeNodeStart.size();
   Vector<S32> subshapeOf;
   subshapeOf.setSize(nodes.size());
   // Membership is recorded from the old ranges, before the new parent takes effect. A node turned
   // into a root therefore stays in the subshape it had.
   for (U32 i = 0; i < nodes.size(); ++i)
      subshapeOf[i] = getSubshapeForNode(S32(i));
   nodes[node].parentIndex = parent;
   for (U32 i = 0; i < nodes.size(); ++i)
   {
      S32 top = S32(i);
      // The guard ends the climb even if the parent links already form a loop.
      for (S32 guard = 0; nodes[top].parentIndex >= 0 && guard <= S32(nodes.size()); ++guard)
         top = nodes[top].parentIndex;
      // Overwriting in place works because a topmost node is its own top, so its entry keeps its
      // old value.
      subshapeOf[i] = subshapeOf[top];
   }

   // Per subshape in order, its nodes in their old order, each one after its parent.
   Vector<S32> order;
   Vector<bool> placed;
   placed.setSize(nodes.size());
   for (U32 i = 0; i < placed.size(); ++i)
      placed[i] = false;
   for (U32 s = 0; s < subshapes; ++s)
   {
      subshapeNodeStart[s] = S32(order.size());
      for (U32 i = 0; i < nodes.size(); ++i)
      {
         if (subshapeOf[i] != S32(s) || placed[i])
            continue;
         // The unplaced ancestors first, the topmost of them first.
         Vector<S32> chain;
         // If node 1 of {0, 1, 2} is hung under node 2, itself a child of 0, the chain for node 1
         // is {1, 2}. Read backwards it places 2 before 1, giving the order {0, 2, 1}.
         for (S32 a = S32(i); a >= 0 && !placed[a]; a = nodes[a].parentIndex)
            chain.push_back(a);
         for (S32 c = S32(chain.size()) - 1; c >= 0; --c)
         {
            placed[chain[c]] = true;
            order.push_back(chain[c]);
         }
      }
      // A subshape that lost all its nodes gets count 0 and starts where the next one does.
      subshapeNodeCount[s] = S32(order.size()) - subshapeNodeStart[s];
   }
   // Nodes outside every subshape keep their place at the end.
   for (U32 i = 0; i < nodes.size(); ++i)
      if (!placed[i])
         order.push_back(S32(i));

   // The ranges already describe the new order while the nodes are still in the old one, so no
   // lookup by subshape may come between them and this call.
   reorderNodes(order);
   init();
   return true;
}
