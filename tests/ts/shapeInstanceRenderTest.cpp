// Drawing shape instances: the fade between neighbouring details, the objects each detail draws and how,
// IFL frames, billboard details without imposters, and skins.
#include "rigSupport.h"

#include "../materials/nullDeviceDir.h"
#include "console/objects/simEvents.h"
#include "core/resourceManager.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mPlane.h"
#include "shapeTestSupport.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeResource.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

using namespace rigtest;

namespace
{
   /// Logs each detail it is asked to draw with the fade in force then.
   class LoggingInstance : public TSShapeInstance
   {
   public:
      using TSShapeInstance::TSShapeInstance;
      void renderDetail(const TSRenderParams& params, S32 detail, F32 intra) override
      {
         details.push_back({detail, forceFade ? fadeValue : 1.0f});
         TSShapeInstance::renderDetail(params, detail, intra);
      }
      std::vector<std::pair<S32, F32>> details;
   };

   /// Four objects of one subshape, each with a mesh per mesh detail: 0 on the root, 1 on no node, 2 on a
   /// node ten units along x, 3 translucent. Details: 32 and 16 pixels, then a billboard, so detail 1
   /// fades into it. Material 2 is an IFL placeholder with three frames, material 6 one without frames.
   class ShapeDrawing : public NullDeviceDirTest
   {
   protected:
      void SetUp() override
      {
         NullDeviceDirTest::SetUp();
         Rig rig;
         rig.node(-1);
         rig.node(0, QuatF(0, 0, 0, 1), Point3F(10, 0, 0));
         const S32 nodes[] = {0, -1, 1, 0};
         for (S32 o = 0; o < 4; ++o)
         {
            std::vector<TSMesh*> meshes;
            for (S32 d = 0; d < 2; ++d)
               meshes.push_back(new LoggingMesh("o" + std::to_string(o) + "d" + std::to_string(d), &log, o == 3 ? 1 : 0,
                                                2));
            rig.object(nodes[o], meshes);
         }
         const S32 ss = rig.subshape();
         rig.detail(ss, 0, 32.0f);
         rig.detail(ss, 1, 16.0f);
         rig.detail(-1, -1, 8.0f);
         rig.material("opaque", 0);
         rig.material("glass", TSMaterialList::Translucent);
         const S32 seq = rig.sequence(2, 0, 0, 1.0f);
         rig.ifl({seq}, {0.1f, 0.2f, 0.3f});
         rig.ifl({seq}, {});
         shape = rig.build();
         instance = std::make_unique<LoggingInstance>(shape.get(), true);
         Sim::advanceTime(100);
      }
      void TearDown() override
      {
         instance.reset();
         shape.reset();
         NullDeviceDirTest::TearDown();
      }

      std::vector<std::string> drawn(const TSRenderParams& params = TSRenderParams())
      {
         log.clear();
         instance->render(params);
         return labels(log);
      }

      std::vector<Draw> log;
      std::unique_ptr<TSShape> shape;
      std::unique_ptr<LoggingInstance> instance;
   };

   typedef std::vector<std::string> Labels;
}

TEST_F(ShapeDrawing, TheCoarserDetailFadesInThenTheCurrentOneFadesOut)
{
   EXPECT_EQ(shape->detailAlphaIn[1], 0.15f);
   EXPECT_EQ(shape->detailAlphaOut[1], 0.1f);
   struct Case
   {
      S32 detail;
      F32 intra;
      F32 forced; ///< 1: none
      std::vector<std::pair<S32, F32>> details;
   } cases[] = {
      {1, 0.5f, 1.0f, {{1, 1.0f}}},
      // Exactly in + out: the billboard starts to fade in, at 0.
      {1, 0.25f, 1.0f, {{2, 0.0f}, {1, 1.0f}}},
      {1, 0.2f, 1.0f, {{2, 0.05f / 0.15f}, {1, 1.0f}}},
      // From out down the billboard is whole and the detail fades out.
      {1, 0.1f, 1.0f, {{2, 1.0f}, {1, 1.0f}}},
      {1, 0.05f, 1.0f, {{2, 1.0f}, {1, 0.5f}}},
      {1, 0.0f, 1.0f, {{2, 1.0f}, {1, 0.0f}}},
      // A forced fade scales both.
      {1, 0.05f, 0.5f, {{2, 0.5f}, {1, 0.25f}}},
      {1, 0.2f, 0.5f, {{2, 0.5f * 0.05f / 0.15f}, {1, 0.5f}}},
      // Detail 0 does not fade: another mesh detail follows it.
      {0, 0.0f, 1.0f, {{0, 1.0f}}},
   };
   for (const Case& c : cases)
   {
      instance->setFade(c.forced);
      instance->currentDetail = c.detail;
      instance->intraDetail = c.intra;
      instance->details.clear();
      log.clear();
      instance->render(TSRenderParams());
      ASSERT_EQ(instance->details.size(), c.details.size()) << c.intra;
      for (size_t i = 0; i < c.details.size(); ++i)
      {
         EXPECT_EQ(instance->details[i].first, c.details[i].first) << c.intra;
         EXPECT_NEAR(instance->details[i].second, c.details[i].second, 1e-6f) << c.intra << " " << i;
      }
      // The meshes draw with the fade of their detail; afterwards the fade is what it was.
      ASSERT_FALSE(log.empty());
      EXPECT_NEAR(log[0].fade, c.details.back().second, 1e-6f) << c.intra;
      EXPECT_EQ(instance->fadeValue, c.forced) << c.intra;
      EXPECT_EQ(instance->forceFade, c.forced < 0.99f);
   }
}

TEST_F(ShapeDrawing, AFadeIsForcedBelowNinetyNinePercent)
{
   instance->setFade(0.99f);
   EXPECT_FALSE(instance->forceFade);
   instance->setFade(0.98f);
   EXPECT_TRUE(instance->forceFade);
   EXPECT_EQ(instance->fadeValue, 0.98f);
}

TEST_F(ShapeDrawing, EachDetailDrawsItsObjectsInOrderWithTheirTransforms)
{
   EXPECT_EQ(shape->subshapeTranslucentStart[0], 3);
   EXPECT_TRUE(instance->hasOpaqueObjects());
   instance->currentDetail = 0;
   instance->intraDetail = 1.0f;
   EXPECT_EQ(drawn(), (Labels{"o0d0", "o1d0", "o2d0", "o3d0"}));
   EXPECT_TRUE(log[1].world.isIdentity()) << "no node: the identity";
   EXPECT_EQ(log[2].world.getPosition(), Point3F(10, 0, 0)) << "under its node's transform";
   EXPECT_EQ(log[0].visibility, 1.0f);
   EXPECT_TRUE(GFX->getWorldMatrix().isIdentity()) << "the world matrix is put back";

   TSRenderParams opaque;
   opaque.noTranslucent = true;
   EXPECT_EQ(drawn(opaque), (Labels{"o0d0", "o1d0", "o2d0"}));
   TSRenderParams translucent;
   translucent.noOpaque = true;
   EXPECT_EQ(drawn(translucent), (Labels{"o3d0"}));

   instance->setObjectHidden(1, true);
   EXPECT_EQ(drawn(), (Labels{"o0d0", "o2d0", "o3d0"}));
   instance->currentDetail = 1;
   instance->intraDetail = 1.0f;
   EXPECT_EQ(drawn(), (Labels{"o0d1", "o2d1", "o3d1"}));
   instance->setObjectHidden(1, false);
   instance->meshObjects[0].visibility = 0.01f;
   EXPECT_EQ(drawn(), (Labels{"o1d1", "o2d1", "o3d1"})) << "barely visible is not drawn";
}

TEST_F(ShapeDrawing, AnObjectBehindACullPlaneIsSkipped)
{
   instance->currentDetail = 0;
   // Everything with x up to 5 is in front of the first plane; the others are far away.
   const PlaneF planes[6] = {PlaneF(-1, 0, 0, 5), PlaneF(1, 0, 0, 100), PlaneF(0, 1, 0, 100),
                             PlaneF(0, -1, 0, 100), PlaneF(0, 0, 1, 100), PlaneF(0, 0, -1, 100)};
   TSRenderParams params;
   params.cullPlanes = planes;
   EXPECT_EQ(drawn(params), (Labels{"o0d0", "o1d0", "o3d0"}));
   // Half a unit past the plane is still partly in front.
   instance->nodeTransforms[1].setPosition(Point3F(5.4f, 0, 0));
   EXPECT_EQ(drawn(params), (Labels{"o0d0", "o1d0", "o2d0", "o3d0"}));
}

TEST_F(ShapeDrawing, AMeshIsSkinnedOncePerSimulationTime)
{
   instance->currentDetail = 0;
   drawn();
   EXPECT_TRUE(log[0].skinDirty);
   drawn();
   EXPECT_FALSE(log[0].skinDirty) << "a second pass of the same tick";
   Sim::advanceTime(32);
   drawn();
   EXPECT_TRUE(log[0].skinDirty);
}

TEST_F(ShapeDrawing, TheIflFrameIsInItsPlaceholderBeforeTheObjectsDraw)
{
   ASSERT_EQ(shape->iflMaterials[0].materialSlot, 2);
   TSThread* th = instance->addThread();
   instance->currentDetail = 0;
   for (const auto& [time, frame] : std::vector<std::pair<F32, const char*>>{{0.15f, "frame1"}, {0.25f, "frame2"}})
   {
      instance->setSequence(th, 0, time);
      instance->animate();
      drawn();
      EXPECT_EQ(log[0].material, frame) << time;
   }
   // A list without frames leaves its placeholder alone.
   const U32 empty = U32(shape->iflMaterials[1].materialSlot);
   EXPECT_EQ(instance->iflMaterialInstances[1].frame, -1);
   EXPECT_EQ(shape->materialList->getMaterialName(empty), String(""));
   EXPECT_EQ(shape->materialList->getMaterialName(empty - 1), String("frame2"));
}

TEST_F(ShapeDrawing, ABillboardWithoutAnImposterDrawsNothing)
{
   instance->currentDetail = 2;
   EXPECT_TRUE(drawn().empty());
   // With one, the imposter draws (the imposter code fills that in); meshes still do not.
   shape->detailImposters.setSize(3);
   shape->detailImposters[2] = new TSLastDetail;
   EXPECT_TRUE(drawn().empty());
   TSRenderParams opaque;
   opaque.noTranslucent = true;
   EXPECT_TRUE(drawn(opaque).empty());
   instance->animate(2);
}

TEST_F(ShapeDrawing, AnInstanceWithoutMaterialsDrawsWithNone)
{
   TSShapeInstance bare(shape.get(), false);
   EXPECT_EQ(bare.getMaterialList(), nullptr);
   EXPECT_TRUE(bare.iflMaterialInstances.empty());
   log.clear();
   bare.render(TSRenderParams());
   EXPECT_EQ(labels(log), (Labels{"o0d0", "o1d0", "o2d0", "o3d0"}));
   EXPECT_EQ(log[0].material, "") << "no list reached the mesh";
}

// --- skins ------------------------------------------------------------------------------------------------

namespace
{
   /// A shape file in the directory whose materials are base.body, base.head and decal, with textures
   /// written by PIL beside it.
   class ShapeSkins : public NullDeviceDirTest
   {
   protected:
      void SetUp() override
      {
         NullDeviceDirTest::SetUp();
         shapetest::python("skinTextures.py", {host("art"), "base.body:blue", "red.body:red", "base.head:green",
                                               "decal:white", "blue.head:navy"});
         Rig rig;
         rig.node(-1);
         rig.object(0, {shapetest::makeQuadMesh(0.0f)});
         rig.detail(rig.subshape(), 0, 8.0f);
         for (const char* name : {"base.body", "base.head", "decal"})
            rig.material(name, 0);
         rig.material("", 0);
         auto shape = rig.build();
         write("art/person.dts", shapetest::write(*shape));
         resource = ResourceManager::get().load(Varnok::Path(path("art/person.dts")));
         ASSERT_TRUE(resource.isValid());
      }
      void TearDown() override
      {
         resource = Resource<TSShape>();
         NullDeviceDirTest::TearDown();
      }
      String path(const std::string& name) const { return String((root() + ":/" + name).c_str()); }
      GFXTextureObject* texture(const std::string& name)
      {
         textures.push_back(GFXTexHandle());
         textures.back().set(path("art/" + name), &GFXDefaultStaticDiffuseProfile, "skin test");
         return textures.back().getPointer();
      }

      Resource<TSShape> resource;
      std::vector<GFXTexHandle> textures;
   };
}

TEST_F(ShapeSkins, ASkinSwapsTheTexturesOfItsPrefix)
{
   TSShapeInstance instance(resource, true);
   TSMaterialList* shared = instance.getMaterialList();
   ASSERT_EQ(shared, resource->materialList);
   EXPECT_FALSE(instance.ownsMaterialList());
   ASSERT_NE(texture("base.body"), nullptr);
   EXPECT_EQ(shared->getDiffuseTexture(0).getPointer(), texture("base.body"));

   instance.changeSkin("red", "base");
   TSMaterialList* own = instance.getMaterialList();
   EXPECT_TRUE(instance.ownsMaterialList());
   EXPECT_NE(own, shared);
   EXPECT_EQ(own->getMaterialName(0), String("red.body"));
   EXPECT_EQ(own->getDiffuseTexture(0).getPointer(), texture("red.body"));
   // No red.head: the slot keeps its texture; others are not the skin's.
   EXPECT_EQ(own->getMaterialName(1), String("base.head"));
   EXPECT_EQ(own->getDiffuseTexture(1).getPointer(), texture("base.head"));
   EXPECT_EQ(own->getMaterialName(2), String("decal"));
   EXPECT_EQ(shared->getMaterialName(0), String("base.body")) << "the shape's own list is untouched";

   // Back to the base skin through empty names, which mean "base"; the list is copied only once.
   instance.changeSkin("", "red");
   EXPECT_EQ(instance.getMaterialList(), own);
   EXPECT_EQ(own->getMaterialName(0), String("base.body"));
   EXPECT_EQ(own->getDiffuseTexture(0).getPointer(), texture("base.body"));
   instance.changeSkin("", "");
   EXPECT_EQ(own->getMaterialName(0), String("base.body"));

   // A skin with a missing texture keeps the old one; matching ignores case.
   instance.changeSkin("green", "BASE");
   EXPECT_EQ(own->getMaterialName(0), String("base.body"));
   EXPECT_EQ(own->getDiffuseTexture(0).getPointer(), texture("base.body"));
   instance.changeSkin("blue", "Base");
   EXPECT_EQ(own->getMaterialName(1), String("blue.head"));
   EXPECT_EQ(own->getDiffuseTexture(1).getPointer(), texture("blue.head"));
   EXPECT_EQ(own->getMaterialName(0), String("base.body")) << "no blue.body";

   // Another instance of the same shape still shows the base skin.
   TSShapeInstance other(resource, true);
   EXPECT_EQ(other.getMaterialList()->getDiffuseTexture(1).getPointer(), texture("base.head"));
}
