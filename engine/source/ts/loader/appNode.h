// AppNode: one node of an imported scene, as the shape loader sees it. It owns its meshes and child nodes,
// which the implementation supplies on first use.
#pragma once

#include "math/mMatrix.h"
#include "core/util/tVector.h"

class AppMesh;
class AppSequence;

class AppNode
{
public:
   /// Index in the loader's node list of the parent shape node; -1 for the root of a branch.
   S32 parentIndex = -1;
   Vector<AppMesh*> meshes;
   Vector<AppNode*> childNodes;
   char* name = nullptr;
   char* parentName = nullptr;

   virtual void collectMeshes() = 0;
   virtual void collectChildren() = 0;

   virtual ~AppNode();

   /// World transform at a time (seconds).
   virtual MatrixF getTransform(F32 time) = 0;
   virtual bool isSameNode(AppNode* other) = 0;
   virtual bool isTransformAnimated(const AppSequence* sequence) = 0;
   virtual const char* getName() = 0;
   virtual const char* getParentName() = 0;
   virtual bool getFloat(const char* property, F32& value) = 0;
   virtual bool getInt(const char* property, S32& value) = 0;
   virtual bool getBool(const char* property, bool& value) = 0;

   virtual bool isBillboard();
   virtual bool isBillboardZAxis();
   virtual bool isTopLevel() = 0;
   virtual bool isDummy();
   virtual bool isBounds();
   virtual bool isSequence();

   /// The lists are asked of the implementation whenever they are empty.
   S32 getMeshCount();
   S32 getChildCount();
   /// Null for an index outside the list.
   AppMesh* getMesh(S32 index);
   AppNode* getChild(S32 index);

   /// Copies text into a name field (freeing what it held).
   static void setString(char*& field, const char* text);
   /// Whether text (which may be null) begins with prefix, without regard to case.
   static bool nameBegins(const char* text, const char* prefix);
};
