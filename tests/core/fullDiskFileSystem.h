// Test helper: a memory file system whose writes stop succeeding once a byte budget is spent, as on a
// full disk: the write that crosses the budget puts in what fits. Mounted under a root of the test's
// choosing.
#pragma once

#include "core/memVolume.h"

#include <string>

namespace fstest
{
   class BudgetFile : public Varnok::FS::File
   {
   public:
      BudgetFile(Varnok::FS::FileRef inner, U32* budget) : mInner(inner), mBudget(budget) {}
      Varnok::Path getName() const override { return mInner->getName(); }
      Status getStatus() const override { return mFull ? FileSystemFull : mInner->getStatus(); }
      bool getAttributes(Attributes* a) override { return mInner->getAttributes(a); }
      U32 getPosition() override { return mInner->getPosition(); }
      U32 setPosition(U32 offset, SeekMode mode) override { return mInner->setPosition(offset, mode); }
      bool open(AccessMode mode) override { return mInner->open(mode); }
      bool close() override { return mInner->close(); }
      U32 read(void* buffer, U32 size) override { return mInner->read(buffer, size); }
      /// What still fits goes in, as on a real disk; the rest is refused and the file reports the disk full.
      U32 write(const void* buffer, U32 size) override
      {
         const U32 fits = size < *mBudget ? size : *mBudget;
         *mBudget -= fits;
         const U32 written = fits ? mInner->write(buffer, fits) : 0;
         if (fits < size)
            mFull = true;
         return written;
      }

   protected:
      U32 calculateChecksum() override { return mInner->getChecksum(); }

   private:
      Varnok::FS::FileRef mInner;
      U32* mBudget;
      bool mFull = false;
   };

   class FullDiskFileSystem : public Varnok::Mem::MemFileSystem
   {
   public:
      explicit FullDiskFileSystem(const std::string& root) : MemFileSystem((root + ":/").c_str()) {}
      Varnok::FS::FileNodeRef resolve(const Varnok::Path& path) override { return wrap(MemFileSystem::resolve(path)); }
      Varnok::FS::FileNodeRef create(const Varnok::Path& path, Varnok::FS::FileNode::Mode kind) override
      {
         return wrap(MemFileSystem::create(path, kind));
      }
      /// Bytes that may still be written, over every file.
      U32 budget = U32_MAX;

   private:
      Varnok::FS::FileNodeRef wrap(Varnok::FS::FileNodeRef node)
      {
         Varnok::FS::FileRef file = dynamicRefCast<Varnok::FS::File>(node);
         return file ? Varnok::FS::FileNodeRef(new BudgetFile(file, &budget)) : node;
      }
   };
}
