// The window's accelerator table: menu accelerator entries merged into system accelerators, and the
// lookup the message pump makes for each key-down.
#include "windowManager/win32/win32Window.h"

#include "platform/event.h"
#include "windowManager/win32/winKeyboard.h"

namespace
{
   // Builds the table form of a menu entry, which both the merge and the key lookup compare. The
   // key code is turned into a virtual key, and the command is cut to 16 bits, so code that
   // matches commands has to cut its side the same way, as removeAccelerators does.
   Win32Window::Accelerator systemAcceleratorOf(const Win32Window::MenuAccelerator& entry)
   {
      Win32Window::Accelerator accelerator;
      accelerator.flags = Win32Window::AcceleratorVirtualKey;
      if (entry.modifiers & InputModifier::Shift)
         accelerator.flags |= Win32Window::AcceleratorShift;
      if (entry.modifiers & InputModifier::Ctrl)
         accelerator.flags |= Win32Window::AcceleratorControl;
      if (entry.modifiers & InputModifier::Alt)
         accelerator.flags |= Win32Window::AcceleratorAlt;
      accelerator.key = U16(WinKeyboard::translateToVirtualKey(entry.keyCode));
      accelerator.command = U16(entry.command);
      return accelerator;
   }
}

void Win32Window::addAccelerators(const Vector<MenuAccelerator>& entries)
{
   for (const MenuAccelerator& entry : entries)
   {
      const Accelerator accelerator = systemAcceleratorOf(entry);
      bool merged = false;
      for (Accelerator& existing : mAccelerators)
      {
         // A known command is rewritten in place: command 7 on Ctrl+S, added again as Ctrl+D,
         // keeps its slot and answers only Ctrl+D.
         if (existing.command == accelerator.command)
         {
            existing = accelerator;
            merged = true;
            break;
         }
         if (existing.flags == accelerator.flags && existing.key == accelerator.key)
         {
            merged = true; // those keys already send another command
            break;
         }
      }
      if (!merged)
         mAccelerators.push_back(accelerator);
   }
}

// Matches by command alone, so an entry that addAccelerators dropped because its keys were taken
// removes nothing here. One erase per entry is enough, since a command already in the table is
// never appended again.
void Win32Window::removeAccelerators(const Vector<MenuAccelerator>& entries)
{
   for (const MenuAccelerator& entry : entries)
      for (U32 i = 0; i < mAccelerators.size(); ++i)
         if (mAccelerators[i].command == U16(entry.command))
         {
            mAccelerators.erase(i);
            break;
         }
}

bool Win32Window::translateAccelerator(U32 virtualKey, U32& command) const
{
   const U32 held = WinKeyboard::getEngineModifiers();
   U8 flags = AcceleratorVirtualKey;
   if (held & InputModifier::Shift)
      flags |= AcceleratorShift;
   if (held & InputModifier::Ctrl)
      flags |= AcceleratorControl;
   if (held & InputModifier::Alt)
      flags |= AcceleratorAlt;
   // The flags must be equal, not merely contained: with Ctrl+Shift held, an accelerator for
   // Ctrl+S does not fire. Without a match, command keeps the caller's value.
   for (const Accelerator& accelerator : mAccelerators)
      if (accelerator.key == virtualKey && accelerator.flags == flags)
      {
         command = accelerator.command;
         return true;
      }
   return false;
}
