// ManualImageSetEvent's wire form: the ghost, the slot as a compact number and the state in 5 bits.
#include "V3D/manualImageSetEvent.h"

#include "V3D/shapeBase.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

// Carries one image state change over a connection. The sender's pack replaces the object with its
// ghost index; the receiver's unpack resolves that index and checks the ranges, so process acts
// only on values that passed. Both sides must handle the same fields in the same order.
IMPLEMENT_CO_CLIENTEVENT_V1(ManualImageSetEvent);

namespace
{
   constexpr S32 GhostIndexBits = 12;
   constexpr S32 StateBits = 5;

   /// A flag for 0, else flags for < 16, < 256, < 65536 and < 2^24 until one holds, then that many bits.
   void writeCompactU32(BitStream* stream, U32 value)
   {
      // 20 goes out as flags 0, 0, 1 and then 8 bits, 11 bits in all. From 2^24 up no flag is set
      // and the reader returns 0.
      if (stream->writeFlag(value == 0))
         return;
      static const S32 bits[] = {4, 8, 16, 24};
      for (S32 width : bits)
         if (stream->writeFlag(value < (1u << width)))
         {
            stream->writeInt(S32(value), width);
            return;
         }
   }

   U32 readCompactU32(BitStream* stream)
   {
      if (stream->readFlag())
         return 0;
      static const S32 bits[] = {4, 8, 16, 24};
      for (S32 width : bits)
         if (stream->readFlag())
            return U32(stream->readInt(width));
      return 0;
   }
} // namespace

ManualImageSetEvent::ManualImageSetEvent(ShapeBase* object, S32 slot, S32 state)
   : mObject(object), mSlot(slot), mState(state), mValid(object != nullptr)
{
   // Ordered delivery keeps two changes to one slot from being applied in reverse.
   mGuaranteeType = GuaranteedOrdered;
}

void ManualImageSetEvent::pack(NetConnection* connection, BitStream* stream)
{
   if (stream->writeFlag(!mObject || mState < 0))
      return;
   const S32 index = connection->getGhostIndex(mObject);
   // Slot and state follow even without an index, so unpack reads them before it gives up.
   if (stream->writeFlag(index != -1))
      stream->writeInt(index, GhostIndexBits);
   writeCompactU32(stream, U32(mSlot));
   stream->writeInt(mState, StateBits);
}

void ManualImageSetEvent::unpack(NetConnection* connection, BitStream* stream)
{
   mValid = false;
   mObject = nullptr;
   if (stream->readFlag())
      return;
   S32 index = -1;
   if (stream->readFlag())
      index = stream->readInt(GhostIndexBits);
   mSlot = S32(readCompactU32(stream));
   mState = stream->readInt(StateBits);
   if (stream->hasError() || index == -1)
      return;
   mObject = dynamic_cast<ShapeBase*>(connection->resolveGhost(index));
   // At most 24 bits were read, so the slot can't be negative.
   mValid = mObject && mSlot < ShapeBase::MaxMountedImages && mState < ShapeBaseImageData::MaxStates;
}

void ManualImageSetEvent::process(NetConnection* connection)
{
   // The object may be deleted after unpack, which clears the SimObjectPtr.
   if (mValid && mObject)
      mObject->setImageState(U32(mSlot), U32(mState), true);
}
