// Interior tests' common ground: the outside tools, bytes in and out, and the description of a resource
// in the outside reader's terms.
#include "interiorTestSupport.h"

#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "interior/forceField.h"
#include "interior/interiorStaticMesh.h"
#include "interior/mirrorSubObject.h"
#include "materials/materialList.h"
#include "support/jsonWriter.h"
#include "support/tempDir.h"
#include "ts/tsMaterialList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace interiortest
{
   // Copies the bytes, since reading a float through an integer pointer is undefined in C++.
   // Comparing bits is stricter than comparing values: 0.0 and -0.0 are equal as floats but differ
   // here, and 1.0 gives 0x3F800000.
   U32 bitsOf(F32 f)
   {
      U32 b;
      std::memcpy(&b, &f, 4);
      return b;
   }

   // Nine digits are enough for each float to survive the trip through text, so the outside tool
   // works on the same point as the engine.
   std::string pointJson(const Point3F& p)
   {
      std::ostringstream out;
      out.precision(9);
      out << "[" << p.x << ", " << p.y << ", " << p.z << "]";
      return out.str();
   }

   // A flat list of sixteen numbers in the matrix's own storage order, without nested rows. The
   // reader of the text has to split it into rows itself.
   std::string matrixJson(const MatrixF& m)
   {
      std::ostringstream out;
      out.precision(9);
      out << "[";
      for (U32 i = 0; i < 16; ++i)
         out << (i ? ", " : "") << m[i];
      out << "]";
      return out.str();
   }

   // Draws again until the value is far enough from the multiples of 0.25. The margin is measured
   // after multiplying by four: with 0.1, the value 1.26 becomes 5.04 and is refused, while 1.3
   // becomes 5.2 and is kept. The distance can't exceed 0.5, so the margin must be below that, and
   // the range must hold some acceptable value, or the loop never ends.
   F32 clearOfLines(std::mt19937& random, F32 lo, F32 hi, F32 margin)
   {
      std::uniform_real_distribution<F32> pick(lo, hi);
      for (;;)
      {
         const F32 v = pick(random);
         if (std::fabs(v * 4.0f - std::round(v * 4.0f)) > margin)
            return v;
      }
   }

   // Runs a script from the interior test directory, with input on its standard input, and returns
   // what it prints. A nonzero exit code is recorded as a failure of the running test, but the
   // output is still returned, so callers may get an empty or partial text.
   std::string python(const std::string& script, const std::vector<std::string>& args, const std::string& input)
   {
      std::vector<std::string> argv = {"/usr/bin/python3",
                                       std::string(SKELMORE_TEST_SOURCE_DIR) + "/interior/" + script};
      argv.insert(argv.end(), args.begin(), args.end());
      ToolOptions options;
      // Keeps the script's error output, so that the failure message below can show it.
      options.captureErrors = true;
      const ToolResult result = runTool(argv, input, options);
      // Some callers may pass no arguments, so the command name is only added to the message when
      // there is one.
      EXPECT_EQ(result.exitCode, 0) << script << " " << (args.empty() ? "" : args[0]) << ":\n" << result.errors;
      return result.output;
   }

   // The returned string holds the raw bytes of a file, zeros included, so it has to be handled by
   // its size and not as a C string.
   std::string building(U32 version, const std::string& layout, const std::string& tweaks)
   {
      return python("interiorFiles.py", {"building", std::to_string(version), layout, tweaks});
   }

   // Gives null when the resource refuses the bytes, and then bytesLeft is not written. Callers
   // that need the count should test the pointer first.
   std::unique_ptr<InteriorResource> read(const std::string& bytes, U32* bytesLeft)
   {
      // The stream works on the caller's string without write access, which is why casting away
      // const does no harm. The string has to outlive the read.
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      auto resource = std::make_unique<InteriorResource>();
      if (!resource->read(stream))
         return nullptr;
      // Zero means the reader used the whole file. A larger number tells how many bytes at the end
      // it never looked at.
      if (bytesLeft)
         *bytesLeft = stream.getStreamSize() - stream.getPosition();
      return resource;
   }

   // Builds and reads each combination of version and layout once per process, as every build
   // starts a Python process. All callers share the one object, so a change made by one test is
   // seen by the next.
   InteriorResource& readBuilding(U32 version, const std::string& layout)
   {
      static std::map<std::string, std::unique_ptr<InteriorResource>> cache;
      // The map's entry holds a pointer to the resource, so references handed out earlier stay
      // valid as more buildings are added.
      std::unique_ptr<InteriorResource>& slot = cache[std::to_string(version) + layout];
      if (!slot)
         slot = read(building(version, layout));
      if (!slot)
      {
         ADD_FAILURE() << "the building of version " << version << " does not read";
         // An empty resource takes the place of the one that failed, so there is still something
         // to return by reference. It stays in the cache, so later callers with the same key get
         // it without another failure being recorded.
         slot = std::make_unique<InteriorResource>();
      }
      return *slot;
   }

   // The first detail level of the cached version 14 building, shared in the same way as the
   // resource it belongs to.
   Interior& corridor()
   {
      InteriorResource& resource = readBuilding(14);
      if (resource.detailLevels.empty())
      {
         ADD_FAILURE() << "the building has no levels";
         resource.detailLevels.push_back(new Interior);
      }
      return *resource.detailLevels[0];
   }

   // The command picks the calculation and the question goes in on standard input. The answer is
   // plain text, which numbersIn() or rowsOf() turns into numbers.
   std::string oracle(const std::string& command, const std::string& question)
   {
      return python("interiorOracles.py", {command}, question);
   }

   // Collects the numbers in the order they appear and ignores all structure between them: "[1,
   // [2.5, -3]]" gives 1, 2.5, -3. Digits inside words and keys count too, so it suits answers
   // that hold nothing but numbers.
   std::vector<double> numbersIn(const std::string& text)
   {
      std::vector<double> out;
      const char* at = text.c_str();
      while (*at)
      {
         // A minus or a point starts a number only if a digit follows it directly. Looking one
         // character ahead stays inside the string, because at worst it meets the closing zero.
         if ((*at >= '0' && *at <= '9') || ((*at == '-' || *at == '.') && at[1] >= '0' && at[1] <= '9'))
         {
            char* end = nullptr;
            // strtod takes the exponent along, so 1e-05 is one number and not two, and end moves
            // the scan past all of it.
            out.push_back(std::strtod(at, &end));
            at = end;
         }
         else
            ++at;
      }
      return out;
   }

   // Splits an answer into rows by bracket depth. "[[0, 5], [1, 6]]" gives two rows and "[1, 2]"
   // gives one. The text must open a bracket before its first value, because values go to the last
   // row, and a null adds nothing to it.
   std::vector<std::vector<double>> rowsOf(const std::string& json)
   {
      std::vector<std::vector<double>> rows;
      int depth = 0;
      const char* at = json.c_str();
      while (*at)
      {
         if (*at == '[')
         {
            ++depth;
            // A bracket at depth two always begins a row. The outer one does so only at the start,
            // for a flat list, and deeper brackets add their numbers to the row that is already
            // open.
            if (depth <= 2 && (depth == 2 || rows.empty()))
               rows.emplace_back();
            ++at;
         }
         else if (*at == ']')
         {
            --depth;
            ++at;
         }
         else if (std::strncmp(at, "true", 4) == 0 || std::strncmp(at, "false", 5) == 0)
         {
            // Truth values take a place in the row as 1 and 0, so the columns after them keep
            // their positions.
            rows.back().push_back(*at == 't' ? 1.0 : 0.0);
            at += *at == 't' ? 4 : 5;
         }
         else if ((*at >= '0' && *at <= '9') || ((*at == '-' || *at == '.') && at[1] >= '0' && at[1] <= '9'))
         {
            char* end = nullptr;
            rows.back().push_back(std::strtod(at, &end));
            at = end;
         }
         else
            ++at;
      }
      // A list of lists opens an empty first row for its outer bracket.
      if (rows.size() > 1 && rows.front().empty())
         rows.erase(rows.begin());
      // For "[[0, 5], [1, 6]]" the rows were {}, {0, 5}, {1, 6} before the empty one was dropped.
      // An empty list "[]" still comes back as a single empty row, since the size test keeps it.
      return rows;
   }

   // A newline at the very end adds no extra line: "a\nb\n" gives two lines and an empty text
   // gives none. Blank lines in the middle are kept.
   std::vector<std::string> linesOf(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);)
         out.push_back(line);
      return out;
   }

   // --- description ----------------------------------------------------------------------------------

   namespace
   {
      /// The interior's records on the shared writer: planes, colours as bytes, boxes and properties.
      class Json : public JsonWriterBase<Json>
      {
      public:
         // Each of these writers returns Json itself through the base class, so the calls can be
         // chained with those of the base.
         Json& plane(const PlaneF& p) { return open('[').flt(p.x).flt(p.y).flt(p.z).flt(p.d).close(']'); }
         Json& color(const ColorF& c)
         {
            // Rounds to the nearest step of 1/255, so a colour read from a byte returns to that
            // byte: 128 / 255 becomes 128 again. Nothing is clamped, and a value of 2.0 would be
            // written as 510.
            auto byte = [](F32 v) { return (long long)std::lround(v * 255.0f); };
            return open('[')
               .value(byte(c.red))
               .value(byte(c.green))
               .value(byte(c.blue))
               .value(byte(c.alpha))
               .close(']');
         }
         // The whole minimum corner comes first, then the maximum. The box of a hull is written in
         // another order.
         Json& box(const Box3F& b)
         {
            return open('[')
               .flt(b.minExtents.x)
               .flt(b.minExtents.y)
               .flt(b.minExtents.z)
               .flt(b.maxExtents.x)
               .flt(b.maxExtents.y)
               .flt(b.maxExtents.z)
               .close(']');
         }
         Json& planes(const char* name, const Vector<PlaneF>& values)
         {
            return list(name, values, [](Json& j, const PlaneF& p) { j.plane(p); });
         }
         // Properties are written as pairs in a list and not as keys of an object, so their order
         // and any repeated names are kept.
         Json& properties(const char* name, const Vector<InteriorResource::Property>& values)
         {
            return list(name, values,
                        [](Json& j, const InteriorResource::Property& p)
                        { j.open('[').str(p.name).str(p.value).close(']'); });
         }
      };

      // Eight numbers, the s plane and then the t plane. Surface texture mappings and light map
      // mappings share this form.
      void describeTexGen(Json& j, const Interior::TexGen& t)
      {
         j.open('[')
            .flt(t.sPlane.x)
            .flt(t.sPlane.y)
            .flt(t.sPlane.z)
            .flt(t.sPlane.d)
            .flt(t.tPlane.x)
            .flt(t.tPlane.y)
            .flt(t.tPlane.z)
            .flt(t.tPlane.d)
            .close(']');
      }

      // Serves the level's own hulls and the vehicle hulls. Its box goes axis by axis, as minimum
      // and maximum of x, then y, then z, unlike Json::box. The other values are positions in the
      // level's shared tables and are written as stored, without following them.
      void describeHull(Json& j, const Interior::Hull& h)
      {
         j.open('{')
            .key("pointStart")
            .value(h.pointStart)
            .key("pointCount")
            .value(h.pointCount)
            .key("box")
            .open('[')
            .flt(h.minX)
            .flt(h.maxX)
            .flt(h.minY)
            .flt(h.maxY)
            .flt(h.minZ)
            .flt(h.maxZ)
            .close(']')
            .key("surfaceStart")
            .value(h.surfaceStart)
            .key("surfaceCount")
            .value(h.surfaceCount)
            .key("planeStart")
            .value(h.planeStart)
            .key("polyPlaneStart")
            .value(h.polyPlaneStart)
            .key("polyPointStart")
            .value(h.polyPointStart)
            .key("polyByteStart")
            .value(h.polyByteStart)
            .key("staticMesh")
            .boolean(h.staticMesh)
            .close('}');
      }

      // The order is start, plane, flags, count, so the count does not follow its start as it does
      // in a winding range.
      void describeNullSurface(Json& j, const Interior::NullSurface& s)
      {
         j.open('[').value(s.windingStart).value(s.planeIndex).value(s.flags).value(s.windingCount).close(']');
      }

      void describeWindingRange(Json& j, const Interior::WindingRange& r)
      {
         j.open('[').value(r.windingStart).value(r.windingCount).close(']');
      }

      // Writes the pixels as two hex digits per byte, high half first, so a byte of 171 becomes
      // "ab". The pointer is used without a test and must not be null.
      void describeBitmap(Json& j, const GBitmap* map)
      {
         j.open('{').key("width").value(map->getWidth()).key("height").value(map->getHeight());
         j.key("bytesPerPixel").value(map->getBytesPerPixel());
         static const char* digits = "0123456789abcdef";
         std::string hex;
         // Counts the bytes of a full image with no gaps between rows: 2 by 2 pixels of 3 bytes
         // make 12 bytes and 24 digits.
         const U32 size = map->getWidth() * map->getHeight() * map->getBytesPerPixel();
         for (U32 i = 0; i < size; ++i)
         {
            hex += digits[map->getBits()[i] >> 4];
            hex += digits[map->getBits()[i] & 15];
         }
         j.key("pixels").str(hex.c_str()).close('}');
      }

      // Describes the mesh as it was stored: strips, indices and vertex data. The batches and
      // buffers built from them are left out, as they have their own comparison in the static mesh
      // test.
      void describeStaticMesh(Json& j, const InteriorStaticMesh& m)
      {
         j.open('{');
         j.list("primitives", m.primitives,
                [](Json& k, const InteriorStaticMesh::Primitive& p)
                {
                   k.open('{')
                      .key("alpha")
                      .boolean(p.alpha)
                      .key("extraA")
                      .value(p.extraA)
                      .key("extraB")
                      .value(p.extraB)
                      .key("materialIndex")
                      .value(p.materialIndex)
                      .key("lightMapIndex")
                      .value(p.lightMapIndex)
                      .key("start")
                      .value(p.start)
                      .key("count")
                      .value(p.count)
                      .key("lmTexGenS")
                      .plane(p.lmTexGenS)
                      .key("lmTexGenT")
                      .plane(p.lmTexGenT)
                      .key("lmOffset")
                      .open('[')
                      .value(p.lmOffset[0])
                      .value(p.lmOffset[1])
                      .close(']')
                      .key("lmSize")
                      .open('[')
                      .value(p.lmSize[0])
                      .value(p.lmSize[1])
                      .close(']')
                      .close('}');
                });
         j.ints("indices", m.indices).points("vertices", m.vertices).points("normals", m.normals);
         j.uvs("texCoords", m.texCoords).uvs("lightMapCoords", m.lightMapCoords);
         j.key("materials");
         // A mesh may come without a material list, and null keeps that apart from a list with no
         // names.
         if (!m.materialList)
            j.null();
         else
         {
            const TSMaterialList& ml = *m.materialList;
            j.open('{').key("names").open('[');
            for (const String& name : ml.getMaterialNameList())
               j.str(name.utf8());
            j.close(']');
            // Writes one array with an entry per material, so entry i of each column belongs to
            // name i. The function passed in writes its value itself, which lets whole numbers and
            // floats share the loop.
            auto column = [&](const char* name, auto get)
            {
               j.key(name).open('[');
               for (U32 i = 0; i < ml.size(); ++i)
                  get(i);
               j.close(']');
            };
            column("flags", [&](U32 i) { j.value(ml.getFlags(i)); });
            column("a", [&](U32 i) { j.value(ml.getAuxMapIndexA(i)); });
            column("b", [&](U32 i) { j.value(ml.getAuxMapIndexB(i)); });
            column("c", [&](U32 i) { j.value(ml.getAuxMapIndexC(i)); });
            column("factorsA", [&](U32 i) { j.flt(ml.getAuxFactorA(i)); });
            column("factorsB", [&](U32 i) { j.flt(ml.getAuxFactorB(i)); });
            j.close('}');
         }
         j.key("flagA").boolean(m.storedFlagA).key("flagB").boolean(m.storedFlagB);
         j.key("transform").open('[');
         // The bounds at the end of this object are what the read left in the mesh. That is the
         // box worked out from the vertices, not the one stored in the file.
         for (F32 e : m.transform.m)
            j.flt(e);
         j.close(']').key("scale").point(m.scale).key("bounds").box(m.bounds).close('}');
      }

      // Used for detail levels and for parts alike. The key names and the order inside each short
      // list are an agreement with the outside script, so a change here needs the same change
      // there.
      void describeLevel(Json& j, const Interior& d)
      {
         j.open('{');
         j.key("version").value(d.version).key("detailNumber").value(d.detailNumber);
         j.key("minPixelSize").value(d.minPixelSize).key("boundingBox").box(d.boundingBox);
         j.key("boundingSphere")
            .open('[')
            .flt(d.boundingSphere.center.x)
            .flt(d.boundingSphere.center.y)
            .flt(d.boundingSphere.center.z)
            .flt(d.boundingSphere.radius)
            .close(']');
         j.key("alarmLit").boolean(d.alarmLit).key("storedCount").value(d.storedCount);
         // Tables are written whole and in order, because other records refer to their entries by
         // position.
         j.planes("planes", d.planes).points("points", d.points).ints("pointFlags", d.pointFlags);
         j.list("texGens", d.texGens, describeTexGen);
         j.list("bspNodes", d.bspNodes,
                [](Json& k, const Interior::BSPNode& n)
                { k.open('[').value(n.planeIndex).value(n.front).value(n.back).value(n.zoneOfSubtree).close(']'); });
         j.list("bspSolidLeaves", d.bspSolidLeaves,
                [](Json& k, const Interior::BSPSolidLeaf& l)
                { k.open('[').value(l.refStart).value(l.refCount).close(']'); });
         j.key("materials").open('[');
         // A level has to have a material list here; only static meshes may go without one.
         for (const String& name : d.materialList->getMaterialNameList())
            j.str(name.utf8());
         j.close(']');
         j.ints("windings", d.windings).list("windingRanges", d.windingRanges, describeWindingRange);
         j.list("auxRecords", d.auxRecords,
                [](Json& k, const Interior::AuxRecord& r)
                { k.open('[').value(r.word[0]).value(r.word[1]).value(r.word[2]).value(r.word[3]).close(']'); });
         j.list("zones", d.zones,
                [](Json& k, const Interior::Zone& z)
                {
                   k.open('{')
                      .key("portalStart")
                      .value(z.portalStart)
                      .key("portalCount")
                      .value(z.portalCount)
                      .key("surfaceStart")
                      .value(z.surfaceStart)
                      .key("surfaceCount")
                      .value(z.surfaceCount)
                      .key("planeStart")
                      .value(z.planeStart)
                      .key("planeCount")
                      .value(z.planeCount)
                      .key("staticMeshStart")
                      .value(z.staticMeshStart)
                      .key("staticMeshCount")
                      .value(z.staticMeshCount)
                      .key("flags")
                      .value(z.flags)
                      .key("index")
                      .value(z.index)
                      .close('}');
                });
         j.ints("zoneSurfaces", d.zoneSurfaces).ints("zoneStaticMeshes", d.zoneStaticMeshes);
         j.ints("zonePortals", d.zonePortals);
         // The count of ranges stands before their start, the reverse of the winding ranges.
         j.list("portals", d.portals,
                [](Json& k, const Interior::Portal& p)
                {
                   k.open('[')
                      .value(p.planeIndex)
                      .value(p.rangeCount)
                      .value(p.rangeStart)
                      .value(p.frontZone)
                      .value(p.backZone)
                      .close(']');
                });
         // A surface has many fields of similar size, so each one gets a key, and a difference can
         // be traced to a field by name.
         j.list("surfaces", d.surfaces,
                [](Json& k, const Interior::Surface& s)
                {
                   k.open('{')
                      .key("windingStart")
                      .value(s.windingStart)
                      .key("windingCount")
                      .value(s.windingCount)
                      .key("planeIndex")
                      .value(s.planeIndex)
                      .key("textureIndex")
                      .value(s.textureIndex)
                      .key("texGenIndex")
                      .value(s.texGenIndex)
                      .key("flags")
                      .value(s.flags)
                      .key("fanBits")
                      .value(s.fanBits)
                      .key("lightRefCount")
                      .value(s.lightRefCount)
                      .key("lightRefStart")
                      .value(s.lightRefStart)
                      .key("lmOffsetX")
                      .value(s.lmOffsetX)
                      .key("lmOffsetY")
                      .value(s.lmOffsetY)
                      .key("lmSizeX")
                      .value(s.lmSizeX)
                      .key("lmSizeY")
                      .value(s.lmSizeY)
                      .key("trailingFlag")
                      .boolean(s.trailingFlag)
                      .close('}');
                });
         j.list("lightMapTexGens", d.lightMapTexGens, describeTexGen);
         j.ints("lightMapIndices", d.lightMapIndices).ints("alarmLightMapIndices", d.alarmLightMapIndices);
         j.list("nullSurfaces", d.nullSurfaces, describeNullSurface);
         j.list("lightMaps", d.lightMaps, [](Json& k, const GBitmap* map) { describeBitmap(k, map); });
         // Written as true and false through a function of its own, since a plain number list
         // would not show that these are flags.
         j.list("lightMapKeepFlags", d.lightMapKeepFlags, [](Json& k, bool b) { k.boolean(b); });
         j.ints("solidLeafSurfaceRefs", d.solidLeafSurfaceRefs);
         j.list("lightAnims", d.lightAnims,
                [](Json& k, const Interior::LightAnim& a) {
                   k.open('[')
                      .value(a.nameOffset)
                      .value(a.firstState)
                      .value(a.stateCount)
                      .value(a.flags)
                      .value(a.period)
                      .close(']');
                });
         j.key("unflaggedLightAnimCount").value(d.unflaggedLightAnimCount);
         j.list("lightAnimStates", d.lightAnimStates,
                [](Json& k, const Interior::LightAnimState& s)
                {
                   k.open('[')
                      .value(s.red)
                      .value(s.green)
                      .value(s.blue)
                      .value(s.time)
                      .value(s.firstData)
                      .value(s.dataCount)
                      .close(']');
                });
         j.list("lightAnimData", d.lightAnimData,
                [](Json& k, const Interior::LightAnimData& a)
                { k.open('[').value(a.surface).value(a.map).value(a.state).close(']'); });
         j.ints("lightAnimBytes", d.lightAnimBytes).ints("lightAnimNames", d.lightAnimNames);
         j.list("subObjects", d.subObjects,
                [](Json& k, const InteriorSubObject* object)
                {
                   // Only mirrors have fields to describe. An object of another kind becomes null
                   // but keeps its place, so the entries after it are still compared with the
                   // right partners.
                   const auto* mirror = dynamic_cast<const MirrorSubObject*>(object);
                   if (!mirror)
                   {
                      k.null();
                      return;
                   }
                   k.open('{')
                      .key("detailLevel")
                      .value(mirror->detailLevel)
                      .key("zone")
                      .value(mirror->zone)
                      .key("alphaLevel")
                      .flt(mirror->alphaLevel)
                      .key("surfaceCount")
                      .value(mirror->surfaceCount)
                      .key("surfaceStart")
                      .value(mirror->surfaceStart)
                      .key("centroid")
                      .point(mirror->centroid)
                      .close('}');
                });
         j.list("hulls", d.hulls, describeHull);
         j.ints("hullEmitBytes", d.hullEmitBytes).ints("hullPoints", d.hullPoints).ints("hullPlanes", d.hullPlanes);
         j.ints("hullEmitOffsets", d.hullEmitOffsets).ints("hullSurfaceRefs", d.hullSurfaceRefs);
         j.ints("polyListPlaneRefs", d.polyListPlaneRefs).ints("polyListPointRefs", d.polyListPointRefs);
         j.ints("polyListBytes", d.polyListBytes);
         j.key("hullBins").open('[');
         // Each bin is written, empty ones included, so the position in the list is the number of
         // the bin.
         for (const Interior::HullBin& bin : d.hullBins)
            j.open('[').value(bin.start).value(bin.count).close(']');
         j.close(']');
         j.ints("hullBinIndices", d.hullBinIndices).key("hullBinMode").value(d.hullBinMode);
         // Both colours go out as bytes, so a small float error in them does not show up as a
         // difference.
         j.key("ambientColor").color(d.ambientColor).key("alarmAmbientColor").color(d.alarmAmbientColor);
         j.list("staticMeshes", d.staticMeshes,
                [](Json& k, const InteriorStaticMesh* m) { describeStaticMesh(k, *m); });
         j.points("normals", d.normals);
         j.list("normalFrames", d.normalFrames,
                [](Json& k, const Interior::NormalFrame& f)
                { k.open('[').value(f.index[0]).value(f.index[1]).value(f.index[2]).close(']'); });
         j.ints("normalFrameRefs", d.normalFrameRefs).key("trailerValue").value(d.trailerValue);
         j.ints("zonePlanes", d.zonePlanes).ints("surfaceZones", d.surfaceZones);
         // The vehicle data gets an object of its own, because names such as "hulls", "points",
         // "planes" and "windings" are already used by the level around it.
         j.key("vehicle").open('{');
         j.list("hulls", d.vehicleHulls, describeHull).ints("emitBytes", d.vehicleHullEmitBytes);
         j.ints("hullPoints", d.vehicleHullPoints).ints("hullPlanes", d.vehicleHullPlanes);
         j.ints("emitOffsets", d.vehicleHullEmitOffsets).ints("surfaceRefs", d.vehicleHullSurfaceRefs);
         j.ints("polyPlaneRefs", d.vehiclePolyListPlaneRefs).ints("polyPointRefs", d.vehiclePolyListPointRefs);
         j.ints("polyBytes", d.vehiclePolyListBytes).list("nullSurfaces", d.vehicleNullSurfaces, describeNullSurface);
         j.points("points", d.vehiclePoints).planes("planes", d.vehiclePlanes).ints("windings", d.vehicleWindings);
         j.list("windingRanges", d.vehicleWindingRanges, describeWindingRange);
         j.close('}').close('}');
      }
   }

   // Turns everything read from the file into one JSON text. The resource's own sub-objects are
   // complete interiors and go under "parts", while the "subObjects" inside a level are its
   // mirrors. Lists that are empty still appear under their keys.
   std::string describe(const InteriorResource& r, U32 bytesLeft)
   {
      Json j;
      j.open('{');
      j.list("levels", r.detailLevels, [](Json& k, const Interior* d) { describeLevel(k, *d); });
      j.list("parts", r.subObjects, [](Json& k, const Interior* d) { describeLevel(k, *d); });
      j.list("triggers", r.triggers,
             [](Json& k, const InteriorResource::Trigger* t)
             {
                k.open('{')
                   .key("name")
                   .str(t->name)
                   .key("typeName")
                   .str(t->typeName)
                   .properties("properties", t->properties)
                   .points("volumePoints", t->volumePoints)
                   .planes("volumePlanes", t->volumePlanes)
                   .list("volumeEdges", t->volumeEdges,
                         [](Json& e, const InteriorResource::Trigger::Edge& edge) {
                            // The edge's four words are written in stored order as bare numbers.
                            e.open('[')
                               .value(edge.word[0])
                               .value(edge.word[1])
                               .value(edge.word[2])
                               .value(edge.word[3])
                               .close(']');
                         })
                   .key("offset")
                   .point(t->offset)
                   .close('}');
             });
      j.list("children", r.children,
             [](Json& k, const InteriorResource::Child* c)
             {
                k.open('{')
                   .key("name")
                   .str(c->name)
                   .key("typeName")
                   .str(c->typeName)
                   .key("partIndex")
                   .value(c->partIndex)
                   .key("offset")
                   .point(c->offset)
                   .properties("properties", c->properties)
                   .ints("linkIds", c->linkIds)
                   .list("pathPoints", c->pathPoints,
                         [](Json& p, const InteriorResource::PathPoint& point)
                         {
                            // Nine values per point: three for the position, four for the
                            // rotation, then the segment time and the mode.
                            p.open('[')
                               .flt(point.position.x)
                               .flt(point.position.y)
                               .flt(point.position.z)
                               .flt(point.rotation[0])
                               .flt(point.rotation[1])
                               .flt(point.rotation[2])
                               .flt(point.rotation[3])
                               .value(point.segmentTime)
                               .value(point.mode)
                               .close(']');
                         })
                   .key("pathTime")
                   .value(c->pathTime)
                   .close('}');
             });
      j.list("fields", r.forceFields,
             [](Json& k, const ForceField* f)
             {
                k.open('{').key("name").str(f->name).key("triggers").open('[');
                // The names of the triggers are written, not positions in the trigger list above.
                for (StringTableEntry t : f->triggers)
                   k.str(t);
                k.close(']')
                   .key("box")
                   .box(f->boundingBox)
                   .key("sphere")
                   .open('[')
                   .flt(f->boundingSphere.center.x)
                   .flt(f->boundingSphere.center.y)
                   .flt(f->boundingSphere.center.z)
                   .flt(f->boundingSphere.radius)
                   .close(']');
                k.planes("planes", f->planes).points("points", f->points);
                // A force field's node has three values, without the subtree zone that a level's
                // node carries. Its solid leaves use the same type as those of a level.
                k.list("bspNodes", f->bspNodes,
                       [](Json& n, const ForceField::BSPNode& node)
                       { n.open('[').value(node.planeIndex).value(node.front).value(node.back).close(']'); });
                k.list("solidLeaves", f->bspSolidLeaves,
                       [](Json& n, const Interior::BSPSolidLeaf& l)
                       { n.open('[').value(l.refStart).value(l.refCount).close(']'); });
                k.ints("windings", f->windings);
                k.list("surfaces", f->surfaces,
                       [](Json& n, const ForceField::Surface& s)
                       {
                          // A force field's surface has five values and no texture or light map
                          // data, so a short list is enough.
                          n.open('[')
                             .value(s.windingStart)
                             .value(s.windingCount)
                             .value(s.planeIndex)
                             .value(s.flags)
                             .value(s.fanBits)
                             .close(']');
                       });
                k.ints("solidLeafSurfaceRefs", f->solidLeafSurfaceRefs).key("color").color(f->color).close('}');
             });
      j.list("specialNodes", r.specialNodes,
             [](Json& k, const InteriorResource::SpecialNode* n)
             { k.open('{').key("name").str(n->name).key("position").point(n->position).close('}'); });
      j.list("entities", r.entities,
             [](Json& k, const InteriorResource::Entity* e)
             {
                k.open('{')
                   .key("typeName")
                   .str(e->typeName)
                   .key("objectName")
                   .str(e->objectName)
                   .key("position")
                   .point(e->position)
                   .properties("properties", e->properties)
                   .close('}');
             });
      // The number of unread bytes is part of the description, so a reader that stops too early
      // differs even when all the fields it did read are right.
      j.key("bytesLeft").value(bytesLeft).close('}');
      return j.text;
   }

   // Lets the script set the engine's description against the file it came from. bytes must be the
   // same data the resource was read from, and bytesLeft the count that read() gave for it.
   std::string compareWithFile(const InteriorResource& resource, U32 bytesLeft, const std::string& bytes)
   {
      TempDir dir("interior");
      const std::string path = dir / "engine.json";
      {
         // The inner block closes the file before the script starts. Without it the last part of
         // the text could still sit in the stream's buffer, and the script would see a cut-off
         // description.
         std::ofstream out(path);
         out << describe(resource, bytesLeft);
      }
      // The description goes by path and the file's bytes by standard input, so the script gets
      // both in one run.
      std::string result = python("interiorFiles.py", {"compare", path}, bytes);
      // Takes off the newlines that printing adds, so output made of nothing but newlines comes
      // back as an empty string.
      while (!result.empty() && result.back() == '\n')
         result.pop_back();
      return result;
   }

   // Returns the lines kept in the named file, for the caller to compare with its own. The given
   // lines are used only when the file is being rewritten.
   std::vector<std::string> goldenLines(const std::string& name, const std::vector<std::string>& lines)
   {
      const std::string path = std::string(SKELMORE_TEST_SOURCE_DIR) + "/interior/" + name;
      // Setting the variable is enough, whatever its value, even an empty one. The old file is
      // replaced and then read back below, so in such a run the comparison is with the lines just
      // written.
      if (std::getenv("SKELMORE_UPDATE_GOLDEN"))
      {
         // The stream closes at the end of this block, before the same path is opened for reading.
         std::ofstream out(path);
         for (const std::string& line : lines)
            out << line << "\n";
      }
      std::vector<std::string> golden;
      std::ifstream file(path);
      // A missing file is recorded as a failure with its path, and the result is then an empty
      // list.
      EXPECT_TRUE(file.good()) << path;
      for (std::string line; std::getline(file, line);)
         golden.push_back(line);
      return golden;
   }
}
