// Detail selection against numpy single precision: by distance, by pixel size and by error, with the
// current band kept, the smallest visible detail, the skip setting and the detail adjustment.
#include "rigSupport.h"

#include "console/console.h"
#include "sceneGraph/sceneState.h"
#include "support/numpyReference.h"
#include "ts/tsRenderState.h"

#include <gtest/gtest.h>

using namespace rigtest;

namespace
{
   const char* const gScript = "ts/animationReference.py";
   const F32 gSizes[] = {64.0f, 32.0f, 16.0f, 8.0f, 4.0f};
   const F32 gMeans[] = {0.01f, 0.05f, 0.2f, 0.8f, 2.0f};

   /// Five details of one subshape, 64 to 4 pixels; the settings go back to their defaults afterwards.
   class DetailSelection : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         Rig rig;
         rig.node(-1);
         rig.object(0, {new LoggingMesh("d0", &log), new LoggingMesh("d1", &log)});
         const S32 ss = rig.subshape();
         for (S32 i = 0; i < 5; ++i)
            rig.detail(ss, i < 2 ? i : 1, gSizes[i]);
         shape = rig.build();
         shape->radius = 2.0f;
         instance = std::make_unique<TSShapeInstance>(shape.get(), false);
      }
      void TearDown() override
      {
         TSShapeInstance::smDetailAdjust = 1.0f;
         TSShapeInstance::smSkipRenderDLs = 0;
      }

      /// A pass state whose screen scale and viewport height are the given ones.
      std::unique_ptr<SceneState> state(F32 worldToScreen, S32 height, const Point3F& camera = Point3F(0, 0, 0))
      {
         MatrixF transform(true);
         transform.setPosition(camera);
         auto s = std::make_unique<SceneState>(nullptr, nullptr, SceneState::DiffusePass, 1,
                                               Frustum(false, -1, 1, 1, -1, 0.1f, 1000.0f, transform),
                                               RectI(0, 0, height, height), false, false);
         s->setWorldToScreenScale(Point2F(worldToScreen * 1.5f, worldToScreen));
         s->setViewportExtent(Point2I(height * 2, height));
         return s;
      }

      std::vector<Draw> log;
      std::unique_ptr<TSShape> shape;
      std::unique_ptr<TSShapeInstance> instance;
   };
}

TEST_F(DetailSelection, ByDistanceInSinglePrecision)
{
   for (const ReferenceCase& c : referenceCases("detailDistance", gScript))
   {
      shape->smallestVisibleSize = F32(c.in[0]);
      shape->smallestVisibleDetail = S32(c.in[1]);
      TSShapeInstance::smSkipRenderDLs = S32(c.in[2]);
      instance->currentDetail = S32(c.in[3]);
      shape->radius = F32(c.in[4]);
      TSShapeInstance::smDetailAdjust = F32(c.in[5]);
      const auto s = state(F32(c.in[7]), S32(c.in[6]));
      const S32 chosen = instance->selectDetailForDistance(s.get(), F32(c.in[8]));
      EXPECT_EQ(chosen, S32(c.out[0])) << "distance " << c.in[8];
      EXPECT_EQ(instance->currentDetail, S32(c.out[0]));
      EXPECT_EQ(instance->intraDetail, F32(c.out[1])) << "distance " << c.in[8];
      EXPECT_GE(chosen, 0) << "distance alone never culls";
   }
}

TEST_F(DetailSelection, BySizeInSinglePrecision)
{
   for (const ReferenceCase& c : referenceCases("detailSize", gScript))
   {
      shape->smallestVisibleSize = F32(c.in[0]);
      shape->smallestVisibleDetail = S32(c.in[1]);
      TSShapeInstance::smSkipRenderDLs = S32(c.in[2]);
      instance->currentDetail = S32(c.in[3]);
      const S32 chosen = instance->selectDetailForSize(F32(c.in[4]));
      EXPECT_EQ(chosen, S32(c.out[0])) << "size " << c.in[4] << " from " << c.in[3];
      EXPECT_EQ(instance->intraDetail, F32(c.out[1])) << "size " << c.in[4] << " from " << c.in[3];
   }
}

TEST_F(DetailSelection, ByErrorWhenTheDetailsCarryErrors)
{
   for (S32 i = 0; i < 5; ++i)
   {
      shape->details[i].meanError = gMeans[i];
      shape->details[i].peakError = 0.0f;
   }
   for (const ReferenceCase& c : referenceCases("detailError", gScript))
   {
      shape->smallestVisibleDetail = S32(c.in[0]);
      const auto s = state(F32(c.in[2]), S32(c.in[1]));
      const S32 chosen = instance->selectDetailForDistance(s.get(), F32(c.in[3]));
      EXPECT_EQ(chosen, S32(c.out[0])) << "distance " << c.in[3];
      EXPECT_EQ(instance->intraDetail, F32(c.out[1])) << "distance " << c.in[3];
   }
}

TEST_F(DetailSelection, BandsSettingsAndPositions)
{
   shape->smallestVisibleSize = 4.0f;
   shape->smallestVisibleDetail = 4;
   // At or below the smallest visible size a size culls; a size still in the current band keeps it
   // without a search, intraDetail running from 1 at the band's top to 0 at its bottom.
   EXPECT_EQ(instance->selectDetailForSize(4.0f), -1);
   EXPECT_EQ(instance->intraDetail, 0.0f);
   EXPECT_EQ(instance->selectDetailForSize(24.0f), 2);
   EXPECT_EQ(instance->intraDetail, 0.5f);
   EXPECT_EQ(instance->selectDetailForSize(32.0f), 2);
   EXPECT_EQ(instance->intraDetail, 1.0f);
   EXPECT_EQ(instance->selectDetailForSize(100.0f), 0);
   EXPECT_EQ(instance->intraDetail, 0.5625f) << "detail 0's band is 64 to 128";

   // The skip setting draws finer details as it, never past the smallest visible detail.
   struct Case
   {
      S32 skip, smallest, detail, drawn;
      F32 intra;
   } cases[] = {{2, 4, 0, 2, 1.0f}, {2, 4, 1, 2, 1.0f}, {2, 4, 3, 3, 0.25f}, {2, 1, 0, 1, 1.0f}, {0, 4, 0, 0, 0.25f}};
   for (const Case& c : cases)
   {
      Con::setIntVariable("$pref::TS::skipRenderDLs", c.skip);
      shape->smallestVisibleDetail = c.smallest;
      instance->setCurrentDetail(c.detail, 0.25f);
      EXPECT_EQ(instance->currentDetail, c.drawn) << c.skip << " " << c.smallest << " " << c.detail;
      EXPECT_EQ(instance->intraDetail, c.intra);
   }
   Con::setIntVariable("$pref::TS::skipRenderDLs", 0);
   shape->smallestVisibleDetail = 4;

   // A position picks by the largest scale: twice as large is as if half as far.
   const auto s = state(500.0f, 600, Point3F(1, 2, 3));
   const S32 byPosition = instance->selectDetailForPosition(s.get(), Point3F(1, 2, 3 + 120.0f), Point3F(0.5f, 2, 1));
   const F32 intra = instance->intraDetail;
   EXPECT_EQ(instance->selectDetailForDistance(s.get(), 60.0f), byPosition);
   EXPECT_EQ(instance->intraDetail, intra);
}

TEST_F(DetailSelection, TheDetailAdjustmentIsTheSettingReflectionsScale)
{
   shape->smallestVisibleSize = 1.0f;
   shape->smallestVisibleDetail = 4;
   const auto s = state(400.0f, 600);
   const S32 near = instance->selectDetailForDistance(s.get(), 30.0f);
   const F32 nearIntra = instance->intraDetail;
   EXPECT_EQ(near, 1);

   // A reflection halves the adjustment while it draws: the shape looks as far as at double the distance.
   Con::setFloatVariable("$pref::TS::detailAdjust", 2.0f);
   EXPECT_EQ(TSShapeInstance::smDetailAdjust, 2.0f);
   TSShapeInstance::smDetailAdjust *= 0.5f;
   EXPECT_STREQ(Con::getVariable("$pref::TS::detailAdjust"), "1");
   TSShapeInstance::smDetailAdjust *= 0.5f;
   const S32 reflected = instance->selectDetailForDistance(s.get(), 15.0f);
   EXPECT_EQ(reflected, near);
   EXPECT_EQ(instance->intraDetail, nearIntra);
   EXPECT_GT(instance->selectDetailForDistance(s.get(), 30.0f), near);
}

TEST(DetailSelectionWithoutDetails, AShapeWithoutDetailsDrawsNothing)
{
   Rig rig;
   rig.node(-1);
   rig.subshape();
   auto shape = rig.build();
   TSShapeInstance instance(shape.get(), false);
   EXPECT_EQ(instance.selectDetailForDistance(nullptr, 0.0f), -1);
   EXPECT_EQ(instance.currentDetail, -1);
   instance.render(TSRenderParams());
   instance.animate();
   // A detail number nothing has is drawn as none.
   instance.currentDetail = 0;
   instance.render(TSRenderParams());
   instance.animate();
   EXPECT_EQ(instance.selectDetailForSize(50.0f), 0) << "no details: the detail stays as it was";
}
