// SoftBodyData and SoftBody: a rigid-body object whose body is a soft body built from its own shape's
// polygons; the rendered meshes follow the soft body's nodes, and in the editor the object stands frozen
// at its rest transform.
#pragma once

#include "physics/rigidBody.h"
#include "sceneGraph/collision/concretePolyList.h"

#include <memory>
#include <vector>

class PhysShapeSoft;
class TSMesh;

class SoftBodyData : public RigidBodyData
{
   typedef RigidBodyData Parent;

public:
   static constexpr S32 MaxAttachedPoints = 8;

   SoftBodyData();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(SoftBodyData);

   /// Pose-matching stiffness; 0 switches pose matching off.
   F32 poseMatchKoef = 0.0f;
   /// How many of attachedPoints are used: kept within 0..8, the points there are.
   S8 attachedPointsNum = 0;
   /// Points whose nearest nodes are fixed.
   Point3F attachedPoints[MaxAttachedPoints];
};

class SoftBody : public RigidBody
{
   typedef RigidBody Parent;

public:
   SoftBody();
   ~SoftBody() override;

   bool onNewDataBlock(GameBaseData* dataBlock) override;
   bool onAdd() override;
   void onRemove() override;

   /// The soft body of the shape's first detail, sized and placed with the object; no world, no body.
   void createPhysShape() override;
   /// The first detail's polygons in the object's scaled space, one vertex per distinct position, read
   /// from the shape's own (shared, never moved) meshes. The vertex-to-node map is kept, and the object's
   /// shape instance is pointed at private copies of the rigid meshes read, which drawing moves.
   std::unique_ptr<ConcretePolyList> buildCollisionPolys();

   /// Frozen while the editor is on.
   void processTick(const Move* move) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   void onEditorEnable() override;
   void onEditorDisable() override;
   /// While editing, the transform is also the rest transform and the soft body's.
   void setTransform(const MatrixF& mat) override;

   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   /// Moves the vertices of this object's copies of the first detail's meshes onto the soft body's nodes
   /// before the shape is drawn; the shape's shared meshes are left as they are.
   void prepBatchRender();

   const Vector<S32>& getVertexToNode() const { return mVertexToNode; }
   const MatrixF& getRestTransform() const { return mRestTransform; }
   bool isEditing() const { return mEditing; }
   PhysShapeSoft* getSoftShape() const { return mSoftShape; }

   SoftBodyData* getSoftBodyData() const { return static_cast<SoftBodyData*>(mDataBlock); }

   DECLARE_CONOBJECT(SoftBody);

protected:
   /// A node position in the object's unscaled space.
   Point3F toObjectSpace(const Point3F& world) const;

   /// Points the shape instance's object records that use this object's mesh slots back at the shape's
   /// own slots, and frees the copies.
   void releaseOwnMeshes();

   /// A mesh read into the polygons and how many of its vertices it gave; mesh is this object's copy
   /// that drawing moves, null for a mesh that is not copied (only rigid meshes are) and stays put.
   struct MeshSpan
   {
      TSMesh* mesh;
      U32 vertices;
   };

   Vector<S32> mVertexToNode;
   std::vector<MeshSpan> mMeshSpans;
   /// The copies drawing moves, and the mesh slots of the object records that draw them (the shape's
   /// slots with the copy in place of the detail's mesh).
   std::vector<std::unique_ptr<TSMesh>> mOwnMeshes;
   std::vector<std::vector<TSMesh*>> mOwnSlots;
   MatrixF mRestTransform;
   bool mEditing = false;
   PhysShapeSoft* mSoftShape = nullptr;
   /// The polygons of a client that shows the server's soft body (the body owns its own otherwise).
   std::unique_ptr<ConcretePolyList> mOwnPolyList;
};
