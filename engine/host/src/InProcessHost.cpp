/*
 * Looks calls up in a map keyed by name and signature together, so overloads of one name can
 * coexist, and runs the C++ function found there.
 */
#include "engine/host/InProcessHost.h"

namespace engine {

void InProcessHost::registerMethod(const std::string& name, const std::string& signature, Method method) {
    methods_[{name, signature}] = std::move(method);
}

bool InProcessHost::invoke(const std::string&, const std::string& method, const std::string& signature,
                           const std::vector<int>& args, std::string&) {
    auto it = methods_.find({method, signature});
    // whyNot stays empty, which makes callStaticVoid log the "no method" message.
    if (it == methods_.end()) return false;
    // A copy: the method may register or unregister methods.
    const Method call = it->second;
    // An empty function counts as handled but is not run, since calling it would throw.
    if (call) call(args);
    return true;
}

} // namespace engine
