// AdvancedLightBufferConditioner: the packing of the light buffer into which the deferred lights
// accumulate. One texel holds the summed light colour times its N.L attenuation in rgb and the summed
// specular term times the attenuation in alpha; Uncondition recovers the colour, an attenuation and the
// specular term from a sample.
//
// On an unsigned 16-bit buffer the values are stored at a quarter, so that light up to 4 fits.
#pragma once

#include "shaderGen/conditionerFeature.h"

class AdvancedLightBufferConditioner : public ConditionerFeature
{
public:
   enum ColorFormat
   {
      RGB = 0,
   };

   AdvancedLightBufferConditioner(S32 bufferFormat, ColorFormat colorFormat = RGB)
      : ConditionerFeature(bufferFormat), mColorFormat(colorFormat)
   {
   }

   String getName() override { return "Light Buffer Conditioner [RGB]"; }
   ColorFormat getColorFormat() const { return mColorFormat; }

protected:
   LangElement* buildConditionBody(Var* input, MultiLine* block) override;
   LangElement* buildUnconditionBody(Var* input, MultiLine* block) override;
   /// Condition takes one light's colour, attenuation and specular term with a buffer sample and
   /// returns the texel; Uncondition takes a sample and returns the three values through out
   /// parameters.
   Var* printMethodHeader(S32 method, const String& methodName, Stream& stream, MultiLine* block) override;
   void printMethodFooter(S32 method, LangElement* result, Stream& stream, MultiLine* block) override;

private:
   ColorFormat mColorFormat;
};
