/* The stub engine's recorder: a library of its own that the tests link and that every stub engine library
   loads too, so that what a stub was called with outlives the stub when the plug-in unloads it. Each call
   of a stub export adds one line to the log; the control block says how the stub answers. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define STUB_RECORDER_EXPORT __attribute__((visibility("default")))

typedef const char* (*StubStringCallback)(void* object, int argc, const char** argv);

typedef struct StubEngineControl
{
   int initResult;           /* what varnok_engineinit answers (1 unless a test says otherwise) */
   const char* secureAnswer; /* what varnok_callsecurefunction answers */
   void (*onTick)(void);     /* called inside every varnok_enginetick, when set */
   int resizeResult;         /* what varnok_resizewindow answers */
} StubEngineControl;

/* The control block; stubReset puts it back to its defaults and empties everything below. */
STUB_RECORDER_EXPORT StubEngineControl* stubControl(void);
STUB_RECORDER_EXPORT void stubReset(void);

/* The log: one line per call, "name arg|arg|..." (texts in brackets). */
STUB_RECORDER_EXPORT void stubRecord(const char* line);
STUB_RECORDER_EXPORT const char* stubLog(void);

/* The variables set through varnok_setvariable, read back by varnok_getvariable. */
STUB_RECORDER_EXPORT void stubSetVariable(const char* name, const char* value);
STUB_RECORDER_EXPORT const char* stubGetVariable(const char* name);

/* The callbacks registered through varnok_exportstringcallback, in order. */
STUB_RECORDER_EXPORT void stubAddCallback(StubStringCallback callback, const char* nameSpace, const char* name);
STUB_RECORDER_EXPORT int stubCallbackCount(void);
STUB_RECORDER_EXPORT StubStringCallback stubCallback(int index);

#ifdef __cplusplus
}
#endif
