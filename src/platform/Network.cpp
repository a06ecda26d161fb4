/*
 * Hands out one process-wide network object whose calls go straight to the Windows networking
 * functions, until a test swaps in its own through a pointer.
 */
#include "Network.h"

namespace platform {
namespace {

class RealNetwork : public Network {
  public:
    DWORD OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* res,
                   HANDLE* handle) override {
        return WNetOpenEnumA(scope, type, usage, res, handle);
    }
    DWORD EnumResource(HANDLE handle, DWORD* count, void* buffer, DWORD* size) override {
        return WNetEnumResourceA(handle, count, buffer, size);
    }
    DWORD CloseEnum(HANDLE handle) override { return WNetCloseEnum(handle); }
    BOOL ComputerName(char* buffer, DWORD* size) override { return GetComputerNameA(buffer, size); }
};

// The real network, or the one a test put in place.
struct State {
    RealNetwork realNet;
    Network* net = &realNet;
};

State& S() {
    static State state;
    return state;
}

} // namespace

Network& Net() {
    return *S().net;
}

void SetNetworkForTests(Network* net) {
    // The object is borrowed, not owned: a test keeps it alive until it sets another one or
    // nullptr.
    S().net = net ? net : &S().realNet;
}

} // namespace platform
