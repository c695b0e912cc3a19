// A connection's tagged-string slots, the mapping event, and the packing of strings and string handles.
#include "sim/connectionStringTable.h"

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netStringTable.h"

#include <climits>
#include <cstdlib>

//-----------------------------------------------------------------------------
// ConnectionStringTable

ConnectionStringTable::ConnectionStringTable(NetConnection* parent) : mParent(parent)
{
   // The list is circular with mLruList as its sentinel, so unlinkLru and pushFront need no null
   // checks. Its nextLink is the most recently used entry and its prevLink the least. It must
   // point to itself before the first pushFront below.
   mLruList.nextLink = mLruList.prevLink = &mLruList;
   // Slot 0 starts least recently used, so a fresh map hands out slots in order.
   for (U32 i = 0; i < EntryCount; ++i)
   {
      mEntryTable[i].index = i;
      mHashTable[i] = nullptr;
      mRemoteStringTable[i] = 0;
      pushFront(&mEntryTable[i]);
   }
}

// Each used entry and each mapped remote slot holds one string reference, given back here; a zero
// id marks a slot that holds none.
ConnectionStringTable::~ConnectionStringTable()
{
   NetStringTable* table = netStringTable();
   for (U32 i = 0; i < EntryCount; ++i)
   {
      if (mEntryTable[i].string)
         table->removeString(mEntryTable[i].string);
      if (mRemoteStringTable[i])
         table->removeString(mRemoteStringTable[i]);
   }
}

void ConnectionStringTable::unlinkLru(Entry* entry)
{
   entry->prevLink->nextLink = entry->nextLink;
   entry->nextLink->prevLink = entry->prevLink;
}

void ConnectionStringTable::pushFront(Entry* entry)
{
   entry->nextLink = mLruList.nextLink;
   entry->prevLink = &mLruList;
   mLruList.nextLink->prevLink = entry;
   mLruList.nextLink = entry;
}

// Finds the bucket from entry->string, so it must run before that id is overwritten. Walking the
// links by address lets the bucket head and a later entry be removed the same way.
void ConnectionStringTable::unlinkHash(Entry* entry)
{
   for (Entry** walk = &mHashTable[entry->string % EntryCount]; *walk; walk = &(*walk)->nextHash)
      if (*walk == entry)
      {
         *walk = entry->nextHash;
         break;
      }
   entry->nextHash = nullptr;
}

// Returns the slot for a string, assigning one if needed. A hit only refreshes its place in the
// LRU order. A miss takes over the least recently used slot and posts a NetStringEvent to tell the
// peer. The received result stays false until setReceived confirms that event.
U32 ConnectionStringTable::checkString(U32 stringId, bool* received)
{
   for (Entry* walk = mHashTable[stringId % EntryCount]; walk; walk = walk->nextHash)
      if (walk->string == stringId)
      {
         unlinkLru(walk);
         pushFront(walk);
         if (received)
            *received = walk->receiveConfirmed;
         return walk->index;
      }

   NetStringTable* table = netStringTable();
   Entry* slot = mLruList.prevLink;
   unlinkLru(slot);
   pushFront(slot);
   if (slot->string)
   {
      // Unhash while the slot still carries its old id, then release the reference held for that
      // id.
      unlinkHash(slot);
      table->removeString(slot->string);
   }
   slot->string = stringId;
   table->incStringRef(stringId);
   // The confirmation belonged to the previous string. Left set, it would make packNetStringHandle
   // send a slot number the peer may still map to the old text.
   slot->receiveConfirmed = false;
   slot->nextHash = mHashTable[stringId % EntryCount];
   mHashTable[stringId % EntryCount] = slot;

   mParent->postNetEvent(new NetStringEvent(slot->index, stringId));
   if (received)
      *received = false;
   return slot->index;
}

// Unlike checkString, this neither assigns a slot nor changes the LRU order. A result of 0 can
// mean slot 0 or no mapping.
U32 ConnectionStringTable::lookupSlot(U32 stringId) const
{
   for (const Entry* walk = mHashTable[stringId % EntryCount]; walk; walk = walk->nextHash)
      if (walk->string == stringId)
         return walk->index;
   return 0;
}

void ConnectionStringTable::mapRemote(U32 slot, U32 stringId)
{
   if (slot >= EntryCount)
      return;
   NetStringTable* table = netStringTable();
   // Taken before the old reference is released, so that mapping a slot again to the same id can't
   // drop that string's last reference in between.
   table->incStringRef(stringId);
   if (mRemoteStringTable[slot])
      table->removeString(mRemoteStringTable[slot]);
   // An id the string table can't look up is stored as 0, which leaves the slot unmapped.
   mRemoteStringTable[slot] = table->lookupString(stringId) ? stringId : 0;
}

void ConnectionStringTable::setReceived(U32 slot, U32 stringId)
{
   // The slot may have been reassigned while the event was under way. If slot 5 went from id 40 to
   // id 72, a late notice for 40 no longer matches and must not confirm 72.
   if (slot < EntryCount && mEntryTable[slot].string == stringId)
      mEntryTable[slot].receiveConfirmed = true;
}

//-----------------------------------------------------------------------------
// NetStringEvent

IMPLEMENT_CO_NETEVENT_V1(NetStringEvent);

NetStringEvent::NetStringEvent(U32 index, U32 stringId) : mIndex(index), mString(stringId)
{
   // Order matters because slots are reused: two mappings of one slot must reach the peer in the
   // order they were assigned.
   mGuaranteeType = GuaranteedOrdered;
   // The event keeps its own reference, so the text can still be looked up in pack after the slot
   // has moved on to another string.
   if (mString)
      netStringTable()->incStringRef(mString);
}

NetStringEvent::~NetStringEvent()
{
   if (mString)
      netStringTable()->removeString(mString);
}

void NetStringEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeInt(S32(mIndex), ConnectionStringTable::EntryBitSize);
   stream->writeString(mString ? netStringTable()->lookupString(mString) : nullptr);
}

void NetStringEvent::unpack(NetConnection*, BitStream* stream)
{
   mIndex = U32(stream->readInt(ConnectionStringTable::EntryBitSize));
   char text[256];
   stream->readString(text);
   // Releases the id the event already holds, if it has one, before it is replaced.
   if (mString)
      netStringTable()->removeString(mString);
   mString = netStringTable()->addString(text);
}

void NetStringEvent::process(NetConnection* connection)
{
   Con::printf("Mapping string: %s to index: %d", netStringTable()->lookupString(mString), S32(mIndex));
   if (ConnectionStringTable* table = connection->getStringTable())
      table->mapRemote(mIndex, mString);
}

void NetStringEvent::notifyDelivered(NetConnection* connection, bool madeIt)
{
   // Only a delivered mapping counts as confirmed; after a loss the entry stays unconfirmed and
   // handles keep going out as full text.
   if (!madeIt || connection->isRemoving())
      return;
   if (ConnectionStringTable* table = connection->getStringTable())
      table->setReceived(mIndex, mString);
}

//-----------------------------------------------------------------------------
// Strings and string handles on a connection

namespace
{
   // These values travel as two bits, so both ends must agree on them and there is no room for a
   // fifth.
   enum StringKind
   {
      NullString = 0,
      CString = 1,
      TagString = 2,
      Integer = 3,
   };

   /// A tag in slot form: 0x01 and a decimal number of at most 31, nothing else.
   bool isSlotTag(const char* text, U32* slot)
   {
      if (text[0] != StringTagPrefixByte || !text[1])
         return false;
      U32 value = 0;
      for (const char* c = text + 1; *c; ++c)
      {
         // Stops at a third digit, which keeps the value at 99 or less; the final comparison then
         // rejects 32 to 99.
         if (*c < '0' || *c > '9' || c - text > 2)
            return false;
         value = value * 10 + U32(*c - '0');
      }
      *slot = value;
      return value < ConnectionStringTable::EntryCount;
   }

   /// A decimal integer that prints back as exactly the same text, and whose magnitude fits 31 bits.
   bool isCompactInteger(const char* text, S32* value)
   {
      char* end = nullptr;
      const long long parsed = std::strtoll(text, &end, 10);
      // Excluding the lowest 32-bit value lets packString negate the number without overflow.
      if (end == text || *end || parsed < -S64(INT_MAX) || parsed > INT_MAX)
         return false;
      char printed[16];
      dSprintf(printed, sizeof(printed), "%d", S32(parsed));
      // Rejects spellings that would come back changed, such as "007", "+5" or "-0"; those go out
      // as plain strings.
      if (dStrcmp(printed, text) != 0)
         return false;
      *value = S32(parsed);
      return true;
   }
}

// Called for its effect: checkString gives the tagged string a slot and posts the mapping if it is
// new. The slot number itself is dropped here.
void NetConnection::validateSendString(const char* text)
{
   if (!text || text[0] != StringTagPrefixByte || !mTranslatesStrings || !mStringTable)
      return;
   const U32 id = U32(dAtoi(text + 1));
   if (netStringTable()->lookupString(id))
      mStringTable->checkString(id);
}

void NetConnection::packString(BitStream* stream, const char* text)
{
   if (!text || !text[0])
   {
      stream->writeInt(NullString, 2);
      return;
   }
   U32 slot;
   if (isSlotTag(text, &slot))
   {
      stream->writeInt(TagString, 2);
      stream->writeInt(S32(slot), ConnectionStringTable::EntryBitSize);
      return;
   }
   S32 value;
   if (isCompactInteger(text, &value))
   {
      stream->writeInt(Integer, 2);
      const U32 magnitude = U32(value < 0 ? -value : value);
      stream->writeFlag(value < 0);
      // Two flags at most select the width. With the kind and sign bits, -5 takes 2+1+1+7 = 11
      // bits and 300 takes 2+1+2+15 = 20.
      if (stream->writeFlag(magnitude < 128))
         stream->writeInt(S32(magnitude), 7);
      else if (stream->writeFlag(magnitude < 32768))
         stream->writeInt(S32(magnitude), 15);
      else
         stream->writeInt(S32(magnitude), 31);
      return;
   }
   stream->writeInt(CString, 2);
   stream->writeString(text);
}

void NetConnection::unpackString(BitStream* stream, char buffer[1024])
{
   switch (stream->readInt(2))
   {
      case NullString:
         buffer[0] = 0;
         break;
      case CString:
         stream->readString(buffer);
         break;
      case TagString:
         buffer[0] = StringTagPrefixByte;
         // The number is the sender's slot, not a local string id, so it still has to be
         // translated through the remote table.
         dSprintf(buffer + 1, 1023, "%d", stream->readInt(ConnectionStringTable::EntryBitSize));
         break;
      // Two bits leave only Integer here. The reads must mirror packString's order: sign, width
      // flags, magnitude.
      default:
      {
         const bool negative = stream->readFlag();
         S32 magnitude;
         if (stream->readFlag())
            magnitude = stream->readInt(7);
         else if (stream->readFlag())
            magnitude = stream->readInt(15);
         else
            magnitude = stream->readInt(31);
         dSprintf(buffer, 1024, "%d", negative ? -magnitude : magnitude);
         break;
      }
   }
}

void NetConnection::packNetStringHandle(BitStream* stream, U32 stringId)
{
   if (!stream->writeFlag(stringId != 0))
      return;
   bool received = false;
   U32 slot = 0;
   if (mStringTable)
      slot = mStringTable->checkString(stringId, &received);
   // Until the mapping is confirmed the full text is sent, so the peer can resolve the handle
   // without the slot.
   if (stream->writeFlag(received))
      stream->writeInt(S32(slot), ConnectionStringTable::EntryBitSize);
   else
      stream->writeString(netStringTable()->lookupString(stringId));
}

U32 NetConnection::unpackNetStringHandle(BitStream* stream)
{
   if (!stream->readFlag())
      return 0;
   if (stream->readFlag())
   {
      const U32 slot = U32(stream->readInt(ConnectionStringTable::EntryBitSize));
      const U32 id = mStringTable ? mStringTable->lookupRemote(slot) : 0;
      // The caller gets its own reference, because the table's may go when the slot is remapped.
      if (id)
         netStringTable()->incStringRef(id);
      return id;
   }
   char text[256];
   stream->readString(text);
   return netStringTable()->addString(text);
}

void NetConnection::setTranslatesStrings(bool translate)
{
   mTranslatesStrings = translate;
   // Created on first enabling and kept when translation is switched off, so existing mappings
   // survive a later switch back on.
   if (translate && !mStringTable)
      mStringTable = new ConnectionStringTable(this);
}
