/*
 * Passes a static call by name to whichever bridge is current and keeps a journal of the attempts.
 * callStaticVoid fills a Call record, lets the bridge's invoke try it, logs a skipped call, then
 * appends the record whether or not it was handled. The journal is one list shared by the whole
 * process, not one per bridge, so it carries on when setCurrent swaps bridges, and the state dump
 * reads that same list.
 */
#include "engine/host/HostBridge.h"

#include "engine/base/GameClock.h"
#include "engine/base/Log.h"
#include "engine/base/StateDump.h"

namespace engine {
namespace {

HostBridge* currentBridge = nullptr;

void writeJournal(JsonWriter& json, const std::vector<HostBridge::Call>& journal) {
    json.beginArray();
    for (const auto& call : journal) {
        json.beginObject();
        json.field("time", call.time);
        json.field("class", call.className);
        json.field("method", call.method);
        json.field("signature", call.signature);
        json.key("args").beginArray();
        for (int a : call.args) json.value(a);
        json.endArray();
        json.field("handled", call.handled);
        json.endObject();
    }
    json.endArray();
}

// The journal shows in the state dump from the first time anyone sets a
// bridge or calls through one.
std::vector<HostBridge::Call>& calls() {
    // Made once on the heap and not deleted here, so the pointer held by the dump section stays
    // good even during static destruction.
    static auto* list = [] {
        auto* made = new std::vector<HostBridge::Call>();
        StateDump::registerSection(
            "host", [made](JsonWriter& json) { writeJournal(json, *made); }, 30);
        return made;
    }();
    return *list;
}

std::string describe(const std::string& className, const std::string& method, const std::string& signature,
                     const std::vector<int>& args) {
    std::string text = className + "." + method + signature + "(";
    // Class A, method f, signature (II)V and arguments 3 and 7 give "A.f(II)V(3, 7)".
    for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + std::to_string(args[i]);
    return text + ")";
}

} // namespace

void HostBridge::callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                                std::vector<int> args) {
    Call call;
    call.time = GameClock::seconds();
    call.className = className;
    call.method = method;
    call.signature = signature;
    call.args = std::move(args);
    std::string whyNot;
    // The bridge gets call.args because args was moved from above. A host method that itself calls
    // callStaticVoid has its inner call journaled first, as this one is appended only after invoke
    // returns.
    if (currentBridge) call.handled = currentBridge->invoke(className, method, signature, call.args, whyNot);
    if (!call.handled && whyNot.empty())
        Log::print("HostBridge: no method %s on the host; call skipped",
                   describe(className, method, signature, call.args).c_str());
    else if (!call.handled)
        Log::print("HostBridge: %s skipped: %s", describe(className, method, signature, call.args).c_str(),
                   whyNot.c_str());
    // Kept for the state dump; only the most recent calls, so a long session stays small.
    constexpr std::size_t MAX_JOURNAL = 10000;
    std::vector<Call>& journal = calls();
    // At 10000 entries the oldest 1000 go in one erase, so the shifting of the rest is paid once
    // per 1000 calls and not on each.
    if (journal.size() >= MAX_JOURNAL) journal.erase(journal.begin(), journal.begin() + MAX_JOURNAL / 10);
    journal.push_back(std::move(call));
}

HostBridge* HostBridge::current() { return currentBridge; }

void HostBridge::setCurrent(HostBridge* bridge) {
    calls();
    // Only the pointer is kept: the bridge must stay alive until another, or null, is set.
    currentBridge = bridge;
}

const std::vector<HostBridge::Call>& HostBridge::journal() { return calls(); }

void HostBridge::clearJournal() { calls().clear(); }

} // namespace engine
