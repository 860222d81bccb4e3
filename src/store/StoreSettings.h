#pragma once
// Settings the store wrappers take from the player's configuration.
#include <string>

// The key the Epic platform encrypts its cache with (64 hexadecimal digits).
void SetEosEncryptionKey(const std::string& key);
const std::string& EosEncryptionKey();
