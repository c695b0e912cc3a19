// The prime bucket counts every HashTable grows through.
#include "core/util/hashTable.h"

namespace
{
   // Must stay in ascending order, because the search takes the first match.
   const U32 sPrimes[] = {
      53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
      6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
      786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
      100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u,
   };
}

// Strictly greater: 0 gives 53 and 53 gives 97.
U32 getNextBinSize(U32 n)
{
   for (U32 prime : sPrimes)
      if (prime > n)
         return prime;
   // From the last prime upwards the result stops growing.
   return sPrimes[sizeof(sPrimes) / sizeof(sPrimes[0]) - 1];
}
