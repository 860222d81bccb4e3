// startDefaultBrowser without a store client: the address goes to a
// stand-in xdg-open found on PATH, as its one argument.
#include <sys/stat.h>
#include <unistd.h>

#include "CommandTestSupport.h"
#include "base/FileTestSupport.h"

namespace testlua {
namespace {

using BrowserCommand = TCommandsTest;

TEST_F(BrowserCommand, HandsTheAddressToXdgOpenAsOneArgument) {
    ScopedTempDir dir;
    const std::string record = dir.OS("calls.txt");
    WriteBytes(dir.OS("xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record + ".tmp'\nmv '" + record +
                                       ".tmp' '" + record + "'\n");
    chmod(dir.OS("xdg-open").c_str(), 0755);
    const char* path = getenv("PATH");
    ScopedEnv onPath{"PATH", (dir.OS() + ":" + (path ? path : "/usr/bin:/bin")).c_str()};
    const std::string address = "https://example.org/a b?x=1&y=$(id);'q'";
    EXPECT_EQ(Eval("startDefaultBrowser([[" + address + "]])"), "true");
    for (int i = 0; i < 200 && !OSExists(record); ++i) usleep(10000);
    EXPECT_EQ(ReadBytes(record), "1\n" + address + "\n");
}

}  // namespace
}  // namespace testlua
