// The splash window stand-in: this host has no window for it until the window manager provides one, so
// nothing is shown.
#include "platform/platformSplash.h"

bool Platform::displaySplashWindow()
{
   return false;
}

void Platform::closeSplashWindow()
{
}
