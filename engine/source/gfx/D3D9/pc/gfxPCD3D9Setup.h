// The start-up half of the PC Direct3D 9 device: which adapters there are, the presentation parameters of
// a video mode, creating the device with its fall-backs, what the device can do, its default states and
// the wait for a lost device at the start of a frame. The device class calls these; they talk only to
// the Direct3D 9-shaped interfaces, so every path runs on the recording back end too.
#pragma once

#include "core/util/tVector.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxAdapter.h"
#include "gfx/gfxDisplayMode.h"

class GFXTextureUsage;

namespace GFXPCD3D9Setup
{
   /// Error line, message box, and the process ends with -1: without the run time nothing can draw. In web
   /// deployment the browser is the process: the failure is noted for the host's start and the call returns.
   void startFailure();

   /// Appends one adapter record per Direct3D adapter ("<description> (D3D9)", shader model, the 16- and
   /// 32-bit full-screen modes) with the factory as its create function. No Direct3D object ends the
   /// process as startFailure does (in web deployment: no adapters).
   void enumerateAdapters(Vector<GFXAdapter*>& list, const GFXAdapter::CreateDeviceInstanceDelegate& factory);

   /// Appends the adapter's 16-bit (R5G6B5) then 32-bit (X8R8G8B8) modes; full-screen ones carry the
   /// format's non-maskable quality levels as their antialias level, windowed ones 0.
   void appendModes(IDirect3D9* d3d, UINT adapter, bool fullScreen, Vector<GFXDisplayMode>& modes);

   /// The presentation parameters of a mode on the window (multisampling clamped to what adapter 0 offers).
   D3DPRESENT_PARAMETERS fillPresentParams(IDirect3D9* d3d, const GFXDisplayMode& mode, HWND window);

   /// The first candidate adapter 0 takes for the profile's use (blending and filtering after a pixel
   /// shader when asked), as a texture or a surface; GFXFormatR8G8B8A8 when it takes none.
   GFXFormat selectSupportedFormat(IDirect3D9* d3d, const GFXTextureUsage* profile, const Vector<GFXFormat>& formats,
                                   bool texture, bool mustBlend, bool mustFilter);

   /// "-nvperfhud" on the command line (any case) runs the device on the last adapter as a reference device.
   void processCommandLine(S32 argc, const char** argv);
   bool isPerfHudMode();
   void setPerfHudMode(bool on);

   /// Creates the device: hardware pure, then mixed, then software vertex processing (one reference-device
   /// attempt in the performance-HUD mode). When every attempt fails an alert names the cause and the
   /// process ends with 1 (in web deployment: null, with the failure noted for the host's start).
   /// deviceName fills the out-of-memory alert.
   IDirect3DDevice9* createDevice(IDirect3D9* d3d, HWND window, D3DPRESENT_PARAMETERS& params,
                                  const char* deviceName);

   /// What init reads from the device, each printed as it is read.
   struct Capabilities
   {
      F32 pixelShaderVersion = 0.0f;
      F32 vertexShaderVersion = 0.0f;
      U32 samplerCount = 0;
      U32 renderTargetCount = 0;
      bool occlusionQueries = false;
   };
   /// Reads the capabilities; "$pref::Video::forcePixVersion" may lower the pixel-shader version.
   Capabilities readCapabilities(IDirect3DDevice9* device);

   /// Sends the device's documented default for every render state, for the stage states of stages 0-7
   /// and for the sampler states of samplers 0-7, naming each through the translation tables.
   void initStates(IDirect3DDevice9* device);
   /// Sets a stage state given in the engine's terms: colour and alpha ops are translated as well.
   void setTextureStageState(IDirect3DDevice9* device, U32 stage, U32 state, U32 value);

   enum DeviceWait
   {
      DeviceReady,      ///< draw the frame
      DeviceNeedsReset, ///< reset it, then draw
      DeviceStillLost,  ///< skip the frame; the next one asks again
   };
   /// At the start of a frame: waits up to 40 x 50 ms for a lost device to come back.
   DeviceWait waitForLostDevice(IDirect3DDevice9* device);
   /// Replaces the sleep the waits use (tests run the clock themselves); null restores it.
   void setSleepFunction(void (*sleep)(U32 milliseconds));
   /// Sleeps through the replaceable sleep.
   void sleep(U32 milliseconds);
}
