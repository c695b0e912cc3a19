// CD audio devices over a drive's media-control calls, and the (empty) drive discovery of this host.
#include "platformWin32/winRedBook.h"

#include <cmath>

void WinRedBook::discoverDevices()
{
}

// Maps 0 to 1 onto 0 to 0xFFFF: 0.5 gives 0.5 * 65536 = 32768. The first test is written as a
// negation so that NaN gives 0 too.
U32 WinRedBook::volumeToValue(F32 volume)
{
   // Clamped before scaling: a negative volume would otherwise wrap round to full volume.
   if (!(volume > 0.0f))
      return 0;
   if (volume >= 1.0f)
      return 0xFFFF;
   const U32 value = U32(volume * 65536.0f);
   return value > 0xFFFF ? 0xFFFF : value;
}

// Takes ownership of the drive, which must not be null: the other methods use it without a check.
Win32RedBookDevice::Win32RedBookDevice(const char* name, std::unique_ptr<WinRedBook::CDDrive> drive)
   : mDrive(std::move(drive))
{
   mDeviceName = name ? name : "";
}

Win32RedBookDevice::~Win32RedBookDevice()
{
   if (mAcquired)
      close();
}

// The drive turns its code into text; when it cannot, a fixed message takes its place.
void Win32RedBookDevice::setLastMCIError(U32 code)
{
   String text;
   if (mDrive->errorText(code, text))
      RedBook::setLastError(text.utf8());
   else
      RedBook::setLastError("Failed to get MCI error string!");
}

bool Win32RedBookDevice::open()
{
   if (mAcquired)
   {
      RedBook::setLastError("Device is already open.");
      return false;
   }
   // The second form of opening is tried when the first fails, and its error is the one reported.
   U32 error = mDrive->open(false);
   if (error)
      error = mDrive->open(true);
   if (error)
   {
      setLastMCIError(error);
      return false;
   }
   mAcquired = true;
   // A device without volume control still opens: the message that openVolume may leave is cleared
   // on the next line, and getVolume and setVolume refuse later.
   openVolume();
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::close()
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   // The result of stop is ignored, so a failed stop does not prevent closing.
   mDrive->stop();
   const U32 error = mDrive->close();
   // After a failure the device still counts as open and the volume is not restored yet, so close
   // can be called again.
   if (error)
   {
      setLastMCIError(error);
      return false;
   }
   mAcquired = false;
   closeVolume();
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::play(U32 track)
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   U32 count = 0;
   // getTrackCount has already set the error text.
   if (!getTrackCount(&count))
      return false;
   if (track >= count)
   {
      RedBook::setLastError("Track index is out of range");
      return false;
   }
   U32 start = 0, length = 0;
   // Tracks count from 0 here and from 1 on the drive: with 10 tracks, 0 to 9 are valid and 9 asks
   // for the drive's 10.
   U32 error = mDrive->getTrackPosition(track + 1, start);
   if (!error)
      error = mDrive->getTrackLength(track + 1, length);
   // The end is a position, not a length: start 2000 and length 3000 play from 2000 to 5000. A
   // step is skipped once an earlier one has failed, so the first error is reported.
   if (!error)
      error = mDrive->play(start, start + length);
   if (error)
   {
      setLastMCIError(error);
      return false;
   }
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::stop()
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   const U32 error = mDrive->stop();
   if (error)
   {
      setLastMCIError(error);
      return false;
   }
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::getTrackCount(U32* numTracks)
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   U32 count = 0;
   const U32 error = mDrive->getTrackCount(count);
   if (error)
   {
      setLastMCIError(error);
      return false;
   }
   // The caller may pass null to test for success alone; on failure the variable is left
   // untouched.
   if (numTracks)
      *numTracks = count;
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::getVolume(F32* volume)
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   if (!mVolumeInitialized)
   {
      RedBook::setLastError("Volume failed to initialize");
      return false;
   }
   U32 value = 0;
   const bool read = mUsingMixer ? mDrive->readMixerVolume(value) : mDrive->readAuxVolume(value);
   if (!read)
   {
      RedBook::setLastError("Volume failed to initialize");
      return false;
   }
   // The auxiliary value packs two channels of 16 bits, and one is enough since setVolume writes
   // both alike.
   if (!mUsingMixer)
      value &= 0xFFFF; // the left channel
   // Dividing by 65535 makes 0xFFFF read as exactly 1.
   if (volume)
      *volume = F32(value) / 65535.0f;
   RedBook::setLastError("");
   return true;
}

bool Win32RedBookDevice::setVolume(F32 volume)
{
   if (!mAcquired)
   {
      RedBook::setLastError("Device has not been acquired");
      return false;
   }
   if (!mVolumeInitialized)
   {
      RedBook::setLastError("Volume failed to initialize");
      return false;
   }
   // For the auxiliary route the value is repeated in both halves: 0.5 gives 0x8000 and so
   // 0x80008000.
   const U32 value = WinRedBook::volumeToValue(volume);
   if (mUsingMixer)
      mDrive->writeMixerVolume(value);
   else
      mDrive->writeAuxVolume(value | (value << 16));
   RedBook::setLastError("");
   return true;
}

// Tries the mixer, then the auxiliary device, and keeps the volume found there for closeVolume. If
// both fail, mVolumeInitialized stays as it was and the error text is set.
void Win32RedBookDevice::openVolume()
{
   RedBook::setLastError("");
   U32 value = 0;
   if (mDrive->openMixerVolume(value))
   {
      mSavedVolume = value;
      mUsingMixer = true;
      mVolumeInitialized = true;
      return;
   }
   mDrive->closeMixerVolume();
   if (mDrive->openAuxVolume(value))
   {
      mSavedVolume = value;
      mUsingMixer = false;
      mVolumeInitialized = true;
      return;
   }
   RedBook::setLastError("Volume failed to initialize");
}

void Win32RedBookDevice::closeVolume()
{
   RedBook::setLastError("");
   if (!mVolumeInitialized)
      return;
   if (mUsingMixer)
   {
      // The saved volume is written back while the mixer is still open.
      mDrive->writeMixerVolume(mSavedVolume);
      mDrive->closeMixerVolume();
   }
   else
      mDrive->writeAuxVolume(mSavedVolume);
   // A second call then finds nothing to restore.
   mVolumeInitialized = false;
}
