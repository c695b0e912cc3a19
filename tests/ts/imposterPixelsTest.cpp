// Imposters on the OpenGL back end: a red box captured unturned (opaque inside python's silhouette, clear
// outside, and its normal picture the camera-facing normal inside and grey outside), the cache files of a
// first update against python's reading of their headers and PIL's decoding of their atlases, and the game's
// imposter shaders showing, for cameras at the directions of views 0, 63, 64 and 73 of the 74-view layout,
// those views' atlas cells as python picks them.
#include "drawSupport.h"

#include "../lighting/gameContent.h"
#include "../lighting/testLightManager.h"
#include "gfx/bitmap/gBitmap.h"
#include "lighting/lightInfo.h"
#include "sceneGraph/renderInstance/renderImposterMgr.h"
#include "shapePixelsFixture.h"
#include "shapeTestSupport.h"
#include "support/tempDir.h"
#include "ts/tsLastDetail.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"
#include "util/imposterCapture.h"

#include <cmath>
#include <fstream>
#include <sstream>

using namespace pcD3D9Test;
using namespace drawtest;

namespace
{
   // Takes width × height × bytes per pixel in one run from getBits, so it holds only for rows
   // that follow each other without padding.
   std::string bitmapHex(const GBitmap& bitmap)
   {
      return hex(bitmap.getBits(), size_t(bitmap.getWidth()) * bitmap.getHeight() * bitmap.getBytesPerPixel());
   }

   // Nine significant digits are enough for a float to survive the trip through decimal text, so
   // python reckons with the very value used here.
   std::string number(F32 v)
   {
      std::ostringstream out;
      out.precision(9);
      out << v;
      return out.str();
   }

   class ImposterPixels : public ShapePixelsTest
   {
   protected:
      void SetUp() override
      {
         ShapePixelsTest::SetUp();
         // A skip or a failed assertion in the base SetUp returns only from that function, so both
         // have to be asked for before going on.
         if (IsSkipped() || HasFatalFailure())
            return;
         ASSERT_TRUE(dir.made());
         // mapTo is the material name the tests give their boxes, so a box is drawn in pure red,
         // 255, 0, 0 in the picture.
         Con::evaluate("new Material(ImposterPixRed) { mapTo = \"ImposterPixRed\"; diffuseColor[0] = \"1 0 0 1\"; };");
      }
      void TearDown() override
      {
         if (!IsSkipped())
         {
            // The instance was made from a raw pointer to the shape, so it goes first. Both go
            // before the material, and all of it before the base fixture is taken down.
            instance.reset();
            shape.reset();
            // Not every test makes every one of these objects, so each is looked up by name and a
            // missing one is passed over.
            for (const char* name : {"ImposterPixRed", "TSImposterShaderData", "TSImposterPrePassShaderData", "BlurDepthShader"})
               if (SimObject* object = Sim::findObject(name))
                  object->deleteObject();
         }
         ShapePixelsTest::TearDown();
      }

      TempDir dir{"imposter-pixels"};
   };
}

TEST_F(ImposterPixels, ACapturedBoxIsOpaqueInsideItsSilhouetteAndClearOutside)
{
   // The y extents differ, so the box's middle lies at y = -0.05 and not at the origin. Both the
   // capture and python are therefore given the shape's centre.
   const Point3F lo(-1.0f, -0.5f, -0.8f), hi(1.0f, 0.4f, 0.8f);
   shape = billboardBoxShape(lo, hi, "ImposterPixRed", 8, 0, 0.0f, false, 32);
   instance = std::make_unique<TSShapeInstance>(shape.get(), true);
   instance->animate(0);
   constexpr S32 Size = 32;
   ImposterCapture capture;
   capture.begin(instance.get(), 0, Size, shape->radius, shape->center);
   GBitmap* colour = nullptr;
   GBitmap* normals = nullptr;
   // The identity matrix is the unturned view. The call must stand between begin and end, and
   // hands back two new bitmaps.
   capture.capture(MatrixF(true), &colour, &normals);
   capture.end();
   // The bitmaps belong to the caller. They get owners before the first ASSERT, which leaves the
   // test at once when it fails.
   std::unique_ptr<GBitmap> colourOwned(colour), normalsOwned(normals);
   ASSERT_EQ(colour->getFormat(), GFXFormatR8G8B8A8);
   ASSERT_EQ(normals->getFormat(), GFXFormatR8G8B8);
   // Saved ahead of the pixel checks, so the pictures are there to look at when those fail.
   savePicture(colour->getBits(), Size, Size, "rgba", "capturedColour");
   savePicture(normals->getBits(), Size, Size, "rgb", "capturedNormals");

   // The reply has one line per picture row and one character per pixel: 1 for inside, 0 for
   // outside. A pixel with any other character is not checked.
   const std::string rows = shapetest::python(
      "imposterReference.py",
      {"silhouette", std::to_string(Size), number(shape->radius), number(shape->center.x), number(shape->center.y),
       number(shape->center.z), number(lo.x), number(lo.y), number(lo.z), number(hi.x), number(hi.y), number(hi.z)});
   std::istringstream lines(rows);
   U32 inside = 0, outside = 0;
   std::string row;
   for (S32 y = 0; y < Size && std::getline(lines, row); ++y)
      for (S32 x = 0; x < Size && x < S32(row.size()); ++x)
      {
         const U8* c = colour->getAddress(x, y);
         const U8* n = normals->getAddress(x, y);
         if (row[x] == '1')
         {
            ++inside;
            // Only a lower bound is set for alpha, while the colour beside it must be exact.
            EXPECT_GE(c[3], 85) << x << ", " << y;
            // Compared as ints, because U8 values would be printed as characters in a failure
            // message.
            EXPECT_EQ(std::vector<int>(c, c + 3), (std::vector<int>{255, 0, 0})) << x << ", " << y;
            // The side facing the camera, (0, 0, 1) in the picture's space, as 0.5 + n / 2.
            for (S32 k = 0; k < 3; ++k)
               EXPECT_NEAR(n[k], k == 2 ? 255 : 128, 1.5) << x << ", " << y;
         }
         else if (row[x] == '0')
         {
            ++outside;
            EXPECT_EQ(c[3], 0) << x << ", " << y;
            // No normal at all is stored as 0.5 + 0 / 2, half of 255 rounded up to 128 in each
            // channel.
            EXPECT_EQ(std::vector<int>(n, n + 3), (std::vector<int>{128, 128, 128})) << x << ", " << y;
         }
      }
   // The loops end early on short or empty output from python. These two counts keep such a run
   // from passing with nothing compared.
   EXPECT_GT(inside, 100u);
   EXPECT_GT(outside, 100u);
}

TEST_F(ImposterPixels, TheCacheFilesHoldThePackedViews)
{
   shape = billboardBoxShape(Point3F(-1, -0.6f, -0.3f), Point3F(0.8f, 0.6f, 1.1f), "ImposterPixRed", 8, 0, 0.0f,
                             false, 32);
   const std::string path = dir / "box.dts";
   // The temporary stream closes at the end of this statement, so the file is complete on disk
   // before the update is given its path. The cache files read below carry this path with a suffix
   // added.
   std::ofstream(path) << "a shape";
   shape->setupBillboardDetails(path.c_str());
   TSLastDetail* imposter = shape->detailImposters[1];
   ASSERT_NE(imposter, nullptr);
   ASSERT_FALSE(imposter->diffuseTexture.isNull());

   // The same eight views taken again as the update takes them.
   instance = std::make_unique<TSShapeInstance>(shape.get(), true);
   instance->animate(0);
   Vector<MatrixF> rotations;
   // The rotations come from the imposter itself, so the views are retaken in its own order and
   // python can match them to the atlas cells by position.
   imposter->getViewRotations(rotations);
   ImposterCapture capture;
   capture.begin(instance.get(), 0, 32, shape->radius, shape->center);
   // Python's input is the number of views on the first line, then two lines of hex for each view,
   // colour before normals.
   std::string views = std::to_string(rotations.size()) + "\n";
   for (const MatrixF& rotation : rotations)
   {
      GBitmap* colour = nullptr;
      GBitmap* normals = nullptr;
      capture.capture(rotation, &colour, &normals);
      views += bitmapHex(*colour) + "\n" + bitmapHex(*normals) + "\n";
      // Each capture returns a fresh pair of bitmaps, freed here once their bytes are in the text.
      delete colour;
      delete normals;
   }
   capture.end();
   // The atlas is 128 by 64 with cells of 32, which makes 4 columns by 2 rows, just enough for the
   // eight views.
   EXPECT_EQ(shapetest::python("imposterReference.py",
                               {"dds", path + ".imposter.dds", path + ".imposter_normals.dds", "128", "64", "32"}, views),
             "ok\n");
}

TEST_F(ImposterPixels, EachCameraDirectionShowsItsView)
{
   // The 74 views of 8 equator and 4 polar steps with poles, each cell of the atlas a colour of its own.
   GameContent game("imposterGame");
   ASSERT_TRUE(game.run("scripts/shaders.cs"));
   TSShape owner;
   owner.radius = 1.0f;
   owner.bounds = Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   // The steps 8 and 4, the 0.2 and the poles flag are given again to python below. The two sets
   // must stay equal, or the directions belong to another layout.
   TSLastDetail imposter(&owner, "cells", 8, 4, 0.2f, true, 0, 64);
   const U32 views = imposter.getViewCount();
   ASSERT_EQ(views, 74u);
   // Blue is 3k, which does not wrap before k = 86, so the 74 cells in use all differ. Views 63
   // and 64 give (171, 101, 189) and (208, 192, 192), and view 0 gives (40, 0, 0), still distinct
   // from the black background.
   auto cellColour = [](U32 k) { return ColorI(U8(40 + (k * 37) % 200), U8((k * 91) % 256), U8(k * 3), 255); };
   GBitmap* atlas = new GBitmap(1024, 512, false, GFXFormatR8G8B8A8);
   GBitmap* flat = new GBitmap(1024, 512, false, GFXFormatR8G8B8A8);
   for (S32 y = 0; y < 512; ++y)
      for (S32 x = 0; x < 1024; ++x)
      {
         // Cells of 64 pixels lie 16 to a row, numbered row by row. Pixel (100, 70) is in column 1
         // of row 1, cell 17.
         const ColorI c = cellColour(U32(y / 64 * 16 + x / 64));
         U8* p = atlas->getAddress(x, y);
         p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = 255;
         U8* n = flat->getAddress(x, y);
         n[0] = 128, n[1] = 128, n[2] = 255, n[3] = 255;
      }
   ASSERT_TRUE(imposter.diffuseTexture.set(atlas, &TSImposterDiffuseTexProfile, true, "cells"));
   ASSERT_TRUE(imposter.normalTexture.set(flat, &TSImposterNormalMapTexProfile, true, "flat normals"));
   // The same numbering as the colours: rectangle 17 starts at (1/16, 1/8). All 128 cells get one,
   // though the views use only the first 74.
   for (U32 k = 0; k < 128; ++k)
      imposter.textureRects.push_back(RectF(F32(k % 16) / 16.0f, F32(k / 16) / 8.0f, 1.0f / 16.0f, 1.0f / 8.0f));

   // Lit by an ambient light alone, the atlas shows as it is.
   TestLightManager lights("Imposter Pixels Lighting", "IPL");
   std::unique_ptr<LightInfo> sun(LightManager::createLightInfo());
   sun->setDirection(Point3F(0, 0, -1));
   // With a black sun colour the direction set above adds nothing, and the white ambient leaves
   // the texture's colours unchanged.
   sun->color = ColorF(0, 0, 0, 1);
   sun->ambient = ColorF(1, 1, 1, 1);
   ASSERT_TRUE(gClientSceneGraph->setLightManager(&lights));
   lights.setSpecialLight(0, sun.get());
   RenderPassManager* pass = new RenderPassManager;
   ASSERT_TRUE(pass->registerObject());
   pass->addManager(new RenderImposterMgr);
   gClientSceneGraph->pushRenderPass(pass);

   const std::string directions = shapetest::python("imposterReference.py", {"directions", "8", "4", number(0.2f), "1"});
   std::vector<std::vector<double>> all;
   {
      std::istringstream in(directions);
      std::string line;
      while (std::getline(in, line))
         all.push_back(numbers(line));
   }
   ASSERT_EQ(all.size(), 74u);
   const U32 chosen[] = {0, 63, 64, 73};
   std::string asked;
   // Rounded to F32 before being sent, as the cameras below are, so python picks for the same
   // directions that are drawn.
   for (U32 k : chosen)
      asked += number(F32(all[k][0])) + " " + number(F32(all[k][1])) + " " + number(F32(all[k][2])) + "\n";
   const std::vector<double> picked = numbers(shapetest::python("imposterReference.py", {"pick", "8", "4", number(0.2f), "1"}, asked));
   // Each direction must pick its own view in python first. Only then is cell k the right colour
   // to expect from the shader.
   EXPECT_EQ(picked, (std::vector<double>{0, 63, 64, 73}));

   GFXTexHandle colour(48, 48, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "imposter frame", 1, 0);
   GFXTexHandle depth(48, 48, GFXFormatD24S8, &GFXDefaultZTargetProfile, "imposter depth", 1, 0);
   for (U32 i = 0; i < 4; ++i)
   {
      const U32 k = chosen[i];
      SCOPED_TRACE(k);
      const Point3F d(F32(all[k][0]), F32(all[k][1]), F32(all[k][2]));
      // A camera ten units out along the view's direction, looking back at the shape.
      Point3F forward = -d;
      // Looking nearly straight up or down, the cross product with z would vanish and could not be
      // normalized. For d = (0, 0, 1) the y hint gives right = (1, 0, 0) and up = (0, 1, 0).
      const Point3F hint = std::fabs(forward.z) > 0.99f ? Point3F(0, 1, 0) : Point3F(0, 0, 1);
      Point3F right = mCross(forward, hint);
      right.normalize();
      const Point3F up = mCross(right, forward);
      MatrixF camera(true);
      camera.setColumn(0, right);
      camera.setColumn(1, forward);
      camera.setColumn(2, up);
      camera.setPosition(d * 10.0f);

      GFXTextureTargetRef target = device->allocRenderToTextureTarget();
      target->attachTexture(GFXTextureTarget::Color0, colour);
      target->attachTexture(GFXTextureTarget::DepthStencil, depth);
      device->setActiveRenderTarget(target);
      device->setViewport(RectI(0, 0, 48, 48));
      ASSERT_TRUE(device->beginScene());
      // The two textures serve all four views, so each pass starts by clearing away the one
      // before.
      device->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
      // The camera matrix carries camera space into the world. Its inverse is what the device
      // needs to bring the world before the camera.
      MatrixF view = camera;
      view.inverse();
      device->setWorldMatrix(view);
      device->setFrustum(40.0f, 1.0f, 0.1f, 100.0f);
      std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
      state->setCameraTransform(camera);
      TSRenderParams params;
      params.sceneState = state.get();
      // The imposter is submitted with an identity world matrix, which puts the shape unturned at
      // the origin. The pop brings the view matrix back before the pass is rendered.
      device->pushWorldMatrix();
      device->setWorldMatrix(MatrixF(true));
      imposter.render(params, 1.0f);
      device->popWorldMatrix();
      pass->renderPass(state.get());
      device->endScene();
      // The texture is released as render target before its pixels are read.
      device->setActiveRenderTarget(primary());

      const std::vector<U8> pixels = OpenGLTest::readTexture(device->getDevice(), colour);
      ASSERT_EQ(pixels.size(), 48u * 48u * 4u);
      savePicture(pixels.data(), 48, 48, "bgra", "imposterView" + std::to_string(k));
      const ColorI want = cellColour(k);
      // The sixteen pixels around the middle of the 48 by 48 picture lie well inside the cell,
      // away from its borders.
      for (S32 y = 22; y <= 25; ++y)
         for (S32 x = 22; x <= 25; ++x)
         {
            // The texture reads back as blue, green, red, alpha, hence the reversed indices in the
            // comparison.
            const U8* p = &pixels[(size_t(y) * 48 + size_t(x)) * 4];
            EXPECT_EQ((std::vector<int>{p[2], p[1], p[0]}), (std::vector<int>{want.red, want.green, want.blue}))
               << "pixel " << x << ", " << y;
         }
   }

   // The pass is popped before it is deleted, and the light is taken out and the manager forgotten
   // before these locals go out of scope, so the scene graph keeps no pointer to them.
   gClientSceneGraph->popRenderPass();
   pass->deleteObject();
   lights.setSpecialLight(0, nullptr);
   gClientSceneGraph->forgetLightManager(&lights);
}
