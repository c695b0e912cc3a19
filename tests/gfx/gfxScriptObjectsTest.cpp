/*
 * Creates state block, sampler and cube map objects from script text, then checks both the native
 * state they hold and the values the script reads back. The objects are found again by their
 * script names, which stay taken until the fixture deletes them after each test. The cube map
 * tests add a logging device and a tiny image format, so that faces can be two-byte files in the
 * script directory. They then compare the calls that reached the device, which shows whether a
 * cube map was made again or left alone.
 */
#include "../console/scriptDirFixture.h"
#include "console/consoleCapture.h"
#include "console/objects/sim.h"
#include "core/stream/stream.h"
#include "gfx/sim/cubemapData.h"
#include "gfx/sim/gfxStateBlockData.h"
#include "gfx/gfxTextureProfile.h"
#include "loggingDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gfxtest;

namespace
{
   // The cast gives null for an object of another class, so the tests assert the result before
   // they use it.
   template <class T>
   T* find(const char* name)
   {
      return dynamic_cast<T*>(Sim::findObject(name));
   }

   class ScriptObjectsTest : public ScriptDirTest
   {
   protected:
      void TearDown() override
      {
         // Script objects outlive the test body, and a leftover name would clash with the object
         // of the next test. They are deleted ahead of the device because a cube map object can
         // still hold textures made by it. The isObject guards allow for tests that create only
         // some of them or delete them on their own.
         Con::evaluate("if (isObject(Sampler)) Sampler.delete(); if (isObject(Block)) Block.delete();"
                       "if (isObject(Other)) Other.delete(); if (isObject(Cube)) Cube.delete();");
         GFXDevice::destroy();
         ScriptDirTest::TearDown();
      }
   };
}

TEST_F(ScriptObjectsTest, AStateBlockTakesItsFieldsAndTheSamplersItNames)
{
   Con::evaluate("new GFXSamplerStateData(Sampler) { magFilter = \"GFXTextureFilterPoint\"; };"
                 "new GFXStateBlockData(Block) { samplersDefined = true; samplerStates[2] = Sampler;"
                 "   zDefined = true; zBias = 1.5; blendDefined = true; blendSrc = \"GFXBlendSrcAlpha\";"
                 "   cullDefined = true; cullMode = \"GFXCullNone\"; stencilMask = 255;"
                 "   colorWriteDefined = true; colorWriteGreen = false; textureFactor = \"10 20 30 40\"; };");
   GFXStateBlockData* block = find<GFXStateBlockData>("Block");
   ASSERT_NE(block, nullptr);

   // Starts from the defaults, so comparing the whole description also catches a script field that
   // changes a member it has no business with.
   GFXStateBlockDesc expected;
   expected.samplersDefined = true;
   expected.samplers[2].magFilter = GFXTextureFilterPoint;
   expected.zDefined = true;
   expected.zBias = 1.5f;
   expected.blendDefined = true;
   expected.blendSrc = GFXBlendSrcAlpha;
   expected.cullDefined = true;
   expected.cullMode = GFXCullNone;
   expected.stencilMask = 255;
   expected.colorWriteDefined = true;
   expected.colorWriteGreen = false;
   expected.textureFactor = ColorI(10, 20, 30, 40);
   EXPECT_TRUE(block->getState().isSameAs(expected)) << block->getState().describeSelfText().utf8();

   // Reading a field turns the native value back into text: an enumeration into its name, a
   // sampler reference into the object's name, and a slot never set into an empty string.
   EXPECT_STREQ(Con::evaluate("return Block.zBias;"), "1.5");
   EXPECT_STREQ(Con::evaluate("return Block.cullMode;"), "GFXCullNone");
   EXPECT_STREQ(Con::evaluate("return Block.samplerStates[2];"), "Sampler");
   EXPECT_STREQ(Con::evaluate("return Block.samplerStates[3];"), "");

   // The sampler was copied when the block was added; later changes stay with the sampler.
   Con::evaluate("Sampler.magFilter = \"GFXTextureFilterNone\";");
   EXPECT_EQ(block->getState().samplers[2].magFilter, GFXTextureFilterPoint);
}

TEST_F(ScriptObjectsTest, SamplerFieldsTakeTheirEnumerations)
{
   Con::evaluate("new GFXSamplerStateData(Sampler) { addressModeU = \"GFXAddressClamp\";"
                 "   colorArg1 = \"GFXTATexture OneMinus\"; alphaArg2 = \"GFXTADiffuse AlphaReplicate\";"
                 "   resultArg = \"GFXTATemp\"; textureColorOp = \"GFXTOPModulate2X\"; mipLODBias = -0.5;"
                 "   maxAnisotropy = 8; textureTransform = \"GFXTTFProjected\"; };");
   GFXSamplerStateData* sampler = find<GFXSamplerStateData>("Sampler");
   ASSERT_NE(sampler, nullptr);
   const GFXSamplerStateDesc& state = sampler->getState();
   EXPECT_EQ(state.addressModeU, GFXAddressClamp);
   // Not mentioned in the script, so it has to keep its default.
   EXPECT_EQ(state.addressModeV, GFXAddressWrap);
   // The words of the field are joined as bits: OneMinus adds 16 to the base argument, and
   // AlphaReplicate adds 32.
   EXPECT_EQ(state.colorArg1, U32(GFXTATexture | 16));
   EXPECT_EQ(state.alphaArg2, U32(GFXTADiffuse | 32));
   EXPECT_EQ(state.resultArg, U32(GFXTATemp));
   EXPECT_EQ(state.textureColorOp, GFXTOPModulate2X);
   EXPECT_EQ(state.mipLODBias, -0.5f);
   EXPECT_EQ(state.maxAnisotropy, 8u);
   EXPECT_EQ(state.textureTransform, U32(GFXTTFProjected));
   // The joined number is taken apart again into the words it was made from.
   EXPECT_STREQ(Con::evaluate("return Sampler.colorArg1;"), "GFXTATexture OneMinus");
}

TEST_F(ScriptObjectsTest, ReferencesToOtherObjectsOrToDeletedSamplersAreEmpty)
{
   // Slot 0 names an object of the wrong class. Slots 1 and 5 share one sampler, so that a single
   // deletion has to empty two references.
   Con::evaluate("new GFXSamplerStateData(Sampler) { minFilter = \"GFXTextureFilterNone\"; };"
                 "new SimObject(Other);"
                 "new GFXStateBlockData(Block) { samplerStates[0] = Other; samplerStates[1] = Sampler;"
                 "   samplerStates[5] = Sampler; };");
   GFXStateBlockData* block = find<GFXStateBlockData>("Block");
   ASSERT_NE(block, nullptr);
   // The wrong object supplies no state, so the slot keeps the default filter, while the reference
   // itself still reads back as Other further down.
   EXPECT_EQ(block->getState().samplers[0].minFilter, GFXTextureFilterLinear) << "not a sampler object";
   EXPECT_EQ(block->getState().samplers[1].minFilter, GFXTextureFilterNone);
   EXPECT_EQ(block->getState().samplers[5].minFilter, GFXTextureFilterNone);

   // Reading a reference to a deleted object must not reach the freed object.
   Con::evaluate("Sampler.delete();");
   // The two slots are joined around a bar, so two empty values read as the bar alone.
   EXPECT_STREQ(Con::evaluate("return Block.samplerStates[1] @ \"|\" @ Block.samplerStates[5];"), "|");
   EXPECT_STREQ(Con::evaluate("return Block.samplerStates[0];"), "Other");

   // A reference that is changed stops being watched: deleting the old object leaves the new one alone.
   Con::evaluate("new GFXSamplerStateData(Sampler);"
                 "Block.samplerStates[0] = Sampler; Other.delete();");
   EXPECT_STREQ(Con::evaluate("return Block.samplerStates[0];"), "Sampler");
   Con::evaluate("Block.delete();");
   Con::evaluate("Sampler.delete();"); // the block is gone: nothing of it is told
}

namespace
{
   // A tiny image format of the test's own: two bytes of width and height, then grey pixels.
   bool readTestImage(Stream& stream, GBitmap* bitmap)
   {
      U8 width = 0, height = 0;
      // A stream that ends early and a size of zero are both refused. No pixel is read after the
      // two size bytes, so a file of just those two bytes loads.
      if (!stream.readU8(&width) || !stream.readU8(&height) || !width || !height)
         return false;
      bitmap->allocateBitmap(width, height, false, GFXFormatR8G8B8);
      return true;
   }

   class CubemapDataTest : public ScriptObjectsTest
   {
   protected:
      void SetUp() override
      {
         ScriptObjectsTest::SetUp();
         // SetUp runs for each test, but a registered format is not taken back by any TearDown
         // here, so the static flag limits the registration to the first run.
         static bool registered = false;
         if (!registered)
         {
            GBitmap::Registration registration;
            registration.extensions.push_back("tstimg");
            registration.readFunc = readTestImage;
            GBitmap::registerImageFormat(registration);
            registered = true;
         }
         // Not owned through this pointer: the TearDown inherited from ScriptObjectsTest destroys
         // the device, after the script objects.
         device = new LoggingDevice;
      }

      // Each file holds only the bytes 4 and 4, which readTestImage turns into a bitmap of 4 x 4
      // pixels. Faces left out of the list do not exist on disk.
      void writeFaces(std::vector<const char*> names)
      {
         for (const char* name : names)
            write(std::string("faces/") + name + ".tstimg", std::string("\x04\x04", 2));
      }

      LoggingDevice* device = nullptr;
   };

   // Slot 3 holds ny, the face that the test of the missing face leaves unwritten at first;
   // changing the order here would break the path it reads from that slot.
   const char* const CubeScript = "new CubemapData(Cube) { cubeFace[0] = \"faces/px.tstimg\";"
                                  "   cubeFace[1] = \"faces/nx.tstimg\"; cubeFace[2] = \"faces/py.tstimg\";"
                                  "   cubeFace[3] = \"faces/ny.tstimg\"; cubeFace[4] = \"faces/pz.tstimg\";"
                                  "   cubeFace[5] = \"faces/nz.tstimg\"; };";

   // Keeps the calls whose text starts with "cubemap"; rfind from position 0 can match only there.
   // Taking the calls also removes them from the device's log, so the ones filtered out are lost,
   // and a second call sees only what was logged in between.
   std::vector<std::string> cubeCalls(LoggingDevice* device)
   {
      std::vector<std::string> out;
      for (const std::string& call : device->takeCalls())
         if (call.rfind("cubemap", 0) == 0)
            out.push_back(call);
      return out;
   }
}

TEST_F(CubemapDataTest, AStaticCubeMapWithAMissingFaceStaysEmptyUntilTheFaceExists)
{
   writeFaces({"px", "nx", "py", "pz", "nz"});
   Con::evaluate(CubeScript);
   CubemapData* cube = find<CubemapData>("Cube");
   ASSERT_NE(cube, nullptr);
   // Read back from the object, because the error has to quote the path as the field holds it.
   const std::string missing = Con::evaluate("return Cube.cubeFace[3];");

   ConsoleCapture capture;
   cube->createMap();
   EXPECT_EQ(capture.errors(),
             std::vector<std::string>{"CubemapData::createMap - Failed to load texture '" + missing + "'"});
   // One missing face is enough to leave no cube map at all, even though the other five files
   // exist.
   EXPECT_EQ(cube->getCubemap(), nullptr);

   // The next call tries again.
   writeFaces({"ny"});
   capture.clear();
   // Throws away what the failed attempt logged, so that the check below sees only the retry.
   device->takeCalls();
   cube->createMap();
   EXPECT_TRUE(capture.errors().empty());
   ASSERT_NE(cube->getCubemap(), nullptr);
   EXPECT_EQ(cubeCalls(device), std::vector<std::string>{"cubemap made initStatic"});
   auto* made = static_cast<LoggingCubemap*>(cube->getCubemap());
   // The width of 4 comes from the size bytes in the files, which shows that each face was really
   // loaded from its image.
   for (const GFXTexHandle& face : made->faces)
   {
      ASSERT_TRUE(face.isValid());
      EXPECT_EQ(face->mBitmapSize.x, 4);
   }

   // Once made, createMap leaves it; updateFaces replaces it unless a face fails.
   GFXCubemap* first = cube->getCubemap();
   cube->createMap();
   EXPECT_EQ(cube->getCubemap(), first);
   EXPECT_TRUE(cubeCalls(device).empty());

   Con::evaluate("Cube.updateFaces();");
   EXPECT_NE(cube->getCubemap(), first);
   EXPECT_EQ(cubeCalls(device), std::vector<std::string>{"cubemap made initStatic"});

   GFXCubemap* second = cube->getCubemap();
   Con::evaluate("Cube.cubeFace[0] = \"faces/gone.tstimg\";");
   capture.clear();
   Con::evaluate("Cube.updateFaces();");
   EXPECT_EQ(capture.errors().size(), 1u);
   // A failed update leaves the previous cube map in place, so the object still has one to offer.
   EXPECT_EQ(cube->getCubemap(), second);
}

TEST_F(CubemapDataTest, ADynamicCubeMapGetsADepthBufferOfItsSize)
{
   Con::evaluate("new CubemapData(Cube) { dynamic = true; dynamicSize = 256; dynamicFarDist = 250; };");
   CubemapData* cube = find<CubemapData>("Cube");
   ASSERT_NE(cube, nullptr);
   // The script sets only the far distance, so the near one shows its default.
   EXPECT_STREQ(Con::evaluate("return Cube.dynamicFarDist SPC Cube.dynamicNearDist;"), "250 0.1");

   device->takeCalls();
   cube->createMap();
   ASSERT_NE(cube->getCubemap(), nullptr);
   EXPECT_EQ(cube->getCubemap()->getSize(), 256u);
   EXPECT_EQ(cube->getCubemap()->getFormat(), GFXFormatR8G8B8A8);
   // Rendering to a face uses this buffer alongside it, so its width and height have to match the
   // cube's edge of 256.
   GFXTextureObject* depth = cube->getDepthBuffer();
   ASSERT_NE(depth, nullptr);
   EXPECT_EQ(depth->getWidth(), 256u);
   EXPECT_EQ(depth->getHeight(), 256u);
   EXPECT_EQ(depth->getFormat(), GFXFormatD24S8);
   EXPECT_EQ(depth->getMipLevels(), 1u);
   EXPECT_EQ(depth->getProfile(), &GFXDefaultZTargetProfile);
   EXPECT_EQ(cubeCalls(device), std::vector<std::string>{"cubemap made initDynamic 256"});

   cube->createMap();
   EXPECT_TRUE(cubeCalls(device).empty()) << "a second call does nothing";
}

TEST_F(CubemapDataTest, DynamicSizesNoDeviceCouldHoldAreRefused)
{
   // Covers both ends of the range. Taken as an unsigned 32-bit number, -256 would be 4294967040,
   // so a negative size must not pass for a large valid one. Each refusal logs one error and
   // leaves neither a cube map nor a depth buffer behind.
   for (const char* size : {"0", "-256", "1000000"})
   {
      Con::evaluate((std::string("new CubemapData(Cube) { dynamic = true; dynamicSize = ") + size + "; };").c_str());
      CubemapData* cube = find<CubemapData>("Cube");
      ASSERT_NE(cube, nullptr);
      ConsoleCapture capture;
      cube->createMap();
      EXPECT_EQ(cube->getCubemap(), nullptr) << size;
      EXPECT_EQ(cube->getDepthBuffer(), nullptr) << size;
      EXPECT_EQ(capture.errors().size(), 1u) << size;
      // The next round creates an object of the same name, so this one has to go first.
      Con::evaluate("Cube.delete();");
   }
}

TEST_F(CubemapDataTest, GetFilenameNamesTheDeclaringScript)
{
   // Declared in a file run through exec, so that there is a script for getFilename to report. The
   // check searches within the result and therefore accepts a path in front of the name.
   write("cubes.cs", "new CubemapData(Cube);");
   Con::evaluate("exec(\"cubes.cs\");");
   ASSERT_NE(find<CubemapData>("Cube"), nullptr);
   const std::string file = Con::evaluate("return Cube.getFilename();");
   EXPECT_NE(file.find("cubes.cs"), std::string::npos) << file;
}
