// Shape set-up after building, reading or editing: links, scale flags, detail fades, skipped details,
// polygon counts, the shared vertex layout, translucency; and default-pose bounds and transforms.
#include "ts/tsShape.h"

#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

namespace
{
   /// The matrix of a node's default rotation and translation.
   MatrixF defaultMatrix(const TSShape& shape, S32 node)
   {
      // The matrix is relative to the node's parent; callers multiply the parents in. The node
      // index is not checked here.
      MatrixF m;
      shape.defaultRotations[node].toFloatQuat().setMatrix(&m);
      m.setPosition(shape.defaultTranslations[node]);
      return m;
   }

   // The meshes that build vertex records. Sorted meshes are left out, and a null mesh gives
   // false, so empty slots can be passed in.
   bool isVertexMesh(const TSMesh* mesh)
   {
      return mesh && (mesh->getMeshType() == TSMesh::RigidType || mesh->getMeshType() == TSMesh::SkinnedType);
   }
}

// Derives everything afresh from the shape's arrays, so it can be run again after an edit. The
// order counts: flags are reset in step 2 before step 7 adds the translucency bit, and step 4
// settles which meshes a detail draws before step 5 counts their polygons.
void TSShape::init()
{
   // 1. Links, in index order.
   for (Node& node : nodes)
      node.firstObject = node.firstChild = node.nextSibling = -1;
   for (U32 j = 0; j < nodes.size(); ++j)
   {
      // A node whose parent is out of range is linked under nobody and acts as a root.
      const S32 parent = nodes[j].parentIndex;
      if (parent < 0 || U32(parent) >= nodes.size())
         continue;
      // Walking to the end of the chain keeps siblings in index order: nodes 1, 2 and 5 under node
      // 0 give firstChild 1, then 2, then 5. link points into the array, which must not be resized
      // meanwhile.
      S32* link = &nodes[parent].firstChild;
      while (*link >= 0)
         link = &nodes[*link].nextSibling;
      *link = S32(j);
   }
   for (U32 k = 0; k < objects.size(); ++k)
   {
      objects[k].nextSibling = -1;
      const S32 node = objects[k].nodeIndex;
      if (node < 0 || U32(node) >= nodes.size())
         continue;
      // The same tail walk, for the objects on a node.
      S32* link = &nodes[node].firstObject;
      while (*link >= 0)
         link = &objects[*link].nextSibling;
      *link = S32(k);
   }

   // 2. The largest scale kind any sequence animates.
   flags = 0;
   // The kinds are compared as flag values and the larger replaces the other; OR-ing them would
   // leave a mix of kinds.
   for (const Sequence& seq : sequences)
      if (seq.flags & ScaleMask)
         flags = (flags & ~U32(ScaleMask)) | getMax(flags & ScaleMask, seq.flags & ScaleMask);

   // 3. Detail fades: a detail fades into a billboard after it.
   const U32 detailCount = details.size();
   detailAlphaIn.setSize(detailCount);
   detailAlphaOut.setSize(detailCount);
   for (U32 k = 0; k < detailCount; ++k)
   {
      // Take sizes 200, 100 and -1, where the second detail is a billboard (subshape below 0). The
      // first gets 0.15 and 0.1, the second 0 and -1 as the last one of non-negative size, and the
      // third 0 and 0.
      if (details[k].size < 0.0f)
         detailAlphaIn[k] = detailAlphaOut[k] = 0.0f;
      else if (k + 1 == detailCount || details[k + 1].size < 0.0f)
      {
         detailAlphaIn[k] = 0.0f;
         detailAlphaOut[k] = -1.0f;
      }
      else if (details[k + 1].subshape < 0)
      {
         detailAlphaIn[k] = 0.15f;
         detailAlphaOut[k] = 0.1f;
      }
      else
         detailAlphaIn[k] = detailAlphaOut[k] = -1.0f;
   }

   // 4. The finest details the reader skipped draw the meshes of the first detail it kept.
   const S32 skip = getSkipLoadDetails();
   // Goes downwards so that each detail copies from one already settled. With skip 2,
   // smallestVisibleDetail 3 and five details, k = 2 is left alone, detail 1 takes detail 2's
   // meshes, and detail 0 takes them from detail 1. The fades in step 3 were worked out from the
   // subshapes as they stood before this.
   for (S32 k = getMin(smallestVisibleDetail, S32(detailCount) - 1) - 1; k >= 0; --k)
      if (k < skip)
      {
         details[k].subshape = details[k + 1].subshape;
         details[k].objectDetail = details[k + 1].objectDetail;
      }

   // 5. Polygon counts.
   for (Detail& detail : details)
   {
      // Billboard details have no subshape and keep the polygon count they had.
      const S32 s = detail.subshape;
      if (s < 0 || U32(s) >= subshapeObjectStart.size() || U32(s) >= subshapeObjectCount.size())
         continue;
      S32 count = 0;
      const S32 start = subshapeObjectStart[s];
      for (S32 o = start; o < start + subshapeObjectCount[s] && o >= 0 && U32(o) < objects.size(); ++o)
      {
         const Object& object = objects[o];
         // An object with fewer meshes than the detail asks for has nothing at that level.
         // Otherwise its meshes are consecutive: firstMesh 12 and objectDetail 2 give mesh 14.
         if (object.meshCount <= detail.objectDetail || detail.objectDetail < 0)
            continue;
         const S32 slot = object.firstMesh + detail.objectDetail;
         if (slot >= 0 && U32(slot) < meshes.size() && meshes[slot])
            count += meshes[slot]->getPolygonCount();
      }
      detail.polygonCount = count;
   }

   // 6. Hulls are built again on request.
   freeDetailHulls();
   detailHulls.setSize(detailCount);

   // 7.
   initVertexLayout();
   computeTranslucentStarts();
}

void TSShape::initVertexLayout()
{
   // The layout is shared, so a single mesh with colours or second texture coordinates widens the
   // vertices of all of them.
   bool wide = false;
   for (const TSMesh* mesh : meshes)
      if (isVertexMesh(mesh) || (mesh && mesh->getMeshType() == TSMesh::SortedType))
      {
         // A prepared mesh no longer has the vectors: its records tell.
         const bool prepared = mesh->vertexData.isReady();
         if (prepared ? (mesh->hasColors || mesh->hasTexCoords2) : (!mesh->colors.empty() || !mesh->texCoords2.empty()))
            wide = true;
      }
   // The basic elements are 3 + 1 + 3 + 3 + 2 floats, 48 bytes. The wide ones add two floats, a
   // 4-byte colour and one float, 16 more. The sizes and the element list must be changed
   // together.
   vertexSize = wide ? 64 : 48;
   vertexLayout.clear();
   vertexLayout.addElement("POSITION", GFXDeclType_Float3, 0);
   vertexLayout.addElement("TANGENTW", GFXDeclType_Float, 3);
   vertexLayout.addElement("NORMAL", GFXDeclType_Float3, 0);
   vertexLayout.addElement("TANGENT", GFXDeclType_Float3, 0);
   vertexLayout.addElement("TEXCOORD", GFXDeclType_Float2, 0);
   if (wide)
   {
      vertexLayout.addElement("TEXCOORD", GFXDeclType_Float2, 1);
      vertexLayout.addElement("COLOR", GFXDeclType_Color, 0);
      vertexLayout.addElement("TEXCOORD", GFXDeclType_Float, 2);
   }
   for (TSMesh* mesh : meshes)
   {
      // Sorted meshes keep their vectors and build no records, but draw like rigid meshes: they get the
      // layout and buffers of their own.
      if (mesh && mesh->getMeshType() == TSMesh::SortedType)
      {
         // The meshes keep a pointer to the shape's own layout, so that object has to outlive
         // their use of it.
         mesh->vertexLayout = &vertexLayout;
         mesh->vertexSize = vertexSize;
         mesh->createVBIB();
         continue;
      }
      if (!isVertexMesh(mesh))
         continue;
      // Records built at another size (a shape edited after it was prepared) are built again.
      if (mesh->vertexData.isReady() && mesh->vertexData.vertSize() != vertexSize && mesh->vertexCount)
      {
         // Done while mesh->vertexSize still holds the size the records were built with; the new
         // size is set only afterwards.
         mesh->refillForWrite();
         mesh->vertexData.setReady(false);
      }
      // Layout and size are set before the records are prepared and the buffers made. Skinned
      // meshes get their records here but no buffers.
      mesh->vertexLayout = &vertexLayout;
      mesh->vertexSize = vertexSize;
      mesh->prepareVertexArray();
      if (mesh->getMeshType() == TSMesh::RigidType)
         mesh->createVBIB();
   }
}

// Finds the first object in each subshape with a translucent primitive in any of its meshes, at
// whatever detail. With start 4 and count 3, a hit on object 5 gives 5, and no hit gives the end,
// 7. Objects after the first hit are not looked at. readIflMaterials calls it again after adding
// frames to the material list.
void TSShape::computeTranslucentStarts()
{
   const U32 subshapes = subshapeObjectStart.size();
   subshapeTranslucentStart.setSize(subshapes);
   for (U32 s = 0; s < subshapes; ++s)
   {
      const S32 start = subshapeObjectStart[s];
      const S32 end = start + (s < subshapeObjectCount.size() ? subshapeObjectCount[s] : 0);
      subshapeTranslucentStart[s] = end;
      bool found = false;
      for (S32 i = start; i < end && !found && i >= 0 && U32(i) < objects.size(); ++i)
      {
         const Object& object = objects[i];
         for (S32 slot = object.firstMesh; slot < object.firstMesh + object.meshCount && !found; ++slot)
         {
            const TSMesh* mesh = slot >= 0 && U32(slot) < meshes.size() ? meshes[slot] : nullptr;
            if (!mesh)
               continue;
            for (const TSMesh::Primitive& prim : mesh->primitives)
            {
               if (prim.material & TSMesh::Primitive::NoMaterial)
                  continue;
               const U32 materialFlags =
                  materialList ? materialList->getFlags(prim.material & TSMesh::Primitive::MaterialMask) : 0;
               // A translucent material with any of the top three flag bits set doesn't count.
               // Without a material list the flags are 0 and nothing is translucent.
               if ((materialFlags & TSMaterialList::Translucent) && !(materialFlags & 0xE0000000))
               {
                  subshapeTranslucentStart[s] = i;
                  flags |= HasTranslucentObjects;
                  found = true;
                  break;
               }
            }
         }
      }
   }
}

bool TSShape::preloadMaterialList(const Varnok::Path& shapePath)
{
   // A shape without materials has nothing to load, which counts as success.
   if (!materialList)
      return true;
   // The shape's directory, with its volume.
   Varnok::Path directory = shapePath;
   directory.setFileName("");
   directory.setExtension("");
   return materialList->loadTextures(directory.getFullPath());
}

// Bounds of one detail in the default pose. A bad detail or a billboard leaves box untouched, so
// the caller must not take it as filled in.
void TSShape::computeBounds(S32 detail, Box3F& box) const
{
   if (detail < 0 || U32(detail) >= details.size())
      return;
   const S32 s = details[detail].subshape;
   if (s < 0 || U32(s) >= subshapeNodeStart.size())
      return;
   const S32 firstNode = subshapeNodeStart[s];
   const S32 nodeCount = subshapeNodeCount[s];
   // Parents precede children within a subshape, so one pass in order builds every transform.
   Vector<MatrixF> transforms;
   transforms.setSize(U32(getMax(nodeCount, 0)));
   for (S32 i = 0; i < nodeCount; ++i)
   {
      const S32 node = firstNode + i;
      transforms[i] = defaultMatrix(*this, node);
      const S32 parent = nodes[node].parentIndex;
      // transforms is indexed from the subshape's first node. A parent outside the subshape is
      // ignored, and the node is then treated as a root.
      if (parent >= firstNode && parent < node)
         transforms[i] = transforms[parent - firstNode] * transforms[i];
   }

   // Starts inside out so the first mesh sets both corners. If the detail has no meshes the box
   // stays that way, with its minimum above its maximum.
   box.minExtents = Point3F(1e31f, 1e31f, 1e31f);
   box.maxExtents = Point3F(-1e31f, -1e31f, -1e31f);
   const S32 slotIndex = details[detail].objectDetail;
   const S32 firstObject = subshapeObjectStart[s];
   for (S32 o = firstObject; o < firstObject + subshapeObjectCount[s]; ++o)
   {
      const Object& object = objects[o];
      if (slotIndex < 0 || slotIndex >= object.meshCount)
         continue;
      const TSMesh* mesh = meshes[object.firstMesh + slotIndex];
      if (!mesh)
         continue;
      const S32 node = object.nodeIndex;
      // An object on no node of this subshape is measured untransformed.
      const MatrixF transform =
         node >= firstNode && node < firstNode + nodeCount ? transforms[node - firstNode] : MatrixF(true);
      Box3F meshBox;
      mesh->computeBounds(transform, meshBox, -1, nullptr, nullptr);
      box.minExtents.setMin(meshBox.minExtents);
      box.maxExtents.setMax(meshBox.maxExtents);
   }
}

// Multiplies each ancestor in from the left, up to the root, giving root * ... * parent * node.
// Unlike computeBounds it also follows parents outside the subshape. node must be a valid index,
// and its parent chain must end in a negative one.
void TSShape::getNodeWorldTransform(S32 node, MatrixF* out) const
{
   *out = defaultMatrix(*this, node);
   for (S32 a = nodes[node].parentIndex; a >= 0; a = nodes[a].parentIndex)
   {
      *out = defaultMatrix(*this, a) * *out;
   }
}
