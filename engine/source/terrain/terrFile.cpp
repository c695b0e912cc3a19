// Terrain files: reading version 7 and the older layouts, saving, the grid, and the edits the block, the
// editors and the import commands make.
#include "terrain/terrFile.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "terrain/terrMaterial.h"

#include <algorithm>
#include <cmath>

namespace
{
   // Zero needs its own test: it has no bits set, so the mask test alone would let it pass.
   bool isPowerOfTwo(U64 value)
   {
      return value && !(value & (value - 1));
   }

   /// log2 of a power of two.
   U32 levelsAbove(U32 size)
   {
      // A size of 256 gives 8 and a size of 1 gives 0, which is also the number of the grid's top
      // level.
      U32 levels = 0;
      while (size > 1)
      {
         size >>= 1;
         ++levels;
      }
      return levels;
   }

   /// Bytes still to read; 0 for a stream that cannot tell.
   U32 bytesLeft(Stream& stream)
   {
      // The comparison comes before the subtraction because both values are unsigned; a position
      // past the end would otherwise wrap to a huge remainder.
      const U32 size = stream.getStreamSize();
      const U32 at = stream.getPosition();
      return size > at ? size - at : 0;
   }

   /// Reads count little-endian U16 values into out (already sized).
   bool readHeights(Stream& stream, Vector<U16>& out, U32 count)
   {
      out.setSize(count);
      if (!count)
         return true;
      if (!stream.readBytes(count * 2, out.address()))
         return false;
      // The file is little-endian; so is every host this builds on, but the bytes say what they mean.
      U8* bytes = reinterpret_cast<U8*>(out.address());
      // Decoding in place works because element i is built from its own two bytes before it is
      // stored, so no element still to be read is overwritten.
      for (U32 i = 0; i < count; ++i)
         out[i] = U16(bytes[i * 2]) | U16(bytes[i * 2 + 1]) << 8;
      return true;
   }

   bool skipBytes(Stream& stream, U32 count)
   {
      // The count comes from the file itself, so it is checked against what is left before the
      // position is moved.
      if (count > bytesLeft(stream))
         return false;
      return stream.setPosition(stream.getPosition() + count);
   }

   /// Whether an image exists for the name: the file itself or one under another image extension.
   bool imageExists(const Varnok::Path& path)
   {
      return Varnok::FS::IsFile(path) || GBitmap::findImageFile(path);
   }

   /// A name that exists once made full; the mount system's current directory resolves relative names.
   Varnok::Path fullPath(const char* name)
   {
      return Varnok::FS::GetMountSystem()->normalize(Varnok::Path(name));
   }
}

// --- the resource -------------------------------------------------------------------------------------------

template <>
ResourceBase::Signature Resource<TerrainFile>::signature()
{
   return ResourceBase::Signature('t') | ResourceBase::Signature('e') << 8 | ResourceBase::Signature('r') << 16 |
          ResourceBase::Signature('d') << 24;
}

template <>
void* Resource<TerrainFile>::create(const Varnok::Path& path)
{
   FileStream* stream = FileStream::createAndOpen(path.getFullPath(), FileStream::Read);
   if (!stream)
   {
      Con::errorf("Resource<TerrainFile>::create - could not open '%s'", path.getFullPath().utf8());
      return nullptr;
   }
   // The stream belongs to this function and is deleted whether or not the load succeeds. A null
   // from load, which has already logged its reason where it can, is passed on.
   TerrainFile* file = TerrainFile::load(*stream, path);
   delete stream;
   return file;
}

// --- construction -------------------------------------------------------------------------------------------

TerrainFile::TerrainFile()
{
   // A new object holds flat, zero-height maps of the legacy size, all on layer 0. No grid is
   // built here; load and resizeTo do that once the real samples are in place.
   mLayerIndices.setSize(LegacySize * LegacySize);
   dMemset(mLayerIndices.address(), 0, mLayerIndices.size());
   mHeights.setSize(LegacySize * LegacySize);
   dMemset(mHeights.address(), 0, mHeights.size() * sizeof(U16));
}

TerrainFile::~TerrainFile() = default;

// Turns a height into the file's unit of 1/32, cutting towards zero and keeping the low 16 bits.
// 1.99 becomes 63. Heights outside 0 to just under 2048 wrap instead of clamping: 2048 becomes 0
// and -1 becomes 65504.
U16 TerrainFile::toFixedHeight(F64 height)
{
   const F64 scaled = std::trunc(height * 32.0);
   // Beyond the range of a 64-bit integer a float is a multiple of 65,536, so its low 16 bits are 0.
   if (!std::isfinite(scaled) || scaled >= 9.2e18 || scaled <= -9.2e18)
      return 0;
   return U16(U64(S64(scaled)) & 0xFFFF);
}

// --- reading ------------------------------------------------------------------------------------------------

TerrainFile* TerrainFile::load(Stream& stream, const Varnok::Path& path)
{
   U8 version = 0;
   if (!stream.read(&version))
   {
      Con::errorf("Resource<TerrainFile>::create - '%s' is empty", path.getFullPath().utf8());
      return nullptr;
   }
   if (version >= 8)
   {
      Con::errorf("Resource<TerrainFile>::create - file version '%i' is newer than engine version '%i'", S32(version),
                  S32(FileVersion));
      return nullptr;
   }
   // The version and path must be set before reading: the legacy reader chooses its layout by the
   // version, and both readers use the path in their messages.
   TerrainFile* file = new TerrainFile;
   file->mLoadedVersion = version;
   file->mSourcePath = path;
   const bool read = version < FileVersion ? file->_loadLegacy(stream) : file->read(stream);
   if (!read)
   {
      delete file;
      return nullptr;
   }
   // The readers fill only the samples, layers and materials. The grid and the hit material list
   // are derived from these, so they are built last and only after a successful read.
   file->rebuildRangeTree();
   file->refreshHitMaterials();
   return file;
}

// Reads the current layout after its version byte: size, heights, layer indices, material count,
// names. save writes the same order, so the two must change together.
bool TerrainFile::read(Stream& stream)
{
   const char* path = mSourcePath.getFullPath().utf8();
   U32 size = 0;
   if (!stream.read(&size))
   {
      Con::errorf("TerrainFile::read - '%s' ends before its size", path);
      return false;
   }
   // Heights, layers and the material count must all still be in the file.
   const U64 needed = U64(size) * size * 3 + 4;
   // A size of 256 needs 196,612 bytes. The sum is in 64 bits because a size of 65536 would
   // overflow 32. Once this test has passed, size x size is known to fit the 32-bit count below.
   if (!isPowerOfTwo(size) || needed > bytesLeft(stream))
   {
      Con::errorf("TerrainFile::read - the size %u of '%s' is not a power of two whose samples the file holds",
                  size, path);
      return false;
   }
   const U32 count = size * size;
   mSamplesPerSide = size;
   mLayerIndices.setSize(count);
   if (!readHeights(stream, mHeights, count) || !stream.readBytes(count, mLayerIndices.address()))
   {
      Con::errorf("TerrainFile::read - '%s' could not be read", path);
      return false;
   }

   U32 materialCount = 0;
   // The four bytes of this count were already part of the size test above.
   stream.read(&materialCount);
   // Every name takes at least its length byte.
   if (materialCount > bytesLeft(stream))
   {
      Con::errorf("TerrainFile::read - '%s' names %u materials but holds fewer", path, materialCount);
      return false;
   }
   // Names are gathered first and bound only when all have been read, so a file that ends early
   // creates no materials. Empty names are kept, because a layer index is a position in this list.
   Vector<String> names;
   for (U32 i = 0; i < materialCount; ++i)
   {
      String name;
      if (!stream.read(name))
      {
         Con::errorf("TerrainFile::read - '%s' ends inside its material names", path);
         return false;
      }
      names.push_back(name);
   }
   bindLayerMaterials(names);
   return true;
}

// Reads the layouts before version 7, which all have the fixed LegacySize: heights, a flag byte
// per square, eight names, coverage maps from version 2 on, then blocks to skip. The coverage is
// finally reduced to one layer index per square.
bool TerrainFile::_loadLegacy(Stream& stream)
{
   const char* path = mSourcePath.getFullPath().utf8();
   const U32 count = LegacySize * LegacySize;
   mSamplesPerSide = LegacySize;

   Vector<U8> slots;
   slots.setSize(count);
   bool ok = readHeights(stream, mHeights, count) && stream.readBytes(count, slots.address());
   // Only the low three bits give the material slot, so a slot is 0 to 7 and can index the eight
   // maps below.
   for (U32 i = 0; ok && i < count; ++i)
      slots[i] &= 7;

   Vector<String> names;
   for (U32 i = 0; ok && i < 8; ++i)
   {
      String name;
      ok = stream.read(name);
      // An empty name is an unused slot and is dropped, so the list is packed. The stored coverage
      // maps are read by position in this packed list.
      if (!ok || name.isEmpty())
         continue;
      if (mLoadedVersion == 4 || mLoadedVersion == 5)
      {
         // Names of these versions are relative to the terrain file's own directory.
         const String dir = Varnok::Path::compressPath(mSourcePath.getPath());
         const String base = mSourcePath.getRoot().isEmpty() ? dir : mSourcePath.getRoot() + ":" + dir;
         name = Varnok::Path::join(base, '/', name);
      }
      names.push_back(name);
   }
   if (!ok)
   {
      Con::errorf("TerrainFile::_loadLegacy - '%s' ends before its material names", path);
      return false;
   }

   if (mLoadedVersion <= 3)
   {
      // Old missions named their textures under another game's directory: the same name under
      // $defaultGame is tried before giving up.
      for (String& name : names)
      {
         Varnok::Path texture(name);
         if (imageExists(texture))
            continue;
         // Only the first directory is exchanged: with $defaultGame set to "game",
         // "old/textures/rocks" becomes "game/textures/rocks". A directory without a slash has
         // nothing to keep and is passed over.
         const String dir = texture.getPath();
         const S32 slash = dir.find('/');
         if (slash < 0)
            continue;
         texture.setPath(Con::getVariable("$defaultGame") + dir.substr(U32(slash)));
         if (imageExists(texture))
         {
            // The name changes only when the new path leads to an image; otherwise the old one
            // stays. The flag records that the names in memory differ from those in the file.
            name = texture.getFullPath();
            mPathsRewritten = true;
         }
      }
   }

   // One coverage map per material: version 1 keeps the slot in the flags, the others store the maps.
   Vector<U8> maps[8];
   // Maps without a mark here are empty vectors, so the comparison further down must check the
   // mark before it reads one.
   bool hasMap[8] = {};
   if (mLoadedVersion == 1)
   {
      // The first pass allocates and clears a map for each slot in use, the second sets one square
      // in one map. Every square thus has exactly one map at 255 and the common selection below
      // picks it.
      for (U32 i = 0; i < count; ++i)
         if (!hasMap[slots[i]])
         {
            hasMap[slots[i]] = true;
            maps[slots[i]].setSize(count);
            dMemset(maps[slots[i]].address(), 0, count);
         }
      for (U32 i = 0; i < count; ++i)
         maps[slots[i]][i] = 255;
   }
   else
   {
      // At most eight names were read, so m stays inside the arrays.
      for (U32 m = 0; m < names.size(); ++m)
      {
         maps[m].setSize(count);
         hasMap[m] = true;
         if (!stream.readBytes(count, maps[m].address()))
         {
            Con::errorf("TerrainFile::_loadLegacy - '%s' ends inside its coverage maps", path);
            return false;
         }
      }
   }

   ok = true;
   // The blocks add up by version: from 3 on there are two with a 32-bit length, and from 5 on two
   // more with a one-byte length. Their contents are not used, but a length that runs past the end
   // fails the load.
   if (mLoadedVersion >= 3)
      for (U32 i = 0; ok && i < 2; ++i)
      {
         U32 length = 0;
         ok = stream.read(&length) && skipBytes(stream, length);
      }
   if (mLoadedVersion >= 5)
      for (U32 i = 0; ok && i < 2; ++i)
      {
         U8 length = 0;
         ok = stream.read(&length) && skipBytes(stream, length);
      }
   if (!ok)
   {
      Con::errorf("TerrainFile::_loadLegacy - '%s' ends inside its trailing blocks", path);
      return false;
   }

   // Each square takes the material that covers it most; ties keep the earlier map. Only the maps
   // the file has take part, and the index never passes the last material.
   const U32 lastLayer = names.empty() ? 0 : names.size() - 1;
   mLayerIndices.setSize(count);
   for (U32 i = 0; i < count; ++i)
   {
      // Starting at 0 with a strict comparison gives the earliest of equal maps: coverages 40,
      // 200, 200 choose layer 1. A square that no map covers gets layer 0.
      U32 best = 0;
      U8 bestValue = 0;
      for (U32 m = 0; m < 8; ++m)
         if (hasMap[m] && maps[m][i] > bestValue)
         {
            best = m;
            bestValue = maps[m][i];
         }
      mLayerIndices[i] = U8(std::min(best, lastLayer));
   }
   // With no names at all this still adds one fallback material, so the layer index 0 given to
   // every square has an entry.
   bindLayerMaterials(names);
   return true;
}

// --- saving -------------------------------------------------------------------------------------------------

bool TerrainFile::save(const char* fileName) const
{
   if (!fileName || !fileName[0])
      return false;
   const U32 count = mSamplesPerSide * mSamplesPerSide;
   // The loops below index both maps up to count, so maps that do not match the size are refused
   // before any file is touched.
   if (mHeights.size() != count || mLayerIndices.size() != count)
      return false;
   // The callback reports failure by returning false. The fields must come in the order read
   // expects.
   return Varnok::FS::ReplaceFile(String(fileName), [&](Stream& stream) {
      bool ok = stream.write(U8(FileVersion)) && stream.write(mSamplesPerSide);
      Vector<U8> bytes;
      // The bytes are split by hand, low byte first, so the file does not depend on the host:
      // 0x1234 is written as 0x34, 0x12.
      bytes.setSize(count * 2);
      for (U32 i = 0; i < count; ++i)
      {
         bytes[i * 2] = U8(mHeights[i]);
         bytes[i * 2 + 1] = U8(mHeights[i] >> 8);
      }
      ok = ok && stream.writeBytes(count * 2, bytes.address()) && stream.writeBytes(count, mLayerIndices.address());
      ok = ok && stream.write(U32(mLayerMaterials.size()));
      for (const TerrainMaterial* material : mLayerMaterials)
      {
         // A material without a name is written as an empty string rather than left out; leaving
         // it out would shift the indices of all later layers.
         const char* name = material ? material->getInternalName() : nullptr;
         ok = ok && stream.write(String(name ? name : ""));
      }
      return ok && stream.getStatus() == Stream::Ok;
   });
}

// The name goes in as a mission path or base name and comes out as the full path of the saved
// file, or empty on failure. The file built here is temporary, so a caller that wants the terrain
// has to load it by that path.
bool TerrainFile::createFlatFile(String& name, U32 newSize, const Vector<String>& materials)
{
   TerrainFile file;
   for (const String& material : materials)
      file.mLayerMaterials.push_back(TerrainMaterial::lookupOrMake(material.utf8()));
   // Clearing gives every sample the same height and puts all squares on layer 0, the first
   // material of the list.
   if (!file.resizeTo(newSize, true))
   {
      name = String();
      return false;
   }

   String base = name;
   // Everything from ".mis" on is cut: "levels/a.mis" becomes "levels/a", and the first candidate
   // is "levels/a_0.ter".
   const S32 mission = base.find(".mis");
   if (mission >= 0)
      base = base.substr(0, U32(mission));
   const bool unnamed = base.isEmpty() || base == "0";

   // Numbers 0 to 31 are tried and the first free name is taken, so an existing terrain file is
   // passed over rather than replaced.
   for (U32 i = 0; i < 32; ++i)
   {
      const String candidate = unnamed ? String::ToString("levels/terrain_%u.ter", i)
                                       : String::ToString("%s_%u.ter", base.utf8(), i);
      const Varnok::Path full = fullPath(candidate.utf8());
      if (Varnok::FS::IsFile(full))
         continue;
      name = full.getFullPath();
      if (!file.save(name.utf8()))
      {
         Con::errorf("TerrainFile::createFlatFile - could not save '%s'", name.utf8());
         name = String();
         return false;
      }
      return true;
   }
   Con::errorf("TerrainFile::createFlatFile - every name from '%s' is taken", base.utf8());
   name = String();
   return false;
}

// --- edits --------------------------------------------------------------------------------------------------

bool TerrainFile::resizeTo(U32 newSize, bool clear)
{
   // The upper limit also keeps the doubling loop below finite, since a 32-bit size shifted past
   // its top bit would become 0.
   if (newSize == 0 || newSize > MaxEditSize)
   {
      Con::errorf("TerrainFile::resizeTo - a size of %u is outside 1 to %u", newSize, MaxEditSize);
      return false;
   }
   // Rounds up to a power of two, which the grid and the wrapping mask rely on: 300 becomes 512,
   // while 256 stays 256.
   U32 size = 1;
   while (size < newSize)
      size <<= 1;
   // The maps can only keep their samples at the same size.
   if (clear || size != mSamplesPerSide || mHeights.size() != size * size)
   {
      mSamplesPerSide = size;
      mLayerIndices.setSize(size * size);
      dMemset(mLayerIndices.address(), 0, mLayerIndices.size());
      mHeights.setSize(size * size);
      // 0x4000 is 16384 / 32 = 512 units, a quarter of the height range, so the ground can be
      // lowered as well as raised.
      for (U16& height : mHeights)
         height = 0x4000;
   }
   // Runs even when the samples were kept, so after a success the grid always matches the maps.
   rebuildRangeTree();
   return true;
}

// Only checks and logs, changing nothing, so it can be asked before any other state is touched.
bool TerrainFile::canImport(const GBitmap& bitmap, U32 layerMapSize)
{
   const U32 width = std::max(bitmap.getWidth(), 1u);
   const U32 height = std::max(bitmap.getHeight(), 1u);
   if (width != height || !isPowerOfTwo(width) || width > MaxEditSize || !bitmap.getBits())
   {
      Con::errorf("TerrainFile::importFromBitmap - a %u x %u bitmap is not square with a power-of-two side up to %u",
                  width, height, MaxEditSize);
      return false;
   }
   // The layer map needs one entry per pixel: a 256 x 256 image takes 65,536.
   if (layerMapSize != width * width)
   {
      Con::errorf("TerrainFile::importFromBitmap - the layer map holds %u entries, not %u", layerMapSize, width * width);
      return false;
   }
   return true;
}

// Replaces size, heights, layers and materials together. All refusals happen in canImport, so a
// false return leaves the file as it was.
bool TerrainFile::importFromBitmap(const GBitmap& bitmap, F32 heightScale, const Vector<U8>& layerMap,
                                   const Vector<String>& materials)
{
   if (!canImport(bitmap, layerMap.size()))
      return false;
   const U32 size = bitmap.getWidth();
   mSamplesPerSide = size;
   mHeights.setSize(size * size);
   // The scale is the height of a full-white pixel in the file's unit: 100 units give 3200.
   const U16 scale = toFixedHeight(heightScale);
   const U8* pixels = bitmap.getBits();
   const U32 stride = bitmap.getBytesPerPixel();
   if (bitmap.getFormat() == GFXFormatR5G6B5)
   {
      const F32 toFixed = F32(scale) / 65535.0f;
      for (U32 i = 0; i < size * size; ++i)
      {
         // Two bytes form one grey value, high byte first. At a scale of 3200, a value of 32768
         // gives 1600.02, which rounds up to 1601.
         const U32 sample = U32(pixels[i * stride]) << 8 | pixels[i * stride + 1];
         mHeights[i] = U16(U32(std::ceil(F32(sample) * toFixed)));
      }
   }
   else
   {
      // Other formats use only the first byte of each pixel. At a scale of 3200, a value of 128
      // gives 1606.27 and is stored as 1607.
      const F32 toFixed = F32(scale) / 255.0f;
      for (U32 i = 0; i < size * size; ++i)
         mHeights[i] = U16(U32(std::ceil(F32(pixels[i * stride]) * toFixed)));
   }
   // The layers must be in place before the grid is rebuilt, because the rebuild reads them for
   // its hole marks.
   mLayerIndices = layerMap;
   bindLayerMaterials(materials);
   rebuildRangeTree();
   // Ray hits report the material of the layer they land on, so the list follows the new layers.
   refreshHitMaterials();
   return true;
}

// The new heights must fit the present size, otherwise nothing changes. Without rebuild the grid
// still describes the old heights, and the caller has to bring it up to date before it is used.
bool TerrainFile::replaceHeights(const Vector<U16>& heights, bool rebuild)
{
   if (heights.size() != mSamplesPerSide * mSamplesPerSide)
      return false;
   mHeights = heights;
   if (rebuild)
      rebuildRangeTree();
   return true;
}

// Blends each sample with its eight neighbours, iterations times over. A factor of 0 changes
// nothing; at 1 the centre has no weight left. The rebuild flag works as in replaceHeights.
void TerrainFile::smoothHeights(F32 factor, U32 iterations, bool rebuild)
{
   const F32 f = std::clamp(factor, 0.0f, 1.0f);
   // The nested subtraction equals f apart from rounding. For f = 0.5 the centre weighs 0.5, each
   // edge neighbour about 0.0833 and each corner about 0.0417, together about 1.
   const F32 edge = (1.0f - (1.0f - f)) * 0.0833333358f * 2.0f;
   const F32 corner = edge * 0.5f;
   const F32 weights[3][3] = {{corner, edge, corner}, {edge, 1.0f - f, edge}, {corner, edge, corner}};

   const S32 size = S32(mSamplesPerSide);
   const U32 count = mSamplesPerSide * mSamplesPerSide;
   // Two buffers, so that a pass reads only results of the previous one and does not depend on the
   // scan order. Working in floats keeps rounding out until the end.
   Vector<F32> from, to;
   from.setSize(count);
   to.setSize(count);
   for (U32 i = 0; i < count; ++i)
      from[i] = F32(mHeights[i]);

   for (U32 pass = 0; pass < iterations; ++pass)
   {
      for (S32 y = 0; y < size; ++y)
         for (S32 x = 0; x < size; ++x)
         {
            const F32 centre = from[y * size + x];
            F32 sum = 0.0f;
            for (S32 dy = -1; dy <= 1; ++dy)
               for (S32 dx = -1; dx <= 1; ++dx)
               {
                  const S32 nx = x + dx, ny = y + dy;
                  // The edges do not wrap: a neighbour beyond them counts as the centre.
                  const F32 value = nx < 0 || ny < 0 || nx >= size || ny >= size ? centre : from[ny * size + nx];
                  sum = sum + weights[dy + 1][dx + 1] * value;
               }
            to[y * size + x] = sum;
         }
      // After the swap the newest values are in "from". With no iterations it still holds the
      // original heights, so the write-back below is right in both cases.
      std::swap(from, to);
   }
   // The weights sum to a little over 1, so the highest samples must not round up past the range.
   for (U32 i = 0; i < count; ++i)
      mHeights[i] = U16(std::clamp(std::ceil(from[i]), 0.0f, 65535.0f));
   if (rebuild)
      rebuildRangeTree();
}

// --- the grid -----------------------------------------------------------------------------------------------

void TerrainFile::rebuildRangeTree()
{
   // Builds every level from the samples. All levels share one array, coarsest first: for a size
   // of 256, level 8 is the single square at 0, level 7 starts at 1, level 6 at 5, and the total
   // is 87,381 squares.
   const U32 size = mSamplesPerSide;
   mTopLevel = levelsAbove(size);
   mLevelStarts.setSize(mTopLevel + 1);
   U32 total = 0;
   for (S32 level = S32(mTopLevel); level >= 0; --level)
   {
      mLevelStarts[level] = total;
      total += (size >> level) * (size >> level);
   }
   mSquareStore.setSize(total);

   // The order from coarse to fine matters: a square on levels 1 to 3 looks at its parent's
   // diagonal, which must already be chosen.
   for (S32 level = S32(mTopLevel); level >= 0; --level)
   {
      const U32 side = size >> level;
      // The side of a square in samples: 1 on level 0, 8 on level 3.
      const S32 c = 1 << level;
      const F64 inv = 1.0 / F64(c);
      for (U32 iy = 0; iy < side; ++iy)
         for (U32 ix = 0; ix < side; ++ix)
         {
            const S32 X = S32(ix) * c, Y = S32(iy) * c;
            const F64 h00 = getHeight(X, Y), h0c = getHeight(X, Y + c), hcc = getHeight(X + c, Y + c),
                      hc0 = getHeight(X + c, Y);
            U32 lowest = 0xFFFF, highest = 0;
            bool allEmpty = true, someEmpty = false;
            F64 devSplit = 0.0, devOther = 0.0;
            // The end is inclusive because a square c wide has c + 1 samples along each side; the
            // far ones are shared with its neighbours.
            for (S32 j = 0; j <= c; ++j)
               for (S32 i = 0; i <= c; ++i)
               {
                  const U32 sample = getHeight(X + i, Y + j);
                  lowest = std::min(lowest, sample);
                  highest = std::max(highest, sample);
                  // Layers belong to the level-0 squares, not the corners, so the far row and
                  // column do not count for holes.
                  if (i < c && j < c)
                  {
                     if (getLayerIndex(X + i, Y + j) == HoleLayer)
                        someEmpty = true;
                     else
                        allEmpty = false;
                  }
                  // The four triangles' heights at (i, j); c is a power of two, so these are exact.
                  const F64 upperLeft = h00 + j * (h0c - h00) * inv + i * (hcc - h0c) * inv;
                  const F64 lowerRight = h00 + i * (hc0 - h00) * inv + j * (hcc - hc0) * inv;
                  const F64 lowerLeft = h00 + i * (hc0 - h00) * inv + j * (h0c - h00) * inv;
                  const F64 upperRight = hcc + (c - i) * (h0c - hcc) * inv + (c - j) * (hc0 - hcc) * inv;
                  const F64 s = sample;
                  // "split" measures the diagonal from the low corner to the high one, "other" the
                  // opposite diagonal. A sample on a diagonal lies on both triangles, so the
                  // larger error counts.
                  const F64 split = i < j   ? std::fabs(upperLeft - s)
                                    : i > j ? std::fabs(lowerRight - s)
                                            : std::max(std::fabs(upperLeft - s), std::fabs(lowerRight - s));
                  const F64 other = i + j < c   ? std::fabs(lowerLeft - s)
                                    : i + j > c ? std::fabs(upperRight - s)
                                                : std::max(std::fabs(lowerLeft - s), std::fabs(upperRight - s));
                  devSplit = std::max(devSplit, split);
                  devOther = std::max(devOther, other);
               }
            const U16 split = U16(std::min(std::trunc(devSplit), 65535.0));
            const U16 other = U16(std::min(std::trunc(devOther), 65535.0));

            HeightRangeNode& node = mSquareStore[mLevelStarts[level] + iy * side + ix];
            node.lowest = U16(lowest);
            node.highest = U16(highest);
            // Plain assignment also clears the diagonal flag left by an earlier build. A square
            // made entirely of holes carries both marks.
            node.flags = (allEmpty ? HeightRangeNode::Hole : 0) | (someEmpty ? HeightRangeNode::ContainsHole : 0);

            HeightRangeNode* parent = U32(level) < mTopLevel
                                         ? &mSquareStore[mLevelStarts[level + 1] + (iy >> 1) * (side >> 1) + (ix >> 1)]
                                         : nullptr;
            // True where the two indices sum to an even number, so neighbouring squares alternate:
            // (3, 1) is true, (3, 2) false.
            const bool checkerboard = ((ix + iy) & 1) == 0;
            const bool parentRises = parent && (parent->flags & HeightRangeNode::RisingDiagonal);
            bool rising;
            // Level 0 always follows the checkerboard. Levels 1 to 3 follow it when it agrees with
            // the parent and otherwise take the diagonal with the smaller error; coarser levels go
            // by the error alone. Equal errors give the falling diagonal.
            if (level == 0)
               rising = checkerboard;
            else if (level <= 3)
               rising = checkerboard == parentRises ? checkerboard : split < other;
            else
               rising = split < other;
            if (rising)
               node.flags |= HeightRangeNode::RisingDiagonal;
            // The error kept is that of the diagonal actually chosen, in 1/32 units with the
            // fraction cut off.
            node.deviation = rising ? split : other;
            if (parent && parent->deviation < node.deviation)
               parent->deviation = node.deviation;
         }
   }
}

// Refreshes height ranges and hole marks of the finest squares. Diagonals and deviations are left
// alone; only rebuildRangeTree sets them.
void TerrainFile::updateLevel0(const Point2I& min, const Point2I& max)
{
   const S64 size = mSamplesPerSide;
   // The squares that touch a changed sample; a range as wide as the file covers every square once.
   const S64 x0 = S64(min.x) - 1, y0 = S64(min.y) - 1;
   // A sample is a corner of the squares on both sides, hence the start one below min: an edit of
   // sample 10 refreshes squares 9 and 10. An edit of sample 0 starts at -1, which the mask turns
   // into the last square of the file.
   const S64 xCount = std::min(S64(max.x) - x0 + 1, size), yCount = std::min(S64(max.y) - y0 + 1, size);
   for (S64 dy = 0; dy < yCount; ++dy)
      for (S64 dx = 0; dx < xCount; ++dx)
      {
         // Only the low bits matter: every lookup wraps into the file.
         const S32 x = S32((x0 + dx) & getMask()), y = S32((y0 + dy) & getMask());
         HeightRangeNode& node = mSquareStore[squareIndex(0, x, y)];
         const U16 a = getHeight(x, y), b = getHeight(x + 1, y), c = getHeight(x, y + 1), d = getHeight(x + 1, y + 1);
         node.lowest = std::min(std::min(a, b), std::min(c, d));
         node.highest = std::max(std::max(a, b), std::max(c, d));
         // On level 0 both hole marks say the same; a square that stopped being a hole must not keep
         // telling its parents that it contains one.
         if (getLayerIndex(x, y) == HoleLayer)
            node.flags |= HeightRangeNode::Hole | HeightRangeNode::ContainsHole;
         else
            node.flags &= U16(~(HeightRangeNode::Hole | HeightRangeNode::ContainsHole));
      }
}

// Takes range and holes of the touched squares from their four children, so the level below must
// be finished first.
void TerrainFile::updateUpperLevel(U32 level, const Point2I& min, const Point2I& max)
{
   const S64 side = mSamplesPerSide >> level;
   const S32 half = 1 << (level - 1);
   // The end is exclusive. On level 2, sample 10 gives only square 2, covering samples 8 to 12;
   // sample 8 is a shared border and gives squares 1 and 2. The shift rounds down, so -1 stays -1
   // and wraps to the far side.
   const S64 kx0 = (S64(min.x) - 1) >> level, ky0 = (S64(min.y) - 1) >> level;
   const S64 kx1 = (S64(max.x) + (S64(1) << level)) >> level, ky1 = (S64(max.y) + (S64(1) << level)) >> level;
   const S64 xCount = std::min(kx1 - kx0, side), yCount = std::min(ky1 - ky0, side);
   for (S64 dy = 0; dy < yCount; ++dy)
      for (S64 dx = 0; dx < xCount; ++dx)
      {
         // Level-0 coordinates of the square's low corner, wrapped into the file.
         const S32 x = S32(((kx0 + dx) * (S64(1) << level)) & getMask()),
                   y = S32(((ky0 + dy) * (S64(1) << level)) & getMask());
         HeightRangeNode& node = mSquareStore[squareIndex(level, x, y)];
         node.flags &= U16(~(HeightRangeNode::Hole | HeightRangeNode::ContainsHole));
         // The starting values are the opposite ends of the range, so the first child replaces
         // both.
         U16 lowest = 0xFFFF, highest = 0;
         bool holes = false;
         for (S32 cy = 0; cy < 2; ++cy)
            for (S32 cx = 0; cx < 2; ++cx)
            {
               // The children lie half a square apart in level-0 coordinates, which is the form
               // squareIndex takes on every level.
               const HeightRangeNode& child = mSquareStore[squareIndex(level - 1, x + cx * half, y + cy * half)];
               lowest = std::min(lowest, child.lowest);
               highest = std::max(highest, child.highest);
               holes = holes || (child.flags & (HeightRangeNode::Hole | HeightRangeNode::ContainsHole));
            }
         node.lowest = lowest;
         node.highest = highest;
         if (holes)
            node.flags |= HeightRangeNode::ContainsHole;
      }
}

// Brings ranges and hole marks up to date after edits of the samples from min to max, both
// inclusive. It costs far less than a rebuild for a small area. Without a grid or with an empty
// range it does nothing.
void TerrainFile::updateGrid(const Point2I& min, const Point2I& max)
{
   if (!hasGrid() || max.x < min.x || max.y < min.y)
      return;
   updateLevel0(min, max);
   // Levels go upwards because each one is computed from the one below.
   for (U32 level = 1; level <= mTopLevel; ++level)
      updateUpperLevel(level, min, max);
}

// --- materials ----------------------------------------------------------------------------------------------

void TerrainFile::bindLayerMaterials(const Vector<String>& names)
{
   // The old list is replaced as a whole, and a name's position becomes its layer index. The hit
   // material list is not touched here, so callers refresh it afterwards.
   mLayerMaterials.clear();
   for (const String& name : names)
      mLayerMaterials.push_back(TerrainMaterial::lookupOrMake(name.utf8()));
   // The list never ends up empty, so layer 0 always has an entry.
   if (mLayerMaterials.empty())
      mLayerMaterials.push_back(TerrainMaterial::getFallbackMaterial());
}

void TerrainFile::refreshHitMaterials()
{
   // The list is rebuilt from nothing to run parallel to the layer materials, so a layer index
   // finds the right entry in both. It has to be called again after the materials change.
   mHitMaterialList.free();
   // A null material adds an empty name instead of being skipped, which would shift every later
   // entry.
   for (const TerrainMaterial* material : mLayerMaterials)
      mHitMaterialList.push_back(material ? Varnok::Path(material->getDiffuseMap()).getFileName() : String());
   // Mapping comes last, when all the names are in the list.
   mHitMaterialList.mapAllMaterials();
}
