#pragma once
// SHA-256 digests as the history writes them: 64 lower-case hex characters.

#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace velloquine {

std::string sha256_hex(std::string_view bytes);

// For a digest over many pieces without joining them first.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  Sha256& update(std::string_view bytes);
  std::string finish_hex();

 private:
  EVP_MD_CTX* context_;
};

}  // namespace velloquine
