/*
 * Forwards screen names and events to the installed platform analytics object, which is fetched
 * anew on each call and used without a null check, so it must be installed first. The three
 * LogEvent overloads all end in its name-and-parameter-list form.
 */
#include "services/AnalyticsManager.h"

namespace Generic {

void AnalyticsManager::SetCurrentScreen(const std::string& name, const std::string& screenClass) {
    platform::Analytics::Installed()->SetCurrentScreen(name, screenClass);
}

void AnalyticsManager::LogEvent(const std::string& name) {
    platform::Analytics::Installed()->LogEvent(name, {});
}

void AnalyticsManager::LogEvent(const std::string& name, const std::string& paramName,
                                const std::string& paramValue) {
    platform::Analytics::Installed()->LogEvent(name, {{paramName, paramValue}});
}

void AnalyticsManager::LogEvent(const std::string& name,
                                const std::vector<platform::AnalyticsParameter>& parameters) {
    platform::Analytics::Installed()->LogEvent(name, parameters);
}

}  // namespace Generic
