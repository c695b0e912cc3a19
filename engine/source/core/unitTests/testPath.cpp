// Built-in test of Path::MakeRelativePath ("Core/Util/Path/MakeRelativePath").
#include "core/util/path.h"
#include "util/unitTest.h"

// Runs a table of paths, each relative to a directory written with a closing slash. A directory of
// the base that is not shared becomes one "../".
CreateUnitTest(TestPathMakeRelativePath, "Core/Util/Path/MakeRelativePath")
{
   void run() override
   {
      struct Case
      {
         const char* makeRelative;
         const char* relativeTo;
         const char* expected;
      };
      // Sharing stops at the first difference: against art/dts/burg/ only "art" is common, so the
      // result climbs two levels and names interiors/burg again, although both paths contain
      // "burg".
      static const Case cases[] = {
         {"art/interiors/burg/file.png", "art/interiors/", "burg/file.png"},
         {"art/interiors/file.png", "art/interiors/burg/", "../file.png"},
         {"art/file.png", "art/interiors/burg/", "../../file.png"},
         {"file.png", "art/interiors/burg/", "../../../file.png"},
         {"art/interiors/burg/file.png", "art/interiors/burg/", "file.png"},
         {"art/interiors/camp/file.png", "art/interiors/burg/", "../camp/file.png"},
         {"art/interiors/burg/file.png", "art/shapes/", "../interiors/burg/file.png"},
         {"levels/den/file.png", "art/interiors/burg/", "../../../levels/den/file.png"},
         {"art/interiors/burg/file.png", "art/dts/burg/", "../../interiors/burg/file.png"},
      };
      for (const Case& c : cases)
      {
         const Varnok::Path result =
            Varnok::Path::MakeRelativePath(Varnok::Path(c.makeRelative), Varnok::Path(c.relativeTo), String::NoCase);
         // The expected path doubles as the failure message, which shows the case that went wrong.
         test(result.getFullPath() == c.expected, c.expected);
      }
   }
};
