// The version resource's values.
#include "entry/versionResource.h"

extern "C" __attribute__((visibility("default"))) const PluginVersionEntry PluginVersionResource[] = {
   {"MIMEType", "application/x-dunmarrowplugin"},
   {"FileExtents", "*"},
   {"PluginType", "Mozilla"},
   {"Plugin", "WebDunmarrow"},
   {"FileDescription", "Tarnwick Plugin 1.0"},
   {"InternalName", "Tarnwick"},
   {"ProductName", "Tarnwick"},
   {"FileVersion", "1,0"},
   {"ProductVersion", "1,0"},
   {"CompanyName", "Corvale"},
   {"CompanyKey", "corvale"},
   {"OriginalFilename", "NP libSkelmore Plugin.so"},
   {nullptr, nullptr},
};
