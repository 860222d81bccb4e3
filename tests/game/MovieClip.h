#pragma once
// Small movies made by ffmpeg for the game's movie tests.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Runs ffmpeg with the arguments (after "ffmpeg -nostdin -v error -y");
// true when it ended well.
inline bool RunFfmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    return posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A 64 x 48 test picture clip of 0.4 s at 25 pictures a second (ten
// pictures), without sound, written to the OS path; false when ffmpeg cannot
// make it.
inline bool MakeTenPictureClip(const std::string& path) {
    return RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=0.4", "-c:v", "mpeg4", "-f", "matroska", path});
}
