// The shared import options: one record for every caller, with the documented defaults after a reset.
#include "ts/collada/colladaUtils.h"

#include <gtest/gtest.h>

// Changes fields through one reference to the record, resets it and reads the values back through
// another call, whose address was first checked to be the same.
TEST(ColladaImportOptions, OneSharedRecordThatResetsToItsDefaults)
{
   ColladaUtils::ImportOptions& options = ColladaUtils::getOptions();
   EXPECT_EQ(&options, &ColladaUtils::getOptions());

   // Unit, detail size, prefix, pattern and floor flag get values other than those expected below,
   // so a reset that missed one of them would show.
   options.upAxis = ColladaUtils::ImportOptions::YAxis;
   options.unit = 0.01f;
   options.lodType = ColladaUtils::ImportOptions::TrailingNumber;
   options.singleDetailSize = 64;
   options.matNamePrefix = "pre_";
   options.neverImport = "foo*\tbar";
   options.adjustFloor = true;
   options.reset();

   const ColladaUtils::ImportOptions& fresh = ColladaUtils::getOptions();
   EXPECT_EQ(fresh.upAxis, 3);
   EXPECT_EQ(fresh.unit, -1.0f);
   EXPECT_EQ(fresh.lodType, 0);
   EXPECT_EQ(fresh.singleDetailSize, 2);
   EXPECT_TRUE(fresh.matNamePrefix.isEmpty());
   EXPECT_TRUE(fresh.alwaysImport.isEmpty());
   EXPECT_TRUE(fresh.neverImport.isEmpty());
   EXPECT_FALSE(fresh.ignoreNodeScale || fresh.adjustCenter || fresh.adjustFloor || fresh.forceUpdateMaterials);
}
