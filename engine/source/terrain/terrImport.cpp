// Making terrains from script: a new flat (or noise-shaped) block beside the mission, and a block built or
// rebuilt from a height image with one opacity image per layer. Every check comes before anything changes.
#include "console/console.h"
#include "console/objects/simSet.h"
#include "core/resourceManager.h"
#include "core/strings/stringUnit.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "math/mRect.h"
#include "terrain/terrData.h"
#include "util/noise2d.h"

#include <cmath>
#include <cstdlib>

namespace
{
   /// The smallest and largest side "import" takes.
   constexpr U32 MinImportSize = 128;
   constexpr U32 MaxImportSize = TerrainFile::MaxEditSize;

   // A power of two has a single set bit, which value & (value - 1) clears: 256 & 255 is 0, while
   // 384 & 383 leaves 256. Zero has no set bit and is excluded by the first test.
   bool isPowerOfTwo(U32 value)
   {
      return value && !(value & (value - 1));
   }

   /// The level's group takes the new block; without one the root group does, so that it is not left
   /// without an owner.
   void addToMission(SimObject* object)
   {
      // The cast gives null both when nothing has that name and when the object found is not a
      // SimGroup, so either case falls through to the root group.
      if (SimGroup* mission = dynamic_cast<SimGroup*>(Sim::findObject("MissionGroup")))
         mission->addObject(object);
      else if (SimGroup* root = Sim::getRootGroup())
         root->addObject(object);
   }

   /// Fills the file with the fractal noise of the new-terrain command, spanning 30 to 330 units.
   void shapeWithNoise(TerrainBlock* block)
   {
      TerrainFile* file = block->getFile();
      const U32 count = file->getSize();
      Vector<F32> noise;
      Noise2D generator;
      // The seed is fixed, so the same resolution gives the same landscape on every call.
      generator.setSeed(134208587);
      generator.fBm(noise, count, 4, 1.0f, 3.0f);
      F32 min = 0.0f, max = 0.0f;
      generator.getMinMax(noise, min, max, count);
      // Maps the noise range linearly onto 300 units, and the loop adds the base of 30. With noise
      // from -1 to 2 the scale is 100, so a sample of 0.5 becomes 1.5 * 100 + 30 = 180.
      const F32 scale = 300.0f / (max - min);
      for (U32 y = 0; y < count; ++y)
         for (U32 x = 0; x < count; ++x)
         {
            const F32 height = (noise[y * count + x] - min) * scale + 30.0f;
            file->setHeight(S32(x), S32(y), TerrainFile::toFixedHeight(height));
         }
      const Point2I all = Point2I(S32(count), S32(count));
      // setHeight writes only the samples, so what is derived from them is brought up to date
      // here, once the loop has finished.
      block->updateGrid(Point2I(0, 0), all, false);
      block->refreshLayers(Point2I(0, 0), all);
   }

   /// The bitmap of a file, or an error naming it.
   Resource<GBitmap> loadBitmap(const char* name, const char* what)
   {
      Resource<GBitmap> bitmap;
      // A null or empty name skips the load and ends in the same error as a file that cannot be
      // loaded.
      if (name && name[0])
         bitmap = ResourceManager::get().load(Varnok::Path(name));
      if (!bitmap.isValid())
         Con::errorf("%s '%s' failed to load!", what, name ? name : "");
      return bitmap;
   }
}

bool TerrainBlock::import(const GBitmap& heightMap, F32 heightScale, F32 metersPerPixel, const Vector<U8>& layerMap,
                          const Vector<String>& materials)
{
   // The finite test is needed beside the comparison, because NaN <= 0 is false and would slip
   // through.
   if (!std::isfinite(metersPerPixel) || metersPerPixel <= 0.0f)
   {
      Con::errorf("TerrainBlock::import - %g metres per pixel is not a positive spacing", metersPerPixel);
      return false;
   }
   // Runs before the branch that saves a new file, so refused input leaves neither a stray file on
   // disk nor a changed block.
   if (!TerrainFile::canImport(heightMap, layerMap.size()))
      return false;

   if (!mDataFile.isValid())
   {
      const char* base = getName() && getName()[0] ? getName() : "terrain";
      const String name = Varnok::FS::MakeUniquePath("levels", base, "ter");
      // The default-built file is saved only to give the resource manager a path to load. The
      // block then holds the managed resource, and this local object is discarded.
      TerrainFile fresh;
      if (!fresh.save(name.utf8()))
      {
         Con::errorf("TerrainBlock::import - could not save a new terrain file as '%s'", name.utf8());
         return false;
      }
      Resource<TerrainFile> file = ResourceManager::get().load(Varnok::FS::GetMountSystem()->normalize(Varnok::Path(name)));
      if (!file.isValid())
      {
         Con::errorf("TerrainBlock::import - the new terrain file '%s' did not load", name.utf8());
         return false;
      }
      bindDataFile(file);
   }

   // canImport has already accepted these arguments, so the result is not tested. The data is
   // replaced inside the resource, so other blocks using the same file see it too.
   mDataFile->importFromBitmap(heightMap, heightScale, layerMap, materials);
   mSampleSpacing = metersPerPixel;
   // A block still being built by the script command is not registered yet and skips this; a block
   // already in the simulation must refresh its box and flag the change.
   if (isProperlyAdded())
   {
      _refreshDataBox();
      setMaskBits(SpacingBit | ReshapeBit);
   }
   return true;
}

ConsoleStaticMethod(TerrainBlock, createNew, S32, 5, 5,
                    "TerrainBlock.create( String terrainName, U32 resolution, String materialName, bool genNoise )\n")
{
   const U32 resolution = U32(std::strtol(argv[2], nullptr, 10));
   // Accepts "true" in any case or a nonzero number; other words, such as "yes", parse as 0 and
   // mean no noise.
   const bool noise = dStricmp(argv[4], "true") == 0 || dAtof(argv[4]) != 0.0f;
   Vector<String> materials;
   materials.push_back(String(argv[3]));

   // "levels/desert.mis" becomes "art/terrains/desert.mis" here, and createFlatFile drops the
   // ".mis". That call also overwrites fileName with the path really saved, which the load below
   // depends on.
   String fileName = String(Con::getVariable("$Client::MissionFile")).replace(String("levels/"), String("art/terrains/"));
   if (!TerrainFile::createFlatFile(fileName, resolution, materials))
      return 0;
   Resource<TerrainFile> file = ResourceManager::get().load(Varnok::Path(fileName));
   if (!file.isValid())
   {
      Con::errorf("TerrainBlock::createNew - the new terrain file '%s' did not load", fileName.utf8());
      return 0;
   }

   TerrainBlock* block = new TerrainBlock;
   // The file must be bound before shapeWithNoise, which reaches the samples through the block.
   block->bindDataFile(file);
   block->setPosition(Point3F(0.0f, 0.0f, 0.0f));
   if (noise)
      shapeWithNoise(block);
   if (!block->registerObjectNamed(argv[1]))
   {
      delete block;
      return 0;
   }
   addToMission(block);
   return S32(block->getId());
}

ConsoleStaticMethod(TerrainBlock, import, S32, 7, 7,
                    "( String terrainName, String heightMap, F32 metersPerPixel, F32 heightScale, String materials, "
                    "String opacityLayers )\n")
{
   const char* terrainName = argv[1];
   const F32 metersPerPixel = dAtof(argv[3]);
   const F32 heightScale = dAtof(argv[4]);
   // The fifth argument is the opacity list and the sixth the materials, whatever the usage text says.
   const String opacityList(argv[5]);
   const String materialList(argv[6]);

   if (!std::isfinite(metersPerPixel) || metersPerPixel <= 0.0f)
   {
      Con::errorf("TerrainBlock::import - %g metres per pixel is not a positive spacing", metersPerPixel);
      return 0;
   }
   Resource<GBitmap> heightMap;
   if (argv[2][0])
      heightMap = ResourceManager::get().load(Varnok::Path(argv[2]));
   if (!heightMap.isValid())
   {
      Con::errorf("Heightmap failed to load!");
      return 0;
   }
   // An empty bitmap counts as 1 x 1, which passes the square and power-of-two test and is then
   // refused by the size limit.
   const U32 width = std::max(heightMap->getWidth(), 1u), height = std::max(heightMap->getHeight(), 1u);
   if (width != height || !isPowerOfTwo(width))
   {
      Con::errorf("Height map must be square and power of two in size!");
      return 0;
   }
   if (width < MinImportSize || width > MaxImportSize)
   {
      Con::errorf("Height map must be between 128 and 4096 in size!");
      return 0;
   }
   const U32 n = width;

   // Line i of the opacity list describes layer i, and so also belongs to entry i of the material
   // list.
   const U32 lines = StringUnit::getUnitCount(opacityList.utf8(), "\n");
   Vector<GBitmap*> maps;
   // The maps are raw pointers owned by this function, so every return between here and the final
   // freeMaps call must release them first.
   auto freeMaps = [&maps]() {
      for (GBitmap* map : maps)
         delete map;
      maps.clear();
   };
   for (U32 i = 0; i < lines; ++i)
   {
      const String line(StringUnit::getUnit(opacityList.utf8(), i, "\n"));
      const String file(StringUnit::getUnit(line.utf8(), 0, "\t"));
      const String channel(StringUnit::getUnit(line.utf8(), 1, "\t"));
      // A line without a map would shift every later layer onto the wrong material.
      if (file.isEmpty() || channel.isEmpty())
      {
         Con::errorf("TerrainBlock::import - opacity line %u ('%s') needs a file and a channel", i + 1, line.utf8());
         freeMaps();
         return 0;
      }
      Resource<GBitmap> source = loadBitmap(file.utf8(), "TerrainBlock::import - the opacity map");
      if (!source.isValid())
      {
         freeMaps();
         return 0;
      }
      if (std::max(source->getWidth(), 1u) != n || std::max(source->getHeight(), 1u) != n)
      {
         Con::errorf("The opacity map '%s' doesn't match height map size!", file.utf8());
         freeMaps();
         return 0;
      }
      // One byte per pixel, so the selection loop below can use the same index i in every map.
      GBitmap* map = new GBitmap(n, n, false, GFXFormatA8);
      // A source with one byte per pixel is copied whole, and its channel letter, though required,
      // is not looked at.
      if (source->getBytesPerPixel() == 1)
         map->copyRect(source, RectI(0, 0, S32(n), S32(n)), Point2I(0, 0));
      else
      {
         S32 byte = -1;
         if (channel.equal("R", String::NoCase))
            byte = 0;
         else if (channel.equal("G", String::NoCase))
            byte = 1;
         else if (channel.equal("B", String::NoCase))
            byte = 2;
         else if (channel.equal("A", String::NoCase))
            byte = 3;
         if (byte >= 0)
            source->copyChannel(U32(byte), map);
      }
      maps.push_back(map);
   }

   Vector<U8> layerMap;
   layerMap.setSize(n * n);
   for (U32 i = 0; i < n * n; ++i)
   {
      // Picks the layer with the highest opacity at this pixel. Values 10, 200, 200 select layer
      // 2, and a pixel that is 0 in all maps goes to the last layer.
      U32 best = 0;
      U8 bestValue = 0;
      for (U32 m = 0; m < maps.size(); ++m)
      {
         const U8 value = maps[m]->getBits()[i];
         // A later map wins a tie.
         if (m == 0 || value >= bestValue)
         {
            best = m;
            bestValue = value;
         }
      }
      layerMap[i] = U8(best);
   }
   freeMaps();

   const U32 materialCount = StringUnit::getUnitCount(materialList.utf8(), "\t\n");
   // Equal counts guarantee that each index stored in layerMap has a material.
   if (materialCount != lines)
   {
      Con::errorf("Number of Materials and Layer maps must be equal.");
      return 0;
   }
   Vector<String> materials;
   for (U32 i = 0; i < materialCount; ++i)
      materials.push_back(String(StringUnit::getUnit(materialList.utf8(), i, "\t\n")));

   // An existing terrain of that name is rebuilt in place and keeps its id. An object of another
   // type fails the cast, and a new block is made instead.
   if (TerrainBlock* existing = dynamic_cast<TerrainBlock*>(Sim::findObject(terrainName)))
      return existing->import(*heightMap, heightScale, metersPerPixel, layerMap, materials) ? S32(existing->getId()) : 0;

   TerrainBlock* block = new TerrainBlock;
   // The name has to be set before the import, which derives the new terrain file's name from it.
   block->assignName(terrainName);
   // Registration is tried only after a successful import. Until it succeeds the block belongs to
   // this function, so either failure deletes it.
   if (!block->import(*heightMap, heightScale, metersPerPixel, layerMap, materials) || !block->registerObject())
   {
      delete block;
      return 0;
   }
   addToMission(block);
   return S32(block->getId());
}
