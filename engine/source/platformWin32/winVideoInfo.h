// The video card as this host describes it: a diagnostics source (display devices with text properties,
// filled from the renderer's strings when a renderer reported them) asked first, and a management source
// (video controllers with typed properties) asked when the first has no text. Tests give both.
#pragma once

#include "platform/platformVideoInfo.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace WinVideoInfo
{
   /// A property of a video controller as the management source types it.
   struct ControllerValue
   {
      enum Kind
      {
         Text,
         Signed32,
         Unsigned32,
         Other,
      } kind = Other;
      std::string text;
      S32 s32 = 0;
      U32 u32 = 0;
   };

   struct Sources
   {
      /// The diagnostics source: one property table per display device ("szDescription" …); empty when
      /// that source cannot start.
      bool diagnosticsAvailable = false;
      std::vector<std::map<std::string, std::string>> displayDevices;
      /// The management source: one property table per video controller ("AdapterRAM" …).
      bool managementAvailable = false;
      std::vector<std::map<std::string, ControllerValue>> controllers;
   };

   /// What this host knows: the renderer's strings when setRendererStrings was called, no management source.
   Sources hostSources();
   /// Kept by the renderer once it has a context (card name, maker and driver version strings).
   void setRendererStrings(const char* renderer, const char* vendor, const char* version);

   /// The description text without its maker's prefix ("ATI ", "NVIDIA ", "INTEL ", "MATROX ").
   std::string shortenDescription(const std::string& text);
   /// The chip set text as the card profiler knows it: "ATI Technologies Inc.", "NVIDIA", "INTEL", "MATROX".
   std::string normalizeChipSet(const std::string& text);

   /// The folder of PCI devices read by initDisplayDeviceInfo ("/sys/bus/pci/devices" unless changed).
   void setDisplayDeviceRoot(const char* path);
}

class WMIVideoInfo : public PlatformVideoInfo
{
public:
   WMIVideoInfo();
   explicit WMIVideoInfo(WinVideoInfo::Sources sources);

protected:
   bool init() override;
   bool query(PVIQueryType type, U32 adapterId, String* outValue) override;

private:
   bool queryDiagnostics(PVIQueryType type, U32 adapterId, String* outValue);
   bool queryManagement(PVIQueryType type, U32 adapterId, String* outValue);

   WinVideoInfo::Sources mSources;
   bool mDiagnosticsReady = false;
   bool mManagementReady = false;
};
