// The layer index texture and the base texture of client terrain blocks: the texels against
// terrainRenderReference.py on a device whose rows are padded, the composition's size, draws and quad on
// the recording back end (also as an OpenGL adapter sees it), and on the OpenGL back end the composed
// texture and the DXT1 cache file, written only when older than the terrain file, against python's
// composition of the layers.
#include "../gfx/D3D9/openglTestSupport.h"
#include "../materials/processedMaterialFixture.h"
#include "terrainRenderFixture.h"

#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxTextureProfile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace terrainTest;
using pcD3D9Test::session;

namespace
{
   /// Layers of solid colours: the reference blends the same colours.
   struct Layer
   {
      // Serves as the material's name, as the key for finding it again, and as the stem of its PNG
      // file.
      const char* name;
      // Alpha is only a switch here: 0 means the layer gets no diffuse map, and any other value
      // gives an opaque texture of the red, green and blue.
      ColorI colour;
      const char* diffuseSize;
   };

   class BaseTextureTest : public TerrainDeviceTest
   {
   protected:
      /// A client block of a seeded file over layers of solid colours (a layer without a colour has no
      /// diffuse texture).
      TerrainBlock* colouredBlock(const std::string& file, U32 size, const std::vector<Layer>& layers,
                                  const char* baseTexSize = "1024", U32 seed = 4)
      {
         std::vector<std::string> names;
         for (const Layer& layer : layers)
         {
            // Added before the lookup below, so the terrain file lists the layer even when its
            // material exists already. The order of the list sets each layer's index.
            names.push_back(layer.name);
            // A material found under this name is kept as it is, so a name used again with another
            // colour or size still has the first one's fields.
            if (Sim::findObject(layer.name))
               continue;
            std::vector<std::pair<const char*, std::string>> fields = {{"diffuseSize", layer.diffuseSize}};
            if (layer.colour.alpha)
               fields.push_back(
                  {"diffuseMap", solidPng(std::string(layer.name) + ".png", 4,
                                          ColorI(layer.colour.red, layer.colour.green, layer.colour.blue, 255))});
            layerMaterial(layer.name, fields);
         }
         return clientBlock(writeSeeded(file, size, seed, 0.1, names), "2", baseTexSize);
      }

      /// What the reference needs to compose the layers drawn (those with a colour).
      std::string composeSpec(const std::string& ter, U32 texSize, const std::vector<Layer>& layers,
                              const std::string& image, const std::string& tolerances)
      {
         // The tolerances are spliced in as ready-made JSON members, so the caller passes text
         // such as "perBlend": 1, with its quotes and without a comma at either end.
         std::ostringstream json;
         json << "{\"ter\": \"" << ter << "\", \"texSize\": " << texSize << ", \"image\": \"" << image << "\", "
              << tolerances << ", \"layers\": [";
         bool first = true;
         for (size_t i = 0; i < layers.size(); ++i)
         {
            if (!layers[i].colour.alpha)
               continue;
            // The id is the place in the whole list, not among the layers drawn: PaintedLayers
            // gives ids 0 and 2. The casts to U32 make the stream print numbers, where a
            // byte-sized channel would come out as a character.
            json << (first ? "" : ", ") << "{\"id\": " << i << ", \"colour\": [" << U32(layers[i].colour.red) << ", "
                 << U32(layers[i].colour.green) << ", " << U32(layers[i].colour.blue) << "]}";
            first = false;
         }
         json << "]}";
         return json.str();
      }
   };

   class PaddedRowsTest : public BaseTextureTest
   {
   protected:
      // Set in the constructor because gtest runs it before SetUp, so the setting is there by the
      // time the fixture is set up.
      PaddedRowsTest() { recordingSettings = "surfaces.pitchPadding = 12\n"; }
   };
}

TEST_F(PaddedRowsTest, LayerIndexTexelsHoldEachSamplesLayerAndItsNeighboursRowByRow)
{
   TerrainBlock* block = colouredBlock("index.ter", 64,
                                       {{"indexA", ColorI(200, 0, 0), "500"},
                                        {"indexB", ColorI(0, 200, 0), "500"},
                                        {"indexC", ColorI(0, 0, 200), "500"}});
   ASSERT_NE(block, nullptr);
   RecordingTexture* texture = pcD3D9Test::recordingOf(block->getLayerIndexTexture());
   ASSERT_NE(texture, nullptr);
   const RecordingPixels& level = *texture->levels[0];
   EXPECT_EQ(level.width, 64u);
   EXPECT_EQ(level.format, D3DFMT_A8R8G8B8);
   // 64 texels of 4 bytes and 12 of padding make 268 bytes a row. Without padding the test could
   // not tell a fill that steps by the pitch from one that steps by the width.
   ASSERT_EQ(level.pitch, 64u * 4 + 12) << "the rows are padded";
   // The stream is a temporary that closes at the end of the statement, so the whole file is on
   // disk before the reference reads it. The bytes go out with their padding, which is why the
   // pitch is passed along.
   std::ofstream(host("index.texels"), std::ios::binary)
      .write(reinterpret_cast<const char*>(level.bytes.data()), std::streamsize(level.bytes.size()));
   EXPECT_EQ(renderReference({"layertex", host("index.ter"), host("index.texels"), std::to_string(level.pitch)}),
             "ok 4096\n");
}

TEST_F(BaseTextureTest, TheSizeIsThePowerOfTwoAtOrAboveTheResolutionWithinTheCard)
{
   TerrainBlock* block =
      colouredBlock("sizes.ter", 64, {{"sizeA", ColorI(255, 0, 0), "500"}, {"sizeB", ColorI(0, 0, 255), "500"}});
   ASSERT_NE(block, nullptr);
   GFXCardProfiler* card = device->getCardProfiler();
   const U32 cardLimit = card->getCapability("maxTextureSize", 0);
   // The cases below count on this limit; the value is also what gets put back after them.
   ASSERT_EQ(cardLimit, 4096u);
   struct Case
   {
      const char* resolution;
      U32 limit;
      U32 size;
   };
   // 1500 rounds up to 2048, but a card limit of 1024 holds it to 1024. 300 rounds up to 512, and
   // 64 is a power of two already and stays.
   const Case cases[] = {{"1500", 4096, 2048}, {"1500", 1024, 1024}, {"300", 4096, 512}, {"64", 4096, 64}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.resolution) + " within " + std::to_string(c.limit));
      card->setCapability("maxTextureSize", c.limit);
      block->setDataField(StringTable::insert("baseTexSize"), nullptr, c.resolution);
      block->_updateBaseTexture(false);
      ASSERT_NE(block->getBaseTexture(), nullptr);
      EXPECT_EQ(block->getBaseTexture()->getWidth(), c.size);
      EXPECT_EQ(block->getBaseTexture()->getHeight(), c.size);
      EXPECT_TRUE(block->getBaseTexture()->mProfile->isRenderTarget());
   }
   card->setCapability("maxTextureSize", cardLimit);

   // A size of 0 composes nothing and keeps the texture there is.
   GFXTextureObject* kept = block->getBaseTexture();
   block->setDataField(StringTable::insert("baseTexSize"), nullptr, "0");
   EXPECT_EQ(block->getBaseTexResolution(), 0);
   // Empties the record, so that the calls taken after the update are the update's own.
   session().takeCalls();
   block->_updateBaseTexture(false);
   EXPECT_EQ(block->getBaseTexture(), kept);
   EXPECT_TRUE(pcD3D9Test::callsWith(session().takeCalls(), "DrawPrimitive(").empty());
}

TEST_F(BaseTextureTest, EachLayerWithADiffuseTextureIsOneFanOverTheTargetScaledByItsSize)
{
   const std::vector<Layer> layers = {
      {"fanA", ColorI(255, 0, 0), "32"}, {"fanPlain", ColorI(0, 0, 0, 0), "500"}, {"fanB", ColorI(0, 255, 0), "0"}};
   TerrainBlock* block = colouredBlock("fans.ter", 64, layers, "256");
   ASSERT_NE(block, nullptr);
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   session().takeCalls();
   session().keepDraws(true);
   block->_updateBaseTexture(false);
   const std::vector<RecordingSession::Draw> draws = session().takeDraws();
   session().keepDraws(false);
   // Each starts at the opposite of the value expected below, so a query that wrote nothing could
   // not pass.
   DWORD blending = 0, depth = 1;
   recorded()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
   recorded()->GetRenderState(D3DRS_ZENABLE, &depth);
   device->endScene();
   ASSERT_EQ(draws.size(), 2u) << "the layer without a diffuse texture is not drawn";
   for (const RecordingSession::Draw& draw : draws)
   {
      EXPECT_EQ(draw.type, D3DPT_TRIANGLEFAN);
      EXPECT_EQ(draw.primitiveCount, 2u);
      // Five floats a vertex, three of position and two of texture coordinates, make 20 bytes; the
      // four corners of the fan make 80.
      ASSERT_EQ(draw.stride, 20u);
      ASSERT_EQ(draw.vertices.size(), 80u);
   }
   // Half a texel of the 256 target in clip units moves the quad left and up.
   const F32 off = 1.0f / 256.0f;
   // Corners run bottom left, top left, top right, bottom right. With off at 0.00390625 the first
   // is at (-1.00390625, -0.99609375). The vertical texture coordinate is 1 at the bottom and 0 at
   // the top.
   const F32 expected[4][5] = {{-1 - off, off - 1, 0, 0, 1},
                               {-1 - off, off + 1, 0, 0, 0},
                               {1 - off, off + 1, 0, 1, 0},
                               {1 - off, off - 1, 0, 1, 1}};
   for (U32 v = 0; v < 4; ++v)
      for (U32 k = 0; k < 5; ++k)
      {
         F32 got;
         std::memcpy(&got, &draws[0].vertices[v * 20 + k * 4], 4);
         EXPECT_FLOAT_EQ(got, expected[v][k]) << "vertex " << v << " value " << k;
      }
   EXPECT_EQ(blending, 1u) << "each layer over the ones before by its coverage";
   EXPECT_EQ(depth, 0u);
   // The last layer drawn is the one of diffuse size 0: the texture repeats once across the terrain.
   EXPECT_EQ(materialtest::constant(block->getBlendConstants(), "$texScale", 2), (std::vector<double>{1, -1}));
   // fanB is the second layer drawn but the third in the list, so its id is 2: the undrawn layer
   // still takes up an index.
   EXPECT_EQ(materialtest::constant(block->getBlendConstants(), "$texId", 1), (std::vector<double>{2}));
   EXPECT_EQ(materialtest::constant(block->getBlendConstants(), "$layerSize", 1), (std::vector<double>{64}));
}

namespace
{
   class OpenGLAdapterBaseTextureTest : public BaseTextureTest
   {
   protected:
      OpenGLAdapterBaseTextureTest()
      {
         // The casts to TerrainTestDevice in the test below hold only because this factory makes
         // the fixture's device.
         makeOwnDevice = [] { return new TerrainTestDevice(Direct3DCreate9(D3D_SDK_VERSION), 0); };
      }
   };
}

TEST_F(OpenGLAdapterBaseTextureTest, AnOpenGLAdapterFlipsTheQuadsVerticalCoordinate)
{
   TerrainBlock* block = colouredBlock("flip.ter", 64, {{"flipA", ColorI(255, 0, 0), "500"}}, "128");
   ASSERT_NE(block, nullptr);
   // Switched on only after the block is made, so just the explicit update below sees an OpenGL
   // adapter.
   static_cast<TerrainTestDevice*>(device)->reportOpenGL = true;
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   session().keepDraws(true);
   block->_updateBaseTexture(false);
   const std::vector<RecordingSession::Draw> draws = session().takeDraws();
   session().keepDraws(false);
   device->endScene();
   // Put back before the assertions, since a failing ASSERT leaves the test at once.
   static_cast<TerrainTestDevice*>(device)->reportOpenGL = false;
   ASSERT_EQ(draws.size(), 1u);
   ASSERT_EQ(draws[0].vertices.size(), 80u);
   // The reverse of the 1, 0, 0, 1 that the plain adapter's quad has at the same corners. Byte 16
   // of each vertex is its fifth float, the vertical coordinate.
   const F32 v[4] = {0, 1, 1, 0};
   for (U32 i = 0; i < 4; ++i)
   {
      F32 got;
      std::memcpy(&got, &draws[0].vertices[i * 20 + 16], 4);
      EXPECT_EQ(got, v[i]) << "vertex " << i;
   }
}

namespace
{
   class BaseTexturePixelsTest : public BaseTextureTest
   {
   protected:
      BaseTexturePixelsTest()
      {
         openGL = true;
         deviceSize.set(32, 32);
      }

      std::vector<U8> pixelsOf(GFXTextureObject* texture)
      {
         return OpenGLTest::readTexture(device->getDevice(), texture);
      }
   };

   // The middle layer has no colour, so samples painted with it test that it is left out without
   // shifting the index of the green one.
   const std::vector<Layer> PaintedLayers = {{"paintRed", ColorI(220, 30, 20), "500"},
                                             {"paintPlain", ColorI(0, 0, 0, 0), "500"},
                                             {"paintGreen", ColorI(40, 200, 60), "500"}};
}

TEST_F(BaseTexturePixelsTest, TheComposedTextureIsTheLayersBlendWithinOneStep)
{
   TerrainBlock* block = colouredBlock("compose.ter", 64, PaintedLayers, "256");
   ASSERT_NE(block, nullptr);
   block->_updateBaseTexture(false);
   GFXTextureObject* composed = block->getBaseTexture();
   ASSERT_NE(composed, nullptr);
   ASSERT_EQ(composed->getWidth(), 256u);
   const std::vector<U8> bgra = pixelsOf(composed);
   ASSERT_EQ(bgra.size(), 256u * 256 * 4);
   std::vector<U8> rgba(bgra.size());
   for (size_t i = 0; i < bgra.size(); i += 4)
   {
      // The texture reads back as blue, green, red, alpha and the reference takes red first: a
      // texel of paintRed arrives as 20, 30, 220 and is written as 220, 30, 20.
      rgba[i] = bgra[i + 2];
      rgba[i + 1] = bgra[i + 1];
      rgba[i + 2] = bgra[i];
      rgba[i + 3] = bgra[i + 3];
   }
   std::ofstream(host("composed.rgba"), std::ios::binary)
      .write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
   EXPECT_EQ(renderReference({"compose"}, composeSpec(host("compose.ter"), 256, PaintedLayers, host("composed.rgba"),
                                                      "\"perBlend\": 1")),
             "ok 65536\n");
}

TEST_F(BaseTexturePixelsTest, TheCacheIsWrittenAsDXT1WhenOlderThanTheFileAndKeptWhenNewer)
{
   namespace fs = std::filesystem;
   // Made and cached by the block's add.
   TerrainBlock* first = colouredBlock("cache.ter", 64, PaintedLayers, "1024");
   ASSERT_NE(first, nullptr);
   const std::string cache = host("cache_basetex.dds");
   ASSERT_TRUE(fs::exists(cache));
   // DXT1 stores each 4 x 4 block in 8 bytes, so the top level takes 256 x 256 x 8 = 524288 bytes.
   // A full mip chain from 1024 down to 1 has 11 levels.
   EXPECT_EQ(renderReference({"dds", cache}), "DDS  124 1024 1024 DXT1 11 524288\n");
   // DXT1 keeps two colours and two blends of them per 4 x 4 block in 5, 6 and 5 bits: where three layers
   // meet inside a block it strays far from some texels, but little on average.
   EXPECT_EQ(renderReference({"compose"}, composeSpec(host("cache.ter"), 1024, PaintedLayers, cache,
                                                      "\"tolerance\": 32, \"meanTolerance\": 4")),
             "ok 1048576\n");
   ASSERT_NE(first->getBaseTexture(), nullptr);
   EXPECT_EQ(first->getBaseTexture()->getWidth(), 1024u);
   // A texture composed in place is a render target, as the size test checks, so this tells the
   // two sources apart.
   EXPECT_FALSE(first->getBaseTexture()->mProfile->isRenderTarget()) << "loaded from the cache";
   // The client block goes, but the block it was made from stays in madeBlocks, so each case below
   // can make a new ghost of it that meets the cache afresh.
   for (SimObjectPtr<TerrainBlock>& ghost : ghosts)
      ghost->deleteObject();
   ghosts.clear();

   struct Case
   {
      const char* what;
      S32 cacheAge; ///< seconds the cache is older than the terrain file
      bool rewritten;
   };
   // The age is subtracted from the terrain file's time: 100 dates the cache 100 seconds before
   // it, -100 dates it 100 seconds after.
   const Case cases[] = {{"an older cache", 100, true}, {"a newer cache", -100, false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // A cache of another size, so that one made again shows.
      {
         GBitmap small(16, 16, false, GFXFormatR8G8B8A8);
         DDSFile* dds = DDSFile::createFromBitmap(&small);
         ASSERT_TRUE(dds && dds->compressDXT(GFXFormatDXT1));
         FileStream stream;
         ASSERT_TRUE(stream.open(cache.c_str(), FileStream::Write));
         ASSERT_TRUE(dds->write(stream));
         delete dds;
      }
      const auto fileTime = fs::last_write_time(host("cache.ter"));
      // Done after the scope above has closed the stream, as a later write would set the cache's
      // time to the present again.
      fs::last_write_time(cache, fileTime - std::chrono::seconds(c.cacheAge));
      // Making the ghost is what compares the two times; no update is called by hand here.
      TerrainBlock* block = ghostOf(madeBlocks.back());
      ASSERT_NE(block, nullptr);
      // The small cache is 16 x 16, so finding 1024 x 1024 in the header means that the file was
      // written again.
      EXPECT_EQ(renderReference({"dds", cache}).find(" 1024 1024 DXT1 ") != std::string::npos, c.rewritten);
      ASSERT_NE(block->getBaseTexture(), nullptr);
      EXPECT_EQ(block->getBaseTexture()->getWidth(), c.rewritten ? 1024u : 16u) << "the block draws with the cache";
      // Removed so that the next case starts from a new ghost and not from a block that has its
      // texture already.
      block->deleteObject();
      ghosts.clear();
   }
}
