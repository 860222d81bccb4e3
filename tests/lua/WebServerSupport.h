#pragma once
// A web server on loopback for the download and curl tests of both script
// languages: the Python script tests/lua/data/http_server.py on a free
// port, over TLS with a certificate the test makes, killed (by its own
// process id) at the end.
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

inline bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The server script on a free port; killed (by its own process id) at the end.
class TWebServer {
public:
    TWebServer(const std::string& root, const std::string& portFile, const std::string& cert = {}) {
        const std::string script = std::string(QM_SOURCE_DIR) + "/tests/lua/data/http_server.py";
        std::vector<std::string> args{"/usr/bin/python3", script, root, portFile};
        if (!cert.empty()) args.push_back(cert);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&fPid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) fPid = 0;
        for (int i = 0; fPid && i < 500 && !Exists(portFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(portFile);
        in >> fPort;
    }
    ~TWebServer() {
        if (fPid > 0) {
            kill(fPid, SIGTERM);
            waitpid(fPid, nullptr, 0);
        }
    }
    int Port() const { return fPort; }

private:
    pid_t fPid = 0;
    int fPort = 0;
};

// A port that nothing listens on.
inline int ClosedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// A self-signed certificate and its key in one file, for 127.0.0.1; false
// when openssl could not make it.
inline bool MakeSelfSignedCertificate(const std::string& file) {
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                                file + " -out " + file + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && Exists(file);
}
