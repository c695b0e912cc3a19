// Feature registry (registration, ownership, the sorted order)
#include "shaderGen/featureMgr.h"

#include "shaderGen/featureType.h"
#include "shaderGen/shaderFeature.h"

#include <algorithm>

FeatureManager::~FeatureManager()
{
   unregisterAll();
}

FeatureManager& FeatureManager::instance()
{
   static FeatureManager manager;
   return manager;
}

void FeatureManager::registerFeature(const MaterialFeatureType& type, ShaderFeature* feature)
{
   // Dropping the old entry first keeps at most one entry per type, which lets getByType stop at
   // the first match. The feature passed in must not be the one already registered for the type,
   // since that one is deleted here.
   unregisterFeature(type);
   mFeatures.push_back({&type, feature});
   mChanged = true;
}

void FeatureManager::unregisterFeature(const MaterialFeatureType& type)
{
   for (U32 i = 0; i < mFeatures.size(); ++i)
   {
      if (mFeatures[i].type == &type)
      {
         ShaderFeature* feature = mFeatures[i].feature;
         // Erasing keeps the remaining entries in order, so a sorted list stays sorted and
         // mChanged need not be set.
         mFeatures.erase(i);
         delete feature;
         return;
      }
   }
}

void FeatureManager::unregisterAll()
{
   // The list is emptied before the deletes, so a feature whose destructor reaches the registry
   // finds no half-deleted entries.
   Vector<FeatureInfo> doomed(std::move(mFeatures));
   mFeatures.clear();
   for (FeatureInfo& info : doomed)
      delete info.feature;
   mChanged = false;
}

ShaderFeature* FeatureManager::getByType(const MaterialFeatureType& type) const
{
   for (const FeatureInfo& info : mFeatures)
      if (info.type == &type)
         return info.feature;
   return nullptr;
}

const FeatureManager::FeatureInfo& FeatureManager::getEntry(U32 position)
{
   // Position must be below getFeatureCount(). The returned reference points into the list, so it
   // does not outlive the next registration or removal.
   if (mChanged)
   {
      // Equal group and order fall back on the type id, so the order never depends on the order in
      // which features were registered.
      std::sort(mFeatures.begin(), mFeatures.end(),
                [](const FeatureInfo& a, const FeatureInfo& b)
                {
                   const U32 groupA = U32(a.type->getGroup()), groupB = U32(b.type->getGroup());
                   if (groupA != groupB)
                      return groupA < groupB;
                   if (a.type->getOrder() != b.type->getOrder())
                      return a.type->getOrder() < b.type->getOrder();
                   return a.type->getId() < b.type->getId();
                });
      mChanged = false;
   }
   return mFeatures[position];
}
