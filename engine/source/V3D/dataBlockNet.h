// What datablocks share in their network form: references to other datablocks sent by id, and the file
// names a server may send.
#pragma once

#include "console/objects/sim.h"
#include "platform/types.h"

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
}
