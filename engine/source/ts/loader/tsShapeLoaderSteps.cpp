// The build steps of TSShapeLoader::buildShape. Each reports its progress per item; the node, object,
// state, skin, material and sequence work grows here step by step.
#include "ts/loader/tsShapeLoader.h"

#include "console/console.h"
#include "platform/platformString.h"
#include "ts/packedQuat.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

#include <utility>

void TSShapeLoader::generateSubshapes()
{
   for (S32 i = 0; i < S32(subshapes.size()); ++i)
   {
      updateStepProgress(0.3f, "Generating subshapes...", S32(subshapes.size()), i);
      // The nodes of a subshape are a contiguous run, recorded as its start and, once the roots
      // have been added, its length.
      const S32 firstNode = S32(shape->nodes.size());
      shape->subshapeNodeStart.push_back(firstNode);
      for (AppNode* root : subshapes[i]->rootNodes)
         addNode(root, -1, true);
      shape->subshapeNodeCount.push_back(S32(shape->nodes.size()) - firstNode);
   }
}

// Walks the tree depth first, so a parent gets its index before its children refer to it. Besides
// the shape nodes it fills the subshape's mesh lists, from which generateObjects works.
void TSShapeLoader::addNode(AppNode* node, S32 parentIndex, bool recurse)
{
   if (node->isBounds())
      return;

   // An ignored node hands its parent's index on, so its meshes and children attach to the nearest
   // kept ancestor, or to -1 when there is none.
   S32 index = parentIndex;
   const String nodeName(node->getName());
   if (!ignoreName(nodeName))
   {
      TSShape::Node record;
      record.nameIndex = shape->addName(getUniqueName(nodeName));
      record.parentIndex = parentIndex;
      record.firstObject = record.firstChild = record.nextSibling = -1;
      shape->nodes.push_back(record);
      // nodeList grows in step with shape->nodes, so one index serves both; getLocalTransform,
      // generateSkins and the sequence caches rely on this.
      nodeList.push_back(node);
      node->parentIndex = parentIndex;
      index = S32(shape->nodes.size()) - 1;

      if (node->isBillboard())
      {
         S32 size = 2;
         const String baseName = String::getTrailingNumber(nodeName.utf8(), size);
         // The names differ only if a trailing number was cut off. A billboard node called
         // "tree64" asks for an imposter of "tree" at size 64; one called "tree" remains a plain
         // node.
         if (!baseName.equal(nodeName))
         {
            // These values are set before the node is asked, so addImposter does not receive
            // uninitialised numbers.
            S32 equatorSteps = 4, polarSteps = 0, detailLevel = 0, dimension = 64;
            F32 polarAngle = 0.0f;
            bool includePoles = true;
            node->getInt("BB::EQUATOR_STEPS", equatorSteps);
            node->getInt("BB::POLAR_STEPS", polarSteps);
            node->getFloat("BB::POLAR_ANGLE", polarAngle);
            node->getInt("BB::DL", detailLevel);
            node->getInt("BB::DIM", dimension);
            node->getBool("BB::INCLUDE_POLES", includePoles);
            shape->addImposter(baseName, size, equatorSteps, polarSteps, detailLevel, dimension, includePoles,
                               polarAngle);
         }
      }
   }

   for (S32 i = 0; i < node->getMeshCount(); ++i)
   {
      AppMesh* mesh = node->getMesh(i);
      if (ignoreName(String(mesh->getName(false))))
         continue;
      subshapes.last()->objectMeshes.push_back(mesh);
      // A skin follows its bones, not the node it was found under, so it is recorded without one.
      // objectNodes must stay in step with objectMeshes.
      subshapes.last()->objectNodes.push_back(mesh->isSkin() ? -1 : index);
   }

   if (recurse)
      for (S32 i = 0; i < node->getChildCount(); ++i)
         addNode(node->getChild(i), index, true);
}

String TSShapeLoader::getUniqueName(const String& name) const
{
   if (shape->findName(name) < 0)
      return name;
   // With "arm" and "armA" taken the result is "armB". If all 26 candidates are taken, the given
   // name is returned as it is.
   for (char suffix = 'A'; suffix <= 'Z'; ++suffix)
   {
      String candidate = name;
      candidate += suffix;
      if (shape->findName(candidate) < 0)
         return candidate;
   }
   return name;
}

namespace
{
   /// The detail size of a mesh name and its base name: the trailing number (2 without one), negated
   /// for collision meshes.
   String splitDetailName(const char* meshName, S32& size)
   {
      size = 2;
      String base = String::getTrailingNumber(meshName, size);
      const char* text = base.utf8();
      // "Collision1" becomes base "Collision" with size -1, while "body128" keeps 128. A number
      // that is negative already is left alone, so the sign is not flipped back.
      if (size > 0 && (AppNode::nameBegins(text, "Collision") || AppNode::nameBegins(text, "LOSCol")))
         size = -size;
      return base;
   }

   const char* detailNameFor(const char* baseName)
   {
      if (AppNode::nameBegins(baseName, "Col"))
         return "Collision";
      if (AppNode::nameBegins(baseName, "LOSCol"))
         return "LOS";
      return "detail";
   }
}

// Turns each subshape's meshes into objects: meshes that share a base name become the detail
// meshes of one object. Sorting first brings equal names together, and meshList then receives the
// meshes in object order.
void TSShapeLoader::generateObjects()
{
   for (S32 i = 0; i < S32(subshapes.size()); ++i)
   {
      Subshape& sub = *subshapes[i];
      const S32 firstObject = S32(shape->objects.size());
      shape->subshapeObjectStart.push_back(firstObject);

      Vector<String> baseNames;
      for (AppMesh* mesh : sub.objectMeshes)
         baseNames.push_back(splitDetailName(mesh->getName(true), mesh->detailSize));

      // Greater base names first (bytewise); equal names by decreasing detail size.
      for (S32 j = 0; j < S32(sub.objectMeshes.size()); ++j)
         for (S32 k = 0; k < j; ++k)
         {
            // Each pass over k inserts entry j into the sorted run before it. "body" 2, "body" 128
            // and "head" 2 end up as "head" 2, "body" 128, "body" 2.
            const S32 order = dStrcmp(baseNames[k].utf8(), baseNames[j].utf8());
            if (order < 0 || (order == 0 && sub.objectMeshes[k]->detailSize < sub.objectMeshes[j]->detailSize))
            {
               // The three lists are parallel, so an exchange has to be made in all of them.
               std::swap(sub.objectMeshes[k], sub.objectMeshes[j]);
               std::swap(sub.objectNodes[k], sub.objectNodes[j]);
               std::swap(baseNames[k], baseNames[j]);
            }
         }

      String lastName;
      for (S32 j = 0; j < S32(sub.objectMeshes.size()); ++j)
      {
         AppMesh* mesh = sub.objectMeshes[j];
         // A change of name starts a new object, which works because the sort left equal names
         // adjacent. The test on j starts the first object whatever its name is.
         if (j == 0 || !baseNames[j].equal(lastName))
         {
            TSShape::Object object;
            object.nameIndex = shape->addName(baseNames[j]);
            object.nodeIndex = sub.objectNodes[j];
            // The object's meshes are the next ones pushed to meshList, so firstMesh and meshCount
            // describe a contiguous run with the largest detail first. alignDetailMeshes depends
            // on that order.
            object.firstMesh = S32(meshList.size());
            object.meshCount = 0;
            object.nextSibling = -1;
            object.unused = 0;
            shape->objects.push_back(object);
            lastName = baseNames[j];
         }
         meshList.push_back(mesh);
         ++shape->objects.last().meshCount;

         mesh->flags = 0;
         if (mesh->isBillboard())
         {
            mesh->flags |= 0x80000000;
            if (mesh->isBillboardZAxis())
               mesh->flags |= 0x20000000;
         }

         const char* detailName = detailNameFor(baseNames[j].utf8());
         // Comparing the number of details before and after tells whether addDetail had to create
         // one, which is worth a warning to whoever made the scene.
         const U32 detailsBefore = shape->details.size();
         shape->addDetail(detailName, mesh->detailSize, i);
         if (shape->details.size() > detailsBefore)
            Con::warnf("Object mesh \"%s\" has no matching detail (\"%s%d\" has been added automatically)",
                       mesh->getName(false), detailName, mesh->detailSize);
      }
      shape->subshapeObjectCount.push_back(S32(shape->objects.size()) - firstObject);
   }
}

void TSShapeLoader::generateInitialStates()
{
   const S32 count = S32(shape->objects.size());
   for (S32 i = 0; i < count; ++i)
   {
      updateStepProgress(0.5f, "Generating initial mesh and node states...", count, i);
      // Holding this reference is sound because addObjectState appends to the object states and
      // not to the objects.
      const TSShape::Object& object = shape->objects[i];
      for (S32 m = 0; m < object.meshCount; ++m)
      {
         AppMesh* mesh = meshList[object.firstMesh + m];
         AppNode* node = object.nodeIndex < 0 ? boundsNode : nodeList[object.nodeIndex];
         const MatrixF meshMatrix = mesh->getTransform(0.0f);
         // Shape nodes carry no scale, so it has to go into the mesh. For a mesh with the same
         // transform as its node, scaled by 2, the inverse of the unscaled node cancels position
         // and rotation and leaves sampleTransform as a scale of 2. A skin, or a mesh with neither
         // its own node nor a bounds node, is measured against its own unscaled transform.
         MatrixF base = mesh->isSkin() || !node ? meshMatrix : node->getTransform(0.0f);
         removeScale(base);
         completeAxes(base);
         base.inverse();
         mesh->sampleTransform = base * meshMatrix;
      }
      // Samples the first frame of every mesh in the object. As one state is pushed per object
      // before any sequence runs, state i is the default state of object i.
      addObjectState(object, 0.0f, true, true);
   }

   // Runs after the geometry has been sampled, so an override can use computeBounds, and before
   // getLocalTransform first reads shapeOffset.
   computeShapeOffset();

   for (AppNode* node : nodeList)
   {
      const MatrixF local = getLocalTransform(node, 0.0f);
      // At time 0 the scale divides out to unit axes, so the matrix can be turned into a
      // quaternion directly.
      shape->defaultRotations.push_back(PackedQuat(QuatF(local)));
      shape->defaultTranslations.push_back(local.getPosition());
   }
}

namespace
{
   /// The node's transform at a time, divided by the scale it has at time 0. An axis flat at time 0 is
   /// rebuilt as a unit axis, so that children can be placed relative to the node.
   MatrixF unscaledTransform(AppNode* node, F32 time)
   {
      MatrixF m = node->getTransform(time);
      // An axis of length 2 at time 0 and 3 at the given time comes out as 1.5, so what remains is
      // the change in scale. An axis that was flat at time 0 is multiplied by 0 and then rebuilt
      // by completeAxes.
      m.scale(TSShapeLoader::inverseScale(node->getTransform(0.0f)));
      TSShapeLoader::completeAxes(m);
      return m;
   }
}

MatrixF TSShapeLoader::getLocalTransform(AppNode* node, F32 time)
{
   MatrixF m = unscaledTransform(node, time);
   if (node->parentIndex < 0)
   {
      m.displace(shapeOffset);
      return m;
   }
   // The parent is taken at the same time and without its time 0 scale. Below a parent at the
   // origin scaled by 2, a child placed 1 unit along x sits at 2 in the scene, and its local
   // translation is 2, which makes up for the scale the parent node does not store.
   MatrixF parent = unscaledTransform(nodeList[node->parentIndex], time);
   parent.inverse();
   return parent * m;
}

// Appends one state for the object at the given time. Callers store where their run of states
// begins, so calls must follow object and keyframe order.
void TSShapeLoader::addObjectState(const TSShape::Object& object, F32 time, bool addFrame, bool addMatFrame)
{
   AppMesh* first = meshList[object.firstMesh];
   TSShape::ObjectState state;
   const F32 visibility = first->getVisibility(time);
   // Limits visibility to 0 through 1. The test is written so that a value that is not a number
   // also ends up as 0.
   state.visibility = visibility > 0.0f ? (visibility < 1.0f ? visibility : 1.0f) : 0.0f;
   state.frameIndex = 0;
   state.materialFrameIndex = 0;
   if (addFrame || addMatFrame)
   {
      sampleObjectGeometry(object, time, addFrame, addMatFrame);
      // Refers to the newest frame of the object's first mesh. If the sample just taken was
      // rejected, the count has not grown and the state repeats the frame before it.
      state.frameIndex = first->frameCount - 1;
      state.materialFrameIndex = first->materialFrameCount - 1;
   }
   shape->objectStates.push_back(state);
}

// Appends a sample to every detail mesh of the object and then decides what to keep. Geometry and
// texture coordinates are judged separately, so one can be kept while the other is cut back.
void TSShapeLoader::sampleObjectGeometry(const TSShape::Object& object, F32 time, bool addFrame, bool addMatFrame)
{
   for (S32 m = 0; m < object.meshCount; ++m)
   {
      AppMesh* mesh = meshList[object.firstMesh + m];
      bool keepFrame = addFrame;
      bool keepMatFrame = addMatFrame;
      const S32 pointsBefore = S32(mesh->points.size());
      const S32 texCoordsBefore = S32(mesh->texCoords.size());
      mesh->sampleGeometry(time, mesh->sampleTransform);

      // The first frame sets the size that later frames must match, since frames are stored end to
      // end and are found by multiplying with pointsPerFrame.
      if (mesh->frameCount == 0)
         mesh->pointsPerFrame = S32(mesh->points.size());
      else
      {
         const S32 points = S32(mesh->points.size()) - pointsBefore;
         // Normals are measured from the old point count, as there is one normal to each point.
         const S32 normals = S32(mesh->normals.size()) - pointsBefore;
         const S32 tverts = S32(mesh->texCoords.size()) - texCoordsBefore;
         if (points != mesh->pointsPerFrame)
         {
            Con::warnf("Wrong number of points (%d) added at time=%f (expected %d)", points, time,
                       mesh->pointsPerFrame);
            // A mesh with 24 points per frame that adds 20 would shift all frames after it, so the
            // sample is dropped with a warning and the import goes on.
            keepFrame = false;
         }
         if (normals != mesh->pointsPerFrame)
         {
            Con::warnf("Wrong number of normals (%d) added at time=%f (expected %d)", normals, time,
                       mesh->pointsPerFrame);
            keepFrame = false;
         }
         if (tverts != mesh->pointsPerFrame)
         {
            Con::warnf("Wrong number of tverts (%d) added at time=%f (expected %d)", tverts, time,
                       mesh->pointsPerFrame);
            keepMatFrame = false;
         }
      }

      if (keepFrame)
         ++mesh->frameCount;
      else
      {
         // Cuts the arrays back to their length before the sample. This is also the normal course
         // when only material frames were asked for, as sampleGeometry is called either way. The
         // size tests make sure that setSize only shrinks.
         if (S32(mesh->points.size()) > pointsBefore)
            mesh->points.setSize(pointsBefore);
         if (S32(mesh->normals.size()) > pointsBefore)
            mesh->normals.setSize(pointsBefore);
      }
      if (keepMatFrame)
         ++mesh->materialFrameCount;
      else if (S32(mesh->texCoords.size()) > texCoordsBefore)
         mesh->texCoords.setSize(texCoordsBefore);
   }
}

// Gathers the skins first, so that progress can be given against their total, then stores each
// one's rest pose and ties its bones to shape nodes.
void TSShapeLoader::generateSkins()
{
   Vector<AppMesh*> skins;
   for (const TSShape::Object& object : shape->objects)
      for (S32 m = 0; m < object.meshCount; ++m)
         if (AppMesh* mesh = meshList[object.firstMesh + m]; mesh && mesh->isSkin())
            skins.push_back(mesh);

   for (S32 k = 0; k < S32(skins.size()); ++k)
   {
      updateStepProgress(0.6f, "Generating skins...", S32(skins.size()), k);
      AppMesh* skin = skins[k];
      skin->readSkinData();

      // The first frame is the rest pose. The minimum keeps the copy within the points present, in
      // case there are fewer than pointsPerFrame.
      const S32 restCount = getMin(skin->pointsPerFrame, S32(skin->points.size()));
      skin->restPoints.clear();
      skin->restNormals.clear();
      for (S32 v = 0; v < restCount; ++v)
         skin->restPoints.push_back(skin->points[v]);
      for (S32 v = 0; v < getMin(restCount, S32(skin->normals.size())); ++v)
         skin->restNormals.push_back(skin->normals[v]);

      skin->boneNodes.setSize(skin->bones.size());
      for (S32 l = 0; l < S32(skin->bones.size()); ++l)
      {
         skin->boneNodes[l] = -1;
         // The loop condition ends the search at the first matching node. A bone whose node was
         // left out of the shape finds no match and falls through to the warning.
         for (S32 n = 0; n < S32(nodeList.size()) && skin->boneNodes[l] < 0; ++n)
            if (nodeList[n]->isSameNode(skin->bones[l]))
               skin->boneNodes[l] = n;
         if (skin->boneNodes[l] < 0)
         {
            Con::warnf("Could not find bone %d. Defaulting to first node", l);
            skin->boneNodes[l] = 0;
         }
      }
   }
}

void TSShapeLoader::generateMaterialList()
{
   shape->materialList = new TSMaterialList;
   const S32 count = S32(importedMaterials.size());
   for (S32 i = 0; i < count; ++i)
   {
      updateStepProgress(0.7f, "Generating materials...", count, i);
      AppMaterial* material = importedMaterials[i];
      const String name = material->getName();
      const U32 flags = material->getFlags();
      // Materials are added in the order of importedMaterials, so index i is the slot in both
      // lists and can be stored as materialSlot below.
      shape->materialList->push_back(name, flags, -1, -1, -1, 1.0f, material->getReflectance());
      if (flags & TSMaterialList::IflPlaceholder)
      {
         TSShape::IflMaterial animated = {};
         // The record starts zeroed, so the animated material has no frames until something fills
         // them in.
         animated.nameIndex = shape->addName(name);
         animated.materialSlot = i;
         shape->iflMaterials.push_back(animated);
      }
   }
}

bool TSShapeLoader::checkIndexedCounts(const char* what, S32 count) const
{
   // A count equal to the limit passes, since indices run from 0 to MaxIndexed - 1.
   if (count <= MaxIndexed)
      return true;
   Con::errorf("Failed to load shape \"%s\", it has %d %s (at most %d)", shapePath.utf8(), count, what,
               MaxIndexed);
   return false;
}

// Pads the objects' mesh runs with nulls so that slot j belongs to detail j of the subshape. With
// details 128, 64 and 2 and an object that has meshes for 128 and 2, detail 64 finds mesh 2 in
// slot 1 and inserts a null there, giving 128, null, 2.
void TSShapeLoader::alignDetailMeshes()
{
   for (S32 i = 0; i < S32(shape->subshapeObjectStart.size()); ++i)
   {
      Vector<S32> details;
      shape->getSubshapeDetails(i, details);
      for (S32 j = 0; j < S32(details.size()); ++j)
         if (shape->details[details[j]].subshape >= 0)
            shape->details[details[j]].objectDetail = j;

      const S32 first = shape->subshapeObjectStart[i];
      const S32 end = first + shape->subshapeObjectCount[i];
      for (S32 j = 0; j < S32(details.size()); ++j)
      {
         const F32 size = shape->details[details[j]].size;
         for (S32 k = first; k < end; ++k)
         {
            TSShape::Object& object = shape->objects[k];
            if (object.meshCount <= 0)
               continue;
            // A slot filled earlier with a null has no size: it asks for no further slot.
            const AppMesh* mesh = meshList[object.firstMesh + getMin(j, object.meshCount - 1)];
            // A mesh at least as large as the detail can stand for it. An object with a single 128
            // mesh therefore gets no slots for 64 and 2, because its last mesh is looked at again.
            if (!mesh || size <= F32(mesh->detailSize))
               continue;
            meshList.insert(U32(object.firstMesh + j), nullptr);
            ++object.meshCount;
            // The insertion moved everything behind it by one, so later objects, including those
            // of later subshapes, must start one slot further on.
            for (S32 later = k + 1; later < S32(shape->objects.size()); ++later)
               ++shape->objects[later].firstMesh;
         }
      }
   }
}

void TSShapeLoader::finalizeShape()
{
   shape->subshapeTranslucentStart.setSize(subshapes.size());
   for (S32& start : shape->subshapeTranslucentStart)
      start = 0;

   shape->meshes.setSize(meshList.size());
   // Meshes are created once all frames have been sampled and the null slots are in place, so the
   // objects' slot numbers hold for shape->meshes too.
   for (S32 i = 0; i < S32(meshList.size()); ++i)
      shape->meshes[i] = meshList[i] ? meshList[i]->createTSMesh() : nullptr;

   // Both loops run backwards, so that a removal does not shift the entries still to be visited.
   for (S32 o = S32(shape->objects.size()) - 1; o >= 0; --o)
   {
      for (S32 m = shape->objects[o].meshCount - 1; m >= 0; --m)
      {
         TSMesh*& mesh = shape->meshes[shape->objects[o].firstMesh + m];
         if (mesh && mesh->primitives.empty())
         {
            delete mesh;
            // The slot is cleared before removeMeshFromObject is called, so it does not hold a
            // deleted mesh. The variable refers into shape->meshes and must not be used after that
            // call.
            mesh = nullptr;
            shape->removeMeshFromObject(o, m);
         }
      }
      if (shape->objects[o].meshCount == 0)
         shape->removeObject(shape->getName(shape->objects[o].nameIndex));
   }

   if (shape->details.empty())
   {
      // The fallback object hangs on node 0, which a scene of ignored or bounds-only nodes lacks.
      if (shape->nodes.empty())
      {
         TSShape::Node root;
         root.nameIndex = shape->addName("root");
         root.parentIndex = -1;
         root.firstObject = root.firstChild = root.nextSibling = -1;
         shape->nodes.push_back(root);
         shape->defaultRotations.push_back(PackedQuat());
         shape->defaultTranslations.push_back(Point3F(0.0f, 0.0f, 0.0f));
         // Entry 0 exists because buildShape returns early when there are no subshapes; it was 0,
         // as no node had been added.
         ++shape->subshapeNodeCount[0];
      }
      shape->addDetail("detail", 2, 0);
      // Counts the dummy object that is pushed below.
      shape->subshapeObjectCount.last() = 1;
      // The dummy's one slot is the null appended here (slot 0 when no mesh slot is left).
      shape->meshes.push_back(nullptr);
      TSShape::Object dummy;
      dummy.nameIndex = shape->addName("dummy");
      dummy.nodeIndex = 0;
      dummy.firstMesh = S32(shape->meshes.size()) - 1;
      dummy.meshCount = 1;
      dummy.nextSibling = -1;
      dummy.unused = 0;
      shape->objects.push_back(dummy);
      TSShape::ObjectState state;
      state.visibility = 1.0f;
      state.frameIndex = 0;
      state.materialFrameIndex = 0;
      shape->objectStates.push_back(state);
   }

   shape->smallestVisibleDetail = -1;
   shape->smallestVisibleSize = 999999.0f;
   for (S32 i = 0; i < S32(shape->details.size()); ++i)
   {
      const F32 size = shape->details[i].size;
      // Negative sizes belong to collision details and are not visible. Sizes 128, 2 and -1 select
      // index 1 with size 2; among equal sizes the first is kept, and with no visible detail the
      // index stays -1.
      if (size >= 0.0f && size < shape->smallestVisibleSize)
      {
         shape->smallestVisibleDetail = i;
         shape->smallestVisibleSize = size;
      }
   }

   computeBounds(shape->bounds);
   Box3F& box = shape->bounds;
   // Tells a real box, which may be flat, from the inside out one that computeBounds leaves when
   // there are no points. The latter is replaced by a unit cube around the origin.
   if (box.maxExtents.x >= box.minExtents.x && box.maxExtents.y >= box.minExtents.y &&
       box.maxExtents.z >= box.minExtents.z)
   {
      // The points were placed by scene transforms, which lack the offset that getLocalTransform
      // adds to root nodes.
      box.minExtents += shapeOffset;
      box.maxExtents += shapeOffset;
   }
   else
   {
      box.minExtents.set(-0.5f, -0.5f, -0.5f);
      box.maxExtents.set(0.5f, 0.5f, 0.5f);
   }
   shape->center = (box.minExtents + box.maxExtents) * 0.5f;
   // Half the diagonal of the box, so the sphere encloses its corners: about 0.87 for the unit
   // cube.
   shape->radius = (box.maxExtents - shape->center).len();
   shape->secondaryRadius = shape->radius;

   // Comes last, once the lists, the bounds and the smallest visible detail have been filled in.
   shape->init();
}
