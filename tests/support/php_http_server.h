// PHP's built-in web server on a free loopback port, serving one document
// root, for tests of code that talks HTTP: started by the constructor (which
// waits until the port accepts connections), stopped by the destructor.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qvn_test {

// A loopback port that nothing listens on at the moment of the call.
inline int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

inline bool PortAccepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

class PhpHttpServerClass {
public:
    explicit PhpHttpServerClass(const std::string& documentRoot) : Port(FreeLoopbackPort()) {
        std::string listen = "127.0.0.1:" + std::to_string(Port);
        const char* args[] = {"php", "-n", "-S", listen.c_str(), "-t", documentRoot.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server's request log stays out of the test output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&Pid, "php", &actions, nullptr, const_cast<char**>(args), environ) != 0) {
            Pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; Pid && i < 100 && !PortAccepts(Port); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~PhpHttpServerClass() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
    }
    PhpHttpServerClass(const PhpHttpServerClass&) = delete;
    PhpHttpServerClass& operator=(const PhpHttpServerClass&) = delete;

    bool IsRunning() const { return Pid > 0 && PortAccepts(Port); }
    // "http://127.0.0.1:PORT/" + path.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(Port) + "/" + path;
    }

    int Port;

private:
    pid_t Pid = 0;
};

}  // namespace qvn_test
