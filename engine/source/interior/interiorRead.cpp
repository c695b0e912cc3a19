// Interior detail levels as interior files store them, record versions 0 to 14, with the vehicle block.
//
// Widths and extra records change with the version: U8 counts and lightmap fields before 13, 32-bit BSP
// children from 14, zone static-mesh ranges and hull flags from 12, normal frames from 11, static meshes
// from 10, and a trailer whose zero words shrink up to 11. Version 0 exists in two surface layouts; the
// one without the trailing flag is tried when the other does not read.
#include "interior/interior.h"

#include "console/console.h"
#include "gfx/bitmap/gBitmap.h"
#include "interior/interiorStaticMesh.h"
#include "interior/interiorStream.h"
#include "interior/interiorSubObject.h"
#include "materials/materialList.h"

#include <cmath>
#include <memory>

using namespace InteriorStream;

namespace
{
   /// Bytes of a PNG picture at the least (signature, header chunk and end chunk) and its keep flag.
   constexpr U32 MinLightMapBytes = 8 + 25 + 12 + 1;

   // The s plane comes first, then the t plane; at four floats each they make up the 32 bytes that
   // read gives as the record size.
   bool readTexGen(Stream& s, Interior::TexGen& texGen)
   {
      return readPlane(s, texGen.sPlane) && readPlane(s, texGen.tPlane);
   }

   bool readSolidLeaf(Stream& s, Interior::BSPSolidLeaf& leaf)
   {
      return s.read(&leaf.refStart) && s.read(&leaf.refCount);
   }

   bool readWindingRange(Stream& s, Interior::WindingRange& range)
   {
      return s.read(&range.windingStart) && s.read(&range.windingCount);
   }

   // This is the layout of versions 12 and up, four words in a row. Version 5 stores its four
   // among six words and has a reader of its own inside read.
   bool readAuxRecord(Stream& s, Interior::AuxRecord& record)
   {
      return s.read(&record.word[0]) && s.read(&record.word[1]) && s.read(&record.word[2]) && s.read(&record.word[3]);
   }

   bool readPortal(Stream& s, Interior::Portal& portal)
   {
      return s.read(&portal.planeIndex) && s.read(&portal.rangeCount) && s.read(&portal.rangeStart) &&
             s.read(&portal.frontZone) && s.read(&portal.backZone);
   }

   // The winding count takes one byte when narrow and four otherwise, so a record is 8 or 11
   // bytes. The vehicle block passes false whatever its version, which is why it gives 11 as its
   // record size.
   bool readNullSurface(Stream& s, Interior::NullSurface& surface, bool narrow)
   {
      return s.read(&surface.windingStart) && s.read(&surface.planeIndex) && s.read(&surface.flags) &&
             readNarrowOrWide(s, narrow, surface.windingCount);
   }

   /// The hull record; the static-mesh flag is stored from version 12 on, and not in the vehicle block.
   bool readHull(Stream& s, Interior::Hull& hull, bool withStaticMeshFlag)
   {
      return s.read(&hull.pointStart) && s.read(&hull.pointCount) && s.read(&hull.minX) && s.read(&hull.maxX) &&
             s.read(&hull.minY) && s.read(&hull.maxY) && s.read(&hull.minZ) && s.read(&hull.maxZ) &&
             s.read(&hull.surfaceStart) && s.read(&hull.surfaceCount) && s.read(&hull.planeStart) &&
             s.read(&hull.polyPlaneStart) && s.read(&hull.polyPointStart) && s.read(&hull.polyByteStart) &&
             (!withStaticMeshFlag || s.read(&hull.staticMesh));
   }

   constexpr U32 hullBytes(bool withStaticMeshFlag)
   {
      // 52 bytes without the flag and 53 with it: 4 + 2 for the points, 24 for the box, 4 + 2 for
      // the surfaces and 16 for the four start offsets. The terms follow the order of readHull, so
      // a field added there needs its bytes here too.
      return 4 + 2 + 6 * 4 + 4 + 2 + 4 * 4 + (withStaticMeshFlag ? 1 : 0);
   }

   /// A counted list of U8 (narrow) or U32 values.
   bool readIndexList(Stream& s, bool narrow, Vector<U32>& out)
   {
      // The record size and the element reader both follow narrow. Values are widened to U32, so
      // code that uses the list need not know the version.
      return readRecords(s, narrow ? 1 : 4, out,
                         [narrow](Stream& st, U32& value) { return readNarrowOrWide(st, narrow, value); });
   }

   /// A word that must be zero.
   bool readZero(Stream& s)
   {
      U32 word = 0;
      // A failed read and a nonzero word both give false, so the caller cannot tell a short file
      // from a different layout.
      return s.read(&word) && word == 0;
   }
}

// Unpacks a lightmap mapping from a 16-bit code and two offsets. For code 0x4105 the top three
// bits give pair 2, axes {1, 0}, the s exponent is 4 and the t exponent 5: sPlane.y becomes 1/16
// and tPlane.x 1/32, the other components stay zero, and dX and dY become the plane distances.
bool Interior::readLightMapTexGen(Stream& stream, TexGen& texGen)
{
   U16 code = 0;
   F32 dX = 0.0f, dY = 0.0f;
   if (!stream.read(&code) || !stream.read(&dX) || !stream.read(&dY))
      return false;
   // Bits 0-5 the t exponent, 6-11 the s exponent, 13-15 the pair of axes.
   static const U32 axes[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
   const U32 pair = code >> 13;
   // Three bits can also hold 6 and 7, but the table has six rows, so this test must come before
   // axes is indexed.
   if (pair > 5)
      return false;
   const S32 exponentX = (code >> 6) & 0x3F, exponentY = code & 0x3F;
   texGen.sPlane.set(0.0f, 0.0f, 0.0f, dX);
   texGen.tPlane.set(0.0f, 0.0f, 0.0f, dY);
   // Exponents run to 63, past any integer shift of a 32-bit one.
   texGen.sPlane[axes[pair][0]] = F32(std::ldexp(1.0, -exponentX));
   texGen.tPlane[axes[pair][1]] = F32(std::ldexp(1.0, -exponentY));
   return true;
}

// The winding, plane, material and texgen indices are checked against tables that read has already
// filled, so those must be loaded first. False means a failed read or an index out of range, and
// for version 0 either one sends read to the alternate layout.
bool Interior::readSurface(Stream& stream, Surface& surface, TexGen& lightMapTexGen, bool alternateLayout)
{
   const bool narrow = version < 13;
   if (!stream.read(&surface.windingStart) || surface.windingStart >= windings.size())
      return false;
   // The sum is made in 64 bits because a wide count can wrap a 32-bit one: start 10 and count
   // 4294967290 would add up to 4 and pass the test.
   if (!readNarrowOrWide(stream, narrow, surface.windingCount) ||
       U64(surface.windingStart) + surface.windingCount > windings.size())
      return false;
   // The index carries further bits outside PlaneIndexMask. They are masked off for the range test
   // but stay in the stored value, so users of planeIndex must mask it as well.
   if (!stream.read(&surface.planeIndex) || (surface.planeIndex & PlaneIndexMask) >= planes.size())
      return false;
   if (!stream.read(&surface.textureIndex) || surface.textureIndex >= materialList->size())
      return false;
   if (!stream.read(&surface.texGenIndex) || surface.texGenIndex >= texGens.size())
      return false;
   if (!stream.read(&surface.flags) || !stream.read(&surface.fanBits) || !readLightMapTexGen(stream, lightMapTexGen))
      return false;
   if (!stream.read(&surface.lightRefCount) || !stream.read(&surface.lightRefStart))
      return false;
   if (!readNarrowOrWide(stream, narrow, surface.lmOffsetX) || !readNarrowOrWide(stream, narrow, surface.lmOffsetY) ||
       !readNarrowOrWide(stream, narrow, surface.lmSizeX) || !readNarrowOrWide(stream, narrow, surface.lmSizeY))
      return false;
   // Versions 1 to 4 and 6 to 11 store no such flag. Reading it there would shift the start of the
   // next surface and spoil the rest of the list.
   const bool trailing = version == 0 || version == 5 || version >= 12;
   if (!alternateLayout && trailing && !stream.read(&surface.trailingFlag))
      return false;
   U32 dropped = 0;
   // A version 5 surface ends with one more word, read so that the stream stands at the next
   // surface. Other versions stop at the first operand and read nothing.
   return version != 5 || stream.read(&dropped);
}

// Reads the level strictly in file order, since the records carry no tags to search by. False
// leaves the object partly filled with what was read so far; nothing is rolled back here.
bool Interior::read(Stream& stream)
{
   if (!stream.read(&version))
      return false;
   // Refused before another field is read, because the width and presence of later fields are
   // decided from this number.
   if (version > MaxVersion)
   {
      Con::errorf("Interior::read: incompatible file version found.");
      return false;
   }
   const bool narrow = version < 13;

   if (!stream.read(&detailNumber) || !stream.read(&minPixelSize) || !readBox(stream, boundingBox) ||
       !readSphere(stream, boundingSphere) || !stream.read(&alarmLit) || !stream.read(&storedCount))
      return false;
   // These tables come before the surfaces in the file, and readSurface relies on that when it
   // checks plane and texgen indices against their sizes.
   if (!readPlaneTable(stream, planes) || !readPoints(stream, points) || !readValueList(stream, pointFlags) ||
       !readRecords(stream, 32, texGens, readTexGen))
      return false;

   // A node is a 2-byte plane index and two children: 2 + 4 + 4 = 10 bytes when wide, 2 + 2 + 2 =
   // 6 when not.
   const bool wideChildren = version >= 14;
   if (!readRecords(stream, wideChildren ? 10 : 6, bspNodes,
                    [wideChildren](Stream& s, BSPNode& node)
                    {
                       if (!s.read(&node.planeIndex))
                          return false;
                       if (wideChildren)
                          return s.read(&node.front) && s.read(&node.back);
                       U16 front = 0, back = 0;
                       const bool ok = s.read(&front) && s.read(&back);
                       node.front = front; // widened as stored: the version tells how to decode them
                       node.back = back;
                       return ok;
                    }))
      return false;
   if (!readRecords(stream, 6, bspSolidLeaves, readSolidLeaf))
      return false;

   // An earlier list is deleted first, so reading into the same object again does not leak it. The
   // new list must be loaded before the surfaces, whose texture index is checked against its size.
   delete materialList;
   materialList = new MaterialList;
   if (!materialList->read(stream))
      return false;

   if (!readValueList(stream, windings) || !readRecords(stream, 8, windingRanges, readWindingRange))
      return false;
   if (version >= 12 && !readRecords(stream, 16, auxRecords, readAuxRecord))
      return false;

   // The static-mesh range adds 8 bytes to a zone record and sits between the surface range and
   // the flags, so it cannot be read after the rest.
   const bool zoneMeshes = version >= 12;
   if (!readRecords(stream, zoneMeshes ? 20 : 12, zones,
                    [zoneMeshes](Stream& s, Zone& zone)
                    {
                       if (!s.read(&zone.portalStart) || !s.read(&zone.portalCount) || !s.read(&zone.surfaceStart) ||
                           !s.read(&zone.surfaceCount))
                          return false;
                       if (zoneMeshes && (!s.read(&zone.staticMeshStart) || !s.read(&zone.staticMeshCount)))
                          return false;
                       // The index is not in the file; it is set here so that it does not keep
                       // whatever setSize left in the slot.
                       zone.index = 0;
                       return s.read(&zone.flags);
                    }))
      return false;
   if (!readValueList(stream, zoneSurfaces) || (zoneMeshes && !readValueList(stream, zoneStaticMeshes)) ||
       !readValueList(stream, zonePortals) || !readRecords(stream, 12, portals, readPortal))
      return false;

   // Surfaces: all of them in the normal layout; a version-0 level that does not read so is read again
   // from the same place without the trailing flag.
   U32 surfaceCount = 0;
   // 38 bytes: the narrow layout without the trailing flag, with 10 for the lightmap code and its
   // two offsets. A larger figure could reject counts that a valid narrow file holds.
   const U32 smallestSurface = 4 + 1 + 2 + 2 + 4 + 1 + 4 + 10 + 2 + 4 + 4;
   if (!readCount(stream, smallestSurface, surfaceCount))
      return false;
   surfaces.setSize(surfaceCount);
   lightMapTexGens.setSize(surfaceCount);
   // Remembered after the count, so the second pass starts at the first surface and reuses the
   // arrays already sized.
   const U32 surfacesAt = stream.getPosition();
   auto readAllSurfaces = [&](bool alternate)
   {
      for (U32 i = 0; i < surfaceCount; ++i)
      {
         // Each record is reset first, so the second pass does not keep fields that the failed
         // pass filled in.
         surfaces[i] = Surface();
         if (!readSurface(stream, surfaces[i], lightMapTexGens[i], alternate))
            return false;
      }
      return true;
   };
   bool alternateLayout = false;
   if (!readAllSurfaces(false))
   {
      if (version != 0)
         return false;
      alternateLayout = true;
      // The failed pass may have run into the end of the stream. Its error status has to go,
      // because the sub-object loop and the final return both test the status and would fail a
      // level that reads well the second time.
      stream.setStatus(Stream::Ok);
      if (!stream.setPosition(surfacesAt) || !readAllSurfaces(true))
         return false;
   }

   if (version == 5)
   {
      // An older auxiliary block, and two lists nothing uses.
      if (!readRecords(stream, 24, auxRecords,
                       [](Stream& s, AuxRecord& record)
                       {
                          // The third and fourth of the six stored words are dropped; the fifth
                          // and sixth become word[2] and word[3], so the record has the same shape
                          // as in version 12.
                          U32 dropped[2];
                          return s.read(&record.word[0]) && s.read(&record.word[1]) && s.read(&dropped[0]) &&
                                 s.read(&dropped[1]) && s.read(&record.word[2]) && s.read(&record.word[3]);
                       }))
         return false;
      // Both lists are read just to move the stream past them to the lightmap indices.
      Vector<Point3F> droppedPoints;
      Vector<U16> droppedIndices;
      if (!readPoints(stream, droppedPoints) || !readValueList(stream, droppedIndices))
         return false;
   }

   if (!readIndexList(stream, narrow, lightMapIndices) || !readIndexList(stream, narrow, alarmLightMapIndices))
      return false;
   if (!readRecords(stream, 8 + (narrow ? 0 : 3), nullSurfaces,
                    [narrow](Stream& s, NullSurface& surface) { return readNullSurface(s, surface, narrow); }))
      return false;

   U32 lightMapCount = 0;
   if (!readCount(stream, MinLightMapBytes, lightMapCount))
      return false;
   lightMaps.setSize(lightMapCount);
   lightMapKeepFlags.setSize(lightMapCount);
   // The slots are nulled before the first picture is read, so a failure partway leaves null
   // rather than stray pointers in the rest.
   for (GBitmap*& map : lightMaps)
      map = nullptr;
   // The light-direction maps that follow the lightmaps of some versions are read and dropped.
   const bool directionMaps = !alternateLayout && (version == 0 || version == 5 || version >= 12);
   for (U32 i = 0; i < lightMapCount; ++i)
   {
      // The bitmap goes into its slot before it is read, so the level still holds it when
      // readPicture fails.
      lightMaps[i] = new GBitmap;
      if (!readPicture(stream, lightMaps[i]))
         return false;
      if (directionMaps)
      {
         // The picture has no length here to skip by, so it is decoded into a temporary that goes
         // away at the end of the block.
         GBitmap scratch;
         if (!readPicture(stream, &scratch))
            return false;
      }
      bool keep = false;
      if (!stream.read(&keep))
         return false;
      lightMapKeepFlags[i] = keep;
   }

   if (!readValueList(stream, solidLeafSurfaceRefs))
      return false;
   if (!readRecords(stream, 16, lightAnims,
                    [](Stream& s, LightAnim& anim)
                    {
                       return s.read(&anim.nameOffset) && s.read(&anim.firstState) && s.read(&anim.stateCount) &&
                              s.read(&anim.flags) && s.read(&anim.period);
                    }))
      return false;
   // Counts the animations whose lowest flag bit is clear. It starts from zero, so reading again
   // does not add to an earlier total.
   unflaggedLightAnimCount = 0;
   for (const LightAnim& anim : lightAnims)
      if (!(anim.flags & 1))
         ++unflaggedLightAnimCount;
   if (!readRecords(stream, 13, lightAnimStates,
                    [](Stream& s, LightAnimState& state)
                    {
                       return s.read(&state.red) && s.read(&state.green) && s.read(&state.blue) &&
                              s.read(&state.time) && s.read(&state.firstData) && s.read(&state.dataCount);
                    }))
      return false;
   if (!readRecords(stream, 10, lightAnimData,
                    [](Stream& s, LightAnimData& data)
                    { return s.read(&data.surface) && s.read(&data.map) && s.read(&data.state); }))
      return false;
   // A word lies between the count and the bytes it counts. That is why this list is read in steps
   // and not with readValueList.
   U32 animByteCount = 0, dropped = 0;
   if (!readCount(stream, 1, animByteCount) || !stream.read(&dropped) ||
       !readValues(stream, animByteCount, lightAnimBytes) || !readValueList(stream, lightAnimNames))
      return false;

   // Sub-objects: an item of an unknown kind is kept as null and reading goes on.
   U32 subObjectCount = 0;
   if (!readCount(stream, 4, subObjectCount))
      return false;
   subObjects.setSize(subObjectCount);
   for (InteriorSubObject*& object : subObjects)
      object = nullptr;
   for (InteriorSubObject*& object : subObjects)
   {
      object = InteriorSubObject::readFromStream(stream);
      // The stream status decides, not the returned pointer, because null also stands for an
      // unknown kind and must not end the reading.
      if (stream.getStatus() != Stream::Ok)
         return false;
   }

   const bool hullFlags = version >= 12;
   if (!readRecords(stream, hullBytes(hullFlags), hulls,
                    [hullFlags](Stream& s, Hull& hull) { return readHull(s, hull, hullFlags); }))
      return false;
   if (!readValueList(stream, hullEmitBytes) || !readValueList(stream, hullPoints) ||
       !readValueList(stream, hullPlanes) || !readValueList(stream, hullEmitOffsets) ||
       !readValueList(stream, hullSurfaceRefs) || !readValueList(stream, polyListPlaneRefs) ||
       !readValueList(stream, polyListPointRefs) || !readValueList(stream, polyListBytes))
      return false;
   // The bins are stored without a count, so the file must hold exactly as many as hullBins has.
   for (HullBin& bin : hullBins)
      if (!stream.read(&bin.start) || !stream.read(&bin.count))
         return false;
   if (!readValueList(stream, hullBinIndices) || !stream.read(&hullBinMode))
      return false;
   if (!stream.readColorF(ambientColor) || !stream.readColorF(alarmAmbientColor))
      return false;

   if (version >= 10)
   {
      U32 meshCount = 0;
      if (!readCount(stream, 4, meshCount))
         return false;
      staticMeshes.setSize(meshCount);
      // As with the lightmaps, null slots first, then each mesh is stored before it is read, so a
      // failure leaves no stray pointers and loses no mesh.
      for (InteriorStaticMesh*& mesh : staticMeshes)
         mesh = nullptr;
      for (InteriorStaticMesh*& mesh : staticMeshes)
      {
         mesh = new InteriorStaticMesh;
         if (!mesh->read(stream))
            return false;
      }
   }

   if (version >= 11)
   {
      // Three linked tables: a frame reference picks a frame, and an index in the frame picks a
      // normal. getVertexNormal follows that chain from version 11 on.
      if (!readPoints(stream, normals) ||
          !readRecords(stream, 12, normalFrames,
                       [](Stream& s, NormalFrame& frame)
                       { return s.read(&frame.index[0]) && s.read(&frame.index[1]) && s.read(&frame.index[2]); }))
         return false;
      if (!readValueList(stream, normalFrameRefs))
         return false;
   }

   // The trailer: zero words that shrink with the version, then a marker; marker 1 carries a value.
   if (version < 10 && !readZero(stream))
      return false;
   // Together with the test above, versions below 10 have three zero words, version 10 has two,
   // and later ones have none.
   if (version < 11 && (!readZero(stream) || !readZero(stream)))
      return false;
   U32 marker = 0;
   if (!stream.read(&marker))
      return false;
   // A marker other than 1 is accepted and leaves the value at zero. After marker 1 come the value
   // and one more zero word.
   trailerValue = 0;
   if (marker == 1 && (!stream.read(&trailerValue) || !readZero(stream)))
      return false;

   // checkReferences gives null when it finds nothing wrong, else a text for the message. It runs
   // before the three derived tables are built, so a level with a bad reference does not reach
   // them.
   if (const char* bad = checkReferences())
   {
      Con::errorf("Interior::read: invalid %s.", bad);
      return false;
   }
   buildZonePlanes();
   computeSubtreeZones();
   buildSurfaceZones();
   return stream.getStatus() == Stream::Ok;
}

// Reads the vehicle block, which has a version number of its own. Either the whole block is read
// and its references checked, or the vehicle lists end up empty.
bool Interior::readVehicleCollision(Stream& stream)
{
   // Cleared before the version is read, so the two early returns below also leave no data of an
   // earlier block.
   clearVehicleCollision();
   U32 vehicleVersion = 0;
   if (!stream.read(&vehicleVersion))
      return false;
   if (vehicleVersion > MaxVersion)
   {
      Con::errorf("Interior::read: incompatible file version found.");
      return false;
   }
   // The operands run left to right and stop at the first failure, so their order is the file
   // order and must not be changed. Hulls have no static-mesh flag here, and null surfaces use the
   // wide count.
   const bool ok = readRecords(stream, hullBytes(false), vehicleHulls,
                               [](Stream& s, Hull& hull) { return readHull(s, hull, false); }) &&
                   readValueList(stream, vehicleHullEmitBytes) && readValueList(stream, vehicleHullPoints) &&
                   readValueList(stream, vehicleHullPlanes) && readValueList(stream, vehicleHullEmitOffsets) &&
                   readValueList(stream, vehicleHullSurfaceRefs) && readValueList(stream, vehiclePolyListPlaneRefs) &&
                   readValueList(stream, vehiclePolyListPointRefs) && readValueList(stream, vehiclePolyListBytes) &&
                   readRecords(stream, 11, vehicleNullSurfaces,
                               [](Stream& s, NullSurface& surface) { return readNullSurface(s, surface, false); }) &&
                   readPoints(stream, vehiclePoints) && readPlanes(stream, vehiclePlanes) &&
                   readValueList(stream, vehicleWindings) &&
                   readRecords(stream, 8, vehicleWindingRanges, readWindingRange);
   if (!ok)
   {
      clearVehicleCollision();
      return false;
   }
   // The block's result is not asked for by its caller: hulls that refer outside it are dropped here,
   // so that no query ever walks them.
   if (const char* bad = checkVehicleReferences())
   {
      Con::errorf("Interior::readVehicleCollision: invalid %s.", bad);
      clearVehicleCollision();
      return false;
   }
   return true;
}

// Empties each list that readVehicleCollision fills. A list added there has to be added here, or a
// failed block would leave part of itself behind.
void Interior::clearVehicleCollision()
{
   vehicleHulls.clear();
   vehicleHullEmitBytes.clear();
   vehicleHullPoints.clear();
   vehicleHullEmitOffsets.clear();
   vehicleHullSurfaceRefs.clear();
   vehicleHullPlanes.clear();
   vehiclePolyListPlaneRefs.clear();
   vehiclePolyListPointRefs.clear();
   vehiclePolyListBytes.clear();
   vehiclePoints.clear();
   vehicleNullSurfaces.clear();
   vehiclePlanes.clear();
   vehicleWindings.clear();
   vehicleWindingRanges.clear();
}
