// GFXInit: the registry of display adapters and the place where the current device is made. Back ends
// add their adapters when the registry enumerates; the canvas then asks for the best adapter and the
// initial video mode and creates the device.
#pragma once

#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "gfx/gfxAdapter.h"
#include "gfx/gfxDisplayMode.h"

class GFXDevice;

class GFXInit
{
public:
   typedef Signal<void(Vector<GFXAdapter*>&)> RegisterDeviceSignal;

   /// Back ends subscribe here during static initialisation; each listener appends its adapters.
   static RegisterDeviceSignal& getRegisterDeviceSignal();

   /// Fills the adapter list once; later calls do nothing.
   static void enumerateAdapters();
   static void getAdapters(Vector<GFXAdapter*>* adapters);
   static U32 getAdapterCount();
   /// The first adapter of the type, or null.
   static GFXAdapter* getAdapterOfType(GFXAdapterType type);
   /// An adapter of the type, else OpenGL, else the null device, with a message for each fall-back.
   static GFXAdapter* chooseAdapter(GFXAdapterType type);

   /// "OpenGL", "D3D9", "D3D8", "NullDevice", "Xenon"; other types print an error and give "OpenGL".
   static const char* getAdapterNameFromType(GFXAdapterType type);
   /// The type of a name (ignoring case); an unknown name prints an error and gives D3D9.
   static GFXAdapterType getAdapterTypeFromName(const char* name);

   /// "$pref::Video::displayDevice" when it names an available renderer, else the best adapter there is.
   static GFXAdapter* getBestAdapterChoice();
   /// Makes a device for the adapter; null (with an error) when its factory fails. DeviceCreated is
   /// signalled either way.
   static GFXDevice* createDevice(GFXAdapter* adapter);
   /// The null adapter's device, unless a device exists already; either way rendering is switched off.
   static void createNullDevice();

   /// 800 x 600, 32 bits, 60 Hz, windowed, then "$pref::Video::mode".
   static GFXDisplayMode getInitialVideoMode();
   /// The desktop's resolution and depth, windowed, 60 Hz, no antialiasing.
   static GFXDisplayMode getDesktopMode();

   /// Deletes every adapter record (last first) and the registration signal.
   static void cleanup();
};
