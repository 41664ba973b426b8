#pragma once

class Transform;

// The hangar's 3D preview of the player's tank with its gun and pen, standing in front of the menu's
// camera between the player's level and the mode buttons, and its loading icon on the canvas.
void BuildPlayerPreview(Transform *canvas);
