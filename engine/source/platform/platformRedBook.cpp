// The CD audio registry and the "Redbook" console functions.
#include "platform/platformRedBook.h"

#include "console/console.h"

namespace
{
   // Keeps the installed CD devices, the one in use and the last error text in one process-wide
   // record, which the RedBook calls and the console functions share. Devices enter through
   // installDevice; open makes one current, and the playback, track count and volume calls are
   // forwarded to it, or fail with the NoDeviceOpen text when none is current. The console
   // functions convert script arguments, call RedBook and hand back its result.
   struct Registry
   {
      std::vector<RedBookDevice*> devices; // owned, in discovery order
      RedBookDevice* current = nullptr;
      String lastError;
   };

   Registry& registry()
   {
      // Built on the first call, so a device installed during static initialization of another
      // source file still finds a ready registry.
      static Registry instance;
      return instance;
   }

   const char* const NoDeviceOpen = "No device is currently open";
}

void RedBook::installDevice(RedBookDevice* device)
{
   if (device)
      registry().devices.push_back(device);
}

void RedBook::destroy()
{
   // Must run before the deletes: it clears current, which would otherwise point at a deleted
   // device.
   close();
   Registry& r = registry();
   for (RedBookDevice* device : r.devices)
      delete device;
   r.devices.clear();
}

U32 RedBook::getDeviceCount()
{
   return U32(registry().devices.size());
}

const char* RedBook::getDeviceName(U32 index)
{
   Registry& r = registry();
   if (index >= r.devices.size())
   {
      setLastError("Invalid device index");
      return "";
   }
   // The text belongs to the device's own name string, so it must not be used after destroy has
   // deleted the device.
   return r.devices[index]->mDeviceName.utf8();
}

RedBookDevice* RedBook::getCurrentDevice()
{
   return registry().current;
}

bool RedBook::open(const char* deviceName)
{
   if (!deviceName)
   {
      setLastError("Invalid device name");
      return false;
   }
   // The search runs in installation order, so of two devices whose names differ only in case the
   // earlier one is opened.
   for (RedBookDevice* device : registry().devices)
      if (dStricmp(device->mDeviceName.utf8(), deviceName) == 0)
         return open(device);
   setLastError("Failed to find device");
   return false;
}

bool RedBook::open(RedBookDevice* device)
{
   if (!device)
   {
      setLastError("Invalid device passed");
      return false;
   }
   close();
   // Current is set before the device's own open runs and stays set if that fails, so a later
   // close or open still reaches this device.
   registry().current = device;
   return device->open();
}

bool RedBook::close()
{
   Registry& r = registry();
   if (!r.current)
   {
      setLastError(NoDeviceOpen);
      return false;
   }
   // The result is kept because current is cleared whether or not the device reports success; a
   // second close then fails with NoDeviceOpen.
   const bool closed = r.current->close();
   r.current = nullptr;
   return closed;
}

bool RedBook::play(U32 track)
{
   if (!registry().current)
   {
      setLastError(NoDeviceOpen);
      return false;
   }
   return registry().current->play(track);
}

bool RedBook::stop()
{
   if (!registry().current)
   {
      setLastError(NoDeviceOpen);
      return false;
   }
   return registry().current->stop();
}

bool RedBook::getTrackCount(U32* numTracks)
{
   if (!registry().current)
   {
      setLastError(NoDeviceOpen);
      return false;
   }
   return registry().current->getTrackCount(numTracks);
}

bool RedBook::getVolume(F32* volume)
{
   if (!registry().current)
   {
      setLastError(NoDeviceOpen);
      return false;
   }
   return registry().current->getVolume(volume);
}

bool RedBook::setVolume(F32 volume)
{
   if (!registry().current)
   {
      setLastError(NoDeviceOpen);
      return false;
   }
   return registry().current->setVolume(volume);
}

const char* RedBook::getLastError()
{
   return registry().lastError.utf8();
}

void RedBook::setLastError(const char* error)
{
   // The limit counts the terminator: 1023 characters are kept, 1024 are replaced.
   if (!error || dStrlen(error) >= LastErrorSize)
      error = "Invalid error string passed";
   registry().lastError = error;
}

ConsoleFunctionGroupBegin(Redbook, "Control functions for Redbook audio (ie, CD audio).");

ConsoleFunction(redbookOpen, bool, 1, 2, "(string device=NULL)")
{
   if (argc == 1)
   {
      if (RedBook::getDeviceCount() == 0)
      {
         // Without devices the empty name is looked up, which fails with "Failed to find device".
         RedBook::setLastError("Invalid device index");
         return RedBook::open("");
      }
      // Device 0 goes through the lookup by name, which starts at the front of the list and so
      // finds device 0 itself.
      return RedBook::open(RedBook::getDeviceName(0));
   }
   return RedBook::open(argv[1]);
}

ConsoleFunction(redbookClose, bool, 1, 1, "Close the current Redbook device.")
{
   return RedBook::close();
}

ConsoleFunction(redbookPlay, bool, 2, 2, "(int track) Play the selected track.")
{
   return RedBook::play(U32(dAtoi(argv[1])));
}

ConsoleFunction(redbookStop, bool, 1, 1, "Stop playing.")
{
   return RedBook::stop();
}

ConsoleFunction(redbookGetTrackCount, S32, 1, 1, "Return the number of tracks.")
{
   U32 count = 0;
   // A script sees 0 both for a failure and for a device that reports no tracks.
   if (!RedBook::getTrackCount(&count))
      return 0;
   return S32(count);
}

ConsoleFunction(redbookGetVolume, F32, 1, 1, "Get the volume.")
{
   F32 volume = 0.0f;
   if (!RedBook::getVolume(&volume))
      return 0.0f;
   return volume;
}

ConsoleFunction(redbookSetVolume, bool, 2, 2, "(float volume) Set playback volume.")
{
   return RedBook::setVolume(F32(dAtof(argv[1])));
}

ConsoleFunction(redbookGetDeviceCount, S32, 1, 1, "get the number of redbook devices.")
{
   return S32(RedBook::getDeviceCount());
}

ConsoleFunction(redbookGetDeviceName, const char*, 2, 2, "(int index) Get name of specified Redbook device.")
{
   const S32 index = dAtoi(argv[1]);
   // The sign is tested before the conversion to U32, which would turn -1 into 4294967295.
   if (index < 0)
   {
      RedBook::setLastError("Invalid device index");
      return "";
   }
   return RedBook::getDeviceName(U32(index));
}

ConsoleFunction(redbookGetLastError, const char*, 1, 1, "Get a string explaining the last redbook error.")
{
   return RedBook::getLastError();
}

ConsoleFunctionGroupEnd(Redbook);
