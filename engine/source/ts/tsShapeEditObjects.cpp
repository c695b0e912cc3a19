// Editing objects and their mesh slots: adding and removing objects with their object states, attaching
// objects to nodes, and inserting and dropping mesh slots while every object's firstMesh and every
// detail's slot number keep naming the same meshes.
#include "ts/tsShape.h"

#include "console/console.h"
#include "ts/tsMesh.h"

S32 TSShape::addObject(const String& name, S32 subshape)
{
   if (!ensureSubshape(subshape))
   {
      Con::errorf("TSShape::addObject: Could not find subshape %d for object '%s'", subshape, name.utf8());
      return -1;
   }
   if (objects.size() >= U32(maxIndexed))
   {
      Con::errorf("TSShape::addObject: %s cannot be added (a shape has at most %d objects)", name.utf8(), maxIndexed);
      return -1;
   }
   const S32 o = subshapeObjectStart[subshape] + subshapeObjectCount[subshape];
   subshapeObjectCount[subshape]++;
   for (U32 s = U32(subshape) + 1; s < subshapeObjectStart.size(); ++s)
      subshapeObjectStart[s]++;

   // Its slots will start where the previous object's end.
   const S32 firstMesh = o > 0 ? objects[o - 1].firstMesh + objects[o - 1].meshCount : 0;
   const S32 node = nodes.empty() ? -1 : 0;
   objects.insert(U32(o), Object{addName(name), 0, firstMesh, node, 0, 0});

   // The default states come first in objectStates, one per object; the sequences' blocks follow.
   objectStates.insert(U32(o), ObjectState{1.0f, 0, 0});
   for (Sequence& seq : sequences)
   {
      seq.firstObjectState++;
      seq.visibilityObjects.insertAt(o, false);
      seq.frameObjects.insertAt(o, false);
      seq.materialFrameObjects.insertAt(o, false);
   }
   return o;
}

bool TSShape::removeObject(const String& name)
{
   const S32 o = findObject(name);
   if (o < 0)
   {
      Con::errorf("TSShape::removeObject: Could not find object '%s'", name.utf8());
      return false;
   }
   const S32 subshape = getSubshapeForObject(o);
   objects.erase(U32(o));
   if (subshape >= 0)
   {
      subshapeObjectCount[subshape]--;
      for (U32 s = U32(subshape) + 1; s < subshapeObjectStart.size(); ++s)
         subshapeObjectStart[s]--;
   }

   for (U32 i = 0; i < sequences.size(); ++i)
   {
      Sequence& seq = sequences[i];
      const IndexSet animated = seq.objectStateObjects();
      if (animated.test(o))
      {
         const S32 start = seq.firstObjectState + animated.countBelow(o) * seq.keyframeCount;
         const S32 erased = eraseAnimData(objectStates, animated, seq.firstObjectState, seq.keyframeCount, o);
         for (U32 j = 0; j < sequences.size(); ++j)
            if (j != i && sequences[j].firstObjectState >= start + erased)
               sequences[j].firstObjectState -= erased;
      }
   }
   for (Sequence& seq : sequences)
   {
      seq.visibilityObjects.removeAt(o);
      seq.frameObjects.removeAt(o);
      seq.materialFrameObjects.removeAt(o);
      seq.updateDirtyFlags();
      seq.dirtyFlags &= ~U32(Sequence::DecalsDirty);
   }
   if (U32(o) < objectStates.size())
   {
      objectStates.erase(U32(o));
      for (Sequence& seq : sequences)
         if (seq.firstObjectState > o)
            seq.firstObjectState--;
   }

   removeName(name);
   // Polygon counts and translucency starts count objects.
   init();
   return true;
}

bool TSShape::setObjectNode(const String& objectName, const String& nodeName)
{
   const S32 object = findObject(objectName);
   if (object < 0)
   {
      Con::errorf("TSShape::setObjectNode: Could not find object '%s'", objectName.utf8());
      return false;
   }
   const S32 node = findNode(nodeName);
   if (node < 0)
   {
      Con::errorf("TSShape::setObjectNode: Could not find node '%s'", nodeName.utf8());
      return false;
   }
   objects[object].nodeIndex = node;
   return true;
}

// --- mesh slots ---------------------------------------------------------------------------------------

namespace
{
   /// An empty object's firstMesh only says where its first mesh will go: it is kept inside the slot list
   /// and out of every other object's slots.
   void settleEmptyObjects(Vector<TSShape::Object>& objects, S32 slotCount)
   {
      for (TSShape::Object& empty : objects)
      {
         if (empty.meshCount != 0)
            continue;
         empty.firstMesh = getMax(0, getMin(empty.firstMesh, slotCount));
         for (const TSShape::Object& other : objects)
            if (other.meshCount > 0 && empty.firstMesh > other.firstMesh &&
                empty.firstMesh < other.firstMesh + other.meshCount)
               empty.firstMesh = other.firstMesh + other.meshCount;
      }
   }
}

void TSShape::shiftMeshSlots(S32 except, S32 from, S32 delta)
{
   for (U32 i = 0; i < objects.size(); ++i)
      if (S32(i) != except && objects[i].firstMesh >= from)
         objects[i].firstMesh += delta;
}

void TSShape::addMeshToObject(S32 object, S32 slot, TSMesh* mesh)
{
   if (object < 0 || U32(object) >= objects.size() || slot < 0)
      return;
   Object& target = objects[object];
   // An empty slot at or past the end is no slot at all.
   if (!mesh && slot >= target.meshCount)
      return;
   const S32 firstMesh = target.firstMesh;
   S32 added = 0;
   for (; target.meshCount < slot; ++added)
      meshes.insert(U32(firstMesh + target.meshCount++), nullptr);
   meshes.insert(U32(firstMesh + slot), mesh);
   target.meshCount++;
   added++;
   shiftMeshSlots(object, firstMesh, added);
   settleEmptyObjects(objects, S32(meshes.size()));
}

void TSShape::removeSubshapeSlot(S32 subshape, S32 slot)
{
   if (subshape < 0 || U32(subshape) >= subshapeObjectStart.size())
      return;
   const S32 start = subshapeObjectStart[subshape];
   for (S32 o = start; o < start + subshapeObjectCount[subshape] && U32(o) < objects.size(); ++o)
   {
      Object& object = objects[o];
      if (object.meshCount <= slot)
         continue;
      TSMesh* mesh = meshes[object.firstMesh + slot];
      meshes.erase(U32(object.firstMesh + slot));
      if (mesh && !meshes.contains(mesh))
         delete mesh;
      object.meshCount--;
      shiftMeshSlots(o, object.firstMesh + 1, -1);
   }
   for (Detail& detail : details)
      if (detail.subshape == subshape && detail.objectDetail > slot)
         detail.objectDetail--;
   settleEmptyObjects(objects, S32(meshes.size()));
}

void TSShape::removeMeshFromObject(S32 object, S32 slot)
{
   if (object < 0 || U32(object) >= objects.size() || slot < 0 || slot >= objects[object].meshCount)
      return;
   meshes[objects[object].firstMesh + slot] = nullptr;

   // A slot no object of the subshape fills any more goes from all of them, with its detail. (The slot
   // numbers of other subshapes belong to their own details.)
   const S32 subshape = getSubshapeForObject(object);
   bool used = false;
   if (subshape >= 0)
   {
      const S32 start = subshapeObjectStart[subshape];
      for (S32 o = start; o < start + subshapeObjectCount[subshape] && !used; ++o)
         used = objects[o].meshCount > slot && meshes[objects[o].firstMesh + slot] != nullptr;
   }
   if (subshape >= 0 && !used)
   {
      Vector<S32> subshapeDetails;
      getSubshapeDetails(subshape, subshapeDetails);
      if (U32(slot) >= subshapeDetails.size())
         removeSubshapeSlot(subshape, slot);
      // A billboard detail stands in every subshape's list; it goes only with removeDetail.
      else if (details[subshapeDetails[slot]].subshape >= 0)
         removeDetail(subshapeDetails[slot]);
   }

   // Trailing empty slots are the same as no slots.
   Object& target = objects[object];
   S32 dropped = 0;
   while (target.meshCount > 0 && !meshes[target.firstMesh + target.meshCount - 1])
   {
      meshes.erase(U32(target.firstMesh + target.meshCount - 1));
      target.meshCount--;
      dropped++;
   }
   if (dropped)
   {
      shiftMeshSlots(object, target.firstMesh + 1, -dropped);
      settleEmptyObjects(objects, S32(meshes.size()));
   }
}
