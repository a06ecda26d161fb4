// Where an index build can look: the local drive roots and the network shares,
// and the filters that decide which of them the index builder offers.
#pragma once
#include <string>
#include <vector>

// The roots of all local drives (C:\, Z:\, ...) in the platform's order; as
// many as there are (the buffer is sized to what the platform needs).
std::vector<std::string> GetLocalDrives();
// A drive is offered unless the platform calls it removable.
bool IsDriveOffered(const std::string& root);

// The remote names of every share found in the whole network (folders and
// printers), explored breadth-first. Empty when there is no network.
std::vector<std::string> GetNetworkShares();

// This computer's name; the empty text when the platform cannot say.
std::string LocalComputerName();
// True when the share lies on this computer: it starts with "\\", the name and
// "\", the name compared without regard to case.
bool IsOwnShare(const std::string& share, const std::string& computer);

// The candidates in the order the index builder lists them: the offered drive
// roots, then the shares of other computers.
std::vector<std::string> SearchSources();
