/*
 * Drives the profile screen through its own fields and buttons and compares what the widgets show,
 * what the static player variables hold and what the backend has stored. The fixture opens page 7
 * of the menu and waits for the localization; a test then edits widgets, calls Save and reads the
 * server's copy back. Refused names, failed name changes and failed data saves each end
 * differently in the overlay, the watchdog and the open page, so the tests check these together.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"
#include "backend/Backend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/foundation/GameCloudPreference.h"
#include "game/foundation/LocalizationManager.h"
#include "game/foundation/StaticVariables.h"
#include "game/menus/AttributesOfChanges.h"
#include "game/menus/GeneralMenu.h"
#include "game/menus/social/MainProfilMenu.h"
#include "game/menus/social/avaterItem.h"
#include "ui/Animator.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/ScrollPager.h"
#include "ui/Text.h"
#include "ui/Toggle.h"

namespace {
struct ProfileScreen : SocialFixture {
    ProfileScreen() {
        profile = MainProfilMenu::instance;
        // A fatal assertion returns from its function and cannot stand in a constructor, so a
        // missing screen is recorded here and the constructor runs on.
        EXPECT_NE(profile, nullptr);
        menu = FindObjectOfType<GeneralMenu>();
        menu->SwitchUI(7);
        localization = GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
        // Localized compares real texts, so the table has to be loaded before a test body starts;
        // the wait gives up after five seconds.
        EXPECT_TRUE(Engine::RunUntil([&] { return localization->GetIsReady(); }, 5.0f));
    }
    // Sets the nickname and presses the real save button. The ten frames let the requests and the
    // screen's reaction to them finish, so the expectations that follow see the settled state.
    void Save(const std::string &nickName) {
        profile->creantePlayerName->SetText(nickName);
        Press("ProfilUI/btn save");
        Engine::RunFrames(10);
    }
    // Asks the server anew on each call. The marker "<absent>" keeps a key that was never saved
    // apart from one saved with an empty value.
    std::string Stored(const std::string &key) {
        UserDataMap data = ServerUserData();
        auto found = data.find(key);
        return found == data.end() ? "<absent>" : found->second.value;
    }
    std::string Localized(const std::string &key) {
        std::string text = localization->GetLocalizedValue(key);
        // Without this check an unknown key would yield the placeholder text, and a screen showing
        // the same placeholder would pass the comparison.
        EXPECT_NE(text, localization->missingTextString) << key;
        return text;
    }
    bool Reloaded() { return game.Loads("loading") > loadsAtStart; }

    MainProfilMenu *profile = nullptr;
    GeneralMenu *menu = nullptr;
    LocalizationManager *localization = nullptr;
    // Initialized after the base fixture and before the constructor body, so Reloaded counts only
    // loads that come later than the fixture's own start.
    int loadsAtStart = game.Loads("loading");
};

TEST_F(ProfileScreen, SavingWithoutANewNameStoresOnlyTheCardSettings) {
    std::string name = StaticVariables::PlayerName;
    // The test depends on this equality: Save(name) must hand over the current name, or a name
    // request would go out as well.
    ASSERT_EQ(profile->creantePlayerName->text(), name) << "the hub fills the nickname field";
    // Ones and zeros are mixed so that a lost or shifted flag changes the joined string.
    StaticVariables::visible = {1, 0, 1, 1, 0, 1, 1, 0, 1};
    profile->dropAvatar->SetValue(3);
    // Page 2 of the chooser stands for CN, which is what the log and the stored Region must show
    // below.
    profile->regionValue->SetPage(2, false);
    LogCapture log;
    Save(name);

    EXPECT_FALSE(log.Contains("New PlayerName"));
    EXPECT_TRUE(log.Contains("New Player Data <color=yellow>3 CN</color>"));
    EXPECT_TRUE(log.Contains("New Visibility <color=yellow>1,0,1,1,0,1,1,0,1</color>"));
    EXPECT_EQ(ServerName(), name);
    UserDataMap data = ServerUserData();
    for (auto [key, value] : {std::pair{"IconID", "3"}, {"Region", "CN"}, {"Visibility", "1,0,1,1,0,1,1,0,1"}}) {
        ASSERT_TRUE(data.count(key)) << key;
        EXPECT_EQ(data[key].value, value) << key;
        EXPECT_EQ(data[key].permission, UserDataPermission::Public) << key;
    }
    EXPECT_EQ(StaticVariables::avatar_id, 3);
    EXPECT_EQ(StaticVariables::region_name, "CN");
    EXPECT_FALSE(Shown("ProfilUI"));
    EXPECT_TRUE(Shown("GeneralUI"));
    EXPECT_FALSE(Overlay()->activeSelf());
    EXPECT_FALSE(Watching());
    // Closing the screen also has to leave its profile icons fully transparent.
    for (const Ref<Image> &icon : profile->iconProfill)
        EXPECT_EQ(icon->color.a, 0.0f);
}

TEST_F(ProfileScreen, ANameThatDiffersOnlyInLetterCaseIsSent) {
    // The second round is the one that matters: the current name is then "Alice", and a comparison
    // that ignores case would treat "alice" as unchanged and send nothing.
    for (std::string name : {"Alice", "alice"}) {
        // A successful save closes the screen, so each round opens it again.
        menu->SwitchUI(7);
        LogCapture log;
        Save(name);
        EXPECT_TRUE(log.Contains("New PlayerName <color=yellow>" + name + "</color>")) << name;
        EXPECT_EQ(ServerName(), name);
        EXPECT_EQ(StaticVariables::PlayerName, name);
        EXPECT_EQ(profile->creantePlayerName->text(), name);
        EXPECT_EQ(TextAt("GeneralUI/profile header/player name"), name) << "the hub's name texts follow";
        EXPECT_FALSE(Shown("ProfilUI"));
        EXPECT_FALSE(Watching());
    }
}

// A name the server refuses is the player's to change: a warning for 4 s, nothing saved, no reload.
TEST_F(ProfileScreen, ARefusedNameWarnsAndKeepsTheScreenOpen) {
    // The second account lives on the same backend, which makes "Bob" a taken name for the player.
    auto other = OtherPlayer("taken-name-device");
    SetName(*other, "Bob");
    struct Case {
        std::string name, key;
    };
    for (const Case &c :
         {Case{"Bob", "unavailableNickName"}, Case{"ab", "invalidNickName"}, Case{"new\tline", "invalidNickName"}}) {
        std::string before = StaticVariables::PlayerName;
        // Picks an avatar that must not reach the server; a stored IconID of 5 would show that the
        // card data went out despite the refusal.
        profile->dropAvatar->SetValue(5);
        Save(c.name);
        EXPECT_TRUE(Overlay()->activeSelf()) << c.name;
        EXPECT_EQ(TextAt("Windows over/blank/Text"), Localized(c.key)) << c.name;
        EXPECT_TRUE(Shown("Windows over/blank/bg/paper")) << c.name;
        // A refusal is still an answer, so the watchdog is no longer waiting, unlike after the
        // internal error in the next test.
        EXPECT_FALSE(Watching()) << c.name;
        EXPECT_TRUE(Shown("ProfilUI")) << c.name;

        Engine::RunFor(4.2f);
        EXPECT_FALSE(Overlay()->activeSelf()) << c.name;
        EXPECT_EQ(TextAt("Windows over/blank/Text"), "") << c.name;
        // Reads the paper's own flag, because Shown would report false anyway once the overlay
        // above it is inactive.
        EXPECT_FALSE(Part("Windows over/blank/bg/paper")->activeSelf()) << c.name;
        EXPECT_EQ(StaticVariables::PlayerName, before);
        EXPECT_EQ(ServerName(), before);
        EXPECT_NE(Stored("IconID"), "5") << "the card settings wait for an accepted name";
        EXPECT_TRUE(Shown("ProfilUI"));
    }
    // Leaves time for a delayed reload to show itself before the count is compared.
    Engine::RunFor(6.0f);
    EXPECT_FALSE(Reloaded());
    profile->creantePlayerName->SetText(std::string(30, 'x'));
    EXPECT_EQ(profile->creantePlayerName->text().size(), 25u) << "the field holds what the server accepts";
}

TEST_F(ProfileScreen, AFailedNameChangeLeavesTheWaitToTheWatchdog) {
    // Fails just the next name request. The card data is sent after the name is accepted, so no
    // player data may be logged, and the overlay and watchdog stay on.
    game.client->FailNext("UpdateDisplayName", BackendProtocol::InternalError, "store down");
    LogCapture log;
    Save("Carol");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error update new name"));
    EXPECT_TRUE(Overlay()->activeSelf());
    EXPECT_TRUE(Watching());
    EXPECT_NE(StaticVariables::PlayerName, "Carol");
    EXPECT_FALSE(log.Contains("New Player Data"));
}

TEST_F(ProfileScreen, AFailedSaveClosesTheScreenAndKeepsTheLocalProfile) {
    StaticVariables::region_name = "RU";
    profile->dropAvatar->SetValue(4);
    // Page 3 is DE, so a region_name still equal to RU proves that the failed save did not copy
    // the choice.
    profile->regionValue->SetPage(3, false);
    StaticVariables::visible[2] = 0;
    game.client->FailNext("UpdateUserData", BackendProtocol::InternalError, "store down");
    LogCapture log;
    // The unchanged name skips the name request and goes straight to UpdateUserData, the call set
    // to fail.
    Save(StaticVariables::PlayerName);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error update new player data"));
    EXPECT_FALSE(Shown("ProfilUI"));
    EXPECT_FALSE(Overlay()->activeSelf());
    EXPECT_TRUE(Watching()) << "the full reload follows";
    EXPECT_EQ(StaticVariables::avatar_id, 0);
    EXPECT_EQ(StaticVariables::region_name, "RU");
    EXPECT_EQ(StaticVariables::visible[2], 0) << "a visibility toggle takes effect at once";
}

TEST_F(ProfileScreen, NextLevelDamageComesFromTheLevelTable) {
    GameCloudPreference::instance->levelProgressions = {100, 250, 600};
    StaticVariables::AmountDamage = 42;
    struct Case {
        int level;
        std::string shown;
    };
    // The shown target is entry Level + 1, held at the last one: level 0 gives entry 1, 250; level
    // 1 gives entry 2, 600; levels 2 and 9 would run past the table and stay at 600.
    for (const Case &c : {Case{0, "42 / 250"}, Case{1, "42 / 600"}, Case{2, "42 / 600"}, Case{9, "42 / 600"}}) {
        StaticVariables::Level = c.level;
        profile->NextUpDamege();
        EXPECT_EQ(profile->amounDamageTextLvlText->text, c.shown) << "level " << c.level;
    }
    // After two frames the animator may still be blending into next_lvl or may have arrived, so
    // either state counts.
    Engine::RunFrames(2);
    EXPECT_TRUE(profile->next_lvl->GetNextAnimatorStateInfo(0).IsName("next_lvl") ||
                profile->next_lvl->GetCurrentAnimatorStateInfo(0).IsName("next_lvl"));
}

TEST_F(ProfileScreen, TheRegionChooserShowsTheStoredRegion) {
    struct Case {
        std::string stored;
        int pageBefore, pageAfter;
        std::string sent;
    };
    // Known codes move the pager: RU to 0, EN to 1, DE to 3. The unknown XX leaves page 1 alone,
    // and EN is sent because that is the page on view.
    for (const Case &c : {Case{"RU", 2, 0, "RU"}, Case{"EN", 0, 1, "EN"}, Case{"DE", 1, 3, "DE"},
                          Case{"XX", 1, 1, "EN"}, Case{"", 2, 2, "CN"}}) {
        profile->regionValue->SetPage(c.pageBefore, true);
        StaticVariables::region_name = c.stored;
        profile->DisplayingAflag();
        EXPECT_EQ(profile->regionValue->page(), c.pageAfter) << c.stored;
        EXPECT_FALSE(profile->regionValue->isSettling()) << "placed without gliding";
        // The region follows the pager's current page and not the argument, which is why 7 works
        // for every case.
        profile->RegoinUpdate(7);
        EXPECT_EQ(profile->region_value, c.sent) << c.stored;
    }
}

TEST_F(ProfileScreen, AChosenAvatarShowsAtOnceAndAfterTheMenuOpensAgain) {
    Image *shown = GameObject::Create("avatar picture")->AddComponent<Image>();
    menu->avatarImage.emplace_back(shown);
    profile->dropAvatar->SetValue(6);
    EXPECT_EQ(shown->sprite, menu->avatarSprites[6]);
    Save(StaticVariables::PlayerName);
    EXPECT_EQ(Stored("IconID"), "6");

    // The reopened screen is reached through the instance, since the fixture's pointer was taken
    // at the first opening.
    OpenMenu();
    EXPECT_EQ(MainProfilMenu::instance->dropAvatar->value(), 6);
    EXPECT_EQ(StaticVariables::avatar_id, 6);
}

TEST_F(ProfileScreen, EveryAvatarEntryCarriesItsLockParts) {
    profile->dropAvatar->Show();
    // The list entries are looked up one frame after the dropdown opens; their order must match
    // that of the sprites.
    Engine::RunFrames(1);
    std::vector<avaterItem *> entries = FindObjectsOfType<avaterItem>();
    ASSERT_EQ(entries.size(), menu->avatarSprites.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_NE(entries[i]->lockObj.get(), nullptr);
        EXPECT_EQ(entries[i]->myToggle.get(), entries[i]->gameObject()->GetComponent<Toggle>());
        EXPECT_EQ(entries[i]->arrayImg->sprite, menu->avatarSprites[i]);
        EXPECT_EQ(entries[i]->AttributesOfChangesCS(), FindObjectOfType<AttributesOfChanges>());
    }
    profile->dropAvatar->Hide();
}

TEST_F(ProfileScreen, TheFirstLiveScreenIsTheInstance) {
    GameObject::Create("second")->AddComponent<MainProfilMenu>();
    EXPECT_EQ(MainProfilMenu::instance, profile);
    Object::Destroy(profile->gameObject());
    Engine::RunFrames(1);
    // Destruction takes effect within the frame. The second screen, alive all along, does not move
    // up; the place stays empty until a new screen is added.
    EXPECT_EQ(MainProfilMenu::instance, nullptr);
    MainProfilMenu *third = GameObject::Create("third")->AddComponent<MainProfilMenu>();
    EXPECT_EQ(MainProfilMenu::instance, third);
}

TEST_F(ProfileScreen, TheVisibilityButtonsChooseWhatIsSaved) {
    // Each press flips one flag. From all ones, 3 goes off and on again while 8 and 0 stay off,
    // giving 0,1,1,1,1,1,1,1,0.
    for (int i : {3, 8, 3, 0})
        Press("ProfilUI/visibility/visible " + std::to_string(i));
    EXPECT_EQ(StaticVariables::visible[8], 0) << "a press takes effect before any save";
    Save(StaticVariables::PlayerName);
    EXPECT_EQ(Stored("Visibility"), "0,1,1,1,1,1,1,1,0");
}

TEST_F(ProfileScreen, ReverseParsVisibilityJoinsTheNineFlags) {
    // The pattern reads differently backwards, so the expected string also proves that index 0
    // comes first.
    StaticVariables::visible = {0, 0, 0, 1, 1, 1, 0, 1, 0};
    profile->ReverseParsVisibility();
    EXPECT_EQ(profile->visibility, "0,0,0,1,1,1,0,1,0");
}
} // namespace
