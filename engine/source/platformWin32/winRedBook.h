// The CD audio devices of this host: the platform start-up installs one device per CD-ROM drive in the
// CD audio registry.
#pragma once

namespace WinRedBook
{
   /// Installs a device for every CD-ROM drive. CD audio is not built yet, so no drive is listed and
   /// nothing is installed.
   void discoverDevices();
}
