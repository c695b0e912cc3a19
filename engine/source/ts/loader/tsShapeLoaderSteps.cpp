// The build steps of TSShapeLoader::buildShape. Each reports its progress per item; the node, object,
// state, skin, material and sequence work grows here step by step.
#include "ts/loader/tsShapeLoader.h"

#include "console/console.h"
#include "platform/platformString.h"
#include "ts/tsShape.h"

#include <utility>

void TSShapeLoader::generateSubshapes()
{
   for (S32 i = 0; i < S32(subshapes.size()); ++i)
   {
      updateStepProgress(0.3f, "Generating subshapes...", S32(subshapes.size()), i);
      const S32 firstNode = S32(shape->nodes.size());
      shape->subshapeNodeStart.push_back(firstNode);
      for (AppNode* root : subshapes[i]->rootNodes)
         addNode(root, -1, true);
      shape->subshapeNodeCount.push_back(S32(shape->nodes.size()) - firstNode);
   }
}

void TSShapeLoader::addNode(AppNode* node, S32 parentIndex, bool recurse)
{
   if (node->isBounds())
      return;

   S32 index = parentIndex;
   const String nodeName(node->getName());
   if (!ignoreName(nodeName))
   {
      TSShape::Node record;
      record.nameIndex = shape->addName(getUniqueName(nodeName));
      record.parentIndex = parentIndex;
      record.firstObject = record.firstChild = record.nextSibling = -1;
      shape->nodes.push_back(record);
      nodeList.push_back(node);
      node->parentIndex = parentIndex;
      index = S32(shape->nodes.size()) - 1;

      if (node->isBillboard())
      {
         S32 size = 2;
         const String baseName = String::getTrailingNumber(nodeName.utf8(), size);
         if (!baseName.equal(nodeName))
         {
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
            const S32 order = dStrcmp(baseNames[k].utf8(), baseNames[j].utf8());
            if (order < 0 || (order == 0 && sub.objectMeshes[k]->detailSize < sub.objectMeshes[j]->detailSize))
            {
               std::swap(sub.objectMeshes[k], sub.objectMeshes[j]);
               std::swap(sub.objectNodes[k], sub.objectNodes[j]);
               std::swap(baseNames[k], baseNames[j]);
            }
         }

      String lastName;
      for (S32 j = 0; j < S32(sub.objectMeshes.size()); ++j)
      {
         AppMesh* mesh = sub.objectMeshes[j];
         if (j == 0 || !baseNames[j].equal(lastName))
         {
            TSShape::Object object;
            object.nameIndex = shape->addName(baseNames[j]);
            object.nodeIndex = sub.objectNodes[j];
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
         const U32 detailsBefore = shape->details.size();
         shape->addDetail(detailName, mesh->detailSize, i);
         if (shape->details.size() > detailsBefore)
            Con::warnf("Object mesh \"%s\" has no matching detail (\"%s%d\" has been added automatically)",
                       mesh->getName(false), detailName, mesh->detailSize);
      }
      shape->subshapeObjectCount.push_back(S32(shape->objects.size()) - firstObject);
   }
}

void TSShapeLoader::generateInitialStates() {}

void TSShapeLoader::generateSkins() {}

void TSShapeLoader::generateMaterialList()
{
   for (S32 i = 0; i < S32(importedMaterials.size()); ++i)
      updateStepProgress(0.7f, "Generating materials...", S32(importedMaterials.size()), i);
}

void TSShapeLoader::generateSequences()
{
   for (S32 i = 0; i < S32(sequenceList.size()); ++i)
      updateStepProgress(0.8f, "Generating sequences...", S32(sequenceList.size()), i);
}

void TSShapeLoader::alignDetailMeshes() {}

void TSShapeLoader::finalizeShape() {}
