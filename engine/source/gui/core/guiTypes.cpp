// The GUI's console types.
#include "gui/core/guiTypes.h"

#include "console/console.h"
#include "gui/core/guiControlProfile.h"

// Converts two GUI field types between memory and console text. Spacings are read and written in
// the order top, bottom, left, right, while a profile pointer can only be read.
ConsoleType(TypeRectSpacingI, RectSpacingI, "RectSpacingI")

ConsoleGetType(TypeRectSpacingI)
{
   const RectSpacingI* spacing = static_cast<const RectSpacingI*>(dptr);
   char* text = Con::getReturnBuffer(64);
   dSprintf(text, 64, "%d %d %d %d", spacing->top, spacing->bottom, spacing->left, spacing->right);
   return text;
}

ConsoleSetType(TypeRectSpacingI)
{
   RectSpacingI* spacing = static_cast<RectSpacingI*>(dptr);
   // The constructor takes left, top, bottom, right, so the four values are reordered: { 1, 2, 3,
   // 4 } calls RectSpacingI(3, 1, 2, 4), giving top 1, bottom 2, left 3 and right 4.
   if (argc == 1)
      dSscanf(argv[0], "%d %d %d %d", &spacing->top, &spacing->bottom, &spacing->left, &spacing->right);
   else if (argc == 4)
      *spacing = RectSpacingI(dAtoi(argv[2]), dAtoi(argv[0]), dAtoi(argv[1]), dAtoi(argv[3]));
   else
      Con::printf("RectSpacingI must be set as { t, b, l, r } or \"t b l r\"");
}

ConsoleType(TypeGuiProfile, GuiControlProfile*, "GuiProfile")

ConsoleGetType(TypeGuiProfile)
{
   // The field holds a pointer, so dptr is the address of that pointer and needs one more
   // dereference.
   GuiControlProfile* profile = *static_cast<GuiControlProfile**>(dptr);
   char* text = Con::getReturnBuffer(256);
   if (!profile)
      text[0] = 0;
   else if (profile->getName())
      dSprintf(text, 256, "%s", profile->getName());
   else
      dSprintf(text, 256, "%d", S32(profile->getId()));
   return text;
}

ConsoleSetType(TypeGuiProfile)
{
   // The profile fields are protected: their setters look the name up and never store through here.
}
