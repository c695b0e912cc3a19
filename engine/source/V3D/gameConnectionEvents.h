// The game's net events: one datablock for a client, a sound to play once (without and with a position)
// and the mission's checksum. All are guaranteed and ordered; a peer recreates them by class id.
#pragma once

#include "math/mMatrix.h"
#include "sim/netEvent.h"

class GameConnection;
class SFXProfile;
class SimDataBlock;

/// Carries one datablock to a client. The server writes the datablock's current state when the event is
/// packed, and only while the client does not have that state yet; the client creates the datablock by
/// class id, then replaces or updates its copy when it processes the event.
class SimDataBlockEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   explicit SimDataBlockEvent(SimDataBlock* dataBlock = nullptr, U32 index = 0, U32 total = 0, U32 sequence = 0);
   ~SimDataBlockEvent() override;

   void pack(NetConnection* connection, BitStream* stream) override;
   /// The demo form: keyed on the event's own datablock rather than on what the client has.
   void write(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
   void notifyDelivered(NetConnection* connection, bool madeIt) override;

   /// Whether unpack read a datablock to process.
   bool willProcess() const { return mProcess; }

   DECLARE_CONOBJECT(SimDataBlockEvent);

private:
   /// The datablock's id, class and numbers, then its data.
   void packDataBlock(NetConnection* connection, BitStream* stream, SimDataBlock* dataBlock);

   U32 mObjectId = 0;
   SimDataBlock* mObject = nullptr; ///< client: the received datablock, owned until it is handed over
   U32 mIndex = 0;
   U32 mTotal = 0;
   U32 mMissionSequence = 0;
   bool mProcess = false;
};

/// Whether a sound profile can travel: only datablock ids fit the events' 10 bits.
bool isSendableProfile(const SFXProfile* profile);

/// Plays a sound once on the client, without a position. A profile the client does not have plays nothing.
class Sim2DAudioEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   explicit Sim2DAudioEvent(SFXProfile* profile = nullptr);
   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   /// The sound's datablock id (sender), or the id as received.
   U32 getProfileId() const { return mProfileId; }
   /// Receiver: the profile of that id, or null when there is none.
   SFXProfile* getProfile() const;

   DECLARE_CONOBJECT(Sim2DAudioEvent);

private:
   U32 mProfileId = 0;
};

/// Plays a sound once on the client at a transform. The rotation travels only when the sound has a cone;
/// a profile the client does not have plays nothing.
class Sim3DAudioEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   /// Bits of each quaternion component.
   static constexpr S32 RotationBits = 8;
   /// The position's compression scale.
   static constexpr F32 PositionScale = 0.5f;

   explicit Sim3DAudioEvent(SFXProfile* profile = nullptr, const MatrixF* transform = nullptr);
   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   U32 getProfileId() const { return mProfileId; }
   SFXProfile* getProfile() const;
   const MatrixF& getTransform() const { return mTransform; }
   /// Whether the last pack or unpack carried the rotation.
   bool hasRotation() const { return mHasRotation; }

   DECLARE_CONOBJECT(Sim3DAudioEvent);

private:
   U32 mProfileId = 0;
   MatrixF mTransform = MatrixF(true);
   bool mHasRotation = false;
};

/// The mission's checksum, for the client to keep.
class SetMissionCRCEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   explicit SetMissionCRCEvent(U32 crc = 0xFFFFFFFFu);
   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   DECLARE_CONOBJECT(SetMissionCRCEvent);

private:
   U32 mCrc;
};
