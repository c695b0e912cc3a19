// RecordingD3D9: the recording back end's creation object. It answers adapter, mode, format, multisample
// and caps questions from the session's settings, and makes recording devices.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/recording/recordingObject.h"

class RecordingD3D9 : public IDirect3D9, public RecordingObject
{
public:
   RecordingD3D9();
   D3D9_REFCOUNT

   UINT GetAdapterCount() override;
   HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
   UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
   HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
   HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
   HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                             D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
   HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                      D3DMULTISAMPLE_TYPE multiSampleType, DWORD* qualityLevels) override;
   HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
   HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                        D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override;
};

/// The recording back end's Direct3DCreate9.
IDirect3D9* createRecordingD3D9(UINT sdkVersion);
