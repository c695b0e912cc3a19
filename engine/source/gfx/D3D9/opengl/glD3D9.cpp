// The OpenGL back end's creation object.
#include "gfx/D3D9/opengl/glD3D9.h"

#include "console/console.h"
#include "gfx/D3D9/opengl/glDevice.h"
#include "platform/platformString.h"
#include "windowManager/win32/x11Display.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
   /// What the adapter reports, read once from a context when the creation object is made.
   struct AdapterFacts
   {
      std::string renderer;
      D3DCAPS9 caps = {};
      std::vector<U32> sampleCounts; ///< multisample counts of colour renderbuffers, ascending
      // These values stand when there is no X display. With one, readFacts replaces the width and
      // height, while the rate of 60 and the format stay as given here.
      D3DDISPLAYMODE display = {1024, 768, 60, D3DFMT_X8R8G8B8};
   };

   // Answers adapter questions from the facts it was given and holds no GL context itself. Each
   // CreateDevice opens a new context for its device, so the two share no GL state. The reference
   // count starts at 1 for whoever called createOpenGLD3D9, and the object deletes itself when it
   // reaches 0.
   class GLD3D9 : public IDirect3D9
   {
   public:
      explicit GLD3D9(AdapterFacts facts) : mFacts(std::move(facts)) {}
      ULONG AddRef() override { return ++mRefs; }
      ULONG Release() override
      {
         const ULONG left = --mRefs;
         if (left == 0)
            delete this;
         return left;
      }

      UINT GetAdapterCount() override { return 1; }

      HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override
      {
         if (adapter != 0 || !identifier)
            return D3DERR_INVALIDCALL;
         *identifier = D3DADAPTER_IDENTIFIER9();
         dStrcpy(identifier->Driver, "opengl", sizeof(identifier->Driver));
         dStrcpy(identifier->Description, mFacts.renderer.c_str(), sizeof(identifier->Description));
         dStrcpy(identifier->DeviceName, "\\\\.\\DISPLAY1", sizeof(identifier->DeviceName));
         return D3D_OK;
      }

      UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
      {
         return adapter == 0 ? UINT(modes(format).size()) : 0;
      }

      HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override
      {
         // The list is built anew for each call, from facts that do not change and in sorted
         // order, so a mode index keeps its meaning between GetAdapterModeCount and the calls
         // here. A format without modes gives an empty list, and then no index is valid.
         const std::vector<D3DDISPLAYMODE> list = modes(format);
         if (adapter != 0 || mode >= list.size() || !out)
            return D3DERR_INVALIDCALL;
         *out = list[mode];
         return D3D_OK;
      }

      HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override
      {
         if (adapter != 0 || !out)
            return D3DERR_INVALIDCALL;
         *out = mFacts.display;
         return D3D_OK;
      }

      HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resourceType,
                                D3DFORMAT checkFormat) override
      {
         GLFormatInfo info;
         if (adapter != 0)
            return D3DERR_INVALIDCALL;
         if (!GLFormats::lookup(checkFormat, &info))
            return D3DERR_NOTAVAILABLE;
         // Depth and colour formats exclude each other: with the depth usage only a depth format
         // passes, and past this point a depth format is refused whatever the other usage bits
         // say.
         if (usage & D3DUSAGE_DEPTHSTENCIL)
            return info.depth ? D3D_OK : D3DERR_NOTAVAILABLE;
         if (info.depth)
            return D3DERR_NOTAVAILABLE;
         if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING)) && !info.renderable)
            return D3DERR_NOTAVAILABLE;
         if ((usage & D3DUSAGE_AUTOGENMIPMAP) && info.compressed)
            return D3DERR_NOTAVAILABLE;
         if (resourceType == D3DRTYPE_SURFACE && info.compressed && (usage & D3DUSAGE_RENDERTARGET))
            return D3DERR_NOTAVAILABLE;
         return D3D_OK;
      }

      HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT surfaceFormat, BOOL,
                                         D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels) override
      {
         DWORD levels = 0;
         GLFormatInfo info;
         const bool usable = adapter == 0 && GLFormats::lookup(surfaceFormat, &info) && (info.renderable || info.depth);
         // With counts of 2, 4 and 8, the non-maskable type finds those three, misses 16 and
         // reports 3 levels, that is qualities 0 to 2. A plain type such as 4 samples has a single
         // level if that count is listed. An unusable format leaves 0 levels.
         if (usable)
         {
            if (type == D3DMULTISAMPLE_NONE)
               levels = 1;
            else if (type == D3DMULTISAMPLE_NONMASKABLE)
               // Quality q of the non-maskable type asks for 2 << q samples.
               for (U32 count = 2;
                    std::count(mFacts.sampleCounts.begin(), mFacts.sampleCounts.end(), count) && levels < 5;
                    count <<= 1)
                  ++levels;
            else if (std::count(mFacts.sampleCounts.begin(), mFacts.sampleCounts.end(), U32(type)))
               levels = 1;
         }
         // The count is written even when the answer is no, so the caller then reads 0.
         if (qualityLevels)
            *qualityLevels = levels;
         return levels ? D3D_OK : D3DERR_NOTAVAILABLE;
      }

      HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
      {
         if (adapter != 0 || !caps)
            return D3DERR_INVALIDCALL;
         *caps = mFacts.caps;
         caps->DeviceType = type;
         return D3D_OK;
      }

      HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                           D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override
      {
         if (device)
            *device = nullptr;
         // The three kinds are single bits, so kinds & (kinds - 1) is nonzero as soon as two are
         // set: for bits 2 and 4, 6 & 5 gives 4. Together with the test for 0 this leaves exactly
         // one.
         const DWORD kinds = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                              D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
         // Exactly one kind of vertex processing, and a pure device only with the hardware kind.
         if (adapter != 0 || !params || !device || kinds == 0 || (kinds & (kinds - 1)) ||
             ((behaviorFlags & D3DCREATE_PUREDEVICE) && kinds != D3DCREATE_HARDWARE_VERTEXPROCESSING))
            return D3DERR_INVALIDCALL;
         // The caller's structure is left alone until the device exists; the focus window stands
         // in for a missing device window in this copy.
         D3DPRESENT_PARAMETERS wanted = *params;
         if (!wanted.hDeviceWindow)
            wanted.hDeviceWindow = focusWindow;
         // The window handle carries an X window id in its pointer value. A null handle gives 0,
         // which asks GLContext::create for a headless context.
         const unsigned long window =
            static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(wanted.hDeviceWindow));
         std::string why;
         std::unique_ptr<GLContext> context = GLContext::create(window, &why);
         if (!context)
         {
            Con::errorf("OpenGL device: no context (%s)", why.c_str());
            return D3DERR_NOTAVAILABLE;
         }
         D3DCAPS9 caps = mFacts.caps;
         caps.DeviceType = type;
         HRESULT hr = D3D_OK;
         // The constructor cannot return a result, so it reports through hr. The object exists
         // even after a failure and is released here, which also gives up the context it took
         // over.
         GLDevice9* made = new GLDevice9(std::move(context), caps, wanted, &hr);
         if (hr != D3D_OK)
         {
            made->Release();
            return hr;
         }
         D3DPRESENT_PARAMETERS filled;
         IDirect3DSwapChain9* chain = nullptr;
         // The caller learns the size and format the swap chain settled on, not those it asked
         // for. GetSwapChain hands out a reference, hence the Release.
         if (SUCCEEDED(made->GetSwapChain(0, &chain)))
         {
            chain->GetPresentParameters(&filled);
            chain->Release();
            params->BackBufferWidth = filled.BackBufferWidth;
            params->BackBufferHeight = filled.BackBufferHeight;
            params->BackBufferFormat = filled.BackBufferFormat;
         }
         *device = made;
         return D3D_OK;
      }

   private:
      std::vector<D3DDISPLAYMODE> modes(D3DFORMAT format) const
      {
         std::vector<D3DDISPLAYMODE> list;
         if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_R5G6B5)
            return list;
         static const UINT sizes[][2] = {{640, 480},   {800, 600},  {1024, 768}, {1280, 720},
                                         {1280, 1024}, {1600, 900}, {1920, 1080}};
         // Standard sizes beyond the texture limit are left out, since render targets could not be
         // that large.
         for (const auto& size : sizes)
            if (size[0] <= mFacts.caps.MaxTextureWidth && size[1] <= mFacts.caps.MaxTextureHeight)
               list.push_back({size[0], size[1], 60, format});
         // The display's own size is always one of them.
         const D3DDISPLAYMODE& d = mFacts.display;
         if (std::none_of(list.begin(), list.end(),
                          [&](const D3DDISPLAYMODE& m) { return m.Width == d.Width && m.Height == d.Height; }))
            list.push_back({d.Width, d.Height, d.RefreshRate, format});
         // Ascending by width, then by height: 1280x720 comes before 1280x1024, and the display's
         // size, added last, moves to its place.
         std::sort(list.begin(), list.end(),
                   [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
                   { return a.Width != b.Width ? a.Width < b.Width : a.Height < b.Height; });
         return list;
      }

      AdapterFacts mFacts;
      ULONG mRefs = 1;
   };

   // Turns the limits of the current context into Direct3D capabilities. The context must be
   // current, as it is right after GLContext::create. Each GL value starts at 0 and is raised to
   // at least 1, so a query that fails still gives a usable capability.
   AdapterFacts readFacts(GLContext& context)
   {
      AdapterFacts facts;
      facts.renderer = context.renderer();
      GLint maxTexture = 0, maxDrawBuffers = 0, maxVertexUniforms = 0, maxUnits = 0;
      glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
      glGetIntegerv(GL_MAX_DRAW_BUFFERS, &maxDrawBuffers);
      glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &maxVertexUniforms);
      glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxUnits);
      D3DCAPS9& caps = facts.caps;
      caps.DeviceType = D3DDEVTYPE_HAL;
      caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP;
      caps.PrimitiveMiscCaps = D3DPMISCCAPS_TSSARGTEMP;
      // Every stage operation but the bump-mapping ones and pre-modulation, which have no GL counterpart here.
      for (U32 op = D3DTOP_DISABLE; op < D3DTOP_END__; ++op)
         if (op != D3DTOP_BUMPENVMAP && op != D3DTOP_BUMPENVMAPLUMINANCE && op != D3DTOP_PREMODULATE)
            caps.TextureOpCaps |= D3DTEXOPCAPS_OF(D3DTEXTUREOP(op));
      caps.MaxTextureWidth = caps.MaxTextureHeight = DWORD(std::max(maxTexture, 1));
      caps.MaxTextureBlendStages = 8;
      caps.MaxSimultaneousTextures = DWORD(std::clamp(maxUnits, 1, 8));
      caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
      caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
      // The upper bounds are Direct3D 9's own: 256 float constants and, on the next line, four
      // targets. A driver with 1024 uniform vectors and 8 draw buffers is therefore reported as
      // 256 and 4.
      caps.MaxVertexShaderConst = DWORD(std::clamp(maxVertexUniforms, 1, 256));
      caps.NumSimultaneousRTs = DWORD(std::clamp(maxDrawBuffers, 1, 4));

      // The number of sample counts is asked for first, to size the array for the second query. A
      // count of 0 skips that query, and no multisampling is then reported.
      GLint countOfCounts = 0;
      glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &countOfCounts);
      std::vector<GLint> counts(size_t(std::max(countOfCounts, 0)));
      if (!counts.empty())
         glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, GLsizei(counts.size()), counts.data());
      for (GLint count : counts)
         if (count >= 2 && count <= 16)
            facts.sampleCounts.push_back(U32(count));
      std::sort(facts.sampleCounts.begin(), facts.sampleCounts.end());
      // Errors raised by the queries above are used up here, so that they do not turn up in a
      // later glGetError.
      while (glGetError() != GL_NO_ERROR)
         ;

      if (Display* display = X11::getOpenDisplay())
      {
         const int screen = DefaultScreen(display);
         facts.display.Width = UINT(DisplayWidth(display, screen));
         facts.display.Height = UINT(DisplayHeight(display, screen));
      }
      return facts;
   }
}

IDirect3D9* createOpenGLD3D9(UINT sdkVersion)
{
   if (sdkVersion != D3D_SDK_VERSION)
      return nullptr;
   // The adapter's facts come from a context of their own; the headless one needs no display.
   std::string why;
   std::unique_ptr<GLContext> probe = GLContext::create(0, &why);
   if (!probe && X11::getDisplay())
      probe = GLContext::create(X11::getRootWindow(), &why);
   if (!probe)
   {
      Con::errorf("OpenGL device: no OpenGL 4.5 context can be made here (%s)", why.c_str());
      return nullptr;
   }
   // The facts are plain values copied out of the probe. Its context goes away when this function
   // returns, and the creation object does not refer to it.
   AdapterFacts facts = readFacts(*probe);
   return new GLD3D9(std::move(facts));
}
