// Packages: a package replaces functions while it is active, and its functions can call the ones they
// replace through Parent::.

function greeting(%name)
{
   return "Good evening, " @ %name @ ".";
}

package Festival
{
   function greeting(%name)
   {
      return Parent::greeting(%name) @ " The lanterns are lit tonight!";
   }
};

echo("Packages:");
echo("   " @ greeting("traveller"));
activatePackage(Festival);
echo("   " @ greeting("traveller"));
deactivatePackage(Festival);
echo("   " @ greeting("traveller"));
echo("");
