// The control-class pop-up: every placeable control class once, canvases and input controls left out,
// ids 0, natural order ignoring case.
#include "../guiTestFixture.h"
#include "gui/editor/guiControlListPopUp.h"

#include "gui/controls/guiInputCtrl.h"
#include "gui/core/guiCanvas.h"

#include <algorithm>
#include <set>

using namespace guitest;

/// Classes whose names differ only in an embedded number and in case, for the order.
class GuiOrderProbe2 : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiOrderProbe2);
};
IMPLEMENT_CONOBJECT(GuiOrderProbe2);
class GuiOrderProbe10 : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiOrderProbe10);
};
IMPLEMENT_CONOBJECT(GuiOrderProbe10);
// The lower-case name tells the possible orders apart. Sorting by case would put this class after
// both capitalised probes, and comparing digits as plain characters would put 10 ahead of 2. Only
// an order that ignores case and reads the digits as a number gives 2, 3, 10.
class guiorderprobe3 : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(guiorderprobe3);
};
IMPLEMENT_CONOBJECT(guiorderprobe3);

namespace
{
   class ControlListPopUpTest : public GuiTest
   {
   };
}

TEST_F(ControlListPopUpTest, ItListsPlaceableControlClassesOnceInNaturalOrder)
{
   eval("new GuiControlListPopUp(Classes);");
   auto* popUp = object<GuiControlListPopUp>("Classes");
   ASSERT_NE(popUp, nullptr);
   std::vector<std::string> names;
   for (S32 i = 0; i < popUp->size(); ++i)
   {
      EXPECT_EQ(popUp->getEntry(i)->id, 0);
      names.push_back(popUp->getEntry(i)->text);
   }
   // The set drops repeats, so its size matches the list's only when no class name was added
   // twice.
   const std::set<std::string> unique(names.begin(), names.end());
   EXPECT_EQ(unique.size(), names.size()) << "each class once";
   for (const char* present : {"GuiControl", "GuiButtonCtrl", "GuiEditCtrl", "GuiControlListPopUp"})
      EXPECT_TRUE(unique.count(present)) << present;
   for (const char* absent : {"GuiCanvas", "GuiInputCtrl", "GuiControlProfile", "SimObject"})
      EXPECT_FALSE(unique.count(absent)) << absent;
   // No descendant of the two left-out classes either.
   for (const std::string& name : names)
   {
      // The entry text has to be the exact registered class name, since the lookup goes by it. The
      // assertion after it stops the test before a null rep is used.
      AbstractClassRep* rep = AbstractClassRep::findClassRep(name.c_str());
      ASSERT_NE(rep, nullptr) << name;
      EXPECT_FALSE(rep->isClass(GuiCanvas::getStaticClassRep()) || rep->isClass(GuiInputCtrl::getStaticClassRep()))
         << name;
   }

   // Gives a name's index in the list. A name that is not there gives names.size(), which is past
   // every real index.
   auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
   EXPECT_LT(at("GuiOrderProbe2"), at("guiorderprobe3"));
   EXPECT_LT(at("guiorderprobe3"), at("GuiOrderProbe10"));
   eval("Classes.delete();");
}
