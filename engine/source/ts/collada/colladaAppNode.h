// ColladaAppNode: one <node> of a COLLADA visual scene as the shape loader sees it: its names, child
// nodes, user properties and world transform (its transform elements and its ancestors', with the
// document's unit and up axis applied at the root).
#pragma once

#include "core/stringTable.h"
#include "ts/collada/colladaAnimatedValue.h"
#include "ts/collada/colladaExtension.h"
#include "ts/loader/appNode.h"

/// The FCOLLADA extras of a <node>: its visibility and its user properties text.
class ColladaExtension_node : public ColladaExtension
{
public:
   explicit ColladaExtension_node(ColladaDom::Element* node);

   /// 1 when the node has no "visibility" parameter.
   ColladaAnimatedReal visibility;
   String userPropertiesText;
};

class ColladaAppNode : public AppNode
{
public:
   /// parent: the node this one was created under; null for a scene root or a skin joint.
   ColladaAppNode(ColladaDom::Element* node, ColladaAppNode* parent = nullptr);
   ~ColladaAppNode() override;

   ColladaDom::Element* nodeElement;
   ColladaAppNode* parentNode;
   ColladaExtension_node* nodeExtra;
   /// The node's lookat, matrix, rotate, scale, skew and translate children, in document order.
   Vector<ColladaAnimatedRealList> transformElements;
   /// Set once any world transform asked of the node had a negative determinant (never cleared).
   bool mirrored = false;

   /// The world transform at a time without the cache or the mirror correction.
   MatrixF composeTransform(F32 time);

   /// Nodes one scene root may hold below it, counting every instance of a library node: instances of
   /// instances can multiply beyond any shape's size, so the walk stops there (with a warning).
   static constexpr U32 MaxSceneNodes = 65536;

   void collectMeshes() override;
   void collectChildren() override;
   MatrixF getTransform(F32 time) override;
   bool isSameNode(AppNode* other) override;
   bool isTransformAnimated(const AppSequence*) override { return false; }
   const char* getName() override { return name; }
   const char* getParentName() override { return parentName; }
   bool getFloat(const char* property, F32& value) override;
   bool getInt(const char* property, S32& value) override;
   bool getBool(const char* property, bool& value) override;
   bool isTopLevel() override { return parentNode == nullptr; }

   /// The matrix of one transform element from its numbers (missing numbers read as 0); the identity
   /// for an element of another kind.
   static MatrixF elementMatrix(ColladaDom::Element* element, const Vector<F64>& values);

private:
   void readUserProperties(const String& text);

   struct Property
   {
      StringTableEntry name;
      F32 value;
   };
   Vector<Property> mProperties;
   /// On a root: the nodes made below it so far, and whether the limit was reported.
   U32 mSceneNodes = 0;
   bool mSceneLimitReported = false;
   F32 mCachedTime = -1.0f;
   bool mCacheValid = false;
   MatrixF mCachedTransform;
   bool mRestTransformValid = false;
   MatrixF mRestTransform;
};
