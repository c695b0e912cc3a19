// Datablock pointer fields for the sound classes. All three read and write the same way: a field holds
// the datablock of a name, or null, and prints as the datablock's name.
#include "sfx/sfxTypes.h"

#include "console/objects/sim.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxEnvironment.h"
#include "sfx/sfxProfile.h"

// Three console types built from one template, each turning script text into a raw datablock
// pointer and back. Writing a field looks the text up with Sim::findObject; reading it prints the
// name of the object pointed at. Each type object is given the address of its own id, which starts
// at -1.
S32 TypeSFXDescriptionPtr = -1;
S32 TypeSFXEnvironmentPtr = -1;
S32 TypeSFXProfilePtr = -1;

namespace
{
   template <class T>
   class SFXDataBlockPtrType : public ConsoleValueType<T*>
   {
   public:
      SFXDataBlockPtrType(S32* idPtr, const char* typeName, const char* className)
         : ConsoleValueType<T*>(idPtr, typeName), mClassName(className)
      {
      }

      void setData(void* dptr, S32 argc, const char** argv, const EnumTable*, U32) override
      {
         if (argc != 1)
         {
            Con::printf("Cannot set multiple args to a single pointer.");
            return;
         }
         T*& target = *static_cast<T**>(dptr);
         if (!argv[0][0])
         {
            target = nullptr;
            return;
         }
         T* object = nullptr;
         if (!Sim::findObject(argv[0], object))
            Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], mClassName);
         // The store is unconditional: object starts out null, so a name that is not found prints
         // the message and also clears the field, instead of leaving the previous pointer in
         // place.
         target = object;
      }

      const char* getData(void* dptr, const EnumTable*, U32) override
      {
         T* object = *static_cast<T**>(dptr);
         const char* name = object ? object->getName() : nullptr;
         // An object without a name prints the same empty text as a null field, so writing that
         // text back through setData clears the pointer.
         return name ? name : "";
      }

      const char* getTypeClassName() override { return mClassName; }
      bool isDatablock() override { return true; }

   private:
      const char* mClassName;
   };

   SFXDataBlockPtrType<SFXDescription> gDescriptionPtrType(&TypeSFXDescriptionPtr, "TypeSFXDescriptionPtr",
                                                           "SFXDescription");
   SFXDataBlockPtrType<SFXEnvironment> gEnvironmentPtrType(&TypeSFXEnvironmentPtr, "TypeSFXEnvironmentPtr",
                                                           "SFXEnvironment");
   SFXDataBlockPtrType<SFXProfile> gProfilePtrType(&TypeSFXProfilePtr, "TypeSFXProfilePtr", "SFXProfile");
}
