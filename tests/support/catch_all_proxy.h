// A loopback listener that stands in for every outside host: while the object
// lives, the proxy variables send each transfer libcurl makes in this process
// to it, whatever host the address names, and no host name is resolved. A
// connection it has taken shows that something tried to leave the machine.
// The destructor restores the variables. One thread; not for parallel use.
#pragma once

#include <cstdlib>
#include <map>
#include <string>

#include "support/dbgp_driver.h"

namespace qvn_test {

class CatchAllProxyClass {
public:
    CatchAllProxyClass() {
        std::string address = "http://127.0.0.1:" + std::to_string(Listener.Port());
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"}) {
            Set(name, address.c_str());
        }
        for (const char* name : {"no_proxy", "NO_PROXY"}) {
            Set(name, nullptr);
        }
    }
    ~CatchAllProxyClass() {
        for (const auto& saved : Saved) {
            if (saved.second.first) {
                setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
            } else {
                unsetenv(saved.first.c_str());
            }
        }
    }
    CatchAllProxyClass(const CatchAllProxyClass&) = delete;
    CatchAllProxyClass& operator=(const CatchAllProxyClass&) = delete;

    // True when a connection came in (or comes within timeoutMs).
    bool WasContacted(int timeoutMs = 0) { return Listener.Accept(timeoutMs).IsOpen(); }

    DbgpLoopbackListenerClass Listener;

private:
    void Set(const char* name, const char* value) {
        const char* old = getenv(name);
        Saved[name] = {old != nullptr, old ? old : ""};
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

    std::map<std::string, std::pair<bool, std::string>> Saved;
};

}  // namespace qvn_test
