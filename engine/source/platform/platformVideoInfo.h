// A description of the video card (name, chip set, driver version, memory) for the card profiler. A
// subclass answers single property queries; profileAdapters collects them into one adapter record.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"
#include "platform/types.h"

class PlatformVideoInfo
{
public:
   enum PVIQueryType
   {
      PVI_NumAdapters = 0,
      PVI_Description,
      PVI_Name,
      PVI_ChipSet,
      PVI_DriverVersion,
      PVI_VRAM, ///< in MB
   };

   struct PVIAdapter
   {
      S32 numAdapters = 0;
      String description;
      String name;
      String chipSet;
      String driverVersion;
      S32 vram = 0;
   };

   virtual ~PlatformVideoInfo() = default;

   /// Fills the table with one record, for the first adapter; false when the sources cannot start.
   bool profileAdapters();
   /// The record at that index (only 0 exists after profileAdapters).
   const PVIAdapter& getAdapter(U32 index) const;
   U32 getAdapterCount() const { return mAdapters.size(); }

protected:
   virtual bool init() = 0;
   virtual bool query(PVIQueryType type, U32 adapterId, String* outValue) = 0;

   Vector<PVIAdapter> mAdapters;
};
