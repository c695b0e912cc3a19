// A client's shape drawn for real on the OpenGL back end through its own render preparation: its box covers
// the pixels whose centres python's projection of the box's corners puts inside (give or take the pixels
// along the outline), and a Destroyed shape whose datablock does not draw it so covers none.
#include "../ts/shapePixelsFixture.h"
#include "boxShapes.h"

#include "V3D/shapeBase.h"
#include "core/volume.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/baseMatInstance.h"
#include "materials/materialManager.h"
#include "platform/platformVolume.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "support/runTool.h"
#include "support/tempDir.h"
#include "ts/tsMaterialList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
   constexpr U32 Width = 48;
   constexpr U32 Height = 36;
   // Horizontal field of view in degrees. expected() takes tan(70 * pi / 360) = tan 35 degrees =
   // about 0.700 for half the width and 36/48 of that, about 0.525, for half the height, so
   // drawing and projection have to share this one value.
   constexpr F32 Fov = 70.0f;

   // Makes the damage state writable, so that the test can put the shape straight into Destroyed
   // without any damage being dealt.
   class PixelShape : public ShapeBase
   {
   public:
      using ShapeBase::mDamageState;
   };

   // Draws one crate into its own small colour and depth targets. makeCrate() has to come first,
   // then draw(), which stores the camera that expected() later projects with.
   class ShapeBasePixels : public drawtest::ShapePixelsTest
   {
   protected:
      void SetUp() override
      {
         ShapePixelsTest::SetUp();
         // A skip or a fatal failure in the base's SetUp returns only from that function, so it is
         // looked for here before the graphics device is used.
         if (IsSkipped() || HasFatalFailure())
            return;
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObject());
         pass->addManager(new RenderMeshMgr);
         gClientSceneGraph->pushRenderPass(pass);
         // Four bytes a pixel, the layout that compare() indexes and that the size check in the
         // test counts on.
         colour.set(Width, Height, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "shape base pixels", 1, 0);
         depth.set(Width, Height, GFXFormatD24S8, &GFXDefaultZTargetProfile, "shape base pixels depth", 1, 0);

         ASSERT_TRUE(shapeDir.made());
         // The stream is a temporary, so the file is flushed and closed at the end of this
         // statement, before the volume is mounted and the shape read. The box's numbers are
         // repeated as lo and hi in expected()'s script and must change together with them.
         std::ofstream(shapeDir.path() + "/crate.dts", std::ios::binary)
            << boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "box": [-1, -0.5, 0, 1, 0.5, 1.5]}]})");
         shapeVolume = Platform::FS::createNativeFS(shapeDir.path().c_str());
         ASSERT_TRUE(Varnok::FS::Mount("shapebasepixels", shapeVolume));
         // Plain white and emissive, so that a covered pixel comes out above the 200 per channel
         // that compare() asks for.
         Con::evaluate("new Material(ShapeBasePixWhite) { diffuseColor[0] = \"1 1 1 1\"; emissive[0] = true; };"
                       "datablock ShapeBaseData(ShapeBasePixCrate) { shapeFile = \"shapebasepixels:/crate.dts\";"
                       "renderWhenDestroyed = false; };");
         ASSERT_TRUE(Sim::findObject("ShapeBasePixCrate", data));
         String error;
         ASSERT_TRUE(data->preload(false, error)) << error.utf8();
      }

      void TearDown() override
      {
         if (!IsSkipped())
         {
            // SetUp or makeCrate() may have stopped half way, so each member is tested before it
            // is released. The crate goes before the datablock it was given.
            if (crate)
               crate->deleteObject();
            for (const char* name : {"ShapeBasePixCrate", "ShapeBasePixWhite"})
               if (SimObject* object = Sim::findObject(name))
                  object->deleteObject();
            colour = nullptr;
            depth = nullptr;
            if (pass)
            {
               // The scene graph was handed this pass, so it is taken off there before the object
               // is deleted.
               gClientSceneGraph->popRenderPass();
               pass->deleteObject();
            }
            if (shapeVolume)
               Varnok::FS::Unmount(shapeVolume);
         }
         ShapePixelsTest::TearDown();
      }

      /// A ghost of the crate at the transform and scale, its one material plain white.
      void makeCrate(const MatrixF& transform, const Point3F& scale)
      {
         crate = new PixelShape;
         // Marked as a ghost before it is registered, so that it joins the simulation as a
         // client's object from the start.
         crate->markAsGhost(1);
         ASSERT_TRUE(crate->setDataBlock(data));
         ASSERT_TRUE(crate->registerObject());
         crate->setTransform(transform);
         crate->setScale(scale);
         FeatureSet features;
         features.addFeature(MFT_VertTransform);
         features.addFeature(MFT_DiffuseColor);
         TSShapeInstance* instance = crate->getShapeInstance();
         ASSERT_NE(instance, nullptr);
         BaseMatInstance* mat =
            MaterialManager::get()->createMatInstance("ShapeBasePixWhite", features, &data->shape->vertexLayout);
         ASSERT_NE(mat, nullptr);
         // The box has a single material, in slot 0; replacing it means the drawing does not
         // depend on the texture the shape file names.
         instance->getMaterialList()->setMaterialInst(mat, 0);
      }

      std::vector<U8> draw(const Point3F& eye, const Point3F& target)
      {
         // Kept in the member because expected() reads the eye and the axes from it; a picture
         // asked for before the first draw would use a camera that was never set.
         camera = lookAt(eye, target);
         return drawFrame(camera, Fov, colour, depth, pass, [&](SceneState* state) {
            state->setRenderEverything(true);
            // A shape draws once per state and key, so each frame gets a new key.
            crate->prepRenderImage(state, ++stateKey, 0, false);
         });
      }

      /// Python's picture of the box's corners under the transform and scale: "#" inside their projected
      /// outline, "." outside, "?" within a pixel of it.
      std::string expected(const MatrixF& transform, const Point3F& scale)
      {
         std::ostringstream script;
         // Nine significant digits are enough for a 32-bit float to survive being written as text
         // and read back.
         script.precision(9);
         const F32 tanX = F32(std::tan(Fov * M_PI / 360.0)), tanY = tanX * F32(Height) / F32(Width);
         script << "W, H, tx, ty = " << Width << ", " << Height << ", " << tanX << ", " << tanY << "\n";
         const Point3F eye = camera.getPosition();
         script << "eye = [" << eye.x << ", " << eye.y << ", " << eye.z << "]\n";
         // Column 0 of the camera is its right, 1 its forward and 2 its up direction, which is why
         // the script divides x and z by y. The shape's columns are the directions its own axes
         // take in the world.
         for (int c = 0; c < 3; c++)
         {
            const Point3F axis = camera.getColumn3F(c);
            const Point3F column = transform.getColumn3F(c);
            script << "axis" << c << " = [" << axis.x << ", " << axis.y << ", " << axis.z << "]\n";
            script << "col" << c << " = [" << column.x << ", " << column.y << ", " << column.z << "]\n";
         }
         const Point3F at = transform.getPosition();
         script << "origin = [" << at.x << ", " << at.y << ", " << at.z << "]\n";
         script << "scale = [" << scale.x << ", " << scale.y << ", " << scale.z << "]\n";
         // Bit a of i picks the high or low end on axis a: i = 5 gives (1, -0.5, 1.5), scaled by
         // (1.2, 1, 0.8) to (1.2, -0.5, 1.2), then turned and moved. The corners are projected to
         // pixels with y downwards and wrapped in their convex hull, where a positive cross
         // product against every edge means inside. All corners must lie in front of the eye,
         // since the projection divides by depth. The set drops repeated points, which would give
         // an edge of length zero.
         script << R"(
lo, hi = [-1, -0.5, 0], [1, 0.5, 1.5]
corners = []
for i in range(8):
    local = [(hi if i >> a & 1 else lo)[a] * scale[a] for a in range(3)]
    corners.append([origin[k] + local[0] * col0[k] + local[1] * col1[k] + local[2] * col2[k] for k in range(3)])
def project(p):
    d = [p[i] - eye[i] for i in range(3)]
    x = sum(d[i] * axis0[i] for i in range(3))
    y = sum(d[i] * axis1[i] for i in range(3))
    z = sum(d[i] * axis2[i] for i in range(3))
    return ((x / (y * tx) + 1) / 2 * W, (1 - z / (y * ty)) / 2 * H)
points = sorted(set(project(p) for p in corners))
def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
lower, upper = [], []
for p in points:
    while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
        lower.pop()
    lower.append(p)
for p in reversed(points):
    while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
        upper.pop()
    upper.append(p)
hull = lower[:-1] + upper[:-1]
def edge_distance(a, b, p):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)))
    return ((a[0] + t * dx - p[0]) ** 2 + (a[1] + t * dy - p[1]) ** 2) ** 0.5
rows = []
for y in range(H):
    row = ""
    for x in range(W):
        p = (x + 0.5, y + 0.5)
        n = len(hull)
        inside = all(cross(hull[k], hull[(k + 1) % n], p) > 0 for k in range(n))
        near = min(edge_distance(hull[k], hull[(k + 1) % n], p) for k in range(n)) < 1.0
        row += "?" if near else ("#" if inside else ".")
    rows.append(row)
print("\n".join(rows))
)";
         const ToolResult result = runTool({"/usr/bin/python3", "-c", script.str()});
         // Not an ASSERT, because those can only be used in functions that return void.
         EXPECT_EQ(result.exitCode, 0) << result.errors;
         return result.output;
      }

      RenderPassManager* pass = nullptr;
      GFXTexHandle colour;
      GFXTexHandle depth;
      MatrixF camera;
      TempDir shapeDir{"shapebasepixels"};
      Varnok::FS::FileSystemRef shapeVolume;
      ShapeBaseData* data = nullptr;
      PixelShape* crate = nullptr;
      // Raised before each draw, so the first frame uses key 1.
      U32 stateKey = 0;
   };

   /// Compares the drawn pixels (white: covered) with the expected picture; the count of covered pixels.
   U32 compare(const std::vector<U8>& pixels, const std::string& picture, U32* mismatches, std::string* drawn)
   {
      U32 covered = 0;
      std::istringstream lines(picture);
      std::string want;
      // Stops at the end of the picture if that is shorter than the frame; an empty picture
      // therefore yields a count of 0.
      for (U32 y = 0; y < Height && std::getline(lines, want); y++)
      {
         for (U32 x = 0; x < Width; x++)
         {
            // Rows lie one after another from the top: pixel (5, 2) starts at byte (2 * 48 + 5) *
            // 4 = 404.
            const U8* px = &pixels[(size_t(y) * Width + x) * 4];
            const bool lit = px[0] > 200 && px[1] > 200 && px[2] > 200;
            covered += lit;
            *drawn += lit ? '#' : '.';
            // Pixels marked "?" may go either way, as rasterising and python's arithmetic can
            // differ along an edge.
            if (x < want.size() && want[x] != '?' && (want[x] == '#') != lit)
               ++*mismatches;
         }
         *drawn += "   " + want + "\n";
      }
      return covered;
   }
}

TEST_F(ShapeBasePixels, TheShapeCoversItsProjectedBoxAndNothingOnceDestroyed)
{
   // The turn about z together with an uneven scale makes the order matter: scaling after turning
   // would give another outline.
   MatrixF transform(Point3F(0, 0, 0.6f), Point3F(0.3f, -0.2f, 0.1f));
   const Point3F scale(1.2f, 1.0f, 0.8f);
   makeCrate(transform, scale);
   // An ASSERT inside makeCrate() leaves only makeCrate(), so the test has to stop itself.
   if (HasFatalFailure())
      return;
   const std::vector<U8> pixels = draw(Point3F(1.5f, -4.0f, 2.5f), Point3F(0.2f, 0.0f, 0.5f));
   // compare() indexes the pixels without checking, so the size has to be right first.
   ASSERT_EQ(pixels.size(), size_t(Width) * Height * 4);
   U32 mismatches = 0;
   std::string drawn;
   const U32 covered = compare(pixels, expected(transform, scale), &mismatches, &drawn);
   EXPECT_EQ(mismatches, 0u) << "drawn, then expected:\n" << drawn;
   // Of 1728 pixels; keeps an empty frame matched with an empty picture from passing.
   EXPECT_GT(covered, 150u) << drawn;

   crate->mDamageState = ShapeBase::Destroyed;
   const std::vector<U8> destroyed = draw(Point3F(1.5f, -4.0f, 2.5f), Point3F(0.2f, 0.0f, 0.5f));
   U32 ignored = 0;
   std::string after;
   // Only the count matters here; the expected picture is passed so that a failure prints it
   // beside the drawing.
   EXPECT_EQ(compare(destroyed, expected(transform, scale), &ignored, &after), 0u) << after;
}
