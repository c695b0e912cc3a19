// COLLADA meshes: primitive lists fanned into triangles whose corners merge into vertices by their index
// tuples, draw primitives split so that each stays inside one block of 65536 vertices, material symbols
// bound through the instance, and the per-vertex streams read for every tuple.
#include "ts/collada/colladaAppMesh.h"

#include "console/console.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaPrimitive.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/appSequence.h"
#include "ts/loader/tsShapeLoader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

// An instance is resolved to its geometry, directly or through a controller, and collectPrimitives
// turns the primitive lists into vertex tuples, indices and draw primitives. readVertexData then
// walks the tuples to fill the streams, so stream entries line up with the indices, and it can run
// again at another time or on another geometry with matching primitives. A filled primitives list
// marks the topology as done. Tuples refer to primitive readers by number, so both passes must
// create the readers in the same order. Materials are imported when a symbol first binds to them.
bool ColladaAppMesh::fixedSizeEnabled = false;
S32 ColladaAppMesh::fixedSize = 2;

ColladaExtension_geometry::ColladaExtension_geometry(ColladaDom::Element* geometry)
{
   technique = findProfileTechnique(geometry, "MAYA");
   readParam("double_sided", doubleSided, false);
}

namespace
{
   // Mixes the six fields in turn by xor and multiply, so the same numbers in different fields
   // normally hash differently. Tuples that still collide are told apart by the map's equality
   // test.
   struct TupleHash
   {
      size_t operator()(const ColladaVertexTuple& t) const
      {
         size_t h = 1469598103934665603ull;
         for (S32 v : {t.primitive, t.position, t.normal, t.color, t.texCoord, t.texCoord2})
            h = (h ^ size_t(U32(v))) * 1099511628211ull;
         return h;
      }
   };

   /// A non-negative integer attribute, 0 when missing or not a number.
   S64 integerAttribute(ColladaDom::Element* element, const char* name)
   {
      String text;
      if (!ColladaDom::attribute(element, name, text))
         return 0;
      // strtoll gives 0 when there are no digits and clamps on overflow. The result stays 64-bit
      // so that callers can check its range before narrowing it.
      const long long value = std::strtoll(text.utf8(), nullptr, 10);
      return value < 0 ? 0 : value;
   }

   /// The slots of each semantic: first and one past the last.
   bool slotRange(const String& semantic, S32& first, S32& end)
   {
      struct Range
      {
         const char* semantic;
         S32 first, end;
      };
      // TEXCOORD is the one semantic with two slots. The numbers must agree with the slot
      // constants of ColladaVertexStreams and with the order of the names table in readInputs.
      static const Range ranges[] = {{"VERTEX", 0, 1}, {"NORMAL", 1, 2},  {"COLOR", 2, 3},
                                     {"TEXCOORD", 3, 5}, {"JOINT", 5, 6}, {"WEIGHT", 6, 7},
                                     {"INV_BIND_MATRIX", 7, 8}};
      for (const Range& range : ranges)
         if (semantic.equal(range.semantic))
         {
            first = range.first;
            end = range.end;
            return true;
         }
      return false;
   }

   /// The <source> an input reads: through a <vertices> element, its first input's source.
   ColladaDom::Element* inputSource(ColladaDom::Element* input)
   {
      ColladaDom::Element* element = ColladaDom::resolveUri(input, "source");
      // Only the first input of a <vertices> element is followed; any further inputs it holds are
      // not read through this path.
      if (ColladaDom::isNamed(element, "vertices"))
         if (ColladaDom::Element* first = ColladaDom::firstChild(element, "input"))
            element = ColladaDom::resolveUri(first, "source");
      return ColladaDom::isNamed(element, "source") ? element : nullptr;
   }

   bool hasParamNamed(ColladaDom::Element* source, const char* name)
   {
      ColladaDom::Element* accessor =
         ColladaDom::firstChild(ColladaDom::firstChild(source, "technique_common"), "accessor");
      Vector<ColladaDom::Element*> params;
      ColladaDom::children(accessor, params);
      for (ColladaDom::Element* param : params)
      {
         String text;
         if (ColladaDom::isNamed(param, "param") && ColladaDom::attribute(param, "name", text) && text.equal(name))
            return true;
      }
      return false;
   }

   /// The COLLADA material at a material index of the import; null for no material.
   ColladaAppMaterial* importedMaterial(U32 index)
   {
      const Vector<AppMaterial*>& materials = TSShapeLoader::importedMaterials;
      // NoMaterial is tested as a bit mask, so a value with that bit set is never used as an
      // index.
      if (index & TSMesh::Primitive::NoMaterial || index >= materials.size())
         return nullptr;
      return dynamic_cast<ColladaAppMaterial*>(materials[index]);
   }

   bool validIndex(const ColladaSourceReader& reader, S32 index) { return index >= 0 && index < reader.count(); }

   /// Index of entry j of the last count entries of a list of size; -1 when the list holds fewer.
   S32 tailEntry(U32 size, U32 count, U32 j) { return size >= count ? S32(size - count + j) : -1; }
}

// Keeps the inputs with the lowest set numbers of each semantic, in ascending order. Texture
// coordinates with sets 2, 0 and 1 go as follows: 2 takes the first slot, 0 pushes it to the
// second, and 1 then replaces 2, leaving 0 and 1.
void ColladaVertexStreams::sortInputs(const Vector<ColladaDom::Element*>& inputs,
                                      ColladaDom::Element* slots[SlotCount])
{
   S64 sets[SlotCount] = {};
   for (S32 s = 0; s < SlotCount; ++s)
      slots[s] = nullptr;
   for (ColladaDom::Element* input : inputs)
   {
      S32 first = 0, end = 0;
      if (!slotRange(ColladaDom::attributeValue(input, "semantic"), first, end))
         continue;
      const S64 set = integerAttribute(input, "set");
      S32 at = first;
      // Comparing with <= puts an equal set after the one already there, so the earlier input in
      // the document wins.
      while (at < end && slots[at] && sets[at] <= set)
         ++at;
      if (at == end)
         continue;
      // Shifting runs from the back; when the semantic's slots are full, the entry with the
      // highest set drops out.
      for (S32 s = end - 1; s > at; --s)
      {
         slots[s] = slots[s - 1];
         sets[s] = sets[s - 1];
      }
      slots[at] = input;
      sets[at] = set;
   }
}

void ColladaVertexStreams::readInputs(const Vector<ColladaDom::Element*>& inputs)
{
   static const char* const xyz[] = {"X", "Y", "Z", ""};
   static const char* const rgba[] = {"R", "G", "B", "A", ""};
   static const char* const st[] = {"S", "T", ""};
   static const char* const uv[] = {"U", "V", ""};
   static const char* const joint[] = {"JOINT", ""};
   static const char* const weight[] = {"WEIGHT", ""};
   static const char* const transform[] = {"TRANSFORM", ""};
   static const char* const* const names[SlotCount] = {xyz, xyz, rgba, st, st, joint, weight, transform};

   ColladaDom::Element* slots[SlotCount];
   sortInputs(inputs, slots);
   for (S32 s = 0; s < SlotCount; ++s)
   {
      ColladaDom::Element* source = slots[s] ? inputSource(slots[s]) : nullptr;
      if (!source)
         continue;
      const char* const* valueNames = names[s];
      // The U and V names are used only when the source names neither S nor T; a source with just
      // one of them keeps the S and T names.
      if ((s == TexCoords || s == TexCoords2) && !hasParamNamed(source, "S") && !hasParamNamed(source, "T"))
         valueNames = uv;
      readers[s].bind(source, valueNames);
   }
}

// At most one of the two instance pointers is set. Anything that is not an instance_controller is
// taken as geometry, and later code chooses its path by instanceGeometry.
ColladaAppMesh::ColladaAppMesh(ColladaDom::Element* instance, ColladaAppNode* owner) : ownerNode(owner)
{
   if (ColladaDom::isNamed(instance, "instance_controller"))
      instanceController = instance;
   else
      instanceGeometry = instance;
}

ColladaAppMesh::~ColladaAppMesh()
{
   delete geometryExtra;
}

// A node whose name ends in "pivot", in any case, lends its mesh the parent's name. The returned
// pointer refers to mName, so the next call replaces the text.
const char* ColladaAppMesh::getName(bool appendFixedSize)
{
   const char* n = ownerNode->getName();
   const size_t length = std::strlen(n);
   if (length >= 5 && strcasecmp(n + length - 5, "PIVOT") == 0)
      n = ownerNode->getParentName();
   // With fixed size enabled and a size of 2, "hull" becomes "hull 2".
   mName = appendFixedSize && fixedSizeEnabled ? String::ToString("%s %d", n, fixedSize) : String(n);
   return mName.utf8();
}

MatrixF ColladaAppMesh::getTransform(F32 time)
{
   return ownerNode->getTransform(time);
}

F32 ColladaAppMesh::getVisibility(F32 time)
{
   F32 visibility = ownerNode->nodeExtra->visibility.valueAt(time);
   // Only the direct parent counts: 0.5 on the node and 0.5 on the parent give 0.25, whatever
   // nodes further up hold.
   if (ownerNode->parentNode)
      visibility *= ownerNode->parentNode->nodeExtra->visibility.valueAt(time);
   return visibility;
}

bool ColladaAppMesh::getFloat(const char* property, F32& value)
{
   return ownerNode->getFloat(property, value);
}

bool ColladaAppMesh::getInt(const char* property, S32& value)
{
   return ownerNode->getInt(property, value);
}

bool ColladaAppMesh::getBool(const char* property, bool& value)
{
   return ownerNode->getBool(property, value);
}

// Looks at the same two nodes as getVisibility. The two methods must stay in step, or an animated
// factor would go unnoticed.
bool ColladaAppMesh::animatesVisibility(const AppSequence* sequence)
{
   const F32 start = sequence->getStart(), end = sequence->getEnd();
   if (ownerNode->nodeExtra->visibility.isAnimated(start, end))
      return true;
   return ownerNode->parentNode && ownerNode->parentNode->nodeExtra->visibility.isAnimated(start, end);
}

// Asks all imported COLLADA materials, not just those bound to this mesh.
bool ColladaAppMesh::animatesMaterialFrame(const AppSequence* sequence)
{
   for (AppMaterial* material : TSShapeLoader::importedMaterials)
   {
      const ColladaAppMaterial* collada = dynamic_cast<ColladaAppMaterial*>(material);
      if (collada && collada->effectExtra &&
          collada->effectExtra->isTextureTransformAnimated(sequence->getStart(), sequence->getEnd()))
         return true;
   }
   return false;
}

// Appends a reader for each supported child of the <mesh>, in document order; the caller deletes
// them. A reader's place in the list is the number stored in the tuples. report is off when vertex
// data is read, so the warnings are not repeated at each sample.
void ColladaAppMesh::makePrimitiveReaders(ColladaDom::Element* geometry, bool report, Vector<ColladaPrimitive*>& out)
{
   Vector<ColladaDom::Element*> children;
   ColladaDom::children(ColladaDom::firstChild(geometry, "mesh"), children);
   for (ColladaDom::Element* child : children)
   {
      if (ColladaPrimitive* reader = ColladaUtils::createPrimitive(child))
      {
         out.push_back(reader);
         continue;
      }
      if (!report)
         continue;
      for (const char* unsupported : {"lines", "linestrips", "trifans", "tristrips"})
         if (ColladaDom::isNamed(child, unsupported))
            ColladaDom::warning(String::ToString("Collada <%s> element in %s is not supported.", unsupported,
                                                 colladaDisplayName(geometry).utf8())
                                   .utf8());
   }
}

// Finds the import index for a symbol through the instance's bindings and caches it per mesh.
// Failures are cached as NoMaterial too, so a symbol is searched for once.
U32 ColladaAppMesh::materialIndexFor(const String& symbol, bool hasSymbol)
{
   if (!hasSymbol)
      return TSMesh::Primitive::NoMaterial;
   const StringTableEntry interned = StringTable::insert(symbol.utf8());
   if (auto known = boundMaterials.find(interned); known != boundMaterials.end())
      return known->second;

   U32 index = TSMesh::Primitive::NoMaterial;
   ColladaDom::Element* instance = instanceGeometry ? instanceGeometry : instanceController;
   ColladaDom::Element* common =
      ColladaDom::firstChild(ColladaDom::firstChild(instance, "bind_material"), "technique_common");
   Vector<ColladaDom::Element*> bindings;
   ColladaDom::children(common, bindings);
   for (ColladaDom::Element* binding : bindings)
   {
      String bound;
      if (!ColladaDom::isNamed(binding, "instance_material") || !ColladaDom::attribute(binding, "symbol", bound) ||
          !bound.equal(symbol))
         continue;
      ColladaDom::Element* material = ColladaDom::resolveUri(binding, "target");
      // A matching symbol with a bad target ends the search; later bindings of the same symbol are
      // not tried.
      if (!ColladaDom::isNamed(material, "material"))
         break;
      Vector<AppMaterial*>& materials = TSShapeLoader::importedMaterials;
      // Materials are matched by their element, so several symbols or meshes that point at one
      // <material> share a single entry.
      for (U32 m = 0; m < materials.size() && index == TSMesh::Primitive::NoMaterial; ++m)
         if (const ColladaAppMaterial* known = dynamic_cast<ColladaAppMaterial*>(materials[m]);
             known && known->materialElement == material)
            index = m;
      if (index == TSMesh::Primitive::NoMaterial)
      {
         // The new material goes into the loader's shared list, which makes the index valid for
         // other meshes as well. This mesh does not delete it.
         materials.push_back(new ColladaAppMaterial(material));
         index = materials.size() - 1;
      }
      break;
   }
   boundMaterials[interned] = index;
   return index;
}

void ColladaAppMesh::collectPrimitives(ColladaDom::Element* geometry)
{
   if (!primitives.empty())
      return;
   if (!geometryExtra)
      geometryExtra = new ColladaExtension_geometry(geometry);

   Vector<ColladaPrimitive*> readers;
   makePrimitiveReaders(geometry, true, readers);
   const String geometryName = colladaDisplayName(geometry);
   // Maps a tuple to its vertex number. The map outlives one primitive list, but the list's number
   // is part of the tuple, so corners of different lists never merge.
   std::unordered_map<ColladaVertexTuple, S32, TupleHash> seen;

   for (S32 i = 0; i < S32(readers.size()); ++i)
   {
      ColladaPrimitive* reader = readers[i];
      U32 count = 0;
      const U64* list = reader->triangleIndices(count);
      const U32 stride = U32(reader->indexStride());
      // Incomplete triangles are dropped: 20 numbers at stride 2 are 10 corners, which make 3
      // triangles and leave one corner unused.
      const U32 triangles = stride ? count / stride / 3 : 0;
      if (!list || triangles == 0)
         continue;

      TSMesh::Primitive primitive;
      primitive.start = S32(indices.size());
      primitive.count = S32(3 * triangles);
      const U32 material = materialIndexFor(reader->materialSymbol(), reader->hasMaterialSymbol());
      primitive.material = material | ColladaAppMesh::IndexedTriangles;
      // Sidedness is stored on the material, so a double-sided geometry changes it for every mesh
      // that shares that material.
      if (ColladaAppMaterial* bound = geometryExtra->doubleSided ? importedMaterial(material) : nullptr)
      {
         bound->doubleSided = true;
         if (bound->effectExtra)
            bound->effectExtra->doubleSided = true;
      }
      primitives.push_back(primitive);

      ColladaDom::Element* slots[ColladaVertexStreams::SlotCount];
      // Sorted by the same routine readInputs uses, so an index taken from a slot here is later
      // looked up in the reader of that same slot.
      ColladaVertexStreams::sortInputs(reader->inputList(), slots);
      // An offset is read within the corner's stride (itself bounded); a larger one names no index.
      S32 offsets[5];
      for (S32 s = 0; s < 5; ++s)
      {
         const S64 offset = slots[s] ? integerAttribute(slots[s], "offset") : -1;
         offsets[s] = offset < 0 || offset >= S64(stride) ? -1 : S32(offset);
      }

      const U32 first = indices.size();
      // Room for the whole list is made at once. remaining counts the indices not yet written, so
      // indices.size() - remaining is always where the current triangle starts.
      indices.setSize(first + 3 * triangles);
      U32 remaining = 3 * triangles;
      for (U32 k = 0; k < triangles; ++k)
      {
         const U32 n = vertexTuples.size();
         // Assumes the worst case of three new vertices and asks whether they would leave the last
         // vertex's block. With n = 65533 the third is 65535 and still fits; with n = 65534 it is
         // 65536, so a new block starts. A full block, n = 65536, also triggers this but needs no
         // padding.
         if (n > 0 && ((n - 1) >> 16) != ((n + 2) >> 16))
         {
            const ColladaVertexTuple last = vertexTuples.last();
            // Copies of the last tuple fill the block up to its end, so the next vertex starts on
            // a multiple of 65536. They are not entered in seen, so no index points at them, but
            // they still receive stream data.
            while (vertexTuples.size() % 65536 != 0)
               vertexTuples.push_back(last);
            if (k > 0)
            {
               ColladaDom::warning(String::ToString("Splitting primitive in %s: too many verts for 16-bit indices.",
                                                    geometryName.utf8())
                                      .utf8());
               // The current primitive keeps what is written and a copy takes the rest: for 100
               // triangles split at k = 40, remaining is 180, so the first keeps 120 indices and
               // the second gets 180. At k = 0 nothing is written yet, and the primitive just
               // added is reused.
               primitives.last().count -= S32(remaining);
               primitives.push_back(primitives.last());
            }
            primitives.last().count = S32(remaining);
            primitives.last().start = S32(indices.size() - remaining);
            // Vertices of the old block must not be found again, since an index to one would reach
            // outside the new primitive's block. Shared corners are therefore added a second time.
            seen.clear();
         }

         S32 corners[3];
         for (U32 c = 0; c < 3; ++c)
         {
            const U64* group = list + (3 * k + c) * stride;
            // An input without a usable offset gives -1, which becomes part of the tuple and later
            // fails validIndex.
            auto at = [&](S32 offset) { return offset < 0 ? -1 : S32(U32(group[offset])); };
            const ColladaVertexTuple tuple = {i, at(offsets[0]), at(offsets[1]), at(offsets[2]), at(offsets[3]),
                                              at(offsets[4])};
            // emplace leaves an existing entry alone, so second is either the earlier vertex
            // number or the size before the push, which is the new vertex's own number.
            auto [entry, added] = seen.emplace(tuple, S32(vertexTuples.size()));
            if (added)
               vertexTuples.push_back(tuple);
            corners[c] = entry->second;
         }
         U32* triangle = &indices[first + 3 * k];
         // The corner order is reversed for ordinary nodes and kept for mirrored ones: vertices
         // 10, 11, 12 are stored as 12, 11, 10, or unchanged when mirrored. The z flip in
         // readVertexData belongs to this and must change with it.
         for (U32 c = 0; c < 3; ++c)
            triangle[c] = U32(corners[ownerNode->mirrored ? c : 2 - c]);
         remaining -= 3;
      }
   }
   for (ColladaPrimitive* reader : readers)
      delete reader;
}

// With append, the lists grow by one entry per tuple and the new entries are filled. Without it,
// the last n entries are overwritten, and only where this geometry has valid data, so values from
// an earlier pass survive elsewhere.
void ColladaAppMesh::readVertexData(ColladaDom::Element* geometry, F32 time, const MatrixF& transform,
                                    Vector<Point3F>& positions, Vector<Point3F>& normalList,
                                    Vector<ColorI>& colorList, Vector<Point2F>& uvs, Vector<Point2F>& uvs2,
                                    bool append)
{
   if (primitives.empty())
      return;
   Vector<ColladaPrimitive*> readers;
   makePrimitiveReaders(geometry, false, readers);

   const U32 n = vertexTuples.size();
   if (append)
   {
      positions.setSize(positions.size() + n);
      normalList.setSize(normalList.size() + n);
      uvs.setSize(uvs.size() + n);
   }

   std::unique_ptr<ColladaVertexStreams> streams;
   ColladaAppMaterial* material = nullptr;
   bool withColors = false, withUvs2 = false;
   const bool mirrored = ownerNode->mirrored;
   for (U32 j = 0; j < n; ++j)
   {
      const ColladaVertexTuple& tuple = vertexTuples[j];
      // Tuples of one primitive list lie next to each other, padding included, so the streams are
      // bound once per list and not once per vertex.
      if (j == 0 || tuple.primitive != vertexTuples[j - 1].primitive)
      {
         // The geometry may differ from the one the tuples were built from and hold fewer
         // primitives. Leaving by break instead of return lets the readers below still be deleted.
         if (tuple.primitive < 0 || tuple.primitive >= S32(readers.size()))
         {
            String id;
            ColladaDom::attribute(geometry, "id", id);
            ColladaDom::error(String::ToString("Failed to get vertex data for %s. Primitives do not match base "
                                               "geometry.", id.utf8())
                                 .utf8());
            break;
         }
         ColladaPrimitive* reader = readers[tuple.primitive];
         streams = std::make_unique<ColladaVertexStreams>();
         streams->readInputs(reader->inputList());
         const U32 index = materialIndexFor(reader->materialSymbol(), reader->hasMaterialSymbol());
         material = importedMaterial(index);
      }
      const ColladaSourceReader* r = streams->readers;
      if (j == 0)
      {
         // The first vertex decides for the whole mesh whether colours and second texture
         // coordinates are stored, because those lists are sized here once.
         withColors = validIndex(r[ColladaVertexStreams::Colors], tuple.color);
         withUvs2 = validIndex(r[ColladaVertexStreams::TexCoords2], tuple.texCoord2);
         if (append && withColors)
            colorList.setSize(colorList.size() + n);
         if (append && withUvs2)
            uvs2.setSize(uvs2.size() + n);
      }

      // When appending, the entry is written whatever the index, so each newly added entry gets a
      // value. Otherwise an invalid index, or a list shorter than n, leaves the stream alone.
      if (const S32 at = tailEntry(positions.size(), n, j);
          at >= 0 && (append || validIndex(r[ColladaVertexStreams::Positions], tuple.position)))
      {
         Point3F p = r[ColladaVertexStreams::Positions].point3At(tuple.position);
         // The flip has to come before the transform, since it mirrors the document's own z axis
         // and not the transformed one.
         if (mirrored)
            p.z = -p.z;
         transform.mulP(p, &positions[at]);
      }
      if (const S32 at = tailEntry(normalList.size(), n, j);
          at >= 0 && (append || validIndex(r[ColladaVertexStreams::Normals], tuple.normal)))
      {
         Point3F normal = r[ColladaVertexStreams::Normals].point3At(tuple.normal);
         if (mirrored)
            normal.z = -normal.z;
         normalList[at] = normal;
      }
      auto storeUv = [&](const ColladaSourceReader& reader, S32 index, Vector<Point2F>& list) {
         const S32 at = tailEntry(list.size(), n, j);
         if (at < 0)
            return;
         Point2F uv = reader.point2At(index);
         if (material && material->effectExtra)
            material->effectExtra->transformTexCoord(uv, time);
         // The effect's transform works on the document's v, so the vertical flip comes last: a v
         // of 0.25 is stored as 0.75.
         list[at].set(uv.x, 1.0f - uv.y);
      };
      if (append || validIndex(r[ColladaVertexStreams::TexCoords], tuple.texCoord))
         storeUv(r[ColladaVertexStreams::TexCoords], tuple.texCoord, uvs);
      if (withColors && validIndex(r[ColladaVertexStreams::Colors], tuple.color))
         if (const S32 at = tailEntry(colorList.size(), n, j); at >= 0)
            colorList[at] = r[ColladaVertexStreams::Colors].colorAt(tuple.color);
      if (withUvs2 && validIndex(r[ColladaVertexStreams::TexCoords2], tuple.texCoord2))
         storeUv(r[ColladaVertexStreams::TexCoords2], tuple.texCoord2, uvs2);
   }
   for (ColladaPrimitive* reader : readers)
      delete reader;
}

ColladaDom::Element* ColladaAppMesh::controller() const
{
   ColladaDom::Element* element = ColladaDom::resolveUri(instanceController, "url");
   return ColladaDom::isNamed(element, "controller") ? element : nullptr;
}

// Adds one sample of the mesh to the streams. The failure paths warn and leave the streams
// unchanged.
void ColladaAppMesh::sampleGeometry(F32 time, const MatrixF& transform)
{
   ColladaDom::Element* element = nullptr;
   if (instanceGeometry)
      element = ColladaDom::resolveUri(instanceGeometry, "url");
   else
   {
      ColladaDom::Element* c = controller();
      if (!c)
      {
         ColladaDom::warning(String::ToString("Failed to find <controller> element for %s", getName(true)).utf8());
         return;
      }
      // A morph directly in the controller is preferred. Otherwise the skin's source is used,
      // either a geometry or a second controller whose morph is taken; the chain is followed no
      // further than that.
      element = ColladaDom::firstChild(c, "morph");
      if (!element)
      {
         element = ColladaDom::resolveUri(ColladaDom::firstChild(c, "skin"), "source");
         if (ColladaDom::isNamed(element, "controller"))
            element = ColladaDom::firstChild(element, "morph");
      }
   }
   if (!element)
   {
      ColladaDom::warning(String::ToString("Failed to find source geometry for %s", getName(true)).utf8());
      return;
   }
   if (ColladaDom::isNamed(element, "geometry"))
   {
      // This has to run first: readVertexData returns at once while primitives is empty, and it
      // takes its vertex count from the tuples collected here.
      collectPrimitives(element);
      readVertexData(element, time, transform, points, normals, colors, texCoords, texCoords2, true);
   }
   else if (ColladaDom::isNamed(element, "morph"))
      readMorphVertexData(element, time, transform, points, normals, colors, texCoords, texCoords2);
   else
      ColladaDom::warning(String::ToString("Unsupported geometry type '<%s>' for %s", ColladaDom::elementName(element),
                                           getName(true))
                             .utf8());
}
