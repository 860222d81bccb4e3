#pragma once
// The natives of the class Network: downloads over http and https into a
// file or into memory (game/control/ScriptDownloads.h), each calling the
// script's closure once when the transfer ends, in the tick that sees it.

namespace orvekrt {

// Network.DownloadFile(string url, string file, void() callback) and
// Network.DownloadMemory(string url, void(string) callback).
void RegisterNetworkMembers();

}  // namespace orvekrt
