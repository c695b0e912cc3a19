// ShapeBase's ghost update: what changed since a connection last heard, each group of state behind a
// flag, read back on the client with every count and index checked.
#include "V3D/shapeBase.h"

#include "core/stream/bitStream.h"
#include "console/objects/simDatablock.h"
#include "sim/netConnection.h"
#include "sim/netStringTable.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
   /// Every bit the ghost update carries beyond GameBase's.
   constexpr U32 AnyShapeMask =
      ShapeBase::NameMask | ShapeBase::DamageMask | ShapeBase::MountedMask | ShapeBase::CloakMask |
      ShapeBase::ShieldMask | ShapeBase::InvincibleMask | ShapeBase::SkinMask | ShapeBase::MeshHiddenMask |
      ShapeBase::TeamMask | (0xFu * ShapeBase::SoundMaskN) | (0xFu * ShapeBase::ThreadMaskN) |
      (0xFu * ShapeBase::ImageMaskN) | ShapeBase::RecoilModMask | ShapeBase::AnimTimeScaleMask;
   // The groups packed behind one shared flag, so an update that touches none of them costs a
   // single bit for all six. A new group written inside that block must be added here and to
   // AnyShapeMask, or its change alone would not open the block.
   constexpr U32 AppearanceMask = ShapeBase::NameMask | ShapeBase::CloakMask | ShapeBase::ShieldMask |
                                  ShapeBase::InvincibleMask | ShapeBase::SkinMask | ShapeBase::MeshHiddenMask;
   // These widths are shared by the writers and readers below and must change on both sides
   // together. Twelve bits hold 0 to 4095, five hold 0 to 31, six hold 0 to 63 and two hold 0 to
   // 3.
   constexpr S32 GhostIndexBits = 12;
   constexpr S32 MountNodeBits = 5;
   constexpr S32 ThreadSequenceBits = 6;
   constexpr S32 ThreadStateBits = 2;
} // namespace

// Tells whether any connection other than the one being written still has this slot's bit to send.
// writeThreads uses it to decide when a jump has reached everyone. The current connection is left
// out because its record is being written at that moment.
bool ShapeBase::threadSeekPending(NetConnection* connection, U32 slot) const
{
   const U32 bit = ThreadMaskN << slot;
   // Not yet handed to the connections: every one of them still has it to write.
   if (getDirtyMask() & bit)
      return true;
   for (const GhostInfo* walk = getFirstGhostRecord(); walk; walk = walk->nextObjectRef)
      if (walk->connection != connection && (walk->updateMask & bit))
         return true;
   return false;
}

void ShapeBase::writeThreads(NetConnection* connection, U32 mask, BitStream* stream)
{
   // Slot n owns the bit ThreadMaskN << n, and multiplying by 0xF gathers slots 0 to 3: a
   // ThreadMaskN of 0x100 would give 0xF00. A slot count above four would need a wider factor
   // here, in writeSounds and in AnyShapeMask.
   if (!stream->writeFlag(mask & (0xFu * ThreadMaskN)))
      return;
   for (U32 slot = 0; slot < MaxScriptThreads; slot++)
   {
      Thread& st = mScriptThread[slot];
      // An empty slot has sequence -1, which the unsigned field cannot carry, so it is written as
      // a false flag even when its bit is set.
      if (!stream->writeFlag(st.sequence != -1 && (mask & (ThreadMaskN << slot))))
         continue;
      stream->writeInt(st.sequence, ThreadSequenceBits);
      stream->writeInt(S32(st.state), ThreadStateBits);
      stream->write(st.timescale);
      stream->write(st.position);
      stream->writeFlag(st.atEnd);
      // The jump is made once on each client: it is forgotten when no other connection still has to
      // write it.
      if (!threadSeekPending(connection, slot))
         st.position = -1.0f;
   }
}

// Reads what writeThreads wrote, in the same order. False means the stream ran into an error, and
// unpackUpdate then stops reading the packet; a record that is merely refused still gives true.
bool ShapeBase::readThreads(NetConnection* connection, BitStream* stream)
{
   if (!stream->readFlag())
      return true;
   for (U32 slot = 0; slot < MaxScriptThreads; slot++)
   {
      if (!stream->readFlag())
         continue;
      const S32 sequence = stream->readInt(ThreadSequenceBits);
      const U32 state = U32(stream->readInt(ThreadStateBits));
      F32 timescale = 0.0f, position = 0.0f;
      stream->read(&timescale);
      stream->read(&position);
      const bool atEnd = stream->readFlag();
      if (stream->hasError())
      {
         connection->setLastError("Invalid packet from server.");
         return false;
      }
      // A sequence this shape does not have, a state beyond Pause, or numbers no server sends: the
      // record is not applied.
      const TSShape* shape = getShape();
      // On a shape with ten sequences, 10 and above are refused. A position of -1 is let through
      // because it means that there is no jump to make. The whole record has been read by now, so
      // skipping it leaves the stream at the next slot's flag.
      if (!shape || sequence >= S32(shape->sequences.size()) || state > Thread::Pause || !std::isfinite(timescale) ||
          !std::isfinite(position) || (position != -1.0f && (position < 0.0f || position > 1.0f)))
         continue;
      Thread& st = mScriptThread[slot];
      st.state = state;
      st.timescale = timescale;
      st.position = position;
      st.atEnd = atEnd;
      // A thread already on this sequence only takes the new state and scale, and keeps its place
      // unless a jump was sent. Otherwise the sequence is set without a reset, so the values just
      // stored are the ones applied.
      if (st.sequence == sequence && st.thread)
         updateThread(st);
      else
         setThreadSequence(slot, sequence, false);
   }
   return true;
}

void ShapeBase::writeSounds(U32 mask, BitStream* stream)
{
   // Unlike a thread, a silent slot whose bit is set is still written, since that is how a client
   // learns that the sound stopped.
   if (!stream->writeFlag(mask & (0xFu * SoundMaskN)))
      return;
   for (U32 slot = 0; slot < MaxSoundThreads; slot++)
   {
      const Sound& st = mSoundThread[slot];
      if (!stream->writeFlag(mask & (SoundMaskN << slot)))
         continue;
      // Only datablock ids travel; a profile made outside the datablocks is silent on clients.
      if (stream->writeFlag(st.play && SimDataBlock::isDataBlockId(st.profile)))
         stream->writeRangedU32(st.profile, DataBlockObjectIdFirst, DataBlockObjectIdLast);
   }
}

void ShapeBase::readSounds(BitStream* stream)
{
   if (!stream->readFlag())
      return;
   for (U32 slot = 0; slot < MaxSoundThreads; slot++)
   {
      if (!stream->readFlag())
         continue;
      Sound& st = mSoundThread[slot];
      st.play = stream->readFlag();
      if (st.play)
         st.profile = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
      // Before the object is added the slot is only stored; the audio is updated from here once it
      // has been.
      if (isProperlyAdded())
         updateAudioState(st);
   }
}

// Writes the groups in a fixed order that unpackUpdate must follow exactly, since nothing in the
// stream names a group. The returned mask holds the bits that stay pending for this connection.
U32 ShapeBase::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   U32 retMask = Parent::packUpdate(connection, mask, stream);

   // A first update sends only the slots in use.
   if (mask & InitialUpdateMask)
   {
      // Only the local mask is trimmed. An empty slot is already at its default on a new ghost, so
      // there is nothing to tell, and with nothing else set the whole block shrinks to one false
      // flag.
      for (U32 slot = 0; slot < MaxSoundThreads; slot++)
         if (!mSoundThread[slot].play)
            mask &= ~(SoundMaskN << slot);
      for (U32 slot = 0; slot < MaxScriptThreads; slot++)
         if (mScriptThread[slot].sequence == -1)
            mask &= ~(ThreadMaskN << slot);
      for (U32 slot = 0; slot < MaxMountedImages; slot++)
         if (!mMountedImageList[slot].dataBlock)
            mask &= ~(ImageMaskN << slot);
   }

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
      // Only the fraction travels, in six bits. Damage of 30 out of 120 is sent as 0.25, and the
      // client multiplies that by its own mMaxDamage, so it gets back about 30.
      stream->writeFloat(std::clamp(mDamage / mMaxDamage, 0.0f, 1.0f), 6);
      stream->writeInt(mDamageState, 2);
      stream->writeNormalVector(mDamageDir, 8);
   }

   writeThreads(connection, mask, stream);
   writeSounds(mask, stream);
   writeImages(connection, mask, stream);

   if (stream->writeFlag(mask & AppearanceMask))
   {
      if (stream->writeFlag(mask & CloakMask))
      {
         stream->writeFlag(isHidden());
         stream->writeFlag(mCloaked);
         stream->writeFlag(mControllingClient != nullptr);
         // A fade still waiting out its delay is sent as not fading, with one flag telling whether
         // the shape is fully visible. That lets the client start a received fade with no delay.
         if (!stream->writeFlag(mFading && mFadeElapsedTime >= mFadeDelay))
            stream->writeFlag(mFadeVal == 1.0f);
         else
         {
            stream->writeFlag(mFadeOut);
            stream->write(mFadeTime);
         }
      }
      if (stream->writeFlag(mask & NameMask))
         connection->packNetStringHandle(stream, mShapeNameHandle);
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
      if (stream->writeFlag(mask & SkinMask))
         connection->packNetStringHandle(stream, mSkinNameHandle);
   }

   // The first flag says there is mount news, the second whether the object is mounted. Mounted is
   // sent as true, true, index, node; unmounted as true, false. A new ghost that is not mounted
   // gets a single false, as it has nothing to undo.
   if (mask & MountedMask)
   {
      if (SceneObject* mount = getObjectMount())
      {
         // The mount can only be named by its ghost index on this connection. When it has none, a
         // false flag is written and MountedMask is returned, so the mount is tried again in a
         // later update.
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

// Each flag read here pairs with one written by packUpdate. A value must be read even when it is
// not applied, or everything after it would be taken from the wrong bits. A failed check sets the
// connection's error and leaves the rest unread.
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
      // The explosion belongs to the change into Destroyed. An object that arrives already
      // destroyed is not yet added and so does not blow up, and a repeated Destroyed does nothing
      // more.
      if (isProperlyAdded() && previous != Destroyed && mDamageState == Destroyed)
         blowUp();
      updateDamageLevel();
      updateDamageState();
   }

   // Threads, sounds and images have to be read in the order they were written. After a failed
   // read the position in the stream can no longer be relied on, so the update ends.
   if (!readThreads(connection, stream))
      return;
   readSounds(stream);
   if (!readImages(connection, stream))
      return;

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
            // The fade is replayed from its beginning: fading out starts at 1, fading in at 0. The
            // elapsed time is not sent, so it restarts at zero.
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
         replaceHandle(mShapeNameHandle, connection->unpackNetStringHandle(stream));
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
         // Stored first, then copied to the instance, because applyHiddenMeshes reads the bits
         // from the member.
         mMeshHidden = hidden;
         applyHiddenMeshes();
      }
      if (stream->readFlag())
      {
         const U32 skin = connection->unpackNetStringHandle(stream);
         // The skin is rebuilt only when the handle differs, so an update that repeats the same
         // skin does not cost a reSkin.
         if (skin != mSkinNameHandle)
         {
            replaceHandle(mSkinNameHandle, skin);
            reSkin();
         }
         else if (skin)
            netStringTable()->removeString(skin); // the reference the reader took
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
         // Goes through the mount so that its own list is updated. A ShapeBase mount also turns a
         // node out of range into 0 and refuses a loop.
         mount->mountObject(this, node);
      }
      else
         unmount();
   }
}
