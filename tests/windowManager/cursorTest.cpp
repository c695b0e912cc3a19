// A window's cursor: the stack of shapes, the X cursor each system shape shows (compared on the server
// with the standard cursor it stands for), and cursor files read by our own reader and checked against
// what Pillow decodes from the same files.
// The file system before the X headers, whose macros (None, Status) it would meet.
#include "core/volume.h"
#include "platform/platformVolume.h"

#include "../../fuzz/cursorTarget.h"
#include "inputRecorder.h"
#include "support/fuzzReplay.h"
#include "windowTestSupport.h"

#include "console/consoleCapture.h"
#include "core/fsTestSupport.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/win32/winDib.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace windowTest;

namespace
{
   struct CursorPicture
   {
      unsigned width = 0, height = 0, xhot = 0, yhot = 0;
      std::vector<unsigned long> pixels;
      bool operator==(const CursorPicture&) const = default;
   };

   /// The picture of the cursor the server shows now.
   CursorPicture shownCursor(Display* display)
   {
      CursorPicture picture;
      XFixesCursorImage* image = XFixesGetCursorImage(display);
      if (!image)
         return picture;
      picture.width = image->width;
      picture.height = image->height;
      picture.xhot = image->xhot;
      picture.yhot = image->yhot;
      picture.pixels.assign(image->pixels, image->pixels + size_t(image->width) * image->height);
      XFree(image);
      return picture;
   }

   class Cursors : public WindowTest
   {
   protected:
      void SetUp() override
      {
         WindowTest::SetUp();
         if (IsSkipped())
            return;
         mWindow = makeWindow(200, 200);
         ASSERT_NE(mWindow, nullptr);
         mCursor = mWindow->getCursorController();
         ASSERT_NE(mCursor, nullptr);
         // A window of the test's own beside it shows the standard cursors to compare with.
         const RectI bounds = mWindow->getBounds();
         mReference = XCreateSimpleWindow(mObserver, DefaultRootWindow(mObserver), 0, 0, 100, 100, 0, 0, 0);
         XMapWindow(mObserver, mReference);
         XSync(mObserver, False);
         mInside = Point2I(bounds.point.x + 100, bounds.point.y + 100);
      }
      void TearDown() override
      {
         if (mReference)
            XDestroyWindow(mObserver, mReference);
         WindowTest::TearDown();
      }

      // No cursor shown here is a single pixel: that is the server's picture while a window is still
      // being mapped or stacked on a busy machine, so the picture is read again for up to two seconds.
      CursorPicture settledPictureAt(S32 x, S32 y, bool pumpEngine)
      {
         CursorPicture picture;
         for (int attempt = 0; attempt < 200; ++attempt)
         {
            if (pumpEngine)
               pump();
            movePointer(x, y);
            XSync(mObserver, False);
            picture = shownCursor(mObserver);
            if (picture.width > 1 || picture.height > 1)
               break;
            usleep(10000);
         }
         return picture;
      }

      CursorPicture pictureOverEngine()
      {
         return settledPictureAt(mInside.x, mInside.y, true);
      }

      // Whether the picture is the standard cursor of that shape. Some themes animate a shape (the watch),
      // so the reference is read again for up to two seconds until it shows the same frame.
      bool isStandardPicture(const CursorPicture& shown, unsigned shape)
      {
         const Cursor cursor = XCreateFontCursor(mObserver, shape);
         XDefineCursor(mObserver, mReference, cursor);
         bool same = false;
         for (int attempt = 0; attempt < 100 && !same; ++attempt)
         {
            if (attempt > 0)
               usleep(20000);
            same = settledPictureAt(50, 50, false) == shown;
         }
         XUndefineCursor(mObserver, mReference);
         XFreeCursor(mObserver, cursor);
         return same;
      }

      Win32Window* mWindow = nullptr;
      PlatformCursorController* mCursor = nullptr;
      Window mReference = 0;
      Point2I mInside;
   };
}

TEST_F(Cursors, PoppingTheLastArrowDoesNothing)
{
   ASSERT_EQ(mCursor->getStackDepth(), 1u);
   EXPECT_EQ(mCursor->getTop()->kind, PlatformCursorController::CursorEntry::SystemShape);
   EXPECT_EQ(mCursor->getTop()->shapeId, SystemCursor::Arrow);
   const CursorPicture arrow = pictureOverEngine();
   mCursor->popCursor();
   EXPECT_EQ(mCursor->getStackDepth(), 1u);
   EXPECT_EQ(pictureOverEngine(), arrow);

   mCursor->pushCursor(SystemCursor::Wait);
   mCursor->pushCursor(SystemCursor::Hand);
   mCursor->popCursor();
   EXPECT_EQ(mCursor->getTop()->shapeId, SystemCursor::Wait);
   mCursor->popCursor();
   mCursor->popCursor();
   EXPECT_EQ(mCursor->getStackDepth(), 1u);
   EXPECT_EQ(pictureOverEngine(), arrow);
}

TEST_F(Cursors, EachSystemShapeShowsItsStandardCursor)
{
   const unsigned shapes[SystemCursor::Count] = {
      XC_left_ptr,          XC_watch, XC_crosshair, XC_sb_h_double_arrow,  XC_sb_v_double_arrow,
      XC_fleur,             XC_xterm, XC_bottom_left_corner, XC_bottom_right_corner, XC_hand2,
   };
   std::vector<CursorPicture> seen;
   for (S32 id = 0; id < SystemCursor::Count; ++id)
   {
      mCursor->pushCursor(id);
      const CursorPicture shown = pictureOverEngine();
      EXPECT_TRUE(isStandardPicture(shown, shapes[id])) << id;
      EXPECT_GT(shown.width, 0u) << id;
      for (const CursorPicture& other : seen)
         EXPECT_FALSE(shown == other) << id << " looks like an earlier shape";
      seen.push_back(shown);
   }
   EXPECT_EQ(mCursor->getStackDepth(), 11u);
   // An id outside the table changes nothing.
   const CursorPicture before = pictureOverEngine();
   mCursor->pushCursor(42);
   EXPECT_EQ(pictureOverEngine(), before);
}

TEST_F(Cursors, ACursorFileShowsItsPictureAndHotspot)
{
   // Host paths reach the file system through the host's volume, as after the engine's start-up.
   ASSERT_TRUE(Platform::mountLogicalDrives());
   fstest::TempDir dir;
   ASSERT_EQ(runTool({"/usr/bin/python3", SKELMORE_TEST_SOURCE_DIR "/windowManager/cursorFiles.py", dir.path()}).exitCode,
             0);
   // A file that is no cursor leaves the shape as it was.
   const std::string bad = dir / "bad.cur";
   fstest::writeHostFile(bad, "not a cursor at all");
   {
      ConsoleCapture capture;
      mCursor->pushCursor(bad.c_str());
      EXPECT_TRUE(capture.mentions("could not read the cursor file")) << capture.text();
   }
   EXPECT_TRUE(isStandardPicture(pictureOverEngine(), XC_left_ptr));
   mCursor->popCursor();

   const std::string file = dir / "argb32.cur";
   mCursor->pushCursor(file.c_str());
   const CursorPicture shown = pictureOverEngine();
   EXPECT_EQ(shown.width, 32u);
   EXPECT_EQ(shown.height, 32u);
   EXPECT_EQ(shown.xhot, 5u);
   EXPECT_EQ(shown.yhot, 7u);
   // The server holds the colours premultiplied by their alpha; each pixel is what Pillow decodes.
   std::ifstream expected(dir / "argb32.txt");
   S32 width, height, hotX, hotY;
   expected >> width >> height >> hotX >> hotY;
   ASSERT_EQ(shown.pixels.size(), size_t(width * height));
   U32 mismatches = 0;
   for (S32 i = 0; i < width * height; ++i)
   {
      std::string rgb;
      U32 alpha;
      expected >> rgb >> alpha;
      const U32 colour = U32(std::stoul(rgb, nullptr, 16));
      const U32 got = U32(shown.pixels[size_t(i)]);
      if ((got >> 24) != alpha)
         ++mismatches;
      for (U32 shift : {0u, 8u, 16u})
      {
         const S32 want = S32(((colour >> shift) & 0xFF) * alpha / 255);
         if (std::abs(S32((got >> shift) & 0xFF) - want) > 1)
            ++mismatches;
      }
   }
   EXPECT_EQ(mismatches, 0u);
   mCursor->popCursor();
   EXPECT_TRUE(isStandardPicture(pictureOverEngine(), XC_left_ptr));

   Varnok::FS::Unmount(Platform::FS::HostRootName);
}

TEST(CursorFiles, OurReaderAgreesWithPillow)
{
   fstest::TempDir dir;
   const ToolResult made =
      runTool({"/usr/bin/python3", SKELMORE_TEST_SOURCE_DIR "/windowManager/cursorFiles.py", dir.path()});
   ASSERT_EQ(made.exitCode, 0) << made.output;
   for (const char* name : {"argb32", "rgb24", "palette8", "palette4", "mono"})
   {
      std::ifstream cur(dir / (std::string(name) + ".cur"), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(cur)), std::istreambuf_iterator<char>());
      DibImage image;
      ASSERT_TRUE(readCursorFile(bytes.data(), U32(bytes.size()), image)) << name;

      std::ifstream expected(dir / (std::string(name) + ".txt"));
      S32 width, height, hotX, hotY;
      expected >> width >> height >> hotX >> hotY;
      EXPECT_EQ(image.width, width) << name;
      EXPECT_EQ(image.height, height) << name;
      EXPECT_EQ(image.hotspotX, hotX) << name;
      EXPECT_EQ(image.hotspotY, hotY) << name;
      ASSERT_EQ(image.pixels.size(), U32(width * height)) << name;
      U32 mismatches = 0;
      for (S32 i = 0; i < width * height; ++i)
      {
         std::string rgb;
         U32 alpha;
         expected >> rgb >> alpha;
         const U32 want = (alpha << 24) | U32(std::stoul(rgb, nullptr, 16));
         const U32 got = image.pixels[U32(i)];
         // A transparent pixel's colour does not matter.
         if (alpha == 0 ? (got >> 24) != 0 : got != want)
            ++mismatches;
      }
      EXPECT_EQ(mismatches, 0u) << name;

      // Cut anywhere, the file is refused whole.
      for (size_t cut : {size_t(0), size_t(5), size_t(21), size_t(40), bytes.size() / 2, bytes.size() - 1})
      {
         DibImage partial;
         EXPECT_FALSE(readCursorFile(bytes.data(), U32(cut), partial)) << name << " cut at " << cut;
         EXPECT_TRUE(partial.pixels.empty());
      }
   }
}

TEST(FuzzReplay, CursorFiles)
{
   fuzzReplay::replay("cursor", fuzzCursorTarget, 5);
}
