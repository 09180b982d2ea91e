// A real Secret Service for the tests of one test program: a private session
// bus and gnome-keyring-daemon on it, unlocked with a throwaway password, with
// HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR in a temporary directory, so that
// nothing of the machine's own keyrings is touched. Started once, on first
// use, and stopped when the program ends.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "project_sql/secret_store_class.h"
#include "support/temp_dir.h"

extern char** environ;

namespace qvn_test {

class KeyringClass {
public:
    // The running keyring; a keyring that did not come up fails the test.
    static KeyringClass& Get() {
        static KeyringClass keyring;
        return keyring;
    }

    bool IsUp() const { return Up; }

    ~KeyringClass() {
        if (KeyringPid > 0) {
            kill(KeyringPid, SIGTERM);
            waitpid(KeyringPid, nullptr, 0);
        }
        if (BusPid > 0) {
            kill(BusPid, SIGTERM);
        }
    }

private:
    KeyringClass() : Dir("keyring") {
        std::string root = Dir.Root.string();
        std::string runtime = root + "/run";
        mkdir(runtime.c_str(), 0700);
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        if (!StartBus() || !StartKeyring()) {
            ADD_FAILURE() << "the test keyring did not start";
            return;
        }
        // The daemon answers once it has claimed its name on the bus.
        qvn::SecretStoreClass store;
        for (int i = 0; i < 400 && !Up; ++i) {
            icu::UnicodeString password;
            wxString error;
            Up = store.Lookup("probe", password, error);
            if (!Up) {
                usleep(50000);
            }
        }
        EXPECT_TRUE(Up) << "the test keyring does not answer";
    }

    // The bus has no service directories: a probe sent before our daemon has
    // claimed its name must not start a second, locked keyring by activation.
    bool StartBus() {
        std::string config = Dir.Root.string() + "/bus.conf";
        FILE* conf = fopen(config.c_str(), "w");
        if (!conf) {
            return false;
        }
        fputs("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n",
              conf);
        fclose(conf);
        FILE* out = popen(("dbus-daemon --config-file='" + config + "' --fork --print-address=1 --print-pid=1").c_str(), "r");
        if (!out) {
            return false;
        }
        char address[512] = {0};
        char pid[32] = {0};
        bool read = fgets(address, sizeof address, out) && fgets(pid, sizeof pid, out);
        pclose(out);
        if (!read) {
            return false;
        }
        std::string bus(address);
        bus.erase(bus.find_last_not_of("\n") + 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
        BusPid = std::atoi(pid);
        return BusPid > 0;
    }

    bool StartKeyring() {
        int input[2];
        if (pipe(input) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        char* argv[] = {const_cast<char*>("gnome-keyring-daemon"), const_cast<char*>("--foreground"),
                        const_cast<char*>("--unlock"), const_cast<char*>("--components=secrets"), nullptr};
        int rc = posix_spawnp(&KeyringPid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        const char throwaway[] = "throwaway";
        bool written = write(input[1], throwaway, sizeof throwaway - 1) == sizeof throwaway - 1;
        close(input[1]);
        return rc == 0 && written;
    }

    TempDirClass Dir;
    pid_t BusPid = 0;
    pid_t KeyringPid = 0;
    bool Up = false;
};

}  // namespace qvn_test
