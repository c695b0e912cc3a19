/* A stand-in OpenAL library for the sound tests: it forwards every call to the system's OpenAL and adds
 * what that library cannot be made to do, each switched on by an environment variable read at the call:
 *   SKELMORE_AL_LOG              append a line per logged call (source parameters, distance model ...)
 *   SKELMORE_AL_DEVICES          the device names to list, separated by ','; each opens the system's
 *                                default device, so that all of them report the same name once opened
 *   SKELMORE_AL_DEFAULT          the name to report as the default device
 *   SKELMORE_AL_EXTENSIONS       extension names to report present, separated by blanks
 *   SKELMORE_AL_OPENS_ALLOWED    device opens that succeed; later ones fail
 *   SKELMORE_AL_SOURCES_ALLOWED  sources that can be made; later ones fail
 *   SKELMORE_AL_GROUP_DELETE_FAILS  deleting more than one source at once fails, deleting one works
 *   SKELMORE_AL_OFFSET_READ_WAIT_MS  a read of a source's sample offset returns that long after it was
 *                                taken, so that what another thread does meanwhile shows
 * Built once more with OMIT_<name> defined, it lacks that entry point. */
#include <AL/al.h>
#include <AL/alc.h>

#include <dlfcn.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Marks the entry points a program or loader may look up by name. The static helpers stay
   internal, so they cannot clash with symbols of the program under test. */
#define EXPORT __attribute__((visibility("default")))

/* Guards the library handle, the counters, the name list and the log file. It is not recursive,
   and both realSymbol and logCall take it, so neither may be called while it is held. */
static pthread_mutex_t sLock = PTHREAD_MUTEX_INITIALIZER;
/* Counts attempts to open a device, refused ones included. Closing a device does not lower it. */
static int sOpens = 0;
/* Sources granted so far, counted only while a source limit is set. Deleting sources does not
   lower it, so the limit covers a whole run rather than the sources alive at one time. */
static int sSources = 0;
/* Set when the latest open was refused here. The system library never saw that call and has no
   error to report for it, so alcGetError must supply one. */
static int sPendingOpenError = 0;
/* Static storage, because alcGetString hands out a pointer that its caller neither owns nor frees. */
static char sDeviceList[1024];

/* Looks the name up through the handle of the system library and not in the global scope, where
   the function of the same name exported here could be found and would call itself. Gives NULL
   when the library or the symbol cannot be found. */
static void* realSymbol(const char* name)
{
   static void* library = NULL;
   pthread_mutex_lock(&sLock);
   /* Opened at the first forwarded call and kept from then on. After a failed open the handle is
      still NULL, so the next call tries again. */
   if (!library)
      library = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
   pthread_mutex_unlock(&sLock);
   return library ? dlsym(library, name) : NULL;
}

/* Takes the function's type from its declaration in the OpenAL headers, so arguments and result
   are checked as in a direct call. REAL(alEnable)(x) looks up "alEnable" in the system library and
   calls it with x. */
#define REAL(name) ((__typeof__(&name))realSymbol(#name))

/* Writes one line in printf style, and nothing when the log variable is unset or empty. A log file
   that cannot be opened drops the line without disturbing the sound call. */
static void logCall(const char* format, ...)
{
   const char* path = getenv("SKELMORE_AL_LOG");
   if (!path || !*path)
      return;
   pthread_mutex_lock(&sLock);
   /* Opening and closing the file for each line means the text is written out when the call
      returns, so a test can read the log while the sound system still runs. The lock keeps lines
      from different threads whole. */
   FILE* file = fopen(path, "a");
   if (file)
   {
      va_list args;
      va_start(args, format);
      vfprintf(file, format, args);
      va_end(args);
      fputc('\n', file);
      fclose(file);
   }
   pthread_mutex_unlock(&sLock);
}

/* Gives -1 for an unset or empty variable, which callers take as "no limit". A value of "0" is a
   real limit that allows nothing, and text that is no number also reads as 0. */
static int limitOf(const char* variable)
{
   const char* value = getenv(variable);
   return value && *value ? atoi(value) : -1;
}

/* Whether the name is one of the separated words of the list. */
static int listed(const char* list, const char* name, char separator)
{
   if (!list || !name)
      return 0;
   const size_t length = strlen(name);
   for (const char* p = list; *p;)
   {
      const char* end = strchr(p, separator);
      const size_t wordLength = end ? (size_t)(end - p) : strlen(p);
      /* Comparing the lengths first demands a whole word, so "Left" does not match "Left Rear".
         With the list "Left,Right" and the name "Right", the first word has length 4 against 5 and
         is passed over; the second has no separator after it, is measured with strlen and matches. */
      if (wordLength == length && strncmp(p, name, length) == 0)
         return 1;
      if (!end)
         break;
      p = end + 1;
   }
   return 0;
}

/* Logs the name as the caller gave it, before a listed name is swapped for the default device, so
   a test can see which device was asked for. */
EXPORT ALCdevice* ALC_APIENTRY alcOpenDevice(const ALCchar* devicename)
{
   const int allowed = limitOf("SKELMORE_AL_OPENS_ALLOWED");
   pthread_mutex_lock(&sLock);
   /* Compared before counting: with 2 allowed, the first two opens see 0 and 1 and pass, the third
      sees 2 and is refused. Reading and raising the counter under one lock keeps two threads from
      taking the same place. */
   const int refused = allowed >= 0 && sOpens >= allowed;
   ++sOpens;
   /* Assigned on each open, so an open that is let through also clears an error left by an earlier
      refusal. */
   sPendingOpenError = refused;
   pthread_mutex_unlock(&sLock);
   logCall("alcOpenDevice %s%s", devicename ? devicename : "(default)", refused ? " refused" : "");
   if (refused)
      return NULL;
   /* The system's library does not know the invented names, so a listed one becomes NULL, which
      asks for the default device. Names not on the list go through unchanged. */
   if (listed(getenv("SKELMORE_AL_DEVICES"), devicename, ','))
      devicename = NULL;
   return REAL(alcOpenDevice)(devicename);
}

EXPORT ALCenum ALC_APIENTRY alcGetError(ALCdevice* device)
{
   pthread_mutex_lock(&sLock);
   const int pending = sPendingOpenError;
   sPendingOpenError = 0;
   pthread_mutex_unlock(&sLock);
   /* A refused open returned no device, so its error is reported for the NULL device, and once
      only: the flag was cleared above, as it is by a query that names a device. */
   if (pending && !device)
      return ALC_INVALID_VALUE;
   return REAL(alcGetError)(device);
}

EXPORT const ALCchar* ALC_APIENTRY alcGetString(ALCdevice* device, ALCenum param)
{
   const char* devices = getenv("SKELMORE_AL_DEVICES");
   /* Answers only the query without a device. With an open device the system's library gives the
      real name. A variable that is set but empty yields an empty list, as on a machine with no
      devices. */
   if (!device && devices && param == ALC_DEVICE_SPECIFIER)
   {
      /* The names as a run of zero-terminated texts ended by an empty one. */
      pthread_mutex_lock(&sLock);
      memset(sDeviceList, 0, sizeof(sDeviceList));
      /* Copies at most 1022 of the 1024 bytes, so two zero bytes always remain: one ends the last
         name, the other ends the list. */
      strncpy(sDeviceList, devices, sizeof(sDeviceList) - 2);
      for (char* p = sDeviceList; *p; ++p)
         if (*p == ',')
            *p = 0;
      pthread_mutex_unlock(&sLock);
      return sDeviceList;
   }
   const char* defaultName = getenv("SKELMORE_AL_DEFAULT");
   if (!device && defaultName && param == ALC_DEFAULT_DEVICE_SPECIFIER)
      return defaultName;
   return REAL(alcGetString)(device, param);
}

EXPORT ALboolean AL_APIENTRY alIsExtensionPresent(const ALchar* extname)
{
   /* Can only add names: an extension that is not listed still gets the system library's answer. */
   if (listed(getenv("SKELMORE_AL_EXTENSIONS"), extname, ' '))
      return AL_TRUE;
   return REAL(alIsExtensionPresent)(extname);
}

EXPORT void AL_APIENTRY alGenSources(ALsizei n, ALuint* sources)
{
   const int allowed = limitOf("SKELMORE_AL_SOURCES_ALLOWED");
   if (allowed >= 0)
   {
      pthread_mutex_lock(&sLock);
      /* A request is granted or refused as a whole. With 4 allowed and 3 made, asking for 2 gives
         5 and is refused, the count stays at 3, and a later request for 1 still succeeds. */
      const int refused = sSources + n > allowed;
      if (!refused)
         sSources += n;
      pthread_mutex_unlock(&sLock);
      if (refused)
      {
         /* An error OpenAL itself raises: ask it for something impossible. */
         REAL(alGenSources)(-1, sources);
         logCall("alGenSources %d refused", n);
         return;
      }
   }
   REAL(alGenSources)(n, sources);
   logCall("alGenSources %d", n);
}

EXPORT void AL_APIENTRY alDeleteSources(ALsizei n, const ALuint* sources)
{
   const char* fails = getenv("SKELMORE_AL_GROUP_DELETE_FAILS");
   /* Any text that is not empty switches this on, even "0". A single source still reaches the real
      call, so a caller that falls back to deleting one at a time succeeds. */
   if (fails && *fails && n > 1)
   {
      REAL(alDeleteSources)(-1, sources); /* raises the error, deletes nothing */
      logCall("alDeleteSources %d refused", n);
      return;
   }
   REAL(alDeleteSources)(n, sources);
   logCall("alDeleteSources %d", n);
}

EXPORT void AL_APIENTRY alSourcef(ALuint source, ALenum param, ALfloat value)
{
   /* Logged before forwarding, so the line appears even when OpenAL rejects the value. The
      parameter is written in hexadecimal, the form the OpenAL headers use. */
   logCall("alSourcef %u 0x%x %g", source, param, value);
   REAL(alSourcef)(source, param, value);
}

EXPORT void AL_APIENTRY alSourcei(ALuint source, ALenum param, ALint value)
{
   logCall("alSourcei %u 0x%x %d", source, param, value);
   REAL(alSourcei)(source, param, value);
}

EXPORT void AL_APIENTRY alDistanceModel(ALenum distanceModel)
{
   logCall("alDistanceModel 0x%x", distanceModel);
   REAL(alDistanceModel)(distanceModel);
}

/* Everything else passes straight through. */
#ifndef OMIT_alEnable
EXPORT void AL_APIENTRY alEnable(ALenum capability)
{
   /* With OMIT_alEnable defined this function is not built, so a lookup by name fails as it would
      with a library that lacks it. The functions above have no such guard and are always present. */
   REAL(alEnable)(capability);
}
#endif

#ifndef OMIT_alDisable
EXPORT void AL_APIENTRY alDisable(ALenum capability)
{
   REAL(alDisable)(capability);
}
#endif

#ifndef OMIT_alIsEnabled
EXPORT ALboolean AL_APIENTRY alIsEnabled(ALenum capability)
{
   return REAL(alIsEnabled)(capability);
}
#endif

#ifndef OMIT_alGetBoolean
EXPORT ALboolean AL_APIENTRY alGetBoolean(ALenum param)
{
   return REAL(alGetBoolean)(param);
}
#endif

#ifndef OMIT_alGetInteger
EXPORT ALint AL_APIENTRY alGetInteger(ALenum param)
{
   return REAL(alGetInteger)(param);
}
#endif

#ifndef OMIT_alGetFloat
EXPORT ALfloat AL_APIENTRY alGetFloat(ALenum param)
{
   return REAL(alGetFloat)(param);
}
#endif

#ifndef OMIT_alGetDouble
EXPORT ALdouble AL_APIENTRY alGetDouble(ALenum param)
{
   return REAL(alGetDouble)(param);
}
#endif

#ifndef OMIT_alGetBooleanv
EXPORT void AL_APIENTRY alGetBooleanv(ALenum param, ALboolean *values)
{
   REAL(alGetBooleanv)(param, values);
}
#endif

#ifndef OMIT_alGetIntegerv
EXPORT void AL_APIENTRY alGetIntegerv(ALenum param, ALint *values)
{
   REAL(alGetIntegerv)(param, values);
}
#endif

#ifndef OMIT_alGetFloatv
EXPORT void AL_APIENTRY alGetFloatv(ALenum param, ALfloat *values)
{
   REAL(alGetFloatv)(param, values);
}
#endif

#ifndef OMIT_alGetDoublev
EXPORT void AL_APIENTRY alGetDoublev(ALenum param, ALdouble *values)
{
   REAL(alGetDoublev)(param, values);
}
#endif

#ifndef OMIT_alGetString
EXPORT const ALchar* AL_APIENTRY alGetString(ALenum param)
{
   /* Names from SKELMORE_AL_EXTENSIONS do not appear in the extension text returned here; they
      count only for alIsExtensionPresent. */
   return REAL(alGetString)(param);
}
#endif

#ifndef OMIT_alGetError
EXPORT ALenum AL_APIENTRY alGetError(void)
{
   /* Needs no pending flag as alcGetError does, because a refused source call raises its error
      inside the system's library, where this reads it. */
   return REAL(alGetError)();
}
#endif

#ifndef OMIT_alGetProcAddress
EXPORT void* AL_APIENTRY alGetProcAddress(const ALchar *fname)
{
   /* Returns what the system's library finds, so calls made through such a pointer skip the log
      and the limits kept here. */
   return REAL(alGetProcAddress)(fname);
}
#endif

#ifndef OMIT_alGetEnumValue
EXPORT ALenum AL_APIENTRY alGetEnumValue(const ALchar *ename)
{
   return REAL(alGetEnumValue)(ename);
}
#endif

#ifndef OMIT_alListeneri
EXPORT void AL_APIENTRY alListeneri(ALenum param, ALint value)
{
   REAL(alListeneri)(param, value);
}
#endif

#ifndef OMIT_alListenerf
EXPORT void AL_APIENTRY alListenerf(ALenum param, ALfloat value)
{
   REAL(alListenerf)(param, value);
}
#endif

#ifndef OMIT_alListener3f
EXPORT void AL_APIENTRY alListener3f(ALenum param, ALfloat value1, ALfloat value2, ALfloat value3)
{
   REAL(alListener3f)(param, value1, value2, value3);
}
#endif

#ifndef OMIT_alListenerfv
EXPORT void AL_APIENTRY alListenerfv(ALenum param, const ALfloat *values)
{
   REAL(alListenerfv)(param, values);
}
#endif

#ifndef OMIT_alGetListeneri
EXPORT void AL_APIENTRY alGetListeneri(ALenum param, ALint *value)
{
   REAL(alGetListeneri)(param, value);
}
#endif

#ifndef OMIT_alGetListenerf
EXPORT void AL_APIENTRY alGetListenerf(ALenum param, ALfloat *value)
{
   REAL(alGetListenerf)(param, value);
}
#endif

#ifndef OMIT_alGetListener3f
EXPORT void AL_APIENTRY alGetListener3f(ALenum param, ALfloat *value1, ALfloat *value2, ALfloat *value3)
{
   REAL(alGetListener3f)(param, value1, value2, value3);
}
#endif

#ifndef OMIT_alGetListenerfv
EXPORT void AL_APIENTRY alGetListenerfv(ALenum param, ALfloat *values)
{
   REAL(alGetListenerfv)(param, values);
}
#endif

#ifndef OMIT_alIsSource
EXPORT ALboolean AL_APIENTRY alIsSource(ALuint source)
{
   return REAL(alIsSource)(source);
}
#endif

#ifndef OMIT_alSource3f
EXPORT void AL_APIENTRY alSource3f(ALuint source, ALenum param, ALfloat value1, ALfloat value2, ALfloat value3)
{
   /* Not logged, unlike alSourcef and alSourcei, so a test cannot find a position or velocity set
      this way in the log. */
   REAL(alSource3f)(source, param, value1, value2, value3);
}
#endif

#ifndef OMIT_alSourcefv
EXPORT void AL_APIENTRY alSourcefv(ALuint source, ALenum param, const ALfloat *values)
{
   REAL(alSourcefv)(source, param, values);
}
#endif

#ifndef OMIT_alGetSourcei
EXPORT void AL_APIENTRY alGetSourcei(ALuint source, ALenum param, ALint *value)
{
   REAL(alGetSourcei)(source, param, value);
   const int wait = limitOf("SKELMORE_AL_OFFSET_READ_WAIT_MS");
   /* The value is already stored when the wait begins, so the caller gets an offset that is old by
      that time: with 20 the thread sleeps 20000 microseconds while the source plays on. The lock
      is not held, so other threads can go on calling. An unset variable gives -1 and no wait. */
   if (param == AL_SAMPLE_OFFSET && wait > 0)
      usleep((useconds_t)wait * 1000u);
}
#endif

#ifndef OMIT_alGetSourcef
EXPORT void AL_APIENTRY alGetSourcef(ALuint source, ALenum param, ALfloat *value)
{
   /* An offset read through this call is not delayed; the wait applies to the integer read alone. */
   REAL(alGetSourcef)(source, param, value);
}
#endif

#ifndef OMIT_alGetSourcefv
EXPORT void AL_APIENTRY alGetSourcefv(ALuint source, ALenum param, ALfloat *values)
{
   REAL(alGetSourcefv)(source, param, values);
}
#endif

#ifndef OMIT_alSourcePlayv
EXPORT void AL_APIENTRY alSourcePlayv(ALsizei n, const ALuint *sources)
{
   REAL(alSourcePlayv)(n, sources);
}
#endif

#ifndef OMIT_alSourceStopv
EXPORT void AL_APIENTRY alSourceStopv(ALsizei n, const ALuint *sources)
{
   REAL(alSourceStopv)(n, sources);
}
#endif

#ifndef OMIT_alSourcePlay
EXPORT void AL_APIENTRY alSourcePlay(ALuint source)
{
   REAL(alSourcePlay)(source);
}
#endif

#ifndef OMIT_alSourcePause
EXPORT void AL_APIENTRY alSourcePause(ALuint source)
{
   REAL(alSourcePause)(source);
}
#endif

#ifndef OMIT_alSourceStop
EXPORT void AL_APIENTRY alSourceStop(ALuint source)
{
   REAL(alSourceStop)(source);
}
#endif

#ifndef OMIT_alSourceRewind
EXPORT void AL_APIENTRY alSourceRewind(ALuint source)
{
   REAL(alSourceRewind)(source);
}
#endif

#ifndef OMIT_alGenBuffers
EXPORT void AL_APIENTRY alGenBuffers(ALsizei n, ALuint *buffers)
{
   /* Buffers are not counted: the limit on sources leaves them alone. */
   REAL(alGenBuffers)(n, buffers);
}
#endif

#ifndef OMIT_alDeleteBuffers
EXPORT void AL_APIENTRY alDeleteBuffers(ALsizei n, const ALuint *buffers)
{
   REAL(alDeleteBuffers)(n, buffers);
}
#endif

#ifndef OMIT_alIsBuffer
EXPORT ALboolean AL_APIENTRY alIsBuffer(ALuint buffer)
{
   return REAL(alIsBuffer)(buffer);
}
#endif

#ifndef OMIT_alBufferData
EXPORT void AL_APIENTRY alBufferData(ALuint buffer, ALenum format, const ALvoid *data, ALsizei size, ALsizei freq)
{
   REAL(alBufferData)(buffer, format, data, size, freq);
}
#endif

#ifndef OMIT_alGetBufferi
EXPORT void AL_APIENTRY alGetBufferi(ALuint buffer, ALenum param, ALint *value)
{
   REAL(alGetBufferi)(buffer, param, value);
}
#endif

#ifndef OMIT_alGetBufferf
EXPORT void AL_APIENTRY alGetBufferf(ALuint buffer, ALenum param, ALfloat *value)
{
   REAL(alGetBufferf)(buffer, param, value);
}
#endif

#ifndef OMIT_alSourceQueueBuffers
EXPORT void AL_APIENTRY alSourceQueueBuffers(ALuint source, ALsizei nb, const ALuint *buffers)
{
   REAL(alSourceQueueBuffers)(source, nb, buffers);
}
#endif

#ifndef OMIT_alSourceUnqueueBuffers
EXPORT void AL_APIENTRY alSourceUnqueueBuffers(ALuint source, ALsizei nb, ALuint *buffers)
{
   REAL(alSourceUnqueueBuffers)(source, nb, buffers);
}
#endif

#ifndef OMIT_alDopplerFactor
EXPORT void AL_APIENTRY alDopplerFactor(ALfloat value)
{
   REAL(alDopplerFactor)(value);
}
#endif

#ifndef OMIT_alDopplerVelocity
EXPORT void AL_APIENTRY alDopplerVelocity(ALfloat value)
{
   REAL(alDopplerVelocity)(value);
}
#endif

#ifndef OMIT_alcGetIntegerv
EXPORT void ALC_APIENTRY alcGetIntegerv(ALCdevice *device, ALCenum param, ALCsizei size, ALCint *values)
{
   REAL(alcGetIntegerv)(device, param, size, values);
}
#endif

#ifndef OMIT_alcCloseDevice
EXPORT ALCboolean ALC_APIENTRY alcCloseDevice(ALCdevice *device)
{
   /* Closing gives back no place under SKELMORE_AL_OPENS_ALLOWED, so closing and opening again
      uses up another one. */
   return REAL(alcCloseDevice)(device);
}
#endif

#ifndef OMIT_alcCreateContext
EXPORT ALCcontext* ALC_APIENTRY alcCreateContext(ALCdevice *device, const ALCint* attrlist)
{
   /* The device is a handle of the system's own library, as alcOpenDevice returns it unwrapped, so
      it can be passed on as it is. The same holds for contexts. */
   return REAL(alcCreateContext)(device, attrlist);
}
#endif

#ifndef OMIT_alcMakeContextCurrent
EXPORT ALCboolean ALC_APIENTRY alcMakeContextCurrent(ALCcontext *context)
{
   return REAL(alcMakeContextCurrent)(context);
}
#endif

#ifndef OMIT_alcProcessContext
EXPORT void ALC_APIENTRY alcProcessContext(ALCcontext *context)
{
   REAL(alcProcessContext)(context);
}
#endif

#ifndef OMIT_alcGetCurrentContext
EXPORT ALCcontext* ALC_APIENTRY alcGetCurrentContext(void)
{
   return REAL(alcGetCurrentContext)();
}
#endif

#ifndef OMIT_alcGetContextsDevice
EXPORT ALCdevice* ALC_APIENTRY alcGetContextsDevice(ALCcontext *context)
{
   return REAL(alcGetContextsDevice)(context);
}
#endif

#ifndef OMIT_alcSuspendContext
EXPORT void ALC_APIENTRY alcSuspendContext(ALCcontext *context)
{
   REAL(alcSuspendContext)(context);
}
#endif

#ifndef OMIT_alcDestroyContext
EXPORT void ALC_APIENTRY alcDestroyContext(ALCcontext *context)
{
   REAL(alcDestroyContext)(context);
}
#endif

#ifndef OMIT_alcIsExtensionPresent
EXPORT ALCboolean ALC_APIENTRY alcIsExtensionPresent(ALCdevice *device, const ALCchar *extname)
{
   /* Not affected by SKELMORE_AL_EXTENSIONS, which alIsExtensionPresent alone reads. */
   return REAL(alcIsExtensionPresent)(device, extname);
}
#endif

#ifndef OMIT_alcGetProcAddress
EXPORT void* ALC_APIENTRY alcGetProcAddress(ALCdevice *device, const ALCchar *funcname)
{
   /* As with alGetProcAddress, the pointer leads straight into the system's library, past the
      changes made here. */
   return REAL(alcGetProcAddress)(device, funcname);
}
#endif

#ifndef OMIT_alcGetEnumValue
EXPORT ALCenum ALC_APIENTRY alcGetEnumValue(ALCdevice *device, const ALCchar *enumname)
{
   return REAL(alcGetEnumValue)(device, enumname);
}
#endif
