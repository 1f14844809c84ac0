/*
 * A stream buffer that writes to a file descriptor. Bytes collect in FBuffer and go out through
 * write when the buffer fills or on sync; writes too large for the buffer go out directly after it
 * is drained. The first failure is recorded in FError and blocks all later output, and
 * WriteFailure turns that error into a message for the stream.
 */
#include "cli/Output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace kalligon::cli {

bool TDescriptorOutput::WriteAll(const char* data, std::size_t count) {
    if (FError != 0) {
        return false;  // after one failure nothing more goes out, as from a failed stream
    }
    while (count > 0) {
        // An interrupted write is retried and short writes loop until all bytes are out. A write
        // returning 0 is recorded as EIO, so the loop cannot spin forever.
        const ssize_t n = ::write(FDescriptor, data, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            FError = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TDescriptorOutput::Drain() {
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    // The put area is reset to the whole buffer before writing, so the buffer is empty again
    // whether or not the write succeeds.
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
    return WriteAll(FBuffer.data(), pending);
}

TDescriptorOutput::int_type TDescriptorOutput::overflow(int_type c) {
    if (!Drain()) {
        return traits_type::eof();
    }
    // After Drain the buffer is empty, so there is room for c as long as FBuffer is not empty.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize TDescriptorOutput::xsputn(const char* data, std::streamsize count) {
    const auto n = static_cast<std::size_t>(count);
    // Data that fits in the space left is only copied into the buffer; nothing is written yet.
    if (n <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, n);
        pbump(static_cast<int>(n));
        return count;
    }
    // Too much for the buffer: what it holds goes first, then the new bytes directly.
    if (!Drain() || !WriteAll(data, n)) {
        return 0;
    }
    return count;
}

int TDescriptorOutput::sync() {
    return Drain() ? 0 : -1;
}

std::string WriteFailure(const std::ostream& out) {
    // dynamic_cast gives null for any other kind of stream buffer, and such streams get the
    // generic "write error".
    const auto* buffer = dynamic_cast<const TDescriptorOutput*>(out.rdbuf());
    if (buffer != nullptr && buffer->Error() != 0) {
        return std::strerror(buffer->Error());
    }
    return "write error";
}

}  // namespace kalligon::cli
