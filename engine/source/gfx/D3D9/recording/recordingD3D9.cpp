// The recording back end's creation object.
#include "gfx/D3D9/recording/recordingD3D9.h"

#include "gfx/D3D9/d3d9Names.h"
#include "gfx/D3D9/recording/recordingDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "platform/platformString.h"

namespace
{
   // Answers a program's Direct3D 9 start-up calls from the settings of one shared
   // RecordingSession instead of a driver, and writes a line to the session log for each call,
   // refused ones included. createRecordingD3D9 makes the object, the adapter, mode, format,
   // multisample and caps queries then read the settings, and CreateDevice hands over to a new
   // RecordingDevice9. Format checks, multisample checks and device creation first take a scripted
   // result from the session, and their own tests run only while that result is D3D_OK.
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   // Tests one format for membership in one set; callers that need several uses accepted call it
   // once per use and combine the answers.
   bool acceptsAll(const std::set<D3DFORMAT>& formats, D3DFORMAT format)
   {
      return formats.count(format) != 0;
   }

   // CheckDeviceFormat uses this to turn depth formats away from plain surface checks, even when
   // the settings also list them as textures.
   bool isDepthFormat(D3DFORMAT format)
   {
      return format == D3DFMT_D16 || format == D3DFMT_D32 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 ||
             format == D3DFMT_D24FS8;
   }
}

RecordingD3D9::RecordingD3D9() : RecordingObject("d3d", nullptr, false)
{
}

UINT RecordingD3D9::GetAdapterCount()
{
   session().log("GetAdapterCount() = %u", session().settings.adapterCount);
   return session().settings.adapterCount;
}

HRESULT RecordingD3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
   const RecordingSettings& s = session().settings;
   if (adapter >= s.adapterCount || !identifier)
   {
      session().log("GetAdapterIdentifier(%u) -> D3DERR_INVALIDCALL", adapter);
      return D3DERR_INVALIDCALL;
   }
   session().log("GetAdapterIdentifier(%u)", adapter);
   *identifier = D3DADAPTER_IDENTIFIER9();
   // The structure has just been zeroed, so fields not filled in below read as zero, and the size
   // arguments bound each text to its fixed array.
   dStrcpy(identifier->Driver, s.driver.c_str(), sizeof(identifier->Driver));
   dStrcpy(identifier->Description, s.description.c_str(), sizeof(identifier->Description));
   // Adapters count from zero but display names from one, so adapter 0 is reported as
   // \\.\DISPLAY1.
   dSprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "\\\\.\\DISPLAY%u", adapter + 1);
   // Four version parts are packed two to a DWORD, the earlier one in the upper 16 bits: parts 9,
   // 18, 13, 697 give a high part of 0x00090012. Each part must fit in 16 bits or it spills into
   // its neighbour.
   identifier->DriverVersionHighPart = (s.driverVersion[0] << 16) | s.driverVersion[1];
   identifier->DriverVersionLowPart = (s.driverVersion[2] << 16) | s.driverVersion[3];
   identifier->VendorId = s.vendorId;
   identifier->DeviceId = s.deviceId;
   return D3D_OK;
}

UINT RecordingD3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
   const RecordingSettings& s = session().settings;
   auto it = s.modes.find(format);
   // An unknown adapter or a format without a mode list counts as zero modes rather than an error,
   // which gives a caller's enumeration loop nothing to ask for.
   const UINT count = adapter < s.adapterCount && it != s.modes.end() ? UINT(it->second.size()) : 0;
   session().log("GetAdapterModeCount(%u, %s) = %u", adapter, D3D9Names::format(format).utf8(), count);
   return count;
}

HRESULT RecordingD3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
   const RecordingSettings& s = session().settings;
   auto it = s.modes.find(format);
   // The iterator is compared with end() before its list is measured, so the order of these tests
   // matters. Modes count from zero: with three modes, 2 is the last one accepted.
   if (adapter >= s.adapterCount || it == s.modes.end() || mode >= it->second.size() || !out)
   {
      session().log("EnumAdapterModes(%u, %s, %u) -> D3DERR_INVALIDCALL", adapter, D3D9Names::format(format).utf8(),
                    mode);
      return D3DERR_INVALIDCALL;
   }
   *out = it->second[mode];
   session().log("EnumAdapterModes(%u, %s, %u) = %ux%u@%u", adapter, D3D9Names::format(format).utf8(), mode,
                 out->Width, out->Height, out->RefreshRate);
   return D3D_OK;
}

HRESULT RecordingD3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out)
{
   const RecordingSettings& s = session().settings;
   if (adapter >= s.adapterCount || !out)
   {
      session().log("GetAdapterDisplayMode(%u) -> D3DERR_INVALIDCALL", adapter);
      return D3DERR_INVALIDCALL;
   }
   *out = s.display;
   session().log("GetAdapterDisplayMode(%u) = %ux%u@%u %s", adapter, out->Width, out->Height, out->RefreshRate,
                 D3D9Names::format(out->Format).utf8());
   return D3D_OK;
}

HRESULT RecordingD3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                         D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
   const RecordingSettings& s = session().settings;
   // at() throws when the use is missing, so the settings must hold a set for every use looked up
   // below, even if that set is empty.
   auto uses = [&](const char* use) -> const std::set<D3DFORMAT>& { return s.formats.at(use); };

   // A scripted failure is returned as it stands. Otherwise a bad adapter is reported ahead of a
   // refused format, and the format sets are consulted last.
   HRESULT hr = session().takeScripted("CheckDeviceFormat");
   if (hr == D3D_OK && adapter >= s.adapterCount)
      hr = D3DERR_INVALIDCALL;
   if (hr == D3D_OK && session().isRefused(checkFormat, usage))
      hr = D3DERR_NOTAVAILABLE;
   if (hr == D3D_OK)
   {
      // Depth-stencil checks look at the depth formats alone; others at the textures (surfaces may also be
      // render-target formats), then at every use the usage bits ask for.
      bool accepted;
      if (usage & D3DUSAGE_DEPTHSTENCIL)
         accepted = acceptsAll(uses("depthstencil"), checkFormat);
      else if (resourceType == D3DRTYPE_SURFACE)
         accepted = !isDepthFormat(checkFormat) &&
                    (acceptsAll(uses("texture"), checkFormat) || acceptsAll(uses("rendertarget"), checkFormat));
      else
         accepted = acceptsAll(uses("texture"), checkFormat);
      // Each usage bit set in the request adds one more set the format must be in. A texture asked
      // for with RENDERTARGET and QUERY_FILTER has to be in "texture", "rendertarget" and
      // "filter"; missing from one of them, it is not available.
      const struct
      {
         DWORD bit;
         const char* use;
      } checks[] = {{D3DUSAGE_RENDERTARGET, "rendertarget"},
                    {D3DUSAGE_DYNAMIC, "dynamic"},
                    {D3DUSAGE_AUTOGENMIPMAP, "autogenmipmap"},
                    {D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, "blend"},
                    {D3DUSAGE_QUERY_FILTER, "filter"}};
      for (const auto& check : checks)
         if ((usage & check.bit) && !acceptsAll(uses(check.use), checkFormat))
            accepted = false;
      if (!accepted)
         hr = D3DERR_NOTAVAILABLE;
   }
   session().log("CheckDeviceFormat(%u, %s, %s, %s, %s, %s) -> %s", adapter, D3D9Names::deviceType(type),
                 D3D9Names::format(adapterFormat).utf8(), D3D9Names::usage(usage).utf8(),
                 D3D9Names::resourceType(resourceType), D3D9Names::format(checkFormat).utf8(), D3D9Names::result(hr));
   return hr;
}

HRESULT RecordingD3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                                  BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType,
                                                  DWORD* qualityLevels)
{
   const RecordingSettings& s = session().settings;
   HRESULT hr = session().takeScripted("CheckDeviceMultiSampleType");
   // Zero levels stands for unsupported and is turned into D3DERR_NOTAVAILABLE below; it also
   // remains the answer after a scripted failure or a bad adapter.
   DWORD levels = 0;
   if (hr == D3D_OK && adapter >= s.adapterCount)
      hr = D3DERR_INVALIDCALL;
   if (hr == D3D_OK)
   {
      if (multiSampleType == D3DMULTISAMPLE_NONE)
         levels = 1;
      else if (multiSampleType == D3DMULTISAMPLE_NONMASKABLE)
      {
         // Only the non-maskable type has quality levels that depend on the surface format. The
         // numbered types are looked up by sample count, so a request for 4 samples needs 4 in
         // sampleCounts and then reports one level.
         auto it = s.nonMaskableQualityLevels.find(surfaceFormat);
         levels = it == s.nonMaskableQualityLevels.end() ? 0 : it->second;
      }
      else if (s.sampleCounts.count(U32(multiSampleType)))
         levels = 1;
      if (levels == 0)
         hr = D3DERR_NOTAVAILABLE;
   }
   // The caller may pass null when only the result matters; otherwise the level count is written
   // on failure too, as 0.
   if (qualityLevels)
      *qualityLevels = levels;
   session().log("CheckDeviceMultiSampleType(%u, %s, %s, %s, %s) = %u -> %s", adapter, D3D9Names::deviceType(type),
                 D3D9Names::format(surfaceFormat).utf8(), windowed ? "windowed" : "fullscreen",
                 D3D9Names::multiSample(multiSampleType).utf8(), levels, D3D9Names::result(hr));
   return hr;
}

HRESULT RecordingD3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
   const RecordingSettings& s = session().settings;
   if (adapter >= s.adapterCount || !caps)
   {
      session().log("GetDeviceCaps(%u, %s) -> D3DERR_INVALIDCALL", adapter, D3D9Names::deviceType(type));
      return D3DERR_INVALIDCALL;
   }
   session().log("GetDeviceCaps(%u, %s)", adapter, D3D9Names::deviceType(type));
   *caps = s.caps(adapter, type);
   return D3D_OK;
}

HRESULT RecordingD3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviorFlags,
                                    D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
   const RecordingSettings& s = session().settings;
   HRESULT hr = session().takeScripted("CreateDevice");
   // Subtracting one and masking clears the lowest set bit, so a remainder means two kinds were
   // asked for. Software and hardware together are 0x60, and 0x60 & 0x5F leaves 0x40, which is
   // refused; hardware alone leaves 0.
   const DWORD kinds = behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                        D3DCREATE_MIXED_VERTEXPROCESSING);
   // Exactly one kind of vertex processing, and a pure device only with the hardware kind.
   if (hr == D3D_OK && (adapter >= s.adapterCount || !params || !device || kinds == 0 || (kinds & (kinds - 1)) ||
                        ((behaviorFlags & D3DCREATE_PUREDEVICE) && kinds != D3DCREATE_HARDWARE_VERTEXPROCESSING)))
      hr = D3DERR_INVALIDCALL;
   // Built before the outcome is known because both log lines use it, and params may still be null
   // here.
   const std::string args = std::to_string(adapter) + ", " + D3D9Names::deviceType(type) + ", " +
                            D3D9Names::createFlags(behaviorFlags).utf8() + ", " +
                            (params ? recordingParamsText(*params) : std::string("null"));
   if (hr != D3D_OK)
   {
      session().log("CreateDevice(%s) -> %s", args.c_str(), D3D9Names::result(hr));
      if (device)
         *device = nullptr;
      return hr;
   }
   // The device copies params, so the caller's structure need not outlive this call. Past the
   // checks, params and device are both known to be non-null.
   RecordingDevice9* made = new RecordingDevice9(adapter, type, behaviorFlags, *params);
   session().log("CreateDevice(%s) -> %s", args.c_str(), made->name().c_str());
   *device = made;
   return D3D_OK;
}

// Like the real entry point, returns null when the caller was built against another SDK version,
// so callers must test the result.
IDirect3D9* createRecordingD3D9(UINT sdkVersion)
{
   if (sdkVersion != D3D_SDK_VERSION)
   {
      session().log("Direct3DCreate9(%u) -> null", sdkVersion);
      return nullptr;
   }
   RecordingD3D9* made = new RecordingD3D9;
   session().log("Direct3DCreate9(%u) -> %s", sdkVersion, made->name().c_str());
   return made;
}
