/*
 * Carries out sign-out, leaderboard, achievement and saved-game requests through the installed
 * games-service client. Requests other than sign-out and the direct LoadData first pass
 * DoAfterLogin and go on only when it answers Success. Saving then opens the file and commits to
 * it; loading fetches the list of files, opens the wanted one and reads it. The callbacks capture
 * a weak reference to the client and not this object, and lock it again at each stage. Initialize
 * comes first, since it sets the client those references are taken from.
 */
#include "services/PlayGameService.h"

#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Social.h"

namespace BattleGame::GPGS {

using engine::ForLog;
using engine::Log;
using GameService::Common::GameServiceCommon;
using platform::SavedGameMetadata;
using platform::SavedGameRequestStatus;
using platform::SavedGameStatusName;

namespace {

#ifdef NDEBUG
constexpr bool kClientDebugLog = false;
#else
constexpr bool kClientDebugLog = true;
#endif

// Used for both saving and loading, so the two settle a conflict between stored versions by the
// same rule, the longest played time.
constexpr auto kStrategy = platform::ConflictResolutionStrategy::UseLongestPlaytime;

// Builds an owned string, so call sites can join it to a literal with `+`.
std::string StatusText(SavedGameRequestStatus status) {
    return std::string(SavedGameStatusName(status));
}

// Saved texts are the player's: the log gets their size only.
std::string SizeText(const std::string& text) {
    // Counts bytes, not characters: in UTF-8 the two-letter text "né" is logged as 3 bytes.
    return engine::Format("({0} bytes)", text.size());
}

// The returned pointer keeps the client alive for the caller's scope. It is null once the last
// owner has let go, or when client_ was never set, so each caller tests it before use.
std::shared_ptr<platform::IGamesServiceClient> Lock(const std::weak_ptr<platform::IGamesServiceClient>& client,
                                                    const char* operation) {
    auto c = client.lock();
    if (!c) Log::Warning("PlayGameService: {0}: the games-service client is gone", operation);
    return c;
}

}  // namespace

void PlayGameService::Initialize(EServiceFlag serviceFlag) {
    platform::GamesServiceConfiguration configuration;
    configuration.savedGames = HasFlag(serviceFlag, EServiceFlag::CloudSave);
    client_ = platform::GamesService::Installed();
    client_->InitializeInstance(configuration);
    client_->SetDebugLogEnabled(kClientDebugLog);
    // Comes after the configuration, so the client is set up before it becomes the social
    // platform. ShowLeaderBoard with an empty id relies on this step, because it goes through
    // engine::Social.
    platform::GamesService::Activate();
}

void PlayGameService::Logout() {
    const bool login = IsLogin();
    Log::Info("PlayGameService.Logout() IsLogin:{0}", login);
    if (!login || !client_) return;
    client_->SignOut();
    Log::Info("PlayGameService.Logout() Success");
}

void PlayGameService::ShowLeaderBoard(const std::string& id, std::function<void()> onLogin) {
    // A weak copy, so a request waiting for the login does not extend the client's life and does
    // not touch this object later.
    Client client = client_;
    DoAfterLogin(
        [client, id, onLogin](EResult result) {
            // Runs on failure too, and before any board opens: onLogin tells that the login step
            // has ended, not that it succeeded.
            GameServiceCommon::SafeInvoke(onLogin);
            if (result != EResult::Success) return;
            if (id.empty()) {
                engine::Social::ShowLeaderboardUI();
            } else if (auto c = Lock(client, "ShowLeaderBoard")) {
                c->ShowLeaderboardUI(id);
            }
        },
        true);
}

void PlayGameService::UnlockAchievement(const std::string& achievementID, float progress, ResultCallback onFinish) {
    Log::Info("Unlock achievement : {0} ({1})", ForLog(achievementID), progress);
    Client client = client_;
    DoAfterLogin(
        [client, achievementID, progress, onFinish](EResult result) {
            if (result != EResult::Success) {
                // The login step's own result is passed on unchanged, while trouble after the
                // login is reduced to Fail.
                GameServiceCommon::SafeInvoke(onFinish, result);
                return;
            }
            auto c = Lock(client, "UnlockAchievement");
            if (!c) {
                GameServiceCommon::SafeInvoke(onFinish, EResult::Fail);
                return;
            }
            c->ReportProgress(achievementID, progress, [onFinish](bool ok) {
                GameServiceCommon::SafeInvoke(onFinish, ok ? EResult::Success : EResult::Fail);
            });
        },
        false);
}

void PlayGameService::SaveToCloud(const std::string& dataToSave, const std::string& filename,
                                  ResultCallback onFinish) {
    Log::Info("SaveToCloud : {0}", SizeText(dataToSave));
    Client client = client_;
    // The lambda copies the text and the file name, because the parameters are references that may
    // be gone when the login answers.
    DoAfterLogin(
        [client, dataToSave, filename, onFinish](EResult result) {
            Log::Info("SaveToCloud result:{0}", result);
            if (result != EResult::Success) {
                GameServiceCommon::SafeInvoke(onFinish, result);
                return;
            }
            auto c = Lock(client, "SaveToCloud");
            if (!c) {
                GameServiceCommon::SafeInvoke(onFinish, EResult::Fail);
                return;
            }
            c->OpenWithAutomaticConflictResolution(
                filename, kStrategy,
                [client, dataToSave, onFinish](SavedGameRequestStatus status, const SavedGameMetadata& game) {
                    if (status != SavedGameRequestStatus::Success) {
                        Log::Warning("Error opening Saved Game" + StatusText(status));
                        GameServiceCommon::SafeInvoke(onFinish, EResult::Fail);
                        return;
                    }
                    // Locked again because the open may answer after the outer pointer has gone
                    // out of scope. Capturing that pointer instead would let a pending callback
                    // keep the client alive.
                    auto c = Lock(client, "SaveToCloud");
                    if (!c) {
                        GameServiceCommon::SafeInvoke(onFinish, EResult::Fail);
                        return;
                    }
                    // The client sets the played time itself from the open.
                    c->CommitUpdate(game, GameServiceCommon::StringToBytes(dataToSave),
                                    [onFinish](SavedGameRequestStatus commit, const SavedGameMetadata&) {
                                        // Success is reported from this point only: a file that
                                        // opened but failed to commit counts as Fail.
                                        if (commit == SavedGameRequestStatus::Success) {
                                            Log::Info("Success Saving" + StatusText(commit));
                                            GameServiceCommon::SafeInvoke(onFinish, EResult::Success);
                                        } else {
                                            Log::Warning("Error Saving" + StatusText(commit));
                                            GameServiceCommon::SafeInvoke(onFinish, EResult::Fail);
                                        }
                                    });
                });
        },
        true);
}

void PlayGameService::LoadFromCloud(const std::string& filename, LoadCallback onFinish) {
    Client client = client_;
    DoAfterLogin(
        [client, filename, onFinish](EResult result) {
            if (result != EResult::Success) {
                // Failures carry an empty text, so the caller has to go by the result.
                GameServiceCommon::SafeInvoke(onFinish, result, std::string());
                return;
            }
            auto c = Lock(client, "LoadFromCloud");
            if (!c) {
                GameServiceCommon::SafeInvoke(onFinish, EResult::Fail, std::string());
                return;
            }
            // The list is searched before opening, so a name that is not among the saved games is
            // reported as NotExistFile; LoadData on its own can answer only Success or Fail.
            c->FetchAllSavedGames([client, filename, onFinish](SavedGameRequestStatus status,
                                                               const std::vector<SavedGameMetadata>& games) {
                if (status != SavedGameRequestStatus::Success) {
                    Log::Warning("Error FetchAllSavedGames : " + StatusText(status));
                    GameServiceCommon::SafeInvoke(onFinish, EResult::Fail, std::string());
                    return;
                }
                bool found = false;
                // A match is kept through the rest of the list. With files "a", "b" and "c" and
                // the name "b", `found` goes false, true, true; an empty list leaves it false.
                for (const SavedGameMetadata& game : games) found = found || game.filename == filename;
                if (!found) {
                    Log::Warning("Can't find saved game file from FetchAllSavedGames().");
                    GameServiceCommon::SafeInvoke(onFinish, EResult::NotExistFile, std::string());
                    return;
                }
                Log::Info("Found file : {0}, Start to load data.", ForLog(filename));
                LoadData(client, filename, onFinish);
            });
        },
        true);
}

void PlayGameService::LoadData(const std::string& filename, LoadCallback onFinish) {
    LoadData(client_, filename, std::move(onFinish));
}

// Static and given the client reference, so the late callback in LoadFromCloud can call it without
// this object. Each branch either calls onFinish once or hands it to the next step.
void PlayGameService::LoadData(const Client& client, const std::string& filename, LoadCallback onFinish) {
    auto c = Lock(client, "LoadData");
    if (!c) {
        GameServiceCommon::SafeInvoke(onFinish, EResult::Fail, std::string());
        return;
    }
    c->OpenWithAutomaticConflictResolution(
        filename, kStrategy, [client, onFinish](SavedGameRequestStatus status, const SavedGameMetadata& game) {
            if (status != SavedGameRequestStatus::Success) {
                Log::Warning("Error opening Saved Game: " + StatusText(status));
                GameServiceCommon::SafeInvoke(onFinish, EResult::Fail, std::string());
                return;
            }
            auto c = Lock(client, "LoadData");
            if (!c) {
                GameServiceCommon::SafeInvoke(onFinish, EResult::Fail, std::string());
                return;
            }
            c->ReadBinaryData(game, [onFinish](SavedGameRequestStatus read, const std::vector<uint8_t>& bytes) {
                // A read that succeeds with no bytes also ends as Fail, so an empty saved game
                // does not arrive as Success; the warning may then show a success status.
                if (read != SavedGameRequestStatus::Success || bytes.empty()) {
                    Log::Warning("Error Loading" + StatusText(read));
                    GameServiceCommon::SafeInvoke(onFinish, EResult::Fail, std::string());
                    return;
                }
                Log::Info("Success Loading" + StatusText(read));
                const std::string text = GameServiceCommon::BytesToString(bytes);
                Log::Info("LoadFromCloud : {0}", SizeText(text));
                GameServiceCommon::SafeInvoke(onFinish, EResult::Success, text);
            });
        });
}

}  // namespace BattleGame::GPGS
