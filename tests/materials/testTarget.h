// Named texture targets for the tests: a target that holds nothing but the conditioner it is given, and
// a conditioner of a given name whose method names can be made empty.
#pragma once

#include "materials/matTextureTarget.h"
#include "shaderGen/conditionerFeature.h"

namespace mattest
{
   class TestConditioner : public ConditionerFeature
   {
   public:
      explicit TestConditioner(const char* name) : ConditionerFeature(GFXFormatR8G8B8A8), mName(name) {}
      String getName() override { return mName; }
      const String& getMethodName(S32 method) override
      {
         static const String none;
         if (method == emptyMethod)
            return none;
         return ConditionerFeature::getMethodName(method);
      }

      /// The method whose name is empty; -1 for none.
      S32 emptyMethod = -1;

   private:
      String mName;
   };

   class TestTarget : public MatTextureTarget
   {
   public:
      explicit TestTarget(ConditionerFeature* conditioner = nullptr) : mConditioner(conditioner) {}
      GFXTextureObject* getTargetTexture(U32) override { return nullptr; }
      RectI getTargetViewport() override { return RectI(0, 0, 64, 64); }
      void setupSamplerState(GFXSamplerStateDesc*) override {}
      ConditionerFeature* getTargetConditioner() override { return mConditioner; }

   private:
      ConditionerFeature* mConditioner;
   };
}
