// GBufferConditionerHLSL: the packing of the pre-pass G-buffer. Opaque materials write their view-space
// normal and eye-space depth through it; deferred lights and materials read them back with its
// Uncondition method, which samples the buffer itself.
//
// Fixed-point targets keep the normal in two channels (a projection of the unit sphere that covers the
// half facing the camera) and split the depth over the other two; a four-float target keeps both as
// they are.
#pragma once

#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/conditionerFeature.h"

class GBufferConditionerHLSL : public ConditionerFeature
{
public:
   /// How the normal is stored: as its three components, or projected onto two.
   enum NormalEncoding : S32
   {
      Raw = 0,
      Projected = 3,
   };

   /// The packing for a buffer format. Without encoding the normal is stored in three components
   /// whatever the format.
   explicit GBufferConditionerHLSL(S32 bufferFormat, bool useEncoding = true);

   void processVert(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   void processPix(Vector<ShaderComponent*>& componentList, const FeatureData& featureData) override;
   String getName() override { return "GBuffer Conditioner"; }
   /// Stores the format and packs for it from now on.
   bool setBufferFormat(S32 format) override;
   /// The conditioner's key and the normal's encoding.
   String getCacheKey(const FeatureData& featureData) override;

   S32 getEncoding() const { return encoding; }
   bool getIsFloatFormat() const { return isFloatFormat; }
   S32 getDepthBits() const { return depthBits; }

   /// The normal e scaled into the format's range (float formats keep it as it is).
   virtual LangElement* encodeNormal(LangElement* e);
   /// The inverse of encodeNormal.
   virtual LangElement* decodeNormal(LangElement* e);

protected:
   LangElement* buildConditionBody(Var* input, MultiLine* block) override;
   LangElement* buildUnconditionBody(Var* input, MultiLine* block) override;
   /// The Uncondition method takes the buffer's sampler and a screen coordinate and samples itself.
   Var* printMethodHeader(S32 method, const String& methodName, Stream& stream, MultiLine* block) override;

private:
   /// 2^depthBits - 1, the scale of the low half of a split depth.
   unsigned long long depthScale() const;
   /// The encoding, float flag and depth bits of a buffer format.
   void takeFormat(S32 bufferFormat);

   bool useEncoding = true;
   S32 encoding = Raw;
   bool isFloatFormat = false;
   S32 depthBits = 0;
};
