// The game's directory mounted and made the current one, as when the game runs, for as long as the object
// lives, so that tests can run the game's own content scripts and the files they name are found.
#pragma once

#include "../core/fsTestSupport.h"
#include "console/console.h"
#include "core/volume.h"
#include "platform/platformVolume.h"

#include <string>

class GameContent
{
public:
   /// Mounts the game's directory under the root name and makes it the current directory.
   explicit GameContent(const char* rootName) : mGame(Platform::FS::createNativeFS(SKELMORE_SOURCE_DIR "/game"))
   {
      Varnok::FS::Mount(rootName, mGame);
      mCwd = Varnok::FS::GetCwd();
      Varnok::FS::SetCwd(Varnok::Path((std::string(rootName) + ":/").c_str()));
   }
   /// The current directory comes back and the directory is unmounted.
   ~GameContent()
   {
      Varnok::FS::SetCwd(mCwd);
      if (mGame->getChangeNotifier())
         mGame->getChangeNotifier()->stopNotifier();
      Varnok::FS::Unmount(mGame);
   }
   GameContent(const GameContent&) = delete;
   GameContent& operator=(const GameContent&) = delete;

   /// Runs a script of the game's directory (a path below it); false when it cannot be read.
   bool run(const char* script) const
   {
      const std::string text = fstest::readHostFile(std::string(SKELMORE_SOURCE_DIR "/game/") + script);
      if (text.empty())
         return false;
      Con::evaluate(text.c_str());
      return true;
   }

private:
   Varnok::FS::FileSystemRef mGame;
   Varnok::Path mCwd;
};
