// FeatureManager: the process-wide registry from material feature types to the features that write
// their code. The registry owns the features: unregistering a type deletes its feature.
#pragma once

#include "core/util/tVector.h"

class MaterialFeatureType;
class ShaderFeature;

class FeatureManager
{
public:
   struct FeatureInfo
   {
      const MaterialFeatureType* type;
      ShaderFeature* feature;
   };

   FeatureManager() = default;
   ~FeatureManager();
   FeatureManager(const FeatureManager&) = delete;
   FeatureManager& operator=(const FeatureManager&) = delete;

   /// The registry, created on first use.
   static FeatureManager& instance();

   /// Takes ownership of feature; a feature registered for the type before is deleted.
   void registerFeature(const MaterialFeatureType& type, ShaderFeature* feature);
   /// Deletes the feature of the first entry of the type; the other entries keep their order.
   void unregisterFeature(const MaterialFeatureType& type);
   /// Deletes every feature.
   void unregisterAll();

   /// The feature of the first entry of the type, or null.
   ShaderFeature* getByType(const MaterialFeatureType& type) const;
   U32 getFeatureCount() const { return mFeatures.size(); }
   /// The entry at a position in the order of group, then order within the group (sorting first after
   /// a change).
   const FeatureInfo& getEntry(U32 position);

private:
   Vector<FeatureInfo> mFeatures;
   bool mChanged = false;
};
