#pragma once
#include <string>

#include "engine/Component.h"

// Shows the localised text of its key in the text widget of its own object, looked up once when
// it starts.
class LocalizedText : public Component {
public:
    std::string key;
    void Start() override;
};
