// The debug drawer's records and console methods.
#include "gfx/sim/debugDraw.h"

#include "console/console.h"
#include "console/objects/simEvents.h"
#include "gfx/gFont.h"
#include "platform/platformString.h"

// Keeps debug lines in a linked list, newest first, and lets script adjust the newest one.
// drawLine pushes a record at mHead, and the setLast calls then change that head, so they must
// follow the line they are meant for. While mIsDrawing is false drawLine returns early, and with
// an empty list the setLast calls do nothing.
IMPLEMENT_CONOBJECT(DebugDrawer);

namespace
{
   // "true" in any case, or a number other than 0.
   bool isTrue(const char* text) { return dStricmp(text, "true") == 0 || std::atof(text) != 0.0; }
}

DebugDrawer::DebugDrawer() : mPrimChunker(16376) {}

DebugDrawer::~DebugDrawer() = default;

void DebugDrawer::drawLine(const Point3F& a, const Point3F& b, const ColorF& color)
{
   if (mFrozen || !mIsDrawing)
      return;
   DebugPrim* prim = mPrimChunker.alloc();
   prim->color = color;
   prim->a = a;
   prim->b = b;
   prim->c = Point3F(0, 0, 0);
   prim->type = Line;
   prim->dieTime = 0;
   prim->depthTest = true;
   prim->text[0] = 0;
   prim->next = mHead;
   mHead = prim;
}

void DebugDrawer::setLastTTL(U32 ms)
{
   // The lifetime is stored as an absolute time: 200 ms set at time 5000 gives 5200. The all-ones
   // value is kept as it is, since adding the time would wrap it.
   if (mHead)
      mHead->dieTime = ms == 0xFFFFFFFFu ? 0xFFFFFFFFu : Sim::getCurrentTime() + ms;
}

void DebugDrawer::setLastZTest(bool enabled)
{
   if (mHead)
      mHead->depthTest = enabled;
}

ConsoleMethod(DebugDrawer, drawLine, void, 4, 4, "(Point3F a, Point3F b)")
{
   Point3F a(0, 0, 0), b(0, 0, 0);
   dSscanf(argv[2], "%f %f %f", &a.x, &a.y, &a.z);
   dSscanf(argv[3], "%f %f %f", &b.x, &b.y, &b.z);
   object->drawLine(a, b, ColorF(1, 1, 1, 1));
}

ConsoleMethod(DebugDrawer, setLastTTL, void, 3, 3, "(U32 ms)")
{
   // A script value of -1 converts to 0xFFFFFFFF, which means the line never expires.
   object->setLastTTL(U32(dAtoi(argv[2])));
}

ConsoleMethod(DebugDrawer, setLastZTest, void, 3, 3, "(bool enabled)")
{
   object->setLastZTest(isTrue(argv[2]));
}

ConsoleMethod(DebugDrawer, toggleFreeze, void, 2, 2, "() - Toggle freeze mode.")
{
   object->toggleFreeze();
}

ConsoleMethod(DebugDrawer, toggleDrawing, void, 2, 2, "() - Enabled/disable drawing.")
{
   object->toggleDrawing();
}
