// What the effects' drawing tests use to see what an object submits: a bin that keeps copies of the
// render instances of one kind offered to it, and a render pass pushed on a scene graph for a test's span.
#pragma once

#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"

#include <vector>

namespace effectsTest
{
   /// Keeps a copy of every instance of the kind (as Inst) and passes each on untaken.
   template <class Inst>
   class KeepingBin : public RenderBinManager
   {
   public:
      KeepingBin(const String& type, RenderInstKind kind)
         : RenderBinManager(type, 1.0f, 1.0f), mKind(kind)
      {
      }
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == mKind)
            taken.push_back(*static_cast<Inst*>(inst));
         return NotTaken;
      }
      std::vector<Inst> taken;

   private:
      RenderInstKind mKind;
   };

   /// A new pass on top of the graph's stack while it lives (named when a name is given), with the bin.
   class ScopedRenderPass
   {
   public:
      ScopedRenderPass(SceneGraph& graph, RenderBinManager* bin, const char* name = nullptr)
         : mGraph(graph), mPass(new RenderPassManager)
      {
         if (name)
            mPass->registerObjectNamed(name);
         mPass->addManager(bin);
         mGraph.pushRenderPass(mPass);
      }
      ~ScopedRenderPass()
      {
         mGraph.popRenderPass();
         mPass->deleteObject();
      }
      ScopedRenderPass(const ScopedRenderPass&) = delete;
      ScopedRenderPass& operator=(const ScopedRenderPass&) = delete;
      RenderPassManager* get() const { return mPass; }

   private:
      SceneGraph& mGraph;
      RenderPassManager* mPass;
   };
}
