// LightBase's ghost update: the enabled flag every time, then the transform, the light's settings, its
// datablocks and its mount, each behind its dirty bit. A mount whose object has no ghost on the connection
// yet is sent again later.
#include "V3D/lightBase.h"

#include "V3D/dataBlockNet.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "lighting/lightInfo.h"
#include "sim/netConnection.h"

namespace
{
   // Writer and reader both take the ghost index at this width, so a change here moves the two
   // together. Twelve bits hold the indices 0 to 4095.
   constexpr U32 GhostIndexBits = 12;
}

// Each block goes out behind its own flag, so unpackUpdate has to read the same items in the same
// order and widths; one item added on one side only shifts everything after it. The returned mask
// holds the bits still owed to this connection, the parent's included.
U32 LightBase::packUpdate(NetConnection* conn, U32 mask, BitStream* stream)
{
   U32 retMask = Parent::packUpdate(conn, mask, stream);
   packShape(mask, stream);

   stream->writeFlag(mIsEnabled);
   if (stream->writeFlag(mask & TransformMask))
      stream->writeAffineTransform(mObjToWorld);

   if (stream->writeFlag(mask & UpdateMask))
   {
      stream->writeColorF(mColor);
      stream->write(mBrightness);
      stream->writeFlag(mCastShadows);
      stream->write(mPriority);
      mLight->packExtended(stream);
      stream->writeFlag(mAnimState.active);
      stream->write(mAnimationPeriod);
      stream->write(mAnimationPhase);
      stream->write(mFlareScale);
   }

   if (stream->writeFlag(mask & DatablockMask))
   {
      DataBlockNet::writeId(stream, mAnimationData);
      DataBlockNet::writeId(stream, mFlareData);
   }

   SceneObject* mount = getObjectMount();
   if (mask & MountedMask)
   {
      if (mount)
      {
         // Without a connection there is no index to look up, so the mount is handled like one
         // that has no ghost: a false flag goes out and MountedMask stays owed.
         const S32 ghostIndex = conn ? conn->getGhostIndex(mount) : -1;
         if (stream->writeFlag(ghostIndex != -1))
         {
            // The flag before this one says that mount news follows. This one tells mounting
            // (true, then index and node) from unmounting (false and nothing more).
            stream->writeFlag(true);
            stream->writeInt(ghostIndex, GhostIndexBits);
            stream->write(U32(getMountNode()));
         }
         else
            retMask |= MountedMask; // the client has no ghost of the mount yet
      }
      else if (stream->writeFlag(!(mask & InitialUpdateMask)))
         stream->writeFlag(false);
   }
   else
      stream->writeFlag(false);
   return retMask;
}

void LightBase::unpackUpdate(NetConnection* conn, BitStream* stream)
{
   Parent::unpackUpdate(conn, stream);
   unpackShape(stream);

   mIsEnabled = stream->readFlag();
   if (stream->readFlag())
      stream->readAffineTransform(&mObjToWorld);

   if (stream->readFlag())
   {
      stream->readColorF(mColor);
      stream->read(&mBrightness);
      mCastShadows = stream->readFlag();
      stream->read(&mPriority);
      mLight->unpackExtended(stream);
      mAnimState.active = stream->readFlag();
      stream->read(&mAnimationPeriod);
      stream->read(&mAnimationPhase);
      stream->read(&mFlareScale);
   }

   if (stream->readFlag())
   {
      mAnimationData =
         DataBlockNet::readDataBlock<LightAnimData>(stream, "Light::unpackUpdate() - invalid LightAnimData!");
      mFlareData =
         DataBlockNet::readDataBlock<LightFlareData>(stream, "Light::unpackUpdate() - invalid LightCoronaData!");
   }

   if (stream->readFlag())
   {
      if (stream->readFlag())
      {
         const S32 ghostIndex = stream->readInt(GhostIndexBits);
         U32 node = 0;
         stream->read(&node);
         // The cast also turns away an index that resolves to something other than a scene object.
         // Both cases end the update with an error, so conformLights below does not run for it.
         SceneObject* mount = conn ? dynamic_cast<SceneObject*>(conn->resolveGhost(ghostIndex)) : nullptr;
         if (!mount)
         {
            NetConnection::setLastError("Invalid packet from server.");
            return;
         }
         mount->mountObject(this, S32(node));
      }
      else
         unmount();
   }

   // An object that is not registered yet only stores what was read.
   if (isProperlyAdded())
      conformLights();
}
