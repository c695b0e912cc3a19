/*
 * Checks that state block descriptions hash, print, merge and share cached blocks by the values of
 * their fields. One table of small changes drives the hash and cache tests: each change is applied
 * to a default description in C++ and also sent as text to a reference script, whose checksum the
 * engine's hash has to match. The cache tests run on a LoggingDevice made anew for each test and
 * tell blocks apart by pointer. The script also supplies a field value that makes two different
 * descriptions hash alike, which the collision test needs.
 */
#include "../core/fsTestSupport.h"
#include "console/consoleCapture.h"
#include "gfx/gfxStateBlock.h"
#include "loggingDevice.h"
#include "platform/platformVolume.h"
#include "referenceCases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using namespace gfxtest;

namespace
{
   // The text and the function must describe the same change and be edited together. The script
   // sees only the text and the engine only the function, so a mismatch shows up as a hash
   // difference under the case's name.
   struct DescCase
   {
      const char* name;
      const char* fields; ///< the same change as text for the reference script
      std::function<void(GFXStateBlockDesc&)> change;
   };

   // One change per group and kind of field, including fields of groups the description leaves undefined.
   const std::vector<DescCase>& descCases()
   {
      // Built on the first call and kept for the whole run, so the returned reference stays valid.
      // The order matters, because the hash test pairs the script's lines with these entries by
      // index. "undefinedBlendOp" alters blendOp while blendDefined stays unset: such a field
      // still has to count in the hash and in the cache lookup.
      static const std::vector<DescCase> cases = {
         {"default", "", [](GFXStateBlockDesc&) {}},
         {"blend", "blendDefined=1 blendEnable=1 blendSrc=4 blendDest=5",
          [](GFXStateBlockDesc& d) { d.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha); }},
         {"undefinedBlendOp", "blendOp=3", [](GFXStateBlockDesc& d) { d.blendOp = GFXBlendOpMin; }},
         {"separateAlpha", "separateAlphaBlendDest=9",
          [](GFXStateBlockDesc& d) { d.separateAlphaBlendDest = GFXBlendInvDestColor; }},
         {"alphaRef", "alphaTestRef=-7", [](GFXStateBlockDesc& d) { d.alphaTestRef = -7; }},
         {"colorWrites", "colorWriteDefined=1 colorWriteGreen=0 colorWriteAlpha=0",
          [](GFXStateBlockDesc& d) { d.setColorWrites(true, false, true, false); }},
         {"cull", "cullDefined=1 cullMode=0", [](GFXStateBlockDesc& d) { d.setCullMode(GFXCullNone); }},
         {"zBias", "zBias=1.5", [](GFXStateBlockDesc& d) { d.zBias = 1.5f; }},
         {"zSlopeBias", "zSlopeBias=-0.25", [](GFXStateBlockDesc& d) { d.zSlopeBias = -0.25f; }},
         {"stencil", "stencilDefined=1 stencilEnable=1 stencilFailOp=2 stencilMask=255",
          [](GFXStateBlockDesc& d) {
             // The flags are set by hand along with the two values. 255 differs from the default
             // mask, which prints as 0xffffffff, so the mask takes part in the change too.
             d.stencilDefined = d.stencilEnable = true;
             d.stencilFailOp = GFXStencilOpReplace;
             d.stencilMask = 255;
          }},
         {"ffLighting", "ffLighting=1", [](GFXStateBlockDesc& d) { d.ffLighting = true; }},
         {"fillMode", "fillMode=2", [](GFXStateBlockDesc& d) { d.fillMode = GFXFillWireframe; }},
         {"sampler0", "samplers0.minFilter=1", [](GFXStateBlockDesc& d) { d.samplers[0].minFilter = GFXTextureFilterPoint; }},
         {"sampler15Bias", "samplers15.mipLODBias=0.5", [](GFXStateBlockDesc& d) { d.samplers[15].mipLODBias = 0.5f; }},
         {"sampler7Arg", "samplers7.colorArg1=18", [](GFXStateBlockDesc& d) { d.samplers[7].colorArg1 = GFXTATexture | GFXTAComplement; }},
         {"textureFactor", "textureFactor=1,2,3,4", [](GFXStateBlockDesc& d) { d.textureFactor = ColorI(1, 2, 3, 4); }},
      };
      return cases;
   }

   // Starts from a default description on every call, so a case differs from the default by its
   // own change alone, and two calls for one case give separate but equal descriptions.
   GFXStateBlockDesc descOf(const DescCase& c)
   {
      GFXStateBlockDesc desc;
      c.change(desc);
      return desc;
   }

   /// The reference script's output for every case.
   std::map<std::string, std::vector<ReferenceCase>> reference()
   {
      // Sends one line per case in table order, for example "cull | cullDefined=1 cullMode=0". The
      // default case has nothing after the bar.
      std::string input;
      for (const DescCase& c : descCases())
         input += std::string(c.name) + " | " + c.fields + "\n";
      // The result is keyed by the kind of line the script printed. The tests below use the kinds
      // "hash" and "forge".
      return runReferenceScript("stateBlockReference.py", input);
   }
}

TEST(GFXStateBlockDesc, HashIsTheCrcOfTheFieldValuesWithoutFinalInversion)
{
   // The script prints "hash | name | crc" in input order; its name column parses as no number.
   const auto cases = reference();
   // Stops the test here when the script gave no hash lines, since at() would throw on the missing
   // key.
   ASSERT_EQ(cases.count("hash"), 1u);
   const auto& hashes = cases.at("hash");
   // The loop indexes both lists with the same i, so the lengths have to agree before it starts.
   ASSERT_EQ(hashes.size(), descCases().size());
   for (U32 i = 0; i < hashes.size(); ++i)
   {
      // The name column is dropped as it is no number, which leaves the checksum as the single
      // value. The check also guards the read of out[0].
      ASSERT_EQ(hashes[i].out.size(), 1u);
      EXPECT_EQ(descOf(descCases()[i]).getHashValue(), U32(hashes[i].out[0])) << descCases()[i].name;
   }
}

TEST(GFXStateBlockDesc, ColorWritesAreStoredInTheirOwnOrderAndDescribed)
{
   GFXStateBlockDesc desc;
   // Green and blue get opposite values, so swapping those two on the way into the fields would
   // fail the checks below.
   desc.setColorWrites(true, false, true, false);
   EXPECT_TRUE(desc.colorWriteDefined);
   EXPECT_TRUE(desc.colorWriteRed);
   EXPECT_TRUE(desc.colorWriteBlue);
   EXPECT_FALSE(desc.colorWriteGreen);
   EXPECT_FALSE(desc.colorWriteAlpha);
   EXPECT_NE(desc.describeSelfText().find("  ColorWrites: r: 1 g: 0 b: 1 a: 0  CullMode: GFXCullCCW\n"),
             std::string::npos)
      << "the colour-write line has no line break of its own";
}

TEST(GFXStateBlockDesc, DescriptionTextNamesEveryValue)
{
   GFXStateBlockDesc desc;
   // The one field moved off its default, so that the fail operation reads differently from the
   // depth-fail and pass operations beside it and has to be printed in its own place.
   desc.stencilFailOp = GFXStencilOpReplace;
   const std::string expected =
      "GFXStateBlockDesc hash value: 0x" + [&] {
         // A 32-bit hash needs at most 8 hex digits and a terminator. %x adds no leading zeros, so
         // a small hash gives a shorter text.
         char hex[16];
         std::snprintf(hex, sizeof(hex), "%x", desc.getHashValue());
         return std::string(hex);
      }() +
      "\n"
      "  AlphaBlend: 0, BlendSrc: GFXBlendOne, BlendDest: GFXBlendOne, BlendOp: GFXBlendOpAdd\n"
      "  SeparateAlphaBlend: 0, SeparateAlphaBlendSrc: GFXBlendOne, SeparateAlphaBlendDest: GFXBlendZero, "
      "SeparateAlphaBlendOp: GFXBlendOpAdd\n"
      "  AlphaTest: 0, AlphaTestFunc: GFXCmpGreaterEqual, AlphaTestRef: 0\n"
      "  ColorWrites: r: 1 g: 1 b: 1 a: 1  CullMode: GFXCullCCW\n"
      "  ZEnable: 1, ZWriteEnable: 1, ZFunc: GFXCmpLessEqual, ZBias: 0.000000, ZSlopeBias: 0.000000\n"
      "  Stencil: 0, StencilFailOp: GFXStencilOpReplace, StencilZFailOp: GFXStencilOpKeep, StencilPassOp: "
      "GFXStencilOpKeep, \n"
      "  stencilFunc: GFXCmpNever, stencilRef: 0, stencilMask: 0xffffffff, stencilWriteMask: 0xffffffff\n"
      "  FF Lighting: 0, VertexColors: 0, fillMode: GFXFillSolid";
   // The match is exact, down to the blank after the pass operation's comma and the missing line
   // break at the end of the text.
   EXPECT_EQ(std::string(desc.describeSelfText().utf8()), expected);
}

TEST(GFXStateBlockDesc, AddDescCopiesDefinedGroupsAndAlwaysVertexColorAndFillMode)
{
   GFXStateBlockDesc base;
   base.setBlend(true, GFXBlendDestColor, GFXBlendZero);
   base.setZReadWrite(false, false);
   base.zBias = 2.0f;
   base.ffLighting = false;
   // addDesc() changes base in place, so the state before the merge has to be copied first.
   const GFXStateBlockDesc before = base;

   // Mixes three kinds of field: the cull group, which is defined and must be copied; vertex
   // colour and fill mode, which are copied without any flag; and lighting, blend and sampler
   // values, which must stay behind.
   GFXStateBlockDesc cullOnly;
   cullOnly.setCullMode(GFXCullCW);
   cullOnly.vertexColorEnable = true;
   cullOnly.fillMode = GFXFillWireframe;
   cullOnly.ffLighting = true;          // never copied
   cullOnly.blendSrc = GFXBlendSrcColor; // its group is undefined
   cullOnly.samplers[3].minFilter = GFXTextureFilterNone;

   base.addDesc(cullOnly);
   // Built from the earlier copy plus the four fields that may change, so the blend and depth
   // values of base are expected to survive the merge.
   GFXStateBlockDesc expected = before;
   expected.cullDefined = true;
   expected.cullMode = GFXCullCW;
   expected.vertexColorEnable = true;
   expected.fillMode = GFXFillWireframe;
   EXPECT_TRUE(base.isSameAs(expected));

   // A defined sampler group brings every sampler and the texture factor.
   GFXStateBlockDesc samplers;
   samplers.samplersDefined = true;
   samplers.samplers[9] = GFXSamplerStateDesc::getClampPoint();
   samplers.textureFactor = ColorI(9, 8, 7, 6);
   base.addDesc(samplers);
   EXPECT_EQ(base.samplers[9].magFilter, GFXTextureFilterPoint);
   EXPECT_EQ(base.textureFactor, ColorI(9, 8, 7, 6));
   EXPECT_TRUE(base.samplersDefined);
   // The layered description never touched its fill mode, so its default, solid, replaces the
   // wireframe left by the first merge. Layering a description for its samplers alone therefore
   // resets this field too.
   EXPECT_EQ(base.fillMode, GFXFillSolid) << "the fill mode always follows the layered description";
}

TEST(GFXSamplerStateDesc, PresetsDifferOnlyInAddressingAndFiltering)
{
   const GFXSamplerStateDesc presets[] = {GFXSamplerStateDesc::getWrapLinear(),
                                          GFXSamplerStateDesc::getClampLinear(),
                                          GFXSamplerStateDesc::getClampPoint()};
   // These arrays run parallel to the presets: entry 2 is the clamp and point pair expected of
   // getClampPoint().
   const GFXTextureAddressMode address[] = {GFXAddressWrap, GFXAddressClamp, GFXAddressClamp};
   const GFXTextureFilterType filter[] = {GFXTextureFilterLinear, GFXTextureFilterLinear, GFXTextureFilterPoint};
   for (U32 i = 0; i < 3; ++i)
   {
      EXPECT_EQ(presets[i].addressModeU, address[i]);
      EXPECT_EQ(presets[i].addressModeW, address[i]);
      EXPECT_EQ(presets[i].minFilter, filter[i]);
      EXPECT_EQ(presets[i].mipFilter, filter[i]);
      EXPECT_EQ(presets[i].textureColorOp, GFXTOPModulate);
      EXPECT_EQ(presets[i].alphaOp, GFXTOPModulate);
   }
}

namespace
{
   // Gives each test a device with an empty block cache. The block references held in a test body
   // go out of scope before TearDown() destroys the device.
   class StateBlockCacheTest : public ::testing::Test
   {
   protected:
      void SetUp() override { device = new LoggingDevice; }
      void TearDown() override { GFXDevice::destroy(); }
      LoggingDevice* device = nullptr;
   };
}

TEST_F(StateBlockCacheTest, EqualDescriptionsShareOneBlockAndAnyChangedFieldMakesAnother)
{
   GFXStateBlockRef first = device->createStateBlock(GFXStateBlockDesc());
   GFXStateBlockRef second = device->createStateBlock(GFXStateBlockDesc());
   EXPECT_EQ(first.getPointer(), second.getPointer());

   // Begins with the default block, which is why the "default" case is skipped below: it would
   // return this same pointer and fail the comparison with the earlier blocks.
   std::vector<GFXStateBlockRef> blocks = {first};
   for (const DescCase& c : descCases())
   {
      if (std::string(c.name) == "default")
         continue;
      GFXStateBlockRef block = device->createStateBlock(descOf(c));
      for (const GFXStateBlockRef& other : blocks)
         EXPECT_NE(block.getPointer(), other.getPointer()) << c.name;
      // Asks again with a newly built description, so the block has to be found by its values and
      // not by the address of the description.
      EXPECT_EQ(device->createStateBlock(descOf(c)).getPointer(), block.getPointer()) << c.name << " again";
      blocks.push_back(block);
   }
   // Repeated requests must add nothing to the cache. The 16 cases, with the default counted once
   // through first, end as 16 blocks.
   EXPECT_EQ(device->stateBlockCacheSize(), blocks.size());
}

TEST_F(StateBlockCacheTest, DescriptionsWhoseHashesCollideGetBlocksOfTheirOwn)
{
   const auto cases = reference();
   ASSERT_EQ(cases.count("forge"), 1u);
   // Changing stencilRef alone would alter the hash. The script's number, put into
   // stencilWriteMask, brings it back to the hash of the default description.
   GFXStateBlockDesc forged;
   forged.stencilRef = 1;
   forged.stencilWriteMask = U32(cases.at("forge")[0].out[0]);
   // Without a real collision the rest of the test would prove nothing, so it ends here if the
   // hashes differ.
   ASSERT_EQ(forged.getHashValue(), GFXStateBlockDesc().getHashValue()) << "the fixture must collide";

   GFXStateBlockRef plain = device->createStateBlock(GFXStateBlockDesc());
   GFXStateBlockRef colliding = device->createStateBlock(forged);
   EXPECT_NE(plain.getPointer(), colliding.getPointer());
   EXPECT_EQ(colliding->getDesc().stencilRef, 1);
   // Both blocks are cached by now under the same hash, so each lookup has to compare the
   // descriptions to return the right one.
   EXPECT_EQ(device->createStateBlock(GFXStateBlockDesc()).getPointer(), plain.getPointer());
   EXPECT_EQ(device->createStateBlock(forged).getPointer(), colliding.getPointer());
}

TEST_F(StateBlockCacheTest, DescribeStateBlocksGoesToTheConsoleOrAFile)
{
   {
      // Nothing has been created or set on the new device, so only the headings and "No state!"
      // are printed.
      ConsoleCapture capture;
      Con::evaluate("describeGFXStateBlocks(\"\");");
      EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Current state", "No state!", "\nAll states:\n"}));
   }

   GFXStateBlockDesc culled;
   culled.setCullMode(GFXCullNone);
   GFXStateBlockRef a = device->createStateBlock(GFXStateBlockDesc());
   GFXStateBlockRef b = device->createStateBlock(culled);
   // With b set and applied, its text is expected twice: once as the current state and once in the
   // list, where it precedes a because it was created later.
   device->setStateBlock(b);
   device->updateStates();

   const std::vector<std::string> expected = {"Current state", b->getDesc().describeSelfText().utf8(),
                                              "\nAll states:\n", b->getDesc().describeSelfText().utf8(),
                                              a->getDesc().describeSelfText().utf8()};
   {
      ConsoleCapture capture;
      Con::evaluate("describeGFXStateBlocks(\"\");");
      EXPECT_EQ(capture.texts(), expected) << "newest first";
   }

   fstest::TempDir temp;
   Varnok::FS::FileSystemRef disk = Platform::FS::createNativeFS(temp.path().c_str());
   // Ties the script's path to the real one: "blocktest:/blocks.txt" is blocks.txt in the
   // temporary directory, which the test then opens directly.
   Varnok::FS::Mount("blocktest", disk);
   const std::string path = temp / "blocks.txt";
   {
      ConsoleCapture capture;
      Con::evaluate("describeGFXStateBlocks(\"blocktest:/blocks.txt\");");
      EXPECT_TRUE(capture.all().empty()) << capture.text();
   }
   // Binary mode keeps the line ends as they were written. In text mode Windows would turn "\r\n"
   // into "\n" and the comparison below would fail.
   std::ifstream in(path, std::ios::binary);
   std::stringstream contents;
   contents << in.rdbuf();
   std::string joined;
   // Each text is followed by "\r\n" in the file, on top of any line break it already contains:
   // the second heading becomes "\nAll states:\n\r\n".
   for (const std::string& line : expected)
      joined += line + "\r\n";
   EXPECT_EQ(contents.str(), joined);

   // A file that cannot be written sends the text to the console instead.
   ConsoleCapture capture;
   Con::evaluate("describeGFXStateBlocks(\"nowhere:/x.txt\");");
   EXPECT_EQ(capture.texts().front(), "Current state");
   // TearDown() only destroys the device, so the test has to remove its own mount.
   Varnok::FS::Unmount(disk);
}

TEST_F(StateBlockCacheTest, BlocksDescribeThemselvesByHash)
{
   GFXStateBlockRef block = device->createStateBlock(GFXStateBlockDesc());
   // The text needs at most 22 bytes: 13 for the prefix, 8 hex digits and the terminator.
   char text[32];
   std::snprintf(text, sizeof(text), "hashvalue: 0x%x", GFXStateBlockDesc().getHashValue());
   EXPECT_STREQ(block->describeSelf().utf8(), text);
}
