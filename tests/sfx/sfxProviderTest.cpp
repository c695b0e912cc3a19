// The list of available providers.
#include "sfx/sfxProvider.h"

#include <gtest/gtest.h>

namespace
{
   class AnnouncingProvider : public SFXProvider
   {
   public:
      AnnouncingProvider() : SFXProvider("Announcing") {}
      void init() override { addAvailableProvider(this); }
      SFXDevice* createDevice(const String&, bool, S32) override { return nullptr; }
   };
}

TEST(SFXProviderList, AProviderStartedTwiceIsListedOnce)
{
   SFXProvider::initializeAllProviders(); // the process's own providers first
   AnnouncingProvider provider;
   provider.init();
   SFXProvider::initializeAllProviders(); // starts it a second time
   U32 listed = 0, total = 0;
   for (SFXProvider* p = SFXProvider::getFirstProvider(); p && total < 100; p = p->getNextProvider(), ++total)
      listed += p == &provider;
   EXPECT_EQ(listed, 1u);
   EXPECT_LT(total, 100u);
   EXPECT_EQ(SFXProvider::getFirstProvider(), &provider); // the newest first
}
