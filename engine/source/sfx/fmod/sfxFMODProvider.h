// SFXFMODProvider: the FMOD back-end's entry point. It loads the FMOD library, binds its 55 functions,
// makes the one FMOD system, checks the library's version and lists the drivers FMOD reports.
#pragma once

#include "platform/platformDlibrary.h"
#include "platform/threads/mutex.h"
#include "sfx/fmod/fmodApi.h"
#include "sfx/sfxProvider.h"

/// The functions bound from the FMOD library and the one mutex held around every single call of them,
/// from whichever thread: FMOD is called one call at a time.
struct FModFNTable
{
   FModFNTable() : mutex(new Mutex) {}
   /// Deletes the mutex and releases the library.
   ~FModFNTable() { delete mutex; }
   FModFNTable(const FModFNTable&) = delete;
   FModFNTable& operator=(const FModFNTable&) = delete;

   bool isLoaded = false;
   DLibraryRef dllRef;
   Mutex* mutex;
#define FMOD_TABLE_ENTRY(name, params) name##Fn name = nullptr;
   FMOD_FUNCTIONS(FMOD_TABLE_ENTRY)
#undef FMOD_TABLE_ENTRY

   /// Calls one bound function while holding the mutex.
   template <class F, class... A> FMOD_RESULT call(F FModFNTable::*function, A... args) const
   {
      MutexHandle hold(mutex);
      return (this->*function)(args...);
   }
};

/// FModCall(table, FMOD_Channel_Stop, channel): one FMOD call under the table's mutex.
#define FModCall(table, function, ...) (table)->call(&FModFNTable::function, __VA_ARGS__)

class SFXFMODProvider : public SFXProvider
{
public:
   /// An FMOD driver: its name; no hardware, 32 buffers.
   class FModDeviceInfo : public SFXDeviceInfo
   {
   };

   /// libraryName: the library to load; other names serve the tests of the binding failures.
   explicit SFXFMODProvider(const char* libraryName = "fmodex.dll");
   /// Releases the FMOD system when there is one.
   ~SFXFMODProvider() override;

   void init() override;
   SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) override;

   const FModFNTable& getFunctions() const { return mFMod; }
   FMOD_SYSTEM* getSystem() const { return mSystem; }

private:
   /// Warns that the library cannot serve and leaves the table empty, the provider unavailable.
   void unavailable();

   const char* mLibraryName;
   FModFNTable mFMod;
   FMOD_SYSTEM* mSystem = nullptr;
};
