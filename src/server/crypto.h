// SHA-256 and secrets, through OpenSSL's libcrypto.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

std::string Sha256Hex(std::string_view bytes);
// `bytes` random bytes from the system's generator, in lower-case hex.
std::string RandomHex(std::size_t bytes);

}  // namespace server
