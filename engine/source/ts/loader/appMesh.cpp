/*
 * Builds the shape's mesh from the lists an imported mesh has gathered, and tells billboards by
 * name prefix. Sampling, and for a skin the reading of its influences, must fill the lists before
 * createTSMesh hands them over. The mesh also owns its bone nodes and deletes them.
 */
#include "ts/loader/appMesh.h"

#include "ts/loader/appNode.h"
#include "ts/tsSkinMesh.h"

AppMesh::~AppMesh()
{
   for (AppNode* bone : bones)
      delete bone;
}

bool AppMesh::isBillboard()
{
   const char* n = getName(true);
   // "BBZ_" matches neither "BB::" nor "BB_", so the Z-axis form needs its own test to count as a
   // billboard.
   return AppNode::nameBegins(n, "BB::") || AppNode::nameBegins(n, "BB_") || isBillboardZAxis();
}

bool AppMesh::isBillboardZAxis()
{
   const char* n = getName(true);
   return AppNode::nameBegins(n, "BBZ::") || AppNode::nameBegins(n, "BBZ_");
}

TSMesh* AppMesh::createTSMesh()
{
   TSMesh* mesh;
   if (isSkin())
   {
      TSSkinMesh* skin = new TSSkinMesh;
      skin->weights = weights;
      skin->vertexIndices = influenceVertices;
      skin->boneIndices = influenceBones;
      skin->batchData.boneNodes = boneNodes;
      skin->batchData.boneOffsets = bindTransforms;
      skin->batchData.initialPositions = restPoints;
      skin->batchData.initialNormals = restNormals;
      mesh = skin;
   }
   else
      mesh = new TSMesh;

   mesh->positions = points;
   mesh->normals = normals;
   mesh->texCoords = texCoords;
   mesh->texCoords2 = texCoords2;
   mesh->colors = colors;
   mesh->primitives = primitives;
   mesh->indices = indices;
   // Or-ed in so that the type bits the new mesh already has are kept.
   mesh->typeAndFlags |= flags;

   mesh->computeBounds();
   mesh->frameCount = frameCount;
   mesh->materialFrameCount = materialFrameCount;
   mesh->verticesPerFrame = pointsPerFrame;
   mesh->createTangents(mesh->positionsColumn(), mesh->normalsColumn());
   return mesh;
}
