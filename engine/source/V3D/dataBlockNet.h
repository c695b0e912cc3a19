// What datablocks share in their network form: references to other datablocks sent by id, and the file
// names a server may send.
#pragma once

#include "platform/types.h"

class BitStream;
class SimDataBlock;

namespace DataBlockNet
{
   /// A flag, then the id of the datablock when one is set.
   void writeId(BitStream* stream, SimDataBlock* data);
   /// The id written by writeId; 0 for none.
   U32 readId(BitStream* stream);
   /// A file name from a server names a file of the game, or the packet is refused and "" is returned.
   const char* readFileName(BitStream* stream);
}
