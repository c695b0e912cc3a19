// Channel targets, attachment to elements, and curve evaluation: step, linear, and the cubic curves
// (Bezier, Hermite, cardinal, B-spline) as Bezier segments solved for the time.
#include "ts/collada/colladaAnimChannels.h"

#include "math/mMathFn.h"

#include <cstdlib>
#include <cstring>

namespace
{
   /// Reads "(n)" at text, moving past it; n is clamped to the 32-bit range.
   bool readIndex(const char*& text, S64& value)
   {
      if (*text != '(')
         return false;
      char* end = nullptr;
      const long long number = std::strtoll(text + 1, &end, 10);
      // Digits must be followed directly by the closing bracket. On failure neither text nor value
      // has changed.
      if (end == text + 1 || *end != ')')
         return false;
      // strtoll itself stops at the 64-bit limits, so even a longer number ends up clamped and not
      // wrapped.
      value = number < S32_MIN ? S32_MIN : (number > S32_MAX ? S32_MAX : number);
      text = end + 1;
      return true;
   }
}

void AnimChannel::parseTarget(const char* target, S32 valueCount, const char* const* names)
{
   // Without a selector, or with a name that is not in the list, the channel drives all the
   // element's values from offset 0.
   targetCount = valueCount;
   targetOffset = 0;
   if (!target)
      return;

   if (const char* open = std::strchr(target, '('))
   {
      S64 a = 0, b = 0;
      const char* at = open;
      if (readIndex(at, a))
      {
         if (readIndex(at, b))
            targetOffset = S32(getMax<S64>(getMin<S64>(b + a * 4, S32_MAX), S32_MIN));
         else
            targetOffset = S32(a);
         targetCount = 1;
      }
   }
   else if (const char* dot = std::strrchr(target, '.'))
   {
      // The dot is part of the compared text, as it is in the names. An entry's place in the list
      // is the value's offset, so ".Y" among ".X", ".Y", ".Z" gives 1.
      for (S32 i = 0; names && names[i] && names[i][0]; ++i)
         if (std::strcmp(dot, names[i]) == 0)
         {
            targetOffset = i;
            targetCount = 1;
            break;
         }
   }

   // A selector outside the element's values animates nothing.
   if (targetOffset < 0 || targetOffset >= valueCount || targetCount > valueCount - targetOffset)
   {
      // "(3)" on an element of three values ends here, as the last valid offset is 2. A count of 0
      // marks the channel as driving nothing.
      targetOffset = 0;
      targetCount = 0;
   }
}

// Finds the curve parameter at which the time x is reached, by halving the curve. The times have
// to rise along the curve for the half chosen to be the right one. An x at or outside either end
// gives 0 or 1.
F32 AnimChannel::solveBezierParameter(F32 x, F32 x0, F32 x1, F32 x2, F32 x3)
{
   if (x - x0 < 1e-20f)
      return 0.0f;
   if (x3 - x < 1e-20f)
      return 1.0f;

   F32 lo = 0.0f, hi = 1.0f;
   F32 c0 = x0, c1 = x1, c2 = x2, c3 = x3;
   for (S32 i = 0; i < 100; ++i)
   {
      // Midpoints of midpoints split the curve at its middle, m. For times 0, 1, 2, 3 and x =
      // 0.75, m is 1.5, so the left half 0, 0.5, 1, 1.5 is kept and hi becomes 0.5. Its middle is
      // 0.75, the loop ends, and the result is 0.25.
      const F32 a = (c0 + c1) * 0.5f, b = (c1 + c2) * 0.5f, c = (c2 + c3) * 0.5f;
      const F32 ab = (a + b) * 0.5f, bc = (b + c) * 0.5f;
      const F32 m = (ab + bc) * 0.5f;
      if (mFabs(m - x) < 1e-9f)
         break;
      const F32 middle = (lo + hi) * 0.5f;
      if (!(x > m))
      {
         c1 = a;
         c2 = ab;
         c3 = m;
         hi = middle;
      }
      else
      {
         c0 = m;
         c1 = bc;
         c2 = c;
         lo = middle;
      }
   }
   const F32 s = (lo + hi) * 0.5f;
   return s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
}

F64 AnimChannel::valueAt(F32 x, S32 valueIndex) const
{
   // Keys past the times the input holds would all read 0: they are not searched.
   const S32 keys = input.heldCount();
   if (!input.source || keys <= 0 || valueIndex < 0 || valueIndex >= output.stride())
      return 0.0;
   if (keys == 1)
      return keyValue(0, valueIndex);

   S32 i = 0;
   // Stops at the last but one key, so that key i + 1 exists. With keys at 0, 1 and 2, x = 1
   // belongs to the segment that starts there, and times past 2 stay in it.
   while (i < keys - 2 && !(x < keyTime(i + 1)))
      ++i;
   const F32 t0 = keyTime(i), t1 = keyTime(i + 1);
   const F32 q0 = keyValue(i, valueIndex), q1 = keyValue(i + 1, valueIndex);
   String type(interpolation.stringAt(i));

   const bool curve = type.equal("BEZIER") || type.equal("HERMITE") || type.equal("CARDINAL");
   if (curve && (!inTangent.source || !outTangent.source || inTangent.count() <= i + 1 || outTangent.count() <= i))
      type = "LINEAR";

   if (type.equal("STEP"))
      return q0;

   if (curve || type.equal("BSPLINE"))
   {
      F32 xs[4] = {t0, 0.0f, 0.0f, t1};
      F32 ys[4] = {q0, 0.0f, 0.0f, q1};
      bool solved = true;
      if (type.equal("BSPLINE"))
      {
         xs[1] = t0;
         ys[1] = q0;
         xs[2] = t1;
         ys[2] = q1;
         if (i >= 1)
         {
            xs[0] = keyTime(i - 1);
            ys[0] = keyValue(i - 1, valueIndex);
         }
         else
         {
            // With no key before the segment, one is mirrored across its start: times 1 and 3 give
            // -1. The far end does the same with the last key.
            xs[0] = 2.0f * t0 - t1;
            ys[0] = 2.0f * q0 - q1;
         }
         if (i < keys - 2)
         {
            xs[3] = keyTime(i + 2);
            ys[3] = keyValue(i + 2, valueIndex);
         }
         else
         {
            xs[3] = 2.0f * t1 - t0;
            ys[3] = 2.0f * q1 - q0;
         }
      }
      else if (outTangent.stride() == output.stride() && inTangent.stride() == output.stride())
      {
         // One tangent number for each value carries no time, so the control times sit at thirds:
         // for 0 and 3 they are 1 and 2, and time runs evenly along the curve.
         xs[1] = (2.0f * t0 + t1) / 3.0f;
         ys[1] = q0 + F32(outTangent.numberAt(i, valueIndex));
         xs[2] = (t0 + 2.0f * t1) / 3.0f;
         ys[2] = q1 - F32(inTangent.numberAt(i + 1, valueIndex));
      }
      else if (outTangent.stride() == 2 * output.stride() && inTangent.stride() == 2 * output.stride())
      {
         // Tangents as absolute (time, value) control points.
         xs[1] = F32(outTangent.numberAt(i, 2 * valueIndex));
         ys[1] = F32(outTangent.numberAt(i, 2 * valueIndex + 1));
         xs[2] = F32(inTangent.numberAt(i + 1, 2 * valueIndex));
         ys[2] = F32(inTangent.numberAt(i + 1, 2 * valueIndex + 1));
      }
      else
         solved = false; // tangents of another shape: linear below

      if (solved)
      {
         // The curve is solved for time first, and the parameter found is then used on the values.
         const F32 s = solveBezierParameter(x, xs[0], xs[1], xs[2], xs[3]);
         const F32 j = 3.0f * (ys[1] - ys[0]);
         const F32 k = 3.0f * (ys[2] - ys[1]);
         // The Bezier polynomial in nested form: s = 0 gives ys[0] and s = 1 gives ys[3]. Values
         // 0, 0, 1, 1 at s = 0.5 give j = 0, k = 3 and the result 0.5.
         return ys[0] + s * (j + s * ((k - j) + s * (ys[3] - ys[0] - k)));
      }
   }

   // Linear; keys of equal time (or out of order) give the later value rather than 0/0.
   if (!(t1 > t0))
      return q1;
   F32 s = (x - t0) / (t1 - t0);
   // Outside the segment the nearer key's value is held, with no extrapolation.
   s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
   return q0 + s * (q1 - q0);
}

AnimChannelList::AnimChannelList(ColladaDom::Element* target) : element(target)
{
   // The list is found again through the element's user data; of() casts that pointer unchecked,
   // so nothing else may be stored there.
   ColladaDom::setUserData(element, this);
}

AnimChannelList::~AnimChannelList()
{
   // Another list may have taken the element over since, and its entry has to stay.
   if (ColladaDom::userData(element) == this)
      ColladaDom::setUserData(element, nullptr);
   // The list owns its channels, so they must not be deleted elsewhere.
   for (AnimChannel* channel : channels)
      delete channel;
}

AnimChannelList* AnimChannelList::of(ColladaDom::Element* element)
{
   return static_cast<AnimChannelList*>(ColladaDom::userData(element));
}

S32 animatedValueCount(ColladaDom::Element* target, const char* const** names)
{
   // Each list follows the order of the element's values, since parseTarget() uses the position as
   // the offset, and ends with an empty string.
   static const char* const colour[] = {".R", ".G", ".B", ".A", ""};
   static const char* const lookat[] = {".POSITIONX", ".POSITIONY", ".POSITIONZ", ".TARGETX", ".TARGETY",
                                        ".TARGETZ", ".UPX", ".UPY", ".UPZ", ""};
   static const char* const rotate[] = {".X", ".Y", ".Z", ".ANGLE", ""};
   static const char* const axes[] = {".X", ".Y", ".Z", ""};
   static const char* const skew[] = {".ROTATEX", ".ROTATEY", ".ROTATEZ", ".AROUNDX", ".AROUNDY", ".AROUNDZ",
                                      ".ANGLE", ""};
   struct Kind
   {
      const char* element;
      S32 values;
      const char* const* names;
   };
   // lookat and skew animate all the values their selectors name.
   static const Kind kinds[] = {{"color", 4, colour}, {"lookat", 9, lookat}, {"matrix", 16, nullptr},
                                {"rotate", 4, rotate}, {"scale", 3, axes},   {"skew", 7, skew},
                                {"translate", 3, axes}};
   *names = nullptr;
   const char* name = ColladaDom::elementName(target);
   if (std::strcmp(name, "float_array") == 0)
   {
      U32 count = 0;
      ColladaDom::floats(target, count);
      // The size comes from the data, and names stays null, so single values can be chosen only by
      // index.
      return count > U32(S32_MAX) ? S32_MAX : S32(count);
   }
   for (const Kind& kind : kinds)
      if (std::strcmp(name, kind.element) == 0)
      {
         *names = kind.names;
         return kind.values;
      }
   // An element not listed above counts as one value without selector names.
   return 1;
}
