// The camera spline: its knot ring, the curve and rotation blend at a parameter, and the arc-length table.
#include "V3D/cameraSpline.h"

#include "console/console.h"
#include "math/mMathFn.h"
#include "math/mMathRoutines.h"

#include <cmath>

namespace
{
   /// How far the parameter steps while the arc-length table is built.
   constexpr F32 MapStep = 0.05f;

   F32 catmullRom(F32 u, F32 p0, F32 p1, F32 p2, F32 p3)
   {
      return gMathRoutines.catmullRom(u, p0, p1, p2, p3);
   }

   Point3F catmullRom(F32 u, const Point3F& p0, const Point3F& p1, const Point3F& p2, const Point3F& p3)
   {
      return Point3F(catmullRom(u, p0.x, p1.x, p2.x, p3.x), catmullRom(u, p0.y, p1.y, p2.y, p3.y),
                     catmullRom(u, p0.z, p1.z, p2.z, p3.z));
   }
}

CameraSpline::~CameraSpline()
{
   removeAll();
}

void CameraSpline::push_back(Knot* knot)
{
   if (!mFront)
   {
      mFront = knot;
      knot->next = knot;
      knot->prev = knot;
   }
   else
   {
      Knot* last = mFront->prev;
      knot->prev = last;
      knot->next = mFront;
      last->next = knot;
      mFront->prev = knot;
   }
   ++mSize;
   mIsMapDirty = true;
}

// In the ring the place before the front is also the place after the last knot, so linking at the
// back and then moving mFront is enough.
void CameraSpline::push_front(Knot* knot)
{
   push_back(knot);
   mFront = knot;
}

// The knot has to be linked in this spline, since its neighbours are changed through its own
// pointers. A ring of one points at itself, and only then does the spline become empty.
CameraSpline::Knot* CameraSpline::remove(Knot* knot)
{
   if (knot->next == knot)
      mFront = nullptr;
   else
   {
      if (knot == mFront)
         mFront = knot->next;
      knot->prev->next = knot->next;
      knot->next->prev = knot->prev;
   }
   knot->prev = knot->next = nullptr;
   --mSize;
   // Linking and unlinking mark the table stale; it is rebuilt by the next query that needs it.
   mIsMapDirty = true;
   return knot;
}

void CameraSpline::removeAll()
{
   while (mFront)
      delete remove(mFront);
   mSize = 0;
}

CameraSpline::Knot* CameraSpline::getKnot(S32 i) const
{
   Knot* knot = mFront;
   if (!knot)
      return nullptr;
   // Stepping round the ring whole turns ends where it started.
   for (S32 step = i % mSize; step > 0; --step)
      knot = knot->next;
   return knot;
}

void CameraSpline::value(F32 t, Knot* result, bool skipRotation)
{
   if (!mFront)
      return;
   // The table measures the path by the plain parameter, so the easing is off while it is being
   // built.
   if (!mBuildingTimeMap)
   {
      // Half a unit at the start is bent along a sine: 0 stays 0, 0.25 becomes about 0.146 and 0.5
      // stays 0.5, so it joins the uneased part without a jump.
      if (t < 0.5f)
         t = 0.5f - 0.5f * mSin((0.5f - t) * M_PI_F);
      // The mirror image over the last half unit. With 4 knots c is 2.5: 2.75 becomes about 2.854
      // and 3 stays 3. A single knot gives a negative c and is not eased here.
      const F32 c = F32(mSize) - 1.5f;
      if (c > 0.0f && t - c > 0.0f)
         t = c + 0.5f * mCos((0.5f - (t - c)) * M_PI_F);
   }
   // The easing keeps a path parameter on the path; anything else (a single knot, a value that is not a
   // number) is held to it as well.
   if (!(t >= 0.0f))
      t = 0.0f;
   if (t > F32(mSize - 1))
      t = F32(mSize - 1);

   // At t = size - 1, i is the last knot and u is 0. The path is open although the ring is closed,
   // so the last knot is its own successor instead of leading back to the front.
   const S32 i = S32(mFloor(t));
   const F32 u = t - F32(i);
   Knot* cur = getKnot(i);
   Knot* nxt = cur->next == mFront ? cur : cur->next;

   if (cur->mPath == Knot::SPLINE)
   {
      // Where the curve may not look past a knot, or there is none beyond it, that knot stands in
      // as its own outer control point.
      const Knot* p0 = (cur->mType == Knot::KINK || cur == mFront) ? cur : cur->prev;
      const Knot* p3 = nxt->mType == Knot::KINK ? nxt : (nxt->next == mFront ? nxt : nxt->next);
      result->mPosition = catmullRom(u, p0->mPosition, cur->mPosition, nxt->mPosition, p3->mPosition);
   }
   else
      result->mPosition.interpolate(cur->mPosition, nxt->mPosition, u);

   if (skipRotation)
      return;
   // This has to stay below the skipRotation return: refreshTimeMap calls value while the table is
   // still marked stale, and would otherwise call itself without end.
   refreshTimeMap();

   // The rotation blends between the knots around t whose rotation counts.
   const Knot* start = cur;
   // s and e follow start and end as path parameters. With knot 1 of 0, 1, 2 position-only and t =
   // 1.3, the blend runs from s = 0 to e = 2. The walks stop at the front and the last knot, whose
   // rotation is then used whatever their type.
   S32 s = i;
   while (start->mType == Knot::POSITION_ONLY && start != mFront)
   {
      start = start->prev;
      --s;
   }
   const Knot* end = nxt;
   S32 e = cur != nxt ? i + 1 : i;
   while (end->mType == Knot::POSITION_ONLY && end->next != mFront)
   {
      end = end->next;
      ++e;
   }

   // Both ends meet when t is at the last knot, so there is nothing to blend.
   if (s == e)
   {
      result->mRotation = start->mRotation;
      result->mSpeed = start->mSpeed;
      return;
   }
   const F32 d = getDistance(t), d0 = getDistance(F32(s)), d1 = getDistance(F32(e));
   // Knots at the same place have no distance between them, and the division below would be by
   // zero.
   if (d1 == d0)
   {
      result->mRotation = end->mRotation;
      result->mSpeed = end->mSpeed;
      return;
   }
   // The share is of distance, not of parameter: with d0 = 0, d1 = 10 and d = 4 it is 0.4, however
   // t is spread between the knots.
   const F32 g = (d - d0) / (d1 - d0);

   // The knot the rotation starts from decides here, which may be an earlier one than the knot
   // that chose the position's path.
   if (start->mPath == Knot::LINEAR)
   {
      result->mRotation.interpolate(start->mRotation, end->mRotation, g);
      result->mSpeed = (1.0f - g) * start->mSpeed + g * end->mSpeed;
      return;
   }
   const Knot* q0 = (start->mType == Knot::KINK || start == mFront) ? start : start->prev;
   const Knot* q3 = end->mType == Knot::KINK ? end : (end->next == mFront ? end : end->next);
   QuatF a, b;
   // The three weights are 1, 0, 0 at g = 0 and 1, 0, 1 at g = 1, so the result begins at start's
   // rotation and arrives at end's; q0 and q3 only shape the way between.
   a.interpolate(q0->mRotation, start->mRotation, catmullRom(g, 0.0f, 1.0f, 1.0f, 1.0f));
   b.interpolate(end->mRotation, q3->mRotation, catmullRom(g, 0.0f, 0.0f, 0.0f, 1.0f));
   result->mRotation.interpolate(a, b, catmullRom(g, 0.0f, 0.0f, 1.0f, 1.0f));
   result->mSpeed = catmullRom(g, q0->mSpeed, start->mSpeed, end->mSpeed, q3->mSpeed);
}

void CameraSpline::refreshTimeMap()
{
   if (!mIsMapDirty || !mFront)
      return;
   mBuildingTimeMap = true;
   mTimeMap.clear();
   mTimeMap.reserve(U32(mSize) * 3);
   // The entry at zero gives the lookups, which begin at index 1, an entry before the first one
   // they test.
   mTimeMap.push_back(TimeMap{0.0f, 0.0f});

   Knot prev, last;
   value(0.0f, &prev, true);
   last.mPosition = prev.mPosition;
   F32 length = 0.0f;
   const F32 epsilon = Con::getFloatVariable("CameraSpline::epsilon", 0.90f);
   const F32 end = F32(mSize - 1);
   F32 t = 0.0f;
   do
   {
      const F32 previousT = t;
      // Holding the step to the end makes the last sample land exactly on it, which the equality
      // test and the loop condition rely on.
      t = getMin(t + MapStep, end);
      Knot k;
      value(t, &k, true);
      length += (k.mPosition - prev.mPosition).len();
      const F32 seg = (k.mPosition - last.mPosition).len();
      // A zero length gives no ratio: the comparison is false, as it would be for the quotient.
      const bool shortSegment = length > 0.0f && seg / length < epsilon;
      // The end is entered whatever the ratio says, so the table spans the whole path, and so is
      // the first sample that reaches or passes a knot.
      if (shortSegment || t == end || mFloor(t) != mFloor(previousT))
      {
         mTimeMap.push_back(TimeMap{t, length});
         last.mPosition = k.mPosition;
      }
      prev.mPosition = k.mPosition;
   } while (t < end);

   mIsMapDirty = false;
   mBuildingTimeMap = false;
}

F32 CameraSpline::getDistance(F32 t)
{
   // A single knot gives two entries at time 0, and interpolating between them would divide zero
   // by zero.
   if (mSize <= 1)
      return 0.0f;
   refreshTimeMap();
   U32 i = 1;
   while (i + 1 < mTimeMap.size() && mTimeMap[i].mTime < t)
      ++i;
   const TimeMap& prev = mTimeMap[i - 1];
   const TimeMap& entry = mTimeMap[i];
   // Between entries (1.0, 4.0) and (1.5, 6.0), t = 1.25 gives 5.0. A t outside the table is
   // carried on along the first or last pair of entries.
   return prev.mDistance + (t - prev.mTime) / (entry.mTime - prev.mTime) * (entry.mDistance - prev.mDistance);
}

F32 CameraSpline::getTime(F32 d)
{
   if (mSize <= 1)
      return 0.0f;
   refreshTimeMap();
   U32 i = 1;
   while (i + 1 < mTimeMap.size() && mTimeMap[i].mDistance < d)
      ++i;
   const TimeMap& prev = mTimeMap[i - 1];
   const TimeMap& entry = mTimeMap[i];
   // Entries at the same distance, as from knots in one place, would divide by zero; the later
   // time moves past them.
   if (entry.mDistance == prev.mDistance)
      return entry.mTime;
   return prev.mTime + (d - prev.mDistance) / (entry.mDistance - prev.mDistance) * (entry.mTime - prev.mTime);
}

F32 CameraSpline::advanceTime(F32 t, S32 milliseconds)
{
   refreshTimeMap();
   Knot k;
   // The rotation is not skipped because the speed is filled in with it. At speed 8, 250
   // milliseconds add 2 units of distance. An empty spline leaves the speed at 0, and the result
   // is 0.
   value(t, &k, false);
   return getTime(getDistance(t) + F32(milliseconds) / 1000.0f * k.mSpeed);
}

F32 CameraSpline::advanceDist(F32 t, F32 distance)
{
   refreshTimeMap();
   return getTime(getDistance(t) + distance);
}
