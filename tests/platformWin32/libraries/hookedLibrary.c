/* A library with open and close hooks: OPEN_RESULT decides whether "dllopen" accepts the load, and
   "dllclose" counts into whatever counter the loader's user points closeCounter at. */
#include <stdbool.h>

__attribute__((visibility("default"))) int* closeCounter = 0;
__attribute__((visibility("default"))) int openCount = 0;

__attribute__((visibility("default"))) bool dllopen(void)
{
   ++openCount;
   return OPEN_RESULT;
}

__attribute__((visibility("default"))) void dllclose(void)
{
   if (closeCounter)
      ++*closeCounter;
}

__attribute__((visibility("default"))) int answer(void)
{
   return 42;
}
