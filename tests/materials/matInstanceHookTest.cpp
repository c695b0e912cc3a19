// Hook kinds and the hooks a material instance owns.
#include "support/stubMatInstance.h"

#include <gtest/gtest.h>

namespace
{
   // Constructing a kind registers its name and gives it an index, which is also its slot number
   // in an instance's hook array. Objects in one file are constructed in the order they are
   // written, so sKindB sits one slot above sKindA, and the tests below rely on that gap.
   const MatInstanceHookType sKindA("HookTestKindA");
   const MatInstanceHookType sKindB("HookTestKindB");

   class CountedHook : public MatInstanceHook
   {
   public:
      // The type is kept by reference and the counter by pointer, so both must outlive the hook.
      // The kinds are file-scope constants, and each test declares its counter before the
      // instance, so an instance destroyed at the end of the scope can still count.
      CountedHook(const MatInstanceHookType& type, int* deaths) : mType(type), mDeaths(deaths) {}
      ~CountedHook() override { ++*mDeaths; }
      const MatInstanceHookType& getType() const override { return mType; }

   private:
      const MatInstanceHookType& mType;
      int* mDeaths;
   };

   /// Looks at its own slot while it is being deleted, as hooks that unregister themselves do.
   class SelfCheckingHook : public CountedHook
   {
   public:
      SelfCheckingHook(BaseMatInstance* owner, int* deaths) : CountedHook(sKindA, deaths), mOwner(owner) {}
      // Runs before the CountedHook destructor, while the owner is still alive. The result goes
      // into a static member because the hook itself is gone when the test reads it.
      ~SelfCheckingHook() override { slotWhenDeleted = mOwner->getHook(sKindA); }
      static MatInstanceHook* slotWhenDeleted;

   private:
      BaseMatInstance* mOwner;
   };
   MatInstanceHook* SelfCheckingHook::slotWhenDeleted = nullptr;
}

TEST(MatInstanceHookType, NamesAreMatchedWithoutLetterCaseAndNewNamesTakeTheNextIndex)
{
   const MatInstanceHookType again("hooktestkinda");
   EXPECT_EQ(again.getIndex(), sKindA.getIndex());
   EXPECT_EQ(sKindB.getIndex(), sKindA.getIndex() + 1); // made one after the other in this file
   const MatInstanceHookType fresh("HookTestKindFresh");
   const MatInstanceHookType fresh2("HookTestKindFresh2");
   EXPECT_EQ(fresh2.getIndex(), fresh.getIndex() + 1);
   // Only "greater than" is certain here, since other files in the same program may have
   // registered kinds in between.
   EXPECT_GT(fresh.getIndex(), sKindB.getIndex());
}

TEST(BaseMatInstance, AHookTakesTheSlotOfItsKindAndReplacesTheOneThere)
{
   int deaths = 0;
   StubMatInstance inst;
   EXPECT_EQ(inst.getHook(sKindB), nullptr); // no hook array yet: out of range
   CountedHook* first = new CountedHook(sKindB, &deaths);
   inst.addHook(first);
   EXPECT_EQ(inst.getHook(sKindB), first);
   EXPECT_EQ(inst.getHook(sKindA), nullptr); // the slot below was grown empty

   CountedHook* second = new CountedHook(sKindB, &deaths);
   inst.addHook(second);
   // Replacing a hook deletes the old one: the instance owns what it is given, so first must not
   // be used from here on.
   EXPECT_EQ(deaths, 1);
   EXPECT_EQ(inst.getHook(sKindB), second);

   inst.addHook(second); // the same hook again must not delete it
   EXPECT_EQ(deaths, 1);
   EXPECT_EQ(inst.getHook(sKindB), second);
   inst.addHook(nullptr);
   EXPECT_EQ(inst.getHook(sKindB), second);
}

TEST(BaseMatInstance, DeleteAllHooksCountsTheHooksAndTheInstanceDeletesTheRest)
{
   int deaths = 0;
   {
      StubMatInstance inst;
      EXPECT_EQ(inst.deleteAllHooks(), 0u);
      inst.addHook(new CountedHook(sKindA, &deaths));
      inst.addHook(new CountedHook(sKindB, &deaths));
      EXPECT_EQ(inst.deleteAllHooks(), 2u);
      EXPECT_EQ(deaths, 2);
      EXPECT_EQ(inst.getHook(sKindA), nullptr);
      EXPECT_EQ(inst.getHook(sKindB), nullptr);
      EXPECT_EQ(inst.deleteAllHooks(), 0u);

      // This third hook is left in place. Leaving the block destroys the instance, which deletes
      // it, and the count goes from 2 to 3.
      inst.addHook(new CountedHook(sKindB, &deaths));
   }
   EXPECT_EQ(deaths, 3);
}

TEST(BaseMatInstance, AHookBeingDeletedNoLongerSeesItselfInItsSlot)
{
   int deaths = 0;
   StubMatInstance inst;
   // A non-null marker that is never dereferenced. With null as the start value the last check
   // would pass even if the destructor had never run.
   SelfCheckingHook::slotWhenDeleted = reinterpret_cast<MatInstanceHook*>(1);
   inst.addHook(new SelfCheckingHook(&inst, &deaths));
   EXPECT_EQ(inst.deleteAllHooks(), 1u);
   EXPECT_EQ(SelfCheckingHook::slotWhenDeleted, nullptr);
}
