// Direct3DCreate9 and the performance markers: both go to the back end in use. A back end set in code
// wins; otherwise "$pref::Video::D3D9Backend" names it ("opengl" draws real pixels through OpenGL; anything
// else, the default included, is the recording back end).
#include "gfx/D3D9/d3d9.h"

#include "console/console.h"
#include "core/util/str.h"
#include "gfx/D3D9/opengl/glD3D9.h"
#include "gfx/D3D9/recording/recordingD3D9.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "platform/platformString.h"

namespace
{
   D3D9Backend::CreateFunction sCreate = nullptr;
   D3D9Backend::PerfEventFunction sPerf = nullptr;

   void recordPerfEvent(const char* kind, D3DCOLOR color, const UTF16* name)
   {
      if (name)
         RecordingSession::get().log("%s(0x%08x, %s)", kind, color, String(name).utf8());
      else
         RecordingSession::get().log("%s()", kind);
   }
}

void D3D9Backend::setCreateFunction(CreateFunction create)
{
   sCreate = create;
}

void D3D9Backend::setPerfEventFunction(PerfEventFunction perf)
{
   sPerf = perf;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
   if (sCreate)
      return sCreate(sdkVersion);
   if (dStricmp(Con::getVariable("$pref::Video::D3D9Backend"), "opengl") == 0)
      return createOpenGLD3D9(sdkVersion);
   return createRecordingD3D9(sdkVersion);
}

S32 D3DPERF_BeginEvent(D3DCOLOR color, const UTF16* name)
{
   (sPerf ? sPerf : recordPerfEvent)("D3DPERF_BeginEvent", color, name);
   return 0;
}

S32 D3DPERF_EndEvent()
{
   (sPerf ? sPerf : recordPerfEvent)("D3DPERF_EndEvent", 0, nullptr);
   return 0;
}

void D3DPERF_SetMarker(D3DCOLOR color, const UTF16* name)
{
   (sPerf ? sPerf : recordPerfEvent)("D3DPERF_SetMarker", color, name);
}
