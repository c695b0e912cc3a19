// The journal file: a counted list of calls, its header rewritten after every recorded entry.
#include "core/util/journal/journal.h"

#include "console/console.h"
#include "core/stream/fileStream.h"

Journal::Mode Journal::smState = Journal::StopState;
U32 Journal::smEntryCount = 0;
bool Journal::smDispatching = false;
Journal::Functor* Journal::smFunctors = nullptr;

static FileStream* sFile = nullptr;

static IdGenerator& functorIds()
{
   static IdGenerator sIds(1, 65535);
   return sIds;
}

Stream* Journal::getFile()
{
   return sFile;
}

void Journal::addFunctor(Functor* functor)
{
   functor->id = functorIds().alloc(); // 0 when the pool is used up
   functor->next = smFunctors;
   smFunctors = functor;
}

void Journal::removeFunctor(Functor* functor)
{
   if (!functor)
      return;
   if (functor->id)
      functorIds().free(functor->id);
   for (Functor** link = &smFunctors; *link; link = &(*link)->next)
      if (*link == functor)
      {
         *link = functor->next;
         break;
      }
   delete functor;
}

void Journal::countEntry()
{
   if (smState == PlayState)
   {
      --smEntryCount;
      return;
   }
   if (smState != RecordState)
      return;
   const U32 position = sFile->getPosition();
   sFile->setPosition(0);
   sFile->write(++smEntryCount);
   sFile->setPosition(position);
   // On disk after every entry, so a run that ends without closing the journal leaves a playable file.
   sFile->flush();
}

void Journal::record(const char* path)
{
   if (smState != StopState)
      return;
   smEntryCount = 0;
   FileStream* file = FileStream::createAndOpen(path, FileStream::Write);
   if (!file)
   {
      Con::errorf("Journal: Could not create journal file '%s'", path);
      return;
   }
   file->write(U32(0));
   file->flush();
   sFile = file;
   smState = RecordState;
}

void Journal::play(const char* path)
{
   if (smState != StopState)
      return;
   delete sFile;
   sFile = nullptr;

   FileStream* file = FileStream::createAndOpen(path, FileStream::Read);
   U32 count = 0;
   if (!file || !file->read(&count))
   {
      delete file;
      Con::errorf("Journal: Could not open journal file '%s'", path);
      return;
   }
   sFile = file;
   smEntryCount = count;
   smState = PlayState;
}

void Journal::stop()
{
   delete sFile;
   sFile = nullptr;
   smState = StopState;
}

bool Journal::playNext()
{
   if (smState != PlayState)
      return false;
   if (smEntryCount == 0)
   {
      stop();
      return false;
   }

   U32 id = 0;
   if (!sFile->read(&id))
   {
      Con::errorf("Journal: The journal file ends before its last entry; playback stopped");
      stop();
      return false;
   }

   Functor* functor = nullptr;
   for (Functor* f = smFunctors; f && id; f = f->next)
      if (f->id == id)
      {
         functor = f;
         break;
      }
   if (!functor)
   {
      Con::errorf("Journal: No journalled function has the id %u; playback stopped", id);
      stop();
      return false;
   }

   MethodDecl* call = functor->create();
   if (!call->read(*sFile))
   {
      delete call;
      Con::errorf("Journal: The journal file ends inside an entry; playback stopped");
      stop();
      return false;
   }
   countEntry();

   smDispatching = true;
   call->dispatch();
   smDispatching = false;
   delete call;

   if (smEntryCount > 0)
      return true;
   stop();
   return false;
}
