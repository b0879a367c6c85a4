#pragma once
// The host bridge of the desktop and of tests: methods are C++ functions
// registered under a name and a signature; the class name is not checked
// (there is one host activity).
#include "engine/host/HostBridge.h"
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class InProcessHost : public HostBridge {
public:
    using Method = std::function<void(const std::vector<int>& args)>;

    // Replaces a method registered under the same name and signature.
    void registerMethod(const std::string& name, const std::string& signature, Method method);
    void clear() { methods_.clear(); }

protected:
    bool invoke(const std::string& className, const std::string& method, const std::string& signature,
                const std::vector<int>& args, std::string& whyNot) override;

private:
    std::map<std::pair<std::string, std::string>, Method> methods_;
};

} // namespace engine
