// What the fuzz targets of ghost updates share: any bytes as the update a new client object reads, a
// check of what it holds afterwards, and its add, which must be refused since no file of the game stands
// behind a name from these bytes.
#pragma once

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstddef>
#include <cstdint>

/// 0 when a new client object of T that read the bytes as its update keeps what `holds` asks of it; 1
/// otherwise. For objects whose add needs no file named by the update.
template <class T, class Holds>
inline int fuzzGhostRead(const uint8_t* data, size_t size, Holds holds)
{
   NetConnection::clearLastError();
   BitStream stream(const_cast<uint8_t*>(data), S32(size));
   T ghost;
   ghost.markAsGhost(1);
   ghost.unpackUpdate(nullptr, &stream);
   const bool kept = holds(ghost);
   NetConnection::clearLastError();
   return kept ? 0 : 1;
}

/// 0 when the ghost kept what `holds` asks of it and was not added; 1 otherwise.
template <class T, class Holds>
inline int fuzzGhostUpdate(const uint8_t* data, size_t size, Holds holds)
{
   NetConnection::clearLastError();
   BitStream stream(const_cast<uint8_t*>(data), S32(size));
   T* ghost = new T;
   ghost->markAsGhost(1);
   ghost->unpackUpdate(nullptr, &stream);
   bool kept = holds(*ghost);
   if (!NetConnection::getLastError()[0] && !stream.hasError() && ghost->registerObject())
   {
      ghost->deleteObject();
      kept = false;
   }
   else
      delete ghost;
   NetConnection::clearLastError();
   return kept ? 0 : 1;
}
