// The script methods both drop-down selectors offer, written once: each selector's source file expands
// them for its own class.
#pragma once

#include "console/console.h"
#include "gui/controls/guiPopUpMenuBase.h"

#include <cstdio>
#include <cstdlib>

namespace PopUpMenuConsole
{
   /// "R G B" words as a colour (missing ones 0, alpha 255).
   inline ColorI colour(const char* text)
   {
      // The zeros matter because sscanf writes only the numbers it manages to convert and stops at
      // the first word that is not an integer, leaving the remaining variables untouched. So "255
      // 128" gives 255, 128, 0, and "red" leaves all three at 0, which is black. Commas end the
      // reading too: "10,20,30" gives 10, 0, 0. Without the preset values the unread channels
      // would be indeterminate when the lines below read them.
      S32 v[3] = {0, 0, 0};
      // A null text is swapped for an empty one because sscanf needs a real string to read; the
      // empty one converts nothing and so yields black. Each %d skips leading white space, so runs
      // of spaces or tabs between the words are accepted. A fourth word is not looked at: "255 0 0
      // 128" is still opaque red. A decimal point stops the reading, so "1.5 2 3" gives 1, 0, 0.
      std::sscanf(text ? text : "", "%d %d %d", &v[0], &v[1], &v[2]);
      // The clamp has to happen while the value is still an S32. Narrowing to U8 keeps only the
      // value modulo 256, so an unclamped 300 would turn into 44 and -1 into 255; here they become
      // 255 and 0. Values from 0 to 255 pass through unchanged.
      auto channel = [](S32 x) { return U8(x < 0 ? 0 : x > 255 ? 255 : x); };
      // Words in, colour out, traced once: "300 -5 12" is read as 300, -5, 12, clamped to 255, 0,
      // 12 and returned with alpha 255. A colour comes back whatever the text was, so addScheme
      // below needs no failure path for its three colour arguments.
      return ColorI(channel(v[0]), channel(v[1]), channel(v[2]), 255);
   }
}

// Expand this at file scope, once per class. The two numbers after the return type bound argc,
// which counts two leading entries before the script's own arguments: add with 3 to 5 takes one to
// three, starting at argv[2]. Optional arguments test argc first, so argv is not read past its
// end; a left-out scriptCallback counts as true, a left-out id as -1 and a left-out scheme as 0.
// Each line but the last ends in a backslash, and those lines are joined before comments are
// stripped, so a double-slash comment inside would swallow the rest of the macro.
#define DEFINE_POPUP_MENU_METHODS(className)                                                                      \
   ConsoleMethod(className, add, void, 3, 5, "(name, [id], [scheme]) - adds an entry.")                          \
   {                                                                                                             \
      object->addEntry(argv[2], argc > 3 ? dAtoi(argv[3]) : -1, argc > 4 ? U32(dAtoi(argv[4])) : 0);            \
   }                                                                                                             \
   ConsoleMethod(className, addScheme, void, 6, 6, "(id, fontColor, fontColorHL, fontColorSEL) - a scheme.")      \
   {                                                                                                             \
      object->addScheme(dAtoi(argv[2]), PopUpMenuConsole::colour(argv[3]), PopUpMenuConsole::colour(argv[4]),     \
                        PopUpMenuConsole::colour(argv[5]));                                                      \
   }                                                                                                             \
   ConsoleMethod(className, setText, void, 3, 3, "(text) - the shown text.")                                     \
   {                                                                                                             \
      object->setText(argv[2]);                                                                                  \
   }                                                                                                             \
   ConsoleMethod(className, getText, const char*, 2, 2, "() - the shown text.")                                  \
   {                                                                                                             \
      return object->getText();                                                                                  \
   }                                                                                                             \
   ConsoleMethod(className, clear, void, 2, 2, "() - removes every entry.")                                      \
   {                                                                                                             \
      object->clear();                                                                                           \
   }                                                                                                             \
   ConsoleMethod(className, sort, void, 2, 2, "() - sorts the entries by text.")                                 \
   {                                                                                                             \
      object->sort();                                                                                            \
   }                                                                                                             \
   ConsoleMethod(className, sortID, void, 2, 2, "() - sorts the entries by id.")                                 \
   {                                                                                                             \
      object->sortByID();                                                                                        \
   }                                                                                                             \
   ConsoleMethod(className, forceOnAction, void, 2, 2, "() - opens the list.")                                   \
   {                                                                                                             \
      object->onAction();                                                                                        \
   }                                                                                                             \
   ConsoleMethod(className, forceClose, void, 2, 2, "() - closes the list.")                                     \
   {                                                                                                             \
      object->closePopUp();                                                                                      \
   }                                                                                                             \
   ConsoleMethod(className, getSelected, S32, 2, 2, "() - the selected entry's id, 0 for none.")                 \
   {                                                                                                             \
      return object->getSelected();                                                                              \
   }                                                                                                             \
   ConsoleMethod(className, setSelected, void, 3, 4, "(id, [scriptCallback]) - selects the entry with the id.")   \
   {                                                                                                             \
      object->setSelected(dAtoi(argv[2]), argc < 4 || stringToBool(argv[3]));                                    \
   }                                                                                                             \
   ConsoleMethod(className, setFirstSelected, void, 2, 3, "([scriptCallback]) - selects the first entry.")       \
   {                                                                                                             \
      object->setFirstSelected(argc < 3 || stringToBool(argv[2]));                                               \
   }                                                                                                             \
   ConsoleMethod(className, setNoneSelected, void, 2, 2, "() - selects nothing.")                                \
   {                                                                                                             \
      object->setNoneSelected();                                                                                 \
   }                                                                                                             \
   ConsoleMethod(className, getTextById, const char*, 3, 3, "(id) - the text of the entry with the id.")         \
   {                                                                                                             \
      return Con::getReturnBuffer(object->getTextById(dAtoi(argv[2])));                                          \
   }                                                                                                             \
   ConsoleMethod(className, setEnumContent, void, 4, 4, "(class, enum) - adds an enumeration's labels.")         \
   {                                                                                                             \
      object->setEnumContent(argv[2], argv[3]);                                                                  \
   }                                                                                                             \
   ConsoleMethod(className, findText, S32, 3, 3, "(text) - the id of the entry with the text, or -1.")           \
   {                                                                                                             \
      return object->findText(argv[2]);                                                                          \
   }                                                                                                             \
   ConsoleMethod(className, size, S32, 2, 2, "() - the number of entries.")                                      \
   {                                                                                                             \
      return object->size();                                                                                     \
   }                                                                                                             \
   ConsoleMethod(className, replaceText, void, 3, 3, "(doReplaceText) - whether the text follows the choice.")   \
   {                                                                                                             \
      object->replaceText(dAtoi(argv[2]) != 0);                                                                  \
   }                                                                                                             \
   ConsoleMethod(className, clearEntry, void, 3, 3, "(id) - removes the entry with the id.")                     \
   {                                                                                                             \
      object->clearEntry(dAtoi(argv[2]));                                                                        \
   }
