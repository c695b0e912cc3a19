// The script zip object and its console methods.
#include "core/util/zip/zipObject.h"

#include "console/console.h"

// Gives scripts one archive at a time and hands out each opened entry as a registered
// StreamObject. openFile gets the entry's stream from the archive and adoptStream wraps it,
// reusing a pooled object when one is free; closeFile gives the stream back and leaves the object
// empty in the pool. An object deleted from elsewhere reports to onDeleteNotify, which frees its
// slot. The console methods at the end turn script arguments into these calls or pass them to the
// archive directly.
IMPLEMENT_CONOBJECT(ZipObject);

ZipObject::~ZipObject()
{
   closeArchive();
}

bool ZipObject::openArchive(const char* fileName, Zip::ZipArchive::AccessMode mode)
{
   // Runs before the new file is tried, so a failed open leaves no archive open.
   closeArchive();
   Zip::ZipArchive* archive = new Zip::ZipArchive;
   if (!archive->openArchive(fileName, mode))
   {
      delete archive;
      return false;
   }
   mZipArchive = archive;
   return true;
}

void ZipObject::closeArchive()
{
   if (!mZipArchive)
      return;
   for (StreamObject*& object : mStreamPool)
   {
      if (!object)
         continue;
      StreamObject* stream = object;
      // The slot is emptied and the notification dropped before deleteObject, so the deletion does
      // not come back through onDeleteNotify.
      object = nullptr;
      clearNotify(stream);
      if (stream->getStream())
         mZipArchive->closeFile(stream->getStream());
      stream->setStream(nullptr);
      stream->deleteObject();
   }
   mStreamPool.clear();
   // The streams above are handed back first, since closeFile is a call on this archive.
   mZipArchive->closeArchive();
   delete mZipArchive;
   mZipArchive = nullptr;
}

S32 ZipObject::findStreamObject(SimObject* object) const
{
   // Emptied slots hold null, so a null object must not match one of them; it gives -1.
   for (U32 i = 0; i < mStreamPool.size(); ++i)
      if (object && mStreamPool[i] == object)
         return S32(i);
   return -1;
}

StreamObject* ZipObject::adoptStream(Stream* stream)
{
   // The first free slot, else the first object without a stream, else a new object at the end.
   S32 slot = -1;
   for (U32 i = 0; i < mStreamPool.size() && slot < 0; ++i)
      if (!mStreamPool[i])
         slot = S32(i);
   // With slot still -1 the pool holds no null, so the loop can use each object unchecked.
   if (slot < 0)
      for (StreamObject* object : mStreamPool)
         if (!object->getStream())
         {
            object->setStream(stream);
            return object;
         }

   StreamObject* object = new StreamObject(stream);
   if (!object->registerObject())
   {
      delete object;
      return nullptr;
   }
   // Without this, a script deleting the object would leave a dangling pointer in the pool.
   deleteNotify(object);
   if (slot >= 0)
      mStreamPool[U32(slot)] = object;
   else
      mStreamPool.push_back(object);
   return object;
}

StreamObject* ZipObject::openFile(const char* fileName, Zip::ZipArchive::AccessMode mode)
{
   if (!mZipArchive)
      return nullptr;
   Stream* stream = mZipArchive->openFile(fileName, mode);
   if (!stream)
      return nullptr;
   StreamObject* object = adoptStream(stream);
   // With no object to hold it, the stream would stay open with nobody to close it, so it goes
   // straight back.
   if (!object)
      mZipArchive->closeFile(stream);
   return object;
}

bool ZipObject::closeFile(StreamObject* stream)
{
   // Only this object's own streams belong to its archive.
   if (!mZipArchive || findStreamObject(stream) < 0)
      return false;
   if (stream->getStream() && !mZipArchive->closeFile(stream->getStream()))
      Con::errorf("ZipObject::closeFile - %s: the entry could not be written; the archive will not be saved with it.",
                  mZipArchive->getFilename().isEmpty() ? "<no filename>" : mZipArchive->getFilename().utf8());
   // The object is emptied even when the archive reports a failure, and the result is still true:
   // it tells whether the stream was this object's, not whether the entry was written.
   stream->setStream(nullptr);
   return true;
}

void ZipObject::onDeleteNotify(SimObject* object)
{
   const S32 slot = findStreamObject(object);
   if (slot >= 0)
   {
      StreamObject* stream = mStreamPool[U32(slot)];
      if (mZipArchive && stream->getStream())
         mZipArchive->closeFile(stream->getStream());
      stream->setStream(nullptr);
      mStreamPool[U32(slot)] = nullptr;
   }
   Parent::onDeleteNotify(object);
}

//-----------------------------------------------------------------------------
// Console methods

ConsoleMethod(ZipObject, openArchive, bool, 3, 4, "(filename, [accessMode = Read]) Open a zip file")
{
   char fileName[512];
   Con::expandScriptFilename(fileName, sizeof(fileName), argv[2]);

   // A missing or unknown mode word opens for reading.
   Zip::ZipArchive::AccessMode mode = Zip::ZipArchive::Read;
   if (argc > 3)
   {
      if (dStricmp(argv[3], "write") == 0)
         mode = Zip::ZipArchive::Write;
      else if (dStricmp(argv[3], "readwrite") == 0)
         mode = Zip::ZipArchive::ReadWrite;
   }
   return object->openArchive(fileName, mode);
}

ConsoleMethod(ZipObject, closeArchive, void, 2, 2, "() Close a zip file")
{
   object->closeArchive();
}

ConsoleMethod(ZipObject, openFileForRead, S32, 3, 3, "(filename) Open a file within the zip for reading")
{
   StreamObject* stream = object->openFile(argv[2], Zip::ZipArchive::Read);
   return stream ? S32(stream->getId()) : 0;
}

ConsoleMethod(ZipObject, openFileForWrite, S32, 3, 3, "(filename) Open a file within the zip for writing")
{
   StreamObject* stream = object->openFile(argv[2], Zip::ZipArchive::Write);
   return stream ? S32(stream->getId()) : 0;
}

ConsoleMethod(ZipObject, closeFile, void, 3, 3, "(stream) Close a file within the zip")
{
   StreamObject* stream = dynamic_cast<StreamObject*>(Sim::findObject(argv[2]));
   // With no archive open, an existing stream object is accepted without a message and nothing is
   // closed.
   if (!stream || (object->getArchive() && !object->closeFile(stream)))
      Con::errorf("ZipObject::closeFile - Invalid stream specified");
}

ConsoleMethod(ZipObject, addFile, bool, 4, 5, "(filename, pathInZip[, replace = true]) Add a file to the zip")
{
   Zip::ZipArchive* archive = object->getArchive();
   // The file path goes on as the script wrote it; unlike in openArchive above, nothing expands it
   // here.
   return archive && archive->addFile(argv[2], argv[3], argc > 4 ? stringToBool(argv[4]) : true);
}

ConsoleMethod(ZipObject, extractFile, bool, 4, 4, "(pathInZip, filename) Extract a file from the zip")
{
   Zip::ZipArchive* archive = object->getArchive();
   return archive && archive->extractFile(argv[2], argv[3]);
}

ConsoleMethod(ZipObject, deleteFile, bool, 3, 3, "(pathInZip) Delete a file from the zip")
{
   Zip::ZipArchive* archive = object->getArchive();
   return archive && archive->deleteFile(argv[2]);
}

ConsoleMethod(ZipObject, getFileEntryCount, S32, 2, 2, "() Get number of files in the zip")
{
   Zip::ZipArchive* archive = object->getArchive();
   return archive ? S32(archive->numEntries()) : 0;
}

ConsoleMethod(ZipObject, getFileEntry, const char*, 3, 3,
              "(index) Get file entry. Returns tab separated string containing filename, uncompressed size, "
              "compressed size, compression method and CRC32")
{
   Zip::ZipArchive* archive = object->getArchive();
   const S32 index = dAtoi(argv[2]);
   // With three entries, 0 to 2 pass; 3, -1 or no open archive give an empty string.
   if (!archive || index < 0 || U32(index) >= archive->numEntries())
      return "";
   const Zip::CentralDir& cd = (*archive)[U32(index)];
   char* buffer = Con::getReturnBuffer(1024);
   // The CRC is padded to eight hex digits, so 0x1A2B appears as 00001a2b.
   dSprintf(buffer, 1024, "%s\t%d\t%d\t%d\t%08x", cd.mFilename.utf8(), S32(cd.mUncompressedSize),
            S32(cd.mCompressedSize), S32(cd.mCompressMethod), cd.mCRC32);
   return buffer;
}
