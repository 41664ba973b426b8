#pragma once

class EditMenu;
class GeneralMenu;
class Transform;

// The profile, leaderboard and clan screens of the menu scene, under the switcher's "ProfilUI",
// "LiderbordUI" and "ClanUI". `over` is the canvas's "Windows over" layer.
void BuildSocialMenuParts(GeneralMenu *general, EditMenu *edit, Transform *over);
