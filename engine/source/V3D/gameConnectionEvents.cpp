// The game's net events, and the connection's operations that post the sound events.
#include "V3D/gameConnectionEvents.h"

#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "console/console.h"
#include "console/objects/simDatablock.h"
#include "core/stream/bitStream.h"
#include "math/mQuat.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Carries datablocks, one-shot sounds and the mission checksum across a connection. pack turns an
// event into bits on the sending side; on the other side unpack reads the same fields in the same
// order and process acts on them. A sound travels as a datablock id that is looked up again on
// arrival, so its profile must exist there before it can be heard. play2D and play3D drop what
// cannot be sent and post the rest.
IMPLEMENT_CO_CLIENTEVENT_V1(SimDataBlockEvent);
IMPLEMENT_CO_CLIENTEVENT_V1(Sim2DAudioEvent);
IMPLEMENT_CO_CLIENTEVENT_V1(Sim3DAudioEvent);
IMPLEMENT_CO_CLIENTEVENT_V1(SetMissionCRCEvent);

namespace
{
   constexpr S32 DataBlockIdBits = 10;
   constexpr S32 IndexBits = 10;
   // One bit more than an index: 1024 datablocks have the indices 0 to 1023, which fit 10 bits,
   // but the count 1024 itself needs 11.
   constexpr S32 TotalBits = 11;
   /// Room for the received copy's data when it updates a datablock of the same class.
   constexpr U32 UpdateStreamSize = 1500;

   SFXProfile* findProfile(U32 id)
   {
      // An id held by an object of another type gives null, just like an unused id.
      return dynamic_cast<SFXProfile*>(Sim::findObject(SimObjectId(id)));
   }

   void writeProfileId(BitStream* stream, U32 id)
   {
      // Ids travel as the offset from the first datablock id: first + 5 is sent as 5. Anything but
      // a datablock id would not fit the bits, which is why isSendableProfile is asked before a
      // sound is posted.
      stream->writeInt(S32(id - DataBlockObjectIdFirst), DataBlockIdBits);
   }

   U32 readProfileId(BitStream* stream)
   {
      return U32(stream->readInt(DataBlockIdBits)) + DataBlockObjectIdFirst;
   }

   /// A sound has a cone when either cone angle is set.
   bool hasCone(const SFXProfile* profile)
   {
      const SFXDescription* description = profile ? profile->getDescription() : nullptr;
      return description && (description->mConeInsideAngle != 0 || description->mConeOutsideAngle != 0);
   }
}

bool isSendableProfile(const SFXProfile* profile)
{
   return profile && SimDataBlock::isDataBlockId(profile->getId());
}

//-----------------------------------------------------------------------------
// SimDataBlockEvent

SimDataBlockEvent::SimDataBlockEvent(SimDataBlock* dataBlock, U32 index, U32 total, U32 sequence)
   : mObjectId(dataBlock ? dataBlock->getId() : 0), mIndex(index), mTotal(total), mMissionSequence(sequence)
{
   mGuaranteeType = GuaranteedOrdered;
}

SimDataBlockEvent::~SimDataBlockEvent()
{
   // Still set when process did not hand the datablock over: it was not processed, was copied into
   // an existing one, or could not be registered.
   delete mObject;
}

void SimDataBlockEvent::packDataBlock(NetConnection* connection, BitStream* stream, SimDataBlock* dataBlock)
{
   const AbstractClassRep* rep = dataBlock->getClassRep();
   // The class has to precede the data, because unpack must create the object before that object
   // can read the rest.
   stream->writeInt(S32(dataBlock->getId() - DataBlockObjectIdFirst), DataBlockIdBits);
   stream->writeClassId(U32(rep->getClassId(connection->getNetClassGroup())), AbstractClassRep::NetClassTypeDataBlock,
                        connection->getNetClassGroup());
   stream->writeInt(S32(mIndex), IndexBits);
   stream->writeInt(S32(mTotal), TotalBits);
   dataBlock->packData(stream);
}

namespace
{
   /// Whether a datablock can travel on the connection: a datablock id and a class the peer can make.
   bool isSendableDataBlock(NetConnection* connection, const SimDataBlock* dataBlock)
   {
      const AbstractClassRep* rep = dataBlock ? dataBlock->getClassRep() : nullptr;
      return rep && SimDataBlock::isDataBlockId(dataBlock->getId()) &&
             rep->getClassType() == AbstractClassRep::NetClassTypeDataBlock &&
             rep->getClassId(connection->getNetClassGroup()) >= 0;
   }
}

void SimDataBlockEvent::pack(NetConnection* connection, BitStream* stream)
{
   GameConnection* game = dynamic_cast<GameConnection*>(connection);
   // A datablock deleted since the event was posted is sent as nothing, like one the client has.
   SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(Sim::findObject(SimObjectId(mObjectId)));
   // isSendableDataBlock comes before the key comparison because it rejects null. With the
   // connection's key at 5, a datablock whose modified key is 5 is not sent and one at 6 is.
   const bool send = game && isSendableDataBlock(connection, dataBlock) &&
                     game->getDataBlockKey() < S32(dataBlock->getModifiedKey());
   if (!stream->writeFlag(send))
      return;
   game->noteDataBlockKeyPacked(S32(dataBlock->getModifiedKey()));
   packDataBlock(connection, stream, dataBlock);
}

void SimDataBlockEvent::write(NetConnection* connection, BitStream* stream)
{
   // Works from the datablock that unpack created, not from a lookup by id. An event that holds
   // none writes a single false flag, which unpack takes as nothing to do.
   if (stream->writeFlag(mProcess && isSendableDataBlock(connection, mObject)))
      packDataBlock(connection, stream, mObject);
}

void SimDataBlockEvent::unpack(NetConnection* connection, BitStream* stream)
{
   if (!stream->readFlag())
      return;
   mProcess = true;
   mObjectId = U32(stream->readInt(DataBlockIdBits)) + DataBlockObjectIdFirst;
   const S32 classId = stream->readClassId(AbstractClassRep::NetClassTypeDataBlock, connection->getNetClassGroup());
   mIndex = U32(stream->readInt(IndexBits));
   mTotal = U32(stream->readInt(TotalBits));
   // The class id comes from the stream, so a negative one or a read error creates nothing.
   ConsoleObject* created = classId < 0 || stream->hasError()
                               ? nullptr
                               : ConsoleObject::createByNetClassId(connection->getNetClassGroup(),
                                                                   AbstractClassRep::NetClassTypeDataBlock, U32(classId));
   delete mObject;
   mObject = dynamic_cast<SimDataBlock*>(created);
   if (!mObject)
   {
      // Either null or an object that is no datablock; nothing else owns it.
      delete created;
      mProcess = false;
      NetConnection::setLastError("Invalid packet in SimDataBlockEvent::unpack()");
      return;
   }
   mObject->unpackData(stream);
}

// The received datablock is either copied into one of the same class that has its id, or
// registered under that id, after a datablock of another class has been retired. In the first case
// the event still owns the received copy and deletes it.
void SimDataBlockEvent::process(NetConnection* connection)
{
   GameConnection* game = dynamic_cast<GameConnection*>(connection);
   if (!mProcess || !mObject || !game)
      return;

   char index[16];
   char total[16];
   std::snprintf(index, sizeof(index), "%u", mIndex);
   std::snprintf(total, sizeof(total), "%u", mTotal);
   Con::executefGlobal3("onDataBlockObjectReceived", index, total);

   // Looked up after the script callback, so that it sees whatever the callback changed.
   SimObject* existing = Sim::findObject(SimObjectId(mObjectId));
   if (SimDataBlock* held = dynamic_cast<SimDataBlock*>(existing))
   {
      if (dStrcmp(held->getClassName(), mObject->getClassName()) == 0)
      {
         // The same class: the datablock everything points at takes the new data in place.
         U8 buffer[UpdateStreamSize];
         BitStream stream(buffer, S32(sizeof(buffer)));
         mObject->packData(&stream);
         // Packing leaves the position behind the data; held must read from the start.
         stream.setPosition(0);
         held->unpackData(&stream);
         String error;
         held->preload(false, error);
         return;
      }
      Con::warnf("A '%s' datablock with id: %d already existed. Clobbering it with new '%s' datablock from server.",
                 held->getClassName(), S32(mObjectId), mObject->getClassName());
      // Has to happen before the registration below, since two objects cannot share an id.
      game->retireDataBlock(held);
   }

   // On failure mObject stays set, and the destructor deletes it.
   if (!mObject->registerObjectId(SimObjectId(mObjectId)))
      return;
   SimDataBlock* received = mObject;
   // Cleared on hand-over, or the destructor would delete a datablock that is now registered.
   mObject = nullptr;
   game->dataBlockReceived(received);
}

void SimDataBlockEvent::notifyDelivered(NetConnection* connection, bool madeIt)
{
   GameConnection* game = dynamic_cast<GameConnection*>(connection);
   // Runs on the sender. The mission sequence is not part of the packed data; it stays in the
   // event for this call.
   if (game && madeIt)
      game->dataBlockDelivered(mIndex, mTotal, mMissionSequence);
}

//-----------------------------------------------------------------------------
// The sound events

Sim2DAudioEvent::Sim2DAudioEvent(SFXProfile* profile) : mProfileId(profile ? profile->getId() : 0)
{
   mGuaranteeType = GuaranteedOrdered;
}

SFXProfile* Sim2DAudioEvent::getProfile() const
{
   return findProfile(mProfileId);
}

void Sim2DAudioEvent::pack(NetConnection*, BitStream* stream)
{
   writeProfileId(stream, mProfileId);
}

void Sim2DAudioEvent::unpack(NetConnection*, BitStream* stream)
{
   mProfileId = readProfileId(stream);
}

void Sim2DAudioEvent::process(NetConnection*)
{
   SFXProfile* profile = getProfile();
   SFXSystem* system = SFXSystem::getSingleton();
   if (profile && system)
      system->playOnce(profile);
}

Sim3DAudioEvent::Sim3DAudioEvent(SFXProfile* profile, const MatrixF* transform)
   : mProfileId(profile ? profile->getId() : 0)
{
   mGuaranteeType = GuaranteedOrdered;
   // Without a transform the member keeps its initial identity.
   if (transform)
      mTransform = *transform;
}

SFXProfile* Sim3DAudioEvent::getProfile() const
{
   return findProfile(mProfileId);
}

void Sim3DAudioEvent::pack(NetConnection*, BitStream* stream)
{
   writeProfileId(stream, mProfileId);
   // Direction makes a difference only to a sound with a cone, so other sounds save the 25 bits of
   // rotation.
   mHasRotation = hasCone(getProfile());
   if (stream->writeFlag(mHasRotation))
   {
      QuatF rotation(mTransform);
      // Unit length lets the reader rebuild w from the other three: w is plus or minus the root of
      // 1 - x² - y² - z². For x = 0.6 and y = z = 0 it gets 0.8, or -0.8 when the sign flag is
      // set.
      rotation.normalize();
      stream->writeSignedFloat(rotation.x, RotationBits);
      stream->writeSignedFloat(rotation.y, RotationBits);
      stream->writeSignedFloat(rotation.z, RotationBits);
      stream->writeFlag(rotation.w < 0.0f);
   }
   stream->writeCompressedPoint(mTransform.getPosition(), PositionScale);
}

void Sim3DAudioEvent::unpack(NetConnection*, BitStream* stream)
{
   mProfileId = readProfileId(stream);
   // Leaves the sound unrotated when no rotation follows.
   mTransform.identity();
   mHasRotation = stream->readFlag();
   if (mHasRotation)
   {
      QuatF rotation;
      rotation.x = stream->readSignedFloat(RotationBits);
      rotation.y = stream->readSignedFloat(RotationBits);
      rotation.z = stream->readSignedFloat(RotationBits);
      const F32 squares = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z;
      // Rounding can also bring the sum above 1, and the root of a negative number would be NaN.
      // Components 1, 1, 1 add up to 3, which counts as 1, so w is 0; normalizing then brings each
      // down to about 0.577.
      rotation.w = std::sqrt(1.0f - std::min(squares, 1.0f));
      if (stream->readFlag())
         rotation.w = -rotation.w;
      // Components that a sender made too long would scale what should only turn.
      rotation.normalize();
      rotation.setMatrix(&mTransform);
   }
   Point3F position;
   stream->readCompressedPoint(&position, PositionScale);
   mTransform.setPosition(position);
}

void Sim3DAudioEvent::process(NetConnection*)
{
   SFXProfile* profile = getProfile();
   SFXSystem* system = SFXSystem::getSingleton();
   if (profile && system)
      system->playOnce(profile, &mTransform);
}

//-----------------------------------------------------------------------------
// SetMissionCRCEvent

SetMissionCRCEvent::SetMissionCRCEvent(U32 crc) : mCrc(crc)
{
   mGuaranteeType = GuaranteedOrdered;
}

void SetMissionCRCEvent::pack(NetConnection*, BitStream* stream)
{
   stream->write(mCrc);
}

void SetMissionCRCEvent::unpack(NetConnection*, BitStream* stream)
{
   stream->read(&mCrc);
}

void SetMissionCRCEvent::process(NetConnection* connection)
{
   // The bits are kept while the sign changes: the default 0xFFFFFFFF arrives as -1.
   if (GameConnection* game = dynamic_cast<GameConnection*>(connection))
      game->setMissionCRC(S32(mCrc));
}

//-----------------------------------------------------------------------------
// Posting the sound events

void GameConnection::play2D(SFXProfile* profile)
{
   if (isSendableProfile(profile))
      postNetEvent(new Sim2DAudioEvent(profile));
}

void GameConnection::play3D(SFXProfile* profile, const MatrixF* transform)
{
   if (!transform)
   {
      play2D(profile);
      return;
   }
   // Also rejects null, so the profile can be used below.
   if (!isSendableProfile(profile))
      return;
   GameBase* control = mControlObject;
   // Without a control object there is no position to measure from, and the sound is sent whatever
   // its distance.
   if (control)
   {
      // Only a sound within reach of the control object is worth sending.
      const SFXDescription* description = profile->getDescription();
      const F32 reach = description ? description->mMaxDistance : 100.0f;
      const Point3F offset = control->getPosition() - transform->getPosition();
      // Negated so that a NaN distance drops the sound too. With a reach of 50, a sound at 49 is
      // sent and one at exactly 50 is not.
      if (!(offset.len() < reach))
         return;
   }
   postNetEvent(new Sim3DAudioEvent(profile, transform));
}
