// Every test of this program runs with the program's own Xvfb (when one can start): it starts before any
// test, so the engine's first connection, whichever test opens it, goes there.
#include "support/xvfbServer.h"

namespace
{
   class XvfbEnvironment : public ::testing::Environment
   {
   public:
      void SetUp() override { XvfbServer::start(nullptr); }
   };

   const ::testing::Environment* const sEnvironment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
}
