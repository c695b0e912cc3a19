// The FMOD Ex library of this host: a system with a settable version code and driver list, user sounds
// locked in one or two regions over a ring, file sounds (a canonical WAV file is read; any other file that
// exists plays as silence of a set format), and a pool of channels that steals the oldest channel when
// none is free, so that the stolen channel's handle answers FMOD_ERR_INVALID_HANDLE from then on. Channels
// move only when the test steps the clock; what plays is mixed into the core's WAV. Every call is logged,
// each can be made to fail by name (always or once), and calls entered while another is still running
// are counted: the back end must make them one at a time.
//
// Built with FMOD_OMIT_GEOMETRY_SETSCALE it lacks "FMOD_Geometry_SetScale" (for the binding failure).
#include "../core/standInCore.h"
#include "sfx/fmod/fmodApi.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdio.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

// C linkage keeps the plain names that a loader looks up at run time, and the visibility attribute
// exports them even when the library is built with hidden symbols.
#define FMOD_EXPORT extern "C" __attribute__((visibility("default")))

// Declared from the interface's own list, so that every definition below must match its signature.
#define FMOD_DECLARE(name, params) FMOD_EXPORT FMOD_RESULT name params;
// This only declares the functions. One left undefined on purpose, such as FMOD_Geometry_SetScale
// under its omit switch, still builds, since nothing in here refers to it.
FMOD_FUNCTIONS(FMOD_DECLARE)
#undef FMOD_DECLARE

namespace
{
   // The state lives until the process ends, never destroyed (the library is built never to unload):
   // the engine's own static objects release their FMOD system while the process exits, after this
   // library's static objects would be gone.
   StandIn::StandInCore& sCore = *new StandIn::StandInCore;

   // These three are atomic because they are used outside sCore.mutex. A count taken under the
   // lock could never see two calls at once.
   std::atomic<int> sCallsRunning{0};
   std::atomic<int> sOverlaps{0};
   std::atomic<uint32_t> sCallDelayUs{0};

   // Settings the tests change; reset() restores them.
   struct Settings
   {
      // This is the answer FMOD_System_GetVersion gives until a test changes it.
      uint32_t version = 0x44400;
      std::vector<std::string> drivers{"Stand-in Speakers"};
      FMOD_CAPS caps = 0;
      FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_5POINT1;
      int fileChannels = 2, fileBits = 16, fileRate = 44100;
      uint32_t fileMs = 1000;
   };
   Settings& sSettings = *new Settings;
   // Results waiting to be given once, keyed by the call's name without "FMOD_". An entry is
   // erased by the first call that meets it.
   std::map<std::string, FMOD_RESULT>& sFailOnce = *new std::map<std::string, FMOD_RESULT>;
   // One counter numbers sounds and channels alike, so the first sound may be #1 and the first
   // channel #2. It starts at 1 because id 0 marks a free channel, and the log prints 0 for an
   // unknown sound.
   uint32_t sNextId = 1;
   // Bytes of sample data held by the live sounds, and the highest that sum has been since the
   // last reset. Nothing else is counted.
   int64_t sMemoryNow = 0, sMemoryMax = 0;

   /// Marks one call in progress for its whole run, counting a call that begins while another runs.
   struct Entered
   {
      // fetch_add returns the count before this call, so anything above 0 means another call is
      // still inside. With three calls inside at once the first sees 0 and the others 1 and 2,
      // which adds two overlaps. The optional sleep follows the count and comes before the lock is
      // taken, so that it widens the window in which a second call is noticed.
      Entered()
      {
         if (sCallsRunning.fetch_add(1) > 0)
            sOverlaps.fetch_add(1);
         if (const uint32_t delay = sCallDelayUs.load())
            usleep(delay);
      }
      ~Entered() { sCallsRunning.fetch_sub(1); }
   };

   // Answers a failure switched on for the call (a one-shot one first), logging it.
   bool failing(const char* call, FMOD_RESULT& result)
   {
      // A one-shot entry hides a lasting failure for that one call. An entry holding 0 is used up
      // as well, and so lets a single call through while the lasting failure stays on.
      auto once = sFailOnce.find(call);
      if (once != sFailOnce.end())
      {
         result = once->second;
         sFailOnce.erase(once);
      }
      else
         result = sCore.failure(call);
      if (result)
         sCore.log("  %s fails %d", call, result);
      return result != FMOD_OK;
   }

   // Returned by value, so that c_str() on the temporary stays valid until the end of the log
   // statement it is passed to. A null pointer is written as "null" and not read.
   std::string vec(const FMOD_VECTOR* v)
   {
      if (!v)
         return "null";
      char text[96];
      snprintf(text, sizeof(text), "(%g, %g, %g)", v->x, v->y, v->z);
      return text;
   }

   // Takes a negative count when a sound goes. The peak only ever rises here; fmodStandInReset
   // sets it back.
   void addMemory(int64_t bytes)
   {
      sMemoryNow += bytes;
      sMemoryMax = std::max(sMemoryMax, sMemoryNow);
   }

   struct System;

   // The samples and format of one sound. The format and the size of pcm are settled while it is
   // created and stay so for its life, which is what lets a lock hand out pointers into pcm and a
   // channel keep a plain pointer to the sound.
   struct Sound
   {
      // The id is drawn on construction, so a creation that fails after this point uses up a
      // number and leaves a gap in the ids of the log.
      uint32_t id = sNextId++;
      // The system that created the sound. releaseSound goes through its channels, so it must
      // still be alive at that moment.
      System* system = nullptr;
      FMOD_MODE mode = 0;
      FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_USER;
      std::vector<uint8_t> pcm;
      int channels = 1;
      int bits = 16;
      float frequency = 44100;
      // Set between FMOD_Sound_Lock and FMOD_Sound_Unlock to refuse a second lock. Playback does
      // not look at it.
      bool locked = false;
      // Repeats after the first pass, with a negative count for endless. FMOD_System_PlaySound
      // copies it to the channel, which then counts down its own copy.
      int loopCount = 0;

      // Bytes for one sample of every channel: 2 channels of 16 bits make 2 * 16 / 8 = 4.
      uint32_t frameBytes() const { return uint32_t(channels * bits / 8); }
      // Whole frames only; the check for a zero frame size keeps the division defined.
      uint32_t frames() const { return frameBytes() ? uint32_t(pcm.size() / frameBytes()) : 0; }

      // One channel of the frame as -1 … 1.
      float sample(uint32_t frame, int channel) const
      {
         const uint8_t* p = pcm.data() + size_t(frame) * frameBytes();
         // Depths of 8 and 16 bits go through the helper shared with the core; 24 and 32 bits are
         // decoded below.
         if (bits <= 16)
            return StandIn::pcmSample(p, uint32_t(bits), uint32_t(channel));
         if (bits == 24)
         {
            const uint8_t* s = p + channel * 3;
            // The three bytes go into the top of the word so that the shift back down carries the
            // sign along. Bytes 00 00 80 become 0x80000000, then -8388608, and so -1.0.
            const int32_t v = int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24) >> 8;
            return float(v) / 8388608.0f;
         }
         const uint8_t* s = p + channel * 4;
         const int32_t v = int32_t(uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24);
         // The division runs in double because a float cannot hold every 32-bit integer exactly.
         return float(double(v) / 2147483648.0);
      }
   };

   // One voice of a system's pool. It is a plain value: assigning Channel() frees it, and that is
   // how a stop, an end, a theft and the release of its sound all work. The id goes to 0 with it,
   // so the old handle no longer finds anything.
   struct Channel
   {
      uint32_t id = 0; ///< 0 while the channel is free
      // The system's play order when this channel was started; the lowest one is stolen first.
      uint64_t started = 0;
      // Not owned. releaseSound frees the channels that point to a sound before it deletes it.
      Sound* sound = nullptr;
      bool paused = false;
      /// The play cursor in frames of the sound times the mix rate: whole rates step it exactly.
      double cursor = 0;

      // Dividing by the mix rate turns the scaled cursor back into a frame and drops the fraction.
      uint32_t frame() const { return uint32_t(cursor / StandIn::StandInCore::MixRate); }
      // Rounds down to a whole frame first, so that a position set between two frames reads back
      // as the earlier one.
      void setFrame(double frame) { cursor = std::floor(frame) * StandIn::StandInCore::MixRate; }
      float frequency = 0, volume = 1;
      FMOD_MODE mode = 0;
      int loopCount = 0;
      // Position, velocity, distances and cone are kept per channel but do not reach the mix:
      // step() uses only volume and frequency.
      FMOD_VECTOR position{}, velocity{}, orientation{};
      float minDistance = 1, maxDistance = 10000;
      float coneInside = 360, coneOutside = 360, coneOutsideVolume = 1;

      // Both are needed: the loop bit in the mode and a count that has not run down to 0. A
      // negative count is never lowered, so it loops until the channel is stopped or taken.
      bool looping() const { return (mode & FMOD_LOOP_NORMAL) && loopCount != 0; }

      // Plays the channel for that many mix frames, one at a time. The sound may end part way,
      // which frees the channel and leaves the rest of the span without output from it.
      void step(uint32_t frames)
      {
         const uint32_t total = sound->frames();
         // An empty sound or a rate of zero or less makes no progress, so the channel writes
         // nothing and stays in use. The check also keeps sample() away from an empty buffer.
         if (total == 0 || frequency <= 0)
            return;
         // The sound's length in the cursor's own unit, so that the two compare without a
         // division.
         const double end = double(total) * StandIn::StandInCore::MixRate;
         for (uint32_t i = 0; i < frames; ++i)
         {
            const uint32_t at = frame();
            const float left = sound->sample(at, 0);
            // A mono sound goes to both sides. Of a sound with more than two channels only the
            // first two are heard.
            const float right = sound->channels > 1 ? sound->sample(at, 1) : left;
            sCore.mix(sCore.mixStart() + i, left * volume, right * volume);
            // Adding the rate once per mix frame moves the sound by frequency / MixRate frames. At
            // half the mix rate each source frame is therefore heard twice; no values between
            // frames are worked out.
            cursor += frequency;
            if (cursor >= end)
            {
               if (!looping())
               {
                  // The log line comes before the channel is cleared, since clearing sets the id
                  // to 0.
                  sCore.log("  channel#%u ends", id);
                  *this = Channel();
                  return;
               }
               // Taking off the length, instead of going to 0, keeps the part by which the cursor
               // ran past the end, so loops do not drift.
               cursor -= end;
               // A count of 2 gives three passes: the end of the first lowers it to 1, the end of
               // the second to 0, and the third ends the channel.
               if (loopCount > 0)
                  --loopCount;
            }
         }
      }
   };

   struct Geometry
   {
      // Lets FMOD_System_Release find the geometry that has to go with the system.
      System* system;
   };

   // One FMOD system. Until FMOD_System_Init the pool of channels is empty; Init gives it its
   // size, and it keeps that size until the system is closed.
   struct System
   {
      bool initialized = false;
      std::vector<Channel> channels;
      // Raised by each play. Closing does not set it back, which does no harm, as only the order
      // within the pool counts.
      uint64_t playOrder = 0;
      float doppler = 1, distance = 1, rolloff = 1;
      FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
   };

   // These sets list the live objects and decide whether a handle is valid.
   std::set<System*>& sSystems = *new std::set<System*>;
   std::set<Sound*>& sSounds = *new std::set<Sound*>;
   std::set<Geometry*>& sGeometries = *new std::set<Geometry*>;

   // The pointer is only looked up by its value and not read before it is found, so a null or
   // released handle gives null instead of a bad access. findSound works the same way.
   System* findSystem(FMOD_SYSTEM* handle)
   {
      System* s = reinterpret_cast<System*>(handle);
      return sSystems.count(s) ? s : nullptr;
   }
   Sound* findSound(FMOD_SOUND* handle)
   {
      Sound* s = reinterpret_cast<Sound*>(handle);
      return sSounds.count(s) ? s : nullptr;
   }
   // A channel handle is the channel's id; a stolen, stopped or finished channel's id finds nothing.
   Channel* findChannel(FMOD_CHANNEL* handle)
   {
      const uint32_t id = uint32_t(reinterpret_cast<uintptr_t>(handle));
      // Free channels have id 0, so without this a null handle would match the first free one.
      if (id == 0)
         return nullptr;
      // The search covers every system because a channel handle does not tell which one it belongs
      // to. The pointer found is good only while the lock is held and the pool is left alone.
      for (System* s : sSystems)
         for (Channel& c : s->channels)
            if (c.id == id)
               return &c;
      return nullptr;
   }
   // For the log only: it gives the number inside the handle even when no such channel is left, so
   // the log shows which dead handle was used.
   uint32_t channelId(FMOD_CHANNEL* handle) { return uint32_t(reinterpret_cast<uintptr_t>(handle)); }

   // The order matters: channels playing the sound are freed first, as they point to it, and the
   // memory count needs the size of pcm before the delete.
   void releaseSound(Sound* sound)
   {
      for (Channel& c : sound->system->channels)
         if (c.sound == sound)
            c = Channel();
      addMemory(-int64_t(sound->pcm.size()));
      sSounds.erase(sound);
      delete sound;
   }

   // Dropping the pool ends everything that plays and kills the handles. Sounds and geometry stay
   // and can be used again after another FMOD_System_Init.
   void closeSystem(System* system)
   {
      system->channels.clear();
      system->initialized = false;
   }

   // Both build the number from single bytes, lowest first, so they need no alignment and do not
   // depend on the byte order of the host. Bytes 44 AC 00 00 read as 0xAC44, which is 44100.
   uint32_t rd16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
   uint32_t rd32(const uint8_t* p) { return rd16(p) | rd16(p + 2) << 16; }

   // Reads a RIFF WAVE file of PCM samples: FMOD_OK, FMOD_ERR_FORMAT for a malformed one, or
   // FMOD_ERR_UNSUPPORTED when the bytes are no RIFF WAVE file at all.
   FMOD_RESULT readWav(const std::vector<uint8_t>& file, Sound& sound)
   {
      if (file.size() < 12 || memcmp(file.data(), "RIFF", 4) != 0 || memcmp(file.data() + 8, "WAVE", 4) != 0)
         return FMOD_ERR_UNSUPPORTED;
      bool haveFormat = false;
      size_t at = 12;
      // Goes on only while a full chunk header of 8 bytes is left, so a few stray bytes at the end
      // are ignored.
      while (at + 8 <= file.size())
      {
         const uint32_t size = rd32(file.data() + at + 4);
         const uint8_t* body = file.data() + at + 8;
         const size_t left = file.size() - at - 8;
         // A chunk that claims more bytes than the file still holds makes the file malformed; it
         // is not cut short. Passing this check is what makes the reads from body stay inside the
         // buffer.
         if (size > left)
            return FMOD_ERR_FORMAT;
         if (memcmp(file.data() + at, "fmt ", 4) == 0)
         {
            // The fields read below lie within the first 16 bytes, and format tag 1 is plain PCM.
            // Any other tag is refused even when its samples would be readable.
            if (size < 16 || rd16(body) != 1)
               return FMOD_ERR_FORMAT;
            sound.channels = int(rd16(body + 2));
            sound.frequency = float(rd32(body + 4));
            sound.bits = int(rd16(body + 14));
            if (sound.channels < 1 || sound.channels > 8 || sound.frequency <= 0 ||
                (sound.bits != 8 && sound.bits != 16 && sound.bits != 24 && sound.bits != 32))
               return FMOD_ERR_FORMAT;
            haveFormat = true;
         }
         else if (memcmp(file.data() + at, "data", 4) == 0)
         {
            // The frame size needs the format, so "data" in front of "fmt " cannot be cut into
            // frames and is refused.
            if (!haveFormat)
               return FMOD_ERR_FORMAT;
            // Drops a partial last frame: 10 bytes of 4-byte frames keep 8.
            const uint32_t whole = size - size % sound.frameBytes();
            sound.pcm.assign(body, body + whole);
            sound.type = FMOD_SOUND_TYPE_WAV;
            return FMOD_OK;
         }
         // Chunks are padded to an even length and the padding is not part of size. A chunk of 5
         // bytes moves on by 8 + 5 + 1 = 14; without the last term every later chunk would be read
         // one byte off.
         at += 8 + size + (size & 1);
      }
      // The chunks ran out with no "data" among them.
      return FMOD_ERR_FORMAT;
   }

   // The reverse of the table in FMOD_System_CreateSound; the two must change together.
   FMOD_SOUND_FORMAT formatOfBits(int bits)
   {
      switch (bits)
      {
         case 8: return FMOD_SOUND_FORMAT_PCM8;
         case 16: return FMOD_SOUND_FORMAT_PCM16;
         case 24: return FMOD_SOUND_FORMAT_PCM24;
         case 32: return FMOD_SOUND_FORMAT_PCM32;
         default: return FMOD_SOUND_FORMAT_NONE;
      }
   }
}

// Opens every FMOD call. Entered comes before the lock, so a call that has to wait for the mutex
// is already counted as overlapping. The arguments are evaluated with the lock held, which lets
// them call findSound. The macro declares entered, lock and failure in the function's own scope
// and can return from it. __func__ + 5 skips "FMOD_", so FMOD_System_Init is looked up as
// "System_Init".
#define ENTER(...)                                                                                            \
   Entered entered;                                                                                           \
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);                                                   \
   sCore.log(__VA_ARGS__);                                                                                    \
   FMOD_RESULT failure;                                                                                       \
   if (failing(__func__ + 5, failure))                                                                        \
      return failure

// Declares the variable and may return, so it belongs at function level and after ENTER, whose
// lock protects the search and the pointer found. The same holds for the two macros below.
#define CHANNEL_OR_FAIL(c, handle)                                                                            \
   Channel* c = findChannel(handle);                                                                          \
   if (!c)                                                                                                    \
      return FMOD_ERR_INVALID_HANDLE

#define SOUND_OR_FAIL(s, handle)                                                                              \
   Sound* s = findSound(handle);                                                                              \
   if (!s)                                                                                                    \
      return FMOD_ERR_INVALID_HANDLE

#define SYSTEM_OR_FAIL(s, handle)                                                                             \
   System* s = findSystem(handle);                                                                            \
   if (!s)                                                                                                    \
      return FMOD_ERR_INVALID_HANDLE

// Channels.

FMOD_RESULT FMOD_Channel_GetPaused(FMOD_CHANNEL* channel, FMOD_BOOL* paused)
{
   // The call is logged before anything is checked, so calls on dead handles and calls made to
   // fail show up in the log too.
   ENTER("FMOD_Channel_GetPaused(channel#%u)", channelId(channel));
   CHANNEL_OR_FAIL(c, channel);
   *paused = c->paused;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPaused(FMOD_CHANNEL* channel, FMOD_BOOL paused)
{
   ENTER("FMOD_Channel_SetPaused(channel#%u, %d)", channelId(channel), paused);
   CHANNEL_OR_FAIL(c, channel);
   c->paused = paused != 0;
   return FMOD_OK;
}

// A channel that is found is playing, even while paused. One that ended, was stopped or was stolen
// answers FMOD_ERR_INVALID_HANDLE and leaves the output unwritten, so the caller has to look at
// the result first.
FMOD_RESULT FMOD_Channel_IsPlaying(FMOD_CHANNEL* channel, FMOD_BOOL* playing)
{
   ENTER("FMOD_Channel_IsPlaying(channel#%u)", channelId(channel));
   CHANNEL_OR_FAIL(c, channel);
   *playing = 1;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_Set3DAttributes(FMOD_CHANNEL* channel, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
   ENTER("FMOD_Channel_Set3DAttributes(channel#%u, %s, %s)", channelId(channel), vec(position).c_str(),
         vec(velocity).c_str());
   CHANNEL_OR_FAIL(c, channel);
   // A null vector leaves the earlier value in place.
   if (position)
      c->position = *position;
   if (velocity)
      c->velocity = *velocity;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetFrequency(FMOD_CHANNEL* channel, float frequency)
{
   ENTER("FMOD_Channel_SetFrequency(channel#%u, %g)", channelId(channel), frequency);
   CHANNEL_OR_FAIL(c, channel);
   // Stored without a range check. Zero or less holds the channel where it is without ending it,
   // which step() takes care of.
   c->frequency = frequency;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetLoopCount(FMOD_CHANNEL* channel, int32_t loopCount)
{
   ENTER("FMOD_Channel_SetLoopCount(channel#%u, %d)", channelId(channel), loopCount);
   CHANNEL_OR_FAIL(c, channel);
   // Changes this channel only; the sound keeps the count that later plays start from.
   c->loopCount = loopCount;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetPosition(FMOD_CHANNEL* channel, uint32_t position, FMOD_TIMEUNIT unit)
{
   ENTER("FMOD_Channel_SetPosition(channel#%u, %u, %u)", channelId(channel), position, unit);
   CHANNEL_OR_FAIL(c, channel);
   const Sound* s = c->sound;
   // Each unit is turned into a frame of the sound. With 4-byte frames at 44100 Hz, byte 10 is
   // frame 2 and 500 ms is frame 22050. Milliseconds use the sound's own rate, not the rate set on
   // the channel.
   double frame;
   if (unit == FMOD_TIMEUNIT_PCM)
      frame = position;
   else if (unit == FMOD_TIMEUNIT_PCMBYTES)
      frame = s->frameBytes() ? position / s->frameBytes() : 0;
   else if (unit == FMOD_TIMEUNIT_MS)
      frame = double(position) * s->frequency / 1000.0;
   else
      return FMOD_ERR_INVALID_PARAM;
   // A position at or past the end is refused and the cursor stays put. Frame 0 of an empty sound
   // is the one exception, as it has no frame that could pass the test.
   if (frame >= s->frames() && !(frame == 0 && s->frames() == 0))
      return FMOD_ERR_INVALID_PARAM;
   c->setFrame(frame);
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_GetPosition(FMOD_CHANNEL* channel, uint32_t* position, FMOD_TIMEUNIT unit)
{
   ENTER("FMOD_Channel_GetPosition(channel#%u, %u)", channelId(channel), unit);
   CHANNEL_OR_FAIL(c, channel);
   // Whole frames, so a time may read back lower than it was set: 1 ms at 44100 Hz is stored as
   // frame 44, which is 0.99 ms and answers 0.
   const uint32_t frame = c->frame();
   if (unit == FMOD_TIMEUNIT_PCM)
      *position = frame;
   else if (unit == FMOD_TIMEUNIT_PCMBYTES)
      *position = frame * c->sound->frameBytes();
   else if (unit == FMOD_TIMEUNIT_MS)
      *position = uint32_t(double(frame) * 1000.0 / c->sound->frequency);
   else
      return FMOD_ERR_INVALID_PARAM;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetVolume(FMOD_CHANNEL* channel, float volume)
{
   ENTER("FMOD_Channel_SetVolume(channel#%u, %g)", channelId(channel), volume);
   CHANNEL_OR_FAIL(c, channel);
   // Held between 0 and 1, so a volume of 1.5 is stored, mixed and read back as 1.
   c->volume = std::clamp(volume, 0.0f, 1.0f);
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_GetVolume(FMOD_CHANNEL* channel, float* volume)
{
   ENTER("FMOD_Channel_GetVolume(channel#%u)", channelId(channel));
   CHANNEL_OR_FAIL(c, channel);
   *volume = c->volume;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_Stop(FMOD_CHANNEL* channel)
{
   ENTER("FMOD_Channel_Stop(channel#%u)", channelId(channel));
   CHANNEL_OR_FAIL(c, channel);
   *c = Channel();
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetMode(FMOD_CHANNEL* channel, FMOD_MODE mode)
{
   ENTER("FMOD_Channel_SetMode(channel#%u, 0x%x)", channelId(channel), mode);
   CHANNEL_OR_FAIL(c, channel);
   // The loop and roll-off groups each replace their own bits.
   const FMOD_MODE loopBits = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL;
   // Other bits in mode, such as 2D or 3D, are ignored here, and a group that mode does not name
   // keeps its bits. FMOD_Sound_SetMode, in contrast, replaces the whole value.
   const FMOD_MODE rolloffBits = FMOD_3D_LOGROLLOFF | FMOD_3D_LINEARROLLOFF;
   if (mode & loopBits)
      c->mode = (c->mode & ~loopBits) | (mode & loopBits);
   if (mode & rolloffBits)
      c->mode = (c->mode & ~rolloffBits) | (mode & rolloffBits);
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_Set3DMinMaxDistance(FMOD_CHANNEL* channel, float minDistance, float maxDistance)
{
   ENTER("FMOD_Channel_Set3DMinMaxDistance(channel#%u, %g, %g)", channelId(channel), minDistance, maxDistance);
   CHANNEL_OR_FAIL(c, channel);
   c->minDistance = minDistance;
   c->maxDistance = maxDistance;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_Set3DConeSettings(FMOD_CHANNEL* channel, float insideAngle, float outsideAngle,
                                           float outsideVolume)
{
   ENTER("FMOD_Channel_Set3DConeSettings(channel#%u, %g, %g, %g)", channelId(channel), insideAngle, outsideAngle,
         outsideVolume);
   CHANNEL_OR_FAIL(c, channel);
   c->coneInside = insideAngle;
   c->coneOutside = outsideAngle;
   c->coneOutsideVolume = outsideVolume;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_Set3DConeOrientation(FMOD_CHANNEL* channel, FMOD_VECTOR* orientation)
{
   ENTER("FMOD_Channel_Set3DConeOrientation(channel#%u, %s)", channelId(channel), vec(orientation).c_str());
   CHANNEL_OR_FAIL(c, channel);
   // The cone orientation is required, unlike the vectors of FMOD_Channel_Set3DAttributes, where
   // null means no change.
   if (!orientation)
      return FMOD_ERR_INVALID_PARAM;
   c->orientation = *orientation;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Channel_SetReverbProperties(FMOD_CHANNEL* channel, const FMOD_REVERB_CHANNELPROPERTIES*)
{
   ENTER("FMOD_Channel_SetReverbProperties(channel#%u)", channelId(channel));
   CHANNEL_OR_FAIL(c, channel);
   // The properties are not kept; only the handle is checked.
   return FMOD_OK;
}

// Sounds.

FMOD_RESULT FMOD_Sound_Lock(FMOD_SOUND* sound, uint32_t offset, uint32_t length, void** region1, void** region2,
                            uint32_t* length1, uint32_t* length2)
{
   ENTER("FMOD_Sound_Lock(sound#%u, %u, %u)", findSound(sound) ? findSound(sound)->id : 0, offset, length);
   SOUND_OR_FAIL(s, sound);
   const uint32_t size = uint32_t(s->pcm.size());
   // Refuses a second lock and a length larger than the ring, so the wrapped part can never reach
   // the first one. An empty sound always fails here, since no offset lies below a size of 0.
   if (s->locked || !region1 || !length1 || offset >= size || length == 0 || length > size)
      return FMOD_ERR_INVALID_PARAM;
   // The second region is the wrapped rest, from the ring's start.
   const uint32_t first = std::min(length, size - offset);
   *region1 = s->pcm.data() + offset;
   *length1 = first;
   if (region2)
      *region2 = length > first ? s->pcm.data() : nullptr;
   if (length2)
      *length2 = length - first;
   s->locked = true;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_Unlock(FMOD_SOUND* sound, void*, void*, uint32_t length1, uint32_t length2)
{
   ENTER("FMOD_Sound_Unlock(sound#%u, %u, %u)", findSound(sound) ? findSound(sound)->id : 0, length1, length2);
   SOUND_OR_FAIL(s, sound);
   // Only the lock state counts: the pointers are ignored and the lengths are just logged, as the
   // bytes are already in place.
   if (!s->locked)
      return FMOD_ERR_INVALID_PARAM;
   s->locked = false;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_Release(FMOD_SOUND* sound)
{
   ENTER("FMOD_Sound_Release(sound#%u)", findSound(sound) ? findSound(sound)->id : 0);
   SOUND_OR_FAIL(s, sound);
   // Channels still playing the sound are freed along with it, so their handles turn invalid too.
   releaseSound(s);
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_Set3DMinMaxDistance(FMOD_SOUND* sound, float minDistance, float maxDistance)
{
   ENTER("FMOD_Sound_Set3DMinMaxDistance(sound#%u, %g, %g)", findSound(sound) ? findSound(sound)->id : 0,
         minDistance, maxDistance);
   SOUND_OR_FAIL(s, sound);
   // The distances are logged but not stored, so a new channel starts with its own defaults and
   // not with these.
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_SetMode(FMOD_SOUND* sound, FMOD_MODE mode)
{
   ENTER("FMOD_Sound_SetMode(sound#%u, 0x%x)", findSound(sound) ? findSound(sound)->id : 0, mode);
   SOUND_OR_FAIL(s, sound);
   // Replaces the whole mode and leaves loopCount alone. Channels already playing keep the mode
   // they copied when they started.
   s->mode = mode;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_GetMode(FMOD_SOUND* sound, FMOD_MODE* mode)
{
   ENTER("FMOD_Sound_GetMode(sound#%u)", findSound(sound) ? findSound(sound)->id : 0);
   SOUND_OR_FAIL(s, sound);
   *mode = s->mode;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_SetLoopCount(FMOD_SOUND* sound, int32_t loopCount)
{
   ENTER("FMOD_Sound_SetLoopCount(sound#%u, %d)", findSound(sound) ? findSound(sound)->id : 0, loopCount);
   SOUND_OR_FAIL(s, sound);
   // Read by the next FMOD_System_PlaySound; channels already playing keep their own count.
   s->loopCount = loopCount;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_GetFormat(FMOD_SOUND* sound, FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format,
                                 int32_t* channels, int32_t* bits)
{
   ENTER("FMOD_Sound_GetFormat(sound#%u)", findSound(sound) ? findSound(sound)->id : 0);
   SOUND_OR_FAIL(s, sound);
   // Each output may be null when the caller does not want it.
   if (type)
      *type = s->type;
   if (format)
      *format = formatOfBits(s->bits);
   if (channels)
      *channels = s->channels;
   if (bits)
      *bits = s->bits;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_GetLength(FMOD_SOUND* sound, uint32_t* length, FMOD_TIMEUNIT unit)
{
   ENTER("FMOD_Sound_GetLength(sound#%u, %u)", findSound(sound) ? findSound(sound)->id : 0, unit);
   SOUND_OR_FAIL(s, sound);
   if (unit == FMOD_TIMEUNIT_PCM)
      *length = s->frames();
   else if (unit == FMOD_TIMEUNIT_PCMBYTES)
      *length = uint32_t(s->pcm.size());
   else if (unit == FMOD_TIMEUNIT_MS)
      *length = uint32_t(uint64_t(s->frames()) * 1000 / uint64_t(s->frequency));
   else
      return FMOD_ERR_INVALID_PARAM;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_GetDefaults(FMOD_SOUND* sound, float* frequency, float* volume, float* pan, int32_t* priority)
{
   ENTER("FMOD_Sound_GetDefaults(sound#%u)", findSound(sound) ? findSound(sound)->id : 0);
   SOUND_OR_FAIL(s, sound);
   // Only the frequency belongs to the sound; volume, pan and priority are the same fixed values
   // for every sound.
   if (frequency)
      *frequency = s->frequency;
   if (volume)
      *volume = 1.0f;
   if (pan)
      *pan = 0.0f;
   if (priority)
      *priority = 128;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Sound_GetMemoryInfo(FMOD_SOUND* sound, uint32_t memoryBits, uint32_t eventMemoryBits,
                                     uint32_t* memoryUsed, void*)
{
   ENTER("FMOD_Sound_GetMemoryInfo(sound#%u, 0x%x, 0x%x)", findSound(sound) ? findSound(sound)->id : 0, memoryBits,
         eventMemoryBits);
   SOUND_OR_FAIL(s, sound);
   // Reports the sample bytes whatever the two bit masks ask for, the same amount the sound adds
   // to FMOD_Memory_GetStats.
   if (memoryUsed)
      *memoryUsed = uint32_t(s->pcm.size());
   return FMOD_OK;
}

// Geometry: kept only so that its calls succeed.

FMOD_RESULT FMOD_Geometry_AddPolygon(FMOD_GEOMETRY* geometry, float, float, FMOD_BOOL, int32_t numVertices,
                                     const FMOD_VECTOR*, int32_t* polygonIndex)
{
   ENTER("FMOD_Geometry_AddPolygon(%d vertices)", numVertices);
   // The handle is only compared with the live set. No polygon is kept, and so every one gets
   // index 0.
   if (!sGeometries.count(reinterpret_cast<Geometry*>(geometry)))
      return FMOD_ERR_INVALID_HANDLE;
   if (polygonIndex)
      *polygonIndex = 0;
   return FMOD_OK;
}

FMOD_RESULT FMOD_Geometry_SetPosition(FMOD_GEOMETRY* geometry, const FMOD_VECTOR* position)
{
   ENTER("FMOD_Geometry_SetPosition(%s)", vec(position).c_str());
   return sGeometries.count(reinterpret_cast<Geometry*>(geometry)) ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

FMOD_RESULT FMOD_Geometry_SetRotation(FMOD_GEOMETRY* geometry, const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
   ENTER("FMOD_Geometry_SetRotation(%s, %s)", vec(forward).c_str(), vec(up).c_str());
   return sGeometries.count(reinterpret_cast<Geometry*>(geometry)) ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

#ifndef FMOD_OMIT_GEOMETRY_SETSCALE
// Left out under the build switch, so that looking this name up in the library fails while the
// rest are found.
FMOD_RESULT FMOD_Geometry_SetScale(FMOD_GEOMETRY* geometry, const FMOD_VECTOR* scale)
{
   ENTER("FMOD_Geometry_SetScale(%s)", vec(scale).c_str());
   return sGeometries.count(reinterpret_cast<Geometry*>(geometry)) ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}
#endif

FMOD_RESULT FMOD_Geometry_Release(FMOD_GEOMETRY* geometry)
{
   ENTER("FMOD_Geometry_Release()");
   Geometry* g = reinterpret_cast<Geometry*>(geometry);
   // erase answers 0 for an unknown handle, so a second release returns an error and never reaches
   // the delete.
   if (!sGeometries.erase(g))
      return FMOD_ERR_INVALID_HANDLE;
   delete g;
   return FMOD_OK;
}

// The system.

FMOD_RESULT FMOD_System_Close(FMOD_SYSTEM* system)
{
   ENTER("FMOD_System_Close()");
   SYSTEM_OR_FAIL(s, system);
   // Succeeds on a system that was not initialized or is closed already, as there is then nothing
   // to clear.
   closeSystem(s);
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_Create(FMOD_SYSTEM** system)
{
   ENTER("FMOD_System_Create()");
   if (!system)
      return FMOD_ERR_INVALID_PARAM;
   System* s = new System;
   // Joining the set is what makes the handle valid. The system has no channels and cannot play
   // before FMOD_System_Init.
   sSystems.insert(s);
   *system = reinterpret_cast<FMOD_SYSTEM*>(s);
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_Release(FMOD_SYSTEM* system)
{
   ENTER("FMOD_System_Release()");
   SYSTEM_OR_FAIL(s, system);
   // Its sounds and geometry go with it.
   for (Sound* sound : std::vector<Sound*>(sSounds.begin(), sSounds.end()))
      if (sound->system == s)
         releaseSound(sound);
   // Both loops run over a copy because their bodies erase from the set itself. The sounds must go
   // while the system still exists, since releaseSound walks its channels.
   for (Geometry* g : std::vector<Geometry*>(sGeometries.begin(), sGeometries.end()))
      if (g->system == s)
         sGeometries.erase(g), delete g;
   closeSystem(s);
   sSystems.erase(s);
   delete s;
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_CreateSound(FMOD_SYSTEM* system, const char* name, FMOD_MODE mode,
                                    FMOD_CREATESOUNDEXINFO* info, FMOD_SOUND** sound)
{
   // The text is built ahead of ENTER, as it depends only on the arguments. snprintf cuts a long
   // file name to the buffer, which shortens the log line but not the name that is opened.
   char line[480];
   if (mode & FMOD_OPENUSER)
      snprintf(line, sizeof(line), "user, 0x%x, size %d, %u bytes, %d channels, %d Hz, format %d, decode %u", mode,
               info ? info->cbsize : 0, info ? info->length : 0, info ? info->numchannels : 0,
               info ? info->defaultfrequency : 0, info ? info->format : 0, info ? info->decodebuffersize : 0);
   else
      snprintf(line, sizeof(line), "%s, 0x%x", name ? name : "null", mode);
   ENTER("FMOD_System_CreateSound(%s)", line);
   SYSTEM_OR_FAIL(s, system);
   if (!sound)
      return FMOD_ERR_INVALID_PARAM;
   *sound = nullptr;
   // Held by a unique_ptr, so that each error return below frees the unfinished sound. *sound is
   // already null by then, but a switched-on failure or a bad system handle returns earlier and
   // leaves it as it was.
   auto made = std::make_unique<Sound>();
   made->system = s;
   if (mode & FMOD_OPENUSER)
   {
      // cbsize must match the structure this library was built with, which catches a caller whose
      // layout has another size.
      if (!info || info->cbsize != int32_t(sizeof(FMOD_CREATESOUNDEXINFO)) || info->length == 0 ||
          info->numchannels < 1 || info->defaultfrequency <= 0)
         return FMOD_ERR_INVALID_PARAM;
      // Indexed by the format code, with PCM8 to PCM32 as 1 to 4. The range check that follows
      // must stay ahead of the lookup.
      const int bits[] = {0, 8, 16, 24, 32};
      if (info->format < FMOD_SOUND_FORMAT_PCM8 || info->format > FMOD_SOUND_FORMAT_PCM32)
         return FMOD_ERR_FORMAT;
      made->channels = info->numchannels;
      made->bits = bits[info->format];
      made->frequency = float(info->defaultfrequency);
      // Rounds the length down to whole frames and fills it with zeros: 10 bytes of 4-byte frames
      // make 8. A length below one frame leaves nothing and is refused.
      made->pcm.assign(info->length - info->length % made->frameBytes(), 0);
      if (made->pcm.empty())
         return FMOD_ERR_INVALID_PARAM;
   }
   else
   {
      // A null name counts as a file that cannot be found.
      FILE* file = name ? fopen(name, "rb") : nullptr;
      if (!file)
         return FMOD_ERR_FILE_NOTFOUND;
      std::vector<uint8_t> bytes;
      uint8_t chunk[65536];
      for (size_t n; (n = fread(chunk, 1, sizeof(chunk), file)) > 0;)
         bytes.insert(bytes.end(), chunk, chunk + n);
      fclose(file);
      const FMOD_RESULT read = readWav(bytes, *made);
      // A broken WAV file is an error, while a file that is no WAV at all goes on below. readWav
      // has not touched the sound in that second case.
      if (read == FMOD_ERR_FORMAT)
         return read;
      if (read != FMOD_OK)
      {
         // Not a WAV file: silence of the set format stands for whatever it holds.
         made->type = FMOD_SOUND_TYPE_UNKNOWN;
         made->channels = sSettings.fileChannels;
         made->bits = sSettings.fileBits;
         made->frequency = float(sSettings.fileRate);
         // 44100 Hz for 1000 ms gives 44100 frames, or 176400 bytes at 4 bytes a frame. The 64-bit
         // product keeps long times from overflowing, as 44100 * 100000 would in 32 bits.
         made->pcm.assign(size_t(uint64_t(sSettings.fileRate) * sSettings.fileMs / 1000) * made->frameBytes(), 0);
      }
   }
   // FMOD_Sound_GetMode thus always reports a dimension and a loop setting for a new sound, even
   // if the caller named neither.
   if (!(mode & (FMOD_2D | FMOD_3D)))
      mode |= FMOD_2D;
   if (!(mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL)))
      mode |= FMOD_LOOP_OFF;
   made->mode = mode;
   // A looping sound starts out endless; FMOD_Sound_SetLoopCount can limit it before it is played.
   made->loopCount = (mode & FMOD_LOOP_NORMAL) ? -1 : 0;
   // Counted only once nothing can fail any more, so every amount added is matched by the one
   // releaseSound takes off.
   addMemory(int64_t(made->pcm.size()));
   Sound* result = made.release();
   sSounds.insert(result);
   sCore.log("  = sound#%u", result->id);
   *sound = reinterpret_cast<FMOD_SOUND*>(result);
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_CreateGeometry(FMOD_SYSTEM* system, int32_t maxPolygons, int32_t maxVertices,
                                       FMOD_GEOMETRY** geometry)
{
   ENTER("FMOD_System_CreateGeometry(%d, %d)", maxPolygons, maxVertices);
   SYSTEM_OR_FAIL(s, system);
   if (!geometry)
      return FMOD_ERR_INVALID_PARAM;
   // The sizes asked for are logged and not kept. The link to the system is what gets the geometry
   // released with it.
   Geometry* g = new Geometry{s};
   sGeometries.insert(g);
   *geometry = reinterpret_cast<FMOD_GEOMETRY*>(g);
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetDriver(FMOD_SYSTEM* system, int32_t driver)
{
   ENTER("FMOD_System_SetDriver(%d)", driver);
   SYSTEM_OR_FAIL(s, system);
   // Has to come before FMOD_System_Init. The number is checked against the current driver list
   // but not stored.
   if (s->initialized)
      return FMOD_ERR_INITIALIZED;
   return driver >= 0 && size_t(driver) < sSettings.drivers.size() ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT FMOD_System_GetDriverCaps(FMOD_SYSTEM* system, int32_t driver, FMOD_CAPS* caps, int32_t* minFrequency,
                                      int32_t* maxFrequency, FMOD_SPEAKERMODE* controlPanelSpeakerMode)
{
   ENTER("FMOD_System_GetDriverCaps(%d)", driver);
   SYSTEM_OR_FAIL(s, system);
   if (driver < 0 || size_t(driver) >= sSettings.drivers.size())
      return FMOD_ERR_INVALID_PARAM;
   // Every driver in the list answers with the same settings.
   if (caps)
      *caps = sSettings.caps;
   if (minFrequency)
      *minFrequency = 100;
   if (maxFrequency)
      *maxFrequency = 200000;
   if (controlPanelSpeakerMode)
      *controlPanelSpeakerMode = sSettings.speakerMode;
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_GetDriverInfo(FMOD_SYSTEM* system, int32_t driver, char* name, int32_t nameLength,
                                      FMOD_GUID* guid)
{
   ENTER("FMOD_System_GetDriverInfo(%d, %d, %s)", driver, nameLength, guid ? "guid" : "null");
   SYSTEM_OR_FAIL(s, system);
   if (driver < 0 || size_t(driver) >= sSettings.drivers.size() || !name || nameLength < 1)
      return FMOD_ERR_INVALID_PARAM;
   // As much of the name as fits, always ended by a zero.
   const std::string& text = sSettings.drivers[size_t(driver)];
   const size_t n = std::min(text.size(), size_t(nameLength - 1));
   memcpy(name, text.data(), n);
   name[n] = 0;
   if (guid)
      memset(guid, 0, sizeof(*guid));
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_GetNumDrivers(FMOD_SYSTEM* system, int32_t* count)
{
   ENTER("FMOD_System_GetNumDrivers()");
   SYSTEM_OR_FAIL(s, system);
   *count = int32_t(sSettings.drivers.size());
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_GetVersion(FMOD_SYSTEM* system, uint32_t* version)
{
   ENTER("FMOD_System_GetVersion()");
   SYSTEM_OR_FAIL(s, system);
   *version = sSettings.version;
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_Init(FMOD_SYSTEM* system, int32_t maxChannels, FMOD_INITFLAGS flags, void* driverData)
{
   ENTER("FMOD_System_Init(%d, 0x%x, %s)", maxChannels, flags, driverData ? "data" : "null");
   SYSTEM_OR_FAIL(s, system);
   // A running system must be closed before it can be initialized again; otherwise the pool would
   // be replaced under channels that play.
   if (s->initialized)
      return FMOD_ERR_INITIALIZED;
   if (maxChannels < 1 || maxChannels > 4093)
      return FMOD_ERR_INVALID_PARAM;
   // Every channel starts free. Ids go on counting across a close and a new start, so handles from
   // before do not match the new channels.
   s->channels.assign(size_t(maxChannels), Channel());
   s->initialized = true;
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_PlaySound(FMOD_SYSTEM* system, FMOD_CHANNELINDEX index, FMOD_SOUND* sound, FMOD_BOOL paused,
                                  FMOD_CHANNEL** channel)
{
   ENTER("FMOD_System_PlaySound(%d, sound#%u, %d)", index, findSound(sound) ? findSound(sound)->id : 0, paused);
   SYSTEM_OR_FAIL(s, system);
   SOUND_OR_FAIL(snd, sound);
   if (!s->initialized)
      return FMOD_ERR_UNINITIALIZED;
   // Only the library picks the channel; a request for a particular one is refused.
   if (index != FMOD_CHANNEL_FREE || !channel)
      return FMOD_ERR_INVALID_PARAM;
   Channel* slot = nullptr;
   for (Channel& c : s->channels)
      if (c.id == 0)
      {
         slot = &c;
         break;
      }
   if (!slot)
   {
      // Every channel is busy: the oldest one is taken and its handle dies.
      slot = &*std::min_element(s->channels.begin(), s->channels.end(),
                                [](const Channel& a, const Channel& b) { return a.started < b.started; });
      sCore.log("  steals channel#%u", slot->id);
   }
   *slot = Channel();
   // The slot was cleared just before, so nothing of its last use, such as volume or position,
   // carries over. The fresh id is what makes the new handle differ from the old one of the same
   // slot.
   slot->id = sNextId++;
   slot->started = ++s->playOrder;
   slot->sound = snd;
   slot->paused = paused != 0;
   // Copies, not links: later changes on the channel do not reach the sound, nor the other way
   // round.
   slot->frequency = snd->frequency;
   slot->mode = snd->mode;
   slot->loopCount = snd->loopCount;
   sCore.log("  = channel#%u", slot->id);
   *channel = reinterpret_cast<FMOD_CHANNEL*>(uintptr_t(slot->id));
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_Set3DListenerAttributes(FMOD_SYSTEM* system, int32_t listener, const FMOD_VECTOR* position,
                                                const FMOD_VECTOR* velocity, const FMOD_VECTOR* forward,
                                                const FMOD_VECTOR* up)
{
   ENTER("FMOD_System_Set3DListenerAttributes(%d, %s, %s, %s, %s)", listener, vec(position).c_str(),
         vec(velocity).c_str(), vec(forward).c_str(), vec(up).c_str());
   SYSTEM_OR_FAIL(s, system);
   // Listener 0 is the only one accepted, and its vectors are logged but not stored.
   return listener == 0 ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT FMOD_System_Set3DNumListeners(FMOD_SYSTEM* system, int32_t count)
{
   ENTER("FMOD_System_Set3DNumListeners(%d)", count);
   SYSTEM_OR_FAIL(s, system);
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetGeometrySettings(FMOD_SYSTEM* system, float maxWorldSize)
{
   ENTER("FMOD_System_SetGeometrySettings(%g)", maxWorldSize);
   SYSTEM_OR_FAIL(s, system);
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_Get3DSettings(FMOD_SYSTEM* system, float* dopplerScale, float* distanceFactor,
                                      float* rolloffScale)
{
   ENTER("FMOD_System_Get3DSettings()");
   SYSTEM_OR_FAIL(s, system);
   // Gives back what FMOD_System_Set3DSettings last stored, or 1 for each at the start. The mix
   // does not use these values.
   if (dopplerScale)
      *dopplerScale = s->doppler;
   if (distanceFactor)
      *distanceFactor = s->distance;
   if (rolloffScale)
      *rolloffScale = s->rolloff;
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_Set3DSettings(FMOD_SYSTEM* system, float dopplerScale, float distanceFactor,
                                      float rolloffScale)
{
   ENTER("FMOD_System_Set3DSettings(%g, %g, %g)", dopplerScale, distanceFactor, rolloffScale);
   SYSTEM_OR_FAIL(s, system);
   s->doppler = dopplerScale;
   s->distance = distanceFactor;
   s->rolloff = rolloffScale;
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetDSPBufferSize(FMOD_SYSTEM* system, uint32_t bufferLength, int32_t numBuffers)
{
   ENTER("FMOD_System_SetDSPBufferSize(%u, %d)", bufferLength, numBuffers);
   SYSTEM_OR_FAIL(s, system);
   // Allowed only before FMOD_System_Init; the sizes themselves are not checked or kept.
   return s->initialized ? FMOD_ERR_INITIALIZED : FMOD_OK;
}

FMOD_RESULT FMOD_System_SetSpeakerMode(FMOD_SYSTEM* system, FMOD_SPEAKERMODE mode)
{
   ENTER("FMOD_System_SetSpeakerMode(%d)", mode);
   SYSTEM_OR_FAIL(s, system);
   if (s->initialized)
      return FMOD_ERR_INITIALIZED;
   // Stays set when the system is closed, so it still holds for the next FMOD_System_Init.
   s->speakerMode = mode;
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_SetReverbProperties(FMOD_SYSTEM* system, const FMOD_REVERB_PROPERTIES*)
{
   ENTER("FMOD_System_SetReverbProperties()");
   SYSTEM_OR_FAIL(s, system);
   return FMOD_OK;
}

FMOD_RESULT FMOD_System_Update(FMOD_SYSTEM* system)
{
   ENTER("FMOD_System_Update()");
   SYSTEM_OR_FAIL(s, system);
   // Does not move any channel. Playback advances in fmodStandInStep alone, so a test may update
   // as often as it likes without changing the mix.
   return s->initialized ? FMOD_OK : FMOD_ERR_UNINITIALIZED;
}

FMOD_RESULT FMOD_Memory_GetStats(int32_t* currentAllocated, int32_t* maxAllocated)
{
   ENTER("FMOD_Memory_GetStats()");
   // The counters have 64 bits and the interface 32, so a larger amount is reported as INT32_MAX
   // instead of wrapping to a negative number.
   if (currentAllocated)
      *currentAllocated = int32_t(std::min<int64_t>(sMemoryNow, INT32_MAX));
   if (maxAllocated)
      *maxAllocated = int32_t(std::min<int64_t>(sMemoryMax, INT32_MAX));
   return FMOD_OK;
}

FMOD_RESULT FMOD_Memory_Initialize(void* pool, int32_t poolLength, FMOD_MEMORY_ALLOCCALLBACK, FMOD_MEMORY_REALLOCCALLBACK,
                                   FMOD_MEMORY_FREECALLBACK, FMOD_MEMORY_TYPE)
{
   ENTER("FMOD_Memory_Initialize(%s, %d)", pool ? "pool" : "null", poolLength);
   return FMOD_OK;
}

// The test controls.

/// Log, failures, clock, mix and settings back to the start; every sound and geometry is released. Systems
/// stay valid, closed as if just created: a provider made before the reset keeps its handle.
FMOD_EXPORT void fmodStandInReset()
{
   // The test controls take the lock without Entered, so they are never counted as overlapping
   // calls.
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   // Deleted directly, since releaseSound would erase from the set during the loop. The memory
   // counters are zeroed below, and the channels that still point to these sounds vanish with the
   // systems' new state, all under the one lock.
   for (Sound* s : sSounds)
      delete s;
   for (Geometry* g : sGeometries)
      delete g;
   for (System* s : sSystems)
      *s = System();
   sSounds.clear();
   sGeometries.clear();
   sCore.reset();
   sSettings = Settings();
   sFailOnce.clear();
   // Ids start over, so a channel handle kept from before the reset can match a new channel.
   sNextId = 1;
   sMemoryNow = sMemoryMax = 0;
   // sCallsRunning is left alone: a call still in progress will lower it on its way out, and a
   // reset would push it below 0.
   sOverlaps.store(0);
   sCallDelayUs.store(0);
}

/// Moves the clock on by ms, playing and mixing every playing, unpaused channel.
FMOD_EXPORT void fmodStandInStep(uint32_t ms)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   // The clock moves once for all systems, and each channel then writes its frames over that same
   // span, counted from mixStart().
   const uint32_t frames = sCore.advance(ms);
   for (System* s : sSystems)
      for (Channel& c : s->channels)
         if (c.id && !c.paused)
            c.step(frames);
}

/// The log so far, one call a line; valid until the next call of this function (tests ask from one thread).
FMOD_EXPORT const char* fmodStandInLog()
{
   // Not thread-local: the loader's dynamic TLS of an unloaded library is what leak checkers trip over.
   static std::string text;
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   // The copy lets the returned pointer outlive the lock: calls logged afterwards do not touch
   // this text.
   text = sCore.logText();
   return text.c_str();
}

FMOD_EXPORT void fmodStandInClearLog() { sCore.clearLog(); }
/// Makes every later call of that name (without "FMOD_") answer result; 0 switches it off.
FMOD_EXPORT void fmodStandInFail(const char* call, int32_t result) { sCore.setFailure(call, result); }
/// Makes the next call of that name answer result.
FMOD_EXPORT void fmodStandInFailOnce(const char* call, int32_t result)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   // Setting the same name again before it is used replaces the waiting result; they do not queue
   // up.
   sFailOnce[call] = result;
}
FMOD_EXPORT void fmodStandInSetVersion(uint32_t version)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   sSettings.version = version;
}
/// The drivers as one text, one name a line; an empty text leaves none.
FMOD_EXPORT void fmodStandInSetDrivers(const char* names)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   sSettings.drivers.clear();
   // Null counts as an empty text.
   std::string text = names ? names : "";
   for (size_t at = 0; at < text.size();)
   {
      // Without a further line break find gives npos, which min turns into the end of the text.
      // "A\nB\n" makes two drivers, as the last break adds no empty one, while "A\n\nB" makes
      // three with an empty name in the middle.
      const size_t end = std::min(text.find('\n', at), text.size());
      sSettings.drivers.push_back(text.substr(at, end - at));
      at = end + 1;
   }
}
FMOD_EXPORT void fmodStandInSetCaps(uint32_t caps, int32_t speakerMode)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   // Answered for every driver by the next FMOD_System_GetDriverCaps.
   sSettings.caps = caps;
   sSettings.speakerMode = speakerMode;
}
/// The format a file that is not a WAV file plays in, as silence.
FMOD_EXPORT void fmodStandInSetFileFormat(int32_t channels, int32_t bits, int32_t rate, uint32_t ms)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   // A format that cannot be used is ignored as a whole and the earlier one stays. The limits on
   // channels and bits are the same as in readWav.
   if (channels < 1 || channels > 8 || (bits != 8 && bits != 16 && bits != 24 && bits != 32) || rate < 1)
      return;
   sSettings.fileChannels = channels;
   sSettings.fileBits = bits;
   sSettings.fileRate = rate;
   sSettings.fileMs = ms;
}
/// Makes every call last at least that long, so that overlapping calls cannot slip past the counter.
FMOD_EXPORT void fmodStandInSetCallDelay(uint32_t microseconds) { sCallDelayUs.store(microseconds); }
/// Calls that began while another was in progress.
FMOD_EXPORT int fmodStandInOverlaps() { return sOverlaps.load(); }
// Answers 1 when the mix was written and 0 when it was not.
FMOD_EXPORT int fmodStandInWriteMix(const char* path) { return sCore.writeWav(path) ? 1 : 0; }
// Sounds created and not yet released, across every system. A test can compare it with 0 to find
// sounds left behind.
FMOD_EXPORT int fmodStandInLiveSounds()
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   return int(sSounds.size());
}
/// Channels in use across every system.
FMOD_EXPORT int fmodStandInLiveChannels()
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   int count = 0;
   for (System* s : sSystems)
      for (const Channel& c : s->channels)
         count += c.id != 0;
   return count;
}
