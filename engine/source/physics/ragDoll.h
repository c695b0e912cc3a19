// RagDollData and RagDoll: a shape object whose skeleton is driven by physics. Up to 32 of its shape's
// nodes each get a rigid body (a bone) joined to its parent bone; every tick the node transforms come from
// the bodies, the object follows its root bone and may leave decals; the pose can be taken from another
// shape object (the character that fell).
#pragma once

#include "core/util/refBase.h"
#include "math/mQuat.h"
#include "physics/physicsBody.h"

#include <map>
#include <memory>
#include <set>

class DecalData;
class PhysJoint;
class PhysShape;
class Physics;
class TSThread;

class RagDollData : public PhysicsBodyData
{
   typedef PhysicsBodyData Parent;

public:
   static constexpr S32 MaxBones = 32;
   /// The range decal ids and the decal interval travel in.
   static constexpr S32 RangeFirst = 3;
   static constexpr S32 RangeLast = 1026;

   RagDollData();

   /// Resolves a received decal id; an unknown one is reported and left unset.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(RagDollData);

   const char* boneParentNodeName[MaxBones];
   const char* boneNodeName[MaxBones];
   Point3F boneSize[MaxBones];
   F32 boneMass[MaxBones];
   S8 boneShape[MaxBones];
   Point3F boneOffset[MaxBones];
   Point3F boneRotAngles[MaxBones];
   S8 boneJointType[MaxBones];
   Point3F boneJointParam[MaxBones];
   Point3F boneJointParam2[MaxBones];
   bool manualBoneRotations = false;
   DecalData* decal = nullptr;
   /// Ticks between two decals; kept within the range it travels in.
   S32 decalspawn = 10;

   /// The decal id received, resolved by onAdd; 0 for none.
   U32 decalId = 0;
};

class RagDoll : public PhysicsBody
{
   typedef PhysicsBody Parent;

public:
   static constexpr U32 PhysicsStateMask = 1u << 27;
   static constexpr U32 FirstUpdateMask = 1u << 1;

   /// One node's body and its joint to the parent bone.
   struct Bone
   {
      StrongRefPtr<PhysShape> body;
      StrongRefPtr<PhysJoint> joint; ///< null for the root
      MatrixF invOffset;
      MatrixF rest;
      MatrixF invRest;
      QuatF prevRotation = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
      QuatF rotation = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
      Point3F prevPosition = Point3F(0.0f, 0.0f, 0.0f);
      Point3F position = Point3F(0.0f, 0.0f, 0.0f);
      String nodeName;
      S32 slot = -1;
      S32 node = -1;
   };

   /// The bones by node index, ascending; the same-process client finds the server's set by its handle.
   struct BoneMap : WeakRefBase
   {
      std::map<S32, Bone> bones;
   };

   RagDoll();
   ~RagDoll() override;

   bool onNewDataBlock(GameBaseData* dataBlock) override;
   bool onAdd() override;
   void onRemove() override;

   /// The bones of every named slot, in slot order, posed as the shape stands (in its "ragdoll" pose when
   /// it has one); the nodes are handed to the bones from then on.
   void createBones();
   /// Takes the shape object's transform and, for every bone whose node it has, that node's pose.
   void initFromShape(ShapeBase* object);
   /// Node transforms (and, outside interpolation, the object transform and decals) from the bodies.
   void updateNodes();

   void processTick(const Move* move) override;
   void interpolateTick(F32 delta) override;

   /// The nearest hit on any bone.
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   /// Pushes the bone whose body is nearest to the position.
   void applyImpulse(const Point3F& position, const Point3F& impulse) override;

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   const std::map<S32, Bone>* getBones() const { return mBones ? &mBones->bones : nullptr; }
   S32 getRootNode() const { return mRootNode; }
   const MatrixF& getTickTransformChange() const { return mTickTransformChange; }

   RagDollData* getRagDollData() const { return static_cast<RagDollData*>(mDataBlock); }

   DECLARE_CONOBJECT(RagDoll);

protected:
   void createBone(S32 slot);
   /// The node's transform in object space, computed once a pass.
   const MatrixF& computeNodeTransform(S32 node);
   /// Joints go before the bodies they join.
   void clearBones();

   Physics* mWorld = nullptr;
   std::unique_ptr<BoneMap> mBones;
   S32 mRootNode = -1;
   S32 mDecalCounter = 1;
   std::set<S32> mComputedNodes;
   bool mInterpolating = false;
   F32 mInterpolationFactor = 0.0f;
   MatrixF mTickTransformChange;
};
