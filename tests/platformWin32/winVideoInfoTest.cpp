// The video card's description: the diagnostics texts shortened and normalised, the management source
// asked when they are missing, and the primary display device's PCI ids from a device folder.
#include "console/console.h"
#include "core/fsTestSupport.h"
#include "platformWin32/winVideoInfo.h"

#include <gtest/gtest.h>

using WinVideoInfo::ControllerValue;

// The maker's name goes only when a space follows it, whatever its case, which is why "ATIRadeon"
// stays whole. The prefix has to go before the suffix: "ATI Series" first becomes "Series", which
// no longer contains " Series" with its leading space. The other order would leave "ATI".
TEST(VideoInfo, DescriptionsLoseTheirMakersPrefix)
{
   const struct
   {
      const char* text;
      const char* shortened;
   } cases[] = {
      {"ATI Radeon HD 4800 Series", "Radeon HD 4800"},
      {"ati radeon x1300 series", "radeon x1300"},
      {"ATI Series", "Series"}, // only a trailing " Series" goes
      {"ATIRadeon", "ATIRadeon"},
      {"NVIDIA GeForce 8800 GTX", "GeForce 8800 GTX"},
      {"Intel GMA 950", "GMA 950"},
      {"MATROX Parhelia", "Parhelia"},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "llvmpipe (LLVM 15.0.6, 256 bits)"},
      {"", ""},
   };
   // The streamed text names the failing row, since all rows share one assertion.
   for (const auto& c : cases)
      EXPECT_EQ(WinVideoInfo::shortenDescription(c.text), c.shortened) << c.text;
}

// Here the maker is recognised by the first letters alone, without regard to case, so "atixyz"
// counts as ATI although no space follows. A text from an unlisted maker is expected back
// unchanged.
TEST(VideoInfo, ChipSetsAreNormalisedByTheirMaker)
{
   const struct
   {
      const char* text;
      const char* normalised;
   } cases[] = {
      {"ATI Radeon Graphics Processor (0x9440)", "ATI Technologies Inc."},
      {"atixyz", "ATI Technologies Inc."},
      {"NVIDIA GeForce 8800", "NVIDIA"},
      {"nVidia", "NVIDIA"},
      {"Intel(R) GMA", "INTEL"},
      {"Matrox G400", "MATROX"},
      {"Mesa/X.org", "Mesa/X.org"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(WinVideoInfo::normalizeChipSet(c.text), c.normalised) << c.text;
}

namespace
{
   ControllerValue text(const char* value)
   {
      ControllerValue v;
      v.kind = ControllerValue::Text;
      v.text = value;
      return v;
   }
   // The signed and unsigned kinds are kept apart because the adapter's memory size is treated
   // differently for each: the tests below expect a signed value to be scaled and an unsigned one
   // to be left alone.
   ControllerValue signed32(S32 value)
   {
      ControllerValue v;
      v.kind = ControllerValue::Signed32;
      v.s32 = value;
      return v;
   }
   ControllerValue unsigned32(U32 value)
   {
      ControllerValue v;
      v.kind = ControllerValue::Unsigned32;
      v.u32 = value;
      return v;
   }

   // Inherits the base constructors, so a test can build a profiler directly from a Sources value
   // it filled by hand.
   struct Profiler : WMIVideoInfo
   {
      using WMIVideoInfo::WMIVideoInfo;
   };
}

TEST(VideoInfo, DiagnosticsTextsComeFirstAndManagementFillsTheRest)
{
   WinVideoInfo::Sources sources;
   sources.diagnosticsAvailable = true;
   // One display device with a usable description and chip type but an empty name. The description
   // must win over the management source's "ignored", while the name must come from there.
   sources.displayDevices.push_back({{"szDescription", "NVIDIA GeForce 8800 GTX"},
                                     {"szDeviceName", ""}, // empty: asked of the management source
                                     {"szChipType", "nVidia GeForce 8800"}});
   sources.managementAvailable = true;
   // The signed AdapterRAM is 768 << 20 = 805306368 bytes, which still fits in an S32 and is
   // expected as 768 in vram, that is, in megabytes.
   sources.controllers.push_back({{"MaxNumberControlled", unsigned32(2)},
                                  {"Description", text("ignored")},
                                  {"Name", text("\\\\.\\DISPLAY1")},
                                  {"DriverVersion", text("6.14.11.6921")},
                                  {"AdapterRAM", signed32(768 << 20)}});
   Profiler info(sources);
   ASSERT_TRUE(info.profileAdapters());
   ASSERT_EQ(info.getAdapterCount(), 1u);
   const PlatformVideoInfo::PVIAdapter& adapter = info.getAdapter(0);
   EXPECT_EQ(adapter.numAdapters, 2);
   EXPECT_STREQ(adapter.description.utf8(), "GeForce 8800 GTX");
   EXPECT_STREQ(adapter.name.utf8(), "\\\\.\\DISPLAY1");
   EXPECT_STREQ(adapter.chipSet.utf8(), "NVIDIA");
   EXPECT_STREQ(adapter.driverVersion.utf8(), "6.14.11.6921");
   EXPECT_EQ(adapter.vram, 768);
}

TEST(VideoInfo, UnreadablePropertiesLeaveEmptyFields)
{
   WinVideoInfo::Sources sources;
   sources.managementAvailable = true;
   // Keeps its default kind, so it carries neither a text nor a number, and the description has to
   // come out empty instead of failing the whole profile.
   ControllerValue other;
   sources.controllers.push_back({{"Description", other}, {"AdapterRAM", unsigned32(4096)}});
   Profiler info(sources);
   ASSERT_TRUE(info.profileAdapters());
   const PlatformVideoInfo::PVIAdapter& adapter = info.getAdapter(0);
   // The row has no MaxNumberControlled entry, so the count is zero even though an adapter was
   // found.
   EXPECT_EQ(adapter.numAdapters, 0);
   EXPECT_STREQ(adapter.description.utf8(), "");
   EXPECT_STREQ(adapter.chipSet.utf8(), "");
   EXPECT_EQ(adapter.vram, 4096); // an unsigned value is taken as it is

   // The braces matter: with parentheses this line would declare a function instead of an object.
   // Sources left at their defaults offer nothing to ask, so profiling fails and adds no adapter.
   Profiler none{WinVideoInfo::Sources()};
   EXPECT_FALSE(none.profileAdapters());
   EXPECT_EQ(none.getAdapterCount(), 0u);
}

namespace
{
   // Lays out one device as a folder of small text files, each value ending in a newline, so the
   // reader has to cope with the line end. A null bootVga leaves that file out, which differs from
   // a file holding "0".
   void addPciDevice(const fstest::TempDir& root, const char* slot, const char* cls, const char* vendor,
                     const char* device, const char* bootVga)
   {
      fstest::writeHostFile(root / (std::string(slot) + "/class"), std::string(cls) + "\n");
      fstest::writeHostFile(root / (std::string(slot) + "/vendor"), std::string(vendor) + "\n");
      fstest::writeHostFile(root / (std::string(slot) + "/device"), std::string(device) + "\n");
      if (bootVga)
         fstest::writeHostFile(root / (std::string(slot) + "/boot_vga"), std::string(bootVga) + "\n");
   }

   // Points the lookup at the given folder, runs the console function, and reads the two variables
   // it sets. The usual root is put back before returning, so later tests do not look into a
   // temporary folder that is gone.
   std::pair<std::string, std::string> readDisplayIds(const std::string& root)
   {
      WinVideoInfo::setDisplayDeviceRoot(root.c_str());
      const char* argv[] = {"initDisplayDeviceInfo"};
      Con::executeGlobal(1, argv);
      WinVideoInfo::setDisplayDeviceRoot("/sys/bus/pci/devices");
      return {Con::getVariable("$PCI_VEN"), Con::getVariable("$PCI_DEV")};
   }
}

TEST(VideoInfo, ThePrimaryDisplayDeviceGivesThePciIds)
{
   fstest::TempDir root;
   addPciDevice(root, "0000:00:01.0", "0x060400", "0x8086", "0x1901", nullptr); // a bridge, not a display
   addPciDevice(root, "0000:00:02.0", "0x030000", "0x8086", "0x3e92", "0");
   addPciDevice(root, "0000:01:00.0", "0x030000", "0x10de", "0x1b80", "1");
   // Also a display class, and listed after the device marked "1", so taking simply the last
   // display device would give the wrong ids.
   addPciDevice(root, "0000:02:00.0", "0x038000", "0x1002", "0x67df", "0");
   EXPECT_EQ(readDisplayIds(root.path()), std::make_pair(std::string("VEN_10DE"), std::string("DEV_1B80")));

   fstest::TempDir noPrimary; // the last display device listed
   addPciDevice(noPrimary, "0000:00:02.0", "0x030000", "0x8086", "0x3e92", nullptr);
   // Class 0x030200 differs from 0x030000 only below the leading 03, and still has to count as a
   // display device.
   addPciDevice(noPrimary, "0000:03:00.0", "0x030200", "0x1af4", "0x1050", nullptr);
   EXPECT_EQ(readDisplayIds(noPrimary.path()), std::make_pair(std::string("VEN_1AF4"), std::string("DEV_1050")));
}

TEST(VideoInfo, WithoutADisplayDeviceTheIdsAreZero)
{
   fstest::TempDir empty;
   EXPECT_EQ(readDisplayIds(empty.path()), std::make_pair(std::string("VEN_0000"), std::string("DEV_0000")));
   // A folder that does not exist is expected to give the same zero ids as an empty one.
   EXPECT_EQ(readDisplayIds(empty / "missing"), std::make_pair(std::string("VEN_0000"), std::string("DEV_0000")));
}
