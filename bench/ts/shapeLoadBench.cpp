// Loading shape files of about 1, 5 and 20 MB (grid meshes with positions, normals, texture coordinates
// and triangle lists) beside Assimp reading the same meshes from binary glTF files: the time of one load
// from a warm file cache, and the bytes of file read per second.
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "platform/platformVolume.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
   constexpr U32 GridQuads = 128; // 16,641 vertices and 32,768 triangles a mesh: about 0.94 MB of shape file

   // Flat arrays with three floats per position and normal, two per texture coordinate and three
   // indices per triangle. Both writers read the same grids, so the two files describe the same
   // meshes.
   struct Grid
   {
      std::vector<float> positions, normals, uvs;
      std::vector<U32> indices;
   };

   Grid makeGrid(U32 seed)
   {
      Grid g;
      const U32 side = GridQuads + 1;
      for (U32 y = 0; y < side; ++y)
         for (U32 x = 0; x < side; ++x)
         {
            // Heights run from 0 to 1.6 in steps of 0.1, and the seed shifts the pattern from mesh
            // to mesh; vertex (1, 1) with seed 0 gives 20 % 17 = 3, a height of 0.3.
            const float h = 0.1f * float((x * 7 + y * 13 + seed) % 17);
            g.positions.insert(g.positions.end(), {float(x), float(y), h});
            g.normals.insert(g.normals.end(), {0.0f, 0.0f, 1.0f});
            g.uvs.insert(g.uvs.end(), {float(x) / GridQuads, float(y) / GridQuads});
         }
      for (U32 y = 0; y < GridQuads; ++y)
         for (U32 x = 0; x < GridQuads; ++x)
         {
            // For the first square a = 0, b = 1, c = 129, d = 130; the two triangles share the
            // edge from b to c and wind the same way.
            const U32 a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            g.indices.insert(g.indices.end(), {a, b, c, b, d, c});
         }
      return g;
   }

   void writeShapeFile(const std::vector<Grid>& grids, const std::string& path)
   {
      TSShape shape;
      // Names are referred to by position: the root takes 0, so the name of grid i lands at i + 1,
      // as the object record below expects.
      shape.names.push_back(String("root"));
      shape.nodes.push_back(TSShape::Node{0, -1, -1, -1, -1});
      shape.defaultRotations.push_back(PackedQuat());
      shape.defaultTranslations.push_back(Point3F(0, 0, 0));
      for (U32 i = 0; i < grids.size(); ++i)
      {
         const Grid& g = grids[i];
         TSMesh* mesh = new TSMesh;
         for (size_t v = 0; v < g.positions.size() / 3; ++v)
         {
            mesh->positions.push_back(Point3F(g.positions[3 * v], g.positions[3 * v + 1], g.positions[3 * v + 2]));
            mesh->normals.push_back(Point3F(g.normals[3 * v], g.normals[3 * v + 1], g.normals[3 * v + 2]));
            mesh->texCoords.push_back(Point2F(g.uvs[2 * v], g.uvs[2 * v + 1]));
         }
         for (U32 index : g.indices)
            mesh->indices.push_back(index);
         // One primitive covers the whole index array, and its material 0 is the single entry put
         // in the material list below.
         TSMesh::Primitive list;
         list.start = 0;
         list.count = S32(g.indices.size());
         list.material = 0;
         mesh->primitives.push_back(list);
         // Both the vertex count and the bounds depend on the positions, so they are set after the
         // vertex loop.
         mesh->verticesPerFrame = S32(mesh->positions.size());
         mesh->computeBounds();
         shape.meshes.push_back(mesh);
         shape.names.push_back(String::ToString("grid%u", i));
         shape.objects.push_back(TSShape::Object{S32(i) + 1, 1, S32(i), 0, -1, 0});
         shape.objectStates.push_back({1.0f, 0, 0});
      }
      shape.names.push_back(String("detail8"));
      TSShape::Detail detail{};
      // The detail's name has just been pushed, so it is the last one; with five grids it has
      // index 6, after the root and the grid names.
      detail.nameIndex = S32(shape.names.size()) - 1;
      detail.size = 8;
      shape.details.push_back(detail);
      shape.smallestVisibleDetail = 0;
      shape.subshapeNodeStart = {0};
      shape.subshapeNodeCount = {1};
      shape.subshapeObjectStart = {0};
      // The one subshape must cover as many objects as were pushed above, one per grid.
      shape.subshapeObjectCount = {S32(grids.size())};
      shape.materialList = new TSMaterialList;
      shape.materialList->push_back("grid.png", 0);
      FileStream out;
      if (!out.open(path.c_str(), FileStream::Write) || !shape.write(out))
         std::fprintf(stderr, "could not write %s\n", path.c_str());
   }

   /// The same meshes as a binary glTF file: one node and mesh a grid, its arrays in one buffer.
   void writeGlb(const std::vector<Grid>& grids, const std::string& path)
   {
      // The binary data and the JSON lists grow side by side; the lists get their brackets when
      // the document is put together at the end.
      std::string bin, accessors, views, meshes, nodes;
      // Appends one array to the binary data and describes it in the view list. The padding starts
      // it at a multiple of four, as glTF asks for four-byte components.
      auto addView = [&](const void* data, size_t bytes, int target)
      {
         while (bin.size() % 4)
            bin += '\0';
         const size_t offset = bin.size();
         bin.append(static_cast<const char*>(data), bytes);
         // Each view's text has exactly one opening brace, so counting them before appending gives
         // the new view's index, 0 for the first.
         const size_t index = std::count(views.begin(), views.end(), '{');
         views += std::string(views.empty() ? "" : ",") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                  ",\"byteLength\":" + std::to_string(bytes) + ",\"target\":" + std::to_string(target) + "}";
         return index;
      };
      size_t accessorCount = 0;
      // Returns the index of the accessor it adds. The count is in elements, so vertices for the
      // vertex arrays and single indices for the index list.
      auto addAccessor = [&](size_t view, size_t count, const char* type, int componentType, const std::string& extra)
      {
         accessors += std::string(accessors.empty() ? "" : ",") + "{\"bufferView\":" + std::to_string(view) +
                      ",\"componentType\":" + std::to_string(componentType) + ",\"count\":" + std::to_string(count) +
                      ",\"type\":\"" + type + "\"" + extra + "}";
         return accessorCount++;
      };
      for (size_t i = 0; i < grids.size(); ++i)
      {
         const Grid& g = grids[i];
         const size_t n = g.positions.size() / 3;
         // glTF requires the bounds of the position accessor. The starting values lie far outside
         // the grid's coordinates, so the first vertex replaces them.
         float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
         for (size_t v = 0; v < n; ++v)
            for (int c = 0; c < 3; ++c)
            {
               lo[c] = std::min(lo[c], g.positions[3 * v + c]);
               hi[c] = std::max(hi[c], g.positions[3 * v + c]);
            }
         char range[160];
         std::snprintf(range, sizeof(range), ",\"min\":[%g,%g,%g],\"max\":[%g,%g,%g]", lo[0], lo[1], lo[2], hi[0],
                       hi[1], hi[2]);
         // The inner call appends the data and yields the view index the accessor needs. Each mesh
         // adds four accessors, so mesh 0 uses 0 to 3 and mesh 1 uses 4 to 7.
         const size_t p =
            addAccessor(addView(g.positions.data(), g.positions.size() * 4, 34962), n, "VEC3", 5126, range);
         const size_t nr = addAccessor(addView(g.normals.data(), g.normals.size() * 4, 34962), n, "VEC3", 5126, "");
         const size_t uv = addAccessor(addView(g.uvs.data(), g.uvs.size() * 4, 34962), n, "VEC2", 5126, "");
         const size_t ix =
            addAccessor(addView(g.indices.data(), g.indices.size() * 4, 34963), g.indices.size(), "SCALAR", 5125, "");
         meshes += std::string(meshes.empty() ? "" : ",") +
                   "{\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(p) +
                   ",\"NORMAL\":" + std::to_string(nr) + ",\"TEXCOORD_0\":" + std::to_string(uv) +
                   "},\"indices\":" + std::to_string(ix) + ",\"mode\":4}]}";
         nodes += std::string(nodes.empty() ? "" : ",") + "{\"mesh\":" + std::to_string(i) + "}";
      }
      // Chunk lengths in a binary glTF file must be multiples of four. The data is padded before
      // its size goes into the JSON, and the JSON, padded with spaces, before the header is
      // written.
      while (bin.size() % 4)
         bin += '\0';
      std::string nodeList;
      for (size_t i = 0; i < grids.size(); ++i)
         nodeList += (i ? "," : "") + std::to_string(i);
      std::string json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + nodeList +
                         "]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshes + "],\"accessors\":[" + accessors +
                         "],\"bufferViews\":[" + views +
                         "],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}]}";
      while (json.size() % 4)
         json += ' ';
      std::ofstream out(path, std::ios::binary);
      // Writes the integer in the machine's own byte order; the format is little-endian, so this
      // needs a little-endian host.
      auto u32 = [&](U32 v) { out.write(reinterpret_cast<const char*>(&v), 4); };
      u32(0x46546C67); // "glTF"
      u32(2);
      // The total length counts the 12-byte file header and an 8-byte header for each of the two
      // chunks: 1,000 bytes of JSON and 2,000 of data give 3,028.
      u32(U32(12 + 8 + json.size() + 8 + bin.size()));
      u32(U32(json.size()));
      u32(0x4E4F534A); // "JSON"
      out << json;
      u32(U32(bin.size()));
      u32(0x004E4942); // "BIN"
      out << bin;
   }

   struct Files
   {
      std::string shape, glb;
      U64 shapeBytes = 0, glbBytes = 0;
   };

   /// The two files of a size, made once.
   const Files& files(U32 meshes)
   {
      // A std::map does not move its entries when it grows, so references returned earlier stay
      // valid.
      static std::map<U32, Files> made;
      // Host paths reach the files through the host volume, as in the running engine.
      static const bool mounted = []
      {
         if (Varnok::FS::GetFileSystem(Varnok::Path("host:/")).isNull())
            Varnok::FS::Mount(Platform::FS::HostRootName, Platform::FS::createNativeFS("/"));
         Varnok::FS::SetFullPathRoot(Platform::FS::HostRootName);
         return true;
      }();
      (void)mounted;
      auto found = made.find(meshes);
      if (found != made.end())
         return found->second;
      const std::string dir = (std::filesystem::temp_directory_path() / "skelmore-shape-bench").string();
      std::filesystem::create_directories(dir);
      std::vector<Grid> grids;
      for (U32 i = 0; i < meshes; ++i)
         grids.push_back(makeGrid(i));
      Files f;
      f.shape = dir + "/grids" + std::to_string(meshes) + ".dts";
      f.glb = dir + "/grids" + std::to_string(meshes) + ".glb";
      writeShapeFile(grids, f.shape);
      writeGlb(grids, f.glb);
      // Both writers have returned, so their streams are closed and the sizes on disk are final.
      f.shapeBytes = std::filesystem::file_size(f.shape);
      f.glbBytes = std::filesystem::file_size(f.glb);
      // The assignment yields the entry in the map, so the returned reference does not point at
      // the local f.
      return made[meshes] = f;
   }

   void loadShapeFile(benchmark::State& state)
   {
      // Fetched before the timed loop, so making the files is not part of the measured time.
      const Files& f = files(U32(state.range(0)));
      for (auto _ : state)
      {
         FileStream in;
         in.open(f.shape.c_str(), FileStream::Read);
         // A new stream and shape per iteration, so each load starts from nothing; freeing the
         // shape falls inside the timed iteration.
         auto shape = std::make_unique<TSShape>();
         if (!shape->read(in))
            state.SkipWithError("the shape file did not read");
         benchmark::DoNotOptimize(shape->meshes.size());
      }
      // The library divides this total by the measured time to report bytes per second.
      state.SetBytesProcessed(S64(state.iterations()) * S64(f.shapeBytes));
      state.counters["fileMB"] = double(f.shapeBytes) / 1e6;
   }

   void loadGlbWithAssimp(benchmark::State& state)
   {
      const Files& f = files(U32(state.range(0)));
      for (auto _ : state)
      {
         Assimp::Importer importer;
         // Flags of 0 ask for no post-processing, so the time covers reading and converting the
         // file. The importer owns the scene and frees it at the end of the iteration.
         const aiScene* scene = importer.ReadFile(f.glb, 0);
         // The mesh count must match the number of grids, so a partly read file is not timed as a
         // full load.
         if (!scene || scene->mNumMeshes != U32(state.range(0)))
            state.SkipWithError(importer.GetErrorString());
         benchmark::DoNotOptimize(scene);
      }
      state.SetBytesProcessed(S64(state.iterations()) * S64(f.glbBytes));
      state.counters["fileMB"] = double(f.glbBytes) / 1e6;
   }
}

// The argument is the number of grids, at about 0.94 MB each. Both benchmarks use the same three
// values and so share the files made by whichever runs first.
BENCHMARK(loadShapeFile)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(loadGlbWithAssimp)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);
