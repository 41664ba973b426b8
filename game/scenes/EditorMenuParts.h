#pragma once

class EditMenu;
class GeneralMenu;
class Transform;

// The menus' parts of the menu scene: the switcher's buttons and the sound switch on the main screen, and
// the edit screen with its gun panel holders, the pen and tank editors and their purchase windows (under
// `over`, the canvas's "Windows over" layer).
void BuildEditorMenuParts(Transform *canvas, Transform *over, GeneralMenu *general, EditMenu *edit);
