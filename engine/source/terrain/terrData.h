// TerrainBlock: the scene object that puts a terrain file into a mission. It names its file ("terrainFile"),
// spaces the file's samples "squareSize" apart in its own space (sample (x, y) at (x, y) x squareSize with its
// height as z), may repeat the terrain without end ("tile"), and is ghosted to every client, which loads the
// same file and checks it against the server's checksum.
//
// It answers height, normal and layer queries at a point, collides (convexes, polygon lists, ray casts),
// keeps the file's grid current after edits and announces them on terrainChangedSignal, and owns the
// lightmap the lighting fills. Positions given to its queries are in block space.
//
// On a client it also draws the terrain: a tree of cells (TerrCell) refined by screen error, drawn through
// cell materials, with a layer index texture for the shaders' blends and a base texture of the whole
// terrain composed on the device from the layers' diffuse textures and cached beside the file.
#pragma once

#include "core/resource.h"
#include "core/util/tSignal.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "sceneGraph/sceneObject.h"
#include "terrain/terrFile.h"

class BaseMatInstance;
class PhysicsObject;
class SceneState;
class TerrCell;
class TerrainCellMaterial;
class TerrainMaterial;
struct ObjectRenderInst;

class TerrainBlock : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// What terrainChangedSignal announces.
   enum TerrainUpdateEvent : U32
   {
      HeightsChanged = 2,
      LayersChanged = 4,
   };

   /// The network dirty bits, in the order an update carries them.
   enum UpdateMaskBits : U32
   {
      PlacementBit = 1u << 1,
      DataFileBit = 1u << 2,
      SpacingBit = 1u << 3,
      BaseTexResBit = 1u << 4,
      ReshapeBit = 1u << 5,
      ScreenErrorBit = 1u << 6,
   };

   typedef Signal<void(U32 event, TerrainBlock* block, const Point2I& min, const Point2I& max)> ChangedSignal;
   /// Raised after height edits (HeightsChanged) and layer edits (LayersChanged) of any block.
   static ChangedSignal& terrainChangedSignal();

   /// The largest "baseTexSize".
   static constexpr S32 MaxBaseTexResolution = 2048;

   TerrainBlock();
   ~TerrainBlock() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& mat) override;
   /// The scale of a terrain is always one.
   void setScale(const Point3F& scale) override;

   // --- collision --------------------------------------------------------------------------------------
   void buildConvex(const Box3F& box, Convex* convex) override;
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   /// The first hit along the segment (block space), with its point and the material of its nearest sample.
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   /// Submits the visible cells, once per scene state; always false.
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   /// The first hit along the segment (block space): object, t and block-space normal; with emptyCollide
   /// holes count as solid.
   bool castRayInObjectSpace(const Point3F& start, const Point3F& end, RayInfo* info, bool emptyCollide);
   /// The entries of the ray walk's node stack for the last file cast against.
   static U32 getRayStackSize();

   // --- point queries (block space) ----------------------------------------------------------------------
   /// The surface height; false outside a block that does not tile, or over a hole.
   virtual bool getHeight(const Point2F& position, F32* height);
   /// The surface normal; false outside a block that does not tile, or over a hole with skipEmpty.
   virtual bool getNormal(const Point2F& position, Point3F* normal, bool normalize = true, bool skipEmpty = true);
   /// Height and normal at once; false outside or over a hole.
   bool sampleNormalAndHeight(const Point2F& position, Point3F* normal, F32* height, bool normalize = true);
   /// Height, unit normal and the layer index of the square; false outside or over a hole.
   bool sampleSurface(const Point2F& position, Point3F* normal, F32* height, U8* layer);
   /// The file's lowest and highest height; both 0 without a file.
   void getHeightRange(F32* min, F32* max) const;

   // --- edits -----------------------------------------------------------------------------------------
   /// Stores one sample; the grid is brought up to date by updateGrid.
   void storeHeight(const Point2I& sample, F32 height);
   /// After height edits of the samples from min to max: the grid, the bounds and the listeners; with
   /// updateClient also the in-process client copy.
   void updateGrid(const Point2I& min, const Point2I& max, bool updateClient = false);
   /// After layer edits of the samples from min to max.
   void refreshLayers(const Point2I& min, const Point2I& max);

   U32 layerMaterialCount() const;
   /// Null at or past the count.
   TerrainMaterial* getLayerMaterial(U32 layer) const;
   /// The material's internal name; null at or past the count.
   const char* layerMaterialName(U32 layer) const;
   /// Appends the material of the name when insertAt is -1 (other positions add nothing).
   void appendLayerMaterial(const String& name, S32 insertAt = -1);
   void replaceLayerMaterial(U32 layer, const String& name);
   bool areMaterialsDirty() const { return mMaterialsDirty; }
   bool isLayerIndexTexDirty() const { return mLayerIndexTexDirty; }

   /// Saves the file, adding ".ter" unless the name's last extension starts with it.
   bool saveDataFile(const char* fileName);
   /// Binds a loaded file; the name becomes its full path.
   void bindDataFile(const Resource<TerrainFile>& file);
   /// Binds the file of the name when it differs from the current one. A block that is not added yet
   /// only keeps the name (its add loads it); a file that does not load keeps the bound one, with an error.
   void bindDataFile(const char* fileName);
   Resource<TerrainFile> dataFileHandle() const { return mDataFile; }
   TerrainFile* getFile() const { return mDataFile.getPointer(); }
   const String& getDataFileName() const { return mDataFileName; }

   /// Sets the heights and layers from a height image (see TerrainFile::importFromBitmap), the spacing
   /// from metersPerPixel; a block without a file first gets a new one saved under "levels". False, with an
   /// error and nothing changed, when the image, the map or the spacing cannot be used.
   bool import(const GBitmap& heightMap, F32 heightScale, F32 metersPerPixel, const Vector<U8>& layerMap,
               const Vector<String>& materials);
   /// The heights as a 16-bit grey image, scaled to the highest sample.
   bool exportHeightMap(const char* path, const String& format);
   /// One 8-bit mask image per layer material: "<prefix>_<layer>_<material>.<format>".
   bool exportLayerMaps(const char* prefix, const String& format);

   // --- the lightmap ------------------------------------------------------------------------------------
   /// Replaces the lightmap (taking ownership) and releases its texture.
   void adoptLightBitmap(GBitmap* bitmap);
   /// Makes sure a lightmap of lightmap size squared in R8G8B8 exists, fills it with white and releases
   /// its texture.
   void resetLightBitmap();
   /// The texture of the lightmap, made on first use; empty without a lightmap or a device.
   GFXTexHandle getLightMapTex();
   /// The lightmap, or null when the block has none.
   GBitmap* getLightMap() const { return mLightBitmap; }
   /// Texels along each side of a lightmap the block makes.
   U32 getLightMapSize() const { return mLightBitmapEdge; }

   // --- drawing (clients) ----------------------------------------------------------------------------------
   /// The layers' diffuse textures and the largest detail distance again; every cell material goes.
   void _updateMaterials();
   /// Refills the layer index texture: per sample its layer and those of its +x, +y and diagonal neighbours.
   void _updateLayerIndexTex();
   /// Finds "TerrainBlendShader" and makes what composing the base texture needs; false without it.
   bool _initBlendShader();
   /// Composes the base texture from the layers; keeps it, or with writeToCache writes it as DXT1 to the
   /// cache file and leaves the kept one alone.
   void _updateBaseTexture(bool writeToCache);
   /// The cells of the state's view as render instances.
   void _renderBlock(SceneState* state);
   /// Draws the boxes of the cells the last diffuse pass submitted.
   void _renderDebugCells(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);
   /// Drops the base texture when the texture manager drops its render targets, and the lightmap's.
   bool _onTextureManagerEvent(U32 code);
   /// A newly active lighting needs new cell materials.
   void _onLightManagerActivate(const char* managerId, bool activating);
   /// Replaces the cell tree and refills the shared index buffer.
   void _buildCellTree();

   TerrCell* getRootCell() const { return mRootCell; }
   GFXTextureObject* getBaseTexture() const { return mBaseTex; }
   GFXTextureObject* getLayerIndexTexture() const { return mLayerIndexTex; }
   const Vector<GFXTexHandle>& getLayerDiffuseTextures() const { return mLayerDiffuseTextures; }
   F32 getLargestDetailDistance() const { return mLargestDetailDistance; }
   TerrainCellMaterial* getBaseOnlyMaterial() const { return mBaseOnlyMaterial; }
   BaseMatInstance* getDefaultShadowMatInst() const { return mDefaultShadowMatInst; }
   GFXPrimitiveBuffer* getCellPrimBuffer() const { return mCellPrimBuffer; }
   const Vector<TerrCell*>& getCellsForDebug() const { return mCellsForDebug; }
   /// The blend shader's constants as the last composition left them.
   GFXShaderConstBuffer* getBlendConstants() const { return mBlendConsts; }

   /// $TerrainBlock::debugRender, ::lodScale and ::detailScale.
   static bool smDebugRender;
   static F32 smLodScale;
   static F32 smDetailScale;

   /// The base texture's cache file: the file name with "_basetex" added and the extension "dds".
   String _baseTexCachePath() const;
   /// The block-space box of the data: its side by the heights' range.
   void _refreshDataBox();
   const Box3F& getDataBox() const { return mDataBox; }

   F32 getSquareSize() const { return mSampleSpacing; }
   bool isTiling() const { return mWrapsForever; }
   S32 getBaseTexResolution() const { return mBaseTexResolution; }
   S32 getScreenError() const { return mScreenErrorSetting; }
   /// Samples along each side of the file; 0 without one.
   virtual U32 getFileGridSize() const { return mDataFile.isValid() ? mDataFile->getSize() : 0; }
   /// The checksum of the terrain file, which ties cached lighting to it.
   U32 getCRC() const { return mDataChecksum; }
   PhysicsObject* getPhysicsBody() const { return mPhysicsBody; }

   static void initPersistFields();
   static void consoleInit();

   DECLARE_CONOBJECT(TerrainBlock);

protected:
   /// Drops the texture made from the lightmap, so that the next draw makes it from the bitmap again.
   virtual void releaseLightMapTexture() { mLightTexture = GFXTexHandle(); }

   /// The shared start of the point queries: the square holding the point and the point's place in it;
   /// false outside a block that does not tile.
   bool findSquare(const Point2F& position, S32* x, S32* y, F32* fx, F32* fy) const;
   /// The height and unnormalised normal of the surface inside square (x, y) at (fx, fy).
   void surfaceAt(S32 x, S32 y, F32 fx, F32 fy, F32* height, Point3F* normal) const;
   /// The squares under a world box: the unreduced range [start, end) on each axis (cut to a single block)
   /// and the box's height window in the file's unit.
   struct SquareRange
   {
      S64 xStart = 0, xEnd = 0, yStart = 0, yEnd = 0;
      U16 zMin = 0, zMax = 0;
   };
   /// False when the box reaches no square: below or above the terrain, or too far to count.
   bool squaresUnder(const Box3F& box, SquareRange* range) const;
   /// The tests of one square that every collision builder makes; false to skip it.
   bool squareCollides(S32 x, S32 y, U16 zMin, U16 zMax) const;
   /// Walks the quadtree of one repeat of the terrain along the segment (block units) from t0 to t1.
   bool walkRayThroughRepeat(const Point3F& start, const Point3F& end, S64 originX, S64 originY, F32 t0, F32 t1,
                             RayInfo* info, bool emptyCollide);
   /// Deletes this block's convexes, out of every working list that holds them.
   void deleteConvexes();
   /// Brings the cells up to date after an edit of the samples from min to max (inclusive).
   void updateCells(const Point2I& min, const Point2I& max, bool layersOnly);
   /// What onRemove gives up on a client.
   void releaseRenderState();

   static bool setSpacingField(ConsoleObject* object, const char* data);
   static bool setBaseTexResolutionField(ConsoleObject* object, const char* data);
   static bool setTerrainFileField(ConsoleObject* object, const char* data);

   Box3F mDataBox = Box3F(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
   GBitmap* mLightBitmap = nullptr; ///< owned
   U32 mLightBitmapEdge = 256;
   GFXTexHandle mLightTexture;
   Resource<TerrainFile> mDataFile;
   U32 mDataChecksum = 0;
   String mDataFileName;
   bool mMaterialsDirty = false;
   bool mLayerIndexTexDirty = false;
   S32 mBaseTexResolution = 1024;
   F32 mSampleSpacing = 1.0f;
   bool mWrapsForever = false;
   PhysicsObject* mPhysicsBody = nullptr; ///< owned
   S32 mScreenErrorSetting = 16;

   // Drawing state, clients only.
   SceneState* mPrevPrepState = nullptr;
   U32 mPrevPrepKey = 0;
   bool mEverPrepared = false;
   F32 mLargestDetailDistance = 0.0f;
   Vector<GFXTexHandle> mLayerDiffuseTextures;
   GFXTexHandle mLayerIndexTex;
   GFXShaderRef mBlendShader;
   GFXStateBlockRef mBlendStateBlock;
   StrongRefPtr<GFXShaderConstBuffer> mBlendConsts;
   GFXShaderConstHandle* mBlendTexScaleHandle = nullptr;
   GFXShaderConstHandle* mBlendTexIdHandle = nullptr;
   GFXShaderConstHandle* mBlendLayerSizeHandle = nullptr;
   GFXTextureTargetRef mBlendTarget;
   GFXTexHandle mBaseTex;
   TerrCell* mRootCell = nullptr;                  ///< owned
   TerrainCellMaterial* mBaseOnlyMaterial = nullptr; ///< owned
   BaseMatInstance* mDefaultShadowMatInst = nullptr; ///< owned
   GFXPrimitiveBufferHandle mCellPrimBuffer;
   Vector<TerrCell*> mCellsForDebug; ///< cells of the last diffuse pass, not owned
   bool mListening = false;          ///< on the texture manager's and the light managers' signals
};

/// The server terrain block right under the point (the nearest within 10,000 units below it), or null.
TerrainBlock* findTerrainBelowPoint(const Point3F& point);
