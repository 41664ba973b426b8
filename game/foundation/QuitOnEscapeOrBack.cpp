/*
 * Asks on the key's press, not for as long as it is held.
 */
#include "game/foundation/QuitOnEscapeOrBack.h"

#include "engine/Engine.h"

void QuitOnEscapeOrBack::Update() {
    if (Input::GetKeyDown(KeyCode::Escape))
        Application::Quit();
}
