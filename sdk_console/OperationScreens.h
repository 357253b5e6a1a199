#pragma once
// The console's operation screens: user and partner accounts (LoginScreen), push notices
// (PushScreen), content windows, maintenance, coupon and policy addresses (ContentsScreen), the
// Play Games service (PlayGameServiceScreen) and Game Center (GameCenterScreen). Each draws only
// while MainScreen::CurrentScreen holds its value; answers go to MainScreen::WriteLog.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sdk_console/MainScreen.h"

namespace BattleGame {

class LoginScreen final : public ConsoleComponent {
public:
    enum class UIMode { NORMAL = 0, LOGIN = 1, CHANGE = 2, ADD = 3 };
    struct Type {
        tenza::LoginProviderType type = tenza::LoginProviderType::NONE;
        std::string name;
    };
    struct AddPartner : Type {
        int gameAccountNo = 0;
        bool isEnd = false;  // false: the platform offers to load or merge that account
    };

    UIMode mode = UIMode::NORMAL;
    std::vector<Type> types = DefaultTypes();
    std::vector<AddPartner> addPartners;

    static std::vector<Type> DefaultTypes();

    using Completion = std::function<void(const tenza::TenzaJSONResult&)>;
    // A flagged request whose action sends its own operation and ends in `Completion`, which
    // replaces the log with the answer's text.
    void RequestToSDK(const std::string& label, const std::function<void(Completion)>& action);

    // The two labels of the account view.
    std::string StatusText() const;
    std::string PartnerInfoText() const;

    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "LoginScreen"; }

private:
    void DrawAccountView(IConsoleGui& gui, MainScreen& main);
    void DrawProviderList(IConsoleGui& gui, MainScreen& main);
    bool Pending() const;
    void LogOutLocally();
};

class PushScreen final : public ConsoleComponent {
public:
    std::string mDeviceToken;

    void OnStart() override;
    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "PushScreen"; }
};

// A push token as it may be shown: its first four characters, "***" and its length.
std::string MaskDeviceToken(const std::string& token);

class ContentsScreen final : public ConsoleComponent {
public:
    bool m_showAlwaysCheckBox = true;
    bool m_showTodayCheckBox = false;

    // Fills `out` with `size` cryptographically random bytes; false when it cannot.
    using RandomSource = std::function<bool(unsigned char* out, std::size_t size)>;
    // OpenSSL's RAND_bytes by default; empty puts it back.
    static void SetRandomSource(RandomSource source);
    // The coupon nonce of two bytes, the first the lowest: 0 to 65535.
    static int32_t NonceFromBytes(unsigned char first, unsigned char second);

    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "ContentsScreen"; }

private:
    void ShowCoupon(MainScreen& main);
};

class PlayGameServiceScreen final : public ConsoleComponent {
public:
    tenza::GetPlayGameServiceType serviceTypeResult = tenza::GetPlayGameServiceType::Null;
    bool isConnected = false;

    void OnStart() override;
    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "PlayGameServiceScreen"; }

private:
    void ReadState();
};

class GameCenterScreen final : public ConsoleComponent {
public:
    void OnGUI(IConsoleGui& gui) override;
    const char* scopeName() const override { return "GameCenterScreen"; }
};

}  // namespace BattleGame
