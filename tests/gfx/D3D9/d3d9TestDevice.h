// The Direct3D 9 device for the tests on the recording back end: the operations that belong to other
// classes (targets, textures, cube maps, matrices) are left empty.
#pragma once

#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/opengl/glD3D9.h"

class D3D9TestDevice : public GFXD3D9Device
{
public:
   explicit D3D9TestDevice(IDirect3D9* d3d) : GFXD3D9Device(d3d, 0) {}

   /// A device over a windowed 64 x 64 device of the recording back end; null when either cannot be made.
   /// Tests with a device class of their own name it, with the arguments that follow the Direct3D object.
   template <class Device = D3D9TestDevice, class... Args>
   static Device* createRecording(Args... args)
   {
      IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
      if (!d3d)
         return nullptr;
      D3DPRESENT_PARAMETERS params = {};
      params.BackBufferWidth = 64;
      params.BackBufferHeight = 64;
      params.BackBufferFormat = D3DFMT_X8R8G8B8;
      params.BackBufferCount = 1;
      params.Windowed = 1;
      IDirect3DDevice9* d3dDevice = nullptr;
      if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &d3dDevice) !=
          D3D_OK)
      {
         d3d->Release();
         return nullptr;
      }
      Device* device = new Device(d3d, args...);
      device->attach(d3dDevice);
      return device;
   }

   /// A device over a windowed device of the OpenGL back end with an A8R8G8B8 back buffer of the size,
   /// which draws real pixels; null when either cannot be made. Tests with a device class of their own
   /// name it.
   template <class Device = D3D9TestDevice>
   static Device* createOpenGL(U32 width, U32 height)
   {
      IDirect3D9* d3d = createOpenGLD3D9(D3D_SDK_VERSION);
      if (!d3d)
         return nullptr;
      D3DPRESENT_PARAMETERS params = {};
      params.BackBufferWidth = width;
      params.BackBufferHeight = height;
      params.BackBufferFormat = D3DFMT_A8R8G8B8;
      params.BackBufferCount = 1;
      params.Windowed = 1;
      IDirect3DDevice9* d3dDevice = nullptr;
      if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &d3dDevice) !=
          D3D_OK)
      {
         d3d->Release();
         return nullptr;
      }
      Device* device = new Device(d3d);
      device->attach(d3dDevice);
      return device;
   }

   /// Takes over a device made on the recording back end and makes the default-pool resources.
   void attach(IDirect3DDevice9* device)
   {
      mD3DDevice = device;
      mOcclusionQuerySupported = true;
      resurrect();
   }

   void init(const GFXDisplayMode&, PlatformWindow*) override {}
   void enterDebugEvent(ColorI, const char*) override {}
   void leaveDebugEvent() override {}
   void setDebugMarker(ColorI, const char*) override {}
   void enumerateVideoModes() override {}
   GFXFormat selectSupportedFormat(GFXTextureUsage*, const Vector<GFXFormat>&, bool, bool, bool) override
   {
      return GFXFormatR8G8B8A8;
   }
   void initStates() override {}
   void setMatrix(GFXMatrixType, const MatrixF&) override {}
   GFXCubemap* createCubemap() override { return nullptr; }
   GFXTextureTarget* allocRenderToTextureTarget() override { return nullptr; }
   GFXWindowTarget* allocWindowTarget(PlatformWindow*) override { return nullptr; }
   void clear(U32, ColorI, F32, U32) override {}

   using GFXD3D9Device::setLightInternal;
   using GFXD3D9Device::setShaderConstBufferInternal;

protected:
   void setTextureInternal(U32, GFXTextureObject*) override {}
   void updateRenderTargets() override {}
};
