// Shape instance tests' common ground: shapes built in memory from a few nodes, objects and hand-written
// keyframes; a mesh that logs every draw it is asked for; and the instance's node state written as JSON
// for the numpy model of node animation (nodeModel.py).
#pragma once

#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsTransform.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rigtest
{
   /// Builds a shape: nodes and objects are added subshape by subshape, sequences take keyframes per
   /// member in any order, and build lays every block out in member order and runs init.
   class Rig
   {
   public:
      S32 node(S32 parent, const QuatF& rotation = QuatF(0, 0, 0, 1), const Point3F& translation = Point3F(0, 0, 0));
      /// An object on a node (-1: none) with one mesh slot per entry (null for an empty slot), and its
      /// default state.
      S32 object(S32 node, std::vector<TSMesh*> meshes = {}, F32 visibility = 1.0f, S32 frame = 0,
                 S32 materialFrame = 0);
      /// Closes a subshape: the nodes and objects added since the last one.
      S32 subshape();
      S32 detail(S32 subshape, S32 objectDetail, F32 size);

      S32 sequence(S32 keyframes, U32 flags = 0, S32 priority = 0, F32 duration = 1.0f);
      void rotations(S32 seq, S32 node, const std::vector<QuatF>& keys);
      void translations(S32 seq, S32 node, const std::vector<Point3F>& keys);
      void uniformScales(S32 seq, S32 node, const std::vector<F32>& keys);
      void alignedScales(S32 seq, S32 node, const std::vector<Point3F>& keys);
      void arbitraryScales(S32 seq, S32 node, const std::vector<ArbitraryScale>& keys);
      /// Object state keyframes of an object; which of the three values the sequence animates.
      void objectStates(S32 seq, S32 object, const std::vector<TSShape::ObjectState>& keys, bool visibility,
                        bool frames, bool materialFrames);
      /// Ground frames 1..n (frame 0 is the start).
      void ground(S32 seq, const std::vector<PackedQuat>& rotations, const std::vector<Point3F>& translations);
      void triggers(S32 seq, const std::vector<TSShape::Trigger>& triggers);
      /// A material list entry (before those of IFL materials).
      void material(const char* name, U32 flags);
      /// An IFL material animated by the sequences named; its frames end at the times given.
      void ifl(std::vector<S32> sequences, const std::vector<F32>& endTimes);

      /// The shape, with init done.
      std::unique_ptr<TSShape> build();

   private:
      struct Member
      {
         std::vector<PackedQuat> rotations;
         std::vector<Point3F> translations;
         std::vector<F32> uniform;
         std::vector<Point3F> aligned;
         std::vector<ArbitraryScale> arbitrary;
      };
      struct ObjectMember
      {
         std::vector<TSShape::ObjectState> keys;
         bool visibility, frames, materialFrames;
      };
      struct SequenceData
      {
         TSShape::Sequence record;
         std::map<S32, Member> rotations, translations, scales;
         std::map<S32, ObjectMember> objects;
         std::vector<PackedQuat> groundRotations;
         std::vector<Point3F> groundTranslations;
         std::vector<TSShape::Trigger> triggers;
      };
      struct ObjectData
      {
         TSShape::Object record;
         std::vector<TSMesh*> meshes;
         TSShape::ObjectState state;
      };
      std::vector<TSShape::Node> mNodes;
      std::vector<PackedQuat> mRotations;
      std::vector<Point3F> mTranslations;
      std::vector<ObjectData> mObjects;
      std::vector<std::pair<S32, S32>> mSubshapeNodes, mSubshapeObjects;
      S32 mNodeMark = 0, mObjectMark = 0;
      std::vector<TSShape::Detail> mDetails;
      std::vector<SequenceData> mSequences;
      std::vector<std::pair<std::vector<S32>, std::vector<F32>>> mIfls;
      std::vector<std::pair<std::string, U32>> mMaterials;
   };

   /// A rotation about an axis by an angle, as a shape stores it.
   QuatF packed(const Point3F& axis, F32 angle);

   /// One draw a LoggingMesh was asked for.
   struct Draw
   {
      std::string mesh;
      F32 fade;
      F32 visibility;
      MatrixF world;
      bool skinDirty;
      /// The name the watched material slot showed.
      std::string material;
   };

   /// A rigid mesh with one vertex at the origin (bounds of a unit cube round it) that logs its draws,
   /// with the name a watched material slot shows at the time; a material index gives it a primitive of
   /// that material.
   class LoggingMesh : public TSMesh
   {
   public:
      LoggingMesh(std::string label, std::vector<Draw>* log, S32 material = -1, U32 watchedSlot = 0);
      void render(TSMaterialList* materials, const TSRenderParams& params, bool skinDirty,
                  const Vector<MatrixF>& transforms, GFXVertexBufferHandleBase& vertexBuffer,
                  GFXPrimitiveBufferHandle& primitiveBuffer) override;

      std::string label;
      std::vector<Draw>* log;
      U32 watchedSlot;
   };

   /// The mesh labels of a log, in order.
   std::vector<std::string> labels(const std::vector<Draw>& log);

   /// A node callback that records the local transform it is given and replaces it by itself times a
   /// fixed matrix.
   class RecordingCallback : public TSShapeInstance::NodeCallback
   {
   public:
      explicit RecordingCallback(const MatrixF& times) : times(times) {}
      void setNodeTransform(TSShapeInstance* instance, S32 node, MatrixF& localTransform) override;

      MatrixF times;
      /// Each node and the local transform it was given.
      std::vector<std::pair<S32, MatrixF>> received;
   };

   /// The instance's shape and node state as the numpy node model reads it: the shape's arrays and
   /// sequences, the threads, the transition and reference data, the node controls, the callbacks (with
   /// what a RecordingCallback multiplies by), and the local transforms hands-off nodes hold now.
   std::string describeNodeState(TSShapeInstance& instance);
   /// The node transforms nodeModel.py computes for every subshape in order from such a description,
   /// and the local transforms each callback receives ("callbacks": node then 16 values each).
   struct ModelResult
   {
      std::vector<MatrixF> transforms;
      std::vector<std::pair<S32, MatrixF>> received;
   };
   ModelResult nodeModel(const std::string& description);

   /// The largest difference between two matrices' elements.
   F32 maxDifference(const MatrixF& a, const MatrixF& b);
}
