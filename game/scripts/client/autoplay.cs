// The newcomer's run without a display: twenty seconds of the fly-by, then a short walk towards the lake
// with a shot and a chat line, a screenshot of what the player sees, and the end of the run.

function onPlaying()
{
   echo("autoplay: watching the fly-by");
   schedule(21000, 0, autoplayWalk);
}

function autoplayWalk()
{
   commandToServer('SkipFlyBy');
   echo("autoplay: walking");
   $mvForwardAction = 1;
   schedule(2500, 0, autoplayShoot);
}

function autoplayShoot()
{
   $mvForwardAction = 0;
   $mvPitch += 0.25;
   $mvTriggerCount0++;
   commandToServer('Chat', "Hello from the outpost");
   schedule(2500, 0, autoplayLookUp);
}

function autoplayLookUp()
{
   $mvPitch -= 0.35;
   schedule(1500, 0, autoplayShot);
}

function autoplayShot()
{
   screenShot($Game::autoplayShot, "PNG");
   schedule(500, 0, autoplayEnd);
}

function autoplayEnd()
{
   echo("Screenshot saved to " @ $Game::autoplayShot);
   quit();
}
