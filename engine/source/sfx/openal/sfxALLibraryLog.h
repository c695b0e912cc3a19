// What the sound libraries say about themselves: openal-soft and ALSA, which it loads, write their
// complaints straight to standard error (nine lines at every start on a machine without a sound card).
// While an SFXALLibraryLog exists, the process's standard error is a memory file instead; when it ends,
// what was written there goes to the console log at debug level, where someone looking into missing
// sound finds it, and standard error is back.
//
// Use one around the calls that look for and open devices (the main thread, briefly): anything else the
// process writes to standard error meanwhile lands in the console log too.
#pragma once

class SFXALLibraryLog
{
public:
   SFXALLibraryLog();
   ~SFXALLibraryLog();
   SFXALLibraryLog(const SFXALLibraryLog&) = delete;
   SFXALLibraryLog& operator=(const SFXALLibraryLog&) = delete;

private:
   int mCaught = -1;        ///< the memory file standing in for standard error
   int mStandardError = -1; ///< the real one, kept aside
};
