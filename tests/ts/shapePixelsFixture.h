// Shapes drawn into real pixels: the OpenGL back end with the shader generator, a 64 x 64 window, and the
// shape and instance a test draws, released before the device goes.
#pragma once

#include "../gfx/D3D9/openglTestSupport.h"
#include "../shaderGen/deviceShaderGenFixture.h"
#include "gfx/gfxTarget.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <functional>
#include <memory>
#include <vector>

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

      /// A camera at eye looking at target with z up (x right, y forward, z up).
      static MatrixF lookAt(const Point3F& eye, const Point3F& target)
      {
         Point3F forward = target - eye;
         forward.normalize();
         Point3F right = mCross(forward, Point3F(0, 0, 1));
         right.normalize();
         const Point3F up = mCross(right, forward);
         MatrixF camera(true);
         camera.setColumn(0, right);
         camera.setColumn(1, forward);
         camera.setColumn(2, up);
         camera.setPosition(eye);
         return camera;
      }

      /// One frame from the camera into the colour and depth targets over a dark clear colour: submit adds
      /// to the pass for the frame's diffuse state, then the pass draws; the colour target's pixels.
      std::vector<U8> drawFrame(const MatrixF& camera, F32 fov, GFXTexHandle& colour, GFXTexHandle& depth,
                                RenderPassManager* pass, const std::function<void(SceneState*)>& submit)
      {
         const U32 width = colour.getWidth(), height = colour.getHeight();
         GFXTextureTargetRef target = device->allocRenderToTextureTarget();
         target->attachTexture(GFXTextureTarget::Color0, colour);
         target->attachTexture(GFXTextureTarget::DepthStencil, depth);
         device->setActiveRenderTarget(target);
         device->setViewport(RectI(0, 0, width, height));
         EXPECT_TRUE(device->beginScene());
         device->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(20, 30, 40, 255), 1.0f, 0);
         MatrixF view = camera;
         view.inverse();
         device->setWorldMatrix(view);
         device->setFrustum(fov, F32(width) / F32(height), 0.1f, 100.0f);
         std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
         submit(state.get());
         pass->renderPass(state.get());
         device->endScene();
         device->setActiveRenderTarget(primary());
         return OpenGLTest::readTexture(device->getDevice(), colour);
      }

      std::unique_ptr<TSShape> shape;
      std::unique_ptr<TSShapeInstance> instance;
   };
}
