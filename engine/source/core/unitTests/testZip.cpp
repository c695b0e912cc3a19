// Built-in tests of the zip archives ("Zip/Misc", "Zip/Read", "Zip/Write"). They work on archives in
// "unitTests/zip" beside the executable; "zipUnitTestBaseline.zip" there is a prepared archive holding at
// least "test.txt", "console.log" and "folder/OpenAL32.dll". Paths are host paths; archives and streams
// reach them through the host's volume.
#include "console/console.h"
#include "core/crc.h"
#include "core/stream/fileStream.h"
#include "core/stringTable.h"
#include "core/util/zip/zipArchive.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformVolume.h"
#include "util/unitTest.h"

using Zip::ZipArchive;

namespace
{
   const char* const TestText = "This is a test file for reading from a zip created with the zip code.\r\nIt is pointless "
                                "by itself, but needs to be long enough that it gets compressed.\r\n";
   // Serves both as the list of entries expected in the baseline and as the names ZipTestRead
   // writes into its own archive, so testReadArchive fits either one.
   const char* const BaselineFiles[] = {"test.txt", "console.log", "folder/OpenAL32.dll"};

   /// The interned full path of a file in the zip test directory.
   StringTableEntry zipPath(const char* file = nullptr)
   {
      // Both buffers are local; interning the result is what lets callers keep the returned
      // pointer.
      char directory[1024];
      Platform::expandToFullPath("unitTests/zip", directory, sizeof(directory), Platform::getExecutablePath());
      if (!file)
         return StringTable::insert(directory);
      // A full directory buffer holds 1023 characters, which leaves 175 for the file name after
      // the slash.
      char full[1200];
      dSprintf(full, sizeof(full), "%s/%s", directory, file);
      return StringTable::insert(full);
   }

   /// The path of a host file in the virtual file system.
   String vfs(const char* hostPath)
   {
      return Platform::FS::getVirtualPath(hostPath);
   }

   StringTableEntry unitTestZip() { return zipPath("zipUnitTest.zip"); }
   StringTableEntry baselineZip() { return zipPath("zipUnitTestBaseline.zip"); }
   StringTableEntry workingZip() { return zipPath("zipUnitTestWorking.zip"); }

   // Gives a test a known start without leftovers of an earlier run. The baseline is not in the
   // list, since it is input that the tests can't recreate.
   void deleteArchives()
   {
      for (StringTableEntry path : {unitTestZip(), workingZip()})
         if (Platform::isFile(path))
            Platform::fileDelete(path);
   }

   // Writes the text without its terminating zero. The stream is closed even when the write
   // failed, so the entry doesn't stay open in the archive.
   bool writeFile(ZipArchive& archive, const char* name, const char* text)
   {
      Stream* stream = archive.openFile(name, ZipArchive::Write);
      if (!stream)
         return false;
      const bool written = stream->writeBytes(dStrlen(text), text);
      archive.closeFile(stream);
      return written;
   }

   /// Reads an entry to its end in blocks of up to 1024 bytes and checks its CRC-32 against the central
   /// directory, reporting through the test.
   bool testReadFile(UnitTesting::UnitTest& test, ZipArchive& archive, const char* name)
   {
      Stream* stream = archive.openFile(name, ZipArchive::Read);
      if (!stream)
      {
         test.fail("testReadFile - Couldn't read from stream");
         return false;
      }
      const Zip::CentralDir* cd = archive.findCentralDir(name);
      if (!cd)
      {
         test.fail("testReadFile - File opened successfully, but couldn't find central directory. This is bad.");
         archive.closeFile(stream);
         return false;
      }

      U8 buffer[1024];
      // The running CRC starts with all bits set and is inverted once at the end, as CRC-32
      // requires. An entry of size 0 skips the loop and gives 0, the CRC-32 of no data.
      U32 crc = 0xFFFFFFFFu;
      U32 remaining = cd->mUncompressedSize;
      bool ok = true;
      while (remaining)
      {
         // An entry of 2500 bytes is read as 1024, 1024 and 452. The last block is cut to what
         // remains, so a read never asks for more than the entry holds.
         const U32 chunk = remaining < sizeof(buffer) ? remaining : U32(sizeof(buffer));
         if (!stream->readBytes(chunk, buffer))
         {
            test.fail("testReadFile - Couldn't read from stream");
            ok = false;
            break;
         }
         crc = calculateCRC(buffer, S32(chunk), crc);
         remaining -= chunk;
      }
      archive.closeFile(stream);
      // After a failed read the CRC covers only part of the data, so the comparison is skipped and
      // just the read failure is reported.
      if (ok && (crc ^ 0xFFFFFFFFu) != cd->mCRC32)
      {
         test.fail("testReadFile - File failed CRC check");
         ok = false;
      }
      return ok;
   }

   /// The baseline's files, then a file that does not exist.
   void testReadArchive(UnitTesting::UnitTest& test, ZipArchive& archive)
   {
      // The result can be ignored because testReadFile has already reported a failure; the other
      // files are still tried.
      for (const char* name : BaselineFiles)
         testReadFile(test, archive, name);
      Stream* missing = archive.openFile("hopefullyDoesntExist.bla.bla.foo", ZipArchive::Read);
      test.test(missing == nullptr, "Opening a file the didn't exist succeeded");
      if (missing)
         archive.closeFile(missing);
   }
}

// Extracts and deletes the largest entry of an archive. It works on a copy, so that the deletion
// leaves the baseline intact for later runs.
CreateUnitTest(ZipTestMisc, "Zip/Misc")
{
   // Both streams are locals and are gone on return, before run opens the copy as an archive.
   bool copyBaseline()
   {
      FileStream source;
      if (!source.open(vfs(baselineZip()), FileStream::Read))
      {
         fail("Failed to open baseline zip for read");
         return false;
      }
      FileStream target;
      if (!target.open(vfs(workingZip()), FileStream::Write))
      {
         fail("Failed to open working zip for write");
         return false;
      }
      if (!target.copyFrom(&source))
      {
         fail("Failed to copy baseline zip");
         return false;
      }
      return true;
   }

   void run() override
   {
      deleteArchives();
      if (!test(copyBaseline(), "Failed to create test zip"))
         return;

      ZipArchive archive;
      if (!archive.openArchive(vfs(workingZip()).utf8(), ZipArchive::ReadWrite))
      {
         fail("Unable to open zip file");
         return;
      }

      // Even in an archive opened as ReadWrite, a single entry is expected to open for reading or
      // for writing, not for both.
      Stream* both = archive.openFile("readWriteTest.txt", ZipArchive::ReadWrite);
      test(both == nullptr, "File opened successfully as read/write");
      if (both)
         archive.closeFile(both);

      if (archive.numEntries() == 0)
      {
         fail("Baseline zip has no files.");
         return;
      }
      const Zip::CentralDir* largest = nullptr;
      // The comparison is strict, so the first of equally large entries wins: sizes 10, 30, 30
      // pick the second. With at least one entry, largest is set on the first pass.
      for (U32 i = 0; i < archive.numEntries(); ++i)
         if (!largest || archive[i].mUncompressedSize > largest->mUncompressedSize)
            largest = &archive[i];
      if (!largest)
      {
         fail("Couldn't find a file to delete?!");
         return;
      }
      // Takes the name as a string of its own, so that nothing below depends on the directory
      // entry that is about to be deleted.
      const String name = largest->mFilename;
      // Drops the folder part, so "folder/OpenAL32.dll" is extracted as "OpenAL32.dll" straight
      // into the test directory; a name without a slash is used whole.
      const char* slash = dStrrchr(name.utf8(), '/');
      const char* fileName = slash ? slash + 1 : name.utf8();
      test(archive.extractFile(name.utf8(), vfs(zipPath(fileName)).utf8()), "Failed to extract file.");
      test(archive.deleteFile(name.utf8()), "ZipArchive::deleteFile() failed?!");

      // Measured after deleteFile but before closeArchive, so the check below passes only if the
      // size on disk changes between here and the end of the re-opening.
      const S32 sizeBefore = Platform::getFileSize(workingZip());
      archive.closeArchive();
      if (!archive.openArchive(vfs(workingZip()).utf8(), ZipArchive::ReadWrite))
      {
         fail("Unable to re-open zip file?!");
         return;
      }
      test(Platform::getFileSize(workingZip()) != sizeBefore, "Zip file size didn't change when deleting a file ?!");
      archive.closeArchive();
   }
};

// Reads entries back from three sources: the prepared baseline, an archive written and closed by
// this test, and an archive still open for writing.
CreateUnitTest(ZipTestRead, "Zip/Read")
{
   void run() override
   {
      deleteArchives();

      {
         ZipArchive baseline;
         if (!baseline.openArchive(vfs(baselineZip()).utf8(), ZipArchive::Read))
         {
            fail("Unable to open zip file");
            return;
         }
         testReadArchive(*this, baseline);
      }

      {
         ZipArchive working;
         if (!working.openArchive(vfs(workingZip()).utf8(), ZipArchive::Write))
         {
            fail("Failed to make test zip");
            return;
         }
         for (const char* name : BaselineFiles)
            if (!writeFile(working, name, TestText))
               fail("Failed to write file into test zip");
         // Closing and opening again makes the read pass work from the archive on disk rather than
         // from the state of the writing session.
         working.closeArchive();

         if (!working.openArchive(vfs(workingZip()).utf8(), ZipArchive::Read))
         {
            fail("Unable to open zip file");
            return;
         }
         testReadArchive(*this, working);
      }

      ZipArchive archive;
      // deleteArchives removed this file at the start, so ReadWrite has to create the archive
      // here.
      if (!archive.openArchive(vfs(unitTestZip()).utf8(), ZipArchive::ReadWrite))
      {
         fail("Unable to open zip file");
         return;
      }
      test(writeFile(archive, "test.txt", TestText), "Failed to write file to test zip");
      test(testReadFile(*this, archive, "test.txt"), "Failed to read file back from test zip");

      Stream* writer = archive.openFile("writeTest.txt", ZipArchive::Write);
      if (test(writer != nullptr, "Could not open file for write"))
      {
         const char* text = "Test text to make a valid file";
         writer->writeBytes(dStrlen(text), text);
         // The writer is still open on purpose: the refusal is expected only while the entry is
         // being written.
         Stream* reader = archive.openFile("writeTest.txt", ZipArchive::Read);
         test(reader == nullptr, "Succeeded in opening a file for read that's already open for write");
         if (reader)
            archive.closeFile(reader);
         archive.closeFile(writer);
      }
      archive.closeArchive();
   }
};

// Runs one write sequence under different access modes and file states, then fills an archive with
// thousands of small entries.
CreateUnitTest(ZipTestWrite, "Zip/Write")
{
   // The mode of the running sequence; writeSequence sets it before its first check.
   ZipArchive::AccessMode mMode = ZipArchive::Read;

   /// A check that counts only where the mode allows writing: in mode Read failures are expected.
   bool check(bool condition, const char* message)
   {
      // The condition is passed back in mode Read too, so callers still stop early when the
      // archive can't be opened.
      return mMode == ZipArchive::Read ? condition : test(condition, message);
   }

   void writeSequence(ZipArchive::AccessMode mode)
   {
      mMode = mode;
      ZipArchive archive;
      if (!check(archive.openArchive(vfs(unitTestZip()).utf8(), mode), "Unable to open zip file"))
         return;

      char name[64] = "testWriteNew.txt";
      // Looks for a name not yet in the archive: "testWriteNew.txt", then "testWriteNew.txt.0001"
      // and so on. Earlier sequences may have left such entries behind. The 16-bit counter wraps
      // to 0 after 65535, and that is the signal to give up.
      for (U16 counter = 1; archive.findCentralDir(name); ++counter)
      {
         if (counter == 0)
         {
            check(false, "writeFile - got stuck in an infinite loop looking for a unique filename");
            return;
         }
         dSprintf(name, sizeof(name), "%s.%04x", "testWriteNew.txt", U32(counter));
      }
      check(writeFile(archive, name, "This is a test of writing to a file."),
            "Couldn't write to a file that didn't already exist");
      check(writeFile(archive, name, "This is a test of overwriting the file."),
            "Couldn't write to a file that we've already written to");

      // The earlier overwrite hit an entry written in the same session; after re-opening, the
      // write is tried in a new session.
      archive.closeArchive();
      if (!check(archive.openArchive(vfs(unitTestZip()).utf8(), mode), "Unable to re-open zip file. Strange!"))
         return;
      check(writeFile(archive, name, "This is a test of overwriting the file again."),
            "Couldn't write to a file that already existed");

      // In mode Read this open may fail, and the lock check is then skipped without a report.
      if (Stream* locked = archive.openFile("writeLockTest.txt", ZipArchive::Write))
      {
         const char* text = "Test text to make a valid file";
         locked->writeBytes(dStrlen(text), text);
         Stream* second = archive.openFile("writeLockTest.txt", ZipArchive::Write);
         check(second == nullptr, "Opening a file for write multiple times should have failed");
         if (second)
            archive.closeFile(second);
         archive.closeFile(locked);
      }
      archive.closeArchive();
   }

   void run() override
   {
      deleteArchives();
      // No archive exists yet, so this covers Read on a missing file, and the next call ReadWrite
      // on a missing file.
      writeSequence(ZipArchive::Read);
      writeSequence(ZipArchive::ReadWrite);
      deleteArchives();
      // Starts again from nothing with Write; the calls after it find the archive left by the one
      // before, so their order matters.
      writeSequence(ZipArchive::Write);
      writeSequence(ZipArchive::ReadWrite);
      writeSequence(ZipArchive::Write);
      writeSequence(ZipArchive::Read);

      ZipArchive tons;
      if (!test(tons.openArchive(vfs(zipPath("WriteTons.zip")).utf8(), ZipArchive::Write), "Unable to open zip file"))
         return;
      // The names run from "file0000.txt" to "file1387.txt", 4999 being 1387 in hex. A failed
      // entry is logged by name and the loop goes on.
      for (U32 i = 0; i < 5000; ++i)
      {
         char name[32];
         dSprintf(name, sizeof(name), "file%04x.txt", i);
         if (!writeFile(tons, name, "This is a test of writing to a file."))
         {
            fail("Failed to write file");
            Con::warnf("   %s", name);
         }
      }
      tons.closeArchive();
   }
};
