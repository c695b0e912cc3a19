// The DirectSound library of this host: a device object, primary and secondary buffers over rings of bytes
// locked in one or two regions, duplicates sharing their original's bytes, a 3D listener and 3D buffers
// whose deferred settings apply at the listener's commit, and notification positions that set their event
// when the play cursor passes them. Play cursors move only when the test steps the clock; what plays is
// mixed into the core's WAV. Every call is logged and each can be made to fail by name.
//
// Built without DSOUND_OMIT_CREATE8 it exports all three names the back end binds; with it
// "DirectSoundCreate8" is missing (the tests use that build for the binding failure).
#include "../core/standInCore.h"
#include "sfx/dsound/dsoundApi.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string.h>
#include <unistd.h>

// C linkage keeps each exported name unmangled, so it can be looked up by its plain text. Default
// visibility keeps it exported even when the library is built with hidden symbols.
#define DS_EXPORT extern "C" __attribute__((visibility("default")))

using namespace DS;

namespace
{
   // One core serves the whole library: its mutex guards the buffers and counters below, and it
   // holds the log, the failures switched on and the mix clock. The mutex is recursive, so a
   // thread that holds it may enter another locking method.
   StandIn::StandInCore sCore;
   // GetCaps reports this as both the maximum and the free count; creating buffers does not lower
   // it.
   uint32_t sHw3DBuffers = 0;
   // Primary buffers, secondary buffers and duplicates draw from the same sequence. dsStandInReset
   // starts it again at 1, while a buffer that outlives the reset keeps its old number.
   uint32_t sNextId = 1;
   // Counts primaries and duplicates too, unlike sBuffers. dsStandInReset leaves it alone, so a
   // buffer that was never released still shows afterwards.
   int sLiveBuffers = 0;

   struct Device;
   struct Buffer;
   // These pointers hold no reference: the Buffer constructor adds itself and the destructor takes
   // itself out, so an entry is valid while the core's mutex is held.
   std::vector<Buffer*> sBuffers; // every secondary buffer alive, for the mix and the commit

   // Any value other than DS3D_DEFERRED counts as immediate, the same test that Deferred::set
   // makes.
   const char* applyName(uint32_t apply) { return apply == DS3D_DEFERRED ? "deferred" : "immediate"; }

   // Answers a failure switched on for the call, logging it.
   bool failing(const char* call, HRESULT& hr)
   {
      // hr is written whether or not a failure is set, so callers may pass it uninitialised. They
      // ask before changing any state, so a forced failure leaves the buffer or device as it was.
      hr = sCore.failure(call);
      // Any nonzero result makes the call return early, and zero means no failure is switched on.
      if (hr)
         sCore.log("  %s fails 0x%08x", call, uint32_t(hr));
      return hr != 0;
   }

   // Starts at the origin, so a vector setting that was never set reads as (0, 0, 0).
   struct Vec
   {
      float x = 0, y = 0, z = 0;
   };

   // A setting that DirectSound holds until a commit when it is set deferred.
   template <class T> struct Deferred
   {
      // value is the setting in force and pending the one that waits. Both start zeroed, also for
      // plain numbers, because of the braces.
      T value{}, pending{};
      // pending has meaning only while this is true; after a commit it still holds the old number.
      bool dirty = false;
      void set(const T& v, uint32_t apply)
      {
         // With 1 in force, set(5, DS3D_DEFERRED) leaves value at 1 until commit() makes it 5. An
         // immediate set in between clears dirty, so the waiting 5 is dropped and cannot overwrite
         // the newer value later.
         if (apply == DS3D_DEFERRED)
            pending = v, dirty = true;
         else
            value = v, dirty = false;
      }
      // Returns true only when a setting was waiting, which lets the listener's commit log just
      // what changed.
      bool commit()
      {
         if (!dirty)
            return false;
         value = pending;
         dirty = false;
         return true;
      }
   };

   struct Buffer;

   // A second face of a Buffer, not an object of its own: it is a member of the buffer, stores its
   // settings there and forwards reference counting to it. The methods are defined further down
   // because Buffer is still incomplete here.
   struct Buffer3D final : IDirectSound3DBuffer
   {
      // A plain pointer is enough, since the owner contains this object and so outlives it.
      Buffer* owner;
      explicit Buffer3D(Buffer* b) : owner(b) {}
      HRESULT QueryInterface(const GUID& iid, void** object) override;
      uint32_t AddRef() override;
      uint32_t Release() override;
      HRESULT SetPosition(float x, float y, float z, uint32_t apply) override;
      HRESULT SetConeOrientation(float x, float y, float z, uint32_t apply) override;
      HRESULT SetVelocity(float x, float y, float z, uint32_t apply) override;
      HRESULT SetMinDistance(float d, uint32_t apply) override;
      HRESULT SetMaxDistance(float d, uint32_t apply) override;
      HRESULT SetConeAngles(uint32_t inside, uint32_t outside, uint32_t apply) override;
      HRESULT SetConeOutsideVolume(int32_t mb, uint32_t apply) override;
   };

   // Built like Buffer3D: the positions it receives are stored in the owner, where step() reads
   // them.
   struct Notify final : IDirectSoundNotify
   {
      Buffer* owner;
      explicit Notify(Buffer* b) : owner(b) {}
      HRESULT QueryInterface(const GUID& iid, void** object) override;
      uint32_t AddRef() override;
      uint32_t Release() override;
      HRESULT SetNotificationPositions(uint32_t count, const DSBPOSITIONNOTIFY* positions) override;
   };

   // Unlike Buffer3D it keeps its settings itself. Every Buffer contains one, but QueryInterface
   // hands it out only from a primary buffer created with DSBCAPS_CTRL3D.
   struct Listener final : IDirectSound3DListener
   {
      Buffer* owner;
      Deferred<Vec> position, velocity, forward, up;
      Deferred<float> doppler, rolloff;
      explicit Listener(Buffer* b) : owner(b) {}
      HRESULT QueryInterface(const GUID& iid, void** object) override;
      uint32_t AddRef() override;
      uint32_t Release() override;
      HRESULT SetPosition(float x, float y, float z, uint32_t apply) override;
      HRESULT SetOrientation(float fx, float fy, float fz, float ux, float uy, float uz, uint32_t apply) override;
      HRESULT SetVelocity(float x, float y, float z, uint32_t apply) override;
      HRESULT SetDopplerFactor(float f, uint32_t apply) override;
      HRESULT SetRolloffFactor(float f, uint32_t apply) override;
      HRESULT CommitDeferredSettings() override;
   };

   // Holds the sound, its play state and the three extra interfaces as members, all living under
   // one reference count. Calls only change state; sound is made when dsStandInStep calls step().
   struct Buffer final : IDirectSoundBuffer8
   {
      uint32_t id;
      Device* device;
      bool primary;
      uint32_t flags;
      // Shared with duplicates, so bytes written through a lock on one are heard from all of them,
      // and the memory goes when the last of them is freed.
      std::shared_ptr<std::vector<uint8_t>> bytes;
      // Stays all zero for a primary buffer until SetFormat, since a primary is created without a
      // format.
      WAVEFORMATEX format{};
      // Starts at 1, the reference that the creator receives.
      std::atomic<uint32_t> refs{1};
      bool playing = false, looping = false;
      double cursorFrames = 0; // the play cursor in frames, fractional between mix frames
      // In hundredths of a decibel: 0 is full level and negative values are quieter.
      int32_t volume = 0;
      // The playback rate, kept apart from format.nSamplesPerSec so that SetFrequency can change
      // the pitch without touching the format.
      uint32_t frequency = 0;
      // Allows one lock at a time on this buffer. A duplicate has its own flag although the bytes
      // are shared.
      bool locked = false;
      std::vector<DSBPOSITIONNOTIFY> notifications;
      // Written through Buffer3D and applied by the listener's commit. step() does not read these
      // 3D settings, so they change the log and not the mix.
      Deferred<Vec> position, velocity, coneOrientation;
      Deferred<float> minDistance, maxDistance;
      Deferred<uint32_t> coneInside, coneOutside;
      Deferred<int32_t> coneOutsideVolume;
      // These three only store the pointer while the buffer is being constructed, so they may take
      // it before the constructor's body has run.
      Buffer3D buffer3D{this};
      Notify notify{this};
      Listener listener{this};

      // A null fmt leaves the format and the frequency at zero. The caller holds the core's mutex,
      // because the id, the live count and the list are shared.
      Buffer(Device* d, bool isPrimary, uint32_t f, uint32_t size, const WAVEFORMATEX* fmt)
         : id(sNextId++), device(d), primary(isPrimary), flags(f),
           bytes(std::make_shared<std::vector<uint8_t>>(size, 0))
      {
         if (fmt)
            format = *fmt;
         frequency = format.nSamplesPerSec;
         ++sLiveBuffers;
         // Primaries stay out of the list, so they are neither mixed nor visited in the commit's
         // buffer loop.
         if (!primary)
            sBuffers.push_back(this);
      }
      // Runs under the mutex taken in Release, so no step or commit is walking the list meanwhile.
      // For a primary the search finds nothing.
      ~Buffer()
      {
         --sLiveBuffers;
         for (size_t i = 0; i < sBuffers.size(); ++i)
            if (sBuffers[i] == this)
            {
               sBuffers.erase(sBuffers.begin() + long(i));
               break;
            }
      }

      uint32_t size() const { return uint32_t(bytes->size()); }
      // A format that is still zero gives 1, which keeps the divisions by this value valid.
      uint32_t blockAlign() const { return format.nBlockAlign ? format.nBlockAlign : 1; }
      // Drops the fraction first, so the result is a whole number of frames: cursor 10.7 with
      // 4-byte frames gives 40, not 42.
      uint32_t cursorBytes() const { return uint32_t(cursorFrames) * blockAlign(); }

      HRESULT QueryInterface(const GUID& iid, void** object) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         const char* what = iid == IID_IDirectSoundBuffer8        ? "IDirectSoundBuffer8"
                            : iid == IID_IDirectSound3DBuffer     ? "IDirectSound3DBuffer"
                            : iid == IID_IDirectSound3DListener   ? "IDirectSound3DListener"
                            : iid == IID_IDirectSoundNotify       ? "IDirectSoundNotify"
                                                                  : "unknown";
         sCore.log("buffer#%u.QueryInterface(%s)", id, what);
         *object = nullptr;
         if (failing("QueryInterface", hr))
            return hr;
         // Which interfaces exist depends on the creation flags: 3D and notification need a
         // secondary buffer, the listener a primary one. A known interface asked of the wrong kind
         // ends in E_NOINTERFACE like an unknown one. The casts matter, because the caller reads
         // the void pointer as exactly that interface.
         if (iid == IID_IDirectSoundBuffer8)
            *object = static_cast<IDirectSoundBuffer8*>(this);
         else if (iid == IID_IDirectSound3DBuffer && !primary && (flags & DSBCAPS_CTRL3D))
            *object = static_cast<IDirectSound3DBuffer*>(&buffer3D);
         else if (iid == IID_IDirectSound3DListener && primary && (flags & DSBCAPS_CTRL3D))
            *object = static_cast<IDirectSound3DListener*>(&listener);
         else if (iid == IID_IDirectSoundNotify && !primary && (flags & DSBCAPS_CTRLPOSITIONNOTIFY))
            *object = static_cast<IDirectSoundNotify*>(&notify);
         if (!*object)
            return E_NOINTERFACE;
         // The reference goes on the buffer whichever interface was handed out, since the others
         // forward their Release here.
         refs.fetch_add(1);
         return OK;
      }
      uint32_t AddRef() override { return refs.fetch_add(1) + 1; }
      uint32_t Release() override
      {
         // fetch_sub returns the count before the change, hence the - 1. The result is kept in a
         // local because the object may be gone by the return.
         const uint32_t left = refs.fetch_sub(1) - 1;
         if (left == 0)
         {
            // The mutex belongs to the global core and not to this buffer, so the guard can still
            // unlock it after the delete.
            std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
            sCore.log("buffer#%u freed", id);
            delete this;
         }
         return left;
      }

      HRESULT GetCurrentPosition(uint32_t* play, uint32_t* write) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("buffer#%u.GetCurrentPosition() = %u", id, cursorBytes());
         if (failing("GetCurrentPosition", hr))
            return hr;
         if (play)
            *play = cursorBytes();
         // The write cursor is one frame ahead of the play cursor, wrapped around the ring: with
         // 400 bytes, 4-byte frames and play at 396 it is 0. An empty buffer gives 0 and avoids a
         // modulo by zero.
         if (write)
            *write = size() ? (cursorBytes() + blockAlign()) % size() : 0;
         return OK;
      }
      // Only a forced failure of this call reaches the log. Looping is reported only while the
      // buffer plays, although the flag itself survives a Stop.
      HRESULT GetStatus(uint32_t* status) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         if (failing("GetStatus", hr))
            return hr;
         *status = (playing ? DSBSTATUS_PLAYING : 0) | (playing && looping ? DSBSTATUS_LOOPING : 0);
         return OK;
      }
      HRESULT Lock(uint32_t offset, uint32_t count, void** r1, uint32_t* n1, void** r2, uint32_t* n2,
                   uint32_t lockFlags) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("buffer#%u.Lock(%u, %u, 0x%x)", id, offset, count, lockFlags);
         if (failing("Lock", hr))
            return hr;
         // A primary has no bytes to lock. Limiting count to the ring's size keeps the wrapped
         // region from running into the first one.
         if (primary || locked || offset >= size() || count == 0 || count > size())
            return ERR_INVALIDPARAM;
         // The second region is the wrapped rest, from the ring's start.
         const uint32_t first = std::min(count, size() - offset);
         *r1 = bytes->data() + offset;
         *n1 = first;
         // With 1000 bytes, a lock of 300 at offset 900 gives 100 bytes at 900 and 200 at 0. When
         // nothing wraps, the second pointer is null and its size 0. Both outputs are optional.
         if (r2)
            *r2 = count > first ? bytes->data() : nullptr;
         if (n2)
            *n2 = count - first;
         locked = true;
         return OK;
      }
      // The caller wrote straight into the ring, so nothing is copied back; the regions are only
      // logged and the lock is given up.
      HRESULT Unlock(void* r1, uint32_t n1, void* r2, uint32_t n2) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("buffer#%u.Unlock(%u, %u)", id, n1, n2);
         if (failing("Unlock", hr))
            return hr;
         if (!locked)
            return ERR_INVALIDPARAM;
         locked = false;
         return OK;
      }
      HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t playFlags) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("buffer#%u.Play(%u, %u, %u)", id, reserved, priority, playFlags);
         if (failing("Play", hr))
            return hr;
         // The cursor is not moved, so playing resumes where Stop left it. Calling Play on a
         // playing buffer only renews the looping choice.
         playing = true;
         looping = (playFlags & DSBPLAY_LOOPING) != 0;
         return OK;
      }
      HRESULT SetCurrentPosition(uint32_t position) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("buffer#%u.SetCurrentPosition(%u)", id, position);
         if (failing("SetCurrentPosition", hr))
            return hr;
         if (position > size())
            return ERR_INVALIDPARAM;
         // The integer division rounds down to a frame start: byte 10 with 4-byte frames becomes
         // frame 2, byte 8.
         cursorFrames = double(position / blockAlign());
         return OK;
      }
      // f is read for the log before any check, so it must not be null, not even when the call is
      // going to fail.
      HRESULT SetFormat(const WAVEFORMATEX* f) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("buffer#%u.SetFormat(tag %u, %u channels, %u Hz, %u bits, align %u, %u bytes/s)", id,
                   f->wFormatTag, f->nChannels, f->nSamplesPerSec, f->wBitsPerSample, f->nBlockAlign,
                   f->nAvgBytesPerSec);
         if (failing("SetFormat", hr))
            return hr;
         // A secondary buffer keeps the format it was created with.
         if (!primary)
            return ERR_INVALIDPARAM;
         format = *f;
         return OK;
      }
      HRESULT SetVolume(int32_t mb) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("buffer#%u.SetVolume(%d)", id, mb);
         if (failing("SetVolume", hr))
            return hr;
         if (mb < DSBVOLUME_MIN || mb > DSBVOLUME_MAX)
            return ERR_INVALIDPARAM;
         volume = mb;
         return OK;
      }
      HRESULT SetFrequency(uint32_t hz) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("buffer#%u.SetFrequency(%u)", id, hz);
         if (failing("SetFrequency", hr))
            return hr;
         // The range check also keeps a rejected rate from replacing the one in use.
         if (hz < DSBFREQUENCY_MIN || hz > DSBFREQUENCY_MAX)
            return ERR_INVALIDPARAM;
         frequency = hz;
         return OK;
      }
      HRESULT Stop() override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("buffer#%u.Stop()", id);
         if (failing("Stop", hr))
            return hr;
         // The cursor and the looping flag stay as they are.
         playing = false;
         return OK;
      }

      // Plays frames mix frames from the core's mix start: mixes them and moves the cursor, setting the
      // event of every notification position the cursor passes.
      void step(uint32_t frames)
      {
         if (!playing || size() == 0 || frequency == 0)
            return;
         const uint32_t align = blockAlign();
         const uint32_t totalFrames = size() / align;
         // The buffer is shorter than one frame. Otherwise an incomplete frame at the end is not
         // played: 10 bytes of 4-byte frames count as 2.
         if (totalFrames == 0)
            return;
         // 2000 units are a factor of ten in amplitude, so -600 gives 10^-0.3, about 0.5. The
         // minimum is taken as true silence instead of a tiny gain.
         const float gain = volume <= DSBVOLUME_MIN ? 0.0f : std::pow(10.0f, float(volume) / 2000.0f);
         // Source frames per mix frame. At half the mix rate this is 0.5, so each source frame is
         // used for two mix frames; nothing is interpolated.
         const double advance = double(frequency) / StandIn::StandInCore::MixRate;
         const uint32_t channels = format.nChannels ? format.nChannels : 1;
         const uint32_t bits = format.wBitsPerSample;
         // Taken before the loop moves the cursor, because the notification test below measures
         // from where this step began.
         uint64_t startByte = cursorBytes();
         uint64_t passedBytes = 0;
         for (uint32_t i = 0; i < frames && playing; ++i)
         {
            const uint32_t frame = uint32_t(cursorFrames);
            const uint8_t* p = bytes->data() + size_t(frame) * align;
            const float left = StandIn::pcmSample(p, bits, 0);
            // Mono goes to both sides, and channels beyond the second are not mixed.
            const float right = channels > 1 ? StandIn::pcmSample(p, bits, 1) : left;
            // Each buffer counts from the same mix start, so all buffers stepped in one call line
            // up in time.
            sCore.mix(sCore.mixStart() + i, left * gain, right * gain);
            const double next = cursorFrames + advance;
            // Counts whole frames entered, before any wrap: going from 3.5 to 4.0 passes one
            // frame, from 3.0 to 3.5 none. The total therefore keeps growing across the loop
            // point.
            passedBytes += (uint32_t(next) - frame) * uint64_t(align);
            cursorFrames = next;
            if (cursorFrames >= totalFrames)
            {
               // Subtracting keeps the fraction, so a loop does not drift: with 100 frames, 100.25
               // becomes 0.25. Without looping the buffer stops and rewinds to 0, which also ends
               // the for loop.
               if (looping)
                  cursorFrames -= totalFrames;
               else
                  playing = false, cursorFrames = 0;
            }
         }
         for (const DSBPOSITIONNOTIFY& n : notifications)
         {
            // Passed when the offset lies in (start, start + passed] around the ring.
            const uint64_t ahead = (uint64_t(n.dwOffset) + size() - startByte % size()) % size();
            // With 400 bytes, a start at 360 and 80 passed, offset 0 is 40 ahead and is set, while
            // offset 100 is 140 ahead and is not. An offset equal to the start is 0 ahead and
            // needs a full turn of 400. Each entry fires at most once a step, however many turns
            // were made.
            if ((ahead > 0 && ahead <= passedBytes) || (ahead == 0 && passedBytes >= size()))
            {
               // The event is a file descriptor; writing an eight-byte 1 is how a Linux eventfd is
               // signalled. A failed write is logged and the remaining notifications still get
               // their turn.
               const uint64_t one = 1;
               if (write(n.hEventNotify, &one, sizeof(one)) != sizeof(one))
                  sCore.log("buffer#%u notification event %d could not be set", id, n.hEventNotify);
            }
         }
      }
   };

   // Buffers take no reference on their device. They keep its address only so that a commit can
   // tell which buffers belong together.
   struct Device final : IDirectSound8
   {
      std::atomic<uint32_t> refs{1};
      Buffer* primaryBuffer = nullptr;

      // The device offers no other interface, so each request is refused with a null object.
      HRESULT QueryInterface(const GUID&, void** object) override
      {
         *object = nullptr;
         return E_NOINTERFACE;
      }
      uint32_t AddRef() override { return refs.fetch_add(1) + 1; }
      uint32_t Release() override
      {
         // Same order as in Buffer::Release: the count is saved before the delete, since the
         // object cannot be read afterwards.
         const uint32_t left = refs.fetch_sub(1) - 1;
         if (left == 0)
         {
            sCore.log("device.Release() frees the device");
            delete this;
         }
         return left;
      }
      HRESULT CreateSoundBuffer(const DSBUFFERDESC* d, IDirectSoundBuffer** out, IUnknown*) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         const WAVEFORMATEX* f = d->lpwfxFormat;
         // The format is logged as channels, rate, bits and block align, all 0 when there is none.
         // The description is read before any check, so it must not be null.
         sCore.log("device.CreateSoundBuffer(size %u, flags 0x%x, %u bytes, format %u/%u/%u/%u, 3D %s)",
                   d->dwSize, d->dwFlags, d->dwBufferBytes, f ? f->nChannels : 0, f ? f->nSamplesPerSec : 0,
                   f ? f->wBitsPerSample : 0, f ? f->nBlockAlign : 0,
                   d->guid3DAlgorithm == DS3DALG_HRTF_FULL ? "hrtf-full"
                   : d->guid3DAlgorithm == GUID_NULL       ? "none"
                                                           : "other");
         *out = nullptr;
         if (failing("CreateSoundBuffer", hr))
            return hr;
         const bool isPrimary = (d->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0;
         // A primary must come with no size and no format, and a secondary with both.
         if (d->dwSize != DSBUFFERDESC_SIZE || (isPrimary ? d->dwBufferBytes != 0 || f : !f || d->dwBufferBytes == 0))
            return ERR_INVALIDPARAM;
         // The new buffer's initial reference passes to the caller through out.
         Buffer* b = new Buffer(this, isPrimary, d->dwFlags, d->dwBufferBytes, f);
         sCore.log("  = buffer#%u", b->id);
         *out = b;
         return OK;
      }
      HRESULT GetCaps(DSCAPS* caps) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("device.GetCaps(%u)", caps->dwSize);
         if (failing("GetCaps", hr))
            return hr;
         // The caller fills in dwSize beforehand, and a structure of another size is refused
         // before anything is written to it.
         if (caps->dwSize != sizeof(DSCAPS))
            return ERR_INVALIDPARAM;
         memset(caps, 0, sizeof(*caps));
         // The memset has just cleared this field too, so it is put back.
         caps->dwSize = sizeof(DSCAPS);
         caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
         caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
         caps->dwPrimaryBuffers = 1;
         caps->dwMaxHw3DAllBuffers = caps->dwFreeHw3DAllBuffers = sHw3DBuffers;
         return OK;
      }
      HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         // The downcast holds only for a buffer created by this library.
         Buffer* o = static_cast<Buffer*>(original);
         sCore.log("device.DuplicateSoundBuffer(buffer#%u)", o->id);
         *out = nullptr;
         if (failing("DuplicateSoundBuffer", hr))
            return hr;
         if (o->primary)
            return ERR_INVALIDPARAM;
         // The size of 0 only makes an empty ring that the next line replaces. The duplicate
         // starts stopped at frame 0, with no notifications and zeroed 3D settings.
         Buffer* b = new Buffer(this, false, o->flags, 0, &o->format);
         b->bytes = o->bytes; // a duplicate plays the same memory with its own cursor and controls
         b->volume = o->volume;
         // Replaces the rate the constructor took from the format, so an earlier SetFrequency on
         // the original carries over.
         b->frequency = o->frequency;
         sCore.log("  = buffer#%u", b->id);
         *out = b;
         return OK;
      }
      // Nothing is stored; the window and the level only appear in the log.
      HRESULT SetCooperativeLevel(void* window, uint32_t level) override
      {
         std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
         HRESULT hr;
         sCore.log("device.SetCooperativeLevel(%p, %u)", window, level);
         if (failing("SetCooperativeLevel", hr))
            return hr;
         return OK;
      }
   };

   // Forwarding to the owner lets a caller get from any of the buffer's interfaces to the others,
   // with one count for all.
   HRESULT Buffer3D::QueryInterface(const GUID& iid, void** object) { return owner->QueryInterface(iid, object); }
   uint32_t Buffer3D::AddRef() { return owner->AddRef(); }
   uint32_t Buffer3D::Release() { return owner->Release(); }

// Needs an owner in scope and evaluates v three times, so pass it a plain variable. Used by the
// three vector setters of Buffer3D.
#define LOG3(what, v, apply) \
   sCore.log("buffer#%u.%s(%g, %g, %g, %s)", owner->id, what, v.x, v.y, v.z, applyName(apply))

   HRESULT Buffer3D::SetPosition(float x, float y, float z, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      const Vec v{x, y, z};
      LOG3("SetPosition", v, apply);
      owner->position.set(v, apply);
      return OK;
   }
   HRESULT Buffer3D::SetConeOrientation(float x, float y, float z, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      const Vec v{x, y, z};
      LOG3("SetConeOrientation", v, apply);
      owner->coneOrientation.set(v, apply);
      return OK;
   }
   HRESULT Buffer3D::SetVelocity(float x, float y, float z, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      const Vec v{x, y, z};
      LOG3("SetVelocity", v, apply);
      owner->velocity.set(v, apply);
      return OK;
   }
   HRESULT Buffer3D::SetMinDistance(float d, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      sCore.log("buffer#%u.SetMinDistance(%g, %s)", owner->id, d, applyName(apply));
      owner->minDistance.set(d, apply);
      return OK;
   }
   HRESULT Buffer3D::SetMaxDistance(float d, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      sCore.log("buffer#%u.SetMaxDistance(%g, %s)", owner->id, d, applyName(apply));
      owner->maxDistance.set(d, apply);
      return OK;
   }
   // Both angles go in with the same apply value, so one commit brings them into force together.
   HRESULT Buffer3D::SetConeAngles(uint32_t inside, uint32_t outside, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      sCore.log("buffer#%u.SetConeAngles(%u, %u, %s)", owner->id, inside, outside, applyName(apply));
      owner->coneInside.set(inside, apply);
      owner->coneOutside.set(outside, apply);
      return OK;
   }
   HRESULT Buffer3D::SetConeOutsideVolume(int32_t mb, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      sCore.log("buffer#%u.SetConeOutsideVolume(%d, %s)", owner->id, mb, applyName(apply));
      owner->coneOutsideVolume.set(mb, apply);
      return OK;
   }

   HRESULT Notify::QueryInterface(const GUID& iid, void** object) { return owner->QueryInterface(iid, object); }
   uint32_t Notify::AddRef() { return owner->AddRef(); }
   uint32_t Notify::Release() { return owner->Release(); }
   HRESULT Notify::SetNotificationPositions(uint32_t count, const DSBPOSITIONNOTIFY* positions)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      HRESULT hr;
      std::string text;
      // Builds the list for the log, such as "0, 4410".
      for (uint32_t i = 0; i < count; ++i)
         text += (i ? ", " : "") + std::to_string(positions[i].dwOffset);
      sCore.log("buffer#%u.SetNotificationPositions(%u, [%s])", owner->id, count, text.c_str());
      if (failing("SetNotificationPositions", hr))
         return hr;
      // All offsets are checked before the list is touched, so one bad offset leaves the earlier
      // notifications in place.
      for (uint32_t i = 0; i < count; ++i)
         if (positions[i].dwOffset >= owner->size())
            return ERR_INVALIDPARAM;
      // Replaces the whole list; a count of 0 clears it.
      owner->notifications.assign(positions, positions + count);
      return OK;
   }

   HRESULT Listener::QueryInterface(const GUID& iid, void** object) { return owner->QueryInterface(iid, object); }
   uint32_t Listener::AddRef() { return owner->AddRef(); }
   uint32_t Listener::Release() { return owner->Release(); }
   HRESULT Listener::SetPosition(float x, float y, float z, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      const Vec v{x, y, z};
      sCore.log("listener.SetPosition(%g, %g, %g, %s)", x, y, z, applyName(apply));
      position.set(v, apply);
      return OK;
   }
   // Forward and up are separate settings but share one apply value, so they change together.
   HRESULT Listener::SetOrientation(float fx, float fy, float fz, float ux, float uy, float uz, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      sCore.log("listener.SetOrientation(%g, %g, %g, %g, %g, %g, %s)", fx, fy, fz, ux, uy, uz, applyName(apply));
      forward.set(Vec{fx, fy, fz}, apply);
      up.set(Vec{ux, uy, uz}, apply);
      return OK;
   }
   HRESULT Listener::SetVelocity(float x, float y, float z, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      sCore.log("listener.SetVelocity(%g, %g, %g, %s)", x, y, z, applyName(apply));
      velocity.set(Vec{x, y, z}, apply);
      return OK;
   }
   HRESULT Listener::SetDopplerFactor(float f, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      sCore.log("listener.SetDopplerFactor(%g, %s)", f, applyName(apply));
      doppler.set(f, apply);
      return OK;
   }
   HRESULT Listener::SetRolloffFactor(float f, uint32_t apply)
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      sCore.log("listener.SetRolloffFactor(%g, %s)", f, applyName(apply));
      rolloff.set(f, apply);
      return OK;
   }
   HRESULT Listener::CommitDeferredSettings()
   {
      std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
      HRESULT hr;
      sCore.log("listener.CommitDeferredSettings()");
      // A forced failure leaves every setting waiting, so a later commit still applies them.
      if (failing("CommitDeferredSettings", hr))
         return hr;
      // One commit applies every deferred setting of the device: the listener's and each 3D buffer's.
      if (position.commit())
         sCore.log("  applies listener position (%g, %g, %g)", position.value.x, position.value.y, position.value.z);
      // These are applied without a log line, so their results are dropped.
      forward.commit(), up.commit(), velocity.commit(), doppler.commit(), rolloff.commit();
      for (Buffer* b : sBuffers)
      {
         // A commit reaches only the buffers of the device that made this listener's primary
         // buffer. Duplicates are in the list as well and are included.
         if (b->device != owner->device)
            continue;
         if (b->position.commit())
            sCore.log("  applies buffer#%u position (%g, %g, %g)", b->id, b->position.value.x,
                      b->position.value.y, b->position.value.z);
         if (b->velocity.commit())
            sCore.log("  applies buffer#%u velocity (%g, %g, %g)", b->id, b->velocity.value.x,
                      b->velocity.value.y, b->velocity.value.z);
         b->coneOrientation.commit(), b->minDistance.commit(), b->maxDistance.commit();
         b->coneInside.commit(), b->coneOutside.commit(), b->coneOutsideVolume.commit();
      }
      return OK;
   }

   struct EnumDevice
   {
      bool primary;
      GUID guid;
      const char16_t* description;
      const char16_t* module;
   };
   // Enumerated in this order, the primary entry first.
   const EnumDevice sDevices[] = {
      {true, GUID_NULL, u"Primary Sound Driver", u""},
      {false, {0x5b1d7c3e, 0x2f11, 0x4a3c, {0x9e, 0x01, 0x53, 0x4b, 0x45, 0x4c, 0x4d, 0x52}}, u"Stand-in Speakers",
       u"standin.sys"},
   };
}

DS_EXPORT HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA, void*)
{
   sCore.log("DirectSoundEnumerateA()");
   return E_FAIL; // the back end binds it but never calls it
}

// The mutex is not held here, so the callback runs without blocking other threads' calls.
DS_EXPORT HRESULT DirectSoundEnumerateW(LPDSENUMCALLBACKW callback, void* context)
{
   sCore.log("DirectSoundEnumerateW()");
   HRESULT hr;
   if (failing("DirectSoundEnumerateW", hr))
      return hr;
   for (const EnumDevice& device : sDevices)
   {
      // The callback receives this copy and cannot alter the table. It lives for one turn of the
      // loop, so a callback that keeps the GUID must copy it. The primary entry is announced with
      // a null pointer instead.
      GUID guid = device.guid;
      // A callback that returns false ends the enumeration early, which still counts as success.
      if (!callback(device.primary ? nullptr : &guid, device.description, device.module, context))
         break;
   }
   return OK;
}

#ifndef DSOUND_OMIT_CREATE8
// The GUID is only logged as present or null; whichever is passed, the caller gets the same kind
// of device, with one reference.
DS_EXPORT HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** object, IUnknown*)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   sCore.log("DirectSoundCreate8(%s)", device ? "device" : "null");
   *object = nullptr;
   HRESULT hr;
   if (failing("DirectSoundCreate8", hr))
      return hr;
   *object = new Device;
   return OK;
}
#endif

// The test controls.

DS_EXPORT void dsStandInReset()
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   sCore.reset();
   sHw3DBuffers = 0;
   sNextId = 1;
}

/// Moves the clock on by ms, playing and mixing every playing buffer.
DS_EXPORT void dsStandInStep(uint32_t ms)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   // Called once for all buffers, before any of them steps: it yields the number of mix frames
   // that every buffer then plays.
   const uint32_t frames = sCore.advance(ms);
   for (Buffer* b : sBuffers)
      b->step(frames);
}

/// The log so far, one call a line; valid until the next call of this function (tests ask from one thread).
DS_EXPORT const char* dsStandInLog()
{
   // Not thread-local: the loader's dynamic TLS of an unloaded library is what leak checkers trip over.
   static std::string text;
   // The copy is made under the mutex, so the text stays as it was while other threads go on
   // logging.
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   text = sCore.logText();
   return text.c_str();
}

DS_EXPORT void dsStandInClearLog() { sCore.clearLog(); }
// call must match a name given to failing(), such as "Lock". The names carry no object, so
// "QueryInterface" covers every buffer, and a result of 0 does not fail the call.
DS_EXPORT void dsStandInFail(const char* call, int32_t result) { sCore.setFailure(call, result); }
// Takes effect at the next GetCaps.
DS_EXPORT void dsStandInSetHw3DBuffers(uint32_t count)
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   sHw3DBuffers = count;
}
DS_EXPORT int dsStandInWriteMix(const char* path) { return sCore.writeWav(path) ? 1 : 0; }
// Includes primaries and duplicates, so 0 means that every buffer has been released.
DS_EXPORT int dsStandInLiveBuffers()
{
   std::lock_guard<std::recursive_mutex> lock(sCore.mutex);
   return sLiveBuffers;
}
