// GFXDevice: the one rendering interface of the engine. So far this holds what the main loop and the
// platform need of it: the device event signal, the start-up step that binds the graphics console
// variables, and the static destroy that ends the current device. The device itself (its back ends, state
// and resources) is not built yet, so no device ever exists.
#pragma once

#include "core/util/tSignal.h"

enum GFXDeviceEventType : U32
{
   DeviceCreated = 0,
   DeviceInitialized = 1,
   DeviceDestroyed = 2,
   StartOfFrame = 3,
   EndOfFrame = 4,
};

class GFXDevice
{
public:
   typedef Signal<bool(GFXDeviceEventType)> DeviceEventSignal;

   /// The process-wide device event signal, created on first use; a listener that returns false stops
   /// the trigger.
   static DeviceEventSignal& getDeviceEventSignal();

   /// The graphics start-up step: the enumeration name tables and "$gfx::wireframe" and
   /// "$gfx::disassembleAllShaders". Neither exists in this build yet, so it does nothing.
   static void initConsole();

   /// Ends the current device: tells the listeners (DeviceDestroyed) and deletes the device. Both the
   /// platform shutdown and the main loop's teardown call it; once it has run, further calls do nothing
   /// until a new device exists, so the listeners hear of each destruction once.
   static bool destroy();

   /// Whether a destroy has run since the last device came into being.
   static bool isDestroyed();
};
