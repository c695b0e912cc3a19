/*
 * Holds the behaviour shared by imported scene nodes: ownership of the tree, lists filled on first
 * use, and classification by name prefix. Deleting a node deletes its meshes and, recursively, its
 * children.
 */
#include "ts/loader/appNode.h"

#include "platform/platformString.h"
#include "ts/loader/appMesh.h"

#include <cstdlib>
#include <cstring>

AppNode::~AppNode()
{
   for (AppMesh* mesh : meshes)
      delete mesh;
   for (AppNode* child : childNodes)
      delete child;
   std::free(name);
   std::free(parentName);
}

void AppNode::setString(char*& field, const char* text)
{
   // The old string is freed before the copy, so text must not point into it. The copy comes from
   // strdup, which is why the destructor uses free.
   std::free(field);
   field = text ? strdup(text) : nullptr;
}

bool AppNode::nameBegins(const char* text, const char* prefix)
{
   return text && dStrnicmp(text, prefix, strlen(prefix)) == 0;
}

bool AppNode::isBillboard()
{
   const char* n = getName();
   return nameBegins(n, "BB::") || nameBegins(n, "BB_") || isBillboardZAxis();
}

bool AppNode::isBillboardZAxis()
{
   const char* n = getName();
   return nameBegins(n, "BBZ::") || nameBegins(n, "BBZ_");
}

bool AppNode::isDummy() { return nameBegins(getName(), "dummy"); }

bool AppNode::isBounds()
{
   const char* n = getName();
   return n && dStricmp(n, "bounds") == 0;
}

bool AppNode::isSequence() { return nameBegins(getName(), "Sequence"); }

S32 AppNode::getMeshCount()
{
   // An empty list also means "not collected yet", so a node without meshes asks the
   // implementation again on each call.
   if (meshes.empty())
      collectMeshes();
   return S32(meshes.size());
}

S32 AppNode::getChildCount()
{
   if (childNodes.empty())
      collectChildren();
   return S32(childNodes.size());
}

AppMesh* AppNode::getMesh(S32 index)
{
   // The count is asked before indexing because that call fills the list.
   return index >= 0 && index < getMeshCount() ? meshes[index] : nullptr;
}

AppNode* AppNode::getChild(S32 index)
{
   return index >= 0 && index < getChildCount() ? childNodes[index] : nullptr;
}
