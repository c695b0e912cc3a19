// Occlusion queries and fences over Direct3D 9 queries.
#include "gfx/D3D9/gfxD3D9Query.h"

#include "gfx/D3D9/gfxD3D9Device.h"
#include "platform/platformAssert.h"

namespace
{
   /// A new query of the type, or null; running out of memory for one is fatal.
   IDirect3DQuery9* makeQuery(GFXD3D9Device* device, D3DQUERYTYPE type, const char* outOfMemory)
   {
      IDirect3DQuery9* query = nullptr;
      IDirect3DDevice9* d3d = device->getDevice();
      // Before the Direct3D device exists the caller simply gets no query, and can ask again
      // later.
      if (!d3d)
         return nullptr;
      const HRESULT hr = d3d->CreateQuery(type, &query);
      AssertISV(hr != E_OUTOFMEMORY, outOfMemory);
      // Any other failure, such as an unsupported query type, gives null instead of stopping the
      // program.
      return SUCCEEDED(hr) ? query : nullptr;
   }

   // Takes the pointer by reference and nulls it, so a second release does nothing and resurrect
   // sees that a new query is needed.
   void release(IDirect3DQuery9*& query)
   {
      if (query)
         query->Release();
      query = nullptr;
   }
}

// --- occlusion queries ------------------------------------------------------------------------------------

GFXD3D9OcclusionQuery::GFXD3D9OcclusionQuery(GFXD3D9Device* device) : mDevice(device)
{
}

GFXD3D9OcclusionQuery::~GFXD3D9OcclusionQuery()
{
   release(mQuery);
}

void GFXD3D9OcclusionQuery::zombify()
{
   release(mQuery);
   // The next query will not have been ended, and a stale flag would let getStatus wait on it.
   mEnded = false;
}

void GFXD3D9OcclusionQuery::resurrect()
{
   if (!mQuery)
      mQuery = makeQuery(mDevice, D3DQUERYTYPE_OCCLUSION, "GFXD3D9OcclusionQuery::resurrect - Out of memory");
}

bool GFXD3D9OcclusionQuery::begin()
{
   // Makes the query on first use, or again if an earlier attempt gave none.
   resurrect();
   if (!mQuery)
      return false;
   mQuery->Issue(D3DISSUE_BEGIN);
   // Counting has started afresh, so a blocking getStatus before end asks once instead of waiting.
   mEnded = false;
   return true;
}

void GFXD3D9OcclusionQuery::end()
{
   if (!mQuery)
      return;
   mQuery->Issue(D3DISSUE_END);
   mEnded = true;
}

GFXOcclusionQuery::OcclusionQueryStatus GFXD3D9OcclusionQuery::getStatus(bool block, U32* data)
{
   if (!mQuery)
      return Unset;
   DWORD pixels = 0;
   HRESULT hr;
   // Waiting for a count that was never ended would never finish.
   if (block && mEnded)
   {
      // The flush pushes the queued commands to the driver; without it the end of the count might
      // never be reached. A failure, such as a lost device, also ends the loop.
      do
         hr = mQuery->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH);
      while (hr == S_FALSE);
   }
   else
      hr = mQuery->GetData(&pixels, sizeof(pixels), 0);

   if (hr == S_FALSE)
      return Waiting;
   if (FAILED(hr))
      return Error;
   // The caller's count is written only once the result is in; on Unset, Waiting or Error it keeps
   // its old value.
   if (data)
      *data = pixels;
   return pixels == 0 ? Occluded : NotOccluded;
}

// --- fences -----------------------------------------------------------------------------------------------

GFXD3D9QueryFence::GFXD3D9QueryFence(GFXD3D9Device* device) : mDevice(device)
{
}

GFXD3D9QueryFence::~GFXD3D9QueryFence()
{
   release(mQuery);
}

void GFXD3D9QueryFence::zombify()
{
   release(mQuery);
   mIssued = false;
}

void GFXD3D9QueryFence::resurrect()
{
   if (!mQuery)
      mQuery = makeQuery(mDevice, D3DQUERYTYPE_EVENT, "GFXD3D9QueryFence::resurrect - Out of memory");
}

void GFXD3D9QueryFence::issue()
{
   if (!mQuery)
      mQuery = makeQuery(mDevice, D3DQUERYTYPE_EVENT, "Out of memory");
   if (!mQuery)
      return;
   // An event query has no begin: its end marks the point in the command stream that the fence
   // stands for.
   mQuery->Issue(D3DISSUE_END);
   mIssued = true;
}

GFXFence::FenceStatus GFXD3D9QueryFence::getStatus() const
{
   if (!mQuery)
      return Unset;
   return mQuery->GetData(nullptr, 0, 0) == D3D_OK ? Processed : Pending;
}

void GFXD3D9QueryFence::block()
{
   // A fence that was never issued has nothing to wait for.
   if (!mQuery || !mIssued)
      return;
   HRESULT hr;
   do
      hr = mQuery->GetData(nullptr, 0, D3DGETDATA_FLUSH);
   while (hr == S_FALSE);
   // The result can no longer arrive. With the query gone getStatus reports Unset, and the next
   // issue makes a new one.
   if (hr == D3DERR_DEVICELOST)
   {
      release(mQuery);
      mIssued = false;
   }
}
