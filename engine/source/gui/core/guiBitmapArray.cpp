// The cell scan of bitmap-array sheets.
#include "gui/core/guiBitmapArray.h"

#include "gfx/bitmap/gBitmap.h"

#include <vector>

namespace
{
   /// The first separator row at or below a given row of each column, remembered per column: rows are
   /// asked in increasing order, so every column is walked down at most once in all (no sheet, however
   /// it is striped, costs more than one pass over its pixels).
   class ColumnRuns
   {
   public:
      ColumnRuns(const GBitmap& sheet, const ColorI& separator)
         : mSheet(sheet), mSeparator(separator), mHeight(S32(sheet.getHeight())),
           mFound(sheet.getWidth(), -1)
      {
      }

      bool isSeparator(S32 x, S32 y) const
      {
         ColorI c;
         mSheet.getColor(U32(x), U32(y), c);
         return c == mSeparator;
      }

      S32 separatorBelow(S32 x, S32 row)
      {
         S32& found = mFound[size_t(x)];
         if (found < row)
         {
            found = row;
            while (found < mHeight && !isSeparator(x, found))
               ++found;
         }
         return found;
      }

   private:
      const GBitmap& mSheet;
      ColorI mSeparator;
      S32 mHeight;
      std::vector<S32> mFound;
   };
}

bool scanBitmapArray(const GBitmap& sheet, Vector<RectI>& rects)
{
   ColorI separator;
   if (!sheet.getColor(0, 0, separator))
      return false;
   const S32 width = S32(sheet.getWidth());
   const S32 height = S32(sheet.getHeight());
   ColumnRuns columns(sheet, separator);

   S32 row = 0;
   while (row < height)
   {
      if (columns.isSeparator(0, row))
      {
         ++row;
         continue;
      }
      // A band: its cells are the runs of non-separator pixels along this row.
      S32 x = 0;
      while (x < width)
      {
         if (columns.isSeparator(x, row))
         {
            ++x;
            continue;
         }
         const S32 start = x;
         while (x < width && !columns.isSeparator(x, row))
            ++x;
         rects.push_back(RectI(start, row, x - start, columns.separatorBelow(start, row) - row));
      }
      // Bands are told apart by the first column only.
      while (row < height && !columns.isSeparator(0, row))
         ++row;
   }
   return true;
}
