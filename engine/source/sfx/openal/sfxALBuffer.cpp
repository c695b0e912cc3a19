// OpenAL buffers: whole sounds in one buffer, streams as a queue of packet buffers on the voice's source.
#include "sfx/openal/sfxALBuffer.h"

#include "console/console.h"
#include "sfx/openal/sfxALVoice.h"
#include "sfx/sfxDescription.h"

using namespace SFXInternal;

// The channel count is needed beside the bits: a frame of 16 bits is either 16-bit mono or 8-bit
// stereo. The result 0 marks an unsupported format, and create() tests for it before it builds a
// buffer.
ALenum SFXALBuffer::openALFormatOf(const SFXFormat& format)
{
   // Bits are counted over the whole frame: 16-bit stereo has 32.
   if (format.getChannels() == 1 && format.getBitsPerSample() == 8)
      return AL_FORMAT_MONO8;
   if (format.getChannels() == 1 && format.getBitsPerSample() == 16)
      return AL_FORMAT_MONO16;
   if (format.getChannels() == 2 && format.getBitsPerSample() == 16)
      return AL_FORMAT_STEREO8;
   if (format.getChannels() == 2 && format.getBitsPerSample() == 32)
      return AL_FORMAT_STEREO16;
   return 0;
}

SFXALBuffer* SFXALBuffer::create(const OpenALFnTable& openAL, const SFXStreamRef& stream,
                                 SFXDescription* description, bool useHardware)
{
   if (!stream || !description)
      return nullptr;
   if (!openALFormatOf(stream->getFormat()))
   {
      Con::errorf("SFXALBuffer::create() - SFXFormat not supported by OpenAL");
      return nullptr;
   }
   SFXALBuffer* buffer = new SFXALBuffer(openAL, stream, description, useHardware);
   // A stream gets no buffer here; write() makes its buffers as packets arrive.
   if (!buffer->mIsStreaming)
   {
      // OpenAL holds an error until it is read. Reading it first makes sure that the check below
      // sees the result of alGenBuffers and not of some earlier call.
      openAL.alGetError();
      openAL.alGenBuffers(1, &buffer->mWholeBuffer);
      if (openAL.alGetError() != AL_NO_ERROR)
      {
         // With the name at 0 the destructor has no whole buffer to delete.
         buffer->mWholeBuffer = 0;
         buffer->destroySelf();
         return nullptr;
      }
   }
   return buffer;
}

SFXALBuffer::SFXALBuffer(const OpenALFnTable& openAL, const SFXStreamRef& stream, SFXDescription* description,
                         bool useHardware)
   : SFXBuffer(stream, description), mOpenAL(openAL), mALFormat(openALFormatOf(stream->getFormat())),
     mIs3D(description->mIs3D), mUseHardware(useHardware)
{
}

// The order matters: OpenAL refuses to delete a buffer that is still queued on a source. The voice
// is stopped, _flush() moves the queued names into the free list, and then the loop below deletes
// them together with those that were already free.
SFXALBuffer::~SFXALBuffer()
{
   if (SFXALVoice* playing = voice())
   {
      playing->stop();
      // Stopped, every queued buffer counts as played and can leave the source to be deleted here.
      _flush();
   }
   for (ALuint name : mFreeBuffers)
      mOpenAL.alDeleteBuffers(1, &name);
   mFreeBuffers.clear();
   if (mWholeBuffer)
      mOpenAL.alDeleteBuffers(1, &mWholeBuffer);
}

// Null when the buffer has no unique voice; callers must check for that.
SFXALVoice* SFXALBuffer::voice() const
{
   return dynamic_cast<SFXALVoice*>(getUniqueVoice());
}

// Takes ownership of the packets: each path past the empty call destroys all of them. alBufferData
// copies the samples, so a packet can go as soon as that call returns.
void SFXALBuffer::write(SFXStreamPacket* const* packets, U32 count)
{
   if (count == 0)
      return;
   const ALsizei rate = ALsizei(mFormat.getSamplesPerSecond());

   if (!mIsStreaming)
   {
      // The last packet of the call holds the whole sound.
      const SFXStreamPacket* sound = packets[count - 1];
      mOpenAL.alBufferData(mWholeBuffer, mALFormat, sound->data, ALsizei(sound->sizeActual), rate);
      for (U32 i = 0; i < count; ++i)
         SFXStreamPacket::destroy(packets[i]);
      return;
   }

   SFXALVoice* target = voice();
   if (!target)
   {
      // Streams are queued only while they have their voice; a packet without one has nowhere to go.
      for (U32 i = 0; i < count; ++i)
         SFXStreamPacket::destroy(packets[i]);
      return;
   }

   // Held until the end of the call, so that reclaiming, queueing and the voice's sample counts
   // change as one step with respect to _flush(), which takes the same lock.
   std::lock_guard<std::mutex> lock(target->getMutex());
   // Done before queueing so that buffers already played can carry the new packets. A new name is
   // generated only when the free list is empty.
   reclaimPlayed(target);
   const ALuint source = target->getSource();
   for (U32 i = 0; i < count; ++i)
   {
      ALuint name = 0;
      if (!mFreeBuffers.empty())
      {
         name = mFreeBuffers.back();
         mFreeBuffers.pop_back();
      }
      else
         mOpenAL.alGenBuffers(1, &name);
      const U32 bytes = packets[i]->sizeActual;
      mOpenAL.alBufferData(name, mALFormat, packets[i]->data, ALsizei(bytes), rate);
      SFXStreamPacket::destroy(packets[i]);
      mOpenAL.alSourceQueueBuffers(source, 1, &name);
      // The voice counts in samples, not bytes: a packet of 65536 bytes with 4-byte frames adds
      // 16384. A frame size of 0 skips the division.
      if (const U32 frameBytes = mFormat.getBytesPerSample())
         target->addQueuedSamples(bytes / frameBytes);
   }
}

// Buffers leave a source in the order they were queued, so taking one name at a time yields the
// oldest played one. The name starts at 0 and stays so if OpenAL gives none back, which ends the
// loop.
void SFXALBuffer::reclaimPlayed(SFXALVoice* target)
{
   const ALuint source = target->getSource();
   ALint processed = 0;
   mOpenAL.alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
   const U32 frameBytes = mFormat.getBytesPerSample();
   for (ALint i = 0; i < processed; ++i)
   {
      ALuint name = 0;
      mOpenAL.alSourceUnqueueBuffers(source, 1, &name);
      if (name == 0)
         break;
      // The packet is long gone, so its length is read back from the OpenAL buffer to tell the
      // voice how many samples have been played.
      ALint size = 0;
      mOpenAL.alGetBufferi(name, AL_SIZE, &size);
      if (frameBytes && size > 0)
         target->addPlayedSamples(U32(size) / frameBytes);
      mFreeBuffers.push_back(name);
   }
}

// Unlike reclaimPlayed(), this asks for the whole queue, played or not, and adds nothing to the
// played samples. It takes the voice's lock itself, whereas reclaimPlayed() relies on its caller
// for that.
void SFXALBuffer::_flush()
{
   SFXALVoice* target = voice();
   if (!target)
      return;
   std::lock_guard<std::mutex> lock(target->getMutex());
   const ALuint source = target->getSource();
   ALint queued = 0;
   mOpenAL.alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
   for (ALint i = 0; i < queued; ++i)
   {
      ALuint name = 0;
      mOpenAL.alSourceUnqueueBuffers(source, 1, &name);
      if (name == 0)
         break; // OpenAL keeps buffers that have not played on a source that still plays
      mFreeBuffers.push_back(name);
   }
   target->clearQueuedSamples();
}
