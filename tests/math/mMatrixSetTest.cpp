// MatrixSet: lazily computed products and inverses, and which setters make what stale.
#include "math/mMatrixSet.h"

#include <gtest/gtest.h>

namespace
{
   void expectNear(const MatrixF& a, const MatrixF& b, const char* what)
   {
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(a.m[i], b.m[i], 1e-4) << what << " element " << i;
   }
}

TEST(MatrixSet, FetchesProductsAndInversesOfTheSetMatrices)
{
   MatrixSet set;
   // A new set starts with nothing marked, so the marks seen later come from the setters below.
   for (int i = 0; i < MatrixSet::SlotCount; ++i)
      EXPECT_FALSE(set.isStale((MatrixSet::Slot)i));

   const MatrixF world(Point3F(0.1f, 0.2f, 0.3f), Point3F(1, 2, 3));
   const MatrixF view(Point3F(-0.4f, 0.0f, 1.0f), Point3F(-5, 0.5f, 2));
   // Filling all 16 elements gives a bottom row that is not 0, 0, 0, 1, so a product that treated
   // the projection as affine would be wrong. The matrix is singular, which does no harm because
   // the test never asks for its inverse.
   MatrixF projection(false);
   for (int i = 0; i < 16; ++i)
      projection.m[i] = 0.1f * (F32)(i + 1);

   set.setWorld(world);
   set.setView(&view);
   set.setProjection(&projection);
   // The setters just mark the products. The multiplication waits until a getter asks for the
   // result.
   EXPECT_TRUE(set.isStale(MatrixSet::WorldViewProjection));
   EXPECT_FALSE(set.isStale(MatrixSet::ObjectToWorld));

   // With column vectors the rightmost matrix acts first, so a point goes through world, then
   // view, then projection.
   expectNear(set.getWorldViewProjection(), projection * view * world, "world-view-projection");
   EXPECT_FALSE(set.isStale(MatrixSet::WorldViewProjection));
   EXPECT_FALSE(set.isStale(MatrixSet::ViewProjection)); // fetched on the way
   expectNear(set.getViewProjection(), projection * view, "view-projection");
   expectNear(set.getWorldView(), view * world, "world-view");

   // inverse() works in place, so the reference value is made on a copy and the source stays
   // usable for the products below.
   MatrixF inverse = world;
   inverse.inverse();
   expectNear(set.getWorldToObject(), inverse, "world to object");
   inverse = view;
   inverse.inverse();
   expectNear(set.getViewToWorld(), inverse, "view to world");
   // View to object undoes both steps at once and so depends on the world and the view matrix.
   inverse = view * world;
   inverse.inverse();
   expectNear(set.getViewToObject(), inverse, "view to object");
}

TEST(MatrixSet, SettersMarkOnlyTheirDependents)
{
   MatrixSet set;
   const MatrixF view(Point3F(0.3f, 0.0f, 0.0f), Point3F(0, 1, 0));
   const MatrixF projection(Point3F(0.0f, 0.5f, 0.0f));

   // The two slots built without the world matrix must stay fresh. Marking them would cost
   // needless work but show no wrong result, so the flags are checked directly.
   set.setWorld(MatrixF(true));
   for (MatrixSet::Slot s : {MatrixSet::WorldViewProjection, MatrixSet::WorldView, MatrixSet::WorldToObject,
                             MatrixSet::ViewToObject})
      EXPECT_TRUE(set.isStale(s)) << s;
   for (MatrixSet::Slot s : {MatrixSet::ViewToWorld, MatrixSet::ViewProjection})
      EXPECT_FALSE(set.isStale(s)) << s;

   // Fetching every slot clears the marks, so the checks after the next setter see that setter's
   // effect alone.
   for (int i = 0; i < MatrixSet::SlotCount; ++i)
      set.getMatrix((MatrixSet::Slot)i);
   set.setProjection(&projection);
   EXPECT_TRUE(set.isStale(MatrixSet::WorldViewProjection));
   EXPECT_TRUE(set.isStale(MatrixSet::ViewProjection));
   EXPECT_FALSE(set.isStale(MatrixSet::WorldView));

   for (int i = 0; i < MatrixSet::SlotCount; ++i)
      set.getMatrix((MatrixSet::Slot)i);
   set.setView(&view);
   for (MatrixSet::Slot s : {MatrixSet::WorldViewProjection, MatrixSet::WorldView, MatrixSet::ViewToWorld,
                             MatrixSet::ViewToObject, MatrixSet::ViewProjection})
      EXPECT_TRUE(set.isStale(s)) << s;
   // World to object is the inverse of the world matrix alone, so a new view leaves it valid.
   EXPECT_FALSE(set.isStale(MatrixSet::WorldToObject));

   for (int i = 0; i < MatrixSet::SlotCount; ++i)
      set.getMatrix((MatrixSet::Slot)i);
   set.setView(&view); // the same source again changes nothing
   set.setProjection(&projection);
   for (int i = 0; i < MatrixSet::SlotCount; ++i)
      EXPECT_FALSE(set.isStale((MatrixSet::Slot)i)) << i;
}

TEST(MatrixSet, RestoresTheSavedSceneViewAndProjection)
{
   MatrixSet set;
   const MatrixF sceneView(Point3F(0.2f, 0.0f, 0.0f));
   const MatrixF sceneProjection(Point3F(0.0f, 0.0f, 0.7f));
   set.setSceneView(sceneView);
   set.setSceneProjection(sceneProjection);

   // Overwrites the active view and projection. The saved scene pair must survive this, or the
   // restore would have nothing to bring back.
   const MatrixF other(Point3F(1.0f, 1.0f, 1.0f));
   set.setView(&other);
   set.setProjection(&other);
   set.restoreSceneViewProjection();
   expectNear(set.getWorldToView(), sceneView, "view");
   expectNear(set.getProjection(), sceneProjection, "projection");
   expectNear(set.getViewProjection(), sceneProjection * sceneView, "view-projection");

   // A new scene view is picked up by the next restore even though the source slot is the same.
   const MatrixF newSceneView(Point3F(0.0f, 0.9f, 0.0f));
   set.setSceneView(newSceneView);
   // The restore hands the set the same saved slot as before, so the shortcut for an unchanged
   // source must not apply here, or the old view would remain.
   set.restoreSceneViewProjection();
   expectNear(set.getWorldToView(), newSceneView, "new view");
}
