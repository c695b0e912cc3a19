// Ground motion: how far a sequence carries its object along the ground during a thread's last advance,
// made of the ground frames between the path's positions, a whole cycle per loop.
#include "ts/tsShapeInstance.h"

#include "ts/tsThread.h"

namespace
{
   /// m = c^count x m, by repeated squaring: an advance of many loops costs a few products.
   void applyCycles(const MatrixF& c, U32 count, MatrixF& m)
   {
      MatrixF power = c;
      MatrixF total(true);
      for (; count; count >>= 1)
      {
         if (count & 1)
            total.mul(power);
         power.mul(MatrixF(power));
      }
      m.mulL(total);
   }
}

void TSShapeInstance::accumulateGroundDelta(TSThread* thread, F32 start, F32 end, MatrixF* m)
{
   MatrixF& target = m ? *m : groundTransform;
   MatrixF from, to;
   thread->getGround(start, &from);
   thread->getGround(end, &to);
   from.inverse();
   target.mulL(from);
   target.mulL(to);
}

void TSShapeInstance::getGroundDelta(TSThread* thread, F32 start, F32 end, MatrixF* out)
{
   out->identity();
   if (!thread->inTransition)
      accumulateGroundDelta(thread, start, end, out);
}

TSThread* TSShapeInstance::findGroundThread() const
{
   for (TSThread* th : threads)
      if (!th->inTransition && mShape->sequences[th->sequence].groundFrameCount > 0)
         return th;
   return nullptr;
}

void TSShapeInstance::animateGround()
{
   groundTransform.identity();
   if (!groundThread)
      groundThread = findGroundThread();
   if (!groundThread)
      return;
   TSThread* th = groundThread;
   const F32 s = th->pathStart;
   const F32 e = th->pathEnd;
   const S32 loops = th->pathLoops;
   if (loops >= 1)
   {
      accumulateGroundDelta(th, s, 1.0f, nullptr);
      if (loops > 1)
      {
         MatrixF cycle(true);
         accumulateGroundDelta(th, 0.0f, 1.0f, &cycle);
         applyCycles(cycle, U32(loops - 1), groundTransform);
      }
      accumulateGroundDelta(th, 0.0f, e, nullptr);
   }
   else if (loops < 0)
   {
      accumulateGroundDelta(th, s, 0.0f, nullptr);
      if (loops < -1)
      {
         MatrixF cycle(true);
         accumulateGroundDelta(th, 1.0f, 0.0f, &cycle);
         applyCycles(cycle, U32(-(loops + 1)), groundTransform);
      }
      accumulateGroundDelta(th, 1.0f, e, nullptr);
   }
   else
      accumulateGroundDelta(th, s, e, nullptr);
   // The path is consumed: without a new advance the next call moves nothing.
   th->pathStart = th->pathEnd;
   th->pathLoops = 0;
}
