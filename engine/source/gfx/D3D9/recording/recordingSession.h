// The recording back end's session: the log of every call made through the Direct3D 9-shaped interfaces,
// the vertices draws read (when asked), the adapter settings the calls are answered from, and the results
// tests script in advance (a lost device, a device that must be reset, creation failures, format refusals). One session serves the whole
// process; tests reset it between cases.
#pragma once

#include "gfx/D3D9/d3d9Types.h"
#include "gfx/D3D9/recording/recordingSettings.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

class RecordingSession
{
public:
   /// The process-wide session.
   static RecordingSession& get();

   enum DeviceState
   {
      Operational,
      Lost,     ///< the device cannot be used or reset yet
      NotReset, ///< the device can be reset now
   };

   /// Back to the default settings, an empty log, nothing scripted, a working device, names counted from 1.
   void reset();

   RecordingSettings settings;

   // --- the call log
   void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
   const std::vector<std::string>& calls() const { return mCalls; }
   /// The log so far, emptied.
   std::vector<std::string> takeCalls();

   // --- scripted results
   /// The next `times` calls of the named method (as the log names it, "CreateDevice", "LockRect" ...)
   /// return `result` instead of doing their work.
   void failNext(const char* call, HRESULT result, U32 times = 1);
   /// The scripted result for a call, D3D_OK when none is waiting (and the script entry is used up).
   HRESULT takeScripted(const char* call);

   // --- device loss
   DeviceState getDeviceState() const { return mDeviceState; }
   /// The device is lost: presents fail, TestCooperativeLevel answers D3DERR_DEVICELOST and Reset fails.
   void loseDevice() { mDeviceState = Lost; }
   /// The lost device can be reset now (TestCooperativeLevel answers D3DERR_DEVICENOTRESET).
   void allowReset() { mDeviceState = NotReset; }
   void setDeviceState(DeviceState state) { mDeviceState = state; }

   // --- format refusals on top of the settings
   /// CheckDeviceFormat refuses the format for any check that asks one of the usage bits (0: for every check).
   void refuseFormat(D3DFORMAT format, DWORD usage = 0);
   bool isRefused(D3DFORMAT format, DWORD usage) const;

   /// The name of the next object of a kind: "texture1", "texture2", ...
   std::string nextName(const char* kind);
   // --- the vertices draws read
   /// One non-indexed draw with a copy of the vertices it read from stream 0.
   struct Draw
   {
      D3DPRIMITIVETYPE type;
      UINT startVertex;
      UINT primitiveCount;
      UINT stride;
      std::vector<U8> vertices;
   };
   /// While on, every DrawPrimitive keeps a copy of the vertices it read (off by default: the copies cost
   /// memory that most tests do not need).
   void keepDraws(bool keep) { mKeepDraws = keep; }
   bool keepsDraws() const { return mKeepDraws; }
   void keepDraw(Draw draw) { mDraws.push_back(std::move(draw)); }
   /// The draws kept so far, emptied.
   std::vector<Draw> takeDraws();

   /// Objects made through the recording back end that are still alive.
   U32 liveObjects() const { return mLiveObjects; }
   void objectMade() { ++mLiveObjects; }
   void objectGone() { --mLiveObjects; }

private:
   std::vector<std::string> mCalls;
   std::map<std::string, std::deque<HRESULT>> mScripted;
   std::vector<std::pair<D3DFORMAT, DWORD>> mRefused;
   std::map<std::string, U32> mNameCounts;
   DeviceState mDeviceState = Operational;
   U32 mLiveObjects = 0;
   bool mKeepDraws = false;
   std::vector<Draw> mDraws;
};
