// ParticleEmitterNode and its datablock: fields, the ghost update, the client's emitter and its exchange.
#include "V3D/effects/particleEmitterNode.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

// Places a particle emitter in the world: the server's node is ghosted, and the ghost owns a
// ParticleEmitter that it feeds as time advances. This code sends the placement and the emitter
// datablock's id with the initial update, and the active flag whenever it changes. On the client,
// onAdd turns the id into a datablock and makes the emitter, advanceTime emits through it, and
// onRemove lets it go while its living particles finish. The server's node has no emitter, so the
// methods test for one before use.
IMPLEMENT_CO_DATABLOCK_V1(ParticleEmitterNodeData);
IMPLEMENT_CO_NETOBJECT_V1(ParticleEmitterNode);

namespace
{
   // Sender and receiver must use the same pair, since the ranged coding depends on the span, here
   // 1024 values.
   constexpr U32 DataBlockIdFirst = 3;
   constexpr U32 DataBlockIdLast = 1026;
}

//-----------------------------------------------------------------------------
// ParticleEmitterNodeData

void ParticleEmitterNodeData::initPersistFields()
{
   addField("timeMultiple", TypeF32, Offset(timeMultiple, ParticleEmitterNodeData));
   Parent::initPersistFields();
}

bool ParticleEmitterNodeData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (timeMultiple < MinTimeMultiple || timeMultiple > MaxTimeMultiple)
   {
      Con::warnf("ParticleEmitterNodeData::onAdd(%s): timeMultiple must be between 0.01 and 100",
                 getName() ? getName() : "");
      // An outlying value is moved to the nearer limit and the datablock is still accepted.
      timeMultiple = timeMultiple < MinTimeMultiple ? MinTimeMultiple : MaxTimeMultiple;
   }
   return true;
}

void ParticleEmitterNodeData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->write(timeMultiple);
}

void ParticleEmitterNodeData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->read(&timeMultiple);
}

//-----------------------------------------------------------------------------
// ParticleEmitterNode

ParticleEmitterNode::ParticleEmitterNode()
{
   mNetFlags |= Ghostable;
   mTypeMask |= EnvironmentObjectType;
}

void ParticleEmitterNode::initPersistFields()
{
   addProtectedField("active", TypeBool, Offset(mActive, ParticleEmitterNode), &setActiveProperty);
   addField("emitter", TypeParticleEmitterDataPtr, Offset(mEmitterDatablock, ParticleEmitterNode));
   addField("velocity", TypeF32, Offset(mVelocity, ParticleEmitterNode));
   Parent::initPersistFields();
}

bool ParticleEmitterNode::setActiveProperty(ConsoleObject* object, const char* data)
{
   static_cast<ParticleEmitterNode*>(object)->setActive(stringToBool(data));
   // setActive has already stored the value; false tells the console not to write the field
   // itself.
   return false;
}

// The test needs the old value, so the assignment comes last. Setting the same value again marks
// nothing for sending.
void ParticleEmitterNode::setActive(bool active)
{
   // Clients hear of a change, not only of the value a ghost starts with.
   if (active != mActive)
      setMaskBits(StateMask);
   mActive = active;
}

bool ParticleEmitterNode::onNewDataBlock(GameBaseData* dataBlock)
{
   // The cast comes first, so null or another datablock type is refused before the parent sees it
   // and mNodeData keeps its old value.
   ParticleEmitterNodeData* nodeData = dynamic_cast<ParticleEmitterNodeData*>(dataBlock);
   if (!nodeData || !Parent::onNewDataBlock(dataBlock))
      return false;
   mNodeData = nodeData;
   scriptOnNewDataBlock();
   return true;
}

// The datablock is given before registration, and data must not be null. On success the caller
// owns the emitter until it calls deleteWhenEmpty; on failure nothing is left behind and null is
// returned.
ParticleEmitter* ParticleEmitterNode::makeEmitter(ParticleEmitterData* data)
{
   ParticleEmitter* emitter = new ParticleEmitter;
   if (!emitter->onNewDataBlock(data) || !emitter->registerObject())
   {
      Con::warnf("Could not register base emitter for particle of class: %s", data->getName() ? data->getName() : "");
      // The owner's to delete: a registered object through the object model, else directly.
      if (emitter->isProperlyAdded())
         emitter->deleteObject();
      else
         delete emitter;
      return nullptr;
   }
   return emitter;
}

bool ParticleEmitterNode::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // A ghost knows only the id from unpackUpdate, where 0 stands for none, while a server node has
   // the pointer from its field. If neither yields a datablock, the node is refused.
   if (!mEmitterDatablock && mEmitterDatablockId != 0)
   {
      mEmitterDatablock = ParticleEmitterData::findById(SimObjectId(mEmitterDatablockId));
      if (!mEmitterDatablock)
         Con::errorf("ParticleEmitterNode::onAdd: Invalid packet, bad datablockId(mEmitterDatablock): %d",
                     mEmitterDatablockId);
   }
   if (!mEmitterDatablock)
      return false;

   if (isClientObject())
   {
      ParticleEmitter* emitter = makeEmitter(mEmitterDatablock);
      if (!emitter)
         return false;
      mEmitter = emitter;
   }

   // A fixed box one unit wide, whatever the particles do. resetWorldBox works from it, so it has
   // to be set first.
   mObjBox = Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
   resetWorldBox();
   addToScene();
   return true;
}

void ParticleEmitterNode::onRemove()
{
   removeFromScene();
   if (isClientObject() && mEmitter)
   {
      // The emitter outlives the node until its last particle dies and then deletes itself, so the
      // pointer is dropped at once.
      mEmitter->deleteWhenEmpty();
      mEmitter = nullptr;
   }
   Parent::onRemove();
}

void ParticleEmitterNode::processTick(const Move* move)
{
   Parent::processTick(move);
   if (isMounted())
   {
      // A mounted node follows its mount from tick to tick; an unmounted one keeps its own
      // transform.
      MatrixF mat(true);
      mMount.object->getRenderMountTransform(mMount.node, &mat);
      setTransform(mat);
   }
}

void ParticleEmitterNode::advanceTime(F32 dt)
{
   Parent::advanceTime(dt);
   if (!mActive || !mEmitter || !mNodeData)
      return;
   const MatrixF& trans = getTransform();
   Point3F axis(0.0f, 0.0f, 1.0f);
   // Rotates the axis without moving it, so particles leave along the node's own up direction.
   trans.mulV(axis);
   const Point3F point = trans.getPosition();
   // Start and end are the same point, so the particles are spread over the time but not along a
   // path. With dt 0.25 and timeMultiple 2 the emitter is told that 500 ms have passed; fractions
   // of a millisecond are cut off.
   mEmitter->emitParticles(point, point, axis, axis * mVelocity, U32(dt * mNodeData->timeMultiple * 1000.0f));
}

void ParticleEmitterNode::setEmitterDataBlock(ParticleEmitterData* data)
{
   if (!data || !mEmitter)
      return;
   mEmitterDatablock = data;
   // The new emitter is made before the old one is released, so if that fails the old one keeps
   // running.
   ParticleEmitter* emitter = makeEmitter(data);
   if (!emitter)
      return;
   mEmitter->deleteWhenEmpty();
   mEmitter = emitter;
}

ConsoleMethod(ParticleEmitterNode, setEmitterDataBlock, void, 3, 3, "(data)")
{
   VARNOK_UNUSED(argc);
   // The argument may be an id or a name, and the id is tried first. If neither matches, nothing
   // happens.
   ParticleEmitterData* data = ParticleEmitterData::findById(SimObjectId(dAtoi(argv[2])));
   if (!data)
      data = ParticleEmitterData::findByName(argv[2]);
   if (data)
      object->setEmitterDataBlock(data);
}

//-----------------------------------------------------------------------------
// Ghost update

U32 ParticleEmitterNode::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag((mask & InitialUpdateMask) != 0))
   {
      for (F32 value : getTransform().m)
         stream->write(value);
      stream->write(mObjScale.x);
      stream->write(mObjScale.y);
      stream->write(mObjScale.z);
      // The client can look up only a real datablock id. Without one it reads 0, and onAdd there
      // refuses the ghost.
      const bool sendEmitter = mEmitterDatablock && SimDataBlock::isDataBlockId(mEmitterDatablock->getId());
      if (stream->writeFlag(sendEmitter))
         stream->writeRangedU32(mEmitterDatablock->getId(), DataBlockIdFirst, DataBlockIdLast);
   }
   // Two flags: the first says whether a state follows, the second is the state itself.
   if (stream->writeFlag((mask & StateMask) != 0))
      stream->writeFlag(mActive);
   return retMask;
}

void ParticleEmitterNode::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
   {
      MatrixF transform;
      for (F32& value : transform.m)
         stream->read(&value);
      Point3F scale;
      stream->read(&scale.x);
      stream->read(&scale.y);
      stream->read(&scale.z);
      // Only the id is kept here; onAdd looks up the datablock.
      mEmitterDatablockId = stream->readFlag() ? S32(stream->readRangedU32(DataBlockIdFirst, DataBlockIdLast)) : 0;
      setScale(scale);
      setTransform(transform);
   }
   // Written straight to the field, not through setActive, so the ghost marks no state of its own
   // for sending.
   if (stream->readFlag())
      mActive = stream->readFlag();
}
