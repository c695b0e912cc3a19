// A material instance for the bin tests: it draws a given number of passes, binds the buffers it is
// handed, and writes each call into the logging device's log so that material calls and device calls
// read in one order.
#pragma once

#include "gfx/gfxDevice.h"
#include "gfx/loggingDevice.h"
#include "math/mSceneMatrices.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "support/stubMatInstance.h"

#include <string>

namespace renderTest
{
   class RecordingMatInstance : public StubMatInstance
   {
   public:
      RecordingMatInstance(gfxtest::LoggingDevice& device, std::string label, Material* material,
                           const GFXVertexLayout* format, U32 passes = 1)
         : StubMatInstance(material), mDevice(device), mLabel(std::move(label)), mPasses(passes)
      {
         init(FeatureSet(), format);
      }

      bool setupPass(const SceneState*, const SceneDrawData&) override
      {
         if (mPass + 1 >= S32(mPasses))
         {
            mPass = -1;
            return false;
         }
         ++mPass;
         log("pass " + std::to_string(mPass));
         return true;
      }
      void setTransforms(SceneMatrices& matrices, const SceneState*) override
      {
         log("transforms " + std::to_string(S32(matrices.getObjectToWorld()[3])));
      }
      void setSceneInfo(const SceneState*, const SceneDrawData& data) override
      {
         char text[64];
         dSprintf(text, sizeof(text), "sceneInfo %g", data.visibility);
         log(text);
      }
      void setTextureStages(const SceneState*, const SceneDrawData& data) override
      {
         log("textureStages lm=" + gfxtest::labelOf(data.lightmap) + " refl=" + gfxtest::labelOf(data.reflectTex) +
             " cube=" + (data.cubemap ? "set" : "null"));
      }
      void setBuffers(GFXVertexBufferHandleBase* vb, GFXPrimitiveBufferHandle* pb) override
      {
         GFX->setVertexBuffer(vb ? vb->getPointer() : nullptr);
         GFX->setPrimitiveBuffer(pb ? pb->getPointer() : nullptr);
      }

      const std::string& label() const { return mLabel; }

   private:
      void log(const std::string& text) { mDevice.log(mLabel + " " + text); }

      gfxtest::LoggingDevice& mDevice;
      std::string mLabel;
      U32 mPasses;
      S32 mPass = -1;
   };
}
