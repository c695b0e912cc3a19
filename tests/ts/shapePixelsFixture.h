// Shapes drawn into real pixels: the OpenGL back end with the shader generator, a 64 x 64 window, and the
// shape and instance a test draws, released before the device goes.
#pragma once

#include "../gfx/D3D9/openglTestSupport.h"
#include "../shaderGen/deviceShaderGenFixture.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <memory>

namespace drawtest
{
   class ShapePixelsTest : public shadergentest::DeviceShaderGenTest
   {
   protected:
      ShapePixelsTest()
      {
         openGL = true;
         deviceSize.set(64, 64);
      }

      void SetUp() override
      {
         DeviceShaderGenTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr)
            << "the device is the OpenGL one";
      }

      /// The derived fixture's own objects go first.
      void TearDown() override
      {
         if (!IsSkipped())
         {
            instance.reset();
            shape.reset();
         }
         DeviceShaderGenTest::TearDown();
      }

      std::unique_ptr<TSShape> shape;
      std::unique_ptr<TSShapeInstance> instance;
   };
}
