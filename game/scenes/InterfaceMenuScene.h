#pragma once

// Registers the menu scene "interface menu" that the login chain opens: the menu object with its
// switcher and edit-screen controller, and the wait overlay.
void RegisterAccountScenes();
