// The FMOD Ex interface as this host offers it: the opaque handles, records, flags and result codes the
// FMOD back end uses, and the 55 functions its library exports by name, in the order the back end binds
// them. Records are laid out for this host (sizes are sizeof); flags and the codes the back end tests for
// keep their library values. The texts of result codes are this host's own.
#pragma once

#include <stdint.h>

// Declares the types, constants and function signatures through which the back end talks to FMOD
// Ex, without declaring any linkable function. The handles are incomplete structs, so code can
// pass their pointers around but cannot look inside, and the compiler rejects a sound where a
// channel is wanted. FMOD_FUNCTIONS is the single list of names and parameters; the end of the
// header expands it into one pointer type per function. Calls answer an FMOD_RESULT and hand their
// other results back through pointer parameters, so the result code has to be looked at before
// those are used.
struct FMOD_SYSTEM;
struct FMOD_SOUND;
// The function list has a release call for systems, sounds and geometry but none for channels.
// FMOD_System_PlaySound hands a channel out and FMOD_Channel_Stop ends it. Since a channel can be
// stolen for another sound, a kept pointer does not guarantee that the first sound is still on it.
struct FMOD_CHANNEL;
struct FMOD_GEOMETRY;

// Signed and 32 bits wide; FMOD_OK is 0, so a plain truth test on a result is true for failure,
// the reverse of an FMOD_BOOL.
typedef int32_t FMOD_RESULT;
// Four bytes wide, unlike C++ bool. Calls such as FMOD_Channel_GetPaused write through an
// FMOD_BOOL pointer, so the target has to be an FMOD_BOOL variable; a bool cast to fit would have
// its neighbours overwritten.
typedef int32_t FMOD_BOOL;
// This and the other unsigned names below are aliases of one integer type. The compiler will not
// notice a time unit passed as a mode, and functions cannot be overloaded on them.
typedef uint32_t FMOD_MODE;
typedef uint32_t FMOD_CAPS;
typedef uint32_t FMOD_TIMEUNIT;
typedef uint32_t FMOD_INITFLAGS;
typedef uint32_t FMOD_MEMORY_TYPE;
typedef int32_t FMOD_SPEAKERMODE;
typedef int32_t FMOD_SOUND_FORMAT;
typedef int32_t FMOD_SOUND_TYPE;
typedef int32_t FMOD_CHANNELINDEX;

// Result codes.
constexpr FMOD_RESULT FMOD_OK = 0;
// The numbers have gaps, so codes are compared by name, never by range. A code without a constant
// here can still come back from a call and must be treated as a failure too.
constexpr FMOD_RESULT FMOD_ERR_FILE_NOTFOUND = 23;
constexpr FMOD_RESULT FMOD_ERR_FORMAT = 25;
constexpr FMOD_RESULT FMOD_ERR_INITIALIZED = 33;
constexpr FMOD_RESULT FMOD_ERR_INTERNAL = 34;
constexpr FMOD_RESULT FMOD_ERR_INVALID_HANDLE = 36;
constexpr FMOD_RESULT FMOD_ERR_INVALID_PARAM = 37;
constexpr FMOD_RESULT FMOD_ERR_MEMORY = 43;
/// The output could not make its buffer in the speaker mode asked for.
constexpr FMOD_RESULT FMOD_ERR_OUTPUT_CREATEBUFFER = 58;
constexpr FMOD_RESULT FMOD_ERR_UNINITIALIZED = 82;
constexpr FMOD_RESULT FMOD_ERR_UNSUPPORTED = 83;

/// A line of text for a result code.
inline const char* fmodErrorText(FMOD_RESULT result)
{
   // Returns string literals, so the caller may keep the pointer and must not free it. A constant
   // added above needs its own case here: 58 gives the sound buffer text, while an unlisted value
   // such as 57 falls to the default. The result is never null and can go straight into a
   // formatted message.
   switch (result)
   {
      case FMOD_OK: return "No errors.";
      case FMOD_ERR_FILE_NOTFOUND: return "File not found.";
      case FMOD_ERR_FORMAT: return "Unsupported file or audio format.";
      case FMOD_ERR_INITIALIZED: return "The system is already initialized.";
      case FMOD_ERR_INTERNAL: return "An internal error occurred.";
      case FMOD_ERR_INVALID_HANDLE: return "An invalid object handle was used.";
      case FMOD_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
      case FMOD_ERR_MEMORY: return "Not enough memory or resources.";
      case FMOD_ERR_OUTPUT_CREATEBUFFER: return "The output could not create its sound buffer.";
      case FMOD_ERR_UNINITIALIZED: return "The system is not initialized.";
      case FMOD_ERR_UNSUPPORTED: return "The operation is not supported.";
      default: return "Unknown error.";
   }
}

// Modes of sounds and channels.
constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
// Each mode is a separate bit, and modes are joined with OR: a looping 3D sound mixed in software
// is 0x2 | 0x10 | 0x40 = 0x52. Some are alternatives, such as looping off or normal, 2D or 3D, and
// logarithmic or linear rolloff; one of a pair must be cleared before the other is set, as OR
// alone would leave both.
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
constexpr FMOD_MODE FMOD_2D = 0x8;
constexpr FMOD_MODE FMOD_3D = 0x10;
constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;
// Streams the sound, decoding it piece by piece during playback instead of loading it whole.
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
// The sound has no file to describe it, so its length, channels, rate and sample format come from
// an FMOD_CREATESOUNDEXINFO.
constexpr FMOD_MODE FMOD_OPENUSER = 0x400;
constexpr FMOD_MODE FMOD_UNIQUE = 0x20000;
constexpr FMOD_MODE FMOD_3D_LOGROLLOFF = 0x100000;
constexpr FMOD_MODE FMOD_3D_LINEARROLLOFF = 0x200000;

// A single bit in the mask that FMOD_System_GetDriverCaps writes, so it is tested with AND;
// comparing the whole mask for equality would miss it whenever another bit is set.
constexpr FMOD_CAPS FMOD_CAPS_HARDWARE_EMULATED = 0x2;

// The unit says how a position or length is counted, and the same number means different places in
// each. One second of 16-bit stereo at 44100 Hz is 1000 in milliseconds, 44100 in PCM samples and
// 176400 in PCM bytes. Reading in one unit and setting in another moves the sound.
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 1;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCM = 2;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCMBYTES = 4;

constexpr FMOD_SPEAKERMODE FMOD_SPEAKERMODE_MONO = 1;
constexpr FMOD_SPEAKERMODE FMOD_SPEAKERMODE_STEREO = 2;
constexpr FMOD_SPEAKERMODE FMOD_SPEAKERMODE_QUAD = 3;
// These are mode numbers and not speaker counts: quad is 3, and 5.1, with its six speakers, is 5.
constexpr FMOD_SPEAKERMODE FMOD_SPEAKERMODE_5POINT1 = 5;

constexpr FMOD_SOUND_FORMAT FMOD_SOUND_FORMAT_NONE = 0;
// For the PCM formats the code equals the bytes in one sample of one channel, so PCM16 is 2 and
// PCM24 is 3. It is not a bit count: storing 16 here would match no format listed.
constexpr FMOD_SOUND_FORMAT FMOD_SOUND_FORMAT_PCM8 = 1;
constexpr FMOD_SOUND_FORMAT FMOD_SOUND_FORMAT_PCM16 = 2;
constexpr FMOD_SOUND_FORMAT FMOD_SOUND_FORMAT_PCM24 = 3;
constexpr FMOD_SOUND_FORMAT FMOD_SOUND_FORMAT_PCM32 = 4;

// Tells where a sound came from, while FMOD_SOUND_FORMAT tells how its samples are stored;
// FMOD_Sound_GetFormat writes the two through separate pointers.
constexpr FMOD_SOUND_TYPE FMOD_SOUND_TYPE_UNKNOWN = 0;
constexpr FMOD_SOUND_TYPE FMOD_SOUND_TYPE_USER = 1;
constexpr FMOD_SOUND_TYPE FMOD_SOUND_TYPE_WAV = 2;

/// Any channel that is free, else the oldest one, which is stolen.
constexpr FMOD_CHANNELINDEX FMOD_CHANNEL_FREE = -1;

// Every bit set, to select all categories. The two masks match the memoryBits and eventMemoryBits
// parameters of FMOD_Sound_GetMemoryInfo.
constexpr uint32_t FMOD_MEMBITS_ALL = 0xFFFFFFFFu;
constexpr uint32_t FMOD_EVENT_MEMBITS_ALL = 0xFFFFFFFFu;

// Three packed floats, passed by pointer for positions, velocities and directions. The struct has
// no default values, so a local one holds garbage until each component is set.
struct FMOD_VECTOR
{
   float x, y, z;
};

// Sixteen bytes without padding (4 + 2 + 2 + 8), so two identifiers can be compared as raw memory.
struct FMOD_GUID
{
   uint32_t data1;
   uint16_t data2, data3;
   uint8_t data4[8];
};

/// What a sound made from memory or by the user is: the caller zeroes it and sets cbsize to its size.
struct FMOD_CREATESOUNDEXINFO
{
   // The members are four bytes each and reserved adds 32, so the size is 28 + 32 = 60. Taking it
   // from sizeof keeps it right when a member changes.
   int32_t cbsize;
   // One second of 16-bit stereo at 44100 Hz needs 44100 * 2 * 2 = 176400 bytes.
   uint32_t length;           ///< bytes of sample data
   uint32_t fileoffset;
   int32_t numchannels;
   int32_t defaultfrequency;  ///< samples per second
   FMOD_SOUND_FORMAT format;
   // Counted in samples, unlike length: 4410 at 44100 Hz makes each decode step a tenth of a
   // second.
   uint32_t decodebuffersize; ///< samples per decode step
   int32_t reserved[8];
};

// Six four-byte members, 24 bytes in all. Unlike FMOD_CREATESOUNDEXINFO it carries no size of its
// own, so both sides of the call must be built with the same layout; inserting or reordering a
// member shifts what the other side reads.
struct FMOD_REVERB_PROPERTIES
{
   int32_t instance;
   int32_t environment;
   float environmentSize;
   float environmentDiffusion;
   int32_t room;
   uint32_t flags;
};

// The per-channel counterpart, handed to FMOD_Channel_SetReverbProperties, where
// FMOD_REVERB_PROPERTIES goes to the whole system. The two share member names but not offsets, so
// one cannot stand in for the other.
struct FMOD_REVERB_CHANNELPROPERTIES
{
   int32_t direct;
   int32_t room;
   uint32_t flags;
};

// These three are passed together to FMOD_Memory_Initialize. Memory from the first two comes back
// through the free callback, so they have to work on the same heap.
typedef void* (*FMOD_MEMORY_ALLOCCALLBACK)(uint32_t size, FMOD_MEMORY_TYPE type);
typedef void* (*FMOD_MEMORY_REALLOCCALLBACK)(void* pointer, uint32_t size, FMOD_MEMORY_TYPE type);
typedef void (*FMOD_MEMORY_FREECALLBACK)(void* pointer, FMOD_MEMORY_TYPE type);

/// The 55 functions, in binding order: X(name, parameter list). Each answers an FMOD_RESULT.
#define FMOD_FUNCTIONS(X)                                                                                     \
   X(FMOD_Channel_GetPaused, (FMOD_CHANNEL * channel, FMOD_BOOL * paused))                                    \
   X(FMOD_Channel_SetPaused, (FMOD_CHANNEL * channel, FMOD_BOOL paused))                                      \
   X(FMOD_Channel_IsPlaying, (FMOD_CHANNEL * channel, FMOD_BOOL * playing))                                   \
   X(FMOD_Channel_Set3DAttributes, (FMOD_CHANNEL * channel, const FMOD_VECTOR* position,                      \
                                    const FMOD_VECTOR* velocity))                                              \
   X(FMOD_Channel_SetFrequency, (FMOD_CHANNEL * channel, float frequency))                                    \
   X(FMOD_Channel_SetLoopCount, (FMOD_CHANNEL * channel, int32_t loopCount))                                  \
   X(FMOD_Channel_SetPosition, (FMOD_CHANNEL * channel, uint32_t position, FMOD_TIMEUNIT unit))               \
   X(FMOD_Channel_GetPosition, (FMOD_CHANNEL * channel, uint32_t * position, FMOD_TIMEUNIT unit))             \
   X(FMOD_Channel_SetVolume, (FMOD_CHANNEL * channel, float volume))                                          \
   X(FMOD_Channel_GetVolume, (FMOD_CHANNEL * channel, float* volume))                                         \
   X(FMOD_Channel_Stop, (FMOD_CHANNEL * channel))                                                             \
   X(FMOD_Channel_SetMode, (FMOD_CHANNEL * channel, FMOD_MODE mode))                                          \
   X(FMOD_Channel_Set3DMinMaxDistance, (FMOD_CHANNEL * channel, float minDistance, float maxDistance))        \
   X(FMOD_Channel_Set3DConeSettings, (FMOD_CHANNEL * channel, float insideAngle, float outsideAngle,          \
                                      float outsideVolume))                                                    \
   X(FMOD_Channel_Set3DConeOrientation, (FMOD_CHANNEL * channel, FMOD_VECTOR * orientation))                  \
   X(FMOD_Channel_SetReverbProperties, (FMOD_CHANNEL * channel, const FMOD_REVERB_CHANNELPROPERTIES* props))  \
   X(FMOD_Sound_Lock, (FMOD_SOUND * sound, uint32_t offset, uint32_t length, void** region1, void** region2,  \
                       uint32_t* length1, uint32_t* length2))                                                  \
   X(FMOD_Sound_Unlock, (FMOD_SOUND * sound, void* region1, void* region2, uint32_t length1, uint32_t length2)) \
   X(FMOD_Sound_Release, (FMOD_SOUND * sound))                                                                \
   X(FMOD_Sound_Set3DMinMaxDistance, (FMOD_SOUND * sound, float minDistance, float maxDistance))              \
   X(FMOD_Sound_SetMode, (FMOD_SOUND * sound, FMOD_MODE mode))                                                \
   X(FMOD_Sound_GetMode, (FMOD_SOUND * sound, FMOD_MODE * mode))                                              \
   X(FMOD_Sound_SetLoopCount, (FMOD_SOUND * sound, int32_t loopCount))                                        \
   X(FMOD_Sound_GetFormat, (FMOD_SOUND * sound, FMOD_SOUND_TYPE * type, FMOD_SOUND_FORMAT * format,           \
                            int32_t * channels, int32_t * bits))                                              \
   X(FMOD_Sound_GetLength, (FMOD_SOUND * sound, uint32_t * length, FMOD_TIMEUNIT unit))                       \
   X(FMOD_Sound_GetDefaults, (FMOD_SOUND * sound, float* frequency, float* volume, float* pan,                \
                              int32_t* priority))                                                             \
   X(FMOD_Sound_GetMemoryInfo, (FMOD_SOUND * sound, uint32_t memoryBits, uint32_t eventMemoryBits,            \
                                uint32_t * memoryUsed, void* details))                                         \
   X(FMOD_Geometry_AddPolygon, (FMOD_GEOMETRY * geometry, float directOcclusion, float reverbOcclusion,       \
                                FMOD_BOOL doubleSided, int32_t numVertices, const FMOD_VECTOR* vertices,       \
                                int32_t* polygonIndex))                                                        \
   X(FMOD_Geometry_SetPosition, (FMOD_GEOMETRY * geometry, const FMOD_VECTOR* position))                      \
   X(FMOD_Geometry_SetRotation, (FMOD_GEOMETRY * geometry, const FMOD_VECTOR* forward, const FMOD_VECTOR* up)) \
   X(FMOD_Geometry_SetScale, (FMOD_GEOMETRY * geometry, const FMOD_VECTOR* scale))                            \
   X(FMOD_Geometry_Release, (FMOD_GEOMETRY * geometry))                                                       \
   X(FMOD_System_Close, (FMOD_SYSTEM * system))                                                               \
   X(FMOD_System_Create, (FMOD_SYSTEM * *system))                                                             \
   X(FMOD_System_Release, (FMOD_SYSTEM * system))                                                             \
   X(FMOD_System_CreateSound, (FMOD_SYSTEM * system, const char* name, FMOD_MODE mode,                        \
                               FMOD_CREATESOUNDEXINFO* info, FMOD_SOUND** sound))                              \
   X(FMOD_System_CreateGeometry, (FMOD_SYSTEM * system, int32_t maxPolygons, int32_t maxVertices,             \
                                  FMOD_GEOMETRY * *geometry))                                                  \
   X(FMOD_System_SetDriver, (FMOD_SYSTEM * system, int32_t driver))                                           \
   X(FMOD_System_GetDriverCaps, (FMOD_SYSTEM * system, int32_t driver, FMOD_CAPS * caps,                      \
                                 int32_t * minFrequency, int32_t * maxFrequency,                               \
                                 FMOD_SPEAKERMODE * controlPanelSpeakerMode))                                  \
   X(FMOD_System_GetDriverInfo, (FMOD_SYSTEM * system, int32_t driver, char* name, int32_t nameLength,        \
                                 FMOD_GUID* guid))                                                             \
   X(FMOD_System_GetNumDrivers, (FMOD_SYSTEM * system, int32_t * count))                                      \
   X(FMOD_System_GetVersion, (FMOD_SYSTEM * system, uint32_t * version))                                      \
   X(FMOD_System_Init, (FMOD_SYSTEM * system, int32_t maxChannels, FMOD_INITFLAGS flags, void* driverData))   \
   X(FMOD_System_PlaySound, (FMOD_SYSTEM * system, FMOD_CHANNELINDEX index, FMOD_SOUND * sound,              \
                             FMOD_BOOL paused, FMOD_CHANNEL * *channel))                                       \
   X(FMOD_System_Set3DListenerAttributes, (FMOD_SYSTEM * system, int32_t listener, const FMOD_VECTOR* position, \
                                           const FMOD_VECTOR* velocity, const FMOD_VECTOR* forward,            \
                                           const FMOD_VECTOR* up))                                             \
   X(FMOD_System_Set3DNumListeners, (FMOD_SYSTEM * system, int32_t count))                                    \
   X(FMOD_System_SetGeometrySettings, (FMOD_SYSTEM * system, float maxWorldSize))                             \
   X(FMOD_System_Get3DSettings, (FMOD_SYSTEM * system, float* dopplerScale, float* distanceFactor,            \
                                 float* rolloffScale))                                                         \
   X(FMOD_System_Set3DSettings, (FMOD_SYSTEM * system, float dopplerScale, float distanceFactor,              \
                                 float rolloffScale))                                                          \
   X(FMOD_System_SetDSPBufferSize, (FMOD_SYSTEM * system, uint32_t bufferLength, int32_t numBuffers))         \
   X(FMOD_System_SetSpeakerMode, (FMOD_SYSTEM * system, FMOD_SPEAKERMODE mode))                               \
   X(FMOD_System_SetReverbProperties, (FMOD_SYSTEM * system, const FMOD_REVERB_PROPERTIES* props))            \
   X(FMOD_System_Update, (FMOD_SYSTEM * system))                                                              \
   X(FMOD_Memory_GetStats, (int32_t * currentAllocated, int32_t * maxAllocated))                              \
   X(FMOD_Memory_Initialize, (void* pool, int32_t poolLength, FMOD_MEMORY_ALLOCCALLBACK alloc,               \
                              FMOD_MEMORY_REALLOCCALLBACK realloc, FMOD_MEMORY_FREECALLBACK free,              \
                              FMOD_MEMORY_TYPE typeFlags))

// Pastes Fn onto the name, so the FMOD_Sound_Release entry becomes the type FMOD_Sound_ReleaseFn,
// a pointer to a function taking an FMOD_SOUND pointer and answering an FMOD_RESULT.
#define FMOD_FUNCTION_TYPE(name, params) typedef FMOD_RESULT(*name##Fn) params;
// Just the helper macro is undefined afterwards. FMOD_FUNCTIONS stays available, so an including
// file can expand it again with its own X, for instance to declare pointer members or to bind by
// name, and a signature changed in the list changes in each expansion.
FMOD_FUNCTIONS(FMOD_FUNCTION_TYPE)
#undef FMOD_FUNCTION_TYPE
