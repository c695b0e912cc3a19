// Handing a web address, a file or a folder to the desktop: the user's browser, the program associated
// with the file, the file browser. Each returns at once; the desktop's program runs on its own.
#pragma once

namespace Platform
{
   /// Opens the address in the user's web browser; false (with a console error) when there is no desktop
   /// to open it in.
   bool openWebBrowser(const char* address);
   /// Shows the folder in the desktop's file browser; the path is made full first.
   bool openFolder(const char* path);
   /// Opens the file with its associated program; the path is made full first.
   bool openFile(const char* path);
}
