// The imposter detail's key and its draw.
#include "ts/tsLastDetail.h"

TSLastDetail::TSLastDetail()
{
   static U32 sLastSortKey = 0;
   mSortKey = ++sLastSortKey;
}

void TSLastDetail::render(const TSRenderParams&, F32) {}
