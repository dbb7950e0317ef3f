// A session manager of the X Session Management Protocol, as small as a test can drive: it
// starts one program with SESSION_MANAGER pointing at itself and then does what it reads on its
// standard input, one request a line, telling on its standard output what the program answered.
//
//   test-session-manager -- PROGRAM [ARGUMENT...]
//
// Requests (each answered by one line, or by "error ..." when it cannot be made):
//   pid                      the program's process id
//   wait-registered          "registered"            once the program has registered
//   checkpoint               "saved 1" or "saved 0"  a save of both kinds, no shutdown
//   logout                   "saved 1" or "saved 0"  the save that a logout starts
//   cancel                   "cancelled"             the logout is called off
//   complete                 "completed"             the save is over, the session goes on
//   die                      "exited STATUS"         the session ends: the program must go
// A request for interaction is granted at once, as a desktop's logout dialog would.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr auto kTimeout = std::chrono::seconds(20);

SmsConn g_client = nullptr;
IceConn g_clientIce = nullptr;
// Accepted connections whose session protocol has not begun yet: the protocol's first message
// comes on them.
std::vector<IceConn> g_opening;
bool g_registered = false;
int g_saveDone = -1;  // -1 while a save is awaited, else its success
pid_t g_child = -1;

Bool TrustLocal(char*) { return True; }  // one machine, one test: no cookie to hand out

Status RegisterClient(SmsConn conn, SmPointer, char* previousId) {
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    const Status status = SmsRegisterClientReply(conn, id);
    std::free(id);
    g_registered = true;
    return status;
}

void InteractRequest(SmsConn conn, SmPointer, int) { SmsInteract(conn); }
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }
void SaveYourselfDone(SmsConn, SmPointer, Bool success) { g_saveDone = success ? 1 : 0; }

void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    g_client = nullptr;
    g_clientIce = nullptr;
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; ++i) SmFreeProperty(props[i]);
    std::free(props);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    g_client = conn;
    g_clientIce = SmsGetIceConnection(conn);
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

int g_listenCount = 0;
IceListenObj* g_listen = nullptr;

// Waits up to a tenth of a second for a connection or a message, and handles what came.
void ServeOnce() {
    std::vector<pollfd> fds;
    for (int i = 0; i < g_listenCount; ++i) fds.push_back({IceGetListenConnectionNumber(g_listen[i]), POLLIN, 0});
    std::vector<IceConn> conns = g_opening;
    if (g_clientIce) conns.push_back(g_clientIce);
    for (IceConn conn : conns) fds.push_back({IceConnectionNumber(conn), POLLIN, 0});
    if (poll(fds.data(), fds.size(), 100) < 0) return;
    for (int i = 0; i < g_listenCount; ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        IceAcceptStatus accepted;
        IceConn conn = IceAcceptConnection(g_listen[i], &accepted);
        if (conn) g_opening.push_back(conn);
    }
    for (std::size_t k = 0; k < conns.size(); ++k) {
        if (!(fds[g_listenCount + k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        IceConn conn = conns[k];
        const bool opening = conn != g_clientIce;
        const IceProcessMessagesStatus status = IceProcessMessages(conn, nullptr, nullptr);
        if (opening && (conn == g_clientIce || status != IceProcessMessagesSuccess ||
                        IceConnectionStatus(conn) == IceConnectRejected)) {
            std::erase(g_opening, conn);
        }
        if (status == IceProcessMessagesIOError) {
            if (conn == g_clientIce) {
                if (g_client) SmsCleanUp(g_client);
                g_client = nullptr;
                g_clientIce = nullptr;
            }
            IceSetShutdownNegotiation(conn, False);
            IceCloseConnection(conn);
        }
    }
}

// Serves the connections until `done` holds or the time is up; false on a timeout.
template <typename Done>
bool Serve(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        ServeOnce();
    }
    return true;
}

void Answer(const std::string& line) { std::cout << line << std::endl; }

bool Save(Bool shutdown) {
    if (!g_client) return false;
    g_saveDone = -1;
    SmsSaveYourself(g_client, SmSaveBoth, shutdown, SmInteractStyleAny, False);
    return Serve([] { return g_saveDone >= 0 || !g_client; }) && g_saveDone >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "--") != 0) {
        std::cerr << "usage: test-session-manager -- PROGRAM [ARGUMENT...]\n";
        return 2;
    }
    char error[256] = "";
    if (!SmsInitialize("quorix-test", "1", NewClient, nullptr, TrustLocal, sizeof error, error) ||
        !IceListenForConnections(&g_listenCount, &g_listen, sizeof error, error)) {
        std::cerr << "test-session-manager: " << error << "\n";
        return 1;
    }
    for (int i = 0; i < g_listenCount; ++i) IceSetHostBasedAuthProc(g_listen[i], TrustLocal);
    char* ids = IceComposeNetworkIdList(g_listenCount, g_listen);
    setenv("SESSION_MANAGER", ids, 1);
    std::free(ids);

    g_child = fork();
    if (g_child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    // The manager's own end of the session is the child's: nothing of it may outlive this.
    signal(SIGPIPE, SIG_IGN);

    std::string request;
    while (std::getline(std::cin, request)) {
        if (request == "pid") {
            Answer(std::to_string(g_child));
        } else if (request == "wait-registered") {
            Answer(Serve([] { return g_registered; }) ? "registered" : "error the program never registered");
        } else if (request == "checkpoint" || request == "logout") {
            Answer(Save(request == "logout" ? True : False) ? "saved " + std::to_string(g_saveDone)
                                                             : std::string("error no answer to the save"));
        } else if (request == "cancel") {
            if (g_client) SmsShutdownCancelled(g_client);
            Answer("cancelled");
        } else if (request == "complete") {
            if (g_client) SmsSaveComplete(g_client);
            Answer("completed");
        } else if (request == "die") {
            if (g_client) SmsDie(g_client);
            int status = 0;
            const auto deadline = std::chrono::steady_clock::now() + kTimeout;
            pid_t gone = 0;
            while ((gone = waitpid(g_child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
                ServeOnce();
            }
            if (gone != g_child) {
                Answer("error the program did not end");
            } else if (WIFEXITED(status)) {
                Answer("exited " + std::to_string(WEXITSTATUS(status)));
            } else {
                Answer("error the program died of signal " + std::to_string(WTERMSIG(status)));
            }
            g_child = -1;
        } else {
            Answer("error unknown request " + request);
        }
    }
    if (g_child > 0) {
        kill(g_child, SIGKILL);
        waitpid(g_child, nullptr, 0);
    }
    return 0;
}
