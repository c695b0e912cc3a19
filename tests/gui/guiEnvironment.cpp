// Every test of the GUI program runs with the program's own Xvfb (when one can start): it starts before any
// test, so the engine's first connection, whichever test opens it, goes there. The adapter records the
// canvases enumerated are let go once, at the end.
#include "gfx/gfxInit.h"
#include "support/xvfbServer.h"

namespace
{
   class GuiEnvironment : public ::testing::Environment
   {
   public:
      void SetUp() override { XvfbServer::start(nullptr); }
      void TearDown() override { GFXInit::cleanup(); }
   };

   const ::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
}
