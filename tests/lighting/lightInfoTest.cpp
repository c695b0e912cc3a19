// Light records: the extension types and slots, the lightmap settings' network form read back by an
// independent bit reader, the device light record and the direction.
#include "core/stream/bitStream.h"
#include "gfx/gfxStructs.h"
#include "lighting/lightInfoExTypes.h"
#include "support/runTool.h"
#include "testLightManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/lightReference.py";

   /// An extension of a type of its own that counts how many of its kind are alive and logs its updates.
   class CountedExtension : public LightInfoEx
   {
   public:
      // The index given to this type depends on what was registered earlier, so the tests ask for
      // it instead of writing a number.
      static const LightInfoExType Type;
      // The count is shared by all tests in the process. Tests that expect exactly 0 or 1 rely on
      // every earlier extension having been deleted with its light.
      static int& alive()
      {
         static int count = 0;
         return count;
      }
      // Neither pointer is owned, and both must outlive the extension. With a null log the updates
      // go unrecorded, which suits the tests that only count instances.
      explicit CountedExtension(std::string* log = nullptr, const char* tag = "") : mLog(log), mTag(tag) { ++alive(); }
      ~CountedExtension() override { --alive(); }
      const LightInfoExType& getType() const override { return Type; }
      // Nothing is written to the stream, and unpackUpdate reads nothing, so the two directions
      // stay in step for whatever follows.
      void packUpdate(BitStream*) const override
      {
         if (mLog)
            *mLog += std::string("pack ") + mTag + ";";
      }
      void unpackUpdate(BitStream*) override
      {
         if (mLog)
            *mLog += std::string("unpack ") + mTag + ";";
      }

   private:
      std::string* mLog;
      const char* mTag;
   };
   const LightInfoExType CountedExtension::Type("CountedTestExtension");

   /// A lightmap extension that logs its updates before doing them.
   class LoggedLightMapParams : public LightMapParams
   {
   public:
      // The type is inherited, so this object takes the slot of LightMapParams. The log must not
      // be null here, since both updates write to it unchecked.
      explicit LoggedLightMapParams(std::string* log) : mLog(log) {}
      void packUpdate(BitStream* stream) const override
      {
         *mLog += "pack lightmap;";
         // The real packing still runs, so the matching unpackUpdate finds its bits in the stream.
         LightMapParams::packUpdate(stream);
      }
      void unpackUpdate(BitStream* stream) override
      {
         *mLog += "unpack lightmap;";
         LightMapParams::unpackUpdate(stream);
      }

   private:
      std::string* mLog;
   };

   class LightInfoTest : public ::testing::Test
   {
   protected:
      // The light comes from the manager's factory, which lets every existing manager attach its
      // extensions. In a test that has made no manager, the light starts with none.
      std::unique_ptr<LightInfo> newLight() { return std::unique_ptr<LightInfo>(LightManager::createLightInfo()); }
   };
}

TEST_F(LightInfoTest, ExtensionTypesAreDenseInRegistrationOrderAndIgnoreCase)
{
   EXPECT_EQ(LightMapParams::Type.getIndex(), 0u);
   EXPECT_EQ(ShadowMapParamsType.getIndex(), 1u);
   // Building a type from a name already registered finds the old entry, whatever the case of its
   // letters, and adds nothing.
   EXPECT_EQ(LightInfoExType("lightmapparams").getIndex(), 0u);
   EXPECT_EQ(LightInfoExType("SHADOWMAPPARAMS").getIndex(), 1u);
   EXPECT_EQ(LightInfoExType("countedtestextension").getIndex(), CountedExtension::Type.getIndex());
   EXPECT_GE(CountedExtension::Type.getIndex(), 2u);

   // Indexes are dense, so the count is also the next free index: with three types registered, the
   // new one gets 3 and the count becomes 4.
   const U32 before = LightInfoExType::getTypeCount();
   const LightInfoExType added("AnotherTestExtension");
   EXPECT_EQ(added.getIndex(), before) << "a new name takes the next index";
   EXPECT_EQ(LightInfoExType("anotherTESTextension").getIndex(), before);
   EXPECT_EQ(LightInfoExType::getTypeCount(), before + 1);
}

TEST_F(LightInfoTest, ExtensionsFillTheirSlotsAndReplacingOneDeletesIt)
{
   auto light = newLight();
   EXPECT_EQ(light->getExtended(LightMapParams::Type), nullptr);
   EXPECT_EQ(light->getExtended(ShadowMapParamsType), nullptr);
   EXPECT_EQ(light->getExtended(CountedExtension::Type), nullptr) << "past the end of the list";

   auto* first = new CountedExtension;
   light->addExtended(first);
   const U32 index = CountedExtension::Type.getIndex();
   // The list grows just far enough to hold the index. For an index of 2 it has three entries,
   // with null at 0 and 1.
   ASSERT_EQ(light->getExtensions().size(), index + 1);
   for (U32 i = 0; i < index; ++i)
      EXPECT_EQ(light->getExtensions()[i], nullptr) << "hole " << i;
   EXPECT_EQ(light->getExtended(CountedExtension::Type), first);
   EXPECT_EQ(light->getExtended<CountedExtension>(), first);
   EXPECT_EQ(CountedExtension::alive(), 1);

   auto* second = new CountedExtension;
   light->addExtended(second);
   // The light owns what it is given. Had the first extension been dropped without being deleted,
   // the count would be 2, and first must not be used from here on.
   EXPECT_EQ(CountedExtension::alive(), 1) << "the first was deleted";
   EXPECT_EQ(light->getExtended(CountedExtension::Type), second);
   EXPECT_EQ(light->getExtensions().size(), index + 1);

   auto* lightmap = new LightMapParams;
   light->addExtended(lightmap);
   EXPECT_EQ(light->getExtended<LightMapParams>(), lightmap);
   EXPECT_EQ(light->getExtensions().size(), index + 1) << "a lower index does not shrink the list";

   light->deleteAllLightInfoEx();
   EXPECT_EQ(CountedExtension::alive(), 0);
   EXPECT_TRUE(light->getExtensions().empty());
   EXPECT_EQ(light->getExtended<LightMapParams>(), nullptr);

   // The list was emptied by hand above, so a new extension is needed to show that the light's
   // destructor deletes them as well.
   light->addExtended(new CountedExtension);
   light.reset();
   EXPECT_EQ(CountedExtension::alive(), 0) << "a light deletes its extensions";
}

TEST_F(LightInfoTest, EveryManagerAttachesItsExtensionsToNewLights)
{
   TestLightManager advanced("Test Advanced", "TADV");
   TestLightManager basic("Test Basic", "TBAS");
   // This manager is still asked about each new light but attaches nothing, so the extension found
   // below must come from the other one. Neither manager has been activated.
   basic.attachLightMapParams = false;

   auto light = newLight();
   EXPECT_EQ(advanced.lightExtensionCalls, 1u);
   EXPECT_EQ(basic.lightExtensionCalls, 1u);
   EXPECT_NE(light->getExtended<LightMapParams>(), nullptr) << "the inactive manager's extension is there too";
   const LightMapParams* params = light->getExtended<LightMapParams>();
   EXPECT_FALSE(params->representedInLightmap);
   EXPECT_FALSE(params->includeLightmappedGeometryInShadow);
   EXPECT_EQ(params->shadowDarkenColor, ColorF(0.0f, 0.0f, 0.0f, -1.0f));

   LightManager::initLightFields();
   EXPECT_EQ(advanced.addLightFieldsCalls, 1u);
   EXPECT_EQ(basic.addLightFieldsCalls, 1u);
}

TEST_F(LightInfoTest, NewLightsHaveTheDocumentedDefaults)
{
   auto light = newLight();
   EXPECT_EQ(light->type, LightInfo::Vector);
   EXPECT_EQ(light->color, ColorF(0.0f, 0.0f, 0.0f, 1.0f));
   EXPECT_EQ(light->brightness, 1.0f);
   EXPECT_EQ(light->ambient, ColorF(0.0f, 0.0f, 0.0f, 1.0f));
   EXPECT_TRUE(light->transform.isIdentity());
   EXPECT_EQ(light->range, Point3F(1.0f, 1.0f, 1.0f));
   EXPECT_EQ(light->innerConeAngle, 90.0f);
   EXPECT_EQ(light->outerConeAngle, 90.0f);
   EXPECT_FALSE(light->castShadows);
   EXPECT_EQ(light->priority, 1.0f);
   EXPECT_EQ(light->score, 0.0f);
}

TEST_F(LightInfoTest, LightmapSettingsTravelAsTwoFlagsAndFourColourBytes)
{
   // The text in bits is used twice: it is compared with what the script prints, and then parsed
   // for the values the engine should read back.
   struct Case
   {
      bool represented;
      bool include;
      ColorF colour;
      const char* bits; ///< what the reference reads: the two flags, then the four bytes
   };
   // Channels go out as channel * 255 + 0.5, truncated to a byte (an alpha of -1 wraps to 2).
   const Case cases[] = {
      {false, false, ColorF(0.0f, 0.0f, 0.0f, -1.0f), "0 0 0 0 0 2"},
      {true, false, ColorF(1.0f, 0.5f, 0.25f, 1.0f), "1 0 255 128 64 255"},
      {false, true, ColorF(0.1f, 0.2f, 0.3f, 0.4f), "0 1 26 51 77 102"},
      {true, true, ColorF(0.75f, 0.0f, 1.0f, -1.0f), "1 1 191 0 255 2"},
   };
   // Worked through: 0.5 gives 127.5 + 0.5 = 128, 0.25 gives 64.25 and is cut to 64, and -1 gives
   // -254.5, cut to -254, which is 2 modulo 256.
   for (const Case& c : cases)
   {
      LightMapParams out;
      out.representedInLightmap = c.represented;
      out.includeLightmappedGeometryInShadow = c.include;
      out.shadowDarkenColor = c.colour;
      U8 buffer[16] = {};
      BitStream writer(buffer, sizeof(buffer));
      out.packUpdate(&writer);
      ASSERT_FALSE(writer.hasError());
      EXPECT_EQ(writer.getCurPos(), 2u + 32u) << "two flag bits and four bytes";

      std::string hex;
      // The 34 bits reach into a fifth byte, whose unused bits are part of the hex text too.
      for (U32 i = 0; i < writer.getPosition(); ++i)
      {
         char digits[3];
         std::snprintf(digits, sizeof(digits), "%02x", buffer[i]);
         hex += digits;
      }
      const ToolResult read = runTool({"/usr/bin/python3", Reference, "bits", hex});
      ASSERT_EQ(read.exitCode, 0);
      EXPECT_EQ(read.output, std::string(c.bits) + "\n") << hex;

      LightMapParams in;
      // The flags start out opposite to the expected ones, so an unpackUpdate that left them alone
      // would fail.
      in.representedInLightmap = !c.represented;
      in.includeLightmappedGeometryInShadow = !c.include;
      BitStream reader(buffer, sizeof(buffer));
      in.unpackUpdate(&reader);
      EXPECT_EQ(in.representedInLightmap, c.represented);
      EXPECT_EQ(in.includeLightmappedGeometryInShadow, c.include);
      unsigned bytes[6];
      // All six numbers must be parsed before the array is read, as it starts uninitialised.
      ASSERT_EQ(
         std::sscanf(c.bits, "%u %u %u %u %u %u", &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5]), 6);
      // The colour is compared with the byte that travelled, not with the colour sent: 0.5 goes
      // out as 128 and comes back as 128 / 255, about 0.502.
      EXPECT_NEAR(in.shadowDarkenColor.red, bytes[2] / 255.0f, 1e-6f);
      EXPECT_NEAR(in.shadowDarkenColor.green, bytes[3] / 255.0f, 1e-6f);
      EXPECT_NEAR(in.shadowDarkenColor.blue, bytes[4] / 255.0f, 1e-6f);
      EXPECT_EQ(in.shadowDarkenColor.alpha, -1.0f) << "the alpha never comes across";
   }
}

TEST_F(LightInfoTest, ExtensionsPackInIndexOrderAndSkipHoles)
{
   std::string log;
   auto light = newLight();
   light->addExtended(new CountedExtension(&log, "counted"));
   // The lightmap extension is added second but has the lower index, so the expected log tells
   // index order from the order of adding. The slot between the two stays null and has to be
   // skipped.
   light->addExtended(new LoggedLightMapParams(&log));
   U8 buffer[32] = {};
   BitStream writer(buffer, sizeof(buffer));
   light->packExtended(&writer);
   EXPECT_EQ(log, "pack lightmap;pack counted;");
   log.clear();
   BitStream reader(buffer, sizeof(buffer));
   light->unpackExtended(&reader);
   EXPECT_EQ(log, "unpack lightmap;unpack counted;");
}

TEST_F(LightInfoTest, TheDeviceLightCarriesTheScaledColourAndTheRangesX)
{
   auto light = newLight();
   light->type = LightInfo::Spot;
   light->color = ColorF(0.5f, 0.25f, 1.0f, 0.5f);
   light->brightness = 2.0f;
   light->ambient = ColorF(0.1f, 0.2f, 0.3f, 0.4f);
   light->setDirection(Point3F(0.0f, 0.0f, -4.0f));
   light->setPosition(Point3F(1.0f, 2.0f, 3.0f));
   light->range = Point3F(7.0f, 8.0f, 9.0f);
   light->innerConeAngle = 20.0f;
   light->outerConeAngle = 45.0f;

   GFXLightInfo out;
   light->setGFXLight(&out);
   EXPECT_EQ(out.type, GFXLightInfo::Spot);
   EXPECT_EQ(out.position, Point3F(1.0f, 2.0f, 3.0f));
   EXPECT_NEAR(out.direction.z, -1.0f, 1e-6f);
   // Brightness multiplies all four channels, alpha included: (0.5, 0.25, 1, 0.5) times 2. The
   // ambient colour is passed on unscaled.
   EXPECT_EQ(out.color, ColorF(1.0f, 0.5f, 2.0f, 1.0f));
   EXPECT_EQ(out.ambient, light->ambient);
   EXPECT_EQ(out.range, 7.0f);
   EXPECT_EQ(out.innerConeAngle, 20.0f);
   EXPECT_EQ(out.outerConeAngle, 45.0f);

   // The casts compare numbers, so both enumerations must keep the same values. The same output
   // record is reused, which means the type has to be written on each call.
   for (LightInfo::Type type : {LightInfo::Point, LightInfo::Vector, LightInfo::Ambient})
   {
      light->type = type;
      light->setGFXLight(&out);
      EXPECT_EQ(U32(out.type), U32(type));
   }
}

TEST_F(LightInfoTest, SetDirectionBuildsAnOrthonormalBasisAndKeepsThePosition)
{
   // The two vertical directions matter most: a basis built by crossing the direction with the z
   // axis would collapse to zero length there. The lengths differ from 1 to show that the input is
   // normalised.
   const Point3F directions[] = {Point3F(1, 2, 3), Point3F(0, 0, 1), Point3F(0, 0, -2), Point3F(-5, 0, 0),
                                 Point3F(0.001f, -3, 0.5f)};
   for (const Point3F& direction : directions)
   {
      auto light = newLight();
      // The position is set first, so that setDirection has something to overwrite if it rebuilt
      // the whole transform.
      light->setPosition(Point3F(4, 5, 6));
      light->setDirection(direction);
      Point3F unit = direction;
      unit.normalize();
      const Point3F forward = light->getDirection();
      EXPECT_NEAR((forward - unit).len(), 0.0f, 1e-6f);
      const Point3F right = light->transform.getRightVector();
      const Point3F up = light->transform.getUpVector();
      EXPECT_NEAR(right.len(), 1.0f, 1e-5f);
      EXPECT_NEAR(up.len(), 1.0f, 1e-5f);
      EXPECT_NEAR(mDot(right, forward), 0.0f, 1e-5f);
      EXPECT_NEAR(mDot(up, forward), 0.0f, 1e-5f);
      EXPECT_NEAR(mDot(right, up), 0.0f, 1e-5f);
      EXPECT_EQ(light->getPosition(), Point3F(4, 5, 6));
   }
}
