// The post-effect visualiser before any GUI exists: there is no "Canvas", so showing, hiding and opening
// say so and make nothing; bad arguments are refused by name.

new PostEffect(Watched)
{
   requirements = "None";
   texture[0] = "$inTex";
};
PfxVis::show();
PfxVis::hide();
PfxVis::open(Watched);
PfxVis::open(Watched, true);
echo("content control: \"" @ nameToID(PfxVisContent) @ "\"");
PfxVis::open(NotAnEffect);
PfxVis::onWindowClosed(Watched);
PfxVis::clear();
echo("cleared");
Watched.delete();
