// A stand-in for the MP3 player: appends one line per start to player.log
// beside itself: the process's creation time (so that a test can order starts
// that ran at the same time), a tab, and the command line after the program
// name, byte for byte.
#include <windows.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::string cmd = GetCommandLineA();
    // Skip the program name, quoted or not, and the one blank after it.
    size_t i = 0;
    if (!cmd.empty() && cmd[0] == '"') {
        i = cmd.find('"', 1);
        i = i == std::string::npos ? cmd.size() : i + 1;
    } else {
        i = cmd.find(' ');
        if (i == std::string::npos) i = cmd.size();
    }
    if (i < cmd.size() && cmd[i] == ' ') ++i;
    const std::string args = cmd.substr(i);

    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    ULARGE_INTEGER t;
    t.LowPart = created.dwLowDateTime;
    t.HighPart = created.dwHighDateTime;

    char self[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string log(self, n);
    log = log.substr(0, log.find_last_of('\\') + 1) + "player.log";

    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%020llu\t", static_cast<unsigned long long>(t.QuadPart));
    const std::string line = stamp + args + "\r\n";

    // Several players may start at once: they append one after the other,
    // under a mutex of their own.
    HANDLE lock = CreateMutexA(nullptr, FALSE, "Local\\KlingwerkTestPlayerLog");
    if (lock) WaitForSingleObject(lock, INFINITE);
    HANDLE h = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    int rc = 1;
    if (h != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        FlushFileBuffers(h);
        CloseHandle(h);
        rc = written == line.size() ? 0 : 1;
    }
    if (lock) {
        ReleaseMutex(lock);
        CloseHandle(lock);
    }
    return rc;
}
