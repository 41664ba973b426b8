#pragma once
#include <memory>
#include <string>

#include "MenuFixture.h"
#include "backend/InProcessBackendClient.h"

class GameObject;

// The menu scene of a booted account, with more accounts on the same backend beside it.
class SocialFixture : public MenuFixture {
protected:
    // A new account logged in on its own client.
    std::shared_ptr<InProcessBackendClient> OtherPlayer(const std::string &deviceId);
    // Waits for one request of a client; its error fails the test.
    void Await(const std::function<void(std::function<void()> done, BackendClient::Failure fail)> &request);

    static void SetName(InProcessBackendClient &client, const std::string &name);
    static void SetDamage(InProcessBackendClient &client, int damage);
    static void SetPublicData(InProcessBackendClient &client, const std::map<std::string, std::string> &data);
    // The player's own user data on the server.
    UserDataMap ServerUserData();
    std::string ServerName();

    bool Shown(const std::string &path);
    std::string TextAt(const std::string &path);
    bool Watching() const;
    GameObject *Overlay() const;
};
