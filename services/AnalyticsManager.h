#pragma once
// A thin front of the analytics client (the installed one of platform/Recorders.h).
#include <string>
#include <vector>

#include "app/ComponentSingleton.h"
#include "platform/Recorders.h"

namespace Generic {

class AnalyticsManager : public Singleton<AnalyticsManager> {
public:
    void SetCurrentScreen(const std::string& name, const std::string& screenClass);
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& paramName, const std::string& paramValue);
    void LogEvent(const std::string& name, const std::vector<platform::AnalyticsParameter>& parameters);
};

}  // namespace Generic
