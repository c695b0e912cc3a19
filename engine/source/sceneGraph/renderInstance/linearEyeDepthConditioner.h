// LinearEyeDepthConditioner: the packing of the depth-only pre-pass target. The pre-pass writes the
// linear eye-space depth (0 at the eye, 1 at the far plane) through it; effects and particles read it
// back with its Uncondition method, which samples the target itself and returns the depth in w.
//
// Four-byte targets spread the depth over the four channels; single-channel float targets keep it in
// red; every other format stores the value as it is.
#pragma once

#include "shaderGen/conditionerFeature.h"

class LinearEyeDepthConditioner : public ConditionerFeature
{
public:
   explicit LinearEyeDepthConditioner(S32 bufferFormat) : ConditionerFeature(bufferFormat) {}

   String getName() override { return "Linear Eye-Space Depth Conditioner"; }
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;

protected:
   LangElement* buildConditionBody(Var* input, MultiLine* block) override;
   LangElement* buildUnconditionBody(Var* input, MultiLine* block) override;
   /// The Uncondition method takes the target's sampler and a screen coordinate and samples itself.
   Var* printMethodHeader(S32 method, const String& methodName, Stream& stream, MultiLine* block) override;
};
