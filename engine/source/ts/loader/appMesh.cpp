#include "ts/loader/appMesh.h"

#include "ts/loader/appNode.h"

AppMesh::~AppMesh()
{
   for (AppNode* bone : bones)
      delete bone;
}

bool AppMesh::isBillboard()
{
   const char* n = getName(true);
   return AppNode::nameBegins(n, "BB::") || AppNode::nameBegins(n, "BB_") || isBillboardZAxis();
}

bool AppMesh::isBillboardZAxis()
{
   const char* n = getName(true);
   return AppNode::nameBegins(n, "BBZ::") || AppNode::nameBegins(n, "BBZ_");
}
