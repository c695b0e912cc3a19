/*
 * Follows one counted object through strong and weak references, with its destructor counting how
 * often it runs.
 */
#include "core/util/refBase.h"

#include <gtest/gtest.h>

namespace
{
   struct Counted : StrongRefBase
   {
      int* destroyed;
      explicit Counted(int* d) : destroyed(d) {}
      ~Counted() override { ++*destroyed; }
   };
}

TEST(RefBase, LastStrongReferenceDestroysTheObject)
{
   int destroyed = 0;
   WeakRefPtr<Counted> weak;
   {
      StrongRefPtr<Counted> a(new Counted(&destroyed));
      // A weak reference does not count: with a and b holding the object, the count is 2.
      weak = a.getPointer();
      StrongRefPtr<Counted> b = a;
      EXPECT_EQ(a->getRefCount(), 2);
      a = nullptr;
      EXPECT_EQ(destroyed, 0);
      EXPECT_FALSE(weak.isNull());
      b = b; // self-assignment keeps the object
      EXPECT_EQ(destroyed, 0);
   }
   EXPECT_EQ(destroyed, 1);
   EXPECT_TRUE(weak.isNull());
}

TEST(RefBase, WeakReferencesOutliveTheirObject)
{
   int destroyed = 0;
   Counted* object = new Counted(&destroyed);
   WeakRefPtr<Counted> first(object);
   WeakRefPtr<Counted> second = first;
   EXPECT_EQ(second.getPointer(), object);
   // Deleting the object directly must clear both weak references, including the one made by
   // copying.
   delete object;
   EXPECT_TRUE(first.isNull());
   EXPECT_TRUE(second.isNull());
}
