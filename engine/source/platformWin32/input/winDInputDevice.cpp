// One joystick (or listed keyboard or mouse) device: its object map, buffered and polled reads, the
// events they give, and its constant-force rumble.
#include "platformWin32/input/winDInput.h"

#include "platformWin32/input/dinputKeyCodes.h"

#include "console/console.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <cmath>

using namespace InputDeviceSource;

namespace
{
   // Turns the raw readings of one input device into engine input events. create() opens the
   // device and builds its object map, acquire() takes hold of it, and process() then reads it
   // either as buffered changes or as whole polled states; both ways end in buildEvent(), which
   // fires through Input's device signal. The map keeps the order of the described objects, since
   // readings refer to objects by that index. The calls must come in that order: process() does
   // nothing until the device is acquired. When a read finds the device lost, it tries to acquire
   // it again.
   constexpr U32 BufferSize = 128;

   const char* typeName(U32 type)
   {
      switch (type)
      {
      case DInputDevice::MouseDeviceType: return "mouse";
      case DInputDevice::KeyboardDeviceType: return "keyboard";
      case DInputDevice::JoystickDeviceType: return "joystick";
      default: return "unknown";
      }
   }

   // The eight sectors of a hat: north 1, east 2, south 4, west 8 and the diagonals between them.
   U32 hatDirections(U32 angle)
   {
      // Angles are in hundredths of a degree, so 4500 is one sector of 45 degrees: 9000 / 4500 = 2
      // gives east, and 13500 gives sector 3, south and east together (6). The division rounds
      // down, so 4499 still counts as north. A low word of 0xFFFF is a centred hat; angles from
      // 36000 up give no direction either.
      static const U32 sectors[8] = {1, 1 | 2, 2, 2 | 4, 4, 4 | 8, 8, 8 | 1};
      if ((angle & 0xFFFF) == 0xFFFF)
         return 0;
      const U32 sector = (angle & 0xFFFF) / 4500;
      return sector < 8 ? sectors[sector] : 0;
   }

   void fire(U32 instance, U32 deviceType, U32 objectType, U32 code, U32 action, F32 value)
   {
      Input::getDeviceInputSignal().trigger(instance, value, U16(deviceType), U16(objectType), 0, U16(code),
                                            U8(action), 0);
   }
}

DInputDevice::DInputDevice(const DeviceDesc& desc, U32 systemIndex, U32 instance)
   : mDesc(desc), mSystemIndex(systemIndex), mDeviceType(deviceTypeOf(desc.systemType)), mDeviceInstance(instance)
{
   char name[32];
   // The instance counts within the type from 0, so the second joystick is named joystick1.
   dSprintf(name, sizeof(name), "%s%d", typeName(mDeviceType), S32(instance));
   mName = name;
}

// Joysticks and gamepads of the system share one engine type, so they also share one run of
// instance numbers, and the manager's joystick searches find both.
U32 DInputDevice::deviceTypeOf(U32 systemType)
{
   switch (systemType)
   {
   case SystemMouse: return MouseDeviceType;
   case SystemKeyboard: return KeyboardDeviceType;
   case SystemJoystick:
   case SystemGamepad: return JoystickDeviceType;
   default: return UnknownDeviceType;
   }
}

bool DInputDevice::create()
{
   mDevice = InputDeviceSource::get().open(mDesc.systemType, mSystemIndex);
   if (!mDevice)
   {
      Con::errorf("  CreateDevice failed for the %s input device!", mName.c_str());
      return false;
   }
   U32 buttons = 0, hats = 0;
   // Each described object gets an entry, even an unknown one: leaving one out would shift the
   // later indexes and send readings to the wrong objects.
   for (const ObjectDesc& object : mDesc.objects)
   {
      ObjectInfo info;
      switch (object.kind)
      {
      case ObjectDesc::Button:
         info.objectType = InputObjectType::Button;
         // Numbered in the order they are met: the first button gets 256, the third 258.
         info.objectCode = 256 + buttons++;
         break;
      case ObjectDesc::Hat:
         info.objectType = InputObjectType::Hat;
         info.hatIndex = hats;
         info.objectCode = hats++;
         break;
      case ObjectDesc::Axis:
         info.objectType = InputObjectType::Axis;
         // Axes 0 to 6 get codes 523 to 529 and a higher number falls back to 523. describeAxes()
         // relies on this range to index its letters.
         info.objectCode = 523 + (object.axis < 7 ? object.axis : 0);
         break;
      case ObjectDesc::Key:
         info.objectType = InputObjectType::Key;
         info.objectCode = DInputKeyCodes::keyCodeOfScanCode(object.scanCode);
         break;
      case ObjectDesc::Unknown:
         info.objectType = InputObjectType::Unknown;
         info.objectCode = U32(mObjects.size());
         break;
      }
      if (object.kind == ObjectDesc::Axis || object.kind == ObjectDesc::Unknown)
      {
         if (object.hasRange)
         {
            info.rangeMin = object.rangeMin;
            info.rangeMax = object.rangeMax;
         }
      }
      // Only axes 0 and 1 count, and at most two in all, because rumble() drives an x and a y
      // force and chooses between them by this count.
      if (object.kind == ObjectDesc::Axis && object.forceFeedback && mForceFeedbackAxes < 2 &&
          (object.axis == 0 || object.axis == 1))
         ++mForceFeedbackAxes;
      mObjects.push_back(info);
   }
   Con::printf("   %s input device created.", mName.c_str());
   return true;
}

// Calling this while the device is already held returns true without touching the device.
bool DInputDevice::acquire()
{
   if (!mDevice)
      return false;
   if (mAcquired)
      return true;
   const Result result = mDevice->acquire();
   if (result == Ok)
   {
      mAcquired = true;
      Con::printf("%s input device acquired.", mName.c_str());
      return true;
   }
   const char* reason = "Unknown error";
   switch (result)
   {
   case AlreadyAcquired: reason = "Already acquired"; break;
   case OtherAppHasPriority: reason = "Other app has priority"; break;
   case NotInitialized: reason = "Not initialized"; break;
   case InvalidParam: reason = "Invalid parameter"; break;
   default: break;
   }
   Con::warnf("%s input device NOT acquired: %s", mName.c_str(), reason);
   return false;
}

// False can also mean that there was nothing to release. A failed release leaves mAcquired set, so
// process() goes on reading.
bool DInputDevice::unacquire()
{
   if (!mDevice || !mAcquired)
      return false;
   if (!mDevice->unacquire())
   {
      Con::printf("%s input device NOT unacquired.", mName.c_str());
      return false;
   }
   mAcquired = false;
   Con::printf("%s input device unacquired.", mName.c_str());
   return true;
}

bool DInputDevice::process()
{
   if (!mAcquired)
      return false;
   return mDesc.polled ? processPolled() : processBuffered();
}

bool DInputDevice::processBuffered()
{
   std::vector<BufferedItem> items;
   // Reads batch after batch until one comes back empty, so more changes than one batch holds are
   // still handled in the same call.
   for (;;)
   {
      items.clear();
      bool overflow = false;
      const Result result = mDevice->readBuffered(items, BufferSize, overflow);
      if (result == InputLost)
      {
         // The flag must drop first, since acquire() returns at once while it is set. Reading
         // starts again at the next process(), even when acquiring succeeds.
         mAcquired = false;
         acquire();
         return false;
      }
      if (result == NotAcquired)
      {
         mAcquired = false;
         return false;
      }
      if (result == InvalidParam)
      {
         Con::errorf("DInputDevice::processAsync -- Invalid parameter passed to GetDeviceData of the %s input "
                     "device!", mName.c_str());
         return false;
      }
      if (result != Ok)
         return false;
      // An overflow is only reported: the items that did arrive still become events below.
      if (overflow)
         Con::errorf("DInputDevice::processAsync -- %s input device's event buffer overflowed!", mName.c_str());
      if (items.empty())
         return true;
      for (const BufferedItem& item : items)
      {
         const U32 index = item.object < mObjects.size() ? item.object : 0;
         if (mObjects.empty())
            break;
         ObjectInfo& info = mObjects[index];
         // A hat needs its earlier position to tell which directions were let go. Buttons and axes
         // are judged by the new value alone, so they pass it twice.
         const U32 old = info.objectType == InputObjectType::Hat ? info.lastHat : item.value;
         buildEvent(index, item.value, old);
         // Remembered for the hat's next change, which may come in this same batch.
         if (info.objectType == InputObjectType::Hat)
            info.lastHat = item.value;
      }
   }
}

bool DInputDevice::processPolled()
{
   // mState holds two readings that swap roles. mLastState is negative until the first good poll,
   // and the new reading goes into the slot it does not name: last 0 reads into 1, last 1 or none
   // reads into 0.
   const S32 current = mLastState == 0 ? 1 : 0;
   std::vector<U32>& values = mState[current];
   const Result result = mDevice->readState(values);
   switch (result)
   {
   case Ok: break;
   case NotYetAvailable:
      Con::warnf("DInputDevice::processPolled -- Data not yet available for the %s input device!", mName.c_str());
      return false;
   case NotAcquired:
      Con::errorf("DInputDevice::processPolled -- GetDeviceState called when %s input device is not acquired!",
                  mName.c_str());
      return false;
   case InputLost:
      mAcquired = false;
      acquire();
      return false;
   case InvalidParam:
      Con::errorf("DInputDevice::processPolled -- invalid parameter passed to GetDeviceState on %s input device!",
                  mName.c_str());
      return false;
   default: return false;
   }
   // A short reading is filled up with zeros, so that each object has a value to index.
   values.resize(mObjects.size(), 0);
   const std::vector<U32>* previous = mLastState >= 0 ? &mState[mLastState] : nullptr;
   for (U32 i = 0; i < mObjects.size(); ++i)
   {
      // Buttons and hats give events when their low 16 bits changed; the others go to buildEvent()
      // on each poll, changed or not. A button already held at the first poll gives no press, only
      // the release later.
      const U32 type = mObjects[i].objectType;
      if (type == InputObjectType::Button || type == InputObjectType::Hat)
      {
         // The first poll has nothing to compare with.
         if (!previous || i >= previous->size() || ((*previous)[i] & 0xFFFF) == (values[i] & 0xFFFF))
            continue;
         buildEvent(i, values[i], (*previous)[i]);
      }
      else
         buildEvent(i, values[i], values[i]);
   }
   // Swapped only after a good read. The failing paths return earlier, so the last good state
   // stays the one to compare with.
   mLastState = current;
   return true;
}

// Turns one reading into events: one for a button or an axis, none or several for a hat. Only hats
// make use of oldValue.
void DInputDevice::buildEvent(U32 objectIndex, U32 newValue, U32 oldValue)
{
   const ObjectInfo& info = mObjects[objectIndex];
   switch (info.objectType)
   {
   case InputObjectType::Button:
   {
      // The high bit of the low byte means pressed: 0x80 is a press, 0 a release.
      const bool down = newValue & 0x80;
      fire(mDeviceInstance, mDeviceType, InputObjectType::Button, info.objectCode,
           down ? InputAction::Make : InputAction::Break, down ? 1.0f : 0.0f);
      break;
   }
   case InputObjectType::Hat:
   {
      // Up, right, down, left of the first hat; each later hat's codes are 14 further on.
      static const U32 codes[4] = {518, 521, 519, 520};
      // Both positions become direction bits and the differences are fired, releases before
      // presses. North (1) to east (2) breaks 518 and then makes 521; north to north-east (3) only
      // makes 521. For the second hat, up is 518 + 14 = 532.
      const U32 before = hatDirections(oldValue), after = hatDirections(newValue);
      const U32 offset = info.hatIndex * 14;
      for (U32 bit = 0; bit < 4; ++bit)
         if ((before & (1u << bit)) && !(after & (1u << bit)))
            fire(mDeviceInstance, mDeviceType, InputObjectType::Hat, codes[bit] + offset, InputAction::Break, 0.0f);
      for (U32 bit = 0; bit < 4; ++bit)
         if (!(before & (1u << bit)) && (after & (1u << bit)))
            fire(mDeviceInstance, mDeviceType, InputObjectType::Hat, codes[bit] + offset, InputAction::Make, 1.0f);
      break;
   }
   case InputObjectType::Axis:
   {
      F32 value;
      // The cast back to signed keeps a movement to the left or up negative.
      if (mDeviceType == MouseDeviceType)
         value = F32(S32(newValue));
      else if (info.rangeMin == S32_MIN && info.rangeMax == S32_MAX)
         value = F32(S32(newValue)); // no range: the raw value
      else
      {
         // Maps the range onto -1 to 1: with limits 0 and 1000, 750 gives (1500 - 1000) / 1000 =
         // 0.5. Doubles are used because hi - lo can be more than an S32 holds. Equal limits give
         // 0 instead of a division by zero.
         const F64 v = S32(newValue), lo = info.rangeMin, hi = info.rangeMax;
         value = hi == lo ? 0.0f : F32((2.0 * v - lo - hi) / (hi - lo));
      }
      fire(mDeviceInstance, mDeviceType, InputObjectType::Axis, info.objectCode, InputAction::Move, value);
      break;
   }
   default: break; // unknown objects and keys give nothing here
   }
}

void DInputDevice::rumble(F32 x, F32 y)
{
   if (!mDevice)
      return;
   // The effect is made at the first rumble and kept. A failure is not remembered, so each later
   // call tries again and reports again.
   if (!mEffectCreated)
   {
      if (mForceFeedbackAxes == 0 || !mDevice->createEffect(mForceFeedbackAxes))
      {
         Con::errorf("DInputDevice::rumbleJoystick - %s does not support force feedback.\n", mName.c_str());
         return;
      }
      mEffectCreated = true;
      Con::printf("DInputDevice::rumbleJoystick - %s supports force feedback.\n", mName.c_str());
   }
   // Forces are scaled by 10000, so x = 0.5 becomes 5000. The unsigned magnitude needs an x that
   // is not negative, which DInputManager::rumble() sees to by clamping. With a single force axis
   // y is ignored.
   S32 dx = S32(x * 10000.0f), dy = 0;
   U32 magnitude = U32(dx);
   if (mForceFeedbackAxes >= 2)
   {
      dy = S32(y * 10000.0f);
      // The length of the force vector: 0.3 and 0.4 give 3000 and 4000, and so 5000.
      magnitude = U32(std::sqrt(F64(dx) * dx + F64(dy) * dy));
   }
   const Result result = mDevice->startEffect(dx, dy, magnitude);
   if (result == Ok)
      return;
   const char* error = "Unknown Error";
   switch (result)
   {
   case NotAcquired: error = "DIERR_NOTACQUIRED"; break;
   case InputLost: error = "DIERR_INPUTLOST"; break;
   case InvalidParam: error = "DIERR_INVALIDPARAM"; break;
   default: break;
   }
   Con::errorf("DInputDevice::rumbleJoystick - %s - Failed to start rumble effect\n", error);
}

// Gives the number of axes, then a tab and a letter for each in object order: a stick with two
// axes gives 2, tab, X, tab, Y. The letter is picked by code, so 523 is X and 526 is R.
std::string DInputDevice::describeAxes() const
{
   static const char letters[] = "XYZRUVS";
   std::string text;
   U32 count = 0;
   for (const ObjectInfo& info : mObjects)
      if (info.objectType == InputObjectType::Axis)
      {
         ++count;
         text += '\t';
         text += letters[info.objectCode - 523];
      }
   return std::to_string(count) + text;
}
