// The XAudio2 interface as this host offers it: the engine, its voices and their callback, the records
// they take, and the class and interface ids the engine is created with through COM (winCOM.h).
// Records are laid out for this host; flags, ids, limits and result codes keep their Windows values.
#pragma once

#include "platformWin32/winCOM.h"

#include <stdint.h>

namespace XA
{
   using COM::GUID;
   using COM::HRESULT;
   const HRESULT OK = COM::S_OK;
   const HRESULT E_FAIL = COM::E_FAIL;
   const HRESULT XAUDIO2_E_INVALID_CALL = HRESULT(0x88960001u);
   inline bool failed(HRESULT hr) { return hr < 0; }

   const GUID CLSID_XAudio2 = {0x03219e78, 0x5bc3, 0x44d1, {0xb9, 0x2e, 0xf6, 0x3d, 0x89, 0xcc, 0x65, 0x26}};
   const GUID IID_IXAudio2 = {0x8bcf1f58, 0x9fe7, 0x4583, {0x8a, 0xc6, 0xe2, 0xad, 0xc4, 0x65, 0xc8, 0xbb}};

   const uint32_t XAUDIO2_ANY_PROCESSOR = 0xFFFFFFFFu;
   /// Operation set 0: apply at once (for a commit: every pending set).
   const uint32_t XAUDIO2_COMMIT_NOW = 0;
   const uint32_t XAUDIO2_COMMIT_ALL = 0;
   const uint32_t XAUDIO2_DEFAULT_CHANNELS = 0;
   const uint32_t XAUDIO2_DEFAULT_SAMPLERATE = 0;
   /// Buffer flag: no buffer follows this one.
   const uint32_t XAUDIO2_END_OF_STREAM = 0x40;
   const uint32_t XAUDIO2_LOOP_INFINITE = 255;
   const float XAUDIO2_MIN_FREQ_RATIO = 1.0f / 1024.0f;

   const uint16_t WAVE_FORMAT_PCM = 1;
   const uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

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

   /// A format with its speaker positions: dwChannelMask has one bit per speaker present.
   struct WAVEFORMATEXTENSIBLE
   {
      WAVEFORMATEX Format;
      uint16_t wValidBitsPerSample;
      uint32_t dwChannelMask;
      GUID SubFormat;
   };

   enum XAUDIO2_DEVICE_ROLE : uint32_t
   {
      NotDefaultDevice = 0x0,
      DefaultConsoleDevice = 0x1,
      DefaultMultimediaDevice = 0x2,
      DefaultCommunicationsDevice = 0x4,
      DefaultGameDevice = 0x8,
      GlobalDefaultDevice = 0xF,
   };

   struct XAUDIO2_DEVICE_DETAILS
   {
      char16_t DeviceID[256];
      char16_t DisplayName[256];
      XAUDIO2_DEVICE_ROLE Role;
      WAVEFORMATEXTENSIBLE OutputFormat;
   };

   struct XAUDIO2_VOICE_DETAILS
   {
      uint32_t CreationFlags;
      uint32_t InputChannels;
      uint32_t InputSampleRate;
   };

   /// One block of sample bytes queued on a source voice; the bytes stay the caller's until XAudio2
   /// reports the buffer's end.
   struct XAUDIO2_BUFFER
   {
      uint32_t Flags;
      uint32_t AudioBytes;
      const uint8_t* pAudioData;
      uint32_t PlayBegin;
      uint32_t PlayLength;
      uint32_t LoopBegin;
      uint32_t LoopLength;
      uint32_t LoopCount;
      void* pContext;
   };

   struct XAUDIO2_VOICE_STATE
   {
      void* pCurrentBufferContext;
      uint32_t BuffersQueued; ///< including the one playing
      uint64_t SamplesPlayed; ///< since the voice was made
   };

   class IXAudio2Voice
   {
   public:
      virtual void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
      virtual HRESULT SetVolume(float volume, uint32_t operationSet) = 0;
      /// levels[sourceChannels × d + s] is the gain from source channel s to destination channel d.
      virtual HRESULT SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels,
                                      uint32_t destinationChannels, const float* levels,
                                      uint32_t operationSet) = 0;
      virtual void DestroyVoice() = 0;

   protected:
      virtual ~IXAudio2Voice() = default;
   };

   class IXAudio2SourceVoice : public IXAudio2Voice
   {
   public:
      virtual HRESULT Start(uint32_t flags, uint32_t operationSet) = 0;
      virtual HRESULT Stop(uint32_t flags, uint32_t operationSet) = 0;
      virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const void* bufferWma = nullptr) = 0;
      virtual HRESULT FlushSourceBuffers() = 0;
      virtual void GetState(XAUDIO2_VOICE_STATE* state) = 0;
      virtual HRESULT SetFrequencyRatio(float ratio, uint32_t operationSet) = 0;
   };

   class IXAudio2MasteringVoice : public IXAudio2Voice
   {
   };

   /// What a source voice reports, on XAudio2's own thread.
   class IXAudio2VoiceCallback
   {
   public:
      virtual void OnVoiceProcessingPassStart(uint32_t bytesRequired) = 0;
      virtual void OnVoiceProcessingPassEnd() = 0;
      virtual void OnStreamEnd() = 0;
      virtual void OnBufferStart(void* context) = 0;
      virtual void OnBufferEnd(void* context) = 0;
      virtual void OnLoopEnd(void* context) = 0;
      virtual void OnVoiceError(void* context, HRESULT error) = 0;

   protected:
      virtual ~IXAudio2VoiceCallback() = default;
   };

   class IXAudio2 : public COM::IUnknown
   {
   public:
      virtual HRESULT GetDeviceCount(uint32_t* count) = 0;
      virtual HRESULT GetDeviceDetails(uint32_t index, XAUDIO2_DEVICE_DETAILS* details) = 0;
      virtual HRESULT Initialize(uint32_t flags, uint32_t processor) = 0;
      virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, uint32_t flags,
                                        float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                                        const void* sendList, const void* effectChain) = 0;
      virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, uint32_t inputChannels,
                                           uint32_t inputSampleRate, uint32_t flags, uint32_t deviceIndex,
                                           const void* effectChain) = 0;
      /// Applies every call made with that operation set (XAUDIO2_COMMIT_ALL: every set).
      virtual HRESULT CommitChanges(uint32_t operationSet) = 0;
   };
}
