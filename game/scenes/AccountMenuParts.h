#pragma once

class EditMenu;
class Transform;

// The account's parts of the menu scene: the news panel, the two reward windows and the pending-reward
// chain, the profile hub, the other player's card window and the hangar preview. `over` is the canvas's
// "Windows over" layer.
void BuildAccountMenuParts(Transform *canvas, Transform *over, EditMenu *edit);
