// The recording session: call log, scripted results, device loss and format refusals.
#include "gfx/D3D9/recording/recordingSession.h"

#include <cstdarg>
#include <cstdio>

// Gathers what the recording back end reports and hands back what a test has scripted. Log lines
// and kept draws pile up until a take call swaps them out, while scripted results wait in one
// queue per call name and are used up in order. The function-local static is built on first use.
RecordingSession& RecordingSession::get()
{
   static RecordingSession session;
   return session;
}

// mLiveObjects is left alone: objects that outlive a reset still call objectGone, and a zeroed
// unsigned count would wrap below zero.
void RecordingSession::reset()
{
   settings = RecordingSettings();
   mCalls.clear();
   mScripted.clear();
   mRefused.clear();
   mNameCounts.clear();
   mDeviceState = Operational;
   mKeepDraws = false;
   mDraws.clear();
}

void RecordingSession::log(const char* format, ...)
{
   char buffer[2048];
   va_list args;
   va_start(args, format);
   // Longer lines are cut to 2047 characters plus the terminator.
   std::vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   mCalls.push_back(buffer);
}

std::vector<std::string> RecordingSession::takeCalls()
{
   std::vector<std::string> out;
   out.swap(mCalls);
   return out;
}

std::vector<RecordingSession::Draw> RecordingSession::takeDraws()
{
   std::vector<Draw> out;
   out.swap(mDraws);
   return out;
}

void RecordingSession::failNext(const char* call, HRESULT result, U32 times)
{
   for (U32 i = 0; i < times; ++i)
      mScripted[call].push_back(result);
}

HRESULT RecordingSession::takeScripted(const char* call)
{
   auto it = mScripted.find(call);
   if (it == mScripted.end() || it->second.empty())
      return D3D_OK;
   const HRESULT result = it->second.front();
   it->second.pop_front();
   return result;
}

void RecordingSession::refuseFormat(D3DFORMAT format, DWORD usage)
{
   mRefused.push_back({format, usage});
}

bool RecordingSession::isRefused(D3DFORMAT format, DWORD usage) const
{
   // A refusal for particular usage bits does not match a check that passes usage 0.
   for (const auto& refusal : mRefused)
      if (refusal.first == format && (refusal.second == 0 || (refusal.second & usage) != 0))
         return true;
   return false;
}

std::string RecordingSession::nextName(const char* kind)
{
   return std::string(kind) + std::to_string(++mNameCounts[kind]);
}
