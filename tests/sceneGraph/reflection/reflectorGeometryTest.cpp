// The geometry of reflections against numpy: the mirrored camera, the oblique near plane (points on the
// mirror at depth 0, points behind it clipped) and the cameras of the six cube faces.
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "sceneGraph/cubeReflector.h"
#include "sceneGraph/planeReflector.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
   const char* const Script = "sceneGraph/reflection/reflectionReference.py";

   void expectMatrixNear(const MatrixF& actual, const std::vector<double>& expected, size_t first, double tolerance)
   {
      const F32* m = actual;
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(m[i], expected[first + i], tolerance) << "element " << i;
   }

   PlaneF planeFrom(const std::vector<double>& values, size_t first)
   {
      return PlaneF(F32(values[first]), F32(values[first + 1]), F32(values[first + 2]), F32(values[first + 3]));
   }

   /// Clip-space position of a world point.
   Point4F clip(const MatrixF& projection, const MatrixF& view, const Point3F& world)
   {
      Point4F p(world.x, world.y, world.z, 1.0f);
      view.mul(p);
      projection.mul(p);
      return p;
   }
}

TEST(ReflectorGeometryTest, TheMirroredCameraEqualsTheHouseholderReflection)
{
   const auto& cases = referenceCases("reflect", Script);
   ASSERT_GE(cases.size(), 15u);
   for (const ReferenceCase& c : cases)
   {
      const PlaneF plane = planeFrom(c.in, 0);
      const MatrixF camera = matrixFrom(c.in, 4);
      SCOPED_TRACE(testing::Message() << "plane " << plane.x << " " << plane.y << " " << plane.z << " " << plane.d);
      const MatrixF mirrored = PlaneReflector::reflectCamera(plane, camera);
      expectMatrixNear(mirrored, c.out, 0, 1e-4);
      // Mirroring twice gives the camera back.
      const MatrixF back = PlaneReflector::reflectCamera(plane, mirrored);
      for (int i = 0; i < 16; ++i)
         EXPECT_NEAR(((const F32*)back)[i], ((const F32*)camera)[i], 1e-4);
   }
}

TEST(ReflectorGeometryTest, TheDevicesProjectionIsTheOneTheReferenceAssumes)
{
   GFXInit::cleanup();
   GFXInit::getRegisterDeviceSignal().notify(&GFXNullDevice::enumerateAdapters);
   GFXInit::createNullDevice();
   ASSERT_NE(GFX, nullptr);
   for (const ReferenceCase& c : referenceCases("projection", Script))
   {
      GFX->setFrustum(F32(c.in[0] * 180.0 / M_PI), F32(c.in[1]), F32(c.in[2]), F32(c.in[3]));
      expectMatrixNear(GFX->getProjectionMatrix(), c.out, 0, 1e-4);
   }
   GFXDevice::destroy();
   GFXInit::cleanup();
}

TEST(ReflectorGeometryTest, TheObliqueProjectionPutsTheMirrorOnTheNearPlane)
{
   const auto& cases = referenceCases("oblique", Script);
   ASSERT_GE(cases.size(), 12u);
   for (const ReferenceCase& c : cases)
   {
      const MatrixF view = matrixFrom(c.in, 0);
      const PlaneF plane = planeFrom(c.in, 16);
      const MatrixF projection = matrixFrom(c.in, 20);
      SCOPED_TRACE(testing::Message() << "plane " << plane.x << " " << plane.y << " " << plane.z << " " << plane.d);
      const MatrixF oblique = PlaneReflector::obliqueProjection(view, plane, projection, false);
      // Screen position and w are the projection's own; the depth row is the view-space mirror plane,
      // scaled by a positive factor (so the side of the mirror the camera sees keeps positive depth).
      const F32* m = oblique;
      for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15})
         EXPECT_NEAR(m[i], c.out[i], 1e-4) << "element " << i;
      const double scale = m[11] / c.out[11];
      EXPECT_GT(scale, 0.0);
      for (int i = 8; i < 12; ++i)
         EXPECT_NEAR(m[i], c.out[i] * scale, 1e-4 + 1e-4 * std::abs(c.out[i] * scale)) << "element " << i;

      // The mirrored camera looks through the mirror: points on it are at depth 0, points in front of it
      // that the view sees lie within depth 0..1 and keep their screen position, points behind it (between
      // the mirrored camera and the mirror) are clipped.
      MatrixF camera = view;
      camera.inverse();
      const Point3F eye = camera.getPosition();
      const Point3F forward = camera.getForwardVector();
      // A point of the mirror ahead of the mirrored camera.
      Point3F onMirror = eye + forward * 20.0f;
      onMirror -= Point3F(plane) * plane.distToPlane(onMirror);
      ASSERT_GT(mDot(onMirror - eye, forward), 1.0f);
      for (const Point3F& offset : {Point3F(0, 0, 0), camera.getRightVector() * 0.5f, camera.getUpVector() * -0.3f})
      {
         Point3F p = onMirror + offset;
         p -= Point3F(plane) * plane.distToPlane(p); // back onto the plane
         const Point4F q = clip(oblique, view, p);
         EXPECT_NEAR(q.z / q.w, 0.0f, 2e-3) << "a point on the mirror";
      }
      const Point3F normal(plane);
      const Point4F front = clip(oblique, view, onMirror + normal);
      const Point4F frontPlain = clip(projection, view, onMirror + normal);
      EXPECT_GT(front.z / front.w, 0.0f);
      EXPECT_LT(front.z / front.w, 1.0f);
      EXPECT_NEAR(front.x / front.w, frontPlain.x / frontPlain.w, 1e-4) << "only depth changes";
      EXPECT_NEAR(front.y / front.w, frontPlain.y / frontPlain.w, 1e-4);
      const Point4F behind = clip(oblique, view, onMirror - normal * 0.5f);
      EXPECT_LT(behind.z / behind.w, 0.0f) << "a point between the mirrored camera and the mirror is clipped";

      // A device whose depth runs from -1 puts the mirror at its near depth, -1, and moves nothing else.
      const MatrixF minusOne = PlaneReflector::obliqueProjection(view, plane, projection, true);
      const Point4F moved = clip(minusOne, view, onMirror);
      EXPECT_NEAR(moved.z / moved.w, -1.0f, 2e-3);
      const Point4F unmoved = clip(oblique, view, onMirror);
      EXPECT_NEAR(moved.x, unmoved.x, 1e-4);
      EXPECT_NEAR(moved.y, unmoved.y, 1e-4);
      EXPECT_NEAR(moved.w, unmoved.w, 1e-4);
   }
}

TEST(ReflectorGeometryTest, EachCubeFaceLooksAlongItsAxisWithItsUpVector)
{
   const auto& cases = referenceCases("cube", Script);
   ASSERT_EQ(cases.size(), 6u);
   for (const ReferenceCase& c : cases)
   {
      const U32 face = U32(c.in[0]);
      SCOPED_TRACE(testing::Message() << "face " << face);
      const MatrixF camera = GFXCubemap::faceCamera(face, Point3F(F32(c.in[1]), F32(c.in[2]), F32(c.in[3])));
      expectMatrixNear(camera, c.out, 0, 1e-6);
   }
}
