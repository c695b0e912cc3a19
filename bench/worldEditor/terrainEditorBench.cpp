// The terrain editor on a 1,024-sample terrain: a 48 x 48 box-brush stroke (the brush placed, "raiseHeight",
// the brush placed again, "smoothHeight", then the deferred flush that rebuilds the dirty rectangle) and the
// 13-pass whole-terrain "smooth" of TerrainSmoothAction (with its saved map and whole-grid rebuild), beside
// numpy doing the same single-precision arithmetic on the same map (terrainEditorBench.py, which takes the
// brush's points and weights from here). It prints its own table: milliseconds (medians), numpy's time over
// ours, and how many samples differ between the two results after one stroke and one smoothing.
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/frameAllocator.h"
#include "platform/platformVolume.h"
#include "terrain/terrData.h"
#include "terrain/terrFile.h"
#include "util/undo.h"
#include "worldEditor/terrainEditor.h"
#include "worldEditor/terrainSelection.h"
#include "worldEditor/terrainUndo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
   using Clock = std::chrono::steady_clock;
   constexpr U32 Side = 1024;
   // Around sample 512 the brush reaches about 24 samples each way, far from the edges of the
   // 1,024-sample map, so no part of it is cut off.
   constexpr S32 BrushSide = 48;
   constexpr U32 StrokeReps = 200;
   constexpr U32 SmoothReps = 10;
   constexpr U32 Passes = 13;
   constexpr F32 AdjustHeight = 10.0f, SmoothFactor = 0.5f, WholeFactor = 0.5f;
   const Point2I Centre(512, 512);

   /// Rolling hills with some roughness, fixed point, rows are y.
   std::vector<U16> hills()
   {
      std::vector<U16> heights(size_t(Side) * Side);
      for (U32 y = 0; y < Side; ++y)
         for (U32 x = 0; x < Side; ++x)
         {
            // The sines keep h between 210 and 590, so the stored values lie between 6,720 and
            // 18,880 and fit in 16 bits. The conversion drops the fraction: 400.99 * 32 =
            // 12,831.68 becomes 12,831.
            const F64 h = 400 + 150 * std::sin(x * 0.013) * std::cos(y * 0.011) + 40 * std::sin(x * 0.21 + y * 0.17);
            heights[size_t(y) * Side + x] = U16(h * 32);
         }
      return heights;
   }

   // Times each call separately and returns the middle time, which a few slow outliers hardly
   // move. reps must be at least 1. For an even count it takes the upper of the two middle times:
   // with 200 runs, index 100 of the sorted list.
   template <class F>
   F64 medianMs(U32 reps, F&& run)
   {
      std::vector<F64> times;
      for (U32 i = 0; i < reps; ++i)
      {
         const auto begin = Clock::now();
         run();
         times.push_back(std::chrono::duration<F64, std::milli>(Clock::now() - begin).count());
      }
      std::sort(times.begin(), times.end());
      return times[times.size() / 2];
   }

   void writeFile(const std::string& path, const void* data, size_t bytes)
   {
      std::ofstream out(path, std::ios::binary);
      out.write(static_cast<const char*>(data), std::streamsize(bytes));
   }

   // Returns an empty vector if the file is absent or shorter than the full map, which
   // differences() then reports as "no numpy map".
   std::vector<U16> readMap(const std::string& path)
   {
      std::vector<U16> map(size_t(Side) * Side);
      std::ifstream in(path, std::ios::binary);
      in.read(reinterpret_cast<char*>(map.data()), std::streamsize(map.size() * sizeof(U16)));
      return in ? map : std::vector<U16>();
   }

   /// Samples that differ by more than one step of 1/32 (numpy's mean sums in another order) and the most.
   std::string differences(const Vector<U16>& ours, const std::vector<U16>& theirs)
   {
      if (theirs.size() != ours.size())
         return "no numpy map";
      U32 count = 0, most = 0;
      for (size_t i = 0; i < theirs.size(); ++i)
      {
         // Widened to signed before subtracting, so 100 against 103 gives 3 and not a wrapped
         // value.
         const U32 d = U32(std::abs(S32(ours[U32(i)]) - S32(theirs[i])));
         // The comparison adds 0 or 1; a difference of exactly one step is not counted but still
         // shows in the maximum.
         count += d > 1;
         most = std::max(most, d);
      }
      return std::to_string(count) + " (max " + std::to_string(most) + "/32)";
   }

   /// Console errors go to standard error: a bench that cannot set up says why.
   void printError(U32 level, const char* line)
   {
      if (level == ConsoleLogEntry::Error)
         std::fprintf(stderr, "%s\n", line);
   }

   // Sets up the terrain and editor, times the strokes and then the smoothing, runs numpy on the
   // same input and prints the table. Returns false if the set-up fails or if either numpy time is
   // missing.
   bool run(const std::string& dir)
   {
      const std::vector<U16> heights = hills();
      {
         // The map goes through a file because the TerrainBlock created below loads it by name.
         // The "bench" volume must already be mounted, which main() does before calling here.
         TerrainFile file;
         file.resizeTo(Side, true);
         for (U32 i = 0; i < Side * Side; ++i)
            file.mHeights[i] = heights[i];
         if (!file.save("bench:/hills.ter"))
            return false;
      }
      // The gizmo profile of the editor view needs a font: a fixed one written into the font cache.
      Varnok::FS::Mount(Platform::FS::HostRootName, Platform::FS::createNativeFS("/"));
      Varnok::FS::SetFullPathRoot(Platform::FS::HostRootName);
      // The script's standard output is discarded to keep it out of the table; its errors still
      // show.
      const std::string font = "/usr/bin/python3 '" SKELMORE_SOURCE_DIR "/tests/support/fixedFont.py' '" + dir +
                               "' Arial 10 6 10 8 >/dev/null";
      if (std::system(font.c_str()) != 0)
      {
         std::fprintf(stderr, "terrain editor bench: python3 with PIL is needed for the font\n");
         return false;
      }
      Con::setVariable("$GUI::fontCacheDirectory", dir.c_str());
      // The profiles are created before the editor that refers to them by name, and the names
      // given here are the ones looked up just below.
      Con::evaluate("new GuiCursor(EditorArrowCursor) {}; new UndoManager(EUndoManager) {};"
                    "new GizmoProfile(BenchGizmo) {}; new GuiControlProfile(BenchProfile) {};"
                    "new GuiControlProfile(GuiTooltipProfile) {};"
                    "new TerrainBlock(BenchTerrain) { terrainFile = \"bench:/hills.ter\"; squareSize = 1; };"
                    "new TerrainEditor(ETerrainEditor) { profile = BenchProfile; gizmoProfile = BenchGizmo;"
                    " extent = \"640 480\"; };");
      auto* block = dynamic_cast<TerrainBlock*>(Sim::findObject("BenchTerrain"));
      auto* editor = dynamic_cast<TerrainEditor*>(Sim::findObject("ETerrainEditor"));
      auto* undo = dynamic_cast<UndoManager*>(Sim::findObject("EUndoManager"));
      // A block without a file counts as a failure too, since everything after this works on the
      // file's heights.
      if (!block || !editor || !undo || !block->getFile())
      {
         std::fprintf(stderr, "terrain editor bench: not made:%s%s%s\n", block && block->getFile() ? "" : " terrain",
                      editor ? "" : " editor", undo ? "" : " undo manager");
         return false;
      }
      TerrainFile* file = block->getFile();
      editor->attachTerrain(block);
      editor->setBrushType("box");
      editor->setBrushSize(BrushSide, BrushSide);
      editor->mAdjustHeightVal = AdjustHeight;
      editor->mSmoothFactor = SmoothFactor;
      editor->mProcessUsesBrush = true;
      // Fetched after the brush type is set, so that the strokes place the box brush.
      Brush* brush = editor->getCurrentBrush();
      brush->setTerrain(block);

      // Where a stroke's time goes: placing the brush (its points and weights), the two actions (with
      // their undo records), the flush of the dirty rectangle.
      std::vector<F64> placing, acting, flushing;
      auto since = [](Clock::time_point begin)
      { return std::chrono::duration<F64, std::milli>(Clock::now() - begin).count(); };
      // One full stroke, which adds one entry to each of the three lists. The two placings are
      // summed into one time, as are the two actions, and a single flush at the end covers both
      // actions.
      auto stroke = [&]
      {
         auto begin = Clock::now();
         brush->setPosition(Centre);
         F64 place = since(begin);
         begin = Clock::now();
         editor->processAction("raiseHeight");
         F64 act = since(begin);
         begin = Clock::now();
         brush->setPosition(Centre);
         place += since(begin);
         begin = Clock::now();
         editor->processAction("smoothHeight");
         act += since(begin);
         begin = Clock::now();
         editor->flushDeferredUpdates();
         flushing.push_back(since(begin));
         placing.push_back(place);
         acting.push_back(act);
      };
      // Takes the list by value, so sorting leaves the caller's list in its recorded order.
      auto median = [](std::vector<F64> times)
      {
         std::sort(times.begin(), times.end());
         return times[times.size() / 2];
      };

      // The map and the brush for numpy, before anything changes.
      writeFile(dir + "/map.u16", file->mHeights.address(), file->mHeights.size() * sizeof(U16));
      // Placed on the untouched map, so that numpy gets the points and weights the first stroke
      // starts from.
      brush->setPosition(Centre);
      {
         std::ofstream out(dir + "/brush.txt");
         char line[64];
         for (const GridInfo& info : *brush)
         {
            // Nine significant digits are enough to carry a single-precision weight through text
            // without changing it.
            std::snprintf(line, sizeof line, "%d %d %.9g\n", info.mGridPoint.gridPos.x, info.mGridPoint.gridPos.y,
                          info.mWeight);
            out << line;
         }
         // The temporary stream is closed at the end of the statement, and brush.txt at the end of
         // the block, so both files are complete before numpy reads them.
         std::ofstream(dir + "/centre.txt") << Centre.x << " " << Centre.y << "\n";
      }
      const Vector<U16> original = file->mHeights;

      // The first stroke runs outside medianMs() because its result is the one compared with
      // numpy's. The timed strokes that follow pile up on the same map, so the copy has to be
      // taken here.
      stroke();
      const Vector<U16> afterStroke = file->mHeights;
      const F64 strokeMs = medianMs(StrokeReps,
                                    [&]
                                    {
                                       stroke();
                                       // Drops the stroke's undo records so that they do not pile
                                       // up over 200 runs. It is inside the timed function, so
                                       // strokeMs includes it while the three part times do not.
                                       undo->clearAll();
                                    });
      // Puts the starting map back, so that the smoothing begins from the same heights as the map
      // written for numpy.
      file->replaceHeights(original, true);
      const F64 placeMs = median(placing), actMs = median(acting), flushMs = median(flushing);

      TerrainSmoothAction smoothing;
      // Run once for the result to compare, which is copied before undo() takes it back. The
      // timing then repeats redo() with no undo between the runs.
      smoothing.smooth(block->getId(), WholeFactor, Passes);
      const Vector<U16> afterSmooth = file->mHeights;
      smoothing.undo();
      const F64 smoothMs = medianMs(SmoothReps, [&] { smoothing.redo(); });

      // numpy on the same map and brush.
      char command[1024];
      std::snprintf(command, sizeof command,
                    "/usr/bin/python3 '%s/bench/worldEditor/terrainEditorBench.py' '%s' %u %.9g %.9g %.9g %u %u",
                    SKELMORE_SOURCE_DIR, dir.c_str(), Side, AdjustHeight / 30.0f, SmoothFactor, WholeFactor, Passes,
                    StrokeReps);
      FILE* pipe = popen(command, "r");
      // -1 stands for "not reported" and remains if the command cannot start or prints nothing
      // usable; the return value at the end tests for it.
      F64 numpyStroke = -1, numpySmooth = -1;
      if (pipe)
      {
         char word[32];
         F64 ms = 0;
         // Reads pairs such as "stroke 12.5" until one does not parse. The word "stroke" selects
         // the first time and any other word the second. The width 31 leaves room for the
         // terminator in word.
         while (std::fscanf(pipe, "%31s %lf", word, &ms) == 2)
            (std::string(word) == "stroke" ? numpyStroke : numpySmooth) = ms;
         // Waits for the script to end, so the result maps it writes are finished before they are
         // read for the table.
         pclose(pipe);
      }

      std::printf("Terrain editor on a %u x %u terrain beside numpy (medians, ms; ratio = numpy / ours;\n"
                  "differ = samples more than 1/32 apart after one run)\n",
                  Side, Side);
      std::printf("%-44s | %9s | %9s | %6s | %s\n", "work", "ours", "numpy", "ratio", "differ");
      // A ratio above 1 means numpy took longer: 30 ms against 2 ms prints 15.00.
      std::printf("%-44s | %9.3f | %9.3f | %6.2f | %s\n", "48 x 48 raise + smooth stroke, rect flush", strokeMs,
                  numpyStroke, numpyStroke / strokeMs, differences(afterStroke, readMap(dir + "/stroke.u16")).c_str());
      std::printf("%-44s | %9.3f |\n", "  of it: brush placed twice (its weights)", placeMs);
      std::printf("%-44s | %9.3f |\n", "  of it: raise + smooth with undo records", actMs);
      std::printf("%-44s | %9.3f |\n", "  of it: dirty-rectangle flush", flushMs);
      std::printf("%-44s | %9.3f | %9.3f | %6.2f | %s\n", "whole-terrain smooth, 13 passes", smoothMs, numpySmooth,
                  numpySmooth / smoothMs, differences(afterSmooth, readMap(dir + "/smooth.u16")).c_str());

      // The editor goes first, while the terrain it is attached to still exists.
      editor->deleteObject();
      block->deleteObject();
      undo->deleteObject();
      return numpyStroke >= 0 && numpySmooth >= 0;
   }
}

// Starts the engine's services, runs the bench in a temporary directory and shuts down in the
// reverse order. The exit code is 0 only if run() succeeded.
int main()
{
   FrameAllocator::init();
   Con::init();
   Sim::init();
   new GFXNullDevice;
   Con::addConsumer(printError);
   // A writable array, because mkdtemp() replaces the X's in place with the name it created.
   char dir[] = "/tmp/skelmore-terrain-editor-bench-XXXXXX";
   if (!mkdtemp(dir))
      return 1;
   // From here "bench:/hills.ter" is the file hills.ter in the temporary directory.
   Varnok::FS::Mount("bench", Platform::FS::createNativeFS(dir));
   // The result is kept until the end so that the directory is removed and the services shut down
   // after a failed run as well.
   const bool ok = run(dir);
   std::system((std::string("rm -rf '") + dir + "'").c_str());
   GFXDevice::destroy();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   return ok ? 0 : 1;
}
