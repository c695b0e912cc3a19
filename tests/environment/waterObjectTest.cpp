// WaterObject: the base's empty answers, the "fullReflect" switch and the reflection manager, the four
// groups of the ghost update read by the python bit reader, what an edit sends, the material group on a
// client, and the container's water search over overlapping bodies.
#include "waterTestSupport.h"

#include "V3D/gameBase.h"
#include "environment/river.h"
#include "environment/waterBlock.h"
#include "environment/waterPlane.h"
#include "gfx/gfxVertexLayout.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"

#include <algorithm>

using namespace watertest;

namespace
{
   bool listed(const ReflectorBase* reflector)
   {
      const Vector<ReflectorBase*>& all = REFLECTMGR->getReflectors();
      return std::find(all.begin(), all.end(), reflector) != all.end();
   }

   // Compares whole words, so "texSize=51" is not found in a line that holds "texSize=512". A
   // token with a space in it can never match.
   bool has(const std::string& line, const std::string& token)
   {
      std::istringstream in(line);
      for (std::string word; in >> word;)
         if (word == token)
            return true;
      return false;
   }
}

class WaterObjectTest : public WaterTest
{
};

TEST_F(WaterObjectTest, TheBaseCoversNothing)
{
   // The object is not registered, so these answers rest on the constructor and the base methods
   // alone.
   WaterObject water;
   EXPECT_EQ(water.getWaterCoverage(Box3F(-1, -1, -1, 1, 1, 1)), 0.0f);
   EXPECT_EQ(water.getSurfaceHeight(Point2F(0, 0)), 0.0f);
   EXPECT_EQ(water.getFlow(Point3F(0, 0, 0)), Point3F(0, 0, 0));
   // The point lies below the base's surface height of 0 and is still not under water, because the
   // base has no volume.
   EXPECT_FALSE(water.isUnderwater(Point3F(0, 0, -5)));
   EXPECT_EQ(water.getTypeMask() & WaterObjectType, U32(WaterObjectType));
   EXPECT_STREQ(water.getLiquidType().utf8(), "Water");
   EXPECT_EQ(water.mUnderwaterColor, ColorI(0, 0, 0, 0)) << "sent over the wire, so defined";
   EXPECT_EQ(water.mFogPlane, PlaneF(0, 0, 1, 0));
}

TEST_F(WaterObjectTest, FullReflectTextSwitchesTheClientsReflector)
{
   // The words count in either case, and so does a number other than 0, such as 2.5.
   const struct
   {
      const char* text;
      bool on;
   } cases[] = {{"true", true}, {"TRUE", true}, {"1", true}, {"2.5", true}, {"0", false}, {"false", false}};
   for (const auto& c : cases)
   {
      WaterBlock* server = serverObject<WaterBlock>("WaterBlock", std::string("fullReflect = \"") + c.text + "\";");
      ASSERT_NE(server, nullptr);
      EXPECT_EQ(server->mFullReflect, c.on) << c.text;
      EXPECT_FALSE(server->mPlaneReflector.isEnabled()) << "a server water never reflects";
      EXPECT_FALSE(listed(&server->mPlaneReflector));

      WaterBlock* ghost = ghostOf(server);
      ASSERT_NE(ghost, nullptr);
      // The reflector is expected in the manager's list on the client only; the checks above rule
      // it out for the server object even when the switch is on.
      EXPECT_EQ(listed(&ghost->mPlaneReflector), c.on) << c.text;
      // Setting the opposite value directly on the ghost covers switching on as well as switching
      // off, without a new update.
      ghost->setDataField(StringTable::insert("fullReflect"), nullptr, c.on ? "0" : "1");
      EXPECT_EQ(listed(&ghost->mPlaneReflector), !c.on) << c.text;
      ghost->deleteObject();
      EXPECT_FALSE(listed(&ghost->mPlaneReflector)) << "removed with its water";
   }
}

TEST_F(WaterObjectTest, TheFourGroupsReadBackInTheirOrder)
{
   WaterBlock* water = serverObject<WaterBlock>(
      "WaterBlock", "density = 2; viscosity = 3.5; liquidType = \"Lava\"; fullReflect = 1; reflectPriority = 0.5; "
                    "reflectMaxRateMs = 20; reflectDetailAdjust = 0.75; reflectNormalUp = 0; useOcclusionQuery = 0; "
                    "reflectTexSize = 512; waterFogDensity = 0.25; wetDepth = 2; foamColorModulate = \"0.1 0.2 0.3\"; "
                    "baseColor = \"10 20 30 40\"; fresnelBias = 0.125; clarity = 0.75; underwaterColor = \"1 2 3 4\"; "
                    "overallWaveMagnitude = 1.5; rippleSpeed[1] = 0.5; rippleTexScale[2] = \"7 8\"; "
                    "waveMagnitude[0] = 0.25; waveDir[2] = \"0.5 -1\"; rippleTex = \"ripple.png\"; cubemap = \"Sky\";");
   ASSERT_NE(water, nullptr);
   // The first four masks send one group each. 0x1E sets bits 1 to 4 and so sends all four in one
   // packet, which shows that they can be read one after the other.
   const U32 groups[] = {WaterObject::UpdateMask, WaterObject::WaveMask, WaterObject::MaterialMask,
                         WaterObject::TextureMask, 0x1E};
   std::string requests;
   for (U32 mask : groups)
      requests += "water " + hex(pack(water, mask)) + "\n";
   const std::vector<std::string> answers = reference(requests);
   ASSERT_EQ(answers.size(), std::size(groups));

   const std::string& update = answers[0];
   // Values left out of the object's text, such as fresnelPower and overallRipple, check the
   // defaults. The reader prints an F32 as a double, which is why 0.2 appears as
   // 0.20000000298023224.
   for (const char* token : {"update", "density=2.0", "viscosity=3.5", "liquidType=Lava", "priority=0.5",
                             "maxRateMs=20", "detailAdjust=0.75", "normalUp=0", "occlusion=0", "texSize=512",
                             "fogDensity=0.25", "fogDensityOffset=1.0", "wetDepth=2.0", "wetDarkening=0.20000000298023224",
                             "baseColor=10,20,30,40", "fresnelBias=0.125", "fresnelPower=6.0", "clarity=0.75",
                             "underwaterColor=1,2,3,4", "overallRipple=1.0", "overallWave=1.5"})
      EXPECT_TRUE(has(update, token)) << token << " in " << update;
   // With only the update bit set, the wave group has to stay out of the packet.
   EXPECT_FALSE(has(update, "waves"));

   for (const char* token : {"waves", "rippleSpeed1=0.5", "rippleScaleX2=7.0", "rippleScaleY2=8.0",
                             "rippleMagnitude2=0.30000001192092896", "waveMagnitude0=0.25", "waveDirX2=0.5",
                             "waveDirY2=-1.0"})
      EXPECT_TRUE(has(answers[1], token)) << token << " in " << answers[1];
   EXPECT_TRUE(has(answers[2], "materials=Water,UnderWater,WaterBasic,UnderWaterBasic")) << answers[2];
   // The texture that was not set is still sent as an empty name, so "Sky" keeps its third place.
   EXPECT_TRUE(has(answers[3], "textures=ripple.png,,Sky")) << answers[3];
   // The block's own grid size follows every update: 32 bits, then its transform flag.
   for (const std::string& answer : answers)
      EXPECT_NE(answer.find("after="), std::string::npos);
   EXPECT_TRUE(has(answers[4], "update") && has(answers[4], "waves") && has(answers[4], "textures=ripple.png,,Sky"));

   // Without fullReflect the reflection values stay out.
   water->setDataField(StringTable::insert("fullReflect"), nullptr, "0");
   // The switch is part of the update group itself, so the reader learns from the same packet
   // whether the reflection values follow.
   const std::vector<std::string> off = reference("water " + hex(pack(water, WaterObject::UpdateMask)) + "\n");
   ASSERT_EQ(off.size(), 1u);
   EXPECT_EQ(off[0].find("priority="), std::string::npos);
}

TEST_F(WaterObjectTest, AnEditSendsEverythingButTheMaterials)
{
   WaterBlock* water = serverObject<WaterBlock>("WaterBlock", "");
   ASSERT_NE(water, nullptr);
   // Creation leaves dirty bits behind; they are cleared so that the mask shows only what the edit
   // marks.
   water->clearMaskBits(~0u);
   water->inspectPostApply();
   // 22 is 16 + 4 + 2. Of the 0x1E for all four groups only the 8 is absent, which is the bit of
   // the material group.
   EXPECT_EQ(water->getDirtyMask() & 0x1Eu, 22u);
}

TEST_F(WaterObjectTest, TheMaterialGroupDropsTheClientsInstances)
{
   auto* material = new KeepingMaterial;
   // The name has to match the one the water looks up for its first slot, "Water" by default, and
   // the material must be registered before initMaterial is called.
   ASSERT_TRUE(material->registerObjectNamed("Water"));
   objects.push_back(material);
   WaterBlock* server = serverObject<WaterBlock>("WaterBlock", "");
   ASSERT_NE(server, nullptr);
   WaterBlock* ghost = ghostOf(server);
   ASSERT_NE(ghost, nullptr);
   ASSERT_TRUE(ghost->initMaterial(WaterObject::WaterMat));
   // The material counts the instances made from it, so a later count of 2 proves that a new one
   // was made and not an old one found again.
   EXPECT_EQ(material->instances, 1u);
   const GFXVertexLayout* format = material->last->getVertexFormat();
   ASSERT_NE(format, nullptr);
   EXPECT_TRUE(format->hasColor() && format->getTexCoordCount() == 0 && format->getElementCount() == 2)
      << "set up with position and colour";
   // A handle is looked up for each shader constant; one that the shader does not declare stays
   // null, so code that sets constants has to expect null handles.
   EXPECT_NE(ghost->mMatParamHandles[0].rippleDirSC, nullptr);
   EXPECT_EQ(ghost->mMatParamHandles[0].horizonPositionSC, nullptr) << "not declared by the shader";

   unpack(ghost, pack(server, WaterObject::WaveMask));
   EXPECT_NE(ghost->mMatInstances[0], nullptr) << "other groups keep the instances";
   // The material names may have changed with this group, so the instance is dropped here and
   // comes back only with the next initMaterial.
   unpack(ghost, pack(server, WaterObject::MaterialMask));
   EXPECT_EQ(ghost->mMatInstances[0], nullptr);
   ASSERT_TRUE(ghost->initMaterial(WaterObject::WaterMat));
   EXPECT_EQ(material->instances, 2u) << "made again at the next draw";

   EXPECT_FALSE(ghost->initMaterial(WaterObject::UnderWaterMat)) << "no material of that name";
   // There are four material slots, 0 to 3, so 4 and -1 lie just outside at either end and are
   // refused.
   EXPECT_FALSE(ghost->initMaterial(4));
   EXPECT_FALSE(ghost->initMaterial(-1));
}

TEST_F(WaterObjectTest, TheContainerSearchKeepsTheBestCoverageAndAddsEveryFlow)
{
   // A deep block and a shallow one overlapping, and a river flowing through both.
   WaterBlock* deep = serverObject<WaterBlock>("WaterBlock", "position = \"0 0 10\"; density = 3;");
   WaterBlock* shallow = serverObject<WaterBlock>("WaterBlock", "position = \"0 0 9\"; density = 5;");
   River* river = serverObject<River>("River", "FlowMagnitude = 2; density = 7; "
                                               "Node = \"-40 0 9.5 10 5 0 0 1\"; Node = \"40 0 9.5 10 5 0 0 1\";");
   ASSERT_NE(deep, nullptr);
   ASSERT_NE(shallow, nullptr);
   ASSERT_NE(river, nullptr);

   // The query is shared by all callbacks of the search. For z 8..12 the surface at 10 covers (10
   // - 8) / 4 = 0.5, the one at 9 only 0.25, and the river at 9.5 lies between them.
   LiquidZoneQuery query;
   query.box = Box3F(-1, -1, 8, 1, 1, 12);
   gServerContainer.findObjects(query.box, WaterObjectType, GameBase::queryLiquidAndZones, &query);
   EXPECT_FLOAT_EQ(query.waterCoverage, 0.5f);
   // Object, density and height must all come from the body with the best coverage. The other two
   // have higher densities, so taking the largest density would fail here.
   EXPECT_EQ(query.waterObject, deep);
   EXPECT_EQ(query.waterDensity, 3.0f);
   EXPECT_EQ(query.waterHeight, 10.0f);
   const Point3F riverFlow = river->getFlow(Point3F(0, 0, 8));
   // Makes sure that the river really flows at this point; with a zero flow the next comparison
   // would prove nothing.
   EXPECT_GT(riverFlow.len(), 1.9f);
   EXPECT_NEAR((query.appliedForce - riverFlow).len(), 0.0f, 1e-5f) << "the blocks add zero flow, the river its own";
}

TEST_F(WaterObjectTest, EachBodysOwnGroupsFollowTheWaterGroups)
{
   WaterBlock* block = serverObject<WaterBlock>("WaterBlock", "position = \"1 2 3\"; scale = \"40 30 6\"; gridSize = 4;");
   WaterPlane* plane = serverObject<WaterPlane>("WaterPlane", "position = \"0 0 -7\"; gridSize = 20; gridElementSize = 2;");
   River* river = serverObject<River>("River", "SegmentLength = 12; SubdivideLength = 3; FlowMagnitude = 0.5; "
                                               "LowLODDistance = 80; Node = \"0 0 0 4 2 0 0 1\"; "
                                               "Node = \"30 0 0 6 3 0 0 1\";");
   ASSERT_NE(block, nullptr);
   ASSERT_NE(plane, nullptr);
   ASSERT_NE(river, nullptr);
   const std::vector<U8> blockBits = pack(block, WaterBlock::TransformMask);
   // An empty mask shows what a block sends every time: its grid size, but no scale or transform.
   const std::vector<U8> blockBare = pack(block, 0);
   const std::vector<U8> planeBits = pack(plane, WaterPlane::TransformMask);
   const std::vector<U8> riverBits = pack(river, River::NodeMask | River::RiverMask | River::RegenMask);
   const std::vector<std::string> answers =
      reference("block " + hex(blockBits) + "\nblock " + hex(blockBare) + "\nplane " + hex(planeBits) + "\nriver " +
                hex(riverBits) + "\n");
   ASSERT_EQ(answers.size(), 4u);

   for (const char* token : {"grid=4.0", "scale=40.0,30.0,6.0", "transform=1.0,2.0,3.0/0.0,0.0,0.0/0"})
      EXPECT_TRUE(has(answers[0], token)) << token << " in " << answers[0];
   EXPECT_TRUE(has(answers[1], "grid=4.0"));
   EXPECT_EQ(answers[1].find("scale="), std::string::npos) << "the transform group only with its bit";
   // The plane was given a gridSize of 20 and sends 21, so the token holds the value the object
   // keeps and not the text it was given. The element size goes out as set.
   for (const char* token : {"gridSize=21", "elementSize=2.0", "height=-7.0"})
      EXPECT_TRUE(has(answers[2], token)) << token << " in " << answers[2];
   // Batch size, auxiliary scale and column count are not set above, so their tokens check the
   // defaults. The node token lists position, width, depth and normal.
   for (const char* token : {"nodes=2", "node1=30.0,0.0,0.0,6.0,3.0,0.0,0.0,1.0", "metersPerSegment=12.0",
                             "batchSize=10", "auxScale=1.0", "subdivideLength=3.0", "columnCount=2", "flow=0.5",
                             "lowLOD=80.0", "regen=1", "scale=1.0,1.0,1.0", "placed=0.0,0.0,0.0/0.0,0.0,0.0/0"})
      EXPECT_TRUE(has(answers[3], token)) << token << " in " << answers[3];
   // Every bit written is read: nothing left over but the padding of the last byte.
   for (size_t i = 0; i < answers.size(); ++i)
   {
      const std::vector<U8>& bits = i == 0 ? blockBits : i == 1 ? blockBare : i == 2 ? planeBits : riverBits;
      const std::string end = answers[i].substr(answers[i].find("end=") + 4);
      // "end=" gives the number of bits the reader consumed, which must fall within the last byte:
      // a packet of 5 bytes allows 33 to 40. Fewer would mean that something was left unread, more
      // that the reader ran past the end.
      EXPECT_GT(std::stoul(end), (bits.size() - 1) * 8) << i;
      EXPECT_LE(std::stoul(end), bits.size() * 8) << i;
   }
}

TEST_F(WaterObjectTest, AReceivedReflectionSizeIsValidated)
{
   const struct
   {
      const char* size;
      S32 received;
   } cases[] = {{"0", ReflectorDesc::ZeroTexSize}, {"99999", ReflectorDesc::MaxTexSize}, {"512", 512}};
   // fullReflect has to be on, since the texture size is otherwise not part of the update. The
   // size is checked on the ghost, where 0 and 99999 arrive as the two limits and 512 passes
   // unchanged.
   for (const auto& c : cases)
   {
      WaterBlock* server =
         serverObject<WaterBlock>("WaterBlock", std::string("fullReflect = 1; reflectTexSize = ") + c.size + ";");
      ASSERT_NE(server, nullptr);
      WaterBlock* ghost = ghostOf(server);
      ASSERT_NE(ghost, nullptr);
      EXPECT_EQ(ghost->mReflectorDesc.texSize, c.received) << c.size;
   }
}
