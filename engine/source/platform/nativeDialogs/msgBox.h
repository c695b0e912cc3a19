// Modal message boxes: a button set, an icon and the result code of the button pressed.
#pragma once

#include "platform/types.h"

enum MBButtons
{
   MBOk = 0,
   MBOkCancel = 1,
   MBRetryCancel = 2,
   MBSaveDontSave = 3,
   MBSaveDontSaveCancel = 4,
};

enum MBIcons
{
   MIWarning = 0,
   MIInformation = 1,
   MIQuestion = 2,
   MIStop = 3,
};

/// What messageBox returns; scripts see the same values as $MROk, $MRCancel, $MRRetry and $MRDontSave.
enum MBReturnVal
{
   MRNone = 0, ///< no button of the table was pressed
   MROk = 1,   ///< OK or Yes
   MRCancel = 2,
   MRRetry = 3,
   MRDontSave = 4, ///< No
};

namespace Platform
{
   /// Shows a modal box over the first engine window, with the window's mouse lock and hidden cursor
   /// suspended meanwhile; returns the MBReturnVal of the button pressed.
   S32 messageBox(const char* title, const char* message, S32 buttons = MBOkCancel, S32 icon = MIInformation);
}
