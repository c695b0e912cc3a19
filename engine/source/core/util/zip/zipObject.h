// ZipObject: zip archives for scripts. One archive at a time, opened in any access mode; its entries are
// read and written through StreamObjects that the ZipObject keeps and reuses.
#pragma once

#include "console/objects/simObject.h"
#include "core/stream/streamObject.h"
#include "core/util/zip/zipArchive.h"

class ZipObject : public SimObject
{
   typedef SimObject Parent;

public:
   ZipObject() = default;
   /// Closes the archive (and every entry stream).
   ~ZipObject() override;

   /// Closes any open archive first; false when the file does not open as an archive in that mode.
   bool openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode = Zip::ZipArchive::Read);
   /// Closes every entry stream, deletes the stream objects, then closes (and writes) the archive.
   void closeArchive();
   Zip::ZipArchive* getArchive() const { return mZipArchive; }

   /// The stream object of an entry opened in that mode, or null.
   StreamObject* openFile(const char* fileName, Zip::ZipArchive::AccessMode mode);
   /// Hands an entry stream back to the archive; the object stays for reuse. False for an object that
   /// is not one of this ZipObject's.
   bool closeFile(StreamObject* stream);

   /// Stream objects deleted from elsewhere: their entry stream is closed and their slot freed.
   void onDeleteNotify(SimObject* object) override;

   DECLARE_CONOBJECT(ZipObject);

private:
   StreamObject* adoptStream(Stream* stream);
   S32 findStreamObject(SimObject* object) const;

   Zip::ZipArchive* mZipArchive = nullptr;
   Vector<StreamObject*> mStreamPool; ///< null where an object was deleted
};
