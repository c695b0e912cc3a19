// Redirects: a directory of one mount shown under another root, with watches forwarded to the target.
#include "core/volume.h"

namespace Varnok
{
   namespace FS
   {
      // Rewrites paths given under a redirect's root onto its target directory and passes the call
      // to the file system the mount system finds there. Each forwarded operation counts a hop,
      // merges the path, looks up the serving file system and calls the same operation on it; a
      // refusal at any step gives null, false or an empty path. Watches take the same route to the
      // target's own notifier, so none are kept here. The hop counter is shared by all redirects
      // on a thread, which is how a chain through several of them gets measured.
      bool PathClimbsAboveRoot(const Path& path)
      {
         S32 depth = 0;
         // Gives false once the depth drops below zero, so the order of segments counts: "a/../b"
         // runs 1, 0, 1 and passes, while "a/../.." runs 1, 0, -1 and is refused. Empty segments
         // and "." leave the depth alone.
         auto visit = [&depth](const char* segment, U32 length) {
            if (length == 2 && segment[0] == '.' && segment[1] == '.')
               --depth;
            else if (length > 0 && !(length == 1 && segment[0] == '.'))
               ++depth;
            return depth >= 0;
         };

         const char* text = path.getPath().utf8();
         while (*text)
         {
            const char* end = text;
            while (*end && *end != '/')
               ++end;
            if (!visit(text, U32(end - text)))
               return true;
            // Steps over the slash, or stays on the terminator so that the loop ends.
            text = *end ? end + 1 : end;
         }
         // The file name counts as a last segment because it may itself be "..": below directory
         // "a" that ends at depth 0, but with no directory it ends at -1 and climbs.
         const String& name = path.getFullFileName();
         return !visit(name.utf8(), name.length());
      }
   }

   namespace
   {
      // A redirect may lead into another redirect; a chain that comes back to itself (a redirect onto its own
      // root, or two onto each other) would otherwise recurse until the stack runs out.
      constexpr U32 MaxRedirectHops = 16;
      thread_local U32 sRedirectHops = 0;

      /// Counts one redirect on the way to a file system for as long as the forwarded call runs.
      struct RedirectHop
      {
         const bool allowed;
         // Tests before counting, so 16 nested hops pass and the 17th is refused. A refused hop is
         // counted too, because the destructor takes one off in either case.
         RedirectHop() : allowed(sRedirectHops < MaxRedirectHops) { ++sRedirectHops; }
         ~RedirectHop() { --sRedirectHops; }
      };
   }

   // Only the root and directory of the target are kept; a file name in the path is dropped. The
   // mount system is held as a plain pointer and must outlive the redirect.
   FileSystemRedirect::FileSystemRedirect(FS::MountSystem* mountSystem, const Path& path) : mMFS(mountSystem)
   {
      mBasePath.setRoot(path.getRoot());
      mBasePath.setPath(path.getPath());
      mReadOnly = false;
      mChangeNotifier = new FileSystemRedirectChangeNotifier(this);
   }

   // Swaps the incoming root for the target's and puts the directory below the target's: with
   // target game:art, data:sky/day.png becomes game:art/sky/day.png. A refused path leaves outPath
   // untouched.
   bool FileSystemRedirect::merge(const Path& path, Path& outPath) const
   {
      // A redirect shows its target directory and nothing above it.
      if (FS::PathClimbsAboveRoot(path))
         return false;
      outPath = Path();
      outPath.setRoot(mBasePath.getRoot());
      outPath.setPath(Path::join(mBasePath.getPath(), '/', Path::compressPath(path.getPath())));
      outPath.setFileName(path.getFileName());
      outPath.setExtension(path.getExtension());
      return true;
   }

   FS::FileNodeRef FileSystemRedirect::resolve(const Path& path)
   {
      // Has to live until the forwarded call returns, since a target that is itself a redirect
      // comes back into this method and counts on from here.
      RedirectHop hop;
      if (!hop.allowed)
         return nullptr;
      Path mapped;
      if (!merge(path, mapped))
         return nullptr;
      FS::FileSystemRef fs = mMFS->getFileSystem(mapped);
      return fs ? fs->resolve(mMFS->normalize(mapped)) : nullptr;
   }

   FS::FileNodeRef FileSystemRedirect::create(const Path& path, FS::FileNode::Mode kind)
   {
      RedirectHop hop;
      if (!hop.allowed)
         return nullptr;
      Path mapped;
      if (!merge(path, mapped))
         return nullptr;
      FS::FileSystemRef fs = mMFS->getFileSystem(mapped);
      return fs ? fs->create(mMFS->normalize(mapped), kind) : nullptr;
   }

   bool FileSystemRedirect::remove(const Path& path)
   {
      RedirectHop hop;
      if (!hop.allowed)
         return false;
      Path mapped;
      if (!merge(path, mapped))
         return false;
      FS::FileSystemRef fs = mMFS->getFileSystem(mapped);
      return fs && fs->remove(mMFS->normalize(mapped));
   }

   bool FileSystemRedirect::rename(const Path& from, const Path& to)
   {
      RedirectHop hop;
      if (!hop.allowed)
         return false;
      Path mappedFrom, mappedTo;
      if (!merge(from, mappedFrom) || !merge(to, mappedTo))
         return false;
      FS::FileSystemRef fromFS = mMFS->getFileSystem(mappedFrom);
      FS::FileSystemRef toFS = mMFS->getFileSystem(mappedTo);
      // The rename is one call on one file system, so both names must be served by the same
      // object. A missing target file system fails the comparison as well.
      if (!fromFS || fromFS.getPointer() != toFS.getPointer())
         return false;
      return fromFS->rename(mMFS->normalize(mappedFrom), mMFS->normalize(mappedTo));
   }

   Path FileSystemRedirect::mapTo(const Path& path)
   {
      RedirectHop hop;
      if (!hop.allowed)
         return Path();
      Path mapped;
      if (!merge(path, mapped))
         return Path();
      FS::FileSystemRef fs = mMFS->getFileSystem(mapped);
      return fs ? fs->mapTo(mapped) : Path();
   }

   Path FileSystemRedirect::mapFrom(const Path& path)
   {
      RedirectHop hop;
      if (!hop.allowed)
         return Path();
      Path mapped;
      if (!merge(path, mapped))
         return Path();
      FS::FileSystemRef fs = mMFS->getFileSystem(mapped);
      return fs ? fs->mapFrom(mapped) : Path();
   }

   //--------------------------------------------------------------------------

   FS::FileSystemChangeNotifier* FileSystemRedirectChangeNotifier::targetNotifier(const Path& path, Path& mapped) const
   {
      // The constructor accepts nothing but a FileSystemRedirect, which is what makes this cast
      // valid.
      FileSystemRedirect* redirect = static_cast<FileSystemRedirect*>(mFS);
      if (!redirect->merge(path, mapped))
         return nullptr;
      FS::FileSystemRef fs = redirect->mMFS->getFileSystem(mapped);
      // The pointer is not counted; once the local reference goes, it relies on the mount to keep
      // the file system and its notifier alive.
      return fs ? fs->getChangeNotifier() : nullptr;
   }

   bool FileSystemRedirectChangeNotifier::addNotification(const Path& path, ChangeDelegate callback)
   {
      RedirectHop hop;
      if (!hop.allowed)
         return false;
      Path mapped;
      FS::FileSystemChangeNotifier* notifier = targetNotifier(path, mapped);
      // The target is given the mapped path, not the one under the redirect's root, so the watch
      // is registered under that path.
      return notifier && notifier->addNotification(mapped, callback);
   }

   // Looks the target up afresh, so it reaches the notifier that holds the watch only while the
   // same file system still serves the target directory.
   bool FileSystemRedirectChangeNotifier::removeNotification(const Path& path, ChangeDelegate callback)
   {
      RedirectHop hop;
      if (!hop.allowed)
         return false;
      Path mapped;
      FS::FileSystemChangeNotifier* notifier = targetNotifier(path, mapped);
      return notifier && notifier->removeNotification(mapped, callback);
   }
}
