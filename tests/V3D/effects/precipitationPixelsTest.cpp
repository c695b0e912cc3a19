// Real pixels: drops drawn by drawQuads on the OpenGL back end from an atlas written by PIL, once
// fixed-function and once through a drop shader fixture with a glow colour, land where an outside
// projection puts them, each in its frame's colour (times the shading colour).
#include "../../terrain/terrainFixture.h"
#include "../pythonReference.h"

#include "../../gfx/D3D9/openglTestSupport.h"
#include "V3D/effects/precipitation.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "materials/textureTestDevice.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
   constexpr U32 Size = 96;

   /// The matrices reach the back end, so that fixed-function draws are placed as they are on a card.
   class PlacingDevice : public TextureTestDevice
   {
   public:
      explicit PlacingDevice(IDirect3D9* d3d) : TextureTestDevice(d3d) {}
      // MatrixF keeps its rows one after another and multiplies column vectors, while Direct3D
      // multiplies row vectors, hence the transpose. The depth offset at index 11 (row 2, column
      // 3) ends up in transposed.m[3][2], where Direct3D looks for a translation in z.
      void setMatrix(GFXMatrixType type, const MatrixF& matrix) override
      {
         if (!mD3DDevice)
            return;
         D3DMATRIX transposed;
         for (U32 row = 0; row < 4; ++row)
            for (U32 column = 0; column < 4; ++column)
               transposed.m[row][column] = matrix[column * 4 + row];
         // The cast passes the engine's matrix type on as a Direct3D transform state, so it relies
         // on the two enumerations sharing their values.
         mD3DDevice->SetTransform(D3DTRANSFORMSTATETYPE(type), &transposed);
      }
   };

   class DrawnPrecipitation : public Precipitation
   {
   public:
      // The flag is set in the constructor so that it is already there when registerObject runs;
      // no connection exists here to create a real ghost.
      DrawnPrecipitation() { mNetFlags |= IsGhost; }
   };

   /// The atlas frames' colours, row by row (2 x 2 frames of 16 x 16 texels).
   constexpr U8 FrameColors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
}

class PrecipitationPixelsTest : public ::testing::Test, public terrainTest::TerrainWorld
{
protected:
   void SetUp() override
   {
      D3DXLoader::setLibraryName(nullptr);
      D3DXLoader::bind();
      ASSERT_TRUE(D3DXLoader::isLoaded());
      device = D3D9TestDevice::createOpenGL<PlacingDevice>(Size, Size);
      // The skip comes before setUpWorld, and TearDown likewise returns before tearDownWorld when
      // there is no device, so the two stay paired.
      if (!device)
         GTEST_SKIP() << "no OpenGL back end here";
      device->setPixelShaderVersion(3.0f);
      setUpWorld();
      shaders = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/V3D/effects/shaders");
      ASSERT_TRUE(Varnok::FS::Mount("precipShaders", shaders));
      std::string code = "import sys\nfrom PIL import Image\nim = Image.new('RGBA', (32, 32))\n";
      // Each frame fills a 16 x 16 box at column f % 2, row f / 2. Frame 3, for instance, is
      // pasted in yellow from (16, 16) to (32, 32).
      for (U32 f = 0; f < 4; f++)
         code += "im.paste((" + std::to_string(FrameColors[f][0]) + ", " + std::to_string(FrameColors[f][1]) + ", " +
                 std::to_string(FrameColors[f][2]) + ", 255), (" + std::to_string(16 * (f % 2)) + ", " +
                 std::to_string(16 * (f / 2)) + ", " + std::to_string(16 * (f % 2) + 16) + ", " +
                 std::to_string(16 * (f / 2) + 16) + "))\n";
      code += "im.save(sys.argv[1])\n";
      // Python writes the file under its host path; the datablock later names the same file by its
      // game path.
      ASSERT_EQ(runTool({"/usr/bin/python3", "-c", code, host("atlas.png")}).exitCode, 0);
      Con::evaluate("new ShaderData(PrecipDropPixelShader) { DXVertexShaderFile = \"precipShaders:/precipDropV.hlsl\";"
                    "DXPixelShaderFile = \"precipShaders:/precipDropP.hlsl\"; pixVersion = 3.0; };");
   }
   void TearDown() override
   {
      // Precipitation objects stand in front of the datablocks in this list, so each is deleted
      // before the datablock it uses. After both cases the order is second object, first object,
      // first datablock, second datablock.
      for (SimObject* object : made)
         object->deleteObject();
      if (!device)
         return;
      if (SimObject* shader = Sim::findObject("PrecipDropPixelShader"))
         shader->deleteObject();
      tearDownWorld();
      if (shaders)
      {
         if (shaders->getChangeNotifier())
            shaders->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(shaders);
      }
      // Last, since the objects, shader and world released above were created while this device
      // existed.
      GFXDevice::destroy();
   }

   PlacingDevice* device = nullptr;
   Varnok::FS::FileSystemRef shaders;
   std::vector<SimObject*> made;
};

TEST_F(PrecipitationPixelsTest, DropsShowTheirFramesWhereTheyAreProjected)
{
   struct Case
   {
      const char* name;
      const char* shader;
      ColorF glow;
      // The factor for each of red, green and blue by which the frame's colour is expected to be
      // multiplied; it matches the glow where there is one and is 1 otherwise.
      F32 shading[3];
   };
   const Case cases[] = {
      {"fixed-function", "", ColorF(0.0f, 0.0f, 0.0f, 0.0f), {1.0f, 1.0f, 1.0f}},
      {"drop shader with a glow", "PrecipDropPixelShader", ColorF(0.5f, 1.0f, 0.25f, 1.0f), {0.5f, 1.0f, 0.25f}},
   };
   // Numbering the names gives each case a datablock of its own, as the earlier one lives on until
   // TearDown.
   static U32 sData = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      const std::string dataName = "PrecipPixelData" + std::to_string(++sData);
      Con::evaluate(("datablock PrecipitationData(" + dataName + ") { dropTexture = \"" + game("atlas.png") +
                     "\"; dropShader = \"" + c.shader + "\"; dropsPerSide = 2; };")
                       .c_str());
      PrecipitationData* data = nullptr;
      ASSERT_TRUE(Sim::findObject(dataName.c_str(), data));
      made.push_back(data);
      auto* p = new DrawnPrecipitation;
      // The fields are set ahead of registerObject, which creates the drops and looks up the
      // texture and shader checked below.
      p->numDrops = 3;
      p->doCollision = false;
      p->useTrueBillboards = true;
      p->dropSize = 0.3f;
      p->glowIntensity = c.glow;
      p->setDataBlock(data);
      ASSERT_TRUE(p->registerObject());
      made.insert(made.begin(), p);
      ASSERT_NE(p->getDropTexture(), nullptr);
      // A shader must be found exactly when the case names one; otherwise both cases could end up
      // testing the same drawing path.
      EXPECT_EQ(p->getDropShader().shader != nullptr, c.shader[0] != 0);

      // Three drops apart from each other, showing frames 0, 1 and 3.
      const Point3F at[3] = {{-0.55f, 0.0f, 0.5f}, {0.5f, 1.0f, 0.45f}, {0.05f, 2.0f, -0.5f}};
      // Frames 0, 1 and 3 are red, green and yellow. On the 96-pixel target the drops are centred
      // near (22, 24), (72, 26) and (50, 72), far enough apart not to overlap.
      const U32 frames[3] = {0, 1, 3};
      ASSERT_EQ(p->getDrops().size(), 3u);
      U32 i = 0;
      for (PrecipDrop& drop : p->getDrops())
      {
         // The positions and frames from registration are replaced, so that nothing random reaches
         // the picture.
         drop.renderPosition = at[i];
         drop.texCoordIndex = frames[i];
         drop.valid = drop.toRender = true;
         i++;
      }

      // The view looks along +y: clip x is world x, clip y is world z, depth 0.5 + y / 10.
      MatrixF proj(true);
      // With w left at 1 there is no perspective, and y only sets the depth: the drops at y = 0, 1
      // and 2 get 0.5, 0.6 and 0.7.
      proj.m[5] = 0.0f;
      proj.m[6] = 1.0f;
      proj.m[9] = 0.1f;
      proj.m[10] = 0.0f;
      proj.m[11] = 0.5f;
      device->setProjectionMatrix(proj);
      device->setViewMatrix(MatrixF(true));
      device->setWorldMatrix(MatrixF(true));

      IDirect3DDevice9* d3d = device->getDevice();
      ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
      ASSERT_EQ(d3d->BeginScene(), D3D_OK);
      // World and view are identity, so the projection alone is the whole transform handed to the
      // shader. The fixed-function case gets the same one through the device matrices set above.
      p->setShaderConstants(proj, Point3F(0.0f, -5.0f, 0.0f), p->shadingColor(nullptr));
      p->drawQuads(Point3F(0.0f, -5.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 0.0f, 0.0f),
                   Point3F(0.0f, 0.0f, 1.0f));
      d3d->EndScene();
      IDirect3DSurface9* back = nullptr;
      ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
      const std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
      back->Release();
      ASSERT_EQ(pixels.size(), size_t(Size * Size * 4));

      std::ostringstream request;
      request << "quads " << Size << " " << Size << "\n";
      // Only x and z are sent, because y does not move a drop on the screen under this projection.
      for (U32 d = 0; d < 3; d++)
         request << at[d].x << " " << at[d].z << " " << p->dropSize << " " << frames[d] << "\n";
      const std::vector<std::string> answer = reference::run("effects/precipitationPixels.py", request.str());
      ASSERT_EQ(answer.size(), 1u);
      ASSERT_EQ(answer[0].size(), size_t(Size * Size));

      U32 covered = 0, wrong = 0;
      std::string first;
      for (U32 px = 0; px < Size * Size; ++px)
      {
         const char want = answer[0][px];
         if (want == '?')
            continue;
         S32 expected[3] = {0, 0, 0}; // B, G, R
         if (want != '.')
         {
            // A digit in the answer is the number of the frame seen at that pixel, '.' is
            // background, and '?' was skipped above.
            const U8* rgb = FrameColors[want - '0'];
            // Index 2 - k turns red, green, blue into the target's byte order. Yellow under the
            // glow gives red 255 * 0.5 + 0.5 = 128, green 255 and blue 0.
            for (U32 k = 0; k < 3; k++)
               expected[2 - k] = S32(F32(rgb[k]) * c.shading[k] + 0.5f);
            covered++;
         }
         bool ok = true;
         // Each channel may be off by 2; the fourth byte is not compared.
         for (U32 k = 0; k < 3; ++k)
            ok = ok && std::abs(S32(pixels[px * 4 + k]) - expected[k]) <= 2;
         if (!ok && wrong++ == 0)
            first = "pixel " + std::to_string(px % Size) + "," + std::to_string(px / Size) + " want " + want +
                    " got " + std::to_string(pixels[px * 4 + 2]) + " " + std::to_string(pixels[px * 4 + 1]) + " " +
                    std::to_string(pixels[px * 4]);
      }
      // The script must expect more than 1200 drop pixels, an average of 400 a drop, or an empty
      // frame could pass.
      EXPECT_GT(covered, 3u * 400u);
      EXPECT_EQ(wrong, 0u) << first;
   }
}
