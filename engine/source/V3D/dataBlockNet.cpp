// Datablock references and file names in datablock packets.
#include "V3D/dataBlockNet.h"

#include "V3D/gameFrameworkHooks.h"
#include "console/objects/simDatablock.h"
#include "core/stream/bitStream.h"
#include "core/util/str.h"
#include "sim/netConnection.h"

namespace DataBlockNet
{
   // Moves datablock references, file names and runs of floats through packets, each write matched
   // by a read that must take the same bits in the same order. A reference is a flag and then an
   // id within the datablock range, so null and an object outside that range both cost one clear
   // flag and read back as 0. The file name readers check what arrives and set the packet error
   // when they refuse it.
   void writeId(BitStream* stream, SimDataBlock* data)
   {
      if (stream->writeFlag(data && SimDataBlock::isDataBlockId(data->getId())))
         stream->writeRangedU32(data->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
   }

   U32 readId(BitStream* stream)
   {
      // The bounds must be the ones writeId uses, since they settle how many bits the id takes;
      // other bounds would shift every later read.
      return stream->readFlag() ? stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast) : 0;
   }

   const char* readFileName(BitStream* stream)
   {
      const char* name = stream->readSTString();
      if (GameFramework::isServerFileNameAllowed(name))
         return name;
      NetConnection::setLastError("Invalid packet. (shape file outside the game: %s)", name);
      return "";
   }

   bool readFileName(BitStream* stream, String& name, const char* what)
   {
      // Read into a local first, so a refused name never reaches the caller's string.
      String read;
      stream->read(read);
      if (!GameFramework::isServerFileNameAllowed(read.utf8()))
      {
         NetConnection::setLastError("Invalid packet. (%s outside the game: %s)", what, read.utf8());
         return false;
      }
      name = read;
      return true;
   }

   void refusePacket(const char* error)
   {
      // The first fault is kept because later ones often follow from it. The text goes through
      // "%s" so that a percent sign in it is not taken as a format.
      if (!NetConnection::getLastError()[0])
         NetConnection::setLastError("%s", error);
   }

   void writeShortId(BitStream* stream, SimDataBlock* data)
   {
      // Ten bits hold offsets 0 to 1023. The id five above the first travels as 5, and readShortId
      // adds the first id back.
      if (stream->writeFlag(data && SimDataBlock::isDataBlockId(data->getId())))
         stream->writeInt(S32(data->getId() - DataBlockObjectIdFirst), ShortIdBits);
   }

   U32 readShortId(BitStream* stream)
   {
      return stream->readFlag() ? U32(stream->readInt(ShortIdBits)) + DataBlockObjectIdFirst : 0;
   }

   void writeFloats(BitStream* stream, std::initializer_list<F32> values)
   {
      // There is no count in the stream, so readFloats must be given as many targets in the same
      // order.
      for (F32 v : values)
         stream->write(v);
   }

   void readFloats(BitStream* stream, std::initializer_list<F32*> values)
   {
      for (F32* v : values)
         stream->read(v);
   }
}
