/*
 * Builds each research widget by hand on bare game objects, feeds it a value and reads back what
 * it shows, without booting the game. Most tests run a table of inputs and expected results
 * through one loop, so a new case is usually a new row. The fixture supplies the engine that the
 * objects live in and resets the static variables after each test, because one test overwrites the
 * shared price lists.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/EngineContext.h"
#include "game/armoury/GunCreateManager.h"
#include "game/armoury/ItemBasaGun.h"
#include "game/armoury/PricsBasaGun.h"
#include "game/armoury/nameGunField.h"
#include "game/foundation/StaticVariables.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Text.h"

namespace {
struct Widgets : ::testing::Test {
    // A destructor body runs before the members are destroyed, so the reset happens while the
    // engine still exists.
    ~Widgets() override { StaticVariables::ResetToInitialValues(); }
    EngineContext engine;
};

struct TileParts {
    ItemBasaGun *tile;
    Image *icon;
    Button *button;
};

// Image and Button sit on the icon child while the four state groups hang directly under the root.
// The tile's object references are assigned here by hand because no scene supplies them.
TileParts MakeTile() {
    GameObject *root = GameObject::Create("tile");
    ItemBasaGun *tile = root->AddComponent<ItemBasaGun>();
    GameObject *icon = GameObject::Create("icon", root->transform());
    Image *image = icon->AddComponent<Image>();
    Button *button = icon->AddComponent<Button>();
    tile->iconCun = icon;
    tile->time_obj = GameObject::Create("time", root->transform());
    tile->investigate_obj = GameObject::Create("investigate", root->transform());
    tile->price = GameObject::Create("price", root->transform());
    tile->lock_obj = GameObject::Create("lock", root->transform());
    return {tile, image, button};
}

TEST_F(Widgets, EachTileStateShowsItsOwnGroupAndDimsTheIconUnlessResearched) {
    TileParts parts = MakeTile();
    ItemBasaGun *tile = parts.tile;
    struct Row {
        int state;
        bool time, investigate, price, lock;
    };
    const Row rows[] = {{0, false, false, true, false},
                        {1, true, false, false, false},
                        {2, false, true, false, false},
                        {3, false, false, false, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.state);
        tile->ItemGunBasaControll(row.state);
        EXPECT_EQ(tile->time_obj->activeSelf(), row.time);
        EXPECT_EQ(tile->investigate_obj->activeSelf(), row.investigate);
        EXPECT_EQ(tile->price->activeSelf(), row.price);
        EXPECT_EQ(tile->lock_obj->activeSelf(), row.lock);
        EXPECT_EQ(parts.button->interactable, row.state == 0);
        EXPECT_FLOAT_EQ(parts.icon->color.a, row.state == 0 ? 1.0f : 0.5f);
    }
    // State 2 gives the unknown states something visible to preserve: its group must stay shown
    // and the button must stay disabled.
    tile->ItemGunBasaControll(2);
    for (int other : {-1, 4, 99})
        tile->ItemGunBasaControll(other);
    EXPECT_TRUE(tile->investigate_obj->activeSelf()) << "an unknown state changes nothing";
    EXPECT_FALSE(parts.button->interactable);
}

TEST_F(Widgets, TimeTextIsATimeSpanWithDaysAndSign) {
    // The day part appears from 86400 on: 90061 is 86400 + 3600 + 60 + 1, hence 1.01:01:01. The
    // last case covers a magnitude, 2147483648, that does not fit in an int.
    const std::pair<int, const char *> cases[] = {
        {60, "00:01:00"},    {0, "00:00:00"},         {3599, "00:59:59"},
        {86399, "23:59:59"}, {86400, "1.00:00:00"},   {90061, "1.01:01:01"},
        {-5, "-00:00:05"},   {-90061, "-1.01:01:01"}, {INT32_MIN, "-24855.03:14:08"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(GunCreateManager::TimeText(seconds), text) << seconds;
}

TEST_F(Widgets, GoldPriceOfAResearchIsOnePerFullTenMinutesAtLeastOne) {
    GunCreateManager *manager = GameObject::Create("research")->AddComponent<GunCreateManager>();
    manager->timeOpenCount = 3600;
    // Each pair is elapsed time and price. With 1199 seconds left there is one full 600, with 1200
    // there are two, and ten seconds past the end still costs 1.
    const std::pair<int, int> cases[] = {{3600 - 60, 1},   {3600 - 1199, 1}, {3600 - 1200, 2}, {3600 - 1799, 2},
                                         {3600 - 1800, 3}, {3600 - 3600, 6}, {3600 + 10, 1},   {0, 6}};
    for (const auto &[elapsed, price] : cases) {
        manager->result_time = elapsed;
        EXPECT_EQ(manager->BuyBasaGunClass.goldPrice(), price) << "left " << 3600 - elapsed;
    }
}

TEST_F(Widgets, DefaultGunNameFollowsTheLanguageSettingWithOneIndexForBothLists) {
    struct Case {
        const char *language; // nullptr: no setting
        bool russian;
    };
    const Case cases[] = {{"RU", true}, {"EN", false}, {"ru", false}, {nullptr, false}, {"NONE", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language ? c.language : "(none)");
        if (c.language)
            PlayerPrefs::SetString("settings_Language", c.language);
        else
            PlayerPrefs::DeleteKey("settings_Language");
        // The first seeding predicts the index; the second rewinds the generator so the field
        // draws the same number.
        Random::InitState(7);
        size_t expected = static_cast<size_t>(Random::Range(0, 11));
        Random::InitState(7);
        GameObject *field = GameObject::Create("name field");
        // The object stays inactive until myInputField is assigned, since the name is expected as
        // soon as the object is activated.
        field->SetActive(false);
        InputField *input = field->AddComponent<InputField>();
        field->AddComponent<nameGunField>()->myInputField = input;
        field->SetActive(true);
        const auto &names = c.russian ? nameGunField::nameGunRU : nameGunField::nameGunDefault;
        EXPECT_EQ(input->text(), names[expected]);
    }
}

TEST_F(Widgets, PriceTextsShowTheCatalogPricesForAsManyKindsAsThereAreTexts) {
    StaticVariables::Price_BasaGun_PA = {0, 1500, 3000, 5000, 8000, 12000};
    StaticVariables::Price_BasaGun_GL = {0, 150, 300, 500, 800, 1200};
    PricsBasaGun prices;
    std::vector<Text *> texts;
    for (int i = 0; i < 8; ++i)
        texts.push_back(GameObject::Create("t")->AddComponent<Text>());
    // Text i shows price i, so texts[4], the second glue text, gets 150. In the second round eight
    // texts meet six prices: texts[5] takes the last one and texts[6] keeps its empty string.
    prices.pricePA = {texts[0], texts[1], texts[2]};
    prices.priceGL = {texts[3], texts[4]}; // fewer glue texts than paper texts
    prices.LoadText();
    EXPECT_EQ(texts[2]->text, "3000");
    EXPECT_EQ(texts[4]->text, "150");
    PricsBasaGun tooMany;
    for (int i = 0; i < 8; ++i)
        tooMany.pricePA.emplace_back(texts[static_cast<size_t>(i)]);
    tooMany.LoadText();
    EXPECT_EQ(texts[5]->text, "12000");
    EXPECT_EQ(texts[6]->text, "") << "no seventh kind";
}
} // namespace
