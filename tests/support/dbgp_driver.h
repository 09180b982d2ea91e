// A small blocking DBGp driver over loopback TCP for tests: a listener on an
// ephemeral 127.0.0.1 port, a connection that speaks either side of the wire
// (the IDE's: read engine messages, send command lines; the engine's: send
// messages, read command lines), and a PHP process run with Xdebug.
//
// Every read waits at most the given time, so a silent peer fails a test
// instead of hanging it. One thread per object; nothing is shared.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qvn_test {

// One TCP connection; closed when the object goes.
class DbgpSocketClass {
public:
    explicit DbgpSocketClass(int fd = -1) : Fd(fd) {}
    ~DbgpSocketClass() { Close(); }
    DbgpSocketClass(DbgpSocketClass&& other) noexcept : Fd(other.Fd), Buffer(std::move(other.Buffer)) { other.Fd = -1; }
    DbgpSocketClass& operator=(DbgpSocketClass&& other) noexcept {
        std::swap(Fd, other.Fd);
        std::swap(Buffer, other.Buffer);
        return *this;
    }

    // The engine's side: a connection to a listener on the local host; not
    // open when nobody listens.
    static DbgpSocketClass Connect(int port) { return Connect(port, htonl(INADDR_LOOPBACK)); }
    // The same to an IPv4 address in network byte order.
    static DbgpSocketClass Connect(int port, in_addr_t host) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = LoopbackAddress(port);
        address.sin_addr.s_addr = host;
        if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            close(fd);
            fd = -1;
        }
        return DbgpSocketClass(fd);
    }

    bool IsOpen() const { return Fd >= 0; }
    void Close() {
        if (Fd >= 0) {
            close(Fd);
            Fd = -1;
        }
    }

    // IDE side: one engine message (a length, NUL, the XML, NUL); xml gets
    // the bytes between the two NULs. False when the peer closed or was silent.
    bool ReadMessage(std::string& xml, int timeoutMs = 10000) {
        std::string length;
        return ReadUntilNul(length, timeoutMs) && ReadUntilNul(xml, timeoutMs);
    }
    // IDE side: the command line and its terminating NUL.
    bool SendCommand(const std::string& line) { return SendAll(line + '\0'); }

    // Engine side: a message framed as the engine frames it.
    bool SendMessage(const std::string& xml) { return SendAll(std::to_string(xml.size()) + '\0' + xml + '\0'); }
    // Raw bytes, for framing faults.
    bool SendAll(const std::string& bytes) {
        size_t sent = 0;
        while (Fd >= 0 && sent < bytes.size()) {
            ssize_t n = send(Fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        return Fd >= 0;
    }
    // Engine side: one command line up to its NUL.
    bool ReadCommand(std::string& line, int timeoutMs = 10000) { return ReadUntilNul(line, timeoutMs); }
    // Whether the peer closes the connection within the time, before
    // sending anything more.
    bool WaitClosed(int timeoutMs = 10000) {
        pollfd wait{Fd, POLLIN, 0};
        if (Fd < 0 || poll(&wait, 1, timeoutMs) <= 0) {
            return false;
        }
        char byte;
        return recv(Fd, &byte, 1, 0) <= 0;
    }

    static sockaddr_in LoopbackAddress(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

private:
    // The bytes before the next NUL (taken out of the buffer with the NUL).
    bool ReadUntilNul(std::string& out, int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        size_t nul;
        while ((nul = Buffer.find('\0')) == std::string::npos) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            pollfd wait{Fd, POLLIN, 0};
            if (Fd < 0 || left <= 0 || poll(&wait, 1, left) <= 0) {
                return false;
            }
            char chunk[65536];
            ssize_t n = recv(Fd, chunk, sizeof(chunk), 0);
            if (n <= 0) {
                return false;
            }
            Buffer.append(chunk, static_cast<size_t>(n));
        }
        out = Buffer.substr(0, nul);
        Buffer.erase(0, nul + 1);
        return true;
    }

    int Fd;
    std::string Buffer;  // bytes read past the last NUL
};

// A listening socket on 127.0.0.1 with a port the system chose.
class DbgpLoopbackListenerClass {
public:
    DbgpLoopbackListenerClass() : Fd(socket(AF_INET, SOCK_STREAM, 0)), PortNumber(0) {
        sockaddr_in address = DbgpSocketClass::LoopbackAddress(0);
        socklen_t size = sizeof(address);
        if (Fd >= 0 && bind(Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && listen(Fd, 4) == 0 &&
            getsockname(Fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            PortNumber = ntohs(address.sin_port);
        }
    }
    ~DbgpLoopbackListenerClass() {
        if (Fd >= 0) {
            close(Fd);
        }
    }
    DbgpLoopbackListenerClass(const DbgpLoopbackListenerClass&) = delete;
    DbgpLoopbackListenerClass& operator=(const DbgpLoopbackListenerClass&) = delete;

    // 0 when listening failed.
    int Port() const { return PortNumber; }

    // The next connection; not open when none came in time.
    DbgpSocketClass Accept(int timeoutMs = 10000) {
        pollfd wait{Fd, POLLIN, 0};
        if (Fd < 0 || poll(&wait, 1, timeoutMs) <= 0) {
            return DbgpSocketClass();
        }
        return DbgpSocketClass(accept(Fd, nullptr, nullptr));
    }

private:
    int Fd;
    int PortNumber;
};

// PHP with Xdebug on a script, connecting to 127.0.0.1:port, under a 20 s
// timeout, with an environment of PATH alone and its output discarded (or
// written to outputFile when one is given). An empty ideKey configures none;
// without withClientHost Xdebug connects to its default host, as a user's
// plain command line does.
// The destructor ends and reaps the process.
class XdebugProcessClass {
public:
    XdebugProcessClass(const std::string& script, int port, const std::string& ideKey,
                       const std::string& outputFile = std::string(), bool withClientHost = true)
        : Pid(-1) {
        std::vector<std::string> args = {"timeout", "20", "php", "-dxdebug.mode=debug",
                                         "-dxdebug.start_with_request=yes"};
        if (withClientHost) {
            args.push_back("-dxdebug.client_host=127.0.0.1");
        }
        args.push_back("-dxdebug.client_port=" + std::to_string(port));
        if (!ideKey.empty()) {
            args.push_back("-dxdebug.idekey=" + ideKey);
        }
        args.push_back(script);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(&arg[0]);
        }
        argv.push_back(nullptr);
        std::string path = "PATH=/usr/bin:/bin";
        char* envp[] = {&path[0], nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, outputFile.empty() ? "/dev/null" : outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        if (posix_spawnp(&pid, "timeout", &files, nullptr, argv.data(), envp) == 0) {
            Pid = pid;
        }
        posix_spawn_file_actions_destroy(&files);
    }
    ~XdebugProcessClass() { Kill(); }
    XdebugProcessClass(const XdebugProcessClass&) = delete;
    XdebugProcessClass& operator=(const XdebugProcessClass&) = delete;

    bool Started() const { return Pid > 0; }
    // Ends PHP at once (the timeout passes the signal on) and reaps it.
    void Kill() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            Wait();
        }
    }
    // The exit status (waitpid form), -1 when it was not started or was reaped.
    int Wait() {
        int status = -1;
        if (Pid > 0 && waitpid(Pid, &status, 0) == Pid) {
            Pid = -1;
        }
        return status;
    }

private:
    pid_t Pid;
};

}  // namespace qvn_test
