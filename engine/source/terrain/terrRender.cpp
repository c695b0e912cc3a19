// Terrain blocks on screen: the layers' textures, the layer index texture, the base texture composed on
// the device and cached, the cell tree and the render instances of each pass.
#include "terrain/terrData.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/replaceFile.h"
#include "core/stream/stream.h"
#include "core/volume.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialManager.h"
#include "materials/shaderData.h"
#include "math/mFrustum.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "terrain/terrCell.h"
#include "terrain/terrCellMaterial.h"
#include "terrain/terrMaterial.h"

#include <algorithm>

namespace
{
   /// One corner of the quad the base texture is composed with.
   struct BlendVertex
   {
      Point3F point;
      Point2F uv;
   };

   const GFXVertexLayout* blendVertexLayout()
   {
      // Built on the first call and kept from then on. It has to match BlendVertex, a position
      // followed by a texture coordinate, because those structs are copied straight into the
      // vertex buffer.
      static GFXVertexLayout* sLayout = nullptr;
      if (!sLayout)
      {
         sLayout = new GFXVertexLayout;
         sLayout->initPT();
      }
      return sLayout;
   }

   /// The smallest power of two at least as large (0 stays 0).
   U32 nextPow2(U32 value)
   {
      if (value == 0)
         return 0;
      U32 size = 1;
      // 1000 gives 1024, and 1024 stays 1024. The second condition stops at the highest bit: one
      // more shift would make size 0, and the loop would never end.
      while (size < value && size < 0x80000000u)
         size <<= 1;
      return size;
   }
}

// --- layers ------------------------------------------------------------------------------------------------

void TerrainBlock::_updateMaterials()
{
   const U32 count = layerMaterialCount();
   // Textures are indexed by layer number. Clearing first leaves an empty handle for a layer
   // without a material or diffuse map, and _updateBaseTexture() skips such a slot without
   // shifting the others.
   mLayerDiffuseTextures.clear();
   mLayerDiffuseTextures.setSize(count);
   mLargestDetailDistance = 0.0f;
   for (U32 i = 0; i < count; ++i)
   {
      const TerrainMaterial* material = getLayerMaterial(i);
      if (!material)
         continue;
      if (GFXDevice::devicePresent() && !material->getDiffuseMap().isEmpty())
         mLayerDiffuseTextures[i].set(material->getDiffuseMap(), &GFXDefaultStaticDiffuseProfile,
                                      "TerrainBlock::_updateMaterials() - DiffuseMap");
      // Only layers with a detail map count. _renderBlock() uses the largest distance to decide
      // which cells are near enough for their own material.
      if (!material->getDetailMap().isEmpty() && material->getDetailDistance() > mLargestDetailDistance)
         mLargestDetailDistance = material->getDetailDistance();
   }
   if (mRootCell)
      mRootCell->releaseMaterials();
}

void TerrainBlock::_updateLayerIndexTex()
{
   TerrainFile* file = getFile();
   if (!file || !GFXDevice::devicePresent())
      return;
   const U32 size = file->getSize();
   // The texture is made again only when the terrain size changed; otherwise its texels are
   // overwritten in place. The test after it catches a failed creation.
   if (!mLayerIndexTex || mLayerIndexTex.getWidth() != size || mLayerIndexTex.getHeight() != size)
      mLayerIndexTex.set(size, size, GFXFormatR8G8B8A8, &TerrainLayerTexProfile, "", 1, 0);
   if (!mLayerIndexTex)
      return;
   GFXLockedRect* locked = mLayerIndexTex->lock(0);
   if (!locked || !locked->bits)
      return;

   // Each texel: the sample's layer, then those of the next sample in the array (the first of the next
   // row at a row's end), the sample below and the one after it; past the end, the sample's own.
   const U8* layers = file->mLayerIndices.address();
   // Counted in 64 bits, since a size of 65536 squared is already 2^32 and would wrap to 0 in 32.
   const U64 count = U64(size) * size;
   for (U32 y = 0; y < size; ++y)
   {
      // Rows are written one by one: a device may pad them beyond their pixels.
      U8* row = locked->bits + S64(y) * locked->pitch;
      for (U32 x = 0; x < size; ++x)
      {
         const U64 i = U64(y) * size + x;
         const U8 own = layers[i];
         // With size 4, sample 3 ends the first row and stores the layers of samples 3, 4, 7 and
         // 8. Sample 15 is the last: 16, 19 and 20 lie past the end, so all four channels hold its
         // own layer.
         auto neighbour = [&](U64 at) { return at < count ? layers[at] : own; };
         U8* texel = row + x * 4;
         texel[0] = own;
         texel[1] = neighbour(i + 1);
         texel[2] = neighbour(i + size);
         texel[3] = neighbour(i + size + 1);
      }
   }
   mLayerIndexTex->unlock(0);
}

// --- the base texture --------------------------------------------------------------------------------------

bool TerrainBlock::_initBlendShader()
{
   // Every failure returns before mBlendShader is set, so the next _updateBaseTexture() tries
   // again, for instance once the shader data has been defined.
   ShaderData* data = dynamic_cast<ShaderData*>(Sim::findObject("TerrainBlendShader"));
   if (!data || !GFXDevice::devicePresent())
      return false;
   GFXShader* shader = data->getShader();
   if (!shader)
      return false;
   mBlendShader = shader;
   mBlendConsts = shader->allocConstBuffer();
   mBlendTexScaleHandle = shader->getShaderConstHandle("$texScale");
   mBlendTexIdHandle = shader->getShaderConstHandle("$texId");
   mBlendLayerSizeHandle = shader->getShaderConstHandle("$layerSize");
   mBlendTarget = GFX->allocRenderToTextureTarget();

   GFXStateBlockDesc desc;
   desc.samplersDefined = true;
   // Indices must not be filtered: halfway between layers 1 and 3 a linear sampler would read 2, a
   // layer neither sample has.
   desc.samplers[0] = GFXSamplerStateDesc::getClampPoint(); // the layer index texture
   desc.samplers[1] = GFXSamplerStateDesc::getWrapLinear(); // a layer's diffuse texture
   desc.setZReadWrite(false, false);
   // Each layer is drawn over the ones before it, weighted by the alpha its shader puts out, so
   // the order of the layers matters.
   desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setCullMode(GFXCullNone);
   mBlendStateBlock = GFX->createStateBlock(desc);
   return true;
}

// Composes all textured layers into one square texture, with one quad over the whole target for
// each layer. The result goes either to the cache file or into mBaseTex, as writeToCache says, and
// the device state it changed is put back or cleared at the end.
void TerrainBlock::_updateBaseTexture(bool writeToCache)
{
   if (!GFXDevice::devicePresent() || !getFile())
      return;
   if (!mBlendShader && !_initBlendShader())
      return;

   // A negative resolution counts as 0. A resolution of 1500 becomes 2048, and then 1024 on a card
   // that reports no more than that.
   U32 texSize = nextPow2(U32(std::max(mBaseTexResolution, 0)));
   const U32 maxSize = GFX->getCardProfiler() ? GFX->getCardProfiler()->getCapability("maxTextureSize", 1024) : 1024;
   texSize = std::min(texSize, maxSize);
   // A size of 0 gives nothing to compose into: the current base texture stays.
   if (texSize == 0)
      return;

   PROFILE_SCOPE(TerrainBlock_UpdateBaseTexture);
   // The call may come in the middle of a frame, so only a scene begun here is ended here.
   const bool beganScene = !GFX->isInsideScene();
   if (beganScene)
      GFX->beginScene();
   GFX->enterDebugEvent(ColorI(0, 255, 0, 255), "TerrainBlock_UpdateBaseTexture");

   // Half a texel in clip units, so that each pixel samples the layers at its centre.
   const F32 offX = 2.0f * GFX->getPixelCenterOffset() / F32(texSize);
   // Clip space is 2 wide, so with 1024 pixels one pixel takes 2/1024. A pixel centre offset of
   // 0.5 gives 1/1024, half of that; an offset of 0 leaves the quad exactly on the target's edges.
   const F32 offY = offX;
   BlendVertex corners[4] = {
      {Point3F(-1.0f - offX, offY - 1.0f, 0.0f), Point2F(0.0f, 1.0f)},
      {Point3F(-1.0f - offX, offY + 1.0f, 0.0f), Point2F(0.0f, 0.0f)},
      {Point3F(1.0f - offX, offY + 1.0f, 0.0f), Point2F(1.0f, 0.0f)},
      {Point3F(1.0f - offX, offY - 1.0f, 0.0f), Point2F(1.0f, 1.0f)},
   };
   // OpenGL counts texture rows from the bottom, so v is flipped to keep the composed image the
   // same way up as on other devices.
   if (GFX->getAdapterType() == OpenGL)
      for (BlendVertex& corner : corners)
         corner.uv.y = 1.0f - corner.uv.y;
   GFXVertexBufferHandleBase vertices;
   vertices.set(GFX, 4, blendVertexLayout(), sizeof(BlendVertex), GFXBufferTypeVolatile);
   if (BlendVertex* out = vertices ? static_cast<BlendVertex*>(vertices->lock(0, 4)) : nullptr)
   {
      std::copy(corners, corners + 4, out);
      vertices->unlock();
   }

   GFXTexHandle target;
   // The current base texture is drawn into again only if it is a render target of the right
   // format and size. Any other one, such as a plain loaded texture, gets a new target instead.
   if (mBaseTex && mBaseTex->mProfile && mBaseTex->mProfile->isRenderTarget() &&
       mBaseTex.getFormat() == GFXFormatR8G8B8A8 && mBaseTex.getWidth() == texSize && mBaseTex.getHeight() == texSize)
      target = mBaseTex;
   else
      target.set(texSize, texSize, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "", 1, 0);

   // Switching render targets can change the viewport, so the caller's is kept here and set again
   // after the pop.
   const RectI viewport = GFX->getViewport();
   GFX->pushActiveRenderTarget();
   GFX->setShader(mBlendShader);
   GFX->setShaderConstBuffer(mBlendConsts);
   GFX->setStateBlock(mBlendStateBlock);
   GFX->setVertexBuffer(vertices);
   if (target && mBlendTarget)
   {
      mBlendTarget->attachTexture(GFXTextureTarget::Color0, target);
      GFX->setActiveRenderTarget(mBlendTarget);
      // Layer boundaries blend with what lies below the first layer: start from opaque black, not from
      // whatever the texture held.
      GFX->clear(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);

      GFX->setTexture(0, mLayerIndexTex);
      mBlendConsts->set(mBlendLayerSizeHandle, mLayerIndexTex ? F32(mLayerIndexTex.getWidth()) : 0.0f);
      const F32 worldSize = F32(getFile()->getSize()) * mSampleSpacing;
      for (U32 i = 0; i < mLayerDiffuseTextures.size(); ++i)
      {
         // The loop index goes to the shader as the layer's id and has to equal the number stored
         // in the layer index texture, so empty slots are skipped and not closed up.
         if (!mLayerDiffuseTextures[i])
            continue;
         const TerrainMaterial* material = getLayerMaterial(i);
         const F32 diffuseSize = material ? material->getDiffuseSize() : 0.0f;
         // The scale is how often the texture repeats across the terrain: 256 samples spaced 2
         // apart make 512 units, and a diffuse size of 4 gives 128 repeats. A size of almost 0, or
         // no material, gives 1 and avoids the division.
         const F32 scale = diffuseSize <= -1e-6f || diffuseSize >= 1e-6f ? worldSize / diffuseSize : 1.0f;
         GFX->setTexture(1, mLayerDiffuseTextures[i]);
         mBlendConsts->set(mBlendTexScaleHandle, Point2F(scale, -scale));
         mBlendConsts->set(mBlendTexIdHandle, F32(i));
         GFX->drawPrimitive(GFXTriangleFan, 0, 2);
      }
      // Resolved before the target is detached, so that the finished image is in the texture when
      // it is copied or sampled below.
      mBlendTarget->resolve();
   }
   // Nothing used here stays bound. In particular the target is detached before the terrain
   // samples it as its base texture.
   GFX->setShader(nullptr);
   GFX->setShaderConstBuffer(nullptr);
   GFX->setVertexBuffer(nullptr);
   GFX->setTexture(0, nullptr);
   GFX->setTexture(1, nullptr);
   if (mBlendTarget)
      mBlendTarget->detachAll();
   GFX->popActiveRenderTarget();
   GFX->setViewport(viewport);
   if (beganScene)
      GFX->endScene();

   if (target)
   {
      if (writeToCache)
      {
         GBitmap bitmap(texSize, texSize, false, GFXFormatR8G8B8A8);
         if (target->copyToBmp(&bitmap))
         {
            // The blends leave partial coverage in alpha, which DXT1 would keep as holes of transparent
            // black: the base texture is an opaque colour map.
            for (U32 y = 0; y < texSize; ++y)
               for (U32 x = 0; x < texSize; ++x)
                  bitmap.getAddress(S32(x), S32(y))[3] = 255;
            // The smaller levels are derived from the full one, so they are made only after its
            // alpha has been set to 255.
            bitmap.extrudeMipLevels();
            if (DDSFile* dds = DDSFile::createFromBitmap(&bitmap))
            {
               if (dds->compressDXT(GFXFormatDXT1))
                  // Through a sibling file: a failed write keeps the cache there was.
                  Varnok::FS::ReplaceFile(_baseTexCachePath(), [dds](Stream& stream) { return dds->write(stream); });
               delete dds;
            }
         }
      }
      else
         mBaseTex = target;
   }
   GFX->leaveDebugEvent();
}

// --- the cell tree -----------------------------------------------------------------------------------------

void TerrainBlock::_buildCellTree()
{
   // The debug list holds plain pointers into the tree, so it is emptied before the cells are
   // deleted.
   mCellsForDebug.clear();
   delete mRootCell;
   mRootCell = nullptr;
   if (!getFile())
      return;
   mRootCell = TerrCell::createRoot(this);
   // One primitive buffer serves all the cells: _renderBlock() hands the same one to each
   // instance, and only the vertex buffer and draw range differ.
   TerrCell::allocPrimBuffer(mCellPrimBuffer);
}

// The corners are inclusive and may come in either order. Cells must exist already; before
// _buildCellTree() the call does nothing.
void TerrainBlock::updateCells(const Point2I& min, const Point2I& max, bool layersOnly)
{
   if (!mRootCell || !getFile())
      return;
   const S32 size = S32(getFile()->getSize());
   // A sample's change moves the vertices there and one sample before it (their slope and normal look one
   // sample on); the far edges read the first row and column, so the rectangle is also tried one terrain
   // over in each direction.
   const S32 x0 = std::min(min.x, max.x) - 1, x1 = std::max(min.x, max.x);
   const S32 y0 = std::min(min.y, max.y) - 1, y1 = std::max(min.y, max.y);
   const RectI terrain(-1, -1, size + 2, size + 2);
   // With size 256, a change at x = 0 covers -1 to 0. Moved by 256 it covers 255 to 256 and
   // reaches the cells at the far edge; moved by -256 it misses the terrain and is dropped.
   for (S32 dy : {0, -size, size})
      for (S32 dx : {0, -size, size})
      {
         RectI rect(x0 + dx, y0 + dy, x1 - x0 + 1, y1 - y0 + 1);
         // The intersection test clips the rectangle it is called on, so it works on a copy and
         // the cells get the whole rectangle.
         RectI overlap = rect;
         if (overlap.intersect(terrain))
            mRootCell->updateGrid(rect, layersOnly);
      }
}

// --- rendering ---------------------------------------------------------------------------------------------

bool TerrainBlock::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(TerrainBlock_prepRenderImage);
   // The same state and key are handled once, so a block asked again within one pass does not add
   // its cells twice.
   if (!state || (state == mPrevPrepState && stateKey == mPrevPrepKey))
      return false;
   mPrevPrepState = state;
   mPrevPrepKey = stateKey;

   bool visible = state->isRenderEverything() || state->isObjectRendered(this);
   // The first preparation draws whatever the visibility test said, and switches the whole state
   // to rendering everything.
   if (!mEverPrepared)
   {
      mEverPrepared = true;
      state->setRenderEverything(true);
      visible = true;
   }
   if (visible)
      _renderBlock(state);
   // The result is false on every path: the instances have already been added to the render pass
   // by _renderBlock().
   return false;
}

void TerrainBlock::_renderBlock(SceneState* state)
{
   PROFILE_SCOPE(TerrainBlock_RenderBlock);
   RenderPassManager* pass = state->getRenderPass();
   if (!mRootCell || !pass)
      return;

   Point3F camPos = state->getCameraPosition();
   // The camera goes into the block's own space, where the cells' bounding spheres are, so
   // distances can be taken without moving each cell.
   getRenderWorldTransform().mulP(camPos);

   if (!mDefaultShadowMatInst)
      mDefaultShadowMatInst =
         MaterialManager::get()->createMatInstanceDefault("AL_DefaultShadowMaterial", TerrCell::getVertexLayout());
   if (!mBaseOnlyMaterial)
   {
      mBaseOnlyMaterial = new TerrainCellMaterial;
      mBaseOnlyMaterial->init(this, 0, false, true);
   }

   Frustum frustum = state->getFrustum();
   frustum.mulL(getRenderWorldTransform());
   // A reflection mirrors the view, which turns the planes to face the wrong way; uninverted, they
   // would cull what is visible.
   if (state->isReflectPass())
      frustum.invertPlanes();

   // Materials come first because composing the base texture draws with the layer textures that
   // this step loads.
   if (mMaterialsDirty)
   {
      _updateMaterials();
      mMaterialsDirty = false;
   }
   // The index texture is refreshed before the base texture, which reads it to place each layer.
   // An empty mBaseTex is enough to get here, so dropping it elsewhere causes a new composition.
   if (mLayerIndexTexDirty || !mBaseTex)
   {
      _updateLayerIndexTex();
      _updateBaseTexture(false);
      mLayerIndexTexDirty = false;
   }

   // Static so that its storage is reused between frames. All blocks share it, so its contents
   // last only until the next call, and two calls must not overlap.
   static Vector<TerrCell*> sCells;
   sCells.clear();
   mRootCell->collectVisible(frustum, state, camPos, sCells);

   const MatrixF* objectToWorld = pass->allocMatrix(getRenderTransform());
   const bool reflect = state->isReflectPass();
   const bool lit = state->isDiffusePass() || reflect;
   LightManager* lights = lit ? state->getLightManager() : nullptr;
   const U32 terrainType = RenderPassManager::RIT_Terrain.getHashCaseInsensitive();

   for (TerrCell* cell : sCells)
   {
      TerrainRenderInst* inst = pass->allocInst<TerrainRenderInst>();
      inst->type = terrainType;
      const SphereF sphere = cell->getBoundingSphere();
      if (lights)
      {
         SphereF world = sphere;
         getRenderTransform().mulP(world.center);
         // At most four lights are taken for each cell. The reset keeps one cell's lights from
         // being carried over to the next.
         lights->setupLightsForSphere(nullptr, world, 4);
         lights->getBestLights(inst->lights, 4);
         lights->resetLights();
      }
      cell->getDrawPrimitive(&inst->prim, &inst->vertexBuffer);
      inst->mat = mDefaultShadowMatInst;
      inst->primitiveBuffer = mCellPrimBuffer;
      inst->objectToWorld = objectToWorld;
      if (lit)
      {
         // Within the largest detail distance (and the cell's own reach) the layers are drawn in detail.
         const F32 distanceSq = (camPos - sphere.center).lenSquared();
         const F32 fade = (mLargestDetailDistance + sphere.radius) * smDetailScale;
         // With a detail distance of 50, a radius of 20 and a scale of 1, the reach is 70. A cell
         // centre 60 away compares 4900 with 3600 and gets its own material; at 80 it is 6400 and
         // gets the base texture alone. Reflections take the base texture at any distance.
         if (reflect || !(fade * fade > distanceSq))
            inst->cellMat = mBaseOnlyMaterial;
         else
            inst->cellMat = cell->getCellMaterial();
      }
      // Cells with the same layers share a key, so the pass can sort them next to each other.
      inst->primaryKey = U32(cell->getLayerMask());
      inst->secondaryKey = 0;
      pass->addInst(inst);
   }

   if (state->isDiffusePass() && !sCells.empty() && smDebugRender)
   {
      // Copied because the delegate runs later, when the pass is drawn, and sCells may have been
      // refilled by then.
      mCellsForDebug = sCells;
      ObjectRenderInst* ri = pass->allocRenderInst();
      ri->type = RenderPassManager::RIT_ObjectTranslucent.getHashCaseInsensitive();
      ri->renderDelegate.bind(this, &TerrainBlock::_renderDebugCells);
      pass->addInst(ri);
   }
}

void TerrainBlock::_renderDebugCells(ObjectRenderInst*, SceneState*, BaseMatInstance*)
{
   if (!GFXDevice::devicePresent())
      return;
   GFX->pushWorldMatrix();
   GFX->multWorld(getRenderTransform());
   for (const TerrCell* cell : mCellsForDebug)
      cell->drawBounds();
   // Emptied once drawn, so that the pointers do not outlive this frame's use of them.
   mCellsForDebug.clear();
   GFX->popWorldMatrix();
}

// --- events ------------------------------------------------------------------------------------------------

bool TerrainBlock::_onTextureManagerEvent(U32 code)
{
   // Other events change nothing. Emptying mBaseTex is all the recovery needs, since
   // _renderBlock() composes whenever there is none; a base texture that is not a render target is
   // kept.
   if (code != GFXTextureManager::ZombifyEvent)
      return true;
   // A composed base texture lives in a render target, which a reset loses; it is composed again.
   if (mBaseTex && mBaseTex->mProfile && mBaseTex->mProfile->isRenderTarget())
      mBaseTex = nullptr;
   mLightTexture = GFXTexHandle();
   return true;
}

void TerrainBlock::_onLightManagerActivate(const char*, bool activating)
{
   if (!activating)
      return;
   // Materials made under the previous light manager are dropped. The base-only one is made again
   // by the next _renderBlock().
   if (mRootCell)
      mRootCell->releaseMaterials();
   delete mBaseOnlyMaterial;
   mBaseOnlyMaterial = nullptr;
}

void TerrainBlock::releaseRenderState()
{
   // The signals go first, so no event reaches a half-released block. The flag makes a second call
   // skip the removal.
   if (mListening)
   {
      GFXTextureManager::getEventSignal().remove(this, &TerrainBlock::_onTextureManagerEvent);
      LightManager::activateSignal().remove(this, &TerrainBlock::_onLightManagerActivate);
      mListening = false;
   }
   // The pointers to cells go before the tree that owns those cells.
   mCellsForDebug.clear();
   delete mBaseOnlyMaterial;
   mBaseOnlyMaterial = nullptr;
   delete mDefaultShadowMatInst;
   mDefaultShadowMatInst = nullptr;
   delete mRootCell;
   mRootCell = nullptr;
   mBaseTex = nullptr;
   mLayerIndexTex = nullptr;
   mLayerDiffuseTextures.clear();
   mCellPrimBuffer = nullptr;
   mBlendConsts = nullptr;
   // An empty shader handle makes the next _updateBaseTexture() run _initBlendShader() again,
   // which sets up the rest of the blend objects.
   mBlendShader = nullptr;
   mBlendStateBlock = nullptr;
   mBlendTarget = nullptr;
}
