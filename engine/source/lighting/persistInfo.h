// PersistInfo: a lighting cache file in memory. The file is a version word, a chunk count and the chunks,
// each a type word and a body that begins with a CRC: one mission chunk (type 0) first, then one chunk per
// lit object, made by the lighting system that lights it. All words are little-endian U32.
//
// Every count a chunk reads from a file must be checked against bytesLeft before it is used: a cache file
// beside a mission is outside input.
#pragma once

#include "core/util/tVector.h"
#include "platform/types.h"

class Stream;
class SceneLightingInterfaces;

struct PersistInfo
{
   /// The version every cache file is written with; files of other versions are not read.
   static constexpr U32 smFileVersion = 17;

   struct PersistChunk
   {
      enum
      {
         MissionChunkType = 0,
         InteriorChunkType = 1,
         TerrainChunkType = 2,
      };

      U32 mChunkType = MissionChunkType;
      U32 mChunkCRC = 0;

      virtual ~PersistChunk() = default;
      /// Reads the body; the type word has been read already.
      virtual bool read(Stream& stream);
      virtual bool write(Stream& stream);
   };

   /// The first chunk of every file: its CRC ties the file to the mission the server runs.
   struct MissionChunk : public PersistChunk
   {
      MissionChunk() { mChunkType = MissionChunkType; }
   };

   PersistInfo() = default;
   ~PersistInfo();
   PersistInfo(const PersistInfo&) = delete;
   PersistInfo& operator=(const PersistInfo&) = delete;

   /// Reads a whole file, asking the active light manager's lighting systems for the chunks of their types.
   bool read(Stream& stream);
   /// The same with the systems given (null: only mission chunks are known).
   bool read(Stream& stream, SceneLightingInterfaces* interfaces);
   bool write(Stream& stream);

   /// Bytes between the stream's position and its end.
   static U32 bytesLeft(Stream& stream);

   Vector<PersistChunk*> mChunks; ///< owned
};
