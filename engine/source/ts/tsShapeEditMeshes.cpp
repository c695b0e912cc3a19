// Editing meshes by name ("box2": object box at detail size 2): putting a mesh under a name (making its
// object and detail), copying meshes between shapes, box meshes, removing meshes and moving them to
// another detail size.
#include "ts/tsShape.h"

#include "console/console.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsSkinMesh.h"

namespace
{
   /// The detail name a mesh's object calls for: collision meshes ("col", "loscol") have their own kinds.
   const char* detailNameFor(const String& base)
   {
      // Both tests compare the whole base name, ignoring case, so "LOSCOL" falls through to the
      // second test and "column" gets "detail".
      if (base.equal("col", String::NoCase))
         return "collision";
      if (base.equal("loscol", String::NoCase))
         return "loscol";
      return "detail";
   }
}

// The mesh passes to the shape only when this returns true: each failure returns before the mesh
// is stored, so the caller still owns it. The object comes from the name, the slot from the size.
// If the size is new to the object's subshape, a detail is added and its other objects are
// adjusted to match.
bool TSShape::addMeshByName(TSMesh* mesh, const String& meshName)
{
   // The size stays 999 unless getTrailingNumber writes another number into it.
   S32 size = 999;
   const String base = String::getTrailingNumber(meshName.utf8(), size);
   if (base.isEmpty())
   {
      Con::errorf("TSShape::addMeshByName: Mesh name '%s' has no object name before its size", meshName.utf8());
      return false;
   }
   // A missing object is made in subshape 0 without mesh slots, and addObject creates that
   // subshape if the shape has none. An existing object keeps its own subshape, and the detail is
   // then sought there.
   S32 object = findObject(base);
   if (object < 0)
      object = addObject(base, 0);
   if (object < 0)
      return false;
   const S32 subshape = getSubshapeForObject(object);
   if (subshape < 0)
   {
      Con::errorf("TSShape::addMeshByName: Object '%s' lies in no subshape", base.utf8());
      return false;
   }

   // The scan relies on the list running from the largest size down. With sizes 100, 50 and 10,
   // size 50 stops at slot 1 and reuses that detail; size 20 stops at slot 2, before the 10, and
   // needs a new one; size 5 runs to slot 3, the end.
   Vector<S32> list;
   getSubshapeDetails(subshape, list);
   U32 slot = 0;
   while (slot < list.size() && details[list[slot]].size > F32(size))
      ++slot;
   const bool newDetail = slot == list.size() || details[list[slot]].size != F32(size);
   if (newDetail)
   {
      // The subshape's details from that place on take the slot after theirs.
      for (U32 i = slot; i < list.size(); ++i)
         if (details[list[i]].subshape >= 0)
            details[list[i]].objectDetail++;
      // The slots above were moved first, while the indices in the list still named the details
      // they were collected for.
      const S32 added = addDetail(detailNameFor(base), size, subshape);
      details[added].objectDetail = S32(slot);
   }

   // A slot number means the same detail for all objects of a subshape, so the others have to be
   // visited too. A new detail at slot 1 puts an empty slot there in an object with three meshes,
   // while an object with one mesh needs none.
   const S32 start = subshapeObjectStart[subshape];
   for (S32 o = start; o < start + subshapeObjectCount[subshape]; ++o)
   {
      Object& other = objects[o];
      if (o == object)
      {
         // An existing slot is overwritten in place. Otherwise addMeshToObject inserts one and
         // pads the gap: an object with one slot that gets a mesh at slot 3 receives empty slots 1
         // and 2 first.
         if (!newDetail && other.meshCount > S32(slot))
         {
            TSMesh*& held = meshes[other.firstMesh + slot];
            if (held != mesh)
            {
               // The old mesh is deleted only after its slot has been overwritten and if no other
               // slot holds it, since one mesh can fill several slots.
               TSMesh* old = held;
               held = mesh;
               if (old && !meshes.contains(old))
                  delete old;
            }
         }
         else
            addMeshToObject(o, S32(slot), mesh);
      }
      else if (newDetail && other.meshCount > S32(slot))
         addMeshToObject(o, S32(slot), nullptr);
   }

   // This needs the mesh's own bounds to be computed already. The box can only grow here, and the
   // radius reaches from its centre to a corner: extents of -1 to 1 on each axis give about 1.73.
   bounds.minExtents.setMin(mesh->bounds.minExtents);
   bounds.maxExtents.setMax(mesh->bounds.maxExtents);
   center = (bounds.minExtents + bounds.maxExtents) * 0.5f;
   radius = secondaryRadius = (bounds.maxExtents - center).len();

   init();
   return true;
}

// The size is the full edge length per axis: size (2, 4, 6) around the origin puts the first
// corner at (1, -2, 3). The caller owns the returned mesh until addMeshByName accepts it.
TSMesh* TSShape::createBoxMesh(const Point3F& centre, const Point3F& size)
{
   TSMesh* mesh = new TSMesh;
   const Point3F half = size * 0.5f;
   // Corner signs in vertex order: (+,-,+), (-,-,+), (+,+,+), (-,+,+), then the same with z below.
   static const F32 signs[8][3] = {{1, -1, 1},  {-1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
                                   {1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
   static const F32 uvs[8][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
   // About 1 / sqrt(3), which gives the diagonal corner normals unit length. The faces share these
   // eight vertices, so there are no separate normals per face.
   const F32 n = 0.57735f;
   for (S32 i = 0; i < 8; ++i)
   {
      mesh->positions.push_back(
         Point3F(centre.x + signs[i][0] * half.x, centre.y + signs[i][1] * half.y, centre.z + signs[i][2] * half.z));
      mesh->normals.push_back(Point3F(signs[i][0] * n, signs[i][1] * n, signs[i][2] * n));
      mesh->texCoords.push_back(Point2F(uvs[i][0], uvs[i][1]));
   }
   // Fourteen strip indices make 14 - 2 = 12 triangles, two for each of the six faces. The order
   // matters: 0, 1, 2, 3 covers the top, and 7 then turns the strip onto the +y side.
   for (U32 index : {0u, 1u, 2u, 3u, 7u, 1u, 5u, 4u, 7u, 6u, 2u, 4u, 0u, 1u})
      mesh->indices.push_back(index);
   TSMesh::Primitive strip;
   strip.start = 0;
   strip.count = 14;
   // A strip without a material; bit 29 is carried along.
   strip.material = TSMesh::Primitive::Strip | TSMesh::Primitive::NoMaterial | 0x20000000;
   mesh->primitives.push_back(strip);
   mesh->frameCount = 1;
   mesh->materialFrameCount = 1;
   mesh->verticesPerFrame = 8;
   // Tangents need the positions and normals filled in above, and addMeshByName later reads the
   // bounds.
   mesh->createTangents(mesh->positions, mesh->normals);
   mesh->computeBounds();
   return mesh;
}

bool TSShape::addMesh(const TSShape* source, const String& sourceMeshName, const String& meshName)
{
   const TSMesh* from = source ? source->findMesh(sourceMeshName) : nullptr;
   if (!from)
   {
      Con::errorf("TSShape::addMesh: Could not find mesh '%s' in shape", sourceMeshName.utf8());
      return false;
   }
   // Nothing here remaps bone indices, so each has to be a node index of this shape: with 20
   // nodes, 0 to 19. The check precedes the copy, so a refusal has nothing to free.
   if (from->getMeshType() == TSMesh::SkinnedType)
      for (S32 bone : static_cast<const TSSkinMesh*>(from)->batchData.boneNodes)
         if (bone < 0 || U32(bone) >= nodes.size())
         {
            Con::errorf("TSShape::addMesh: Cannot add skinned mesh '%s' (weighted to invalid node for this shape)",
                        sourceMeshName.utf8());
            return false;
         }

   TSMesh* mesh = TSMesh::copyMesh(*from);
   if (mesh->getMeshType() != TSMesh::SkinnedType)
      mesh->createVBIB();

   // Another shape's material indices name its own list: each primitive gets an entry of this one.
   if (source != this && source->materialList)
   {
      if (!materialList)
         materialList = new TSMaterialList;
      for (TSMesh::Primitive& prim : mesh->primitives)
      {
         if (prim.material & TSMesh::Primitive::NoMaterial)
            continue;
         // An index beyond the source's list has no entry to copy, and the primitive keeps it
         // unchanged.
         const U32 index = prim.material & TSMesh::Primitive::MaterialMask;
         if (index >= source->materialList->size())
            continue;
         materialList->push_back(source->materialList->getMaterialName(index), source->materialList->getFlags(index));
         // Only the index bits are replaced; the primitive type and flags stay. If this list had
         // four entries, the new one is the fifth and the primitive gets index 4.
         prim.material = (prim.material & ~U32(TSMesh::Primitive::MaterialMask)) | (materialList->size() - 1);
      }
   }

   if (!addMeshByName(mesh, meshName))
   {
      delete mesh;
      return false;
   }
   return true;
}

bool TSShape::removeMesh(const String& meshName)
{
   S32 object = -1, slot = -1;
   if (!findMeshIndex(meshName, object, slot) || slot >= objects[object].meshCount ||
       !meshes[objects[object].firstMesh + slot])
   {
      Con::errorf("TSShape::removeMesh: Could not find mesh '%s'", meshName.utf8());
      return false;
   }
   // The slot is cleared before the search, or the mesh would find itself there and not be
   // deleted. The reference must not be used after removeMeshFromObject, which can erase slots.
   TSMesh*& held = meshes[objects[object].firstMesh + slot];
   TSMesh* mesh = held;
   held = nullptr;
   if (!meshes.contains(mesh))
      delete mesh;
   removeMeshFromObject(object, slot);
   // Dropping the trailing empty slots can leave the object with none, and it then goes too.
   if (objects[object].meshCount == 0)
      removeObject(getObjectName(object));
   updateSmallestVisibleDetail();
   init();
   return true;
}

bool TSShape::setMeshSize(const String& meshName, S32 size)
{
   S32 object = -1, slot = -1;
   if (!findMeshIndex(meshName, object, slot) || slot >= objects[object].meshCount ||
       !meshes[objects[object].firstMesh + slot])
   {
      Con::errorf("TSShape::setMeshSize: Could not find mesh '%s'", meshName.utf8());
      return false;
   }
   // The pointer and the name are taken before the slot is emptied. removeMeshFromObject clears
   // the slot without deleting the mesh, and the object stays even with no slots left, so
   // addMeshByName finds it again with its node. Moving "box2" to size 10 files the mesh as
   // "box10", replacing any mesh the object already has at that size.
   TSMesh* mesh = meshes[objects[object].firstMesh + slot];
   const String objectName = getObjectName(object);
   removeMeshFromObject(object, slot);
   addMeshByName(mesh, String::ToString("%s%d", objectName.utf8(), size));
   updateSmallestVisibleDetail();
   init();
   return true;
}
