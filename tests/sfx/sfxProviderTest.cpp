// The list of available providers.
#include "sfx/sfxProvider.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
   // Lists itself each time it is started, so that a second start puts the list's guard against
   // duplicates to the test.
   class AnnouncingProvider : public SFXProvider
   {
   public:
      AnnouncingProvider() : SFXProvider("Announcing") {}
      void init() override { addAvailableProvider(this); }
      SFXDevice* createDevice(const String&, bool, S32) override { return nullptr; }
   };

   // Counts its starts, to show both when the deferred start happens and that it happens once.
   class WaitingProvider : public SFXProvider
   {
   public:
      WaitingProvider() : SFXProvider("Waiting") {}
      void init() override
      {
         ++inits;
         addAvailableProvider(this);
      }
      SFXDevice* createDevice(const String&, bool, S32) override { return nullptr; }
      int inits = 0;

   protected:
      bool initsWhenFirstAsked() const override { return true; }
   };

   std::vector<SFXProvider*> listed()
   {
      std::vector<SFXProvider*> providers;
      // The bound of 100 ends the walk even if a provider linked in twice has made the list
      // circular.
      for (SFXProvider* p = SFXProvider::getFirstProvider(); p && providers.size() < 100; p = p->getNextProvider())
         providers.push_back(p);
      return providers;
   }

   // Position 0 is the head of the list, the newest provider; -1 means not listed.
   S32 positionOf(const std::vector<SFXProvider*>& providers, const SFXProvider* provider)
   {
      for (size_t i = 0; i < providers.size(); ++i)
         if (providers[i] == provider)
            return S32(i);
      return -1;
   }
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
   // Reaching 100 would mean that the walk was cut off in a loop rather than at the list's end.
   EXPECT_LT(total, 100u);
   EXPECT_EQ(SFXProvider::getFirstProvider(), &provider); // the newest first
}

TEST(SFXProviderList, AWaitingProviderStartsOnTheFirstAskOnceAndTakesItsConstructionPlace)
{
   SFXProvider::initializeAllProviders();
   WaitingProvider waiting;      // constructed first...
   AnnouncingProvider announcing; // ...so listed after this newer one, whatever order their inits ran in
   SFXProvider::initializeAllProviders();
   // A provider that asks to wait is passed over by the general start. The call to listed() below
   // is the first ask, and starts it.
   EXPECT_EQ(waiting.inits, 0);

   const std::vector<SFXProvider*> providers = listed();
   EXPECT_EQ(waiting.inits, 1);
   EXPECT_EQ(positionOf(providers, &announcing), 0);
   // It was started after the announcing provider yet stands behind it, so the place follows
   // construction, not the order of starting.
   EXPECT_EQ(positionOf(providers, &waiting), 1);

   // The lookup and the further general start must both leave the count at 1.
   EXPECT_EQ(SFXProvider::findProvider("waiting"), &waiting);
   SFXProvider::initializeAllProviders();
   EXPECT_EQ(waiting.inits, 1);
}
