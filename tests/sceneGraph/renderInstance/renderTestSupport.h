// What the render pass and bin tests share: the logging graphics device (optionally reporting another
// adapter type), a bin that records what the pass asks of it, and a fixture that deletes what a test made.
#pragma once

#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/loggingDevice.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace renderTest
{
   /// The logging device reporting the adapter type a test asks for.
   class AdapterDevice : public gfxtest::LoggingDevice
   {
   public:
      explicit AdapterDevice(GFXAdapterType type) : mType(type) {}
      GFXAdapterType getAdapterType() override { return mType; }

   private:
      GFXAdapterType mType;
   };

   /// One log every recording bin of a test writes to, in call order.
   inline std::vector<std::string>& binLog()
   {
      static std::vector<std::string> log;
      return log;
   }

   /// A base bin that logs each call by its label, taking what the base takes; render logs how many
   /// elements it would draw.
   class RecordingBin : public RenderBinManager
   {
      typedef RenderBinManager Parent;

   public:
      RecordingBin(const char* label, const String& type, F32 renderOrder, F32 processAddOrder)
         : RenderBinManager(type, renderOrder, processAddOrder), label(label)
      {
      }
      S32 addElement(RenderInst* inst) override
      {
         const S32 result = Parent::addElement(inst);
         binLog().push_back("add " + label + (result == NotTaken ? " refused" : " taken"));
         return result;
      }
      void sort() override
      {
         binLog().push_back("sort " + label);
         Parent::sort();
      }
      void render(SceneState*) override { binLog().push_back("render " + label + " " + std::to_string(mElementList.size())); }
      void clear() override
      {
         binLog().push_back("clear " + label);
         Parent::clear();
      }

      std::string label;
   };

   class RenderTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         binLog().clear();
         makeDevice(Direct3D9);
      }
      void TearDown() override
      {
         for (SimObjectId id : made)
            if (SimObject* object = Sim::findObject(id))
               object->deleteObject();
         made.clear();
         window = nullptr;
         GFXDevice::destroy();
      }

      void makeDevice(GFXAdapterType type)
      {
         if (device)
         {
            window = nullptr;
            GFXDevice::destroy();
         }
         device = new AdapterDevice(type);
         window = new gfxtest::LoggingWindowTarget(*device, "window", Point2I(640, 480));
         window->registerResourceWithDevice(device);
         device->setActiveRenderTarget(window);
      }

      /// A registered object the fixture deletes at the end.
      template <class T>
      T* keep(T* object)
      {
         if (!object->isProperlyAdded())
            object->registerObject();
         made.push_back(object->getId());
         return object;
      }

      RenderPassManager* makePass() { return keep(new RenderPassManager); }

      gfxtest::LoggingDevice* device = nullptr;
      GFXWindowTargetRef window;
      std::vector<SimObjectId> made;
   };
}
