// TerrainFile: the data behind a terrain: a square height field of size x size samples, one layer index per
// sample (the material that covers the square starting there, or 255 for a hole), the materials of the
// layers, and the min/max quadtree over the heights (the grid) that collision, ray casts and bounds use to
// skip whole areas. Loaded once per path as a Resource<TerrainFile> from a ".ter" file (version 7, or an
// older layout converted on load), shared by every block that names the path, saved as version 7.
//
// Positions here are in samples; the owning block spaces and places them. Sample (x, y) is element
// y x size + x, and sample coordinates wrap modulo the size, so the data tiles.
#pragma once

#include "core/resource.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/tVector.h"
#include "materials/materialList.h"
#include "math/mPoint2.h"

class GBitmap;
class Stream;
class TerrainMaterial;

/// One square of one grid level, in the height unit of the file (1/32).
struct HeightRangeNode
{
   enum Flags : U16
   {
      RisingDiagonal = 1, ///< the square's diagonal joins its low corner to its high corner
      Hole = 2,           ///< level 0: the square is a hole; above: every square it covers is one
      ContainsHole = 4,   ///< at least one covered square is a hole
   };

   U16 lowest = 0;
   U16 highest = 0;
   U16 deviation = 0; ///< how far the real samples stray from the two triangles chosen for the area
   U16 flags = 0;
};

class TerrainFile
{
public:
   /// The version written, and the first one not understood.
   static constexpr U8 FileVersion = 7;
   /// The fixed size of the layouts before version 7.
   static constexpr U32 LegacySize = 256;
   /// The largest size the edit and import operations make.
   static constexpr U32 MaxEditSize = 4096;
   /// The layer index of a hole.
   static constexpr U8 HoleLayer = 255;

   TerrainFile();
   virtual ~TerrainFile();
   TerrainFile(const TerrainFile&) = delete;
   TerrainFile& operator=(const TerrainFile&) = delete;

   /// Reads a whole file from its version byte on, builds the grid and the hit materials; an error line
   /// and null when the version is too new or the data is not sound.
   static TerrainFile* load(Stream& stream, const Varnok::Path& path);

   /// The version-7 body after the version byte; false (with an error line) when it is not sound.
   bool read(Stream& stream);
   /// The layouts before version 7, converted; false (with an error line) when they are not sound.
   bool _loadLegacy(Stream& stream);
   /// Writes version 7 through a sibling file; false when the file cannot be written.
   bool save(const char* fileName) const;

   /// Makes a flat file of the size with the materials and saves it under the first free name made from
   /// name (a mission name loses everything from ".mis" on). name becomes the saved file's path, or empty
   /// when nothing could be saved (an error line names the cause).
   static bool createFlatFile(String& name, U32 newSize, const Vector<String>& materials);

   /// The size becomes the next power of two; with clear every layer 0 and every height 512. Sizes of 0
   /// or above MaxEditSize are refused with an error, changing nothing.
   bool resizeTo(U32 newSize, bool clear);
   /// Heights from a square power-of-two bitmap (16-bit grey, or the first byte of each pixel) scaled to
   /// heightScale, the layer map (size x size) copied, the materials bound. A bitmap or map that does not
   /// fit is refused with an error, changing nothing.
   bool importFromBitmap(const GBitmap& bitmap, F32 heightScale, const Vector<U8>& layerMap,
                         const Vector<String>& materials);
   /// Whether importFromBitmap takes the bitmap and a layer map of that many entries; an error line when not.
   static bool canImport(const GBitmap& bitmap, U32 layerMapSize);
   /// Copies size x size heights; false (nothing changed) for another count.
   bool replaceHeights(const Vector<U16>& heights, bool rebuild);
   /// Blends every height with its eight neighbours, iterations times.
   void smoothHeights(F32 factor, U32 iterations, bool rebuild);

   /// Recomputes the heights and holes of the squares touched by a change of the samples from min to max
   /// (inclusive, level-0 coordinates, wrapping), on every level. Diagonals and deviations stay.
   void updateGrid(const Point2I& min, const Point2I& max);
   /// Builds every level of the grid.
   void rebuildRangeTree();

   /// The layer materials become those of the names (the warning material when there are none).
   void bindLayerMaterials(const Vector<String>& names);
   /// One hit-material entry per layer material, named after its diffuse texture's file name.
   void refreshHitMaterials();

   // --- reading the data -------------------------------------------------------------------------------
   U32 getSize() const { return mSamplesPerSide; }
   U32 getMask() const { return mSamplesPerSide - 1; }
   U32 getTopLevel() const { return mTopLevel; }
   /// The raw height of sample (x, y), coordinates wrapping.
   U16 getHeight(S32 x, S32 y) const { return mHeights[index(x, y)]; }
   U8 getLayerIndex(S32 x, S32 y) const { return mLayerIndices[index(x, y)]; }
   void setHeight(S32 x, S32 y, U16 height) { mHeights[index(x, y)] = height; }
   void setLayerIndex(S32 x, S32 y, U8 layer) { mLayerIndices[index(x, y)] = layer; }
   /// The square of a level covering level-0 square (x, y), coordinates wrapping; the grid must exist.
   const HeightRangeNode& getSquare(U32 level, S32 x, S32 y) const { return mSquareStore[squareIndex(level, x, y)]; }
   /// The root square: the lowest and highest sample of the whole file.
   const HeightRangeNode& getRoot() const { return mSquareStore[0]; }
   bool hasGrid() const { return !mSquareStore.empty(); }

   /// Sample element of (x, y), coordinates wrapping.
   U32 index(S32 x, S32 y) const { return (U32(y) & getMask()) * mSamplesPerSide + (U32(x) & getMask()); }
   /// Element of mSquareStore of the level's square covering level-0 square (x, y).
   U32 squareIndex(U32 level, S32 x, S32 y) const
   {
      const U32 mask = getMask();
      return mLevelStarts[level] + ((U32(y) & mask) >> level) * (mSamplesPerSide >> level) + ((U32(x) & mask) >> level);
   }

   /// The file's fixed-point form of a height in world units: x 32 truncated toward zero, keeping the low
   /// 16 bits (so 2048 becomes 0); a value that is not finite gives 0.
   static U16 toFixedHeight(F64 height);
   static F32 fromFixedHeight(U16 value) { return F32(value) * 0.03125f; }

   Vector<TerrainMaterial*> mLayerMaterials; ///< not owned: materials live in the simulation
   U32 mSamplesPerSide = LegacySize;
   Vector<U8> mLayerIndices;
   Vector<U16> mHeights;
   Vector<HeightRangeNode> mSquareStore; ///< the root first, level 0 last
   U32 mTopLevel = 0;
   Vector<U32> mLevelStarts; ///< first element of each level in mSquareStore, by level
   MaterialList mHitMaterialList;
   U32 mLoadedVersion = FileVersion;
   bool mPathsRewritten = false; ///< the legacy loader had to change a material path
   Varnok::Path mSourcePath;

private:
   /// Level-0 coordinates of the level's squares covered by the range, wrapped and visited once each.
   void updateLevel0(const Point2I& min, const Point2I& max);
   void updateUpperLevel(U32 level, const Point2I& min, const Point2I& max);
};
