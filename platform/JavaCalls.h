#pragma once
// The seam to Java classes on the phone: open a class by name, call its static methods by name with
// String, int, boolean and long arguments. A JNI implementation would sit behind these interfaces;
// this build installs the simulated SDK plugin behind them (platform/SimulatedTenzaPlugin.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// One argument of a Java call: String, int, boolean or long.
using JavaValue = std::variant<std::string, int32_t, bool, int64_t>;
using JavaArgs = std::vector<JavaValue>;

// Java-style text of an argument: strings as they are, booleans "true"/"false".
std::string ToDisplayString(const JavaValue& value);

// A failure of a Java call: no such class or method, arguments of the wrong types, a Java
// exception thrown by the method.
class JavaCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An opened Java class. Calls are made on the main thread.
class IJavaClass {
public:
    virtual ~IJavaClass() = default;
    virtual void CallStatic(const std::string& method, const JavaArgs& args) = 0;
    // A Java String result may be null.
    virtual std::optional<std::string> CallStaticString(const std::string& method, const JavaArgs& args) = 0;
    virtual bool CallStaticBool(const std::string& method, const JavaArgs& args) = 0;
    virtual int32_t CallStaticInt(const std::string& method, const JavaArgs& args) = 0;
};

class IJavaRuntime {
public:
    virtual ~IJavaRuntime() = default;
    // Throws JavaCallError when the class does not exist.
    virtual std::shared_ptr<IJavaClass> OpenClass(const std::string& className) = 0;
};

// The Java runtime of this process.
class JavaRuntime {
public:
    // The installed runtime; by default one that offers the simulated SDK plugin, set up from the
    // plugin settings file of the data directory.
    static std::shared_ptr<IJavaRuntime> Current();
    // Replaces the runtime (tests); null goes back to a fresh default one.
    static void Install(std::shared_ptr<IJavaRuntime> runtime);
};

}  // namespace platform
