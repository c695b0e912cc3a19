// The imposter detail's key.
#include "ts/tsLastDetail.h"

TSLastDetail::TSLastDetail()
{
   static U32 sLastSortKey = 0;
   mSortKey = ++sLastSortKey;
}
