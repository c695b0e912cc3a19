// Sampler: records chosen values once per frame into a log for later study. The main loop brackets every
// frame with it and registers its variable at start-up. The sampler is not built yet: every hook does
// nothing, and "Sampler::frequency" is not bound.
#pragma once

namespace Sampler
{
   /// Registers "Sampler::frequency".
   void init();
   void beginFrame();
   void endFrame();
   /// Ends sampling and closes its log.
   void destroy();
}
