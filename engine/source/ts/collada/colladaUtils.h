// ColladaUtils: writing COLLADA documents. The writer itself comes with the COLLADA library's support and
// installs itself here; until one is installed every export fails with a console error.
#pragma once

#include "core/util/path.h"
#include "core/util/str.h"

class OptimizedPolyList;

namespace ColladaUtils
{
   /// Writes the polygons of the list (type 1: vertices in strip order) as a document at path, its
   /// geometry named by name; false on failure.
   typedef bool (*Exporter)(const Varnok::Path& path, const OptimizedPolyList& list, const String& name);

   void setExporter(Exporter exporter);
   Exporter getExporter();

   /// Through the installed writer; without one, an error that COLLADA export is not available.
   bool exportToCollada(const Varnok::Path& path, const OptimizedPolyList& list, const String& name);
}
