// ShapeBase's ghost update: what changed since a connection last heard, each group of state behind a
// flag, read back on the client with every count and index checked.
#include "V3D/shapeBase.h"

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <algorithm>

namespace
{
   /// Every bit the ghost update carries beyond GameBase's.
   constexpr U32 AnyShapeMask =
      ShapeBase::NameMask | ShapeBase::DamageMask | ShapeBase::MountedMask | ShapeBase::CloakMask |
      ShapeBase::ShieldMask | ShapeBase::InvincibleMask | ShapeBase::SkinMask | ShapeBase::MeshHiddenMask |
      ShapeBase::TeamMask | (0xFu * ShapeBase::SoundMaskN) | (0xFu * ShapeBase::ThreadMaskN) |
      (0xFu * ShapeBase::ImageMaskN) | ShapeBase::RecoilModMask | ShapeBase::AnimTimeScaleMask;
   constexpr U32 AppearanceMask = ShapeBase::NameMask | ShapeBase::CloakMask | ShapeBase::ShieldMask |
                                  ShapeBase::InvincibleMask | ShapeBase::SkinMask | ShapeBase::MeshHiddenMask;
   constexpr S32 GhostIndexBits = 12;
   constexpr S32 MountNodeBits = 5;
} // namespace

U32 ShapeBase::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   U32 retMask = Parent::packUpdate(connection, mask, stream);

   // A first update sends only the slots in use; none are kept yet.
   if (mask & InitialUpdateMask)
      mask &= ~((0xFu * SoundMaskN) | (0xFu * ThreadMaskN) | (0xFu * ImageMaskN));

   if (!stream->writeFlag(mask & AnyShapeMask))
      return retMask;

   if (stream->writeFlag(mask & TeamMask))
      stream->write(mTeamId);
   if (stream->writeFlag(mask & RecoilModMask))
      stream->write(mRecoilMod);
   if (stream->writeFlag(mask & AnimTimeScaleMask))
      stream->write(mAnimTimeScale);

   if (stream->writeFlag(mask & DamageMask))
   {
      stream->writeFloat(std::clamp(mDamage / mMaxDamage, 0.0f, 1.0f), 6);
      stream->writeInt(mDamageState, 2);
      stream->writeNormalVector(mDamageDir, 8);
   }

   // Script threads, sound slots and images: no slot is in use yet.
   stream->writeFlag(false);
   stream->writeFlag(false);
   stream->writeFlag(false);

   if (stream->writeFlag(mask & AppearanceMask))
   {
      if (stream->writeFlag(mask & CloakMask))
      {
         stream->writeFlag(isHidden());
         stream->writeFlag(mCloaked);
         stream->writeFlag(mControllingClient != nullptr);
         if (!stream->writeFlag(mFading && mFadeElapsedTime >= mFadeDelay))
            stream->writeFlag(mFadeVal == 1.0f);
         else
         {
            stream->writeFlag(mFadeOut);
            stream->write(mFadeTime);
         }
      }
      // Names have no setter yet.
      stream->writeFlag(false);
      if (stream->writeFlag(mask & ShieldMask))
      {
         stream->writeNormalVector(mShieldNormal, 8);
         stream->writeFloat(std::clamp(getEnergyValue(), 0.0f, 1.0f), 5);
      }
      if (stream->writeFlag(mask & InvincibleMask))
      {
         stream->write(mInvincibleTime);
         stream->write(mInvincibleSpeed);
      }
      if (stream->writeFlag(mask & MeshHiddenMask))
         stream->writeBitVector(mMeshHidden);
      // Skins have no setter yet.
      stream->writeFlag(false);
   }

   if (mask & MountedMask)
   {
      if (SceneObject* mount = getObjectMount())
      {
         const S32 index = connection->getGhostIndex(mount);
         if (stream->writeFlag(index != -1))
         {
            stream->writeFlag(true);
            stream->writeInt(index, GhostIndexBits);
            stream->writeInt(getMountNode(), MountNodeBits);
         }
         else
            retMask |= MountedMask; // the mount reaches the client later
      }
      else if (stream->writeFlag(!(mask & InitialUpdateMask)))
         stream->writeFlag(false);
   }
   else
      stream->writeFlag(false);
   return retMask;
}

void ShapeBase::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->readFlag())
      return;

   if (stream->readFlag())
      stream->read(&mTeamId);
   if (stream->readFlag())
      stream->read(&mRecoilMod);
   if (stream->readFlag())
      stream->read(&mAnimTimeScale);

   if (stream->readFlag())
   {
      const F32 fraction = stream->readFloat(6);
      const S32 state = stream->readInt(2);
      Point3F direction;
      stream->readNormalVector(&direction, 8);
      // Two bits can say 3, which names no state.
      if (state > Destroyed)
      {
         connection->setLastError("Invalid packet from server.");
         return;
      }
      mDamage = std::clamp(fraction * mMaxDamage, 0.0f, mMaxDamage);
      mDamageDir = direction;
      const DamageState previous = mDamageState;
      mDamageState = DamageState(state);
      if (isProperlyAdded() && previous != Destroyed && mDamageState == Destroyed)
         blowUp();
      updateDamageLevel();
      updateDamageState();
   }

   // Thread, sound and image records are not sent yet: a packet that has them is not one of ours.
   if (stream->readFlag() || stream->readFlag() || stream->readFlag())
   {
      connection->setLastError("Invalid packet from server.");
      return;
   }

   if (stream->readFlag())
   {
      if (stream->readFlag())
      {
         setHidden(stream->readFlag());
         setCloakedState(stream->readFlag());
         mIsControlled = stream->readFlag();
         if (stream->readFlag())
         {
            mFading = true;
            mFadeOut = stream->readFlag();
            mFadeVal = mFadeOut ? 1.0f : 0.0f;
            stream->read(&mFadeTime);
            mFadeDelay = 0.0f;
            mFadeElapsedTime = 0.0f;
         }
         else
         {
            mFading = false;
            mFadeVal = stream->readFlag() ? 1.0f : 0.0f;
         }
      }
      if (stream->readFlag())
      {
         connection->setLastError("Invalid packet from server.");
         return;
      }
      if (stream->readFlag())
      {
         Point3F normal;
         stream->readNormalVector(&normal, 8);
         stream->readFloat(5);
      }
      if (stream->readFlag())
      {
         F32 time = 0.0f, speed = 0.0f;
         stream->read(&time);
         stream->read(&speed);
         setupInvincibleEffect(time, speed);
      }
      if (stream->readFlag())
      {
         // The count comes from the packet: only one bit per object of this shape is ours.
         BitVector hidden;
         if (!stream->readBitVector(hidden) || hidden.getSize() != mMeshHidden.getSize())
         {
            connection->setLastError("Invalid packet from server.");
            return;
         }
         mMeshHidden = hidden;
         applyHiddenMeshes();
      }
      if (stream->readFlag())
      {
         connection->setLastError("Invalid packet from server.");
         return;
      }
   }

   if (stream->readFlag())
   {
      if (stream->readFlag())
      {
         const S32 index = stream->readInt(GhostIndexBits);
         const S32 node = stream->readInt(MountNodeBits);
         auto* mount = dynamic_cast<SceneObject*>(connection->resolveGhost(index));
         if (!mount)
         {
            connection->setLastError("Invalid packet from server.");
            return;
         }
         mount->mountObject(this, node);
      }
      else
         unmount();
   }
}
