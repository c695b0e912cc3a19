// The adapter registry: enumeration, choice with its fall-backs, and device creation.
#include "gfx/gfxInit.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "platform/platformString.h"
#include "windowManager/platformWindowMgr.h"

namespace
{
   // The registry owns these records until cleanup(). Their order is the order in which the
   // listeners appended them, and script indices are positions in it.
   Vector<GFXAdapter*> sAdapters;
   // A pointer made on first use, so a back end can subscribe during static initialisation
   // whatever order the source files are initialised in.
   GFXInit::RegisterDeviceSignal* sRegisterSignal = nullptr;

   // Indexed by GFXAdapterType, so the order has to follow the enum.
   const char* const sAdapterTypeNames[GFXAdapterType_Count] = {"OpenGL", "D3D9", "D3D8", "NullDevice", "Xenon"};

   const char* const InvalidTypeMessage = "GFXInit::getAdapterNameFromType - Invalid renderer type, defaulting to OpenGL";
   // A format string with one %s for the renderer's name; the other two messages take no argument.
   const char* const NotAvailableMessage = "The requested renderer, %s, doesn't seem to be available. Trying the default, OpenGL.";
   const char* const NoOpenGLMessage = "The OpenGL renderer doesn't seem to be available. Trying the GFXNulDevice.";

   /// The adapter of the type with the strictly highest shader model above 0, first of equals.
   GFXAdapter* bestOfType(GFXAdapterType type)
   {
      GFXAdapter* best = nullptr;
      F32 bestModel = 0.0f;
      for (GFXAdapter* adapter : sAdapters)
      {
         // With shader models 2.0, 3.0 and 3.0 the second adapter wins. One that reports 0 is
         // passed over, so the result can be null although the type is present.
         if (adapter->mType == type && adapter->mShaderModel > bestModel)
         {
            best = adapter;
            bestModel = adapter->mShaderModel;
         }
      }
      return best;
   }
}

GFXInit::RegisterDeviceSignal& GFXInit::getRegisterDeviceSignal()
{
   if (!sRegisterSignal)
      sRegisterSignal = new RegisterDeviceSignal;
   return *sRegisterSignal;
}

void GFXInit::enumerateAdapters()
{
   // An empty list is the only sign that enumeration is still due, so if no listener adds an
   // adapter the next call signals again.
   if (!sAdapters.empty())
      return;
   getRegisterDeviceSignal().trigger(sAdapters);
}

// Replaces what the caller's vector held. The pointers still belong to the registry and dangle
// after cleanup(). Nothing is enumerated here, so the list is empty until enumerateAdapters() has
// run.
void GFXInit::getAdapters(Vector<GFXAdapter*>* adapters)
{
   adapters->clear();
   for (GFXAdapter* adapter : sAdapters)
      adapters->push_back(adapter);
}

U32 GFXInit::getAdapterCount()
{
   return sAdapters.size();
}

GFXAdapter* GFXInit::getAdapterOfType(GFXAdapterType type)
{
   for (GFXAdapter* adapter : sAdapters)
      if (adapter->mType == type)
         return adapter;
   return nullptr;
}

// Asking for Direct3D8 without such an adapter prints the message with "D3D8" and tries OpenGL.
// Asking for OpenGL itself skips that step and goes straight to the null device. The result is
// null when that is absent too.
GFXAdapter* GFXInit::chooseAdapter(GFXAdapterType type)
{
   if (GFXAdapter* adapter = getAdapterOfType(type))
      return adapter;

   if (type != OpenGL)
   {
      // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295. It also
      // guards the table lookup in the else branch.
      if (U32(type) >= GFXAdapterType_Count)
      {
         Con::errorf("%s", InvalidTypeMessage);
         Con::errorf(NotAvailableMessage, "OpenGL");
      }
      else
         Con::errorf(NotAvailableMessage, sAdapterTypeNames[type]);
      if (GFXAdapter* adapter = getAdapterOfType(OpenGL))
         return adapter;
   }

   Con::errorf("%s", NoOpenGLMessage);
   return getAdapterOfType(NullDevice);
}

const char* GFXInit::getAdapterNameFromType(GFXAdapterType type)
{
   if (U32(type) < GFXAdapterType_Count)
      return sAdapterTypeNames[type];
   Con::errorf("%s", InvalidTypeMessage);
   return sAdapterTypeNames[OpenGL];
}

GFXAdapterType GFXInit::getAdapterTypeFromName(const char* name)
{
   // -1 means no match, which is also where a null name ends up, since the loop tests the pointer
   // before comparing.
   S32 found = -1;
   for (U32 i = 0; i < GFXAdapterType_Count; ++i)
      if (name && dStricmp(name, sAdapterTypeNames[i]) == 0)
         found = S32(i);
   if (found == -1)
   {
      Con::errorf("GFXInit::getAdapterTypeFromName - Invalid renderer name, defaulting to D3D9");
      return Direct3D9;
   }
   return GFXAdapterType(found);
}

GFXAdapter* GFXInit::getBestAdapterChoice()
{
   const char* preferred = Con::getVariable("$pref::Video::displayDevice");
   // chooseAdapter has its own fall-backs, so the ranking below is reached only when the preferred
   // type, OpenGL and the null device are all absent.
   if (GFXAdapter* adapter = chooseAdapter(getAdapterTypeFromName(preferred)))
      return adapter;

   if (GFXAdapter* adapter = bestOfType(Direct3D9))
      return adapter;
   if (GFXAdapter* adapter = bestOfType(OpenGL))
      return adapter;
   if (GFXAdapter* adapter = getAdapterOfType(Direct3D8))
      return adapter;

   // Takes what the steps above passed over, such as a Xenon adapter or a Direct3D9 one whose
   // shader model is 0.
   for (GFXAdapter* adapter : sAdapters)
      if (adapter->mType != NullDevice)
         return adapter;
   return nullptr;
}

GFXDevice* GFXInit::createDevice(GFXAdapter* adapter)
{
   if (!adapter)
   {
      Con::errorf("Failed to create GFX device");
      // Sent without a device too, so a listener cannot take DeviceCreated as proof that one
      // exists.
      GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceCreated);
      return nullptr;
   }
   Con::printf("Attempting to create GFX device: %s", adapter->getName());
   // An adapter without a factory is treated like one whose factory returns null.
   GFXDevice* device = adapter->mCreateDeviceInstanceDelegate.isValid()
                          ? adapter->mCreateDeviceInstanceDelegate(adapter->mIndex)
                          : nullptr;
   if (device)
   {
      Con::printf("Device created, setting adapter and enumerating modes");
      // The adapter and the modes are set before the event goes out, so listeners meet a device
      // that already has both.
      device->setAdapter(*adapter);
      device->enumerateVideoModes();
   }
   else
      Con::errorf("Failed to create GFX device");
   GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceCreated);
   return device;
}

// Enumerates first, so it also works before the registry has been filled. Without a null adapter
// it settles for an OpenGL one, whose device then has rendering switched off in the same way.
void GFXInit::createNullDevice()
{
   enumerateAdapters();
   GFXAdapter* adapter = getAdapterOfType(NullDevice);
   if (!adapter)
   {
      Con::errorf(NotAvailableMessage, "NullDevice");
      adapter = getAdapterOfType(OpenGL);
      if (!adapter)
      {
         Con::errorf("%s", NoOpenGLMessage);
         adapter = getAdapterOfType(NullDevice);
      }
   }

   // A current device is kept whatever its adapter type, and no second one is made.
   if (GFXDevice* current = GFXDevice::get())
   {
      current->setAllowRender(false);
      return;
   }
   if (!adapter)
      return;
   if (GFXDevice* device = createDevice(adapter))
      device->setAllowRender(false);
}

GFXDisplayMode GFXInit::getInitialVideoMode()
{
   GFXDisplayMode mode;
   mode.parseFromString(Con::getVariable("$pref::Video::mode"));
   return mode;
}

GFXDisplayMode GFXInit::getDesktopMode()
{
   // Without a window system the window manager reports -1 for each.
   PlatformWindowManager* windows = PlatformWindowManager::get();
   const Point2I resolution = windows->getDesktopResolution();
   GFXDisplayMode mode;
   mode.width = resolution.x;
   mode.height = resolution.y;
   // A reported depth of -1 turns into 4294967295 here; casting back to S32 gives -1 again.
   mode.bitDepth = U32(windows->getDesktopBitDepth());
   mode.fullScreen = false;
   mode.refreshRate = 60;
   mode.antialiasLevel = 0;
   return mode;
}

void GFXInit::cleanup()
{
   while (!sAdapters.empty())
   {
      delete sAdapters.last();
      sAdapters.pop_back();
   }
   // Listeners go with the signal. A later getRegisterDeviceSignal() makes a new one with no
   // subscribers, so enumerating after cleanup() finds nothing until back ends subscribe again.
   delete sRegisterSignal;
   sRegisterSignal = nullptr;
}
