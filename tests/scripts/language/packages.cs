// Packages layer replacement functions over existing ones; Parent:: reaches the function beneath.

function greet()
{
   return "hello";
}
function Tools::version()
{
   return "1.0";
}
function callGreet()
{
   // One call site, resolved on its first run and reused afterwards.
   return greet();
}

package Loud
{
   function greet()
   {
      return "LOUD " @ Parent::greet();
   }
   function onlyInLoud()
   {
      return "from Loud";
   }
   function Tools::version()
   {
      return Parent::version() @ "-loud";
   }
};

package Louder
{
   function greet()
   {
      return "!" @ Parent::greet() @ "!";
   }
};

echo("before: " @ greet() @ ", " @ callGreet() @ ", " @ Tools::version());
echo("isPackage(Loud) " @ isPackage(Loud) @ ", isPackage(Quiet) " @ isPackage(Quiet));

activatePackage(Loud);
echo("Loud: " @ greet() @ ", " @ callGreet() @ ", " @ onlyInLoud() @ ", " @ Tools::version());

activatePackage(Louder);
echo("Loud and Louder: " @ greet() @ ", " @ callGreet());

// Deactivating a package also deactivates the ones activated after it.
deactivatePackage(Loud);
echo("none active: " @ greet() @ ", " @ callGreet() @ ", " @ Tools::version());
echo("gone with its package: [" @ onlyInLoud() @ "]");

activatePackage(Louder);
echo("Louder alone: " @ callGreet());
deactivatePackage(Louder);

// A function declared while its package is active takes effect at once, and a base function declared
// while a package is active still lies beneath the package's version.
activatePackage(Loud);
package Loud
{
   function greet()
   {
      return "loud again, " @ Parent::greet();
   }
};
function greet()
{
   return "new base";
}
echo("redeclared: " @ callGreet());
deactivatePackage(Loud);
echo("base after: " @ callGreet());

// Activating twice is the same as once.
activatePackage(Louder);
activatePackage(Louder);
echo("twice: " @ callGreet());
deactivatePackage(Louder);
echo("off: " @ callGreet());
