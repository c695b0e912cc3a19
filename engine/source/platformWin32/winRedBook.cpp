// CD audio device discovery. This build lists no CD-ROM drives.
#include "platformWin32/winRedBook.h"

void WinRedBook::discoverDevices()
{
}
