#include <Base64.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray decoded = Base64Decode(input);
    if (decoded.size() > input.size()) std::abort();
    // Whatever decodes must encode and decode back to itself.
    if (Base64Decode(Base64Encode(decoded)) != decoded) std::abort();
    return 0;
}
