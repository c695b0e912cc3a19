// SFXProvider: a sound back-end's entry point. Every back-end constructs one static provider; those whose
// init finds their library become available and list the devices the machine offers.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"

class SFXDevice;

/// One device a provider can open. Back-ends derive to carry their own data.
class SFXDeviceInfo
{
public:
   virtual ~SFXDeviceInfo() = default;

   String driver;
   String name; ///< shown to users and matched by createDevice
   bool hasHardware = false;
   S32 maxBuffers = 0;
};

class SFXProvider
{
public:
   explicit SFXProvider(const String& name);
   virtual ~SFXProvider();
   SFXProvider(const SFXProvider&) = delete;
   SFXProvider& operator=(const SFXProvider&) = delete;

   /// Finds the library and the devices; calls addAvailableProvider when it can serve.
   virtual void init() = 0;
   virtual SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) = 0;

   /// init of every constructed provider not yet initialised, in construction order; a provider whose
   /// survey is costly and waits to be needed is left for the first findProvider or getFirstProvider.
   static void initializeAllProviders();
   /// The first available provider of that name (any letter case); null for an empty name.
   static SFXProvider* findProvider(const String& name);
   /// The newest available provider; the others follow through getNextProvider.
   static SFXProvider* getFirstProvider();
   SFXProvider* getNextProvider() const { return mNextProvider; }

   const String& getName() const { return mName; }
   const Vector<SFXDeviceInfo*>& getDeviceInfo() const { return mDeviceInfo; }

   /// The device of that name (any letter case); the first device for an empty name; else null.
   SFXDeviceInfo* findDeviceInfo(const String& name) const;

protected:
   /// Listed in construction order, newest first, whenever its init says so.
   static void addAvailableProvider(SFXProvider* provider);
   /// True for a provider whose init is put off until someone asks for a provider or the devices.
   virtual bool initsWhenFirstAsked() const { return false; }

   Vector<SFXDeviceInfo*> mDeviceInfo;

private:
   String mName;
   SFXProvider* mNextProvider = nullptr;
   bool mInitialized = false;
   bool mAwaitingFirstAsk = false; ///< passed over by initializeAllProviders, to init on first ask

   static void initializeAwaitingProviders();
};
