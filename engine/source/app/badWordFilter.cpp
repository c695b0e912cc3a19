// The bad-word filter's start and stop. This build has no filter yet.
#include "app/badWordFilter.h"

void BadWordFilter::create()
{
}

void BadWordFilter::destroy()
{
}
