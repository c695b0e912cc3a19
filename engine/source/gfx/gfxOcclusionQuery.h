// GFXOcclusionQuery: counts the pixels that pass between begin and end, so that callers can skip drawing
// what is hidden.
#pragma once

#include "gfx/gfxResource.h"

class GFXOcclusionQuery : public GFXResource
{
public:
   enum OcclusionQueryStatus
   {
      Unset = 0,
      Waiting,
      Error,
      Occluded,
      NotOccluded,
   };

   /// Starts counting; false when the query cannot run.
   virtual bool begin() = 0;
   virtual void end() = 0;
   /// The result so far; with block set it waits for it. The pixel count goes to data when given.
   virtual OcclusionQueryStatus getStatus(bool block, U32* data = nullptr) = 0;

   String describeSelf() const override { return String(); }

   /// "Unset", "Waiting", "Error", "Occluded", "Visible", and "Unknown" for any other value.
   static String statusToString(U32 status);
};
