// Shapes: ownership, the name table and the lookups game code calls constantly.
#include "ts/tsShape.h"

#include "console/console.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

#include <unordered_set>

// Sequence::read chooses the stored layout by this value, so it has to be set before any sequence
// is read: left at -1 it selects the form used before version 22.
S32 TSShape::readingVersion = -1;
S32 TSShape::smSkipLoadDLs = 0;

namespace
{
   // The name getters return it by reference, so it has to outlive the call; a local string would
   // not.
   const String gNoName;
}

TSShape::TSShape()
{
   center = Point3F(0, 0, 0);
   bounds = Box3F(Point3F(0, 0, 0), Point3F(0, 0, 0));
}

// The shape owns its material list, meshes, imposters and detail hulls through raw pointers. Code
// that takes one away for itself has to clear the pointer here too, or it is deleted twice.
TSShape::~TSShape()
{
   delete materialList;
   clearMeshes();
   for (TSLastDetail* imposter : detailImposters)
      delete imposter;
   detailImposters.clear();
   freeDetailHulls();
}

void TSShape::clearMeshes()
{
   // Editing may leave one mesh in two slots; each goes once.
   std::unordered_set<TSMesh*> deleted;
   for (TSMesh* mesh : meshes)
      if (mesh && deleted.insert(mesh).second)
         delete mesh;
   meshes.clear();
}

void TSShape::freeDetailHulls()
{
   for (DetailHull* hull : detailHulls)
      delete hull;
   detailHulls.clear();
}


// --- lookups ------------------------------------------------------------------------------------------

S32 TSShape::findName(const String& name) const
{
   for (U32 i = 0; i < names.size(); ++i)
      if (names[i].equal(name, String::NoCase))
         return S32(i);
   return -1;
}

S32 TSShape::findNode(S32 nameIndex) const
{
   for (U32 i = 0; i < nodes.size(); ++i)
      if (nodes[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::findObject(S32 nameIndex) const
{
   for (U32 i = 0; i < objects.size(); ++i)
      if (objects[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::findDetail(S32 nameIndex) const
{
   for (U32 i = 0; i < details.size(); ++i)
      if (details[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::findSequence(S32 nameIndex) const
{
   for (U32 i = 0; i < sequences.size(); ++i)
      if (sequences[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

const String& TSShape::getNodeName(S32 i) const
{
   const S32 index = nodes[i].nameIndex;
   return index < 0 ? gNoName : names[index];
}

const String& TSShape::getObjectName(S32 i) const
{
   const S32 index = objects[i].nameIndex;
   return index < 0 ? gNoName : names[index];
}

S32 TSShape::getSubshapeForNode(S32 node) const
{
   for (U32 s = 0; s < subshapeNodeStart.size() && s < subshapeNodeCount.size(); ++s)
      if (node >= subshapeNodeStart[s] && node < subshapeNodeStart[s] + subshapeNodeCount[s])
         return S32(s);
   return -1;
}

S32 TSShape::getSubshapeForObject(S32 object) const
{
   for (U32 s = 0; s < subshapeObjectStart.size() && s < subshapeObjectCount.size(); ++s)
      if (object >= subshapeObjectStart[s] && object < subshapeObjectStart[s] + subshapeObjectCount[s])
         return S32(s);
   return -1;
}

// A detail with a negative subshape belongs to every subshape. The place in out, not the detail
// number, is the mesh index within an object, and findMeshIndex and getObjectDetails count on that
// order.
void TSShape::getSubshapeDetails(S32 subshape, Vector<S32>& out) const
{
   out.clear();
   for (U32 i = 0; i < details.size(); ++i)
      if (details[i].subshape == subshape || details[i].subshape < 0)
         out.push_back(S32(i));
}

// Adds to out without clearing it, unlike getSubshapeDetails. A node of -1 takes every object, not
// just those without a node.
void TSShape::getNodeObjects(S32 node, Vector<S32>& out) const
{
   for (U32 i = 0; i < objects.size(); ++i)
      if (node == -1 || objects[i].nodeIndex == node)
         out.push_back(S32(i));
}

void TSShape::getNodeChildren(S32 node, Vector<S32>& out) const
{
   for (U32 i = 0; i < nodes.size(); ++i)
      if (nodes[i].parentIndex == node)
         out.push_back(S32(i));
}

// The number at the end of the name is the detail size and the rest is the object name. If the
// object's subshape has details 0 (size 64) and 2 (size 32), "Box32" gives meshIndex 1, the place
// in that list. On failure objectIndex may already be set, so only the result tells whether the
// two can be used.
bool TSShape::findMeshIndex(const String& meshName, S32& objectIndex, S32& meshIndex) const
{
   S32 size = 999;
   const String base = String::getTrailingNumber(meshName.utf8(), size);
   objectIndex = findObject(base);
   if (objectIndex < 0)
      return false;
   Vector<S32> subshapeDetails;
   getSubshapeDetails(getSubshapeForObject(objectIndex), subshapeDetails);
   for (U32 i = 0; i < subshapeDetails.size(); ++i)
      if (details[subshapeDetails[i]].size == F32(size))
      {
         meshIndex = S32(i);
         return true;
      }
   return false;
}

TSMesh* TSShape::findMesh(const String& meshName) const
{
   S32 objectIndex, meshIndex;
   if (!findMeshIndex(meshName, objectIndex, meshIndex))
      return nullptr;
   const Object& object = objects[objectIndex];
   // An object may have fewer meshes than its subshape has details, and the place found could then
   // fall among another object's meshes.
   if (meshIndex >= object.meshCount)
      return nullptr;
   const S32 slot = object.firstMesh + meshIndex;
   return slot >= 0 && U32(slot) < meshes.size() ? meshes[slot] : nullptr;
}

void TSShape::getObjectDetails(S32 object, Vector<S32>& out) const
{
   Vector<S32> subshapeDetails;
   getSubshapeDetails(getSubshapeForObject(object), subshapeDetails);
   const Object& obj = objects[object];
   for (S32 i = 0; i < obj.meshCount && U32(i) < subshapeDetails.size(); ++i)
   {
      const S32 slot = obj.firstMesh + i;
      if (slot >= 0 && U32(slot) < meshes.size() && meshes[slot])
         out.push_back(subshapeDetails[i]);
   }
}

S32 TSShape::getTargetCount() const
{
   return materialList ? S32(materialList->size()) : 0;
}

const String& TSShape::getTargetName(S32 i) const
{
   if (!materialList || i < 0 || U32(i) >= materialList->size())
      return gNoName;
   return materialList->getMaterialName(U32(i));
}

// --- names --------------------------------------------------------------------------------------------

S32 TSShape::addName(const String& name)
{
   // The name getters take -1 as no name, so the result can be stored as a nameIndex directly.
   if (name.isEmpty())
      return -1;
   const S32 index = findName(name);
   // The search ignores case, so adding "root" when "Root" is held returns the old entry, and its
   // spelling stays.
   if (index >= 0)
      return index;
   names.push_back(name.intern());
   return S32(names.size() - 1);
}

bool TSShape::removeName(const String& name)
{
   const S32 index = findName(name);
   if (index < 0)
      return false;
   // Records refer to names by index, so a name still in use stays. The lists tested here and
   // those passed to lower must be the same: a kind of record left out would end up with indices
   // that name the wrong string.
   auto uses = [index](const auto& list)
   {
      for (const auto& element : list)
         if (element.nameIndex == index)
            return true;
      return false;
   };
   // IFL materials name their frame lists through the table too.
   if (uses(nodes) || uses(objects) || uses(sequences) || uses(details) || uses(iflMaterials))
      return false;
   names.erase(U32(index));
   // Erasing moved the later names down one place: with index 3 gone, 4 becomes 3 and 7 becomes 6.
   // A nameIndex of -1 is below index, so unnamed records are not touched.
   auto lower = [index](auto& list)
   {
      for (auto& element : list)
         if (element.nameIndex > index)
            --element.nameIndex;
   };
   lower(nodes);
   lower(objects);
   lower(sequences);
   lower(details);
   lower(iflMaterials);
   return true;
}
