// Action maps: bindings and their lookup, the processing of make, break and move events with their value
// transforms, the pending-break table, and the routing through ActiveActionMapSet.
#include "sim/actionMap.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "platform/platformServices.h"

#include <cmath>
#include <cstdio>

// Turns input events into script calls. The bind methods parse a device and a key text into a Node
// inside a DeviceMap; processAction later finds that Node through findNode, shapes the event's
// value as the binding's flags ask, and calls the function or evaluates the command. A handled
// make also stores a copy of the binding in one table that the maps share, and the matching break
// is served from that copy, not from a map. The static dispatch functions offer an event to the
// first active map, or to the others from the last backwards, and stop at the first that handles
// it.
IMPLEMENT_CONOBJECT(ActionMap);

namespace
{
   /// A make a map handled, waiting for its break.
   struct BreakEntry
   {
      // Device type, instance and object code together are the key of an entry. processAction
      // reuses the entry that has the same three, so a held key or button has at most one.
      U32 deviceType = 0;
      U32 deviceInst = 0;
      U32 objInst = 0;
      SimObjectPtr<SimObject> object;
      bool hadObject = false;  ///< a method binding (its object may be gone by the break)
      // Null for a command binding, whose break evaluates breakConsoleCommand instead. processBind
      // stores a non-null string even for an empty name, so the null test in processBreak tells
      // the two kinds apart.
      StringTableEntry consoleFunction = nullptr;
      String breakConsoleCommand;
      // Copied from the binding at the make, like the numbers below, so a rebind while the key is
      // down does not change how its release value is computed.
      U32 flags = 0;
      F32 deadZoneBegin = 0.0f;
      F32 deadZoneEnd = 0.0f;
      F32 scaleFactor = 1.0f;
   };

   // Created at the first call and never deleted, so the returned reference holds for the life of
   // the process. References to single entries do not: a push_back or an erase can move them.
   Vector<BreakEntry>& breakTable()
   {
      static Vector<BreakEntry>* table = new Vector<BreakEntry>;
      return *table;
   }

   // Widens each modifier to its left/right pair, so that either key of the pair matches the
   // binding. With Shift as the pair 0x03, an event that carries 0x01 or 0x02 is looked up as
   // 0x03.
   U32 completeModifierPairs(U32 modifiers)
   {
      U32 bits = 0;
      for (U32 pair : {U32(InputModifier::Shift), U32(InputModifier::Ctrl), U32(InputModifier::Alt),
                       U32(InputModifier::Option)})
         if (modifiers & pair)
            bits |= pair;
      return bits;
   }

   bool isRefusedCode(U32 code)
   {
      return code <= 32 || code == 127 || (code >= 128 && code <= 144) || (code >= 147 && code <= 159);
   }

   /// Scale, dead zone and non-linear response, in that order, as the flags ask.
   F32 applyCommonSteps(F32 value, U32 flags, F32 begin, F32 end, F32 scale, bool withDeadZone, bool withNonLinear)
   {
      // Scaling comes first, so the dead zone is compared with the scaled value: with a scale of 2
      // and a zone of -0.1 to 0.1, an input of 0.04 becomes 0.08 and then 0, while 0.06 becomes
      // 0.12 and lies outside the zone.
      if (flags & ActionMap::HasScale)
         value *= scale;
      if (withDeadZone && (flags & ActionMap::HasDeadZone))
      {
         if (value >= begin && value <= end)
            value = 0.0f;
         else if (value > 0.0f)
            value = (value - begin) / (1.0f - begin);
         else
            value = (value + begin) / (1.0f - begin);
      }
      if (withNonLinear && (flags & ActionMap::NonLinear))
      {
         // The power is taken of the magnitude and the sign put back afterwards, because pow of a
         // negative base with a fractional exponent is not a number. 0.5 gives about 0.15, -0.5
         // about -0.15, and 1 stays 1, so small deflections are damped while the ends stay put.
         const F32 magnitude = std::pow(std::fabs(value), 2.7182817f);
         value = value < 0.0f ? -magnitude : magnitude;
      }
      return value;
   }

   /// Calls a binding's function with the value, as a method of its object when it has one.
   void callFunction(SimObject* object, bool hadObject, StringTableEntry function, F32 value)
   {
      // A binding with an empty function name does nothing, but its event still counts as handled
      // by the caller.
      if (!function || !function[0])
         return;
      // Script gets the value as text with up to six significant digits: 1 arrives as "1", 0.5 as
      // "0.5". The buffer holds whatever %g makes of a float.
      char text[64];
      dSprintf(text, sizeof(text), "%g", F64(value));
      if (object)
         Con::executef3(object, function, text);
      else if (!hadObject)
         Con::executefGlobal2(function, text);
      // A method binding whose object was deleted calls nothing.
   }

   /// Fires the pending break of the event's device and object code, whatever its modifiers; false when
   /// none is pending.
   bool processBreak(const InputEvent& event)
   {
      Vector<BreakEntry>& table = breakTable();
      for (U32 i = 0; i < table.size(); ++i)
      {
         BreakEntry& found = table[i];
         if (found.deviceType != event.deviceType || found.deviceInst != event.deviceInst ||
             found.objInst != event.objectCode)
            continue;
         // Taken out first: the script it runs may make and break other keys.
         const BreakEntry entry = found;
         // The reference found is dead after this line; only the copy may be used below.
         table.erase(i);

         // With Inverted alone, a release with the value 0 hands 1 to the later steps, and the
         // press with the value 1 handed them 0, so the function sees the two swapped.
         const F32 f = event.value;
         F32 value;
         if (entry.flags & ActionMap::Ranged)
         {
            value = 2.0f * f - 1.0f;
            if (entry.flags & ActionMap::Inverted)
               value = -value;
         }
         else if (entry.flags & ActionMap::Inverted)
            value = 1.0f - f;
         else
            value = f;
         value = applyCommonSteps(value, entry.flags, entry.deadZoneBegin, entry.deadZoneEnd, entry.scaleFactor, true,
                                  true);

         if (!entry.consoleFunction)
         {
            if (!entry.breakConsoleCommand.isEmpty())
               Con::evaluate(entry.breakConsoleCommand.utf8());
         }
         else
            callFunction(entry.object.getObject(), entry.hadObject, entry.consoleFunction, value);
         return true;
      }
      return false;
   }

   // The global map is known by its place alone, as the first member of the set. Null means there
   // is no set or its first member is no ActionMap; the callers take that as not handled or not
   // bound.
   ActionMap* globalMap()
   {
      SimSet* active = Sim::getActiveActionMapSet();
      return active ? dynamic_cast<ActionMap*>(active->first()) : nullptr;
   }
}

bool ActionMap::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Joins the group only after the base class has accepted the object, so a map whose onAdd fails
   // there is not put in the group.
   Sim::getActionMapGroup()->addObject(this);
   return true;
}

// --- bindings ---------------------------------------------------------------------------------------------

ActionMap::DeviceMap* ActionMap::findDeviceMap(U32 deviceType, U32 deviceInstance)
{
   for (DeviceMap& map : mDeviceMaps)
      if (map.deviceType == deviceType && map.deviceInst == deviceInstance)
         return &map;
   return nullptr;
}

// The pointer leads into mDeviceMaps and lasts only until another device map is added, so callers
// use it at once and do not keep it.
ActionMap::DeviceMap* ActionMap::getOrCreateDeviceMap(U32 deviceType, U32 deviceInstance)
{
   if (DeviceMap* map = findDeviceMap(deviceType, deviceInstance))
      return map;
   DeviceMap map;
   map.deviceType = deviceType;
   map.deviceInst = deviceInstance;
   mDeviceMaps.push_back(std::move(map));
   return &mDeviceMaps.last();
}

// Takes the first binding that fits, in the order they were added, so an any-key binding made
// earlier is found before a later one for a particular key. A caller that wants to disregard the
// modifiers has to ask again with 0.
const ActionMap::Node* ActionMap::findNode(U32 deviceType, U32 deviceInstance, U32 modifiers, U32 action) const
{
   const DeviceMap* map = const_cast<ActionMap*>(this)->findDeviceMap(deviceType, deviceInstance);
   if (!map)
      return nullptr;
   const U32 complete = completeModifierPairs(modifiers);
   for (const Node& node : map->nodeMap)
   {
      if (node.modifiers != complete)
         continue;
      if (node.action == action)
         return &node;
      if (node.action == InputObjectCode::AnyKey && action < 256 && !isRefusedCode(action))
         return &node;
   }
   return nullptr;
}

// Compares the modifiers exactly, without completing pairs, so callers pass flags from
// createEventDescriptor, where each word stands for a whole pair. A new node gets only its
// modifiers and action here; the caller fills in the rest.
ActionMap::Node* ActionMap::getOrCreateNode(DeviceMap& map, U32 modifiers, U32 action, SimObject* object,
                                            bool anyObject)
{
   for (Node& node : map.nodeMap)
      if (node.modifiers == modifiers && node.action == action && (anyObject || node.object.getObject() == object))
         return &node;
   Node node;
   node.modifiers = modifiers;
   node.action = action;
   map.nodeMap.push_back(node);
   return &map.nodeMap.last();
}

// Device, event and arguments are checked in full before a device map or node is created, so a
// bind that fails leaves the map as it was. Without an object, binding a key again overwrites the
// first node it has, whatever object that node named.
bool ActionMap::processBind(S32 argc, const char** argv, SimObject* object)
{
   if (argc < 3)
      return false;
   U32 deviceType = 0, deviceInstance = 0;
   if (!getDeviceTypeAndInstance(argv[0], deviceType, deviceInstance))
   {
      Con::printf("processBind: unknown device: %s", argv[0]);
      return false;
   }
   EventDescriptor descriptor;
   if (!createEventDescriptor(argv[1], &descriptor))
   {
      Con::printf("Could not create a description for binding: %s", argv[1]);
      return false;
   }

   U32 flags = 0;
   F32 deadZoneBegin = 0.0f, deadZoneEnd = 0.0f, scale = 1.0f;
   const char* function;
   if (argc == 3)
      function = argv[2];
   else
   {
      const char* flagText = argv[2];
      for (const char* c = flagText; *c; ++c)
      {
         switch (dToupper(*c))
         {
            case 'D': flags |= HasDeadZone; break;
            case 'I': flags |= Inverted; break;
            case 'N': flags |= NonLinear; break;
            case 'R':
            case 'S': flags |= HasScale; break;
            default: break;
         }
      }
      // The extra arguments come in a fixed order, dead zone before scale, whatever the order of
      // the letters. For "joystick0", "xaxis", "SD", "-0.1 0.1", "2", "look" argc is 6: next goes
      // from 3 to 4 after the zone and to 5 after the scale, which is argc - 1, so "look" is the
      // function.
      S32 next = 3;
      if ((flags & HasDeadZone) && next < argc)
      {
         float begin = 0.0f, end = 0.0f;
         // Both ends travel in one argument, separated by a blank; an end that cannot be read
         // stays 0.
         std::sscanf(argv[next++], "%g %g", &begin, &end);
         deadZoneBegin = begin;
         deadZoneEnd = end;
      }
      if ((flags & HasScale) && next < argc)
         scale = F32(dAtof(argv[next++]));
      // Exactly one argument must be left for the function, so one too few or one too many rejects
      // the whole bind.
      if (next != argc - 1)
      {
         Con::printf("Improperly specified bind for key: %s", flagText);
         return false;
      }
      function = argv[next];
   }

   DeviceMap* map = getOrCreateDeviceMap(deviceType, deviceInstance);
   Node* node = getOrCreateNode(*map, descriptor.flags, descriptor.eventCode, object, object == nullptr);
   // The node may be an old one, even a command binding, so its fields are all rewritten.
   // Assigning the flags clears BindCmd, and the two commands are emptied to match.
   node->flags = flags;
   node->deadZoneBegin = deadZoneBegin;
   node->deadZoneEnd = deadZoneEnd;
   node->scaleFactor = scale;
   node->object = object;
   node->consoleFunction = StringTable::insert(function ? function : "");
   node->makeConsoleCommand = String();
   node->breakConsoleCommand = String();
   return true;
}

bool ActionMap::processBindCmd(const char* device, const char* action, const char* makeCommand,
                               const char* breakCommand)
{
   U32 deviceType = 0, deviceInstance = 0;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInstance))
   {
      Con::printf("processBindCmd: unknown device: %s", device);
      return false;
   }
   EventDescriptor descriptor;
   if (!createEventDescriptor(action, &descriptor))
   {
      Con::printf("Could not create a description for binding: %s", action);
      return false;
   }
   const U32 code = descriptor.eventCode;
   // processAction gives moves to functions only, so a command bound to one of these codes would
   // never run on a move.
   if (code == InputObjectCode::XPov || code == InputObjectCode::YPov ||
       (code >= InputObjectCode::XAxis && code <= InputObjectCode::YPov2))
   {
      Con::warnf("ActionMap::processBindCmd - Cannot use 'bindCmd' with a move event type. Use 'bind' instead.");
      return false;
   }

   DeviceMap* map = getOrCreateDeviceMap(deviceType, deviceInstance);
   Node* node = getOrCreateNode(*map, descriptor.flags, code, nullptr, true);
   node->flags = BindCmd;
   node->deadZoneBegin = 0.0f;
   node->deadZoneEnd = 0.0f;
   node->scaleFactor = 1.0f;
   node->object = nullptr;
   // The null here is what makes processBreak evaluate the break command.
   node->consoleFunction = nullptr;
   // A null command is stored as an empty one. With an empty make command the make is still
   // handled and still leaves its break pending, so a binding can act on release alone.
   node->makeConsoleCommand = makeCommand ? makeCommand : "";
   node->breakConsoleCommand = breakCommand ? breakCommand : "";
   return true;
}

// Removes each node of the key that fits, and reports whether there was one. A key held at that
// moment still gets its break, because the pending table has its own copy of the binding.
bool ActionMap::processUnbind(const char* device, const char* action, SimObject* object)
{
   U32 deviceType = 0, deviceInstance = 0;
   EventDescriptor descriptor;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInstance) || !createEventDescriptor(action, &descriptor))
      return false;
   DeviceMap* map = findDeviceMap(deviceType, deviceInstance);
   if (!map)
      return false;
   const U32 modifiers = completeModifierPairs(descriptor.flags);
   bool removed = false;
   for (U32 i = 0; i < map->nodeMap.size();)
   {
      const Node& node = map->nodeMap[i];
      if (node.modifiers == modifiers && node.action == descriptor.eventCode &&
          (!object || node.object.getObject() == object))
      {
         // The index stays, since the next binding moves into the freed slot.
         map->nodeMap.erase(i);
         removed = true;
      }
      else
         ++i;
   }
   return removed;
}

// --- queries ----------------------------------------------------------------------------------------------

const ActionMap::Node* ActionMap::findQueryNode(const char* device, const char* action) const
{
   U32 deviceType = 0, deviceInstance = 0;
   EventDescriptor descriptor;
   if (!getDeviceTypeAndInstance(device, deviceType, deviceInstance) || !createEventDescriptor(action, &descriptor))
      return nullptr;
   // Unlike processAction, a query is not repeated without modifiers: asking for "shift w" does
   // not find a binding of plain "w".
   return findNode(deviceType, deviceInstance, descriptor.flags, descriptor.eventCode);
}

String ActionMap::getCommand(const char* device, const char* action)
{
   const Node* node = findQueryNode(device, action);
   if (!node)
      return String();
   // The tab is there even when a command is empty, so script can split the text at it.
   if (node->flags & BindCmd)
      return node->makeConsoleCommand + "\t" + node->breakConsoleCommand;
   return String(node->consoleFunction ? node->consoleFunction : "");
}

bool ActionMap::isInverted(const char* device, const char* action)
{
   // A missing binding and one that is not inverted both give false; only the console line tells
   // them apart.
   const Node* node = findQueryNode(device, action);
   if (!node)
   {
      Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
      return false;
   }
   return (node->flags & Inverted) != 0;
}

F32 ActionMap::getScale(const char* device, const char* action)
{
   const Node* node = findQueryNode(device, action);
   if (!node)
   {
      Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
      return 1.0f;
   }
   // 1 is the factor that changes nothing, and it is also the answer for a missing binding.
   return (node->flags & HasScale) ? node->scaleFactor : 1.0f;
}

String ActionMap::getDeadZone(const char* device, const char* action)
{
   const Node* node = findQueryNode(device, action);
   if (!node)
   {
      Con::errorf("The input event specified by %s %s is not in this action map!", device, action);
      return String();
   }
   // "0 0" stands for a binding without a dead zone, while the empty string above stands for no
   // binding.
   if (!(node->flags & HasDeadZone))
      return String("0 0");
   return String::ToString("%g %g", F64(node->deadZoneBegin), F64(node->deadZoneEnd));
}

// --- processing -------------------------------------------------------------------------------------------

bool ActionMap::processAction(const InputEvent& event)
{
   // Tested before the action is looked at, so an excluded break leaves its entry pending.
   if (Platform::excludeKeyboardInput(event))
      return false;

   if (event.action == InputAction::Make)
   {
      const Node* node = findNode(event.deviceType, event.deviceInst, event.modifiers, event.objectCode);
      // The second lookup lets a plain binding work while a modifier is held: with only "w" bound,
      // shift and w still run it. A binding for the exact modifiers wins because it is tried
      // first.
      if (!node && event.modifiers)
         node = findNode(event.deviceType, event.deviceInst, 0, event.objectCode);
      if (!node)
         return false;

      // Its break goes where this make went, whatever happens to the modifiers or the map meanwhile.
      Vector<BreakEntry>& table = breakTable();
      // A second make before the break finds the old entry and overwrites it, so two makes leave
      // one break, that of the newer binding.
      BreakEntry* entry = nullptr;
      for (BreakEntry& existing : table)
         if (existing.deviceType == event.deviceType && existing.deviceInst == event.deviceInst &&
             existing.objInst == event.objectCode)
            entry = &existing;
      if (!entry)
      {
         table.push_back(BreakEntry());
         entry = &table.last();
      }
      // Filled in completely before script runs, because that script may rebind the key or pop the
      // map.
      entry->deviceType = event.deviceType;
      entry->deviceInst = event.deviceInst;
      entry->objInst = event.objectCode;
      entry->object = node->object.getObject();
      entry->hadObject = !node->object.isNull();
      entry->consoleFunction = node->consoleFunction;
      entry->breakConsoleCommand = node->breakConsoleCommand;
      entry->flags = node->flags;
      entry->deadZoneBegin = node->deadZoneBegin;
      entry->deadZoneEnd = node->deadZoneEnd;
      entry->scaleFactor = node->scaleFactor;

      // These branches have to agree with those in processBreak, or the press and release of one
      // binding would be transformed differently.
      const F32 f = event.value;
      F32 value;
      const bool inverted = node->flags & Inverted, ranged = node->flags & Ranged;
      if (inverted && ranged)
         value = -(2.0f * f - 1.0f);
      else if (inverted)
         value = 1.0f - f;
      else if (ranged)
         value = 2.0f * f - 1.0f;
      else
         value = f;
      value = applyCommonSteps(value, node->flags, node->deadZoneBegin, node->deadZoneEnd, node->scaleFactor, true,
                               true);

      if (node->flags & BindCmd)
      {
         // Copied first: the command may rebind (and so free) this very node.
         const String command = node->makeConsoleCommand;
         if (!command.isEmpty())
            Con::evaluate(command.utf8());
         return true;
      }
      // The arguments are read from the node before the call. After it neither node nor entry may
      // be touched, since the script may have changed the map or the table.
      callFunction(node->object.getObject(), !node->object.isNull(), node->consoleFunction, value);
      return true;
   }

   // The table is shared, so whichever map is asked first fires the break, even when another map
   // handled the make.
   if (event.action == InputAction::Break)
      return processBreak(event);

   if (event.action == InputAction::Move)
   {
      const bool mouse = event.deviceType == InputDeviceType::Mouse;
      const bool stick = event.deviceType == InputDeviceType::Joystick || event.deviceType == InputDeviceType::Gamepad;
      if (!mouse && !stick)
         return false;
      const Node* node = findNode(event.deviceType, event.deviceInst, event.modifiers, event.objectCode);
      if (!node && event.modifiers)
         node = findNode(event.deviceType, event.deviceInst, 0, event.objectCode);
      if (!node)
         return false;
      // A command binding has no function to give a move to.
      if ((node->flags & BindCmd) || !node->consoleFunction || !node->consoleFunction[0])
         return true;
      F32 value = event.value;
      // A move is inverted by changing its sign, so 0.3 becomes -0.3; makes and breaks use 1 - f
      // instead.
      if (node->flags & Inverted)
         value = -value;
      // Dead zone and non-linear response are for sticks; a mouse move is only scaled, so D or N
      // on a mouse axis has no effect on it.
      value = applyCommonSteps(value, node->flags, node->deadZoneBegin, node->deadZoneEnd, node->scaleFactor, stick,
                               stick);
      callFunction(node->object.getObject(), !node->object.isNull(), node->consoleFunction, value);
      return true;
   }

   return false;
}

// --- routing ----------------------------------------------------------------------------------------------

bool ActionMap::dispatchToGlobalMap(const InputEvent& event)
{
   ActionMap* map = globalMap();
   return map && map->processAction(event);
}

bool ActionMap::dispatchToMapStack(const InputEvent& event)
{
   SimSet* active = Sim::getActiveActionMapSet();
   if (!active)
      return false;
   // The signed index lets an empty set start at -1 and skip the loop. Index 0 is left to
   // dispatchToGlobalMap. A map that returns false has run no script of its bindings, so they
   // cannot have changed the set under the loop.
   for (S32 i = S32(active->size()) - 1; i >= 1; --i)
   {
      ActionMap* map = dynamic_cast<ActionMap*>(active->at(U32(i)));
      if (map && map->processAction(event))
         return true;
   }
   return false;
}

void ActionMap::releaseAllHeld()
{
   // Breaks that the released scripts make pending themselves wait for their own release.
   Vector<BreakEntry>& table = breakTable();
   // The count is taken once, so scripts that make new breaks pending cannot keep the loop going;
   // the empty test covers a script that drains the table itself.
   for (U32 pending = table.size(); pending > 0 && !table.empty(); --pending)
   {
      InputEvent event;
      event.deviceType = table.last().deviceType;
      event.deviceInst = table.last().deviceInst;
      event.objectCode = table.last().objInst;
      event.action = InputAction::Break;
      event.value = 0.0f;
      processBreak(event);
   }
}

bool ActionMap::isBoundInGlobalKeyboardMap(U32 keyCode, U32 modifiers)
{
   ActionMap* map = globalMap();
   // Code 0 counts as not bound. The lookup uses keyboard instance 0 and is not repeated without
   // the modifiers.
   return map && keyCode && map->findNode(InputDeviceType::Keyboard, 0, modifiers, keyCode) != nullptr;
}

U32 ActionMap::getPendingBreakCount()
{
   return breakTable().size();
}
