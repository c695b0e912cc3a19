// The OpenAL entry points the sound device calls, bound by name from a library loaded at run time so
// that the engine starts without one. Types and constants are OpenAL's own; nothing links against it.
#pragma once

#include "platform/platformDlibrary.h"

// Only the types and constants: every call goes through a table.
#define AL_NO_PROTOTYPES
#define ALC_NO_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>

/// Every entry point, in the order they are bound.
#define SFX_AL_ENTRY_POINTS(X) \
   X(alEnable, LPALENABLE) \
   X(alDisable, LPALDISABLE) \
   X(alIsEnabled, LPALISENABLED) \
   X(alGetBoolean, LPALGETBOOLEAN) \
   X(alGetInteger, LPALGETINTEGER) \
   X(alGetFloat, LPALGETFLOAT) \
   X(alGetDouble, LPALGETDOUBLE) \
   X(alGetBooleanv, LPALGETBOOLEANV) \
   X(alGetIntegerv, LPALGETINTEGERV) \
   X(alGetFloatv, LPALGETFLOATV) \
   X(alGetDoublev, LPALGETDOUBLEV) \
   X(alGetString, LPALGETSTRING) \
   X(alGetError, LPALGETERROR) \
   X(alIsExtensionPresent, LPALISEXTENSIONPRESENT) \
   X(alGetProcAddress, LPALGETPROCADDRESS) \
   X(alGetEnumValue, LPALGETENUMVALUE) \
   X(alListeneri, LPALLISTENERI) \
   X(alListenerf, LPALLISTENERF) \
   X(alListener3f, LPALLISTENER3F) \
   X(alListenerfv, LPALLISTENERFV) \
   X(alGetListeneri, LPALGETLISTENERI) \
   X(alGetListenerf, LPALGETLISTENERF) \
   X(alGetListener3f, LPALGETLISTENER3F) \
   X(alGetListenerfv, LPALGETLISTENERFV) \
   X(alGenSources, LPALGENSOURCES) \
   X(alDeleteSources, LPALDELETESOURCES) \
   X(alIsSource, LPALISSOURCE) \
   X(alSourcei, LPALSOURCEI) \
   X(alSourcef, LPALSOURCEF) \
   X(alSource3f, LPALSOURCE3F) \
   X(alSourcefv, LPALSOURCEFV) \
   X(alGetSourcei, LPALGETSOURCEI) \
   X(alGetSourcef, LPALGETSOURCEF) \
   X(alGetSourcefv, LPALGETSOURCEFV) \
   X(alSourcePlayv, LPALSOURCEPLAYV) \
   X(alSourceStopv, LPALSOURCESTOPV) \
   X(alSourcePlay, LPALSOURCEPLAY) \
   X(alSourcePause, LPALSOURCEPAUSE) \
   X(alSourceStop, LPALSOURCESTOP) \
   X(alSourceRewind, LPALSOURCEREWIND) \
   X(alGenBuffers, LPALGENBUFFERS) \
   X(alDeleteBuffers, LPALDELETEBUFFERS) \
   X(alIsBuffer, LPALISBUFFER) \
   X(alBufferData, LPALBUFFERDATA) \
   X(alGetBufferi, LPALGETBUFFERI) \
   X(alGetBufferf, LPALGETBUFFERF) \
   X(alSourceQueueBuffers, LPALSOURCEQUEUEBUFFERS) \
   X(alSourceUnqueueBuffers, LPALSOURCEUNQUEUEBUFFERS) \
   X(alDistanceModel, LPALDISTANCEMODEL) \
   X(alDopplerFactor, LPALDOPPLERFACTOR) \
   X(alDopplerVelocity, LPALDOPPLERVELOCITY) \
   X(alcGetString, LPALCGETSTRING) \
   X(alcGetIntegerv, LPALCGETINTEGERV) \
   X(alcOpenDevice, LPALCOPENDEVICE) \
   X(alcCloseDevice, LPALCCLOSEDEVICE) \
   X(alcCreateContext, LPALCCREATECONTEXT) \
   X(alcMakeContextCurrent, LPALCMAKECONTEXTCURRENT) \
   X(alcProcessContext, LPALCPROCESSCONTEXT) \
   X(alcGetCurrentContext, LPALCGETCURRENTCONTEXT) \
   X(alcGetContextsDevice, LPALCGETCONTEXTSDEVICE) \
   X(alcSuspendContext, LPALCSUSPENDCONTEXT) \
   X(alcDestroyContext, LPALCDESTROYCONTEXT) \
   X(alcGetError, LPALCGETERROR) \
   X(alcIsExtensionPresent, LPALCISEXTENSIONPRESENT) \
   X(alcGetProcAddress, LPALCGETPROCADDRESS) \
   X(alcGetEnumValue, LPALCGETENUMVALUE)

/// The bound entry points; a table is usable only once loadOpenALLibrary filled all of them. Each table
/// (and each copy) holds the library it was bound from, so that loading another library into the
/// process-wide slot never unloads code a live device still calls.
struct OpenALFnTable
{
#define SFX_AL_DECLARE(name, type) type name = nullptr;
   SFX_AL_ENTRY_POINTS(SFX_AL_DECLARE)
#undef SFX_AL_DECLARE
   DLibraryRef library;
};

/// Loads the library (the path, or "openal32.dll" when none is given) into the process-wide slot and
/// binds every entry point into the table. The first missing one is named on the debugger's output and
/// fails the load; the table is then left zeroed. False also without a table or a library.
bool loadOpenALLibrary(OpenALFnTable* table, const char* libraryPath = nullptr);
/// Frees the library in the process-wide slot; tables bound from it must not be called afterwards.
void unloadOpenALLibrary();
