// CBTest: its class record, its declared callback and the script function that triggers it.
#include "console/unitTests/cbTest.h"

#include "console/scriptCallback.h"
#include "console/objects/simSet.h"

IMPLEMENT_CONOBJECT(CBTest);

ConsoleScriptCallback(CBTest, onCollide,
                      "Point3F onCollide(Point3F pos, Point3F normal, S32 b, F32 c) - Simple callback issued on "
                      "collision events.");

Point3F CBTest::onCollide(const Point3F& pos, const Point3F& normal, S32 b, F32 c)
{
   ScriptCallback call("onCollide", this);
   call.add(pos);
   call.add(normal);
   call.add(b);
   call.add(c);
   return call.callPoint3F();
}

ConsoleFunction(testCB, void, 1, 1, "Test that callbacks can happen!")
{
   CBTest* object = new CBTest;
   if (!object->registerObjectNamed("testCallback"))
   {
      delete object;
      return;
   }
   // Kept in the root group, which owns it from now on and deletes it at shutdown.
   if (SimGroup* root = Sim::getRootGroup())
      root->addObject(object);
   object->onCollide(Point3F(1.0f, 2.0f, 3.0f), Point3F(4.0f, 5.0f, 6.0f), 1, 2.0f);
}
