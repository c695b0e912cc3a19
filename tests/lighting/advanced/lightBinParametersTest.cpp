// The light bin's numbers against numpy (lightBinReference.py): the light constants a light material is
// given, the transforms that put the unit volumes over a light's reach, and the sun's far-frustum quad
// with the far planes.
#include "lightConstantsFixture.h"

#include "lighting/advanced/lightMatInstance.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace lightBinTest;

namespace
{
   // Cases from this script are flat arrays, inputs in c.in and expected results in c.out. The
   // tests pick them apart by fixed offsets, so a change of layout there needs the same change
   // here.
   const char* const Reference = "lighting/advanced/lightBinReference.py";

   // Compares all of actual with the slice of expected that starts at first. The size check also
   // catches a constant that was not recorded: looking it up in the map yields an empty vector,
   // which fails here before it is indexed. The failed assertion leaves only this helper, so the
   // caller's loop goes on.
   void expectNear(const std::vector<F32>& actual, const std::vector<double>& expected, size_t first, size_t count,
                   double tolerance)
   {
      ASSERT_EQ(actual.size(), count);
      for (size_t i = 0; i < count; ++i)
         EXPECT_NEAR(actual[i], expected[first + i], tolerance) << "component " << i;
   }

   // Elements are compared by flat index, so the script has to write its matrices in MatrixF's
   // storage order.
   void expectMatrixNear(const MatrixF& actual, const std::vector<double>& expected, double tolerance)
   {
      for (U32 i = 0; i < 16; ++i)
         EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
   }

   // TEST_F takes the suite's name from this identifier, so the alias lists these tests apart from
   // others on the same fixture.
   typedef LightConstantsTest LightParametersTest;
}

TEST_F(LightParametersTest, ColourAndSpotConstantsMatchNumpy)
{
   makeBin();
   LightInfo* spot = placedLight(LightInfo::Spot, Point3F(0, 0, 0), 10);
   for (const ReferenceCase& c : referenceCases("color", Reference))
   {
      spot->color.set(F32(c.in[0]), F32(c.in[1]), F32(c.in[2]), F32(c.in[3]));
      auto values = parametersOf(spot, MatrixF(true));
      SCOPED_TRACE("colour " + std::to_string(c.in[0]));
      expectNear(values["$lightColor"], c.out, 0, 4, 1e-5);
      // Brightness is a constant of its own: it stays 1 whatever colour the case sets.
      EXPECT_EQ(values["$lightBrightness"], std::vector<F32>{1.0f});
   }
   for (const ReferenceCase& c : referenceCases("spot", Reference))
   {
      spot->innerConeAngle = F32(c.in[0]);
      spot->outerConeAngle = F32(c.in[1]);
      auto values = parametersOf(spot, MatrixF(true));
      SCOPED_TRACE("cone " + std::to_string(c.in[0]) + " " + std::to_string(c.in[1]));
      expectNear(values["$lightSpotParams"], c.out, 0, 4, 1e-5);
   }
}

TEST_F(LightParametersTest, AttenuationIsTheNormalisedRatioOverTheRangeAndZeroWithoutOne)
{
   makeBin();
   LightInfo* point = placedLight(LightInfo::Point, Point3F(0, 0, 0), 10);
   for (const ReferenceCase& c : referenceCases("atten", Reference))
   {
      // The ratio sits in the shadow parameters of the last light made, which has to be the point
      // light. A light created between the two would receive the ratio instead.
      paramsOf(lights.back())->attenuationRatio.set(F32(c.in[0]), F32(c.in[1]), F32(c.in[2]));
      // Only x carries the range, here and in the volume test; y and z are zero, so a result that
      // used them would not match.
      point->range.set(F32(c.in[3]), 0.0f, 0.0f);
      auto values = parametersOf(point, MatrixF(true));
      SCOPED_TRACE("ratio " + std::to_string(c.in[0]) + " " + std::to_string(c.in[1]) + " " + std::to_string(c.in[2]) +
                   " range " + std::to_string(c.in[3]));
      expectNear(values["$lightAttenuation"], c.out, 0, 2, 1e-6);
      EXPECT_EQ(values["$lightRange"], std::vector<F32>{F32(c.in[3])});
   }
}

TEST_F(LightParametersTest, DirectionAndPositionAreInCameraSpace)
{
   makeBin();
   LightInfo* spot = placedLight(LightInfo::Spot, Point3F(0, 0, 0), 10);
   LightInfo* sun = light(LightInfo::Vector);
   for (const ReferenceCase& c : referenceCases("camera", Reference))
   {
      // Inputs 0 to 15 are the camera matrix and 16 to 31 the light's transform; outputs 0 to 2
      // are the direction and 3 to 5 the position.
      const MatrixF worldToCamera = matrixFrom(c.in, 0);
      const MatrixF transform = matrixFrom(c.in, 16);
      // A light transform of any scale: the direction comes out normalised.
      spot->transform = transform;
      spot->transform.scale(3.0f);
      // Puts the unscaled position back, so the expected position holds whatever the scaling does
      // to the translation.
      spot->transform.setPosition(transform.getPosition());
      sun->transform = spot->transform;
      auto spotValues = parametersOf(spot, worldToCamera);
      expectNear(spotValues["$lightDirection"], c.out, 0, 3, 1e-5);
      expectNear(spotValues["$lightPosition"], c.out, 3, 3, 1e-4);
      auto sunValues = parametersOf(sun, worldToCamera);
      expectNear(sunValues["$lightDirection"], c.out, 0, 3, 1e-5);
      // Uses count because operator[] would insert the missing name.
      EXPECT_EQ(sunValues.count("$lightPosition"), 0u);
   }
}

TEST_F(LightParametersTest, TheVolumeTransformsCoverTheLightsReach)
{
   makeBin();
   // One draw data object serves all the calls, so each setup has to overwrite what the light
   // before it left behind.
   SceneDrawData data;
   LightInfo* point = placedLight(LightInfo::Point, Point3F(0, 0, 0), 1);
   for (const ReferenceCase& c : referenceCases("pointxf", Reference))
   {
      point->transform = matrixFrom(c.in, 0);
      point->range.set(F32(c.in[16]), 0.0f, 0.0f);
      bin->setupLightDrawData(data, point);
      SCOPED_TRACE("point range " + std::to_string(c.in[16]));
      expectMatrixNear(data.objTrans, c.out, 1e-4);
      EXPECT_EQ(data.lights[0], point);
      EXPECT_FLOAT_EQ(data.visibility, 1.0f);
   }
   LightInfo* spot = placedLight(LightInfo::Spot, Point3F(0, 0, 0), 1);
   for (const ReferenceCase& c : referenceCases("spotxf", Reference))
   {
      spot->transform = matrixFrom(c.in, 0);
      spot->range.set(F32(c.in[16]), 0.0f, 0.0f);
      spot->outerConeAngle = F32(c.in[17]);
      bin->setupLightDrawData(data, spot);
      SCOPED_TRACE("spot range " + std::to_string(c.in[16]) + " outer " + std::to_string(c.in[17]));
      expectMatrixNear(data.objTrans, c.out, 1e-4);
   }

   // The drawn cone holds every point the light reaches, for narrow and wide cones: points on the rim of
   // the light's cone just inside its range lie, in the unit cone's space, inside the circle its
   // 16-sided rim encloses at their depth.
   for (F32 outer : {20.0f, 60.0f, 90.0f, 120.0f, 170.0f})
   {
      // A turned and shifted light, so that a mix-up of axes or a lost translation shows in the
      // result.
      spot->transform = MatrixF(Point3F(0.3f, -0.2f, 0.7f), Point3F(4, -2, 9));
      spot->range.set(10.0f, 0.0f, 0.0f);
      spot->outerConeAngle = outer;
      bin->setupLightDrawData(data, spot);
      // objTrans takes the unit cone into the world; its inverse brings world points back into the
      // cone's space.
      MatrixF toCone = data.objTrans;
      ASSERT_TRUE(toCone.fullInverse());
      // The cone angle is the full opening in degrees: 90 gives a half angle of 45 degrees, about
      // 0.785 radians.
      const F32 half = outer * 0.5f * 3.14159265f / 180.0f;
      // Steps of about pi/8 give 16 points around the rim.
      for (F32 turn = 0.0f; turn < 6.2831f; turn += 0.3927f)
      {
         const Point3F side =
            spot->transform.getRightVector() * std::cos(turn) + spot->transform.getUpVector() * std::sin(turn);
         // The bracketed vector has length one, so the point lies 9.99 from the light, within the
         // range of 10. For an outer angle of 60 that is about 8.65 ahead and 5.0 to the side.
         const Point3F rim =
            spot->getPosition() + (spot->transform.getForwardVector() * std::cos(half) + side * std::sin(half)) * 9.99f;
         Point3F local;
         toCone.mulP(rim, &local);
         SCOPED_TRACE("outer " + std::to_string(outer) + " turn " + std::to_string(turn));
         EXPECT_GE(local.z, -1.0f);
         // The unit cone opens along -z with a radius equal to its depth. The inner circle of a
         // 16-sided rim is smaller by cos(pi/16), about 0.981, so at z = -0.5 the limit is about
         // 0.490. A point behind the apex fails too, as the limit turns negative.
         EXPECT_LE(std::sqrt(local.x * local.x + local.y * local.y), -local.z * std::cos(3.14159265f / 16.0f) + 1e-4f);
      }
   }
   // The sun and lights of no volume are drawn as they are.
   bin->setupLightDrawData(data, light(LightInfo::Vector));
   // The data still held the last spot's transform, so identity here means it was reset.
   EXPECT_TRUE(data.objTrans.isIdentity());
   bin->setupLightDrawData(data, nullptr);
   EXPECT_TRUE(data.objTrans.isIdentity());
   EXPECT_EQ(data.lights[0], nullptr);
}

TEST_F(LightParametersTest, TheSunsQuadHoldsTheRaysToTheFarCornersAndTheFarPlanes)
{
   makeBin();
   for (const ReferenceCase& c : referenceCases("farquad", Reference))
   {
      // Inputs 0 to 5 are the frustum and 6 to 21 the camera matrix; outputs 0 to 31 are the
      // quad's floats, 32 to 35 the world far plane and 36 to 39 the view-space one.
      const F32 left = F32(c.in[0]), right = F32(c.in[1]), bottom = F32(c.in[2]), top = F32(c.in[3]);
      const F32 nearDist = F32(c.in[4]), farDist = F32(c.in[5]);
      const MatrixF cameraToWorld = matrixFrom(c.in, 6);
      MatrixF worldToCamera = cameraToWorld;
      worldToCamera.inverse();
      // setupPerFrameParameters is handed only the eye position, so the camera and frustum have to
      // be on the device before it runs.
      GFX->setWorldMatrix(worldToCamera);
      GFX->setFrustum(left, right, bottom, top, nearDist, farDist);
      SCOPED_TRACE("far " + std::to_string(farDist));

      AdvancedLightBinManager::LightMaterialInfo* sun = bin->getLightMaterial(LightInfo::Vector, -1);
      ASSERT_TRUE(sun && sun->matInstance);
      std::map<std::string, std::vector<F32>> viewValues;
      {
         ParameterRecording recording(sun->matInstance);
         bin->setupPerFrameParameters(cameraToWorld.getPosition());
         // Copied out because the recording ends with this block.
         viewValues = recording.recorded.values;
      }

      // The quad as the sun's draw reads it.
      GFXVertexBufferHandleBase& quad = bin->getFarFrustumQuadVerts();
      ASSERT_FALSE(quad.isNull());
      EXPECT_EQ(quad->mNumVerts, 4u);
      EXPECT_EQ(quad->mVertexSize, 32u);
      EXPECT_EQ(quad->mBufferType, GFXBufferTypeVolatile);
      pcD3D9Test::session().keepDraws(true);
      // Drops draws kept earlier, so that the one counted below is this fan.
      pcD3D9Test::session().takeDraws();
      ASSERT_TRUE(GFX->beginScene());
      GFX->setVertexBuffer(quad);
      GFX->drawPrimitive(GFXTriangleFan, 0, 2);
      GFX->endScene();
      std::vector<RecordingSession::Draw> draws = pcD3D9Test::session().takeDraws();
      pcD3D9Test::session().keepDraws(false);
      ASSERT_EQ(draws.size(), 1u);
      ASSERT_EQ(draws[0].vertices.size(), 4u * 32u);
      // Four vertices of 32 bytes are 128 bytes, or 32 floats, eight to a vertex.
      std::vector<F32> floats(32);
      std::memcpy(floats.data(), draws[0].vertices.data(), 128);
      // The tolerance grows with the value: 0.002 up to a magnitude of 1, and 1.0 at 500.
      for (size_t i = 0; i < 32; ++i)
         EXPECT_NEAR(floats[i], c.out[i], 2e-3 * std::max(1.0, std::abs(c.out[i]))) << "float " << i;

      for (const char* name : {"$farPlane", "$vsFarPlane"})
      {
         // The second character tells the names apart: 'f' in "$farPlane", 'v' in "$vsFarPlane".
         const size_t first = name[1] == 'f' ? 32 : 36;
         const std::vector<F32>& plane = viewValues[name];
         ASSERT_EQ(plane.size(), 4u) << name;
         for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(plane[i], c.out[first + i], 1e-4) << name << " normal " << i;
         EXPECT_NEAR(plane[3], c.out[first + 3], 1e-4 * farDist) << name << " distance";
      }
      // The plane faces the eye, which lies the far distance in front of it; the constant is its negation.
      const Point3F eye = cameraToWorld.getPosition();
      const double* farPlane = &c.out[32];
      const double eyeDistance = farPlane[0] * eye.x + farPlane[1] * eye.y + farPlane[2] * eye.z + farPlane[3];
      EXPECT_NEAR(viewValues["$negFarPlaneDotEye"].at(0), -eyeDistance, 1e-4 * farDist);
      EXPECT_NEAR(eyeDistance, farDist, 1e-3 * farDist);
      expectNear(viewValues["$zNearFarInvNearFar"], {nearDist, farDist, 1.0 / nearDist, 1.0 / farDist}, 0, 4, 1e-4);
   }
}

TEST_F(LightParametersTest, TheSunTakesItsAmbientAndTheTrilightMidway)
{
   makeBin();
   LightInfo* sun = light(LightInfo::Vector);
   sun->color.set(1.0f, 0.5f, 0.0f, 1.0f);
   sun->ambient.set(0.1f, 0.2f, 0.3f, 0.5f);
   sun->brightness = 2.5f;
   auto values = parametersOf(sun, MatrixF(true));
   // The fourth component is a fixed 0.00001, not the ambient's alpha of 0.5; the tolerance of
   // 1e-7 is tight enough to tell it from zero.
   expectNear(values["$lightAmbient"], {0.1, 0.2, 0.3, 0.00001}, 0, 4, 1e-7);
   // Each component is the mean of colour and ambient, alpha included: (1.0 + 0.1) / 2 = 0.55 for
   // red and (1.0 + 0.5) / 2 = 0.75 for alpha.
   expectNear(values["$lightTrilight"], {0.55, 0.35, 0.15, 0.75}, 0, 4, 1e-6);
   EXPECT_EQ(values["$lightBrightness"], std::vector<F32>{2.5f});
   EXPECT_EQ(values["$constantSpecularPower"], std::vector<F32>{12.0f});
   // A directional light has no reach, position or cone.
   for (const char* absent : {"$lightPosition", "$lightRange", "$lightAttenuation", "$lightSpotParams"})
      EXPECT_EQ(values.count(absent), 0u) << absent;
}
