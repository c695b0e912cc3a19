// Path splitting, joining, normalising and relative paths.
#include "core/util/path.h"

#include "core/util/tVector.h"

namespace Varnok
{
   void Path::split(String text)
   {
      text.replace('\\', '/');

      S32 start = 0;
      const S32 colon = text.find(':');
      if (colon >= 0)
      {
         mRoot = text.substr(0, U32(colon));
         start = colon + 1;
      }

      const S32 slash = text.find('/', 0, String::Right);
      if (slash >= start)
      {
         if (slash == start)
            mPath = "/";
         else
            mPath = text.substr(U32(start), U32(slash - start));
         start = slash + 1;
      }

      const S32 dot = text.find('.', 0, String::Right);
      if (dot >= start)
      {
         mFile = text.substr(U32(start), U32(dot - start));
         mExt = text.substr(U32(dot + 1));
      }
      else
         mFile = text.substr(U32(start));

      mIsDirty = mIsFileNameDirty = true;
   }

   void Path::setRoot(const String& root)
   {
      if (mRoot != root)
      {
         mRoot = root;
         mIsDirty = true;
      }
   }

   void Path::setPath(const String& path)
   {
      const String clean = cleanSeparators(path);
      if (mPath != clean)
      {
         mPath = clean;
         mIsDirty = true;
      }
   }

   void Path::setFileName(const String& file)
   {
      if (mFile != file)
      {
         mFile = file;
         mIsDirty = mIsFileNameDirty = true;
      }
   }

   void Path::setExtension(const String& ext)
   {
      if (mExt != ext)
      {
         mExt = ext;
         mIsDirty = mIsFileNameDirty = true;
      }
   }

   const String& Path::getFullFileName() const
   {
      if (mIsFileNameDirty)
      {
         mFullFileName = join(mFile, '.', mExt);
         mIsFileNameDirty = false;
      }
      return mFullFileName;
   }

   String Path::getFullPath(bool withRoot) const
   {
      if (!withRoot)
         return join(mPath, '/', getFullFileName());
      if (mIsDirty)
      {
         mFullPath = join(join(join(mRoot, ':', mPath), '/', mFile), '.', mExt);
         mIsDirty = false;
      }
      return mFullPath;
   }

   U32 Path::getDirectoryCount() const
   {
      if (mPath.isEmpty() || mPath == "/")
         return 0;
      const char* text = mPath.utf8();
      if (*text == '/')
         ++text;
      U32 count = 1;
      for (; *text; ++text)
         if (*text == '/')
            ++count;
      return count;
   }

   String Path::getDirectory(U32 index) const
   {
      const char* text = mPath.utf8();
      if (*text == '/')
         ++text;
      for (; index > 0 && *text; ++text)
         if (*text == '/')
            --index;
      if (index > 0)
         return String();
      const char* end = text;
      while (*end && *end != '/')
         ++end;
      return String(text, U32(end - text));
   }

   bool Path::appendPath(const Path& other)
   {
      mPath = compressPath(join(mPath, '/', other.getPath()));
      mIsDirty = true;
      return true;
   }

   //--------------------------------------------------------------------------

   String Path::cleanSeparators(String text)
   {
      return text.replace('\\', '/');
   }

   String Path::toNativeSeparators(String text)
   {
      return text.replace('/', '\\');
   }

   String Path::join(const String& first, String::StringChar delimiter, const String& second)
   {
      switch (delimiter)
      {
      case '.':
         if (second.isEmpty())
            return first;
         if (first.isEmpty())
            return String(".") + second;
         return first + '.' + second;

      case '/':
      {
         if (second.isEmpty() || second == "/")
            return first;
         if (first.isEmpty())
            return second;
         const char last = first.utf8()[first.length() - 1];
         const bool firstEndsWithSlash = last == '/';
         const bool secondStartsWithSlash = second.utf8()[0] == '/';
         if (last == ':' || firstEndsWithSlash != secondStartsWithSlash)
            return first + second;
         if (firstEndsWithSlash)
            return first.substr(0, first.length() - 1) + second;
         return first + '/' + second;
      }

      case ':':
         if (first.isEmpty())
            return second;
         if (second.isEmpty())
            return first + ':';
         return first + ':' + second;

      default:
         return first + delimiter + second;
      }
   }

   String Path::compressPath(const String& input)
   {
      const String text = cleanSeparators(input);
      const char* chars = text.utf8();
      const U32 length = text.length();
      if (length == 0)
         return text;

      const bool leadingSlash = chars[0] == '/';
      const bool trailingSlash = length > 1 && chars[length - 1] == '/';

      // Segments kept so far, as (start, length) in the text.
      struct Segment
      {
         U32 start;
         U32 length;
      };
      Vector<Segment> kept;
      auto isDotDot = [chars](const Segment& s) { return s.length == 2 && chars[s.start] == '.' && chars[s.start + 1] == '.'; };

      U32 i = 0;
      while (i < length)
      {
         while (i < length && chars[i] == '/')
            ++i;
         const U32 start = i;
         while (i < length && chars[i] != '/')
            ++i;
         const Segment segment = {start, i - start};
         if (segment.length == 0 || (segment.length == 1 && chars[start] == '.'))
            continue;
         if (isDotDot(segment) && !kept.empty() && !isDotDot(kept.last()))
            kept.setSize(kept.size() - 1);
         else
            kept.push_back(segment);
      }

      StringBuilder out;
      if (leadingSlash)
         out.append('/');
      for (U32 k = 0; k < kept.size(); ++k)
      {
         if (k > 0)
            out.append('/');
         out.append(chars + kept[k].start, kept[k].length);
      }
      if (trailingSlash && !kept.empty())
         out.append('/');
      return out.end();
   }

   Path Path::MakeRelativePath(const Path& makeRelative, const Path& relativeTo, U32 mode)
   {
      const U32 fromCount = makeRelative.getDirectoryCount();
      const U32 toCount = relativeTo.getDirectoryCount();
      const U32 n = fromCount < toCount ? fromCount : toCount;

      U32 same = 0;
      while (same < n && makeRelative.getDirectory(same).equal(relativeTo.getDirectory(same), mode))
         ++same;

      StringBuilder text;
      for (U32 k = same; k < toCount; ++k)
         text.append("../");
      for (U32 k = same; k < fromCount; ++k)
      {
         text.append(makeRelative.getDirectory(k));
         text.append('/');
      }
      text.append(makeRelative.getFullFileName());
      return Path(text.end());
   }
}
