// Every saved input of the shape fuzz targets, replayed through the same entry functions.
#include "../../fuzz/colladaImportTarget.h"
#include "../../fuzz/colladaTarget.h"
#include "../../fuzz/iflTarget.h"
#include "../../fuzz/sequenceTarget.h"
#include "../../fuzz/shapeTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

// Each test passes the name of one input set, the matching fuzz entry function and a number to the
// same replay helper, so a new target needs its own test here to be replayed.
TEST(ShapeFuzzReplay, ShapeFiles)
{
   fuzzReplay::replay("shape", fuzzShapeTarget, 9);
}

TEST(ShapeFuzzReplay, SequenceFiles)
{
   fuzzReplay::replay("sequence", fuzzSequenceTarget, 3);
}

TEST(ShapeFuzzReplay, FrameLists)
{
   fuzzReplay::replay("ifl", fuzzIflTarget, 4);
}

TEST(ShapeFuzzReplay, ColladaDocuments)
{
   fuzzReplay::replay("collada", fuzzColladaTarget, 5);
}

TEST(ShapeFuzzReplay, ColladaImports)
{
   fuzzReplay::replay("colladaimport", fuzzColladaImportTarget, 4);
}
