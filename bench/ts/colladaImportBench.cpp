// COLLADA import of grid meshes of about 10k, 100k and 1M triangles and of a 10k-triangle skin of 50 joints
// (four influences a vertex), beside Assimp reading the same files (triangulated, identical vertices
// joined, as the engine merges equal vertices); and the converted-shape cache loaded instead. Each
// measurement runs in a process of its own (the program runs itself), so that its peak memory is its own:
// the resident high-water mark above what the process held just before. Times and peaks are medians of
// three runs. It prints its own table.
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "platform/platformVolume.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
   // Serves as the root of the mounted directory: a file is opened as "colladabench:/" followed by
   // its name.
   const char* MountName = "colladabench";

   /// A grid of quads * quads squares (two triangles each) with positions, normals and one texture set;
   /// with joints > 0, a skin of that many joints in a chain, each vertex weighted on four of them.
   std::string gridDocument(U32 quads, U32 joints)
   {
      // A row of quads squares needs one more vertex than squares: 71 quads give 72 * 72 = 5184
      // vertices and 2 * 71 * 71 = 10082 triangles.
      const U32 side = quads + 1;
      std::string out;
      // Only an estimate that saves most regrowth; a longer document still fits, as the string
      // grows by itself.
      out.reserve(size_t(side) * side * 80 + size_t(quads) * quads * 40);
      // Each formatted piece must stay below 256 characters, since snprintf cuts off the rest
      // without an error. The long fixed header is added to out directly.
      char buffer[256];
      const auto append = [&](const char* format, auto... values) {
         std::snprintf(buffer, sizeof(buffer), format, values...);
         out += buffer;
      };
      out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/"
             "COLLADASchema\" version=\"1.4.1\"><asset><created>2026-01-01T00:00:00</created><modified>"
             "2026-01-01T00:00:00</modified><unit meter=\"1\"/><up_axis>Z_UP</up_axis></asset>"
             "<library_geometries><geometry id=\"grid\" name=\"grid\"><mesh>";
      const U32 vertices = side * side;
      // A float source of the values (stride components a vertex), its params named by names.
      const auto source = [&](const char* id, U32 stride, const char* names, const auto& values) {
         append("<source id=\"%s\"><float_array id=\"%s-a\" count=\"%u\">", id, id, stride * vertices);
         // x runs fastest, so vertex (x, y) has index y * side + x. The triangle indices and the
         // order of the skin's influences depend on this.
         for (U32 y = 0; y < side; ++y)
            for (U32 x = 0; x < side; ++x)
               values(x, y);
         append("</float_array><technique_common><accessor source=\"#%s-a\" count=\"%u\" stride=\"%u\">", id,
                vertices, stride);
         // Each character of names becomes one param, so its length must equal stride: "XYZ" with
         // 3, "ST" with 2.
         for (const char* name = names; *name; ++name)
            append("<param name=\"%c\" type=\"float\"/>", *name);
         out += "</accessor></technique_common></source>";
      };
      // Heights vary from 0.00 to 1.60: at (1, 1), 20 % 17 = 3 gives 0.30. As x and y differ for
      // every vertex, joining identical vertices cannot merge two grid points.
      source("grid-pos", 3, "XYZ", [&](U32 x, U32 y) { append("%u %u %.2f ", x, y, 0.1 * ((x * 7 + y * 13) % 17)); });
      source("grid-nrm", 3, "XYZ", [&](U32, U32) { out += "0 0 1 "; });
      source("grid-uv", 2, "ST", [&](U32 x, U32 y) { append("%.5f %.5f ", double(x) / quads, double(y) / quads); });
      out += "<vertices id=\"grid-v\"><input semantic=\"POSITION\" source=\"#grid-pos\"/></vertices>";
      // All three inputs share offset 0, so a single index per corner selects position, normal and
      // texture coordinate together.
      append("<triangles count=\"%u\"><input semantic=\"VERTEX\" source=\"#grid-v\" offset=\"0\"/>"
             "<input semantic=\"NORMAL\" source=\"#grid-nrm\" offset=\"0\"/>"
             "<input semantic=\"TEXCOORD\" source=\"#grid-uv\" offset=\"0\" set=\"0\"/><p>",
             2 * quads * quads);
      for (U32 y = 0; y < quads; ++y)
         for (U32 x = 0; x < quads; ++x)
         {
            // With side = 72 the first square has a = 0, b = 1, c = 72, d = 73 and yields the
            // triangles 0 1 72 and 1 73 72. Both run counter-clockwise seen from +Z, in agreement
            // with the normals.
            const U32 a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            append("%u %u %u %u %u %u ", a, b, c, b, d, c);
         }
      out += "</p></triangles></mesh></geometry></library_geometries>";

      // A plain mesh is instanced directly; with joints this is replaced by an instance of the
      // controller, which refers to the same geometry.
      std::string instance = "<instance_geometry url=\"#grid\"/>";
      std::string skeleton;
      if (joints > 0)
      {
         out += "<library_controllers><controller id=\"skin\"><skin source=\"#grid\"><bind_shape_matrix>"
                "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>";
         // These names must match the sid of the skeleton nodes written below, since that is how a
         // skin finds its joints.
         append("<source id=\"skin-j\"><Name_array id=\"skin-j-a\" count=\"%u\">", joints);
         for (U32 j = 0; j < joints; ++j)
            append("j%u ", j);
         append("</Name_array><technique_common><accessor source=\"#skin-j-a\" count=\"%u\"><param name=\"JOINT\" "
                "type=\"name\"/></accessor></technique_common></source>",
                joints);
         append("<source id=\"skin-ibm\"><float_array id=\"skin-ibm-a\" count=\"%u\">", 16 * joints);
         // Joint j sits at x = j: its inverse bind matrix moves back by j.
         for (U32 j = 0; j < joints; ++j)
            append("1 0 0 -%u 0 1 0 0 0 0 1 0 0 0 0 1 ", j);
         append("</float_array><technique_common><accessor source=\"#skin-ibm-a\" count=\"%u\" stride=\"16\">"
                "<param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>",
                joints);
         // One table of four weights, adding up to 1, serves all vertices; the influences refer to
         // it by index.
         out += "<source id=\"skin-w\"><float_array id=\"skin-w-a\" count=\"4\">0.4 0.3 0.2 0.1</float_array>"
                "<technique_common><accessor source=\"#skin-w-a\" count=\"4\"><param name=\"WEIGHT\" "
                "type=\"float\"/></accessor></technique_common></source>";
         out += "<joints><input semantic=\"JOINT\" source=\"#skin-j\"/><input semantic=\"INV_BIND_MATRIX\" "
                "source=\"#skin-ibm\"/></joints>";
         // Every influence is a pair in the list that follows: the joint index at offset 0, the
         // weight index at offset 1.
         append("<vertex_weights count=\"%u\"><input semantic=\"JOINT\" source=\"#skin-j\" offset=\"0\"/>"
                "<input semantic=\"WEIGHT\" source=\"#skin-w\" offset=\"1\"/><vcount>",
                vertices);
         for (U32 v = 0; v < vertices; ++v)
            out += "4 ";
         out += "</vcount><v>";
         for (U32 y = 0; y < side; ++y)
            for (U32 x = 0; x < side; ++x)
            {
               // Spreads the joints over the columns: with 50 joints and side = 72, x = 0 gives
               // joint 0 and x = 71 gives 3550 / 72 = 49. There are more columns than joints, so
               // each joint is used and the bone counts checked in main can reach 50.
               const U32 j = x * joints / side;
               // The four joints follow one another and wrap at the end, so j = 49 takes 49, 0, 1
               // and 2. They are distinct only with at least four joints.
               for (U32 k = 0; k < 4; ++k)
                  append("%u %u ", (j + k) % joints, k);
            }
         out += "</v></vertex_weights></skin></controller></library_controllers>";
         instance = "<instance_controller url=\"#skin\"><skeleton>#j0</skeleton></instance_controller>";
         // Joint j sits one unit along x from its parent.
         for (U32 j = 0; j < joints; ++j)
         {
            std::string name = "j";
            name += std::to_string(j);
            skeleton += "<node id=\"";
            skeleton += name;
            skeleton += "\" sid=\"";
            skeleton += name;
            skeleton += "\" name=\"";
            skeleton += name;
            // The nodes are left open here and closed together below, which nests each joint in
            // the one before. The translations add up, so joint 49 ends at x = 49, the place its
            // inverse bind matrix undoes.
            skeleton += j == 0 ? "\" type=\"JOINT\"><translate>0 0 0</translate>" : "\" type=\"JOINT\"><translate>1 0 0</translate>";
         }
         for (U32 j = 0; j < joints; ++j)
            skeleton += "</node>";
      }
      out += "<library_visual_scenes><visual_scene id=\"scene\">" + skeleton;
      out += "<node id=\"grid-node\" name=\"grid\">" + instance + "</node></visual_scene></library_visual_scenes>"
             "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
      return out;
   }

   // Finds a line such as "VmRSS:   20480 kB" and returns 20480: length + 1 skips the name and the
   // colon, and atol skips the blanks and stops before the unit. A field that is not found gives
   // 0.
   long statusKb(const char* field)
   {
      std::ifstream status("/proc/self/status");
      std::string line;
      const size_t length = std::strlen(field);
      while (std::getline(status, line))
         if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length + 1);
      return 0;
   }

   /// Resets the resident high-water mark to what the process holds now; returns that.
   long startPeak()
   {
      // Writing 5 here makes Linux reset the peak resident size. The temporary stream is flushed
      // and closed at the end of the statement, so the reset comes before the reading below.
      std::ofstream("/proc/self/clear_refs") << "5";
      return statusKb("VmRSS");
   }

   double seconds(std::chrono::steady_clock::time_point since)
   {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
   }

   U32 shapeTriangles(const TSShape& shape)
   {
      // Counts every three indices as one triangle, over all meshes of the shape; empty slots in
      // the list are skipped.
      U32 triangles = 0;
      for (const TSMesh* mesh : shape.meshes)
         if (mesh)
            triangles += U32(mesh->indices.size() / 3);
      return triangles;
   }

   /// The bones of the shape's skins.
   U32 shapeBones(const TSShape& shape)
   {
      U32 bones = 0;
      // The type is tested before the cast, as only skinned meshes have batchData.boneNodes to
      // count.
      for (const TSMesh* mesh : shape.meshes)
         if (mesh && mesh->getMeshType() == TSMesh::SkinnedType)
            bones += U32(static_cast<const TSSkinMesh*>(mesh)->batchData.boneNodes.size());
      return bones;
   }

   /// One measurement in this process: prints "result seconds peak-kB triangles bones".
   int measure(const std::string& mode, const std::string& dir, const std::string& file)
   {
      // The engine starts before startPeak is called in any mode, so its own memory is part of the
      // base and not of the result.
      FrameAllocator::init();
      Con::init();
      Sim::init();
      Varnok::FS::Mount(MountName, Platform::FS::createNativeFS(dir.c_str()));
      const Varnok::Path path(String((std::string(MountName) + ":/" + file).c_str()));
      // The same name with another extension: "mesh71_0.dae" is cached as "mesh71_0.dts" in the
      // same directory.
      Varnok::Path cached = path;
      cached.setExtension("dts");

      double time = 0;
      long peak = 0;
      U32 triangles = 0, bones = 0;
      if (mode == "engine")
      {
         ColladaUtils::ImportOptions& options = ColladaUtils::getOptions();
         options.reset();
         options.neverImport += "\tdummy";
         const long base = startPeak();
         const auto start = std::chrono::steady_clock::now();
         std::unique_ptr<TSShape> shape;
         // A document that cannot be read leaves shape null, which ends the process with 1 after
         // the clock has stopped; runChild takes that exit code as a failure.
         if (ColladaDom::Element* root = ColladaShapeLoader::readColladaFile(path))
         {
            ColladaShapeLoader loader(root);
            shape.reset(loader.buildShape(path.getFullPath()));
         }
         time = seconds(start);
         // Read before the counting and the writing of the cache, so that neither can raise the
         // peak.
         peak = statusKb("VmHWM") - base;
         if (!shape)
            return 1;
         triangles = shapeTriangles(*shape);
         bones = shapeBones(*shape);
         // The cache the next mode loads.
         FileStream out;
         // A failed write fails the whole measurement, because the cache mode depends on this
         // file. The stream is local to this branch and so destroyed before std::_Exit, which runs
         // no destructors.
         if (!out.open(cached.getFullPath(), FileStream::Write) || !shape->write(out))
            return 1;
      }
      else if (mode == "cache")
      {
         const long base = startPeak();
         const auto start = std::chrono::steady_clock::now();
         // Opening the file and creating the empty shape are part of the measured time, as opening
         // and parsing are in the other modes.
         std::unique_ptr<FileStream> in(FileStream::createAndOpen(cached.getFullPath(), FileStream::Read));
         auto shape = std::make_unique<TSShape>();
         if (!in || !shape->read(*in))
            return 1;
         time = seconds(start);
         peak = statusKb("VmHWM") - base;
         triangles = shapeTriangles(*shape);
         bones = shapeBones(*shape);
      }
      else
      {
         const long base = startPeak();
         const auto start = std::chrono::steady_clock::now();
         // The importer owns the scene it returns, so it has to live until the counts below are
         // taken.
         Assimp::Importer importer;
         const aiScene* scene = importer.ReadFile(dir + "/" + file, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices);
         time = seconds(start);
         peak = statusKb("VmHWM") - base;
         if (!scene)
            return 1;
         for (unsigned m = 0; m < scene->mNumMeshes; ++m)
         {
            // The faces were triangulated on import, so a face counts as one triangle, comparable
            // with shapeTriangles.
            triangles += scene->mMeshes[m]->mNumFaces;
            bones += scene->mMeshes[m]->mNumBones;
         }
      }
      // runChild parses this line with sscanf, so the order and types of the four fields must
      // change in both places.
      std::printf("result %.6f %ld %u %u\n", time, peak, triangles, bones);
      // std::_Exit does not flush stdio, and output to a pipe is buffered, so without this the
      // result would be lost.
      std::fflush(stdout);
      // The process ends here: the engine's shutdown is not measured and the loaded document is kept.
      std::_Exit(0);
   }

   struct Result
   {
      double seconds = 0;
      double peakMb = 0;
      U32 triangles = 0, bones = 0;
      // Set only after all three runs have succeeded; until then the other fields may be unset or
      // partly filled.
      bool ok = false;
   };

   Result runChild(const std::string& self, const std::string& mode, const std::string& dir, const std::string& file)
   {
      std::vector<double> times, peaks;
      Result result;
      // The count is tied to the medians below, which take the middle one of three sorted values.
      for (int run = 0; run < 3; ++run)
      {
         // The quotes keep paths with blanks in one piece for the shell. The file name needs none,
         // as main builds it from letters, digits, an underscore and a dot.
         const std::string command = "'" + self + "' --measure " + mode + " '" + dir + "' " + file;
         FILE* pipe = popen(command.c_str(), "r");
         if (!pipe)
            return result;
         char line[512];
         bool found = false;
         // Reads to the end of the output, passing over whatever the engine prints itself; only a
         // line that yields all four fields counts.
         while (std::fgets(line, sizeof(line), pipe))
         {
            double t = 0;
            long kb = 0;
            unsigned tris = 0, bones = 0;
            if (std::sscanf(line, "result %lf %ld %u %u", &t, &kb, &tris, &bones) == 4)
            {
               result.bones = bones;
               times.push_back(t);
               peaks.push_back(double(kb) / 1024.0);
               result.triangles = tris;
               found = true;
            }
         }
         // pclose stands first so that the pipe is closed and the child waited for even when no
         // result was found.
         if (pclose(pipe) != 0 || !found)
            return result;
      }
      // Times and peaks are sorted separately, so the two medians may come from different runs.
      // Times of 0.52, 0.47 and 0.49 give 0.49.
      std::sort(times.begin(), times.end());
      std::sort(peaks.begin(), peaks.end());
      result.seconds = times[1];
      result.peakMb = peaks[1];
      result.ok = true;
      return result;
   }
}

int main(int argc, char** argv)
{
   // The form in which runChild starts this program: mode, directory and file name follow the
   // switch. The child leaves here and never reaches the table.
   if (argc == 5 && std::strcmp(argv[1], "--measure") == 0)
      return measure(argv[2], argv[3], argv[4]);

   // mkdtemp writes the final name over the X characters, so this has to be a writable array.
   char dirTemplate[] = "/tmp/skelmore-collada-bench-XXXXXX";
   if (!mkdtemp(dirTemplate))
      return 1;
   const std::string dir = dirTemplate;
   // The real path of the executable, so the children start whatever argv[0] or the current
   // directory is.
   const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

   struct Case
   {
      const char* name;
      U32 quads, joints;
   };
   // Triangles are 2 * quads * quads: 10082, 100352 and 999698 for 71, 224 and 707. The first four
   // letters of the name go into the file name.
   const Case cases[] = {{"mesh 10k", 71, 0}, {"mesh 100k", 224, 0}, {"mesh 1M", 707, 0}, {"skin 50 bones", 71, 50}};

   std::printf("%-14s %9s %8s | %10s %8s | %10s %8s | %10s %8s\n", "file", "triangles", "MB", "engine s",
               "peak MB", "assimp s", "peak MB", "cache s", "peak MB");
   int status = 0;
   for (const Case& c : cases)
   {
      const std::string file = std::string(c.name).substr(0, 4) + std::to_string(c.quads) + "_" +
                               std::to_string(c.joints) + ".dae";
      {
         // The block frees the text before the measurements start, and the temporary stream closes
         // the file before its size is read.
         const std::string text = gridDocument(c.quads, c.joints);
         std::ofstream(dir + "/" + file, std::ios::binary) << text;
      }
      const double fileMb = double(std::filesystem::file_size(dir + "/" + file)) / (1024.0 * 1024.0);
      // The engine has to run before the cache mode, which loads the shape file written by it.
      const Result engine = runChild(self, "engine", dir, file);
      const Result assimp = runChild(self, "assimp", dir, file);
      const Result cache = runChild(self, "cache", dir, file);
      if (!engine.ok || !assimp.ok || !cache.ok)
      {
         std::printf("%-14s a measurement failed (engine %d, assimp %d, cache %d)\n", c.name, engine.ok, assimp.ok,
                     cache.ok);
         status = 1;
         continue;
      }
      std::printf("%-14s %9u %8.1f | %10.4f %8.1f | %10.4f %8.1f | %10.4f %8.1f\n", c.name, engine.triangles, fileMb,
                  engine.seconds, engine.peakMb, assimp.seconds, assimp.peakMb, cache.seconds, cache.peakMb);
      // The times are comparable only if all three produced the same content: equal triangle
      // counts, and as many bones as the case has joints, 0 for the plain meshes. A mismatch keeps
      // the row but makes the exit status 1.
      if (engine.triangles != assimp.triangles || cache.triangles != engine.triangles ||
          engine.bones != c.joints || assimp.bones != c.joints || cache.bones != c.joints)
      {
         std::printf("%-14s counts differ: triangles engine %u, assimp %u, cache %u; bones engine %u, assimp %u, "
                     "cache %u\n",
                     c.name, engine.triangles, assimp.triangles, cache.triangles, engine.bones, assimp.bones,
                     cache.bones);
         status = 1;
      }
   }
   // Reached after failed cases too, since they only set status and go on to the next.
   std::filesystem::remove_all(dir);
   return status;
}
