// Handing a web address, a file or a folder to the desktop: the user's browser, the program associated
// with the file, the file browser. Each returns at once; the desktop's program runs on its own.
#pragma once

namespace Platform
{
   /// Opens an http or https address (or a file:// address of an existing local file) in the user's web
   /// browser; false (with a console error) for any other address, or when the browser cannot start.
   bool openWebBrowser(const char* address);
   /// Shows the folder in the desktop's file browser; the path is made full first.
   bool openFolder(const char* path);
   /// Opens the file with its associated program; the path is made full first.
   bool openFile(const char* path);
}
