// What the recording back end reports about its adapter: identity, capabilities, display modes, which
// formats it accepts for which use, multisampling and queries. The defaults describe a Direct3D 9 HAL
// adapter with shader model 3.0; a settings file of "key = value" lines ('#' starts a comment) changes
// any of them:
//
//    adapter.count = 1                       adapter.description = Skelmore Recording Adapter
//    adapter.driver = recording              adapter.vendorId = 0x10DE      adapter.deviceId = 0x0040
//    adapter.driverVersion = 6.14.10.9371    caps.pixelShader = 3.0         caps.vertexShader = 3.0
//    caps.maxSimultaneousTextures = 8        caps.maxTextureBlendStages = 8 caps.numSimultaneousRTs = 4
//    caps.autoGenMipmaps = 1                 caps.tempRegisterArg = 1       caps.maxTextureWidth = 4096
//    caps.maxTextureHeight = 4096            caps.maxVertexShaderConst = 256
//    caps.textureOps = DISABLE SELECTARG1 ... LERP
//    display = 1024x768@60 X8R8G8B8          modes.X8R8G8B8 = 800x600@60 1024x768@60 ...
//    formats.texture = A8R8G8B8 ...          formats.rendertarget = ...     formats.depthstencil = ...
//    formats.dynamic = ...  formats.autogenmipmap = ...  formats.blend = ...  formats.filter = ...
//    multisample.X8R8G8B8 = 4                (quality levels of the non-maskable type; 0: none)
//    multisample.samples = 2 4               (the sample counts offered for every format)
//    queries.event = 1  queries.occlusion = 1  queries.pendingPolls = 1  queries.occlusionPixels = 100
//    surfaces.pitchPadding = 0               (bytes past the pixels of each row of uncompressed levels)
#pragma once

#include "core/util/str.h"
#include "gfx/D3D9/d3d9Types.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct RecordingSettings
{
   UINT adapterCount = 1;
   std::string description = "Skelmore Recording Adapter";
   std::string driver = "recording";
   DWORD vendorId = 0x10DE;
   DWORD deviceId = 0x0040;
   U32 driverVersion[4] = {6, 14, 10, 9371};

   U32 pixelShaderMajor = 3, pixelShaderMinor = 0;
   U32 vertexShaderMajor = 3, vertexShaderMinor = 0;
   DWORD maxSimultaneousTextures = 8;
   DWORD maxTextureBlendStages = 8;
   DWORD numSimultaneousRTs = 4;
   bool autoGenMipmaps = true;
   bool tempRegisterArg = true;
   DWORD maxTextureWidth = 4096;
   DWORD maxTextureHeight = 4096;
   DWORD maxVertexShaderConst = 256;
   /// Rows of uncompressed levels are this many bytes longer than their pixels, as drivers pad them.
   U32 pitchPadding = 0;
   DWORD textureOpCaps = 0; ///< every operation unless the file names them

   D3DDISPLAYMODE display = {1024, 768, 60, D3DFMT_X8R8G8B8};
   std::map<D3DFORMAT, std::vector<D3DDISPLAYMODE>> modes;

   /// Formats accepted for each use ("texture", "rendertarget", "depthstencil", "dynamic", "autogenmipmap",
   /// "blend", "filter").
   std::map<std::string, std::set<D3DFORMAT>> formats;
   std::map<D3DFORMAT, DWORD> nonMaskableQualityLevels;
   std::set<U32> sampleCounts = {2, 4};

   bool eventQueries = true;
   bool occlusionQueries = true;
   U32 pendingPolls = 1;
   U32 occlusionPixels = 100;

   RecordingSettings();

   /// Applies "key = value" lines over the current values; unknown keys and bad values are warned about
   /// and skipped. False when any line was refused.
   bool apply(const char* text);
   /// Applies a file read through the file system; false (with a warning) when it cannot be read.
   bool load(const char* path);

   D3DCAPS9 caps(UINT adapter, D3DDEVTYPE type) const;
};
