// StaticShapeData, StaticShape and ScopeAlwaysShape: their fields, network forms, the ride on a mount and
// the powered flag's script methods.
#include "V3D/staticShape.h"

#include "V3D/move.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "lighting/sceneObjectLightingPlugin.h"
#include "sceneGraph/objectTypes.h"
#include "sim/netConnection.h"

#include <cmath>

// Registers the placed shapes and their datablock and carries their state between server and
// client. A shape enters the scene only with a StaticShapeData, whose type bits it takes on. Its
// own setTransform marks the transform for sending, while the mount ride and unpackUpdate go
// through SceneObject::setTransform and mark nothing. Each pack method and its unpack partner must
// handle the same values in the same order.
IMPLEMENT_CO_DATABLOCK_V1(StaticShapeData);
IMPLEMENT_CO_NETOBJECT_V1(StaticShape);
IMPLEMENT_CO_NETOBJECT_V1(ScopeAlwaysShape);

namespace
{
   /// What makes the transform and scale go out: a move, or an edit of the fields.
   constexpr U32 TransformMasks = U32(ShapeBase::PositionMask) | U32(GameBase::ExtendedInfoMask);
} // namespace

//-----------------------------------------------------------------------------
// StaticShapeData

StaticShapeData::StaticShapeData()
{
   shadowEnable = true;
}

void StaticShapeData::initPersistFields()
{
   addField("noIndividualDamage", TypeBool, Offset(noIndividualDamage, StaticShapeData));
   addField("dynamicType", TypeS32, Offset(dynamicType, StaticShapeData));
   Parent::initPersistFields();
}

void StaticShapeData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeFlag(noIndividualDamage);
   stream->write(dynamicType);
}

void StaticShapeData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   noIndividualDamage = stream->readFlag();
   stream->read(&dynamicType);
}

//-----------------------------------------------------------------------------
// StaticShape

StaticShape::StaticShape()
{
   mTypeMask |= StaticShapeObjectType | StaticObjectType;
}

void StaticShape::initPersistFields()
{
   addGroup("Lighting");
   addField("receiveSunLight", TypeBool, Offset(receiveSunLight, StaticShape));
   // The members in this group are inherited; StaticShape itself declares only the powered flag.
   addField("receiveLMLighting", TypeBool, Offset(receiveLMLighting, StaticShape));
   addField("useCustomAmbientLighting", TypeBool, Offset(useCustomAmbientLighting, StaticShape));
   addField("customAmbientLighting", TypeColorF, Offset(customAmbientLighting, StaticShape));
   addField("lightGroupName", TypeRealString, Offset(lightGroupName, StaticShape));
   endGroup("Lighting");
   Parent::initPersistFields();
}

bool StaticShape::onAdd()
{
   if (!Parent::onAdd() || !mDataBlock)
      return false;
   // Done before addToScene, so the shape enters the scene with its final type bits. The mask
   // keeps bits 0 to 24: a dynamicType of 0x03000000 adds 0x01000000 and loses bit 25, and -1 adds
   // all 25 bits.
   mTypeMask |= U32(getStaticShapeData()->dynamicType) & DynamicTypeBits;
   addToScene();
   scriptOnAdd();
   return true;
}

void StaticShape::onRemove()
{
   // Undoes onAdd in reverse, so the script handler still finds the shape in the scene.
   scriptOnRemove();
   removeFromScene();
   Parent::onRemove();
}

bool StaticShape::onNewDataBlock(GameBaseData* dataBlock)
{
   // Refuses null and other datablock types before the parent sees them; the static_cast in
   // getStaticShapeData relies on this.
   if (!dynamic_cast<StaticShapeData*>(dataBlock))
      return false;
   if (!Parent::onNewDataBlock(dataBlock))
      return false;
   scriptOnNewDataBlock();
   return true;
}

void StaticShape::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   setMaskBits(PositionMask);
}

void StaticShape::processTick(const Move* move)
{
   Parent::processTick(move);
   // A controlled static shape fires its first two images with the move's first two triggers.
   if (move && mDamageState == Enabled)
   {
      setImageTriggerState(0, move->trigger[0]);
      setImageTriggerState(1, move->trigger[1]);
   }
   // The tick asks for the carried transform with false and sets both transforms; interpolateTick
   // asks with true and touches the render transform alone, so the tick state stays as the last
   // tick left it.
   MatrixF mat;
   if (getCarriedTransform(false, &mat))
   {
      // The scene object's setter: following the mount is not a move to send.
      SceneObject::setTransform(mat);
      setRenderTransform(mat);
   }
}

void StaticShape::interpolateTick(F32 delta)
{
   Parent::interpolateTick(delta);
   MatrixF mat;
   if (getCarriedTransform(true, &mat))
      setRenderTransform(mat);
}

U32 StaticShape::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & TransformMasks))
   {
      const MatrixF& mat = getTransform();
      for (S32 i = 0; i < 16; i++)
         stream->write(mat[i]);
      const Point3F& scale = getScale();
      stream->write(scale.x);
      stream->write(scale.y);
      stream->write(scale.z);
   }
   // Written whatever the mask says, so every update brings the client the current value for one
   // bit.
   stream->writeFlag(mPowered);
   // The stream does not say whether a plug-in part follows, so both ends must agree on having a
   // plug-in. Bits the plug-in returns join those the parent still wants sent.
   if (SceneObjectLightingPlugin* plugin = getLightingPlugin())
      retMask |= plugin->packUpdate(this, ExtendedInfoMask, connection, mask, stream);
   return retMask;
}

void StaticShape::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // An error in the parent's part leaves the read position unreliable, so nothing more is taken
   // from the stream.
   if (NetConnection::getLastError()[0])
      return;
   if (stream->readFlag())
   {
      MatrixF mat;
      for (S32 i = 0; i < 16; i++)
         stream->read(&mat[i]);
      Point3F scale;
      stream->read(&scale.x);
      stream->read(&scale.y);
      stream->read(&scale.z);
      // A server sends only the transforms it holds; one that is not finite would poison the bins and
      // every query against the object.
      bool finite = std::isfinite(scale.x) && std::isfinite(scale.y) && std::isfinite(scale.z);
      for (S32 i = 0; i < 16; i++)
         finite = finite && std::isfinite(mat[i]);
      // The test comes after all 19 values are read and before any is applied, so a bad update
      // leaves the old transform and scale in place.
      if (!finite)
      {
         connection->setLastError("Invalid packet from server.");
         return;
      }
      SceneObject::setTransform(mat);
      setRenderTransform(mat);
      setScale(scale);
   }
   mPowered = stream->readFlag();
   if (SceneObjectLightingPlugin* plugin = getLightingPlugin())
      plugin->unpackUpdate(this, connection, stream);
}

ConsoleMethod(StaticShape, setPoweredState, void, 3, 3, "(bool isPowered)")
{
   // "true" in any case or a number other than zero switches it on: "1" and "0.5" do, while "0",
   // "false" and "yes" read as zero and switch it off. A call on a ghost is ignored.
   if (object->isServerObject())
      object->setPowered(dStricmp(argv[2], "true") == 0 || dAtof(argv[2]) != 0.0f);
}

ConsoleMethod(StaticShape, getPoweredState, bool, 2, 2, "")
{
   // A ghost answers false even when the flag it received is set.
   return object->isServerObject() && object->isPowered();
}

//-----------------------------------------------------------------------------
// ScopeAlwaysShape

ScopeAlwaysShape::ScopeAlwaysShape()
{
   // The flags are added to those the base constructors set, so the static shape type bits stay as
   // well.
   mNetFlags |= ScopeAlways | Ghostable;
   mTypeMask |= ScopeAlwaysShapeType;
}
