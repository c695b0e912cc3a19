// The Direct3D 9 device: drawing, buffers and their volatile pools, declarations, lights, the clip
// rectangle, and what a reset releases and makes again.
#include "gfx/D3D9/gfxD3D9Device.h"

#include "console/console.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/gfxD3D9Query.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"
#include "gfx/D3D9/gfxD3D9StateBlock.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/screenshot.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxResource.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxVertexLayout.h"
#include "platform/profiler.h"

#include <algorithm>

namespace
{
   // Direct3D does not allow D3DUSAGE_DYNAMIC in the managed pool, so this usage goes with
   // D3DPOOL_DEFAULT throughout.
   const DWORD sDynamicUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;

   D3DCOLORVALUE colorValue(const ColorF& color)
   {
      return D3DCOLORVALUE{color.red, color.green, color.blue, color.alpha};
   }

   D3DVECTOR vector(const Point3F& point)
   {
      return D3DVECTOR{point.x, point.y, point.z};
   }

   /// The usage of a vertex element by its semantic; texture coordinates for any other name.
   BYTE declUsage(const String& semantic)
   {
      const struct
      {
         const char* semantic;
         D3DDECLUSAGE usage;
      } usages[] = {{"POSITION", D3DDECLUSAGE_POSITION}, {"NORMAL", D3DDECLUSAGE_NORMAL},
                    {"COLOR", D3DDECLUSAGE_COLOR},       {"TANGENT", D3DDECLUSAGE_TANGENT},
                    {"BINORMAL", D3DDECLUSAGE_BINORMAL}};
      for (const auto& entry : usages)
         if (semantic == entry.semantic)
            return entry.usage;
      // An unknown semantic is not an error: it reaches the shader as a texture coordinate with
      // the element's own index.
      return D3DDECLUSAGE_TEXCOORD;
   }
}

// Clamps each channel to 0..1 and drops the fraction after scaling: 0.5 gives 127, and 2.0 gives
// 255 instead of spilling into the neighbouring channel.
D3DCOLOR GFXD3D9ColorF(const ColorF& color)
{
   const auto channel = [](F32 value) { return U32(std::clamp(value, 0.0f, 1.0f) * 255.0f); };
   return D3DCOLOR_ARGB(channel(color.alpha), channel(color.red), channel(color.green), channel(color.blue));
}

// Takes over the caller's reference to d3d: none is added here, yet the destructor releases one.
// The translation tables are filled now because the buffer and draw calls index them.
GFXD3D9Device::GFXD3D9Device(IDirect3D9* d3d, U32 adapterIndex) : mD3D(d3d), mAdapterIndex(adapterIndex)
{
   GFXD3D9EnumTranslate::init();
}

GFXD3D9Device::~GFXD3D9Device()
{
   // State and constant references go first, while the Direct3D device still exists. zombify()
   // then releases the default-pool objects, and only after that do the cached declarations and
   // the device follow.
   mCurrentStateBlock = nullptr;
   mNewStateBlock = nullptr;
   mCurrentConstBuffer = nullptr;
   zombify();
   for (auto& entry : mVertexDecls)
      destroyD3DResource(entry.second);
   mVertexDecls.clear();
   mVolatileVBList.clear();
   mDynamicPB = nullptr;
   destroyD3DResource(mDeviceDepthStencil);
   destroyD3DResource(mDeviceBackbuffer);
   mDeviceDepthStencil = mDeviceBackbuffer = nullptr;
   if (mD3DDevice)
   {
      // One reference is ours; the count left over shows what is still held elsewhere.
      const ULONG remaining = mD3DDevice->AddRef() - 2;
      mD3DDevice->Release();
      Con::printf("Cur. D3DDevice ref count=%d", S32(remaining));
   }
   destroyD3DResource(mD3D);
   destroyD3DResource(mD3DDevice);
   mD3D = nullptr;
   mD3DDevice = nullptr;
   delete mCardProfiler;
   mCardProfiler = nullptr;
   setScreenShot(nullptr);
}

// Runs the base class's release first and then empties the texture manager, while the Direct3D
// device is still alive.
void GFXD3D9Device::releaseBeforeDestroy()
{
   GFXDevice::releaseBeforeDestroy();
   if (mTextureManager)
      mTextureManager->killAll();
}

// Takes ownership of the module passed in. The global pointer is cleared before the old module is
// deleted, so it is not left dangling, and is left alone when it belongs to another device.
// Passing null just drops the current module.
void GFXD3D9Device::setScreenShot(ScreenShot* screenShot)
{
   // Each device owns its module; the process's module is the newest one.
   if (gScreenShot == mScreenShot)
      gScreenShot = nullptr;
   delete mScreenShot;
   mScreenShot = screenShot;
   if (screenShot)
      gScreenShot = screenShot;
}

void GFXD3D9Device::destroyD3DResource(IDirect3DUnknown9* object)
{
   if (object)
      object->Release();
}

// --- buffers ----------------------------------------------------------------------------------------------

GFXVertexBuffer* GFXD3D9Device::allocVertexBuffer(U32 numVerts, const GFXVertexLayout* layout, U32 vertSize,
                                                  GFXBufferType bufferType)
{
   GFXD3D9VertexBuffer* buffer = new GFXD3D9VertexBuffer(this, numVerts, layout, vertSize, bufferType);
   // A volatile buffer gets no storage, declaration or registration here; its vb stays null until
   // it takes them from a pool.
   if (bufferType == GFXBufferTypeVolatile)
      return buffer;

   buffer->registerResourceWithDevice(this);
   allocVertexDecl(buffer);
   const bool isStatic = bufferType == GFXBufferTypeStatic;
   // Static buffers are created without D3DUSAGE_WRITEONLY, so their contents may also be read
   // through a lock.
   if (!mD3DDevice || FAILED(mD3DDevice->CreateVertexBuffer(numVerts * vertSize, isStatic ? 0 : sDynamicUsage, 0,
                                                            isStatic ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT,
                                                            &buffer->vb, nullptr)))
   {
      // The caller's handle gets nothing rather than a buffer that cannot be locked.
      Con::errorf("GFXD3D9Device::allocVertexBuffer - could not make a buffer of %u vertices of %u bytes",
                  numVerts, vertSize);
      buffer->vb = nullptr;
      delete buffer;
      return nullptr;
   }
   return buffer;
}

GFXPrimitiveBuffer* GFXD3D9Device::allocPrimitiveBuffer(U32 numIndices, U32 numPrimitives, GFXBufferType bufferType)
{
   GFXD3D9PrimitiveBuffer* buffer = new GFXD3D9PrimitiveBuffer(this, numIndices, numPrimitives, bufferType);
   // Volatile buffers are registered too, unlike volatile vertex buffers: resurrect() finds them
   // through the resource list to give them the new shared index buffer.
   buffer->registerResourceWithDevice(this);
   if (bufferType == GFXBufferTypeVolatile)
   {
      // The strong reference keeps the shared buffer object alive, while ib is a plain copy of its
      // pointer with no reference of its own. Before the first resurrect() there is no shared
      // buffer and ib is null, which makes drawIndexedPrimitive() skip the draw.
      buffer->mVolatileBuffer = mDynamicPB;
      buffer->ib = mDynamicPB.isNull() ? nullptr : mDynamicPB->ib;
      return buffer;
   }
   const bool isStatic = bufferType == GFXBufferTypeStatic;
   // Indices are 16 bits wide, so one buffer can address at most 65536 vertices from its start
   // vertex.
   if (!mD3DDevice || FAILED(mD3DDevice->CreateIndexBuffer(numIndices * sizeof(U16),
                                                           isStatic ? DWORD(D3DUSAGE_WRITEONLY) : sDynamicUsage,
                                                           D3DFMT_INDEX16,
                                                           isStatic ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, &buffer->ib,
                                                           nullptr)))
   {
      Con::errorf("GFXD3D9Device::allocPrimitiveBuffer - could not make a buffer of %u indices", numIndices);
      buffer->ib = nullptr;
      delete buffer;
      return nullptr;
   }
   return buffer;
}

// Finds a pool by the content of its layout and not just its address, so two separate but equal
// layouts share one pool. A null layout matches only a pool with a null layout. The result is
// borrowed from mVolatileVBList and must not be kept across zombify(), which empties that list.
GFXD3D9VertexBuffer* GFXD3D9Device::findVBPool(const GFXVertexLayout* layout)
{
   for (U32 i = 0; i < mVolatileVBList.size(); ++i)
   {
      const GFXVertexLayout* poolLayout = mVolatileVBList[i]->mVertexLayout;
      if (poolLayout == layout || (poolLayout && layout && poolLayout->isEqual(*layout)))
         return mVolatileVBList[i].getPointer();
   }
   return nullptr;
}

// Makes the pool for a layout that findVBPool() did not find. It does not look for an existing one
// itself, so calling it without that search would add a second pool for the same layout. The pool
// is created with 0 vertices, as its real capacity is MaxDynamicVerts.
GFXD3D9VertexBuffer* GFXD3D9Device::createVBPool(const GFXVertexLayout* layout, U32 vertexSize)
{
   GFXD3D9VertexBuffer* pool = new GFXD3D9VertexBuffer(this, 0, layout, vertexSize, GFXBufferTypeVolatile);
   pool->mIsPool = true;
   // Listed before its storage is made, so a pool that fails stays in the list with a null vb.
   // Later searches find it again instead of repeating the failed creation, until zombify() clears
   // the list.
   mVolatileVBList.push_back(pool);
   allocVertexDecl(pool);
   if (!mD3DDevice || FAILED(mD3DDevice->CreateVertexBuffer(vertexSize * MaxDynamicVerts, sDynamicUsage, 0,
                                                            D3DPOOL_DEFAULT, &pool->vb, nullptr)))
   {
      pool->vb = nullptr;
      Con::errorf("GFXD3D9Device::createVBPool - could not make a volatile pool of %u-byte vertices", vertexSize);
   }
   return pool;
}

// Releases the storage only; the buffer object stays. Clearing vb makes a second call harmless and
// lets the draw calls see that there is nothing to read.
void GFXD3D9Device::deallocVertexBuffer(GFXD3D9VertexBuffer* buffer)
{
   destroyD3DResource(buffer->vb);
   buffer->vb = nullptr;
}

// Gives the buffer a declaration shared by every layout with the same description. The buffer
// holds no reference to it: the cache does, until the device is destroyed, so declarations are
// kept over a reset. A buffer that already has one, or has no layout, is left as it is.
void GFXD3D9Device::allocVertexDecl(GFXD3D9VertexBuffer* buffer)
{
   if (buffer->decl || !buffer->mVertexLayout)
      return;
   const GFXVertexLayout& layout = *buffer->mVertexLayout;
   const std::string key = layout.getDescription().utf8();
   auto found = mVertexDecls.find(key);
   if (found != mVertexDecls.end())
   {
      buffer->decl = found->second;
      return;
   }

   Vector<D3DVERTEXELEMENT9> elements;
   U32 offset = 0;
   for (U32 i = 0; i < layout.getElementCount(); ++i)
   {
      const GFXVertexLayout::Element& element = layout.getElement(i);
      D3DVERTEXELEMENT9 out = {};
      out.Stream = 0;
      // Elements are packed in layout order in stream 0 with no gaps: after a 12-byte element the
      // next one starts at offset 12. The vertex structure the caller fills must be packed the
      // same way.
      out.Offset = WORD(offset);
      out.Type = element.type < GFXDeclType_COUNT ? BYTE(GFXD3D9DeclType[element.type]) : BYTE(D3DDECLTYPE_UNUSED);
      out.Method = D3DDECLMETHOD_DEFAULT;
      out.Usage = declUsage(element.semantic);
      // Only texture coordinates keep their index; the other usages are always number 0, so a
      // layout can hold just one of each.
      out.UsageIndex = out.Usage == D3DDECLUSAGE_TEXCOORD ? BYTE(element.index) : BYTE(0);
      elements.push_back(out);
      offset += GFXVertexLayout::getElementSize(element.type);
   }
   // CreateVertexDeclaration takes no count and reads up to this end marker.
   elements.push_back(D3DDECL_END);

   IDirect3DVertexDeclaration9* decl = nullptr;
   if (!mD3DDevice || FAILED(mD3DDevice->CreateVertexDeclaration(elements.address(), &decl)))
   {
      // A failure is not cached, so the next buffer with this layout tries again; this one keeps a
      // null declaration.
      Con::errorf("GFXD3D9Device::allocVertexDecl - could not make the declaration of '%s'", key.c_str());
      return;
   }
   mVertexDecls[key] = decl;
   buffer->decl = decl;
}

void GFXD3D9Device::setVertexBuffer(GFXD3D9VertexBuffer* buffer)
{
   // Recorded even without a device, since the draw calls test mCurrentVB. A null buffer leaves
   // the old stream bound in Direct3D, but nothing is drawn from it because those tests fail
   // first.
   mCurrentVB = buffer;
   if (!buffer || !mD3DDevice)
      return;
   mD3DDevice->SetVertexDeclaration(buffer->decl);
   mD3DDevice->SetStreamSource(0, buffer->vb, 0, buffer->mVertexSize);
}

void GFXD3D9Device::setPrimitiveBuffer(GFXD3D9PrimitiveBuffer* buffer)
{
   // The index offset of a volatile buffer is not applied here; drawIndexedPrimitive() adds
   // mVolatileStart to the start index.
   mCurrentPB = buffer;
   if (mD3DDevice)
      mD3DDevice->SetIndices(buffer ? buffer->ib : nullptr);
}

// --- drawing ----------------------------------------------------------------------------------------------

void GFXD3D9Device::drawPrimitive(GFXPrimitiveType primType, U32 vertexStart, U32 primitiveCount)
{
   // Pending state goes out before the buffers are tested, so the test below sees what is bound
   // after the update.
   if (mStateDirty)
      updateStates(false);
   if (mCurrentShaderConstBuffer)
      setShaderConstBufferInternal(mCurrentShaderConstBuffer);
   // Nothing to read from: a buffer whose storage could not be made draws nothing.
   if (!mD3DDevice || !mCurrentVB || !mCurrentVB->vb || primType >= GFXPT_COUNT)
      return;
   // A volatile buffer's data begins somewhere inside its pool, so the caller's vertex numbers are
   // shifted by that start: vertex 4 of a buffer locked at 300 is pool vertex 304.
   mD3DDevice->DrawPrimitive(GFXD3D9PrimType[primType], vertexStart + mCurrentVB->mVolatileStart, primitiveCount);
   mDeviceStatistics.mPolyCount += S32(primitiveCount);
   mDeviceStatistics.mDrawCalls++;
}

void GFXD3D9Device::drawIndexedPrimitive(GFXPrimitiveType primType, U32 startVertex, U32 minIndex, U32 numVerts,
                                         U32 startIndex, U32 primitiveCount)
{
   if (mStateDirty)
      updateStates(false);
   if (mCurrentShaderConstBuffer)
      setShaderConstBufferInternal(mCurrentShaderConstBuffer);
   if (!mD3DDevice || !mCurrentVB || !mCurrentVB->vb || !mCurrentPB || !mCurrentPB->ib || primType >= GFXPT_COUNT)
      return;
   // The two offsets are independent. The vertex start is added to each index by Direct3D as the
   // base vertex, so the indices themselves need no rewriting, while the index start only moves
   // where reading begins. minIndex is relative to the base vertex and therefore stays unshifted.
   mD3DDevice->DrawIndexedPrimitive(GFXD3D9PrimType[primType], S32(startVertex + mCurrentVB->mVolatileStart),
                                    minIndex, numVerts, startIndex + mCurrentPB->mVolatileStart, primitiveCount);
   mDeviceStatistics.mPolyCount += S32(primitiveCount);
   mDeviceStatistics.mDrawCalls++;
}

// --- shaders ----------------------------------------------------------------------------------------------

void GFXD3D9Device::setShader(GFXShader* shader)
{
   // A null shader yields two null pointers, which returns the device to fixed-function
   // processing.
   auto* d3dShader = static_cast<GFXD3D9Shader*>(shader);
   IDirect3DPixelShader9* pixShader = d3dShader ? d3dShader->getPixelShader() : nullptr;
   IDirect3DVertexShader9* vertShader = d3dShader ? d3dShader->getVertexShader() : nullptr;
   if (!mD3DDevice)
      return;
   // Each half is compared with the one last set, and equal ones are not sent again. This holds
   // only while the two records match the device, which is why zombify() clears them.
   if (pixShader != mLastPixShader)
   {
      mD3DDevice->SetPixelShader(pixShader);
      mLastPixShader = pixShader;
   }
   if (vertShader != mLastVertShader)
   {
      mD3DDevice->SetVertexShader(vertShader);
      mLastVertShader = vertShader;
   }
}

void GFXD3D9Device::disableShaders()
{
   setShader(nullptr);
   setShaderConstBuffer(nullptr);
}

// The requested kind is ignored: whatever it is, drawing falls back to the fixed-function
// pipeline.
void GFXD3D9Device::useGenericShaders(U32)
{
   disableShaders();
}

GFXShader* GFXD3D9Device::createShader()
{
   GFXD3D9Shader* shader = new GFXD3D9Shader(this);
   shader->registerResourceWithDevice(this);
   return shader;
}

void GFXD3D9Device::setShaderConstBufferInternal(GFXShaderConstBuffer* buffer)
{
   PROFILE_SCOPE(GFXD3D9Device_setShaderConstBufferInternal);
   if (!buffer)
   {
      mCurrentConstBuffer = nullptr;
      return;
   }
   auto* d3dBuffer = static_cast<GFXD3D9ShaderConstBuffer*>(buffer);
   // The buffer is handed the one applied before it, or null when nothing is known to be on the
   // device, as after zombify(). The record is updated only afterwards, or the buffer would be
   // compared with itself.
   d3dBuffer->activate(mCurrentConstBuffer);
   if (mCurrentConstBuffer != d3dBuffer)
      mCurrentConstBuffer = d3dBuffer;
}

// --- state blocks -----------------------------------------------------------------------------------------

GFXStateBlockRef GFXD3D9Device::createStateBlockInternal(const GFXStateBlockDesc& desc)
{
   return GFXStateBlockRef(new GFXD3D9StateBlock(desc, mD3DDevice, mNumSamplers));
}

void GFXD3D9Device::setStateBlockInternal(GFXStateBlock* block, bool force)
{
   if (!block)
      return;
   // With force set the block is given no predecessor to compare with.
   auto* current = force ? nullptr : static_cast<GFXD3D9StateBlock*>(mCurrentStateBlock.getPointer());
   static_cast<GFXD3D9StateBlock*>(block)->activate(current);
}

// --- textures, cube maps, targets -----------------------------------------------------------------

void GFXD3D9Device::setTextureInternal(U32 stage, GFXTextureObject* texture)
{
   // A null texture unbinds the stage.
   if (mD3DDevice)
      mD3DDevice->SetTexture(stage, texture ? static_cast<GFXD3D9TextureObject*>(texture)->getTex() : nullptr);
}

GFXCubemap* GFXD3D9Device::createCubemap()
{
   GFXD3D9Cubemap* cubemap = new GFXD3D9Cubemap(this);
   cubemap->registerResourceWithDevice(this);
   return cubemap;
}

// Targets and viewport are brought up to date first, because Clear acts on what is bound now and,
// given no rectangles, covers the whole viewport. The mask keeps only the target, depth and
// stencil bits, the three flags Direct3D 9 knows.
void GFXD3D9Device::clear(U32 flags, ColorI color, F32 z, U32 stencil)
{
   updateRenderTargets();
   if (mD3DDevice)
      mD3DDevice->Clear(0, nullptr, flags & 7, D3DCOLOR_ARGB(color.alpha, color.red, color.green, color.blue), z,
                        stencil);
}

void GFXD3D9Device::updateRenderTargets()
{
   // The token comparison catches a target whose attachments changed while it stayed the current
   // one, which leaves mRTDirty unset.
   if (mRTDirty || (mCurrentRT && mCurrentRT->getChangeToken() != mCurrentRT->getLastAppliedChangeToken()))
   {
      // The old target is deactivated before the new one is activated, so its shutdown cannot
      // disturb the new bindings.
      if (mRTDeactivate)
      {
         mRTDeactivate->deactivate();
         mRTDeactivate = nullptr;
      }
      mDeviceStatistics.mRenderTargetChanges++;
      if (mCurrentRT)
      {
         mCurrentRT->activate();
         mCurrentRT->stateApplied();
      }
      mRTDirty = false;
   }
   // Comes after the targets because SetRenderTarget resets the Direct3D viewport to the full
   // surface; set earlier, it would be lost.
   if (mViewportDirty && mD3DDevice)
   {
      const D3DVIEWPORT9 viewport = {DWORD(mViewport.point.x), DWORD(mViewport.point.y), DWORD(mViewport.extent.x),
                                     DWORD(mViewport.extent.y), 0.0f, 1.0f};
      mD3DDevice->SetViewport(&viewport);
      mViewportDirty = false;
   }
}

// --- fences and queries -----------------------------------------------------------------------------------

GFXFence* GFXD3D9Device::createFence()
{
   // Whether event queries exist is learnt once, from a query made for the purpose.
   if (mCanCurrentlyUseEventQueries < 0 && mD3DDevice)
   {
      IDirect3DQuery9* probe = nullptr;
      const HRESULT hr = mD3DDevice->CreateQuery(D3DQUERYTYPE_EVENT, &probe);
      // The stored value runs against its name: 0 means event queries work, 1 means they are not
      // available, and a negative value means it has not been asked yet. Without a device it stays
      // negative and a general fence is made.
      mCanCurrentlyUseEventQueries = hr == D3DERR_NOTAVAILABLE ? 1 : 0;
      destroyD3DResource(probe);
   }
   GFXFence* fence;
   if (mCanCurrentlyUseEventQueries == 0)
      fence = new GFXD3D9QueryFence(this);
   else
      fence = new GFXGeneralFence(this);
   fence->registerResourceWithDevice(this);
   return fence;
}

// Returns null when occlusion queries are not supported, so callers must test the result.
GFXOcclusionQuery* GFXD3D9Device::createOcclusionQuery()
{
   if (!mOcclusionQuerySupported)
      return nullptr;
   GFXD3D9OcclusionQuery* query = new GFXD3D9OcclusionQuery(this);
   query->registerResourceWithDevice(this);
   return query;
}

// --- fixed-function lighting ------------------------------------------------------------------------------

void GFXD3D9Device::setLightInternal(U32 index, const GFXLightInfo& light, bool enable)
{
   if (!mD3DDevice)
      return;
   if (!enable)
   {
      mD3DDevice->LightEnable(index, 0);
      return;
   }
   D3DLIGHT9 d3dLight = {};
   switch (light.type)
   {
      case GFXLightInfo::Point: d3dLight.Type = D3DLIGHT_POINT; break;
      case GFXLightInfo::Spot: d3dLight.Type = D3DLIGHT_SPOT; break;
      case GFXLightInfo::Vector: d3dLight.Type = D3DLIGHT_DIRECTIONAL; break;
      // Returns before anything is sent, so this slot keeps its earlier light and its earlier on
      // or off state.
      default: return; // ambient light is the global ambient colour's business
   }
   d3dLight.Diffuse = colorValue(light.color);
   d3dLight.Specular = colorValue(light.color);
   d3dLight.Ambient = colorValue(light.ambient);
   d3dLight.Position = vector(light.position);
   d3dLight.Direction = vector(light.direction);
   d3dLight.Range = light.range;
   d3dLight.Falloff = 1.0f;
   // Direct3D divides the light by 1 + 0.1 * distance, so it falls to half at 10 units; beyond
   // Range it has no effect at all.
   d3dLight.Attenuation0 = 1.0f;
   d3dLight.Attenuation1 = 0.1f;
   d3dLight.Attenuation2 = 0.0f;
   d3dLight.Theta = light.innerConeAngle;
   d3dLight.Phi = light.outerConeAngle;
   mD3DDevice->SetLight(index, &d3dLight);
   mD3DDevice->LightEnable(index, 1);
}

void GFXD3D9Device::setGlobalAmbientInternal(ColorF color)
{
   if (mD3DDevice)
      mD3DDevice->SetRenderState(D3DRS_AMBIENT, GFXD3D9ColorF(color));
}

void GFXD3D9Device::setLightMaterialInternal(const GFXLightMaterial& material)
{
   if (!mD3DDevice)
      return;
   D3DMATERIAL9 d3dMaterial = {};
   d3dMaterial.Ambient = colorValue(material.ambient);
   d3dMaterial.Diffuse = colorValue(material.diffuse);
   d3dMaterial.Specular = colorValue(material.specular);
   d3dMaterial.Emissive = colorValue(material.emissive);
   d3dMaterial.Power = material.shininess;
   mD3DDevice->SetMaterial(&d3dMaterial);
}

// --- frames and the clip rectangle ------------------------------------------------------------------------

bool GFXD3D9Device::beginSceneInternal()
{
   // Stays false if there is no device or BeginScene fails.
   mInsideScene = mD3DDevice && SUCCEEDED(mD3DDevice->BeginScene());
   return mInsideScene;
}

void GFXD3D9Device::endSceneInternal()
{
   if (mD3DDevice)
      mD3DDevice->EndScene();
   mInsideScene = false;
}

// Cuts the rectangle to the current target, then sets projection and viewport so that drawing
// coordinates are target pixels. The view and world matrices are reset to identity, so a caller
// that needs its own must set them after this call. Without a target the size is 0 by 0 and the
// clip rectangle becomes empty.
void GFXD3D9Device::setClipRect(const RectI& inRect)
{
   const Point2I size = mCurrentRT.isNull() ? Point2I(0, 0) : mCurrentRT->getSize();
   RectI rect = inRect;
   if (!rect.intersect(RectI(0, 0, size.x, size.y)))
      rect = RectI(rect.point.x, rect.point.y, 0, 0);
   mClipRect = rect;

   const F32 l = F32(mClipRect.point.x), r = F32(mClipRect.point.x + mClipRect.extent.x);
   const F32 t = F32(mClipRect.point.y), b = F32(mClipRect.point.y + mClipRect.extent.y);
   MatrixF projection(true);
   // An empty rectangle would divide by zero here, so the projection stays the identity.
   if (r != l && t != b)
   {
      // Maps left and right to -1 and 1, and top and bottom to 1 and -1. With l = 100 and r = 300,
      // x is scaled by 0.01 and shifted by -2, so 100 gives -1 and 300 gives 1.
      const F32 rows[16] = {2.0f / (r - l), 0.0f, 0.0f, (l + r) / (l - r), 0.0f, 2.0f / (t - b), 0.0f,
                            (t + b) / (b - t), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
      for (U32 i = 0; i < 16; ++i)
         projection[i] = rows[i];
   }
   setProjectionMatrix(projection);
   setViewMatrix(MatrixF(true));
   setWorldMatrix(MatrixF(true));
   setViewport(mClipRect);
}

// --- reset ------------------------------------------------------------------------------------------------

void GFXD3D9Device::zombify()
{
   for (U32 i = 0; i < mVolatileVBList.size(); ++i)
      deallocVertexBuffer(mVolatileVBList[i].getPointer());
   // Pools are dropped rather than refilled: the list starts empty after the reset.
   mVolatileVBList.clear();

   // The current buffer is forgotten and marked dirty, so that no draw after the reset relies on a
   // binding the device has lost.
   mCurrentVertexBuffer = nullptr;
   mVertexBufferDirty = true;
   mCurrentVB = nullptr;
   // A reset leaves the device with no shaders and no constants: bind and upload everything again.
   mLastVertShader = nullptr;
   mLastPixShader = nullptr;
   mCurrentConstBuffer = nullptr;
   if (!mDynamicPB.isNull())
   {
      // Only the index storage goes. The object stays, because volatile primitive buffers hold
      // references to it, and its fill position returns to 0 to suit the empty buffer that
      // resurrect() makes.
      destroyD3DResource(mDynamicPB->ib);
      mDynamicPB->ib = nullptr;
      mDynamicPB->mFill = 0;
   }
   mCurrentPrimitiveBuffer = nullptr;
   mPrimitiveBufferDirty = true;
   mCurrentPB = nullptr;

   if (mTextureManager)
      mTextureManager->zombify();
   destroyD3DResource(mDeviceDepthStencil);
   destroyD3DResource(mDeviceBackbuffer);
   mDeviceDepthStencil = mDeviceBackbuffer = nullptr;
   // The device keeps its own reference to the bound depth surface, so releasing ours is not
   // enough; unbinding it drops that one as well.
   if (mD3DDevice)
      mD3DDevice->SetDepthStencilSurface(nullptr);
   mStateDirty = true;

   for (GFXResource* resource = mResourceListHead; resource; resource = resource->getNextResource())
      resource->zombify();
}

// Rebuilds what zombify() released, and on its first call creates the shared index buffer object.
// That buffer comes first because volatile primitive buffers copy its pointer; the device's own
// surfaces follow, and then the resources and the texture manager.
void GFXD3D9Device::resurrect()
{
   if (mDynamicPB.isNull())
      mDynamicPB = new GFXD3D9PrimitiveBuffer(this, 0, 0, GFXBufferTypeDynamic);
   // An index buffer that still exists is kept, so a call without a preceding zombify() does not
   // leak it.
   if (mD3DDevice && !mDynamicPB->ib &&
       FAILED(mD3DDevice->CreateIndexBuffer(MaxDynamicIndices * sizeof(U16), sDynamicUsage, D3DFMT_INDEX16,
                                            D3DPOOL_DEFAULT, &mDynamicPB->ib, nullptr)))
   {
      mDynamicPB->ib = nullptr;
      Con::errorf("GFXD3D9Device::resurrect - the shared index buffer could not be made");
   }
   // Volatile primitive buffers borrow the shared index buffer: point them at the new one.
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->getNextResource())
      if (auto* pb = dynamic_cast<GFXD3D9PrimitiveBuffer*>(resource))
         if (pb->mBufferType == GFXBufferTypeVolatile)
            pb->ib = mDynamicPB->ib;

   if (mD3DDevice)
   {
      // Both getters add a reference, which zombify() must release before the next reset. The
      // depth surface may be missing, in which case the pointer is null.
      if (FAILED(mD3DDevice->GetDepthStencilSurface(&mDeviceDepthStencil)))
         mDeviceDepthStencil = nullptr;
      if (FAILED(mD3DDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &mDeviceBackbuffer)))
         mDeviceBackbuffer = nullptr;
   }

   for (GFXResource* resource = mResourceListHead; resource; resource = resource->getNextResource())
      resource->resurrect();
   if (mTextureManager)
      mTextureManager->resurrect();
}
