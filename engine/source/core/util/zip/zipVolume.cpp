// A mounted zip archive: lookups walk the entry tree, files read through entry streams.
#include "core/util/zip/zipVolume.h"

#include "console/console.h"

namespace Varnok
{
   namespace
   {
      const U32 FileFlag = FS::FileNode::File;
      const U32 DirectoryFlag = FS::FileNode::Directory;
      const U32 ReadOnlyFlag = FS::FileNode::ReadOnly;
      const U32 CompressedFlag = FS::FileNode::Compressed;

      void setTimes(FS::FileNode::Attributes* attributes, const Zip::CentralDir& cd)
      {
         // The access time is a copy of the modification time, which is decoded from the DOS time
         // and date of the entry's record.
         attributes->mtime = Zip::fromDosTime(cd.mModTime, cd.mModDate);
         attributes->atime = attributes->mtime;
      }
   }

   //--------------------------------------------------------------------------
   // ZipFileSystem

   ZipFileSystem::ZipFileSystem(const String& zipFilename, bool zipNameIsDir)
      : mZipNameIsDir(zipNameIsDir), mZipFilename(zipFilename)
   {
      // MountSystem asks isReadOnly before it calls create, remove or rename on a file system, so
      // the volume declares itself here.
      mReadOnly = true;
      if (zipNameIsDir)
      {
         // Paths are matched against it without their leading slash, so it has none either.
         const Path zipPath(zipFilename);
         // For /art/pack.zip the join gives /art/pack, and the step below leaves art/pack.
         mFakeRoot = Path::join(zipPath.getPath(), '/', zipPath.getFileName());
         if (mFakeRoot.length() && mFakeRoot.utf8()[0] == '/')
            mFakeRoot = mFakeRoot.substr(1);
      }
      // Only the file is opened here; its entries are read by openArchive at the first lookup. If
      // this fails, the stream stays null and every resolve returns null.
      mZipArchiveStream = FileStream::createAndOpen(zipFilename, FileStream::Read);
   }

   ZipFileSystem::~ZipFileSystem()
   {
      // The stream is still set only if the archive never took it over. Nodes hold their own
      // reference to the archive, so it outlives the volume while one of them is in use.
      delete mZipArchiveStream;
      mZipArchive = nullptr;
   }

   void ZipFileSystem::openArchive()
   {
      // Set before anything can fail, so a broken or absent zip file is tried once and not again
      // at each lookup.
      mInitted = true;
      if (mZipArchive || !mZipArchiveStream)
         return;

      mZipArchive = new Zip::ZipArchive;
      mZipArchive->setStreamName(mZipFilename);
      if (mZipArchive->openArchive(mZipArchiveStream, Zip::ZipArchive::Read))
      {
         // From here on the archive owns the stream. The member is cleared so that the destructor
         // does not delete it a second time; after a failed open it stays set and is deleted
         // there.
         mZipArchive->setDiskStream(mZipArchiveStream);
         mZipArchiveStream = nullptr;
      }
      else
         Con::errorf("ZipFileSystem: failed to open zip archive %s", mZipFilename.utf8());
   }

   FS::FileNodeRef ZipFileSystem::resolve(const Path& path)
   {
      if (!mInitted)
         openArchive();
      // The archive object remains after a failed open, so the root entry is tested as well as the
      // pointer.
      if (!mZipArchive || !mZipArchive->getRoot())
         return nullptr;

      String text = path.getFullPath(false);
      if (text.length() && text.utf8()[0] == '/')
         text = text.substr(1);

      // An empty text means the root of the volume: the single fake directory in fake-root mode,
      // otherwise the top of the entry tree.
      if (text.isEmpty())
      {
         if (mZipNameIsDir)
            return new ZipFakeRootNode(path, mZipArchive, mFakeRoot);
         return new ZipDirectoryNode(path, mZipArchive, mZipArchive->getRoot());
      }

      if (mZipNameIsDir && text.compare(mFakeRoot, mFakeRoot.length()) == 0)
      {
         text = text.substr(mFakeRoot.length());
         if (text.length() && text.utf8()[0] == '/')
            text = text.substr(1);
         // The path named the fake root itself, so the node lists the real top level of the
         // archive.
         if (text.isEmpty())
            return new ZipDirectoryNode(path, mZipArchive, mZipArchive->getRoot());
      }

      Zip::ZipArchive::ZipEntry* entry = mZipArchive->findEntry(text.utf8());
      if (!entry)
         return nullptr;
      if (entry->mIsDirectory)
         return new ZipDirectoryNode(path, mZipArchive, entry);

      // Resolving a file opens its entry stream at once, even when the caller only wants
      // attributes, as MountSystem::isFile does. The node takes the stream and gives it back in
      // close(), at the latest from its destructor.
      Stream* stream = mZipArchive->openFile(text.utf8(), entry, Zip::ZipArchive::Read);
      if (!stream)
         return nullptr;
      return new ZipFileNode(path, mZipArchive, entry, stream);
   }

   //--------------------------------------------------------------------------
   // ZipFileNode

   ZipFileNode::ZipFileNode(const Path& path, ZipArchiveRef archive, Zip::ZipArchive::ZipEntry* entry, Stream* stream)
      : mPath(path), mArchive(archive), mEntry(entry), mStream(stream),
        mByteCount(dynamic_cast<IStreamByteCount*>(stream))
   {
   }

   ZipFileNode::~ZipFileNode()
   {
      close();
      mArchive = nullptr;
   }

   FS::FileNode::Status ZipFileNode::getStatus() const
   {
      // A node without a stream counts as closed; otherwise the state of the entry stream is
      // translated, and anything but Ok and EOS becomes UnknownError.
      if (!mStream)
         return Closed;
      switch (mStream->getStatus())
      {
      case Stream::Ok:
         return Open;
      case Stream::EOS:
         return EndOfFile;
      default:
         return UnknownError;
      }
   }

   bool ZipFileNode::getAttributes(Attributes* attributes)
   {
      attributes->flags = FileFlag | ReadOnlyFlag | CompressedFlag;
      attributes->name = mPath.getFullPath();
      setTimes(attributes, mEntry->mCD);
      attributes->size = mEntry->mCD.mUncompressedSize;
      return true;
   }

   U32 ZipFileNode::getPosition()
   {
      return mStream ? mStream->getPosition() : 0;
   }

   U32 ZipFileNode::setPosition(U32 offset, SeekMode mode)
   {
      // A successful seek to offset 0 also returns 0, so the result alone does not tell it from a
      // refusal.
      if (!mStream || mode != Begin || !mStream->setPosition(offset))
         return 0;
      return mStream->getPosition();
   }

   bool ZipFileNode::open(AccessMode mode)
   {
      if (mode != Read)
      {
         Con::errorf("ZipFileSystem: Write access denied for file %s", mPath.getFullPath().utf8());
         return false;
      }
      // The stream was opened by resolve, so there is nothing left to open and the position is not
      // reset.
      return mStream != nullptr;
   }

   bool ZipFileNode::close()
   {
      if (mStream)
      {
         // The archive must get the stream back while mArchive is still held, which is why the
         // destructor calls close() before it drops the reference. mByteCount points into the same
         // stream object and is cleared with it.
         mArchive->closeFile(mStream);
         mStream = nullptr;
         mByteCount = nullptr;
      }
      return true;
   }

   U32 ZipFileNode::read(void* buffer, U32 size)
   {
      // A stream without IStreamByteCount is turned away before any data is consumed, because the
      // number of bytes read could not be reported.
      if (!mStream || !mByteCount || !mStream->readBytes(size, buffer))
         return 0;
      return mByteCount->getLastBytesRead();
   }

   U32 ZipFileNode::write(const void* buffer, U32 size)
   {
      if (mStream)
         mStream->writeBytes(size, buffer);
      return 0;
   }

   //--------------------------------------------------------------------------
   // ZipDirectoryNode

   ZipDirectoryNode::ZipDirectoryNode(const Path& path, ZipArchiveRef archive, Zip::ZipArchive::ZipEntry* entry)
      : mPath(path), mArchive(archive), mEntry(entry)
   {
      // The iterator starts at the end, so read() returns false until open() moves it to the first
      // child.
      if (mEntry)
         mIterator = mEntry->mChildren.end();
   }

   bool ZipDirectoryNode::getAttributes(Attributes* attributes)
   {
      attributes->flags = DirectoryFlag | ReadOnlyFlag | CompressedFlag;
      attributes->name = mPath.getFullPath();
      setTimes(attributes, mEntry->mCD);
      attributes->size = mEntry->mCD.mUncompressedSize;
      return true;
   }

   bool ZipDirectoryNode::open()
   {
      if (!mEntry || !mArchive)
         return false;
      mIterator = mEntry->mChildren.begin();
      return true;
   }

   bool ZipDirectoryNode::close()
   {
      if (mEntry)
         mIterator = mEntry->mChildren.end();
      return true;
   }

   bool ZipDirectoryNode::read(Attributes* entry)
   {
      if (!mEntry || mIterator == mEntry->mChildren.end())
         return false;
      const Zip::ZipArchive::ZipEntry* child = mIterator.value();
      entry->flags = (child->mIsDirectory ? DirectoryFlag : FileFlag) | CompressedFlag;
      // This is the bare name of the child, not its path; findByPatternAt joins it to the
      // directory it is listing.
      entry->name = child->mName;
      setTimes(entry, child->mCD);
      entry->size = 0;
      ++mIterator;
      return true;
   }

   //--------------------------------------------------------------------------
   // ZipFakeRootNode

   ZipFakeRootNode::ZipFakeRootNode(const Path& path, ZipArchiveRef archive, const String& fakeRoot)
      : mPath(path), mArchive(archive), mFakeRoot(fakeRoot)
   {
   }

   bool ZipFakeRootNode::getAttributes(Attributes* attributes)
   {
      attributes->flags = DirectoryFlag | ReadOnlyFlag | CompressedFlag;
      attributes->name = mPath.getFullPath();
      // Without a root entry only the flags and the name are filled in, and the call still
      // succeeds.
      const Zip::ZipArchive::ZipEntry* root = mArchive->getRoot();
      if (root)
      {
         setTimes(attributes, root->mCD);
         attributes->size = root->mCD.mUncompressedSize;
      }
      return true;
   }

   bool ZipFakeRootNode::open()
   {
      mListed = false;
      return mArchive != nullptr;
   }

   bool ZipFakeRootNode::close()
   {
      mListed = false;
      return true;
   }

   bool ZipFakeRootNode::read(Attributes* entry)
   {
      // The listing has exactly one entry: the first read sets mListed, the second returns false,
      // and open() or close() starts it over.
      if (mListed || !mArchive->getRoot())
         return false;
      entry->flags = DirectoryFlag | CompressedFlag;
      entry->name = mFakeRoot;
      setTimes(entry, mArchive->getRoot()->mCD);
      entry->size = 0;
      mListed = true;
      return true;
   }
}
