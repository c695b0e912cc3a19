// JsonWriterBase: compact JSON written in the order the caller gives it, for tests that hand a
// description to an outside script (which compares by key). Floats go as their 32-bit patterns, so that
// values compare exactly. Test supports derive their writer from it (Self) to add their own records.
#pragma once

#include "core/util/tVector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

#include <cstring>
#include <string>

template <class Self>
class JsonWriterBase
{
public:
   std::string text;

   Self& key(const char* name)
   {
      comma();
      text += '"';
      text += name;
      text += "\":";
      mFresh = true;
      return self();
   }
   Self& open(char c)
   {
      comma();
      text += c;
      mFresh = true;
      return self();
   }
   Self& close(char c)
   {
      text += c;
      mFresh = false;
      return self();
   }
   Self& value(long long v)
   {
      comma();
      text += std::to_string(v);
      return self();
   }
   Self& boolean(bool b)
   {
      comma();
      text += b ? "true" : "false";
      return self();
   }
   Self& flt(F32 f)
   {
      U32 bits;
      std::memcpy(&bits, &f, 4);
      return value(bits);
   }
   Self& str(const char* s)
   {
      comma();
      text += '"';
      for (; *s; ++s)
      {
         if (*s == '"' || *s == '\\')
            text += '\\';
         text += *s;
      }
      text += '"';
      return self();
   }
   Self& null()
   {
      comma();
      text += "null";
      return self();
   }

   template <class T, class Each>
   Self& list(const char* name, const Vector<T>& values, Each each)
   {
      key(name).open('[');
      for (const T& v : values)
         each(self(), v);
      return close(']');
   }
   template <class T>
   Self& ints(const char* name, const Vector<T>& values)
   {
      return list(name, values, [](Self& j, T v) { j.value((long long)v); });
   }
   Self& floats(const char* name, const Vector<F32>& values)
   {
      return list(name, values, [](Self& j, F32 v) { j.flt(v); });
   }
   Self& point(const Point3F& p) { return open('[').flt(p.x).flt(p.y).flt(p.z).close(']'); }
   Self& points(const char* name, const Vector<Point3F>& values)
   {
      return list(name, values, [](Self& j, const Point3F& p) { j.point(p); });
   }
   Self& uvs(const char* name, const Vector<Point2F>& values)
   {
      return list(name, values, [](Self& j, const Point2F& p) { j.open('[').flt(p.x).flt(p.y).close(']'); });
   }

private:
   Self& self() { return static_cast<Self&>(*this); }
   void comma()
   {
      if (!mFresh && !text.empty())
         text += ',';
      mFresh = false;
   }
   bool mFresh = true;
};
