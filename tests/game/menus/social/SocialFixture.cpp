/*
 * Turns the backend's callback requests into calls that return when the answer is there, and gives
 * tests short ways to look at the menu scene. Requests pass through Wait, which runs the engine
 * until the success or failure callback has set a flag. Reads copy their result out before they
 * signal completion, so the caller gets a filled value.
 */
#include "SocialFixture.h"

#include "backend/Backend.h"
#include "engine/Engine.h"
#include "game/foundation/StableConnectionSecure.h"
#include "game/menus/EditMenu.h"
#include "ui/Text.h"

namespace {
// Both callbacks write to a local flag, so the request has to answer within the five seconds
// allowed here; a timeout fails the test.
template <class F> void Wait(F &&request) {
    bool done = false;
    request([&] { done = true; },
            [&](const BackendError &e) {
                // An error ends the wait too, so the test reports the message at once and not a
                // timeout after it.
                ADD_FAILURE() << e.message;
                done = true;
            });
    EXPECT_TRUE(Engine::RunUntil([&] { return done; }, 5.0f));
}
} // namespace

std::shared_ptr<InProcessBackendClient> SocialFixture::OtherPlayer(const std::string &deviceId) {
    // Shares the service of the booted game, so names and public data of both accounts meet in one
    // store.
    auto client = std::make_shared<InProcessBackendClient>(game.service);
    Wait([&](auto done, auto fail) {
        client->LoginWithDeviceId(
            deviceId, true, [done](const LoginResult &) { done(); }, fail);
    });
    return client;
}

void SocialFixture::Await(const std::function<void(std::function<void()>, BackendClient::Failure)> &request) {
    Wait(request);
}

void SocialFixture::SetName(InProcessBackendClient &client, const std::string &name) {
    Wait([&](auto done, auto fail) {
        client.UpdateDisplayName(
            name, [done](const std::string &) { done(); }, fail);
    });
}

// The damage total is the server's own statistic, which battles add to and no client writes: set on the store.
void SocialFixture::SetDamage(InProcessBackendClient &client, int damage) {
    // The client must be logged in: its player id is the key to the account whose statistic is
    // set.
    std::string player = client.PlayerId();
    client.Service().Inspect(
        [&](BackendStore &s) { s.SetStatistic(s.FindAccountByPlayer(player)->seq, "AmountDamage", damage); });
}

void SocialFixture::SetPublicData(InProcessBackendClient &client, const std::map<std::string, std::string> &data) {
    Wait([&](auto done, auto fail) { client.UpdateUserData(data, UserDataPermission::Public, done, fail); });
}

UserDataMap SocialFixture::ServerUserData() {
    UserDataMap data;
    Wait([&](auto done, auto fail) {
        Backend::Client().GetUserData(
            {},
            [&, done](const UserDataMap &d) {
                data = d;
                done();
            },
            fail);
    });
    return data;
}

std::string SocialFixture::ServerName() {
    std::string name;
    Wait([&](auto done, auto fail) {
        Backend::Client().GetPlayerCombinedInfo(
            Backend::Client().PlayerId(),
            [&, done](const PlayerCombinedInfo &info) {
                name = info.displayName;
                done();
            },
            fail);
    });
    return name;
}

bool SocialFixture::Shown(const std::string &path) {
    GameObject *go = Part(path);
    // A mistyped path fails here; otherwise it would satisfy every test that expects something
    // hidden.
    EXPECT_NE(go, nullptr) << path;
    // An object under an inactive parent counts as hidden even when its own flag is on.
    return go && go->activeInHierarchy();
}

std::string SocialFixture::TextAt(const std::string &path) {
    GameObject *go = Part(path);
    Text *text = go ? go->GetComponent<Text>() : nullptr;
    return text ? text->text : "<none>";
}

bool SocialFixture::Watching() const {
    return StableConnectionSecure::instance && StableConnectionSecure::instance->isTimeOutListening;
}

GameObject *SocialFixture::Overlay() const {
    return EditMenu::instance ? EditMenu::instance->blankWindow.get() : nullptr;
}
