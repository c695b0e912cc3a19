// Move: quantisation, delta packing and the demo record.
#include "V3D/move.h"

#include "core/stream/bitStream.h"
#include "math/mConstants.h"

#include <cmath>
#include <cstring>

// Brings player input into a coarse fixed form so that both ends of a connection compute with
// identical numbers. clamp quantises the floats and rebuilds them from the result, pack sends the
// quantised values that differ from a base move, and unpack restores them and rebuilds the floats.
// pack reads only quantised fields, so clamp must run before it. The demo record holds the same
// state in a fixed byte layout.
const Move NullMove;

namespace
{
   /// Rotations are kept just inside half a turn so that they never quantise to +pi.
   constexpr F32 MaxRotation = 3.141575f;
   constexpr U32 AngleBits = 16;
   constexpr U32 AxisBits = 6;
   /// Quantised axis values: 0..AxisSteps, with AxisCentre as 0.
   constexpr S32 AxisSteps = 32;
   constexpr S32 AxisCentre = 16;

   // At the limit, 3.141575 * 65536 / 2pi is about 32767.8 and truncates to 32767. Full pi would
   // give 32768, which reads back as -pi.
   F32 clampRotation(F32 angle)
   {
      if (std::isnan(angle)) // script input; a NaN has no quantised value
         return 0.0f;
      if (angle < -MaxRotation)
         return -MaxRotation;
      if (angle > MaxRotation)
         return MaxRotation;
      return angle;
   }

   U32 quantiseAngle(F32 angle)
   {
      // The cast goes through S32 because converting a negative float straight to unsigned is
      // undefined. -1.0 gives -10430, stored as 55106; the S16 cast in rebuildAngle recovers
      // -10430, about -0.99996.
      return U32(S32(angle * 65536.0f / M_2PI_F)) & 0xFFFF;
   }

   F32 rebuildAngle(U32 quantised)
   {
      return F32(S16(U16(quantised))) * M_2PI_F / 65536.0f;
   }

   S32 quantiseAxis(F32 value)
   {
      if (std::isnan(value))
         return AxisCentre;
      if (value < -1.0f)
         return 0;
      if (value > 1.0f)
         return AxisSteps;
      // Equals value * 16 + 16.5, so truncation rounds to the nearest step: -1 gives 0, 0 gives
      // 16, 1 gives 32, and 0.3 gives 21, rebuilt as 0.3125.
      return S32((value + 1.03125f) * 16.0f);
   }

   F32 rebuildAxis(S32 quantised)
   {
      return F32(quantised - AxisCentre) / 16.0f;
   }

   /// A received axis lies in the 6 bits' 0..63; anything past the quantised range would let a client move
   /// faster than full input allows.
   S32 receivedAxis(S32 value)
   {
      // 63 would rebuild to 47/16, almost three times full input.
      return value > AxisSteps ? AxisSteps : value;
   }

   bool triggersDiffer(const Move& a, const Move& b)
   {
      for (U32 i = 0; i < Move::MaxTriggerKeys; ++i)
         if (a.trigger[i] != b.trigger[i])
            return true;
      return false;
   }

   bool differsFromNull(const Move& move)
   {
      // id, sendCount and checksum are left out because pack doesn't send them.
      return move.pyaw != NullMove.pyaw || move.ppitch != NullMove.ppitch || move.proll != NullMove.proll ||
             move.px != NullMove.px || move.py != NullMove.py || move.pz != NullMove.pz ||
             move.freeLook != NullMove.freeLook || move.deviceIsKeyboardMouse != NullMove.deviceIsKeyboardMouse ||
             triggersDiffer(move, NullMove);
   }

   void put32(U8* out, U32 value)
   {
      // Shifting out the low byte first makes the record independent of the host's byte order.
      for (U32 i = 0; i < 4; ++i)
         out[i] = U8(value >> (8 * i));
   }

   U32 get32(const U8* in)
   {
      return U32(in[0]) | U32(in[1]) << 8 | U32(in[2]) << 16 | U32(in[3]) << 24;
   }

   S32 recordedAxis(U32 value)
   {
      return S32(value) < 0 ? 0 : (S32(value) > AxisSteps ? AxisSteps : S32(value));
   }

   void putF32(U8* out, F32 value)
   {
      U32 bits;
      std::memcpy(&bits, &value, sizeof(bits));
      put32(out, bits);
   }
}

void Move::clamp()
{
   yaw = clampRotation(yaw);
   pitch = clampRotation(pitch);
   roll = clampRotation(roll);
   pyaw = quantiseAngle(yaw);
   ppitch = quantiseAngle(pitch);
   proll = quantiseAngle(roll);
   px = quantiseAxis(x);
   py = quantiseAxis(y);
   pz = quantiseAxis(z);
   // The sender must also simulate with the rounded values, or its result would drift from the
   // receiver's.
   unclamp();
}

void Move::unclamp()
{
   yaw = rebuildAngle(pyaw);
   pitch = rebuildAngle(ppitch);
   roll = rebuildAngle(proll);
   x = rebuildAxis(px);
   y = rebuildAxis(py);
   z = rebuildAxis(pz);
}

void Move::pack(BitStream* stream, const Move* base) const
{
   if (!base)
   {
      // This leading flag exists only without a base, so both ends must agree on whether one is
      // used. An idle move then costs one bit.
      if (!stream->writeFlag(differsFromNull(*this)))
         return;
      base = &NullMove;
   }

   const U32 angles[3] = {pyaw, ppitch, proll};
   const U32 baseAngles[3] = {base->pyaw, base->ppitch, base->proll};
   for (U32 i = 0; i < 3; ++i)
      if (stream->writeFlag(angles[i] != baseAngles[i]))
         stream->writeInt(S32(angles[i]), AngleBits);

   const S32 axes[3] = {px, py, pz};
   const S32 baseAxes[3] = {base->px, base->py, base->pz};
   for (U32 i = 0; i < 3; ++i)
      if (stream->writeFlag(axes[i] != baseAxes[i]))
         stream->writeInt(axes[i], AxisBits);

   stream->writeFlag(freeLook);
   stream->writeFlag(deviceIsKeyboardMouse);

   // One changed trigger resends them all.
   if (stream->writeFlag(triggersDiffer(*this, *base)))
      for (U32 i = 0; i < MaxTriggerKeys; ++i)
         stream->writeFlag(trigger[i]);
}

void Move::unpack(BitStream* stream, const Move* base)
{
   const Move reference = base ? *base : NullMove;
   *this = reference;
   // No unclamp is needed here, as NullMove was copied whole.
   if (!base && !stream->readFlag())
      return;

   U32* angles[3] = {&pyaw, &ppitch, &proll};
   for (U32* angle : angles)
      if (stream->readFlag())
         *angle = U32(stream->readInt(AngleBits));

   S32* axes[3] = {&px, &py, &pz};
   for (S32* axis : axes)
      if (stream->readFlag())
         *axis = receivedAxis(stream->readInt(AxisBits));

   freeLook = stream->readFlag();
   deviceIsKeyboardMouse = stream->readFlag();

   if (stream->readFlag())
      for (U32 i = 0; i < MaxTriggerKeys; ++i)
         trigger[i] = stream->readFlag();

   unclamp();
}

void Move::writeDemoRecord(U8 out[DemoRecordSize]) const
{
   // Clears any bytes past the last trigger, so equal moves give equal records.
   std::memset(out, 0, DemoRecordSize);
   put32(out + 0, U32(px));
   put32(out + 4, U32(py));
   put32(out + 8, U32(pz));
   put32(out + 12, pyaw);
   put32(out + 16, ppitch);
   put32(out + 20, proll);
   putF32(out + 24, x);
   putF32(out + 28, y);
   putF32(out + 32, z);
   putF32(out + 36, yaw);
   putF32(out + 40, pitch);
   putF32(out + 44, roll);
   put32(out + 48, id);
   put32(out + 52, sendCount);
   put32(out + 56, checksum);
   out[60] = deviceIsKeyboardMouse ? 1 : 0;
   out[61] = freeLook ? 1 : 0;
   for (U32 i = 0; i < MaxTriggerKeys; ++i)
      out[62 + i] = trigger[i] ? 1 : 0;
}

void Move::readDemoRecord(const U8 in[DemoRecordSize])
{
   *this = NullMove;
   // The floats at offsets 24 to 47 are skipped; unclamp rebuilds them from the limited integers,
   // so the two forms can't disagree.
   px = recordedAxis(get32(in + 0));
   py = recordedAxis(get32(in + 4));
   pz = recordedAxis(get32(in + 8));
   pyaw = get32(in + 12) & 0xFFFF;
   ppitch = get32(in + 16) & 0xFFFF;
   proll = get32(in + 20) & 0xFFFF;
   id = get32(in + 48);
   sendCount = get32(in + 52);
   checksum = get32(in + 56);
   deviceIsKeyboardMouse = in[60] != 0;
   freeLook = in[61] != 0;
   for (U32 i = 0; i < MaxTriggerKeys; ++i)
      trigger[i] = in[62 + i] != 0;
   unclamp();
}
