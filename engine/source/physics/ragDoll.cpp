// RagDollData and RagDoll: the 32 bone slots and their network form, bones made from the shape's nodes and
// joined to their parents, node transforms from the bodies, decals at the root, rays, pushes and the
// network forms for clients with a world of their own and for the client in the server's process.
#include "physics/ragDoll.h"

#include "V3D/decal/decalData.h"
#include "V3D/decal/decalManager.h"
#include "console/consoleTypes.h"
#include "console/typeValidators.h"
#include "core/stream/bitStream.h"
#include "math/mConstants.h"
#include "math/mathTypes.h"
#include "physics/physJoint.h"
#include "physics/physShape.h"
#include "physics/physShapeDummy.h"
#include "physics/physics.h"
#include "physics/physicsHandles.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"

#include <cfloat>
#include <cmath>

IMPLEMENT_CO_DATABLOCK_V1(RagDollData);
IMPLEMENT_CO_NETOBJECT_V1(RagDoll);

namespace
{
   void writePoint(BitStream* stream, const Point3F& p)
   {
      stream->write(p.x);
      stream->write(p.y);
      stream->write(p.z);
   }

   void readPoint(BitStream* stream, Point3F* p)
   {
      stream->read(&p->x);
      stream->read(&p->y);
      stream->read(&p->z);
   }

   // One NaN or infinity among the 16 elements rejects the matrix. It screens both what the
   // simulation returns and what arrives from the network.
   bool finite(const MatrixF& m)
   {
      for (S32 i = 0; i < 16; ++i)
         if (!std::isfinite(m[i]))
            return false;
      return true;
   }

   /// Rotation and position of a transform.
   void split(const MatrixF& m, QuatF* rotation, Point3F* position)
   {
      *rotation = QuatF(m);
      *position = m.getPosition();
   }

   MatrixF joined(const QuatF& rotation, const Point3F& position)
   {
      MatrixF m;
      rotation.setMatrix(&m);
      m.setPosition(position);
      return m;
   }

   // Takes a copy because inverse() works in place; the caller's matrix keeps its value.
   MatrixF inverseOf(MatrixF m)
   {
      m.inverse();
      return m;
   }

   // Holds decalspawn, when set through its field, to the bounds that its ranged network form can
   // carry.
   IRangeValidatorScaled sDecalSpawnRange(1, RagDollData::RangeFirst, RagDollData::RangeLast);
}

//-----------------------------------------------------------------------------
// RagDollData

RagDollData::RagDollData()
{
   // Each slot gets usable sizes and masses, but the empty node name marks it as unused:
   // createBones() and packData() skip it until a name is set.
   for (S32 i = 0; i < MaxBones; ++i)
   {
      boneParentNodeName[i] = "";
      boneNodeName[i] = "";
      boneSize[i].set(0.2f, 0.2f, 0.2f);
      boneMass[i] = 1.0f;
      boneShape[i] = 0;
      boneOffset[i].set(0.0f, 0.0f, 0.0f);
      boneRotAngles[i].set(0.0f, 0.0f, 0.0f);
      boneJointType[i] = 0;
      boneJointParam[i].set(0.0f, 0.0f, 0.0f);
      boneJointParam2[i].set(0.0f, 0.0f, 0.0f);
   }
}

void RagDollData::initPersistFields()
{
   Parent::initPersistFields();
   addField("boneParentNodeName", TypeCaseString, Offset(boneParentNodeName, RagDollData), MaxBones);
   addField("boneNodeName", TypeCaseString, Offset(boneNodeName, RagDollData), MaxBones);
   addField("boneSize", TypePoint3F, Offset(boneSize, RagDollData), MaxBones);
   addField("boneMass", TypeF32, Offset(boneMass, RagDollData), MaxBones);
   addField("boneShape", TypeS8, Offset(boneShape, RagDollData), MaxBones);
   addField("boneOffset", TypePoint3F, Offset(boneOffset, RagDollData), MaxBones);
   addField("boneRotAngles", TypePoint3F, Offset(boneRotAngles, RagDollData), MaxBones);
   addField("boneJointType", TypeS8, Offset(boneJointType, RagDollData), MaxBones);
   addField("boneJointParam", TypePoint3F, Offset(boneJointParam, RagDollData), MaxBones);
   addField("boneJointParam2", TypePoint3F, Offset(boneJointParam2, RagDollData), MaxBones);
   addField("manualBoneRotations", TypeBool, Offset(manualBoneRotations, RagDollData));
   addField("decal", TypeDecalDataPtr, Offset(decal, RagDollData));
   addFieldV("decalspawn", TypeS32, Offset(decalspawn, RagDollData), &sDecalSpawnRange);
}

bool RagDollData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An unpacked datablock holds only the decal's id, so the object is looked up here. A failed
   // lookup is logged and the datablock is still added, without a decal.
   if (!decal && decalId != 0 && !Sim::findObject(decalId, decal))
      Con::errorf("RagDollData::onAdd: Invalid packet, bad datablockId(decal): %d", S32(decalId));
   return true;
}

void RagDollData::packData(BitStream* stream)
{
   Parent::packData(stream);
   for (S32 i = 0; i < MaxBones; ++i)
   {
      // An unused slot costs one flag. The slots carry no index, so unpackData() has to walk them
      // in the same order and follow the same flags.
      if (!stream->writeFlag(boneNodeName[i] && boneNodeName[i][0]))
         continue;
      stream->writeString(boneNodeName[i]);
      if (stream->writeFlag(boneParentNodeName[i] && boneParentNodeName[i][0]))
         stream->writeString(boneParentNodeName[i]);
      writePoint(stream, boneSize[i]);
      stream->write(boneMass[i]);
      stream->write(boneShape[i]);
      writePoint(stream, boneOffset[i]);
      writePoint(stream, boneRotAngles[i]);
      stream->write(boneJointType[i]);
      writePoint(stream, boneJointParam[i]);
      writePoint(stream, boneJointParam2[i]);
   }
   stream->writeFlag(manualBoneRotations);
   // A decal whose id lies outside the datablock range could not be written by the ranged write,
   // so it is sent as none.
   const bool sendDecal = decal && SimDataBlock::isDataBlockId(decal->getId());
   if (stream->writeFlag(sendDecal))
      stream->writeRangedU32(decal->getId(), RangeFirst, RangeLast);
   // Clamped again because the member is public to code that bypasses the field's validator, and
   // the ranged write holds nothing outside these bounds.
   stream->writeRangedU32(U32(mClamp(decalspawn, RangeFirst, RangeLast)), RangeFirst, RangeLast);
}

void RagDollData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   for (S32 i = 0; i < MaxBones; ++i)
   {
      // Cleared before the flag is read, so that a slot the sender left unused does not keep a
      // name from earlier contents.
      boneNodeName[i] = "";
      boneParentNodeName[i] = "";
      if (!stream->readFlag())
         continue;
      char name[256];
      stream->readString(name);
      // The field stores just a pointer and the buffer is local and reused for the parent's name,
      // so the text has to live in the string table.
      boneNodeName[i] = StringTable::insert(name, true);
      if (stream->readFlag())
      {
         stream->readString(name);
         boneParentNodeName[i] = StringTable::insert(name, true);
      }
      readPoint(stream, &boneSize[i]);
      stream->read(&boneMass[i]);
      stream->read(&boneShape[i]);
      readPoint(stream, &boneOffset[i]);
      readPoint(stream, &boneRotAngles[i]);
      stream->read(&boneJointType[i]);
      readPoint(stream, &boneJointParam[i]);
      readPoint(stream, &boneJointParam2[i]);
   }
   manualBoneRotations = stream->readFlag();
   // Only the id is known at this point; onAdd() turns it into the pointer, with 0 standing for no
   // decal.
   decal = nullptr;
   decalId = stream->readFlag() ? stream->readRangedU32(RangeFirst, RangeLast) : 0;
   decalspawn = S32(stream->readRangedU32(RangeFirst, RangeLast));
}

//-----------------------------------------------------------------------------
// RagDoll: life and datablock

RagDoll::RagDoll()
{
   mTypeMask |= VehicleObjectType;
   mNetFlags |= Ghostable;
}

RagDoll::~RagDoll()
{
   clearBones();
}

bool RagDoll::onNewDataBlock(GameBaseData* dataBlock)
{
   if (!dynamic_cast<RagDollData*>(dataBlock))
      return false;
   if (!Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

bool RagDoll::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Bones that an earlier unpackUpdate() built or borrowed are kept.
   if (!mBones)
      createBones();
   addToScene();
   scriptOnAdd();
   return true;
}

void RagDoll::onRemove()
{
   // Script hears of the removal first, while the object is still in the scene and has its bones.
   scriptOnRemove();
   removeFromScene();
   clearBones();
   Parent::onRemove();
}

void RagDoll::clearBones()
{
   if (!mBones)
      return;
   // A client that shows the server's bones lets go of them; they stay the server's.
   for (auto& [node, bone] : mBones->bones)
   {
      // For a sharing client this drops only the reference in its own copy of the bone; the
      // server's map goes on holding the joint.
      bone.joint = nullptr;
      if (bone.body && !mSharesServerPhysics)
      {
         // Other references may keep the body alive after this object, so it is switched off and
         // loses its owner; otherwise it could report contacts to an object that no longer exists.
         bone.body->setEnabled(false);
         bone.body->clearOwner();
      }
   }
   mBones.reset();
}

//-----------------------------------------------------------------------------
// Bones

void RagDoll::createBones()
{
   RagDollData* data = getRagDollData();
   if (!data || !mShapeInstance)
      return;
   // Null is normal for a client that shares the server's bodies: it gets its bones in
   // unpackUpdate() instead, and any it holds are left as they are.
   mWorld = Physics::getPhysicsWorld(isServerObject());
   if (!mWorld)
      return;
   clearBones();
   mBones = std::make_unique<BoneMap>();
   // Stays -1 until createBone() meets the first bone without a parent, whose body then carries
   // the whole object along.
   mRootNode = -1;

   // A shape with a "ragdoll" sequence has its bones built from that pose instead of the plain
   // one. The thread has to last until initFromShape() has read the posed nodes, so it is
   // destroyed only after that call.
   TSThread* pose = nullptr;
   const S32 sequence = getShape()->findSequence("ragdoll");
   if (sequence >= 0)
   {
      pose = mShapeInstance->addThread();
      mShapeInstance->setSequence(pose, sequence, 0.01f);
   }
   // Fills nodeTransforms, which createBone() takes as the rest pose.
   mShapeInstance->animate();

   // Slots are taken in rising order and a joint needs its parent's bone to exist already, so the
   // datablock has to list parents before their children.
   for (S32 slot = 0; slot < RagDollData::MaxBones; ++slot)
      if (data->boneNodeName[slot] && data->boneNodeName[slot][0])
         createBone(slot);
   if (mRootNode < 0 && !mBones->bones.empty())
      Con::errorf("RagDoll::createBones: %s has no root bone (one without a parent); the object keeps its own "
                  "transform",
                  getIdString());

   // The bodies were created in object space; passing this object to itself moves them to their
   // place in the world.
   initFromShape(this);

   if (pose)
      mShapeInstance->destroyThread(pose);
   // From here the bodies decide where the nodes are, so animation is told to leave every node to
   // updateNodes().
   for (S32 node = 0; node < S32(getShape()->nodes.size()); ++node)
      mShapeInstance->setNodeControl(node, TSShapeInstance::NodeHandsOff);
   mShapeInstance->animate();
   updateNodes();
}

// Records the node's rest pose, sets a body at a fixed offset from the node and joins it to the
// parent's body. The relation to keep is body = node * offset, which lets the node be recovered
// later as body * invOffset.
void RagDoll::createBone(S32 slot)
{
   RagDollData* data = getRagDollData();
   const char* nodeName = data->boneNodeName[slot];
   const char* parentName = data->boneParentNodeName[slot];
   const bool hasParent = parentName && parentName[0];
   const S32 node = getShape()->findNode(String(nodeName));
   // The second bound protects the direct index into nodeTransforms below.
   if (node < 0 || node >= S32(mShapeInstance->nodeTransforms.size()))
   {
      Con::errorf("RagDoll::createBone: bone %d names no node of the shape: \"%s\"", slot, nodeName);
      return;
   }
   // The map is keyed by node, and two bodies could not both set one node's transform, so the
   // first slot wins.
   if (mBones->bones.count(node))
   {
      Con::errorf("RagDoll::createBone: bone %d drives node \"%s\", which has a bone already", slot, nodeName);
      return;
   }

   Bone bone;
   bone.slot = slot;
   bone.node = node;
   bone.nodeName = nodeName;
   const MatrixF nodeTransform = mShapeInstance->nodeTransforms[node];
   bone.rest = nodeTransform;
   bone.invRest = inverseOf(nodeTransform);

   // Manual angles are in degrees and become radians, 90 turning into about 1.571. Without them
   // the body gets a quarter turn about Y.
   const Point3F angles = data->manualBoneRotations ? data->boneRotAngles[slot] * (M_PI_F / 180.0f)
                                                    : Point3F(0.0f, M_PI_F / 2.0f, 0.0f);
   MatrixF offset(angles, data->boneOffset[slot]);
   // Taken before the half-length shift below, so that the joint turns about the bone's end and
   // not about the middle of its body.
   const Point3F jointPoint = (nodeTransform * offset).getPosition();

   const Point3F size = data->boneSize[slot];
   const S32 shapeType = data->boneShape[slot];
   if (hasParent)
   {
      // For a capsule size.x is the radius and size.y the straight part: 0.1 and 0.4 give 0.1 +
      // 0.2 = 0.3, half of the full length of 0.6.
      const F32 halfLength = shapeType == PhysShapeDesc::Capsule ? size.x + size.y / 2.0f : size.x / 2.0f;
      Point3F direction(1.0f, 0.0f, 0.0f);
      if (data->manualBoneRotations)
      {
         direction.set(0.0f, 0.0f, 1.0f);
         const Point3F translation = offset.getPosition();
         offset.identity();
         offset.setPosition(translation);
      }
      // Moves the body's centre half a length away from the joint point, so that the body extends
      // from the node instead of straddling it.
      offset.setPosition(offset.getPosition() + direction * halfLength);
   }
   bone.invOffset = inverseOf(offset);

   PhysShapeDesc desc;
   desc.type = shapeType;
   desc.mass = data->boneMass[slot];
   desc.owner = this;
   // The description wants a capsule's diameter and full length: radius 0.1 with a straight part
   // of 0.4 becomes (0.2, 0.6, 0.6).
   desc.size = shapeType == PhysShapeDesc::Capsule
                  ? Point3F(2.0f * size.x, 2.0f * size.x + size.y, 2.0f * size.x + size.y)
                  : size;
   bone.body = mWorld->createShape(desc);
   // Returning here leaves the bone out of the map, so its children will find no parent and get no
   // joint.
   if (!bone.body)
      return;
   // Still object space, like the joint's pivot. Body placement and pivot have to agree when the
   // joint is made; initFromShape() then moves all bodies by the same object transform.
   bone.body->setTransform(nodeTransform * offset);

   if (hasParent)
   {
      const S32 parentNode = getShape()->findNode(String(parentName));
      const auto parent = mBones->bones.find(parentNode);
      if (parent == mBones->bones.end() || !parent->second.body)
         Con::errorf("RagDoll::createBone: the parent \"%s\" of bone %d has no bone before it; no joint",
                     parentName, slot);
      else
      {
         PhysJointDesc joint;
         joint.type = data->boneJointType[slot];
         joint.param = data->boneJointParam[slot];
         joint.param2 = data->boneJointParam2[slot];
         // The child is always shape A and the parent shape B.
         joint.shapeA = bone.body;
         joint.shapeB = parent->second.body;
         joint.pivot = jointPoint;
         bone.joint = mWorld->createJoint(joint);
      }
   }
   else if (mRootNode < 0)
      mRootNode = node;
   else
      Con::errorf("RagDoll::createBone: bone %d has no parent but the root is node %d already", slot, mRootNode);

   mBones->bones.emplace(node, std::move(bone));
}

// Takes over the pose of the given object, which may be this one or another with a different
// shape. Only bone transforms are set here; the nodes follow at the next updateNodes().
void RagDoll::initFromShape(ShapeBase* object)
{
   if (!object || !mBones)
      return;
   const MatrixF objectTransform = object->getTransform();
   SceneObject::setTransform(objectTransform);
   setRenderTransform(objectTransform);
   TSShapeInstance* instance = object->getShapeInstance();
   TSShape* shape = object->getShape();
   if (!instance || !shape)
      return;
   for (auto& [node, bone] : mBones->bones)
   {
      // Matched by name because another shape may number its nodes differently. A bone whose node
      // is not found there keeps its present pose.
      const S32 theirs = shape->findNode(bone.nodeName);
      if (theirs < 0 || theirs >= S32(instance->nodeTransforms.size()))
         continue;
      const MatrixF& nodeTransform = instance->nodeTransforms[theirs];
      // The rest pose is retaken together with the body's placement below. The root body is then
      // object * node * offset, and multiplying by invOffset and invRest in updateNodes() cancels
      // back to the object's transform, so the object does not jump on its first tick.
      bone.invRest = inverseOf(nodeTransform);
      split(nodeTransform, &bone.rotation, &bone.position);
      // Previous and current poses are made equal, so that interpolation does not sweep the bone
      // over from its old place.
      bone.prevRotation = bone.rotation;
      bone.prevPosition = bone.position;
      if (bone.body)
         bone.body->setTransform(objectTransform * nodeTransform * inverseOf(bone.invOffset));
   }
}

// Outside interpolation the object first follows the root body, then each node is worked out
// relative to that new place. The order matters, because body transforms are converted with the
// object's current transform. While interpolating, the object stays put and only stored poses are
// blended.
void RagDoll::updateNodes()
{
   if (!mBones || !mShapeInstance)
      return;
   RagDollData* data = getRagDollData();
   if (!mInterpolating)
   {
      const auto root = mBones->bones.find(mRootNode);
      if (root != mBones->bones.end() && root->second.body)
      {
         const MatrixF previous = getTransform();
         // Strips the body offset and then the rest pose from the root body, which leaves the
         // object's own transform: a root body moved one unit along X from its starting place
         // moves the object one unit along X.
         const MatrixF now = root->second.body->getTransform() * root->second.invOffset * root->second.invRest;
         // A result that is not finite is dropped, and the object stays at its last transform.
         if (finite(now))
         {
            SceneObject::setTransform(now);
            // The old transform as seen from the new one: now * mTickTransformChange gives
            // previous.
            mTickTransformChange = inverseOf(now) * previous;
         }
      }
      // With decalspawn at 10 the counter reaches 10 on the tenth tick and a decal is placed. The
      // counter also runs, and restarts, when there is no decal to place.
      if (++mDecalCounter >= (data ? data->decalspawn : RagDollData::RangeFirst))
      {
         if (data && data->decal && root != mBones->bones.end() && root->second.body)
            if (DecalManager* decals = DecalManager::get())
               decals->addDecalByRotation(root->second.body->getPosition(), Point3F(0.02f, 0.2f, 1.0f), 0.0f,
                                          data->decal, 1.0f);
         // From 0, so that decalspawn ticks pass between two decals.
         mDecalCounter = 0;
      }
   }

   // The set records which nodes this pass has done; left uncleared, computeNodeTransform() would
   // return last pass's results.
   mComputedNodes.clear();
   // Starts inside out, so that the first node position replaces all six bounds.
   Box3F box(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
   const S32 count = S32(getShape()->nodes.size());
   for (S32 node = 0; node < count && node < S32(mShapeInstance->nodeTransforms.size()); ++node)
      box.extend(computeNodeTransform(node).getPosition());
   // Without nodes the box would still be inside out, so the old one is kept.
   if (count > 0)
   {
      mObjBox = box;
      resetWorldBox();
   }
}

// Sets a node in object space, at most once per pass, and returns a reference into the shape
// instance's own array. Nodes with a body take their pose from it; the rest hang from their
// parent, which is computed first by recursion if need be.
const MatrixF& RagDoll::computeNodeTransform(S32 node)
{
   MatrixF& result = mShapeInstance->nodeTransforms[node];
   // The node is marked before its work starts, so parent indices that form a loop run into a
   // marked node and the recursion ends.
   if (!mComputedNodes.insert(node).second)
      return result;

   const auto found = mBones->bones.find(node);
   if (found != mBones->bones.end() && found->second.body)
   {
      Bone& bone = found->second;
      if (mInterpolating)
      {
         QuatF rotation;
         // Factor 0 gives the previous pose and 1 the current one. The bodies are not read here.
         rotation.interpolate(bone.prevRotation, bone.rotation, mInterpolationFactor);
         const Point3F position = bone.prevPosition + (bone.position - bone.prevPosition) * mInterpolationFactor;
         result = joined(rotation, position);
      }
      else
      {
         // Recovers the node in world space from the body and brings it into object space. This
         // relies on updateNodes() having moved the object first.
         const MatrixF inObject = getWorldTransform() * (bone.body->getTransform() * bone.invOffset);
         // The current pose moves to previous before it is overwritten, which leaves interpolation
         // the two latest poses to blend between.
         bone.prevRotation = bone.rotation;
         bone.prevPosition = bone.position;
         split(inObject, &bone.rotation, &bone.position);
         result = joined(bone.rotation, bone.position);
      }
      return result;
   }

   const TSShape* shape = getShape();
   // A node without a body keeps its default place relative to its parent, so it is carried along
   // rigidly by the nearest bone above it.
   const MatrixF local = joined(shape->defaultRotations[node].toFloatQuat(), shape->defaultTranslations[node]);
   const S32 parent = shape->nodes[node].parentIndex;
   // A parent index that is not a node earlier in the walk would recurse without end.
   if (parent >= 0 && parent < S32(shape->nodes.size()) && parent != node && !mComputedNodes.count(parent))
      result = computeNodeTransform(parent) * local;
   else if (parent >= 0 && parent < S32(shape->nodes.size()) && parent != node)
      result = mShapeInstance->nodeTransforms[parent] * local;
   else
      result = local;
   return result;
}

//-----------------------------------------------------------------------------
// Tick, rays and pushes

void RagDoll::processTick(const Move* move)
{
   Parent::processTick(move);
   mInterpolating = false;
   updateNodes();
   // Marked on every tick, since the bodies are moved by the world's simulation and not through
   // calls on this object.
   setMaskBits(PhysicsStateMask);
}

void RagDoll::interpolateTick(F32 delta)
{
   Parent::interpolateTick(delta);
   mInterpolating = true;
   // Delta is the share of the tick still to go: 0.25 gives 0.75, three quarters of the way from
   // the previous pose to the current one.
   mInterpolationFactor = 1.0f - delta;
   updateNodes();
   // Reset at once, because a later updateNodes() from elsewhere, such as initRagDoll, has to read
   // the bodies again.
   mInterpolating = false;
}

bool RagDoll::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   if (!mBones)
      return false;
   bool hit = false;
   // A hit's t runs from 0 at the start to 1 at the end of the ray, so 2 loses to the first hit
   // found.
   F32 best = 2.0f;
   for (auto& [node, bone] : mBones->bones)
   {
      // Each body writes to its own candidate, so the caller's info changes only for a hit nearer
      // than those before it and stays untouched on a miss.
      RayInfo candidate;
      if (bone.body && bone.body->castRay(start, end, &candidate) && candidate.t < best)
      {
         best = candidate.t;
         *info = candidate;
         hit = true;
      }
   }
   return hit;
}

// The whole impulse goes to the one body whose centre is nearest to the point; the other bones
// feel it through the joints. Squared distances are enough for the comparison.
void RagDoll::applyImpulse(const Point3F& position, const Point3F& impulse)
{
   if (!mBones)
      return;
   Bone* nearest = nullptr;
   F32 nearestDistance = FLT_MAX;
   for (auto& [node, bone] : mBones->bones)
   {
      if (!bone.body)
         continue;
      const F32 distance = (bone.body->getPosition() - position).lenSquared();
      if (!nearest || distance < nearestDistance)
      {
         nearest = &bone;
         nearestDistance = distance;
      }
   }
   // A sharing client holds the server's own bodies, so a push from it would act on the server's
   // simulation as well.
   if (nearest && (isServerObject() || !mSharesServerPhysics))
      nearest->body->applyForce(impulse, position);
}

//-----------------------------------------------------------------------------
// Network

U32 RagDoll::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   const bool shared = clientSharesPhysics(connection);
   // The first update carries the full matrix and scale. After that the two kinds of client part:
   // a sharing one gets a handle and the root node, any other gets the state of each body.
   if (stream->writeFlag((mask & FirstUpdateMask) != 0))
   {
      const MatrixF& mat = getTransform();
      for (S32 i = 0; i < 16; ++i)
         stream->write(mat[i]);
      writePoint(stream, getScale());
      if (shared)
      {
         // Without bones the handle is 0, which resolves to null at the other end.
         stream->write(PhysicsHandles::handleOf(mBones.get()));
         stream->write(mRootNode);
         return retMask;
      }
   }
   // A sharing client reads the bodies directly, so later updates add nothing here beyond the
   // false flag. The matching exit in unpackUpdate() is the test of mSharesServerPhysics.
   if (shared)
      return retMask;
   // No count or index goes with the body states, so the reader has to hold the same bones with
   // bodies and walk them in the same order.
   if (mBones)
      for (auto& [node, bone] : mBones->bones)
         if (bone.body)
            bone.body->packUpdate(stream);
   return retMask;
}

void RagDoll::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // After an error in the parent the position in the stream can no longer be relied on, so
   // nothing more is read.
   if (NetConnection::getLastError()[0])
      return;
   if (stream->readFlag())
   {
      MatrixF mat;
      for (S32 i = 0; i < 16; ++i)
         stream->read(&mat[i]);
      Point3F scale;
      readPoint(stream, &scale);
      // Tested before the values reach the scene; a bad transform is reported as a connection
      // error and the object keeps the one it had.
      if (!finite(mat) || !std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z))
      {
         connection->setLastError("Invalid packet from server.");
         return;
      }
      SceneObject::setTransform(mat);
      setRenderTransform(mat);
      setScale(scale);
      // Has to give the same answer as clientSharesPhysics() did when packing: no client world
      // means that a handle and root follow, otherwise body states do.
      if (Physics::getPhysicsWorld(false))
         createBones();
      else
      {
         U32 handle = 0;
         S32 root = -1;
         stream->read(&handle);
         stream->read(&root);
         if (connection->isLocalConnection())
         {
            // Marks the bones as borrowed: clearBones() will not disable the bodies,
            // applyImpulse() will not push them, and later updates carry no body states.
            mSharesServerPhysics = true;
            clearBones();
            mBones = std::make_unique<BoneMap>();
            // The assignment copies the bones, so the client keeps its own previous and current
            // poses while it refers to the server's bodies.
            if (BoneMap* server = PhysicsHandles::resolveAs<BoneMap>(handle))
               mBones->bones = server->bones;
            else
               Con::warnf("RagDoll::unpackUpdate: no server bones for handle %u", handle);
            mRootNode = root;
            // createBones() does not run on this path, so the nodes are released from animation
            // here.
            if (mShapeInstance)
               for (S32 node = 0; node < S32(getShape()->nodes.size()); ++node)
                  mShapeInstance->setNodeControl(node, TSShapeInstance::NodeHandsOff);
         }
      }
   }
   if (mSharesServerPhysics)
      return;
   if (mBones)
      for (auto& [node, bone] : mBones->bones)
         if (bone.body)
            bone.body->unpackUpdate(stream);
}

ConsoleMethod(RagDoll, initRagDoll, void, 3, 3, "( ShapeBase obj )Initialize position of ragdoll bones from given shape object.")
{
   ShapeBase* shape = nullptr;
   // An argument that names no ShapeBase leaves the bones as they are.
   if (!Sim::findObject(argv[2], shape))
      return;
   object->initFromShape(shape);
   // Brings the nodes and the object's box in line with the moved bodies at once, without waiting
   // for the next tick.
   object->updateNodes();
}
