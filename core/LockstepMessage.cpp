/*
 * Turns each kind of message into bytes and back. Each encoder starts with putHeader, which
 * empties the buffer, then appends its fields in the order decodeMessage reads them, so a layout
 * change has to be made on both sides together. decodeMessage checks the size first, then the
 * version and type bytes, and then lets one case per type check sizes and ranges while a
 * FieldReader moves through the data. Nothing is kept between calls except the mask buffer in the
 * caller's LockstepMessage, which is reused.
 */
#include "core/LockstepMessage.h"

#include <utility>

namespace camduel::core::lockstep {

namespace {

// Low byte first, whatever the machine's own byte order: 0x0140 goes out as 0x40, 0x01. Bits above
// the low 16 are dropped.
void putU16(std::uint32_t value, std::vector<std::uint8_t>& out) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void putU32(std::uint32_t value, std::vector<std::uint8_t>& out) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void putU64(std::uint64_t value, std::vector<std::uint8_t>& out) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Has to come before any other field, since it clears the buffer; clearing keeps the capacity, so
// a reused buffer seldom allocates.
void putHeader(MessageType type, std::vector<std::uint8_t>& out) {
    out.clear();
    out.push_back(protocolVersion);
    out.push_back(static_cast<std::uint8_t>(type));
}

// Reads fixed-size fields front to back; the caller checks the total size
// before reading, so a reader never runs past it.
class FieldReader {
public:
    explicit FieldReader(const std::uint8_t* data) : data_(data) {}
    std::uint8_t u8() { return data_[position_++]; }
    std::uint32_t u16() { return static_cast<std::uint32_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t u64() { return take(8); }
    [[nodiscard]] std::size_t position() const { return position_; }

private:
    // Each byte is widened to 64 bits before its shift, because a shift of 32 or more on a plain
    // int would be undefined. The bytes 2C 01 00 00 give 0x2C + (0x01 << 8) = 300.
    std::uint64_t take(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(data_[position_++]) << (8 * i);
        return value;
    }
    const std::uint8_t* data_;
    std::size_t position_ = 0;
};

// Leaves the mask error at none, so a mask error is set only together with badMask.
DecodeResult refused(MessageError error) { return DecodeResult{error, mask_coding::MaskDecodeError::none}; }

// A message of a fixed size: shorter is cut off, longer has trailing bytes.
MessageError fixedSize(std::size_t size, std::size_t expected) {
    if (size < expected) return MessageError::tooShort;
    if (size > expected) return MessageError::trailingBytes;
    return MessageError::none;
}

}  // namespace

const char* describe(MessageError error) {
    switch (error) {
        case MessageError::none: return "no error";
        case MessageError::tooShort: return "message cut off";
        case MessageError::unknownVersion: return "another protocol version";
        case MessageError::unknownType: return "unknown message type";
        case MessageError::badPlayer: return "unknown player";
        case MessageError::badDelay: return "input delay out of range";
        case MessageError::badHitsToWin: return "hits to win out of range";
        case MessageError::badDigestFlag: return "malformed digest";
        case MessageError::badActions: return "unknown action";
        case MessageError::badMaskLength: return "wrong coded mask length";
        case MessageError::badMask: return "malformed mask";
        case MessageError::trailingBytes: return "bytes after the message";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new error has no text.
    return "unknown error";
}

void encodeHello(PlayerId sender, int inputDelay, std::uint32_t hitsToWin, std::vector<std::uint8_t>& out) {
    putHeader(MessageType::hello, out);
    out.push_back(static_cast<std::uint8_t>(indexOf(sender)));
    // Only the low byte is written, so the caller keeps the delay within 0..maxInputDelay: 256
    // would go out as 0.
    out.push_back(static_cast<std::uint8_t>(inputDelay));
    putU32(hitsToWin, out);
}

// codedMask must not point into `out`, which is cleared before the mask is copied.
void encodeInput(std::uint32_t tick, std::uint32_t ack, const DigestAt& digest, std::uint8_t actions,
                 const std::uint8_t* codedMask, std::size_t codedMaskSize, std::vector<std::uint8_t>& out) {
    putHeader(MessageType::input, out);
    putU32(tick, out);
    putU32(ack, out);
    out.push_back(digest.present ? 1 : 0);
    // Tick and digest are zeroed without a digest, since the decoder refuses flag 0 with anything
    // else in them.
    putU32(digest.present ? digest.tick : 0, out);
    putU64(digest.present ? digest.digest : 0, out);
    out.push_back(actions);
    putU16(static_cast<std::uint32_t>(codedMaskSize), out);
    out.insert(out.end(), codedMask, codedMask + codedMaskSize);
}

void encodeHeartbeat(std::uint32_t ack, std::vector<std::uint8_t>& out) {
    putHeader(MessageType::heartbeat, out);
    putU32(ack, out);
}

void encodeBye(std::vector<std::uint8_t>& out) { putHeader(MessageType::bye, out); }

DecodeResult decodeMessage(const std::uint8_t* data, std::size_t size, LockstepMessage& out) {
    if (size < headerBytes) return refused(MessageError::tooShort);
    FieldReader in(data);
    if (in.u8() != protocolVersion) return refused(MessageError::unknownVersion);
    const std::uint8_t type = in.u8();
    // A fresh message that keeps the mask's memory from the last input.
    std::vector<std::uint8_t> maskMemory = std::move(out.mask);
    // Resets every field, so an earlier hello's delay or an input's actions cannot show up in a
    // later message of another type.
    out = LockstepMessage{};
    out.mask = std::move(maskMemory);
    out.mask.clear();
    switch (type) {
        case static_cast<std::uint8_t>(MessageType::hello): {
            if (const MessageError e = fixedSize(size, helloBytes); e != MessageError::none) return refused(e);
            out.type = MessageType::hello;
            const std::uint8_t player = in.u8();
            if (player > 1) return refused(MessageError::badPlayer);
            out.sender = player == 0 ? PlayerId::red : PlayerId::blue;
            out.inputDelay = in.u8();
            if (out.inputDelay > maxInputDelay) return refused(MessageError::badDelay);
            out.hitsToWin = in.u32();
            if (out.hitsToWin > maxHitsToWin) return refused(MessageError::badHitsToWin);
            return {};
        }
        case static_cast<std::uint8_t>(MessageType::input): {
            // Covers only the fixed 26 bytes; the mask's own length is checked once it has been
            // read.
            if (size < inputFixedBytes) return refused(MessageError::tooShort);
            out.type = MessageType::input;
            out.tick = in.u32();
            out.ack = in.u32();
            const std::uint8_t flag = in.u8();
            out.digest.tick = in.u32();
            out.digest.digest = in.u64();
            // An absent digest has just one valid form: flag 0 with tick 5 is refused.
            if (flag > 1 || (flag == 0 && (out.digest.tick != 0 || out.digest.digest != 0)))
                return refused(MessageError::badDigestFlag);
            out.digest.present = flag == 1;
            out.actions = in.u8();
            if ((out.actions & ~knownActions) != 0) return refused(MessageError::badActions);
            const std::size_t maskLength = in.u16();
            // The position is 26 here and size is at least that, so the subtraction cannot wrap. A
            // 126-byte message must state a length of 100; a cut-off mask and extra bytes both end
            // as badMaskLength.
            if (maskLength == 0 || maskLength > mask_coding::maxCodedMaskBytes || maskLength != size - in.position())
                return refused(MessageError::badMaskLength);
            // Sized before decoding because decodeMask gets a bare pointer and cannot grow the
            // vector.
            out.mask.resize(mask_coding::maskPixels);
            const mask_coding::MaskDecodeError maskError =
                mask_coding::decodeMask(data + in.position(), maskLength, out.mask.data());
            if (maskError != mask_coding::MaskDecodeError::none) return DecodeResult{MessageError::badMask, maskError};
            return {};
        }
        case static_cast<std::uint8_t>(MessageType::heartbeat): {
            if (const MessageError e = fixedSize(size, heartbeatBytes); e != MessageError::none) return refused(e);
            out.type = MessageType::heartbeat;
            out.ack = in.u32();
            return {};
        }
        case static_cast<std::uint8_t>(MessageType::bye): {
            if (const MessageError e = fixedSize(size, byeBytes); e != MessageError::none) return refused(e);
            out.type = MessageType::bye;
            return {};
        }
        default: return refused(MessageError::unknownType);
    }
}

}  // namespace camduel::core::lockstep
