// GFXPCD3D9Device: the Direct3D 9 device the engine creates. Its adapters are offered to the adapter
// registry; the factory makes the device without a Direct3D device, and the first window target's init
// creates one for that window's mode. Each frame starts by waiting (a bounded while) for a lost device and
// resetting it once it can be reset; a device still lost skips the frame, and the next frame asks again.
#pragma once

#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/gfxDisplayMode.h"

class GFXPCD3D9WindowTarget;

class GFXPCD3D9Device : public GFXD3D9Device
{
public:
   GFXPCD3D9Device(IDirect3D9* d3d, U32 adapterIndex);
   ~GFXPCD3D9Device() override;

   /// The adapters' factory: a device over a new Direct3D object (null when none can be made).
   static GFXDevice* createInstance(U32 adapterIndex);
   /// Appends the Direct3D 9 adapters; the registry calls it when it enumerates.
   static void enumerateAdapters(Vector<GFXAdapter*>& adapterList);

   /// Binds the helper library, creates the Direct3D device for the window's mode (ending the process when
   /// none can be made), makes the texture manager, sends the default states and reads the capabilities.
   void init(const GFXDisplayMode& mode, PlatformWindow* window) override;

   void enterDebugEvent(ColorI color, const char* name) override;
   void leaveDebugEvent() override;
   void setDebugMarker(ColorI color, const char* name) override;

   /// The windowed 16- and 32-bit modes of adapter 0.
   void enumerateVideoModes() override;
   GFXFormat selectSupportedFormat(GFXTextureUsage* profile, const Vector<GFXFormat>& formats, bool texture,
                                   bool mustBlend, bool mustFilter) override;

   void initStates() override;
   /// The engine's row-major matrix, transposed, as the device's transform.
   void setMatrix(GFXMatrixType type, const MatrixF& matrix) override;

   GFXTextureTarget* allocRenderToTextureTarget() override;
   /// The first window's target makes the Direct3D device and owns its swap chain; later windows get
   /// swap chains of their own.
   GFXWindowTarget* allocWindowTarget(PlatformWindow* window) override;

   /// The presentation parameters of a mode on a window.
   virtual D3DPRESENT_PARAMETERS fillPresentParams(const GFXDisplayMode& mode, HWND window);
   /// Releases the default pool, resets the device with the parameters, sends the defaults, makes the
   /// default pool again and applies every staged state. A device that stays lost is left to the next
   /// frame: false then, with an error.
   virtual bool reset(D3DPRESENT_PARAMETERS& params);
   /// An engine stage state (colour and alpha ops translated too).
   virtual void setTextureStageState(U32 stage, U32 state, U32 value);

   /// The primary window target (the one with the device's own swap chain), or null.
   GFXPCD3D9WindowTarget* findPrimaryWindowTarget() const;

   /// The windowed modes enumerateVideoModes found.
   const Vector<GFXDisplayMode>& getVideoModes() const { return mVideoModes; }

   /// Copied from the primary window's presentation parameters.
   void setMultisample(D3DMULTISAMPLE_TYPE type, DWORD quality)
   {
      mMultisampleType = type;
      mMultisampleLevel = quality;
   }

protected:
   Vector<GFXDisplayMode> mVideoModes;

   /// Waits for a lost device and resets one that can be reset, then starts the frame.
   bool beginSceneInternal() override;
};
