// sortInBounds: a stable merge sort driven by a three-way comparison, for comparisons that may not be an
// ordering.
//
// Use it where a comparison is kept for the order it gives on ordinary keys but can contradict itself on
// others (differences that wrap or are truncated to an integer): the loops below take each element exactly
// once from one of two runs, so whatever the comparison answers, the result is a permutation of the input,
// every access stays inside the array and the sort ends after O(n log n) comparisons. std::sort gives none
// of that for a comparison that is not a strict weak ordering.
#pragma once

#include "core/util/tVector.h"
#include "platform/platform.h"

#include <utility>

namespace SortDetail
{
   /// Runs of this many elements are first sorted by insertion.
   constexpr U32 InsertionRun = 16;

   template <class T, class Compare>
   void insertionSort(T* items, U32 count, Compare& compare)
   {
      for (U32 i = 1; i < count; ++i)
      {
         T value = std::move(items[i]);
         U32 j = i;
         while (j > 0 && compare(value, items[j - 1]) < 0)
         {
            items[j] = std::move(items[j - 1]);
            --j;
         }
         items[j] = std::move(value);
      }
   }

   /// Merges [from, mid) and [mid, to) of src into dst; an element of the right run goes first only when
   /// it compares strictly before the left one, which keeps equal elements in input order.
   template <class T, class Compare>
   void merge(const T* src, T* dst, U32 from, U32 mid, U32 to, Compare& compare)
   {
      U32 left = from, right = mid, out = from;
      while (left < mid && right < to)
         dst[out++] = compare(src[right], src[left]) < 0 ? src[right++] : src[left++];
      while (left < mid)
         dst[out++] = src[left++];
      while (right < to)
         dst[out++] = src[right++];
   }
}

/// Sorts count elements so that compare(a, b) < 0 puts a before b; scratch must hold count elements.
/// Equal elements keep their order.
template <class T, class Compare>
void sortInBounds(T* items, U32 count, Compare compare, T* scratch)
{
   if (count < 2)
      return;
   for (U32 start = 0; start < count; start += SortDetail::InsertionRun)
   {
      const U32 run = count - start < SortDetail::InsertionRun ? count - start : SortDetail::InsertionRun;
      SortDetail::insertionSort(items + start, run, compare);
   }

   T* src = items;
   T* dst = scratch;
   for (U32 width = SortDetail::InsertionRun; width < count; width = width > count / 2 ? count : width * 2)
   {
      for (U32 from = 0; from < count; from += 2 * width)
      {
         const U32 mid = count - from < width ? count : from + width;
         const U32 to = count - mid < width ? count : mid + width;
         SortDetail::merge(src, dst, from, mid, to, compare);
      }
      std::swap(src, dst);
   }
   if (src != items)
      for (U32 i = 0; i < count; ++i)
         items[i] = std::move(src[i]);
}

/// The same over a Vector, with a scratch Vector the caller keeps so that repeated sorts do not allocate.
template <class T, class Compare>
void sortInBounds(Vector<T>& items, Compare compare, Vector<T>& scratch)
{
   if (items.size() < 2)
      return;
   scratch.setSize(items.size());
   sortInBounds(items.address(), items.size(), compare, scratch.address());
}
