/*
 * Draws the console's SDK test screens anew on each OnGUI pass; a click hands MainScreen a closure
 * that calls TenzaSDK, and the answer comes back through a handler. LoginScreen keeps the most
 * state: TenzaGameStatus holds the current account and provider, while addPartners holds added
 * partners, where an unfinished entry disables the other account operations until it is
 * overwritten, loaded or cancelled. The remaining screens send mostly fixed requests, but
 * ContentsScreen draws a random nonce for coupons and PlayGameServiceScreen re-reads its state
 * after connecting or disconnecting. Answer handlers hold engine::Ref handles and copied values
 * because they can run after the pass that sent the request.
 */
#include "sdk_console/OperationScreens.h"

#include <openssl/rand.h>

#include <tuple>
#include <utility>

#include "engine/Format.h"
#include "engine/Log.h"
#include "services/TenzaSupport.h"
#include "sdk_console/ClientSetting.h"
#include "sdk_console/Utils.h"

namespace BattleGame {

using tenza::LoginProviderType;
using tenza::TenzaDevice;
using tenza::TenzaJSONResult;
using tenza::TenzaResultHandler;
using tenza::TenzaSDK;
using Status = MainScreen::SampleScreenStatus;

namespace {

// isSuccess() alone is not enough to change local state: adding a partner handles answers where it
// is true and the code still reports that another account can be loaded or merged. Callers that
// need a plain success test both here.
bool BothSucceed(const TenzaJSONResult& r) {
    return r.isSuccess() && r.getReturnCode() == tenza::TenzaError::NO_ERROR;
}

int AccountOf(const TenzaJSONResult& r) { return tenza::TenzaParamUtils::AsInt(r.Response()["game_account_no"]); }

// Goes through setCurrentScreen, unlike the Play Games and Game Center screens, which assign
// CurrentScreen directly when they leave.
bool ReturnMain(IConsoleGui& gui, MainScreen& main, const char* label = "Return Main") {
    if (!UIUtils::SettingButton(gui, label)) return false;
    main.setCurrentScreen(Status::MainScreen);
    return true;
}

}  // namespace

// ---- LoginScreen ----

std::vector<LoginScreen::Type> LoginScreen::DefaultTypes() {
    // The list order is the button order in DrawProviderList. The name is both the button text and
    // the request label, while the enum value is what reaches the SDK.
    return {
        {LoginProviderType::ZORBEL, "Zorbel"},
        {LoginProviderType::FACEBOOK, "Facebook"},
        {LoginProviderType::GOOGLE, "Google"},
        {LoginProviderType::NAVER, "Naver"},
        {LoginProviderType::ZORBEL_GLOBAL, "Zorbel Global"},
        {LoginProviderType::GUEST, "Guest"},
        {LoginProviderType::GOOGLE_PLAY_GAME_SERVICES, "Play Game Service"},
        {LoginProviderType::TWITTER, "Twitter"},
        {LoginProviderType::LINE, "Line"},
        {LoginProviderType::ZORBEL_JP, "Zorbel JP"},
    };
}

// True while some added partner still has isEnd false. The account view then turns off login,
// logout and adding, and turns on Overwrite, Load and Cancel instead. An empty list counts as not
// pending.
bool LoginScreen::Pending() const {
    for (const auto& p : addPartners)
        if (!p.isEnd) return true;
    return false;
}

// Shared by Logout and Disconnect, which call it only after BothSucceed. Partners, account number
// and provider are dropped together, so no added partner outlives the account it was attached to.
void LoginScreen::LogOutLocally() {
    addPartners.clear();
    TenzaGameStatus::UpdateGameAccountNo(0);
    TenzaGameStatus::SelectLoginProvider(LoginProviderType::NONE);
}

std::string LoginScreen::StatusText() const {
    const bool logon = TenzaGameStatus::IsLogon();
    return engine::Format("Status : {0}, Account No : {1}", logon ? "Logged in" : "Not logged in",
                          TenzaGameStatus::GetInstance().GameAccountNo());
}

// Lists the current provider first, then each partner whose isEnd is true. A partner still waiting
// for a load or merge decision is left out, so it shows up here only after Overwrite Partner has
// finished it.
std::string LoginScreen::PartnerInfoText() const {
    std::string text = "3rd Party Info : { ";
    if (TenzaGameStatus::IsLogon()) text += ProviderMemberName(TenzaGameStatus::GetInstance().CurLoginProviderType());
    for (const auto& p : addPartners)
        if (p.isEnd) text += "," + ProviderMemberName(p.type);
    return text + " }";
}

// Without a MainScreen the action is never run, so nothing is sent and no completion follows.
// Otherwise the action receives the request's own handler as its Completion and has to call it on
// every path, including those that send nothing to the SDK.
void LoginScreen::RequestToSDK(const std::string& label, const std::function<void(Completion)>& action) {
    MainScreen* main = FindMain();
    if (!main) return;
    main->Request(label, this, [&action](TenzaResultHandler done) { action(std::move(done)); });
}

void LoginScreen::OnGUI(IConsoleGui& gui) {
    MainScreen* main = FindMain();
    if (!main) return;
    // The resolution is set before the screen check, so this runs even in passes where another
    // screen is the current one.
    UIUtils::SetScreenDefaultResoulution(gui);
    if (main->CurrentScreen != Status::LoginScreen) return;
    // Login, Change Partner and Add Partner only set mode; the provider list they lead to appears
    // from the next pass on, and picking a provider or Cancel returns to NORMAL.
    if (mode == UIMode::NORMAL) DrawAccountView(gui, *main);
    else DrawProviderList(gui, *main);
}

void LoginScreen::DrawAccountView(IConsoleGui& gui, MainScreen& main) {
    auto& record = TenzaGameStatus::GetInstance();
    // Login state, account and pending state are read once per pass, so all buttons below are
    // enabled from the same snapshot. The account number is copied into the closures, and a logout
    // therefore names the account that was current at the click.
    const bool logon = TenzaGameStatus::IsLogon();
    const int account = record.GameAccountNo();
    const bool pending = Pending();
    UIUtils::SettingLabel(gui, StatusText());
    UIUtils::SettingLabel(gui, PartnerInfoText());
    engine::Ref<LoginScreen> self(this);
    engine::Ref<MainScreen> mainRef(&main);

    if (UIUtils::SettingButton(gui, "Login", !logon && !pending)) mode = UIMode::LOGIN;
    if (UIUtils::SettingButton(gui, "Logout", logon && !pending))
        RequestToSDK("Logout", [self, mainRef, account](Completion done) {
            TenzaSDK::Logout(account, [self, mainRef, done](const TenzaJSONResult& r) {
                // Both handles are tested before use, but done is called outside the test so that
                // the request still ends when a screen is gone.
                if (self && mainRef) {
                    mainRef->WriteLog(r.ToLogText(), false);
                    if (BothSucceed(r)) self->LogOutLocally();
                }
                done(r);
            });
        });
    // Logs out one provider rather than the whole account. With Facebook and then Google added,
    // the first click sends Google and leaves Facebook; a second sends Facebook; a third, with the
    // list empty, sends the current provider and clears the account.
    if (UIUtils::SettingButton(gui, "Logout (Last type)", logon && !pending)) {
        // Whether an added partner was chosen is fixed before sending. The handler needs that
        // answer later, when the list may have changed, to decide between removing a partner and
        // clearing the current account.
        const bool hadEntry = !addPartners.empty();
        const LoginProviderType provider = hadEntry ? addPartners.back().type : record.CurLoginProviderType();
        RequestToSDK("Logout (Last type)", [self, account, provider, hadEntry](Completion done) {
            TenzaSDK::Logout(account, provider, [self, hadEntry, done](const TenzaJSONResult& r) {
                // Only a logout the platform confirmed changes the books.
                if (self && BothSucceed(r)) {
                    // The emptiness test is repeated because pop_back on an empty vector is
                    // undefined behaviour and the list is not locked while the answer is out.
                    if (hadEntry && !self->addPartners.empty()) self->addPartners.pop_back();
                    else if (!hadEntry) {
                        TenzaGameStatus::UpdateGameAccountNo(0);
                        TenzaGameStatus::SelectLoginProvider(LoginProviderType::NONE);
                    }
                }
                done(r);
            });
        });
    }
    if (UIUtils::SettingButton(gui, "Disconnect", logon && !pending))
        RequestToSDK("Disconnect", [self, mainRef, account](Completion done) {
            TenzaSDK::Disconnect(account, [self, mainRef, done](const TenzaJSONResult& r) {
                if (self && mainRef) {
                    mainRef->WriteLog(r.ToLogText(), false);
                    if (BothSucceed(r)) self->LogOutLocally();
                }
                done(r);
            });
        });
    if (UIUtils::SettingButton(gui, "Change Partner", logon && !pending)) mode = UIMode::CHANGE;
    if (UIUtils::SettingButton(gui, "Add Partner", logon && !pending)) mode = UIMode::ADD;
    // Settles the pending partner by making its account the current one. On success the entry
    // stays in the list with isEnd true, so it counts as added; on failure it is removed. Either
    // way that entry no longer holds Pending() true. The selected login provider is not changed
    // here.
    if (UIUtils::SettingButton(gui, "Overwrite Partner", logon && pending))
        RequestToSDK("Overwrite Partner", [self](Completion done) {
            TenzaSDK::OverwritePartner([self, done](const TenzaJSONResult& r) {
                if (self && !self->addPartners.empty()) {
                    if (BothSucceed(r)) {
                        TenzaGameStatus::UpdateGameAccountNo(self->addPartners.back().gameAccountNo);
                        self->addPartners.back().isEnd = true;
                    } else {
                        self->addPartners.pop_back();
                    }
                }
                done(r);
            });
        });
    // Settles the pending partner by switching to its account entirely: provider and account
    // number both come from the entry, and the whole partner list is then emptied. Overwrite
    // Partner, by contrast, keeps the list and the provider.
    if (UIUtils::SettingButton(gui, "Load Partner", logon && pending))
        RequestToSDK("Load Partner", [self](Completion done) {
            if (!self || self->addPartners.empty()) {
                // With no partner to load, nothing is sent to the SDK, so a failed answer is built
                // by hand in the platform's JSON layout. Passing it to done ends the request like
                // a real failure.
                done(TenzaJSONResult(tenza::TenzaJSONNode{{"ResultCode", tenza::TenzaError::SDK_3RDPARTY_AUTH_FAILED},
                                                          {"ErrorDescription", "No add partner"},
                                                          {"Response", tenza::TenzaJSONNode::object()}}));
                return;
            }
            TenzaSDK::LoadPartner(self->addPartners.back().gameAccountNo, [self, done](const TenzaJSONResult& r) {
                if (self && !self->addPartners.empty()) {
                    if (BothSucceed(r)) {
                        // A reference into the vector, so the provider and account number must be
                        // read from it before clear() destroys the entry.
                        AddPartner& last = self->addPartners.back();
                        last.isEnd = true;
                        TenzaGameStatus::SelectLoginProvider(last.type);
                        TenzaGameStatus::UpdateGameAccountNo(last.gameAccountNo);
                        self->addPartners.clear();
                    } else {
                        self->addPartners.pop_back();
                    }
                }
                done(r);
            });
        });
    if (UIUtils::SettingButton(gui, "Cancel Partner", logon && pending))
        RequestToSDK("Cancel Partner", [self](Completion done) {
            TenzaSDK::CancelPartner([self, done](const TenzaJSONResult& r) {
                // The pending entry is dropped whatever the answer says, so a failed cancel also
                // takes the view out of its pending state.
                if (self && !self->addPartners.empty()) self->addPartners.pop_back();
                done(r);
            });
        });
    if (UIUtils::SettingButton(gui, "Me", logon && !pending))
        RequestToSDK("Me", [mainRef, account](Completion done) {
            TenzaSDK::GetAccountInfo(account, [mainRef, done](const TenzaJSONResult& r) {
                if (mainRef) mainRef->WriteLog(r.ToLogText(), false);
                done(r);
            });
        });
    ReturnMain(gui, main, "Return to Main");
}

void LoginScreen::DrawProviderList(IConsoleGui& gui, MainScreen& main) {
    for (const Type& entry : types) {
        if (!UIUtils::SettingButton(gui, entry.name)) continue;
        // The mode is saved before it is reset, since the switch below needs the old value.
        // Resetting it first would send every choice to the NORMAL case, which does nothing.
        const UIMode sentMode = mode;
        // The loop goes on drawing the remaining providers after a click. With mode already
        // NORMAL, a second click reported in the same pass sends nothing.
        mode = UIMode::NORMAL;
        // A copy, because the closures outlive this loop step and must not depend on the types
        // vector staying unchanged.
        const Type chosen = entry;
        engine::Ref<LoginScreen> self(this);
        engine::Ref<MainScreen> mainRef(&main);
        // Shared by login and partner change: both make the chosen provider and the returned
        // account number current. A failed answer is logged and leaves the present account
        // untouched.
        auto loggedIn = [mainRef, chosen](const TenzaJSONResult& r) {
            mainRef->WriteLog(r.ToLogText(), false);
            if (!BothSucceed(r)) return;
            TenzaGameStatus::SelectLoginProvider(chosen.type);
            TenzaGameStatus::UpdateGameAccountNo(AccountOf(r));
        };
        switch (sentMode) {
            case UIMode::LOGIN:
                main.Send(chosen.name, this, [chosen](TenzaResultHandler h) { TenzaSDK::Login(chosen.type, std::move(h)); },
                          loggedIn);
                break;
            case UIMode::CHANGE:
                main.Send(chosen.name, this,
                          [chosen](TenzaResultHandler h) { TenzaSDK::ChangePartner(chosen.type, std::move(h)); }, loggedIn);
                break;
            case UIMode::ADD:
                main.Send(chosen.name, this,
                          [chosen](TenzaResultHandler h) { TenzaSDK::AddPartner(chosen.type, std::move(h)); },
                          [self, mainRef, chosen](const TenzaJSONResult& r) {
                              mainRef->WriteLog(r.ToLogText(), false);
                              const int code = r.getReturnCode();
                              // Three codes count as an added partner: NO_ERROR, and the two that
                              // offer a load or merge of an existing account. Anything else, or
                              // isSuccess() false, leaves the list as it was.
                              if (!r.isSuccess() || (code != tenza::TenzaError::NO_ERROR &&
                                                     code != tenza::TenzaError::MULTI_LOGIN_AVAILABLE_LOAD &&
                                                     code != tenza::TenzaError::MULTI_LOGIN_AVAILABLE_MERGE))
                                  return;
                              engine::Log::Info("Add Type : " + ProviderMemberName(chosen.type));
                              AddPartner added;
                              added.type = chosen.type;
                              added.name = chosen.name;
                              added.gameAccountNo = AccountOf(r);
                              // NO_ERROR finishes the partner at once. With
                              // MULTI_LOGIN_AVAILABLE_LOAD or MULTI_LOGIN_AVAILABLE_MERGE the
                              // entry stays open, Pending() turns true, and the account view asks
                              // for Overwrite, Load or Cancel. Those buttons act on back(), which
                              // is why the new entry goes to the end.
                              added.isEnd = code == tenza::TenzaError::NO_ERROR;
                              self->addPartners.push_back(added);
                          });
                break;
            case UIMode::NORMAL:
                break;
        }
    }
    if (UIUtils::SettingButton(gui, "Cancel")) mode = UIMode::NORMAL;
}

// ---- PushScreen ----

std::string MaskDeviceToken(const std::string& token) {
    // For example, "abcdefgh" becomes "abcd*** (8 characters)". substr(0, 4) accepts shorter
    // strings, so an empty token gives "*** (0 characters)" rather than an exception.
    return engine::Format("{0}*** ({1} characters)", token.substr(0, 4), token.size());
}

// A token already present is kept and the platform is not asked again. If the platform throws, the
// error is logged, the token stays empty and the masked line is still written.
void PushScreen::OnStart() {
    MainScreen* main = FindMain();
    try {
        if (mDeviceToken.empty()) mDeviceToken = TenzaDevice::GetDeviceToken();
    } catch (const std::exception& e) {
        engine::Log::Error("PushScreen: no device token: {0}", e.what());
    }
    if (main) main->WriteLog(MaskDeviceToken(mDeviceToken), false);
}

void PushScreen::OnGUI(IConsoleGui& gui) {
    MainScreen* main = FindMain();
    if (!main) return;
    UIUtils::SetScreenDefaultResoulution(gui);
    if (main->CurrentScreen != Status::PushScreen) return;
    using Send = std::function<void(TenzaResultHandler)>;
    // Each row pairs a label with the call it sends; the label is both the button text and the
    // request name, so a new push operation needs only a new row. The tag, update and get rows
    // read the device UUID when the request is sent, not when the table is built.
    const std::pair<const char*, Send> requests[] = {
        {"Regist Device", [](TenzaResultHandler h) { TenzaSDK::RegistDevice(std::move(h)); }},
        {"Delete Device", [](TenzaResultHandler h) { TenzaSDK::DeleteDevice(std::move(h)); }},
        {"Regist Tag", [](TenzaResultHandler h) { TenzaSDK::RegistTag(TenzaDevice::GetUUID(), std::move(h)); }},
        {"Delete Tag", [](TenzaResultHandler h) { TenzaSDK::DeleteTag(TenzaDevice::GetUUID(), std::move(h)); }},
        {"SetPushNotification",
         [](TenzaResultHandler h) { TenzaSDK::SetPushNotification(true, true, true, true, std::move(h)); }},
        {"UpdatePushNotification",
         [](TenzaResultHandler h) { TenzaSDK::UpdatePushNotification(TenzaDevice::GetUUID(), std::move(h)); }},
        {"GetPushNotification",
         [](TenzaResultHandler h) { TenzaSDK::GetPushNotification(TenzaDevice::GetUUID(), std::move(h)); }},
        {"SetLocalPushNotification",
         [](TenzaResultHandler h) {
             // The identifier "test01" must match the one in CancelLocalPushNotification below, or
             // that button would no longer cancel this notification.
             TenzaSDK::SetLocalPushNotification("test01", "Test on Device", ClientSetting::LOCAL_PUSH_CONTENT, 30, "",
                                                std::move(h));
         }},
        {"CancelLocalPushNotification",
         [](TenzaResultHandler h) { TenzaSDK::CancelLocalPushNotification("test01", std::move(h)); }},
        {"LocalPushIDList", [](TenzaResultHandler h) { TenzaSDK::LocalPushIDList(std::move(h)); }},
    };
    for (const auto& [label, send] : requests)
        if (UIUtils::SettingButton(gui, label, true, 500, 70)) main->Request(label, this, send);
    ReturnMain(gui, *main);
}

// ---- ContentsScreen ----

namespace {
// A function-local static gives SetRandomSource and DrawBytes the same source and builds it on
// first use, independent of initialization order between source files.
ContentsScreen::RandomSource& Source() {
    static ContentsScreen::RandomSource source;
    return source;
}
bool DrawBytes(unsigned char* out, std::size_t size) {
    if (Source()) return Source()(out, size);
    // RAND_bytes reports success as exactly 1 and may return -1 on failure, which would pass as
    // true in a plain boolean test.
    return RAND_bytes(out, static_cast<int>(size)) == 1;
}
}  // namespace

void ContentsScreen::SetRandomSource(RandomSource source) { Source() = std::move(source); }

int32_t ContentsScreen::NonceFromBytes(unsigned char first, unsigned char second) {
    // Unsigned bytes keep the result from going negative. For first 0x34 and second 0x12 it is
    // 0x34 | 0x1200 = 0x1234, or 4660.
    return static_cast<int32_t>(first) | (static_cast<int32_t>(second) << 8);
}

void ContentsScreen::ShowCoupon(MainScreen& main) {
    unsigned char bytes[2] = {0, 0};
    // A failed draw stops here and sends no request, so the zeros the buffer starts with never
    // become a nonce.
    if (!DrawBytes(bytes, sizeof bytes)) {
        main.WriteLog("\"Show Coupon\" failed: no random bytes for the nonce", false);
        return;
    }
    const int32_t nonce = NonceFromBytes(bytes[0], bytes[1]);
    main.WriteLog("", false);
    engine::Ref<MainScreen> mainRef(&main);
    main.Request(
        "Show Coupon", this, [nonce](TenzaResultHandler h) { TenzaSDK::ShowCoupon(nonce, std::move(h)); },
        [mainRef](const TenzaJSONResult& r) {
            // The answer's "closed" field decides what this handler logs: not a boolean writes
            // "Close Coupon", false writes the full answer, and true writes nothing.
            const auto& closed = r["closed"];
            if (!closed.is_boolean()) mainRef->WriteLog("Close Coupon", true);
            else if (!closed.get<bool>()) mainRef->WriteLog(r.ToLogText(), true);
        });
}

void ContentsScreen::OnGUI(IConsoleGui& gui) {
    MainScreen* main = FindMain();
    if (!main) return;
    UIUtils::SetScreenDefaultResoulution(gui);
    if (main->CurrentScreen != Status::ContentScreen) return;
    engine::Ref<MainScreen> mainRef(main);
    // Builds one answer handler per window; the prefix is stored by value inside it, so the log
    // line can tell which window was closed.
    auto closedWith = [mainRef](std::string prefix) {
        return [mainRef, prefix](const TenzaJSONResult& r) { mainRef->WriteLog(prefix + r.ToLogText(), false); };
    };
    using Send = std::function<void(TenzaResultHandler)>;
    // The check boxes are copied so that the event window opens with the values of the pass in
    // which it was clicked, even if they change afterwards.
    const bool always = m_showAlwaysCheckBox, today = m_showTodayCheckBox;
    const std::tuple<const char*, const char*, Send> windows[] = {
        {"Show Notice", "Close Notice : ", [](TenzaResultHandler h) { TenzaSDK::ShowNotice(std::move(h)); }},
        {"Show Event", "Close Event : ",
         [always, today](TenzaResultHandler h) { TenzaSDK::ShowEventWithOpenOptions(always, today, std::move(h)); }},
        {"Show CS", "Close CS : ", [](TenzaResultHandler h) { TenzaSDK::ShowCS(std::move(h)); }},
        {"Show FAQ", "Close FAQ : ", [](TenzaResultHandler h) { TenzaSDK::ShowFAQ(std::move(h)); }},
        {"Show Banner", "Close Banner ", [](TenzaResultHandler h) { TenzaSDK::ShowBanner(std::move(h)); }},
        {"Show PostBox", "Close PostBox ", [](TenzaResultHandler h) { TenzaSDK::ShowPostBox(std::move(h)); }},
    };
    for (const auto& [label, prefix, send] : windows)
        if (UIUtils::SettingButton(gui, label)) main->Send(label, this, send, closedWith(prefix));
    if (UIUtils::SettingButton(gui, "Check Maintenance"))
        main->Request("Check Maintenance", this,
                      [](TenzaResultHandler h) { TenzaSDK::CheckMaintenanceInfo(std::move(h)); });
    if (UIUtils::SettingButton(gui, "Show Coupon")) ShowCoupon(*main);
    // The policy call returns its JSON directly instead of through a handler, so it goes through
    // Call and writes its own log line.
    if (UIUtils::SettingButton(gui, "Get Policy Url"))
        main->Call("Get Policy Url", [main] {
            main->WriteLog(TenzaSDK::GetPolicyUrl(TenzaDevice::GetLanguageCode()).dump(), false);
        });
    ReturnMain(gui, *main);
}

// ---- PlayGameServiceScreen ----

void PlayGameServiceScreen::ReadState() {
    serviceTypeResult = TenzaSDK::GetPlayGameService();
    isConnected = TenzaSDK::IsConnectedPlayGameService();
}

// An exception is caught and logged, so the screen still opens with the values it has; from the
// defaults, Null and false, that leaves Connect PlayGameService available.
void PlayGameServiceScreen::OnStart() {
    try {
        ReadState();
    } catch (const std::exception& e) {
        engine::Log::Error("PlayGameServiceScreen: the games-service state cannot be read: {0}", e.what());
    }
}

void PlayGameServiceScreen::OnGUI(IConsoleGui& gui) {
    MainScreen* main = FindMain();
    if (!main) return;
    UIUtils::SetScreenDefaultResoulution(gui);
    if (main->CurrentScreen != Status::PlayGameServiceScreen) return;
    // The state is the one last read, at start or after a connect or disconnect answer, not
    // queried in each pass. Connect needs both "not using" and "not connected"; a service that is
    // connected but not Using enables neither Connect nor the operations below.
    const bool using_ = serviceTypeResult == tenza::GetPlayGameServiceType::Using;
    engine::Ref<PlayGameServiceScreen> self(this);
    engine::Ref<MainScreen> mainRef(main);
    // Runs for failed answers too: the buttons follow what the SDK reports afterwards, not what
    // the request was meant to achieve.
    auto reread = [self, mainRef](const TenzaJSONResult& r) {
        mainRef->WriteLog(r.ToLogText(), false);
        self->ReadState();
    };
    if (UIUtils::SettingButton(gui, "Connect PlayGameService", !using_ && !isConnected))
        main->Request("Connect PlayGameService", this,
                      [](TenzaResultHandler h) { TenzaSDK::ConnectPlayGameService(std::move(h)); }, reread);
    if (UIUtils::SettingButton(gui, "Disconnect PlayGameService", using_))
        main->Request("Disconnect PlayGameService", this,
                      [](TenzaResultHandler h) { TenzaSDK::DisconnectPlayGameService(std::move(h)); }, reread);
    if (UIUtils::SettingButton(gui, "Display Leaderboard", using_))
        main->Call("Display Leaderboard", [] { TenzaSDK::DisplayLeaderboard(ClientSetting::PlayGamesLeaderboardId()); });
    // The id is read once, so the submitted and logged values agree. The log line comes after the
    // SDK call and is skipped if that call throws.
    if (UIUtils::SettingButton(gui, "SubmitLeaderboardScore", using_))
        main->Call("SubmitLeaderboardScore", [main] {
            const std::string id = ClientSetting::PlayGamesLeaderboardId();
            TenzaSDK::SubmitLeaderboardScore(id, 8);
            main->WriteLog(engine::Format("SubmitLeaderboardScore:{0} Score:{1}", id, 8), false);
        });
    if (UIUtils::SettingButton(gui, "Display Achievements", using_))
        main->Call("Display Achievements", [] { TenzaSDK::DisplayAchievements(); });
    if (UIUtils::SettingButton(gui, "Unlock Achievement", using_))
        main->Call("Unlock Achievement", [main] {
            const std::string id = ClientSetting::PlayGamesUnlockAchievementId();
            TenzaSDK::UnlockAchievement(id);
            main->WriteLog("UnlockAchievement:" + id, false);
        });
    if (UIUtils::SettingButton(gui, "Increment Achievement", using_))
        main->Call("Increment Achievement", [main] {
            const std::string id = ClientSetting::PlayGamesIncrementAchievementId();
            TenzaSDK::IncrementAchievement(id, 5);
            main->WriteLog(engine::Format("IncrementAchievement:{0} numSteps:{1}", id, 5), false);
        });
    if (UIUtils::SettingButton(gui, "Load Achievements", using_))
        main->Request("Load Achievements", this, [](TenzaResultHandler h) { TenzaSDK::LoadAchievements(std::move(h)); });
    // Leaving keeps the last answer on the main menu.
    if (UIUtils::SettingButton(gui, "Return Main")) main->CurrentScreen = Status::MainScreen;
}

// ---- GameCenterScreen ----

void GameCenterScreen::OnGUI(IConsoleGui& gui) {
    MainScreen* main = FindMain();
    if (!main) return;
    UIUtils::SetScreenDefaultResoulution(gui);
    if (main->CurrentScreen != Status::GameCenterScreen) return;
    // The identifiers are read in each pass and copied into the closures. Unlike the Play Games
    // screen, no connection state is checked here, so only a waiting request disables these
    // buttons.
    const std::string leaderboard = ClientSetting::GameCenterLeaderboardId();
    const std::string achievement = ClientSetting::GameCenterAchievementId();
    if (UIUtils::SettingButton(gui, "Display Leaderboard")) {
        // On this screen the log line is written before the request and describes what is being
        // sent; the answer arrives later.
        main->WriteLog(engine::Format("DisplayLeaderboard:{0} Scope:TimeScopeDay", leaderboard), false);
        main->Request("Display Leaderboard", this, [leaderboard](TenzaResultHandler h) {
            TenzaSDK::DisplayGameCenterLeaderboard(leaderboard, tenza::TimeScopeType::TimeScopeDay, std::move(h));
        });
    }
    if (UIUtils::SettingButton(gui, "SubmitLeaderboardScore")) {
        main->WriteLog(engine::Format("SubmitLeaderboardScore:{0} Score:{1}", leaderboard, 8), false);
        main->Request("SubmitLeaderboardScore", this, [leaderboard](TenzaResultHandler h) {
            TenzaSDK::SubmitGameCenterLeaderboardScore(leaderboard, 8, std::move(h));
        });
    }
    if (UIUtils::SettingButton(gui, "Display Achievements")) {
        main->WriteLog("Display Achievements", false);
        main->Request("Display Achievements", this,
                      [](TenzaResultHandler h) { TenzaSDK::DisplayGameCenterAchievements(std::move(h)); });
    }
    if (UIUtils::SettingButton(gui, "Set Achievement Percentage")) {
        // The percentage appears twice, as text for the log and as a float for the SDK, so both
        // must be changed together.
        main->WriteLog(engine::Format("SetAchievementPercentage:{0} percent:{1}", achievement, "22.22"), false);
        main->Request("Set Achievement Percentage", this, [achievement](TenzaResultHandler h) {
            TenzaSDK::SetGameCenterAchievementPercentage(achievement, 22.22f, std::move(h));
        });
    }
    if (UIUtils::SettingButton(gui, "Reset Achievements")) {
        main->WriteLog("ResetAchievements", false);
        main->Request("Reset Achievements", this,
                      [](TenzaResultHandler h) { TenzaSDK::ResetGameCenterAchievements(std::move(h)); });
    }
    if (UIUtils::SettingButton(gui, "Return Main")) main->CurrentScreen = Status::MainScreen;
}

}  // namespace BattleGame
