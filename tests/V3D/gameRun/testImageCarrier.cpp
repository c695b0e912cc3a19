// TestImageCarrier: a static shape that notes the fire count each time one of its images enters a state with
// a recoil, on the server and on clients alike, so that the process tests can compare the fire entries both
// sides saw.
#include "V3D/staticShape.h"
#include "console/console.h"

#include <string>
#include <vector>

class TestImageCarrier : public StaticShape
{
   typedef StaticShape Parent;

public:
   void onImageRecoil(U32 slot, S32 recoil) override
   {
      Parent::onImageRecoil(slot, recoil);
      if (slot < MaxMountedImages)
         entries[slot].push_back(getImageSlot(slot).fireCount);
   }
   DECLARE_CONOBJECT(TestImageCarrier);

   std::vector<U32> entries[MaxMountedImages];
};

IMPLEMENT_CO_NETOBJECT_V1(TestImageCarrier);

ConsoleMethod(TestImageCarrier, getFireEntries, const char*, 3, 3,
              "(int slot) the fire count at each entry of a recoil state, in order")
{
   const S32 slot = dAtoi(argv[2]);
   if (slot < 0 || slot >= S32(ShapeBase::MaxMountedImages))
      return "";
   std::string text;
   for (U32 count : object->entries[slot])
      text += (text.empty() ? "" : " ") + std::to_string(count);
   return Con::getReturnBuffer(text.c_str());
}
