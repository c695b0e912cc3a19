// Move: one tick of player input. The client quantises it so that client and server simulate exactly the
// same numbers, and a packet carries each move as the fields that differ from the move before it.
#pragma once

#include "platform/types.h"

class BitStream;

struct Move
{
   static constexpr U32 MaxTriggerKeys = 9;
   /// Bits of the state checksum a move carries.
   static constexpr U32 ChecksumBits = 16;
   static constexpr U32 ChecksumMask = (1u << ChecksumBits) - 1;
   /// The checksum of a move the client has not ticked yet, or one the server found to differ.
   static constexpr U32 ChecksumMismatch = U32(-1);
   /// Size of the move record a demo stores.
   static constexpr U32 DemoRecordSize = 72;

   /// Quantised axes 0..32, where 16 is 0.
   S32 px = 16, py = 16, pz = 16;
   /// Quantised rotations in 16 bits: a full turn is 65536.
   U32 pyaw = 0, ppitch = 0, proll = 0;
   /// The axes in [-1, 1], rebuilt from px, py and pz.
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   /// The rotations in radians, rebuilt from the quantised values.
   F32 yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
   /// Sequence index of the move on its connection.
   U32 id = 0;
   /// Packets that have carried the move (client).
   U32 sendCount = 0;
   U32 checksum = 0;
   bool deviceIsKeyboardMouse = false;
   bool freeLook = false;
   bool trigger[MaxTriggerKeys] = {};

   /// Quantises the floats, then rebuilds them from the quantised values.
   void clamp();
   /// Rebuilds the floats from the quantised values.
   void unclamp();

   /// Writes the move as the changes against base (the previous move of the packet); null base means
   /// the first move of a packet, measured against the null move.
   void pack(BitStream* stream, const Move* base = nullptr) const;
   /// Reads what pack wrote; fields that did not change take base's values.
   void unpack(BitStream* stream, const Move* base = nullptr);

   /// The move as a demo's move block stores it: every field little-endian, flags as bytes, one byte of
   /// padding.
   void writeDemoRecord(U8 out[DemoRecordSize]) const;
   /// Reads a demo's move record. A recording is outside input: the quantised values are taken into
   /// their ranges and the floats rebuilt from them (the recorded floats are what those give anyway).
   void readDemoRecord(const U8 in[DemoRecordSize]);
};

/// The move without input: the reference of the first move of every packet.
extern const Move NullMove;
