// The light bin's fixture with stand-in light materials: the three light material names declared as
// custom materials over a test shader that reads every light constant, so that each constant has a handle
// and what the bin sets can be recorded.
#pragma once

#include "lightBinFixture.h"
#include "console/objects/sim.h"
#include "lighting/advanced/lightMatInstance.h"
#include "materials/materialParameters.h"
#include "platform/platformVolume.h"

#include <map>
#include <string>
#include <vector>

namespace lightBinTest
{
   /// Keeps the last value set under each constant's name.
   class RecordedParameters : public MaterialParameters
   {
   public:
      void set(MaterialParameterHandle* h, const Point4F& v) override { keep(h, {v.x, v.y, v.z, v.w}); }
      void set(MaterialParameterHandle* h, const Point3F& v) override { keep(h, {v.x, v.y, v.z}); }
      void set(MaterialParameterHandle* h, const Point2F& v) override { keep(h, {v.x, v.y}); }
      void set(MaterialParameterHandle* h, F32 v) override { keep(h, {v}); }
      void set(MaterialParameterHandle* h, const ColorF& v) override { keep(h, {v.red, v.green, v.blue, v.alpha}); }

      std::map<std::string, std::vector<F32>> values;

   private:
      void keep(MaterialParameterHandle* h, std::vector<F32> v) { values[h->getName().utf8()] = std::move(v); }
   };

   /// Records what is set on an instance while it exists, then gives the instance its own set back.
   class ParameterRecording
   {
   public:
      explicit ParameterRecording(BaseMatInstance* mat) : mMat(mat), mOwn(mat->getMaterialParameters())
      {
         mat->setMaterialParameters(&recorded);
      }
      ~ParameterRecording() { mMat->setMaterialParameters(mOwn); }
      ParameterRecording(const ParameterRecording&) = delete;
      ParameterRecording& operator=(const ParameterRecording&) = delete;

      RecordedParameters recorded;

   private:
      BaseMatInstance* mMat;
      MaterialParameters* mOwn;
   };

   class LightConstantsTest : public LightBinTest
   {
   protected:
      void SetUp() override
      {
         LightBinTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         mountTestShaders();
         Con::evaluate("new ShaderData(LightConstantsShader) {"
                       " DXVertexShaderFile = \"lightBinShaders:/lightConstantsV.hlsl\";"
                       " DXPixelShaderFile = \"lightBinShaders:/lightConstantsP.hlsl\"; pixVersion = 3.0; };"
                       "new GFXStateBlockData(LightConstantsState) { blendDefined = true; blendEnable = true;"
                       " blendSrc = GFXBlendOne; blendDest = GFXBlendOne; };");
         for (const char* name : MaterialNames)
            Con::evaluate((std::string("new CustomMaterial(") + name +
                           ") { shader = \"LightConstantsShader\"; stateBlock = LightConstantsState; };")
                             .c_str());
         for (const char* name : DeclaredNames)
            ASSERT_NE(Sim::findObject(name), nullptr) << name;
      }

      void TearDown() override
      {
         if (bin)
            bin->deleteObject();
         bin = nullptr;
         for (const char* name : DeclaredNames)
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         LightBinTest::TearDown();
      }

      /// The constants the kind's material is given for the light in the camera.
      std::map<std::string, std::vector<F32>> parametersOf(LightInfo* light, const MatrixF& worldToCamera)
      {
         AdvancedLightBinManager::LightMaterialInfo* info = bin->getLightMaterial(light->type, -1);
         EXPECT_TRUE(info && info->matInstance && info->matInstance->isValid());
         if (!info || !info->matInstance)
            return {};
         ParameterRecording recording(info->matInstance);
         info->setLightParameters(light, worldToCamera);
         return recording.recorded.values;
      }

      static constexpr const char* MaterialNames[] = {"AL_PointLightMaterial", "AL_SpotLightMaterial",
                                                      "AL_VectorLightMaterial"};
      static constexpr const char* DeclaredNames[] = {"AL_PointLightMaterial", "AL_SpotLightMaterial",
                                                      "AL_VectorLightMaterial", "LightConstantsShader",
                                                      "LightConstantsState"};
   };
}
