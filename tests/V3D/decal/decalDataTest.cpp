// The decal datablock: the texture grid, the checks made on registration and on edits.
#include "../../console/consoleCapture.h"
#include "V3D/decal/decalData.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/materialDefinition.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
   // Datablocks declared through the console stay registered with Sim after a test body ends, so
   // this fixture remembers each name and deletes the objects again. Without that, a later test
   // could find an earlier test's datablock under the same name.
   class DecalDataTest : public ::testing::Test
   {
   protected:
      void TearDown() override
      {
         // Objects are looked up again by name instead of through saved pointers, so a name whose
         // object never registered, or is already gone, is simply skipped.
         for (const std::string& name : declared)
            if (SimObject* object = Sim::findObject(name.c_str()))
               object->deleteObject();
      }

      DecalData* declare(const std::string& name, const std::string& body)
      {
         // The name is recorded before the script runs, so cleanup covers the object even if the
         // test stops at a later assertion.
         declared.push_back(name);
         Con::evaluate(("datablock DecalData(" + name + ") { testMark = 1; " + body + " };").c_str());
         // The pointer starts null and stays so when no DecalData of that name registered, which
         // is why callers assert on the result before using it.
         DecalData* object = nullptr;
         Sim::findObject(name.c_str(), object);
         return object;
      }

      std::vector<std::string> declared;
   };

   // Compares one table entry with a tolerance of a few float steps, since grid cells come from
   // divisions such as 1/3. The trace puts the index into a failure message, which matters when
   // this is called in a loop. The index is not checked here, so callers must stay inside the
   // table.
   void expectRect(const DecalData& data, S32 index, F32 x, F32 y, F32 w, F32 h)
   {
      SCOPED_TRACE(index);
      const RectF& rect = data.textureCoords[index];
      EXPECT_FLOAT_EQ(rect.point.x, x);
      EXPECT_FLOAT_EQ(rect.point.y, y);
      EXPECT_FLOAT_EQ(rect.extent.x, w);
      EXPECT_FLOAT_EQ(rect.extent.y, h);
   }
}

// texRows divides the width and texCols the height, so 4 by 2 gives cells 0.25 wide and 0.5 high.
// The count is the highest usable index, 4 * 2 - 1 = 7, not the number of cells.
TEST(DecalDataGrid, CellsRunAlongTheRowsFirst)
{
   DecalData data;
   data.texRows = 4;
   data.texCols = 2;
   data.layoutTextureGrid();
   EXPECT_EQ(data.textureCoordCount, 7);
   for (S32 id = 0; id <= 7; ++id)
      expectRect(data, id, 0.25f * F32(id % 4), 0.5f * F32(id / 4), 0.25f, 0.5f);
   // Cell 5 once more in literal numbers, independent of the loop's formula: 5 % 4 = 1 gives x
   // 0.25 and 5 / 4 = 1 gives y 0.5.
   expectRect(data, 5, 0.25f, 0.5f, 0.25f, 0.5f);
   // Entry 8 is the first one past the grid and still covers the whole texture.
   expectRect(data, 8, 0.0f, 0.0f, 1.0f, 1.0f);
}

TEST(DecalDataGrid, SizesAtAndPastTheTable)
{
   struct Case
   {
      S32 rows, cols, count, rowsAfter, colsAfter;
      bool warns;
   };
   // 4 by 4 fills the table exactly: 16 cells, highest index 15. 5 by 4 needs 20, so the layout
   // warns and falls back to 1 by 1. The fallback leaves a count of 1, while a requested 1 by 1
   // grid gives 1 * 1 - 1 = 0.
   const std::vector<Case> cases = {
      {4, 4, 15, 4, 4, false},
      {17, 1, 1, 1, 1, true},
      {1, 17, 1, 1, 1, true},
      {5, 4, 1, 1, 1, true},
      {1, 1, 0, 1, 1, false},
      {1, 3, 2, 1, 3, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
      // A new capture for each case keeps one case's warning from satisfying the next. The
      // comparison with c.warns also proves that the valid sizes print no such warning.
      ConsoleCapture capture;
      DecalData data;
      data.texRows = c.rows;
      data.texCols = c.cols;
      data.layoutTextureGrid();
      EXPECT_EQ(data.textureCoordCount, c.count);
      EXPECT_EQ(data.texRows, c.rowsAfter);
      EXPECT_EQ(data.texCols, c.colsAfter);
      EXPECT_EQ(capture.contains("Coordinate max must be lower than 16 to be a valid decal !"), c.warns);
   }
}

// Only texCols is set, so only y and height are rewritten: entry 2 gets y 2/3 and height 1/3 but
// keeps its own x 0.1 and width 0.3.
TEST(DecalDataGrid, OnlyTheActiveDirectionIsCut)
{
   DecalData data;
   data.textureCoords[2] = RectF(0.1f, 0.2f, 0.3f, 0.4f);
   data.texCols = 3;
   data.layoutTextureGrid();
   expectRect(data, 2, 0.1f, 2.0f / 3.0f, 0.3f, 1.0f / 3.0f);
}

// The grid still sets the count, 2 * 2 - 1 = 3, but with a negative frame it does not overwrite
// the rectangles. Entry 0 shows this: a laid-out 2 by 2 grid would have made it 0.5 by 0.5 instead
// of the whole texture.
TEST_F(DecalDataTest, ANegativeFrameKeepsTheScriptedRectangles)
{
   DecalData* data = declare("DdFrame", "frame = -1; texRows = 2; texCols = 2;"
                                        "textureCoords[1] = \"0.1 0.2 0.3 0.4\";");
   ASSERT_NE(data, nullptr);
   EXPECT_EQ(data->textureCoordCount, 3);
   expectRect(*data, 0, 0.0f, 0.0f, 1.0f, 1.0f);
   expectRect(*data, 1, 0.1f, 0.2f, 0.3f, 0.4f);
}

TEST_F(DecalDataTest, RegistrationAndEditsApplyTheirRules)
{
   ConsoleCapture capture;
   // One declaration breaks two rules at once: the negative size becomes 0 with a warning, and the
   // priority is raised to 1. The 2 by 1 grid is laid out during registration too, so entry 1 is
   // the right half of the texture.
   DecalData* data = declare("DdRules", "size = -3; texRows = 2; renderPriority = 0;");
   ASSERT_NE(data, nullptr);
   EXPECT_TRUE(capture.contains("DecalData::onAdd: size < 0"));
   EXPECT_EQ(data->size, 0.0f);
   EXPECT_EQ(data->textureCoordCount, 1);
   expectRect(*data, 1, 0.5f, 0.0f, 0.5f, 1.0f);
   EXPECT_EQ(data->renderPriority, 1);

   // The priority is first moved to 7 so that the following 0 has to be turned into 1; an edit
   // that was merely ignored would leave 7.
   Con::evaluate("DdRules.renderPriority = 7;");
   Con::evaluate("DdRules.renderPriority = 0;");
   EXPECT_EQ(data->renderPriority, 1);
   Con::evaluate("DdRules.renderPriority = 7;");
   EXPECT_EQ(data->renderPriority, 7);

   // An edit followed by postApply lays the grid out again.
   Con::evaluate("DdRules.texRows = 1; DdRules.texCols = 4; DdRules.postApply();");
   // Four cells lie below one another: the highest index is 3, and cell 3 starts at 3 * 0.25 =
   // 0.75.
   EXPECT_EQ(data->textureCoordCount, 3);
   expectRect(*data, 3, 0.0f, 0.75f, 1.0f, 0.25f);
}

TEST_F(DecalDataTest, FindDatablockWalksNestedSetsInAnyCase)
{
   DecalData* top = declare("DdTop", "");
   DecalData* deep = declare("DdDeep", "");
   ASSERT_NE(top, nullptr);
   ASSERT_NE(deep, nullptr);
   SimSet* decals = DecalData::getDecalDataSet();
   ASSERT_NE(decals, nullptr);
   EXPECT_EQ(Sim::findObject("DecalDataSet"), decals);

   // The server's preload copies the name into the key decal files use.
   String error;
   ASSERT_TRUE(top->preload(true, error));
   ASSERT_TRUE(deep->preload(true, error));
   EXPECT_STREQ(deep->lookupName.utf8(), "DdDeep");

   SimSet* nested = new SimSet;
   ASSERT_TRUE(nested->registerObject());
   SimObject* stranger = new SimObject;
   ASSERT_TRUE(stranger->registerObject());
   // Moving the datablock out of the top set leaves the nested set as the only way to reach it.
   // The plain SimObject added beside it is not a decal datablock, so the search has to report it
   // and carry on.
   decals->removeObject(deep);
   decals->addObject(stranger);
   decals->addObject(nested);
   nested->addObject(deep);

   ConsoleCapture capture;
   EXPECT_EQ(DecalData::findDatablock("ddtop"), top);
   EXPECT_EQ(DecalData::findDatablock("DDDEEP"), deep);
   EXPECT_TRUE(capture.contains("DecalData::findDatablock - found a class SimObject object in DecalDataSet!"));
   // A name that nothing carries gives null, even after the whole tree has been walked.
   EXPECT_EQ(DecalData::findDatablock("DdNone"), nullptr);

   // These two were made by hand and are not in the fixture's list, so they are deleted here. Both
   // datablocks are left to TearDown, which finds them by name.
   nested->deleteObject();
   stranger->deleteObject();
}

// Packs one datablock and unpacks it into a fresh one. Writer and reader must handle the same
// fields in the same order and width, so a field added to only one side shifts all that follows
// it; the closing position check catches even a mismatch in the last field.
TEST(DecalDataWire, EveryFieldAndTheLastRectangleTravel)
{
   DecalData sent;
   sent.lookupName = "ScorchMark";
   sent.size = 2.5f;
   sent.material = "ScorchMat";
   sent.lifeSpan = 7000;
   sent.fadeTime = 250;
   sent.texRows = 2;
   sent.texCols = 2;
   sent.layoutTextureGrid();
   sent.textureCoords[4] = RectF(0.9f, 0.9f, 0.1f, 0.1f); // past the count: stays home
   sent.screenStartRadius = 3.0f;
   sent.screenEndRadius = 0.5f;
   sent.renderPriority = 42;
   sent.clippingMask = 0x8;
   sent.frame = 2;
   sent.randomize = true;

   U8 buffer[1024];
   BitStream out(buffer, sizeof(buffer));
   sent.packData(&out);
   ASSERT_FALSE(out.hasError());

   DecalData got;
   BitStream in(buffer, sizeof(buffer));
   // The last error is shared state that outlives a connection, so it is cleared first; otherwise
   // a message left by another test would look like a failure of this unpack.
   NetConnection::clearLastError();
   got.unpackData(&in);
   EXPECT_EQ(NetConnection::getLastError()[0], '\0');
   EXPECT_TRUE(got.lookupName.equal("ScorchMark"));
   EXPECT_TRUE(got.material.equal("ScorchMat"));
   EXPECT_EQ(got.size, 2.5f);
   EXPECT_EQ(got.lifeSpan, 7000);
   EXPECT_EQ(got.fadeTime, 250);
   EXPECT_EQ(got.textureCoordCount, 3);
   // The count is an inclusive limit: with 3, the four entries 0 to 3 are sent. Cell 3 of the 2 by
   // 2 grid arrives at x 0.5, y 0.5.
   for (S32 id = 0; id <= 3; ++id)
      expectRect(got, id, 0.5f * F32(id % 2), 0.5f * F32(id / 2), 0.5f, 0.5f);
   // Entry 4 lies past the count, so the receiver keeps its own full-texture rectangle instead of
   // the sender's altered one.
   expectRect(got, 4, 0.0f, 0.0f, 1.0f, 1.0f);
   EXPECT_EQ(got.screenStartRadius, 3.0f);
   EXPECT_EQ(got.screenEndRadius, 0.5f);
   EXPECT_EQ(got.renderPriority, 42);
   EXPECT_EQ(got.clippingMask, 0x8u);
   EXPECT_EQ(got.texRows, 2);
   EXPECT_EQ(got.texCols, 2);
   EXPECT_EQ(got.frame, 2);
   EXPECT_TRUE(got.randomize);
   // The bytes read are the bytes written.
   EXPECT_EQ(in.getCurPos(), out.getCurPos());
}

TEST(DecalDataWire, ACountPastTheTableIsAPacketError)
{
   // 16 is the first value past the highest index 15, 1000 is far outside, and -1 would slip
   // through a check that tested only the upper limit.
   for (S32 count : {16, 1000, -1})
   {
      SCOPED_TRACE(count);
      // A default datablock has an empty name and an empty material, each taking a single byte in
      // the stream. That fixes the count at byte 1 + 4 + 1 + 8 = 14; a non-empty string, or a
      // field packed earlier, would move it.
      DecalData sent;
      U8 buffer[1024];
      BitStream out(buffer, sizeof(buffer));
      sent.packData(&out);
      // Overwrite the count in place: name (1 + 0), size (4), material (1 + 0), two times (8).
      std::memcpy(buffer + 1 + 4 + 1 + 8, &count, sizeof(count));

      DecalData got;
      BitStream in(buffer, sizeof(buffer));
      NetConnection::clearLastError();
      got.unpackData(&in);
      EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet in DecalData::unpackData()");
      // The refused number never ends up in the datablock, so code that later loops up to the
      // count stays inside the table.
      EXPECT_EQ(got.textureCoordCount, 1);
   }
}

// The limit holds both in a declaration and in a later edit: 20 and 16 each end as 15. The final
// edit to 4 shows that a value within range is stored unchanged.
TEST_F(DecalDataTest, AScriptedCountPastTheTableIsClamped)
{
   ConsoleCapture capture;
   DecalData* data = declare("DdCount", "textureCoordCount = 20;");
   ASSERT_NE(data, nullptr);
   EXPECT_EQ(data->textureCoordCount, 15);
   EXPECT_TRUE(capture.mentions("textureCoordCount 20 must lie in 0..15"));
   Con::evaluate("DdCount.textureCoordCount = 16;");
   EXPECT_EQ(data->textureCoordCount, 15);
   Con::evaluate("DdCount.textureCoordCount = 4;");
   EXPECT_EQ(data->textureCoordCount, 4);
}

TEST_F(DecalDataTest, ThePointerTypeTakesOnlyDecalData)
{
   DecalData* decal = declare("DdPtr", "");
   ASSERT_NE(decal, nullptr);
   SimObject* plain = new SimObject;
   ASSERT_TRUE(plain->registerObjectNamed("DdPlain"));
   DecalData* slot = nullptr;
   ConsoleCapture capture;
   const char* one[] = {"DdPtr"};
   Con::setData(TypeDecalDataPtr, &slot, 0, 1, one);
   EXPECT_EQ(slot, decal);
   // An object of another class sets the slot to null; it does not leave the earlier decal in
   // place.
   const char* wrong[] = {"DdPlain"};
   Con::setData(TypeDecalDataPtr, &slot, 0, 1, wrong);
   EXPECT_EQ(slot, nullptr);
   const char* two[] = {"DdPtr", "DdPtr"};
   Con::setData(TypeDecalDataPtr, &slot, 0, 2, two);
   // The complete console text is compared, so the valid assignment must have printed nothing, and
   // each bad one exactly one message.
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "Object 'DdPlain' is not a member of the 'DecalData' data block class",
                                 "Cannot set multiple args to a single pointer."}));
   plain->deleteObject();
}

// The vertex size follows from the elements: three Float3 at 12 bytes, a 4-byte colour and a
// Float2 at 8 make 36 + 4 + 8 = 48. Changing the order or a type here means changing the vertex
// struct as well.
TEST(DecalDataVertex, FortyEightBytesInTheirOrder)
{
   const GFXVertexLayout* layout = getDecalVertexLayout();
   // Two calls must return the same pointer, so the layout can be compared by address.
   ASSERT_EQ(layout, getDecalVertexLayout());
   EXPECT_EQ(layout->getSizeInBytes(), 48u);
   const std::vector<std::pair<const char*, U32>> expected = {
      {"POSITION", GFXDeclType_Float3}, {"NORMAL", GFXDeclType_Float3}, {"TANGENT", GFXDeclType_Float3},
      {"COLOR", GFXDeclType_Color},     {"TEXCOORD", GFXDeclType_Float2}};
   // This has to be an assertion that stops the test, because the loop below indexes the layout by
   // the expected length.
   ASSERT_EQ(layout->getElementCount(), expected.size());
   for (U32 i = 0; i < expected.size(); ++i)
   {
      EXPECT_TRUE(layout->getElement(i).semantic.equal(expected[i].first)) << i;
      EXPECT_EQ(layout->getElement(i).type, expected[i].second) << i;
   }
}

TEST_F(DecalDataTest, AnUnknownMaterialFallsBackToTheWarningMaterial)
{
   // The materials are registered by name like the datablocks, so adding them to the list lets
   // TearDown delete them too.
   declared.push_back("WarningMaterial");
   declared.push_back("DdMat");
   Con::evaluate("new Material(WarningMaterial) {}; new Material(DdMat) {};");
   Material* warning = nullptr;
   Material* known = nullptr;
   ASSERT_TRUE(Sim::findObject("WarningMaterial", warning));
   ASSERT_TRUE(Sim::findObject("DdMat", known));

   ConsoleCapture capture;
   DecalData* data = declare("DdMatUser", "");
   ASSERT_NE(data, nullptr);
   Con::evaluate("DdMatUser.material = \"NoSuchMat\";");
   EXPECT_TRUE(capture.contains("DecalData::unpackUpdate, failed to find Material of name &s!"));
   // A failed lookup leaves the reference itself null; the warning material is supplied by
   // getMaterial, not stored in the datablock.
   EXPECT_EQ(data->materialRef, nullptr);
   EXPECT_EQ(data->getMaterial(), warning);

   Con::evaluate("DdMatUser.material = \"DdMat\";");
   EXPECT_EQ(data->getMaterial(), known);
   // A later unknown name keeps the material found before.
   Con::evaluate("DdMatUser.material = \"StillMissing\";");
   EXPECT_EQ(data->getMaterial(), known);
}
