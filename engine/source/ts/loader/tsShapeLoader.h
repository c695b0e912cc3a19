// TSShapeLoader: turns an imported scene into a TSShape. It knows no file format: it sees the scene only
// through AppNode, AppMesh, AppSequence and AppMaterial, which a format's loader supplies from enumerateScene.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "ts/loader/appMaterial.h"
#include "ts/loader/appMesh.h"
#include "ts/loader/appNode.h"
#include "ts/loader/appSequence.h"
#include "ts/tsShape.h"


class TSShapeLoader
{
public:
   /// Nodes, objects and animated materials an import may have: sequences keep them in index sets.
   static constexpr S32 MaxIndexed = TSShape::maxIndexed;
   /// Keyframes a sequence may have (an hour at 30 a second).
   static constexpr S32 MaxKeyframes = 108000;

   /// The root nodes of one subshape and the meshes that become its objects.
   struct Subshape
   {
      Vector<AppNode*> rootNodes;   ///< owned
      Vector<AppMesh*> objectMeshes; ///< not owned
      Vector<S32> objectNodes;       ///< shape node of each mesh; -1 for a skin
   };

   /// The materials met by the import in progress (owned; emptied when the loader is destroyed).
   static Vector<AppMaterial*> importedMaterials;
   /// The path of the file being imported.
   static String shapePath;

   TSShapeLoader() = default;
   virtual ~TSShapeLoader();
   TSShapeLoader(const TSShapeLoader&) = delete;
   TSShapeLoader& operator=(const TSShapeLoader&) = delete;

   /// Fills subshapes (through addSceneRoot), boundsNode and sequenceList.
   virtual void enumerateScene() = 0;
   /// True when a node or mesh of that name is left out.
   virtual bool ignoreName(const String& name) { (void)name; return false; }
   /// Chooses the translation added to every root node.
   virtual void computeShapeOffset() { shapeOffset.set(0.0f, 0.0f, 0.0f); }

   /// The built shape (the caller owns it), or null when the scene gave nothing to build.
   TSShape* buildShape(const String& path);

   /// Takes a scene root node; false when the caller is to delete it (a second bounds node, a sequence marker).
   bool addSceneRoot(AppNode* node);

   /// Reports major / 10 (plus the minor share) and the message to "updateTSShapeLoadProgress".
   static void updateProgress(S32 major, const char* message, S32 minorCount = 0, S32 minorIndex = 0);
   /// Progress at base + index x 0.1 / count with the message "text (index + 1 of count)".
   static void updateStepProgress(F32 base, const char* message, S32 count, S32 index);

   /// The bounds of the bounds node's geometry, else of every mesh at time 0 (scale removed); may be empty.
   void computeBounds(Box3F& box);

   /// Divides each axis by its length; a zero-length axis stays zero.
   static void removeScale(MatrixF& matrix);
   /// The reciprocal of each axis length; 0 for a zero-length axis.
   static Point3F inverseScale(const MatrixF& matrix);
   /// Replaces each zero-length axis by the unit axis that completes a right-handed frame with the others
   /// (identity axes when all three are zero), so that a flattened transform can be inverted.
   static void completeAxes(MatrixF& matrix);
   /// Equal in their 16-bit packed forms.
   static bool rotationsEqual(const QuatF& a, const QuatF& b);

protected:
   TSShape* shape = nullptr;
   Vector<AppMesh*> meshList;
   AppNode* boundsNode = nullptr;
   Vector<AppNode*> nodeList;
   Vector<AppSequence*> sequenceList;
   Vector<Subshape*> subshapes;

   Vector<Vector<QuatF>> nodeRotCache;
   Vector<Vector<Point3F>> nodeTransCache;
   Vector<Vector<QuatF>> nodeScaleRotCache;
   Vector<Vector<Point3F>> nodeScaleCache;

   Point3F shapeOffset = Point3F(0.0f, 0.0f, 0.0f);

   // The build steps, in the order buildShape runs them.
   void generateSubshapes();
   /// Appends the node (and with recurse its subtree) to the shape; bounds nodes are left out whole.
   void addNode(AppNode* node, S32 parentIndex, bool recurse);
   /// The name, or the first of name + 'A'..'Z' that the shape does not hold yet.
   String getUniqueName(const String& name) const;
   void generateObjects();
   void generateInitialStates();
   /// The node's transform at a time relative to its parent, without the scale each had at time 0; roots
   /// get shapeOffset added.
   MatrixF getLocalTransform(AppNode* node, F32 time);
   void addObjectState(const TSShape::Object& object, F32 time, bool addFrame, bool addMatFrame);
   void sampleObjectGeometry(const TSShape::Object& object, F32 time, bool addFrame, bool addMatFrame);
   void generateSkins();
   void generateMaterialList();
   /// False (with a console error) when a sequence has more keyframes than MaxKeyframes.
   bool generateSequences();
   /// False (with a console error) when the shape has more nodes, objects or animated materials than
   /// MaxIndexed.
   bool checkIndexedCounts(const char* what, S32 count) const;

   // The parts of a sequence, in the order generateSequences builds them.
   void buildNodeChannels(TSShape::Sequence& seq, AppSequence* appSeq);
   void fillNodeTransformCache(const TSShape::Sequence& seq, AppSequence* appSeq);
   void sampleNodeTransform(S32 node, S32 keyframe, F32 time, bool blend, F32 referenceTime);
   void setRotationMembership(TSShape::Sequence& seq);
   void setTranslationMembership(TSShape::Sequence& seq);
   void setScaleMembership(TSShape::Sequence& seq);
   void setObjectMembership(TSShape::Sequence& seq, const AppSequence* appSeq);
   void setAnimatedMaterialMembership(TSShape::Sequence& seq, const AppSequence* appSeq);
   void addNodeKeyframes(TSShape::Sequence& seq);
   void buildObjectStates(TSShape::Sequence& seq, const AppSequence* appSeq);
   void buildGroundFrames(TSShape::Sequence& seq, const AppSequence* appSeq);
   void copyTriggers(TSShape::Sequence& seq, AppSequence* appSeq);
   void alignDetailMeshes();
   void finalizeShape();
};
