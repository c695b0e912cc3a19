// CD audio (Red Book audio): the device interface and the process-wide registry of devices that the
// "Redbook" console functions drive. At most one device is current; every failure leaves its reason in
// the registry's last-error text.
#pragma once

#include "core/util/str.h"
#include "platform/types.h"

#include <vector>

/// One CD audio device (a drive). Subclasses play through whatever the host offers.
class RedBookDevice
{
public:
   RedBookDevice() = default;
   RedBookDevice(const RedBookDevice&) = delete;
   RedBookDevice& operator=(const RedBookDevice&) = delete;
   virtual ~RedBookDevice() = default;

   virtual bool open() = 0;
   virtual bool close() = 0;
   /// Plays a track, 0 being the first track of the disc.
   virtual bool play(U32 track) = 0;
   virtual bool stop() = 0;
   virtual bool getTrackCount(U32* numTracks) = 0;
   /// The playback volume, 0 … 1.
   virtual bool getVolume(F32* volume) = 0;
   virtual bool setVolume(F32 volume) = 0;

   bool mAcquired = false;
   String mDeviceName;
};

class RedBook
{
public:
   /// Takes ownership of the device and adds it to the end of the list.
   static void installDevice(RedBookDevice* device);
   /// Closes the current device and deletes every installed one.
   static void destroy();

   static U32 getDeviceCount();
   /// The name of the device at that index, or "" (setting "Invalid device index") past the end.
   static const char* getDeviceName(U32 index);
   static RedBookDevice* getCurrentDevice();

   /// Opens the device of that name (compared without case) and makes it current.
   static bool open(const char* deviceName);
   /// Closes the current device when there is one and makes this one current and open.
   static bool open(RedBookDevice* device);
   static bool close();
   static bool play(U32 track);
   static bool stop();
   static bool getTrackCount(U32* numTracks);
   static bool getVolume(F32* volume);
   static bool setVolume(F32 volume);

   static const char* getLastError();
   /// A missing text, or one too long for the error buffer, is replaced by "Invalid error string passed".
   static void setLastError(const char* error);

   /// The longest error text kept, terminator included.
   static constexpr U32 LastErrorSize = 1024;
};
