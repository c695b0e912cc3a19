// The pack-file archive's start-up. This build reads no pack files, so there is never an archive.
#include "platformWin32/winEPak.h"

bool WinEPak()
{
   return false;
}
