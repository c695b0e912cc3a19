// SFXXAudioBuffer: one sound's packets held for XAudio2, which plays them straight from their memory: the
// whole sound in one entry that each voice submits, or for a stream every packet queued on the one voice
// and held until XAudio2 has finished with it.
#pragma once

#include "sfx/sfxBuffer.h"
#include "sfx/xaudio/xaudio2Api.h"

#include <deque>
#include <mutex>

class SFXXAudioVoice;

class SFXXAudioBuffer : public SFXBuffer
{
public:
   /// Packets a stream's ring holds before it grows.
   static constexpr U32 StreamRingCapacity = 4;

   SFXXAudioBuffer(const SFXStreamRef& stream, SFXDescription* description);
   ~SFXXAudioBuffer() override;

   /// Holds each packet; a stream's packets are queued on its voice at once, after the packets XAudio2
   /// has finished are released.
   void write(SFXInternal::SFXStreamPacket* const* packets, U32 count) override;
   /// Stops the voice and releases every held packet.
   void _flush() override;

   /// The record of the first held packet; false when nothing is held.
   bool getFrontRecord(XA::XAUDIO2_BUFFER& record) const;
   /// Packets held now, and how many the ring has room for.
   U32 getHeldCount() const;
   U32 getRingCapacity() const;

private:
   struct Entry
   {
      XA::XAUDIO2_BUFFER record;
      SFXInternal::SFXStreamPacket* packet;
   };

   SFXXAudioVoice* voice() const;
   void hold(const Entry& entry);
   void releaseAll();

   mutable std::mutex mRingMutex; ///< taken inside the voice's lock, never around it
   std::deque<Entry> mRing;
   U32 mCapacity;
};
