// The lighting cache file's reader and writer.
#include "lighting/persistInfo.h"

#include "core/stream/stream.h"
#include "lighting/lightManager.h"
#include "lighting/sceneLightingInterface.h"
#include "sceneGraph/sceneGraph.h"

namespace
{
   /// The least a chunk takes in a file: its type word and its CRC.
   constexpr U32 MinChunkBytes = 8;

   // Empties the vector as well as freeing its chunks, so one PersistInfo can be read into again
   // without stale pointers.
   void deleteChunks(Vector<PersistInfo::PersistChunk*>& chunks)
   {
      for (PersistInfo::PersistChunk* chunk : chunks)
         delete chunk;
      chunks.clear();
   }
}

bool PersistInfo::PersistChunk::read(Stream& stream)
{
   return stream.read(&mChunkCRC);
}

bool PersistInfo::PersistChunk::write(Stream& stream)
{
   return stream.write(mChunkCRC);
}

PersistInfo::~PersistInfo()
{
   deleteChunks(mChunks);
}

U32 PersistInfo::bytesLeft(Stream& stream)
{
   const U32 size = stream.getStreamSize();
   const U32 position = stream.getPosition();
   // A position at or past the end gives 0, since the unsigned subtraction would otherwise wrap to
   // a huge size.
   return position < size ? size - position : 0;
}

bool PersistInfo::read(Stream& stream)
{
   LightManager* manager = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
   return read(stream, manager ? manager->getSceneLightingInterface() : nullptr);
}

bool PersistInfo::read(Stream& stream, SceneLightingInterfaces* interfaces)
{
   deleteChunks(mChunks);

   U32 version = 0;
   if (!stream.read(&version) || version != smFileVersion)
      return false;
   U32 count = 0;
   // The bound caps the loop before anything is allocated: with 20 bytes left, 20 / 8 allows at
   // most 2 chunks.
   if (!stream.read(&count) || count == 0 || count > bytesLeft(stream) / MinChunkBytes)
      return false;

   for (U32 i = 0; i < count; ++i)
   {
      U32 type = 0;
      if (!stream.read(&type))
         return false;
      // The mission chunk comes first and only first.
      if ((i == 0) != (type == PersistChunk::MissionChunkType))
         return false;

      PersistChunk* chunk = nullptr;
      // Systems are asked in order and the first to return a chunk decides its class, even for the
      // mission type; the plain MissionChunk below is the fallback.
      if (interfaces)
         for (SceneLightingInterface* system : interfaces->getSystems())
            if ((chunk = system->createPersistChunk(type)) != nullptr)
               break;
      if (!chunk)
      {
         if (type != PersistChunk::MissionChunkType)
            return false;
         chunk = new MissionChunk;
      }
      // Stored before its body is read, so that mChunks owns it if the read fails. A failed read
      // therefore leaves the chunks so far in place until the next read or the destructor frees
      // them.
      mChunks.push_back(chunk);
      if (!chunk->read(stream))
         return false;
   }
   return true;
}

bool PersistInfo::write(Stream& stream)
{
   if (!stream.write(smFileVersion) || !stream.write(U32(mChunks.size())))
      return false;
   for (PersistChunk* chunk : mChunks)
      if (!stream.write(chunk->mChunkType) || !chunk->write(stream))
         return false;
   return true;
}
