// Static and dynamic cube textures.
#include "gfx/D3D9/gfxD3D9Cubemap.h"

#include "console/console.h"
#include "gfx/D3D9/d3dx9.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/gfxTextureManager.h"

namespace
{
   // The faces in the order the engine lists them.
   const D3DCUBEMAP_FACES sFaces[6] = {D3DCUBEMAP_FACE_POSITIVE_X, D3DCUBEMAP_FACE_NEGATIVE_X,
                                       D3DCUBEMAP_FACE_POSITIVE_Y, D3DCUBEMAP_FACE_NEGATIVE_Y,
                                       D3DCUBEMAP_FACE_POSITIVE_Z, D3DCUBEMAP_FACE_NEGATIVE_Z};
}

GFXD3D9Cubemap::GFXD3D9Cubemap(GFXD3D9Device* device) : mDevice(device)
{
}

// Only initDynamic() subscribes to the texture events, and it sets mDynamic when it does. Without
// the removal the signal would go on calling a destroyed object.
GFXD3D9Cubemap::~GFXD3D9Cubemap()
{
   releaseSurfaces();
   if (mDynamic)
      GFXTextureManager::getEventSignal().remove(this, &GFXD3D9Cubemap::onTextureEvent);
}

// The null matters as much as the release: initDynamic() returns early while mCubeTex is set, so a
// stale pointer would stop the cube from being made again after a reset.
void GFXD3D9Cubemap::releaseSurfaces()
{
   if (mCubeTex)
      mCubeTex->Release();
   mCubeTex = nullptr;
}

void GFXD3D9Cubemap::setToTexUnit(U32 stage)
{
   if (mDevice && mDevice->getDevice())
      mDevice->getDevice()->SetTexture(stage, mCubeTex);
}

void GFXD3D9Cubemap::initStatic(GFXTexHandle* faces)
{
   if (!faces)
      return;
   auto* first = static_cast<GFXD3D9TextureObject*>(faces[0].getPointer());
   if (!first)
   {
      // Size and format come from the first face: there is nothing to make the cube from.
      Con::errorf("GFXD3D9Cubemap::initStatic - the first face is missing, no cube map made");
      return;
   }
   IDirect3DDevice9* device = mDevice ? mDevice->getDevice() : nullptr;
   if (!device)
      return;
   // The old cube goes only once the first face and the device are known to exist, so a call that
   // fails earlier leaves it in place.
   releaseSurfaces();
   mTexSize = first->getWidth();
   mFaceFormat = first->getFormat();
   // One mip level, with the first face's width as the edge of all six sides.
   if (FAILED(device->CreateCubeTexture(mTexSize, 1, 0, GFXD3D9TextureFormat[mFaceFormat], D3DPOOL_MANAGED,
                                        &mCubeTex, nullptr)) ||
       !mCubeTex)
   {
      mCubeTex = nullptr;
      Con::errorf("GFXD3D9Cubemap::initStatic - failed to create a cube texture of %u", mTexSize);
      return;
   }

   // The D3DX function is looked up at run time and may be null; the loop then reports each face
   // and leaves it unfilled.
   auto load = reinterpret_cast<D3DXLoadSurfaceFromSurfaceFunction>(
      D3DXLoader::getFunction(D3DXLoader::LoadSurfaceFromSurface));
   for (U32 i = 0; i < 6; ++i)
   {
      auto* face = static_cast<GFXD3D9TextureObject*>(faces[i].getPointer());
      if (!face || !face->get2DTex() || !load)
      {
         Con::errorf("GFXD3D9Cubemap::initStatic - face %u is missing and stays empty", i);
         continue;
      }
      IDirect3DSurface9* from = nullptr;
      IDirect3DSurface9* to = nullptr;
      // D3DX_FILTER_NONE copies without scaling, so the faces should match the first one in size:
      // a 128-pixel face covers only a corner of a 256-pixel side.
      if (SUCCEEDED(face->get2DTex()->GetSurfaceLevel(0, &from)) &&
          SUCCEEDED(mCubeTex->GetCubeMapSurface(sFaces[i], 0, &to)))
         load(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_NONE, 0);
      // Both getters add a reference. Each surface is released on its own because the first call
      // may succeed and the second fail.
      if (from)
         from->Release();
      if (to)
         to->Release();
   }
}

void GFXD3D9Cubemap::initDynamic(U32 size, GFXFormat format)
{
   // After one reset both resurrect() and the texture manager's event can arrive here; whichever
   // comes second finds the cube made and stops.
   if (mCubeTex)
      return;
   // mDynamic keeps the later calls after a reset from subscribing again.
   if (!mDynamic)
   {
      GFXTextureManager::getEventSignal().notify(this, &GFXD3D9Cubemap::onTextureEvent, 0.5f);
      mDynamic = true;
   }
   // Stored before anything can fail, so the next resurrect can try again with the same size and
   // format.
   mTexSize = size;
   mFaceFormat = format;
   IDirect3DDevice9* device = mDevice ? mDevice->getDevice() : nullptr;
   if (!device || U32(format) >= GFXFormat_COUNT)
      return;
   if (FAILED(device->CreateCubeTexture(size, 1, D3DUSAGE_RENDERTARGET, GFXD3D9TextureFormat[format],
                                        D3DPOOL_DEFAULT, &mCubeTex, nullptr)))
   {
      mCubeTex = nullptr;
      Con::errorf("GFXD3D9Cubemap::initDynamic - failed to create a cube render target of %u", size);
   }
}

bool GFXD3D9Cubemap::onTextureEvent(U32 code)
{
   if (code == GFXTextureManager::ZombifyEvent)
      releaseSurfaces();
   else if (code == GFXTextureManager::ResurrectEvent)
      initDynamic(mTexSize, mFaceFormat); // its own format, also when the manager alone was reset
   return true;
}

void GFXD3D9Cubemap::zombify()
{
   if (mDynamic)
      releaseSurfaces();
}

void GFXD3D9Cubemap::resurrect()
{
   if (mDynamic)
      initDynamic(mTexSize, mFaceFormat);
}
