// SimResponseCurve through its script methods.
#include "console/consoleCapture.h"
#include "math/simResponseCurve.h"

#include <gtest/gtest.h>

namespace
{
   // A curve object bound to its class's namespace the way registration binds it.
   class TestCurve : public SimResponseCurve
   {
   public:
      TestCurve()
      {
         mId = 7001;
         mNameSpace = Con::lookupNamespace("SimResponseCurve");
      }
   };

   // argv is the method name, a slot left empty, then the script arguments. The count covers them
   // all, so a getValue call with one time passes 3.
   std::string call(SimObject* object, std::vector<const char*> argv)
   {
      return Con::execute(object, S32(argv.size()), argv.data());
   }
}

TEST(SimResponseCurve, ScriptMethodsTakeTheTimeFirst)
{
   TestCurve curve;
   EXPECT_STREQ(curve.getClassName(), "SimResponseCurve");
   call(&curve, {"addPoint", "", "0", "0"});
   call(&curve, {"addPoint", "", "10", "100"});
   // Halfway from (0, 0) to (10, 100) gives 50. Times outside the points take the value of the
   // nearest end.
   EXPECT_EQ(call(&curve, {"getValue", "", "5"}), "50");
   EXPECT_EQ(call(&curve, {"getValue", "", "-3"}), "0");
   EXPECT_EQ(call(&curve, {"getValue", "", "12"}), "100");

   ConsoleCapture console;
   call(&curve, {"addPoint", "", "10", "7"});
   EXPECT_TRUE(console.contains("Warn: ResponseCurve<T>::AddPoint, Duplicate values are not allowed."));
   EXPECT_EQ(call(&curve, {"getValue", "", "10"}), "100");

   // Read with the value first, this would be a second point at time 0, and getValue at 5 would
   // stay 50.
   call(&curve, {"addPoint", "", "5", "0"}); // time 5, value 0
   EXPECT_EQ(call(&curve, {"getValue", "", "5"}), "0");

   call(&curve, {"clear", ""});
   EXPECT_EQ(call(&curve, {"getValue", "", "5"}), "0");
}
