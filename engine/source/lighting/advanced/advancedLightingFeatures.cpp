// Registration of the deferred lighting features
#include "lighting/advanced/advancedLightingFeatures.h"

#include "gfx/gfxDevice.h"
#include "lighting/advanced/deferredShadingFeaturesHLSL.h"
#include "lighting/advanced/gBufferConditionerHLSL.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"

namespace
{
   bool sRegistered = false;

   // Must name the same types that registerDeferredFeatures registers: unregistering walks this
   // list, so a type missing here would stay registered after deactivation.
   const MaterialFeatureType* const DeferredTypes[] = {&MFT_PrePassConditioner, &MFT_RTLighting,
                                                       &MFT_NormalMap,          &MFT_PixSpecular,
                                                       &MFT_MinnaertShading,    &MFT_SubSurface};
}

void AdvancedLightingFeatures::registerDeferredFeatures(S32 prePassFormat)
{
   GFXDevice* device = GFXDevice::get();
   // Only a device known to be OpenGL is left out; with no device at all the HLSL features are
   // still registered.
   if (!device || device->getAdapterType() != OpenGL)
   {
      FeatureManager& registry = FeatureManager::instance();
      registry.registerFeature(MFT_PrePassConditioner, new GBufferConditionerHLSL(prePassFormat, true));
      registry.registerFeature(MFT_RTLighting, new DeferredRTLightingFeatHLSL);
      registry.registerFeature(MFT_NormalMap, new DeferredBumpFeatHLSL);
      registry.registerFeature(MFT_PixSpecular, new DeferredPixelSpecularHLSL);
      registry.registerFeature(MFT_MinnaertShading, new DeferredMinnaertHLSL);
      registry.registerFeature(MFT_SubSurface, new DeferredSubSurfaceHLSL);
   }
   sRegistered = true;
}

void AdvancedLightingFeatures::unregisterDeferredFeatures()
{
   FeatureManager& registry = FeatureManager::instance();
   // Runs without consulting the flag, so it also clears these types on OpenGL, where nothing
   // deferred was registered. No forward feature is put back here; that is left to whoever
   // registers the types next.
   for (const MaterialFeatureType* type : DeferredTypes)
      registry.unregisterFeature(*type);
   sRegistered = false;
}

bool AdvancedLightingFeatures::areDeferredFeaturesRegistered()
{
   return sRegistered;
}
