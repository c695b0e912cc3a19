// Fixtures of the zip tests: a temporary host directory mounted as "zt", archives made by the outside
// zip tool, checks by unzip and by Debian's python zipfile, and reading whole entries.
#pragma once

#include "console/console.h"
#include "core/stream/filterStream.h"
#include "core/util/zip/zipArchive.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"

#include "../../fsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ziptest
{
   const char* const Zip = "/usr/bin/zip";
   const char* const Unzip = "/usr/bin/unzip";
   const char* const Python = "/usr/bin/python3";

   /// Runs the zip tool inside dir (so the stored names are relative to it) with the given input.
   inline ToolResult runZipIn(const std::string& dir, std::vector<std::string> args, const std::string& input = "")
   {
      std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$1\" && shift && exec /usr/bin/zip -q \"$@\"", "sh",
                                       dir};
      argv.insert(argv.end(), args.begin(), args.end());
      return runTool(argv, input);
   }

   /// Python's view of an archive, one line per entry in central-directory order
   /// ("name size crc method sha-prefix"), then "comment=" and the archive's test result.
   inline std::string pythonListing(const std::string& hostPath, const std::string& password = "")
   {
      static const char* script = R"(
import sys, zipfile, hashlib
with zipfile.ZipFile(sys.argv[1]) as z:
    if sys.argv[2]:
        z.setpassword(sys.argv[2].encode())
    for i in z.infolist():
        data = z.read(i)
        print(i.filename, i.file_size, '%08x' % i.CRC, i.compress_type, hashlib.sha256(data).hexdigest()[:16])
    print('comment=' + z.comment.decode('latin-1'))
    print('test=' + str(z.testzip()))
)";
      return runTool({Python, "-c", script, hostPath, password}).output;
   }

   /// Python writes an archive of good.txt (deflated), stored.txt, deflated.txt and empty.txt, then
   /// damages three of them: a byte of stored.txt's data, and the CRC of deflated.txt and of empty.txt in
   /// both their headers. Prints python's own verdict, one "name ok" or "name bad" line per entry.
   inline std::string writeDamagedZip(const std::string& hostPath)
   {
      static const char* script = R"(
import sys, zipfile, struct
path = sys.argv[1]
with zipfile.ZipFile(path, 'w') as z:
    z.writestr(zipfile.ZipInfo('good.txt'), b'g' * 5000, zipfile.ZIP_DEFLATED)
    z.writestr(zipfile.ZipInfo('stored.txt'), bytes(range(256)) * 20, zipfile.ZIP_STORED)
    z.writestr(zipfile.ZipInfo('deflated.txt'), b'hello deflate ' * 400, zipfile.ZIP_DEFLATED)
    z.writestr(zipfile.ZipInfo('empty.txt'), b'', zipfile.ZIP_STORED)
data = bytearray(open(path, 'rb').read())
with zipfile.ZipFile(path) as z:
    infos = {i.filename: i for i in z.infolist()}
def data_start(info):
    off = info.header_offset
    n, e = struct.unpack('<HH', data[off + 26:off + 30])
    return off + 30 + n + e
data[data_start(infos['stored.txt']) + 1000] ^= 1
def set_crc(name, crc):
    off = infos[name].header_offset
    data[off + 14:off + 18] = struct.pack('<I', crc)
    at = data.index(b'PK\x01\x02')
    while data[at + 46:at + 46 + len(name)] != name.encode():
        at = data.index(b'PK\x01\x02', at + 1)
    data[at + 16:at + 20] = struct.pack('<I', crc)
set_crc('deflated.txt', infos['deflated.txt'].CRC ^ 0xDEADBEEF)
set_crc('empty.txt', 1)
open(path, 'wb').write(data)
with zipfile.ZipFile(path) as z:
    for i in z.infolist():
        try:
            z.read(i)
            print(i.filename, 'ok')
        except zipfile.BadZipFile:
            print(i.filename, 'bad')
)";
      return runTool({Python, "-c", script, hostPath}).output;
   }

   inline std::string sha16(const std::string& data)
   {
      static const char* script = "import sys, hashlib\nprint(hashlib.sha256(sys.stdin.buffer.read()).hexdigest()[:16])";
      std::string out = runTool({Python, "-c", script}, data).output;
      if (!out.empty() && out.back() == '\n')
         out.pop_back();
      return out;
   }

   /// unzip -t's exit status (0 when every entry tests good).
   inline int unzipTest(const std::string& hostPath, const std::string& password = "")
   {
      std::vector<std::string> argv = {Unzip, "-tqq"};
      if (!password.empty())
      {
         argv.push_back("-P");
         argv.push_back(password);
      }
      argv.push_back(hostPath);
      return runTool(argv).exitCode;
   }

   /// Reads a stream to its end in pieces of the given size; ok tells whether it ended at EOS.
   inline std::string readAll(Stream* stream, bool* ok = nullptr, U32 piece = 3000)
   {
      std::string out;
      std::vector<U8> buffer(piece);
      IStreamByteCount* counter = dynamic_cast<IStreamByteCount*>(stream);
      for (;;)
      {
         const bool read = stream->readBytes(piece, buffer.data());
         if (!read)
            break;
         out.append(reinterpret_cast<const char*>(buffer.data()), counter ? counter->getLastBytesRead() : piece);
         if (stream->getStatus() != Stream::Ok)
            break;
      }
      if (ok)
         *ok = stream->getStatus() == Stream::EOS;
      return out;
   }

   /// An entry's whole data, or "<null>" when it does not open, or "<error>" when reading fails.
   inline std::string readEntry(Zip::ZipArchive& archive, const char* name, U32 piece = 3000)
   {
      Stream* stream = archive.openFile(name, Zip::ZipArchive::Read);
      if (!stream)
         return "<null>";
      bool ok = false;
      std::string data = readAll(stream, &ok, piece);
      archive.closeFile(stream);
      return ok ? data : "<error>";
   }

   /// Writes a whole entry through a write stream; false when any step fails.
   inline bool writeEntry(Zip::ZipArchive& archive, const char* name, const std::string& data)
   {
      Stream* stream = archive.openFile(name, Zip::ZipArchive::Write);
      if (!stream)
         return false;
      const bool ok = stream->writeBytes(U32(data.size()), data.data());
      archive.closeFile(stream);
      return ok;
   }

   /// A temporary directory mounted as the volume "zt".
   class ZipFiles : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         Varnok::FS::Mount("zt", disk);
         Con::setBoolVariable("$Pref::Zip::Verbose", false);
         Zip::setPassword("");
      }
      void TearDown() override
      {
         Varnok::FS::Unmount(disk);
         Con::setBoolVariable("$Pref::Zip::Verbose", false);
         Zip::setPassword("");
      }

      std::string host(const std::string& name) const { return temp / name; }
      static std::string vfs(const std::string& name) { return "zt:/" + name; }

      fstest::TempDir temp;
      Varnok::FS::FileSystemRef disk;
   };
}
