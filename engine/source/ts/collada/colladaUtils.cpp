// The shared import options and the installed COLLADA writer.
#include "ts/collada/colladaUtils.h"

#include "console/console.h"

namespace
{
   // Null is a constant initializer, so the pointer is set before any dynamic initialization and
   // an exporter installed during startup is not overwritten.
   ColladaUtils::Exporter sExporter = nullptr;
}

ColladaUtils::ImportOptions& ColladaUtils::getOptions()
{
   // Built on the first call and shared by every caller, so a change made through the reference
   // stays in force until the options are reset.
   static ImportOptions options;
   return options;
}

void ColladaUtils::setExporter(Exporter exporter)
{
   sExporter = exporter;
}

ColladaUtils::Exporter ColladaUtils::getExporter()
{
   return sExporter;
}

bool ColladaUtils::exportToCollada(const Varnok::Path& path, const OptimizedPolyList& list, const String& name)
{
   if (!sExporter)
   {
      Con::errorf("ColladaUtils::exportToCollada(): COLLADA export is not available; cannot export to %s",
                  path.getFullPath().utf8());
      return false;
   }
   if (!sExporter(path, list, name))
   {
      Con::errorf("ColladaUtils::exportToCollada(): Unable to export to %s", path.getFullPath().utf8());
      return false;
   }
   return true;
}
