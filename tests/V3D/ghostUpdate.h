// One ghost update written by a networked object and read by another through the same connection.
#pragma once

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <vector>

/// The ghost update of from for the mask, as connection writes it, read by to; its length in bits. The test
/// fails when the reader takes another length than the writer.
template <class T>
U32 sendGhostUpdate(NetConnection& connection, T* from, U32 mask, T* to)
{
   std::vector<U8> bytes(2048);
   BitStream out(bytes.data(), S32(bytes.size()));
   from->packUpdate(&connection, mask, &out);
   const U32 bits = out.getCurPos();
   BitStream in(bytes.data(), S32(bytes.size()));
   to->unpackUpdate(&connection, &in);
   EXPECT_EQ(in.getCurPos(), bits) << "the reader took another length than the writer";
   return bits;
}
