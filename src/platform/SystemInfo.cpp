#include "platform/SystemInfo.h"

#include <sys/utsname.h>

std::string GetSystemDescription() {
    struct utsname name;
    if (uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}
