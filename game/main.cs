// Skelmore start-up script.
echo("Skelmore");
quit();
