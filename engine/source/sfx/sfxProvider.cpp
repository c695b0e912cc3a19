// The registries of constructed and available sound providers.
#include "sfx/sfxProvider.h"

namespace
{
   // Keeps two lists: a vector of every constructed provider in construction order, and a linked
   // list of the available ones, newest first. Constructors fill the first, and
   // addAvailableProvider the second. Both heads are function-local statics, made on first use, so
   // a provider that is itself a static in another file can register at any point of start-up.
   Vector<SFXProvider*>& allProviders()
   {
      static Vector<SFXProvider*> sProviders;
      return sProviders;
   }

   SFXProvider*& firstAvailable()
   {
      static SFXProvider* sFirst = nullptr;
      return sFirst;
   }
}

SFXProvider::SFXProvider(const String& name) : mName(name)
{
   allProviders().push_back(this);
}

SFXProvider::~SFXProvider()
{
   // The device infos belong to the provider that lists them.
   for (SFXDeviceInfo* info : mDeviceInfo)
      delete info;
   mDeviceInfo.clear();
   Vector<SFXProvider*>& all = allProviders();
   for (U32 i = 0; i < all.size(); ++i)
      if (all[i] == this)
      {
         all.erase(i);
         break;
      }
   // Walks the links rather than the nodes, so the head and a middle entry are unlinked the same
   // way.
   for (SFXProvider** link = &firstAvailable(); *link; link = &(*link)->mNextProvider)
      if (*link == this)
      {
         *link = mNextProvider;
         break;
      }
}

void SFXProvider::initializeAllProviders()
{
   Vector<SFXProvider*>& all = allProviders();
   for (U32 i = 0; i < all.size(); ++i)
      if (!all[i]->mInitialized)
      {
         if (all[i]->initsWhenFirstAsked())
         {
            all[i]->mAwaitingFirstAsk = true;
            continue;
         }
         // Set before init runs, so that a nested call from within init cannot start it a second
         // time.
         all[i]->mInitialized = true;
         all[i]->init();
      }
}

void SFXProvider::initializeAwaitingProviders()
{
   // An init may construct or list providers: the registry is walked by index.
   Vector<SFXProvider*>& all = allProviders();
   for (U32 i = 0; i < all.size(); ++i)
      if (all[i]->mAwaitingFirstAsk && !all[i]->mInitialized)
      {
         all[i]->mAwaitingFirstAsk = false;
         all[i]->mInitialized = true;
         all[i]->init();
      }
}

namespace
{
   S32 constructionIndex(SFXProvider* provider)
   {
      const Vector<SFXProvider*>& all = allProviders();
      for (U32 i = 0; i < all.size(); ++i)
         if (all[i] == provider)
            return S32(i);
      return -1;
   }
}

void SFXProvider::addAvailableProvider(SFXProvider* provider)
{
   // Listed once, however often it says so: a second link would close the list into a ring.
   for (SFXProvider* listed = firstAvailable(); listed; listed = listed->mNextProvider)
      if (listed == provider)
         return;
   // Newest first by construction, so a provider whose init waited takes the place it would have had.
   const S32 index = constructionIndex(provider);
   // With A, B and C constructed in that order and C and A listed, adding B passes C (2 > 1),
   // stops at A (0) and gives C, B, A.
   SFXProvider** link = &firstAvailable();
   while (*link && constructionIndex(*link) > index)
      link = &(*link)->mNextProvider;
   provider->mNextProvider = *link;
   *link = provider;
}

SFXProvider* SFXProvider::getFirstProvider()
{
   initializeAwaitingProviders();
   return firstAvailable();
}

SFXProvider* SFXProvider::findProvider(const String& name)
{
   // Runs the postponed inits first, even for an empty name, since one of them may list the
   // provider sought.
   initializeAwaitingProviders();
   if (name.isEmpty())
      return nullptr;
   for (SFXProvider* provider = firstAvailable(); provider; provider = provider->mNextProvider)
      if (provider->mName.equal(name, String::NoCase))
         return provider;
   return nullptr;
}

SFXDeviceInfo* SFXProvider::findDeviceInfo(const String& name) const
{
   for (SFXDeviceInfo* info : mDeviceInfo)
      if (info->name.equal(name, String::NoCase))
         return info;
   // An empty name takes the first device only after no device matched it by name.
   if (name.isEmpty() && !mDeviceInfo.empty())
      return mDeviceInfo[0];
   return nullptr;
}
