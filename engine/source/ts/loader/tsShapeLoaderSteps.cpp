// The build steps of TSShapeLoader::buildShape. Each reports its progress per item; the node, object,
// state, skin, material and sequence work grows here step by step.
#include "ts/loader/tsShapeLoader.h"

#include "ts/tsShape.h"

void TSShapeLoader::generateSubshapes()
{
   for (S32 i = 0; i < S32(subshapes.size()); ++i)
      updateStepProgress(0.3f, "Generating subshapes...", S32(subshapes.size()), i);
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
