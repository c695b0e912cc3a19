// Fuzz entry point for the two readers of paths from outside: a path event's bits as a peer sends them,
// and the paths' part of a recording's start block. The first byte chooses the reader (even: the event,
// odd: the demo block, as bytes when the second lowest bit is clear, else from a bit stream that starts one
// bit in). Besides not crashing or allocating for points that are not there: what a reader accepts
// writes back out as the same values, and a refused demo block leaves no paths.
#pragma once

#include "core/stream/bitStream.h"
#include "core/stream/memStream.h"
#include "sceneGraph/pathManager.h"
#include "sceneGraph/pathManagerEvent.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pathFuzz
{
   /// Equal bit for bit, so that NaNs compare equal to themselves.
   template <class T>
   bool sameVectors(const Vector<T>& a, const Vector<T>& b)
   {
      return a.size() == b.size() && (a.empty() || std::memcmp(a.address(), b.address(), a.size() * sizeof(T)) == 0);
   }

   inline bool sameEntries(const PathManager::PathEntry& a, const PathManager::PathEntry& b)
   {
      return a.totalTime == b.totalTime && sameVectors(a.positions, b.positions) &&
             sameVectors(a.rotations, b.rotations) && sameVectors(a.msToNext, b.msToNext) &&
             sameVectors(a.smoothingType, b.smoothingType);
   }

   /// 0, or 1 when an accepted event does not pack back to what was read.
   inline int event(const uint8_t* data, size_t size)
   {
      std::vector<uint8_t> bytes(data, data + size);
      BitStream in(bytes.data(), S32(bytes.size()));
      NetConnection::clearLastError();
      PathManagerEvent* read = new PathManagerEvent;
      read->incRef();
      read->unpack(nullptr, &in);
      const bool accepted = !in.hasError() && !NetConnection::getLastError()[0];
      NetConnection::clearLastError();
      int broken = 0;
      if (accepted)
      {
         std::vector<uint8_t> out(size + 16);
         BitStream writer(out.data(), S32(out.size()));
         read->pack(nullptr, &writer);
         BitStream again(out.data(), S32(writer.getPosition()));
         PathManagerEvent back;
         back.unpack(nullptr, &again);
         broken = writer.hasError() || again.hasError() || NetConnection::getLastError()[0] ||
                  back.modifiedPath != read->modifiedPath || back.clearPaths != read->clearPaths ||
                  !sameEntries(back.path, read->path);
         NetConnection::clearLastError();
         // What the client does with it: the count never grows by more than one.
         const U32 before = read->clearPaths ? 0 : gClientPathManager->getPathCount();
         read->process(nullptr);
         broken |= gClientPathManager->getPathCount() > before + 1;
      }
      read->decRef();
      return broken;
   }

   /// 0, or 1 when a demo block is restored wrongly.
   inline int demo(const uint8_t* data, size_t size, bool bits)
   {
      PathManager manager(false);
      manager.allocatePathId();
      bool accepted;
      std::vector<uint8_t> bytes(data, data + size);
      if (bits)
      {
         BitStream in(bytes.data(), S32(bytes.size()));
         in.readFlag();
         accepted = manager.readDemoState(&in);
      }
      else
      {
         MemStream in(U32(bytes.size()), bytes.data(), true, false);
         accepted = manager.readDemoState(&in);
      }
      if (!accepted)
         return manager.getPathCount() != 0;

      ResizeBitStream out(4096, 64);
      if (!manager.writeDemoState(&out))
         return 1;
      PathManager back(false);
      BitStream again(out.getBuffer(), S32(out.getPosition()));
      if (!back.readDemoState(&again) || back.getPathCount() != manager.getPathCount())
         return 1;
      for (U32 i = 0; i < manager.getPathCount(); ++i)
         if (!sameEntries(*back.getPath(i), *manager.getPath(i)))
            return 1;
      return 0;
   }
}

inline int fuzzPathManagerTarget(const uint8_t* data, size_t size)
{
   if (size == 0 || size > 64 * 1024)
      return 0;
   const bool createdHere = !gClientPathManager;
   if (createdHere)
      PathManager::createPathManagers();
   const int broken = (data[0] & 1) ? pathFuzz::demo(data + 1, size - 1, (data[0] & 2) != 0)
                                    : pathFuzz::event(data + 1, size - 1);
   if (createdHere)
      PathManager::destroyPathManagers();
   return broken;
}
