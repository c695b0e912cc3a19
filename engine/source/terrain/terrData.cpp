// Terrain blocks: fields, adding and removing, ghosting, the point queries, edits, layer materials and
// the lightmap.
#include "terrain/terrData.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "core/volume.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightManager.h"
#include "physics/physicsPlugin.h"
#include "platform/nativeDialogs/msgBox.h"
#include "platform/platformPaths.h"
#include "platform/platformVolume.h"
#include "sim/netConnection.h"
#include "terrain/terrMaterial.h"
#include "worldEditor/terrainEditor.h"

#include <cmath>

// Keeps a terrain block in step with a height file that the server and client objects in one
// process share. Script and editor fields go through static setters, which store the value and
// raise mask bits; packUpdate sends the flagged parts and unpackUpdate applies them on the ghost.
// The file must be bound before the box, textures, cell tree and physics body can be built, and
// onAdd does it in that order. Point queries find the square first and then interpolate on one of
// its two triangles. Height edits write samples first and then call updateGrid, which refreshes
// whatever was derived from them.
IMPLEMENT_CO_NETOBJECT_V1(TerrainBlock);

bool TerrainBlock::smDebugRender = false;
F32 TerrainBlock::smLodScale = 1.0f;
F32 TerrainBlock::smDetailScale = 1.0f;

namespace
{
   /// Object type bit 28 has no console name; terrains carry it beside their named bits.
   constexpr U32 TerrainUnnamedTypeBit = 1u << 28;

   void printResaveBanner()
   {
      const char* const stars = " *********************************************************";
      for (U32 i = 0; i < 3; ++i)
         Con::errorf("%s", stars);
      Con::errorf(" PLEASE RESAVE THE TERRAIN FILE FOR THIS MISSION!  THANKS!");
      for (U32 i = 0; i < 3; ++i)
         Con::errorf("%s", stars);
   }

   void reportMissingFile(const String& name)
   {
      NetConnection::setLastError("You are missing a file needed to play this mission: %s", name.utf8());
   }

   /// The name made full (a relative name counts from the current directory), so that every spelling of
   /// a path shares one loaded file.
   Varnok::Path fullPath(const String& name)
   {
      return Varnok::FS::GetMountSystem()->normalize(Varnok::Path(name));
   }

   // Guards the transform read from the network: a single infinite or not-a-number entry among the
   // 16 rejects the whole matrix before it can reach the boxes or the physics body.
   bool isFiniteMatrix(const MatrixF& matrix)
   {
      for (U32 i = 0; i < 16; ++i)
         if (!std::isfinite(matrix[i]))
            return false;
      return true;
   }
}

TerrainBlock::ChangedSignal& TerrainBlock::terrainChangedSignal()
{
   // Built on first use and shared by all blocks, server and client alike. Listeners tell them
   // apart by the block pointer passed along with the trigger.
   static ChangedSignal sSignal;
   return sSignal;
}

TerrainBlock::TerrainBlock()
{
   mTypeMask |= StaticObjectType | TerrainObjectType | StaticRenderedObjectType | TerrainUnnamedTypeBit;
   mNetFlags |= Ghostable | ScopeAlways;
}

TerrainBlock::~TerrainBlock()
{
   // When onRemove has already run, this cleanup happens a second time, so releaseRenderState and
   // deleteConvexes must tolerate repeated calls. The physics body is set to null after each
   // delete, which makes the second delete do nothing. The light bitmap belongs to the block and
   // outlives onRemove, so it is freed here.
   releaseRenderState();
   deleteConvexes();
   delete mLightBitmap;
   mLightBitmap = nullptr;
   mLightTexture = GFXTexHandle();
   if (TerrainEditor* editor = dynamic_cast<TerrainEditor*>(Sim::findObject("ETerrainEditor")))
      editor->detachTerrain(this);
   delete mPhysicsBody;
   mPhysicsBody = nullptr;
}

// --- fields -------------------------------------------------------------------------------------------------

void TerrainBlock::initPersistFields()
{
   // The file, square size and base texture size go through setters because a change has to be
   // checked and sent to clients. The tile and screenError fields are written straight into their
   // members.
   addGroup("Media");
   addProtectedField("terrainFile", TypeStringFilename, Offset(mDataFileName, TerrainBlock), &setTerrainFileField,
                     &defaultProtectedGetFn, 1, nullptr, "The source terrain data file.");
   endGroup("Media");

   addGroup("Misc");
   addProtectedField("squareSize", TypeF32, Offset(mSampleSpacing, TerrainBlock), &setSpacingField,
                     &defaultProtectedGetFn, 1, nullptr,
                     "Indicates the spacing between points on the XY plane on the terrain.");
   addField("tile", TypeBool, Offset(mWrapsForever, TerrainBlock), "Toggles infinite tiling of terrain.");
   addProtectedField("baseTexSize", TypeS32, Offset(mBaseTexResolution, TerrainBlock), &setBaseTexResolutionField,
                     &defaultProtectedGetFn, 1, nullptr, "Size of base texture size per meter.");
   addField("screenError", TypeS32, Offset(mScreenErrorSetting, TerrainBlock), "Not yet implemented.");
   endGroup("Misc");

   Parent::initPersistFields();
}

void TerrainBlock::consoleInit()
{
   // These three are static members, so a change from the console affects all blocks at once.
   Con::addVariable("$TerrainBlock::debugRender", TypeBool, &smDebugRender);
   Con::addVariable("$TerrainBlock::lodScale", TypeF32, &smLodScale);
   Con::addVariable("$TerrainBlock::detailScale", TypeF32, &smDetailScale);
}

bool TerrainBlock::setSpacingField(ConsoleObject* object, const char* data)
{
   TerrainBlock* block = static_cast<TerrainBlock*>(object);
   const F32 spacing = dAtof(data);
   // Every query divides by the spacing.
   if (!std::isfinite(spacing) || spacing <= 0.0f)
   {
      Con::errorf("TerrainBlock::setSpacingField - a square size of '%s' is not a positive number", data);
      return false;
   }
   // A change smaller than a millionth is treated as no change, which avoids a needless network
   // update. The setter returns false on success as well, having stored the value itself, so the
   // result does not tell whether the text was accepted.
   if (std::fabs(spacing - block->mSampleSpacing) >= 1e-6f)
   {
      block->mSampleSpacing = spacing;
      // The box depends on the spacing, so an added server block recomputes it at once. A ghost
      // does the same when ReshapeBit arrives in unpackUpdate. Before the block is added, onAdd
      // takes care of it.
      if (block->isServerObject() && block->isProperlyAdded())
         block->_refreshDataBox();
      block->setMaskBits(SpacingBit | ReshapeBit);
   }
   return false;
}

bool TerrainBlock::setBaseTexResolutionField(ConsoleObject* object, const char* data)
{
   TerrainBlock* block = static_cast<TerrainBlock*>(object);
   S32 resolution = dAtoi(data);
   // Clamps to 0..MaxBaseTexResolution, so -5 becomes 0. The comparison below uses the clamped
   // number, and asking again for something above the limit therefore sends nothing.
   if (resolution > MaxBaseTexResolution)
      resolution = MaxBaseTexResolution;
   if (resolution <= 0)
      resolution = 0;
   if (resolution != block->mBaseTexResolution)
   {
      block->mBaseTexResolution = resolution;
      block->setMaskBits(BaseTexResBit);
   }
   return false;
}

bool TerrainBlock::setTerrainFileField(ConsoleObject* object, const char* data)
{
   // The script path is expanded into a fixed buffer of 1024 bytes, and a name that does not fit
   // leaves the current file bound. Otherwise bindDataFile decides whether to load now or only
   // remember the name.
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), data ? data : ""))
   {
      Con::errorf("TerrainBlock::setTerrainFileField - the file name '%s' is too long", data ? data : "");
      return false;
   }
   static_cast<TerrainBlock*>(object)->bindDataFile(expanded);
   return false;
}

// --- adding and removing ------------------------------------------------------------------------------------

bool TerrainBlock::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // Only a server makes a terrain of its own; a client opens what its server named, and only inside the
   // game's own mounts.
   if (mDataFileName.isEmpty() && isServerObject())
   {
      // The new flat file is written under the mission's name and then loaded by the same code as
      // any other file, so a created terrain gets no separate path through the rest of onAdd.
      String name = Con::getVariable("$Client::MissionFile");
      Vector<String> materials;
      materials.push_back(String("warning_material"));
      TerrainFile::createFlatFile(name, TerrainFile::LegacySize, materials);
      mDataFileName = name;
   }
   if (isClientObject() && !NetConnection::isGameFileName(mDataFileName.utf8()))
   {
      Con::errorf("TerrainBlock::onAdd - the server named '%s', which is not a file of this game",
                  mDataFileName.utf8());
      reportMissingFile(mDataFileName);
      return false;
   }

   Resource<TerrainFile> file;
   if (!mDataFileName.isEmpty())
      file = ResourceManager::get().load(fullPath(mDataFileName));
   if (!file.isValid())
   {
      if (isClientObject())
         reportMissingFile(mDataFileName);
      return false;
   }
   bindDataFile(file);

   TerrainFile* data = getFile();
   // The question appears only when the loader rewrote paths. A successful save clears the flag; a
   // refusal or a failed save leaves it set, and the banner below is then printed.
   if (data->mPathsRewritten &&
       Platform::messageBox("Update Terrain File",
                            "You appear to have a Terrain file in an older format. Do you want Varnok to update it?",
                            MBOkCancel, MIQuestion) == MROk)
   {
      if (data->save(data->mSourcePath.getFullPath().utf8()))
         data->mPathsRewritten = false;
      else
         Con::errorf("TerrainBlock::onAdd - could not update '%s'", data->mSourcePath.getFullPath().utf8());
   }
   if (data->mLoadedVersion != TerrainFile::FileVersion || data->mPathsRewritten)
      printResaveBanner();

   // The box needs the bound file, and addToScene further down needs the box. For a tiled block
   // _refreshDataBox leaves the object box alone, so the global bounds are set here and
   // resetWorldBox is called explicitly.
   _refreshDataBox();
   if (mWrapsForever)
      setGlobalBounds();
   resetWorldBox();
   setRenderTransform(mObjToWorld);

   if (isClientObject())
   {
      // The expected checksum came from the server through unpackUpdate before the ghost was
      // added. Comparing it with the loaded file stops a client from playing on heights that
      // differ from the server's.
      if (mDataFile.getChecksum() != mDataChecksum)
      {
         NetConnection::setLastError("Your terrain file doesn't match the version that is running on the server.");
         return false;
      }
      resetLightBitmap();
      _updateMaterials();
      _updateLayerIndexTex();
      // A cache older than the terrain file (or one whose time cannot be read) is composed again.
      const String cache = _baseTexCachePath();
      const String cacheHost = Platform::FS::getHostPath(cache.utf8());
      const String fileHost = Platform::FS::getHostPath(mDataFileName.utf8());
      if (Platform::compareModifiedTimes(cacheHost.utf8(), fileHost.utf8()) < 0)
         _updateBaseTexture(true);
      // Without a graphics device only this texture load is skipped; the signals and the cell tree
      // are still set up.
      if (GFXDevice::devicePresent())
         mBaseTex.set(cache, &GFXDefaultStaticDiffuseProfile, "TerrainBlock::mBaseTex");
      GFXTextureManager::getEventSignal().notify(this, &TerrainBlock::_onTextureManagerEvent, 0.5f);
      LightManager::activateSignal().notify(this, &TerrainBlock::_onLightManagerActivate, 0.5f);
      mListening = true;
      _buildCellTree();
   }
   else
      mDataChecksum = mDataFile.getChecksum();

   addToScene();
   // With no physics plugin the body stays null, which is why setTransform and updateGrid test it
   // before use.
   if (PhysicsPlugin* physics = PhysicsPlugin::get())
      mPhysicsBody = physics->createTerrain(this);
   return true;
}

void TerrainBlock::onRemove()
{
   // The block leaves the scene before its render state and convex pieces are destroyed, and
   // Parent::onRemove runs last, while the block's own parts are already gone.
   removeFromScene();
   delete mPhysicsBody;
   mPhysicsBody = nullptr;
   releaseRenderState();
   deleteConvexes();
   Parent::onRemove();
}

void TerrainBlock::inspectPostApply()
{
   Parent::inspectPostApply();
   // The screenError field has no setter to raise its bit, so it is flagged after each inspector
   // apply, whether it changed or not.
   setMaskBits(ScreenErrorBit);
}

void TerrainBlock::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   if (mPhysicsBody)
      mPhysicsBody->setTransform(mat);
   setRenderTransform(mat);
   setMaskBits(PlacementBit);
}

void TerrainBlock::setScale(const Point3F&)
{
   // The requested scale is ignored and replaced by 1 on all axes. The point queries convert
   // positions with the square spacing alone, so a scaled block would disagree with them.
   Parent::setScale(Point3F(1.0f, 1.0f, 1.0f));
}

void TerrainBlock::_refreshDataBox()
{
   if (!mDataFile.isValid())
      return;
   F32 lowest = 0.0f, highest = 0.0f;
   getHeightRange(&lowest, &highest);
   // The side is samples times spacing: 256 samples at a spacing of 2 give a box 512 units wide,
   // starting at the block's origin.
   const F32 side = F32(mDataFile->getSize()) * mSampleSpacing;
   mDataBox = Box3F(0.0f, 0.0f, lowest, side, side, highest);
   // mDataBox always follows the data, but a tiled block keeps the global bounds from onAdd as its
   // object box. Shrinking that to one tile would lose the repeats. For a single block the world
   // box is recomputed only if the extents really changed.
   if (!mWrapsForever && (mObjBox.minExtents != mDataBox.minExtents || mObjBox.maxExtents != mDataBox.maxExtents))
   {
      mObjBox = mDataBox;
      resetWorldBox();
   }
}

String TerrainBlock::_baseTexCachePath() const
{
   // Places the cache beside the terrain file: levels/hill.ter gives levels/hill_basetex.dds. It
   // is derived from the current file name, so binding another file also changes the cache path.
   Varnok::Path path(mDataFileName);
   path.setFileName(path.getFileName() + "_basetex");
   path.setExtension("dds");
   return path.getFullPath();
}

// --- the data file ------------------------------------------------------------------------------------------

void TerrainBlock::bindDataFile(const Resource<TerrainFile>& file)
{
   mDataFile = file;
   // The name is taken from the loaded resource, so it holds the full path. The overload below
   // relies on this to recognise another spelling of the file already bound.
   mDataFileName = mDataFile.getPath().getFullPath();
}

void TerrainBlock::bindDataFile(const char* fileName)
{
   const String name(fileName ? fileName : "");
   if (name == mDataFileName || (!name.isEmpty() && fullPath(name).getFullPath() == mDataFileName))
      return;
   // Before the block is added only the name is kept, and loading and checking are left to onAdd.
   if (!isProperlyAdded())
   {
      mDataFileName = name;
      setMaskBits(DataFileBit | ReshapeBit);
      return;
   }
   if (isClientObject() && !NetConnection::isGameFileName(name.utf8()))
   {
      Con::errorf("TerrainBlock::bindDataFile - the server named '%s', which is not a file of this game", name.utf8());
      reportMissingFile(name);
      return;
   }
   Resource<TerrainFile> file;
   if (!name.isEmpty())
      file = ResourceManager::get().load(fullPath(name));
   // The new file is loaded into a local handle first, so a failed load leaves the old file, its
   // name and the mask bits untouched and the block stays usable.
   if (!file.isValid())
   {
      Con::errorf("TerrainBlock::bindDataFile - '%s' did not load; the block keeps '%s'", name.utf8(),
                  mDataFileName.utf8());
      if (isClientObject())
         reportMissingFile(name);
      return;
   }
   bindDataFile(file);
   setMaskBits(DataFileBit | ReshapeBit);
}

bool TerrainBlock::saveDataFile(const char* fileName)
{
   if (!mDataFile.isValid() || !fileName)
      return false;
   char name[256];
   String text(fileName);
   // Looks at the last dot and ignores case: "hill" becomes "hill.ter", "hill.v2" becomes
   // "hill.v2.ter" and "hill.TER" stays as it is. Saving does not bind the block to the new name.
   const S32 dot = text.find('.', 0, String::Right);
   if (dot < 0 || dStrnicmp(fileName + dot, ".ter", 4) != 0)
      text += ".ter";
   // The buffer holds 255 characters plus the terminator. The length is tested after the extension
   // was added, so a longer name is refused instead of being cut and written to another file.
   if (text.length() >= sizeof(name))
   {
      Con::errorf("TerrainBlock::saveDataFile - the file name '%s' is longer than %u characters", text.utf8(),
                  U32(sizeof(name) - 1));
      return false;
   }
   dStrcpy(name, text.utf8(), sizeof(name));
   return mDataFile->save(name);
}

// --- ghosting -----------------------------------------------------------------------------------------------

U32 TerrainBlock::packUpdate(NetConnection*, U32 mask, BitStream* stream)
{
   // Each part is preceded by a flag telling whether it follows. Order and types here must match
   // unpackUpdate exactly, since a difference in one part would make all later reads start at the
   // wrong bit.
   if (stream->writeFlag(mask & PlacementBit))
      for (U32 i = 0; i < 16; ++i)
         stream->write(mObjToWorld[i]);
   if (stream->writeFlag(mask & DataFileBit))
   {
      stream->write(mDataFileName);
      stream->write(mDataChecksum);
   }
   if (stream->writeFlag(mask & SpacingBit))
   {
      stream->write(mSampleSpacing);
      stream->writeFlag(mWrapsForever);
   }
   if (stream->writeFlag(mask & BaseTexResBit))
      stream->write(U32(mBaseTexResolution));
   stream->writeFlag(mask & ReshapeBit);
   if (stream->writeFlag(mask & ScreenErrorBit))
      stream->write(U32(mScreenErrorSetting));
   return 0;
}

void TerrainBlock::unpackUpdate(NetConnection*, BitStream* stream)
{
   if (stream->readFlag())
   {
      MatrixF transform;
      for (U32 i = 0; i < 16; ++i)
         stream->read(&transform[i]);
      // The transform is checked whole before setTransform passes it on. On failure the function
      // returns without reading the rest of the packet, leaving the block's previous placement in
      // force.
      if (!isFiniteMatrix(transform))
      {
         NetConnection::setLastError("Invalid packet. (TerrainBlock transform)");
         return;
      }
      setTransform(transform);
   }
   if (stream->readFlag())
   {
      String name;
      stream->read(name);
      stream->read(&mDataChecksum);
      if (stream->hasError())
         return;
      // Once added, the block must switch files through bindDataFile, which checks the name and
      // loads it. Before that the name is just stored, and onAdd performs the same check.
      if (isProperlyAdded())
         bindDataFile(name.utf8());
      else
         mDataFileName = name;
   }
   if (stream->readFlag())
   {
      F32 spacing = 1.0f;
      stream->read(&spacing);
      const bool tile = stream->readFlag();
      // Zero, negative and non-finite spacings are refused because findSquare divides by the
      // spacing. Neither the spacing nor the tile flag is stored in that case.
      if (!stream->hasError() && (!std::isfinite(spacing) || spacing <= 0.0f))
      {
         NetConnection::setLastError("Invalid packet. (TerrainBlock square size)");
         return;
      }
      mSampleSpacing = spacing;
      mWrapsForever = tile;
   }
   if (stream->readFlag())
   {
      U32 resolution = 0;
      stream->read(&resolution);
      if (stream->hasError())
         return;
      // The limit is applied while the number is still unsigned. Converted first, 4294967295 would
      // turn into -1 and slip under the maximum.
      mBaseTexResolution = S32(std::min(resolution, U32(MaxBaseTexResolution)));
      // Composed again at once, in memory only.
      if (isProperlyAdded())
         _updateBaseTexture(false);
   }
   // The flag is read first so that its bit is consumed even if the block is not yet added;
   // swapping the two conditions would shift the reads that follow. It comes after the file and
   // spacing parts, so the box and cell tree are rebuilt from the new values.
   if (stream->readFlag() && isProperlyAdded())
   {
      _refreshDataBox();
      _buildCellTree();
      mMaterialsDirty = true;
      mLayerIndexTexDirty = true;
   }
   if (stream->readFlag())
   {
      U32 screenError = 0;
      stream->read(&screenError);
      mScreenErrorSetting = S32(screenError);
   }
}

// --- point queries ------------------------------------------------------------------------------------------

bool TerrainBlock::findSquare(const Point2F& position, S32* x, S32* y, F32* fx, F32* fy) const
{
   // Positions are in the block's own space, since no transform is applied here. With a spacing of
   // 2 and 256 samples, x = -1 gives gx = -0.5, floor -1 and fraction 0.5; a tiled block maps it
   // to square 255, a single one returns false. The mask wraps correctly only while the size is a
   // power of two. The limit of 2.0e9 keeps the floor within the range of S32.
   TerrainFile* file = getFile();
   if (!file || !file->hasGrid())
      return false;
   const F32 s = 1.0f / mSampleSpacing;
   const F32 gx = position.x * s, gy = position.y * s;
   // Points no square can hold (and not-a-number) lie outside every block, tiled or not.
   if (!(std::fabs(gx) < 2.0e9f) || !(std::fabs(gy) < 2.0e9f))
      return false;
   // Squares start at the floor: a point just below 0 lies in the square to its left (a repeat of a tiled
   // block, nothing of a single one), never in square 0 with a negative fraction.
   const F32 ix = std::floor(gx);
   const F32 iy = std::floor(gy);
   const S32 size = S32(file->getSize());
   if (!mWrapsForever && (ix < 0.0f || iy < 0.0f || ix >= F32(size) || iy >= F32(size)))
      return false;
   *fx = gx - ix;
   *fy = gy - iy;
   *x = S32(ix) & (size - 1);
   *y = S32(iy) & (size - 1);
   return true;
}

void TerrainBlock::surfaceAt(S32 x, S32 y, F32 fx, F32 fy, F32* height, Point3F* normal) const
{
   const TerrainFile* file = getFile();
   const F32 h00 = TerrainFile::fromFixedHeight(file->getHeight(x, y));
   const F32 h10 = TerrainFile::fromFixedHeight(file->getHeight(x + 1, y));
   const F32 h01 = TerrainFile::fromFixedHeight(file->getHeight(x, y + 1));
   const F32 h11 = TerrainFile::fromFixedHeight(file->getHeight(x + 1, y + 1));
   const F32 ss = mSampleSpacing;
   // A rising diagonal joins corners 00 and 11, the other one joins 10 and 01. Each branch uses
   // only the three corners of its triangle, and both formulas agree on the diagonal, so the
   // height has no step there. With h00 = 0, h10 = 2, h11 = 6, fx = 0.5 and fy = 0.25 the height
   // is 0 + 1 + 1 = 2. The normal is unnormalized: minus the height change along x and along y,
   // with the spacing as z, here (-2, -4, spacing).
   if (file->getSquare(0, x, y).flags & HeightRangeNode::RisingDiagonal)
   {
      if (fy < fx)
      {
         *height = h00 + fx * (h10 - h00) + fy * (h11 - h10);
         normal->set(h00 - h10, h10 - h11, ss);
      }
      else
      {
         *height = h00 + fx * (h11 - h01) + fy * (h01 - h00);
         normal->set(h01 - h11, h00 - h01, ss);
      }
   }
   else if (fy < 1.0f - fx)
   {
      *height = h10 + (1.0f - fx) * (h00 - h10) + fy * (h01 - h00);
      normal->set(h00 - h10, h00 - h01, ss);
   }
   else
   {
      *height = h10 + (1.0f - fx) * (h01 - h11) + fy * (h11 - h10);
      normal->set(h01 - h11, h10 - h11, ss);
   }
}

bool TerrainBlock::getHeight(const Point2F& position, F32* height)
{
   S32 x, y;
   F32 fx, fy;
   // A hole counts as no ground, the same as a point outside the block. On false the caller's
   // height is left unwritten.
   if (!findSquare(position, &x, &y, &fx, &fy) || (getFile()->getSquare(0, x, y).flags & HeightRangeNode::Hole))
      return false;
   Point3F normal;
   surfaceAt(x, y, fx, fy, height, &normal);
   return true;
}

bool TerrainBlock::getNormal(const Point2F& position, Point3F* normal, bool normalize, bool skipEmpty)
{
   S32 x, y;
   F32 fx, fy;
   if (!findSquare(position, &x, &y, &fx, &fy))
      return false;
   // Holes still have corner heights, so a normal exists for them; the caller chooses through
   // skipEmpty whether it is wanted. The other queries refuse holes unconditionally.
   if (skipEmpty && (getFile()->getSquare(0, x, y).flags & HeightRangeNode::Hole))
      return false;
   F32 height;
   surfaceAt(x, y, fx, fy, &height, normal);
   if (normalize)
      normal->normalize();
   return true;
}

bool TerrainBlock::sampleNormalAndHeight(const Point2F& position, Point3F* normal, F32* height, bool normalize)
{
   S32 x, y;
   F32 fx, fy;
   if (!findSquare(position, &x, &y, &fx, &fy) || (getFile()->getSquare(0, x, y).flags & HeightRangeNode::Hole))
      return false;
   surfaceAt(x, y, fx, fy, height, normal);
   if (normalize)
      normal->normalize();
   return true;
}

bool TerrainBlock::sampleSurface(const Point2F& position, Point3F* normal, F32* height, U8* layer)
{
   S32 x, y;
   F32 fx, fy;
   if (!findSquare(position, &x, &y, &fx, &fy) || (getFile()->getSquare(0, x, y).flags & HeightRangeNode::Hole))
      return false;
   surfaceAt(x, y, fx, fy, height, normal);
   // Unlike the other queries, this one always returns a unit normal. The layer is that of the
   // square itself and is not blended with its neighbours.
   normal->normalize();
   *layer = getFile()->getLayerIndex(x, y);
   return true;
}

void TerrainBlock::getHeightRange(F32* min, F32* max) const
{
   const TerrainFile* file = getFile();
   // Without a file or grid the range is 0 to 0, so callers get defined numbers. Otherwise it is
   // read from the root node, with no scan over the samples.
   if (!file || !file->hasGrid())
   {
      *min = *max = 0.0f;
      return;
   }
   *min = TerrainFile::fromFixedHeight(file->getRoot().lowest);
   *max = TerrainFile::fromFixedHeight(file->getRoot().highest);
}

// --- edits --------------------------------------------------------------------------------------------------

void TerrainBlock::storeHeight(const Point2I& sample, F32 height)
{
   // Changes only the stored sample. The box, physics body and render cells follow in updateGrid,
   // so a group of edits can store all its heights and then make one call covering the changed
   // range.
   if (TerrainFile* file = getFile())
      file->setHeight(sample.x, sample.y, TerrainFile::toFixedHeight(height));
}

void TerrainBlock::updateGrid(const Point2I& min, const Point2I& max, bool updateClient)
{
   if (!mDataFile.isValid())
      return;
   // The file is shared with the server object in one process, so only a server updates its grid.
   if (isServerObject())
      mDataFile->updateGrid(min, max);
   // This has to follow the grid update because the box takes its heights from the grid's root.
   // The physics body and the listeners are told afterwards, when grid and box already agree with
   // the new samples.
   _refreshDataBox();
   if (mPhysicsBody)
      mPhysicsBody->onDataChanged();
   terrainChangedSignal().trigger(HeightsChanged, this, min, max);
   if (isClientObject())
      updateCells(min, max, false);
   // The local client object gets the same range with updateClient false, so the call goes one
   // level deep and stops. Listeners are triggered once for each of the two objects.
   if (isServerObject() && updateClient)
      if (TerrainBlock* client = dynamic_cast<TerrainBlock*>(getClientObject()))
         client->updateGrid(min, max, false);
}

void TerrainBlock::refreshLayers(const Point2I& min, const Point2I& max)
{
   // Cells are updated at once, while the layer index texture is only marked dirty. Heights are
   // untouched, so neither the box nor the physics body needs refreshing.
   updateCells(min, max, true);
   mLayerIndexTexDirty = true;
   terrainChangedSignal().trigger(LayersChanged, this, min, max);
}

U32 TerrainBlock::layerMaterialCount() const
{
   return mDataFile.isValid() ? mDataFile->mLayerMaterials.size() : 0;
}

TerrainMaterial* TerrainBlock::getLayerMaterial(U32 layer) const
{
   // With no file the count is 0, so this one range test also covers a missing file and returns
   // null.
   return layer < layerMaterialCount() ? mDataFile->mLayerMaterials[layer] : nullptr;
}

const char* TerrainBlock::layerMaterialName(U32 layer) const
{
   const TerrainMaterial* material = getLayerMaterial(layer);
   return material ? material->getInternalName() : nullptr;
}

void TerrainBlock::appendLayerMaterial(const String& name, S32 insertAt)
{
   if (!mDataFile.isValid())
      return;
   TerrainMaterial* material = TerrainMaterial::lookupOrMake(name.utf8());
   if (insertAt == -1)
   {
      mDataFile->mLayerMaterials.push_back(material);
      mDataFile->refreshHitMaterials();
   }
   mMaterialsDirty = true;
   mLayerIndexTexDirty = true;
}

void TerrainBlock::replaceLayerMaterial(U32 layer, const String& name)
{
   if (layer >= layerMaterialCount())
      return;
   // The material is swapped in its slot, so layer numbers stored in the squares stay valid. The
   // hit materials must be refreshed after the list changes, as they are kept separately from it.
   mDataFile->mLayerMaterials[layer] = TerrainMaterial::lookupOrMake(name.utf8());
   mDataFile->refreshHitMaterials();
   mMaterialsDirty = true;
   mLayerIndexTexDirty = true;
}

// --- the lightmap -------------------------------------------------------------------------------------------

void TerrainBlock::adoptLightBitmap(GBitmap* bitmap)
{
   // The block takes ownership of the bitmap. Passing the one it already holds is allowed, for
   // example after repainting it in place: nothing is deleted, but the texture is released so that
   // getLightMapTex builds a new one.
   if (bitmap != mLightBitmap)
      delete mLightBitmap;
   mLightBitmap = bitmap;
   releaseLightMapTexture();
}

void TerrainBlock::resetLightBitmap()
{
   if (!mLightBitmap)
      mLightBitmap = new GBitmap;
   // Memory is allocated again only if the size, format or mip count differs; otherwise the
   // existing bitmap is simply refilled with white, and its old texture dropped.
   if (mLightBitmap->getWidth() != mLightBitmapEdge || mLightBitmap->getHeight() != mLightBitmapEdge ||
       mLightBitmap->getFormat() != GFXFormatR8G8B8 || mLightBitmap->getNumMipLevels() != 1)
      mLightBitmap->allocateBitmap(mLightBitmapEdge, mLightBitmapEdge, false, GFXFormatR8G8B8);
   mLightBitmap->fillWhite();
   releaseLightMapTexture();
}

GFXTexHandle TerrainBlock::getLightMapTex()
{
   // The texture is made on first request and kept until it is released. With no bitmap or no
   // graphics device the handle comes back empty, so callers must be ready for that. The bitmap
   // remains the block's own, to be deleted in its destructor.
   if (!mLightTexture && mLightBitmap && GFXDevice::devicePresent())
      mLightTexture.set(mLightBitmap, &GFXDefaultStaticDiffuseProfile, false, "TerrainBlock::getLightMapTex()");
   return mLightTexture;
}
