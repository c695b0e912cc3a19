// The video card's description from the diagnostics and management sources, and the primary display
// device's PCI ids for scripts.
#include "platformWin32/winVideoInfo.h"

#include "console/console.h"
#include "platform/platformString.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <mutex>

namespace
{
   // Answers questions about the video card and publishes the primary display device's PCI ids to
   // scripts. The renderer's strings are stored under a lock and later copied into a source table,
   // which a WMIVideoInfo searches first before it turns to the management table. init must run
   // before query, because it sets the flags that open each source. The PCI part is separate: it
   // reads the device folder afresh on each console call and shares no data with the card queries.
   struct RendererStrings
   {
      std::mutex lock;
      bool known = false;
      std::string renderer, vendor, version;
   };

   RendererStrings& rendererStrings()
   {
      static RendererStrings strings;
      return strings;
   }

   // Returned by reference so that the setter can assign through it; each scan reads the folder
   // name anew.
   std::string& displayDeviceRoot()
   {
      static std::string root = "/sys/bus/pci/devices";
      return root;
   }

   bool startsWithNoCase(const std::string& text, const char* prefix)
   {
      return dStrnicmp(text.c_str(), prefix, dStrlen(prefix)) == 0;
   }

   bool endsWithNoCase(const std::string& text, const char* suffix)
   {
      const size_t n = dStrlen(suffix);
      // The length test comes first, so the pointer never lands before the start of a short text.
      return text.size() >= n && dStricmp(text.c_str() + text.size() - n, suffix) == 0;
   }

   // Both tables are indexed by PVIQueryType up to PVI_VRAM, so their order must follow that enum.
   // A null entry means this source has no such property and the query moves on to the management
   // table.
   const char* const DiagnosticsProperty[] = {nullptr, "szDescription", "szDeviceName", "szChipType",
                                              "szDriverVersion", nullptr};
   const char* const ManagementProperty[] = {"MaxNumberControlled", "Description", "Name", "VideoProcessor",
                                             "DriverVersion", "AdapterRAM"};

   // A file that cannot be opened gives an empty line, which callers treat as an absent attribute.
   std::string readFirstLine(const std::string& path)
   {
      std::ifstream in(path);
      std::string line;
      std::getline(in, line);
      return line;
   }

   // The PCI ids of a display-class device, written as the system's device id text.
   struct DisplayDevice
   {
      std::string deviceId;
      bool primary = false;
   };

   std::vector<DisplayDevice> listDisplayDevices()
   {
      std::vector<std::string> names;
      // If the folder cannot be opened, the list stays empty and the console function falls back
      // to zero ids.
      if (DIR* dir = opendir(displayDeviceRoot().c_str()))
      {
         while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
               names.push_back(entry->d_name);
         closedir(dir);
      }
      // readdir promises no order. Sorting makes the choice of the last device, used when none is
      // primary, the same on every run.
      std::sort(names.begin(), names.end());
      std::vector<DisplayDevice> devices;
      for (const std::string& name : names)
      {
         const std::string base = displayDeviceRoot() + "/" + name + "/";
         // The class text starts with the base class, so a prefix match accepts every kind of
         // display controller.
         if (!startsWithNoCase(readFirstLine(base + "class"), "0x03")) // display controllers
            continue;
         // Base 16 accepts the leading 0x, and an empty line parses as 0. The mask keeps each id
         // to the four digits that idPart expects.
         const U32 vendor = U32(std::strtoul(readFirstLine(base + "vendor").c_str(), nullptr, 16)) & 0xFFFF;
         const U32 device = U32(std::strtoul(readFirstLine(base + "device").c_str(), nullptr, 16)) & 0xFFFF;
         char id[64];
         dSprintf(id, sizeof(id), "PCI\\VEN_%04X&DEV_%04X", vendor, device);
         devices.push_back({id, readFirstLine(base + "boot_vga") == "1"});
      }
      return devices;
   }

   // The 8 characters of the id that start at the tag, or the tag with "0000".
   std::string idPart(const std::string& deviceId, const char* tag)
   {
      // In "PCI\VEN_1A2B&DEV_003C" the tag "DEV_" is found at 13 of 21 characters, which leaves
      // exactly 8, and "DEV_003C" is returned. A shorter rest counts as not found.
      const size_t at = deviceId.find(tag);
      if (at == std::string::npos || deviceId.size() - at < 8)
         return std::string(tag) + "0000";
      return deviceId.substr(at, 8);
   }
}

// Copies the strings under the lock, so the result is a snapshot: strings reported later do not
// reach a WMIVideoInfo already built from it. Until some are reported, both sources stay
// unavailable.
WinVideoInfo::Sources WinVideoInfo::hostSources()
{
   Sources sources;
   RendererStrings& strings = rendererStrings();
   std::lock_guard<std::mutex> guard(strings.lock);
   if (strings.known)
   {
      sources.diagnosticsAvailable = true;
      // The renderer's name serves as both description and device name, and its vendor text stands
      // in for the chip type.
      sources.displayDevices.push_back({{"szDescription", strings.renderer},
                                        {"szDeviceName", strings.renderer},
                                        {"szChipType", strings.vendor},
                                        {"szDriverVersion", strings.version}});
   }
   return sources;
}

void WinVideoInfo::setRendererStrings(const char* renderer, const char* vendor, const char* version)
{
   RendererStrings& strings = rendererStrings();
   std::lock_guard<std::mutex> guard(strings.lock);
   // Set even when the pointers are null; such strings are stored empty, and queryDiagnostics then
   // treats them as having no answer.
   strings.known = true;
   strings.renderer = renderer ? renderer : "";
   strings.vendor = vendor ? vendor : "";
   strings.version = version ? version : "";
}

std::string WinVideoInfo::shortenDescription(const std::string& text)
{
   if (startsWithNoCase(text, "ATI "))
   {
      std::string shortened = text.substr(4);
      // Only this maker's texts also lose a trailing " Series", whose 7 characters are cut after
      // the 4 of the prefix.
      if (endsWithNoCase(shortened, " Series"))
         shortened.resize(shortened.size() - 7);
      return shortened;
   }
   if (startsWithNoCase(text, "NVIDIA "))
      return text.substr(7);
   if (startsWithNoCase(text, "INTEL "))
      return text.substr(6);
   if (startsWithNoCase(text, "MATROX "))
      return text.substr(7);
   return text;
}

// Unlike in shortenDescription, the prefixes carry no trailing blank, so a maker's bare name
// matches too. Unknown makers pass through unchanged.
std::string WinVideoInfo::normalizeChipSet(const std::string& text)
{
   if (startsWithNoCase(text, "ATI"))
      return "ATI Technologies Inc.";
   if (startsWithNoCase(text, "NVIDIA"))
      return "NVIDIA";
   if (startsWithNoCase(text, "INTEL"))
      return "INTEL";
   if (startsWithNoCase(text, "MATROX"))
      return "MATROX";
   return text;
}

void WinVideoInfo::setDisplayDeviceRoot(const char* path)
{
   displayDeviceRoot() = path ? path : "";
}

WMIVideoInfo::WMIVideoInfo() : mSources(WinVideoInfo::hostSources())
{
}

WMIVideoInfo::WMIVideoInfo(WinVideoInfo::Sources sources) : mSources(std::move(sources))
{
}

// One working source is enough for success. A source that is not ready is logged, and its query
// method then refuses every request.
bool WMIVideoInfo::init()
{
   mDiagnosticsReady = mSources.diagnosticsAvailable;
   if (mDiagnosticsReady)
      Con::printf("WMIVideoInfo: DxDiag initialized");
   else
      Con::errorf("WMIVideoInfo: DxDiag initialization failed (%i)", -1);
   mManagementReady = mSources.managementAvailable;
   if (!mManagementReady)
      Con::errorf("WMIVideoInfo: Connect server failed.");
   return mDiagnosticsReady || mManagementReady;
}

// The management source is asked whenever the first gives no text, be it for an unknown property,
// a missing device or an empty string.
bool WMIVideoInfo::query(PVIQueryType type, U32 adapterId, String* outValue)
{
   if (queryDiagnostics(type, adapterId, outValue))
      return true;
   return queryManagement(type, adapterId, outValue);
}

bool WMIVideoInfo::queryDiagnostics(PVIQueryType type, U32 adapterId, String* outValue)
{
   // Display devices are named by one decimal digit.
   if (!mDiagnosticsReady || adapterId > 9 || adapterId >= mSources.displayDevices.size())
      return false;
   // The cast to unsigned makes a negative type fail the range test as well, so the table is never
   // indexed outside its bounds.
   const char* property = U32(type) <= PVI_VRAM ? DiagnosticsProperty[type] : nullptr;
   if (!property)
      return false;
   const auto& device = mSources.displayDevices[adapterId];
   const auto it = device.find(property);
   if (it == device.end() || it->second.empty())
      return false;
   // The text is edited in a copy, so the source table keeps the full string for later queries.
   std::string text = it->second;
   if (type == PVI_Description)
      text = WinVideoInfo::shortenDescription(text);
   else if (type == PVI_ChipSet)
      text = WinVideoInfo::normalizeChipSet(text);
   *outValue = text.c_str();
   return true;
}

bool WMIVideoInfo::queryManagement(PVIQueryType type, U32 adapterId, String* outValue)
{
   // ManagementProperty has no null entries, so the range test on type is all that guards the
   // index.
   if (!mManagementReady || U32(type) > PVI_VRAM || adapterId >= mSources.controllers.size())
      return false;
   const auto& controller = mSources.controllers[adapterId];
   const auto it = controller.find(ManagementProperty[type]);
   if (it == controller.end())
      return false;
   const WinVideoInfo::ControllerValue& value = it->second;
   char number[32];
   switch (value.kind)
   {
   case WinVideoInfo::ControllerValue::Signed32:
      // Signed memory sizes are turned from bytes into whole megabytes: 268435456 / 1048576 gives
      // 256. Other signed properties are printed as they are.
      dSprintf(number, sizeof(number), "%d", type == PVI_VRAM ? value.s32 / (1 << 20) : value.s32);
      *outValue = number;
      break;
   case WinVideoInfo::ControllerValue::Unsigned32:
      dSprintf(number, sizeof(number), "%u", value.u32);
      *outValue = number;
      break;
   case WinVideoInfo::ControllerValue::Text:
      *outValue = value.text.c_str();
      break;
   case WinVideoInfo::ControllerValue::Other:
      break; // read, but of a kind that has no text
   }
   return true;
}

ConsoleFunction(initDisplayDeviceInfo, void, 1, 1, "()")
{
   Con::printf("Reading Display Device information...");
   const std::vector<DisplayDevice> devices = listDisplayDevices();
   // Stays empty when no display device is listed; idPart then yields "VEN_0000" and "DEV_0000",
   // so both script variables are still set.
   std::string deviceId;
   for (const DisplayDevice& device : devices)
   {
      deviceId = device.deviceId; // the primary one, or else the last one listed
      if (device.primary)
         break;
   }
   Con::printf("   Primary Display Device Found:");
   // The tag stays part of the value, so scripts see "VEN_1A2B" and not the bare digits.
   const std::string vendor = idPart(deviceId, "VEN_");
   Con::printf("      Vendor Id: %s", vendor.c_str());
   const std::string device = idPart(deviceId, "DEV_");
   Con::printf("      Device Id: %s", device.c_str());
   Con::setVariable("$PCI_VEN", vendor.c_str());
   Con::setVariable("$PCI_DEV", device.c_str());
}
