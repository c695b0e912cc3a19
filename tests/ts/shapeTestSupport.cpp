// Shape tests' common ground: running the outside tools, bytes in and out, the description of a shape in
// the outside reader's terms, and the shape that uses every part of the format.
#include "shapeTestSupport.h"

#include "core/stream/memStream.h"
#include "support/jsonWriter.h"
#include "support/tempDir.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace shapetest
{
   // The script is looked up in the source tree's ts directory. A non-zero exit is recorded as a
   // test failure together with the tool's error text, but the output is still returned, so
   // callers may get partial or empty text.
   std::string python(const std::string& script, const std::vector<std::string>& args, const std::string& input)
   {
      std::vector<std::string> argv = {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/ts/" + script};
      argv.insert(argv.end(), args.begin(), args.end());
      ToolOptions options;
      options.captureErrors = true;
      const ToolResult result = runTool(argv, input, options);
      // args may be empty, so its first element is named in the message only when there is one.
      EXPECT_EQ(result.exitCode, 0) << script << " " << (args.empty() ? "" : args[0]) << ":\n" << result.errors;
      return result.output;
   }

   std::string shapeFiles(const std::vector<std::string>& args, const std::string& input)
   {
      return python("shapeFiles.py", args, input);
   }

   // The bytes are copied out before the stream goes away. The length is passed explicitly because
   // the data is binary and may hold zero bytes, and because the buffer may be larger than what
   // was written.
   std::string write(TSShape& shape)
   {
      MemStream stream(4096);
      EXPECT_TRUE(shape.write(stream));
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }

   // The stream works directly on the caller's bytes, which the const_cast allows because they are
   // only read. When reading fails, the half-filled shape is destroyed on return and the caller
   // gets null.
   std::unique_ptr<TSShape> read(const std::string& bytes)
   {
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      auto shape = std::make_unique<TSShape>();
      if (!shape->read(stream))
         return nullptr;
      return shape;
   }

   std::vector<std::string> fileFields(const std::string& bytes, const std::vector<std::string>& paths)
   {
      // The command name comes first and the field paths follow it, while the shape file itself
      // goes to the tool as its input. The answer is split into one string per line.
      std::vector<std::string> args = {"shape-fields"};
      args.insert(args.end(), paths.begin(), paths.end());
      return linesOf(shapeFiles(args, bytes));
   }

   // A final newline adds no empty entry, but blank lines inside the text are kept: "a\n\nb\n"
   // gives "a", "" and "b".
   std::vector<std::string> linesOf(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }

   // --- description ----------------------------------------------------------------------------------

   namespace
   {
      /// The shape's records on the shared writer: packed rotations, records of whole words and index sets.
      class Json : public JsonWriterBase<Json>
      {
      public:
         Json& quats(const char* name, const Vector<PackedQuat>& values)
         {
            return list(name, values,
                        [](Json& j, const PackedQuat& q)
                        { j.open('[').value(q.x).value(q.y).value(q.z).value(q.w).close(']'); });
         }
         /// Records made of 32-bit integers, each as a list of them.
         template <class T>
         Json& words(const char* name, const Vector<T>& values)
         {
            // The copy below goes word by word, so a record with a size such as 6 bytes must be
            // refused at compile time.
            static_assert(sizeof(T) % 4 == 0, "records of whole words");
            key(name).open('[');
            for (const T& record : values)
            {
               S32 w[sizeof(T) / 4];
               // Copying the bytes avoids reading the record through a pointer of another type.
               // Values come out in the order the members have in memory, so reordering a record's
               // members changes the description.
               std::memcpy(w, &record, sizeof(T));
               open('[');
               for (S32 v : w)
                  value(v);
               close(']');
            }
            return close(']');
         }
         Json& members(const char* name, const IndexSet& set)
         {
            key(name).open('[');
            // The set's iteration ends by reaching Capacity, so an empty set is written as an
            // empty list.
            for (S32 i = set.first(); i < IndexSet::Capacity; set.next(i))
               value(i);
            return close(']');
         }
      };

      // Writes one mesh as it should read back from a file. With shared set, the share index is
      // kept and the second texture coordinates and colors are written as empty; otherwise the
      // index becomes -1 and both arrays are written out.
      void describeMesh(Json& j, TSMesh& mesh, bool shared)
      {
         // Has to come before the arrays are read, since everything below describes the mesh as it
         // stands after the refill.
         mesh.refillForWrite();
         j.open('{');
         j.key("type").value(mesh.getMeshType());
         j.key("frameCount").value(mesh.frameCount);
         j.key("materialFrameCount").value(mesh.materialFrameCount);
         j.key("shareIndex").value(shared ? mesh.shareIndex : -1);
         j.key("bounds").open('[');
         for (F32 v : {mesh.bounds.minExtents.x, mesh.bounds.minExtents.y, mesh.bounds.minExtents.z,
                       mesh.bounds.maxExtents.x, mesh.bounds.maxExtents.y, mesh.bounds.maxExtents.z})
            j.flt(v);
         j.close(']');
         j.key("center").open('[').flt(mesh.center.x).flt(mesh.center.y).flt(mesh.center.z).close(']');
         // The radius is compared as a whole number, and the cast drops the fraction: the sorted
         // mesh's 2.9 is written as 2.
         j.key("radius").value(S32(mesh.radius));
         j.points("positions", mesh.positions);
         j.uvs("texCoords", mesh.texCoords);
         j.uvs("texCoords2", shared ? Vector<Point2F>() : mesh.texCoords2);
         j.list("colors", shared ? Vector<ColorI>() : mesh.colors,
                [](Json& k, const ColorI& c)
                { k.open('[').value(c.red).value(c.green).value(c.blue).value(c.alpha).close(']'); });
         // Exactly one normal per position is stored.
         Vector<Point3F> normals = mesh.normals;
         // Resizing works on a copy, so the mesh keeps its own normals whatever their number.
         normals.setSize(mesh.positions.size());
         j.points("normals", normals);
         j.list("primitives", mesh.primitives,
                [](Json& k, const TSMesh::Primitive& p)
                { k.open('[').value(p.start).value(p.count).value(p.material).close(']'); });
         j.ints("indices", mesh.indices);
         j.key("verticesPerFrame").value(mesh.verticesPerFrame);
         j.key("flags").value(mesh.typeAndFlags);
         if (mesh.getMeshType() == TSMesh::SkinnedType)
         {
            // The cast relies on the type test just above; a mesh reporting this type must really
            // be a TSSkinMesh.
            TSSkinMesh& skin = static_cast<TSSkinMesh&>(mesh);
            j.points("initialPositions", skin.batchData.initialPositions);
            j.points("initialNormals", skin.batchData.initialNormals);
            j.list("boneOffsets", skin.batchData.boneOffsets,
                   [](Json& k, const MatrixF& m)
                   {
                      k.open('[');
                      for (F32 v : m.m)
                         k.flt(v);
                      k.close(']');
                   });
            j.ints("vertexIndices", skin.vertexIndices);
            j.ints("boneIndices", skin.boneIndices);
            j.floats("weights", skin.weights);
            j.ints("boneNodes", skin.batchData.boneNodes);
         }
         else if (mesh.getMeshType() == TSMesh::SortedType)
         {
            TSSortedMesh& sorted = static_cast<TSSortedMesh&>(mesh);
            j.list("sortRecords", sorted.sortRecords,
                   [](Json& k, const TSSortedMesh::SortRecord& r)
                   {
                      k.open('[');
                      for (U32 w : r.words)
                         k.value(w);
                      k.close(']');
                   });
            j.key("sortLists").open('[');
            // Empty lists are written too, so each list keeps its position: makeSortedMesh fills
            // lists 0 and 2, and list 1 still appears between them as [].
            for (const Vector<S32>& list : sorted.sortLists)
            {
               j.open('[');
               for (S32 v : list)
                  j.value(v);
               j.close(']');
            }
            j.close(']');
            j.key("sortFlag").value(sorted.sortFlag ? 1 : 0);
         }
         j.close('}');
      }
   }

   // Builds one JSON object from the shape in memory, to be set against what the outside reader
   // finds in the file. The key names and the nesting are therefore an agreement with that script
   // and must change on both sides together. The shape is not const because its meshes are
   // refilled on the way.
   std::string describe(TSShape& shape)
   {
      Json j;
      j.open('{');
      j.key("version").value(TSShape::currentVersion);
      j.key("exporter").value(shape.exporterVersion);
      // Cut to a whole number like the mesh radius, so the rich shape's 2.0 is written as 2.
      j.key("smallestVisibleSize").value(S32(shape.smallestVisibleSize));
      j.key("smallestVisibleDetail").value(shape.smallestVisibleDetail);
      j.key("radius").flt(shape.radius);
      j.key("secondaryRadius").flt(shape.secondaryRadius);
      j.key("center").open('[').flt(shape.center.x).flt(shape.center.y).flt(shape.center.z).close(']');
      j.key("bounds").open('[');
      for (F32 v : {shape.bounds.minExtents.x, shape.bounds.minExtents.y, shape.bounds.minExtents.z,
                    shape.bounds.maxExtents.x, shape.bounds.maxExtents.y, shape.bounds.maxExtents.z})
         j.flt(v);
      j.close(']');
      // These records consist of whole words and need no member list here; records with floats in
      // them, such as details, are written member by member further down.
      j.words("nodes", shape.nodes);
      j.words("objects", shape.objects);
      j.words("ifls", shape.iflMaterials);
      j.ints("subshapeNodeStart", shape.subshapeNodeStart);
      j.ints("subshapeObjectStart", shape.subshapeObjectStart);
      j.ints("subshapeNodeCount", shape.subshapeNodeCount);
      j.ints("subshapeObjectCount", shape.subshapeObjectCount);
      j.quats("defaultRotations", shape.defaultRotations);
      j.points("defaultTranslations", shape.defaultTranslations);
      j.quats("animRotations", shape.animRotations);
      j.points("animTranslations", shape.animTranslations);
      j.floats("animUniformScales", shape.animUniformScales);
      j.points("animAlignedScales", shape.animAlignedScales);
      j.quats("animArbitraryScaleRotations", shape.animArbitraryScaleRotations);
      j.points("animArbitraryScaleFactors", shape.animArbitraryScaleFactors);
      j.quats("groundRotations", shape.groundRotations);
      j.points("groundTranslations", shape.groundTranslations);
      j.list("objectStates", shape.objectStates,
             [](Json& k, const TSShape::ObjectState& s)
             { k.open('[').flt(s.visibility).value(s.frameIndex).value(s.materialFrameIndex).close(']'); });
      j.list("triggers", shape.triggers,
             [](Json& k, const TSShape::Trigger& t) { k.open('[').value(t.state).flt(t.pos).close(']'); });
      j.list("details", shape.details,
             [](Json& k, const TSShape::Detail& d)
             {
                k.open('[')
                   .value(d.nameIndex)
                   .value(d.subshape)
                   .value(d.objectDetail)
                   .flt(d.size)
                   .flt(d.meanError)
                   .flt(d.peakError);
                k.value(d.polygonCount)
                   .value(d.imposterDimension)
                   .value(d.imposterDetailLevel)
                   .value(d.imposterEquatorSteps);
                k.value(d.imposterPolarSteps).flt(d.imposterPolarAngle).value(d.imposterIncludePoles).close(']');
             });

      // Slots stored as empty: null ones and those no object uses. A mesh shares only an earlier stored
      // mesh, and only when the arrays read back the same.
      std::vector<bool> used(shape.meshes.size(), false);
      // In the rich shape, body claims slots 0 to 2, hat 3 and 4 and Collision 5, so slot 6 stays
      // unused and is written as null. The ranges must lie inside the mesh list, because used is
      // indexed without a check.
      for (const TSShape::Object& o : shape.objects)
         for (S32 s = o.firstMesh; s < o.firstMesh + o.meshCount; ++s)
            used[s] = true;
      j.key("meshes").open('[');
      for (U32 i = 0; i < shape.meshes.size(); ++i)
      {
         TSMesh* mesh = shape.meshes[i];
         if (!mesh || !used[i])
         {
            j.null();
            continue;
         }
         // The refill comes before canShareWith, which compares arrays. The source needs none
         // here: it is an earlier, used slot and was refilled on its own turn.
         mesh->refillForWrite();
         const S32 source = mesh->shareIndex;
         // The order of the tests matters: the sign and the range are settled before source is
         // used as an index. Slot 4 of the rich shape names slot 0, passes 0 < 4 and the used
         // test, and is then left to canShareWith.
         const bool shared = source >= 0 && U32(source) < i && used[source] && shape.meshes[source] &&
                             mesh->canShareWith(*shape.meshes[source]);
         describeMesh(j, *mesh, shared);
      }
      j.close(']');
      j.key("names").open('[');
      for (const String& name : shape.names)
         j.str(name.utf8());
      j.close(']');

      j.key("sequences").open('[');
      for (const TSShape::Sequence& s : shape.sequences)
      {
         j.open('{');
         j.key("nameIndex").value(s.nameIndex).key("flags").value(s.flags).key("keyframeCount").value(s.keyframeCount);
         j.key("duration").flt(s.duration).key("priority").value(s.priority);
         j.key("firstGroundFrame").value(s.firstGroundFrame).key("groundFrameCount").value(s.groundFrameCount);
         j.key("firstRotation").value(s.firstRotation).key("firstTranslation").value(s.firstTranslation);
         j.key("firstScale").value(s.firstScale).key("firstObjectState").value(s.firstObjectState);
         j.key("firstDecalState").value(s.firstDecalState).key("firstTrigger").value(s.firstTrigger);
         j.key("triggerCount").value(s.triggerCount).key("sourceStart").flt(s.sourceStart);
         j.members("rotationNodes", s.rotationNodes).members("translationNodes", s.translationNodes);
         j.members("scaleNodes", s.scaleNodes).members("decalObjects", s.decalObjects);
         j.members("animatedIfls", s.animatedIfls).members("visibilityObjects", s.visibilityObjects);
         j.members("frameObjects", s.frameObjects).members("materialFrameObjects", s.materialFrameObjects);
         j.close('}');
      }
      j.close(']');

      j.key("materials").open('{');
      const TSMaterialList* ml = shape.materialList;
      // A shape without a material list counts as having no materials, so the lists below come out
      // empty and ml is not touched.
      const U32 n = ml ? ml->size() : 0;
      j.key("names").open('[');
      for (U32 i = 0; i < n; ++i)
         j.str(ml->getMaterialName(i).utf8());
      j.close(']');
      // Writes one property of all materials as a list. Every column runs over the same n, so
      // entry i belongs to the same material in each of them.
      auto column = [&](const char* name, auto get)
      {
         j.key(name).open('[');
         for (U32 i = 0; i < n; ++i)
            get(i);
         j.close(']');
      };
      column("flags", [&](U32 i) { j.value(ml->getFlags(i)); });
      column("a", [&](U32 i) { j.value(ml->getAuxMapIndexA(i)); });
      column("b", [&](U32 i) { j.value(ml->getAuxMapIndexB(i)); });
      column("c", [&](U32 i) { j.value(ml->getAuxMapIndexC(i)); });
      column("factorsA", [&](U32 i) { j.flt(ml->getAuxFactorA(i)); });
      column("factorsB", [&](U32 i) { j.flt(ml->getAuxFactorB(i)); });
      j.close('}');
      j.close('}');
      return j.text;
   }

   // Hands the tool two versions of a shape: the description of the one in memory as a file, and
   // the stored bytes as input. The tool's verdict is returned without its trailing newlines.
   std::string compareWithFile(TSShape& shape, const std::string& bytes)
   {
      TempDir dir("shape-compare");
      const std::string path = dir / "expected.json";
      {
         std::ofstream out(path);
         out << describe(shape);
      }
      std::string result = shapeFiles({"compare-shape", path}, bytes);
      while (!result.empty() && result.back() == '\n')
         result.pop_back();
      return result;
   }

   IndexSet setOf(std::initializer_list<S32> members)
   {
      IndexSet set;
      // Cleared first, so that the result holds just the listed members.
      set.clear();
      for (S32 m : members)
         set.add(m);
      return set;
   }

   // Collects the numbers of a text in order, skipping everything else. Digits inside words count
   // as well: "detail32 -1.5" gives 32 and -1.5.
   std::vector<double> numbersIn(const std::string& text)
   {
      std::vector<double> out;
      const char* at = text.c_str();
      while (*at)
      {
         // A minus or a dot starts a number only with a digit right after it, so a lone dash is
         // skipped. This also ensures that strtod consumes something and the scan moves on.
         if ((*at >= '0' && *at <= '9') || ((*at == '-' || *at == '.') && at[1] >= '0' && at[1] <= '9'))
         {
            char* end = nullptr;
            out.push_back(std::strtod(at, &end));
            at = end;
         }
         else
            ++at;
      }
      return out;
   }

   // Gives an empty string for equal texts. When one text is the start of the other, the
   // difference lies at the end of the shorter one.
   std::string firstDifference(const std::string& a, const std::string& b)
   {
      size_t at = 0;
      while (at < a.size() && at < b.size() && a[at] == b[at])
         ++at;
      if (at == a.size() && at == b.size())
         return "";
      // Starts up to 60 characters before the difference and shows at most 120: a difference at
      // 100 shows positions 40 to 159, one at 10 starts at 0. The start never passes at, so it is
      // valid for both strings.
      const size_t from = at > 60 ? at - 60 : 0;
      return "at " + std::to_string(at) + ":\n  " + a.substr(from, 120) + "\n  " + b.substr(from, 120);
   }

   // --- the rich shape -------------------------------------------------------------------------------

   TSMesh* makeQuadMesh(F32 height, U32 material)
   {
      // Handed out as a raw pointer, ready to be put into a shape's mesh list.
      TSMesh* mesh = new TSMesh;
      const Point3F corners[4] = {{0, 0, height}, {1, 0, height}, {0, 1, height}, {1, 1, height}};
      const Point2F uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
      for (int i = 0; i < 4; ++i)
      {
         mesh->positions.push_back(corners[i]);
         mesh->normals.push_back(Point3F(0, 0, 1));
         mesh->texCoords.push_back(uvs[i]);
         mesh->indices.push_back(U32(i));
      }
      TSMesh::Primitive strip;
      strip.start = 0;
      strip.count = 4;
      // The primitive's kind and its material index share one word, so they are joined with an or.
      // The four indices form a strip of two triangles.
      strip.material = TSMesh::Primitive::Strip | material;
      mesh->primitives.push_back(strip);
      mesh->frameCount = 1;
      mesh->materialFrameCount = 1;
      mesh->verticesPerFrame = 4;
      mesh->computeBounds();
      // Positions and normals have to be complete by now, since the tangents are worked out from
      // them.
      mesh->createTangents(mesh->positions, mesh->normals);
      return mesh;
   }

   namespace
   {
      // Makes one triangle bound to two bones. Positions and normals go into the batch data as
      // initial values, and the bounds and tangents are computed after that.
      TSSkinMesh* makeSkinMesh()
      {
         TSSkinMesh* skin = new TSSkinMesh;
         const Point3F points[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}};
         for (const Point3F& p : points)
         {
            skin->batchData.initialPositions.push_back(p);
            skin->batchData.initialNormals.push_back(Point3F(0, 1, 0));
            // The triangle lies in the plane y = 0, so x and z serve as texture coordinates.
            skin->texCoords.push_back(Point2F(p.x, p.z));
         }
         skin->indices = {0, 1, 2};
         TSMesh::Primitive list;
         list.start = 0;
         list.count = 3;
         list.material = 0;
         skin->primitives.push_back(list);
         MatrixF offset(true);
         offset.setPosition(Point3F(0, 0, -1));
         skin->batchData.boneOffsets = {MatrixF(true), offset};
         // Bone 0 follows node 1 (spine) and bone 1 follows node 3 (arm), matching the two offsets
         // above in order.
         skin->batchData.boneNodes = {1, 3};
         // The next three lists run in parallel, one entry per influence. Vertex 0 hangs on bone 0
         // alone, vertex 1 on bone 0 by 0.25 and bone 1 by 0.75, vertex 2 on bone 1 alone; each
         // vertex's weights add up to 1.
         skin->vertexIndices = {0, 1, 1, 2};
         skin->boneIndices = {0, 0, 1, 1};
         skin->weights = {1.0f, 0.25f, 0.75f, 1.0f};
         skin->frameCount = 1;
         skin->materialFrameCount = 1;
         skin->verticesPerFrame = 3;
         skin->computeBounds();
         skin->createTangents(skin->batchData.initialPositions, skin->batchData.initialNormals);
         return skin;
      }

      TSSortedMesh* makeSortedMesh()
      {
         TSSortedMesh* sorted = new TSSortedMesh;
         for (int i = 0; i < 4; ++i)
         {
            sorted->positions.push_back(Point3F(F32(i), 1, 2));
            sorted->normals.push_back(Point3F(1, 0, 0));
            sorted->texCoords.push_back(Point2F(0.5f, F32(i) / 4));
         }
         sorted->indices = {0, 1, 2, 1, 2, 3};
         // Two strips of one material: a sorted mesh keeps them apart.
         for (S32 start : {0, 3})
         {
            TSMesh::Primitive strip;
            strip.start = start;
            strip.count = 3;
            strip.material = TSMesh::Primitive::Strip | 2;
            sorted->primitives.push_back(strip);
         }
         TSSortedMesh::SortRecord record;
         // Eight different values, so that a swapped or lost word shows up in a comparison.
         for (U32 w = 0; w < 8; ++w)
            record.words[w] = 0x1000 + w;
         sorted->sortRecords.push_back(record);
         sorted->sortLists[0] = {1, 2};
         sorted->sortLists[2] = {-3};
         sorted->sortFlag = true;
         sorted->frameCount = 1;
         sorted->materialFrameCount = 1;
         sorted->verticesPerFrame = 4;
         sorted->computeBounds();
         // Set after computeBounds, so that the value given here is the one that stays. Its
         // fraction exercises the cut to a whole number in describe.
         sorted->radius = 2.9f;
         sorted->createTangents(sorted->positions, sorted->normals);
         return sorted;
      }

      TSShape::Detail detail(S32 name, S32 subshape, S32 objectDetail, F32 size)
      {
         // The braces zero the members not set below, such as the imposter settings and the
         // polygon count; only the billboard detail fills in its own.
         TSShape::Detail d{};
         d.nameIndex = name;
         d.subshape = subshape;
         d.objectDetail = objectDetail;
         d.size = size;
         d.meanError = -1.0f;
         d.peakError = -1.0f;
         return d;
      }

   }

   // Each call builds a new, equal shape that the caller owns. The parts refer to one another by
   // position in names, nodes, meshes and key data, so inserting an entry anywhere but at the end
   // of a list shifts the indices used further down.
   std::unique_ptr<TSShape> makeRichShape()
   {
      auto shape = std::make_unique<TSShape>();
      TSShape& s = *shape;
      // Records refer to names by position: 0 to 4 are the nodes, 5 to 7 the objects, 8 to 11 the
      // details, 12 and 13 the sequences and 14 the IFL.
      for (const char* name : {"root", "spine", "head", "arm", "colRoot", "body", "hat", "Collision", "detail32",
                               "detail8", "bb2", "collision-1", "run", "wave", "flicker.ifl", "spare"})
         s.names.push_back(String(name).intern());
      // Subshape 0: root > spine > (head, arm); subshape 1: colRoot.
      const S32 parents[5] = {-1, 0, 1, 1, -1};
      for (S32 i = 0; i < 5; ++i)
      {
         // Node i takes name i, which works because the node names come first in the list.
         s.nodes.push_back(TSShape::Node{i, parents[i], -1, -1, -1});
         s.defaultRotations.push_back(PackedQuat(QuatF(Point3F(0, 0, 1), 0.1f * F32(i))));
         s.defaultTranslations.push_back(Point3F(0, 0, F32(i)));
      }
      s.objects.push_back(TSShape::Object{5, 3, 0, 1, -1, 0}); // body: rigid, skinned, null
      s.objects.push_back(TSShape::Object{6, 2, 3, 2, -1, 0}); // hat: sorted, rigid sharing body's
      s.objects.push_back(TSShape::Object{7, 1, 5, 4, -1, 0}); // Collision
      // Subshape 0 covers nodes 0 to 3 and objects 0 and 1; subshape 1 covers node 4 and object 2.
      s.subshapeNodeStart = {0, 4};
      s.subshapeNodeCount = {4, 1};
      s.subshapeObjectStart = {0, 2};
      s.subshapeObjectCount = {2, 1};

      s.meshes.push_back(makeQuadMesh(0.0f));
      s.meshes.push_back(makeSkinMesh());
      s.meshes.push_back(nullptr);
      s.meshes.push_back(makeSortedMesh());
      // Same corners as slot 0 but another material, so the geometry can be shared while the
      // primitives differ.
      TSMesh* sharing = makeQuadMesh(0.0f, 2);
      sharing->shareIndex = 0;
      s.meshes.push_back(sharing);
      TSMesh* collision = makeQuadMesh(-1.0f);
      // One color per vertex with all channel values different, so that exchanged channels or
      // vertices are noticed.
      collision->colors = {ColorI(10, 20, 30, 40), ColorI(50, 60, 70, 80), ColorI(90, 100, 110, 120),
                           ColorI(1, 2, 3, 4)};
      collision->texCoords2 = {Point2F(0.25f, 0.5f), Point2F(1, 2), Point2F(3, 4), Point2F(5, 6)};
      collision->typeAndFlags |= TSMesh::BillboardFlag;
      s.meshes.push_back(collision);
      s.meshes.push_back(makeQuadMesh(5.0f)); // no object uses this slot

      s.details.push_back(detail(8, 0, 0, 32.0f));
      s.details.push_back(detail(9, 0, 1, 8.0f));
      // The billboard belongs to no subshape or object detail, hence -1 for both; its imposter
      // settings are filled in instead.
      TSShape::Detail billboard = detail(10, -1, -1, 2.0f);
      billboard.imposterDimension = 64;
      billboard.imposterDetailLevel = 1;
      billboard.imposterEquatorSteps = 8;
      billboard.imposterPolarSteps = 3;
      billboard.imposterPolarAngle = 0.7853982f;
      billboard.imposterIncludePoles = 1;
      s.details.push_back(billboard);
      s.details.push_back(detail(11, 1, 0, -1.0f));
      // Both values point at the billboard: it is detail 2 and its size of 2 is the smallest that
      // is not negative.
      s.smallestVisibleSize = 2.0f;
      s.smallestVisibleDetail = 2;

      // One default state for each of the three objects, which is why the sequences' own states
      // start at index 3.
      s.objectStates = {{1.0f, 0, 0}, {1.0f, 0, 0}, {1.0f, 0, 0}};
      // run: 3 keyframes rotating spine and arm, moving spine, scaling head uniformly; ground frames and
      // two triggers.
      TSShape::Sequence run;
      run.nameIndex = 12;
      run.keyframeCount = 3;
      run.duration = 1.5f;
      // As every sequence read from a file of this version is.
      run.flags = TSShape::Sequence::Cyclic | TSShape::ScaleUniform | TSShape::Sequence::PathSequence;
      run.priority = 2;
      run.rotationNodes = setOf({1, 3});
      run.translationNodes = setOf({1});
      run.scaleNodes = setOf({2});
      run.firstRotation = 0;
      run.firstTranslation = 0;
      run.firstScale = 0;
      run.firstGroundFrame = 0;
      run.groundFrameCount = 2;
      run.firstTrigger = 0;
      run.triggerCount = 2;
      run.firstObjectState = 3;
      run.sourceStart = 0.5f;
      // Two rotating nodes times three keyframes make six rotations. The single moving node and
      // the single scaled node need three entries each, added in the next loop.
      for (S32 k = 0; k < 6; ++k)
         s.animRotations.push_back(PackedQuat(S16(k), S16(-k), 0, 32767));
      for (S32 k = 0; k < 3; ++k)
      {
         s.animTranslations.push_back(Point3F(F32(k), 0.5f, 0));
         s.animUniformScales.push_back(1.0f + 0.5f * F32(k));
      }
      s.groundTranslations = {Point3F(0, 1, 0), Point3F(0, 2, 0)};
      s.groundRotations = {PackedQuat(0, 0, 100, 32767), PackedQuat(0, 0, 200, 32767)};
      s.triggers = {{TSShape::Trigger::TriggerOn | 1, 0.25f}, {2, 0.75f}};
      s.sequences.push_back(run);

      // wave: 2 keyframes rotating and scaling (aligned) the arm, fading the hat, flickering the IFL.
      TSShape::Sequence wave;
      wave.nameIndex = 13;
      wave.keyframeCount = 2;
      wave.duration = 0.5f;
      wave.flags = TSShape::ScaleAligned | TSShape::Sequence::Blend | TSShape::Sequence::PathSequence;
      wave.rotationNodes = setOf({3});
      wave.scaleNodes = setOf({3});
      wave.visibilityObjects = setOf({1});
      wave.animatedIfls = setOf({0});
      // Key data of all sequences lies in common arrays, so wave starts where run ends: six
      // rotations, three translations, two ground frames and two triggers. Its scales start at 0
      // because aligned scales have an array of their own.
      wave.firstRotation = 6;
      wave.firstTranslation = 3;
      wave.firstScale = 0;
      wave.firstObjectState = 3;
      wave.firstGroundFrame = 2;
      wave.firstTrigger = 2;
      s.animRotations.push_back(PackedQuat(7, 7, 7, 32000));
      s.animRotations.push_back(PackedQuat(8, 8, 8, 32000));
      s.animAlignedScales = {Point3F(1, 2, 3), Point3F(4, 5, 6)};
      // One fading object over two keyframes gives two states, at indices 3 and 4.
      s.objectStates.push_back({0.25f, 0, 0});
      s.objectStates.push_back({0.75f, 1, 2});
      // run was copied into the list, so the flags are updated on the stored copy; changing run
      // itself would no longer reach the shape. wave is updated before it is copied in.
      for (TSShape::Sequence* seq : {&s.sequences[0], &wave})
         seq->updateDirtyFlags();
      s.sequences.push_back(wave);

      // Name 14 is "flicker.ifl", and 1 is the position of the placeholder entry in the material
      // list below.
      s.iflMaterials.push_back(TSShape::IflMaterial{14, 1, 0, 0, 0});
      s.materialList = new TSMaterialList;
      s.materialList->push_back("body.png", 0x1);
      s.materialList->push_back("", TSMaterialList::IflPlaceholder, -1, 4, 5, 0.5f, 0.25f);
      s.materialList->push_back("hat.png", TSMaterialList::Translucent | TSMaterialList::Additive, 7);

      s.radius = 3.5f;
      s.secondaryRadius = 3.5f;
      s.center = Point3F(0.5f, 0.5f, 1.0f);
      s.bounds = Box3F(Point3F(-1, -1, -1), Point3F(2, 2, 3));
      s.exporterVersion = 7;
      // Comes last, once the nodes, meshes, sequences and materials it may draw on are all in
      // place.
      s.init();
      return shape;
   }
}
