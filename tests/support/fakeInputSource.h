// A joystick and gamepad source for tests: devices with scripted buffered items or states, gamepads that
// are plugged in and out at will, a clock the test moves, and a record of reads and rumble.
#pragma once

#include "platformWin32/input/inputDeviceSource.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace fakeinput
{
   using namespace InputDeviceSource;

   // Lets a test script joystick and gamepad input through a FakeWorld it shares with the
   // FakeSource. The source answers each query from that world, and opening a device wraps the
   // same FakeDeviceData that the test holds, not a copy. Scripted batches and states can
   // therefore be added after a device is open, and what the device records stays readable after
   // it is destroyed. Reads consume the scripts from the front, while the clock and the plugged
   // pads change only when the test writes them.
   struct FakeDeviceData
   {
      DeviceDesc desc;
      std::deque<std::vector<BufferedItem>> batches; ///< one batch per buffered read
      std::deque<std::vector<U32>> states;           ///< one state per polled read
      bool acquired = false;
      bool supportsEffect = true;
      U32 effectAxes = 0;
      std::vector<std::vector<S32>> effects; ///< {direction x, direction y, magnitude} per start
   };

   class FakeDevice : public Device
   {
   public:
      explicit FakeDevice(std::shared_ptr<FakeDeviceData> data) : mData(std::move(data)) {}
      Result acquire() override
      {
         mData->acquired = true;
         return Ok;
      }
      bool unacquire() override
      {
         mData->acquired = false;
         return true;
      }
      Result readBuffered(std::vector<BufferedItem>& items, U32 max, bool& overflow) override
      {
         overflow = false;
         // A read with no batch left still succeeds and leaves items as the caller passed it. A
         // batch is handed over whole: max is not applied, so a batch of five arrives as five even
         // when max is 2.
         if (!mData->batches.empty())
         {
            items = mData->batches.front();
            mData->batches.pop_front();
         }
         return Ok;
      }
      Result readState(std::vector<U32>& values) override
      {
         // Unlike a buffered read, a polled read reports when its script has run out: with two
         // states queued, the third read gives NotYetAvailable and leaves values untouched.
         if (mData->states.empty())
            return NotYetAvailable;
         values = mData->states.front();
         mData->states.pop_front();
         return Ok;
      }
      bool createEffect(U32 axisCount) override
      {
         // Recorded before the answer, so a test sees the requested axis count even when
         // supportsEffect makes the call fail.
         mData->effectAxes = axisCount;
         return mData->supportsEffect;
      }
      Result startEffect(S32 directionX, S32 directionY, U32 magnitude) override
      {
         mData->effects.push_back({directionX, directionY, S32(magnitude)});
         return Ok;
      }

   private:
      std::shared_ptr<FakeDeviceData> mData;
   };

   struct Vibration
   {
      U32 controller;
      U16 left, right;
   };

   /// What a test reaches after installing the source (the source itself belongs to the input layer).
   struct FakeWorld
   {
      std::vector<std::shared_ptr<FakeDeviceData>> devices;
      std::optional<GamepadState> pads[4]; ///< none: unplugged
      U32 padReads[4] = {};
      U32 tick = 1000;
      std::vector<Vibration> vibrations;
      bool gamepadLibrary = true;

      std::shared_ptr<FakeDeviceData> addDevice(DeviceDesc desc)
      {
         auto data = std::make_shared<FakeDeviceData>();
         data->desc = std::move(desc);
         // The order of adding matters: among devices of one system type it fixes the index that
         // open expects.
         devices.push_back(data);
         return data;
      }
   };

   class FakeSource : public Source
   {
   public:
      explicit FakeSource(std::shared_ptr<FakeWorld> world) : mWorld(std::move(world)) {}
      bool loadDeviceInput() override { return true; }
      bool loadGamepads() override { return mWorld->gamepadLibrary; }
      std::vector<DeviceDesc> enumerate(U32 systemType) override
      {
         std::vector<DeviceDesc> list;
         for (const auto& d : mWorld->devices)
            if (d->desc.systemType == systemType)
               list.push_back(d->desc);
         return list;
      }
      std::unique_ptr<Device> open(U32 systemType, U32 index) override
      {
         // The index counts only devices of the requested type, because && skips the decrement for
         // the others. With joystick, other type, joystick and index 1, the first joystick lowers
         // it to 0, the second entry is passed over and the third is opened.
         for (const auto& d : mWorld->devices)
            if (d->desc.systemType == systemType && index-- == 0)
               return std::make_unique<FakeDevice>(d);
         return nullptr;
      }
      bool getGamepadState(U32 controller, GamepadState& state) override
      {
         // Counted before the plug check, so polls of an unplugged pad show up too. The controller
         // must be 0 to 3, as it indexes the four-element arrays directly.
         ++mWorld->padReads[controller];
         if (!mWorld->pads[controller])
            return false;
         state = *mWorld->pads[controller];
         return true;
      }
      void setGamepadVibration(U32 controller, U16 left, U16 right) override
      {
         mWorld->vibrations.push_back({controller, left, right});
      }
      U32 getTickCount() override { return mWorld->tick; }

   private:
      std::shared_ptr<FakeWorld> mWorld;
   };

   /// A joystick description: axes with their ranges, hats, then buttons.
   inline DeviceDesc joystick(std::vector<std::pair<S32, S32>> axisRanges, U32 hats, U32 buttons, bool polled = false)
   {
      DeviceDesc desc;
      desc.systemType = SystemJoystick;
      desc.polled = polled;
      for (U32 i = 0; i < axisRanges.size(); ++i)
      {
         ObjectDesc axis;
         axis.kind = ObjectDesc::Axis;
         axis.axis = i;
         axis.hasRange = true;
         axis.rangeMin = axisRanges[i].first;
         axis.rangeMax = axisRanges[i].second;
         // Only the first two axes take force feedback: with three ranges, axes 0 and 1 do and
         // axis 2 does not.
         axis.forceFeedback = i < 2;
         desc.objects.push_back(axis);
      }
      for (U32 i = 0; i < hats; ++i)
      {
         ObjectDesc hat;
         hat.kind = ObjectDesc::Hat;
         desc.objects.push_back(hat);
      }
      for (U32 i = 0; i < buttons; ++i)
      {
         ObjectDesc button;
         button.kind = ObjectDesc::Button;
         desc.objects.push_back(button);
      }
      return desc;
   }
}
