// ConnectionStringTable: one connection's map between tagged-string ids and 32 slots. The sending side
// gives an id a slot the first time it is used (recycling the least recently used slot) and tells the peer
// with a NetStringEvent which text the slot now stands for; afterwards the id travels as a 5-bit slot
// number. The receiving side remembers which id each of the peer's slots names. Both sides hold a
// reference on every id they store. Main thread only.
#pragma once

#include "sim/netEvent.h"

class ConnectionStringTable
{
public:
   static constexpr U32 EntryCount = 32;
   static constexpr U32 EntryBitSize = 5;

   explicit ConnectionStringTable(NetConnection* parent);
   ~ConnectionStringTable();
   ConnectionStringTable(const ConnectionStringTable&) = delete;
   ConnectionStringTable& operator=(const ConnectionStringTable&) = delete;

   /// The slot of the id, mapping it (and posting the mapping event) when it has none. received tells
   /// whether the peer is known to have the mapping.
   U32 checkString(U32 stringId, bool* received = nullptr);
   /// The slot of the id, 0 when it has none (nothing is posted).
   U32 lookupSlot(U32 stringId) const;
   /// The id the peer mapped to its slot (0 when none).
   U32 lookupRemote(U32 slot) const { return slot < EntryCount ? mRemoteStringTable[slot] : 0; }
   /// The receiving side's new mapping of a slot (takes over the caller's reference on the id).
   void mapRemote(U32 slot, U32 stringId);
   /// The peer has the mapping of the slot, when the slot still holds the id.
   void setReceived(U32 slot, U32 stringId);

private:
   struct Entry
   {
      U32 string = 0;
      U32 index = 0;
      bool receiveConfirmed = false;
      Entry* nextHash = nullptr;
      Entry* nextLink = nullptr; ///< towards the least recently used
      Entry* prevLink = nullptr;
   };

   void unlinkLru(Entry* entry);
   void pushFront(Entry* entry);
   void unlinkHash(Entry* entry);

   NetConnection* mParent;
   Entry mEntryTable[EntryCount];
   Entry mLruList; ///< sentinel: next is the most recently used, prev the least
   Entry* mHashTable[EntryCount];
   U32 mRemoteStringTable[EntryCount];
};

/// Tells the peer which text one of its slots stands for from now on.
class NetStringEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   NetStringEvent(U32 index = 0, U32 stringId = 0);
   ~NetStringEvent() override;

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
   void notifyDelivered(NetConnection* connection, bool madeIt) override;

   DECLARE_CONOBJECT(NetStringEvent);

private:
   U32 mIndex;
   U32 mString; ///< a reference is held
};
