// Interior files read at every record version against the outside reader's decoding of the same bytes;
// the version-dependent records, the fix-ups made after a level is read, and files that must not read.
#include "interiorTestSupport.h"

#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "interior/interiorStream.h"
#include "interior/mirrorSubObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace interiortest;

namespace
{
   /// A level's lightmap planes of surface 0 as (s.x, s.y, s.z, s.d, t.x, t.y, t.z, t.d).
   std::vector<F32> texGenOfSurface0(const InteriorResource& resource)
   {
      const Interior::TexGen& t = resource.detailLevels[0]->lightMapTexGens[0];
      return {t.sPlane.x, t.sPlane.y, t.sPlane.z, t.sPlane.d, t.tPlane.x, t.tPlane.y, t.tPlane.z, t.tPlane.d};
   }

   std::string quoted(const std::string& text)
   {
      return "\"" + text + "\"";
   }
}

TEST(InteriorFile, EveryRecordVersionHoldsWhatTheOutsideReaderDecodes)
{
   struct Case
   {
      U32 version;
      const char* layout;
   };
   const Case cases[] = {{0, "normal"},  {0, "alternate"}, {5, "normal"},  {9, "normal"}, {10, "normal"},
                         {11, "normal"}, {12, "normal"},   {13, "normal"}, {14, "normal"}};
   for (const Case& c : cases)
   {
      const std::string bytes = building(c.version, c.layout);
      U32 left = 1;
      auto resource = read(bytes, &left);
      ASSERT_NE(resource, nullptr) << c.version << " " << c.layout;
      EXPECT_EQ(compareWithFile(*resource, left, bytes), "same") << c.version << " " << c.layout;
   }
}

TEST(InteriorFile, OnlyVersionZeroLevelsAreReadAgainWithoutTheTrailingFlag)
{
   // Written without the flag (and without direction maps): version 0 reads on the second try, versions
   // that store the flag do not read at all.
   struct Case
   {
      U32 version;
      bool reads;
   };
   for (const Case c : {Case{0, true}, Case{5, false}, Case{12, false}})
   {
      ConsoleCapture quiet;
      auto resource = read(building(c.version, "alternate"));
      ASSERT_EQ(resource != nullptr, c.reads) << c.version;
      if (!resource)
         continue;
      const Interior& level = *resource->detailLevels[0];
      bool anyFlag = false;
      for (const Interior::Surface& s : level.surfaces)
         anyFlag |= s.trailingFlag;
      EXPECT_FALSE(anyFlag);
      EXPECT_EQ(level.lightMaps.size(), 3u);
   }
   const InteriorResource& normal = readBuilding(0);
   U32 flagged = 0;
   for (const Interior::Surface& s : normal.detailLevels[0]->surfaces)
      flagged += s.trailingFlag;
   EXPECT_GT(flagged, 0u) << "the normal layout keeps the stored flags";
}

TEST(InteriorFile, PackedLightmapPlanes)
{
   // Code bits 0-5: the t exponent, 6-11: the s exponent, 13-15: the pair of axes (bit 12 is ignored).
   struct Case
   {
      U32 code;
      F32 dx, dy;
      std::vector<F32> planes; ///< empty: the file does not read
   };
   const F32 e5 = 1.0f / 32.0f, e40 = F32(std::ldexp(1.0, -40)), e63 = F32(std::ldexp(1.0, -63));
   const Case cases[] = {
      {0x0000, 0.0f, 0.0f, {1, 0, 0, 0, 0, 1, 0, 0}},
      {(0 << 13) | (5 << 6) | 40, 0.5f, -0.25f, {e5, 0, 0, 0.5f, 0, e40, 0, -0.25f}},
      {(1 << 13) | (5 << 6) | 0, 1.0f, 2.0f, {e5, 0, 0, 1.0f, 0, 0, 1, 2.0f}},
      {(2 << 13) | (0 << 6) | 5, 0.0f, 0.0f, {0, 1, 0, 0, e5, 0, 0, 0}},
      {(3 << 13) | (63 << 6) | 63, 0.0f, 0.0f, {0, e63, 0, 0, 0, 0, e63, 0}},
      {(4 << 13) | 0x1000 | (5 << 6), 0.0f, 0.0f, {0, 0, e5, 0, 1, 0, 0, 0}},
      {(5 << 13) | (0 << 6) | 5, 3.0f, 4.0f, {0, 0, 1, 3.0f, 0, e5, 0, 4.0f}},
      {6u << 13, 0.0f, 0.0f, {}},
      {7u << 13, 0.0f, 0.0f, {}},
   };
   for (U32 version : {14u, 0u})
      for (const Case& c : cases)
      {
         const std::string tweaks = "{\"levels.0.surfaces.0.lmCode\": " + std::to_string(c.code) +
                                    ", \"levels.0.surfaces.0.lmDX\": " + std::to_string(c.dx) +
                                    ", \"levels.0.surfaces.0.lmDY\": " + std::to_string(c.dy) + "}";
         ConsoleCapture quiet;
         auto resource = read(building(version, "normal", tweaks));
         ASSERT_EQ(resource != nullptr, !c.planes.empty()) << version << " " << std::hex << c.code;
         if (resource)
         {
            EXPECT_EQ(texGenOfSurface0(*resource), c.planes) << version << " " << std::hex << c.code;
         }
      }
}

TEST(InteriorFile, TrailerWords)
{
   // Three zero words before the marker at version 9, two at 10, none from 11; marker 1 carries a value
   // and a zero word, any other marker ends the level.
   struct Case
   {
      U32 version;
      const char* tweaks;
      bool reads;
      U32 value;
   };
   const Case cases[] = {
      {9, "{}", true, 0xABCD},
      {9, "{\"levels.0.trailer.zeros\": [0, 0, 7]}", false, 0},
      {9, "{\"levels.0.trailer.zeros\": [1, 0, 0]}", false, 0},
      {10, "{}", true, 0xABCD},
      {10, "{\"levels.0.trailer.zeros\": [0, 3, 0]}", false, 0},
      {10, "{\"levels.0.trailer.zeros\": [0, 0, 9]}", true, 0xABCD}, // only two are stored
      {11, "{\"levels.0.trailer.zeros\": [5, 5, 5]}", true, 0xABCD},
      {14, "{\"levels.0.trailer.after\": 1}", false, 0},
      {14, "{\"levels.0.trailer.value\": 0}", true, 0},
      {14, "{\"levels.0.trailer.marker\": 0}", true, 0},
      {14, "{\"levels.0.trailer.marker\": 2}", true, 0},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture quiet;
      auto resource = read(building(c.version, "normal", c.tweaks));
      ASSERT_EQ(resource != nullptr, c.reads) << c.version << " " << c.tweaks;
      if (resource)
      {
         EXPECT_EQ(resource->detailLevels[0]->trailerValue, c.value) << c.version << " " << c.tweaks;
      }
   }
}

TEST(InteriorFile, PicturesAreReadInPlace)
{
   // The picture's bytes and not one more: what follows reads back.
   GBitmap source(5, 3);
   for (U32 y = 0; y < 3; ++y)
      for (U32 x = 0; x < 5; ++x)
         source.setColor(x, y, ColorI(U8(x * 40), U8(y * 80), 7));
   MemStream out(256);
   ASSERT_TRUE(GBitmap::writeBitmap("png", out, &source));
   const U32 pictureBytes = out.getStreamSize();
   out.write(U32(0xFEEDBEEF));
   const std::string bytes(static_cast<const char*>(out.getBuffer()), out.getStreamSize());

   MemStream in(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
   GBitmap picture;
   ASSERT_TRUE(InteriorStream::readPicture(in, &picture));
   EXPECT_EQ(in.getPosition(), pictureBytes);
   U32 sentinel = 0;
   EXPECT_TRUE(in.read(&sentinel));
   EXPECT_EQ(sentinel, 0xFEEDBEEFu);
   ColorI c;
   picture.getColor(4, 2, c);
   EXPECT_EQ(c, ColorI(160, 160, 7));

   // Cut short, it does not read.
   ConsoleCapture quiet;
   MemStream cut(pictureBytes - 5, const_cast<char*>(bytes.data()), true, false);
   EXPECT_FALSE(InteriorStream::readPicture(cut, &picture));
}

TEST(InteriorFile, AnUnknownSubObjectKeyLeavesANullEntryAndReadingGoesOn)
{
   const std::string bytes =
      building(14, "normal",
               "{\"levels.0.subObjects\": [{\"key\": 2}, {\"key\": 1, \"body\": [0, 2, 0.5, 3, 7, 1.0, 2.0, 3.0]}]}");
   ConsoleCapture console;
   U32 left = 1;
   auto resource = read(bytes, &left);
   ASSERT_NE(resource, nullptr);
   EXPECT_EQ(console.errors(), std::vector<std::string>{"Bad key in subObject stream!"});
   const Interior& level = *resource->detailLevels[0];
   ASSERT_EQ(level.subObjects.size(), 2u);
   EXPECT_EQ(level.subObjects[0], nullptr);
   const auto* mirror = dynamic_cast<const MirrorSubObject*>(level.subObjects[1]);
   ASSERT_NE(mirror, nullptr);
   EXPECT_EQ(mirror->owner, nullptr);
   EXPECT_EQ(compareWithFile(*resource, left, bytes), "same");
}

TEST(InteriorFile, MirrorBodiesAreWrittenAsTheOutsideWriterStoresThem)
{
   MirrorSubObject mirror;
   mirror.detailLevel = 2;
   mirror.zone = 5;
   mirror.alphaLevel = 0.375f;
   mirror.surfaceCount = 9;
   mirror.surfaceStart = 123456;
   mirror.centroid.set(-1.5f, 2.25f, 1e-3f);
   MemStream out(64);
   ASSERT_TRUE(mirror.writeBody(out));
   std::string hex;
   for (U32 i = 0; i < out.getStreamSize(); ++i)
   {
      char pair[3];
      std::snprintf(pair, sizeof(pair), "%02x", static_cast<const U8*>(out.getBuffer())[i]);
      hex += pair;
   }
   EXPECT_EQ(hex + "\n", python("interiorFiles.py", {"mirror-body"}, "[2, 5, 0.375, 9, 123456, -1.5, 2.25, 0.001]"));

   // A bound copy keeps the six stored fields and starts without its transforms.
   std::unique_ptr<InteriorSubObject> copy(mirror.clone(nullptr));
   MemStream again(64);
   ASSERT_TRUE(copy->writeBody(again));
   ASSERT_EQ(again.getStreamSize(), out.getStreamSize());
   EXPECT_EQ(std::memcmp(again.getBuffer(), out.getBuffer(), out.getStreamSize()), 0);
   EXPECT_FALSE(static_cast<MirrorSubObject*>(copy.get())->transformsSet);
}

TEST(InteriorFile, EntityAndVehicleMarkers)
{
   // An entity marker other than 2 ends the file; 2 brings entities and one more word. A vehicle marker
   // of 1 brings the block only when there is a level to take it.
   struct Case
   {
      const char* tweaks;
      U32 entities;
      U32 vehicleHulls;
   };
   const Case cases[] = {
      {"{}", 1, 2},
      {"{\"entityMarker\": 1}", 0, 2},
      {"{\"entityMarker\": 0}", 0, 2},
      {"{\"vehicleMarker\": 0}", 1, 0},
      {"{\"levels\": [], \"vehicleMarker\": 1}", 1, 0},
   };
   for (const Case& c : cases)
   {
      const std::string bytes = building(12, "normal", c.tweaks);
      U32 left = 1;
      auto resource = read(bytes, &left);
      ASSERT_NE(resource, nullptr) << c.tweaks;
      EXPECT_EQ(resource->entities.size(), c.entities) << c.tweaks;
      EXPECT_EQ(resource->detailLevels.empty() ? 0u : resource->detailLevels[0]->vehicleHulls.size(), c.vehicleHulls)
         << c.tweaks;
      EXPECT_EQ(compareWithFile(*resource, left, bytes), "same") << c.tweaks;
   }
}

TEST(InteriorFile, EachFailureIsReportedWithItsLine)
{
   // Failures of the records after the levels were assertions: they are error lines and a failed read.
   const std::string offsetsText = python("interiorFiles.py", {"offsets", "14"});
   auto offsetOf = [&](const std::string& key)
   {
      const size_t at = offsetsText.find(quoted(key) + ": ");
      return at == std::string::npos ? 0 : std::stoul(offsetsText.substr(at + key.size() + 4));
   };
   const std::string whole = building(14);
   struct Case
   {
      std::string bytes;
      std::vector<std::string> errors; ///< in order
      bool reads;
   };
   const std::vector<Case> cases = {
      {building(14, "normal", "{\"fileVersion\": 43}"),
       {"InteriorResource::read: incompatible file version found."},
       false},
      {building(14, "normal", "{\"levels.0.version\": 15}"),
       {"Interior::read: incompatible file version found.", "Unable to read detail level 0 in interior resource"},
       false},
      {building(14, "normal", "{\"parts.0.version\": 15}"),
       {"Interior::read: incompatible file version found.", "Unable to read subobject 0 in interior resource"},
       false},
      {whole.substr(0, offsetOf("levels") + 1000), {"Unable to read detail level 0 in interior resource"}, false},
      {whole.substr(0, offsetOf("triggers") + 5), {"Unable to read trigger 0 in interior resource"}, false},
      {whole.substr(0, offsetOf("children") + 5), {"Unable to read child 0 in interior resource"}, false},
      {whole.substr(0, offsetOf("fields") + 9), {"Unable to read field 0 in interior resource"}, false},
      {building(14, "normal", "{\"fields.0.version\": 1}"),
       {"ForceField::read: incompatible file version found.", "Unable to read field 0 in interior resource"},
       false},
      {whole.substr(0, offsetOf("specialNodes") + 5), {"Unable to read SpecNode 0 in interior resource"}, false},
      {whole.substr(0, offsetOf("entities") + 5), {"Unable to read SpecNode 0 in interior resource"}, false},
      // A vehicle block of a later version is left out; the file reads on.
      {building(14, "normal", "{\"vehicle.version\": 15, \"vehicle.onlyVersion\": true}"),
       {"Interior::read: incompatible file version found."},
       true},
      {building(14, "normal", "{\"levels.0.subObjects\": [{\"key\": 7}]}"), {"Bad key in subObject stream!"}, true},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture console;
      auto resource = read(c.bytes);
      EXPECT_EQ(resource != nullptr, c.reads) << c.errors[0];
      EXPECT_EQ(console.errors(), c.errors);
   }
}

TEST(InteriorFile, ReferencesOutsideTheirListsFailTheRead)
{
   // What the file refers to is checked once the level is read: every case is one reference broken.
   struct Case
   {
      const char* tweaks;
      const char* error;
   };
   const Case cases[] = {
      {"{\"levels.0.bspNodes.0\": [0, 100000, 1]}", "Interior::read: invalid BSP child."},
      {"{\"levels.0.bspNodes.0\": [0, 1, 1]}", "Interior::read: invalid BSP tree (a node is reached twice)."},
      {"{\"levels.0.bspNodes.1\": [0, 0, 2]}", "Interior::read: invalid BSP tree (a node is reached twice)."},
      {"{\"levels.0.bspNodes.0\": [0, 524293, 1]}", "Interior::read: invalid BSP leaf."}, // zone 5 of 5
      {"{\"levels.0.bspNodes.0\": [0, 851967, 1]}", "Interior::read: invalid BSP leaf."}, // solid leaf 65535
      {"{\"levels.0.bspNodes.0\": [32000, 1, 2]}", "Interior::read: invalid BSP node plane."},
      {"{\"levels.0.solidLeaves.0\": [0, 60000]}", "Interior::read: invalid solid leaf surface range."},
      {"{\"levels.0.solidLeafSurfaceRefs.0\": 2147483900}", "Interior::read: invalid solid leaf surface."},
      {"{\"levels.0.windings.0\": 99999}", "Interior::read: invalid winding point."},
      {"{\"levels.0.windingRanges.0\": [0, 128]}", "Interior::read: invalid portal winding (more than 127 points)."},
      {"{\"levels.0.windingRanges.0\": [90000, 4]}", "Interior::read: invalid winding range."},
      {"{\"levels.0.zones.1.portalCount\": 60}", "Interior::read: invalid zone range."},
      {"{\"levels.0.zoneSurfaces.0\": 60000}", "Interior::read: invalid zone list entry."},
      {"{\"levels.0.zonePortals.0\": 9}", "Interior::read: invalid zone list entry."},
      {"{\"levels.0.zoneStaticMeshes\": [1]}", "Interior::read: invalid zone list entry."},
      {"{\"levels.0.portals.0\": [0, 1, 0, 5, 1]}", "Interior::read: invalid portal."},
      {"{\"levels.0.portals.0\": [0, 9, 0, 0, 1]}", "Interior::read: invalid portal."},
      {"{\"levels.0.lightMapIndices.3\": 3}", "Interior::read: invalid surface lightmap index."},
      {"{\"levels.0.alarmLightMapIndices\": [0]}", "Interior::read: invalid lightmap index list."},
      {"{\"levels.0.nullSurfaces.0.windingCount\": 100000}", "Interior::read: invalid null surface."},
      {"{\"levels.0.hulls.0.pointCount\": 9000}", "Interior::read: invalid hull point range."},
      {"{\"levels.0.hullEmitOffsets.3\": 999999}", "Interior::read: invalid hull point feature string."},
      {"{\"levels.0.hullEmitBytes.1\": 8}", "Interior::read: invalid hull point feature string."},
      {"{\"levels.0.polyListBytes.7\": 200}", "Interior::read: invalid hull polygon string."},
      {"{\"levels.0.polyListBytes.20\": 200}", "Interior::read: invalid hull polygon string."},
      {"{\"levels.0.hulls.0.polyByteStart\": 9999999}", "Interior::read: invalid hull polygon string."},
      {"{\"levels.0.hullPoints.0\": 99999}", "Interior::read: invalid hull point."},
      {"{\"levels.0.hullSurfaceRefs.0\": 99999}", "Interior::read: invalid hull surface."},
      {"{\"levels.0.hullBins.0\": [0, 99999]}", "Interior::read: invalid hull bin."},
      {"{\"levels.0.hullBinIndices.0\": 9999}", "Interior::read: invalid hull bin entry."},
      {"{\"levels.0.normalFrames.0\": [-1, 3, -1]}", "Interior::read: invalid normal frame."},
      {"{\"levels.0.normalFrameRefs.0\": 3}", "Interior::read: invalid normal frame reference."},
      {"{\"levels.0.staticMeshes.0.indices.0\": 8}",
       "InteriorStaticMesh::read: a strip, index, material or vertex list does not fit the mesh."},
      {"{\"levels.0.staticMeshes.0.primitives.2.count\": 9}",
       "InteriorStaticMesh::read: a strip, index, material or vertex list does not fit the mesh."},
      {"{\"levels.0.staticMeshes.0.primitives.1.materialIndex\": 2}",
       "InteriorStaticMesh::read: a strip, index, material or vertex list does not fit the mesh."},
      {"{\"levels.0.staticMeshes.0.texCoords\": [[0, 0]]}",
       "InteriorStaticMesh::read: a strip, index, material or vertex list does not fit the mesh."},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture console;
      auto resource = read(building(14, "normal", c.tweaks));
      EXPECT_EQ(resource, nullptr) << c.tweaks;
      ASSERT_FALSE(console.errors().empty()) << c.tweaks;
      EXPECT_EQ(console.errors()[0], c.error) << c.tweaks;
   }
}

TEST(InteriorFile, VehicleHullsThatReferOutsideTheBlockAreDropped)
{
   ConsoleCapture console;
   auto resource = read(building(14, "normal", "{\"vehicle.hullPoints.3\": 400}"));
   ASSERT_NE(resource, nullptr);
   EXPECT_EQ(console.errors(), std::vector<std::string>{"Interior::readVehicleCollision: invalid vehicle hull point."});
   EXPECT_TRUE(resource->detailLevels[0]->vehicleHulls.empty());
   EXPECT_TRUE(resource->detailLevels[0]->vehiclePoints.empty());
}

TEST(InteriorFile, ZonePlanesAreEachZonesSurfacePlanesAscending)
{
   const Interior& level = *readBuilding(14).detailLevels[0];
   U32 collected = 0;
   for (const Interior::Zone& zone : level.zones)
   {
      EXPECT_EQ(zone.planeStart, collected);
      for (U32 k = 1; k < zone.planeCount; ++k)
         EXPECT_LT(level.zonePlanes[zone.planeStart + k - 1], level.zonePlanes[zone.planeStart + k]);
      for (U32 k = 0; k < zone.surfaceCount; ++k)
      {
         const U32 plane = level.surfaces[level.zoneSurfaces[zone.surfaceStart + k]].planeIndex & 0x7FFF;
         bool listed = false;
         for (U32 p = 0; p < zone.planeCount; ++p)
            listed |= level.zonePlanes[zone.planeStart + p] == plane;
         EXPECT_TRUE(listed);
      }
      collected += zone.planeCount;
   }
   // Zone 4 has nothing: it starts where the list stood and holds no plane.
   ASSERT_EQ(level.zones.size(), 5u);
   EXPECT_EQ(level.zones[4].surfaceCount, 0u);
   EXPECT_EQ(level.zones[4].planeCount, 0u);
   EXPECT_EQ(level.zones[4].planeStart, level.zonePlanes.size());
}

TEST(InteriorFile, SubtreeZonesMarkOnlyTheTopmostUniformNodes)
{
   // Trees in level 1 of the building (zones 0 and 1): leaves of zone z, solid leaves s, nodes n.
   struct Case
   {
      U32 version;
      const char* nodes; ///< the level's BSP nodes: plane, front, back
      std::vector<U16> marks;
   };
   const Case cases[] = {
      // All of the tree in zone 1: only the root is marked.
      {13, "[[0, 1, 32769], [0, 32769, 32769]]", {0x8001, 0}},
      {14, "[[0, 1, 524289], [0, 524289, 524289]]", {0x8001, 0}},
      // All solid.
      {13, "[[0, 49152, 1], [0, 49152, 49153]]", {0xFFFF, 0}},
      {14, "[[0, 786432, 1], [0, 786432, 786433]]", {0xFFFF, 0}},
      // Mixed at the root and at node 1; node 2 is all solid.
      {13, "[[0, 1, 32768], [0, 2, 32769], [0, 49152, 49152]]", {0, 0, 0xFFFF}},
      // Zone 0 against zone 1 at the root: each child node is marked with its own.
      {14, "[[0, 1, 2], [0, 524288, 524288], [0, 524289, 524289]]", {0, 0x8000, 0x8001}},
   };
   for (const Case& c : cases)
   {
      auto resource = read(building(c.version, "normal", std::string("{\"levels.1.bspNodes\": ") + c.nodes + "}"));
      ASSERT_NE(resource, nullptr) << c.nodes;
      std::vector<U16> marks;
      for (const Interior::BSPNode& node : resource->detailLevels[1]->bspNodes)
         marks.push_back(node.zoneOfSubtree);
      EXPECT_EQ(marks, c.marks) << c.version << " " << c.nodes;
   }
}

TEST(InteriorFile, SurfaceZones)
{
   const Interior& level = *readBuilding(14).detailLevels[0];
   // Zone 0 surfaces and surfaces no zone lists (the pocket's) read -1; a surface listed by zones 1 and
   // then 2 keeps the last.
   const Interior::Zone& outside = level.zones[0];
   for (U32 k = 0; k < outside.surfaceCount; ++k)
      EXPECT_EQ(level.surfaceZones[level.zoneSurfaces[outside.surfaceStart + k]], -1);
   const U16 twice = level.zoneSurfaces[level.zones[1].surfaceStart];
   EXPECT_EQ(level.surfaceZones[twice], 1);
   U32 unlisted = 0;
   for (U32 s = 0; s < level.surfaces.size(); ++s)
   {
      bool listed = false;
      for (const Interior::Zone& zone : level.zones)
         for (U32 k = 0; k < zone.surfaceCount; ++k)
            listed |= level.zoneSurfaces[zone.surfaceStart + k] == s;
      if (!listed)
      {
         ++unlisted;
         EXPECT_EQ(level.surfaceZones[s], -1);
      }
   }
   EXPECT_GT(unlisted, 0u);
   for (U32 i = 0; i < level.zones.size(); ++i)
      EXPECT_EQ(level.zones[i].index, i);
}

TEST(InteriorFile, CutAndCorruptedFilesFailCleanly)
{
   // Cut anywhere, or with any word made huge, a file reads or fails without a fault (the sanitizers
   // watch); a cut file never reads.
   const std::string whole = building(12);
   std::mt19937 random(12);
   ConsoleCapture quiet;
   for (U32 i = 0; i < 60; ++i)
   {
      const size_t cut = random() % whole.size();
      EXPECT_EQ(read(whole.substr(0, cut)), nullptr) << cut;
   }
   for (U32 i = 0; i < 120; ++i)
   {
      std::string flipped = whole;
      const size_t at = random() % (whole.size() - 4);
      const U32 huge = i % 2 ? 0xFFFFFFFFu : 0x7FFFFFF0u;
      std::memcpy(&flipped[at], &huge, 4);
      read(flipped);
   }
}
