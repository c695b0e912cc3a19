/*
 * Checks the console listings of graphics resources, vertex layouts, occlusion query names, the
 * normalisation cube map and the general fence. The fixture builds a known set of resources on a
 * logging device before each of its tests, and the listing tests depend on exactly that set.
 * Console output is captured and compared as text, cube map texels are compared with the results
 * of a reference script, and the fence is judged by the calls the device logged.
 */
#include "console/consoleCapture.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxVertexLayout.h"
#include "loggingDevice.h"
#include "referenceCases.h"

#include <gtest/gtest.h>

#include <cinttypes>

using namespace gfxtest;

namespace
{
   /// A resource of no kind the listings know.
   class StrayResource : public GFXResource
   {
   public:
      void zombify() override {}
      void resurrect() override {}
      String describeSelf() const override { return "stray"; }
   };

   // Holds one device and at least one resource of each listed kind except texture targets, so
   // that the listings also have a kind with nothing in it. Adding a resource here changes the
   // counts the tests expect.
   class ResourceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         device = new LoggingDevice;
         // Objects made directly with new are registered by hand. Those made through the device's
         // own create calls further down are not, and the listings count them all the same.
         auto add = [&](auto* resource) {
            resource->registerResourceWithDevice(device);
            return resource;
         };
         textures[0] = add(new LoggingTexture(device, nullptr, "t0"));
         textures[1] = add(new LoggingTexture(device, nullptr, "t1"));
         shader = add(new LoggingShader("a shader"));
         window = add(new LoggingWindowTarget(*device, "w", Point2I(8, 8)));
         cube = device->createCubemap();
         vertices.set(device, 30, nullptr, 32, GFXBufferTypeDynamic);
         indices.set(device, 12, 4, GFXBufferTypeStatic);
         fence = device->createFence();
         block = device->createStateBlock(GFXStateBlockDesc());
      }
      void TearDown() override
      {
         // A plain pointer, so nothing else frees it; it goes while its device still exists. The
         // handles are released only when the fixture object is destroyed, after the device is
         // gone.
         delete fence;
         GFXDevice::destroy();
      }

      // Gives lower-case hexadecimal digits without a 0x prefix or padding, the form the listings
      // print, so that expected lines can be built from live pointers.
      static std::string addr(const void* p)
      {
         char text[32];
         std::snprintf(text, sizeof(text), "%" PRIxPTR, uintptr_t(p));
         return text;
      }

      LoggingDevice* device = nullptr;
      StrongRefPtr<GFXTextureObject> textures[2];
      GFXShaderRef shader;
      GFXWindowTargetRef window;
      GFXCubemapHandle cube;
      GFXVertexBufferHandleBase vertices;
      GFXPrimitiveBufferHandle indices;
      GFXFence* fence = nullptr;
      GFXStateBlockRef block;
   };
}

TEST_F(ResourceTest, ListingsCountByKindAndSinceTheLastFlag)
{
   ConsoleCapture capture;
   Con::evaluate("listGFXResources();");
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"GFX currently has:", "   2 allocated textures",
                                                        "   1 allocated shaders", "   0 allocated texture targets",
                                                        "   1 allocated window targets", "   1 allocated cubemaps",
                                                        "   1 allocated vertex buffers",
                                                        "   1 allocated primitive buffers", "   1 allocated fences",
                                                        "   1 allocated state blocks"}));

   // Flags what exists at this moment, so only the texture created afterwards counts as unflagged.
   Con::evaluate("flagCurrentGFXResources();");
   StrongRefPtr<GFXTextureObject> later = new LoggingTexture(device, nullptr, "later");
   later->registerResourceWithDevice(device);
   capture.clear();
   Con::evaluate("listGFXResources(true);");
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"GFX currently has:", "   1 unflagged textures",
                                                        "   0 unflagged shaders", "   0 unflagged texture targets",
                                                        "   0 unflagged window targets", "   0 unflagged cubemaps",
                                                        "   0 unflagged vertex buffers",
                                                        "   0 unflagged primitive buffers", "   0 unflagged fences",
                                                        "   0 unflagged state blocks"}));

   // With the flags cleared, the same filter lets everything through again: the two textures of
   // SetUp and the later one make 3. Index 0 of the captured texts is the heading, index 1 the
   // textures.
   Con::evaluate("clearGFXResourceFlags();");
   capture.clear();
   Con::evaluate("listGFXResources(1);");
   EXPECT_EQ(capture.texts()[1], "   3 unflagged textures");

   // Its line comes out ahead of the heading, which moves the texture count from index 1 to index
   // 2. Being a local object, it is gone before TearDown destroys the device.
   StrayResource stray;
   stray.registerResourceWithDevice(device);
   capture.clear();
   Con::evaluate("listGFXResources(false);");
   EXPECT_EQ(capture.texts()[0], "Unknown resource: " + addr(&stray));
   EXPECT_EQ(capture.texts()[2], "   3 allocated textures");
}

TEST_F(ResourceTest, DescribeListsOnlyTheNamedKindsThatHaveResources)
{
   ConsoleCapture capture;
   Con::evaluate("describeGFXResources(\"GFXShader GFXStateBlock GFXTextureTarget\", \"\");");
   // Texture targets are asked for too, but none exists, so they get no section at all, not even
   // an empty one. The casts matter because the address printed is that of the GFXResource base,
   // which can differ from the address of the derived object.
   const std::vector<std::string> expected = {
      "--------Dumping GFX shaders descriptions...----------",
      "Addr: " + addr(static_cast<GFXResource*>(shader.getPointer())) + " a shader",
      "--------------------Done---------------------",
      "",
      "--------Dumping GFX stateblocks descriptions...----------",
      "Addr: " + addr(static_cast<GFXResource*>(block.getPointer())) + " " + block->describeSelf().utf8(),
      "--------------------Done---------------------",
      "",
   };
   EXPECT_EQ(capture.texts(), expected);

   capture.clear();
   Con::evaluate("describeGFXResources(\"\", \"\");");
   // Searched as one text, because only the section titles and two details are checked and the
   // order of the sections is left open.
   const std::string all = capture.text();
   for (const char* title : {"texture", "window target", "vertex buffers", "primitive buffers", "fences", "cubemaps",
                             "shaders", "stateblocks"})
      EXPECT_NE(all.find(std::string("Dumping GFX ") + title + " descriptions"), std::string::npos) << title;
   // These numbers go back to the set calls in SetUp: 30 vertices of 32 bytes, then 12 indices
   // forming 4 primitives.
   EXPECT_NE(all.find("numVerts: 30 vertSize: 32 bufferType: Dynamic"), std::string::npos);
   EXPECT_NE(all.find("indexCount:     12 primCount:      4 refCount: 2 path: "), std::string::npos);
}

TEST(GFXVertexLayout, DescriptionIsTheFormatsIdentity)
{
   GFXVertexLayout layout;
   layout.initPNTBTT();
   // Each element adds one line with its semantic, its semantic index and the number of its type,
   // in the order in which the elements were added.
   EXPECT_STREQ(layout.getDescription().utf8(),
                "POSITION,0,2\nNORMAL,0,2\nTANGENT,0,2\nBINORMAL,0,2\nTEXCOORD,0,1\nTEXCOORD,1,1\n");
   EXPECT_EQ(layout.getTexCoordCount(), 2u);
   EXPECT_TRUE(layout.hasNormalAndTangent());
   EXPECT_FALSE(layout.hasColor());
   // Four elements of three floats take 48 bytes and two texture coordinates of two floats take
   // 16, 64 in all.
   EXPECT_EQ(layout.getSizeInBytes(), 4 * 12u + 2 * 8u);

   GFXVertexLayout shouted;
   shouted.addElement("position", GFXDeclType_Float3);
   GFXVertexLayout plain;
   plain.addElement("POSITION", GFXDeclType_Float3);
   // Case makes no difference when two whole layouts are compared.
   EXPECT_TRUE(shouted.isEqual(plain));
   // Only the exact semantic counts for the derived flags.
   EXPECT_EQ(shouted.getTexCoordCount(), 0u);
   plain.addElement("TEXCOORD", GFXDeclType_Float2, 3);
   EXPECT_FALSE(shouted.isEqual(plain));
   plain.clear();
   EXPECT_STREQ(plain.getDescription().utf8(), "");

   // Pairs an init method with the description it must produce. The member pointer lets one loop
   // run them all, each on a new layout, so no elements carry over.
   struct Preset
   {
      void (GFXVertexLayout::*init)();
      const char* description;
   };
   const Preset presets[] = {
      {&GFXVertexLayout::initPT, "POSITION,0,2\nTEXCOORD,0,1\n"},
      {&GFXVertexLayout::initPC, "POSITION,0,2\nCOLOR,0,4\n"},
      {&GFXVertexLayout::initPNC, "POSITION,0,2\nNORMAL,0,2\nCOLOR,0,4\n"},
      {&GFXVertexLayout::initPCT, "POSITION,0,2\nCOLOR,0,4\nTEXCOORD,0,1\n"},
      {&GFXVertexLayout::initPNT, "POSITION,0,2\nNORMAL,0,2\nTEXCOORD,0,1\n"},
      {&GFXVertexLayout::initPNTT, "POSITION,0,2\nNORMAL,0,2\nTANGENT,0,2\nTEXCOORD,0,1\n"},
   };
   for (const Preset& p : presets)
   {
      GFXVertexLayout l;
      (l.*p.init)();
      EXPECT_STREQ(l.getDescription().utf8(), p.description);
   }
   EXPECT_EQ(GFXVertexLayout::getElementSize(GFXDeclType_Color), 4u);
   // 99 is no declaration type; such a value yields a size of 0.
   EXPECT_EQ(GFXVertexLayout::getElementSize(99), 0u);
}

TEST(GFXOcclusionQuery, StatusNames)
{
   // Statuses 0 to 4 have names of their own, while 5 to 7 fall back to the same text.
   const char* names[] = {"Unset", "Waiting", "Error", "Occluded", "Visible", "Unknown", "Unknown", "Unknown"};
   for (U32 status = 0; status < 8; ++status)
      EXPECT_STREQ(GFXOcclusionQuery::statusToString(status).utf8(), names[status]) << status;
}

TEST_F(ResourceTest, NormalisationCubeMapMatchesTheReferenceTexelForTexel)
{
   const auto cases = runReferenceScript("cubeReference.py");
   ASSERT_EQ(cases.count("face"), 1u);
   ASSERT_EQ(cases.at("face").size(), 6u);

   LoggingCubemap* map = static_cast<LoggingCubemap*>(cube.getPointer());
   ASSERT_TRUE(map->initNormalize(4));
   for (const ReferenceCase& face : cases.at("face"))
   {
      // The first input is the face's index, so the cases may come in any order.
      const U32 k = U32(face.in[0]);
      ASSERT_TRUE(map->faces[k]) << k;
      const GBitmap* bitmap = static_cast<LoggingTexture*>(map->faces[k].getPointer())->uploaded.get();
      ASSERT_NE(bitmap, nullptr);
      ASSERT_EQ(bitmap->getFormat(), GFXFormatR8G8B8);
      ASSERT_EQ(bitmap->getWidth(), 4u);
      // Three bytes for each of 4 x 4 texels make 48 values. They are compared without a
      // tolerance, so the rounding has to agree as well.
      ASSERT_EQ(face.out.size(), 4u * 4u * 3u);
      for (U32 i = 0; i < face.out.size(); ++i)
         EXPECT_EQ(bitmap->getBits()[i], U8(face.out[i])) << "face " << k << " byte " << i;
   }
}

TEST_F(ResourceTest, NormalisationCubeMapRefusesEdgesWithoutTexelSpacing)
{
   LoggingCubemap* map = static_cast<LoggingCubemap*>(cube.getPointer());
   for (U32 size : {0u, 1u})
   {
      // Made anew for each size, so that the count of one error belongs to this call alone.
      ConsoleCapture capture;
      EXPECT_FALSE(map->initNormalize(size));
      EXPECT_EQ(capture.all().size(), 1u);
      EXPECT_EQ(capture.all()[0].level, U32(ConsoleLogEntry::Error));
      EXPECT_FALSE(map->faces[0]);
   }
   // Two texels are the smallest edge accepted, and the two refusals before must not keep the same
   // cube map from being initialised now.
   EXPECT_TRUE(map->initNormalize(2));
}

TEST_F(ResourceTest, GeneralFenceWithoutARenderTargetStaysUninitialisedAndUnsupported)
{
   // createFence promises only a GFXFence, so the cast also checks which kind the logging device
   // hands out.
   GFXGeneralFence* general = dynamic_cast<GFXGeneralFence*>(fence);
   ASSERT_NE(general, nullptr);
   EXPECT_EQ(general->getStatus(), GFXFence::Unsupported);
   device->takeCalls();
   general->issue();
   general->issue();
   // Has to return although nothing was ever drawn, and must not allocate: the two textures logged
   // belong to the two issues.
   general->block();
   EXPECT_FALSE(general->isInitialized());
   // Each issue tried again: a render texture was made, but there was no target to draw into.
   EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"allocTexture 2x2", "allocTexture 2x2"}));
}
