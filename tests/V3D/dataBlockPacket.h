// A datablock's network form as its tests handle it: written into bytes, read back from them as a client
// reads a server's datablocks, and the names a script field lists.
#pragma once

#include "V3D/gameFrameworkHooks.h"
#include "console/objects/simDatablock.h"
#include "core/stream/bitStream.h"

#include <string>
#include <vector>

namespace dataBlockPacket
{
   /// The bytes data packs into; bits, when given, the length in bits.
   inline std::vector<U8> pack(SimDataBlock& data, U32* bits = nullptr)
   {
      std::vector<U8> bytes(2048);
      BitStream stream(bytes.data(), S32(bytes.size()));
      data.packData(&stream);
      if (bits)
         *bits = stream.getCurPos();
      bytes.resize((stream.getCurPos() + 7) / 8);
      return bytes;
   }

   /// data reads bytes as server data; a little slack past the end keeps a reader that overruns in bounds.
   inline void unpack(SimDataBlock& data, std::vector<U8> bytes)
   {
      bytes.resize(bytes.size() + 8);
      BitStream stream(bytes.data(), S32(bytes.size()));
      GameFramework::ServerDataScope reading;
      data.unpackData(&stream);
   }

   /// Whether the space-separated line holds item as one of its words.
   inline bool has(const std::string& line, const std::string& item)
   {
      return (" " + line + " ").find(" " + item + " ") != std::string::npos;
   }
}
