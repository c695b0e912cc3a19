// The fixture of the deferred light bin's tests: the shadow render fixture (recording device, client scene
// graph with a pass, shadow-casting lights, a camera) with a light manager that supplies small stand-in
// light volume meshes, and a bin made by it the way the advanced light manager makes one.
#pragma once

#include "../shadowMap/shadowRenderFixture.h"
#include "../testLightManager.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/lightVolumeMeshSource.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowStats.h"
#include "platform/platformVolume.h"

#include <cstring>

namespace lightBinTest
{
   /// Sphere stand-in: 8 triangles, unindexed. Cone stand-in: 17 vertices, 30 indexed triangles.
   constexpr U32 SphereTriangles = 8;
   constexpr U32 ConeVertices = 17;
   constexpr U32 ConeTriangles = 30;

   class BinTestLightManager : public TestLightManager, public LightVolumeMeshSource
   {
   public:
      BinTestLightManager() : TestLightManager("Light Bin Test Lighting", "LBTL") { attachLightMapParams = false; }

      void getSphereMesh(GFXVertexBufferHandleBase& vb, U32& triangleCount, GFXPrimitiveBufferHandle& pb) override
      {
         if (sphere.isNull())
            fill(sphere, SphereTriangles * 3);
         vb = sphere;
         triangleCount = SphereTriangles;
         pb = nullptr;
      }
      void getConeMesh(GFXVertexBufferHandleBase& vb, U32& triangleCount, GFXPrimitiveBufferHandle& pb) override
      {
         if (cone.isNull())
         {
            fill(cone, ConeVertices);
            coneIndices.set(GFX, ConeTriangles * 3, ConeTriangles, GFXBufferTypeStatic);
            if (U16* indices = coneIndices->lock(0, ConeTriangles * 3))
            {
               for (U32 i = 0; i < ConeTriangles * 3; ++i)
                  indices[i] = U16(i % ConeVertices);
               coneIndices->unlock();
            }
         }
         vb = cone;
         triangleCount = ConeTriangles;
         pb = coneIndices;
      }

      void release()
      {
         sphere = nullptr;
         cone = nullptr;
         coneIndices = nullptr;
      }

      GFXVertexBufferHandleBase sphere, cone;
      GFXPrimitiveBufferHandle coneIndices;

   private:
      static void fill(GFXVertexBufferHandleBase& vb, U32 count)
      {
         vb.set(GFX, count, AdvancedLightBinManager::getLightVertexFormat(LightInfo::Point), 16, GFXBufferTypeStatic);
         if (void* data = vb->lock(0, count))
         {
            std::memset(data, 0, count * 16);
            vb->unlock();
         }
      }
   };

   class LightBinTest : public shadowTest::ShadowRenderTest
   {
   protected:
      void SetUp() override
      {
         ShadowRenderTest::SetUp();
         if (IsSkipped())
            return;
         cameraAt(Point3F(0, -5, 0));
      }

      void TearDown() override
      {
         if (bin)
            bin->deleteObject();
         bin = nullptr;
         meshes.release();
         if (testShaders)
         {
            if (testShaders->getChangeNotifier())
               testShaders->getChangeNotifier()->stopNotifier();
            Varnok::FS::Unmount(testShaders);
            testShaders = nullptr;
         }
         ShadowStats::disableShadows = false;
         AdvancedLightBinManager::smShadowFilterMode = AdvancedLightBinManager::ShadowFilterMode_SoftShadowHighQuality;
         ShadowRenderTest::TearDown();
      }

      /// The bin as the light manager makes it: registered, named "AL_LightBinMgr", in the pass; with the
      /// window's size mode its buffer follows the active target.
      AdvancedLightBinManager* makeBin(
         GFXFormat format = GFXFormatR8G8B8A8,
         RenderTexTargetBinManager::TargetSizeType sizeType = RenderTexTargetBinManager::FixedSize)
      {
         bin = new AdvancedLightBinManager(&meshes, ShadowMapManager::get(), format);
         bin->setTargetSizeType(sizeType);
         EXPECT_TRUE(bin->registerObjectNamed(AdvancedLightBinManager::BinObjectName));
         pass->addManager(bin);
         return bin;
      }

      /// A light of the kind at the position with the range.
      LightInfo* placedLight(LightInfo::Type type, const Point3F& position, F32 range, bool castShadows = false)
      {
         LightInfo* made = light(type);
         made->castShadows = castShadows;
         made->setPosition(position);
         made->range.set(range, range, range);
         return made;
      }

      /// Mounts the tests' own shaders (tests/lighting/advanced/shaders) as "lightBinShaders:".
      void mountTestShaders()
      {
         testShaders = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/lighting/advanced/shaders");
         Varnok::FS::Mount("lightBinShaders", testShaders);
      }

      BinTestLightManager meshes;
      AdvancedLightBinManager* bin = nullptr;
      Varnok::FS::FileSystemRef testShaders;
   };
}
