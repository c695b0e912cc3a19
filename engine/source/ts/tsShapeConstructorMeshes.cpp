// Shape constructor console methods, second part: objects, meshes, their materials and the billboard
// (imposter) details.
#include "ts/tsShapeConstructorCalls.h"

#include "core/resourceManager.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

#include <cstdio>

using namespace ShapeConstructorCalls;

// Lets scripts inspect and edit the objects, meshes, materials and billboard details of the bound
// shape. Each method first asks boundShape for the shape, which prints an error when none is
// bound, and then gives up with a default result. Methods that need an index or a mesh pointer
// resolve the name through lookup helpers that report a missing one; the others hand the names
// straight to the shape. Script arguments start at argv[2], after the method's name and the
// object, and edits act directly on the shape in memory.
ConsoleMethod(TSShapeConstructor, getObjectCount, S32, 2, 2, "()")
{
   TSShape* shape = boundShape(object, "getObjectCount");
   return shape ? S32(shape->objects.size()) : 0;
}

ConsoleMethod(TSShapeConstructor, getObjectName, const char*, 3, 4, "(int index)")
{
   TSShape* shape = boundShape(object, "getObjectName");
   if (!shape)
      return "";
   const S32 index = toInt(argv[2]);
   // The sign is tested before the cast, as a negative index would turn into a huge unsigned one.
   // With three objects 0 to 2 pass; text that is no number reads as 0 and gives the first object.
   if (index < 0 || U32(index) >= shape->objects.size())
   {
      Con::errorf("getObjectName: index out of range (0-%d)", S32(shape->objects.size()) - 1);
      return "";
   }
   return Con::getReturnBuffer(shape->getObjectName(index).utf8());
}

ConsoleMethod(TSShapeConstructor, getObjectNode, const char*, 3, 3, "(string object_name)")
{
   TSShape* shape = boundShape(object, "getObjectNode");
   if (!shape)
      return "";
   const S32 index = findObject(shape, argv[0], argv[2]);
   if (index < 0)
      return "";
   const S32 node = shape->objects[index].nodeIndex;
   // An object attached to no valid node gives an empty string without an error, whereas an
   // unknown object name has been reported by findObject.
   return node < 0 || U32(node) >= shape->nodes.size() ? "" : Con::getReturnBuffer(shape->getNodeName(node).utf8());
}

ConsoleMethod(TSShapeConstructor, setObjectNode, bool, 4, 4, "(string object_name, string node_name)")
{
   TSShape* shape = boundShape(object, "setObjectNode");
   // Without a shape the second half is not evaluated, so the result is false and no null pointer
   // is used.
   return shape && shape->setObjectNode(argv[2], argv[3]);
}

ConsoleMethod(TSShapeConstructor, renameObject, bool, 4, 4, "(string old_name, string new_name)")
{
   TSShape* shape = boundShape(object, "renameObject");
   return shape && shape->renameObject(argv[2], argv[3]);
}

ConsoleMethod(TSShapeConstructor, removeObject, bool, 3, 3, "(string object_name)")
{
   TSShape* shape = boundShape(object, "remoeObject");
   return shape && shape->removeObject(argv[2]);
}

ConsoleMethod(TSShapeConstructor, getMeshCount, S32, 3, 3, "(string object_name)")
{
   TSShape* shape = boundShape(object, "getMeshCount");
   if (!shape)
      return 0;
   const S32 index = findObject(shape, argv[0], argv[2]);
   if (index < 0)
      return 0;
   Vector<S32> details;
   shape->getObjectDetails(index, details);
   // An object's meshes are counted by the details listed for it, which is also the range of
   // indices getMeshName accepts.
   return S32(details.size());
}

ConsoleMethod(TSShapeConstructor, getMeshName, const char*, 4, 4, "(string object_name, int index)")
{
   TSShape* shape = boundShape(object, "getMeshName");
   if (!shape)
      return "";
   const S32 objectIndex = findObject(shape, argv[0], argv[2]);
   if (objectIndex < 0)
      return "";
   Vector<S32> details;
   shape->getObjectDetails(objectIndex, details);
   const S32 index = toInt(argv[3]);
   // The index counts within this object's own detail list, not within shape->details. If the list
   // holds 1 and 3, index 1 means the shape's detail 3.
   if (index < 0 || U32(index) >= details.size())
   {
      Con::errorf("getMeshName: index out of range (0-%d)", S32(details.size()) - 1);
      return "";
   }
   char* buffer = Con::getReturnBuffer(256);
   // A mesh name is the object's name followed by the detail size as a whole number: "Box" at a
   // detail of size 64 gives "Box64". The object name is repeated as the script spelled it.
   dSprintf(buffer, 256, "%s%d", argv[2], TSShape::truncate(shape->details[details[index]].size));
   return buffer;
}

ConsoleMethod(TSShapeConstructor, setMeshSize, bool, 4, 4, "(string old_name, int new_size)")
{
   TSShape* shape = boundShape(object, "setMeshSize");
   return shape && shape->setMeshSize(argv[2], toInt(argv[3]));
}

ConsoleMethod(TSShapeConstructor, getMeshType, const char*, 3, 3, "(string mesh_name)")
{
   TSShape* shape = boundShape(object, "getMeshType");
   if (!shape)
      return "";
   const TSMesh* mesh = findMesh(shape, argv[0], argv[2]);
   // An unknown mesh is reported, yet the caller still gets a valid type name.
   if (!mesh)
      return "normal";
   // Tested first, so a mesh with both flags set reports the z axis type.
   if (mesh->typeAndFlags & TSMesh::BillboardZAxisFlag)
      return "billboardzaxis";
   if (mesh->typeAndFlags & TSMesh::BillboardFlag)
      return "billboard";
   return "normal";
}

ConsoleMethod(TSShapeConstructor, setMeshType, bool, 4, 4, "(string mesh_name, string mesh_type)")
{
   TSShape* shape = boundShape(object, "setMeshType");
   if (!shape)
      return false;
   TSMesh* mesh = findMesh(shape, argv[0], argv[2]);
   if (!mesh)
      return false;
   // Both flags are cleared so that the types exclude each other, while the other bits of
   // typeAndFlags stay as they were.
   mesh->typeAndFlags &= ~U32(TSMesh::BillboardFlag | TSMesh::BillboardZAxisFlag);
   const char* type = argv[3];
   // Names are compared with case. "normal" has no flag of its own: clearing the two bits has
   // already produced it.
   if (dStrcmp(type, "billboard") == 0)
      mesh->typeAndFlags |= TSMesh::BillboardFlag;
   else if (dStrcmp(type, "billboardzaxis") == 0)
      mesh->typeAndFlags |= TSMesh::BillboardZAxisFlag;
   else if (dStrcmp(type, "normal") != 0)
   {
      Con::printf("setMeshType: Unknown mesh type '%s'", type);
      return false;
   }
   return true;
}

ConsoleMethod(TSShapeConstructor, getMeshMaterial, const char*, 3, 3, "(string mesh_name)")
{
   TSShape* shape = boundShape(object, "getMeshMaterial");
   if (!shape)
      return "";
   const TSMesh* mesh = findMesh(shape, argv[0], argv[2]);
   // A mesh without primitives uses no material.
   if (!mesh || mesh->primitives.empty() || !shape->materialList)
      return "";
   // The field holds flag bits beside the material index, so it is masked before use. Only the
   // first primitive is looked at; a mesh with several materials reports that one.
   const U32 index = mesh->primitives[0].material & TSMesh::Primitive::MaterialMask;
   if (index >= shape->materialList->size())
      return "";
   return Con::getReturnBuffer(shape->materialList->getMaterialName(index).utf8());
}

ConsoleMethod(TSShapeConstructor, setMeshMaterial, bool, 4, 4, "(string mesh_name, string material_name)")
{
   TSShape* shape = boundShape(object, "setMeshMaterial");
   if (!shape)
      return false;
   TSMesh* mesh = findMesh(shape, argv[0], argv[2]);
   if (!mesh)
      return false;
   if (!shape->materialList)
      shape->materialList = new TSMaterialList;
   TSMaterialList& list = *shape->materialList;
   U32 index = 0;
   // Reuses an existing entry of that name. When there is none, index ends up equal to the list's
   // size, which is the position the appended entry takes.
   while (index < list.size() && list.getMaterialName(index) != argv[3])
      ++index;
   if (index == list.size())
      list.push_back(argv[3], 3, -1, -1, -1, 1.0f, 1.0f);
   // Gives all primitives of the mesh the same material and keeps the top three bits of each:
   // 0x20000003 with index 5 becomes 0x20000005.
   for (TSMesh::Primitive& prim : mesh->primitives)
      prim.material = (prim.material & 0xE0000000u) | index;
   return true;
}

ConsoleMethod(TSShapeConstructor, addMesh, bool, 5, 5,
              "((string shape_filename, string src_mesh)|(prim_type, prim_size), string mesh_name)")
{
   TSShape* shape = boundShape(object, "addMesh");
   if (!shape)
      return false;
   // The first argument chooses the form of the call: "cube" builds a box from the second
   // argument, and other text is taken as the file of a source shape.
   if (dStrcmp(argv[2], "cube") == 0)
   {
      Point3F size(1, 1, 1);
      Point3F centre(0, 0, 0);
      if (dStrcmp(argv[3], "bounds") == 0)
      {
         // Bounds from (-1, 0, -1) to (3, 4, 1) give a box of size (4, 4, 2) centred at (1, 2, 0).
         size = shape->bounds.maxExtents - shape->bounds.minExtents;
         centre = (shape->bounds.minExtents + shape->bounds.maxExtents) * 0.5f;
      }
      else
      {
         // "2 2 4" sets the size and leaves the centre at the origin; six numbers set both. Four
         // or five would leave the centre incomplete, so they are refused, as is text without
         // numbers.
         const int count = std::sscanf(argv[3], "%g %g %g %g %g %g", &size.x, &size.y, &size.z, &centre.x, &centre.y,
                                       &centre.z);
         if (count != 3 && count != 6)
         {
            Con::printf("Failed to parse cube size and center \"sx sy sz cx cy cz\" from '%s'", argv[3]);
            return false;
         }
      }
      TSMesh* box = TSShape::createBoxMesh(centre, size);
      // On success the shape takes over the box; on failure it is still owned here and has to be
      // deleted.
      if (shape->addMeshByName(box, argv[4]))
         return true;
      delete box;
      return false;
   }

   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), argv[2]);
   // The handle keeps the source shape loaded until the mesh has been added. If this call loads it
   // for the first time, the post-load signal lets the source's own constructor edit it first, so
   // its changes are there when the mesh is looked up.
   Resource<TSShape> source = ResourceManager::get().load(Varnok::Path(path));
   if (!source.isValid())
   {
      Con::errorf("addMesh failed: Could not load source shape: '%s'", path);
      return false;
   }
   return shape->addMesh(source.getPointer(), argv[3], argv[4]);
}

ConsoleMethod(TSShapeConstructor, removeMesh, bool, 3, 3, "(string mesh_name)")
{
   TSShape* shape = boundShape(object, "removeMesh");
   return shape && shape->removeMesh(argv[2]);
}

ConsoleMethod(TSShapeConstructor, addAutoBillboard, bool, 9, 9,
              "(int size, int equator_steps, int polar_steps, int dl, int dim, bool include_poles, float polar_angle)")
{
   TSShape* shape = boundShape(object, "addAutoBillboard");
   if (!shape)
      return false;
   const S32 size = toInt(argv[2]);
   // Sizes are compared as exact floats, so a detail of size 64.5 does not clash with 64. A detail
   // of a subshape above 0 does not block the new one even at the same size.
   for (const TSShape::Detail& detail : shape->details)
      if ((detail.subshape == 0 || detail.subshape < 0) && detail.size == F32(size))
      {
         Con::errorf("addAutoBillboard: A detail level with size %d already exists", size);
         return false;
      }
   shape->addImposter("detail", size, toInt(argv[3]), toInt(argv[4]), toInt(argv[5]), toInt(argv[6]),
                      stringToBool(argv[7]), toFloat(argv[8]));
   return true;
}

ConsoleMethod(TSShapeConstructor, removeAutoBillboard, void, 3, 3, "(int size)")
{
   TSShape* shape = boundShape(object, "removeAutoBillboard");
   if (!shape)
      return;
   const S32 size = toInt(argv[2]);
   for (U32 i = 0; i < shape->details.size(); ++i)
      if (shape->details[i].subshape < 0 && shape->details[i].size == F32(size))
      {
         // With its imposter, fades and mesh slots: the other details keep theirs.
         shape->removeDetail(S32(i));
         // Stops at once, because removing a detail shifts the list being walked. One call removes
         // one detail, and the error below is reached only when none matched.
         return;
      }
   Con::errorf("removeAutoBillboard: Could not find autobillboard detail with size '%d'", size);
}
