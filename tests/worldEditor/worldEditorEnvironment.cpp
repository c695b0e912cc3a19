// The editor tests' program-wide set-up: the adapter records enumerated by any test are let go once, at
// the end.
#include "gfx/gfxInit.h"

#include <gtest/gtest.h>

namespace
{
   class WorldEditorEnvironment : public ::testing::Environment
   {
   public:
      void TearDown() override { GFXInit::cleanup(); }
   };

   const ::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new WorldEditorEnvironment);
}
