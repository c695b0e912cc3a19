// The Direct3D 9 device's occlusion query and fence, each a thin wrapper of one Direct3D query that is
// released before a reset and made again after it.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxOcclusionQuery.h"

class GFXD3D9Device;

class GFXD3D9OcclusionQuery : public GFXOcclusionQuery
{
public:
   explicit GFXD3D9OcclusionQuery(GFXD3D9Device* device);
   ~GFXD3D9OcclusionQuery() override;

   void zombify() override;
   void resurrect() override;
   bool begin() override;
   void end() override;
   /// Waiting until the count is ready (with block, flushing and asking again until it is, once the
   /// counting has ended); Occluded when no pixel passed.
   OcclusionQueryStatus getStatus(bool block, U32* data = nullptr) override;

private:
   GFXD3D9Device* mDevice;
   IDirect3DQuery9* mQuery = nullptr;
   /// Whether the counting was ended since the query was made: only then can waiting for it finish.
   bool mEnded = false;
};

class GFXD3D9QueryFence : public GFXFence
{
public:
   explicit GFXD3D9QueryFence(GFXD3D9Device* device);
   ~GFXD3D9QueryFence() override;

   void zombify() override;
   void resurrect() override;
   void issue() override;
   FenceStatus getStatus() const override;
   /// Waits for the fence; a fence lost with the device is released.
   void block() override;

private:
   GFXD3D9Device* mDevice;
   IDirect3DQuery9* mQuery = nullptr;
   /// Whether the query was issued since it was made: only then can waiting for it finish.
   bool mIssued = false;
};
