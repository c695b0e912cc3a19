// Page access to the engine's "Javascript" variables.
#include "bridge/webCommon.h"

#include "engine/engineLibrary.h"
#include "platform/hostWindow.h"

#include <strings.h>

namespace
{
   // Maps page names into the engine's "Javascript::" namespace and reads or writes the variable
   // there. Both directions check the length of the name first, then do nothing or answer "" if no
   // engine is bound.
   const char* const ReservedPrefix = "Javascript::";
   // The length of ReservedPrefix, ten letters and two colons; the two must change together.
   constexpr size_t ReservedPrefixLength = 12;

   bool tooLong(const std::string& name, const char* message)
   {
      if (name.size() <= WebCommon::MaxNameLength)
         return false;
      HostWindow::alert("Error", message, HostAlertIcon::Warning, nullptr);
      return true;
   }
}

std::string WebCommon::engineVariableName(const std::string& name)
{
   // "$score" becomes "Javascript::score", while "$javascript::score" only loses its '$' and keeps
   // its own letter case.
   const std::string bare = !name.empty() && name[0] == '$' ? name.substr(1) : name;
   if (bare.size() >= ReservedPrefixLength && strncasecmp(bare.c_str(), ReservedPrefix, ReservedPrefixLength) == 0)
      return bare;
   return ReservedPrefix + bare;
}

void WebCommon::SetVariable(const std::string& name, const std::string& value)
{
   if (tooLong(name, "WebCommon::SetVariable - buffer overrun"))
      return;
   if (const EngineEntryPoints* engine = EngineLibrary::entryPoints())
      engine->setvariable(engineVariableName(name).c_str(), value.c_str());
}

std::string WebCommon::GetVariable(const std::string& name)
{
   if (tooLong(name, "WebCommon::GetVariable - buffer overrun"))
      return "0";
   const EngineEntryPoints* engine = EngineLibrary::entryPoints();
   if (!engine)
      return std::string();
   const char* value = engine->getvariable(engineVariableName(name).c_str());
   return value ? value : "";
}
