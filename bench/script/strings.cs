// String building: 3000 lines of 100 numbers each, by concatenation.
enableWinConsole(true);
function strings()
{
   for (%row = 0; %row < 3000; %row++)
   {
      %line = "";
      for (%i = 0; %i < 100; %i++)
         %line = %line @ %i + %row @ ",";
   }
   return %line;
}
echo("strings = " @ strings());
quit();
