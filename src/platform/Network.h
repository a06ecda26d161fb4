// The network calls (mpr) of the share enumeration, through one seam that
// tests script.
#pragma once
#include "modDeclares.h"

namespace platform {

// The four WNet calls of the share enumeration. Tests script a network here.
struct Network {
    virtual ~Network() = default;
    virtual DWORD OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* res,
                           HANDLE* handle) = 0;
    virtual DWORD EnumResource(HANDLE handle, DWORD* count, void* buffer, DWORD* size) = 0;
    virtual DWORD CloseEnum(HANDLE handle) = 0;
    virtual BOOL ComputerName(char* buffer, DWORD* size) = 0;
};
// The real calls, unless a test has put its own network in place.
Network& Net();
// Tests only: nullptr restores the real network.
void SetNetworkForTests(Network* net);

} // namespace platform
