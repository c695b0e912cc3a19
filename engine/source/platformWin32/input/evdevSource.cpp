// The host's joysticks and gamepads, read from evdev (/dev/input/event*): devices with a gamepad layout
// are the gamepads (controllers 0-3, in the order found), other devices with absolute axes and buttons
// are joysticks (axes, hats from ABS_HAT0/1, buttons, force feedback through EVIOCSFF). Keyboards and
// mice are listed as well. Devices that cannot be opened (no permission) are passed over.
#include "platformWin32/input/inputDeviceSource.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

using namespace InputDeviceSource;

namespace
{
   // The kernel fills its capability bit maps as arrays of unsigned long, so the word width has to
   // follow the platform's.
   constexpr size_t Bits = 8 * sizeof(unsigned long);
   // With 64-bit words, bit 304 is bit 48 of word 4. The caller must pass a map long enough for
   // the bit; nothing is checked here.
   bool testBit(const unsigned long* bits, U32 bit)
   {
      return (bits[bit / Bits] >> (bit % Bits)) & 1;
   }

   // What a device says it can send, one bit per event code. Dividing by Bits and adding one
   // rounds up to whole words: a highest code of 767 needs 767 / 64 + 1 = 12 words of 64 bits.
   struct Capabilities
   {
      unsigned long types[EV_MAX / Bits + 1] = {};
      unsigned long keys[KEY_MAX / Bits + 1] = {};
      unsigned long abs[ABS_MAX / Bits + 1] = {};
      unsigned long rel[REL_MAX / Bits + 1] = {};
      unsigned long ff[FF_MAX / Bits + 1] = {};
   };

   // Only the query for event types decides success. A later query that fails leaves its map as
   // the caller's zero-initialised Capabilities had it, so the device counts as having none of
   // those codes.
   bool readCapabilities(int fd, Capabilities& caps)
   {
      if (ioctl(fd, EVIOCGBIT(0, sizeof(caps.types)), caps.types) < 0)
         return false;
      ioctl(fd, EVIOCGBIT(EV_KEY, sizeof(caps.keys)), caps.keys);
      ioctl(fd, EVIOCGBIT(EV_ABS, sizeof(caps.abs)), caps.abs);
      ioctl(fd, EVIOCGBIT(EV_REL, sizeof(caps.rel)), caps.rel);
      ioctl(fd, EVIOCGBIT(EV_FF, sizeof(caps.ff)), caps.ff);
      return true;
   }

   // The tests run from the most specific layout down, and the first match wins: a device with
   // both gamepad and joystick buttons is a gamepad. 0 equals none of the system types, so such a
   // device matches no scan for one of them.
   U32 classify(const Capabilities& caps)
   {
      if (testBit(caps.keys, BTN_GAMEPAD) && testBit(caps.abs, ABS_X))
         return SystemGamepad;
      if (testBit(caps.abs, ABS_X) && (testBit(caps.keys, BTN_JOYSTICK) || testBit(caps.keys, BTN_TRIGGER)))
         return SystemJoystick;
      if (testBit(caps.rel, REL_X) && testBit(caps.keys, BTN_LEFT))
         return SystemMouse;
      if (testBit(caps.keys, KEY_A) && testBit(caps.keys, KEY_SPACE))
         return SystemKeyboard;
      return 0;
   }

   // Gives an empty list when the directory cannot be opened.
   std::vector<std::string> eventNodes()
   {
      std::vector<std::string> nodes;
      if (DIR* dir = opendir("/dev/input"))
      {
         while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name).rfind("event", 0) == 0)
               nodes.push_back(std::string("/dev/input/") + entry->d_name);
         closedir(dir);
      }
      // readdir promises no order, yet device indices and controller numbers follow this list.
      // Comparing lengths first sorts by number: event2 comes before event10, which plain text
      // order would reverse.
      std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
         return a.size() != b.size() ? a.size() < b.size() : a < b;
      });
      return nodes;
   }

   // The event code behind each object of a joystick's description.
   struct ObjectCode
   {
      U16 type;
      U16 code; ///< hats: ABS_HAT0X or ABS_HAT1X
   };

   // A device as scan saw it. It holds the path and not a descriptor, so the node is opened again
   // for use. codes[i] belongs to desc.objects[i]; the two lists must grow together, since
   // translate uses one index for both.
   struct Found
   {
      std::string node;
      DeviceDesc desc;
      std::vector<ObjectCode> codes;
   };

   // Lists axes first, then hats, then buttons, and that order fixes the object indices reported
   // in buffered items. The descriptor is only queried and stays the caller's to close.
   Found describe(const std::string& node, int fd, const Capabilities& caps, U32 type)
   {
      Found found;
      found.node = node;
      found.desc.systemType = type;
      char name[256] = {};
      // One byte is held back so that the zero-filled buffer stays terminated even for a name that
      // fills it; if the query fails, the name is empty.
      ioctl(fd, EVIOCGNAME(sizeof(name) - 1), name);
      found.desc.productName = name;
      const bool feedback = testBit(caps.types, EV_FF) && testBit(caps.ff, FF_CONSTANT);
      const U16 axes[] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_THROTTLE};
      // The position in axes is the number stored in ObjectDesc::axis, so reordering the array
      // would change what each axis means: ABS_RX at 3 is Rx, ABS_THROTTLE at 6 the slider.
      for (U32 i = 0; i < 7; ++i)
         if (testBit(caps.abs, axes[i]))
         {
            ObjectDesc object;
            object.kind = ObjectDesc::Axis;
            object.axis = i;
            input_absinfo info = {};
            // An axis with a failed query or an empty range is still listed, but with hasRange
            // false.
            if (ioctl(fd, EVIOCGABS(axes[i]), &info) == 0 && info.maximum > info.minimum)
            {
               object.hasRange = true;
               object.rangeMin = info.minimum;
               object.rangeMax = info.maximum;
            }
            // Constant force has a direction in the plane, so just the first two entries, X and Y,
            // are marked.
            object.forceFeedback = feedback && i < 2;
            found.desc.objects.push_back(object);
            found.codes.push_back({EV_ABS, axes[i]});
         }
      // A hat is two event axes but one object. Its X code is stored, and translate recognises the
      // Y axis as that code plus one.
      for (U16 hat : {U16(ABS_HAT0X), U16(ABS_HAT1X)})
         if (testBit(caps.abs, hat) && testBit(caps.abs, hat + 1))
         {
            ObjectDesc object;
            object.kind = ObjectDesc::Hat;
            found.desc.objects.push_back(object);
            found.codes.push_back({EV_ABS, hat});
         }
      // Takes the button codes below KEY_OK and leaves out the block from BTN_MOUSE up to
      // BTN_JOYSTICK, which holds the mouse buttons.
      for (U32 key = BTN_MISC; key < KEY_MAX; ++key)
         if (testBit(caps.keys, key) && (key < BTN_MOUSE || key >= BTN_JOYSTICK) && key < KEY_OK)
         {
            ObjectDesc object;
            object.kind = ObjectDesc::Button;
            found.desc.objects.push_back(object);
            found.codes.push_back({EV_KEY, U16(key)});
         }
      return found;
   }

   // Opens each node just long enough to classify and describe it. Non-blocking, read-only access
   // is enough for the queries, and a node that fails to open is skipped without an error.
   std::vector<Found> scan(U32 type)
   {
      std::vector<Found> devices;
      for (const std::string& node : eventNodes())
      {
         const int fd = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         if (fd < 0)
            continue;
         Capabilities caps;
         if (readCapabilities(fd, caps) && classify(caps) == type)
            devices.push_back(describe(node, fd, caps, type));
         close(fd);
      }
      return devices;
   }

   // The angle of a hat from its two axes, in hundredths of a degree clockwise from north.
   U32 hatAngle(S32 x, S32 y)
   {
      if (x == 0 && y == 0)
         return 0xFFFF;
      // Indexed by the signs of x and y, each shifted from -1…1 to 0…2. Negative y is up: x 0, y
      // -1 reads [1][0], which is 0 for north, and x 1, y 0 reads [2][1], which is 9000 for east.
      static const U32 angles[3][3] = {{31500, 27000, 22500}, {0, 0xFFFF, 18000}, {4500, 9000, 13500}};
      return angles[(x > 0) - (x < 0) + 1][(y > 0) - (y < 0) + 1];
   }

   // One opened node. It owns the descriptor and its own copy of the description, so a later
   // enumerate does not disturb it.
   class EvdevDevice : public Device
   {
   public:
      // mHat is sized from mFound because the parameter has already been moved from. This relies
      // on mFound being declared before mHat, as members are initialised in declaration order.
      EvdevDevice(int fd, Found found) : mFd(fd), mFound(std::move(found)), mHat(mFound.codes.size()) {}
      ~EvdevDevice() override
      {
         // The effect is removed through the descriptor, so this has to come before the close.
         if (mEffect >= 0)
            ioctl(mFd, EVIOCRMFF, mEffect);
         close(mFd);
      }

      // Merely sets the flag that readBuffered checks. The node is not grabbed, so other programs
      // keep receiving its events.
      Result acquire() override
      {
         mAcquired = true;
         return Ok;
      }
      bool unacquire() override
      {
         mAcquired = false;
         return true;
      }

      // Reads in batches and appends what translate makes of them. Items gathered before a failed
      // read stay in the vector, so they are there even when the result is InputLost.
      Result readBuffered(std::vector<BufferedItem>& items, U32 max, bool& overflow) override
      {
         overflow = false;
         if (!mAcquired)
            return NotAcquired;
         input_event events[64];
         while (items.size() < max)
         {
            const ssize_t got = read(mFd, events, sizeof(events));
            // On a non-blocking node EAGAIN means the queue is empty, which is the normal way out;
            // another error is reported as a lost device.
            if (got < 0)
               return errno == EAGAIN ? Ok : InputLost;
            for (ssize_t i = 0; i < got / ssize_t(sizeof(input_event)); ++i)
               translate(events[i], items, overflow);
         }
         return Ok;
      }

      Result readState(std::vector<U32>& values) override
      {
         return NotAcquired; // evdev devices are read by buffer
      }

      bool createEffect(U32 axisCount) override
      {
         ff_effect effect = {};
         effect.type = FF_CONSTANT;
         // An id of -1 asks the kernel for a new effect slot; it writes the slot's number back
         // into the structure, and startEffect needs that number.
         effect.id = -1;
         effect.replay.length = 0; // infinite
         if (ioctl(mFd, EVIOCSFF, &effect) < 0)
            return false;
         mEffect = effect.id;
         return true;
      }

      // Needs a successful createEffect first, otherwise it returns InvalidParam. It uploads the
      // new force under the existing id, which updates that effect in place, and then plays it.
      Result startEffect(S32 directionX, S32 directionY, U32 magnitude) override
      {
         if (mEffect < 0)
            return InvalidParam;
         ff_effect effect = {};
         effect.type = FF_CONSTANT;
         effect.id = S16(mEffect);
         // evdev directions run clockwise from "down" over 0 … 0xFFFF.
         const F64 angle = std::atan2(F64(directionX), F64(-directionY));
         // The angle becomes a fraction of a 65536-step turn, and the mask wraps negative angles:
         // (0, 1) gives half a turn, 0x8000, while (-1, 0) gives -16384, which becomes 0xC000.
         effect.direction = U16(S32((angle / (2 * 3.14159265358979323846)) * 65536.0) & 0xFFFF);
         // Scales 0…10000 to 0…32767, so 5000 becomes 16383. Clamping first keeps the product
         // within 32 bits and the result within S16.
         effect.u.constant.level = S16(std::min<U32>(magnitude, 10000) * 32767 / 10000);
         if (ioctl(mFd, EVIOCSFF, &effect) < 0)
            return InvalidParam;
         // Uploading does not start an effect; writing an EV_FF event with its id and a non-zero
         // value does. This takes a descriptor open for writing.
         input_event play = {};
         play.type = EV_FF;
         play.code = U16(mEffect);
         play.value = 1;
         return write(mFd, &play, sizeof(play)) == ssize_t(sizeof(play)) ? Ok : InputLost;
      }

   private:
      // Finds the object behind an event and appends one item for it; events without an object,
      // such as the EV_SYN markers, add nothing.
      void translate(const input_event& event, std::vector<BufferedItem>& items, bool& overflow)
      {
         // The kernel sends SYN_DROPPED when its queue overran, so events are missing from the
         // stream.
         if (event.type == EV_SYN && event.code == SYN_DROPPED)
            overflow = true;
         for (U32 i = 0; i < mFound.codes.size(); ++i)
         {
            const ObjectCode& code = mFound.codes[i];
            const ObjectDesc& object = mFound.desc.objects[i];
            if (event.type != code.type)
               continue;
            // Tested before the plain code comparison, which would reject the Y axis. An event
            // carries one axis, so the other comes from mHat: up gives (0, -1) and 0, then right
            // gives (1, -1) and 4500.
            if (object.kind == ObjectDesc::Hat && (event.code == code.code || event.code == code.code + 1))
            {
               (event.code == code.code ? mHat[i].first : mHat[i].second) = event.value;
               items.push_back({i, hatAngle(mHat[i].first, mHat[i].second)});
               return;
            }
            if (event.code != code.code)
               continue;
            // Buttons become 0x80 or 0, with autorepeat's value 2 counting as down. Axis positions
            // keep their bit pattern, so -1 travels as 0xFFFFFFFF and must be read back as signed.
            items.push_back({i, object.kind == ObjectDesc::Button ? (event.value ? 0x80u : 0u) : U32(event.value)});
            return;
         }
      }

      int mFd;
      Found mFound;
      // The last x and y of each hat, by object index; entries of other objects stay unused.
      // Zeroes mean centred.
      std::vector<std::pair<S32, S32>> mHat;
      bool mAcquired = false;
      // The kernel's effect id, or -1 while none has been created.
      S32 mEffect = -1;
   };

   // One gamepad slot: the open device and the state its events built up.
   struct Pad
   {
      int fd = -1;
      std::string node;
      // Events report changes alone, so this keeps the running total that getGamepadState copies
      // out.
      GamepadState state;
      S32 effect = -1;
      // Indexed by event axis code. An axis whose range could not be read stays at zeroes, and
      // stick and trigger then return 0.
      input_absinfo range[ABS_MAX + 1] = {};
   };

   class EvdevSource : public Source
   {
   public:
      ~EvdevSource() override
      {
         for (Pad& pad : mPads)
            if (pad.fd >= 0)
               close(pad.fd);
      }

      bool loadDeviceInput() override { return true; }
      bool loadGamepads() override { return true; }

      std::vector<DeviceDesc> enumerate(U32 systemType) override
      {
         if (systemType == SystemGamepad)
            return {}; // gamepads are read as controllers
         // The low two bits give each system type its own slot: 0x12 is 2, 0x13 is 3, 0x14 is 0
         // and 0x15 is 1. The new list replaces the old, so indices passed to open refer to the
         // latest call.
         mFound[systemType & 0x3] = scan(systemType);
         std::vector<DeviceDesc> list;
         for (const Found& found : mFound[systemType & 0x3])
            list.push_back(found.desc);
         return list;
      }

      // Needs an earlier enumerate of the same type, as the list is empty until then. Gamepads are
      // never stored there, so asking for one gives null.
      std::unique_ptr<Device> open(U32 systemType, U32 index) override
      {
         const std::vector<Found>& found = mFound[systemType & 0x3];
         if (index >= found.size())
            return nullptr;
         // Keyboards and mice stay unacquired; only joysticks need their node open for reading.
         const int fd = ::open(found[index].node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
         // Write access is needed to play effects; without permission for it the device still
         // opens for input.
         const int readable = fd >= 0 ? fd : ::open(found[index].node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         if (readable < 0)
            return nullptr;
         return std::make_unique<EvdevDevice>(readable, found[index]);
      }

      // Drains the waiting events into the slot's state and returns the result. An empty slot
      // searches for a gamepad on each call, which opens and queries the event nodes again, so
      // polling empty slots is costly.
      bool getGamepadState(U32 controller, GamepadState& state) override
      {
         if (controller >= 4)
            return false;
         Pad& pad = mPads[controller];
         if (pad.fd < 0 && !connect(controller))
            return false;
         input_event events[64];
         for (;;)
         {
            const ssize_t got = read(pad.fd, events, sizeof(events));
            if (got < 0)
            {
               if (errno == EAGAIN)
                  break;
               // Setting fd to -1 frees both slot and node, so the next call can connect again,
               // perhaps to another gamepad.
               close(pad.fd); // unplugged
               pad.fd = -1;
               return false;
            }
            for (ssize_t i = 0; i < got / ssize_t(sizeof(input_event)); ++i)
               apply(pad, events[i]);
         }
         state = pad.state;
         return true;
      }

      void setGamepadVibration(U32 controller, U16 leftMotor, U16 rightMotor) override
      {
         if (controller >= 4 || mPads[controller].fd < 0)
            return;
         Pad& pad = mPads[controller];
         ff_effect effect = {};
         effect.type = FF_RUMBLE;
         // The first upload passes -1 and receives a new id; later ones reuse it, so changing the
         // motors updates one effect instead of using up the device's slots.
         effect.id = S16(pad.effect);
         effect.u.rumble.strong_magnitude = leftMotor;
         effect.u.rumble.weak_magnitude = rightMotor;
         if (ioctl(pad.fd, EVIOCSFF, &effect) < 0)
            return;
         pad.effect = effect.id;
         input_event play = {};
         play.type = EV_FF;
         play.code = U16(pad.effect);
         play.value = 1;
         [[maybe_unused]] const ssize_t written = write(pad.fd, &play, sizeof(play));
      }

      U32 getTickCount() override
      {
         timespec now;
         clock_gettime(CLOCK_MONOTONIC, &now);
         // Seconds are widened before multiplying, then the sum is cut to 32 bits: 5 s and
         // 250000000 ns give 5250. The count wraps after about 49.7 days, so compare ticks by
         // unsigned difference.
         return U32(U64(now.tv_sec) * 1000 + U64(now.tv_nsec) / 1000000);
      }

   private:
      // Takes the first gamepad node that no other slot holds.
      bool connect(U32 controller)
      {
         for (const Found& found : scan(SystemGamepad))
         {
            bool taken = false;
            // Both conditions matter: a slot that lost its gamepad keeps the old path, and the fd
            // test stops it from blocking that node.
            for (const Pad& pad : mPads)
               taken |= pad.fd >= 0 && pad.node == found.node;
            if (taken)
               continue;
            int fd = ::open(found.node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
               fd = ::open(found.node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
               continue;
            Pad& pad = mPads[controller];
            // Clears the previous gamepad's state, ranges and effect id, which mean nothing on the
            // new descriptor.
            pad = Pad();
            pad.fd = fd;
            pad.node = found.node;
            for (U32 axis : {ABS_X, ABS_Y, ABS_RX, ABS_RY, ABS_Z, ABS_RZ})
               ioctl(fd, EVIOCGABS(axis), &pad.range[axis]);
            return true;
         }
         return false;
      }

      // Maps the range to -1…1 around its middle, then to S16. For 0…255, 255 gives 32767, 0 gives
      // -32767 and 128 gives 128. The empty-range test avoids dividing by zero.
      static S16 stick(const input_absinfo& range, S32 value, bool invert)
      {
         if (range.maximum <= range.minimum)
            return 0;
         F64 v = (2.0 * value - range.minimum - range.maximum) / F64(range.maximum - range.minimum);
         if (invert)
            v = -v; // evdev's Y grows downwards, a gamepad's upwards
         return S16(std::clamp(v * 32767.0, -32768.0, 32767.0));
      }

      // Maps the range to 0…255 from its lower end: in 0…1023, 512 gives 127.
      static U8 trigger(const input_absinfo& range, S32 value)
      {
         if (range.maximum <= range.minimum)
            return 0;
         return U8(std::clamp(255.0 * (value - range.minimum) / (range.maximum - range.minimum), 0.0, 255.0));
      }

      static void setBit(U16& buttons, U16 bit, bool on)
      {
         buttons = on ? U16(buttons | bit) : U16(buttons & ~bit);
      }

      // Folds one event into the slot's state. A directional pad may arrive as hat axes or as
      // BTN_DPAD keys, and both set the same four low bits. Each hat event writes both bits of its
      // axis, so -1 sets left and clears right, and 0 clears both.
      void apply(Pad& pad, const input_event& event)
      {
         GamepadState& s = pad.state;
         if (event.type == EV_ABS)
         {
            switch (event.code)
            {
            case ABS_X: s.thumbLX = stick(pad.range[ABS_X], event.value, false); break;
            case ABS_Y: s.thumbLY = stick(pad.range[ABS_Y], event.value, true); break;
            case ABS_RX: s.thumbRX = stick(pad.range[ABS_RX], event.value, false); break;
            case ABS_RY: s.thumbRY = stick(pad.range[ABS_RY], event.value, true); break;
            case ABS_Z: s.leftTrigger = trigger(pad.range[ABS_Z], event.value); break;
            case ABS_RZ: s.rightTrigger = trigger(pad.range[ABS_RZ], event.value); break;
            case ABS_HAT0X:
               setBit(s.buttons, 0x4, event.value < 0);
               setBit(s.buttons, 0x8, event.value > 0);
               break;
            case ABS_HAT0Y:
               setBit(s.buttons, 0x1, event.value < 0);
               setBit(s.buttons, 0x2, event.value > 0);
               break;
            default: break;
            }
            // Counts each absolute-axis event, even one whose code the switch ignores; keys count
            // only when they are in the table below.
            ++s.packetNumber;
         }
         else if (event.type == EV_KEY)
         {
            static const struct
            {
               U16 key;
               U16 bit;
            } buttons[] = {
               {BTN_START, 0x10},  {BTN_SELECT, 0x20}, {BTN_THUMBL, 0x40}, {BTN_THUMBR, 0x80},
               {BTN_TL, 0x100},    {BTN_TR, 0x200},    {BTN_SOUTH, 0x1000}, {BTN_EAST, 0x2000},
               {BTN_WEST, 0x4000}, {BTN_NORTH, 0x8000},
               {BTN_DPAD_UP, 0x1}, {BTN_DPAD_DOWN, 0x2}, {BTN_DPAD_LEFT, 0x4}, {BTN_DPAD_RIGHT, 0x8},
            };
            for (const auto& b : buttons)
               if (event.code == b.key)
               {
                  setBit(s.buttons, b.bit, event.value != 0);
                  ++s.packetNumber;
               }
         }
      }

      std::vector<Found> mFound[4];
      // Indexed by controller number; a slot belongs to a gamepad while its fd is not negative.
      Pad mPads[4];
   };
}

std::unique_ptr<Source> InputDeviceSource::createEvdevSource()
{
   return std::make_unique<EvdevSource>();
}
