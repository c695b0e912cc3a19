// Zip archives: the entry tree, entry streams, and writing the archive anew when it is closed.
#include "core/util/zip/zipArchive.h"

#include "app/version.h"
#include "console/console.h"
#include "core/replaceFile.h"
#include "core/stream/filterStream.h"
#include "core/util/zip/compressor.h"
#include "core/util/zip/zipCrcCheckStream.h"
#include "core/util/zip/zipCryptStream.h"
#include "core/util/zip/zipStatFilter.h"
#include "core/util/zip/zipSubStream.h"
#include "core/util/zip/zipTempStream.h"

#include <cstdlib>

namespace Zip
{
   namespace
   {
      // One password for the whole process, shared by all archives. The flag tells a password that
      // is not yet looked up from one that was set to be empty.
      String sPassword;
      bool sPasswordKnown = false;

      // Names in the tree: at most this many bytes, with '/' between the components.
      const U32 MaxTreePathLength = 1023;

      // Insertion and lookup both go through this, so they agree on separators and on where a long
      // name is cut. The record's own mFilename keeps its spelling and length.
      String treePath(const String& name)
      {
         String path = name.length() > MaxTreePathLength ? name.substr(0, MaxTreePathLength) : name;
         return path.replace('\\', '/');
      }

      // Whether every component of a tree path names something: none empty (but the last, which makes a
      // directory record), none "." or "..". Other names would put a directory inside itself or above
      // the root, so a walk of the tree never ends.
      bool isUsablePath(const String& path)
      {
         const char* text = path.utf8();
         const U32 length = path.length();
         if (length == 0)
            return false;
         U32 start = 0;
         // Runs one step past the last character so that the last component is checked as well.
         // "a/b" and "a/" pass; "/a", "a//b" and "a/../b" do not.
         for (U32 at = 0; at <= length; ++at)
         {
            if (at < length && text[at] != '/')
               continue;
            const U32 size = at - start;
            const bool last = at == length;
            if ((size == 0 && !last) || (size == 1 && text[start] == '.') ||
                (size == 2 && text[start] == '.' && text[start + 1] == '.'))
               return false;
            start = at + 1;
         }
         return true;
      }

      // The root has no name and no parent and is not in mEntries, so it is not written as a
      // record.
      ZipArchive::ZipEntry* newRoot()
      {
         ZipArchive::ZipEntry* root = new ZipArchive::ZipEntry;
         root->mIsDirectory = true;
         return root;
      }

      // What reading the central directory found.
      enum class DirectoryResult
      {
         Ok,
         NoArchive, ///< no end record: not an archive (or an empty file)
         Broken,    ///< an archive whose directory cannot be read whole
      };
   }

   // Takes precedence over the environment variable, which is not looked at once a password has
   // been set here.
   void setPassword(const String& password)
   {
      sPassword = password;
      sPasswordKnown = true;
   }

   // The environment is read once, on the first call without a password set; later changes to the
   // variable have no effect.
   const String& getPassword()
   {
      if (!sPasswordKnown)
      {
         const char* fromEnvironment = getenv("SKELMORE_ZIP_PASSWORD");
         sPassword = fromEnvironment ? fromEnvironment : "";
         sPasswordKnown = true;
      }
      return sPassword;
   }

   //--------------------------------------------------------------------------
   // ZipEntry

   ZipArchive::ZipEntry::~ZipEntry()
   {
      // Frees the whole subtree. Children that are to live on must be taken out of the table
      // first, as insertEntry does.
      for (ChildTable::Iterator it = mChildren.begin(); it != mChildren.end(); ++it)
         delete it.value();
   }

   //--------------------------------------------------------------------------
   // Opening and closing

   ZipArchive::ZipArchive() = default;

   // Closing can write the archive, so destroying the object may do so too; a failure then shows
   // only on the console. Call closeArchive earlier if the file is needed before that.
   ZipArchive::~ZipArchive()
   {
      closeArchive();
   }

   bool ZipArchive::isVerbose() const
   {
      return Con::getBoolVariable("$Pref::Zip::Verbose", false);
   }

   const char* ZipArchive::describe() const
   {
      if (!mFilename.isEmpty())
         return mFilename.utf8();
      return mStreamName.isEmpty() ? "<no filename>" : mStreamName.utf8();
   }

   bool ZipArchive::openArchive(const char* filename, AccessMode mode)
   {
      if (!filename || mode < Read || mode > ReadWrite)
         return false;
      // The previous archive is finished, and perhaps rewritten, before the new file is opened,
      // because both may be the same file.
      closeArchive();

      // The cast relies on both AccessMode enums using the same values.
      FileStream* stream = FileStream::createAndOpen(filename, FileStream::AccessMode(mode));
      if (!stream)
         return false;
      // mDiskStream marks the stream as owned, so closeArchive deletes it. The name is set before
      // the overload below runs, so that its messages can name the file.
      mDiskStream = stream;
      mFilename = filename;
      if (!openArchive(stream, mode))
      {
         // Nothing of a failed open is ever written back.
         mFilename = String();
         closeArchive();
         return false;
      }
      return true;
   }

   // The caller keeps ownership of the stream, which must stay valid until the archive is closed.
   // closeArchive writes back only when mFilename is set, and this overload does not set it.
   bool ZipArchive::openArchive(Stream* stream, AccessMode mode)
   {
      if (!stream || mode < Read || mode > ReadWrite)
         return false;
      // The stream already in use is not closed first: closeArchive would delete it if the archive
      // owns it, and the code below would then work on a deleted stream.
      if (mStream && mStream != stream)
         closeArchive();

      mStream = stream;
      mMode = mode;
      if (mode == Write)
      {
         // Write mode starts from an empty tree and does not read what the stream holds. The entry
         // list must be emptied along with the tree, since it points to the same nodes.
         deleteTree();
         mEntries.clear();
         mEOCD = EndOfCentralDir();
         mRoot = newRoot();
         return true;
      }

      if (readCentralDirectory())
         return true;
      if (mode == Read)
      {
         // What was read before the failure is dropped: an archive that failed to open is empty.
         deleteTree();
         mEntries.clear();
         mRoot = newRoot();
         return false;
      }

      // ReadWrite: a file without an archive opens as an empty one. A damaged archive does not: writing
      // it back would drop the entries that could not be read.
      if (mEOCD.mHeaderSig == 0)
      {
         deleteTree();
         mEntries.clear();
         // Also undoes the zero signature that marked the missing end record.
         mEOCD = EndOfCentralDir();
         mRoot = newRoot();
         return true;
      }
      // The end record was found but the directory was not read whole, so the open fails as in
      // Read mode.
      deleteTree();
      mEntries.clear();
      mRoot = newRoot();
      return false;
   }

   // The order matters: rewriting needs the entries, the temporary files and the old stream, so
   // these go afterwards. Streams from openFile must be closed with closeFile before this, because
   // they read from mStream or a temporary file and point into the entries.
   void ZipArchive::closeArchive()
   {
      // Whatever the verbose setting: the entries written since the archive opened are lost.
      if (mStream && mMode != Read && !mFilename.isEmpty() && !rewriteArchive())
         Con::errorf(mMode == ReadWrite
                        ? "ZipArchive::closeArchive - %s: the archive could not be written; the old file is kept."
                        : "ZipArchive::closeArchive - %s: the archive could not be written whole.",
                     describe());

      for (const TempFile& file : mTempFiles)
         Varnok::FS::Remove(Varnok::Path(file.path));
      mTempFiles.clear();
      // Null when the caller supplied the stream, or when rewriteArchive has already closed the
      // file.
      delete mDiskStream;
      mDiskStream = nullptr;
      mStream = nullptr;
      mFilename = String();
      deleteTree();
      mEntries.clear();
      mEOCD = EndOfCentralDir();
   }

   // Orphans cannot be reached from the root and are freed separately. mEntries still holds the
   // freed pointers afterwards, so each caller clears it as well.
   void ZipArchive::deleteTree()
   {
      delete mRoot;
      mRoot = nullptr;
      for (ZipEntry* orphan : mOrphans)
         delete orphan;
      mOrphans.clear();
   }

   //--------------------------------------------------------------------------
   // The central directory and the entry tree

   bool ZipArchive::readCentralDirectory()
   {
      mEntries.clear();
      deleteTree();
      mRoot = newRoot();

      // A zero signature marks "no end record found" for openArchive.
      mEOCD = EndOfCentralDir();
      // findInStream leaves the stream at the record, which read then takes from there; the order
      // of the two calls must stay.
      if (!mStream || !mEOCD.findInStream(mStream) || !mEOCD.read(mStream))
      {
         mEOCD.mHeaderSig = 0;
         return false;
      }

      // In an archive held on one disk, the two disk numbers agree and so do the two counts. The
      // signature stays non-zero on this failure, so a ReadWrite open refuses the file instead of
      // starting an empty archive.
      if (mEOCD.mDiskNum != mEOCD.mStartCDDiskNum || mEOCD.mNumEntriesInThisCD != mEOCD.mTotalEntriesInCD)
      {
         if (isVerbose())
            Con::errorf("ZipArchive::readCentralDirectory - %s: Zips that span multiple disks are not supported.",
                        describe());
         return false;
      }

      if (!mStream->setPosition(mEOCD.mCDOffset))
         return false;

      // The end record's count decides how many records are read, and each read leaves the stream
      // at the next one.
      for (U32 i = 0; i < mEOCD.mNumEntriesInThisCD; ++i)
      {
         ZipEntry* entry = new ZipEntry;
         if (!entry->mCD.read(mStream))
         {
            // Entries read so far stay in the tree here; openArchive drops them on failure.
            delete entry;
            if (isVerbose())
               Con::errorf("ZipArchive::readCentralDirectory - %s: Error reading central directory.", describe());
            return false;
         }
         if (!isUsablePath(treePath(entry->mCD.mFilename)))
         {
            // Kept out of the tree, so nothing finds it, but written back with the archive.
            Con::warnf("ZipArchive::readCentralDirectory - %s: skipped the entry \"%s\": a part of its name is "
                       "empty, \".\" or \"..\".",
                       describe(), entry->mCD.mFilename.utf8());
            // Two lists for two purposes: mEntries gets the record written back, mOrphans gets it
            // freed.
            mEntries.push_back(entry);
            mOrphans.push_back(entry);
            continue;
         }
         // Must be the last use of entry, because insertEntry deletes directory records.
         insertEntry(entry);
      }
      return true;
   }

   // Takes ownership of the entry and hangs it into the tree, making the directories it needs. For
   // "a/b/c.txt" it finds or creates "a" and, below it, "b", then adds "c.txt". The path must have
   // passed isUsablePath, or empty and dotted components would become nodes.
   void ZipArchive::insertEntry(ZipEntry* entry)
   {
      const String path = treePath(entry->mCD.mFilename);
      const char* text = path.utf8();

      ZipEntry* node = mRoot;
      U32 start = 0;
      for (;;)
      {
         const char* slash = dStrchr(text + start, '/');
         if (!slash)
            break;
         const U32 end = U32(slash - text);
         const String component(text + start, end - start);
         ZipEntry** child = node->mChildren.findValue(component);
         if (!child)
         {
            // A directory made here is not added to mEntries, so it gets no record of its own in
            // the archive.
            ZipEntry* dir = new ZipEntry;
            dir->mParent = node;
            dir->mName = component;
            dir->mIsDirectory = true;
            // The path up to this component: for the second directory of "a/b/c.txt" it is "a/b".
            dir->mCD.mFilename = String(text, end);
            node->mChildren.insert(component, dir);
            node = dir;
         }
         else
            node = *child; // a file of that name serves as the directory too
         start = end + 1;
      }

      // What follows the last slash. For "a/b/" this is empty, and the loop has already made both
      // directories.
      const String name(text + start, path.length() - start);
      if (name.isEmpty())
      {
         // A directory record: directories exist through the files below them.
         delete entry;
         return;
      }

      entry->mParent = node;
      entry->mName = name;
      entry->mIsDirectory = false;
      // Points at the table's slot, so the new node can replace the old one in place without
      // erasing and inserting the name.
      ZipEntry** existing = node->mChildren.findValue(name);
      if (existing)
      {
         // A later record of the same name wins. It takes over what lies below the old node; a file
         // node stays with the entry list (it is still written back), a bare directory goes.
         ZipEntry* old = *existing;
         for (ZipEntry::ChildTable::Iterator it = old->mChildren.begin(); it != old->mChildren.end(); ++it)
         {
            it.value()->mParent = entry;
            entry->mChildren.insert(it.key(), it.value());
         }
         // Without this, deleting the old directory would also delete the children that have just
         // moved to the new entry.
         old->mChildren.clear();
         *existing = entry;
         if (old->mIsDirectory)
            delete old;
         else
         {
            // With no parent and no slot in the tree, the old record can no longer be found by
            // name.
            old->mParent = nullptr;
            mOrphans.push_back(old);
         }
      }
      else
         node->mChildren.insert(name, entry);
      // The order of this list is the order in which records are written to the new directory.
      mEntries.push_back(entry);
   }

   // Finds directories and entries marked Deleted too, so callers have to check for both. A path
   // that ends in a slash finds nothing, even when the directory exists.
   ZipArchive::ZipEntry* ZipArchive::findEntry(const char* filename)
   {
      if (!mRoot || !filename)
         return nullptr;
      const String path = treePath(String(filename));
      if (path.isEmpty() || path.utf8()[path.length() - 1] == '/')
         return nullptr;

      ZipEntry* node = mRoot;
      const char* text = path.utf8();
      U32 start = 0;
      for (;;)
      {
         const char* slash = dStrchr(text + start, '/');
         const U32 end = slash ? U32(slash - text) : path.length();
         // An empty component, as in "a//b", is looked up like any other and finds nothing, since
         // insertion admits no such name.
         ZipEntry** child = node->mChildren.findValue(String(text + start, end - start));
         if (!child)
            return nullptr;
         node = *child;
         if (!slash)
            return node;
         start = end + 1;
      }
   }

   // The pointer leads into the tree node and is valid until the entry is removed or replaced, or
   // the archive is closed.
   CentralDir* ZipArchive::findCentralDir(const char* filename)
   {
      ZipEntry* entry = findEntry(filename);
      return entry ? &entry->mCD : nullptr;
   }

   // Meant for nodes without children: deleting a node deletes all below it, while mEntries would
   // keep pointing there. openFile checks this before it calls. Parent directories stay, even when
   // they become empty.
   void ZipArchive::removeEntry(ZipEntry* entry)
   {
      if (!entry || entry == mRoot)
         return;
      // The temporary file list points to the record inside this node, so its item has to go
      // before the node does.
      const S32 temp = findTempFile(&entry->mCD);
      if (temp >= 0)
         dropTempFile(U32(temp));
      mEntries.remove(entry);
      if (entry->mParent)
      {
         ZipEntry** slot = entry->mParent->mChildren.findValue(entry->mName);
         // Unlinks the name only if the slot still holds this very entry, since a later record may
         // have taken it over.
         if (slot && *slot == entry)
            entry->mParent->mChildren.erase(entry->mName);
      }
      delete entry;
   }

   // Matches by the address of the record inside the tree node, not by name, so a copy of the
   // record finds nothing.
   S32 ZipArchive::findTempFile(const CentralDir* cd) const
   {
      for (U32 i = 0; i < mTempFiles.size(); ++i)
         if (mTempFiles[i].cd == cd)
            return S32(i);
      return -1;
   }

   // Removes the file on disk and its list item. Indexes obtained earlier may no longer fit
   // afterwards.
   void ZipArchive::dropTempFile(U32 index)
   {
      Varnok::FS::Remove(Varnok::Path(mTempFiles[index].path));
      mTempFiles.erase(index);
   }

   //--------------------------------------------------------------------------
   // Entry streams

   Stream* ZipArchive::openFile(const char* filename, AccessMode mode)
   {
      return openFile(filename, findEntry(filename), mode);
   }

   Stream* ZipArchive::openFile(const char* filename, ZipEntry* entry, AccessMode mode)
   {
      if (mode == Read)
         return entry ? openFileForRead(entry) : nullptr;

      if (mode == Write)
      {
         if (!mRoot || !filename)
            return nullptr;
         if (entry)
         {
            // The open writer points to this entry's record, so the entry must not be deleted
            // under it.
            if (entry->mCD.testFlag(CentralDir::OpenForWrite))
            {
               if (isVerbose())
                  Con::errorf("ZipArchive::openFile - File %s is already open", filename);
               return nullptr;
            }
            // A directory (or a file with entries below it) cannot become a plain file.
            if (entry->mIsDirectory || !entry->mChildren.isEmpty())
               return nullptr;
            // From here on the old entry and its data are gone from the tree, even if creating the
            // new one fails.
            removeEntry(entry);
         }
         // New entries are written with method 8, deflate.
         return createNewFile(filename, Compressor::findCompressor(8));
      }

      if (isVerbose())
         Con::errorf("ZipArchive::openFile - Files within zips can only be opened as read or write, but not both at "
                     "the same time.");
      return nullptr;
   }

   // Builds a chain of streams: the archive or a temporary file at the bottom, then decryption if
   // needed, then the method's reader, and the CRC check on top. The caller gets the top one and
   // hands it to closeFile, which takes the chain apart.
   Stream* ZipArchive::openFileForRead(ZipEntry* entry)
   {
      if (mMode == Write || !mStream)
         return nullptr;
      if (entry->mIsDirectory || entry->mCD.testFlag(CentralDir::Deleted) ||
          entry->mCD.testFlag(CentralDir::OpenForWrite))
         return nullptr;

      const char* name = entry->mCD.mFilename.utf8();
      // Works on a copy because the compressed size is reduced below for encrypted entries, while
      // the tree's record must keep the size stored in the file. Where the record's address
      // counts, as for findTempFile, entry->mCD is used.
      CentralDir cd = entry->mCD;
      Stream* source = mStream;
      ZipTempStream* readBack = nullptr;

      if (cd.testFlag(CentralDir::Dirty))
      {
         // A dirty entry's data is not in the archive yet but in the file that closeFile listed.
         const S32 index = findTempFile(&entry->mCD);
         if (index < 0)
         {
            if (isVerbose())
               Con::errorf("ZipArchive::openFile - %s: %s is dirty, but no temporary file found?", describe(), name);
            return nullptr;
         }
         // Each reader gets its own stream on the entry's data file.
         readBack = new ZipTempStream(&entry->mCD);
         if (!readBack->open(mTempFiles[U32(index)].path, FileStream::Read) || !readBack->rewind())
         {
            delete readBack;
            if (isVerbose())
               Con::errorf("ZipArchive::openFile - %s: %s is dirty, but could not rewind temporary file?", describe(),
                           name);
            return nullptr;
         }
         source = readBack;
      }
      else
      {
         if (!mStream->setPosition(cd.mLocalHeadOffset))
         {
            if (isVerbose())
               Con::errorf("ZipArchive::openFile - %s: Could not locate local header for file %s", describe(), name);
            return nullptr;
         }
         // Read to get past the name and extra field, whose lengths may differ from those in the
         // directory. Sizes and CRC come from the directory record, since a local header may leave
         // them zero when a data descriptor follows.
         FileHeader header;
         if (!header.read(mStream))
         {
            if (isVerbose())
               Con::errorf("ZipArchive::openFile - %s: Could not read local header for file %s", describe(), name);
            return nullptr;
         }
      }

      ZipCryptRStream* crypt = nullptr;
      if (cd.mFlags & Encrypted)
      {
         // Method 99 is only reported here. The entry is refused further down, as neither of the
         // registered methods, 0 and 8, has that number.
         if (cd.mCompressMethod == 99)
            Con::errorf("ZipArchive::openFile - %s: File %s is AES encrypted, but AES is not supported in this version.",
                        describe(), name);
         else if (getPassword().isEmpty())
         {
            // Without a password the one-byte header check would still let a wrong key through one
            // time in 256 and hand back scrambled data, so the entry is refused outright.
            Con::errorf("ZipArchive::openFile - %s: File %s is encrypted and no password is set.", describe(), name);
            delete readBack;
            return nullptr;
         }
         else
         {
            crypt = new ZipCryptRStream;
            crypt->setPassword(getPassword());
            // The end covers the encryption header and the data, so it is computed before the
            // header's size is taken off.
            crypt->setFileEndPos(U32(U64(source->getPosition()) + cd.mCompressedSize));
            // The last header byte repeats the CRC's high byte, or the time's when sizes and CRC follow
            // the data.
            crypt->setCheckByte(U8((cd.mFlags & HasDataDescriptor) ? cd.mModTime >> 8 : cd.mCRC32 >> 24));
            // The first test keeps the subtraction below from wrapping round, and the second keeps
            // the end position within 32 bits. Attaching comes last, when both have passed.
            if (cd.mCompressedSize < ZipCryptRStream::EncryptionHeaderSize ||
                U64(source->getPosition()) + cd.mCompressedSize > 0xFFFFFFFFull || !crypt->attachStream(source))
            {
               delete crypt;
               delete readBack;
               return nullptr;
            }
            source = crypt;
            // The method's reader starts behind the encryption header. A stored entry takes its
            // window from this size, which would otherwise reach past the entry's end.
            cd.mCompressedSize -= ZipCryptRStream::EncryptionHeaderSize;
         }
      }

      Compressor* compressor = Compressor::findCompressor(cd.mCompressMethod);
      // The record passed is a local copy, so a compressor may use it during the call but must not
      // keep the pointer.
      Stream* stream = compressor ? compressor->createReadStream(&cd, source) : nullptr;
      if (!compressor && isVerbose())
         Con::errorf("ZipArchive::openFile - %s: Unsupported compression method (%d) for file %s", describe(),
                     S32(cd.mCompressMethod), name);
      if (!stream)
      {
         // Top first: the decryption stream is attached to the read-back stream and goes before
         // it. One or both may be null.
         delete crypt;
         delete readBack;
         return nullptr;
      }

      // Data read to its end must match the record's CRC.
      ZipCrcCheckStream* checked = new ZipCrcCheckStream(cd.mCRC32, String(describe()), entry->mCD.mFilename);
      if (!checked->attachStream(stream))
      {
         delete checked;
         // Takes down the rest of the chain, including decryption and read-back streams, but
         // leaves mStream alone.
         closeFile(stream);
         return nullptr;
      }
      return checked;
   }

   // The entry goes into the tree first, because the temporary stream and the counting filter both
   // point to its record. Each failure below frees the streams made so far and then removes the
   // entry again.
   Stream* ZipArchive::createNewFile(const char* filename, Compressor* compressor)
   {
      const String path = treePath(String(filename));
      if (!compressor || !isUsablePath(path) || path.utf8()[path.length() - 1] == '/')
         return nullptr;

      ZipEntry* entry = new ZipEntry;
      entry->mCD.mFilename = filename;
      // The entry remains valid after this call: insertEntry deletes records whose path ends in a
      // slash, and those were refused above.
      insertEntry(entry);

      ZipTempStream* temp = new ZipTempStream(&entry->mCD);
      if (!temp->openTemporary())
      {
         delete temp;
         removeEntry(entry);
         return nullptr;
      }
      Stream* writer = compressor->createWriteStream(&entry->mCD, temp);
      if (!writer)
      {
         delete temp;
         removeEntry(entry);
         return nullptr;
      }
      ZipStatFilter* filter = new ZipStatFilter(&entry->mCD);
      if (!filter->attachStream(writer))
      {
         delete filter;
         // The stored method returns the target itself as writer, which must not be deleted twice.
         if (writer != temp)
            delete writer;
         delete temp;
         removeEntry(entry);
         return nullptr;
      }
      // Set once the chain is complete. Until closeFile clears it, the entry can be neither read
      // nor opened again for writing, and it is left out of a rewritten archive.
      entry->mCD.setFlag(CentralDir::OpenForWrite);
      entry->mCD.mCompressMethod = U16(compressor->getMethod());
      return filter;
   }

   // Takes any stream that openFile returned. Filters are removed from the outside in until a
   // stream that is no filter is left; a temporary stream is deleted, while the archive's own
   // stream stays open.
   bool ZipArchive::closeFile(Stream* stream)
   {
      bool writeFailed = false;
      while (FilterStream* filter = dynamic_cast<FilterStream*>(stream))
      {
         // Fetched before detaching, after which the filter no longer leads to it.
         Stream* inner = filter->getStream();
         filter->detachStream(); // the deflate writer flushes, the counting filter completes the CRC
         // Asked after detaching, because the final flush can fail too, and before the writer is
         // deleted.
         if (ZipSubWStream* writer = dynamic_cast<ZipSubWStream*>(filter))
            writeFailed = writeFailed || !writer->isGood();
         delete filter;
         stream = inner;
      }

      // Null for an unchanged entry that was read directly from the archive; nothing is left to
      // finish then.
      ZipTempStream* temp = dynamic_cast<ZipTempStream*>(stream);
      if (!temp)
         return true;

      CentralDir* cd = temp->getCentralDir();
      if (cd && cd->testFlag(CentralDir::OpenForWrite) && temp->isGenerated())
      {
         // Flushed before the size is taken, so that mCompressedSize counts all the data.
         // copyNewEntry later compares this size with the file.
         const bool flushed = temp->flush();
         cd->mCompressedSize = temp->getStreamSize();
         cd->clearFlag(CentralDir::OpenForWrite);
         cd->setFlag(CentralDir::Dirty);
         writeFailed = writeFailed || !flushed;
         // The entry stays in the tree, but writeArchiveTo refuses the whole archive until it is
         // deleted or replaced.
         if (writeFailed)
            cd->setFlag(CentralDir::WriteFailed);
         cd->mVersionMadeBy = U16(getVersionNumber() / 100);
         cd->mExtractVer = 20;
         const DosTime now = getCurrentDosTime();
         cd->mModTime = now.time;
         cd->mModDate = now.date;

         // Must come before the stream is deleted, as the file has to outlast it: openFileForRead
         // and copyNewEntry open it again by the path stored next. It is removed by dropTempFile
         // or closeArchive.
         temp->keepFile();
         mTempFiles.push_back({cd, temp->getFilename()});
      }
      // Otherwise it was a stream that read a written entry back.
      delete temp;
      return !writeFailed;
   }

   //--------------------------------------------------------------------------
   // Copying files in and out

   bool ZipArchive::addFile(const char* filename, const char* pathInZip, bool replace)
   {
      // The source is opened before the archive is touched, so a missing file leaves an existing
      // entry in place.
      FileStream source;
      if (!filename || !pathInZip || !source.open(filename, FileStream::Read))
         return false;

      ZipEntry* entry = findEntry(pathInZip);
      // An entry marked Deleted does not count as existing and may be replaced even when replace
      // is false.
      if (!replace && entry && !entry->mCD.testFlag(CentralDir::Deleted))
         return false;

      Stream* stream = openFile(pathInZip, Write);
      if (!stream)
         return false;
      bool copied = stream->copyFrom(&source);
      // closeFile stands first so that it runs even after a failed copy; otherwise the streams
      // would leak and the entry would stay open for writing.
      copied = closeFile(stream) && copied;
      if (!copied)
      {
         // A half-copied entry must not reach the archive.
         removeEntry(findEntry(pathInZip));
         Con::errorf("ZipArchive::addFile - %s: could not copy %s into the archive as %s.", describe(), filename,
                     pathInZip);
      }
      return copied;
   }

   bool ZipArchive::extractFile(const char* pathInZip, const char* filename, bool* crcMismatch)
   {
      // Set at the start so that the caller gets a defined value on the early returns as well.
      if (crcMismatch)
         *crcMismatch = false;
      ZipEntry* entry = pathInZip ? findEntry(pathInZip) : nullptr;
      if (!entry || entry->mIsDirectory || !filename)
         return false;

      Stream* stream = openFile(pathInZip, entry, Read);
      if (!stream)
         return false;
      ZipCrcCheckStream* checked = dynamic_cast<ZipCrcCheckStream*>(stream);
      if (checked)
         checked->setReportMismatch(false); // reported below, as extracting
      // The target is replaced only once the whole entry is written beside it and its CRC matched: a
      // full disk or damaged data leaves the old file as it was.
      const bool ok = Varnok::FS::ReplaceFile(String(filename), [&](Stream& target) {
         return target.copyFrom(stream);
      });
      // Must be read before closeFile, which deletes the checking stream.
      const bool mismatch = checked && checked->crcMismatch();
      closeFile(stream);
      if (mismatch)
      {
         if (crcMismatch)
            *crcMismatch = true;
         if (isVerbose())
            Con::errorf("ZipArchive::extractFile - CRC failure extracting file %s", pathInZip);
      }
      return ok && !mismatch;
   }

   // Only marks the entry. It can still be found by name but not read, and its data leaves the
   // archive when closeArchive writes it anew. addFile or openFile can put a new entry in its
   // place before that.
   bool ZipArchive::deleteFile(const char* filename)
   {
      if (mMode == Read)
         return false;
      ZipEntry* entry = findEntry(filename);
      if (!entry || entry->mIsDirectory)
         return false;
      entry->mCD.setFlag(CentralDir::Deleted);
      return true;
   }

   //--------------------------------------------------------------------------
   // Writing the archive anew

   bool ZipArchive::copyUnchangedEntry(ZipEntry* entry, Stream* target)
   {
      CentralDir& cd = entry->mCD;
      FileHeader header;
      if (!mStream->setPosition(cd.mLocalHeadOffset) || !header.read(mStream))
         return false;

      // The old offset has been used by now and is replaced by the place in the new archive, which
      // the directory record will carry. From here on the record no longer fits the old file.
      cd.mLocalHeadOffset = target->getPosition();
      if (!header.write(target))
         return false;

      // The compressed bytes as they are; nothing is inflated.
      if (cd.mCompressedSize > 0)
      {
         ResizeFilterStream window;
         window.attachStream(mStream);
         // The window's position shows how many bytes were really copied, so a source that ends
         // early fails here.
         if (!window.setStreamOffset(mStream->getPosition(), cd.mCompressedSize) || !target->copyFrom(&window) ||
             window.getPosition() != cd.mCompressedSize)
            return false;
      }

      // Readers expect the data descriptor that the header announces; it is written from the record.
      if (header.mFlags & HasDataDescriptor)
         return target->write(U32(DataDescriptorSignature)) && target->write(cd.mCRC32) &&
                target->write(cd.mCompressedSize) && target->write(cd.mUncompressedSize);
      return true;
   }

   // The data is complete in its temporary file, so the local header can be written at once with
   // the final sizes and CRC.
   bool ZipArchive::copyNewEntry(const TempFile& file, Stream* target)
   {
      const CentralDir& cd = *file.cd;
      FileHeader header;
      header.mExtractVer = cd.mExtractVer;
      header.mFlags = cd.mFlags;
      header.mCompressMethod = cd.mCompressMethod;
      header.mModTime = cd.mModTime;
      header.mModDate = cd.mModDate;
      header.mCRC32 = cd.mCRC32;
      header.mCompressedSize = cd.mCompressedSize;
      header.mUncompressedSize = cd.mUncompressedSize;
      header.mFilename = cd.mFilename;

      file.cd->mLocalHeadOffset = target->getPosition();
      if (!header.write(target))
         return false;

      ZipTempStream data(file.cd);
      // A file whose length differs from the recorded size would put the data out of step with its
      // header, so it fails the rewrite.
      if (!data.open(file.path, FileStream::Read) || data.getStreamSize() != cd.mCompressedSize || !data.rewind())
         return false;
      // An empty entry has nothing to copy and counts as done.
      return cd.mCompressedSize == 0 || target->copyFrom(&data);
   }

   // Writes the unchanged entries, then the new ones, then the directory and the end record.
   // Offsets in the entries are changed on the way, so after this call, successful or not, the
   // tree no longer serves for reading the old file.
   bool ZipArchive::writeArchiveTo(Stream* target)
   {
      U32 count = 0;
      for (ZipEntry* entry : mEntries)
      {
         const CentralDir& cd = entry->mCD;
         if (cd.testFlag(CentralDir::WriteFailed) && !cd.testFlag(CentralDir::Deleted))
            return false;
         // Must select the same entries as the directory loop below, because this count goes into
         // the end record.
         if (!cd.testFlag(CentralDir::Deleted) && !cd.testFlag(CentralDir::OpenForWrite))
            ++count;
      }
      // The end record counts entries in 16 bits.
      if (count > 0xFFFF)
         return false;

      for (ZipEntry* entry : mEntries)
      {
         // Dirty entries are skipped here, since their data comes from the temporary files in the
         // next loop.
         const CentralDir& cd = entry->mCD;
         if (cd.testFlag(CentralDir::Deleted) || cd.testFlag(CentralDir::Dirty) ||
             cd.testFlag(CentralDir::OpenForWrite))
            continue;
         if (!copyUnchangedEntry(entry, target))
            return false;
      }
      for (const TempFile& file : mTempFiles)
      {
         if (file.cd->testFlag(CentralDir::Deleted))
            continue;
         if (!copyNewEntry(file, target))
            return false;
      }

      const U32 directoryOffset = target->getPosition();
      // The directory follows the order of mEntries, which may differ from the order of the data;
      // each record carries its own offset. It is written last because the offsets are known only
      // now.
      for (ZipEntry* entry : mEntries)
      {
         CentralDir& cd = entry->mCD;
         if (cd.testFlag(CentralDir::Deleted) || cd.testFlag(CentralDir::OpenForWrite))
            continue;
         if (!cd.write(target))
            return false;
      }

      EndOfCentralDir end;
      end.mNumEntriesInThisCD = U16(count);
      end.mTotalEntriesInCD = U16(count);
      end.mCDOffset = directoryOffset;
      end.mCDSize = target->getPosition() - directoryOffset;
      // The comment is all that is kept of the old end record.
      end.mZipComment = mEOCD.mZipComment;
      return end.write(target);
   }

   bool ZipArchive::rewriteArchive()
   {
      if (mFilename.isEmpty() || !mStream)
         return false;

      if (mMode == Write)
      {
         // Write mode has no old archive to protect, so the data goes straight into the open
         // stream.
         const bool ok = writeArchiveTo(mStream);
         return mDiskStream ? mDiskStream->flush() && ok : ok;
      }

      // ReadWrite: the new archive goes next to the old one, which is replaced only once it is whole.
      const String newName = mFilename + ".new";
      const String oldName = mFilename + ".old";
      FileStream* target = FileStream::createAndOpen(newName, FileStream::Write);
      if (!target)
         return false;
      bool ok = writeArchiveTo(target);
      // The flush stands first so that it runs in any case; an error that shows up only then still
      // counts as a failure.
      ok = target->flush() && ok;
      // Closes the new file before it is renamed below.
      delete target;
      if (!ok)
      {
         Varnok::FS::Remove(Varnok::Path(newName));
         return false;
      }

      // The old file is closed before it is renamed, which Windows can refuse for an open file.
      // mStream pointed to the same stream and is cleared with it; closeArchive copes with both
      // being null.
      delete mDiskStream;
      mDiskStream = nullptr;
      mStream = nullptr;
      // If this fails, the old archive still has its own name and the new one remains beside it as
      // ".new".
      if (!Varnok::FS::Rename(Varnok::Path(mFilename), Varnok::Path(oldName)))
         return false;
      if (!Varnok::FS::Rename(Varnok::Path(newName), Varnok::Path(mFilename)))
      {
         // Puts the old archive back under its name, so that the path leads to a whole archive
         // again.
         Varnok::FS::Rename(Varnok::Path(oldName), Varnok::Path(mFilename));
         return false;
      }
      // The new archive is in place by now, so a failure to remove the old copy does not change
      // the result.
      Varnok::FS::Remove(Varnok::Path(oldName));
      return true;
   }
}
