// What the occlusion bin tests share: the off-screen bins' device and pass with an occlusion bin added,
// occlusion queries the fixture deletes, and occluder instances sorted in the order they are made.
#pragma once

#include "gfx/gfxOcclusionQuery.h"
#include "offscreenBinFixture.h"
#include "sceneGraph/renderInstance/renderOcclusionMgr.h"

#include <memory>
#include <vector>

namespace offscreenTest
{
   class OcclusionBinTest : public OffscreenBinTest
   {
   protected:
      void SetUp() override
      {
         OffscreenBinTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         RenderOcclusionMgr::smDebugRender = false;
         bin = new RenderOcclusionMgr;
         pass->addManager(bin);
      }
      void TearDown() override
      {
         RenderOcclusionMgr::smDebugRender = false;
         queries.clear();
         OffscreenBinTest::TearDown();
      }

      GFXOcclusionQuery* query()
      {
         queries.emplace_back(device->createOcclusionQuery());
         EXPECT_NE(queries.back(), nullptr);
         return queries.back().get();
      }

      /// An occluder at the position, of unit scale and without rotation, drawn after those made before it.
      OccluderRenderInst* occluder(bool sphere, GFXOcclusionQuery* first, GFXOcclusionQuery* second = nullptr,
                                   const Point3F& position = Point3F(0, 0, 0))
      {
         OccluderRenderInst* ri = pass->allocInst<OccluderRenderInst>();
         ri->type = RenderPassManager::RIT_Occluder.getHashCaseInsensitive();
         ri->primaryKey = 1000 - made++; // larger keys draw first
         ri->scale = Point3F(1, 1, 1);
         ri->position = position;
         ri->orientation = &identity;
         ri->isSphere = sphere;
         ri->query = first;
         ri->query2 = second;
         return ri;
      }

      RenderOcclusionMgr* bin = nullptr;
      std::vector<std::unique_ptr<GFXOcclusionQuery>> queries;
      MatrixF identity{true};
      U32 made = 0;
   };
}
