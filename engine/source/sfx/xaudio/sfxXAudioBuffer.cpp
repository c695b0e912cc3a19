// XAudio2 buffers: packets held while XAudio2 reads them, released once it reports them played.
#include "sfx/xaudio/sfxXAudioBuffer.h"

#include "sfx/sfxDescription.h"
#include "sfx/xaudio/sfxXAudioVoice.h"

#include <cstring>

using namespace SFXInternal;

SFXXAudioBuffer::SFXXAudioBuffer(const SFXStreamRef& stream, SFXDescription* description)
   : SFXBuffer(stream, description), mCapacity(description->mIsStreaming ? StreamRingCapacity : 1)
{
}

SFXXAudioBuffer::~SFXXAudioBuffer()
{
   // XAudio2 must be done with the packets before they go.
   if (SFXXAudioVoice* playing = voice())
      playing->_stop();
   releaseAll();
}

SFXXAudioVoice* SFXXAudioBuffer::voice() const
{
   return static_cast<SFXXAudioVoice*>(getUniqueVoice());
}

void SFXXAudioBuffer::hold(const Entry& entry)
{
   // A full ring grows: every entry still holds a packet XAudio2 may be reading.
   if (mRing.size() >= mCapacity)
      mCapacity *= 2;
   mRing.push_back(entry);
}

void SFXXAudioBuffer::write(SFXStreamPacket* const* packets, U32 count)
{
   if (count == 0)
      return;
   SFXXAudioVoice* target = mIsStreaming ? voice() : nullptr;
   if (mIsStreaming && !target)
   {
      // A stream is queued only while it has its voice; a packet without one has nowhere to go.
      for (U32 i = 0; i < count; ++i)
         SFXStreamPacket::destroy(packets[i]);
      return;
   }

   auto entryOf = [](SFXStreamPacket* packet) {
      Entry entry;
      std::memset(&entry.record, 0, sizeof(entry.record));
      entry.record.Flags = packet->isLast ? XA::XAUDIO2_END_OF_STREAM : 0;
      entry.record.AudioBytes = packet->sizeActual;
      entry.record.pAudioData = packet->data;
      entry.packet = packet;
      return entry;
   };

   if (!mIsStreaming)
   {
      // The whole sound waits here for its voices, which submit it themselves.
      std::lock_guard<std::mutex> ring(mRingMutex);
      for (U32 i = 0; i < count; ++i)
         hold(entryOf(packets[i]));
      return;
   }

   std::lock_guard<std::recursive_mutex> lock(target->getMutex());
   XA::IXAudio2SourceVoice* source = target->getSourceVoice();
   XA::XAUDIO2_VOICE_STATE state;
   source->GetState(&state);
   std::lock_guard<std::mutex> ring(mRingMutex);
   // XAudio2 plays its queue in order: the packets beyond what it still has queued are finished.
   U32 finished = mRing.size() > state.BuffersQueued ? U32(mRing.size()) - state.BuffersQueued : 0;
   while (finished--)
   {
      SFXStreamPacket::destroy(mRing.front().packet);
      mRing.pop_front();
   }
   for (U32 i = 0; i < count; ++i)
   {
      const Entry entry = entryOf(packets[i]);
      // A packet XAudio2 refused is not queued, so it must not be counted as held either.
      if (entry.record.AudioBytes == 0 || XA::failed(source->SubmitSourceBuffer(&entry.record)))
      {
         SFXStreamPacket::destroy(entry.packet);
         continue;
      }
      hold(entry);
   }
}

void SFXXAudioBuffer::_flush()
{
   if (SFXXAudioVoice* playing = voice())
      playing->_stop();
   releaseAll();
}

void SFXXAudioBuffer::releaseAll()
{
   std::lock_guard<std::mutex> ring(mRingMutex);
   for (const Entry& entry : mRing)
      SFXStreamPacket::destroy(entry.packet);
   mRing.clear();
}

bool SFXXAudioBuffer::getFrontRecord(XA::XAUDIO2_BUFFER& record) const
{
   std::lock_guard<std::mutex> ring(mRingMutex);
   if (mRing.empty())
      return false;
   record = mRing.front().record;
   return true;
}

U32 SFXXAudioBuffer::getHeldCount() const
{
   std::lock_guard<std::mutex> ring(mRingMutex);
   return U32(mRing.size());
}

U32 SFXXAudioBuffer::getRingCapacity() const
{
   std::lock_guard<std::mutex> ring(mRingMutex);
   return mCapacity;
}
