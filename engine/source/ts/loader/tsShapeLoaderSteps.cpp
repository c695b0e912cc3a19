// The build steps of TSShapeLoader::buildShape. Each reports its progress per item; the node, object,
// state, skin, material and sequence work grows here step by step.
#include "ts/loader/tsShapeLoader.h"

#include "ts/tsShape.h"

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

void TSShapeLoader::generateObjects() {}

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
