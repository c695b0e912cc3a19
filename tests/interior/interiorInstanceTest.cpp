// Placed interiors: loading python-made files on the server and in client ghosts (the checksum check, the
// missing file, names outside the game's mounts), the zones they register, the setter that reloads, the
// update's fields read back, detail selection, zone queries on a turned and scaled instance, convex pieces,
// the console face and the export's name.
#include "../console/consoleCapture.h"
#include "../lighting/testLightManager.h"
#include "placedInteriorFixture.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "core/volume.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTextureProfile.h"
#include "interior/interior.h"
#include "interior/interiorConvex.h"
#include "interior/interiorInstance.h"
#include "interior/interiorLMManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "platform/platformVolume.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/collision/optimizedPolyList.h"
#include "sceneGraph/planeReflector.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxEnvironment.h"
#include "sfx/sfxProfile.h"
#include "sim/netConnection.h"
#include "support/runTool.h"
#include "support/tempDir.h"
#include "ts/collada/colladaUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>

using namespace interiortest;

namespace
{
   // Adds nothing to PlacedInteriorTest; it exists so that the cases below run under a suite name
   // of their own.
   class InteriorInstanceTest : public PlacedInteriorTest
   {
   };

   // The comparison is with the exact text "1", so "true", "01" and an empty answer all count as
   // false. The pointer goes straight into a std::string, so it must not be null.
   bool isTrue(const char* answer)
   {
      return std::string(answer) == "1";
   }

   /// A detail level of its own for the selection and export tests: its minimum pixel size and bounds.
   Interior* sizedDetail(U32 minPixelSize, F32 radius)
   {
      auto* detail = new Interior;
      detail->minPixelSize = minPixelSize;
      detail->boundingSphere = SphereF(Point3F(0, 0, 0), radius);
      detail->boundingBox = Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1));
      // The one zone is zone 0, the outside, so a level made here has no rooms and takes no part
      // in zone lookups.
      detail->zones.push_back(Interior::Zone());
      return detail;
   }

   /// A state looking along +y from the position: 90 degrees across, 640 pixels wide (pixel scale 320).
   std::unique_ptr<SceneState> stateAt(const Point3F& position)
   {
      MatrixF camera(true);
      camera.setPosition(position);
      // The near plane is 0.1 away and reaches 0.1 to either side, a ratio of 1, hence 45 degrees
      // each way. Half the width, 640 / 2 = 320, is then the size in pixels of one unit seen from
      // one unit away.
      const Frustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 500.0f, camera);
      // The graph's zone count is read at this moment, so a state has to be made after the ghosts
      // whose zones it must cover.
      return std::make_unique<SceneState>(nullptr, gClientSceneGraph, SceneState::DiffusePass,
                                          gClientSceneGraph->getNumZones(), frustum, RectI(0, 0, 640, 480), true,
                                          false);
   }
}

TEST_F(InteriorInstanceTest, AServerInstanceLoadsItsFileAndRegistersItsZones)
{
   const std::string file = writeBuilding("tower.dif");
   // The graph may already hold zones, so the test compares against this count and not against a
   // fixed number.
   const U32 liveBefore = gServerSceneGraph->getNumLiveZones();
   InteriorInstance* server = serverInstance(file);
   ASSERT_NE(server, nullptr);
   ASSERT_TRUE(server->isResourceLoaded());
   EXPECT_EQ(server->getNumDetailLevels(), 2u);
   EXPECT_NE(server->getCRC(), 0u) << "the server takes the file's checksum";
   EXPECT_EQ(server->getTypeMask(), 0x14000009u);
   // The largest level has the outside and four zones: four ids of the graph's.
   EXPECT_GE(server->getZoneRangeStart(), 0);
   EXPECT_EQ(gServerSceneGraph->getNumLiveZones(), liveBefore + 4);
   // The range start is the global id of local zone 1. With four rooms the ids run from start to
   // start + 3, and the outside has no id in the range.
   EXPECT_EQ(gServerSceneGraph->getZoneOwner(U32(server->getZoneRangeStart())), server);
   EXPECT_EQ(server->getObjBox().minExtents, server->getDetailLevel(0)->boundingBox.minExtents);

   // Deleting the object must give its zone ids back, or the live count would stay four too high.
   server->deleteObject();
   EXPECT_EQ(gServerSceneGraph->getNumLiveZones(), liveBefore);
}

TEST_F(InteriorInstanceTest, AMissingFileFailsTheAdd)
{
   ConsoleCapture console;
   const std::string file = game("nowhere.dif");
   // A failed add shows up here as a null from serverInstance. The same text has to reach both the
   // console and the connection's last error, which the next two checks read separately.
   EXPECT_EQ(serverInstance(file), nullptr);
   EXPECT_TRUE(console.contains("Unable to load interior: " + file));
   EXPECT_EQ(std::string(NetConnection::getLastError()), "Unable to load interior: " + file);
}

TEST_F(InteriorInstanceTest, AGhostChecksItsFileAgainstTheServersChecksum)
{
   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* server = serverInstance(file);
   ASSERT_NE(server, nullptr);
   const U32 crc = server->getCRC();

   // The same file: the ghost loads it, prepares its levels for drawing and registers its zones.
   const U32 liveBefore = gClientSceneGraph->getNumLiveZones();
   // With every mask bit set the packet takes its initial form, which carries the checksum and
   // file name a new ghost needs before it can load anything.
   InteriorInstance* ghost = ghostFrom(pack(server, 0xFFFFFFFF));
   ASSERT_NE(ghost, nullptr) << NetConnection::getLastError();
   EXPECT_TRUE(ghost->isClientObject());
   EXPECT_EQ(ghost->getCRC(), crc);
   EXPECT_TRUE(ghost->getDetailLevel(0)->renderPrepared);
   EXPECT_EQ(gClientSceneGraph->getNumLiveZones(), liveBefore + 4);
   // Index 0 of a lightmap handle holds the shared base maps, so an instance's own entry starts at
   // 1.
   EXPECT_GE(ghost->getLightMapInstanceIndex(), 1) << "an entry of its own in the lightmap manager";

   // A server whose file differs.
   server->setCRC(crc ^ 1);
   // The last error is kept until it is cleared, so without this the text read below could come
   // from an earlier attempt.
   NetConnection::clearLastError();
   EXPECT_EQ(ghostFrom(pack(server, 0xFFFFFFFF)), nullptr);
   EXPECT_EQ(std::string(NetConnection::getLastError()),
             "Local interior file '" + file + "' does not match version on server.");
   // Put back so that the name cases below do not begin with a checksum that is already wrong.
   server->setCRC(crc);

   // Names the client must not open: a missing file, a host path, a climb out of the mount.
   for (const std::string& name : {game("missing.dif"), dir / "tower.dif", game("../tower.dif")})
   {
      SCOPED_TRACE(name);
      NetConnection::clearLastError();
      server->setDataField(StringTable::insert("interiorFile"), nullptr, name.c_str());
      EXPECT_EQ(ghostFrom(pack(server, 0xFFFFFFFF)), nullptr);
      // Searching backwards from position 0 can match at the front alone, so this is a "starts
      // with" test. The rest of the message is left open.
      EXPECT_EQ(std::string(NetConnection::getLastError()).rfind("Unable to load interior: ", 0), 0u)
         << NetConnection::getLastError();
   }
}

TEST_F(InteriorInstanceTest, TheFileSetterReleasesAndReloads)
{
   const std::string first = writeBuilding("tower.dif");
   // The override marks the second file: a minimum pixel size of 77 shows below which building is
   // loaded. It also changes the bytes, so the checksum must change with the file.
   const std::string second = writeBuilding("hut.dif", R"({"levels.0.minPixelSize": 77})");
   InteriorInstance* server = serverInstance(first);
   ASSERT_NE(server, nullptr);
   const U32 crc = server->getCRC();

   server->setDataField(StringTable::insert("interiorFile"), nullptr, second.c_str());
   EXPECT_EQ(std::string(server->getModelFile()), second);
   EXPECT_EQ(std::string(server->getDataField(StringTable::insert("interiorFile"), nullptr)), second);
   ASSERT_TRUE(server->isResourceLoaded());
   EXPECT_EQ(server->getDetailLevel(0)->minPixelSize, 77u);
   EXPECT_NE(server->getCRC(), crc);

   ConsoleCapture console;
   // The earlier building is not kept as a fallback. After a failed load the instance has no
   // resource at all, and the failure is reported on the console.
   server->setDataField(StringTable::insert("interiorFile"), nullptr, game("gone.dif").c_str());
   EXPECT_FALSE(server->isResourceLoaded());
   EXPECT_TRUE(console.contains("InteriorInstance::setInteriorFile - Unable to load new interior"));
}

TEST_F(InteriorInstanceTest, UpdatesCarryTheirFieldsToTheGhost)
{
   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* server = serverInstance(file);
   ASSERT_NE(server, nullptr);
   auto* description = new SFXDescription;
   // The id is assigned before the object is registered. Audio objects travel in the update as
   // ids, which must lie between AudioIdFirst and AudioIdLast; the two range checks below confirm
   // this before the fields are set.
   ASSERT_TRUE(description->assignId() && description->registerObject());
   auto* profile = new SFXProfile(description, "sound/hum.wav", false);
   ASSERT_TRUE(profile->assignId() && profile->registerObject());
   auto* environment = new SFXEnvironment;
   ASSERT_TRUE(environment->assignId() && environment->registerObject());
   EXPECT_GE(profile->getId(), InteriorInstance::AudioIdFirst);
   EXPECT_LE(environment->getId(), InteriorInstance::AudioIdLast);
   server->setDataField(StringTable::insert("sfxProfile"), nullptr, profile->getIdString());
   server->setDataField(StringTable::insert("sfxEnvironment"), nullptr, environment->getIdString());
   server->setDataField(StringTable::insert("smoothLighting"), nullptr, "1");
   server->setDataField(StringTable::insert("showTerrainInside"), nullptr, "1");
   MatrixF at(Point3F(0, 0, 0.5f));
   at.setPosition(Point3F(10, 20, 30));
   server->setScale(Point3F(2, 2, 2));
   server->setTransform(at);

   InteriorInstance* ghost = ghostFrom(pack(server, 0xFFFFFFFF));
   ASSERT_NE(ghost, nullptr) << NetConnection::getLastError();
   // Server object and ghost live in the same process, so the id in the packet leads back to the
   // very same object and comparing pointers is enough.
   EXPECT_EQ(ghost->getSFXProfile(), profile);
   EXPECT_EQ(ghost->getSFXEnvironment(), environment);
   EXPECT_TRUE(ghost->getSmoothLighting());
   EXPECT_TRUE(ghost->getShowTerrainInside());
   EXPECT_EQ(ghost->getScale(), Point3F(2, 2, 2));
   EXPECT_EQ(ghost->getTransform().getPosition(), Point3F(10, 20, 30));
   EXPECT_EQ(std::string(ghost->getSkinBase()), "base");

   // A later update: the placement, alarm and skin when their bits are set; audio only with its bit.
   server->setSkinBase("rusty");
   server->setAlarmMode(true);
   EXPECT_TRUE(server->getAlarmState());
   at.setPosition(Point3F(-1, -2, -3));
   server->setTransform(at);
   // Cleared on the server now but not carried by the next packet, whose mask lacks the audio bit.
   // The ghost must hold on to its profile until the packet after that.
   server->setDataField(StringTable::insert("sfxProfile"), nullptr, "");
   {
      // No bit for the alarm is named in this mask, yet the ghost is expected to raise it: the
      // alarm flag is part of later updates whatever the mask, as the decoded cases further down
      // show for a mask of 0.
      std::string bits = pack(server, InteriorInstance::TransformMask | InteriorInstance::SkinBaseMask);
      // The stream reads directly from the string's memory, so the string is a named variable that
      // outlives it and not a temporary.
      BitStream in(reinterpret_cast<U8*>(bits.data()), S32(bits.size()));
      ghost->unpackUpdate(nullptr, &in);
      EXPECT_FALSE(in.hasError());
   }
   EXPECT_EQ(ghost->getTransform().getPosition(), Point3F(-1, -2, -3));
   EXPECT_EQ(std::string(ghost->getSkinBase()), "rusty");
   EXPECT_TRUE(ghost->getAlarmState());
   EXPECT_EQ(ghost->getSFXProfile(), profile) << "no audio bit: kept";
   {
      // The audio part carries both ids together: the cleared profile arrives as none, while the
      // unchanged environment is sent again and stays as it was.
      std::string bits = pack(server, InteriorInstance::AudioMask);
      BitStream in(reinterpret_cast<U8*>(bits.data()), S32(bits.size()));
      ghost->unpackUpdate(nullptr, &in);
   }
   EXPECT_EQ(ghost->getSFXProfile(), nullptr);
   EXPECT_EQ(ghost->getSFXEnvironment(), environment);

   // A placement no transform has fails the packet.
   {
      // A packet written by hand. The first flag says this is not the initial form, the second
      // that a placement follows, and the 19 floats are the 16 matrix elements and the 3 of the
      // scale. Float 5 is the second element on the matrix diagonal, and it alone is not a number.
      U8 buffer[256];
      BitStream out(buffer, sizeof(buffer));
      out.writeFlag(false);
      out.writeFlag(true);
      for (U32 i = 0; i < 19; ++i)
         out.write(F32(i == 5 ? NAN : 1.0f));
      BitStream in(buffer, S32(out.getPosition()));
      NetConnection::clearLastError();
      ghost->unpackUpdate(nullptr, &in);
      EXPECT_NE(std::string(NetConnection::getLastError()), "");
      // The bad placement must be refused as a whole: the position from the previous update is
      // still in force.
      EXPECT_EQ(ghost->getTransform().getPosition(), Point3F(-1, -2, -3));
   }
   // The ghost still points at the environment, and the profile was made from the description, so
   // the users go before the things they use.
   ghost->deleteObject();
   profile->deleteObject();
   environment->deleteObject();
   description->deleteObject();
}

TEST_F(InteriorInstanceTest, DetailSelectionBySizeForcedOrFromInside)
{
   // The three levels share one radius and differ in their minimum size of 100, 50 and 0 pixels.
   // The first level whose minimum is not above the projected size is taken: 150 gives level 0, 75
   // fails 100 but passes 50 and gives level 1, and 10 falls through to level 2, which accepts any
   // size.
   InteriorResource resource;
   resource.addDetailLevel(sizedDetail(100, 1.0f));
   resource.addDetailLevel(sizedDetail(50, 1.0f));
   resource.addDetailLevel(sizedDetail(0, 1.0f));
   InteriorInstance instance;
   instance.setResource(&resource);
   instance.setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   instance.setTransform(MatrixF(true));
   // At 1 the adjustment leaves the projected sizes as computed, so the cases can be worked out by
   // hand.
   Con::setFloatVariable("$pref::Interior::detailAdjust", 1.0f);

   // Projected size = radius / distance x 320 pixels: 75 at 320/75, 150 at 320/150, 10 at 32.
   struct Case
   {
      F32 size;
      U32 level;
   };
   for (const Case& c : {Case{75, 1}, Case{150, 0}, Case{10, 2}})
   {
      SCOPED_TRACE(c.size);
      // The nearest of these cameras, for 150 pixels, stands 320 / 150 = 2.13 away. That is still
      // outside the box, which ends at y = -1, so the inside rule cannot decide any of the three
      // cases.
      const Point3F camera(0, -320.0f / c.size, 0);
      auto state = stateAt(camera);
      EXPECT_EQ(instance.getDetailLevel(state.get(), camera), c.level);
   }

   // Inside the box: level 0; a forced level inside the count wins, one past it is ignored.
   const Point3F far(0, -32, 0);
   auto state = stateAt(far);
   // From `far` the size is 10 pixels and the answer would be level 2. A 0 therefore comes from
   // the point passed in, not from where the state's camera stands.
   EXPECT_EQ(instance.getDetailLevel(state.get(), Point3F(0.5f, 0.5f, 0.5f)), 0u);
   instance.setDetailLevel(2); // not added: a server object without a ghost changes nothing
   EXPECT_EQ(instance.getForcedDetailLevel(), -1);
   // Marks the object as a client one without registering it, which is what lets the next
   // setDetailLevel take effect.
   instance.markAsGhost(1);
   instance.setDetailLevel(2);
   EXPECT_EQ(instance.getDetailLevel(state.get(), Point3F(0.5f, 0.5f, 0.5f)), 2u);
   instance.setDetailLevel(3);
   EXPECT_EQ(instance.getDetailLevel(state.get(), far), 2u) << "ignored: chosen by size";
   // The check before this one cannot tell a choice by size from the earlier forced level, since
   // both give 2. A 0 at the centre shows that no forced level is left.
   EXPECT_EQ(instance.getDetailLevel(state.get(), Point3F(0, 0, 0)), 0u);

   // The adjustment is clamped and written back at each selection.
   for (auto [set, kept] : {std::pair<F32, F32>{0.1f, 0.3f}, {5.0f, 1.0f}, {0.5f, 0.5f}})
   {
      Con::setFloatVariable("$pref::Interior::detailAdjust", set);
      // Called for its side effect on the variable; the level it returns is not of interest here.
      instance.getDetailLevel(state.get(), far);
      EXPECT_FLOAT_EQ(Con::getFloatVariable("$pref::Interior::detailAdjust"), kept);
   }
   // The variable is global and outlives the test, so it goes back to the neutral value.
   Con::setFloatVariable("$pref::Interior::detailAdjust", 1.0f);
   // Detaches the resource, a local of this test, while both it and the instance are still alive.
   instance.setResource(nullptr);
}

TEST_F(InteriorInstanceTest, ZoneQueriesInWorldSpaceOnATurnedScaledInstance)
{
   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* server = serverInstance(file);
   ASSERT_NE(server, nullptr);
   // A quarter turn about z together with a different scale on each axis, so that a mix-up of axes
   // or of the order of scale and turn gives wrong answers.
   MatrixF at(Point3F(0, 0, 1.5707964f));
   at.setPosition(Point3F(100, 50, 0));
   server->setScale(Point3F(2, 3, 1));
   server->setTransform(at);
   const S32 start = server->getZoneRangeStart();
   ASSERT_GE(start, 0);
   const Interior& level = *server->getDetailLevel(0);

   // Points of the level, placed: the instance answers the level's zone as a global id.
   std::mt19937 random(5);
   const Box3F& box = level.boundingBox;
   U32 inside = 0;
   for (U32 i = 0; i < 60; ++i)
   {
      const Point3F local(clearOfLines(random, box.minExtents.x, box.maxExtents.x),
                          clearOfLines(random, box.minExtents.y, box.maxExtents.y),
                          clearOfLines(random, box.minExtents.z, box.maxExtents.z));
      Point3F world = local;
      // Scale comes first, along the object's own axes, then the turn and the move. A local (1, 0,
      // 0) becomes 2 long and is then turned onto the y axis; turning first would stretch it by 3
      // instead.
      world.convolve(server->getScale());
      at.mulP(world);
      const S32 zone = level.getZoneForPoint(local);
      // Local zone 1 sits at the range start: with a start of 5, zone 3 is id 7. Zone 0 and a
      // negative answer both become the global outside, id 0.
      const U32 expected = zone <= 0 ? 0 : U32(start + zone - 1);
      EXPECT_EQ(server->getPointZone(world), expected) << local.x << " " << local.y << " " << local.z;
      // Counts the points that fell in a room. Without the check after the loop, a run in which
      // all points landed outside would pass while testing nothing but zeros.
      inside += zone > 0;
   }
   EXPECT_GT(inside, 0u);

   // A box around a room's point: the level's zones for the same box in its own space, as global ids.
   const Point3F local(2.1f, 2.6f, 2.1f); // clear of the lattice lines
   const S32 room = level.getZoneForPoint(local);
   ASSERT_GT(room, 0);
   // A bare scene object with a small box, never registered. The box is a protected member, hence
   // the derived type; setTransform below carries it into world space.
   struct Probe : SceneObject
   {
      Probe() { mObjBox = Box3F(Point3F(-0.1f, -0.1f, -0.1f), Point3F(0.1f, 0.1f, 0.1f)); }
   } probe;
   Point3F world = local;
   world.convolve(server->getScale());
   at.mulP(world);
   MatrixF placed(true);
   placed.setPosition(world);
   probe.setTransform(placed);
   // The query may write up to MaxZonesPerQuery ids without being told the array's size, so a
   // caller has to offer at least that much room.
   U32 zones[InteriorInstance::MaxZonesPerQuery];
   U32 count = 0;
   server->getOverlappingZones(&probe, zones, &count);
   ASSERT_GE(count, 1u);
   bool found = false;
   // The box has a size and may touch neighbouring zones as well, so the room's id only has to be
   // among those returned.
   for (U32 i = 0; i < count; ++i)
      found = found || zones[i] == U32(start + room - 1);
   EXPECT_TRUE(found);

   // Scoping from that point marks the zones the level sees from it, at their global ids.
   std::vector<U8> levelFlags(level.zones.size(), 0);
   const bool levelOutside = level.getZonesVisibleFromPoint(room, local, levelFlags.data());
   // The flags are indexed by global id, so there is one for each zone of the graph. The empty
   // parentheses set them to false, which matters because the comparison below also expects unseen
   // zones to be unmarked.
   std::unique_ptr<bool[]> scoped(new bool[gServerSceneGraph->getNumZones()]());
   EXPECT_EQ(server->scopeObject(world, 100.0f, scoped.get()), levelOutside);
   // Starts at 1 because the outside has no id in the instance's range; whether it is seen is the
   // return value compared just above.
   for (U32 z = 1; z < level.zones.size(); ++z)
      EXPECT_EQ(scoped[U32(start) + z - 1], levelFlags[z] != 0) << "zone " << z;
}

TEST_F(InteriorInstanceTest, ABoxOverMoreThanTheCapOfZonesGetsTheFirstWithAWarning)
{
   // A corridor of 140 rooms; a box over all of it touches every one.
   const std::string bytes = python("interiorFiles.py", {"corridor", "140"});
   // The stream is a temporary that closes at the end of this statement, so the whole file is on
   // disk before the next line loads it.
   std::ofstream(dir / "long.dif", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
   InteriorInstance* server = serverInstance(game("long.dif"));
   ASSERT_NE(server, nullptr);
   const S32 start = server->getZoneRangeStart();
   ASSERT_GE(start, 0);
   const U32 rooms = server->getDetailLevel(0)->zones.size() - 1;
   // Guards the premise: with no more rooms than the cap, the query would never be cut short.
   ASSERT_GT(rooms, InteriorInstance::MaxZonesPerQuery);

   struct Probe : SceneObject
   {
      explicit Probe(const Box3F& box) { mObjBox = box; }
   } probe(server->getObjBox());
   probe.setTransform(MatrixF(true));
   U32 zones[InteriorInstance::MaxZonesPerQuery + 1];
   // One slot beyond the cap holds a marker value, so a write past the end shows up as a change
   // and does not go unnoticed.
   zones[InteriorInstance::MaxZonesPerQuery] = 0xBEEF;
   U32 count = 0;
   ConsoleCapture console;
   server->getOverlappingZones(&probe, zones, &count);
   EXPECT_EQ(count, InteriorInstance::MaxZonesPerQuery);
   EXPECT_EQ(zones[InteriorInstance::MaxZonesPerQuery], 0xBEEFu) << "nothing written past the cap";
   ASSERT_EQ(console.warnings().size(), 1u);
   EXPECT_EQ(console.warnings()[0],
             "Too many zones returned for query on " + game("long.dif") + ".  Returning first 128");
   // Sorting puts equal ids side by side, where adjacent_find can see them, and leaves the
   // smallest and largest at the ends for the range checks. The valid ids run from start up to,
   // but not including, start + rooms.
   std::vector<U32> sorted(zones, zones + count);
   std::sort(sorted.begin(), sorted.end());
   EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "each zone once";
   EXPECT_GE(sorted.front(), U32(start));
   EXPECT_LT(sorted.back(), U32(start) + rooms);

   // A box within the cap: no warning.
   console.clear();
   Probe small(Box3F(Point3F(2.0f, 2.0f, 2.0f), Point3F(2.2f, 2.2f, 2.2f)));
   small.setTransform(MatrixF(true));
   server->getOverlappingZones(&small, zones, &count);
   EXPECT_GE(count, 1u);
   EXPECT_TRUE(console.warnings().empty());
}

TEST_F(InteriorInstanceTest, ConvexPiecesAreReusedByHullId)
{
   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* server = serverInstance(file);
   ASSERT_NE(server, nullptr);
   const Interior& level = *server->getDetailLevel(0);
   ASSERT_FALSE(level.hulls.empty());

   // This convex has no object set, which makes it an ordinary query and selects the normal hulls,
   // whose ids are their indices from 0 up.
   Convex query;
   Box3F everything = server->getWorldBox();
   server->buildConvex(everything, &query);
   U32 pieces = 0;
   // The working list is a ring with the query's own link as its head, so the walk ends on coming
   // back to the head. In an empty list the head's next link is the head itself, which is what the
   // check for a distant box relies on.
   for (ConvexWorkLink* link = query.getWorkingList().workNext; link != &query.getWorkingList(); link = link->workNext)
   {
      ++pieces;
      EXPECT_EQ(link->convex->getType(), InteriorConvexType);
      EXPECT_GE(static_cast<InteriorConvex*>(link->convex)->hullId, 0);
   }
   EXPECT_EQ(pieces, level.hulls.size());
   // Asked again: no new pieces.
   server->buildConvex(everything, &query);
   U32 again = 0;
   for (ConvexWorkLink* link = query.getWorkingList().workNext; link != &query.getWorkingList(); link = link->workNext)
      ++again;
   EXPECT_EQ(again, pieces);
   // A box outside the object adds nothing.
   Convex elsewhere;
   server->buildConvex(Box3F(Point3F(1e4f, 1e4f, 1e4f), Point3F(1e4f + 1, 1e4f + 1, 1e4f + 1)), &elsewhere);
   EXPECT_EQ(elsewhere.getWorkingList().workNext, &elsewhere.getWorkingList());

   // A vehicle's query takes the vehicle hulls, each piece's id the complement of its hull's index.
   ASSERT_FALSE(level.vehicleHulls.empty());
   struct Vehicle : SceneObject
   {
      // The type mask is what marks the asking object as a vehicle, so it has to be set before
      // buildConvex looks at the query's object.
      Vehicle() { mTypeMask = VehicleObjectType; }
   } vehicle;
   Convex vehicleQuery;
   vehicleQuery.setObject(&vehicle);
   server->buildConvex(everything, &vehicleQuery);
   std::vector<S32> ids;
   for (ConvexWorkLink* link = vehicleQuery.getWorkingList().workNext; link != &vehicleQuery.getWorkingList();
        link = link->workNext)
      ids.push_back(static_cast<InteriorConvex*>(link->convex)->hullId);
   std::sort(ids.begin(), ids.end());
   std::vector<S32> expected;
   // The complement of h is -h - 1, so three hulls give -3, -2 and -1; counting h down yields them
   // in ascending order, ready to compare with the sorted ids. Being negative, they cannot clash
   // with the ids of normal hulls.
   for (S32 h = S32(level.vehicleHulls.size()) - 1; h >= 0; --h)
      expected.push_back(~h);
   EXPECT_EQ(ids, expected);
}

TEST_F(InteriorInstanceTest, RenderPreparationRunsOncePerStateAndKey)
{
   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* server = serverInstance(file);
   ASSERT_NE(server, nullptr);
   InteriorInstance* ghost = ghostFrom(pack(server, 0xFFFFFFFF));
   ASSERT_NE(ghost, nullptr);
   // The building stays where it was created, so points drawn from its world box can be given to
   // the level as they are.
   const Box3F& box = ghost->getWorldBox();
   // A camera inside the first room: the traversal starts there.
   const Interior& level = *ghost->getDetailLevel(0);
   Point3F inside(0, 0, 0);
   std::mt19937 random(3);
   // The origin is tried first, then up to 200 random points, until one lies in zone 1. Running
   // out of tries is caught by the assertion after the loop.
   for (U32 i = 0; i < 200 && level.getZoneForPoint(inside) != 1; ++i)
      inside.set(clearOfLines(random, box.minExtents.x, box.maxExtents.x),
                 clearOfLines(random, box.minExtents.y, box.maxExtents.y),
                 clearOfLines(random, box.minExtents.z, box.maxExtents.z));
   ASSERT_EQ(level.getZoneForPoint(inside), 1);

   auto state = stateAt(inside);
   ghost->prepRenderImage(state.get(), 1, U32(-1), true);
   EXPECT_FALSE(ghost->prepRenderImage(state.get(), 1, U32(-1), true)) << "the same state and key: done";
   EXPECT_EQ(state->getInteriorBatches().size(), 1u);
   // Told not to restrict the outside, it always reports the outside seen.
   Con::setBoolVariable("$Interior::DontRestrictOutside", true);
   // A fresh state and a new key are both needed: with the earlier pair the call would return at
   // once as already done.
   auto again = stateAt(inside);
   EXPECT_TRUE(ghost->prepRenderImage(again.get(), 2, U32(-1), true));
   // Global as well, and left on it would change what later tests see of the outside.
   Con::setBoolVariable("$Interior::DontRestrictOutside", false);
}

TEST_F(InteriorInstanceTest, TheConsoleFace)
{
   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* server = serverInstance(file, "Keep");
   ASSERT_NE(server, nullptr);
   struct Case
   {
      const char* script;
      const char* answer;
   };
   const Case cases[] = {
      {"Keep.getNumDetailLevels();", "2"},
      {"Keep.getTargetCount(7);", "-1"},
      {"Keep.getTargetCount(0);", "3"},
      {"Keep.getTargetName(0, 1);", "oak_floor"},
      {"Keep.getTargetName(0, 999);", ""},
      {"Keep.getTargetName(9, 0);", ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(std::string(Con::evaluate(c.script)), c.answer) << c.script;
   EXPECT_EQ(std::string(Con::evaluate("Keep.getModelFile();")), file);

   // "ON" and "off" in mixed case check that the words are matched without regard to case.
   Con::evaluate("Keep.setAlarmMode(\"ON\");");
   EXPECT_TRUE(server->getAlarmState());
   Con::evaluate("Keep.setAlarmMode(\"off\");");
   EXPECT_FALSE(server->getAlarmState());
   Con::evaluate("Keep.setSkinBase(\"BASE\");");
   EXPECT_EQ(std::string(server->getSkinBase()), "base");

   // A client object refuses both.
   InteriorInstance* ghost = ghostFrom(pack(server, 0xFFFFFFFF));
   ASSERT_NE(ghost, nullptr);
   ConsoleCapture console;
   // Called on the object directly, since the script lines above reach the server object by its
   // name. Both calls must be refused with the same error, one for each.
   Con::executef3(ghost, "setAlarmMode", "On");
   Con::executef3(ghost, "setSkinBase", "rusty");
   EXPECT_FALSE(ghost->getAlarmState());
   EXPECT_EQ(console.errors(), (std::vector<std::string>(
                                  2, "InteriorInstance: client objects may not receive console commands.  Ignored")));

   // Modes 0 to 16 are accepted. Anything outside falls back to 0 and is not clamped to the
   // nearest end, so 17 gives 0 and not 16. The last case also leaves the normal mode behind for
   // later tests.
   for (auto [mode, kept] : {std::pair<const char*, S32>{"7", 7}, {"17", 0}, {"16", 16}, {"-1", 0}})
   {
      Con::executefGlobal2("setInteriorRenderMode", mode);
      EXPECT_EQ(Interior::getRenderMode(), kept) << mode;
   }
   // The word true in any case and a non-zero number switch it on; other words do not. Ending on
   // "no" leaves the view off.
   for (auto [text, focused] : {std::pair<const char*, bool>{"TRUE", true}, {"0", false}, {"2", true}, {"no", false}})
   {
      Con::executefGlobal2("setInteriorFocusedDebug", text);
      EXPECT_EQ(Interior::isFocusedDebug(), focused) << text;
   }
}

TEST_F(InteriorInstanceTest, IsPointInsideKeepsItsLastAnswer)
{
   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* server = serverInstance(file);
   ASSERT_NE(server, nullptr);
   InteriorInstance* ghost = ghostFrom(pack(server, 0xFFFFFFFF));
   ASSERT_NE(ghost, nullptr);
   const Interior& level = *ghost->getDetailLevel(0);

   // Above the floor of a room the ray down meets the floor's top: a surface not seen from outside.
   const Box3F& box = level.boundingBox;
   // The middle of the building, one unit above the bottom of its box, so that the ray cast
   // straight down has a floor to meet.
   const Point3F room((box.minExtents.x + box.maxExtents.x) / 2, (box.minExtents.y + box.maxExtents.y) / 2,
                      box.minExtents.z + 1.0f);
   ASSERT_GT(level.getZoneForPoint(room), 0);
   RayInfo hit;
   ASSERT_TRUE(ghost->castRay(room, room - Point3F(0, 0, 2000), &hit));
   // The expected answer is derived from the surface actually hit, so the test does not depend on
   // how this building's floor is flagged.
   const bool expected = (level.surfaces[hit.face].flags & Interior::SurfaceOutsideVisible) == 0;

   const std::string text = std::to_string(room.x) + " " + std::to_string(room.y) + " " + std::to_string(room.z);
   // The number in the call's name counts the function name too: 2 passes one string holding x, y
   // and z, 4 passes three separate numbers, and 3 passes two numbers, which is invalid. The
   // invalid call and the miss both return the remembered answer, so the valid calls have to come
   // first.
   EXPECT_EQ(isTrue(Con::executefGlobal2("isPointInside", text.c_str())), expected);
   EXPECT_EQ(isTrue(Con::executefGlobal4("isPointInside", std::to_string(room.x).c_str(),
                                       std::to_string(room.y).c_str(), std::to_string(room.z).c_str())),
             expected);
   ConsoleCapture console;
   EXPECT_EQ(isTrue(Con::executefGlobal3("isPointInside", "1", "2")), expected);
   EXPECT_TRUE(console.contains("cIsPointInside: invalid parameters"));
   // Nothing below: the last answer again.
   EXPECT_EQ(isTrue(Con::executefGlobal2("isPointInside", "5000 5000 5000")), expected);
}

TEST_F(InteriorInstanceTest, TheExportIsNamedByTheObjectAndThePlacementsCrc)
{
   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* server = serverInstance(file, "Tower");
   ASSERT_NE(server, nullptr);
   MatrixF at(Point3F(0.25f, 0, 1.0f));
   at.setPosition(Point3F(3, -4, 5.5f));
   server->setScale(Point3F(1, 2, 0.5f));
   server->setTransform(at);

   std::ostringstream script;
   // Nine significant digits are enough for a float to survive the trip through text unchanged;
   // with fewer the checksum could differ.
   script.precision(9);
   script << "import struct, zlib\nvalues = [";
   for (U32 i = 0; i < 16; ++i)
      script << "float('" << server->getTransform()[i] << "'), "; // keeps the sign of -0
   // The checksum covers 19 little-endian floats, the matrix and then the scale, 76 bytes in all.
   // zlib's crc32 ends by inverting its result, and the exclusive-or undoes that step. The name
   // uses lower-case hex without leading zeros.
   script << "1, 2, 0.5]\nprint('%x' % (zlib.crc32(struct.pack('<19f', *values)) ^ 0xFFFFFFFF))\n";
   const ToolResult crc = runTool({"/usr/bin/python3", "-c", script.str()});
   ASSERT_EQ(crc.exitCode, 0);
   const std::string hex = crc.output.substr(0, crc.output.find('\n'));

   // The writer the COLLADA support installs; a recorder here.
   static std::vector<std::string> written;
   static U32 polygons = 0;
   written.clear();
   // Remembered so that the writer in place before the test can be restored after the part that
   // runs without one.
   const ColladaUtils::Exporter installed = ColladaUtils::getExporter();
   ColladaUtils::setExporter(
      [](const Varnok::Path& path, const OptimizedPolyList& list, const String& name)
      {
         written.push_back(std::string(path.getFullPath().utf8()) + " " + name.utf8());
         polygons = list.mPolygons.size();
         return true;
      });
   // With "1" the file name gets the placement's checksum; without the argument it is the object's
   // name alone.
   Con::executef3(server, "exportToCollada", "1");
   Con::executef2(server, "exportToCollada");
   ColladaUtils::setExporter(nullptr);
   ASSERT_EQ(written.size(), 2u);
   EXPECT_EQ(written[0], game("Tower_" + hex + ".dae") + " Tower_" + hex);
   EXPECT_EQ(written[1], game("Tower.dae") + " Tower");
   // The recorder overwrites this count on each call, so it belongs to the second export: one
   // polygon for each entry in the level's list of zone surfaces.
   EXPECT_EQ(polygons, server->getDetailLevel(0)->zoneSurfaces.size());

   // Without a writer: the error, nothing written.
   ConsoleCapture console;
   server->exportToCollada(false);
   ASSERT_EQ(console.errors().size(), 1u);
   EXPECT_NE(console.errors()[0].find("COLLADA export is not available"), std::string::npos);
   ColladaUtils::setExporter(installed);

   // An instance without levels.
   InteriorInstance empty;
   empty.exportToCollada(false);
   EXPECT_TRUE(console.contains("InteriorInstance::exportToCollada() called an InteriorInstance with no Interior"));
}

namespace
{
   /// A bin that takes every instance offered and notes it: its type, material, primitive and sort distance.
   class NotingBin : public RenderBinManager
   {
   public:
      S32 addElement(RenderInst* inst) override
      {
         std::ostringstream line;
         if (inst->type == RenderPassManager::RIT_Object.getHashCaseInsensitive())
            line << "Object";
         else
         {
            // Whatever is not an object instance is taken to be a mesh instance. A further kind of
            // instance would need a branch of its own before this cast.
            auto* mesh = static_cast<MeshRenderInst*>(inst);
            const Material* material = mesh->matInst ? mesh->matInst->getMaterial() : nullptr;
            line << (inst->type == RenderPassManager::RIT_Translucent.getHashCaseInsensitive() ? "Translucent"
                     : inst->type == RenderPassManager::RIT_Interior.getHashCaseInsensitive()  ? "Interior"
                                                                                                : "other")
                 << " " << (material ? material->getName() : "none") << " " << mesh->primitiveIndex
                 << (inst->translucent ? " sorted" : "") << (mesh->reflective ? " reflective" : "");
         }
         noted.push_back(line.str());
         return 0;
      }
      std::vector<std::string> noted;
   };
}

TEST_F(InteriorInstanceTest, BatchesOfTheVisibleZonesReachTheRenderPass)
{
   // These pointers become null when their object is deleted elsewhere, which is why the clean-up
   // at the end tests each one before deleting it.
   std::vector<SimObjectPtr<SimObject>> materials;
   for (auto [name, mapTo] : {std::pair<const char*, const char*>{"SubStone", "stone_wall"},
                              {"SubOak", "oak_floor"}, {"SubSlate", "slate_roof"}})
   {
      auto* m = new Material;
      m->mMapTo = mapTo;
      // Oak alone is translucent, so both the plain and the sorted path to the bin are used.
      m->mTranslucent = std::string(name) == "SubOak";
      ASSERT_TRUE(m->registerObjectNamed(name));
      materials.push_back(m);
   }
   auto* pass = new RenderPassManager;
   ASSERT_TRUE(pass->registerObject());
   auto* bin = new NotingBin;
   pass->addManager(bin);
   gClientSceneGraph->pushRenderPass(pass);

   const std::string file = writeBuilding("tower.dif");
   InteriorInstance* server = serverInstance(file);
   ASSERT_NE(server, nullptr);
   InteriorInstance* ghost = ghostFrom(pack(server, 0xFFFFFFFF));
   ASSERT_NE(ghost, nullptr);
   const Interior& level = *ghost->getDetailLevel(0);

   // What the level's batches give for a set of zones, in zone order.
   auto expectedFor = [&](const std::vector<U32>& zones)
   {
      std::vector<std::string> out;
      for (U32 z : zones)
         for (const Interior::RenderNode& node : level.zoneRenderNodes[z])
         {
            const Material* material = node.matInst ? node.matInst->getMaterial() : nullptr;
            const bool clear = material && material->mTranslucent;
            out.push_back(std::string(clear ? "Translucent " : "Interior ") + (material ? material->getName() : "none") +
                          " " + std::to_string(node.primInfoIndex) + (clear ? " sorted" : ""));
         }
      return out;
   };

   // From inside the first room: the batches of exactly the zones the traversal saw.
   const Box3F& box = ghost->getWorldBox();
   std::mt19937 random(3);
   Point3F inside(0, 0, 0);
   for (U32 i = 0; i < 200 && level.getZoneForPoint(inside) != 1; ++i)
      inside.set(clearOfLines(random, box.minExtents.x, box.maxExtents.x),
                 clearOfLines(random, box.minExtents.y, box.maxExtents.y),
                 clearOfLines(random, box.minExtents.z, box.maxExtents.z));
   auto state = stateAt(inside);
   ghost->prepRenderImage(state.get(), 1, U32(-1), true);
   ASSERT_EQ(state->getInteriorBatches().size(), 1u);
   // prepRenderImage leaves a batch in the state with the level to draw and its matrix;
   // prepBatchRender then turns it into render instances for the bin.
   const SceneState::InteriorBatch batch = state->getInteriorBatches()[0];
   ghost->prepBatchRender(batch.detailLevel, state.get(), batch.worldToCamera);
   // Asks again for the visibility the batch was drawn with. Zones without surfaces are left out
   // below, since they have nothing to submit.
   const ZoneVisQuery query = Interior::buildZoneVisQuery(ghost, state.get());
   std::vector<U32> visible, withSurfaces;
   for (U32 z = 0; z < level.zones.size(); ++z)
   {
      if (level.zones[z].surfaceCount > 0 && query.isZoneVisible(z))
         visible.push_back(z);
      if (level.zones[z].surfaceCount > 0)
         withSurfaces.push_back(z);
   }
   ASSERT_TRUE(std::find(visible.begin(), visible.end(), 1u) != visible.end());
   EXPECT_LT(visible.size(), withSurfaces.size()) << "some zone is out of sight";
   EXPECT_EQ(bin->noted, expectedFor(visible));
   EXPECT_TRUE(std::find_if(bin->noted.begin(), bin->noted.end(),
                            [](const std::string& s) { return s.rfind("Translucent SubOak", 0) == 0; }) !=
               bin->noted.end());

   // A reflection pass draws every zone with surfaces.
   bin->noted.clear();
   MatrixF camera(true);
   camera.setPosition(inside);
   const Frustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 500.0f, camera);
   SceneState reflection(nullptr, gClientSceneGraph, SceneState::ReflectPass, gClientSceneGraph->getNumZones(),
                         frustum, RectI(0, 0, 640, 480), true, false);
   // No prepRenderImage comes first and no matrix is passed, so there is no traversal to narrow
   // the zones and those with surfaces are all expected.
   ghost->prepBatchRender(0, &reflection, nullptr);
   EXPECT_EQ(bin->noted, expectedFor(withSurfaces));

   // A debug view: one object instance.
   bin->noted.clear();
   Interior::setRenderMode(7);
   ghost->prepBatchRender(0, state.get(), batch.worldToCamera);
   EXPECT_EQ(bin->noted, std::vector<std::string>{"Object"});
   // The mode is shared by all interiors, so it has to be put back before anything else is drawn.
   Interior::setRenderMode(0);

   // The pass leaves the graph's stack before it is deleted, so the stack does not keep a pointer
   // to a dead object.
   gClientSceneGraph->popRenderPass();
   pass->deleteObject();
   server->deleteObject();
   ghost->deleteObject();
   for (SimObjectPtr<SimObject>& m : materials)
      if (m)
         m->deleteObject();
}

namespace
{
   /// A bin that writes each instance offered as a line: its kind, material, primitive, sort distance,
   /// lightmap and reflection texture (textures numbered in the order they first appear).
   class ListingBin : public RenderBinManager
   {
   public:
      S32 addElement(RenderInst* inst) override
      {
         std::ostringstream line;
         if (inst->type == RenderPassManager::RIT_Object.getHashCaseInsensitive())
         {
            lines.push_back("Object");
            return 0;
         }
         auto* mesh = static_cast<MeshRenderInst*>(inst);
         const Material* material = mesh->matInst ? mesh->matInst->getMaterial() : nullptr;
         line << (inst->type == RenderPassManager::RIT_Translucent.getHashCaseInsensitive() ? "Translucent"
                  : inst->type == RenderPassManager::RIT_Interior.getHashCaseInsensitive()  ? "Interior"
                                                                                             : "other")
              << " " << (material ? material->getName() : "none") << " primitive " << mesh->primitiveIndex;
         if (inst->translucent)
            line << " sortDistSq " << std::setprecision(6) << inst->sortDistSq;
         if (mesh->lightmap)
            line << " lightmap " << numberOf(mesh->lightmap);
         if (mesh->reflective)
            line << " reflective " << (mesh->reflectionTexture ? numberOf(mesh->reflectionTexture) : "none");
         lines.push_back(line.str());
         return 0;
      }
      // Addresses change from run to run, so a texture is named by its place in the list: the
      // first seen is #0, the next new one #1, and the first seen again is #0. The list is not
      // emptied between submissions, so a texture keeps its number throughout the test.
      std::string numberOf(const GFXTextureObject* texture)
      {
         auto found = std::find(textures.begin(), textures.end(), texture);
         if (found == textures.end())
            found = textures.insert(textures.end(), texture);
         return "#" + std::to_string(found - textures.begin());
      }
      std::vector<std::string> lines;
      std::vector<const GFXTextureObject*> textures;
   };
}

TEST_F(InteriorInstanceTest, SubmissionAsTheGoldenListHasIt)
{
   // Stone, translucent oak and a reflective slate roof.
   std::vector<SimObjectPtr<SimObject>> materials;
   for (auto [name, mapTo] : {std::pair<const char*, const char*>{"ListStone", "stone_wall"},
                              {"ListOak", "oak_floor"}, {"ListSlate", "slate_roof"}})
   {
      auto* m = new Material;
      m->mMapTo = mapTo;
      m->mTranslucent = std::string(name) == "ListOak";
      m->mPlanarReflection = std::string(name) == "ListSlate";
      ASSERT_TRUE(m->registerObjectNamed(name));
      materials.push_back(m);
   }
   auto* pass = new RenderPassManager;
   ASSERT_TRUE(pass->registerObject());
   auto* bin = new ListingBin;
   pass->addManager(bin);
   TestLightManager basic("Interior Test Basic", "BLM"), other("Interior Test Other", "TLM");
   struct Forget // the scene graph lets go of the managers however the test ends
   {
      std::vector<LightManager*> managers;
      // Declared after the two managers, this object is destroyed before them, so they are still
      // alive when they are deactivated and forgotten, even if an assertion ends the test early.
      ~Forget()
      {
         for (LightManager* manager : managers)
         {
            if (manager->isActive())
               manager->deactivate();
            if (gClientSceneGraph)
               gClientSceneGraph->forgetLightManager(manager);
         }
      }
   } forget{{&basic, &other}};

   InteriorInstance* server = serverInstance(writeBuilding("tower.dif"));
   ASSERT_NE(server, nullptr);
   InteriorInstance* ghost = ghostFrom(pack(server, 0xFFFFFFFF));
   ASSERT_NE(ghost, nullptr);
   ASSERT_GT(ghost->getReflectorCount(), 0u) << "the roof's planes reflect";
   // Gives each reflector a small texture by hand, so that the listing can show a numbered
   // reflection texture and not "none".
   for (U32 r = 0; r < ghost->getReflectorCount(); ++r)
      ghost->getReflector(S32(r))->reflectTex.set(new GBitmap(4, 4, false, GFXFormatR8G8B8),
                                                  &GFXDefaultStaticDiffuseProfile, true, "reflection");

   // The camera in the middle of the corridor's second room, looking along it.
   const Point3F inside(7.75f, 2.1f, 2.1f);
   ASSERT_GT(ghost->getDetailLevel(0)->getZoneForPoint(inside), 0);
   // A reflection of the building from outside its box, where the translucent batches' distance shows.
   const Point3F outside = ghost->getRenderWorldBox().maxExtents + Point3F(3, 4, 0);
   std::vector<std::string> listed;
   U32 stateKey = 0;
   // Runs one pass and appends its lines to the list under a heading. The light manager is set
   // before the pass is pushed, as the fresh stack would otherwise lose it. A failed ASSERT in
   // here leaves just the lambda, not the test.
   auto submit = [&](const char* what, LightManager* lights, SceneState::ScenePassType type, S32 mode)
   {
      const Point3F& at = type == SceneState::ReflectPass ? outside : inside;
      // A new light manager starts the pass stack afresh.
      ASSERT_TRUE(gClientSceneGraph->setLightManager(lights));
      gClientSceneGraph->pushRenderPass(pass);
      MatrixF camera(true);
      camera.setPosition(at);
      const Frustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 500.0f, camera);
      SceneState state(nullptr, gClientSceneGraph, type, gClientSceneGraph->getNumZones(), frustum,
                       RectI(0, 0, 640, 480), true, false);
      Interior::setRenderMode(mode);
      bin->lines.clear();
      if (type == SceneState::ReflectPass)
         ghost->prepBatchRender(0, &state, nullptr);
      else
      {
         // The key grows with each submission, because a repeated one could be taken for work
         // already done and leave the list empty.
         ghost->prepRenderImage(&state, ++stateKey, U32(-1), true);
         for (const SceneState::InteriorBatch& batch : state.getInteriorBatches())
            ghost->prepBatchRender(batch.detailLevel, &state, batch.worldToCamera);
      }
      Interior::setRenderMode(0);
      gClientSceneGraph->popRenderPass();
      listed.push_back(std::string("== ") + what);
      listed.insert(listed.end(), bin->lines.begin(), bin->lines.end());
   };
   submit("basic lighting", &basic, SceneState::DiffusePass, 0);
   submit("other lighting", &other, SceneState::DiffusePass, 0);
   submit("reflection", &basic, SceneState::ReflectPass, 0);
   // A copy, since the next submission clears the bin's lines.
   const std::vector<std::string> reflectionLines = bin->lines;
   submit("debug view 7", &basic, SceneState::DiffusePass, 7);

   // The translucent batches sort by the squared distance from the camera to the building's box: from
   // the corner's (3, 4, 0) away, 25.
   std::ostringstream expectedDist;
   // Formatted the same way as in ListingBin, so that the two texts can be compared: 9 + 16 = 25
   // prints as "25".
   expectedDist << " sortDistSq " << std::setprecision(6) << 25.0f;
   U32 translucent = 0;
   for (const std::string& line : reflectionLines)
      if (line.rfind("Translucent", 0) == 0)
      {
         ++translucent;
         EXPECT_NE(line.find(expectedDist.str()), std::string::npos) << line;
      }
   EXPECT_GT(translucent, 0u);

   // The list holds the four submissions in the order they were made, and texture numbers follow
   // from that order, so moving one changes the golden list.
   EXPECT_EQ(listed, goldenLines("submission.golden", listed));

   pass->deleteObject();
   for (SimObjectPtr<SimObject>& m : materials)
      if (m)
         m->deleteObject();
}

TEST_F(InteriorInstanceTest, UpdatesDecodeWithAnIndependentReader)
{
   // Names of characters rare enough that they travel uncompressed, which the reader can follow.
   InteriorInstance object;
   object.setDataField(StringTable::insert("interiorFile"), nullptr, "^^{}|");
   object.setSkinBase("|^|");
   object.setCRC(0xDEADBEEF);
   MatrixF at(true);
   at.setPosition(Point3F(10, 20, 30));
   object.setScale(Point3F(2, 2, 2));
   object.setTransform(at);
   auto* description = new SFXDescription;
   ASSERT_TRUE(description->assignId() && description->registerObject());
   auto* profile = new SFXProfile(description, "sound/hum.wav", false);
   ASSERT_TRUE(profile->assignId() && profile->registerObject());
   object.setDataField(StringTable::insert("sfxProfile"), nullptr, profile->getIdString());
   object.setDataField(StringTable::insert("smoothLighting"), nullptr, "1");
   const std::string id = std::to_string(profile->getId());
   ASSERT_GE(profile->getId(), InteriorInstance::AudioIdFirst);
   ASSERT_LE(profile->getId(), InteriorInstance::AudioIdLast);

   // The matrix is written row by row, so the position stands at the end of the first three rows:
   // 10, 20 and 30.
   const std::string placement = "transform=1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1 scale=2 2 2";
   struct Case
   {
      U32 mask;
      std::string decoded;
   };
   // The initial form carries everything, even though InitMask is the one bit set; 3735928559 is
   // 0xDEADBEEF in decimal. A later update holds the parts whose bits are set, and the alarm flag
   // even for a mask of 0. The dash stands for the environment, which was not set.
   const Case cases[] = {
      {InteriorInstance::InitMask, "init crc=3735928559 file=^^{}| terrain=0 smooth=1 " + placement +
                                      " alarm=0 skin=|^| audio=" + id + ",-"},
      {0, "later alarm=0"},
      {InteriorInstance::TransformMask, "later " + placement + " alarm=0"},
      {InteriorInstance::SkinBaseMask, "later alarm=0 skin=|^|"},
      {InteriorInstance::AudioMask, "later alarm=0 audio=" + id + ",-"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.mask);
      U8 buffer[1024];
      BitStream out(buffer, sizeof(buffer));
      object.packUpdate(nullptr, c.mask, &out);
      // The reader gets the bytes written, while the expected text ends in the exact bit count. A
      // field too many or too few is therefore caught even if the values read so far agree.
      const std::string bytes(reinterpret_cast<const char*>(buffer), out.getPosition());
      EXPECT_EQ(python("interiorUpdate.py", {}, bytes),
                c.decoded + " bits=" + std::to_string(out.getCurPos()) + "\n");
   }
   // Takes the profile off the object before the profile is deleted, as the object lives on until
   // the end of the test.
   object.setDataField(StringTable::insert("sfxProfile"), nullptr, "");
   profile->deleteObject();
   description->deleteObject();
}

TEST_F(InteriorInstanceTest, BaseLightmapsComeBackFromTheFileAsPilDecodesThem)
{
   // The bytes are kept as well as written out, because the independent decoder below has to read
   // exactly what the server loaded.
   const std::string bytes = building(14);
   std::ofstream(dir / "tower.dif", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
   InteriorInstance* server = serverInstance(game("tower.dif"));
   ASSERT_NE(server, nullptr);
   InteriorInstance* ghost = ghostFrom(pack(server, 0xFFFFFFFF));
   ASSERT_NE(ghost, nullptr);
   InteriorLMManager* manager = InteriorLMManager::get();
   const Interior& level = *ghost->getDetailLevel(0);
   const S32 handle = level.lightMapHandle;
   const S32 index = ghost->getLightMapInstanceIndex();
   ASSERT_GE(handle, 0);
   ASSERT_GE(index, 1);
   const U32 count = manager->getLightMapCount(U32(handle), 0);
   ASSERT_GT(count, 0u);

   // After a purge nothing is left to copy or remake; reading the file again gives the base back.
   manager->purgeTextures();
   // The copy is made from the base map's texture, which the purge has emptied, so there is
   // nothing to return but null.
   EXPECT_EQ(manager->duplicateBaseLightmap(handle, index, 0), nullptr);
   manager->reloadAllTextures();
   // Reloading cannot bring the base back by itself: the handle still exists but holds no texture.
   // useBaseLightmaps is the step that fills it from the file.
   EXPECT_TRUE(manager->getHandle(handle, 0, 0)->isNull());
   manager->useBaseLightmaps(handle, index);

   const std::string described = python("interiorFiles.py", {"read"}, bytes);
   // Prints one line for each lightmap of level 0: width, height, bytes per pixel and the pixels
   // in hex. The loop below builds the same text from the engine's bitmap.
   const ToolResult pil = runTool({"/usr/bin/python3", "-c",
                                   "import json, sys\n"
                                   "for m in json.load(sys.stdin)['levels'][0]['lightMaps']:\n"
                                   "    print(m['width'], m['height'], m['bytesPerPixel'], m['pixels'])\n"},
                                  described);
   ASSERT_EQ(pil.exitCode, 0);
   const std::vector<std::string> maps = linesOf(pil.output);
   ASSERT_EQ(maps.size(), count);
   for (U32 j = 0; j < count; ++j)
   {
      SCOPED_TRACE(j);
      GFXTexHandle* base = manager->getHandle(handle, 0, j);
      ASSERT_TRUE(base && !base->isNull());
      const GBitmap* bitmap = base->getPointer()->getBitmap();
      ASSERT_NE(bitmap, nullptr);
      std::ostringstream mine;
      mine << bitmap->getWidth() << " " << bitmap->getHeight() << " " << bitmap->getBytesPerPixel() << " ";
      static const char* digits = "0123456789abcdef";
      for (U32 b = 0; b < bitmap->getWidth() * bitmap->getHeight() * bitmap->getBytesPerPixel(); ++b)
         mine << digits[bitmap->getBits()[b] >> 4] << digits[bitmap->getBits()[b] & 15];
      EXPECT_EQ(mine.str(), maps[j]);
      // The instance shares the base's texture.
      EXPECT_EQ(manager->getHandle(handle, index, j)->getPointer(), base->getPointer());
   }
}
