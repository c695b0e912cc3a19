// The DirectSound 8 interface as this host offers it: the COM-shaped objects, records, flags, GUIDs and
// result codes the DirectSound back end calls, and the three functions its library exports by name.
// Records are laid out for this host; flags, GUIDs and result codes keep their Windows values.
#pragma once

#include "platformWin32/winCOM.h"

#include <stdint.h>

namespace DS
{
   using COM::GUID;
   using COM::HRESULT;
   using COM::IUnknown;
   using COM::failed;
   using COM::operator==;

   // These are the COM codes under this namespace's names. Test results with failed() rather than
   // against OK, since COM also has success codes other than zero.
   const HRESULT OK = COM::S_OK;
   const HRESULT E_FAIL = COM::E_FAIL;
   const HRESULT E_NOINTERFACE = COM::E_NOINTERFACE;
   const HRESULT ERR_INVALIDPARAM = COM::E_INVALIDARG;

   // Interface ids the back end asks for.
   const GUID IID_IDirectSoundBuffer8 = {0x6825a449, 0x7524, 0x4d82, {0x92, 0x0f, 0x50, 0xe3, 0x6a, 0xb3, 0xab, 0x1e}};
   // This id and the next differ only in the first field, 84 against 86 at its end.
   const GUID IID_IDirectSound3DListener = {0x279afa84, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};
   const GUID IID_IDirectSound3DBuffer = {0x279afa86, 0x4981, 0x11ce, {0xa5, 0x21, 0x00, 0x20, 0xaf, 0x0b, 0xe5, 0x60}};
   const GUID IID_IDirectSoundNotify = {0xb0210783, 0x89cd, 0x11d0, {0xaf, 0x08, 0x00, 0xa0, 0xc9, 0x25, 0xcd, 0x16}};
   /// The full head-related 3D algorithm.
   const GUID DS3DALG_HRTF_FULL = {0xc2413340, 0x1c1b, 0x11d2, {0x94, 0xf5, 0x00, 0xc0, 0x4f, 0xc2, 0x8a, 0xca}};
   // Stated as the 3D algorithm of buffers that have no 3D control.
   const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

   // Buffer description flags.
   const uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
   const uint32_t DSBCAPS_STATIC = 0x2;
   // Hardware and software placement exclude each other; a description names at most one of them.
   const uint32_t DSBCAPS_LOCHARDWARE = 0x4;
   const uint32_t DSBCAPS_LOCSOFTWARE = 0x8;
   // DirectSound refuses a buffer that asks for both 3D control and pan control. The CTRL flags
   // must be set at creation: a control that was not asked for then fails when it is used later.
   const uint32_t DSBCAPS_CTRL3D = 0x10;
   const uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
   const uint32_t DSBCAPS_CTRLPAN = 0x40;
   const uint32_t DSBCAPS_CTRLVOLUME = 0x80;
   // Without this flag a buffer cannot take notification positions.
   const uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
   // The buffer stays audible when the application's window loses the focus.
   const uint32_t DSBCAPS_GLOBALFOCUS = 0x8000;
   const uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
   // Only has meaning together with DSBCAPS_CTRL3D.
   const uint32_t DSBCAPS_MUTE3DATMAXDISTANCE = 0x20000;

   const uint32_t DSSCL_PRIORITY = 2;
   const uint32_t DSBPLAY_LOOPING = 1;
   // Status values are bits to be masked, not compared: a buffer playing in a loop reports 1 | 4 =
   // 5.
   const uint32_t DSBSTATUS_PLAYING = 1;
   const uint32_t DSBSTATUS_LOOPING = 4;
   const uint32_t DS3D_IMMEDIATE = 0;
   // Deferred 3D changes wait until the listener's CommitDeferredSettings and then take effect
   // together; immediate ones each cost a recalculation.
   const uint32_t DS3D_DEFERRED = 1;
   // Volumes are attenuations in hundredths of a decibel, so -10000 is -100 dB and 0 is the sound
   // as recorded. Nothing can be amplified.
   const int32_t DSBVOLUME_MIN = -10000;
   const int32_t DSBVOLUME_MAX = 0;
   const uint32_t DSBFREQUENCY_MIN = 100;
   const uint32_t DSBFREQUENCY_MAX = 200000;
   const uint16_t WAVE_FORMAT_PCM = 1;

   // For PCM the sizes follow from each other: two channels of 16 bits give nBlockAlign 2 * 16 / 8
   // = 4, and at 44100 samples per second nAvgBytesPerSec is 176400. wBitsPerSample counts one
   // channel only.
   struct WAVEFORMATEX
   {
      uint16_t wFormatTag;
      uint16_t nChannels;
      uint32_t nSamplesPerSec;
      uint32_t nAvgBytesPerSec;
      uint16_t nBlockAlign;
      uint16_t wBitsPerSample;
      uint16_t cbSize;
   };

   struct DSBUFFERDESC
   {
      // Takes DSBUFFERDESC_SIZE, not sizeof. The 36 bytes are four words, a 4-byte pointer and the
      // 16-byte GUID; with 8-byte pointers this struct is 40 bytes long.
      uint32_t dwSize;
      uint32_t dwFlags;
      uint32_t dwBufferBytes;
      uint32_t dwReserved;
      WAVEFORMATEX* lpwfxFormat;
      GUID guid3DAlgorithm;
   };
   /// The byte size the back end states for a buffer description.
   const uint32_t DSBUFFERDESC_SIZE = 36;

   /// Device capabilities: 24 words, of which the back end reads the hardware 3D buffer count.
   struct DSCAPS
   {
      // The caller fills this in before GetCaps.
      uint32_t dwSize;
      uint32_t dwFlags;
      uint32_t dwMinSecondarySampleRate;
      uint32_t dwMaxSecondarySampleRate;
      uint32_t dwPrimaryBuffers;
      uint32_t dwMaxHwMixingAllBuffers;
      uint32_t dwMaxHwMixingStaticBuffers;
      uint32_t dwMaxHwMixingStreamingBuffers;
      uint32_t dwFreeHwMixingAllBuffers;
      uint32_t dwFreeHwMixingStaticBuffers;
      uint32_t dwFreeHwMixingStreamingBuffers;
      uint32_t dwMaxHw3DAllBuffers;
      uint32_t dwMaxHw3DStaticBuffers;
      uint32_t dwMaxHw3DStreamingBuffers;
      uint32_t dwFreeHw3DAllBuffers;
      uint32_t dwFreeHw3DStaticBuffers;
      uint32_t dwFreeHw3DStreamingBuffers;
      uint32_t dwTotalHwMemBytes;
      uint32_t dwFreeHwMemBytes;
      uint32_t dwMaxContigFreeHwMemBytes;
      uint32_t dwUnlockTransferRateHwBuffers;
      uint32_t dwPlayCpuOverheadSwBuffers;
      uint32_t dwReserved1;
      uint32_t dwReserved2;
   };
   // 24 fields of 4 bytes each make 96, so an added, dropped or widened field stops the build
   // here.
   static_assert(sizeof(DSCAPS) == 96, "DSCAPS is 24 words");

   /// A wake event on this host: an eventfd, set by writing to it.
   typedef int EventHandle;

   // The event is signalled when the play cursor reaches dwOffset, a byte offset from the start of
   // the buffer.
   struct DSBPOSITIONNOTIFY
   {
      uint32_t dwOffset;
      EventHandle hEventNotify;
   };

   // The order of the virtual methods here fixes the call table, so callers and implementation
   // must be built from the same list.
   class IDirectSoundBuffer8 : public IUnknown
   {
   public:
      virtual HRESULT GetCurrentPosition(uint32_t* playCursor, uint32_t* writeCursor) = 0;
      virtual HRESULT GetStatus(uint32_t* status) = 0;
      // A range that runs past the end comes back in two parts. In a 1000-byte buffer, locking 300
      // bytes at 900 gives 100 bytes at 900 and 200 at the start; without a wrap the second region
      // is null.
      virtual HRESULT Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
                           uint32_t* bytes2, uint32_t flags) = 0;
      // Without DSBPLAY_LOOPING playback stops at the end of the buffer, so a ring that is
      // refilled while it plays needs the flag.
      virtual HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t flags) = 0;
      virtual HRESULT SetCurrentPosition(uint32_t position) = 0;
      virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
      virtual HRESULT SetVolume(int32_t millibels) = 0;
      virtual HRESULT SetFrequency(uint32_t hertz) = 0;
      virtual HRESULT Stop() = 0;
      // Takes back the pointers that Lock gave out, with the byte counts written.
      virtual HRESULT Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) = 0;
   };
   /// The first interface a buffer is made with; the same object on this host.
   typedef IDirectSoundBuffer8 IDirectSoundBuffer;

   // DirectSound hands this interface out through the primary buffer, which must have been made
   // with DSBCAPS_CTRL3D.
   class IDirectSound3DListener : public IUnknown
   {
   public:
      virtual HRESULT SetPosition(float x, float y, float z, uint32_t apply) = 0;
      virtual HRESULT SetOrientation(float fx, float fy, float fz, float ux, float uy, float uz,
                                     uint32_t apply) = 0;
      virtual HRESULT SetVelocity(float x, float y, float z, uint32_t apply) = 0;
      virtual HRESULT SetDopplerFactor(float factor, uint32_t apply) = 0;
      virtual HRESULT SetRolloffFactor(float factor, uint32_t apply) = 0;
      virtual HRESULT CommitDeferredSettings() = 0;
   };

   // Queried from a sound buffer that was made with DSBCAPS_CTRL3D.
   class IDirectSound3DBuffer : public IUnknown
   {
   public:
      virtual HRESULT SetPosition(float x, float y, float z, uint32_t apply) = 0;
      virtual HRESULT SetConeOrientation(float x, float y, float z, uint32_t apply) = 0;
      virtual HRESULT SetVelocity(float x, float y, float z, uint32_t apply) = 0;
      virtual HRESULT SetMinDistance(float distance, uint32_t apply) = 0;
      virtual HRESULT SetMaxDistance(float distance, uint32_t apply) = 0;
      // Both angles are whole degrees, and the outside cone may not be narrower than the inside
      // one.
      virtual HRESULT SetConeAngles(uint32_t inside, uint32_t outside, uint32_t apply) = 0;
      virtual HRESULT SetConeOutsideVolume(int32_t millibels, uint32_t apply) = 0;
   };

   class IDirectSoundNotify : public IUnknown
   {
   public:
      virtual HRESULT SetNotificationPositions(uint32_t count, const DSBPOSITIONNOTIFY* positions) = 0;
   };

   class IDirectSound8 : public IUnknown
   {
   public:
      virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                        IUnknown* outer) = 0;
      virtual HRESULT GetCaps(DSCAPS* caps) = 0;
      // The duplicate shares the original's sample memory but has its own cursor and settings, so
      // data written through one is heard through both.
      virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;
      virtual HRESULT SetCooperativeLevel(void* window, uint32_t level) = 0;
   };

   /// Called once per device; texts are UTF-16 and zero-ended; a null GUID is the primary device.
   typedef int (*LPDSENUMCALLBACKW)(GUID* guid, const char16_t* description, const char16_t* module,
                                    void* context);
   // As with the wide form, a nonzero answer goes on to the next device and 0 ends the
   // enumeration.
   typedef int (*LPDSENUMCALLBACKA)(GUID* guid, const char* description, const char* module, void* context);
   typedef HRESULT (*DirectSoundEnumerateWFn)(LPDSENUMCALLBACKW callback, void* context);
   typedef HRESULT (*DirectSoundEnumerateAFn)(LPDSENUMCALLBACKA callback, void* context);
   typedef HRESULT (*DirectSoundCreate8Fn)(const GUID* device, IDirectSound8** object, IUnknown* outer);
}
