// Shadow settings: how they are fitted to the light, the kind of map each light gets, and their network
// form read back by an independent bit reader, with hostile packets.
#include "core/stream/bitStream.h"
#include "lighting/shadowMap/cubeLightShadowMap.h"
#include "lighting/shadowMap/dualParaboloidLightShadowMap.h"
#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "lighting/shadowMap/singleLightShadowMap.h"
#include "shadowTestLights.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <typeinfo>

namespace
{
   // Checks that shadow settings end up in a form their light can use, whichever way they arrive:
   // written to the fields, packed by a server or read from a bad packet. Fitting adjusts the map
   // type, texture size and split count, and the map itself is made later, on request, from the
   // fitted type. The network tests pack one light's settings into a bit stream and unpack them
   // into another light, with a Python script decoding the same bytes as a second opinion. Maps
   // belong to their lights and are also listed in a shared registry, which some tests inspect to
   // see them deleted.
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/shadowMapReference.py";

   // Lights made in a test body are locals, so they are destroyed before this manager, which lasts
   // until the fixture goes.
   class ShadowMapParamsTest : public ::testing::Test
   {
   protected:
      ShadowTestLightManager manager;
   };

   // Two digits for each byte, with a leading zero where needed: 5 becomes "05". Without the
   // padding the byte boundaries would be lost in the joined string.
   std::string hexOf(const U8* bytes, U32 count)
   {
      std::string hex;
      for (U32 i = 0; i < count; ++i)
      {
         char digits[3];
         std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
         hex += digits;
      }
      return hex;
   }

   // Builds the exact text expected from the script, since the outputs are compared as strings.
   // Whole numbers carry no decimal point, so 5 prints as "5" and 0.25 as "0.25", with one space
   // between values.
   std::string numbers(std::initializer_list<double> values)
   {
      std::string out;
      for (double v : values)
      {
         char text[32];
         std::snprintf(text, sizeof(text), "%.9g", v);
         out += (out.empty() ? "" : " ") + std::string(text);
      }
      return out;
   }
}

TEST_F(ShadowMapParamsTest, SettingsAreFittedToTheLightsType)
{
   struct Case
   {
      LightInfo::Type light;
      ShadowType type;
      S32 texSize, numSplits;
      ShadowType wantType;
      S32 wantSize, wantSplits;
   };
   // Sizes are held to 32..4096 and then to a limit that depends on the split count, and that
   // limit is not steadily falling: 4096 stays for one split, drops to 2048 for two or four, and
   // to 1024 for three. Only directional lights keep more than one split.
   const Case cases[] = {
      // Point lights cannot use the spot or split maps.
      {LightInfo::Point, ShadowType_Spot, 512, 4, ShadowType_DualParaboloidSinglePass, 512, 1},
      {LightInfo::Point, ShadowType_PSSM, 512, 4, ShadowType_DualParaboloidSinglePass, 512, 1},
      {LightInfo::Point, ShadowType_CubeMap, 8, 4, ShadowType_CubeMap, 32, 1},
      {LightInfo::Point, ShadowType_DualParaboloid, 9000, 2, ShadowType_DualParaboloid, 4096, 1},
      {LightInfo::Point, ShadowType_Paraboloid, 4096, 0, ShadowType_Paraboloid, 4096, 1},
      // Spot lights always use the spot map; directional lights the split map.
      {LightInfo::Spot, ShadowType_CubeMap, 31, 3, ShadowType_Spot, 32, 1},
      {LightInfo::Vector, ShadowType_DualParaboloid, 512, 4, ShadowType_PSSM, 512, 4},
      // The split count is 1..4 and the atlas limits the size by it.
      {LightInfo::Vector, ShadowType_PSSM, 4096, 0, ShadowType_PSSM, 4096, 1},
      {LightInfo::Vector, ShadowType_PSSM, 4096, 9, ShadowType_PSSM, 2048, 4},
      {LightInfo::Vector, ShadowType_PSSM, 4096, 3, ShadowType_PSSM, 1024, 3},
      {LightInfo::Vector, ShadowType_PSSM, 4096, 2, ShadowType_PSSM, 2048, 2},
      {LightInfo::Vector, ShadowType_PSSM, 5000, 1, ShadowType_PSSM, 4096, 1},
      {LightInfo::Vector, ShadowType_PSSM, -7, -3, ShadowType_PSSM, 32, 1},
      // Lights without a map keep their type and get the general limits.
      {LightInfo::Ambient, ShadowType_CubeMap, 100000, 4, ShadowType_CubeMap, 4096, 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "light " << c.light << " type " << c.type << " size " << c.texSize
                                      << " splits " << c.numSplits);
      auto light = makeShadowLight(c.light);
      ShadowMapParams* params = paramsOf(light);
      ASSERT_NE(params, nullptr);
      params->shadowType = c.type;
      params->texSize = c.texSize;
      params->numSplits = c.numSplits;
      // Writing the fields does not fit them, so out-of-range values stay until this call.
      params->_validate();
      EXPECT_EQ(params->shadowType, c.wantType);
      EXPECT_EQ(params->texSize, c.wantSize);
      EXPECT_EQ(params->numSplits, c.wantSplits);
   }
}

TEST_F(ShadowMapParamsTest, EachLightGetsTheKindOfMapOfItsTypeOnce)
{
   struct Case
   {
      LightInfo::Type light;
      ShadowType type;
      bool castShadows;
      const std::type_info* kind; ///< null: no map
      S32 reported;
   };
   // Both dual paraboloid types share one class and differ only in the type the map reports, which
   // is why the class and the reported type are checked separately.
   const Case cases[] = {
      {LightInfo::Spot, ShadowType_Spot, true, &typeid(SingleLightShadowMap), ShadowType_Spot},
      {LightInfo::Vector, ShadowType_PSSM, true, &typeid(PSSMLightShadowMap), ShadowType_PSSM},
      {LightInfo::Point, ShadowType_CubeMap, true, &typeid(CubeLightShadowMap), ShadowType_CubeMap},
      {LightInfo::Point, ShadowType_Paraboloid, true, &typeid(ParaboloidLightShadowMap), ShadowType_Paraboloid},
      {LightInfo::Point, ShadowType_DualParaboloid, true, &typeid(DualParaboloidLightShadowMap),
       ShadowType_DualParaboloid},
      {LightInfo::Point, ShadowType_DualParaboloidSinglePass, true, &typeid(DualParaboloidLightShadowMap),
       ShadowType_DualParaboloidSinglePass},
      {LightInfo::Spot, ShadowType_Spot, false, nullptr, 0},
      {LightInfo::Ambient, ShadowType_Spot, true, nullptr, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "light " << c.light << " type " << c.type << " casts " << c.castShadows);
      // The light lives for one turn of the loop and takes its map with it, which the registry
      // check after the loop relies on.
      auto light = makeShadowLight(c.light, c.castShadows);
      ShadowMapParams* params = paramsOf(light);
      // The type must be set before the map is requested, because the request picks the class from
      // it.
      params->shadowType = c.type;
      LightShadowMap* map = params->getOrCreateShadowMap();
      // A light that does not cast shadows, or an ambient one, gets no map. The rest of the loop
      // dereferences the map, so these cases stop here.
      if (!c.kind)
      {
         EXPECT_EQ(map, nullptr);
         continue;
      }
      ASSERT_NE(map, nullptr);
      // Compares the exact dynamic class; a dynamic_cast would also accept a class derived from
      // the wanted one.
      EXPECT_EQ(typeid(*map), *c.kind);
      EXPECT_EQ(map->getShadowType(), c.reported);
      EXPECT_EQ(map->isViewDependent(), c.light == LightInfo::Vector) << "only split maps follow the camera";
      EXPECT_EQ(params->getOrCreateShadowMap(), map) << "made once";
      EXPECT_TRUE(LightShadowMap::getShadowMaps().contains(map));
   }
   EXPECT_TRUE(LightShadowMap::getShadowMaps().empty()) << "each map went with its light";
}

TEST_F(ShadowMapParamsTest, TheNetworkFormIsReadInFieldOrderByAnIndependentReader)
{
   struct Case
   {
      LightInfo::Type light;
      ShadowType type;
      S32 texSize, numSplits;
      bool terrainOnly;
      S32 sentType, sentSize, sentSplits; ///< what goes out: the settings fitted to the light
   };
   // The second and fourth rows hold settings unfit for their light, and no test line calls
   // _validate, so packUpdate has to send fitted values: 4096 with four splits goes out as 2048,
   // and 9999 as 4096.
   const Case cases[] = {
      {LightInfo::Vector, ShadowType_PSSM, 1024, 3, true, ShadowType_PSSM, 1024, 3},
      {LightInfo::Vector, ShadowType_Spot, 4096, 4, false, ShadowType_PSSM, 2048, 4},
      {LightInfo::Point, ShadowType_CubeMap, 256, 4, false, ShadowType_CubeMap, 256, 1},
      {LightInfo::Point, ShadowType_Spot, 9999, 4, true, ShadowType_DualParaboloidSinglePass, 4096, 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "light " << c.light << " type " << c.type);
      auto light = makeShadowLight(c.light);
      ShadowMapParams* out = paramsOf(light);
      out->shadowType = c.type;
      out->texSize = c.texSize;
      out->numSplits = c.numSplits;
      // The float values all differ, so two fields swapped on the wire would show. They are also
      // exact in binary, which allows the equality checks after the round trip.
      out->attenuationRatio.set(0.25f, 0.5f, 0.75f);
      out->logWeight = 0.625f;
      out->overDarkFactor.set(1.5f, 2.5f, 3.5f, 4.5f);
      out->fadeStartDistance = 12.5f;
      out->lastSplitTerrainOnly = c.terrainOnly;
      out->splitFadeDistances.set(5.0f, 6.0f, 7.0f, 8.0f);
      out->shadowDistance = 321.0f;
      out->shadowSoftness = 0.125f;

      U8 buffer[128] = {};
      BitStream writer(buffer, sizeof(buffer));
      out->packUpdate(&writer);
      ASSERT_FALSE(writer.hasError());
      // The words are three attenuation values, size, splits, log weight, four over-dark factors,
      // the fade start, four fade distances, shadow distance and softness. With the type byte and
      // flag that makes 553 bits, or 70 bytes. The flag is bit 360, so the words after it are not
      // byte aligned.
      EXPECT_EQ(writer.getCurPos(), 8u + 32u * 17u + 1u) << "a byte, seventeen words and a flag";
      const ToolResult read = runTool({"/usr/bin/python3", Reference, "bits", hexOf(buffer, writer.getPosition())});
      ASSERT_EQ(read.exitCode, 0);
      // The values are listed in wire order, with the flag between the fade start and the split
      // fade distances. Changing the order in packUpdate means changing it here, in unpackUpdate
      // and in the script.
      EXPECT_EQ(read.output, numbers({double(c.sentType), 0.25, 0.5, 0.75, double(c.sentSize), double(c.sentSplits),
                                      0.625, 1.5, 2.5, 3.5, 4.5, 12.5, double(c.terrainOnly), 5, 6, 7, 8, 321,
                                      0.125}) + "\n");

      // A client's copy of the light takes every field.
      auto client = makeShadowLight(c.light);
      ShadowMapParams* in = paramsOf(client);
      BitStream reader(buffer, sizeof(buffer));
      in->unpackUpdate(&reader);
      // The client must hold the fitted values that were sent, not the ones first written on the
      // server's light.
      EXPECT_EQ(S32(in->shadowType), c.sentType);
      EXPECT_EQ(in->texSize, c.sentSize);
      EXPECT_EQ(in->numSplits, c.sentSplits);
      EXPECT_EQ(in->attenuationRatio, out->attenuationRatio);
      EXPECT_EQ(in->logWeight, 0.625f);
      EXPECT_EQ(in->overDarkFactor, out->overDarkFactor);
      EXPECT_EQ(in->fadeStartDistance, 12.5f);
      EXPECT_EQ(in->lastSplitTerrainOnly, c.terrainOnly);
      EXPECT_EQ(in->splitFadeDistances, out->splitFadeDistances);
      EXPECT_EQ(in->shadowDistance, 321.0f);
      EXPECT_EQ(in->shadowSoftness, 0.125f);
   }
}

TEST_F(ShadowMapParamsTest, AnUpdateOfAnotherTypeReplacesTheMapAndTheSameTypeKeepsIt)
{
   auto server = makeShadowLight(LightInfo::Point);
   auto client = makeShadowLight(LightInfo::Point);
   ShadowMapParams* sent = paramsOf(server);
   ShadowMapParams* received = paramsOf(client);
   // The client's map has to exist before the first update, otherwise there would be nothing to
   // keep or replace.
   received->shadowType = ShadowType_CubeMap;
   LightShadowMap* cube = received->getOrCreateShadowMap();
   ASSERT_NE(dynamic_cast<CubeLightShadowMap*>(cube), nullptr);

   // One full update from the server's light to the client's, through a fresh zeroed buffer. Only
   // the type changes between calls.
   auto send = [&](ShadowType type) {
      sent->shadowType = type;
      U8 buffer[128] = {};
      BitStream writer(buffer, sizeof(buffer));
      sent->packUpdate(&writer);
      BitStream reader(buffer, sizeof(buffer));
      received->unpackUpdate(&reader);
   };
   send(ShadowType_CubeMap);
   EXPECT_EQ(received->getShadowMap(), cube) << "the same type keeps the map and its textures";

   send(ShadowType_DualParaboloid);
   // From here on cube points to a deleted map and must not be dereferenced. The update only
   // removes the old map; the new one waits for getOrCreateShadowMap.
   EXPECT_EQ(received->getShadowMap(), nullptr);
   EXPECT_EQ(LightShadowMap::getShadowMaps().size(), 0u) << "the cube map was deleted";
   LightShadowMap* dual = received->getOrCreateShadowMap();
   EXPECT_NE(dynamic_cast<DualParaboloidLightShadowMap*>(dual), nullptr) << "the next update makes the new kind";
}

TEST_F(ShadowMapParamsTest, HostilePacketsAreBroughtIntoRangeAndUnknownTypesKeepTheCurrentOne)
{
   struct Case
   {
      LightInfo::Type light;
      ShadowType current;
      U32 type, texSize, numSplits;
      ShadowType wantType;
      S32 wantSize, wantSplits;
   };
   // Size and split count count as unsigned on the wire: 0xFFFFFFFF ends at the upper limit, 4096,
   // whereas -7 written to the field ends at 32. Unknown types such as 6 or 200 leave the point
   // light's cube map type alone, but type 1 is accepted and then fitted, giving the single-pass
   // dual paraboloid.
   const Case cases[] = {
      {LightInfo::Vector, ShadowType_PSSM, 255, 0xFFFFFFFFu, 0, ShadowType_PSSM, 4096, 1},
      {LightInfo::Vector, ShadowType_PSSM, 1, 0x80000000u, 0xFFFFFFFFu, ShadowType_PSSM, 2048, 4},
      {LightInfo::Vector, ShadowType_PSSM, 1, 0, 3, ShadowType_PSSM, 32, 3},
      {LightInfo::Point, ShadowType_CubeMap, 6, 100000, 7, ShadowType_CubeMap, 4096, 1},
      {LightInfo::Point, ShadowType_CubeMap, 200, 1, 0, ShadowType_CubeMap, 32, 1},
      {LightInfo::Point, ShadowType_CubeMap, 1, 512, 4, ShadowType_DualParaboloidSinglePass, 512, 1},
      {LightInfo::Spot, ShadowType_Spot, 5, 512, 4, ShadowType_Spot, 512, 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "light " << c.light << " type " << c.type << " size " << c.texSize
                                      << " splits " << c.numSplits);
      U8 buffer[128] = {};
      BitStream writer(buffer, sizeof(buffer));
      // The packet is written by hand because packUpdate would fit the values before sending them.
      // The order up to the split count must match what unpackUpdate reads.
      writer.writeInt(S32(c.type), 8);
      for (int i = 0; i < 3; ++i)
         writer.write(1.0f);
      writer.write(c.texSize);
      writer.write(c.numSplits);
      // Filler for the words that follow the split count. The checks look only at fields read
      // before these.
      for (int i = 0; i < 12; ++i)
         writer.write(1.0f);

      auto client = makeShadowLight(c.light);
      ShadowMapParams* params = paramsOf(client);
      // Sets the type that an unknown one in the packet must fall back to.
      params->shadowType = c.current;
      BitStream reader(buffer, sizeof(buffer));
      params->unpackUpdate(&reader);
      EXPECT_EQ(params->shadowType, c.wantType);
      EXPECT_EQ(params->texSize, c.wantSize);
      EXPECT_EQ(params->numSplits, c.wantSplits);
      EXPECT_NE(params->getOrCreateShadowMap(), nullptr);
   }

   // A packet cut short leaves every field defined and in range.
   auto client = makeShadowLight(LightInfo::Vector);
   ShadowMapParams* params = paramsOf(client);
   // Three bytes hold the type, here the unknown 255, and only half of the first 32-bit word, so
   // the reads run out there. The checks therefore ask for values in range and not for particular
   // ones.
   U8 shortPacket[3] = {0xFF, 0xFF, 0xFF};
   BitStream reader(shortPacket, sizeof(shortPacket));
   params->unpackUpdate(&reader);
   EXPECT_EQ(params->shadowType, ShadowType_PSSM);
   EXPECT_GE(params->texSize, 32);
   EXPECT_LE(params->texSize, 4096);
   EXPECT_GE(params->numSplits, 1);
   EXPECT_LE(params->numSplits, 4);
}
