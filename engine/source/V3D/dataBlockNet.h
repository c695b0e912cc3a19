// What datablocks share in their network form: references to other datablocks sent by id, and the file
// names a server may send.
#pragma once

#include "console/console.h"
#include "console/objects/sim.h"
#include "platform/types.h"

#include <initializer_list>

class BitStream;
class SimDataBlock;
class String;

namespace DataBlockNet
{
   /// A flag, then the id of the datablock when one is set.
   void writeId(BitStream* stream, SimDataBlock* data);
   /// The id written by writeId; 0 for none.
   U32 readId(BitStream* stream);
   /// A file name from a server names a file of the game, or the packet is refused and "" is returned.
   const char* readFileName(BitStream* stream);
   /// A file name from a server goes into name when it names a file of the game; otherwise the packet error
   /// says "Invalid packet. (<what> outside the game: <name>)", name keeps its value and false is returned.
   bool readFileName(BitStream* stream, String& name, const char* what);

   /// Sets the packet error, unless an earlier fault of the packet set one.
   void refusePacket(const char* error);

   /// The datablock of class T that the id written by writeId names; an id that names none sets the packet
   /// error and gives nullptr.
   template <class T>
   T* readDataBlock(BitStream* stream, const char* error)
   {
      const U32 id = readId(stream);
      if (id == 0)
         return nullptr;
      T* found = nullptr;
      if (!Sim::findObject(SimObjectId(id), found))
         refusePacket(error);
      return found;
   }

   /// Bits of the short form of a reference: the id less the first datablock id.
   constexpr U32 ShortIdBits = 10;
   /// A flag, then the id of the datablock in its short form when one is set.
   void writeShortId(BitStream* stream, SimDataBlock* data);
   /// The id written by writeShortId; 0 for none.
   U32 readShortId(BitStream* stream);

   /// Full-precision floats, in the order given.
   void writeFloats(BitStream* stream, std::initializer_list<F32> values);
   void readFloats(BitStream* stream, std::initializer_list<F32*> values);

   /// The object of class T the id names; nullptr for 0 or an id of anything else.
   template <class T>
   T* findDataBlock(U32 id)
   {
      T* found = nullptr;
      if (id == 0 || !Sim::findObject(SimObjectId(id), found))
         return nullptr;
      return found;
   }

   /// An unset reference that arrived as an id becomes the datablock it names; an id that names none leaves
   /// it unset with the console error "<owner>::preload Invalid packet, bad datablockId(<field>): 0x<id>".
   template <class T>
   void resolveId(T*& block, U32 id, const char* owner, const char* field)
   {
      if (block || id == 0)
         return;
      if (!Sim::findObject(SimObjectId(id), block))
      {
         block = nullptr;
         Con::errorf("%s::preload Invalid packet, bad datablockId(%s): 0x%x", owner, field, id);
      }
   }
}
