// Rectangles as a corner point and an extent (width, height), in integers and in floats.
#pragma once

#include "math/mPoint2.h"

class RectI
{
public:
   Point2I point;
   Point2I extent;

   RectI() = default;
   RectI(const Point2I& p, const Point2I& e) : point(p), extent(e) {}
   RectI(S32 x, S32 y, S32 w, S32 h) : point(x, y), extent(w, h) {}

   void set(S32 x, S32 y, S32 w, S32 h) { point.set(x, y); extent.set(w, h); }
   void set(const Point2I& p, const Point2I& e) { point = p; extent = e; }
   S32 len_x() const { return extent.x; }
   S32 len_y() const { return extent.y; }
   bool isValidRect() const { return extent.x > 0 && extent.y > 0; }
   /// Whether the point lies inside (the far edges are outside).
   bool pointInRect(const Point2I& p) const
   {
      return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
   }
   bool overlaps(const RectI& r) const
   {
      return r.point.x < point.x + extent.x && point.x < r.point.x + r.extent.x &&
             r.point.y < point.y + extent.y && point.y < r.point.y + r.extent.y;
   }
   /// Clips this rectangle to r; false (and an empty extent) when they do not overlap.
   bool intersect(const RectI& r)
   {
      const S32 x0 = getMax(point.x, r.point.x), y0 = getMax(point.y, r.point.y);
      const S32 x1 = getMin(point.x + extent.x, r.point.x + r.extent.x);
      const S32 y1 = getMin(point.y + extent.y, r.point.y + r.extent.y);
      point.set(x0, y0);
      extent.set(getMax(x1 - x0, 0), getMax(y1 - y0, 0));
      return isValidRect();
   }
   /// Grows this rectangle to the bounding rectangle of both.
   void unionRect(const RectI& r)
   {
      const S32 x0 = getMin(point.x, r.point.x), y0 = getMin(point.y, r.point.y);
      const S32 x1 = getMax(point.x + extent.x, r.point.x + r.extent.x);
      const S32 y1 = getMax(point.y + extent.y, r.point.y + r.extent.y);
      point.set(x0, y0);
      extent.set(x1 - x0, y1 - y0);
   }
   bool operator==(const RectI& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectI& r) const { return !(*this == r); }
};

class RectF
{
public:
   Point2F point;
   Point2F extent;

   RectF() = default;
   RectF(const Point2F& p, const Point2F& e) : point(p), extent(e) {}
   RectF(F32 x, F32 y, F32 w, F32 h) : point(x, y), extent(w, h) {}

   void set(F32 x, F32 y, F32 w, F32 h) { point.set(x, y); extent.set(w, h); }
   void set(const Point2F& p, const Point2F& e) { point = p; extent = e; }
   F32 len_x() const { return extent.x; }
   F32 len_y() const { return extent.y; }
   bool isValidRect() const { return extent.x > 0.0f && extent.y > 0.0f; }
   bool pointInRect(const Point2F& p) const
   {
      return p.x >= point.x && p.x < point.x + extent.x && p.y >= point.y && p.y < point.y + extent.y;
   }
   bool overlaps(const RectF& r) const
   {
      return r.point.x < point.x + extent.x && point.x < r.point.x + r.extent.x &&
             r.point.y < point.y + extent.y && point.y < r.point.y + r.extent.y;
   }
   bool operator==(const RectF& r) const { return point == r.point && extent == r.extent; }
   bool operator!=(const RectF& r) const { return !(*this == r); }
};

/// A rectangle in doubles: corner (x, y) and its width and height.
class RectD
{
public:
   F64 x = 0.0, y = 0.0, width = 0.0, height = 0.0;

   RectD() = default;
   RectD(F64 inX, F64 inY, F64 w, F64 h) : x(inX), y(inY), width(w), height(h) {}

   /// Replaces this rectangle by its overlap with r; true only when that has a width and a height.
   bool intersect(const RectD& r)
   {
      const F64 x0 = getMax(x, r.x), y0 = getMax(y, r.y);
      width = getMin(x + width, r.x + r.width) - x0;
      height = getMin(y + height, r.y + r.height) - y0;
      x = x0;
      y = y0;
      return width > 0.0 && height > 0.0;
   }
};
