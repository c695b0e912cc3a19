/*
 * Feeds a device the inputs of a reference script and compares the projection matrices it then
 * reports with the script's results. All cases run on the same device, so each setFrustum or
 * setOrtho call has to replace everything the previous one left, including the orthographic flag.
 */
#include "loggingDevice.h"
#include "referenceCases.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gfxtest;

namespace
{
   void expectMatrix(const MatrixF& m, const std::vector<double>& expected, const std::string& what)
   {
      ASSERT_EQ(expected.size(), 16u) << what;
      // The tolerance is absolute near zero and relative for large values: an expected 0 allows a
      // difference of 1e-5, an expected 999 one of 1e-2.
      for (U32 i = 0; i < 16; ++i)
         EXPECT_NEAR(m[i], expected[i], 1e-5 * (1.0 + std::fabs(expected[i]))) << what << " element " << i;
   }
}

TEST(GFXDeviceProjection, PerspectiveAndOrthographicMatricesMatchTheReference)
{
   const auto cases = runReferenceScript("projectionReference.py");
   ASSERT_EQ(cases.count("perspective"), 1u);
   ASSERT_EQ(cases.count("ortho"), 1u);
   ASSERT_EQ(cases.count("fov"), 1u);

   LoggingDevice* device = new LoggingDevice;
   for (const ReferenceCase& c : cases.at("perspective"))
   {
      device->setFrustum(F32(c.in[0]), F32(c.in[1]), F32(c.in[2]), F32(c.in[3]), F32(c.in[4]), F32(c.in[5]),
                         c.in[6] != 0.0);
      expectMatrix(device->getProjectionMatrix(), c.out, "perspective");
      EXPECT_FALSE(device->isFrustumOrtho());
   }
   for (const ReferenceCase& c : cases.at("ortho"))
   {
      device->setOrtho(F32(c.in[0]), F32(c.in[1]), F32(c.in[2]), F32(c.in[3]), F32(c.in[4]), F32(c.in[5]),
                       c.in[6] != 0.0);
      expectMatrix(device->getProjectionMatrix(), c.out, "ortho");
      EXPECT_TRUE(device->isFrustumOrtho());
   }
   for (const ReferenceCase& c : cases.at("fov"))
   {
      device->setFrustum(F32(c.in[0]), F32(c.in[1]), F32(c.in[2]), F32(c.in[3]));
      expectMatrix(device->getProjectionMatrix(), c.out, "field of view");
   }
   GFXDevice::destroy();
}
