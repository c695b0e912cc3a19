// The screenshot module and the script's request for a screenshot.
#include "gfx/screenshot.h"

#include "console/console.h"
#include "core/volume.h"

ScreenShot* gScreenShot = nullptr;

ConsoleFunction(screenShot, void, 3, 3, "(string file, string format)Take a screenshot.\n\n@param format One of JPEG or PNG.")
{
   if (!gScreenShot)
   {
      Con::errorf("Screenshot module not initialized by device");
      return;
   }
   // The file name decides the encoding when the frame is saved; the format argument is not used.
   const Varnok::Path path = Varnok::FS::GetMountSystem()->normalize(Varnok::Path(argv[1]));
   Varnok::FS::CreatePath(path);
   Varnok::FS::FileSystemRef fs = Varnok::FS::GetFileSystem(path);
   if (!fs)
   {
      Con::errorf("screenShot - no file system serves '%s'", argv[1]);
      return;
   }
   gScreenShot->setPending(fs->mapTo(path).getFullPath());
}
