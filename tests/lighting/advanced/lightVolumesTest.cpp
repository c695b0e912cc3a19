// The light volume meshes of the advanced light manager as the Direct3D 9 device of the recording back end
// holds them, checked by lightVolumeReference.py: the unit sphere from the subdivided octahedron and the
// unit cone with its indices; made once, and given up with the device.
#include "../../gfx/D3D9/openglTestSupport.h"
#include "../../gfx/D3D9/pcD3D9Fixture.h"
#include "../../gfx/D3D9/recordingStores.h"
#include "lighting/advanced/advancedLightManager.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace pcD3D9Test;
using recordingStores::storeOf;
using OpenGLTest::hex;

namespace
{
   class LightVolumesTest : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         manager = std::make_unique<AdvancedLightManager>();
      }
      void TearDown() override
      {
         manager.reset();
         PCD3D9DeviceTest::TearDown();
      }

      std::unique_ptr<AdvancedLightManager> manager;
   };
}

TEST_F(LightVolumesTest, SphereAndConeAgainstPython)
{
   makeDevice();
   GFXVertexBufferHandleBase sphere, cone;
   GFXPrimitiveBufferHandle sphereIndices, coneIndices;
   U32 sphereTriangles = 0, coneTriangles = 0;
   manager->getSphereMesh(sphere, sphereTriangles, sphereIndices);
   manager->getConeMesh(cone, coneTriangles, coneIndices);
   ASSERT_FALSE(sphere.isNull());
   ASSERT_FALSE(cone.isNull());
   ASSERT_FALSE(coneIndices.isNull());
   EXPECT_TRUE(sphereIndices.isNull()) << "the sphere is drawn unindexed";

   EXPECT_EQ(sphereTriangles, 512u);
   EXPECT_EQ(sphere->mNumVerts, 3 * sphereTriangles);
   EXPECT_EQ(coneTriangles, 30u);
   EXPECT_EQ(cone->mNumVerts, 17u);
   EXPECT_EQ(coneIndices->mIndexCount, 90u);
   for (GFXVertexBuffer* buffer : {sphere.getPointer(), cone.getPointer()})
   {
      EXPECT_EQ(buffer->mVertexSize, 16u);
      EXPECT_EQ(buffer->mBufferType, GFXBufferTypeStatic);
   }

   const std::string input = "sphere " + std::to_string(sphereTriangles) + " " + hex(storeOf(sphere)) + "\ncone " +
                             std::to_string(coneTriangles) + " " + hex(storeOf(cone)) + " " +
                             hex(storeOf(coneIndices)) + "\n";
   const ToolResult result = runTool(
      {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/lighting/advanced/lightVolumeReference.py"},
      input);
   EXPECT_EQ(result.exitCode, 0);
   EXPECT_EQ(result.output, "ok\n");
}

TEST_F(LightVolumesTest, MadeOnceAndGivenUpWithTheDevice)
{
   GFXVertexBufferHandleBase sphere, cone;
   GFXPrimitiveBufferHandle indices;
   U32 triangles = 7;
   manager->getSphereMesh(sphere, triangles, indices);
   EXPECT_TRUE(sphere.isNull()) << "no device";
   EXPECT_EQ(triangles, 0u);

   makeDevice();
   manager->getSphereMesh(sphere, triangles, indices);
   manager->getConeMesh(cone, triangles, indices);
   GFXVertexBuffer* firstSphere = sphere.getPointer();
   GFXVertexBuffer* firstCone = cone.getPointer();
   GFXPrimitiveBuffer* firstIndices = indices.getPointer();
   for (U32 i = 0; i < 2; ++i)
   {
      manager->getSphereMesh(sphere, triangles, indices);
      EXPECT_EQ(sphere.getPointer(), firstSphere);
      manager->getConeMesh(cone, triangles, indices);
      EXPECT_EQ(cone.getPointer(), firstCone);
      EXPECT_EQ(indices.getPointer(), firstIndices);
   }
   sphere = nullptr;
   cone = nullptr;
   indices = nullptr;

   // The buffers go with their device: every Direct3D object is released (the fixture checks), and the
   // next device gets meshes of its own.
   destroyAll();
   makeDevice();
   manager->getConeMesh(cone, triangles, indices);
   ASSERT_FALSE(cone.isNull());
   EXPECT_EQ(cone->mDevice, device);
   EXPECT_EQ(triangles, 30u);
}
