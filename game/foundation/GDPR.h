/*
 * Declares a consent screen with one question panel and a result panel for each answer. Both
 * answer handlers go through Answer, so storing the choice and switching the panels happen in one
 * place.
 */
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class Text;

// The ad-consent screen, shown until the player has answered once.
class GDPR : public Component {
public:
    Ref<GameObject> mainPanel;
    Ref<GameObject> yesPanel;
    Ref<GameObject> noPanel;
    Ref<Text> mainText;
    // Begins with a space because Start joins it directly to LeadIn, giving "Tanks personalises
    // ...".
    std::string mainString =
        " personalises your advertising experience through its ad network. The ad network and its partners may "
        "collect and process personal data such as device identifiers, location data and other demographic and "
        "interest data to tailor the ads to you. By consenting you will see ads that you may find more relevant. "
        "You can learn more through the privacy policy below. By agreeing you confirm that you are over the age of "
        "16 and would like to see personalised ads.";
    std::string privacyPolicyUrl = "https://ads.example/privacy";

    static constexpr const char *LeadIn = "Tanks";

    void Start() override;
    void onYesClick();
    void onNoClick();
    void onPLClick();
    void onCloseClick();

private:
    // Takes 1 for yes and 0 for no, and stores the number as it is.
    void Answer(int yes);
};
