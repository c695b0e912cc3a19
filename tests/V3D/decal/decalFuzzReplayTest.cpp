// The saved inputs of the decal readers' fuzz targets, replayed; one of them, written by an outside
// writer, read back field by field.
#include "../../fuzz/decalFileTarget.h"
#include "../../fuzz/decalTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FuzzReplay, DecalDatablockPackets)
{
   fuzzReplay::replay("decaldata", fuzzDecalDataTarget, 5);
}

TEST(FuzzReplay, DecalFiles)
{
   fuzzReplay::replay("decalfile", fuzzDecalFileTarget, 7);
}

// Reading a packet that our own packData did not write catches an error that writer and reader
// share, which a round trip cannot show.
TEST(DecalDataWire, APacketFromAnOutsideWriterReadsBack)
{
   std::vector<uint8_t> bytes;
   for (const auto& path : fuzzReplay::savedInputs("decaldata"))
      if (path.filename() == "grid-2x2")
         bytes = fuzzReplay::contents(path);
   // If the named input is not among the saved ones, the vector stays empty and the test stops
   // here instead of unpacking nothing.
   ASSERT_FALSE(bytes.empty());

   BitStream stream(bytes.data(), S32(bytes.size()));
   DecalData decal;
   NetConnection::clearLastError();
   decal.unpackData(&stream);
   EXPECT_EQ(NetConnection::getLastError()[0], '\0');
   EXPECT_TRUE(decal.lookupName.equal("Scorch"));
   EXPECT_TRUE(decal.material.equal("ScorchMat"));
   EXPECT_EQ(decal.size, 2.5f);
   // A 2 by 2 grid has highest index 3, and that cell starts halfway along both axes.
   EXPECT_EQ(decal.textureCoordCount, 3);
   EXPECT_EQ(decal.textureCoords[3].point.x, 0.5f);
   EXPECT_EQ(decal.textureCoords[3].point.y, 0.5f);
   EXPECT_EQ(decal.renderPriority, 42);
   EXPECT_EQ(decal.clippingMask, 8u);
   EXPECT_EQ(decal.frame, 2);
   EXPECT_TRUE(decal.randomize);
   // The stream position counts bits, so reading the whole packet ends at eight times its byte
   // length.
   EXPECT_EQ(stream.getCurPos(), bytes.size() * 8);
}
