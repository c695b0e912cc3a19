// The sound emitter: its fields and their dirty bits, the update stream, and the client's source.
#include "V3D/sfxEmitter.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"
#include "core/stream/bitStream.h"
#include "core/strings/stringFunctions.h"
#include "sceneGraph/objectTypes.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTypes.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

// Places a sound in the world: the server holds the settings and each client plays them through a
// source of its own. On the server, edited fields collect dirty bits and packUpdate sends the
// marked settings. On the client, unpackUpdate stores them, marks the same bits and lets
// updateSource either rebuild the source or adjust the existing one. The first update only stores,
// because onAdd creates the source once the object is registered. Play and stop requests made
// without a source travel as mask bits.
IMPLEMENT_CO_NETOBJECT_V1(SFXEmitter);

namespace
{
   /// The settings whose change needs a new source: what it plays and how it is made.
   constexpr U32 SourceRebuildBits = SFXEmitter::Profile | SFXEmitter::FileName | SFXEmitter::IsLooping |
                                     SFXEmitter::Is3D | SFXEmitter::Channel | SFXEmitter::IsStreaming |
                                     SFXEmitter::FadeInTime | SFXEmitter::FadeOutTime;
   // The three cone settings reach the source through a single setCone call, so a change to one of
   // them sends all three.
   constexpr U32 ConeBits = SFXEmitter::ConeInsideAngle | SFXEmitter::ConeOutsideAngle | SFXEmitter::ConeOutsideVolume;

   // Tests all 16 elements, since a single NaN or infinity would spread into each position
   // computed from the matrix.
   bool isFinite(const MatrixF& matrix)
   {
      const F32* values = matrix;
      return std::all_of(values, values + 16, [](F32 v) { return std::isfinite(v); });
   }

   // Connects a script field's name with its dirty bit. Several names may share a bit, as
   // position, rotation and scale do.
   struct FieldBit
   {
      const char* name;
      U32 bit;
   };
   // Every persistent field that the clients' sources follow. `playOnAdd` travels in every update.
   const FieldBit FieldBits[] = {
      {"profile", SFXEmitter::Profile},
      {"fileName", SFXEmitter::FileName},
      {"volume", SFXEmitter::Volume},
      {"pitch", SFXEmitter::Pitch},
      {"isLooping", SFXEmitter::IsLooping},
      {"isStreaming", SFXEmitter::IsStreaming},
      {"is3D", SFXEmitter::Is3D},
      {"referenceDistance", SFXEmitter::ReferenceDistance},
      {"maxDistance", SFXEmitter::MaxDistance},
      {"coneInsideAngle", SFXEmitter::ConeInsideAngle},
      {"coneOutsideAngle", SFXEmitter::ConeOutsideAngle},
      {"coneOutsideVolume", SFXEmitter::ConeOutsideVolume},
      {"channel", SFXEmitter::Channel},
      {"fadeInTime", SFXEmitter::FadeInTime},
      {"fadeOutTime", SFXEmitter::FadeOutTime},
      {"position", SFXEmitter::Transform},
      {"rotation", SFXEmitter::Transform},
      {"scale", SFXEmitter::Transform},
   };
}

// Unless script says otherwise, an emitter loops, is positioned in 3D and isn't streamed.
// ScopeAlways keeps it ghosted to clients regardless of their distance.
SFXEmitter::SFXEmitter()
{
   mTypeMask |= MarkerObjectType;
   mNetFlags |= Ghostable | ScopeAlways;
   mDescription.mIsLooping = true;
   mDescription.mIs3D = true;
   mDescription.mIsStreaming = false;
}

// The source goes before the profile it may have been created from. After onRemove the first call
// finds a null mSource and does nothing.
SFXEmitter::~SFXEmitter()
{
   deleteSource();
   if (mLocalProfile)
      mLocalProfile->deleteObject();
}

// Most fields point into mDescription, the same object localProfile hands to its profile. A new
// field that clients should follow also needs a dirty bit, an entry in FieldBits and a place in
// both update methods.
void SFXEmitter::initPersistFields()
{
   addGroup("Media");
   addField("profile", TypeSFXProfilePtr, Offset(mProfile, SFXEmitter));
   addField("fileName", TypeStringFilename, Offset(mFileName, SFXEmitter));
   endGroup("Media");
   addGroup("Sound");
   addField("playOnAdd", TypeBool, Offset(mPlayOnAdd, SFXEmitter));
   addField("isLooping", TypeBool, Offset(mDescription.mIsLooping, SFXEmitter));
   addField("isStreaming", TypeBool, Offset(mDescription.mIsStreaming, SFXEmitter));
   addField("channel", TypeS32, Offset(mDescription.mChannel, SFXEmitter));
   addField("volume", TypeF32, Offset(mDescription.mVolume, SFXEmitter));
   addField("pitch", TypeF32, Offset(mDescription.mPitch, SFXEmitter));
   addField("fadeInTime", TypeF32, Offset(mDescription.mFadeInTime, SFXEmitter));
   addField("fadeOutTime", TypeF32, Offset(mDescription.mFadeOutTime, SFXEmitter));
   endGroup("Sound");
   addGroup("3D Sound");
   addField("is3D", TypeBool, Offset(mDescription.mIs3D, SFXEmitter));
   addField("referenceDistance", TypeF32, Offset(mDescription.mReferenceDistance, SFXEmitter));
   addField("maxDistance", TypeF32, Offset(mDescription.mMaxDistance, SFXEmitter));
   addField("coneInsideAngle", TypeS32, Offset(mDescription.mConeInsideAngle, SFXEmitter));
   addField("coneOutsideAngle", TypeS32, Offset(mDescription.mConeOutsideAngle, SFXEmitter));
   addField("coneOutsideVolume", TypeF32, Offset(mDescription.mConeOutsideVolume, SFXEmitter));
   endGroup("3D Sound");
   Parent::initPersistFields();
}

// --- life

bool SFXEmitter::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // updateSource has to come first, because it creates mSource from the settings the initial
   // update stored. Without a sound system or anything to play, mSource stays null and nothing
   // starts. The server side has no source and just validates its settings.
   if (isClientObject())
   {
      updateSource();
      if (mPlayOnAdd && mSource)
         mSource->play(mDescription.mFadeInTime);
   }
   else
      mDescription.validate();

   // The box reaches one scale length to each side, so a scale of 1 gives a cube 2 units wide. The
   // world box is derived from it and has to be ready before the object enters the scene.
   mObjBox.minExtents = -mObjScale;
   mObjBox.maxExtents = mObjScale;
   resetWorldBox();
   addToScene();
   return true;
}

// Undoes onAdd: the source is deleted while the object is still registered, and the parent comes
// last.
void SFXEmitter::onRemove()
{
   deleteSource();
   removeFromScene();
   Parent::onRemove();
}

// Runs after a script field was written. Only the server side marks changes, since clients get
// theirs through unpackUpdate.
void SFXEmitter::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   if (!isServerObject() || !slotName)
      return;
   U32 bits = 0;
   // Names are compared without regard to case, so "Volume" and "volume" mark the same bit. A
   // field missing from the table leaves bits at 0 and requests no update.
   for (const FieldBit& field : FieldBits)
      if (dStricmp(slotName, field.name) == 0)
         bits |= field.bit;
   if (!bits)
      return;
   // Bits add up, so several edits before the next update travel together.
   mDirty |= bits;
   setMaskBits(DirtyUpdateMask);
}

// Marks the transform for sending. unpackUpdate calls the parent's version instead, so a received
// transform sets no mask on the client.
void SFXEmitter::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   setMaskBits(TransformUpdateMask);
}

// The argument is dropped and the parent isn't called, so this call leaves the emitter's scale as
// it was.
void SFXEmitter::setScale(const Point3F& scale)
{
   VARNOK_UNUSED(scale);
}

// --- network

U32 SFXEmitter::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   U32 dirty = mDirty;
   if (stream->writeFlag(mask & InitialUpdateMask))
   {
      // A new ghost gets everything; a request to play or stop belongs to ghosts that exist already.
      dirty = AllDirty;
      // The transform is forced in because a new ghost has none yet. Dropping the play and stop
      // bits leaves playOnAdd to decide whether the new ghost starts.
      mask |= TransformUpdateMask;
      mask &= ~(SourcePlayMask | SourceStopMask);
   }
   stream->writeFlag(mPlayOnAdd);
   if (stream->writeFlag(mask & TransformUpdateMask))
      stream->writeAffineTransform(mObjToWorld);

   // Two flags tell three cases apart: unchanged, changed to nothing that can be sent, and changed
   // to the id that follows.
   if (stream->writeFlag(dirty & Profile))
   {
      // Only a datablock's id fits the id's bits; any other profile is not sent.
      const bool send = mProfile && SimDataBlock::isDataBlockId(mProfile->getId());
      if (stream->writeFlag(send))
         stream->writeRangedU32(mProfile->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
   }
   // The limit of 255 characters matches the reader's buffer of 256, which also needs room for the
   // terminating zero.
   if (stream->writeFlag(dirty & FileName))
      stream->writeString(mFileName.utf8(), 255);
   if (stream->writeFlag(dirty & Volume))
      stream->write(mDescription.mVolume);
   if (stream->writeFlag(dirty & Pitch))
      stream->write(mDescription.mPitch);
   // A changed bool takes two bits: 1 then 0 means it is now false, while a single 0 means it
   // didn't change.
   if (stream->writeFlag(dirty & IsLooping))
      stream->writeFlag(mDescription.mIsLooping);
   if (stream->writeFlag(dirty & IsStreaming))
      stream->writeFlag(mDescription.mIsStreaming);
   if (stream->writeFlag(dirty & Is3D))
      stream->writeFlag(mDescription.mIs3D);
   if (stream->writeFlag(dirty & ReferenceDistance))
      stream->write(mDescription.mReferenceDistance);
   if (stream->writeFlag(dirty & MaxDistance))
      stream->write(mDescription.mMaxDistance);
   if (stream->writeFlag(dirty & ConeInsideAngle))
      stream->write(mDescription.mConeInsideAngle);
   if (stream->writeFlag(dirty & ConeOutsideAngle))
      stream->write(mDescription.mConeOutsideAngle);
   if (stream->writeFlag(dirty & ConeOutsideVolume))
      stream->write(mDescription.mConeOutsideVolume);
   if (stream->writeFlag(dirty & Channel))
      stream->write(mDescription.mChannel);
   if (stream->writeFlag(dirty & FadeInTime))
      stream->write(mDescription.mFadeInTime);
   if (stream->writeFlag(dirty & FadeOutTime))
      stream->write(mDescription.mFadeOutTime);
   mDirty = 0;

   // The requests come last so that the client has applied the settings before it plays or stops.
   stream->writeFlag(mask & SourcePlayMask);
   stream->writeFlag(mask & SourceStopMask);
   return retMask;
}

// Stores what arrived and marks it in mDirty, and touches the source only after the whole packet
// has been read without error.
void SFXEmitter::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   const bool initial = stream->readFlag();
   mPlayOnAdd = stream->readFlag();
   if (stream->readFlag())
   {
      MatrixF transform;
      stream->readAffineTransform(&transform);
      // The stream is checked before the matrix is used, because after a failed read its contents
      // mean nothing.
      if (stream->hasError())
         return;
      // A matrix with a NaN or an infinity is refused before it reaches the scene, and the rest of
      // the update isn't read.
      if (!isFinite(transform))
      {
         NetConnection::setLastError("Invalid packet. (SFXEmitter transform)");
         return;
      }
      mDirty |= Transform;
      Parent::setTransform(transform);
   }

   if (stream->readFlag())
   {
      mDirty |= Profile;
      // Cleared first, so a profile that was removed on the server or can't be found here ends as
      // null. updateSource then falls back to the file name.
      mProfile = nullptr;
      if (stream->readFlag())
      {
         const U32 id = stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
         Sim::findObject(SimObjectId(id), mProfile);
      }
   }
   if (stream->readFlag())
   {
      mDirty |= FileName;
      char name[256];
      stream->readString(name);
      // A server names only files of the game: anything else is a broken or hostile packet.
      if (!GameFramework::isServerFileNameAllowed(name))
      {
         NetConnection::setLastError("Invalid packet. (sound file outside the game: %s)", name);
         // The name is emptied and reading goes on, so the remaining settings are still taken from
         // their proper places. An empty name makes updateSource create no source from a file.
         name[0] = 0;
      }
      mFileName = name;
   }
   // Marks and reads a value only when its flag is set, so an unchanged setting keeps both its
   // value and its dirty state. The two lambdas below do the same for their types.
   auto readFloat = [&](U32 bit, F32& value) {
      if (stream->readFlag())
      {
         mDirty |= bit;
         stream->read(&value);
      }
   };
   auto readInt = [&](U32 bit, S32& value) {
      if (stream->readFlag())
      {
         mDirty |= bit;
         stream->read(&value);
      }
   };
   auto readBool = [&](U32 bit, bool& value) {
      if (stream->readFlag())
      {
         mDirty |= bit;
         value = stream->readFlag();
      }
   };
   // These calls follow the order of the writes in packUpdate, not the order of the bits or of the
   // script fields.
   readFloat(Volume, mDescription.mVolume);
   readFloat(Pitch, mDescription.mPitch);
   readBool(IsLooping, mDescription.mIsLooping);
   readBool(IsStreaming, mDescription.mIsStreaming);
   readBool(Is3D, mDescription.mIs3D);
   readFloat(ReferenceDistance, mDescription.mReferenceDistance);
   readFloat(MaxDistance, mDescription.mMaxDistance);
   readInt(ConeInsideAngle, mDescription.mConeInsideAngle);
   readInt(ConeOutsideAngle, mDescription.mConeOutsideAngle);
   readFloat(ConeOutsideVolume, mDescription.mConeOutsideVolume);
   readInt(Channel, mDescription.mChannel);
   readFloat(FadeInTime, mDescription.mFadeInTime);
   readFloat(FadeOutTime, mDescription.mFadeOutTime);
   const bool playRequested = stream->readFlag();
   const bool stopRequested = stream->readFlag();
   if (stream->hasError())
      return;

   // On the initial update the object isn't added yet; onAdd calls updateSource for it. Later
   // updates have to apply their changes here.
   if (!initial)
      updateSource();
   // Tested after updateSource, which may have replaced or removed the source.
   if (playRequested && mSource)
      mSource->play(mDescription.mFadeInTime);
   if (stopRequested && mSource)
      mSource->stop(mDescription.mFadeOutTime);
}

// --- the client's source

void SFXEmitter::deleteSource()
{
   if (mSource)
      mSource->deleteObject();
   mSource = nullptr;
}

// Gives the profile for mFileName and keeps it as long as the name stays the same, so a rebuild
// for another setting reuses it. The result is null when registration fails, and the caller has to
// test for that.
SFXProfile* SFXEmitter::localProfile()
{
   if (mLocalProfile && mLocalProfile->getFilename() == mFileName)
      return mLocalProfile;
   // A new profile for a new name: the old one's loaded sound goes with it, so the file is read afresh.
   if (mLocalProfile)
      mLocalProfile->deleteObject();
   // The profile gets the address of mDescription, so the emitter's own settings describe the
   // sound.
   mLocalProfile = new SFXProfile(&mDescription, mFileName, false);
   if (!mLocalProfile->registerObject())
   {
      // An object that was never registered is deleted directly, whereas registered ones go
      // through deleteObject.
      delete mLocalProfile;
      mLocalProfile = nullptr;
   }
   return mLocalProfile;
}

// Applies the marked settings to the sound. A bit from SourceRebuildBits replaces the source; the
// others adjust the present one. Bits are cleared once handled, so a second call without new
// changes sets nothing again.
void SFXEmitter::updateSource()
{
   // Asked before any rebuild, because deleting the source loses the answer.
   bool wasPlaying = mSource && mSource->updateStatus() == SFXStatusPlaying;
   mDescription.validate();
   const MatrixF& transform = getTransform();
   const Point3F velocity(0.0f, 0.0f, 0.0f);
   SFXSystem* system = SFXSystem::getSingleton();

   if (mDirty & SourceRebuildBits)
   {
      // The old source goes before its profile can be deleted below, and stays gone if there is
      // nothing new to play.
      deleteSource();
      // A profile takes precedence over a file name, which is used only when mProfile is null.
      if (mProfile)
      {
         if (system)
            mSource = system->createSource(mProfile, &transform, &velocity);
         if (mPlayOnAdd)
            wasPlaying = true;
         // The new source starts from the profile's description, so everything is marked to lay
         // the emitter's own volume, pitch, distances and cone over it. The file branch doesn't
         // need this, as its profile already uses mDescription.
         mDirty = AllDirty;
      }
      else
      {
         // A resent file name drops the local profile even if the text is the same. A rebuild for
         // another reason, such as isLooping, keeps it.
         if ((mDirty & FileName) && mLocalProfile)
         {
            mLocalProfile->deleteObject();
            mLocalProfile = nullptr;
         }
         if (!mFileName.isEmpty() && system)
         {
            if (SFXProfile* profile = localProfile())
               mSource = system->createSource(profile, &transform, &velocity);
            // With playOnAdd set, a rebuilt source plays even if the old one had been stopped.
            if (mPlayOnAdd)
               wasPlaying = true;
         }
      }
      mDirty &= ~SourceRebuildBits;
   }

   // Without a source the remaining bits stay set and are applied when one exists.
   if (!mSource)
      return;
   if (mDirty & Volume)
      mSource->setVolume(mDescription.mVolume);
   if (mDirty & Pitch)
      mSource->setPitch(mDescription.mPitch);
   // For a sound that isn't 3D, changed distances and cone values stay marked. They take effect
   // when is3D is switched on, which itself forces a rebuild.
   if (mDescription.mIs3D)
   {
      if (mDirty & Transform)
      {
         mSource->setTransform(transform);
         // The velocity is zero, so a moved emitter counts as standing still at its new place.
         mSource->setVelocity(velocity);
      }
      if (mDirty & (ReferenceDistance | MaxDistance))
         mSource->setMinMaxDistance(mDescription.mReferenceDistance, mDescription.mMaxDistance);
      if (mDirty & ConeBits)
         mSource->setCone(F32(mDescription.mConeInsideAngle), F32(mDescription.mConeOutsideAngle),
                          mDescription.mConeOutsideVolume);
      mDirty &= ~(Transform | ReferenceDistance | MaxDistance | ConeBits);
   }
   // A fresh source isn't playing yet, so playback is started again here, with the fade-in, after
   // the settings have been applied.
   if (wasPlaying)
      mSource->play(mDescription.mFadeInTime);
   // Transform is cleared here too for sounds that aren't 3D, since they never use it.
   mDirty &= ~(Volume | Pitch | Transform);
}

// --- script

void SFXEmitter::play()
{
   if (mSource)
      mSource->play(mDescription.mFadeInTime);
   else
   {
      // Clearing both bits first lets the latest request win: stop() followed by play() before the
      // next update sends just the play.
      clearMaskBits(SourcePlayMask | SourceStopMask);
      setMaskBits(SourcePlayMask);
   }
}

// Mirrors play(), with the fade-out time. A pending play request is withdrawn.
void SFXEmitter::stop()
{
   if (mSource)
      mSource->stop(mDescription.mFadeOutTime);
   else
   {
      clearMaskBits(SourcePlayMask | SourceStopMask);
      setMaskBits(SourceStopMask);
   }
}

// A server object has no source, so it asks its own ghost when a client runs in the same process.
// The ghost index from the connection to the client is resolved on the connection to the server.
// If either connection or the ghost is missing, the result is SFXStatusNull.
U32 SFXEmitter::getPlaybackStatus() const
{
   const SFXEmitter* emitter = this;
   if (isServerObject())
   {
      NetConnection* toClient = NetConnection::getLocalClientConnection();
      NetConnection* toServer = NetConnection::getConnectionToServer();
      const S32 index = toClient && toServer ? toClient->getGhostIndex(const_cast<SFXEmitter*>(this)) : -1;
      emitter = index == -1 ? nullptr : dynamic_cast<SFXEmitter*>(toServer->resolveGhost(index));
   }
   if (!emitter || !emitter->mSource)
      return SFXStatusNull;
   return emitter->mSource->getLastStatus();
}

// Uses the profile's description when there is a profile, otherwise the emitter's own. A sound
// that isn't 3D is in range everywhere, even without a sound system, because that test comes
// first.
bool SFXEmitter::isInRange() const
{
   const SFXDescription* description = mProfile ? mProfile->getDescription() : &mDescription;
   if (!description || !description->mIs3D)
      return true;
   SFXSystem* system = SFXSystem::getSingleton();
   if (!system)
      return false;
   const Point3F d = system->getListener().getTransform().getPosition() - getPosition();
   // The limit itself counts as in range: a listener offset by (60, 80, 0) is 100 away and passes
   // with a maximum distance of 100.
   return d.len() <= description->mMaxDistance;
}

ConsoleMethod(SFXEmitter, play, void, 2, 2,
              "SFXEmitter.play()\nSends network event to start playback if the emitter source is not already playing.")
{
   object->play();
}

// On an object that has its own source, the call stops that source alone and sends nothing.
ConsoleMethod(SFXEmitter, stop, void, 2, 2,
              "SFXEmitter.stop()\nSends network event to stop emitter playback on all ghosted clients.")
{
   object->stop();
}

ConsoleMethod(SFXEmitter, getPlaybackStatus, const char*, 2, 2,
              "() - Return the playback status of the emitter's sound.")
{
   // Script gets the status as text; an emitter without a reachable source gives the text for
   // SFXStatusNull.
   return SFXStatusToString(object->getPlaybackStatus());
}

// The usage names a position, which scripts pass; the listener's own position is what counts.
ConsoleMethod(SFXEmitter, isInRange, bool, 2, 3,
              "( vector pos ) - Return true if the emitter is currently in range of the listener.")
{
   return object->isInRange();
}
