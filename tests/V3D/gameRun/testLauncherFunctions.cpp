// Script functions the test launcher adds for the game connection's processes.
#include "console/console.h"
#include "core/volume.h"
#include "platform/platformVolume.h"

// Replaces what is mounted as "game" with a host directory and makes its root current, stopping
// with false at the first failing step.
ConsoleFunction(mountGameRoot, bool, 2, 2,
                "(hostDirectory) Makes the directory the game's root (\"game:/\") and the current directory, so "
                "that two processes beside one program each have files of their own.")
{
   Varnok::FS::FileSystemRef disk = Platform::FS::createNativeFS(argv[1]);
   // Checked before the unmount, so a failure here leaves the old root mounted.
   if (!disk)
      return false;
   Varnok::FS::Unmount("game");
   if (!Varnok::FS::Mount("game", disk))
      return false;
   return Varnok::FS::SetCwd("game:/");
}
