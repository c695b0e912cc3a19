// Screenshots of the PC Direct3D 9 device on the recording back end: the request from script, the capture
// at the end of the frame, and the file's encoding by its name, each file read back by PIL.
#include "../../console/consoleCapture.h"
#include "core/volume.h"
#include "gfx/screenshot.h"
#include "pcD3D9Fixture.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <filesystem>
#include <sstream>

using namespace pcD3D9Test;

namespace
{
   /// PIL's reading of an image file: "<format> <width>x<height>" and its RGB bytes in hexadecimal.
   const char* const DescribeImage = R"(
import sys
from PIL import Image
image = Image.open(sys.argv[1])
print(image.format, "%dx%d" % image.size)
print(image.convert("RGB").tobytes().hex())
)";

   struct ImageFile
   {
      std::string format;
      std::string size;
      std::vector<U8> rgb;
   };

   ImageFile readImage(const std::string& path)
   {
      const ToolResult result = runTool({"/usr/bin/python3", "-c", DescribeImage, path});
      ImageFile image;
      std::istringstream lines(result.output);
      std::string hex;
      lines >> image.format >> image.size >> hex;
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
         image.rgb.push_back(U8(std::stoi(hex.substr(i, 2), nullptr, 16)));
      return image;
   }

   /// Screenshots go through the mounted file systems: the host's, as the launcher mounts it.
   class PCD3D9ScreenshotTest : public PCD3D9DeviceTest
   {
   protected:
      HostFileSystem mHost;
   };
}

TEST(ScreenshotBeforeADevice, ARequestWithoutADevicePrintsTheErrorAndDoesNothing)
{
   ASSERT_EQ(gScreenShot, nullptr);
   ConsoleCapture console;
   Con::evaluate("screenShot(\"shot.png\", \"PNG\");");
   EXPECT_EQ(console.errors(), std::vector<std::string>{"Screenshot module not initialized by device"});
   EXPECT_FALSE(std::filesystem::exists("shot.png"));
}

TEST_F(PCD3D9ScreenshotTest, TheFileNameDecidesTheEncodingAndTheFileHoldsTheFrame)
{
   TempDir dir("shots");
   ASSERT_TRUE(dir.made());
   makeDevice(16, 8);
   ASSERT_NE(gScreenShot, nullptr);

   // A frame whose every pixel differs: the back buffer holds blue, green, red, unused.
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   auto* backBuffer = dynamic_cast<RecordingSurface*>(primary()->getBackBuffer());
   ASSERT_NE(backBuffer, nullptr);
   RecordingPixels& pixels = *backBuffer->pixels;
   std::vector<U8> expected;
   for (U32 y = 0; y < 8; ++y)
      for (U32 x = 0; x < 16; ++x)
      {
         U8* bgrx = pixels.at(x, y);
         bgrx[0] = U8(8 * x);      // blue
         bgrx[1] = U8(30 * y);     // green
         bgrx[2] = U8(200 - 9 * x); // red
         bgrx[3] = 0;
         expected.insert(expected.end(), {bgrx[2], bgrx[1], bgrx[0]});
      }

   const struct
   {
      const char* name;
      const char* formatArgument;
      const char* written;
   } cases[] = {
      {"a/shot.png", "JPEG", "PNG"},
      {"b/shot.jpg", "PNG", "JPEG"},
      {"c/shot.JPG", "JPEG", "PNG"}, // the test for ".jpg" minds case
      {"d/shot.jpg.png", "PNG", "JPEG"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      const std::string file = dir / c.name;
      ConsoleCapture console;
      Con::evaluatef("screenShot(\"%s\", \"%s\");", file.c_str(), c.formatArgument);
      EXPECT_TRUE(gScreenShot->isPending()) << console.text();
      EXPECT_FALSE(std::filesystem::exists(file)) << "taken at the end of the frame";
      device->endScene();
      EXPECT_FALSE(gScreenShot->isPending());
      ASSERT_TRUE(std::filesystem::exists(file));
      const ImageFile image = readImage(file);
      EXPECT_EQ(image.format, c.written);
      EXPECT_EQ(image.size, "16x8");
      ASSERT_EQ(image.rgb.size(), expected.size());
      if (image.format == "PNG")
         EXPECT_EQ(image.rgb, expected);
      else
         for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(image.rgb[i], expected[i], 40) << "byte " << i; // JPEG is lossy
      ASSERT_TRUE(device->beginScene());
   }
   device->endScene();
}

TEST_F(PCD3D9ScreenshotTest, ARelativeNameIsSavedBesideTheWorkingDirectoryAndASecondRequestReplacesTheFirst)
{
   TempDir dir("shots");
   ASSERT_TRUE(dir.made());
   makeDevice(8, 8);
   const Varnok::Path before = Varnok::FS::GetCwd();
   Varnok::FS::SetCwd(Varnok::Path(("host:" + dir.path() + "/").c_str()));
   Con::evaluate("screenShot(\"first.png\", \"PNG\");");
   Con::evaluate("screenShot(\"second.png\", \"PNG\");");
   EXPECT_EQ(std::string(gScreenShot->getFilename().utf8()), dir / "second.png");
   EXPECT_TRUE(frame());
   Varnok::FS::SetCwd(before);
   EXPECT_FALSE(std::filesystem::exists(dir / "first.png"));
   EXPECT_TRUE(std::filesystem::exists(dir / "second.png"));
}
