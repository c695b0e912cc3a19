// The XAudio2 library of this host, served through COM ("DllGetClassObject"): an engine with a list of
// output devices, one mastering voice and source voices. A source voice plays the buffers queued on it
// only when the test steps the clock, at its rate times its frequency ratio, through its volume and its
// output matrix into the core's WAV mix; each buffer it finishes (or a flush drops) is reported to the
// voice's callback from this library's own callback thread, as is the end of a stream. Calls made with an
// operation set wait for the engine's commit of that set. Every call is logged and each can fail by name.
#include "../core/standInCore.h"
#include "sfx/xaudio/xaudio2Api.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <string.h>
#include <string>
#include <thread>
#include <vector>

// Gives a test an engine whose sound moves only when the test moves the clock. A client gets the
// factory from DllGetClassObject, creates an engine, initialises it and makes the mastering voice
// before any source voice. xaStandInStep walks sEngines under the core's mutex, mixes each voice's
// queue and pushes events to sCallbacks, whose thread calls the client. The core's recursive mutex
// guards engines, voices and devices; CallbackThread's own mutex guards the events. The second may
// be taken while the first is held, never the other way round.
#define XA_EXPORT extern "C" __attribute__((visibility("default")))

using namespace XA;

namespace
{
   StandIn::StandInCore sCore;
   // Engines and both kinds of voice draw ids from this one counter, so after a reset the first
   // engine is 1, its mastering voice 2 and its first source voice 3.
   uint32_t sNextId = 1;
   // Raised in the constructors and lowered in the destructors of both voice kinds, all of which
   // run under the core's mutex, so a leaked voice shows as a count that does not return to 0.
   int sLiveVoices = 0;
   int sLiveEngines = 0;
   // SubmitSourceBuffer refuses a buffer when this many are already queued: the 64th is taken, the
   // 65th is not.
   const uint32_t MaxQueuedBuffers = 64;

   struct DeviceEntry
   {
      std::u16string name;
      uint32_t channels;
   };
   std::vector<DeviceEntry> sDevices;

   // Replaces the whole list; callers hold the core's mutex, apart from the first fill at library
   // load. Entry 0 is the default device. The other names end in the single digit i % 10, so names
   // repeat in a long list: entries 1 and 11 share one.
   void setDevices(uint32_t count, uint32_t channels)
   {
      sDevices.clear();
      for (uint32_t i = 0; i < count; ++i)
         sDevices.push_back({i == 0 ? std::u16string(u"Stand-in Speakers")
                                    : u"Stand-in Output " + std::u16string(1, char16_t(u'0' + i % 10)),
                             channels});
   }

   /// The speakers a channel count usually means.
   uint32_t channelMask(uint32_t channels)
   {
      switch (channels)
      {
         case 1: return 0x4;   // front centre
         case 2: return 0x3;   // front left and right
         case 4: return 0x33;  // quadraphonic
         case 6: return 0x3F;  // 5.1
         case 8: return 0x63F; // 7.1
         // Sets the lowest bits, one a channel: 3 channels give (1 << 3) - 1 = 0x7. From 32
         // channels on the shift would be undefined for a 32-bit value, hence the fixed mask.
         default: return channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1;
      }
   }

   // Asks the core whether the test has set a failure for this call name. hr is written either
   // way, so callers may pass it uninitialised, and a nonzero value makes them return it before
   // they act.
   bool failing(const char* call, HRESULT& hr)
   {
      hr = sCore.failure(call);
      if (hr)
         sCore.log("  %s fails 0x%08x", call, uint32_t(hr));
      return hr != 0;
   }

   // Returns either a literal or the caller's buffer, so text must outlive the use of the result.
   // The longest output, "set 4294967295", takes 15 bytes with its terminator and fits the 32 the
   // callers give.
   const char* setName(uint32_t set, char* text, size_t size)
   {
      if (set == XAUDIO2_COMMIT_NOW)
         return "now";
      snprintf(text, size, "set %u", set);
      return text;
   }

   struct Engine;
   struct SourceVoice;
   std::vector<Engine*> sEngines; // every live engine, for the steps

   // The thread that calls the voices' callbacks. The core's mutex is never held while a callback runs:
   // callbacks call back into their voice.
   class CallbackThread
   {
   public:
      enum Kind
      {
         BufferEnd,
         StreamEnd,
         LoopEnd,
      };

      /// Makes the thread ready to start; it starts with the first event, so surveying the devices
      /// through an engine that plays nothing starts no thread.
      void start()
      {
         std::lock_guard<std::mutex> lock(mMutex);
         mStop = false;
      }
      // Stops the thread and waits for it to end. The caller must not hold the core's mutex,
      // because the callback being run may need it to return. Afterwards mThread is no longer
      // joinable, so once start has cleared mStop the next push begins a new thread.
      void finish()
      {
         {
            std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
         }
         // Notified after the lock is released, so the woken thread can take the mutex at once.
         // Both the thread and a waitIdle in progress test mStop.
         mCondition.notify_all();
         if (mThread.joinable())
            mThread.join();
         std::lock_guard<std::mutex> lock(mMutex);
         // Events left over are never delivered but still count as done, which keeps mDelivered
         // level with mQueued for the next run.
         mDelivered += mEvents.size();
         mEvents.clear();
      }
      // Callable with the core's mutex held, since it only queues: the callback itself runs later
      // on the other thread. That keeps a callback from changing a voice's queue in the middle of
      // a step.
      void push(SourceVoice* voice, Kind kind, void* context)
      {
         {
            std::lock_guard<std::mutex> lock(mMutex);
            // The check and the creation share the lock, so two pushes cannot both start a thread.
            // The new thread blocks on mMutex in run until this scope ends.
            if (!mThread.joinable())
               mThread = std::thread([this] { run(); });
            mEvents.push_back(Event{voice, kind, context});
            ++mQueued;
         }
         // One condition variable serves the thread, waitIdle and forget, so all are woken; waking
         // a single one could pick a waiter whose condition still fails.
         mCondition.notify_all();
      }
      /// Waits until every event queued so far has been delivered.
      void waitIdle()
      {
         std::unique_lock<std::mutex> lock(mMutex);
         // With no thread nothing was ever queued or all of it was discarded. On the callback
         // thread itself a wait would never end, as the event being delivered is counted only
         // after its callback returns.
         if (!mThread.joinable() || std::this_thread::get_id() == mThread.get_id())
            return;
         // The target is fixed here, so events that callbacks queue later are not waited for. With
         // 5 queued and 3 delivered it waits until mDelivered reaches 5, even if mQueued has grown
         // to 6 by then.
         const uint64_t target = mQueued;
         mCondition.wait(lock, [&] { return mDelivered >= target || mStop; });
      }
      /// Drops the voice's events and waits out a callback to it in progress (unless called from one).
      void forget(SourceVoice* voice)
      {
         // Call it without the core's mutex: a running callback may be blocked on that mutex, and
         // this would then wait for it for ever.
         std::unique_lock<std::mutex> lock(mMutex);
         const bool fromCallback = std::this_thread::get_id() == mThread.get_id();
         // Erases again after each wake, because the callback waited for may have queued more
         // events for the same voice.
         for (;;)
         {
            const size_t before = mEvents.size();
            mEvents.erase(std::remove_if(mEvents.begin(), mEvents.end(),
                                         [&](const Event& e) { return e.voice == voice; }),
                          mEvents.end());
            // Dropped events count as delivered; otherwise a waitIdle whose target includes them
            // would not wake.
            mDelivered += before - mEvents.size();
            // On the callback thread the callback in progress is the caller's own, so waiting for
            // it would be a deadlock. run does not touch the voice after the callback returns,
            // which lets a callback destroy its own voice.
            if (mDelivering != voice || fromCallback)
               break;
            mCondition.wait(lock);
         }
         // Erasing may have raised mDelivered to the target of a waitIdle on another thread.
         mCondition.notify_all();
      }

   private:
      struct Event
      {
         SourceVoice* voice;
         Kind kind;
         void* context;
      };

      void run();

      // Guards the members below, and is released while a callback runs.
      std::mutex mMutex;
      std::condition_variable mCondition;
      std::deque<Event> mEvents;
      // Running totals of events. An event enters mDelivered once, whether it was called, dropped
      // by forget or discarded by finish, so mDelivered never passes mQueued.
      uint64_t mQueued = 0, mDelivered = 0;
      // The voice whose event is being handled outside the lock, or null. forget waits on it
      // before the voice may be deleted.
      SourceVoice* mDelivering = nullptr;
      bool mStop = false;
      std::thread mThread;
   };
   CallbackThread sCallbacks;

   /// A call held for its operation set's commit.
   struct Pending
   {
      uint32_t set;
      // Compared by address only, to remove a destroyed voice's calls; apply holds the same
      // pointer and would otherwise run on freed memory.
      void* voice;
      std::string what;
      std::function<void()> apply;
   };

   struct MasterVoice final : IXAudio2MasteringVoice
   {
      uint32_t id;
      Engine* engine;
      uint32_t channels, rate;
      float volume = 1.0f;

      MasterVoice(Engine* e, uint32_t c, uint32_t r) : id(sNextId++), engine(e), channels(c), rate(r) { ++sLiveVoices; }
      ~MasterVoice() override { --sLiveVoices; }

      void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("master#%u.GetVoiceDetails() = %u channels, %u Hz", id, channels, rate);
         *details = XAUDIO2_VOICE_DETAILS{0, channels, rate};
      }
      HRESULT SetVolume(float v, uint32_t set) override;
      HRESULT SetOutputMatrix(IXAudio2Voice*, uint32_t, uint32_t, const float*, uint32_t) override
      {
         sCore.log("master#%u.SetOutputMatrix()", id);
         return OK;
      }
      void DestroyVoice() override;
   };

   struct SourceVoice final : IXAudio2SourceVoice
   {
      struct Queued
      {
         XAUDIO2_BUFFER record;
         double position = 0; ///< frames into the play region, fractional between mix frames
         uint32_t loopsDone = 0;
         uint32_t begin() const { return record.PlayBegin; }
         // Frames in the play region. A PlayLength of 0 means up to the end of the data: 400 bytes
         // at align 4 with PlayBegin 60 give 100 - 60 = 40. SubmitSourceBuffer refuses regions
         // that begin at or past the end, so the result is at least 1.
         uint32_t length(uint32_t align) const
         {
            return record.PlayLength ? record.PlayLength : record.AudioBytes / align - record.PlayBegin;
         }
      };

      uint32_t id;
      Engine* engine;
      WAVEFORMATEX format;
      // Upper bound for SetFrequencyRatio. CreateSourceVoice refuses a value below
      // XAUDIO2_MIN_FREQ_RATIO, which keeps the bounds given to std::clamp in order.
      float maxRatio;
      IXAudio2VoiceCallback* callback;
      bool started = false;
      // Set before the voice leaves its engine, so that a flush made from a callback still running
      // queues no new events for it.
      bool destroyed = false;
      float volume = 1.0f, ratio = 1.0f;
      std::vector<float> matrix; ///< empty: every source channel to its own output, mono to all
      std::deque<Queued> queue;
      // Whole source frames passed since the voice was made, repeats of a loop included.
      uint64_t samplesPlayed = 0;

      SourceVoice(Engine* e, const WAVEFORMATEX& f, float m, IXAudio2VoiceCallback* c)
         : id(sNextId++), engine(e), format(f), maxRatio(m), callback(c)
      {
         ++sLiveVoices;
      }
      ~SourceVoice() override { --sLiveVoices; }

      uint32_t align() const { return format.nBlockAlign ? format.nBlockAlign : 1; }

      /// Applies now for operation set 0, else holds the call for the engine's commit of its set.
      HRESULT applyOrHold(uint32_t set, const std::string& what, std::function<void()> apply);

      void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("voice#%u.GetVoiceDetails()", id);
         *details = XAUDIO2_VOICE_DETAILS{0, format.nChannels, format.nSamplesPerSec};
      }
      HRESULT SetVolume(float v, uint32_t set) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         char text[32];
         sCore.log("voice#%u.SetVolume(%g, %s)", id, v, setName(set, text, sizeof(text)));
         HRESULT hr;
         if (failing("SetVolume", hr))
            return hr;
         // The value is captured now and written when the lambda runs, at once or at the commit.
         // Until then a held call has no effect on the sound.
         return applyOrHold(set, "SetVolume", [this, v] { volume = v; });
      }
      HRESULT SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                              const float* levels, uint32_t set) override;
      HRESULT Start(uint32_t flags, uint32_t set) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         char text[32];
         sCore.log("voice#%u.Start(%u, %s)", id, flags, setName(set, text, sizeof(text)));
         HRESULT hr;
         if (failing("Start", hr))
            return hr;
         return applyOrHold(set, "Start", [this] { started = true; });
      }
      HRESULT Stop(uint32_t flags, uint32_t set) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         char text[32];
         sCore.log("voice#%u.Stop(%u, %s)", id, flags, setName(set, text, sizeof(text)));
         HRESULT hr;
         if (failing("Stop", hr))
            return hr;
         return applyOrHold(set, "Stop", [this] { started = false; });
      }
      HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* b, const void*) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("voice#%u.SubmitSourceBuffer(flags 0x%x, %u bytes, play %u+%u, loop %u+%u x%u)", id, b->Flags,
                   b->AudioBytes, b->PlayBegin, b->PlayLength, b->LoopBegin, b->LoopLength, b->LoopCount);
         HRESULT hr;
         if (failing("SubmitSourceBuffer", hr))
            return hr;
         // Whole frames in the data. The checks below work in frames and use 64 bits, so PlayBegin
         // + PlayLength cannot wrap. Of 100 frames, a region of 60+40 passes and 60+41 is refused.
         const uint64_t frames = b->AudioBytes / align();
         if (!b->pAudioData || b->AudioBytes == 0 || b->AudioBytes % align() || queue.size() >= MaxQueuedBuffers ||
             b->PlayBegin >= frames || uint64_t(b->PlayBegin) + b->PlayLength > frames)
         {
            sCore.log("  refused");
            return XAUDIO2_E_INVALID_CALL;
         }
         // Copies the record but not the samples it points to. step reads them as it plays, so the
         // client must keep that memory until the buffer has left the queue.
         queue.push_back(Queued{*b});
         return OK;
      }
      HRESULT FlushSourceBuffers() override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         // A started voice keeps the buffer it is playing.
         const size_t keep = started && !queue.empty() ? 1 : 0;
         sCore.log("voice#%u.FlushSourceBuffers() drops %zu", id, queue.size() - keep);
         if (failing("FlushSourceBuffers", hr))
            return hr;
         // Drops from the back, so the buffer at the front, when kept, stays with its position
         // untouched.
         while (queue.size() > keep)
         {
            if (!destroyed)
               sCallbacks.push(this, CallbackThread::BufferEnd, queue.back().record.pContext);
            queue.pop_back();
         }
         return OK;
      }
      void GetState(XAUDIO2_VOICE_STATE* state) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         // The front buffer is the one playing or next to play. A buffer leaves this count as soon
         // as it is retired, which can be before its OnBufferEnd has run.
         state->pCurrentBufferContext = queue.empty() ? nullptr : queue.front().record.pContext;
         state->BuffersQueued = uint32_t(queue.size());
         state->SamplesPlayed = samplesPlayed;
         sCore.log("voice#%u.GetState() = %u queued, %llu played", id, state->BuffersQueued,
                   static_cast<unsigned long long>(samplesPlayed));
      }
      HRESULT SetFrequencyRatio(float r, uint32_t set) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         char text[32];
         sCore.log("voice#%u.SetFrequencyRatio(%g, %s)", id, r, setName(set, text, sizeof(text)));
         HRESULT hr;
         if (failing("SetFrequencyRatio", hr))
            return hr;
         // The log shows the ratio asked for, while the clamped one is stored: with a maximum of
         // 2, a request for 5 plays at 2.
         const float clamped = std::clamp(r, XAUDIO2_MIN_FREQ_RATIO, maxRatio);
         return applyOrHold(set, "SetFrequencyRatio", [this, clamped] { ratio = clamped; });
      }
      void DestroyVoice() override;

      /// The gain from source channel s to output channel d.
      float gain(uint32_t s, uint32_t d, uint32_t outputs) const
      {
         // Levels are laid out by output, then source. For a stereo source, output 1 and source 0
         // give index 2 * 1 + 0 = 2. SetOutputMatrix has checked the size against the format and
         // the mastering voice.
         if (!matrix.empty())
            return matrix[size_t(format.nChannels) * d + s];
         return format.nChannels == 1 || s == d ? 1.0f : 0.0f;
      }

      // Plays frames mix frames from the core's mix start.
      void step(uint32_t frames, uint32_t outputs)
      {
         if (!started || format.nSamplesPerSec == 0)
            return;
         // Source frames passed in one mix frame. A voice at half of MixRate with ratio 1 advances
         // 0.5, so each source frame is heard twice; there is no interpolation.
         const double advance = double(format.nSamplesPerSec) * ratio / StandIn::StandInCore::MixRate;
         const uint32_t channels = format.nChannels;
         for (uint32_t i = 0; i < frames && !queue.empty(); ++i)
         {
            // position is below the region's length here: a new buffer starts at 0 in a region of
            // at least one frame, and finishPlayedBuffers restores the rule after each advance.
            // The read below therefore stays inside the data.
            Queued& q = queue.front();
            const uint32_t frame = q.begin() + uint32_t(q.position);
            const uint8_t* p = q.record.pAudioData + size_t(frame) * align();
            float out[2] = {0, 0};
            for (uint32_t s = 0; s < channels; ++s)
            {
               const float v = StandIn::pcmSample(p, format.wBitsPerSample, s) * volume;
               // The mix is stereo, so outputs past the second are left out. A single output goes
               // to both sides in the call below.
               for (uint32_t d = 0; d < std::min(outputs, 2u); ++d)
                  out[d] += v * gain(s, d, outputs);
            }
            sCore.mix(sCore.mixStart() + i, out[0], outputs > 1 ? out[1] : out[0]);
            const double next = q.position + advance;
            // Subtracts the truncated positions so fractions are not lost over time: going from
            // 0.5 to 1.0 counts 1 frame, from 1.0 to 1.5 counts none.
            samplesPlayed += uint64_t(next) - uint64_t(q.position);
            q.position = next;
            finishPlayedBuffers();
         }
      }

      // Loops or retires the front buffer while its play region is used up, carrying the rest of the
      // step into the next buffer.
      void finishPlayedBuffers()
      {
         // Loops because one step can use up several short buffers. In a region of 100 frames,
         // going from 99 by 1.5 gives 100.5, and 0.5 is carried on.
         while (!queue.empty() && queue.front().position >= queue.front().length(align()))
         {
            Queued& q = queue.front();
            const double carry = q.position - q.length(align());
            // LoopCount counts repeats after the first pass, so 2 plays the region three times. An
            // infinite count never retires the buffer here; a flush of the stopped voice can
            // remove it.
            if (q.record.LoopCount && (q.record.LoopCount == XAUDIO2_LOOP_INFINITE || q.loopsDone < q.record.LoopCount))
            {
               ++q.loopsDone;
               q.position = carry;
               sCallbacks.push(this, CallbackThread::LoopEnd, q.record.pContext);
               continue;
            }
            // Copied because pop_front destroys the element q refers to, while the context and
            // flags are still needed.
            const XAUDIO2_BUFFER done = q.record;
            queue.pop_front();
            // Pushed before StreamEnd, and events are delivered in order, so the client hears of
            // its last buffer before the end of the stream.
            sCallbacks.push(this, CallbackThread::BufferEnd, done.pContext);
            if (done.Flags & XAUDIO2_END_OF_STREAM)
               sCallbacks.push(this, CallbackThread::StreamEnd, nullptr);
            // If the queue has run dry the carry is dropped, and a buffer submitted later starts
            // at its first frame.
            if (!queue.empty())
               queue.front().position = carry;
         }
      }
   };

   struct Engine final : IXAudio2
   {
      uint32_t id;
      std::atomic<uint32_t> refs{1};
      bool initialized = false;
      MasterVoice* master = nullptr;
      std::vector<SourceVoice*> sources;
      std::vector<Pending> pending;

      // Runs under the core's mutex, held by CreateInstance, as it changes sNextId, sEngines and
      // sLiveEngines. The first live engine makes the callback thread ready to start.
      Engine() : id(sNextId++)
      {
         sEngines.push_back(this);
         if (sLiveEngines++ == 0)
            sCallbacks.start();
      }
      ~Engine() override
      {
         // Teardown in stages: unlink the voices under the mutex so no step finds them, wait out
         // their callbacks without it, then delete them under it. Waiting with the mutex held
         // could deadlock with a callback that calls into its voice. Held calls are dropped with
         // the engine, not applied.
         std::vector<SourceVoice*> left;
         MasterVoice* leftMaster;
         {
            std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
            // Voices left behind go with their engine.
            if (!sources.empty() || master)
               sCore.log("engine#%u freed with %zu voices left", id, sources.size() + (master ? 1 : 0));
            left.swap(sources);
            for (SourceVoice* v : left)
               v->destroyed = true;
            leftMaster = master;
            master = nullptr;
            sEngines.erase(std::remove(sEngines.begin(), sEngines.end(), this), sEngines.end());
         }
         for (SourceVoice* v : left)
            sCallbacks.forget(v);
         bool last;
         {
            std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
            for (SourceVoice* v : left)
               delete v;
            delete leftMaster;
            last = --sLiveEngines == 0;
         }
         // Outside the mutex: a callback still running may be waiting for it.
         if (last)
            sCallbacks.finish();
      }

      HRESULT QueryInterface(const GUID& iid, void** object) override
      {
         *object = nullptr;
         if (!(iid == IID_IXAudio2) && !(iid == COM::IID_IUnknown))
            return COM::E_NOINTERFACE;
         *object = static_cast<IXAudio2*>(this);
         AddRef();
         return OK;
      }
      uint32_t AddRef() override { return refs.fetch_add(1) + 1; }
      uint32_t Release() override
      {
         // The count is kept in a local because the member is gone after the delete. fetch_sub
         // returns the old value, so exactly one caller sees 0.
         const uint32_t left = refs.fetch_sub(1) - 1;
         if (left == 0)
         {
            sCore.log("engine#%u.Release() frees the engine", id);
            delete this; // outside the core's mutex: the callback thread may be waiting for it
         }
         return left;
      }
      HRESULT GetDeviceCount(uint32_t* count) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("engine#%u.GetDeviceCount() = %zu", id, sDevices.size());
         HRESULT hr;
         if (failing("GetDeviceCount", hr))
            return hr;
         *count = uint32_t(sDevices.size());
         return OK;
      }
      HRESULT GetDeviceDetails(uint32_t index, XAUDIO2_DEVICE_DETAILS* details) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("engine#%u.GetDeviceDetails(%u)", id, index);
         HRESULT hr;
         if (failing("GetDeviceDetails", hr))
            return hr;
         if (index >= sDevices.size())
            return COM::E_INVALIDARG;
         // The copies below write no terminator; clearing the record first leaves a zero after
         // each string.
         memset(details, 0, sizeof(*details));
         const std::u16string deviceId = u"standin:" + std::u16string(1, char16_t(u'0' + index % 10));
         std::copy(deviceId.begin(), deviceId.end(), details->DeviceID);
         const std::u16string& name = sDevices[index].name;
         std::copy(name.begin(), name.begin() + long(std::min<size_t>(name.size(), 255)), details->DisplayName);
         details->Role = index == 0 ? GlobalDefaultDevice : NotDefaultDevice;
         WAVEFORMATEX& f = details->OutputFormat.Format;
         f.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
         f.nChannels = uint16_t(sDevices[index].channels);
         f.nSamplesPerSec = StandIn::StandInCore::MixRate;
         f.wBitsPerSample = 16;
         // Two bytes a sample at 16 bits, so a stereo device has 4 bytes a frame.
         f.nBlockAlign = uint16_t(f.nChannels * 2);
         f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
         // The bytes that WAVEFORMATEXTENSIBLE adds after its WAVEFORMATEX part.
         f.cbSize = 22;
         details->OutputFormat.wValidBitsPerSample = 16;
         details->OutputFormat.dwChannelMask = channelMask(sDevices[index].channels);
         return OK;
      }
      HRESULT Initialize(uint32_t flags, uint32_t processor) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("engine#%u.Initialize(%u, 0x%x)", id, flags, processor);
         HRESULT hr;
         if (failing("Initialize", hr))
            return hr;
         initialized = true;
         return OK;
      }
      HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* f, uint32_t flags,
                                float maxFrequencyRatio, IXAudio2VoiceCallback* callback, const void* sends,
                                const void* effects) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("engine#%u.CreateSourceVoice(tag %u, %u channels, %u Hz, %u bits, align %u, %u bytes/s, "
                   "flags %u, max ratio %g, %s, sends %s, effects %s)",
                   id, f->wFormatTag, f->nChannels, f->nSamplesPerSec, f->wBitsPerSample, f->nBlockAlign,
                   f->nAvgBytesPerSec, flags, maxFrequencyRatio, callback ? "callback" : "no callback",
                   sends ? "some" : "none", effects ? "some" : "none");
         *voice = nullptr;
         HRESULT hr;
         if (failing("CreateSourceVoice", hr))
            return hr;
         // The derived fields must agree with the basic ones: 16-bit stereo at 44100 Hz needs
         // align 2 * 16 / 8 = 4 and 4 * 44100 = 176400 bytes a second. step relies on this when it
         // turns a frame number into a byte offset.
         const bool goodFormat = f->wFormatTag == WAVE_FORMAT_PCM && f->nChannels >= 1 && f->nChannels <= 64 &&
                                 (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) &&
                                 f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8 &&
                                 f->nAvgBytesPerSec == f->nBlockAlign * f->nSamplesPerSec && f->nSamplesPerSec;
         // Needs Initialize and a mastering voice first. The ratio test is written as a negated >=
         // so that a NaN is refused as well.
         if (!initialized || !master || !goodFormat || !(maxFrequencyRatio >= XAUDIO2_MIN_FREQ_RATIO))
         {
            sCore.log("  refused");
            return XAUDIO2_E_INVALID_CALL;
         }
         SourceVoice* v = new SourceVoice(this, *f, maxFrequencyRatio, callback);
         sources.push_back(v);
         sCore.log("  = voice#%u", v->id);
         *voice = v;
         return OK;
      }
      HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, uint32_t channels, uint32_t rate,
                                   uint32_t flags, uint32_t deviceIndex, const void* effects) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("engine#%u.CreateMasteringVoice(%u channels, %u Hz, flags %u, device %u, effects %s)", id,
                   channels, rate, flags, deviceIndex, effects ? "some" : "none");
         *voice = nullptr;
         HRESULT hr;
         if (failing("CreateMasteringVoice", hr))
            return hr;
         if (!initialized || master || deviceIndex >= sDevices.size())
         {
            sCore.log("  refused");
            return XAUDIO2_E_INVALID_CALL;
         }
         // Zero means a default: the channel count of the chosen device and the core's mix rate.
         // The channel count is what SetOutputMatrix later requires as its number of destination
         // channels.
         master = new MasterVoice(this, channels ? channels : sDevices[deviceIndex].channels,
                                  rate ? rate : StandIn::StandInCore::MixRate);
         sCore.log("  = master#%u", master->id);
         *voice = master;
         return OK;
      }
      HRESULT CommitChanges(uint32_t set) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         std::vector<Pending> now;
         std::vector<Pending> later;
         // Splits the held calls while keeping their order, so when one set holds SetVolume(0.2)
         // and then SetVolume(0.8), the voice ends at 0.8.
         for (Pending& p : pending)
            (set == XAUDIO2_COMMIT_ALL || p.set == set ? now : later).push_back(std::move(p));
         pending = std::move(later);
         sCore.log("engine#%u.CommitChanges(%u) applies %zu", id, set, now.size());
         HRESULT hr;
         if (failing("CommitChanges", hr))
            return hr;
         for (Pending& p : now)
            p.apply();
         return OK;
      }
   };

   // Called with the core's mutex held, which guards engine->pending. The lambdas capture the
   // voice itself, so DestroyVoice has to remove what is held here before it deletes the voice.
   HRESULT SourceVoice::applyOrHold(uint32_t set, const std::string& what, std::function<void()> apply)
   {
      if (set == XAUDIO2_COMMIT_NOW)
         apply();
      else
         engine->pending.push_back(Pending{set, this, what, std::move(apply)});
      return OK;
   }

   HRESULT SourceVoice::SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels,
                                        uint32_t destinationChannels, const float* levels, uint32_t set)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      std::string text;
      const size_t count = size_t(sourceChannels) * destinationChannels;
      // With null levels the loop does not run: the log shows an empty list and the call is
      // refused below.
      for (size_t i = 0; levels && i < count; ++i)
      {
         char one[24];
         snprintf(one, sizeof(one), "%s%.4g", i ? ", " : "", double(levels[i]));
         text += one;
      }
      char setText[32];
      sCore.log("voice#%u.SetOutputMatrix(%s, %u, %u, [%s], %s)", id,
                destination == engine->master ? "master" : destination ? "other" : "default", sourceChannels,
                destinationChannels, text.c_str(), setName(set, setText, sizeof(setText)));
      HRESULT hr;
      if (failing("SetOutputMatrix", hr))
         return hr;
      // A null destination stands for the mastering voice. The counts must match the voice's
      // format and the mastering voice, because gain indexes the matrix without a check of its
      // own.
      if (!engine->master || (destination && destination != engine->master) || !levels ||
          sourceChannels != format.nChannels || destinationChannels != engine->master->channels)
      {
         sCore.log("  refused");
         return XAUDIO2_E_INVALID_CALL;
      }
      // A copy, since the client's array may be gone by the time a held call is committed.
      std::vector<float> copy(levels, levels + count);
      return applyOrHold(set, "SetOutputMatrix", [this, copy] { matrix = copy; });
   }

   // Buffers still queued vanish without an OnBufferEnd, and events already queued for the voice
   // are dropped.
   void SourceVoice::DestroyVoice()
   {
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("voice#%u.DestroyVoice()", id);
         // No step reaches it from here on; a callback running for it may still call it.
         destroyed = true;
         auto& list = engine->sources;
         list.erase(std::remove(list.begin(), list.end(), this), list.end());
      }
      // Done with the core's mutex released: a callback in progress may need it to finish, and
      // this waits for that callback unless it is the caller.
      sCallbacks.forget(this);
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      auto& pending = engine->pending;
      // Only after forget, since a callback still running could have held further calls for this
      // voice.
      pending.erase(std::remove_if(pending.begin(), pending.end(), [this](const Pending& p) { return p.voice == this; }),
                    pending.end());
      delete this;
   }

   HRESULT MasterVoice::SetVolume(float v, uint32_t set)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      char text[32];
      sCore.log("master#%u.SetVolume(%g, %s)", id, v, setName(set, text, sizeof(text)));
      volume = v;
      return OK;
   }

   // Source voices stay alive, but no new one can be created until there is another mastering
   // voice. Deleting under the lock is fine, as the mutex belongs to the core and not to the
   // voice.
   void MasterVoice::DestroyVoice()
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      sCore.log("master#%u.DestroyVoice()", id);
      engine->master = nullptr;
      delete this;
   }

   // Takes one event at a time in queue order. mMutex is held except while the voice is read and
   // called.
   void CallbackThread::run()
   {
      std::unique_lock<std::mutex> lock(mMutex);
      for (;;)
      {
         mCondition.wait(lock, [&] { return mStop || !mEvents.empty(); });
         // Stop wins over waiting events; finish discards and counts them after the join.
         if (mStop)
            return;
         const Event event = mEvents.front();
         mEvents.pop_front();
         // Set before the unlock, so a forget that gets the mutex next sees the voice in use and
         // waits instead of letting it be deleted.
         mDelivering = event.voice;
         lock.unlock();
         IXAudio2VoiceCallback* callback = event.voice->callback;
         const uint32_t id = event.voice->id;
         // A voice without a callback still has its events taken and counted, so waitIdle ends for
         // it too.
         if (callback)
         {
            switch (event.kind)
            {
               case BufferEnd:
                  sCore.log("voice#%u <- OnBufferEnd", id);
                  callback->OnBufferEnd(event.context);
                  break;
               case StreamEnd:
                  sCore.log("voice#%u <- OnStreamEnd", id);
                  callback->OnStreamEnd();
                  break;
               case LoopEnd:
                  sCore.log("voice#%u <- OnLoopEnd", id);
                  callback->OnLoopEnd(event.context);
                  break;
            }
         }
         // From here on only the bookkeeping is touched, not the voice, which its own callback may
         // have deleted. The notify wakes forget and waitIdle.
         lock.lock();
         mDelivering = nullptr;
         ++mDelivered;
         mCondition.notify_all();
      }
   }

   struct ClassFactory final : COM::IClassFactory
   {
      HRESULT QueryInterface(const GUID& iid, void** object) override
      {
         *object = nullptr;
         if (!(iid == COM::IID_IClassFactory) && !(iid == COM::IID_IUnknown))
            return COM::E_NOINTERFACE;
         *object = static_cast<COM::IClassFactory*>(this);
         return OK;
      }
      uint32_t AddRef() override { return 2; }
      uint32_t Release() override { return 1; } // one factory for the library's life
      HRESULT CreateInstance(COM::IUnknown* outer, const GUID& iid, void** object) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         sCore.log("CreateInstance(XAudio2)");
         *object = nullptr;
         HRESULT hr;
         if (failing("CreateInstance", hr))
            return hr;
         if (outer)
            return COM::CLASS_E_NOAGGREGATION;
         Engine* engine = new Engine;
         sCore.log("  = engine#%u", engine->id);
         // A new engine holds one reference and a successful query adds a second, so the Release
         // leaves the client with one. If the query fails, that Release frees the engine.
         hr = engine->QueryInterface(iid, object);
         engine->Release();
         return hr;
      }
      HRESULT LockServer(bool) override { return OK; }
   };
   ClassFactory sFactory;

   // Fills the list when the library loads, so a client finds a stereo device without a reset. It
   // stands after sDevices because statics of one source file are built in order of definition.
   struct DefaultDevices
   {
      DefaultDevices() { setDevices(1, 2); }
   } sDefaultDevices;
}

XA_EXPORT HRESULT DllGetClassObject(const GUID& clsid, const GUID& iid, void** object)
{
   *object = nullptr;
   if (!(clsid == CLSID_XAudio2))
      return COM::CLASS_E_CLASSNOTAVAILABLE;
   // The factory checks the interface id and clears the object pointer again. It is a static
   // object, so no reference count keeps it alive.
   return sFactory.QueryInterface(iid, object);
}

// The test controls.

/// Log, failures, clock, mix, ids and the device list back to the start (one stereo device).
XA_EXPORT void xaStandInReset()
{
   // Engines and voices still alive keep their ids and stay in the live counts, so release them
   // first or new ids may repeat theirs.
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   sCore.reset();
   sNextId = 1;
   setDevices(1, 2);
}

/// Moves the clock on by ms, playing every started source voice, and returns once the callbacks that
/// this caused have run.
XA_EXPORT void xaStandInStep(uint32_t ms)
{
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      // The core turns milliseconds into mix frames, and every voice is stepped by the same
      // number, which keeps them in time with one another.
      const uint32_t frames = sCore.advance(ms);
      for (Engine* engine : sEngines)
         for (SourceVoice* voice : engine->sources)
            voice->step(frames, engine->master ? engine->master->channels : 2);
   }
   // After the mutex is released, since the callbacks take it. Events that those callbacks queue
   // in turn may still be pending on return.
   sCallbacks.waitIdle();
}

/// The log so far, one call a line; valid until the next call of this function (tests ask from one thread).
XA_EXPORT const char* xaStandInLog()
{
   static std::string text;
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   // Copied into the static string so the pointer stays good while other threads go on logging.
   text = sCore.logText();
   return text.c_str();
}

XA_EXPORT void xaStandInClearLog() { sCore.clearLog(); }
// call must be a name passed to failing, such as "SubmitSourceBuffer" or "CreateInstance". The
// mastering voice's own calls do not ask, so "SetVolume" affects source voices alone.
XA_EXPORT void xaStandInFail(const char* call, int32_t result) { sCore.setFailure(call, result); }
XA_EXPORT int xaStandInWriteMix(const char* path) { return sCore.writeWav(path) ? 1 : 0; }

/// count output devices of channels channels each (the first the default one).
XA_EXPORT void xaStandInSetDevices(uint32_t count, uint32_t channels)
{
   // Engines read the list on each query, so a change shows at once; a mastering voice already
   // made keeps its channel count.
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   setDevices(count, channels);
}

/// Voices (mastering and source) and engines alive.
XA_EXPORT int xaStandInLiveVoices()
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   return sLiveVoices;
}
XA_EXPORT int xaStandInLiveEngines()
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   return sLiveEngines;
}
