// The edit control of an inspector row, found by its name: the class of the row's editor, the target's id
// and the row's caption. Whole-number rows edit in a slider box, the rest in a text edit.
function inspectorEdit(%target, %caption)
{
   %name = "IE_GuiTextEditCtrl_" @ %target.getId() @ "_" @ %caption @ "_Field";
   if (!isObject(%name))
      %name = "IE_GuiTextEditSliderCtrl_" @ %target.getId() @ "_" @ %caption @ "_Field";
   return %name;
}
