// Mesh arrays in a record: each is stored as whole 32-bit words, or, in a record that shares an earlier
// mesh's data, taken from that mesh (the share tables' columns).
#pragma once

#include "core/util/tVector.h"
#include "math/mMatrix.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeBuffer.h"

#include <cstring>
#include <type_traits>

namespace MeshColumns
{
   template <class T>
   constexpr U32 wordsOf()
   {
      static_assert(sizeof(T) % 4 == 0 && std::is_trivially_copyable_v<T>, "stored as whole words");
      return U32(sizeof(T) / 4);
   }

   /// count entries into out: from source when there is one (which must hold that many), else from the
   /// 32-bit stream. False, with the buffer failed, when neither can back the count.
   template <class T>
   bool read(ShapeBuffer& buffer, Vector<T>& out, U32 count, const Vector<T>* source)
   {
      out.clear();
      if (source)
      {
         if (count > source->size())
         {
            buffer.fail();
            return false;
         }
         out.setSize(count);
         if (count)
            std::memcpy(static_cast<void*>(out.address()), source->address(), size_t(count) * sizeof(T));
         return true;
      }
      if (!buffer.fits32(count, wordsOf<T>()))
         return false;
      out.setSize(count);
      return buffer.read32(out.address(), count * wordsOf<T>());
   }

   /// count entries from the 32-bit stream.
   template <class T>
   bool read(ShapeBuffer& buffer, Vector<T>& out, U32 count)
   {
      return read(buffer, out, count, static_cast<const Vector<T>*>(nullptr));
   }

   /// count entries of values as words; entries past the vector's end are written as zeros.
   template <class T>
   void write(ShapeBuffer& buffer, const Vector<T>& values, U32 count)
   {
      const U32 held = getMin(count, values.size());
      buffer.write32(values.address(), held * wordsOf<T>());
      buffer.write32(nullptr, (count - held) * wordsOf<T>());
   }

   template <class T>
   bool equal(const Vector<T>& a, const Vector<T>& b)
   {
      return a.size() == b.size() &&
             (a.empty() || std::memcmp(a.address(), b.address(), size_t(a.size()) * sizeof(T)) == 0);
   }

   /// The mesh whose arrays a record with this shareIndex takes: an earlier record of the same file. Null
   /// for -1; null with the buffer failed for any index that names no earlier record.
   inline const TSMesh* shareSource(const TSMesh::ReadContext& context, S32 shareIndex)
   {
      if (shareIndex < 0)
         return nullptr;
      const TSMesh* source = shareIndex < context.index ? context.shares.source(shareIndex) : nullptr;
      if (!source)
         context.buffer.fail();
      return source;
   }
}

static_assert(sizeof(Point3F) == 12 && sizeof(Point2F) == 8 && sizeof(ColorI) == 4 && sizeof(MatrixF) == 64,
              "mesh arrays are stored as their in-memory words");
