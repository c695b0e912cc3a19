// Collecting the first adapter's properties.
#include "platform/platformVideoInfo.h"

#include "platform/platformAssert.h"
#include "platform/platformString.h"

// Rebuilds the adapter table as a single record for adapter 0, filled by one query per property. A
// failed init returns before the table is touched, so earlier records stay.
bool PlatformVideoInfo::profileAdapters()
{
   if (!init())
      return false;
   mAdapters.clear();
   mAdapters.push_back(PVIAdapter());
   PVIAdapter& adapter = mAdapters.last();

   // A failed query leaves its field empty or 0.
   String value;
   if (query(PVI_NumAdapters, 0, &value))
      adapter.numAdapters = dAtoi(value.utf8());
   // Emptied before each query, so that an earlier answer cannot be taken for this one.
   value = String();
   if (query(PVI_VRAM, 0, &value))
      adapter.vram = dAtoi(value.utf8());
   const struct
   {
      PVIQueryType type;
      String* field;
   } texts[] = {
      {PVI_Description, &adapter.description},
      {PVI_Name, &adapter.name},
      {PVI_ChipSet, &adapter.chipSet},
      {PVI_DriverVersion, &adapter.driverVersion},
   };
   for (const auto& text : texts)
   {
      value = String();
      if (query(text.type, 0, &value))
         *text.field = value;
   }
   return true;
}

const PlatformVideoInfo::PVIAdapter& PlatformVideoInfo::getAdapter(U32 index) const
{
   // The index must be below getAdapterCount(), which is 0 until profileAdapters has succeeded.
   AssertFatal(index < mAdapters.size(), "PlatformVideoInfo::getAdapter - no adapter at that index");
   return mAdapters[index];
}
