// ActionMap: a script object that binds input events to script. A binding names a device, a key, button,
// axis or hat direction with a set of modifier keys, and either a script function (possibly a method of an
// object) called with the event's value, or a make and a break command evaluated as script.
//
// Every map belongs to ActionMapGroup; the active ones form ActiveActionMapSet, with "GlobalActionMap"
// (made by the main loop's start-up) always first. A window's input generator offers every event first to
// the global map, then to the GUI, then to the other active maps, newest first.
//
// A make that a map handles leaves a pending break (one table for the whole process), so that the release
// reaches the same function or command even when modifiers changed, or the map was popped, meanwhile.
#pragma once

#include "console/objects/simObject.h"
#include "core/stringTable.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "platform/event.h"

class ActionMap : public SimObject
{
   typedef SimObject Parent;

public:
   /// What a text such as "shift-ctrl a" or "xaxis" names: the modifier bits (whole left/right pairs),
   /// the object type and the object code.
   struct EventDescriptor
   {
      U32 flags = 0;
      U32 eventType = 0;
      U32 eventCode = 0;
   };

   enum NodeFlags : U32
   {
      Ranged = 0x1,
      HasScale = 0x2,
      HasDeadZone = 0x4,
      Inverted = 0x8,
      NonLinear = 0x10,
      BindCmd = 0x20,
   };

   /// One binding.
   struct Node
   {
      U32 modifiers = 0;
      U32 action = 0;  ///< the object code, or AnyKey
      U32 flags = 0;
      F32 deadZoneBegin = 0.0f;
      F32 deadZoneEnd = 0.0f;
      F32 scaleFactor = 1.0f;
      SimObjectPtr<SimObject> object;  ///< the target of a method binding
      StringTableEntry consoleFunction = nullptr;
      String makeConsoleCommand;
      String breakConsoleCommand;
   };

   /// The bindings of one device.
   struct DeviceMap
   {
      U32 deviceType = 0;
      U32 deviceInst = 0;
      Vector<Node> nodeMap;
   };

   ActionMap() = default;

   /// Adds the map to ActionMapGroup, which owns it from then on.
   bool onAdd() override;

   // --- names of devices, modifiers and keys

   /// Parses an event text ("shift a", "ctrl-alt delete", "xaxis", "button3", "comma"); false when it
   /// names nothing.
   static bool createEventDescriptor(const char* text, EventDescriptor* descriptor);
   /// The name of an object code ("return" for 3, "upov" for 518, "a" for 33); false, with an error
   /// line, when it has none.
   static bool getKeyString(U32 action, String& name);
   /// "keyboard", "mouse0", "joystick1", "gamepad2"; false (with an error line) for an unknown type.
   static bool getDeviceName(U32 deviceType, U32 deviceInstance, String& name);
   /// The written form of a set of modifiers ("shift-ctrl ", "" for none).
   static const char* getModifierString(U32 modifiers);
   /// Parses a device name; false when it is none of the four devices.
   static bool getDeviceTypeAndInstance(const char* name, U32& deviceType, U32& deviceInstance);
   /// The modifiers and key name of an event, as a binding would name it; "" when the key has no name.
   static const char* getEventText(const InputEvent& event);

   // --- routing

   /// The first member of ActiveActionMapSet processes the event.
   static bool dispatchToGlobalMap(const InputEvent& event);
   /// The members after the first, newest first, until one handles the event.
   static bool dispatchToMapStack(const InputEvent& event);
   /// Fires every pending break, the last first, with the value 0 (the window lost the focus).
   static void releaseAllHeld();
   /// Whether the global map binds the key with these modifiers (keys it binds do not also type).
   static bool isBoundInGlobalKeyboardMap(U32 keyCode, U32 modifiers);
   /// How many breaks are pending.
   static U32 getPendingBreakCount();

   /// Handles one event with this map's bindings; true when handled.
   bool processAction(const InputEvent& event);

   // --- the script interface

   /// bind and bindObj: args are device, event, [flags, [dead zone], [scale]], function.
   bool processBind(S32 argc, const char** argv, SimObject* object);
   bool processBindCmd(const char* device, const char* action, const char* makeCommand, const char* breakCommand);
   bool processUnbind(const char* device, const char* action, SimObject* object);

   /// Every binding of a function as "device\tmodifiers+key" entries joined by tabs.
   String getBinding(const char* command);
   /// The function of a binding, or "make\tbreak" for a command binding; "" when there is none.
   String getCommand(const char* device, const char* action);
   bool isInverted(const char* device, const char* action);
   F32 getScale(const char* device, const char* action);
   String getDeadZone(const char* device, const char* action);

   /// Writes the map as a script that re-creates it (to a file, appended when append is set), or prints
   /// its bindings to the console without a file name.
   void dumpActionMap(const char* fileName, bool append);

   const Vector<DeviceMap>& getDeviceMaps() const { return mDeviceMaps; }

   DECLARE_CONOBJECT(ActionMap);

private:
   DeviceMap* findDeviceMap(U32 deviceType, U32 deviceInstance);
   DeviceMap* getOrCreateDeviceMap(U32 deviceType, U32 deviceInstance);
   /// The binding an event with these modifiers and this code triggers (modifier pairs completed; an
   /// any-key binding matches printable codes), or null.
   const Node* findNode(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action) const;
   /// The binding of a device and event text for the queries; null when any part is not found.
   const Node* findQueryNode(const char* device, const char* action) const;
   /// The binding of exactly these modifiers and code with this object (any binding when object is null).
   Node* getOrCreateNode(DeviceMap& map, U32 modifiers, U32 action, SimObject* object, bool anyObject);
   /// The binding text of one node: "%s.%s(%s, \"%s%s\"..." as save writes it, without a line end.
   String formatBindingLine(const DeviceMap& map, const Node& node, const String& mapName) const;

   Vector<DeviceMap> mDeviceMaps;
};
