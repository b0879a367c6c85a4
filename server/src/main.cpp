// plovarin-scores: the score server. Ranks only the runs it has replayed itself.

#include "GuardedHttpServer.h"
#include "ScoreService.h"
#include "ServerKey.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "Store.h"
#include "VerifierPool.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

// Gives the path of a file that sits next to the running executable: with the server at
// /opt/p/plovarin-scores, "plovarin" becomes /opt/p/plovarin. If the link cannot be read, the bare
// name comes back and is then taken relative to the current directory.
std::string besideThisBinary(const std::string& name) {
    std::error_code e;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", e);
    return e ? name : (self.parent_path() / name).string();
}

// An unset and an empty TMPDIR both mean /tmp. An empty result means the folder could not be made,
// and main ends on it.
std::string makeWorkDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/plovarin-scores-XXXXXX";
    // mkdtemp writes the chosen letters over the six X's in place, so afterwards the pattern
    // itself is the path of the new folder.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    bool help = false;
    std::string error;
    // A bad command line ends with status 2; the later failures to start end with 1.
    if (!parseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, help, error)) {
        std::fprintf(stderr, "plovarin-scores: %s\n", error.c_str());
        return 2;
    }
    if (help) {
        std::fputs(serverUsage(), stdout);
        return 0;
    }
    // Signals are taken by one thread below; every other thread (the library's, the workers')
    // keeps them blocked. SIGPIPE: a client that goes away is an error on its socket, not an end.
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGINT);
    sigaddset(&handled, SIGTERM);
    // Must come before the first thread is started, since a thread inherits its creator's mask. A
    // thread that left these signals unblocked could be ended by one before sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // A descriptor per connection, and three per replay: as many as this user may have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    std::string key;
    if (!loadOrMakeServerKey(options.keyFile, key, error)) {
        std::fprintf(stderr, "plovarin-scores: %s\n", error.c_str());
        return 1;
    }
    StoreSettings storeSettings;
    // A day more than a ticket lives: a lifetime of 3,600,000 ms gives 90,000,000 ms. The LL keeps
    // the product in 64 bits.
    storeSettings.runRetentionMs = options.service.ticketLifetimeMs + 24LL * 3600 * 1000;
    if (!options.storePasswordFile.empty() &&
        !readPrivateFile(options.storePasswordFile, storeSettings.password, error)) {
        std::fprintf(stderr, "plovarin-scores: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<Store> store = openStore(options.store, storeSettings, error);
    if (!store) {
        std::fprintf(stderr, "plovarin-scores: %s: %s\n", options.store.c_str(), error.c_str());
        return 1;
    }
    // Remembered because only a folder made here is removed at the end; one named in the options
    // is left alone.
    const bool ownWorkDir = options.workDir.empty();
    const std::string workDir = ownWorkDir ? makeWorkDir() : options.workDir;
    if (workDir.empty()) {
        std::fprintf(stderr, "plovarin-scores: cannot make a folder for the workers\n");
        return 1;
    }
    const std::string verifier = options.verifier.empty() ? besideThisBinary("plovarin") : options.verifier;
    if (::access(verifier.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "plovarin-scores: %s: the verifier is not an executable file\n", verifier.c_str());
        return 1;
    }
    std::vector<std::string> extra;
    if (!options.resources.empty()) extra = {"--resources", options.resources};
    // Half the hardware threads, but at least one: 8 give 4, while 1, or the 0 that means unknown,
    // would give 0 and is raised to 1.
    const int workers =
        options.workers > 0 ? options.workers : std::max(1, static_cast<int>(std::thread::hardware_concurrency() / 2));

    int status = 0;
    {
        // This block closes before the working folder is removed. Its objects go in reverse order:
        // the server, then the service, then the pool that was given the folder.
        VerifierPool pool(verifier, extra, workers, options.queue, options.limits, workDir);
        ScoreService service(*store, pool, key, options.service);
        GuardedHttpServer::Limits limits;
        limits.request = std::chrono::seconds(options.requestSeconds);
        limits.perAddress = options.connectionsPerAddress;
        limits.total = options.connections;
        GuardedHttpServer server(limits);
        const int threads = options.threads;
        // The library calls this when it starts to listen and deletes the pool itself. The thread
        // count is captured by value.
        server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        service.install(server);
        int port = options.port;
        // Port 0 lets the system pick a free port, and the number returned is the one printed
        // below. Both branches report failure as a negative port, so one check serves them.
        if (port == 0) {
            port = server.bind_to_any_port(options.host.c_str());
        } else if (!server.bind_to_port(options.host.c_str(), port)) {
            port = -1;
        }
        if (port < 0) {
            std::fprintf(stderr, "plovarin-scores: cannot listen on %s:%d\n", options.host.c_str(), options.port);
            return 1;
        }
        std::printf("plovarin-scores: listening on http://%s:%d/ (store %s, verifier %s, %d workers)\n",
                    options.host.c_str(), port, options.store.c_str(), verifier.c_str(), workers);
        std::fflush(stdout);
        std::thread stopper([&server, handled] {
            int signal = 0;
            sigwait(&handled, &signal);
            serverLog("stopping (signal %d)", signal);
            server.stop();
        });
        // Blocks until the server is stopped. The signal thread uses the server by reference, so
        // it has to be joined before this block ends.
        if (!server.listen_after_bind()) status = 1;
        // Stopped some other way than by a signal: wake the signal thread so it can be joined.
        kill(getpid(), SIGTERM);
        stopper.join();
    }
    if (ownWorkDir) {
        std::error_code e;
        // With an error code passed in, a failed removal neither throws nor changes the exit
        // status.
        std::filesystem::remove_all(workDir, e);
    }
    return status;
}
