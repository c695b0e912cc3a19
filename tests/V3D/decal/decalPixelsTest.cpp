// A decal drawn for real on the OpenGL back end: laid on a ground plane, prepared by the manager and drawn by
// the decal bin with the depth-biased projection, it covers the pixels whose centres python's projection
// of its square puts inside, give or take the pixels along the square's edges.
#include "../../ts/shapePixelsFixture.h"
#include "V3D/decal/decalManager.h"
#include "V3D/groundPlane.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/materialDefinition.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "materials/materialManager.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
   // The target has 48 × 36 = 1728 pixels. The python script receives the same two numbers, so its
   // grid and the drawn one line up pixel for pixel.
   constexpr U32 Width = 48;
   constexpr U32 Height = 36;
   constexpr F32 Fov = 70.0f;

   /// The shape pixel tests' OpenGL device and shader generator, drawing decals instead of a shape.
   class DecalPixels : public drawtest::ShapePixelsTest
   {
   protected:
      void SetUp() override
      {
         ShapePixelsTest::SetUp();
         // The base can skip or fail, but that only returns from its own SetUp. Without this check
         // the lines below would run with no device behind them.
         if (IsSkipped() || HasFatalFailure())
            return;
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObject());
         // The pass holds a decal bin only, and draw() prepares nothing but the manager's decals,
         // so lit pixels come from the decal and not from the ground plane.
         pass->addManager(new RenderMeshMgr(RenderPassManager::RIT_Decal, 1.0f, 1.0f));
         gClientSceneGraph->pushRenderPass(pass);
         colour.set(Width, Height, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "decal pixels", 1, 0);
         depth.set(Width, Height, GFXFormatD24S8, &GFXDefaultZTargetProfile, "decal pixels depth", 1, 0);

         ASSERT_TRUE(decalDir.made());
         decalVolume = Platform::FS::createNativeFS(decalDir.path().c_str());
         ASSERT_TRUE(Varnok::FS::Mount("decalpixels", decalVolume));
         Con::setVariable("$Client::MissionFile", "decalpixels:/pixels.mis");
         manager = std::make_unique<DecalManager>();
         DecalManager::set(manager.get());

         // An emissive white material keeps the decal's brightness from depending on lights, so
         // the test can tell it from the dark clear colour with a plain threshold.
         Con::evaluate("new Material(DecalPixWhite) { diffuseColor[0] = \"1 1 1 1\"; emissive[0] = true; };");
         material = dynamic_cast<Material*>(Sim::findObject("DecalPixWhite"));
         ASSERT_NE(material, nullptr);
         data = new DecalData;
         ASSERT_TRUE(data->registerObjectNamed("DecalPixData"));
         // With a scale of 1 this gives a square reaching 1.0 from its centre along each axis,
         // which is the h = 1.0 written into the script. Change both together.
         data->size = 2.0f;
         data->materialRef = material;
         FeatureSet features;
         features.addFeature(MFT_VertTransform);
         features.addFeature(MFT_DiffuseColor);
         // The instance is built for the decal vertex layout with just the transform and the
         // diffuse colour as features.
         data->matInst = MaterialManager::get()->createMatInstance("DecalPixWhite", features, getDecalVertexLayout());
         ASSERT_NE(data->matInst, nullptr);
      }

      void TearDown() override
      {
         // After a skip there is nothing here to undo. After a failed assertion SetUp may have
         // stopped halfway, hence the null tests on the members.
         if (!IsSkipped())
         {
            // Decals refer to their DecalData, so they go first. The global pointer is then unset
            // before the manager it points to is destroyed.
            if (manager)
               manager->clearDecals();
            DecalManager::set(nullptr);
            manager.reset();
            if (ground)
               ground->deleteObject();
            ground = nullptr;
            if (data)
               data->deleteObject();
            if (material)
               material->deleteObject();
            // The texture handles are dropped before the base TearDown runs, as they belong to the
            // device that the base fixture provides.
            colour = nullptr;
            depth = nullptr;
            if (pass)
            {
               gClientSceneGraph->popRenderPass();
               pass->deleteObject();
            }
            Con::setVariable("$Client::MissionFile", "");
            if (decalVolume)
               Varnok::FS::Unmount(decalVolume);
         }
         ShapePixelsTest::TearDown();
      }

      /// Draws the prepared decals from a camera at eye looking at target (z up) over a dark clear colour.
      std::vector<U8> draw(const Point3F& eye, const Point3F& target)
      {
         // The camera is kept in a member because the test later writes its position and axes into
         // the script, so both sides project from the same matrix.
         camera = lookAt(eye, target);
         return drawFrame(camera, Fov, colour, depth, pass,
                          [&](SceneState* state) { manager->prepRenderImage(state, ++stateKey, 0, false); });
      }

      RenderPassManager* pass = nullptr;
      GFXTexHandle colour;
      GFXTexHandle depth;
      MatrixF camera;
      TempDir decalDir{"decalpixels"};
      Varnok::FS::FileSystemRef decalVolume;
      std::unique_ptr<DecalManager> manager;
      GroundPlane* ground = nullptr;
      Material* material = nullptr;
      DecalData* data = nullptr;
      U32 stateKey = 0;
   };
}

TEST_F(DecalPixels, ADecalOnTheGroundCoversItsProjectedSquare)
{
   ground = new GroundPlane;
   ground->markAsGhost(1);
   ground->setDataField(StringTable::insert("material"), nullptr, "DecalPixWhite");
   ground->setTransform(MatrixF(true));
   ASSERT_TRUE(ground->registerObject());
   const Point3F at(0.3f, 0.2f, 0.0f);
   // A unit vector (0.64 + 0.36 = 1) that is off both world axes, so a decal that ignored its
   // tangent would cover the wrong pixels.
   const Point3F tangent(0.8f, 0.6f, 0.0f);
   DecalInstance* decal =
      manager->addDecal(at, Point3F(0, 0, 1), tangent, data, 1.0f, 0, DecalInstance::PermanentDecal);
   ASSERT_NE(decal, nullptr);
   const std::vector<U8> pixels = draw(Point3F(0.5f, -3.0f, 3.5f), Point3F(0.3f, 0.2f, 0.0f));
   ASSERT_EQ(pixels.size(), size_t(Width) * Height * 4);
   // Vertices are checked after draw() because a decal is clipped against its surface when it is
   // first prepared, not when it is added.
   ASSERT_GT(decal->vertCount, 0u);

   // Outside: each pixel centre inside the projected square is "#", outside "."; centres within one pixel
   // of an edge are "?" (either is right).
   std::ostringstream script;
   // Nine significant digits are enough for a float to survive the trip through text unchanged.
   script.precision(9);
   // Dividing by 360 rather than 180 takes half the angle: tan(35°) is about 0.700 across, and
   // 0.700 × 36 / 48 gives about 0.525 down.
   const F32 tanX = F32(std::tan(Fov * M_PI / 360.0)), tanY = tanX * F32(Height) / F32(Width);
   script << "W, H, tx, ty = " << Width << ", " << Height << ", " << tanX << ", " << tanY << "\n";
   script << "eye = [" << camera.getPosition().x << ", " << camera.getPosition().y << ", " << camera.getPosition().z
          << "]\n";
   for (int c = 0; c < 3; c++)
   {
      const Point3F axis = camera.getColumn3F(c);
      script << "axis" << c << " = [" << axis.x << ", " << axis.y << ", " << axis.z << "]\n";
   }
   script << "centre, t, h = [" << at.x << ", " << at.y << ", " << at.z << "], [" << tangent.x << ", " << tangent.y
          << ", 0.0], 1.0\n";
   // Depth runs along axis1, and screen y grows downwards, so a point straight ahead lands at (24,
   // 18). The inside test accepts four positive or four negative sides because the projected
   // corners may run either way round. The "?" band is applied first and so overrides both other
   // answers.
   script << R"(
f = [-t[1], t[0], 0.0]
corners = [[centre[i] + sx * h * t[i] + sy * h * f[i] for i in range(3)] for sx, sy in ((1, 1), (-1, 1), (-1, -1), (1, -1))]
def project(p):
    d = [p[i] - eye[i] for i in range(3)]
    x = sum(d[i] * axis0[i] for i in range(3))
    y = sum(d[i] * axis1[i] for i in range(3))
    z = sum(d[i] * axis2[i] for i in range(3))
    return ((x / (y * tx) + 1) / 2 * W, (1 - z / (y * ty)) / 2 * H)
quad = [project(p) for p in corners]
def side(a, b, p):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
def edge_distance(a, b, p):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)))
    return ((a[0] + t * dx - p[0]) ** 2 + (a[1] + t * dy - p[1]) ** 2) ** 0.5
rows = []
for y in range(H):
    row = ""
    for x in range(W):
        p = (x + 0.5, y + 0.5)
        sides = [side(quad[k], quad[(k + 1) % 4], p) for k in range(4)]
        inside = all(s > 0 for s in sides) or all(s < 0 for s in sides)
        near = min(edge_distance(quad[k], quad[(k + 1) % 4], p) for k in range(4)) < 1.0
        row += "?" if near else ("#" if inside else ".")
    rows.append(row)
print("\n".join(rows))
)";
   const ToolResult expected = runTool({"/usr/bin/python3", "-c", script.str()});
   ASSERT_EQ(expected.exitCode, 0);

   std::string drawn;
   U32 mismatches = 0, covered = 0;
   std::istringstream lines(expected.output);
   std::string want;
   for (U32 y = 0; y < Height && std::getline(lines, want); y++)
   {
      for (U32 x = 0; x < Width; x++)
      {
         // Rows are stored top first with four bytes a pixel, so x = 3, y = 2 starts at byte (2 ×
         // 48 + 3) × 4 = 396.
         const U8* px = &pixels[(size_t(y) * Width + x) * 4];
         const bool lit = px[0] > 200 && px[1] > 200 && px[2] > 200;
         covered += lit;
         drawn += lit ? '#' : '.';
         if (x < want.size() && want[x] != '?' && (want[x] == '#') != lit)
            mismatches++;
      }
      drawn += "   " + want + "\n";
   }
   EXPECT_EQ(mismatches, 0u) << "drawn, then expected:\n" << drawn;
   // These bounds stop an empty or flooded picture from passing. At a distance of about 4.75 a
   // unit spans some 7.2 pixels, so the square of area 4 would fill about 208, and the tilted view
   // reduces that to roughly 154.
   EXPECT_GT(covered, 100u) << drawn;
   EXPECT_LT(covered, 250u) << drawn;
}
