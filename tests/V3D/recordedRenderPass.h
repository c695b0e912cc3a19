// Render tests' pass: a recording device, a scene graph and its render pass holding one bin manager that
// logs what objects hand it, opened in a test's set-up and closed in its tear-down.
#pragma once

#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/textureTestDevice.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"

#include <gtest/gtest.h>

#include <memory>

namespace recordedpass
{
   /// Makes the device and graph and pushes a new pass holding a new log.
   template <class Log>
   void open(std::unique_ptr<SceneGraph>& graph, RenderPassManager*& pass, Log*& log)
   {
      RecordingSession::get().reset();
      ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
      graph = std::make_unique<SceneGraph>(true);
      pass = new RenderPassManager;
      log = new Log;
      pass->addManager(log);
      graph->pushRenderPass(pass);
   }

   /// Pops and deletes the pass (with its log), then the graph and the device.
   inline void close(std::unique_ptr<SceneGraph>& graph, RenderPassManager* pass)
   {
      graph->popRenderPass();
      pass->deleteObject();
      graph.reset();
      GFXDevice::destroy();
   }
}
