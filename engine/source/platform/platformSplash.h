// The splash window shown while the engine starts.
#pragma once

namespace Platform
{
   /// Shows the splash bitmap; false when it cannot be loaded or no window can be made.
   bool displaySplashWindow();
   /// Removes the splash window, if one is shown.
   void closeSplashWindow();
}
