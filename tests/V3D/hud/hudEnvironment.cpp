// The game program's HUD and radar tests enumerate display adapters through their canvases; the records
// are let go once, at the end.
#include "gfx/gfxInit.h"

#include <gtest/gtest.h>

namespace
{
   class HudEnvironment : public ::testing::Environment
   {
   public:
      void TearDown() override { GFXInit::cleanup(); }
   };

   const ::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new HudEnvironment);
}
