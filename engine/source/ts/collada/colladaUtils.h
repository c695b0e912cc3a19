// ColladaUtils: the options of the COLLADA import in progress, and writing COLLADA documents. The writer
// comes with the COLLADA library's support and installs itself here; until one is installed every export
// fails with a console error.
#pragma once

#include "core/util/path.h"
#include "core/util/str.h"

class OptimizedPolyList;

namespace ColladaUtils
{
   /// How the COLLADA import builds the shape from a ".dae" file.
   struct ImportOptions
   {
      enum UpAxis
      {
         XAxis = 0,
         YAxis = 1,
         ZAxis = 2,
         DefaultAxis = 3,
      };
      enum LodType
      {
         DetectDTS = 0,
         SingleSize = 1,
         TrailingNumber = 2,
      };

      S32 upAxis = DefaultAxis;
      F32 unit = -1.0f;
      S32 lodType = DetectDTS;
      S32 singleDetailSize = 2;
      String matNamePrefix;
      String alwaysImport; ///< TAB separated node patterns
      String neverImport;
      bool ignoreNodeScale = false;
      bool adjustCenter = false;
      bool adjustFloor = false;
      bool forceUpdateMaterials = false;

      void reset() { *this = ImportOptions(); }
   };

   /// The options of the import in progress; an import resets them before it starts.
   ImportOptions& getOptions();

   /// Writes the polygons of the list (type 1: vertices in strip order) as a document at path, its
   /// geometry named by name; false on failure.
   typedef bool (*Exporter)(const Varnok::Path& path, const OptimizedPolyList& list, const String& name);

   void setExporter(Exporter exporter);
   Exporter getExporter();

   /// Through the installed writer; without one, an error that COLLADA export is not available.
   bool exportToCollada(const Varnok::Path& path, const OptimizedPolyList& list, const String& name);
}
