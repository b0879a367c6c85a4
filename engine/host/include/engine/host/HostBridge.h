#pragma once
// The bridge to the host activity: static void methods looked up by class,
// name and signature (JNI style, e.g. "(II)V"). If the host has no method of
// that name *and* signature the call is skipped and logged, once, with what
// kept it; nothing is ever returned. Every call is journalled (for the state dump), whether it found a
// method or not.
#include <string>
#include <vector>

namespace engine {

class HostBridge {
public:
    struct Call {
        double time = 0.0; // game time of the call
        std::string className;
        std::string method;
        std::string signature;
        std::vector<int> args;
        bool handled = false; // whether a method was found
    };

    virtual ~HostBridge() = default;

    // Calls through the current bridge; without one the call is logged and skipped.
    static void callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                               std::vector<int> args = {});

    // The process-wide bridge (not owned). Null by default.
    static HostBridge* current();
    static void setCurrent(HostBridge* bridge);

    static const std::vector<Call>& journal();
    static void clearJournal();

protected:
    // Performs the call; returns whether a method with that name and
    // signature existed. When none was called, whyNot may say what kept it
    // (the bridge logs it, in its one line about the skipped call).
    virtual bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<int>& args, std::string& whyNot) = 0;
};

} // namespace engine
