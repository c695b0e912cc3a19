// The CD audio devices of this host. A Win32RedBookDevice drives one drive through the media-control
// calls of a CDDrive (open, track positions, play, stop, the volume line); the platform start-up installs
// one device per CD-ROM drive in the CD audio registry.
#pragma once

#include "platform/platformRedBook.h"

#include <memory>

namespace WinRedBook
{
   /// The media-control side of one drive. Calls return 0 on success or a media-control error code,
   /// whose text errorText gives.
   class CDDrive
   {
   public:
      virtual ~CDDrive() = default;

      /// Opens the drive for CD audio, shareable or exclusive, with times in milliseconds.
      virtual U32 open(bool shareable) = 0;
      virtual U32 close() = 0;
      virtual U32 stop() = 0;
      virtual U32 getTrackCount(U32& count) = 0;
      /// Position and length of a track (1 = the first) in milliseconds.
      virtual U32 getTrackPosition(U32 track, U32& ms) = 0;
      virtual U32 getTrackLength(U32 track, U32& ms) = 0;
      virtual U32 play(U32 fromMs, U32 toMs) = 0;
      /// The text of an error code; false when there is none.
      virtual bool errorText(U32 code, String& text) = 0;

      /// The mixer's CD line volume control (one channel, 0 … 0xFFFF): opens it and reads its value.
      virtual bool openMixerVolume(U32& value) = 0;
      virtual bool readMixerVolume(U32& value) = 0;
      virtual bool writeMixerVolume(U32 value) = 0;
      virtual void closeMixerVolume() = 0;
      /// The auxiliary CD audio output: left channel in the low 16 bits, right in the high.
      virtual bool openAuxVolume(U32& value) = 0;
      virtual bool readAuxVolume(U32& value) = 0;
      virtual bool writeAuxVolume(U32 value) = 0;
   };

   /// Installs a device for every CD-ROM drive. This host has no media-control service for drives, so
   /// none is listed.
   void discoverDevices();

   /// The device value of a volume 0 … 1: v × 65536 truncated, capped at 0xFFFF; volumes below 0 (and
   /// values that are not numbers) give 0.
   U32 volumeToValue(F32 volume);
}

class Win32RedBookDevice : public RedBookDevice
{
public:
   Win32RedBookDevice(const char* name, std::unique_ptr<WinRedBook::CDDrive> drive);
   ~Win32RedBookDevice() override;

   bool open() override;
   bool close() override;
   bool play(U32 track) override;
   bool stop() override;
   bool getTrackCount(U32* numTracks) override;
   bool getVolume(F32* volume) override;
   bool setVolume(F32 volume) override;

private:
   void setLastMCIError(U32 code);
   void openVolume();
   void closeVolume();

   std::unique_ptr<WinRedBook::CDDrive> mDrive;
   U32 mSavedVolume = 0;
   bool mVolumeInitialized = false;
   bool mUsingMixer = false;
};
