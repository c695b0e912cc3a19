// Terrain export: the heights as one 16-bit grey image, the layers as one 8-bit mask per material. Each image
// replaces its file whole, through a sibling file.
#include "console/console.h"
#include "core/replaceFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "terrain/terrData.h"
#include "terrain/terrMaterial.h"

#include <cmath>

namespace
{
   // Keeps a file that could not be put in place apart from an image the format could not encode,
   // so that the exporters can log different errors.
   enum class WriteResult
   {
      Written,
      NotOpened,
      NotEncoded,
   };

   /// Writes the bitmap as the whole new contents of path in the format.
   WriteResult writeImage(const char* path, const String& format, GBitmap& bitmap)
   {
      // Both flags are set inside the callback, because ReplaceFile only returns one bool. Without
      // "ran", a callback that was never called would look like an encoding failure.
      bool encoded = false;
      bool ran = false;
      const bool replaced = Varnok::FS::ReplaceFile(String(path), [&](Stream& stream) {
         ran = true;
         encoded = GBitmap::writeBitmap(format, stream, &bitmap);
         return encoded;
      });
      if (replaced)
         return WriteResult::Written;
      // An image that was encoded but whose file could not be replaced also ends up as NotOpened.
      return ran && !encoded ? WriteResult::NotEncoded : WriteResult::NotOpened;
   }
}

bool TerrainBlock::exportHeightMap(const char* path, const String& format)
{
   const TerrainFile* file = getFile();
   if (!file)
   {
      Con::errorf("TerrainBlock::exportHeightMap() - Error opening file for writing: %s !", path);
      return false;
   }
   const U32 size = file->getSize();
   // The 5-6-5 format serves only as a container of two bytes per pixel. Each pair holds one
   // 16-bit grey value, and importFromBitmap treats this format the same way.
   GBitmap bitmap(size, size, false, GFXFormatR5G6B5);
   // Samples are stretched so that the highest becomes 65535: with a highest of 16384, a sample of
   // 8192 becomes 32767 after truncation. If every sample is 0, highest stays 0 and the division
   // is skipped.
   U32 highest = 0;
   for (U16 sample : file->mHeights)
      highest = std::max<U32>(highest, sample);
   U8* pixels = bitmap.getWritableBits();
   for (U32 i = 0; i < size * size; ++i)
   {
      // Exact in double precision: the quotient is never within a rounding step of the next integer.
      const U16 value = highest ? U16(std::trunc(65535.0 * F64(file->mHeights[i]) / F64(highest))) : 0;
      // High byte first, the order importFromBitmap reads: 0x1234 is stored as 0x12, 0x34.
      pixels[i * 2] = U8(value >> 8);
      pixels[i * 2 + 1] = U8(value);
   }
   switch (writeImage(path, format, bitmap))
   {
      case WriteResult::NotOpened:
         Con::errorf("TerrainBlock::exportHeightMap() - Error opening file for writing: %s !", path);
         return false;
      case WriteResult::NotEncoded:
         Con::errorf("TerrainBlock::exportHeightMap() - Error writing %s: %s !", format.utf8(), path);
         return false;
      case WriteResult::Written:
         break;
   }
   // Stored heights are in 1/32 units, hence the division by 32. For 256 samples spaced 2 apart
   // and a highest sample of 16384 the message reads 512 x 512 x 512.
   Con::printf("Saved heightmap with dimensions %d x %d x %d.", S32(F32(size) * mSampleSpacing),
               S32(F32(size) * mSampleSpacing), S32(F32(highest) / 32.0f));
   return true;
}

bool TerrainBlock::exportLayerMaps(const char* prefix, const String& format)
{
   const TerrainFile* file = getFile();
   // Without a file there are no layers to write, which counts as success here, while
   // exportHeightMap reports an error.
   if (!file)
      return true;
   const U32 size = file->getSize();
   for (U32 layer = 0; layer < file->mLayerMaterials.size(); ++layer)
   {
      GBitmap mask(size, size, false, GFXFormatA8);
      U8* pixels = mask.getWritableBits();
      // The masks do not overlap, as each sample has one layer index. A sample whose index names
      // no material is 0 in all of them.
      for (U32 i = 0; i < size * size; ++i)
         pixels[i] = file->mLayerIndices[i] == layer ? 255 : 0;

      const TerrainMaterial* material = file->mLayerMaterials[layer];
      // A missing material or name leaves that part of the file name empty, as in "prefix_2_.png".
      // The layer number still keeps the names distinct.
      const char* materialName = material && material->getInternalName() ? material->getInternalName() : "";
      char name[1024];
      const S32 length = dSprintf(name, sizeof(name), "%s_%d_%s.%s", prefix, S32(layer), materialName, format.utf8());
      // A name that did not fit the buffer is never written to, since the cut-off text could name
      // a different file.
      const WriteResult result =
         length < 0 || length >= S32(sizeof(name)) ? WriteResult::NotOpened : writeImage(name, format, mask);
      // The first failure ends the export; masks already written for earlier layers stay on disk.
      if (result == WriteResult::NotOpened)
      {
         Con::errorf("TerrainBlock::exportLayerMaps() - Error opening file for writing: %s !", name);
         return false;
      }
      if (result == WriteResult::NotEncoded)
      {
         Con::errorf("TerrainBlock::exportLayerMaps() - Error writing %s: %s !", format.utf8(), name);
         return false;
      }
   }
   return true;
}

namespace
{
   /// Runs an export command: its path expanded as a script's file name, its format "png" unless given.
   bool runExport(TerrainBlock* block, S32 argc, const char** argv,
                  bool (TerrainBlock::*exporter)(const char*, const String&), const char* command)
   {
      char path[1024];
      if (!Con::expandScriptFilename(path, sizeof(path), argv[2]))
      {
         Con::errorf("TerrainBlock::%s() - Error opening file for writing: %s !", command, argv[2]);
         return false;
      }
      // The arguments include the command and the object, so the path is argv[2] and the optional
      // format argv[3].
      return (block->*exporter)(path, argc > 3 ? String(argv[3]) : String("png"));
   }
}

ConsoleMethod(TerrainBlock, exportHeightMap, bool, 3, 4,
              "(string filename, [string format]) - export the terrain block's heightmap to a bitmap file (default: "
              "png)")
{
   return runExport(object, argc, argv, &TerrainBlock::exportHeightMap, "exportHeightMap");
}

ConsoleMethod(TerrainBlock, exportLayerMaps, bool, 3, 4,
              "(string filePrefix, [string format]) - export the terrain block's layer maps to bitmap files "
              "(default: png)")
{
   return runExport(object, argc, argv, &TerrainBlock::exportLayerMaps, "exportLayerMaps");
}
