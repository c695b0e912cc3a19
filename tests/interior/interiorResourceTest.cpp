// Interior files through the resource manager: loaded once per path under the type's code, and a file
// that does not read gives the null resource.
#include "interiorTestSupport.h"

#include "../console/scriptDirFixture.h"
#include "console/consoleCapture.h"
#include "core/resourceManager.h"

#include <gtest/gtest.h>

using namespace interiortest;

namespace
{
   class InteriorResources : public ScriptDirTest
   {
   protected:
      // The fixture's root directory serves as the volume name in front of ":/", so the name given
      // to write() and the name given here lead to the same file.
      String path(const std::string& name) const { return String((root() + ":/" + name).c_str()); }
   };
}

TEST_F(InteriorResources, AFileLoadsOncePerPath)
{
   write("rooms/corridor.dif", building(12));
   ConsoleCapture console;
   Resource<InteriorResource> interior = ResourceManager::get().load(Varnok::Path(path("rooms/corridor.dif")));
   ASSERT_TRUE(interior.isValid()) << console.text();
   EXPECT_EQ(interior.getSignature(), 0x66696474u) << "'t', 'd', 'i', 'f' from the low byte up";
   EXPECT_EQ(interior->getNumDetailLevels(), 2u);
   EXPECT_EQ(interior->detailLevels[0]->version, 12u);
   Resource<InteriorResource> again = ResourceManager::get().load(Varnok::Path(path("rooms/corridor.dif")));
   // The first handle is still held at this point, so equal pointers mean one shared object and
   // not an address used again after a release.
   EXPECT_EQ(again.getPointer(), interior.getPointer());
}

TEST_F(InteriorResources, AFileThatDoesNotReadGivesTheNullResource)
{
   const std::string whole = building(14);
   // Half of a good building still exists and opens under its path, so this case fails while the
   // contents are read. The missing file further down fails earlier, and both end in a handle that
   // is not valid.
   write("bad/cut.dif", whole.substr(0, whole.size() / 2));
   ConsoleCapture console;
   Resource<InteriorResource> cut = ResourceManager::get().load(Varnok::Path(path("bad/cut.dif")));
   EXPECT_FALSE(cut.isValid());
   EXPECT_TRUE(console.mentions("Failed to create resource")) << console.text();
   Resource<InteriorResource> missing = ResourceManager::get().load(Varnok::Path(path("bad/none.dif")));
   EXPECT_FALSE(missing.isValid());
}
