// The level decal file: its "VDDF" form against an outside writer and reader, what a read keeps and
// drops, the sphere grouping against an outside model of it, and the decal instance's frame and sizes.
#include "../../console/scriptDirFixture.h"
#include "V3D/decal/decalData.h"
#include "V3D/decal/decalDataFile.h"
#include "V3D/decal/decalManager.h"
#include "console/consoleCapture.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "core/resourceManager.h"
#include "core/stream/memStream.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // Runs the outside tool with the input on its standard input. A non-zero exit is reported with
   // the tool's error text, but the output is returned all the same, so the caller's comparison
   // fails too. The message uses args[0], so args must not be empty.
   std::string decalFiles(const std::vector<std::string>& args, const std::string& input)
   {
      std::vector<std::string> argv = {"/usr/bin/python3",
                                       std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/decal/decalFiles.py"};
      argv.insert(argv.end(), args.begin(), args.end());
      ToolOptions options;
      options.captureErrors = true;
      const ToolResult result = runTool(argv, input, options);
      EXPECT_EQ(result.exitCode, 0) << args[0] << ":\n" << result.errors;
      return result.output;
   }

   std::string format(const char* pattern, double value)
   {
      char text[64];
      std::snprintf(text, sizeof(text), pattern, value);
      return text;
   }


   class DecalFileTest : public ScriptDirTest
   {
   protected:
      // Reading a file enters its decals in the global manager's table, so the fixture's manager
      // is installed before any test reads.
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         DecalManager::set(&manager);
      }
      void TearDown() override
      {
         DecalManager::set(nullptr);
         // The datablocks go last. The decal files are locals of the test bodies and are already
         // gone by now, so no instance still points at a datablock.
         for (DecalData* data : datablocks)
            data->deleteObject();
         ScriptDirTest::TearDown();
      }

      // Reads find a datablock by its name and writes store lookupName, so both are set alike. The
      // fixture deletes it in TearDown.
      DecalData* datablock(const char* name)
      {
         DecalData* data = new DecalData;
         EXPECT_TRUE(data->registerObjectNamed(name));
         data->lookupName = name;
         datablocks.push_back(data);
         return data;
      }

      // Position and size must be set before placeInSphere, which groups by them. Normal, tangent,
      // priority and texture rectangle have no part in the grouping, and tests change them on the
      // returned record.
      DecalInstance* add(DecalDataFile& file, DecalData* data, const Point3F& at, F32 size, U8 flags)
      {
         DecalInstance* inst = file.newInstance();
         inst->data = data;
         inst->position = at;
         inst->normal.set(0.0f, 0.0f, 1.0f);
         inst->tangent.set(1.0f, 0.0f, 0.0f);
         inst->size = size;
         inst->flags = flags;
         file.placeInSphere(inst);
         return inst;
      }

      String path(const std::string& name) const { return String((root() + ":/" + name).c_str()); }

      // The stream works on the string's own bytes without a copy. Both outlive the read, and the
      // cast is needed only because the constructor takes a pointer to non-const.
      bool readBytes(DecalDataFile& file, const std::string& bytes)
      {
         MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
         return file.read(stream);
      }

      /// The file's decals, sphere by sphere, in the outside reader's record form (datablock by name).
      static std::string describe(const DecalDataFile& file)
      {
         // With nine significant digits, equal text means equal floats. The order of the lines is
         // that of the spheres and their members, so a comparison also checks the grouping order.
         std::ostringstream out;
         for (const auto& sphere : file.getSpheres())
            for (const DecalInstance* inst : sphere->items)
            {
               out << inst->data->lookupName.utf8();
               for (const Point3F* p : {&inst->position, &inst->normal, &inst->tangent})
                  for (F32 v : {p->x, p->y, p->z})
                     out << ' ' << format("%.9g", v);
               // The priority is a byte and would print as a character without the cast.
               out << ' ' << inst->textureRectIdx << ' ' << format("%.9g", inst->size) << ' '
                   << U32(inst->renderPriority) << '\n';
            }
         return out.str();
      }

      DecalManager manager;
      std::vector<DecalData*> datablocks;
   };
}

TEST_F(DecalFileTest, TwoDecalsOfATenLetterDatablockMatchTheOutsideWriterByteForByte)
{
   DecalData* scorch = datablock("ScorchMark");
   DecalDataFile file;
   DecalInstance* first = add(file, scorch, Point3F(1.0f, 2.0f, 3.0f), 1.5f, DecalInstance::SaveDecal);
   first->textureRectIdx = 2;
   first->renderPriority = 7;
   // Placed between the two saved decals, so the writer has to skip it and not merely stop early.
   add(file, scorch, Point3F(1.5f, 2.0f, 3.0f), 0.25f, DecalInstance::PermanentDecal); // not saved
   DecalInstance* second = add(file, scorch, Point3F(-4.0f, 0.5f, 3.0f), 2.0f, DecalInstance::SaveDecal | 1);
   // Changed after placing, which is fine as the grouping does not use it.
   second->normal.set(0.0f, 1.0f, 0.0f);
   second->tangent.set(0.0f, 0.0f, -1.0f);

   ASSERT_TRUE(file.write(path("level.mis.decals")));
   EXPECT_FALSE(file.isDirty());
   const std::string written = read("level.mis.decals");
   // 13 fixed bytes, one length byte, the 10 letters of ScorchMark and two records of 46 make 116.
   // The name is stored once, however many decals use it.
   EXPECT_EQ(written.size(), 116u);
   // A record lists datablock index, position, normal, tangent, texture rectangle, size and
   // priority.
   const std::string expected = decalFiles(
      {"write"}, R"({"names": ["ScorchMark"], "records": [[0, 1, 2, 3, 0, 0, 1, 1, 0, 0, 2, 1.5, 7],)"
                 R"( [0, -4, 0.5, 3, 0, 1, 0, 0, 0, -1, 0, 2, 0]]})");
   EXPECT_EQ(written, expected);
}

TEST_F(DecalFileTest, EachSideReadsTheOthersFiles)
{
   DecalData* blast = datablock("Blast");
   // A name of 255 letters or more is stored after the 255 marker with a 16-bit length.
   const std::string longName = "Footprint" + std::string(260, 'f');
   // 9 + 260 = 269 letters, past the 254 that a single length byte can express.
   DecalData* footprint = datablock(longName.c_str());
   ASSERT_GE(footprint->lookupName.length(), 255u);

   // The engine's file, read outside.
   DecalDataFile file;
   std::mt19937 random(72);
   std::uniform_real_distribution<F32> coordinate(-50.0f, 50.0f);
   for (int i = 0; i < 12; i++)
   {
      // Decals 0, 3, 6 and 9 use the long name and the other eight the short one, so the records
      // switch between both indices.
      DecalInstance* inst = add(file, i % 3 ? blast : footprint,
                                Point3F(coordinate(random), coordinate(random), coordinate(random)),
                                0.5f + F32(i) * 0.25f, DecalInstance::SaveDecal);
      inst->textureRectIdx = U32(i % 16);
      // At most 11 × 20 = 220, so nothing wraps in the byte.
      inst->renderPriority = U8(i * 20);
   }
   ASSERT_TRUE(file.write(path("a.decals")));
   std::string outside = decalFiles({"read"}, read("a.decals"));
   // The reader prints datablock indices; the engine side names them.
   std::map<std::string, std::string> names;
   std::istringstream lines(outside);
   std::vector<std::string> names_in_order;
   std::string described;
   // Name lines must come before the records that refer to them. A record line has a
   // seven-character word in front of its index; what is left after the index starts with a space,
   // so putting the name before it gives the form describe prints.
   for (std::string line; std::getline(lines, line);)
      if (line.rfind("name ", 0) == 0)
         names_in_order.push_back(line.substr(5));
      else
      {
         std::istringstream fields(line.substr(7));
         U32 index = 0;
         fields >> index;
         // Guards the lookup below against an index with no name.
         ASSERT_LT(index, names_in_order.size());
         std::string rest;
         std::getline(fields, rest);
         described += names_in_order[index] + rest + "\n";
      }
   EXPECT_EQ(described, describe(file));

   // The outside file, read by the engine: its records come back in sphere order, each with flags 7.
   const std::string bytes = decalFiles(
      {"write"}, R"({"names": ["blast", "Gone"], "records": [[0, 1, 2, 3, 0, 0, 1, 1, 0, 0, 3, 1.5, 4],)"
                 R"( [1, 9, 9, 9, 0, 0, 1, 1, 0, 0, 0, 1, 0], [2, 9, 9, 9, 0, 0, 1, 1, 0, 0, 0, 1, 0],)"
                 R"( [0, 1, 2, 3.5, 0, 0, 1, 1, 0, 0, 16, 1, 0], [0, 40, 2, 3, 0, 1, 0, 1, 0, 0, 15, 2, 9]]})");
   // An empty slot 0 stands for an earlier decal, so the two decals kept below must get ids 1 and
   // 2.
   manager.getDecalTable().push_back(nullptr); // ids continue the table
   ConsoleCapture console;
   DecalDataFile loaded;
   ASSERT_TRUE(readBytes(loaded, bytes));
   EXPECT_FALSE(loaded.isDirty());
   // Two of the five records survive. Dropped are the one whose datablock Gone does not exist, the
   // one with index 2 in a list of two names, and the one with texture rectangle 16, as 15 is the
   // highest allowed. The name blast finds Blast despite its case.
   EXPECT_EQ(describe(loaded), "Blast 1 2 3 0 0 1 1 0 0 3 1.5 4\n"
                               "Blast 40 2 3 0 1 0 1 0 0 15 2 9\n");
   // One message for the unknown name, then one for each dropped record, including the one with
   // the bad texture rectangle.
   EXPECT_EQ(console.errors(),
             (std::vector<std::string>{"DecalDataFile::read() - DecalData Gone does not exist!",
                                       "DecalDataFile::read - cannot find DecalData for DecalInstance read from disk.",
                                       "DecalDataFile::read - cannot find DecalData for DecalInstance read from disk.",
                                       "DecalDataFile::read - cannot find DecalData for DecalInstance read from disk."}));
   const Vector<DecalInstance*>& table = manager.getDecalTable();
   // The placeholder plus two decals: dropped records take up no id.
   ASSERT_EQ(table.size(), 3u);
   for (U32 id = 1; id < 3; id++)
   {
      SCOPED_TRACE(id);
      ASSERT_NE(table[id], nullptr);
      EXPECT_EQ(table[id]->id, S32(id));
      EXPECT_EQ(table[id]->flags, 7);
      EXPECT_EQ(table[id]->visibility, 1.0f);
      EXPECT_EQ(table[id]->createTime, Sim::getCurrentTime());
      EXPECT_EQ(table[id]->verts, nullptr);
      EXPECT_EQ(table[id]->vertCount, 0u);
   }
   // The table points at records that belong to the local file, so it is emptied before that file
   // is destroyed.
   manager.getDecalTable().clear();
}

TEST_F(DecalFileTest, RandomDecalsRoundTripAndOnlySavedOnesAreWritten)
{
   DecalData* kinds[] = {datablock("RtOne"), datablock("RtTwo"), datablock("RtThree")};
   std::mt19937 random(1234);
   std::uniform_real_distribution<F32> coordinate(-200.0f, 200.0f);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   DecalDataFile file;
   std::string savedOnly;
   for (int i = 0; i < 200; i++)
   {
      // Covers each mix of the four lowest flag bits, so saved and unsaved decals are interleaved.
      const U8 flags = U8(random() % 16);
      DecalInstance* inst = add(file, kinds[random() % 3],
                                Point3F(coordinate(random), coordinate(random), coordinate(random)),
                                0.1f + F32(random() % 100) * 0.05f, flags);
      // These vectors are not normalised, which shows that a round trip keeps them as they are.
      inst->normal.set(unit(random), unit(random), unit(random));
      inst->tangent.set(unit(random), unit(random), unit(random));
      inst->textureRectIdx = random() % 16;
      inst->renderPriority = U8(random());
   }
   // What is saved, in the order the writer collects it.
   {
      // The expected text cannot come from the first file's spheres, because unsaved decals helped
      // to shape them. Placing only the saved ones, in the writer's order, rebuilds the grouping a
      // reader arrives at.
      DecalDataFile copy;
      for (const auto& sphere : file.getSpheres())
         for (DecalInstance* inst : sphere->items)
            if (inst->flags & DecalInstance::SaveDecal)
            {
               DecalInstance* kept = copy.newInstance();
               *kept = *inst;
               // The whole record has been copied by now, so position and size are in place for
               // the grouping.
               copy.placeInSphere(kept);
            }
      savedOnly = describe(copy);
   }
   ASSERT_TRUE(file.write(path("round.decals")));

   // Loads through the resource manager and not by a direct read, so the path the engine uses for
   // level files is covered too.
   Resource<DecalDataFile> loaded = ResourceManager::get().load(Varnok::Path(path("round.decals")));
   ASSERT_TRUE(loaded.isValid());
   EXPECT_EQ(describe(*loaded), savedOnly);
   U32 count = 0;
   for (const auto& sphere : loaded->getSpheres())
      for (const DecalInstance* inst : sphere->items)
      {
         EXPECT_EQ(inst->flags, 7);
         ASSERT_GE(inst->id, 0);
         ASSERT_LT(U32(inst->id), manager.getDecalTable().size());
         // A decal's id is its index in the manager's table.
         EXPECT_EQ(manager.getDecalTable()[U32(inst->id)], inst);
         count++;
      }
   // Each loaded decal has a slot and no slot is left over.
   EXPECT_EQ(manager.getDecalTable().size(), count);
   // Keeps the comparison above from passing on two nearly empty files.
   EXPECT_GT(count, 50u);
   manager.getDecalTable().clear();
}

TEST_F(DecalFileTest, FilesThatDoNotReadLeaveNoDecals)
{
   DecalData* blast = datablock("Blast");
   const std::string good = decalFiles(
      {"write"}, R"({"names": ["Blast"], "records": [[0, 1, 2, 3, 0, 0, 1, 1, 0, 0, 0, 1, 0]]})");
   // One byte short, so the last record is incomplete although both counts are right.
   std::string truncated = good.substr(0, good.size() - 1);
   std::string manyRecords = good;
   // The single record fills the last 46 bytes, and the byte before it is the highest of the
   // little-endian record count. Setting it turns 1 into 0x7f000001.
   manyRecords[good.size() - 46 - 1] = char(0x7f); // record count 0x7f000001
   std::string manyNames = good;
   // Byte 8 is in the same way the highest byte of the name count, so the reader must refuse a
   // huge count without trying to honour it.
   manyNames[8] = char(0x7f);
   struct Case
   {
      const char* name;
      std::string bytes;
      std::vector<std::string> errors;
      // Whether the decals already in the file survive the failed read. A wrong magic is turned
      // down before they are dropped; from the version check on they are lost.
      bool keepsOld;
   };
   const Case cases[] = {
      {"magic", decalFiles({"write"}, R"({"magic": "VDDG", "names": [], "records": []})"),
       {"DecalDataFile::read() - This is not a Decal file!"}, true},
      {"version", decalFiles({"write"}, R"({"version": 4, "names": [], "records": []})"),
       {"DecalDataFile::read() - file versions do not match!",
        "You must manually delete the old .decals file before continuing!"},
       false},
      {"short", "VDD", {"DecalDataFile::read() - This is not a Decal file!"}, true},
      {"truncated", truncated, {"DecalDataFile::read() - the file is truncated or its counts are wrong!"}, false},
      {"record count", manyRecords, {"DecalDataFile::read() - the file is truncated or its counts are wrong!"}, false},
      {"name count", manyNames, {"DecalDataFile::read() - the file is truncated or its counts are wrong!"}, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      DecalDataFile file;
      // One decal is put in beforehand so that hasDecals can tell a file left alone from one that
      // was emptied.
      add(file, blast, Point3F(0.0f, 0.0f, 0.0f), 1.0f, DecalInstance::SaveDecal);
      ConsoleCapture console;
      EXPECT_FALSE(readBytes(file, c.bytes));
      EXPECT_EQ(console.errors(), c.errors);
      EXPECT_EQ(file.hasDecals(), c.keepsOld);
      // Even a read that fails partway leaves no entries behind in the manager's table.
      EXPECT_TRUE(manager.getDecalTable().empty());

      // The same bytes from disk, each case under its own name so that no resource of an earlier
      // case can be found in its place.
      const std::string name = std::string("bad-") + c.name + ".decals";
      write(name, c.bytes);
      Resource<DecalDataFile> loaded = ResourceManager::get().load(Varnok::Path(path(name)));
      EXPECT_FALSE(loaded.isValid());
   }
   Resource<DecalDataFile> missing = ResourceManager::get().load(Varnok::Path(path("none.decals")));
   EXPECT_FALSE(missing.isValid());
}

TEST_F(DecalFileTest, ASaveOfMoreKindsThanAByteNamesIsRefusedAndKeepsTheOldFile)
{
   DecalDataFile file;
   DecalData* first = datablock("Kind0");
   add(file, first, Point3F(0.0f, 0.0f, 0.0f), 1.0f, DecalInstance::SaveDecal);
   ASSERT_TRUE(file.write(path("kinds.decals")));
   const std::string old = read("kinds.decals");
   // Adds Kind1 to Kind255, which with Kind0 makes 256 kinds, the indices 0 to 255 that one byte
   // can hold.
   for (int i = 1; i < 256; i++)
      add(file, datablock(("Kind" + std::to_string(i)).c_str()), Point3F(F32(i) * 30.0f, 0.0f, 0.0f), 1.0f,
          DecalInstance::SaveDecal);
   ASSERT_TRUE(file.write(path("kinds256.decals"))); // 256 kinds still fit
   // The 257th kind. It also joins the datablocks list, which the loop below uses to fill the file
   // again.
   add(file, datablock("Kind256"), Point3F(0.0f, 30.0f, 0.0f), 1.0f, DecalInstance::SaveDecal);

   file.clear(); // a cleared file is dirty until saved
   EXPECT_TRUE(file.isDirty());
   for (U32 i = 0; i < datablocks.size(); i++)
      add(file, datablocks[i], Point3F(F32(i) * 30.0f, 0.0f, 0.0f), 1.0f, DecalInstance::SaveDecal);
   ConsoleCapture console;
   // Aimed at the file from the first save, whose bytes are compared below: the count has to be
   // checked before the target is opened for writing.
   EXPECT_FALSE(file.write(path("kinds.decals")));
   EXPECT_EQ(console.errors(), (std::vector<std::string>{
                                  "DecalDataFile::write() - 257 kinds of decal are saved, but a file holds at most 256!"}));
   EXPECT_TRUE(file.isDirty());
   EXPECT_EQ(read("kinds.decals"), old);
}

TEST_F(DecalFileTest, SpheresMatchTheOutsideModel)
{
   DecalData* data = datablock("SphereKind");
   struct Case
   {
      const char* name;
      // The position is unused for "remove", and the size for anything but "add"; the rows fill
      // them with blanks.
      std::vector<std::tuple<const char*, int, Point3F, F32>> ops; // op, key, position, size
   };
   std::vector<Case> cases = {
      {"two decals three apart", {{"add", 1, {0, 0, 0}, 1}, {"add", 2, {3, 0, 0}, 1}}},
      // The third decal lies inside the second sphere: it joins that one, although the first could grow.
      {"inside wins", {{"add", 1, {0, 0, 0}, 0.5f}, {"add", 2, {12, 0, 0}, 4}, {"add", 3, {6.5f, 0, 0}, 0.1f}}},
      {"last removal", {{"add", 1, {0, 0, 0}, 1}, {"add", 2, {50, 0, 0}, 1}, {"remove", 1, {}, 0}}},
   };
   std::mt19937 random(99);
   std::uniform_real_distribution<F32> coordinate(-30.0f, 30.0f);
   Case seeded{"seeded", {}};
   std::vector<int> alive;
   for (int step = 0; step < 400; step++)
   {
      // 0 to 4 adds, 5 to 7 moves and 8 or 9 removes, so the set grows slowly over the 400 steps.
      // With nothing alive the step has to be an add.
      const U32 pick = random() % 10;
      if (alive.empty() || pick < 5)
      {
         // Heights are squeezed to ±3 and sizes run from 0.25 to 3 in quarters, so the decals are
         // crowded enough for spheres to overlap and grow.
         seeded.ops.push_back({"add", step, {coordinate(random), coordinate(random), coordinate(random) * 0.1f},
                               0.25f + F32(random() % 12) * 0.25f});
         alive.push_back(step);
      }
      else
      {
         const U32 which = random() % alive.size();
         if (pick < 8)
            seeded.ops.push_back({"move", alive[which], {coordinate(random), coordinate(random), 0.0f}, 0});
         else
         {
            seeded.ops.push_back({"remove", alive[which], {}, 0});
            // Keeps later steps from naming a decal that is gone. It comes after the push above,
            // which still needs the entry.
            alive.erase(alive.begin() + which);
         }
      }
   }
   cases.push_back(seeded);

   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      DecalDataFile file;
      std::map<int, DecalInstance*> decals;
      std::ostringstream json;
      json << "[";
      for (const auto& [op, key, at, size] : c.ops)
      {
         // After the opening bracket the stream stands at 1, so the first operation gets no comma
         // before it.
         json << (json.tellp() > 1 ? ", " : "") << "[\"" << op << "\", " << key;
         if (std::string(op) == "add")
         {
            json << ", " << format("%.9g", at.x) << ", " << format("%.9g", at.y) << ", "
                 << format("%.9g", at.z) << ", " << format("%.9g", size);
            decals[key] = add(file, data, at, size, 0);
         }
         else if (std::string(op) == "move")
         {
            json << ", " << format("%.9g", at.x) << ", " << format("%.9g", at.y) << ", " << format("%.9g", at.z);
            // The new position has to be written first, since notifyDecalModified regroups the
            // decal by what it finds there.
            decals[key]->position = at;
            file.notifyDecalModified(decals[key]);
         }
         else
         {
            file.removeData(decals[key]);
            // The file takes the record back and may hand it out again, so the old pointer is
            // forgotten at once.
            decals.erase(key);
         }
         json << "]";
      }
      json << "]";

      // Built only after the last operation. A released record can be reused for a later key, so a
      // table kept along the way could name the wrong decal.
      std::map<const DecalInstance*, int> keys;
      for (const auto& [key, inst] : decals)
         keys[inst] = key;
      // Spheres and members are written in the file's own order, so the match covers order as well
      // as centres, radii and membership.
      std::string mine;
      for (const auto& sphere : file.getSpheres())
      {
         const SphereF& s = sphere->worldSphere;
         mine += "centre " + format("%.4f", s.center.x) + " " + format("%.4f", s.center.y) + " " +
                 format("%.4f", s.center.z) + " radius " + format("%.4f", s.radius) + " members";
         for (const DecalInstance* inst : sphere->items)
            mine += " " + std::to_string(keys[inst]);
         mine += "\n";
      }
      EXPECT_EQ(mine, decalFiles({"spheres"}, json.str()));
      if (std::string(c.name) == "two decals three apart")
      {
         // A fixed result besides the model's, so that engine and model cannot drift together
         // unnoticed.
         EXPECT_EQ(mine, "centre 0.0000 0.0000 0.0000 radius 5.5000 members 1 2\n");
      }
      if (std::string(c.name) == "last removal")
      {
         // The two decals lie 50 apart in spheres of their own, and a sphere goes when its last
         // member does.
         EXPECT_EQ(file.getSpheres().size(), 1u);
      }
   }
}

TEST_F(DecalFileTest, AnInstanceTheFileDoesNotHoldIsReportedAndLeftAlone)
{
   DecalData* data = datablock("Stranger");
   DecalDataFile file;
   DecalDataFile other;
   // The file has a decal of its own close to the stranger's position, so a lookup by place
   // instead of by identity would find the wrong sphere.
   add(file, data, Point3F(0.0f, 0.0f, 0.0f), 1.0f, 0);
   DecalInstance* stranger = add(other, data, Point3F(1.0f, 0.0f, 0.0f), 1.0f, 0);
   ConsoleCapture console;
   file.removeData(stranger);
   file.notifyDecalModified(stranger);
   EXPECT_EQ(console.errors(),
             (std::vector<std::string>{"DecalDataFile did not contain a DecalInstance passed to removeData!",
                                       "DecalDataFile did not contain a DecalInstance passed to notifyDecalModified!"}));
   EXPECT_EQ(file.getSpheres()[0]->items.size(), 1u);
   EXPECT_EQ(other.getSpheres()[0]->items[0], stranger);

   // A released record is the next one handed out, fresh.
   stranger->renderPriority = 5;
   // Given values other than the defaults, so the checks below show that newInstance resets a
   // reused record.
   stranger->id = 3;
   other.removeData(stranger);
   EXPECT_FALSE(other.hasDecals());
   DecalInstance* again = other.newInstance();
   // The address is the same as before the release: records are recycled.
   EXPECT_EQ(again, stranger);
   EXPECT_EQ(again->renderPriority, 0);
   EXPECT_EQ(again->id, -1);
   EXPECT_EQ(again->customTex, nullptr);
   other.placeInSphere(again);
}

TEST(DecalInstance, FrameAndScreenSizes)
{
   DecalData data;
   data.screenEndRadius = 1.5f;
   DecalInstance decal;
   decal.data = &data;
   decal.position.set(1.0f, 2.0f, 3.0f);
   decal.normal.set(0.0f, 0.0f, 1.0f);
   decal.tangent.set(0.0f, 1.0f, 0.0f);
   decal.size = 2.0f;

   MatrixF frame(true);
   // Column 0 is the tangent, column 1 normal × tangent, and the last column the position. Here
   // (0, 0, 1) × (0, 1, 0) gives (-1, 0, 0).
   decal.getWorldMatrix(&frame);
   Point3F column;
   frame.getColumn(1, &column);
   EXPECT_EQ(column, Point3F(-1.0f, 0.0f, 0.0f)); // normal × tangent
   frame.getColumn(0, &column);
   EXPECT_EQ(column, decal.tangent);
   EXPECT_EQ(frame.getPosition(), decal.position);
   EXPECT_EQ(frame[15], 1.0f);

   // End radius × size × viewport height / 300, so 1.5 × 2 × 2 = 6. The width of 800 does not
   // enter.
   EXPECT_FLOAT_EQ(decal.calcEndPixRadius(Point2I(800, 600)), 1.5f * 2.0f * 2.0f);
   decal.size = -1.0f;
   // A size of zero or less would give a useless radius, so it is raised to 0.001, which makes
   // 0.003 here.
   EXPECT_FLOAT_EQ(decal.calcEndPixRadius(Point2I(800, 600)), 1.5f * 0.001f * 2.0f);

   // Pixel size: s / (d / s) × world-to-screen scale × viewport height / 300.
   SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0, Frustum(), RectI(0, 0, 800, 600), true,
                    false);
   // The two axes differ on purpose: the expected value uses 500, the vertical scale.
   state.setWorldToScreenScale(Point2F(400.0f, 500.0f));
   decal.size = 2.0f;
   // Measured from the state's own camera, so the test does not depend on where a default state
   // puts it. The size of 2 then gives 4000 / distance.
   const F32 distance = (state.getCameraPosition() - decal.position).len();
   EXPECT_FLOAT_EQ(decal.calcPixelSize(&state), 2.0f / (distance / 2.0f) * 500.0f * 2.0f);
}
